#pragma once
// An editor instance with its three grids on a project, as the editor's start-up leaves it: the
// project database open, the languages read, the settings store with its defaults and the
// per-language column settings, the grids on a control whose controls collection the settings
// paths address. Tests build the grids' columns themselves (MSurfingGrid) or through Build().
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/cinit.h"
#include "editor/msurfing_grid.h"
#include "frame/cinstance.h"
#include "frame/mauthorization.h"
#include "frame/mglobal.h"
#include "frame/mresources.h"
#include "model/cdb_languages.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "platform/db/data_environment.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/status_bar.h"
#include "platform/win/msgbox.h"
#include "support/project_fixture.h"

namespace fixture {

class EditorGrids {
 public:
  explicit EditorGrids(ProjectBuilder& project) : project_(project) { MResources::InitResources(1031); }
  ~EditorGrids() {
    inst->tdbI = inst->tdbF = inst->tdbFC = nullptr;
    if (inst->ADO) inst->ADO->Close();
    MAuthorization::Reset();
    MResources::Reset();
  }

  // Opens the project and reads languages and settings (the file beside the project, if any).
  void Open() {
    inst->sProjectFile = project_.Path();
    inst->ADO = db::DataEnvironment::Create();
    inst->ADO->Open(project_.ConnectionString());
    control = std::make_shared<ui::UserControl>("UC1");
    inst->tdbI = control->Add<ui::Grid>("tdbI");
    inst->tdbF = control->Add<ui::Grid>("tdbF");
    inst->tdbFC = control->Add<ui::Grid>("tdbFC");
    inst->sb = control->Add<ui::StatusBar>("sb");
    inst->dblangs = std::make_shared<CDBLanguages>();
    inst->dblangs->Init(inst->ADO->IdxTexts(), inst->ADO->TLanguages(), "");
    inst->inits = std::make_shared<CInit>();
    inst->inits->Motherobject = control->ControlsObject();
    inst->inits->LoadDefaultInit(CInit::kEditorSettings);
    MSurfingGrid::WriteLanguageColumnSettings(*inst->inits, *inst->dblangs);
    inst->inits->LoadInits(CInit::SettingsFileFor(project_.Path()));
  }

  // Shows a group's texts, the fonts and the font classes, with the grids built.
  void Build(int32_t group) {
    inst->PID = "IDXU" + std::to_string(group) + "/0/1/1";
    MZVIndexTextHirarchFunc::RequeryTextGrid(*inst);
    inst->ADO->Fonts();
    inst->ADO->FontClasses();
    const int32_t developerLanguage = CDBLanguages::GetDeveloperLanguage(project_.Path());
    MSurfingGrid::InitIdxTextGrid(*inst, developerLanguage);
    MSurfingGrid::InitFontGrid(*inst);
    MSurfingGrid::InitFontClassGrid(*inst, developerLanguage);
    Bind();
  }

  void Bind() {
    for (auto& [grid, member] :
         {std::pair{inst->tdbI, "tabIdxTexts"}, {inst->tdbF, "Fonts"}, {inst->tdbFC, "FontClasses"}}) {
      grid->SetDataSource(inst->ADO);
      grid->SetDataMember(member);
    }
  }

  // The column of a grid with this data field, seen from split 1.
  ui::ColumnPtr Col(const std::shared_ptr<ui::Grid>& grid, const std::string& field, int split = 1) {
    return grid->Splits(split)->Column(vb::Variant(field));
  }

  std::shared_ptr<CInstance> inst = std::make_shared<CInstance>();
  std::shared_ptr<ui::UserControl> control;

 private:
  ProjectBuilder& project_;
};

}  // namespace fixture

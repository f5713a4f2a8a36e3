#pragma once
// An editor instance over a fixture project: data environment, index-text grid and status bar,
// as the tree routines expect them.
#include <memory>
#include <string>

#include "frame/cinstance.h"
#include "frame/mresources.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "platform/db/data_environment.h"
#include "platform/ui/grid.h"
#include "platform/ui/status_bar.h"
#include "platform/win/msgbox.h"
#include "support/project_fixture.h"

namespace treetest {

struct Editor {
  explicit Editor(fixture::ProjectBuilder& project) : p(project) {
    inst->ADO = db::DataEnvironment::Create();
    inst->ADO->Open(p.ConnectionString());
    inst->sb = std::make_shared<ui::StatusBar>("sb", 5);
    inst->tdbI = std::make_shared<ui::Grid>("tdbI");
    inst->PID = "IDX0";
  }
  ~Editor() {
    inst->tdbI.reset();
    inst->ADO->Close();
  }

  // Makes `key` the current view and binds the grid to its texts.
  void Show(const std::string& key) {
    inst->PID = key;
    MZVIndexTextHirarchFunc::RequeryTextGrid(*inst);
    auto& grid = *inst->tdbI;
    if (grid.ColumnCount() == 0) {
      auto rs = inst->ADO->rstabIdxTexts();
      for (int i = 0; i < rs->Fields().Count(); ++i) grid.Columns()->Add(i)->SetDataField(rs->Fields(i)->Name());
      grid.SetDataMember("tabIdxTexts");
      grid.SetDataSource(inst->ADO);
    } else {
      grid.ReBind();
    }
  }
  // The grid row of a text ID (-1 when not shown).
  int32_t RowOf(int32_t id) {
    auto& grid = *inst->tdbI;
    for (int32_t r = 0; r < grid.RowCount(); ++r)
      if (grid.Column(vb::Variant("ID"))->CellValue(grid.RowBookmark(r)) == vb::Variant(id)) return r;
    return -1;
  }
  std::string Panels() const {
    std::string s;
    for (int32_t i = 1; i <= inst->sb->PanelCount(); ++i) s += (i > 1 ? "|" : "") + inst->sb->Panels(i)->Text();
    return s;
  }

  fixture::ProjectBuilder& p;
  std::shared_ptr<CInstance> inst = std::make_shared<CInstance>();
};

inline std::string GroupKey(int32_t id) { return "IDXU" + std::to_string(id) + "/0/1/1"; }

// English texts, empty counters, copy holder and modal script for every test.
class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MResources::InitResources(1033);
    MZVIndexTextHirarchFunc::ResetCounters();
    MImExport::ResetCopyHolder();
  }
  void TearDown() override {
    MImExport::ResetCopyHolder();
    MResources::Reset();
  }
  win::ModalScope modal;
};

}  // namespace treetest

#pragma once
// An editor instance over a fixture project, as the commands get it once the editor is
// initialised: the project file, the data environment open on it, the languages and the text
// flags. The tests and the benchmarks of the translator exchange share it.
#include <memory>

#include "frame/cinstance.h"
#include "model/cdb_languages.h"
#include "model/cidx_text_flags.h"
#include "platform/db/data_environment.h"
#include "support/project_fixture.h"

namespace fixture {

struct EditorInstance {
  explicit EditorInstance(ProjectBuilder& p) {
    inst = std::make_shared<CInstance>();
    inst->sProjectFile = p.Path();
    inst->ADO = db::DataEnvironment::Create();
    inst->ADO->Open(p.ConnectionString());
    inst->dblangs = std::make_shared<CDBLanguages>();
    inst->dblangs->Init(inst->ADO->IdxTexts(), inst->ADO->TLanguages(), p.Path());
    inst->m_TFlags()->Initialize(inst->dblangs, nullptr, inst->ADO->Connection());
  }
  ~EditorInstance() {
    inst->m_TFlags()->Terminate();
    inst->ADO->Close();
  }
  EditorInstance(const EditorInstance&) = delete;
  EditorInstance& operator=(const EditorInstance&) = delete;
  std::shared_ptr<CInstance> inst;
};

}  // namespace fixture

// The studio's global messages reaching the commands: sender and word, the progress window, the
// message and rebuild after a paste, and the project connection with or without the editor.
#include <gtest/gtest.h>

#include "commands/cglobal_editor_msg.h"
#include "commands/fop_status.h"
#include "editor/editor_studio.h"
#include "editor/uc.h"
#include "frame/cinstance.h"
#include "frame/mglobal.h"
#include "frame/mresources.h"
#include "global_command_fixture.h"
#include "platform/db/data_environment.h"
#include "platform/win/message_loop.h"
#include "platform/win/msgbox.h"

namespace global_command {
namespace {

using vb::Variant;

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    MResources::InitResources(1033);
    uc = std::make_shared<UC>();
    uc->InitUserControl(p.Path(), "ToolBox", 0);
    inst = uc->Instance();
    inst->sProjectFile = p.Path();
    group = p.Group("Target");
    p.Text(group, "t1", {{1031, "Eins"}});
    p.Close();
  }
  void TearDown() override {
    if (inst->ADO) inst->ADO->Close();
    uc->ProjectExplorerTerminate();
    ResetFOPStatusWindow();
    MGlobal::Reset();
    MResources::Reset();
    win::ModalService::Current().Reset();
  }
  Variant Send(const std::string& sender, const std::string& word, const Variant& params = Variant()) {
    return inst->GlEditorMessage()->MsgFromConnect(inst, sender, word, params);
  }
  std::string Log() {
    auto log = FOPStatusWindow().rtbMessage();
    return log ? log->Text() : std::string("<closed>");
  }
  // The editor as its start-up leaves it: the project database open.
  void InitialiseEditor() {
    inst->ADO = db::DataEnvironment::Create();
    inst->ADO->Open(p.ConnectionString());
  }

  win::MessageLoopScope loop;
  fixture::ProjectBuilder p{{1031, 1033}};
  std::shared_ptr<UC> uc;
  std::shared_ptr<CInstance> inst;
  int32_t group = 0;
};

TEST_F(Dispatch, OnlyTheSenderGlobalRunsACommandWhateverTheCaseOfTheWord) {
  EXPECT_TRUE(Send("global", "copy", List({"<IndexGroups>", "UserTexts.Target"})).IsEmpty());
  EXPECT_TRUE(Send("Studio", "copy", List({"<IndexGroups>", "UserTexts.Target"})).IsEmpty());
  EXPECT_TRUE(Send("GLOBAL", "frobnicate", Variant("x")).IsEmpty());
  EXPECT_FALSE(FOPStatusWindow().IsLoaded());  // nothing was reported
  Variant copy = Send("GLOBAL", "COPY", List({"<IndexGroups>", "UserTexts.Target"}));
  ASSERT_TRUE(copy.IsString());
  EXPECT_NE(copy.AsString().find("Target.t1\tt1"), std::string::npos);
  Send("GLOBAL", "UpdateGroup",
       List({"UserTexts.Target", "<IndexTexts>\r\nTidxTexts.Name\tTidxTexts.L1031\r\nt1\tneu\r\n", 0}));
  EXPECT_EQ(p.Scalar("SELECT L1031 FROM TidxTexts WHERE Name = 't1'").AsString(), "neu");
}

TEST_F(Dispatch, ProgressAndErrorLinesReachTheProgressWindow) {
  Send("GLOBAL", "copy", List({"<IndexGroups>", "UserTexts.Target"}));
  EXPECT_NE(Log().find("Get selected Index text groups\r\n"), std::string::npos) << Log();
  win::RunFor(FOPStatus::kCloseDelayMs);
  EXPECT_FALSE(FOPStatusWindow().IsLoaded());  // complete: it closed itself
  EXPECT_TRUE(Send("GLOBAL", "delete", List({"<Fonts>", "Nowhere"})).IsEmpty());
  EXPECT_NE(Log().find("Error 513 in script line 2: Font not found: Nowhere\r\n"), std::string::npos) << Log();
  EXPECT_NE(Log().find("Nothing was changed: the delete command was undone\r\n"), std::string::npos) << Log();
  // An error line keeps the window open, also through later complete reports.
  Send("GLOBAL", "copy", Variant("<Fonts>"));
  win::RunFor(FOPStatus::kCloseDelayMs * 2);
  EXPECT_TRUE(FOPStatusWindow().IsLoaded());
  EXPECT_NE(Log().find("Get Fonts"), std::string::npos) << Log();
}

// A refused change logs its step once, then its error line: the closing report of the step does
// not log the step again after the error line.
TEST_F(Dispatch, ARefusedChangeLogsItsStepOnce) {
  struct Case {
    const char* word;
    Variant params;
    std::string step;
    std::string error;
  } cases[] = {
      {"rename", List({"UserTexts", "Root"}), "Renaming Group UserTexts to Root",
       "Error 513 in script line 2: The Index text group UserTexts may not be renamed"},
      {"delete", List({"<IndexGroups>", "UserTexts"}), "Deleting Index text groupUserTexts",
       "Error 513 in script line 5: Error deleting Index text group: UserTexts (it, or a group below it, may not be "
       "deleted)"},
  };
  for (const Case& k : cases) {
    ResetFOPStatusWindow();
    Send("GLOBAL", k.word, k.params);
    const std::string log = Log();
    const size_t step = log.find(k.step + "\r\n");
    EXPECT_NE(step, std::string::npos) << log;
    EXPECT_EQ(log.find(k.step, step + 1), std::string::npos) << log;
    EXPECT_NE(log.find(k.error + "\r\n"), std::string::npos) << log;
  }
  EXPECT_EQ(p.Scalar("SELECT Name FROM TidxGroups WHERE Type = 0 AND ParentID = 0").AsString(), "UserTexts");
}

// After a paste that inserted something the user is told and the editor view is rebuilt (the
// editor's resources are built anew); the next command works on the rebuilt editor.
TEST_F(Dispatch, PasteIntoTheEditorsDatabaseTellsTheUserAndRebuilds) {
  InitialiseEditor();
  const auto before = inst->ADO;
  const std::string text = "<IndexTexts>\r\nTidxTexts.Name\tTidxTexts.L1031\r\nt2\tZwei\r\n";
  Send("GLOBAL", "paste", List({Variant(text), "<IndexTexts>", "UserTexts.Target"}));
  EXPECT_NE(win::ModalService::Current().LogText().find(MResources::LoadResStringG(100)), std::string::npos)
      << win::ModalService::Current().LogText();
  EXPECT_NE(inst->ADO, before);  // released by the rebuild
  EXPECT_FALSE(p.Scalar("SELECT ID FROM TidxTexts WHERE Name = 't2'").IsEmpty());
  Variant copy = Send("GLOBAL", "copy", List({"<IndexGroups>", "UserTexts.Target"}));
  ASSERT_TRUE(copy.IsString()) << Log();
  EXPECT_NE(copy.AsString().find("Target.t2\tt2"), std::string::npos);
}

TEST_F(Dispatch, NoMessageNorRebuildWhenNothingWasInsertedOrNoneWasAskedFor) {
  InitialiseEditor();
  const std::string text = "<IndexTexts>\r\nTidxTexts.Name\tTidxTexts.L1031\r\nt1\tagain\r\n";
  const Variant cases[] = {
      List({Variant(text), "<IndexTexts>", "UserTexts.Target"}),  // t1 is there: refused, nothing inserted
      List({Variant("<IndexTexts>\r\nTidxTexts.Name\r\nt3\r\n"), "<IndexTexts>", "UserTexts.Target", false, "", 0,
            true}),                                                                 // the no-refresh flag
      List({Variant("<IndexTexts>\r\nTidxTexts.Name\r\nt4\r\n"), "<IndexTexts>"}),  // two elements
  };
  for (const Variant& params : cases) {
    Send("GLOBAL", "paste", params);
    EXPECT_EQ(win::ModalService::Current().LogText(), "");
    EXPECT_NE(inst->ADO, nullptr);
  }
  EXPECT_FALSE(p.Scalar("SELECT ID FROM TidxTexts WHERE Name = 't3'").IsEmpty());
  EXPECT_FALSE(p.Scalar("SELECT ID FROM TidxTexts WHERE Name = 't4'").IsEmpty());
}

TEST_F(Dispatch, ACommandWithoutAProjectFileIsAnErrorLine) {
  inst->sProjectFile.clear();
  EXPECT_TRUE(Send("GLOBAL", "copy", Variant("<Fonts>")).IsEmpty());
  EXPECT_NE(Log().find("Error 53 in command copy: The project file of this editor is not known"), std::string::npos)
      << Log();
  inst->sProjectFile = (p.Folder() / "gone.zvs").string();
  EXPECT_TRUE(Send("GLOBAL", "copy", Variant("<Fonts>")).IsEmpty());
  EXPECT_NE(Log().find("gone.zvs"), std::string::npos) << Log();
}

// A language added while the editor shows texts: the editor writes its pending edit and lets go of
// the text tables for the change, and it is built again with the new language.
class LanguageInTheEditor : public fixture::EditorStudio {
 protected:
  std::string Log() {
    auto log = FOPStatusWindow().rtbMessage();
    return log ? log->Text() : std::string("<closed>");
  }
};

TEST_F(LanguageInTheEditor, TheEditorLetsGoOfItsTablesAndIsBuiltAgain) {
  OpenGroup();
  Type(0, "L1031", "Neu");
  EXPECT_TRUE(explorer_->PostMessageToAddIn("GLOBAL", "addlanguage", List({1036, 1033})).IsEmpty());
  EXPECT_EQ(Log().find("Error"), std::string::npos) << Log();
  EXPECT_EQ(project_.Scalar("SELECT count(*) FROM pragma_table_info('TidxTexts') WHERE name = 'L1036'").AsLong(), 1);
  EXPECT_EQ(project_.Scalar("SELECT count(*) FROM TcfgLanguages WHERE LCID = 1036").AsLong(), 1);
  EXPECT_EQ(StoredText(first_, 1031), "Neu");
  EXPECT_TRUE(uc_->EditorInitialized());
  EXPECT_NE(inst_->ADO, nullptr);
  // The language is there once: the second time the verb's own reason is the error line.
  explorer_->PostMessageToAddIn("GLOBAL", "addlanguage", List({1036, 1033}));
  EXPECT_NE(Log().find("Error 3191 in script line 0: Cannot define field more than once. (L1036)"), std::string::npos)
      << Log();
  EXPECT_TRUE(uc_->EditorInitialized());
}

}  // namespace
}  // namespace global_command

// The group and index-text commands of an editor started on a project, run through its tools as
// a person runs them: what the database holds afterwards, what the explorer and the grid show and
// what the user was told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/cinit.h"
#include "editor/uc.h"
#include "editor_studio.h"
#include "frame/cinstance.h"
#include "model/fgroup.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "platform/db/data_environment.h"
#include "platform/ui/common_dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/tool_bar.h"
#include "platform/vb/conversions.h"
#include "platform/win/msgbox.h"
#include "platform/win/system.h"

namespace {

class Commands : public fixture::EditorStudio {
 protected:
  void SetUp() override {
    // A second group beside "Pumps", in the explorer from the start.
    target_ = project_.Group("Target");
    EditorStudio::SetUp();
    OpenGroup();
  }
  int32_t target_ = 0;
  // Runs a tool of a command menu as the menu offers it for the current view.
  void Run(const char* band, const std::string& tool) {
    uc_->MenuSwitcher(inst_->PID, false);
    ASSERT_TRUE(uc_->abr->Bands(band)->Tools().Item(tool)->Enabled()) << tool;
    uc_->ClickTool(band, tool);
  }
  void Group(const char* tool) { Run("mnuIndexGroup", std::string("mnuIndexGroup") + tool); }
  void Text(const char* tool) { Run("mnuIndextext", std::string("mnuIndextext") + tool); }
  int64_t Rows(const std::string& sql, const std::vector<vb::Variant>& params = {}) {
    return vb::CLng(project_.Scalar("SELECT COUNT(*) FROM " + sql, params));
  }
  int64_t ChildGroups(int32_t parent) { return Rows("TidxGroups WHERE ParentID = ?1", {vb::Variant(parent)}); }
  int64_t GroupTexts(int32_t group) { return Rows("TidxTexts WHERE ParentID = ?1", {vb::Variant(group)}); }
  int32_t GroupID(const std::string& name) {
    return vb::CLng(project_.Scalar("SELECT ID FROM TidxGroups WHERE Name = ?1", {vb::Variant(name)}));
  }
  std::string Key(int32_t group) { return "IDXU" + std::to_string(group) + "/0/1/1"; }
  std::string NodeText(const std::string& key) {
    const auto* node = explorer_->FindNode(key);
    return node ? node->text : "(none)";
  }
  void RenameTo(const std::string& name, bool ok = true) {
    win::ModalService::Current().QueueAnswer(win::ModalKind::Form, [name, ok](win::ModalRequest& r) {
      auto* dlg = dynamic_cast<FGroup*>(r.subject.get());
      EXPECT_NE(dlg, nullptr);
      if (!dlg) return 0;
      dlg->TxtName()->SetText(name);
      if (ok)
        dlg->cmdOk_Click();
      else
        dlg->cmdCancel_Click();
      // A refused name keeps the dialog open: the person gives up.
      if (dlg->Visible()) dlg->cmdCancel_Click();
      return 0;
    });
  }
  size_t BoxesWith(const std::string& part) {
    size_t n = 0;
    for (const auto& b : Boxes())
      if (b.kind == win::ModalKind::MessageBox && b.prompt.find(part) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(Commands, NewGroupsTakeTheFirstFreeTemplateNameAndBecomeTheView) {
  Group("New");
  const int32_t first = GroupID("Neue IndextextGruppe");
  ASSERT_NE(first, 0);
  EXPECT_EQ(vb::CLng(project_.Scalar("SELECT ParentID FROM TidxGroups WHERE ID = ?1", {vb::Variant(first)})), group_);
  // The new group is selected, is the current view and shows no texts.
  EXPECT_EQ(inst_->PID, Key(first));
  EXPECT_EQ(explorer_->SelectedKey(), Key(first));
  EXPECT_EQ(explorer_->FindNode(Key(first))->parent->key, groupKey_);
  EXPECT_EQ(explorer_->FindNode(Key(first))->image, "icoUserText");
  EXPECT_EQ(uc_->tdbI->RowCount(), 0);

  ASSERT_EQ(explorer_->ClickNode(groupKey_), 0);
  Group("New");
  EXPECT_NE(GroupID("Neue IndextextGruppe(1)"), 0);
  // Once the first has another name, its name is free again.
  project_.Exec("UPDATE TidxGroups SET Name = 'Motors' WHERE ID = ?1", {vb::Variant(first)});
  ASSERT_EQ(explorer_->ClickNode(groupKey_), 0);
  Group("New");
  EXPECT_EQ(Rows("TidxGroups WHERE Name = 'Neue IndextextGruppe'"), 1);
  EXPECT_EQ(ChildGroups(group_), 3);
  // No row was ever left under a placeholder name.
  EXPECT_EQ(Rows("TidxGroups WHERE Name LIKE '@New@%'"), 0);
}

TEST_F(Commands, NewGroupAtTheRootIsATopLevelGroup) {
  ASSERT_EQ(explorer_->ClickNode("IDX0"), 0);
  int16_t index = 0;
  uc_->mnuIndexGroupFunc(index);
  const int32_t id = GroupID("Neue IndextextGruppe");
  ASSERT_NE(id, 0);
  EXPECT_EQ(vb::CLng(project_.Scalar("SELECT ParentID FROM TidxGroups WHERE ID = ?1", {vb::Variant(id)})), 0);
  EXPECT_EQ(explorer_->FindNode(Key(id))->parent->key, "IDX0");
}

TEST_F(Commands, RenameKeepsTheGroupNameRules) {
  project_.Group("Valves", project_.RootGroup());
  struct Case {
    const char* typed;
    bool ok;
    const char* stored;  // the name afterwards (in the database and the explorer)
    bool refused;        // message 707: the name is taken among the siblings
  } cases[] = {
      {"Pumpen", true, "Pumpen", false},  {"PUMPEN", true, "PUMPEN", false},  // letter case alone may change
      {"valves", true, "PUMPEN", true},                                       // a sibling's name, whatever its case
      {"Kessel", false, "PUMPEN", false},                                     // cancelled
      {"Kes.sel", true, "Kessel", false},                                     // no "." in a group name
  };
  for (const Case& c : cases) {
    win::ModalService::Current().ClearLog();
    RenameTo(c.typed, c.ok);
    Group("Edit");
    EXPECT_EQ(vb::CStr(project_.Scalar("SELECT Name FROM TidxGroups WHERE ID = ?1", {vb::Variant(group_)})), c.stored)
        << c.typed;
    EXPECT_EQ(NodeText(groupKey_), c.stored) << c.typed;
    EXPECT_EQ(BoxesWith("") > 0, c.refused) << c.typed << "\n" << win::ModalService::Current().LogText();
  }
}

TEST_F(Commands, TheWindowCaptionShowsTheRenamedGroup) {
  std::string caption;
  ui::Subscription s = uc_->WindowCaption.Add([&](const std::string& c) { caption = c; });
  RenameTo("Pumpen");
  Group("Edit");
  ASSERT_EQ(NodeText(groupKey_), "Pumpen");
  EXPECT_NE(caption.find(".Pumpen"), std::string::npos) << caption;
}

TEST_F(Commands, RenameOfAGroupThatMayNotBeRenamedIsRefused) {
  const int32_t fixed = project_.Group("Fixed", project_.RootGroup(), {.rename = false});
  uc_->Actualize();
  OpenGroup();
  const std::string key = "IDXU" + std::to_string(fixed) + "/0/0/1";
  ASSERT_NE(explorer_->FindNode(key), nullptr) << explorer_->Render();
  ASSERT_EQ(explorer_->ClickNode(key), 0);
  const int32_t beeps = win::BeepCount();
  Group("Edit");
  EXPECT_EQ(win::BeepCount(), beeps + 1);
  EXPECT_TRUE(Boxes().empty()) << win::ModalService::Current().LogText();
  EXPECT_EQ(NodeText(key), "Fixed");
}

TEST_F(Commands, CopyAndPasteATreeOfAnyDepth) {
  // Pumps / Deep1 / Deep2 / Deep3 with a text at the bottom.
  int32_t parent = group_;
  for (const char* name : {"Deep1", "Deep2", "Deep3"}) parent = project_.Group(name, parent);
  project_.Text(parent, "Bottom", {{1031, "unten"}});
  const int32_t target = target_;
  uc_->Actualize();
  OpenGroup();

  Group("Copy");
  EXPECT_TRUE(uc_->GroupsOrTextsCopied());
  ASSERT_EQ(explorer_->ClickNode(Key(target)), 0);
  Group("Paste");
  ASSERT_EQ(ChildGroups(target), 1);
  const int32_t copy =
      vb::CLng(project_.Scalar("SELECT ID FROM TidxGroups WHERE ParentID = ?1", {vb::Variant(target)}));
  EXPECT_EQ(GroupTexts(copy), 2);
  // Every level came along, the text at the bottom too.
  EXPECT_EQ(Rows("TidxGroups WHERE Name = 'Deep3'"), 2);
  EXPECT_EQ(Rows("TidxTexts WHERE Name = 'Bottom' AND L1031 = 'unten'"), 2);
  EXPECT_EQ(explorer_->FindNode(Key(copy))->parent->key, Key(target));
  // The same copy pastes again, under a free name.
  Group("Paste");
  EXPECT_EQ(ChildGroups(target), 2);
  EXPECT_EQ(Rows("TidxGroups WHERE ParentID = ?1 AND Name = 'Pumps'", {vb::Variant(target)}), 1);
}

TEST_F(Commands, APasteTheDatabaseRefusesChangesNothingAndSaysWhy) {
  const int32_t target = target_;
  Group("Copy");
  // The second text of the copy cannot be written.
  project_.Exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON TidxTexts WHEN NEW.Name = 'Stop' BEGIN SELECT RAISE(ABORT, 'no room "
      "for Stop'); END");
  ASSERT_EQ(explorer_->ClickNode(Key(target)), 0);
  const int64_t groups = project_.Count("TidxGroups"), texts = project_.Count("TidxTexts");
  Group("Paste");
  EXPECT_EQ(project_.Count("TidxGroups"), groups);
  EXPECT_EQ(project_.Count("TidxTexts"), texts);
  EXPECT_EQ(BoxesWith("no room for Stop"), 1u) << win::ModalService::Current().LogText();
  EXPECT_TRUE(explorer_->ChildKeys(Key(target)).empty());
  EXPECT_EQ(win::MousePointer(), 0);
}

TEST_F(Commands, APasteFromAProjectClosedSinceChangesNothingAndSaysWhy) {
  Group("Copy");
  // Another editor of this thread copied last, from a project that has been closed since.
  fixture::ProjectBuilder other;
  other.Text(other.Group("Elsewhere"), "Far");
  other.Close();
  auto env = db::DataEnvironment::Create();
  env->Open(other.ConnectionString());
  const std::string otherKey =
      "IDXU" + std::to_string(vb::CLng(other.Scalar("SELECT MAX(ID) FROM TidxGroups"))) + "/0/1/1";
  MZVIndexTextHirarchFunc::CollectGroupTree(env, otherKey, "Elsewhere", nullptr, MImExport::g_ndsCopy());
  env->Close();
  ASSERT_EQ(explorer_->ClickNode(Key(target_)), 0);
  const int64_t groups = project_.Count("TidxGroups"), texts = project_.Count("TidxTexts");
  Group("Paste");
  EXPECT_EQ(project_.Count("TidxGroups"), groups);
  EXPECT_EQ(project_.Count("TidxTexts"), texts);
  EXPECT_EQ(BoxesWith("(3704)"), 1u) << win::ModalService::Current().LogText();
  EXPECT_TRUE(explorer_->ChildKeys(Key(target_)).empty());
}

TEST_F(Commands, DeleteAsksAndCancelLeavesEverythingButTheCopy) {
  const int32_t sub = project_.Group("Sub", group_);
  project_.Text(sub, "Deep");
  uc_->Actualize();
  OpenGroup();
  Group("Copy");

  win::ModalService::Current().QueueAnswer(win::vbCancel);
  Group("Delete");
  ASSERT_EQ(Boxes().size(), 1u) << win::ModalService::Current().LogText();
  EXPECT_EQ(Boxes()[0].result, win::vbCancel);
  EXPECT_EQ(Rows("TidxGroups WHERE ID IN (?1, ?2)", {vb::Variant(group_), vb::Variant(sub)}), 2);
  EXPECT_EQ(GroupTexts(group_), 2);
  EXPECT_EQ(inst_->PID, groupKey_);
  EXPECT_EQ(uc_->tdbI->RowCount(), 2);
  // The holder now holds what was loaded for the deletion: nothing is offered for pasting.
  EXPECT_FALSE(uc_->GroupsOrTextsCopied());
  uc_->MenuSwitcher(inst_->PID, false);
  EXPECT_FALSE(uc_->abr->Bands("mnuIndexGroup")->Tools().Item("mnuIndexGroupPaste")->Visible());

  const std::string parentKey = explorer_->FindNode(groupKey_)->parent->key;
  win::ModalService::Current().QueueAnswer(win::vbOK);
  Group("Delete");
  EXPECT_EQ(Rows("TidxGroups WHERE ID IN (?1, ?2)", {vb::Variant(group_), vb::Variant(sub)}), 0);
  EXPECT_EQ(Rows("TidxTexts WHERE ParentID IN (?1, ?2)", {vb::Variant(group_), vb::Variant(sub)}), 0);
  EXPECT_EQ(explorer_->FindNode(groupKey_), nullptr);
  EXPECT_EQ(inst_->PID, parentKey);
  EXPECT_EQ(explorer_->SelectedKey(), parentKey);
}

TEST_F(Commands, NewTextIsNamedByItsIDAndTheGridStandsOnTheLastRow) {
  Text("New");
  const int32_t id = vb::CLng(project_.Scalar("SELECT MAX(ID) FROM TidxTexts"));
  EXPECT_EQ(StoredName(id), "Idx" + std::to_string(id));
  EXPECT_EQ(vb::CLng(project_.Scalar("SELECT ParentID FROM TidxTexts WHERE ID = ?1", {vb::Variant(id)})), group_);
  EXPECT_EQ(uc_->tdbI->RowCount(), 3);
  EXPECT_EQ(uc_->tdbI->Row(), 2);
  // A text of the group holding the next new text's name keeps it; the new one gets a free name.
  const int32_t taken = project_.Text(group_, "Idx" + std::to_string(id + 2));
  ASSERT_EQ(taken, id + 1);
  Text("New");
  EXPECT_EQ(StoredName(id + 2), "Idx" + std::to_string(id + 2) + "(1)");
  EXPECT_EQ(StoredName(taken), "Idx" + std::to_string(id + 2));
}

TEST_F(Commands, NewTextAtTheRootHasParentZero) {
  ASSERT_EQ(explorer_->ClickNode("IDX0"), 0);
  int16_t index = 0;
  uc_->mnuIndextextFunc(index);
  const int32_t id = vb::CLng(project_.Scalar("SELECT MAX(ID) FROM TidxTexts"));
  EXPECT_EQ(vb::CLng(project_.Scalar("SELECT ParentID FROM TidxTexts WHERE ID = ?1", {vb::Variant(id)})), 0);
}

// A group that went away while it was the view (a global command deleted it) gets no new group
// and no new text: nothing is written below it and the user is told; the editor goes on.
TEST_F(Commands, NothingNewGoesIntoAGroupThatIsGone) {
  project_.Exec("DELETE FROM TidxTexts WHERE ParentID = ?1", {vb::Variant(group_)});
  project_.Exec("DELETE FROM TidxGroups WHERE ID = ?1", {vb::Variant(group_)});
  const int64_t groups = Rows("TidxGroups"), texts = Rows("TidxTexts");
  for (const char* band : {"mnuIndexGroup", "mnuIndextext"}) {
    win::ModalService::Current().ClearLog();
    Run(band, std::string(band) + "New");
    EXPECT_EQ(Rows("TidxGroups"), groups) << band;
    EXPECT_EQ(Rows("TidxTexts"), texts) << band;
    EXPECT_EQ(BoxesWith("is no longer there"), 1u) << band;
  }
  EXPECT_EQ(ChildGroups(group_) + GroupTexts(group_), 0);
  // Another group takes new texts as before.
  ASSERT_EQ(explorer_->ClickNode(Key(target_)), 0);
  Text("New");
  EXPECT_EQ(GroupTexts(target_), 1);
}

TEST_F(Commands, EditOpensTheTextEditorOnTheCurrentLanguageCellOnly) {
  int opened = 0;
  auto answer = [&] {
    win::ModalService::Current().QueueAnswer(win::ModalKind::TextEditor, [&](win::ModalRequest& r) {
      ++opened;
      dynamic_cast<ui::TextEditRequest&>(*r.subject).Text = "Go";
      return win::vbOK;
    });
  };
  answer();
  uc_->tdbI->SetRow(0);
  uc_->tdbI->SetCol(fixture::ColumnOf(*uc_->tdbI, "L1033"));
  Text("Edit");
  ASSERT_EQ(opened, 1);
  uc_->tdbI->Update();
  EXPECT_EQ(StoredText(first_, 1033), "Go");
  // The name is no text of a language: nothing opens.
  uc_->tdbI->SetCol(fixture::ColumnOf(*uc_->tdbI, "Name"));
  Text("Edit");
  size_t editors = 0;
  for (const auto& b : Boxes()) editors += b.kind == win::ModalKind::TextEditor;
  EXPECT_EQ(editors, 1u);
  EXPECT_EQ(StoredName(first_), "Start");
}

TEST_F(Commands, CopiedTextsPasteIntoAnotherGroupAgainAndAgain) {
  const int32_t target = target_;
  // Nothing selected: the copy empties the paste offer.
  Text("Copy");
  EXPECT_FALSE(uc_->GroupsOrTextsCopied());
  uc_->tdbI->SelectRows({0, 1});
  Text("Copy");
  EXPECT_TRUE(uc_->GroupsOrTextsCopied());
  ASSERT_EQ(explorer_->ClickNode(Key(target)), 0);
  Text("Paste");
  EXPECT_EQ(GroupTexts(target), 2);
  EXPECT_EQ(uc_->tdbI->RowCount(), 2);
  // A group paste of copied texts pastes them into the current group too.
  Group("Paste");
  EXPECT_EQ(GroupTexts(target), 4);
  EXPECT_EQ(Rows("TidxTexts WHERE ParentID = ?1 AND L1031 = 'Anhalten'", {vb::Variant(target)}), 2);
}

TEST_F(Commands, AGroupCopyPastedByTheTextCommandGoesBelowTheGroup) {
  const int32_t target = target_;
  Group("Copy");
  ASSERT_EQ(explorer_->ClickNode(Key(target)), 0);
  Text("Paste");
  EXPECT_EQ(Rows("TidxGroups WHERE ParentID = ?1 AND Name = 'Pumps'", {vb::Variant(target)}), 1);
  EXPECT_EQ(GroupTexts(target), 0);
}

TEST_F(Commands, DeleteTextsAsksAndAlwaysEndsThePasteOffer) {
  uc_->tdbI->SelectRows({0, 1});
  Text("Copy");
  uc_->tdbI->SelectRows({1});
  win::ModalService::Current().QueueAnswer(win::vbCancel);
  Text("Delete");
  EXPECT_EQ(GroupTexts(group_), 2);
  EXPECT_FALSE(uc_->GroupsOrTextsCopied());

  project_.Flags(second_, 1033, 2);
  uc_->tdbI->SelectRows({1});
  win::ModalService::Current().QueueAnswer(win::vbOK);
  Text("Delete");
  EXPECT_EQ(GroupTexts(group_), 1) << win::ModalService::Current().LogText();
  EXPECT_EQ(StoredName(first_), "Start");
  EXPECT_EQ(Rows("TidxTextFlags WHERE TextID = ?1", {vb::Variant(second_)}), 0);
  EXPECT_EQ(uc_->tdbI->RowCount(), 1);
}

TEST_F(Commands, WithoutConfirmationTheDeletionAsksNothing) {
  inst_->inits->WriteAValueToCInits("RequestOnDelete", vb::Variant(false));
  uc_->tdbI->SelectRows({0});
  Text("Delete");
  EXPECT_TRUE(Boxes().empty()) << win::ModalService::Current().LogText();
  EXPECT_EQ(GroupTexts(group_), 1);
  Group("Delete");
  EXPECT_TRUE(Boxes().empty()) << win::ModalService::Current().LogText();
  EXPECT_EQ(Rows("TidxGroups WHERE ID = ?1", {vb::Variant(group_)}), 0);
}

}  // namespace

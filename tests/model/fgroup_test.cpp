// The group dialog and the group-name rules.
#include "model/fgroup.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/cdouble_names.h"
#include "platform/db/catalog.h"
#include "platform/win/system.h"
#include "tree_fixture.h"

namespace {

// Drives the modal group dialog through MGroup::EditGroup and checks which names reach TidxGroups.
// A test creates its groups, calls Open to stand rs on one of them and load the names in use,
// queues the user's actions with InDialog, and then calls EditGroup, which runs those actions
// while the dialog is up. The queue has to be filled first, because EditGroup returns after the
// dialog has ended. NameOf then reads the stored name from the database, and Messages lists the
// message boxes that were logged.
class GroupDialog : public treetest::TreeTest {
 protected:
  void Open(int32_t group) {
    ed = std::make_unique<treetest::Editor>(*p);
    rs = ed->inst->ADO->IdxGroups();
    rs->Find("ID = " + std::to_string(group));
    // The siblings' names, as the rename command loads them.
    auto siblings = ed->inst->ADO->IdxGroups();
    // The filter lets through the groups directly under the root, the edited one included, so the
    // name check has to let a group keep its own name.
    siblings->SetFilter(vb::Variant("ParentID = " + std::to_string(p->RootGroup())));
    ed->inst->GroupNames()->Names(*siblings);
    rs = ed->inst->ADO->IdxGroups();
    rs->Find("ID = " + std::to_string(group));
  }
  // Acts inside the next group dialog.
  void InDialog(std::function<void(FGroup&)> act) {
    // act is captured by value because the handler runs after InDialog has returned. Locals that a
    // test's own lambda captures by reference must live until EditGroup is done.
    win::ModalService::Current().QueueAnswer(win::ModalKind::Form, [act](win::ModalRequest& r) {
      auto* dlg = dynamic_cast<FGroup*>(r.subject.get());
      // EXPECT is used because ASSERT would return without a value from a lambda that returns int;
      // the if below then guards the null pointer.
      EXPECT_NE(dlg, nullptr);
      if (dlg) act(*dlg);
      return 0;
    });
  }
  std::string NameOf(int32_t id) {
    return vb::CStr(p->Scalar("SELECT Name FROM TidxGroups WHERE ID = ?1", {vb::Variant(id)}));
  }
  std::vector<std::string> Messages() {
    std::vector<std::string> m;
    for (const auto& r : win::ModalService::Current().Log())
      if (r.kind == win::ModalKind::MessageBox) m.push_back(r.prompt);
    return m;
  }
  // Goes from user to used: the recordset, then the editor it came from, then the project. The
  // state is tested because some tests close rs themselves.
  void TearDown() override {
    if (rs && rs->State() == db::adStateOpen) rs->Close();
    ed.reset();
    p.reset();
    treetest::TreeTest::TearDown();
  }
  std::unique_ptr<fixture::ProjectBuilder> p = std::make_unique<fixture::ProjectBuilder>();
  std::unique_ptr<treetest::Editor> ed;
  db::RecordsetPtr rs;
};

TEST_F(GroupDialog, RenamesWithTheTypedName) {
  int32_t g = p->Group("motor");
  p->Group("Pump");
  Open(g);
  // The beep counter runs on, so tests compare the difference and not the total.
  const int32_t beeps = win::BeepCount();
  bool captions = false;
  InDialog([&](FGroup& dlg) {
    captions = dlg.Caption() == "Index Text Group" && dlg.lblGroupName()->Caption() == "Group Name" &&
               dlg.cmdCancel()->Caption() == "Cancel" && dlg.HelpContextID() == 10038;
    EXPECT_EQ(dlg.TxtName()->SelLength(), 5);  // the whole name is selected
    dlg.TxtName()->SetText("");
    EXPECT_FALSE(dlg.cmdOk()->Enabled());
    // UserType enters the text as keystrokes, which brings the dot to the box's key handling,
    // whereas SetText replaces the text in one go.
    dlg.TxtName()->UserType(" New.Name ");
    dlg.cmdOk()->UserClick();
  });
  MGroup::EditGroup(rs, ed->inst);
  EXPECT_TRUE(captions);
  EXPECT_EQ(NameOf(g), " NewName ");  // the dot removed, the blanks kept
  EXPECT_EQ(win::BeepCount() - beeps, 1);
}

// The name column is found as the database finds it, in any letter case.
TEST_F(GroupDialog, ANameColumnSpeltInAnotherCase) {
  int32_t g = p->Group("motor");
  // Renamed before Open, so that the recordset is opened on the new spelling. NameOf still selects
  // Name, which SQLite matches in any case.
  db::Catalog(p->Raw()).RenameColumn("TidxGroups", "Name", "NAME");
  Open(g);
  std::string shown;
  InDialog([&](FGroup& dlg) {
    shown = dlg.TxtName()->Text();
    dlg.TxtName()->SetText("Valve");
    dlg.cmdOk()->UserClick();
  });
  MGroup::EditGroup(rs, ed->inst);
  EXPECT_EQ(shown, "motor");
  EXPECT_EQ(NameOf(g), "Valve");
}

TEST_F(GroupDialog, NameRules) {
  int32_t g = p->Group("motor");
  p->Group("Pump");
  struct Case {
    std::string typed;
    bool accepted;
  } cases[] = {
      {"motor", true},  // unchanged, although the set holds it
      {"Motor", true},  // a change of letter case alone
      {"PUMP", false},  // a sibling's name in another case
      {"Valve", true},
  };
  for (const Case& c : cases) {
    // An accepted case has renamed the group, so the name is put back before the next one. The log
    // is cleared for the same reason: Messages must show this case alone.
    p->Exec("UPDATE TidxGroups SET Name = 'motor' WHERE ID = ?1", {vb::Variant(g)});
    Open(g);
    win::ModalService::Current().ClearLog();
    bool stayedOpen = false;
    InDialog([&](FGroup& dlg) {
      dlg.TxtName()->SetText(c.typed);
      dlg.cmdOk()->UserClick();
      // Whether the dialog is still visible after OK tells a refused name from an accepted one. A
      // refused one needs Cancel to end the dialog.
      stayedOpen = dlg.Visible();
      if (stayedOpen) {
        EXPECT_TRUE(dlg.TxtName()->HasFocus());
        dlg.cmdCancel()->UserClick();
      }
    });
    MGroup::EditGroup(rs, ed->inst);
    EXPECT_EQ(NameOf(g), c.accepted ? c.typed : "motor") << c.typed;
    EXPECT_EQ(stayedOpen, !c.accepted) << c.typed;
    EXPECT_EQ(Messages(), c.accepted ? std::vector<std::string>{} : std::vector<std::string>{"Name already in use"});
    rs->Close();
  }
}

TEST_F(GroupDialog, StoredDotsAreDroppedAndCancelOrCloseChangesNothing) {
  int32_t g = p->Group("a.b");
  Open(g);
  InDialog([](FGroup& dlg) {
    EXPECT_EQ(dlg.TxtName()->Text(), "ab");
    dlg.Close();  // the title-bar close box
  });
  MGroup::EditGroup(rs, ed->inst);
  EXPECT_EQ(NameOf(g), "a.b");
  // Return acts as OK. Nothing was edited, yet the name is written, because the box already holds
  // "ab" in place of the stored "a.b".
  InDialog([](FGroup& dlg) { dlg.PressKey(ui::key::Return); });
  MGroup::EditGroup(rs, ed->inst);
  EXPECT_EQ(NameOf(g), "ab");
}

// A stored name that collides with a sibling once its dots are gone is a name in use (707), not
// a failed write-back (709): nothing is written and the dialog stays open.
TEST_F(GroupDialog, AStoredDottedNameThatCollidesWithoutItsDots) {
  // The group's own stored name is "a.b", so the exception for an unchanged name does not cover
  // "ab". With the sibling "AB" the box shows "ab", which is equal apart from case and therefore
  // refused.
  struct Case {
    const char* stored;
    const char* sibling;
    const char* typed;  // nullptr: OK on what the box shows
  } cases[] = {{"a.b", "ab", nullptr}, {"a.b", "AB", nullptr}, {"a.b", "ab", "AB"}};
  for (const Case& c : cases) {
    p = std::make_unique<fixture::ProjectBuilder>();
    int32_t g = p->Group(c.stored);
    p->Group(c.sibling);
    Open(g);
    win::ModalService::Current().ClearLog();
    bool stayedOpen = false;
    InDialog([&](FGroup& dlg) {
      if (c.typed) dlg.TxtName()->SetText(c.typed);
      dlg.cmdOk()->UserClick();
      stayedOpen = dlg.Visible();
      if (stayedOpen) dlg.cmdCancel()->UserClick();
    });
    MGroup::EditGroup(rs, ed->inst);
    EXPECT_TRUE(stayedOpen) << c.sibling;
    EXPECT_EQ(Messages(), std::vector<std::string>{"Name already in use"}) << c.sibling;
    EXPECT_EQ(NameOf(g), c.stored);
    rs->Close();
    // The editor works on the project that the next round replaces, so it has to go first.
    ed.reset();
  }
}

TEST_F(GroupDialog, GroupThatMayNotBeRenamedGetsNoDialog) {
  int32_t g = p->Group("Fixed", std::nullopt, {.rename = false});
  Open(g);
  const int32_t beeps = win::BeepCount();
  MGroup::EditGroup(rs, ed->inst);
  // No form and no message box was logged; a single beep is the whole answer.
  EXPECT_TRUE(win::ModalService::Current().Log().empty());
  EXPECT_EQ(win::BeepCount() - beeps, 1);
}

TEST_F(GroupDialog, FailedWriteKeepsTheOldName) {
  int32_t g = p->Group("Old");
  p->Group("Taken");
  Open(g);
  ed->inst->GroupNames()->Clear();  // the set does not know the sibling; the database does
  InDialog([](FGroup& dlg) {
    // "taken" differs from the sibling "Taken" in case alone. The emptied set lets it pass, so the
    // refusal comes from the database while writing.
    dlg.TxtName()->SetText("taken");
    dlg.cmdOk()->UserClick();
  });
  MGroup::EditGroup(rs, ed->inst);
  EXPECT_EQ(NameOf(g), "Old");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Write Back Group Dialog canceled (Error)"});
  // The recordset must show the old name too; otherwise the refused value would linger in it as a
  // pending change.
  EXPECT_EQ(vb::CStr(rs->Value("Name")), "Old");
}

}  // namespace

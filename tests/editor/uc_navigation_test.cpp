// Keys and right clicks on the explorer's nodes: the key table, commands that act on the node they
// were pressed on, context menus, and a click on a group that has gone from the database.
#include <gtest/gtest.h>

#include <string>

#include "editor/frmtabgrid.h"
#include "editor/uc.h"
#include "editor_studio.h"
#include "frame/cinstance.h"
#include "platform/ui/tool_bar.h"
#include "platform/win/help.h"
#include "platform/win/system.h"

namespace {

// Presses keys and mouse buttons on explorer nodes and checks what the editor control does with
// them. Setup adds two groups beside "Pumps" and then opens "Pumps", so a test can act on a node
// other than the one in view. Events go in through the explorer, or straight to the control's
// handlers for keys that name no usable node. Results are read from the database, the tool bar,
// the window's visibility and the view's key in PID.
class Navigation : public fixture::EditorStudio {
 protected:
  void SetUp() override {
    EditorStudio::SetUp();
    // Both groups must be in the database before OpenGroup builds the tree; the two asserts at the
    // end confirm that their nodes were loaded.
    valves_ = project_.Group("Valves");
    valvesKey_ = "IDXU" + std::to_string(valves_) + "/0/1/1";
    messages_ = project_.Group("Alarms", 0, {.type = fixture::kind::Message});
    messagesKey_ = "IDXM" + std::to_string(messages_) + "/0/1/1";
    OpenGroup();
    ASSERT_NE(explorer_->FindNode(valvesKey_), nullptr);
    ASSERT_NE(explorer_->FindNode(messagesKey_), nullptr);
  }
  // Counts direct children in the database, so a new group counts only once its row is written,
  // not when a node merely appears.
  int64_t ChildGroups(int32_t parent) {
    return vb::CLng(project_.Scalar("SELECT COUNT(*) FROM TidxGroups WHERE ParentID = ?1", {vb::Variant(parent)}));
  }
  int32_t valves_ = 0, messages_ = 0;
  std::string valvesKey_, messagesKey_;
};

TEST_F(Navigation, KeysOnNodesFollowTheKeyTable) {
  enum Effect { kNothing, kNewGroup, kShown };
  struct Case {
    const char* what;
    int16_t key, shift;
    bool onMessages;  // else the user text group "Pumps"
    // The key code left after the call: 0 means the editor swallowed the key, an unchanged code
    // means it is passed on.
    int16_t keyAfter;
    Effect effect;
  } cases[] = {
      {"F8", 119, 0, false, 0, kNewGroup},
      {"F8 with any modifier", 119, 2, false, 0, kNewGroup},
      {"F8 on a message group", 119, 0, true, 0, kNothing},
      {"Ctrl+Shift+Delete is swallowed", 46, 3, false, 0, kNothing},
      {"Delete without Ctrl on a message group", 46, 0, true, 0, kNothing},
      {"Shift+C is swallowed", 'C', 1, false, 0, kNothing},
      {"F6 without Alt reaches the studio", 117, 0, false, 117, kNothing},
      {"Alt+F6", 117, 4, false, 0, kShown},
      {"another key", 'X', 0, false, 'X', kNothing},
  };
  // Cases share one project, so groups add up: the second F8 case starts with the child left by
  // the first. Hence the window is hidden and the count taken afresh each time.
  for (const Case& c : cases) {
    connect_->HostForm()->Hide();
    const int64_t before = ChildGroups(group_);
    // Copies, because KeyDownOnNode changes its key argument: F8 goes in as 119 and comes back as
    // 0.
    int16_t key = c.key, shift = c.shift;
    explorer_->KeyDownOnNode(c.onMessages ? messagesKey_ : groupKey_, key, shift);
    EXPECT_EQ(key, c.keyAfter) << c.what;
    EXPECT_EQ(ChildGroups(group_) - before, c.effect == kNewGroup ? 1 : 0) << c.what;
    EXPECT_EQ(connect_->HostForm()->Visible(), c.effect == kShown) << c.what;
  }
}

TEST_F(Navigation, F1OpensTheHelpPageOfTheNodesKind) {
  int16_t key = 112, shift = 0;
  const size_t before = win::HelpLog().size();
  explorer_->KeyDownOnNode(groupKey_, key, shift);
  EXPECT_EQ(key, 0);
  // An assert, since back() in the next check needs an entry; comparing with the earlier size
  // ignores help calls already logged.
  ASSERT_EQ(win::HelpLog().size(), before + 1);
  EXPECT_NE(win::HelpLog().back().context, 0);
}

TEST_F(Navigation, AKeyActsOnTheNodeItWasPressedOn) {
  // The view shows "Pumps"; F8 is pressed on "Valves": the new group goes below "Valves".
  ASSERT_EQ(inst_->PID, groupKey_);
  int16_t key = 119, shift = 0;
  explorer_->KeyDownOnNode(valvesKey_, key, shift);
  EXPECT_EQ(ChildGroups(valves_), 1);
  EXPECT_EQ(ChildGroups(group_), 0);
  // The selected node and the view must agree after the command, whichever node that is.
  EXPECT_EQ(explorer_->SelectedKey(), inst_->PID);
}

TEST_F(Navigation, AContextMenuActsOnTheNodeItWasOpenedFor) {
  ASSERT_EQ(inst_->PID, groupKey_);
  ui::ToolBar& bar = *uc_->abr;
  // The editor's window is hidden: the menu pops up over the explorer all the same.
  ASSERT_FALSE(connect_->HostForm()->Visible());
  explorer_->MouseUpOnNode(valvesKey_, 2, 0, 0, 0);
  // The right click itself moves the view to "Valves", before a command is chosen; the new group
  // below depends on that.
  EXPECT_EQ(inst_->PID, valvesKey_);
  // Stops the test here if no menu opened, as the next line dereferences the band.
  ASSERT_NE(bar.OpenBand(), nullptr);
  EXPECT_EQ(bar.OpenBand()->Name(), "mnuIndexGroup");
  EXPECT_TRUE(bar.Bands("mnuIndexGroup")->Tools().Item("mnuIndexGroupDescriptor")->Visible());
  bar.UserClickTool("mnuIndexGroup", "mnuIndexGroupNew");
  EXPECT_EQ(ChildGroups(valves_), 1);
  EXPECT_EQ(ChildGroups(group_), 0);

  // The root's menu offers to show the editor; a node kind without a menu opens none.
  explorer_->MouseUpOnNode("IDX0", 2, 0, 0, 0);
  ASSERT_NE(bar.OpenBand(), nullptr);
  EXPECT_EQ(bar.OpenBand()->Name(), "mnuShowEditorHelper");
  bar.UserClickTool("mnuShowEditorHelper", "mnuShowEditor");
  EXPECT_TRUE(connect_->HostForm()->Visible());
  const std::string other = "IDXY" + std::to_string(project_.Group("Other", 0, {.type = fixture::kind::Other}));
  explorer_->MouseUpOnNode(other + "/0/1/1", 2, 0, 0, 0);
  EXPECT_EQ(bar.OpenBand(), nullptr);
  // The left button opens nothing.
  explorer_->MouseUpOnNode(valvesKey_, 1, 0, 0, 0);
  EXPECT_EQ(bar.OpenBand(), nullptr);
}

TEST_F(Navigation, AClickOnAGroupThatIsGoneRemovesItsNodeAndKeepsTheView) {
  // The row is deleted directly in the database, so the tree still holds a node for it until the
  // click.
  project_.Exec("DELETE FROM TidxGroups WHERE ID = " + std::to_string(valves_));
  const int beeps = win::BeepCount();
  explorer_->ClickNode(valvesKey_);
  EXPECT_EQ(win::BeepCount(), beeps + 1);
  EXPECT_EQ(explorer_->FindNode(valvesKey_), nullptr);
  EXPECT_EQ(inst_->PID, groupKey_);
  // The grid still holds the two texts of "Pumps".
  EXPECT_EQ(uc_->tdbI->RowCount(), 2);
}

TEST_F(Navigation, KeysTheEditorDoesNotKnowChangeNothing) {
  const int64_t groups = vb::CLng(project_.Scalar("SELECT COUNT(*) FROM TidxGroups"));
  // Malformed and unusable keys: empty, prefix only, no number, letters for the number, a number
  // beyond 32 bits, non-ASCII bytes, a kind without a grid, and a negative number.
  for (const char* key : {"", "IDX", "IDXU", "IDXUabc/0/1/1", "IDXU99999999999/0/1/1", "\xC3\x84\xC3\x96X1/0/1/1",
                          "IDXY7/0/1/1", "IDXU-5/0/1/1"}) {
    // Cleared for each key, so a message box found below belongs to this key alone.
    win::ModalService::Current().ClearLog();
    // F8 adds a group when pressed on a user text group, so a key wrongly taken for one would show
    // up in the final count.
    int16_t code = 119, shift = 0, ascii = 13;
    // The handlers are called directly, with no explorer node behind the key; each must still
    // answer 0.
    EXPECT_EQ(uc_->ProjectExplorerNodeClick("", key, ""), 0) << key;
    EXPECT_EQ(uc_->ProjectExplorerNodeExpand("", key, ""), 0) << key;
    EXPECT_EQ(uc_->ProjectExplorerNodeKeyDown("", key, "", code, shift), 0) << key;
    EXPECT_EQ(uc_->ProjectExplorerNodeKeyPress("", key, "", ascii), 0) << key;
    EXPECT_EQ(uc_->ProjectExplorerNodeMouseUp("", key, "", 2, 0, 0, 0), 0) << key;
    EXPECT_EQ(uc_->ProjectExplorerNodeDblClick("", key, ""), 0) << key;
    EXPECT_TRUE(Boxes().empty()) << key << "\n" << win::ModalService::Current().LogText();
    EXPECT_EQ(inst_->PID, groupKey_) << key;
    EXPECT_EQ(uc_->tdbI->RowCount(), 2) << key;
  }
  // Counts the whole table rather than one parent's children, so a group added anywhere by one of
  // the keys is noticed.
  EXPECT_EQ(vb::CLng(project_.Scalar("SELECT COUNT(*) FROM TidxGroups")), groups);
}

}  // namespace

/*
 * Exercises the list view on three keyed items, driving it as a person would with UserCheck and
 * UserClickItem and as code would with the item setters. Connected handlers write to a local log,
 * so the tests can assert which changes raise events and in what order. Failed lookups and
 * duplicate keys are checked by error number, and the final state by the text of Render.
 */
#include "platform/ui/list_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ui;

class ListViewTest : public ::testing::Test {
 protected:
  // Declared first so that it is built before the list and destroyed after it.
  win::WindowsScope windows;
  std::shared_ptr<ListView> lvw = std::make_shared<ListView>("lvwTargetLanguages");
  void SetUp() override {
    lvw->SetCheckboxes(true);
    lvw->AddColumn("", "Übersetzungssprache", 2000);
    lvw->AddItem("L1031", "Deutsch")->SetGhosted(true);
    lvw->AddItem("L1033", "English");
    lvw->AddItem("L1036", "Français");
  }
};

TEST_F(ListViewTest, ItemCheckFiresOnlyForThePersonsChanges) {
  std::vector<std::string> log;
  // As the export dialog does: a ghosted item may not stay checked.
  lvw->ItemCheck.Connect([&](const ListItemPtr& item) {
    log.push_back(item->Key() + (item->Checked() ? "+" : "-"));
    // SetChecked raises no event, so clearing the box here does not re-enter the handler: the log
    // gets "L1031+" and no "L1031-".
    if (item->Ghosted()) item->SetChecked(false);
  });
  lvw->UserCheck("L1033", true);
  lvw->UserCheck("l1031", true);
  lvw->Item("L1036")->SetChecked(true);  // by code: no event
  lvw->UserCheck("L1033", true);         // no change: no event
  lvw->UserCheck("L1033", false);
  EXPECT_EQ(log, (std::vector<std::string>{"L1033+", "L1031+", "L1033-"}));
  EXPECT_FALSE(lvw->Item("L1031")->Checked());
  EXPECT_TRUE(lvw->Item("L1036")->Checked());
  // No check boxes, or a disabled list: the person can not check.
  lvw->SetEnabled(false);
  lvw->UserCheck("L1033", true);
  lvw->SetEnabled(true);
  lvw->SetCheckboxes(false);
  lvw->UserCheck("L1033", true);
  EXPECT_FALSE(lvw->Item("L1033")->Checked());
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(ListViewTest, KeysAreUniqueAndMissingItemsRaise) {
  struct Case {
    std::function<void()> act;
    int error;
  };
  // With three items in the list, index 4 is one past the end and 0 lies below the first, as
  // indexes count from 1; "l1033" collides because keys ignore case.
  const Case cases[] = {
      {[&] { lvw->AddItem("l1033", "again"); }, 35602},
      {[&] { lvw->Item("L9999"); }, 35601},
      {[&] { lvw->Item(4); }, 35600},
      {[&] { lvw->Item(0); }, 35600},
  };
  for (const Case& c : cases) {
    try {
      c.act();
      ADD_FAILURE() << c.error;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.Number(), c.error);
    }
  }
  // An empty key is exempt from the uniqueness rule, so both are added: 3 + 2 = 5.
  lvw->AddItem("", "no key");
  lvw->AddItem("", "no key either");
  EXPECT_EQ(lvw->ItemCount(), 5);
  EXPECT_EQ(lvw->Item(2)->Index(), 2);
}

TEST_F(ListViewTest, ClickSelectsOneItemAndRemovingItClearsTheSelection) {
  std::vector<std::string> log;
  lvw->ItemClick.Connect([&](const ListItemPtr& i) { log.push_back("item " + i->Key()); });
  lvw->Click.Connect([&] { log.push_back("click"); });
  lvw->UserClickItem("L1033");
  lvw->UserClickItem("L1036");
  EXPECT_EQ(lvw->SelectedItem()->Key(), "L1036");
  EXPECT_FALSE(lvw->Item("L1033")->Selected());
  EXPECT_EQ(log, (std::vector<std::string>{"item L1033", "click", "item L1036", "click"}));
  lvw->RemoveItem("L1036");
  EXPECT_EQ(lvw->SelectedItem(), nullptr);
  lvw->Item("L1033")->SetSubItem(1, "Deutsch");
  lvw->Item("L1033")->SetTag(vb::Variant("L1031"));
  EXPECT_EQ(lvw->Item("L1033")->SubItem(1), "Deutsch");
  // A sub item that was never set reads as empty text.
  EXPECT_EQ(lvw->Item("L1033")->SubItem(2), "");
  EXPECT_EQ(lvw->Render(),
            "ListView lvwTargetLanguages | Übersetzungssprache |\n"
            "    [ ] \"Deutsch\" {L1031} ghosted\n"
            "    [ ] \"English\" | Deutsch {L1033}\n");
  lvw->ClearItems();
  EXPECT_EQ(lvw->ItemCount(), 0);
  EXPECT_EQ(lvw->ColumnCount(), 1);
}

}  // namespace

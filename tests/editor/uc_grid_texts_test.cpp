// The index-text grid of an editor in a studio: the name rules, the row written at once, texts in
// their languages' code pages, the fill of a typed value into the selected rows, the text editor,
// and what the user is told when a write is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_studio.h"
#include "frame/mauthorization.h"
#include "frame/mresources.h"
#include "model/cdb_languages.h"
#include "model/cdouble_names.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/ui/common_dialog.h"
#include "platform/ui/grid.h"
#include "platform/win/stored_text.h"

namespace {

using fixture::ColumnOf;
using fixture::EnsureColumns;

class TextGrid : public fixture::EditorStudio {
 protected:
  explicit TextGrid(std::vector<int32_t> languages = {1031, 1033}) : EditorStudio(std::move(languages)) {}

  ui::Grid& Grid() { return *uc_->tdbI; }
  int Col(const std::string& field) { return ColumnOf(Grid(), field); }
  std::string Cell(int32_t row, const std::string& field) {
    return Grid().Column(vb::Variant(Col(field)))->CellText(Grid().RowBookmark(row));
  }
  // False when the grid kept the edit open (a handler refused it).
  bool Enter(int32_t row, const std::string& field, const std::string& text) {
    return Grid().EnterText(row, Col(field), text);
  }
  // A group of its own with texts of these names, shown in the grid (the fixture's group is left).
  int32_t ShowGroupOf(const std::vector<std::string>& names) {
    const int32_t group = project_.Group("Lamps");
    for (const std::string& name : names) project_.Text(group, name, {{1031, name}, {1033, name}});
    EXPECT_EQ(explorer_->ClickNode("IDX0"), 0);
    EXPECT_EQ(explorer_->ExpandNode("IDX0"), 0);
    EXPECT_EQ(explorer_->ClickNode("IDXU" + std::to_string(group) + "/0/1/1"), 0);
    EXPECT_EQ(Grid().RowCount(), static_cast<int32_t>(names.size()));
    return group;
  }
  std::vector<std::string> NamesShown() {
    std::vector<std::string> names;
    for (int32_t row = 0; row < Grid().RowCount(); ++row) names.push_back(Cell(row, "Name"));
    return names;
  }
  std::string CountNamed(const std::string& name) {
    return vb::CStr(project_.Scalar("SELECT COUNT(*) FROM TidxTexts WHERE Name = ?1", {vb::Variant(name)}));
  }
};

TEST_F(TextGrid, NameRules) {
  OpenGroup();
  struct Case {
    const char* typed;
    int32_t told;  // numbered text shown, 0 for none
    const char* stored;
    bool editStays;
  } cases[] = {
      {"Sta.rt", 410, "Start", true},                             // a "." anywhere
      {"Start.", 410, "Start", true}, {"", 406, "Start", false},  // the stored name comes back and is written
      {"stop", 405, "Start", true},                               // another text's name, in another letter case
      {"START", 405, "Start", true},                              // only the letter case of its own name
      {"Begin", 0, "Begin", false},                               // written at once, the row not left
  };
  for (const Case& c : cases) {
    win::ModalService::Current().ClearLog();
    Enter(0, "Name", c.typed);
    EXPECT_EQ(StoredName(first_), c.stored) << c.typed;
    EXPECT_EQ(Grid().EditActive(), c.editStays) << c.typed;
    std::vector<std::string> told = Prompts();
    if (c.told == 0) {
      EXPECT_TRUE(told.empty()) << c.typed;
    } else {
      EXPECT_EQ(told, std::vector<std::string>{MResources::LoadResStringR(c.told)}) << c.typed;
    }
    Abandon(Grid());
    EXPECT_EQ(Cell(0, "Name"), c.stored) << c.typed;
  }
  EXPECT_EQ(StoredName(second_), "Stop");
}

TEST_F(TextGrid, ALanguageCellIsWrittenAtOnce) {
  OpenGroup();
  Enter(1, "L1033", "Halt");
  EXPECT_EQ(StoredText(second_, 1033), "Halt");
  EXPECT_FALSE(Grid().DataChanged());
  EXPECT_EQ(Grid().Row(), 1);
}

TEST_F(TextGrid, ARefusedWriteBringsTheStoredTextBackAndSaysWhy) {
  project_.Exec(
      "CREATE TRIGGER refuse BEFORE UPDATE OF L1033 ON TidxTexts WHEN NEW.L1033 = 'Forbidden' "
      "BEGIN SELECT RAISE(ABORT, 'This text is not allowed'); END");
  OpenGroup();
  Enter(0, "L1033", "Forbidden");
  EXPECT_EQ(StoredText(first_, 1033), "Start");
  ASSERT_EQ(Prompts().size(), 1u);
  EXPECT_NE(Prompts()[0].find("This text is not allowed"), std::string::npos) << Prompts()[0];
  EXPECT_FALSE(Grid().DataChanged());
  EXPECT_EQ(Cell(0, "L1033"), "Start");
  // The row is free again: the next edit goes in.
  Enter(0, "L1033", "Run");
  EXPECT_EQ(StoredText(first_, 1033), "Run");
}

TEST_F(TextGrid, ANameTooLongForItsFieldIsToldAsSuchAndKeepsTheStoredNameTaken) {
  OpenGroup();
  const std::string tooLong(300, 'N');
  Enter(0, "Name", tooLong);
  EXPECT_EQ(StoredName(first_), "Start");
  EXPECT_EQ(Cell(0, "Name"), "Start");
  // One box with the database's reason; the name is not said to be in use.
  ASSERT_EQ(Prompts().size(), 1u) << Prompts().back();
  EXPECT_NE(Prompts()[0].find("too small"), std::string::npos) << Prompts()[0];
  // The stored name is still taken, the refused one free.
  win::ModalService::Current().ClearLog();
  Enter(1, "Name", "Start");
  EXPECT_EQ(Prompts(), std::vector<std::string>{MResources::LoadResStringR(405)});
  Abandon(Grid());
  EXPECT_EQ(StoredName(second_), "Stop");
  EXPECT_TRUE(inst_->IdxNames()->TestName(tooLong));
}

TEST_F(TextGrid, FillNumbersTheNamesOfTheSelectedRows) {
  ShowGroupOf({"A", "B", "C", "Lamp1"});
  Grid().SelectRows({0, 1, 2});
  Enter(0, "Name", "Lamp");
  // Lamp1 is taken: it is skipped, and a number once used is not tried again.
  EXPECT_EQ(NamesShown(), (std::vector<std::string>{"Lamp0", "Lamp2", "Lamp3", "Lamp1"}));
  for (const char* name : {"Lamp0", "Lamp1", "Lamp2", "Lamp3"}) EXPECT_EQ(CountNamed(name), "1") << name;
  EXPECT_TRUE(Grid().Linked());
  EXPECT_EQ(Grid().SelectedBookmarks().size(), 3u);
  EXPECT_EQ(Grid().Row(), 0);
  EXPECT_EQ(Grid().Col(), Col("Name"));
  EXPECT_TRUE(Prompts().empty());
}

TEST_F(TextGrid, FillPutsATextIntoEverySelectedRow) {
  ShowGroupOf({"A", "B", "C"});
  Grid().SelectRows({0, 2});
  Enter(2, "L1033", "Off");
  EXPECT_EQ(vb::CStr(project_.Scalar("SELECT group_concat(Name || '=' || L1033, ' ') FROM "
                                     "(SELECT Name, L1033 FROM TidxTexts WHERE Name IN ('A','B','C') ORDER BY Name)")),
            "A=Off B=B C=Off");
}

TEST_F(TextGrid, AFillThatFailsChangesNoRowAndSaysWhy) {
  ShowGroupOf({"A", "B", "C"});
  project_.Exec(
      "CREATE TRIGGER refuse BEFORE UPDATE OF Name ON TidxTexts WHEN NEW.Name = 'Lamp2' "
      "BEGIN SELECT RAISE(ABORT, 'Lamp2 is reserved'); END");
  Grid().SelectRows({0, 1, 2});
  Enter(0, "Name", "Lamp");
  EXPECT_EQ(vb::CStr(project_.Scalar("SELECT group_concat(Name, ',') FROM (SELECT Name FROM TidxTexts WHERE "
                                     "Name IN ('A','B','C') ORDER BY Name)")),
            "A,B,C");
  EXPECT_EQ(CountNamed("Lamp0"), "0");
  std::vector<std::string> told = Prompts();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("Lamp2 is reserved"), std::string::npos) << told[0];
  // The grid is linked again and shows what the database holds; the names are free again.
  EXPECT_TRUE(Grid().Linked());
  EXPECT_EQ(NamesShown(), (std::vector<std::string>{"A", "B", "C"}));
  Enter(1, "Name", "Lamp0");
  EXPECT_EQ(CountNamed("Lamp0"), "1");
}

// A project whose texts are also in Russian and Japanese (code pages 1251 and 932).
class CodePages : public TextGrid {
 protected:
  CodePages() : TextGrid({1031, 1033, 1049, 1041}) {}
  std::string StoredRaw(int32_t id, int32_t lcid) { return StoredText(id, lcid); }
};

TEST_F(CodePages, TextsReadBackAsTyped) {
  OpenGroup();
  EnsureColumns(Grid(), {"L1049", "L1041"});
  struct Case {
    const char* field;
    int32_t lcid;
    const char* text;
  } cases[] = {
      {"L1049", 1049, "Пуск насоса"},
      {"L1041", 1041, "ポンプ起動"},
      {"L1031", 1031, "Pumpe läuft"},
  };
  for (const Case& c : cases) {
    Enter(0, c.field, c.text);
    // The database holds the code page's bytes, the grid shows the text they stand for.
    EXPECT_EQ(StoredRaw(first_, c.lcid), win::UnicodeToStored(c.text, c.lcid, win::NoCodePage::KeepText)) << c.field;
    EXPECT_EQ(Cell(0, c.field), c.text) << c.field;
  }
  // After a new look at the group the texts are as typed.
  ASSERT_EQ(explorer_->ClickNode("IXFT"), 0);
  ASSERT_EQ(explorer_->ClickNode(groupKey_), 0);
  for (const Case& c : cases) EXPECT_EQ(Cell(0, c.field), c.text) << c.field;
  EXPECT_TRUE(Prompts().empty());
}

TEST_F(CodePages, ATextItsCodePageCannotHoldIsRefused) {
  OpenGroup();
  EnsureColumns(Grid(), {"L1049"});
  Enter(0, "L1049", "Пуск");
  const std::string stored = StoredRaw(first_, 1049);
  Enter(0, "L1049", "Пуск ポンプ");
  EXPECT_EQ(StoredRaw(first_, 1049), stored);
  EXPECT_EQ(Cell(0, "L1049"), "Пуск");
  std::vector<std::string> told = Prompts();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("1049"), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("ポンプ"), std::string::npos) << told[0];
  // The user is told what happened: nothing was stored, not a "?" in place of the characters.
  EXPECT_NE(told[0].find("the text was not changed"), std::string::npos) << told[0];
  EXPECT_EQ(told[0].find("became"), std::string::npos) << told[0];

  // The same text from the text editor: refused and told the same way.
  win::ModalService::Current().ClearLog();
  win::ModalService::Current().QueueAnswer(win::ModalKind::TextEditor, [](win::ModalRequest& request) {
    dynamic_cast<ui::TextEditRequest&>(*request.subject).Text = "Пуск ポンプ";
    return win::vbOK;
  });
  ASSERT_TRUE(Grid().ClickButton(0, Col("L1049")));
  EXPECT_EQ(Cell(0, "L1049"), "Пуск");
  told = Prompts();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("\"ポンプ\" cannot be stored; the text was not changed"), std::string::npos) << told[0];
}

TEST_F(CodePages, TheTextEditorEditsTheTextItStandsFor) {
  OpenGroup();
  EnsureColumns(Grid(), {"L1049"});
  Enter(0, "L1049", "Пуск");
  std::string seen;
  int32_t seenLocale = 0;
  win::ModalService::Current().QueueAnswer(win::ModalKind::TextEditor, [&](win::ModalRequest& request) {
    auto& edit = dynamic_cast<ui::TextEditRequest&>(*request.subject);
    seen = edit.Text;
    seenLocale = edit.LCID;
    edit.Text = "Пуск насоса %1";
    edit.ParamNames = vb::Variant("Speed");
    return win::vbOK;
  });
  ASSERT_TRUE(Grid().ClickButton(0, Col("L1049")));
  EXPECT_EQ(seen, "Пуск");
  EXPECT_EQ(seenLocale, 1049);
  // Into the row; stored when the row is written.
  EXPECT_EQ(Cell(0, "L1049"), "Пуск насоса %1");
  Grid().Update();
  EXPECT_EQ(StoredRaw(first_, 1049), win::UnicodeToStored("Пуск насоса %1", 1049, win::NoCodePage::KeepText));
  EXPECT_EQ(vb::CStr(project_.Scalar("SELECT ParamNames FROM TidxTexts WHERE ID = ?1", {vb::Variant(first_)})),
            "Speed");
}

TEST_F(TextGrid, TheBlankOpensTheTextEditorOnlyOnAFullySelectedLanguageCell) {
  OpenGroup();
  EnsureColumns(Grid(), {"Description"});
  struct Case {
    const char* field;
    bool opens;
    bool editStarts;
  } cases[] = {
      {"L1033", true, false},
      {"Name", false, true},          // a blank typed into the name edits it
      {"Description", false, false},  // swallowed: no language, nothing opens
  };
  for (const Case& c : cases) {
    win::ModalService::Current().ClearLog();
    win::ModalService::Current().QueueAnswer(win::ModalKind::TextEditor,
                                             [](win::ModalRequest&) { return win::vbCancel; });
    Grid().TypeText(0, Col(c.field), " ");
    bool opened = false;
    for (const auto& box : Boxes()) opened = opened || box.kind == win::ModalKind::TextEditor;
    EXPECT_EQ(opened, c.opens) << c.field;
    EXPECT_EQ(Grid().EditActive(), c.editStarts) << c.field;
    Abandon(Grid());
    win::ModalService::Current().Reset();
  }
  EXPECT_EQ(StoredName(first_), "Start");
  EXPECT_EQ(StoredText(first_, 1033), "Start");
}

TEST_F(TextGrid, TheTextEditorOpensNothingWhereTheTextIsLocked) {
  OpenGroup();
  struct Case {
    int16_t level;  // the authorisation level that applies, 0 for none
    bool locked;
  } cases[] = {{1, false}, {0, true}};
  for (const Case& c : cases) {
    MAuthorization::SetLevel(c.level, c.level != 0);
    win::ModalService::Current().ClearLog();
    win::ModalService::Current().QueueAnswer(win::ModalKind::TextEditor, [](win::ModalRequest&) { return win::vbOK; });
    Grid().Column(vb::Variant(Col("L1033")))->SetLocked(c.locked);
    Grid().ClickButton(0, Col("L1033"));
    EXPECT_TRUE(Boxes().empty()) << c.level;
    win::ModalService::Current().Reset();
  }
  MAuthorization::Reset();
}

}  // namespace

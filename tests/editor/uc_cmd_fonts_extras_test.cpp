// The font and font-class commands, the extras commands and the options dialog of an editor
// started on a project: what the database and the settings hold afterwards, what the grids and
// the status bar show, and what the user was told.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/cinit.h"
#include "editor/mconfig_editor.h"
#include "editor/uc.h"
#include "editor_studio.h"
#include "frame/cinstance.h"
#include "frame/mauthorization.h"
#include "frame/mwindow.h"
#include "model/cdouble_names.h"
#include "model/ftext_test.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/studio/factory.h"
#include "platform/ui/common_dialog.h"
#include "platform/ui/grid.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"
#include "platform/vb/conversions.h"
#include "platform/win/msgbox.h"
#include "platform/win/system.h"

namespace {

using fixture::ColumnOf;

// The extras and options tests build on this fixture too. Tests write rows straight into the
// project, run commands through the menu and then read the tables back.
class FontCommands : public fixture::EditorStudio {
 protected:
  void SetUp() override {
    EditorStudio::SetUp();
    OpenGroup();
  }
  // The authorization level is set through static functions, so it would outlive the test that
  // changed it. It is reset here, which also happens when a test stops at a failed assertion.
  void TearDown() override {
    MAuthorization::Reset();
    EditorStudio::TearDown();
  }
  // The editor as it starts on the project the test has built since.
  void Restart(const char* view) {
    // SetUp has already started the editor, so rows written through project_ afterwards reach its
    // grids only once it reads the project again.
    uc_->Actualize();
    ASSERT_EQ(explorer_->ClickNode("IDX0"), 0);
    ASSERT_EQ(explorer_->ClickNode(view), 0);
  }
  // The menu is switched to the current node first, so that the Enabled check sees the state for
  // that node. A failed ASSERT leaves only this helper: the click is skipped, but the calling test
  // goes on.
  void Run(const char* band, const char* tool) {
    uc_->MenuSwitcher(inst_->PID, false);
    ASSERT_TRUE(uc_->abr->Bands(band)->Tools().Item(tool)->Enabled()) << tool;
    uc_->ClickTool(band, tool);
  }
  // Queue this before the command that opens the font dialog. The answer runs after this function
  // has returned, so it holds copies of the arguments.
  void ChooseFont(const std::string& name, double size, bool bold, bool italic) {
    win::ModalService::Current().QueueAnswer(win::ModalKind::Font, [=](win::ModalRequest& r) {
      auto dlg = std::dynamic_pointer_cast<ui::CommonDialog>(r.subject);
      dlg->FontName = name;
      dlg->FontSize = size;
      dlg->FontBold = bold;
      dlg->FontItalic = italic;
      return win::vbOK;
    });
  }
  // Table and field names are joined into the statement because SQL parameters can stand only for
  // values. The ID is bound as one.
  vb::Variant Field(const char* table, const char* field, int32_t id) {
    return project_.Scalar(std::string("SELECT ") + field + " FROM " + table + " WHERE ID = ?1", {vb::Variant(id)});
  }
  // The highest ID is taken as the newest row, so call this right after the command that added it.
  int32_t LastID(const char* table) { return vb::CLng(project_.Scalar(std::string("SELECT MAX(ID) FROM ") + table)); }
  // Boxes() also logs other modal windows, such as the font dialog, so its size alone would not
  // tell how many messages the user got.
  size_t MessageBoxes() {
    size_t n = 0;
    for (const auto& b : Boxes()) n += b.kind == win::ModalKind::MessageBox;
    return n;
  }
};

TEST_F(FontCommands, NewFontHoldsTheChosenFontUnderAFreeName) {
  // The name the first new font would get is taken already.
  const int32_t taken = project_.Font("Font2");
  // A new font is named "Font" plus its ID. With ID 1 in use here the next font gets ID 2, and so
  // meets the name "Font2" that this row already holds.
  ASSERT_EQ(taken, 1);
  Restart("IXFT");
  ChooseFont("Courier New", 12, true, true);
  Run("mnuFont", "mnuFontNew");
  const int32_t id = LastID("TidxFonts");
  ASSERT_EQ(id, 2);
  // "Font2" is taken, so a number in brackets is added: "Font2(1)".
  EXPECT_EQ(vb::CStr(Field("TidxFonts", "Name", id)), "Font2(1)");
  EXPECT_EQ(vb::CStr(Field("TidxFonts", "FontName", id)), "Courier New");
  EXPECT_EQ(vb::CDbl(Field("TidxFonts", "Size", id)), 12);
  EXPECT_EQ(vb::CLng(Field("TidxFonts", "Weight", id)), 700);  // bold lives in the weight alone
  EXPECT_TRUE(vb::CBool(Field("TidxFonts", "Italic", id)));
  EXPECT_FALSE(vb::CBool(Field("TidxFonts", "Underline", id)));
  // TestName answers true for a free name. False here means that the new name was entered in the
  // editor's list as well as in the table.
  EXPECT_FALSE(inst_->FontNames()->TestName("Font2(1)"));
  EXPECT_EQ(uc_->tdbF->RowCount(), 2);

  // The next one is named by its ID again; a cancelled dialog adds nothing.
  ChooseFont("Arial", 9, false, false);
  Run("mnuFont", "mnuFontNew");
  EXPECT_EQ(vb::CStr(Field("TidxFonts", "Name", 3)), "Font3");
  win::ModalService::Current().QueueAnswer(win::ModalKind::Font, [](win::ModalRequest&) { return win::vbCancel; });
  Run("mnuFont", "mnuFontNew");
  // The three rows are "Font2", "Font2(1)" and "Font3". The cancelled run left none behind.
  EXPECT_EQ(project_.Count("TidxFonts"), 3);
}

TEST_F(FontCommands, EditChangesTheFontButNotItsName) {
  const int32_t id = project_.Font("Standard", {.fontName = "Arial", .size = 10});
  Restart("IXFT");
  std::string startName;
  // The name is read before it is overwritten, so startName holds what the command put into the
  // dialog. Capturing by reference works because the dialog is answered during Run, while the
  // local still exists.
  win::ModalService::Current().QueueAnswer(win::ModalKind::Font, [&](win::ModalRequest& r) {
    auto dlg = std::dynamic_pointer_cast<ui::CommonDialog>(r.subject);
    startName = dlg->FontName;
    dlg->FontName = "Times New Roman";
    dlg->FontSize = 14;
    dlg->FontItalic = true;
    return win::vbOK;
  });
  Run("mnuFont", "mnuFontEdit");
  EXPECT_EQ(startName, "Arial");  // the dialog starts from the row's font
  EXPECT_EQ(vb::CStr(Field("TidxFonts", "Name", id)), "Standard");
  EXPECT_EQ(vb::CStr(Field("TidxFonts", "FontName", id)), "Times New Roman");
  EXPECT_EQ(vb::CDbl(Field("TidxFonts", "Size", id)), 14);
  EXPECT_TRUE(vb::CBool(Field("TidxFonts", "Italic", id)));
}

TEST_F(FontCommands, AnEditTheDatabaseRefusesIsToldAndLeavesTheFontsUsable) {
  const int32_t id = project_.Font("Standard", {.fontName = "Arial", .size = 10});
  // The trigger lets rows be read, added and deleted but aborts every update of a font, so the
  // edit fails only when it is written, after the user has confirmed the dialog.
  project_.Exec(
      "CREATE TRIGGER refuse BEFORE UPDATE ON TidxFonts BEGIN SELECT RAISE(ABORT, 'fonts are read-only'); END");
  Restart("IXFT");
  ChooseFont("Times New Roman", 14, false, false);
  Run("mnuFont", "mnuFontEdit");
  ASSERT_EQ(MessageBoxes(), 1u) << win::ModalService::Current().LogText();
  // The database's own reason must reach the user, so the trigger's text is looked for inside the
  // prompt.
  EXPECT_NE(Boxes().back().prompt.find("fonts are read-only"), std::string::npos) << Boxes().back().prompt;
  EXPECT_EQ(vb::CStr(Field("TidxFonts", "FontName", id)), "Arial");
  // The grid shows what the database holds, and the next command works.
  const int col = ColumnOf(*uc_->tdbF, "FontName");
  ASSERT_GE(col, 0);
  EXPECT_EQ(uc_->tdbF->Column(vb::Variant(col))->Text(), "Arial");
  project_.Exec("DROP TRIGGER refuse");
  ChooseFont("Courier New", 12, false, false);
  Run("mnuFont", "mnuFontNew");
  // Still one box, the one from the refused edit: the second command brought no message of its
  // own.
  EXPECT_EQ(MessageBoxes(), 1u) << win::ModalService::Current().LogText();
  EXPECT_EQ(project_.Count("TidxFonts"), 2);
}

TEST_F(FontCommands, EditWithoutAFontOnlyRebinds) {
  ASSERT_EQ(explorer_->ClickNode("IXFT"), 0);
  int16_t edit = 1;
  // Calling the command function directly goes around Run, which insists on an enabled tool. Index
  // 1 is the edit command. The empty log afterwards shows that neither a font dialog nor a message
  // came up.
  uc_->mnuFontFunc(edit);
  EXPECT_TRUE(Boxes().empty()) << win::ModalService::Current().LogText();
  EXPECT_EQ(project_.Count("TidxFonts"), 0);
}

TEST_F(FontCommands, DeletingAFontAsksAndClearsTheFontClassesPointingToIt) {
  const int32_t gone = project_.Font("Gone");
  const int32_t kept = project_.Font("Kept");
  // The class uses the font to be deleted for one language and the one to be kept for the other.
  // Afterwards L1031 must be 0, meaning no font, while L1033 still holds the ID of "Kept".
  const int32_t both = project_.FontClass("Both", {{1031, gone}, {1033, kept}});
  Restart("IXFT");
  ASSERT_EQ(uc_->tdbF->RowCount(), 2);

  uc_->tdbF->SelectRows({0});
  // The first run answers No, and both fonts must still be there.
  win::ModalService::Current().QueueAnswer(win::vbNo);
  Run("mnuFont", "mnuFontDelete");
  EXPECT_EQ(project_.Count("TidxFonts"), 2);

  // The row is selected again so that the second run does not depend on what the refused one did
  // to the selection.
  uc_->tdbF->SelectRows({0});
  win::ModalService::Current().QueueAnswer(win::vbYes);
  Run("mnuFont", "mnuFontDelete");
  EXPECT_EQ(project_.Count("TidxFonts"), 1);
  EXPECT_EQ(vb::CStr(Field("TidxFonts", "Name", kept)), "Kept");
  EXPECT_EQ(vb::CLng(Field("TidxFontClasses", "L1031", both)), 0);
  EXPECT_EQ(vb::CLng(Field("TidxFontClasses", "L1033", both)), kept);
  // The deleted font's name is free again, so a later font may take it.
  EXPECT_TRUE(inst_->FontNames()->TestName("Gone"));
  EXPECT_EQ(uc_->tdbF->RowCount(), 1);
  // The font-class grid's choice lists offer the fonts that are left.
  const int col = ColumnOf(*uc_->tdbFC, "L1031");
  ASSERT_GE(col, 0);
  // One choice remains, for "Kept". The list belongs to the other grid, so deleting a font has to
  // refresh that grid too.
  EXPECT_EQ(uc_->tdbFC->Column(vb::Variant(col))->ValueItemsRef().Count(), 1);
  // Both boxes are the question, one for each run. A third would be an error message.
  ASSERT_EQ(MessageBoxes(), 2u);
  EXPECT_EQ(Boxes().back().prompt, "Möchten Sie wirklich die selektierten Fontdefinitionen löschen?");
}

TEST_F(FontCommands, ADeletionTheDatabaseRefusesHalfWayChangesNothingAndSaysWhy) {
  const int32_t gone = project_.Font("Gone");
  project_.Font("Kept");
  // Both languages point to the font, so the deletion has to update this row, and that is the
  // update the trigger aborts.
  const int32_t both = project_.FontClass("Both", {{1031, gone}, {1033, gone}});
  // The font row can go, the font classes pointing to it cannot be changed.
  project_.Exec(
      "CREATE TRIGGER refuse BEFORE UPDATE ON TidxFontClasses BEGIN SELECT RAISE(ABORT, 'classes are read-only'); "
      "END");
  Restart("IXFT");
  uc_->tdbF->SelectRows({0});
  win::ModalService::Current().QueueAnswer(win::vbYes);
  Run("mnuFont", "mnuFontDelete");
  // Two rows mean that the deletion of the font itself was taken back. Otherwise the class would
  // point to a font that no longer exists.
  EXPECT_EQ(project_.Count("TidxFonts"), 2);
  EXPECT_EQ(vb::CLng(Field("TidxFontClasses", "L1031", both)), gone);
  // The first box is the question answered with Yes, the second reports the failure.
  ASSERT_EQ(MessageBoxes(), 2u);
  EXPECT_NE(Boxes().back().prompt.find("classes are read-only"), std::string::npos) << Boxes().back().prompt;
  // The grid and its recordset show both fonts again, and the name of the one kept is still taken.
  EXPECT_EQ(inst_->ADO->rsFonts()->RecordCount(), 2);
  EXPECT_EQ(uc_->tdbF->RowCount(), 2);
  // The name must not be given free by a deletion that did not take place.
  EXPECT_FALSE(inst_->FontNames()->TestName("Gone"));
}

TEST_F(FontCommands, DeleteWithoutASelectionStillAsksAndDeletesNothing) {
  project_.Font("Standard");
  Restart("IXFT");
  uc_->tdbF->SelectRows({});
  win::ModalService::Current().QueueAnswer(win::vbYes);
  // Index 2 is the delete command. It is called directly, so the state of the menu tool plays no
  // part.
  int16_t del = 2;
  uc_->mnuFontFunc(del);
  EXPECT_EQ(MessageBoxes(), 1u);
  EXPECT_EQ(project_.Count("TidxFonts"), 1);
}

TEST_F(FontCommands, NewFontClassHasANoFontColumnPerLanguage) {
  // This row gets ID 1, so the new class gets ID 2. Its name, built from that ID, is already in
  // use and becomes "Fontklasse2(1)".
  project_.FontClass("Fontklasse2");  // the name the first new class would get
  Restart("IXFC");
  Run("mnuFontClass", "mnuFontClassNew");
  const int32_t id = LastID("TidxFontClasses");
  ASSERT_EQ(id, 2);
  EXPECT_EQ(vb::CStr(Field("TidxFontClasses", "Name", id)), "Fontklasse2(1)");
  // A new class starts with 0, no font, in each language column of the project.
  EXPECT_EQ(vb::CLng(Field("TidxFontClasses", "L1031", id)), 0);
  EXPECT_EQ(vb::CLng(Field("TidxFontClasses", "L1033", id)), 0);
  EXPECT_EQ(uc_->tdbFC->RowCount(), 2);
  EXPECT_EQ(MessageBoxes(), 0u);  // a free name needs no renaming by the user

  // The first row is the class the test added. Deleting it frees "Fontklasse2" while
  // "Fontklasse2(1)" stays.
  uc_->tdbFC->SelectRows({0});
  win::ModalService::Current().QueueAnswer(win::vbYes);
  Run("mnuFontClass", "mnuFontClassDelete");
  EXPECT_EQ(project_.Count("TidxFontClasses"), 1);
  EXPECT_TRUE(inst_->FontClassNames()->TestName("Fontklasse2"));
}

TEST_F(FontCommands, ALevelThatLocksTheFontGridsRefusesTheirCommands) {
  project_.Font("Standard");
  project_.FontClass("Buttons");
  Restart("IXFT");
  // The level is set after the restart, so the grids are filled and the commands have rows they
  // could work on.
  MAuthorization::SetLevel(2, true);
  struct Case {
    const char* view;
    int16_t index;
    bool fontClass;
  } cases[] = {{"IXFT", 0, false}, {"IXFT", 1, false}, {"IXFT", 2, false}, {"IXFC", 0, true}, {"IXFC", 2, true}};
  for (const Case& c : cases) {
    ASSERT_EQ(explorer_->ClickNode(c.view), 0);
    // A row is selected in both grids, so a refusal cannot come from a missing selection.
    uc_->tdbF->SelectRows({0});
    uc_->tdbFC->SelectRows({0});
    // The counter keeps running across cases, so each case compares it with its own starting
    // value.
    const int32_t beeps = win::BeepCount();
    int16_t index = c.index;
    if (c.fontClass)
      uc_->mnuFontClassFunc(index);
    else
      uc_->mnuFontFunc(index);
    // One beep is the whole answer to a locked command: the checks after the loop find no box and
    // no changed row count.
    EXPECT_EQ(win::BeepCount(), beeps + 1) << c.view << " " << c.index;
  }
  EXPECT_TRUE(Boxes().empty()) << win::ModalService::Current().LogText();
  EXPECT_EQ(project_.Count("TidxFonts"), 1);
  EXPECT_EQ(project_.Count("TidxFontClasses"), 1);
}

using Extras = FontCommands;

TEST_F(Extras, StatisticCountsGroupsByKindAndAllTexts) {
  // The type is stored as -(kind + 1), so a group of a special kind has a negative type. The -1
  // below is counted as a message group, and the positive 1 falls outside the three group counts.
  project_.Group("System", 0, {.type = -(fixture::kind::System + 1)});
  project_.Group("Messages", 0, {.type = -1});
  project_.Group("Other", 0, {.type = 1});  // counts in none of the three
  uc_->Actualize();
  OpenGroup();
  Run("mnuExtra", "mnuExtraStatistic");
  // Panels: function, system, message and user text groups, texts. User groups: the root, Pumps.
  std::vector<std::string> panels;
  // Status bar panels are counted from 1.
  for (int i = 1; i <= 5; ++i) panels.push_back(uc_->sb->Panels(i)->Text());
  EXPECT_EQ(panels, (std::vector<std::string>{"Func: Statistik", "Systemtextgruppen:1", "Meldetextgruppen:1",
                                              "Benutzertextgruppen:2", "Indextexte:2"}));
}

// A sibling add-in that records what it was called with.
class Recorder : public vb::Object {
 public:
  explicit Recorder(std::shared_ptr<std::vector<std::string>> calls) : calls_(std::move(calls)) {}
  std::string TypeName() const override { return "Recorder"; }
  // Each call becomes one string, the method name followed by its arguments. Objects are written
  // as "object" or "Nothing" because they have no text to compare. The empty result suits callers
  // that expect nothing back.
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args) override {
    std::string call(name);
    for (const vb::Variant& a : args)
      call += " " + (a.IsObject() ? std::string(a.IsNothing() ? "Nothing" : "object") : vb::CStr(a));
    calls_->push_back(call);
    return {};
  }

 private:
  std::shared_ptr<std::vector<std::string>> calls_;  // shared: the add-in is still called after the test's end
};

TEST_F(Extras, SiblingAddInsByProgIdAndTheirAbsence) {
  // Neither add-in is registered: the controls editor's failure is told, the report's text 409.
  Run("mnuExtra", "mnuOptionControlsEditor");
  Run("mnuExtra", "mnuOptionReport");
  ASSERT_EQ(MessageBoxes(), 2u) << win::ModalService::Current().LogText();
  EXPECT_NE(Boxes()[0].prompt.find("(429)"), std::string::npos) << Boxes()[0].prompt;
  EXPECT_EQ(Boxes()[1].prompt, "Die Reportfunktion steht nicht zur Verfügung.");
  EXPECT_EQ(Boxes()[1].buttons, win::vbInformation);
  EXPECT_EQ(Boxes()[1].title, MWindow::ComponentTitle());  // a plain box with the component's title
  // The failed creation leaves no add-in behind, so the command can try again once the add-in is
  // registered, as it does below.
  EXPECT_EQ(inst_->idxCtrl, nullptr);

  auto calls = std::make_shared<std::vector<std::string>>();
  int created = 0;
  // The factory counts its calls through a reference to a local, so it must be unregistered before
  // the test ends.
  studio::Factory::Register(studio::kControlsEditorProgId, [&] {
    ++created;
    return std::make_shared<Recorder>(calls);
  });
  studio::Factory::Register(studio::kProjectReportProgId, [&] { return std::make_shared<Recorder>(calls); });
  Run("mnuExtra", "mnuOptionControlsEditor");
  Run("mnuExtra", "mnuOptionControlsEditor");
  Run("mnuExtra", "mnuOptionReport");
  studio::Factory::Unregister(studio::kControlsEditorProgId);
  studio::Factory::Unregister(studio::kProjectReportProgId);
  EXPECT_EQ(created, 1);  // created and initialised once, shown twice
  // Two runs of the controls editor give Initialize, Show and Show, and the report adds one Show:
  // four calls.
  ASSERT_EQ(calls->size(), 4u);
  EXPECT_EQ((*calls)[0], "Initialize " + project_.Path() + " VB object object");
  EXPECT_EQ((*calls)[1], "Show");
  EXPECT_EQ((*calls)[2], "Show");
  // The report gets the container window, the project path and the name in its Show call and has
  // no separate Initialize.
  EXPECT_EQ((*calls)[3], "Show " + vb::CStr(inst_->hwndContainer) + " " + project_.Path() + " ZVLanguage");
}

TEST_F(Extras, MarkingTextsThatDoNotFitSwitchesOnAndOff) {
  auto& tool = *uc_->abr->Bands("mnuExtra")->Tools().Item("mnuOptionShowTextLengthErrors");
  // One digit for each language column, 1 where the grid asks for a style per cell. "11" therefore
  // means that both columns are marked.
  auto fetch = [&] {
    std::string out;
    for (const char* field : {"L1031", "L1033"})
      out += uc_->tdbI->Column(vb::Variant(ColumnOf(*uc_->tdbI, field)))->FetchStyle() ? '1' : '0';
    return out;
  };
  Run("mnuExtra", "mnuOptionShowTextLengthErrors");
  EXPECT_TRUE(uc_->ShowsTextLengthErrors());
  EXPECT_TRUE(tool.Checked());
  EXPECT_EQ(fetch(), "11");
  EXPECT_EQ(uc_->tdbI->CellTips(), 2);
  // Switching the marks must not move the user away from the group that is open.
  EXPECT_EQ(inst_->PID, groupKey_);
  Run("mnuExtra", "mnuOptionShowTextLengthErrors");
  EXPECT_FALSE(uc_->ShowsTextLengthErrors());
  EXPECT_FALSE(tool.Checked());
  EXPECT_EQ(fetch(), "00");
  EXPECT_EQ(uc_->tdbI->CellTips(), 0);
}

TEST_F(Extras, TheTextLengthCheckReportsTextsThatDoNotFit) {
  const int32_t form = project_.Form("Main");
  const int32_t font = project_.Font("Big", {.fontName = "Liberation Sans", .size = 24});
  const int32_t fc = project_.FontClass("Buttons", {{1031, font}, {1033, font}});
  // The control is 300 by 200 twips. At 20 twips a point, a 24-point font is already 480 twips
  // high, so no text in it can fit.
  const int32_t narrow = project_.Control(form, "Narrow", {.width = 300, .height = 200, .fontClassID = fc});
  project_.Link(first_, narrow);
  uc_->Actualize();
  OpenGroup();
  std::string report;
  // The report is copied while the window is being answered, as it need not exist any longer once
  // Run returns.
  win::ModalService::Current().QueueAnswer(win::ModalKind::Form, [&](win::ModalRequest& r) {
    auto* window = dynamic_cast<FTextTest*>(r.subject.get());
    EXPECT_NE(window, nullptr);
    if (window) report = window->txtProtokoll()->Text();
    return 0;
  });
  Run("mnuExtra", "mnuExtraCheckTextLengths");
  // Both languages of the linked text are too wide for the control: one report line each.
  size_t lines = 0;
  // Only one control is linked, so counting its name counts the report lines. Each search starts
  // one character after the last hit, or it would find the same one for ever.
  for (size_t at = report.find("Narrow"); at != std::string::npos; at = report.find("Narrow", at + 1)) ++lines;
  EXPECT_EQ(lines, 2u) << report << win::ModalService::Current().LogText();
}

// Same setup as the font commands, with the options dialog driven from inside its modal answer.
class Options : public FontCommands {
 protected:
  // Runs the options dialog; `act` sets its controls, then OK or Cancel closes it.
  void Dialog(const std::function<void(FConfigEditor&)>& act, bool ok) {
    win::ModalService::Current().QueueAnswer(win::ModalKind::Form, [act, ok](win::ModalRequest& r) {
      auto* dlg = dynamic_cast<FConfigEditor*>(r.subject.get());
      // EXPECT with an explicit return is used because ASSERT cannot stand in a function that
      // returns a value.
      EXPECT_NE(dlg, nullptr);
      if (!dlg) return 0;
      act(*dlg);
      if (ok)
        dlg->cmdOk_Click();
      else
        dlg->cmdCancel_Click();
      return 0;
    });
    Run("mnuExtra", "mnuOptionOption");
  }
  static std::vector<std::string> Entries(ui::ListBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.ListCount(); ++i) out.push_back(list.List(i));
    return out;
  }
  // The dialog's lists hold captions, not field names, so tests look up the caption to find an
  // entry.
  std::string Caption(const char* field) {
    return uc_->tdbI->Splits(1)->Column(vb::Variant(ColumnOf(*uc_->tdbI, field)))->Caption();
  }
  bool Stored(const char* key) { return vb::CBool(inst_->inits->ReadAValueFromCInits(key, vb::Variant())); }
  // The captions a person sees in the scrolling split: the shown columns from the first one in view.
  static std::vector<std::string> InView(ui::Grid& grid) {
    auto split = grid.Splits(1);
    std::vector<std::string> out;
    bool started = false;
    for (int p = 0; p < split->Columns()->Count(); ++p) {
      ui::ColumnPtr col = split->ColumnAtPosition(p);
      // LeftCol is a column index while p is a display position, and the two differ once columns
      // are reordered. So the walk starts collecting at the position whose column has that index.
      // Columns before it are scrolled out, and hidden ones after it are skipped.
      started = started || col->ColIndex() == split->LeftCol();
      if (started && col->Visible()) out.push_back(col->Caption());
    }
    return out;
  }
};

TEST_F(Options, OkAppliesTheChoicesToTheGridsAndTheSettings) {
  std::vector<std::string> shown, available;
  Dialog(
      [&](FConfigEditor& d) {
        // Both lists are read before anything is changed, so they show how the dialog was filled
        // from the grid.
        shown = Entries(*d.lstIdxTextColChoosed());
        available = Entries(*d.lstIdxTextColExist());
        // Hide "Description", move the second language first, untick the options.
        d.tabConfig()->UserSelectTab(1);
        ui::ListBox& list = *d.lstIdxTextColChoosed();
        list.SetListIndex(list.FindItem(Caption("Description")));
        d.tbrIdxTextCol()->UserClickButton("btnDel");
        // With "Description" gone the list is German, English. Moving English up gives English,
        // German, which the grid must show as orders 0 and 1.
        list.SetListIndex(list.FindItem(Caption("L1033")));
        d.tbrIdxTextCol()->UserClickButton("btnUp");
        d.chkSaveOnExit()->SetValue(ui::vbUnchecked);
        d.chkDelQuestion()->SetValue(ui::vbUnchecked);
        d.chkShowStatusBar()->SetValue(ui::vbUnchecked);
      },
      true);
  auto split = uc_->tdbI->Splits(1);
  auto description = split->Column(vb::Variant(ColumnOf(*uc_->tdbI, "Description")));
  auto german = split->Column(vb::Variant(ColumnOf(*uc_->tdbI, "L1031")));
  auto english = split->Column(vb::Variant(ColumnOf(*uc_->tdbI, "L1033")));
  // Displayed in display order.
  EXPECT_EQ(shown, (std::vector<std::string>{german->Caption(), description->Caption(), english->Caption()}));
  // The fixture starts with all listed columns displayed, so none is left to offer.
  EXPECT_TRUE(available.empty());
  EXPECT_FALSE(description->Visible());
  EXPECT_TRUE(english->Visible());
  EXPECT_EQ(english->Order(), 0);
  EXPECT_EQ(german->Order(), 1);
  EXPECT_FALSE(Stored("SaveOnExit"));
  EXPECT_FALSE(Stored("RequestOnDelete"));
  // A hidden status bar is recognised by its height of 0.
  EXPECT_EQ(uc_->sb->Height(), 0);
  // A deletion now asks nothing.
  uc_->tdbI->SelectRows({0});
  Run("mnuIndextext", "mnuIndextextDelete");
  // No answer was queued for a question, and none was asked: one of the two texts is gone without
  // a box.
  EXPECT_EQ(MessageBoxes(), 0u) << win::ModalService::Current().LogText();
  EXPECT_EQ(project_.Count("TidxTexts"), 1);
}

TEST_F(Options, OkWithoutAChangeKeepsEveryDisplayedColumnInView) {
  ui::Grid* grids[] = {uc_->tdbI.get(), uc_->tdbF.get(), uc_->tdbFC.get()};
  std::vector<std::vector<std::string>> before;
  for (ui::Grid* grid : grids) {
    before.push_back(InView(*grid));
    // An empty list would make the comparison after the dialog pass without proving anything.
    ASSERT_FALSE(before.back().empty()) << grid->Name();
  }
  // Nothing is touched, but OK still applies the column lists to the grids. This must neither hide
  // a column nor scroll one out of view.
  Dialog([](FConfigEditor&) {}, true);
  for (size_t g = 0; g < before.size(); ++g) EXPECT_EQ(InView(*grids[g]), before[g]) << grids[g]->Name();
}

TEST_F(Options, CancelChangesNothing) {
  auto description = uc_->tdbI->Column(vb::Variant(ColumnOf(*uc_->tdbI, "Description")));
  const bool visible = description->Visible();
  const int height = uc_->sb->Height();
  Dialog(
      [](FConfigEditor& d) {
        // The dialog's controls do change here, so the test shows that they reach the grid and the
        // settings through OK alone.
        d.tabConfig()->UserSelectTab(1);
        d.lstIdxTextColChoosed()->SetListIndex(0);
        d.tbrIdxTextCol()->UserClickButton("btnDel");
        d.chkDelQuestion()->SetValue(ui::vbUnchecked);
        d.chkShowStatusBar()->SetValue(ui::vbUnchecked);
      },
      false);
  EXPECT_EQ(description->Visible(), visible);
  EXPECT_EQ(uc_->sb->Height(), height);
  // The stored setting is still on, although its box was unticked before Cancel.
  EXPECT_TRUE(Stored("RequestOnDelete"));
}

TEST_F(Options, ListButtonsAtTheEdgesAndWithoutASelectionDoNothing) {
  Dialog(
      [](FConfigEditor& d) {
        ui::ListBox& shown = *d.lstIdxTextColChoosed();
        ui::ListBox& available = *d.lstIdxTextColExist();
        const std::vector<std::string> before = Entries(shown);
        struct Case {
          int selected;
          const char* button;
        } cases[] = {{0, "btnUp"}, {2, "btnDn"}, {-1, "btnUp"}, {-1, "btnDel"}, {-1, "btnAdd"}};
        for (const Case& c : cases) {
          shown.SetListIndex(c.selected);
          d.MoveColumnListItem(c.button, available, shown);
          EXPECT_EQ(Entries(shown), before) << c.button << " " << c.selected;
          EXPECT_EQ(available.ListCount(), 0) << c.button;
        }
        // Removing the last entry selects the one now last; adding it back appends it.
        shown.SetListIndex(2);
        d.MoveColumnListItem("btnDel", available, shown);
        // Index 2 no longer exists after the removal, so the selection moves to 1, the new last
        // entry.
        EXPECT_EQ(shown.ListIndex(), 1);
        available.SetListIndex(0);
        d.MoveColumnListItem("btnAdd", available, shown);
        // The entry removed was the last one, so appending it restores the old order exactly.
        EXPECT_EQ(Entries(shown), before);
        // The list it came from is empty again and has no selection.
        EXPECT_EQ(available.ListIndex(), -1);
      },
      false);
}

TEST(ConfigColumns, ApplyHidesWhatIsNotDisplayedAndTreatsEqualCaptionsAlike) {
  // A bare grid is enough here, because ApplyColumnList needs only the columns and a list box.
  ui::Grid grid("g");
  auto columns = grid.Splits(1)->Columns();
  for (const char* caption : {"A", "B", "A", "C"}) {
    auto col = columns->Add(columns->Count());
    col->SetCaption(caption);
    col->SetVisible(true);
    col->SetAllowSizing(true);
  }
  ui::ListBox shown("l");
  // The list names "A" once, yet two columns carry that caption. Captions are all it has to go by,
  // so both are displayed and "B" and "C" are hidden.
  shown.AddItem("A");
  MConfigEditor::ApplyColumnList(*columns, shown);
  std::string visible;
  for (int i = 0; i < columns->Count(); ++i) visible += columns->Item(i)->Visible() ? 'v' : '-';
  EXPECT_EQ(visible, "v-v-");
  // Both "A" columns stand first, side by side.
  EXPECT_EQ(columns->Item(0)->Order() + columns->Item(2)->Order(), 1);
  EXPECT_TRUE(columns->Item(0)->AllowSizing());
  // All columns could be sized before, so a hidden column loses that along with its visibility.
  EXPECT_FALSE(columns->Item(3)->AllowSizing());
}

}  // namespace

// The text-length check and its report window.
#include "model/mtext_length.h"

#include <gtest/gtest.h>

#include "model/cdb_languages.h"
#include "model/cdb_table.h"
#include "model/ftext_test.h"
#include "platform/win/stored_text.h"
#include "support/raises.h"
#include "tree_fixture.h"

namespace {

using vb::testing::Raises;

// Fixed metrics, and a record of what was measured in which font.
class RecordingMeasurer : public text::FixedMeasurer {
 public:
  // 100 units per character and 200 per line: "short" measures 500 by 200, and a two-line text is
  // 400 high.
  RecordingMeasurer() : text::FixedMeasurer(100, 200) {}
  text::TextExtent Measure(const text::FontSpec& font, std::string_view t) override {
    // Recorded before delegating, so the index in seen is the order of measuring, which the tests
    // rely on.
    seen.emplace_back(font, std::string(t));
    return text::FixedMeasurer::Measure(font, t);
  }
  std::vector<std::pair<text::FontSpec, std::string>> seen;
};

class TextLengthCheck : public treetest::TreeTest {
 protected:
  void SetUp() override {
    treetest::TreeTest::SetUp();
    // The log and the default window outlive a single test; without these resets a report could
    // begin with lines from an earlier one.
    MTextLength::ResetLog();
    FTextTest::ResetDefault();
  }
  void TearDown() override {
    FTextTest::ResetDefault();
    treetest::TreeTest::TearDown();
  }
  // Runs the check and returns the report as the window showed it ("" when no window came up).
  std::string Run(fixture::ProjectBuilder& p, bool* shown = nullptr) {
    treetest::Editor ed(p);
    CDBLanguages langs;
    langs.Init(ed.inst->ADO->rsIdxTexts(), ed.inst->ADO->rsTLanguages(), p.Path());
    std::string report;
    bool windowShown = false;
    // The answer has to be queued before the check runs, because the window is modal: this
    // callback is the moment at which its controls can be read. sample and caption are filled here
    // too and stay empty when no window comes up.
    win::ModalService::Current().QueueAnswer(win::ModalKind::Form, [&](win::ModalRequest& r) {
      auto* w = dynamic_cast<FTextTest*>(r.subject.get());
      EXPECT_NE(w, nullptr);
      if (w) {
        windowShown = true;
        report = w->txtProtokoll()->Text();
        sample = w->txtTest()->Text();
        caption = w->Caption();
      }
      return 0;
    });
    MTextLength::CheckTextLengths(*ed.inst->ADO, langs);
    // An unused answer would stay queued and be given to the next form shown, so it is dropped.
    if (!windowShown) win::ModalService::Current().Reset();
    if (shown) *shown = windowShown;
    return report;
  }
  // Must stay declared before scope, which is initialized from it; members are initialized in
  // declaration order.
  std::shared_ptr<RecordingMeasurer> measurer = std::make_shared<RecordingMeasurer>();
  text::MeasurerScope scope{measurer};
  std::string sample, caption;
};

TEST_F(TextLengthCheck, ReportsEveryMisfitInConnectionAndLanguageOrder) {
  fixture::ProjectBuilder p({1031, 1033});
  int32_t g = p.Group("G");
  int32_t font = p.Font("Std", {.fontName = "Arial", .size = 10});
  int32_t fc = p.FontClass("Buttons", {{1031, font}, {1033, font}});
  int32_t form = p.Form("Main");
  // Room for exactly five characters on one line: "short" (500) just fits, since only larger
  // dimensions count as a misfit.
  int32_t small = p.Control(form, "Small", {.width = 500, .height = 200, .fontClassID = fc});
  int32_t wide = p.Control(form, "Wide", {.width = 2000, .height = 200, .fontClassID = fc});
  int32_t fits = p.Text(g, "Fits", {{1031, "kurz"}, {1033, "short"}});
  int32_t longer = p.Text(g, "Long", {{1031, "viel zu lang"}, {1033, "much too long"}});
  // Stored with a backslash and an n, which the check turns into a line break before measuring.
  // The width of 100 fits easily into 2000, but the height of 400 exceeds 200.
  int32_t lines = p.Text(g, "Lines", {{1031, "a\\nb"}});  // two short lines, one line high control
  // The marker is replaced by the control's name before measuring: "Small is here" has 13
  // characters, so 1300 against 500. The report quotes the replaced text, the sample box the
  // stored one.
  int32_t marker = p.Text(g, "Marker", {{1033, "<testControl> is here"}});
  // No text has the ID 9999. That link is passed over without a report line or a measurement,
  // which leaves four links times two languages, the 8 measurements expected below.
  p.Link(fits, small).Link(longer, small).Link(lines, wide).Link(marker, small).Link(9999, small);

  std::string report = Run(p);

  EXPECT_EQ(report,
            "\r\nText 'viel zu lang' has larger dimensions than the Control 'Small'"
            "\r\nText 'much too long' has larger dimensions than the Control 'Small'"
            "\r\nText 'a\\nb' has larger dimensions than the Control 'Wide'"
            "\r\nText 'Small is here' has larger dimensions than the Control 'Small'");
  EXPECT_EQ(caption, "Check Text");
  EXPECT_EQ(sample, "<testControl> is here");  // the last measured text, as stored
  // The second language of "Lines" is Null: measured as the empty text.
  EXPECT_EQ(measurer->seen.size(), 8u);
  // Two measurements per link: the third link, "Lines", has index 4 for 1031 and 5 for 1033.
  EXPECT_EQ(measurer->seen[5].second, "");
  EXPECT_EQ(measurer->seen[4].second, "a\r\nb");
  EXPECT_EQ(measurer->seen[0].first.name, "Arial");
  EXPECT_EQ(measurer->seen[0].first.size, 10);
}

TEST_F(TextLengthCheck, WhatEndsTheCheckSilentlyAndWhatDoesNot) {
  {
    fixture::ProjectBuilder p;  // no connections: nothing to measure, no window
    p.Text(p.RootGroup(), "T", {{1031, "x"}});
    // Starts as true so that the expected false can only come from Run.
    bool shown = true;
    Run(p, &shown);
    EXPECT_FALSE(shown);
  }
  {
    // No forms, no fonts, no font classes: still checked; the control uses its own font string.
    fixture::ProjectBuilder p;
    int32_t t = p.Text(p.RootGroup(), "T", {{1031, "too long"}});
    // The font string is a name padded to 32 characters (11 + 21 blanks) followed by fields four
    // characters wide, the first being the size, 12. FontClassID 0 refers to no font class, so
    // this string decides the font. "too long" then measures 800 against a width of 300.
    p.Exec(
        "INSERT INTO TidxControls (ParentID, Name, ClientWidth, ClientHeight, FontClassID, FontInformation) "
        "VALUES (1, 'C', 300, 200, 0, ?1)",
        {vb::Variant(std::string("Courier New") + std::string(21, ' ') + "12  0   0   0   0   0   400 ")});
    p.Link(t, vb::CLng(p.Scalar("SELECT ID FROM TidxControls")));
    bool shown = false;
    std::string report = Run(p, &shown);
    EXPECT_TRUE(shown);
    EXPECT_EQ(report, "\r\nText 'too long' has larger dimensions than the Control 'C'");
    EXPECT_EQ(measurer->seen.at(0).first.name, "Courier New");
    EXPECT_EQ(measurer->seen.at(0).first.size, 12);
  }
}

TEST_F(TextLengthCheck, DanglingFontReferencesAreReportedNotFatal) {
  fixture::ProjectBuilder p({1031, 1033});
  int32_t font = p.Font("Std");
  int32_t fc = p.FontClass("Half", {{1031, font}, {1033, 4711}});  // no font 4711
  int32_t form = p.Form("F");
  int32_t c = p.Control(form, "Button", {.width = 5000, .height = 500, .fontClassID = fc});
  // There is no font class 99, so this control is reported once per language, whereas "Button" is
  // reported for 1033 alone.
  int32_t gone = p.Control(form, "Orphan", {.width = 5000, .height = 500, .fontClassID = 99});
  int32_t t = p.Text(p.RootGroup(), "T", {{1031, "ok"}, {1033, "ok"}});
  p.Link(t, c).Link(t, gone);
  // With the column gone the class has no entry for 1033 at all; the check has to report that and
  // go on instead of failing on the missing field.
  p.Exec("ALTER TABLE TidxFontClasses DROP COLUMN L1033");
  std::string report = Run(p);
  EXPECT_EQ(report,
            "\r\nThe font of the Control 'Button' (font class " + std::to_string(fc) +
                ", L1033) was not found; the text was measured in the control's own font"
                "\r\nThe font of the Control 'Orphan' (font class 99, L1031) was not found; the text was measured in "
                "the control's own font"
                "\r\nThe font of the Control 'Orphan' (font class 99, L1033) was not found; the text was measured in "
                "the control's own font");
  // Two controls times two languages: a font that is not found does not cancel the measurement.
  EXPECT_EQ(measurer->seen.size(), 4u);
}

TEST_F(TextLengthCheck, StoredTextsAreReadInTheFontsCodePage) {
  fixture::ProjectBuilder p({1031, 1049});
  const std::string russian = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // "Привет"
  int32_t cyrillic = p.Font("Cyr", {.fontName = "Arial", .charSet = 204});
  int32_t western = p.Font("West", {.fontName = "Arial", .charSet = 0});
  int32_t deflt = p.Font("Default", {.fontName = "Arial", .charSet = 1});
  int32_t form = p.Form("F");
  // The text is stored as bytes in the code page of language 1049, so what is read back depends on
  // the code page chosen for decoding.
  int32_t t = p.Text(p.RootGroup(), "T", {{1049, win::UnicodeToStored(russian, 1049, win::NoCodePage::KeepText)}});
  // The links are made in this order, and the results below are indexed by it.
  for (int32_t f : {cyrillic, western, deflt}) {
    int32_t fc = p.FontClass("FC" + std::to_string(f), {{1031, f}, {1049, f}});
    p.Link(t, p.Control(form, "C" + std::to_string(f), {.width = 9000, .height = 500, .fontClassID = fc}));
  }
  Run(p);
  std::vector<std::string> russianTexts;
  // The text has no 1031 version; those measurements are of the empty text and are filtered out.
  for (auto& [font, measured] : measurer->seen)
    if (!measured.empty()) russianTexts.push_back(measured);
  ASSERT_EQ(russianTexts.size(), 3u);
  EXPECT_EQ(russianTexts[0], russian);  // Cyrillic font
  EXPECT_NE(russianTexts[1], russian);  // a Western font reads the bytes as 1252
  EXPECT_EQ(russianTexts[2], russian);  // default character set: the language's code page
}

TEST_F(TextLengthCheck, ReportWindowButtonEmptiesTheReportOnly) {
  MResources::InitResources(1031);
  auto& w = *FTextTest::Default();
  MTextLength::MeasureRecord r;
  r.Text = "zu lang";
  r.ControlName = "C";
  r.ClientWidth = 100;
  r.ClientHeight = 200;
  // False means the text does not fit: 7 characters give 700 against a width of 100. No check run
  // is needed, as the call itself writes to the default window's report and sets its sample box to
  // the measured width.
  EXPECT_FALSE(MTextLength::MeasureText(r));
  EXPECT_EQ(w.txtProtokoll()->Text(), "\r\nDer Text 'zu lang' passt nicht in das Control 'C'");
  EXPECT_TRUE(w.txtProtokoll()->Locked());
  EXPECT_EQ(w.txtTest()->Width(), 700);
  EXPECT_EQ(w.Command1()->Caption(), "Liste löschen");
  w.Show();
  w.Command1()->UserClick();
  EXPECT_EQ(w.txtProtokoll()->Text(), "");
  EXPECT_EQ(w.txtTest()->Text(), "zu lang");
}

TEST_F(TextLengthCheck, RealFontMetricsDecideAtTheExactSize) {
  // Sets the fixture's fixed metrics aside for this test. Real sizes are not known beforehand, so
  // the text is measured first and the controls are built from the result.
  text::MeasurerScope realFonts(nullptr);
  text::FontSpec arial;
  arial.name = "Arial";
  arial.size = 10;
  arial.weight = 400;
  // Uses a real line break where the stored text below has a backslash and an n; both must lead to
  // the same extent.
  const text::TextExtent e = text::FontMeasurer().Measure(arial, "Motor fault\r\nline two");
  ASSERT_GT(e.width, 0);
  fixture::ProjectBuilder p({1033});
  int32_t font = p.Font("Arial", {.fontName = "Arial", .size = 10});
  int32_t fc = p.FontClass("FC", {{1033, font}});
  int32_t form = p.Form("F");
  int32_t t = p.Text(p.RootGroup(), "T", {{1033, "Motor fault\\nline two"}});
  // An equal size fits; one unit less in either direction is a misfit. This pins the comparison at
  // its boundary.
  p.Link(t, p.Control(form, "Exact", {.width = e.width, .height = e.height, .fontClassID = fc}))
      .Link(t, p.Control(form, "Narrower", {.width = e.width - 1, .height = e.height, .fontClassID = fc}))
      .Link(t, p.Control(form, "Lower", {.width = e.width, .height = e.height - 1, .fontClassID = fc}));
  EXPECT_EQ(Run(p),
            "\r\nText 'Motor fault\\nline two' has larger dimensions than the Control 'Narrower'"
            "\r\nText 'Motor fault\\nline two' has larger dimensions than the Control 'Lower'");
}

TEST(TableSnapshot, LookupsByNameValueAndIndex) {
  fixture::ProjectBuilder p;
  int32_t a = p.Font("A", {.size = 8});
  int32_t b = p.Font("B", {.size = 10});
  auto de = db::DataEnvironment::Create();
  de->Open(p.ConnectionString());
  CDBTable t;
  t.InitTable(*de->Fonts());
  // InitTable leaves the recordset closed, so the lookups below work on the table's own copy of
  // the rows.
  EXPECT_EQ(de->rsFonts()->State(), db::adStateClosed);
  EXPECT_EQ(t.Count(), 2);
  // Column names ignore case, unlike text values. The result is a row index from 0, or -1 when
  // nothing matches.
  EXPECT_EQ(t.FindRow(vb::Variant("id"), vb::Variant(static_cast<double>(b))), 1);  // numbers by value
  // The third argument is the row to start from; the value is in row 0, so a search from row 1
  // misses it.
  EXPECT_EQ(t.FindRow(vb::Variant("ID"), vb::Variant(a), 1), -1);
  EXPECT_EQ(t.FindRow(vb::Variant("Name"), vb::Variant("B")), 1);
  EXPECT_EQ(t.FindRow(vb::Variant("ID"), vb::Variant(std::to_string(a))), -1);  // a number never equals a text
  EXPECT_EQ(vb::CStr(t.mb(vb::Variant("charset"), 0)), "0");
  t.mb(1, 0, vb::Variant("B"));                                        // a value met twice: found from each start
  EXPECT_EQ(t.FindRow(vb::Variant("Name"), vb::Variant("b"), 0), -1);  // text compares binary
  // Arguments are column, row, value: row 1 now has the same ID as row 0. A start at 2, just past
  // the last row, gives -1 and no error.
  t.mb(0, 1, vb::Variant(a));
  EXPECT_EQ(t.FindRow(vb::Variant("ID"), vb::Variant(a), 0), 0);
  EXPECT_EQ(t.FindRow(vb::Variant("ID"), vb::Variant(a), 1), 1);
  EXPECT_EQ(t.FindRow(vb::Variant("ID"), vb::Variant(a), 2), -1);
  // A lookup after a write must see the new value, also when the column is given by index.
  t.mb(0, 0, vb::Variant(77));
  EXPECT_EQ(t.FindRow(vb::Variant(0), vb::Variant(77)), 0);
  EXPECT_THAT([&] { t.mb(vb::Variant("Nope"), 0); }, Raises(vb::err::SubscriptOutOfRange));
  EXPECT_EQ(t.Cols()[0], vb::Variant("ID"));
  de->Close();
}

}  // namespace

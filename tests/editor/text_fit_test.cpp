// Whether a text fits the controls that show it, per language column, and the controls a tip
// names; measured with fixed sizes (100 twips a character, 200 a line) unless real fonts matter.
#include "editor/text_fit.h"

#include <gtest/gtest.h>

#include "frame/mresources.h"
#include "model/mfont.h"
#include "model/mtext_length.h"
#include "platform/db/connection.h"
#include "platform/win/stored_text.h"
#include "support/project_fixture.h"

namespace {

class TextFit : public ::testing::Test {
 protected:
  void SetUp() override {
    group_ = project_.Group("Texts");
    form_ = project_.Form("Main");
  }
  std::shared_ptr<db::Connection> Open() {
    auto cnn = db::Connection::Create();
    cnn->Open(project_.ConnectionString());
    return cnn;
  }
  // A control with its own font string (any font: the fixed measurer ignores it).
  int32_t Control(const std::string& name, int32_t width, int32_t height, std::string fontInformation = {}) {
    if (fontInformation.empty()) fontInformation = MFont::FontToString(ui::Font{});
    return project_.Control(form_, name, {.width = width, .height = height, .fontInformation = fontInformation});
  }

  text::MeasurerScope fixed_{std::make_shared<text::FixedMeasurer>(100, 200)};
  fixture::ProjectBuilder project_{{1031, 1033}};
  int32_t group_ = 0;
  int32_t form_ = 0;
  CTextFit fit_;
};

TEST_F(TextFit, MeasuresAgainstTheClientSize) {
  struct Case {
    const char* text;
    int32_t width, height;
    bool misfit;
  } cases[] = {
      {"Hello", 500, 200, false},      // equal sizes fit
      {"Hello", 499, 200, true},       // one twip too narrow
      {"Hello", 500, 199, true},       // too low
      {"ab\\ncd", 200, 400, false},    // "\n" is a line break
      {"ab\\ncd", 200, 399, true},     //
      {"@V5@\\nab", 500, 400, false},  // a parameter of width 5, then a second line
      {"@V5@\\nab", 499, 400, true},   //
      {"", 0, 200, false},             // an empty text is one empty line
  };
  auto cnn = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t t = project_.Text(group_, std::string("T") + std::to_string(project_.Count("TidxTexts")), {{1031, c.text}});
    project_.Link(t, Control("C" + std::to_string(t), c.width, c.height));
    fit_.Refresh(cnn);  // the project changed: read again
    EXPECT_EQ(fit_.Misfit(t, "L1031", c.text), c.misfit);
  }
}

TEST_F(TextFit, FontsComeFromTheClassOfTheColumnsLanguageOrTheLinkBefore) {
  int32_t font = project_.Font("Standard", {.fontName = "Arial"});
  const int32_t buttons = project_.FontClass("Buttons", {{1031, font}});  // no font for 1033 (0)
  int32_t t = project_.Text(group_, "Start", {{1031, "Hello"}, {1033, "Hello"}});
  project_.Link(t, project_.Control(form_, "Narrow", {.width = 100, .height = 200, .fontInformation = "@buttons"}));
  auto cnn = Open();
  fit_.Refresh(cnn);
  EXPECT_TRUE(fit_.Misfit(t, "L1031", "Hello"));
  EXPECT_FALSE(fit_.Misfit(t, "L1033", "Hello"));  // no font in this language: not measured

  // A control without a font of its own is measured in the font of the link before it.
  int32_t u = project_.Text(group_, "Stop", {{1031, "Hello"}});
  project_.Link(u, Control("Wide", 1000, 200));
  project_.Link(u, project_.Control(form_, "NoFont", {.width = 100, .height = 200}));
  int32_t v = project_.Text(group_, "Pause", {{1031, "Hello"}});
  project_.Link(v, project_.Control(form_, "NoFontFirst", {.width = 100, .height = 200}));
  fit_.Refresh(cnn);
  EXPECT_TRUE(fit_.Misfit(u, "L1031", "Hello"));
  EXPECT_FALSE(fit_.Misfit(v, "L1031", "Hello"));
  EXPECT_FALSE(fit_.Misfit(12345, "L1031", "Hello"));  // no links

  // A control without font information whose font class is given by its ID, as the text-length
  // check reads it.
  int32_t w = project_.Text(group_, "Resume", {{1031, "Hello"}});
  project_.Link(w, project_.Control(form_, "ByID", {.width = 100, .height = 200, .fontClassID = buttons}));
  fit_.Refresh(cnn);
  EXPECT_TRUE(fit_.Misfit(w, "L1031", "Hello"));
  EXPECT_FALSE(fit_.Misfit(w, "L1031", "H"));
}

TEST_F(TextFit, TheTipNamesEveryFormAndControl) {
  int32_t t = project_.Text(group_, "Start", {{1031, "Hello"}});
  project_.Link(t, Control("Button1", 1000, 200));
  project_.Link(t, project_.Control(9999, "Orphan", {}));  // its form is missing
  int32_t other = project_.Form("Alarms");
  project_.Link(t, project_.Control(other, "Label3", {}));
  auto cnn = Open();
  fit_.Refresh(cnn);
  EXPECT_EQ(fit_.Tip(t, "L1031"), "BENUTZT IN\r\nMain.Button1\r\nAlarms.Label3");
  EXPECT_EQ(fit_.Tip(0, "L1031"), "BENUTZT IN");
  EXPECT_EQ(fit_.Tip(4711, "L1031"), "BENUTZT IN");
}

TEST_F(TextFit, MissingTablesGiveNoMisfitAndNoLines) {
  int32_t t = project_.Text(group_, "Start", {{1031, "Hello"}});
  project_.Link(t, Control("Button1", 10, 10));
  project_.Exec("DROP TABLE TidxForms");
  auto cnn = Open();
  fit_.Refresh(cnn);
  EXPECT_TRUE(fit_.Misfit(t, "L1031", "Hello"));
  EXPECT_EQ(fit_.Tip(t, "L1031"), "BENUTZT IN");
  project_.Exec("DROP TABLE TidxControls");
  fit_.Refresh(cnn);
  EXPECT_FALSE(fit_.Misfit(t, "L1031", "Hello"));
}

TEST(TextFitRealFonts, AFontThatIsNotInstalledIsNamedInTheTip) {
  MResources::InitResources(1033);
  text::MeasurerScope real(nullptr);
  fixture::ProjectBuilder project({1031, 1049});
  int32_t form = project.Form("Main");
  int32_t group = project.Group("Texts");
  ui::Font missing;
  missing.name = "No Such Font Anywhere";
  ui::Font arial;
  const std::string hello = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
  const std::string russian = win::UnicodeToStored(hello, 1049, win::NoCodePage::KeepText);
  int32_t t = project.Text(group, "Hello", {{1049, russian}});
  project.Link(
      t, project.Control(form, "A", {.width = 5000, .height = 500, .fontInformation = MFont::FontToString(missing)}));
  project.Link(
      t, project.Control(form, "B", {.width = 5000, .height = 500, .fontInformation = MFont::FontToString(arial)}));
  auto cnn = db::Connection::Create();
  cnn->Open(project.ConnectionString());
  CTextFit fit;
  fit.Refresh(cnn);
  EXPECT_EQ(
      fit.Tip(t, "L1049"),
      "BENUTZT IN\r\nMain.A\r\nMain.B\r\nFont \"No Such Font Anywhere\" is not installed: measured in DejaVu Sans");
  EXPECT_EQ(fit.Tip(t, ""), "BENUTZT IN\r\nMain.A\r\nMain.B");
  // The stored text is measured as the Russian text it is, not as its Latin-1 bytes.
  text::FontSpec spec;
  spec.name = "Arial";
  spec.size = 10;
  spec.charset = 204;
  EXPECT_EQ(MTextLength::MeasureStoredText(russian, spec, "L1049"), text::CurrentMeasurer().Measure(spec, hello));
  EXPECT_NE(russian, hello);
  MResources::Reset();
}

}  // namespace

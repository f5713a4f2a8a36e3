#include "platform/ui/common_dialog.h"

#include <gtest/gtest.h>

#include "support/raises.h"

namespace {

using vb::testing::Raises;

using namespace ui;

class CommonDialogTest : public ::testing::Test {
 protected:
  win::WindowsScope windows;
  win::ModalScope modal;
  win::ModalService& service = win::ModalService::Current();
};

TEST_F(CommonDialogTest, FileDialogsTakeTheScriptedNameOrKeepTheOldOneOnCancel) {
  CommonDialog cdl("cdl");
  cdl.FileName = "C:\\Data\\PlantTranslator.zvs";
  service.QueueAnswer(win::ModalKind::FileSave, [](win::ModalRequest& r) {
    auto& d = dynamic_cast<CommonDialog&>(*r.subject);
    EXPECT_EQ(d.FileName, "C:\\Data\\PlantTranslator.zvs");  // the name given before
    d.FileName = "C:\\Data\\Other.zvs";
    return win::vbOK;
  });
  EXPECT_TRUE(cdl.ShowSave());
  EXPECT_EQ(cdl.FileName, "C:\\Data\\Other.zvs");
  service.QueueAnswer(win::ModalKind::FileOpen, [](win::ModalRequest& r) {
    dynamic_cast<CommonDialog&>(*r.subject).FileName = "ignored";
    return win::vbCancel;
  });
  EXPECT_FALSE(cdl.ShowOpen());
  EXPECT_EQ(cdl.FileName, "C:\\Data\\Other.zvs");
  // Nobody answers: the person cancels; with CancelError that raises 32755.
  cdl.CancelError = true;
  try {
    cdl.ShowOpen();
    FAIL();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), cdlCancel);
  }
  EXPECT_EQ(service.LogText(),
            "FileSave [] FileSave -> 1 (script)\nFileOpen [] FileOpen -> 2 (script)\n"
            "FileOpen [] FileOpen -> 2 (default)\n");
}

TEST_F(CommonDialogTest, ChooseFontReturnsTheStartFontOnCancel) {
  Font start;
  start.name = "Arial";
  start.charset = 238;
  bool cancelled = false;
  EXPECT_EQ(ChooseFont(0, start, cancelled), start);
  EXPECT_TRUE(cancelled);
  service.QueueAnswer(win::ModalKind::Font, [](win::ModalRequest& r) {
    auto& d = dynamic_cast<CommonDialog&>(*r.subject);
    EXPECT_EQ(d.FontName, "Arial");
    d.FontName = "Courier New";
    d.FontSize = 10.5;
    d.FontBold = true;
    d.FontItalic = true;
    return win::vbOK;
  });
  Font chosen = ChooseFont(0, start, cancelled);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(chosen.name, "Courier New");
  EXPECT_EQ(chosen.size.scaled, 105000);
  EXPECT_EQ(chosen.weight, 700);  // bold travels as the weight
  EXPECT_TRUE(chosen.italic);
  EXPECT_EQ(chosen.charset, 238);  // the dialog does not exchange the character set
}

TEST_F(CommonDialogTest, TextEditorWritesBackOnlyWhatWasConfirmed) {
  std::string text = "Motor @1d@ läuft";
  vb::Variant names = vb::Null;
  service.QueueAnswer(win::ModalKind::TextEditor, [](win::ModalRequest& r) {
    auto& req = dynamic_cast<TextEditRequest&>(*r.subject);
    EXPECT_TRUE(req.WithParameters);
    EXPECT_EQ(req.LCID, 1031);
    EXPECT_TRUE(req.ParamNames.IsNull());
    req.Text = "Motor @1d@ steht";
    req.ParamNames = vb::Variant("Nummer");
    return win::vbOK;
  });
  Font font;
  EXPECT_TRUE(TextEditor::EditWithParameters(text, names, 1031, font));
  EXPECT_EQ(text, "Motor @1d@ steht");
  EXPECT_EQ(names.AsString(), "Nummer");
  // Cancelled, and unanswered: nothing changes.
  service.QueueAnswer(win::ModalKind::TextEditor, [](win::ModalRequest& r) {
    dynamic_cast<TextEditRequest&>(*r.subject).Text = "lost";
    return win::vbCancel;
  });
  EXPECT_FALSE(TextEditor::EditPlain(text));
  EXPECT_FALSE(TextEditor::EditPlain(text));
  EXPECT_EQ(text, "Motor @1d@ steht");
}

TEST_F(CommonDialogTest, QueuedChoicesAndCancels) {
  CommonDialog cdl("cdl");
  QueueFileChoice(win::ModalKind::FileOpen, "C:\\Data\\PlantTranslator.zvs");
  QueueCancel(win::ModalKind::FileOpen);
  EXPECT_TRUE(cdl.ShowOpen());
  EXPECT_FALSE(cdl.ShowOpen());
  EXPECT_EQ(cdl.FileName, "C:\\Data\\PlantTranslator.zvs");
  // A choice queued for a save dialog does not answer an open dialog.
  QueueFileChoice(win::ModalKind::FileSave, "x.zvs");
  EXPECT_THAT([&] { cdl.ShowOpen(); }, Raises(vb::err::InvalidProcedureCall));
}

}  // namespace

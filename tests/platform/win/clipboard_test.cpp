#include "platform/win/clipboard.h"

#include <gtest/gtest.h>

namespace {

// The clipboard is shared by the whole process, so it is emptied before and after each test.
class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { win::ResetClipboard(); }
  void TearDown() override { win::ResetClipboard(); }
};

// The pixel vector must match the size: 16 times 16 is 256.
win::Picture Icon(const char* name, uint32_t colour) {
  return win::Picture{16, 16, std::vector<uint32_t>(256, colour), name};
}

TEST_F(ClipboardTest, FormatsStandForTheirPartners) {
  win::Clipboard::SetText("Grüße");
  EXPECT_EQ(win::Clipboard::GetText(win::CF_UNICODETEXT), "Grüße");
  EXPECT_TRUE(win::Clipboard::GetFormat(win::CF_TEXT));
  EXPECT_FALSE(win::Clipboard::GetFormat(win::CF_BITMAP));
  // Stored as a DIB, the picture can also be read as a bitmap, but not as a metafile.
  win::Clipboard::SetPicture(Icon("icoFont", 0xFF00FF00u), win::CF_DIB);
  ASSERT_TRUE(win::Clipboard::GetPicture(win::CF_BITMAP).has_value());
  EXPECT_EQ(win::Clipboard::GetPicture()->name, "icoFont");
  EXPECT_FALSE(win::Clipboard::GetPicture(win::CF_METAFILEPICT).has_value());
  EXPECT_EQ(win::Clipboard::GetText(win::CF_BITMAP), "");  // a picture is no text
  // Both kinds stay side by side; Clear removes everything.
  EXPECT_EQ(win::Clipboard::GetText(), "Grüße");
  win::Clipboard::Clear();
  EXPECT_TRUE(win::Clipboard::Formats().empty());
}

TEST_F(ClipboardTest, SettingOneFormatReplacesOnlyIt) {
  win::Clipboard::SetText("old");
  win::Clipboard::SetText("new", win::CF_UNICODETEXT);
  EXPECT_EQ(win::Clipboard::GetText(win::CF_TEXT), "new");
  // The second call took the place of the first entry, although it named another text format; a
  // single format is listed.
  EXPECT_EQ(win::Clipboard::Formats(), (std::vector<int32_t>{win::CF_UNICODETEXT}));
}

TEST_F(ClipboardTest, HandOverPutsTheUsersContentBack) {
  win::Clipboard::SetText("user text");
  int32_t rtf = win::RegisterClipboardFormat("Rich Text Format");
  win::Clipboard::SetBytes({1, 2, 3}, rtf);
  {
    win::ClipboardHandOver handOver;
    for (const char* name : {"Default", "icoControlText"}) {
      win::Clipboard::Clear();
      // The name tells the pictures apart, since both have the same pixels.
      win::Clipboard::SetPicture(Icon(name, 0));
      EXPECT_EQ(win::Clipboard::GetPicture()->name, name);
    }
    win::Clipboard::Clear();
  }
  // The user's text and the bytes in the registered format are both back, though the block cleared
  // the clipboard several times.
  EXPECT_EQ(win::Clipboard::GetText(), "user text");
  EXPECT_EQ(win::Clipboard::GetBytes(rtf), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(win::Clipboard::GetFormat(win::CF_BITMAP));
}

TEST_F(ClipboardTest, RegisteredFormatsAndSequence) {
  int32_t a = win::RegisterClipboardFormat("ZV Nodes");
  EXPECT_GE(a, 0xC000);
  // Names are compared without case, so the second call returns the number already given.
  EXPECT_EQ(win::RegisterClipboardFormat("zv nodes"), a);
  EXPECT_NE(win::RegisterClipboardFormat("Other"), a);
  EXPECT_EQ(win::RegisterClipboardFormat(""), 0);
  uint32_t before = win::Clipboard::SequenceNumber();
  win::Clipboard::SetText("x");
  win::Clipboard::Clear();
  // Setting and clearing each advance the number by one.
  EXPECT_EQ(win::Clipboard::SequenceNumber(), before + 2);
}

}  // namespace

/*
 * Checks widgets from both sides: values set on a widget must reach its window, and moves made on
 * the window must come back as twips and events. The expected numbers take 15 twips to the pixel.
 * A small subclass gives the tests something to create, and a fixture holds the window environment
 * around the tests that create one. The conversion of property values needs no window, so it is
 * tested without the fixture.
 */
#include "platform/ui/widget.h"

#include <gtest/gtest.h>

#include "support/raises.h"

namespace {

using ui::Widget;
using vb::testing::Raises;

class Box : public Widget {
 public:
  explicit Box(std::string name) : Widget("PictureBox", std::move(name)) {}
};

class WidgetTest : public ::testing::Test {
 protected:
  // As a fixture member it is built before the test body and destroyed after it, so widgets held
  // in the body's locals are gone first.
  win::WindowsScope windows;
};

TEST_F(WidgetTest, MembersByNameIgnoreCase) {
  auto w = std::make_shared<Box>("pctSplit");
  w->LetProperty("WIDTH", vb::Variant(int32_t{1500}));
  // Text is converted on the way in, so "300" is stored as 300 twips.
  w->LetProperty("left", vb::Variant("300"));
  w->LetProperty("Visible", vb::Variant(false));
  w->LetProperty("tag", vb::Variant("ID"));
  EXPECT_EQ(w->Width(), 1500);
  EXPECT_EQ(w->Left(), 300);
  EXPECT_FALSE(w->Visible());
  EXPECT_EQ(w->GetProperty("TAG").AsString(), "ID");
  EXPECT_EQ(w->GetProperty("Name").AsString(), "pctSplit");
  EXPECT_EQ(w->GetProperty("hwnd").AsLong(), w->hWnd());
  win::RECT r;
  ASSERT_TRUE(win::GetWindowRect(w->hWnd(), r));
  // Left is 300 / 15 = 20 and right is 20 + 1500 / 15 = 120. Top and height were not set and stay
  // 0.
  EXPECT_EQ(r, (win::RECT{20, 0, 120, 0}));
}

TEST(PropertyValues, WholeNumbersRoundHalvesToEvenAndOverflowRaises) {
  const std::pair<vb::Variant, int32_t> rounded[] = {{vb::Variant("2.5"), 2},
                                                     {vb::Variant(" 3.5 "), 4},
                                                     {vb::Variant(-2.5), -2},
                                                     {vb::Variant("True"), -1},
                                                     {vb::Variant("2147483647"), 2147483647}};
  for (const auto& [value, expected] : rounded) EXPECT_EQ(ui::ToLong(value), expected) << value.AsString();
  // 2147483647.5 would round to the even 2147483648, one past the largest Long. "inf" and "nan"
  // count as numbers out of range, not as bad text.
  for (const char* text : {"2147483647.5", "1e10", "inf", "nan"})
    EXPECT_THAT([&] { ui::ToLong(vb::Variant(text)); }, Raises(vb::err::Overflow)) << text;
  EXPECT_THAT([] { ui::ToLong(vb::Variant("wide")); }, Raises(vb::err::TypeMismatch));
}

TEST_F(WidgetTest, BadMembersAndValuesRaise) {
  auto w = std::make_shared<Box>("p");
  EXPECT_THAT([&] { w->GetProperty("NoSuch"); }, Raises(438));
  EXPECT_THAT([&] { w->LetProperty("Width", vb::Variant("wide")); }, Raises(13));
  // Name can be read by name but not assigned; 383 is the error for a read-only property.
  EXPECT_THAT([&] { w->LetProperty("Name", vb::Variant("x")); }, Raises(383));
  EXPECT_THAT([&] { w->Control("txtMissing"); }, Raises(730));
  EXPECT_THAT([&] { w->SetWidth(-1); }, Raises(5));
}

TEST_F(WidgetTest, OutsideMoveWindowUpdatesTwipsAndRaisesResized) {
  auto w = std::make_shared<Box>("p");
  int resized = 0;
  auto sub = w->Resized.Add([&] { ++resized; });
  win::MoveWindow(w->hWnd(), 10, 20, 300, 200);
  // 10 pixels * 15 = 150 twips; the other three values follow the same way.
  EXPECT_EQ(w->Left(), 150);
  EXPECT_EQ(w->Top(), 300);
  EXPECT_EQ(w->Width(), 4500);
  EXPECT_EQ(w->Height(), 3000);
  EXPECT_EQ(resized, 1);
  // Twips that do not fall on a pixel survive their own window update.
  w->SetWidth(4507);
  // 4507 / 15 is about 300.5 pixels, so the window may not change, yet the new twip value still
  // raises the event.
  EXPECT_EQ(resized, 2);
  win::MoveWindow(w->hWnd(), 10, 20, 300, 200);
  EXPECT_EQ(w->Width(), 4507);
  EXPECT_EQ(resized, 2);
}

TEST_F(WidgetTest, FocusMovesWithEventsAndNeedsAShownUsableWidget) {
  auto parent = std::make_shared<Box>("frm");
  auto a = parent->Add<Box>("a");
  auto b = parent->Add<Box>("b");
  std::vector<std::string> log;
  auto s1 = a->GotFocus.Add([&] { log.push_back("a+"); });
  auto s2 = a->LostFocus.Add([&] { log.push_back("a-"); });
  auto s3 = b->GotFocus.Add([&] { log.push_back("b+"); });
  a->SetFocus();
  b->SetFocus();
  // The widget losing focus reports before the one gaining it.
  EXPECT_EQ(log, (std::vector<std::string>{"a+", "a-", "b+"}));
  EXPECT_TRUE(b->HasFocus());
  parent->SetEnabled(false);
  EXPECT_THAT([&] { a->SetFocus(); }, Raises(vb::err::InvalidProcedureCall));
  parent->SetEnabled(true);
  parent->SetVisible(false);
  EXPECT_FALSE(a->IsShown());
  // Visible is the widget's own flag; IsShown also depends on its parents, so hiding the parent
  // changes just the latter.
  EXPECT_TRUE(a->Visible());
  EXPECT_THAT([&] { a->SetFocus(); }, Raises(vb::err::InvalidProcedureCall));
}

TEST_F(WidgetTest, ChildrenFoundByNameAndIndexAtAnyDepth) {
  auto form = std::make_shared<Box>("frm");
  auto frame = form->Add<Box>("fraOptions");
  auto opt0 = frame->Add<Box>("optKind");
  opt0->SetIndex(0);
  auto opt1 = frame->Add<Box>("optKind");
  opt1->SetIndex(1);
  EXPECT_EQ(form->Control("OPTKIND", 1), opt1);
  // Without an index, the lookup gives the element with index 0, here also the first one added.
  EXPECT_EQ(form->Control("optKind"), opt0);
  EXPECT_EQ(win::GetParent(opt1->hWnd()), frame->hWnd());
  EXPECT_EQ(opt1->GetProperty("Parent").AsObject(), frame);
  EXPECT_EQ(opt1->TopLevel(), form.get());
  // Two blanks of indent per level; the index appears just where one was set.
  EXPECT_EQ(form->Render(),
            "PictureBox frm\n  PictureBox fraOptions\n    PictureBox optKind(0)\n    PictureBox optKind(1)\n");
}

}  // namespace

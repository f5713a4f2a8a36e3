#include "platform/studio/host_application.h"

#include <gtest/gtest.h>

#include "support/raises.h"

namespace {

using vb::testing::Raises;

TEST(HostApplication, MainWindowIsReachedByTheMemberPath) {
  auto app = std::make_shared<studio::HostApplication>(42);
  vb::Object& object = *app;
  vb::Variant window = object.GetProperty("mainwindow");
  ASSERT_TRUE(window.IsObject());
  EXPECT_TRUE(window.AsObject()->GetProperty("HWND").SameAs(int32_t{42}));
  app->SetMainWindow(7);
  EXPECT_TRUE(window.AsObject()->GetProperty("hwnd").SameAs(int32_t{7}));
  EXPECT_THAT([&] { object.GetProperty("hwnd"); }, Raises(vb::err::NoSuchMember));
  EXPECT_THAT([&] { window.AsObject()->GetProperty("Caption"); }, Raises(vb::err::NoSuchMember));
}

}  // namespace

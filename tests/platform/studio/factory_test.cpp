#include "platform/studio/factory.h"

#include <gtest/gtest.h>

#include "platform/studio/config_access.h"
#include "support/raises.h"

namespace {

using studio::Factory;
using vb::testing::Raises;

class FactoryTest : public ::testing::Test {
 protected:
  void SetUp() override { Factory::Reset(); }
  void TearDown() override { Factory::Reset(); }
};

class Sibling : public vb::Object {
 public:
  std::string TypeName() const override { return "Sibling"; }
};

auto Creating(std::string_view progId) {
  return [progId] { studio::CreateObject(progId); };
}

TEST_F(FactoryTest, ConfigurationObjectIsAlwaysThere) {
  auto a = studio::CreateObject("ZVStudio.ConfigAccess");
  auto b = studio::CreateObject("zvstudio.configaccess");
  ASSERT_NE(std::dynamic_pointer_cast<studio::ConfigAccess>(a), nullptr);
  EXPECT_NE(a, b);  // a new object each time
  EXPECT_EQ(Factory::ProgIds(), (std::vector<std::string>{"ZVStudio.ConfigAccess"}));
}

TEST_F(FactoryTest, SiblingAddInsOnlyWhenRegistered) {
  for (const char* id : {studio::kControlsEditorProgId, studio::kProjectReportProgId, "Unknown.Thing", ""}) {
    EXPECT_THAT(Creating(id), Raises(studio::kCannotCreateObject)) << id;
  }
  Factory::Register(studio::kProjectReportProgId, [] { return std::make_shared<Sibling>(); });
  EXPECT_TRUE(Factory::IsRegistered("zvprojectreport.connect"));
  EXPECT_EQ(studio::CreateObject(studio::kProjectReportProgId)->TypeName(), "Sibling");
  Factory::Unregister("ZVPROJECTREPORT.CONNECT");
  EXPECT_THAT(Creating(studio::kProjectReportProgId), Raises(studio::kCannotCreateObject));
}

TEST_F(FactoryTest, CreatorsThatFail) {
  Factory::Register(studio::kControlsEditorProgId, [] { return vb::ObjectPtr(); });
  EXPECT_THAT(Creating(studio::kControlsEditorProgId), Raises(studio::kCannotCreateObject));
  Factory::Register(studio::kControlsEditorProgId, []() -> vb::ObjectPtr { vb::Raise(7); });
  EXPECT_THAT(Creating(studio::kControlsEditorProgId), Raises(7));
  // A creator may itself create objects.
  Factory::Register("Outer", [] { return studio::CreateObject("ZVStudio.ConfigAccess"); });
  EXPECT_EQ(studio::CreateObject("Outer")->TypeName(), "ConfigAccess");
  Factory::Reset();
  EXPECT_FALSE(Factory::IsRegistered("Outer"));
}

}  // namespace

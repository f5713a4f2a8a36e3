#include <gtest/gtest.h>

#include "frame/cinstance.h"
#include "frame/ckestrow_toolbox.h"
#include "frame/ctoolbox.h"
#include "frame/czvversion.h"
#include "frame/mauthorization.h"
#include "frame/mglobal.h"
#include "frame/mhelp.h"
#include "frame/mresources.h"
#include "frame/mwindow.h"
#include "platform/win/msgbox.h"
#include "platform/win/registry.h"
#include "support/temp_folder.h"

namespace {

// A registry file of its own for each test.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { win::SetRegistryFilePath(folder_.PathOf("registry.ini")); }
  void TearDown() override {
    win::ResetRegistry();
    MGlobal::Reset();
    MAuthorization::Reset();
  }
  void Set(const std::string& key, const std::string& name, const vb::Variant& value) {
    ASSERT_TRUE(win::RegWriteValue(win::HKEY_LOCAL_MACHINE, key, name, value));
  }
  fixture::TempFolder folder_{"zv_registry"};
};

using ProjectInformation = RegistryTest;

TEST_F(ProjectInformation, InstanceKeys) {
  Set("SOFTWARE\\Harvendi GmbH\\Zentavo\\4.0\\Projects\\Plant", "Path", vb::Variant("/data/plant"));
  Set("SOFTWARE\\Harvendi GmbH\\Zentavo\\5.0\\Professional\\Projects\\Mill", "Path", vb::Variant("/data/mill/"));
  Set("SOFTWARE\\Harvendi GmbH\\Zentavo\\4.0\\Projects\\Kiln", "Path", vb::Variant("D:\\Pr"));
  Set("SOFTWARE\\Harvendi GmbH\\Zentavo\\4.0\\Projects\\Oven", "Path", vb::Variant("D:\\Pr\\"));
  struct Case {
    std::string key;
    bool found;
    std::string file;
    std::string name;
  } cases[] = {
      {"/p/Tank.zvs", true, "/p/Tank.zvs", "/p/Tank.zvs"},
      {"/p/Tank.ZVS", true, "/p/Tank.ZVS", "/p/Tank.ZVS"},
      {"Plant", true, "/data/plant/Plant.zvs", "Plant"},
      {"Professional:Mill", true, "/data/mill/Mill.zvs", "Mill"},
      {"professional:Mill", false, "", "professional:Mill"},  // edition names are case-sensitive
      {"Unknown", false, "", "Unknown"},
      {".zvs", false, "", ".zvs"},            // the extension at the first position is a name
      {"a.zvs.bak", false, "", "a.zvs.bak"},  // ".zvs" not at the end
      // The file name's extension decides, wherever else ".zvs" occurs in the path.
      {"D:\\Anlage.zvsbak\\Anlage.zvs", true, "D:\\Anlage.zvsbak\\Anlage.zvs", "D:\\Anlage.zvsbak\\Anlage.zvs"},
      {"x.zvsbak", false, "", "x.zvsbak"},
      // A folder written the Windows way is joined with its own separator.
      {"Kiln", true, "D:\\Pr\\Kiln.zvs", "Kiln"},
      {"Oven", true, "D:\\Pr\\Oven.zvs", "Oven"},
      {"Professional:", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    CInstance inst;
    CZVVersion version;
    EXPECT_EQ(version.GetProjectInformation(c.key, inst), c.found) << c.key;
    EXPECT_EQ(inst.sProjectNameCaller, c.key);
    EXPECT_EQ(inst.sProjectFile, c.file) << c.key;
    EXPECT_EQ(inst.sProjectName, c.name) << c.key;
  }
}

TEST_F(ProjectInformation, EditionKeys) {
  CInstance inst;
  CZVVersion v;
  v.GetProjectInformation("Enterprise:Line", inst);
  EXPECT_EQ(v.RegVersionKey, "SOFTWARE\\Harvendi GmbH\\Zentavo\\5.0");
  EXPECT_EQ(v.RegZVProjectsListKey, "SOFTWARE\\Harvendi GmbH\\Zentavo\\5.0\\Enterprise\\Projects");
  v.InitFromDefine();
  EXPECT_EQ(v.RegVersionKey, "SOFTWARE\\Harvendi GmbH\\Zentavo\\4.0");
  EXPECT_EQ(v.RegZVProjectsListKey, "SOFTWARE\\Harvendi GmbH\\Zentavo\\4.0\\Projects");
}

using ToolBoxSettings = RegistryTest;

TEST_F(ToolBoxSettings, ModeNeedsActivationAndToolBoxHost) {
  CInstance inst;
  EXPECT_FALSE(CKestrowToolBox().KestrowToolbox(inst));  // no Toolbox key at all
  EXPECT_EQ(CKestrowToolBox().KestrowIndextextEditorRowHeight, 0);
  Set(CKestrowToolBox::kKey, "KestrowActivate", vb::Variant(1));
  Set(CKestrowToolBox::kKey, "KestrowIndextextEditorRowHeight", vb::Variant(300));
  CKestrowToolBox tb;
  EXPECT_EQ(tb.KestrowIndextextEditorRowHeight, 300);
  inst.Container = "ToolBox";
  EXPECT_TRUE(tb.KestrowToolbox(inst));
  inst.Container = "toolbox";
  EXPECT_FALSE(tb.KestrowToolbox(inst));
  inst.Container = "IDE";
  EXPECT_FALSE(tb.KestrowToolbox(inst));
  Set(CKestrowToolBox::kKey, "KestrowActivate", vb::Variant(2));
  inst.Container = "ToolBox";
  EXPECT_FALSE(CKestrowToolBox().KestrowToolbox(inst));
}

TEST(Authorization, LevelTable) {
  struct Case {
    bool apply;
    int16_t level;
    bool level3;
    bool level2;
  } cases[] = {{false, 0, true, true}, {false, 1, true, true},  {true, 5, true, true},   {true, 3, true, true},
               {true, 2, false, true}, {true, 1, false, false}, {true, 0, false, false}, {true, -4, false, false}};
  for (const Case& c : cases) {
    MAuthorization::SetLevel(c.level, c.apply);
    EXPECT_EQ(MAuthorization::AllowedLevel3(), c.level3) << c.level;
    EXPECT_EQ(MAuthorization::AllowedLevel2(), c.level2) << c.level;
  }
  MAuthorization::Reset();
  EXPECT_TRUE(MAuthorization::AllowedLevel3());
}

TEST(Authorization, ToolboxClassLateBound) {
  auto tb = std::make_shared<CToolbox>();
  std::vector<vb::Variant> args = {vb::Variant(int16_t{1})};
  tb->Invoke("SetExternalAuthorizationLevel", args);  // flag omitted: the level does not apply
  EXPECT_TRUE(MAuthorization::AllowedLevel2());
  args = {vb::Variant(int16_t{2}), vb::Variant(true)};
  tb->Invoke("setexternalauthorizationlevel", args);
  EXPECT_FALSE(MAuthorization::AllowedLevel3());
  EXPECT_TRUE(MAuthorization::AllowedLevel2());
  MAuthorization::Reset();
}

using InstanceRegistry = RegistryTest;

TEST_F(InstanceRegistry, OneInstancePerKeyWithoutRegardToCase) {
  EXPECT_EQ(MGlobal::GetInstance("/p/A.zvs"), nullptr);
  auto a = MGlobal::GetOrCreateInstance("/p/A.zvs");
  EXPECT_EQ(MGlobal::GetOrCreateInstance("/p/A.zvs"), a);
  EXPECT_EQ(MGlobal::GetInstance("/P/a.ZVS"), a);
  EXPECT_EQ(MGlobal::InstanceCount(), 1);
  MGlobal::RemoveInstance("/p/a.zvs");
  EXPECT_EQ(MGlobal::GetInstance("/p/A.zvs"), nullptr);
}

TEST_F(InstanceRegistry, StartUpChoosesLanguageOncePerThread) {
  Set("SOFTWARE\\Harvendi GmbH\\Zentavo\\4.0", "LCID", vb::Variant(1033));
  Set("SOFTWARE\\Harvendi GmbH", "Common", vb::Variant("/opt/zv"));
  MGlobal::EnsureGlobalDLL();
  EXPECT_TRUE(MResources::IsEnglish());
  EXPECT_EQ(MHelp::HelpFile(), "/opt/zv/helpfiles/Indextextsystem.chm");
  Set("SOFTWARE\\Harvendi GmbH\\Zentavo\\4.0", "LCID", vb::Variant(1031));
  MGlobal::GetOrCreateInstance("x");
  EXPECT_TRUE(MResources::IsEnglish());  // the registry is read only at the first use
}

TEST(Instance, LazyMembersAreCreatedAnew) {
  CInstance inst;
  auto names = inst.IdxNames();
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(inst.IdxNames(), names);
  inst.IdxNames() = nullptr;
  EXPECT_NE(inst.IdxNames(), nullptr);
  EXPECT_NE(inst.IdxNames(), names);
  EXPECT_NE(inst.CVersion(), nullptr);
  EXPECT_NE(inst.m_TFlags(), nullptr);
}

}  // namespace

namespace {

TEST(MessageBox, TitleAndOpenState) {
  win::ModalScope scope;
  bool activeInside = false;
  win::ModalService::Current().QueueAnswer(win::ModalKind::MessageBox, [&](win::ModalRequest&) {
    activeInside = MWindow::MsgBoxActive();
    return win::vbYes;
  });
  EXPECT_EQ(MWindow::MsgBoxEx("Delete?", win::vbYesNo), win::vbYes);
  EXPECT_TRUE(activeInside);
  EXPECT_FALSE(MWindow::MsgBoxActive());
  ASSERT_EQ(win::ModalService::Current().Log().size(), 1u);
  EXPECT_EQ(win::ModalService::Current().Log()[0].title, "ZVIndextextEditor");
}

TEST(MessageBox, OpenStateNestsAndSurvivesErrors) {
  {
    MWindow::MsgBoxActiveScope outer;
    try {
      MWindow::MsgBoxActiveScope inner;
      throw vb::Error(5);
    } catch (const vb::Error&) {
    }
    EXPECT_TRUE(MWindow::MsgBoxActive());
  }
  EXPECT_FALSE(MWindow::MsgBoxActive());
}

}  // namespace

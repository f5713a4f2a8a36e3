// Node keys and the first level of the explorer's group tree.
#include "editor/msurfing_tree.h"

#include <gtest/gtest.h>

#include "frame/cinstance.h"
#include "frame/ckestrow_toolbox.h"
#include "frame/connect.h"
#include "frame/host_kind.h"
#include "frame/mglobal.h"
#include "model/mado.h"
#include "model/mzv_index_text_hirarch_func.h"
#include "platform/db/data_environment.h"
#include "platform/studio/project_explorer.h"
#include "platform/win/message_loop.h"
#include "platform/win/msgbox.h"
#include "platform/win/registry.h"
#include "platform/win/window.h"
#include "support/component_reset.h"
#include "support/project_fixture.h"
#include "support/temp_folder.h"

namespace {

using MZVIndexTextHirarchFunc::CompositeGroupType;
using namespace MSurfingTree;

// A key is a four-character prefix, the ID and three flags. The size of the type selects the
// prefix and its sign the first flag, while the other two arguments become the second and third
// flags. Type -104 with false and true for ID 7 thus gives IDXL7/1/0/1. Types without a letter of
// their own, such as 6 and 501, fall back to IDXY with the default picture and help context 0.
TEST(NodeKeys, GroupKeysAndPictures) {
  struct Case {
    int32_t type;
    int32_t id;
    const char* key;
    const char* icon;
    int32_t help;
  } cases[] = {
      {CompositeGroupType(0, true, true), 12, "IDXU12/0/1/1", "icoUserText", 10038},
      {CompositeGroupType(-1, true, true), 7, "IDXM7/1/1/1", "icoMsgText", 10038},
      {CompositeGroupType(-1, false, false), 3, "IDXM3/1/0/0", "icoMsgText", 10038},
      {CompositeGroupType(104, false, true), 7, "IDXL7/0/0/1", "icoControlText", 10038},
      {CompositeGroupType(-104, false, true), 7, "IDXL7/1/0/1", "icoControlText", 10038},
      {CompositeGroupType(113, true, false), 8, "IDXD8/0/1/0", "icoControlText", 10038},
      {CompositeGroupType(114, true, false), 8, "IDXD8/0/1/0", "icoControlText", 10038},
      {CompositeGroupType(250, false, false), 9, "IDXS9/0/0/0", "icoControlText", 10038},
      {CompositeGroupType(500, false, false), 9, "IDXS9/0/0/0", "icoControlText", 10038},
      {CompositeGroupType(2, false, false), 4, "IDXA4/0/0/0", "icoArchivText", 10038},
      {CompositeGroupType(3, false, false), 4, "IDXP4/0/0/0", "icoItemText", 10038},
      {CompositeGroupType(41, false, false), 1, "IDXZ1/0/0/0", "icoUserAdmin", 10038},
      {CompositeGroupType(5, false, false), 1, "IDXO1/0/0/0", "icoLog", 10038},
      {CompositeGroupType(501, false, false), 2, "IDXY2/0/0/0", "Default", 0},
      {CompositeGroupType(6, false, false), 2, "IDXY2/0/0/0", "Default", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeGroupNodeKey(c.type, c.id), c.key) << c.type;
    // The readers get the expected key, not the one just made, so a fault in making keys does not
    // also show up as a fault in reading them.
    EXPECT_EQ(GetNodeIcon(c.key), c.icon) << c.key;
    EXPECT_EQ(GetNodeID(c.key), c.id) << c.key;
    EXPECT_EQ(GetNodeHelpContext(c.key), c.help) << c.key;
  }
}

// The type is the first four characters, or the whole text if it is shorter. The ID is what
// follows up to the first slash, and 0 if that is no usable number. The delete flag looks only at
// the last character: "IDXU3.5/0/0/1" gives IDXU, 4 and true, and even a bare prefix ending in 1
// counts as deletable.
TEST(NodeKeys, KindIDAndDeleteFlagOfAnyText) {
  struct Case {
    const char* key;
    const char* type;
    int32_t id;
    bool deletable;
  } cases[] = {
      {"IDX0", "IDX0", 0, false},
      {"IXFT", "IXFT", 0, false},
      {"IXFC", "IXFC", 0, false},
      {"IDXU12/0/1/1", "IDXU", 12, true},
      {"IDXU12/0/1/0", "IDXU", 12, false},
      {"IDXU7", "IDXU", 7, false},  // a key without "/" is read whole
      {"IDXM7", "IDXM", 7, false},
      {"IDXS", "IDXS", 0, false},
      {"", "", 0, false},
      {"ID", "ID", 0, false},
      {"IDXUx/1", "IDXU", 0, true},
      {"IDXUab/1", "IDXU", 0, true},
      {"IDXU2.5", "IDXU", 2, false},  // rounded half to even
      {"IDXU3.5/0/0/1", "IDXU", 4, true},
      {"IDXU-3/0/0/0", "IDXU", -3, false},
      {"IDXU 12/0/0/1", "IDXU", 12, true},
      {"IDXU&H10/0/0/1", "IDXU", 0, true},         // no decimal number
      {"IDXU99999999999/0/0/1", "IDXU", 0, true},  // outside 32 bits
      // Four characters, not four bytes: the prefix "ÄÖÜß" is eight bytes long.
      {"\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F"
       "12/0/0/1",
       "\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F", 12, true},
      {"\xC3\x84\xC3\x96\xC3\x9C"
       "1",
       "\xC3\x84\xC3\x96\xC3\x9C"
       "1",
       0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetNodeType(c.key), c.type) << c.key;
    EXPECT_EQ(GetNodeID(c.key), c.id) << c.key;
    EXPECT_EQ(IsNodeDeletable(c.key), c.deletable) << c.key;
  }
  EXPECT_EQ(GetNodeHelpContext("IDX0"), 10001);
  EXPECT_EQ(GetNodeHelpContext("IDX05/0/0/0"), 10038);  // the root key carrying an ID
  EXPECT_EQ(GetNodeHelpContext("IXFC"), 10044);
  EXPECT_EQ(GetNodeHelpContext("IXFT"), 10047);
  EXPECT_EQ(GetNodeIcon("IDX0"), "Default");
  // The icon lookup knows no picture for the fonts node; the picture that node shows in the tree
  // comes from AddFontsNode.
  EXPECT_EQ(GetNodeIcon("IXFT"), "Default");
}

// Every reader of a key gives the same group: the group-exists lookup and the text query follow
// the key's ID also with a prefix of non-ASCII characters.
TEST(NodeKeys, GroupLookupAndTextQueryReadTheSameID) {
  fixture::ProjectBuilder p;
  int32_t g = p.Group("Pumps");
  p.Text(g, "Start");
  p.Text(g, "Stop");
  // Cutting four bytes would split this prefix after its second letter and leave text that is no
  // number, so the ID would read as 0 and neither the lookup nor the query would find the group.
  const std::string key = "\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F" + std::to_string(g) + "/0/0/1";
  CInstance inst;
  inst.ADO = db::DataEnvironment::Create();
  inst.ADO->Open(p.ConnectionString());
  EXPECT_TRUE(MGroupExists::IDExists(*inst.ADO->Connection(), key));
  // The query takes its group from PID, so PID has to be set before the requery. A bare instance
  // with an open database is enough for it; no explorer is involved.
  inst.PID = key;
  MZVIndexTextHirarchFunc::RequeryTextGrid(inst);
  EXPECT_EQ(inst.ADO->rstabIdxTexts()->RecordCount(), 2);
  inst.ADO->Close();
}

// Connecting the add-in creates the instance, which is then looked up by project path, and the
// test opens the database itself instead of starting the editor. The scopes for windows, message
// boxes and messages are declared first so that they outlive the explorer and the instance.
class GroupTree : public ::testing::Test {
 protected:
  void SetUp() override { win::SetRegistryFilePath(folder_.PathOf("registry.ini")); }
  // A null host object makes the instance a tool box one. The assertions here leave only this
  // method, so a test carries on after a failed start.
  void Start(const std::string& path, bool toolBox = false) {
    explorer_ = std::make_shared<studio::ProjectExplorer>();
    connect_ = std::make_shared<Connect>();
    ASSERT_EQ(explorer_->ConnectAddIn(connect_, path, "VB", toolBox ? nullptr : app_), 0);
    inst_ = MGlobal::GetInstance(path);
    ASSERT_NE(inst_, nullptr);
    inst_->ADO = db::DataEnvironment::Create();
    inst_->ADO->Open(fixture::ProjectBuilder::ConnectionStringFor(path));
  }
  // Start may have stopped halfway or the test may have dropped the instance already, hence the
  // checks. The database is closed before the add-in disconnects, and the instance is released
  // before the component state is reset.
  void TearDown() override {
    if (inst_ && inst_->ADO) inst_->ADO->Close();
    if (explorer_) explorer_->DisconnectAddIn();
    inst_ = nullptr;
    fixture::ResetComponentState();
  }
  // Throws for an unknown key, so a missing node fails the test with its name instead of
  // dereferencing null. To show that a node is absent, use FindNode.
  const studio::ProjectExplorer::Node& Node(const std::string& key) {
    const auto* n = explorer_->FindNode(key);
    if (!n) throw std::runtime_error("no node " + key);
    return *n;
  }

  win::WindowsScope windows_;
  win::ModalScope modal_;
  win::MessageLoopScope loop_;
  fixture::TempFolder folder_{"zv_tree"};
  vb::ObjectPtr app_ = std::make_shared<vb::Object>();
  std::shared_ptr<studio::ProjectExplorer> explorer_;
  std::shared_ptr<Connect> connect_;
  std::shared_ptr<CInstance> inst_;
};

TEST_F(GroupTree, TopLevelGroupsFontsAndFontClasses) {
  fixture::ProjectBuilder p;
  int32_t archive = p.Group("Archive", 0, {.type = fixture::kind::Archive, .rename = false, .del = false});
  int32_t other = p.Group("Other", 0, {.type = fixture::kind::Other});
  int32_t sub = p.Group("Pumps");  // below the root user group: not on the first level
  Start(p.Path());
  auto rs = inst_->ADO->rsIdxGroups();
  // Opening the recordset beforehand checks that InitTree copes with one already in use.
  rs->Open();  // an open recordset is closed afterwards as well
  InitTree(*inst_);
  AddFontsNode(*inst_);
  AddFontClassesNode(*inst_);
  EXPECT_EQ(rs->State(), db::adStateClosed);

  // The last two flags come from the group's rename and delete permissions: the root group and
  // Archive have neither, while Other keeps the builder's defaults and ends in 1/1.
  const std::string root = "IDXU" + std::to_string(p.RootGroup()) + "/0/0/0";
  const std::string arch = "IDXA" + std::to_string(archive) + "/0/0/0";
  const std::string oth = "IDXY" + std::to_string(other) + "/0/1/1";
  for (const std::string& key : {root, arch, oth}) {
    EXPECT_EQ(Node(key).parent, explorer_->FindNode("IDX0")) << key;
    EXPECT_TRUE(Node(key).bold) << key;
    // This holds for the root group too, although Pumps lies below it: InitTree adds one level and
    // does not mark the node as having more.
    EXPECT_FALSE(Node(key).hasChilds) << key;
    EXPECT_EQ(Node(key).tag, "") << key;
  }
  EXPECT_EQ(Node(arch).image, "icoArchivText");
  EXPECT_FALSE(Node(arch).sorted);
  EXPECT_TRUE(Node(root).sorted);
  EXPECT_EQ(Node(oth).image, "Default");
  EXPECT_EQ(explorer_->FindNode("IDXU" + std::to_string(sub) + "/0/1/1"), nullptr);
  EXPECT_EQ(Node("IXFT").text, "Fonts");
  EXPECT_EQ(Node("IXFT").image, "icoFont");
  EXPECT_EQ(Node("IXFC").text, "Fontklassen");
  EXPECT_EQ(Node("IXFC").image, "icoFontClass");
  EXPECT_FALSE(Node("IXFC").sorted);
}

TEST_F(GroupTree, CustomerToolBoxShowsOnlyUserTextGroups) {
  std::ofstream(folder_.PathOf("registry.ini")) << "[" << CKestrowToolBox::kKey << "]\nKestrowActivate=1\n";
  // SetUp named this path before the file had any content, so the registry is reset and pointed at
  // it again.
  win::ResetRegistry();
  win::SetRegistryFilePath(folder_.PathOf("registry.ini"));
  // With a user group, only that one node remains: the system group is left out, and the two font
  // calls add nothing in the tool box. Without one the tree stays empty below the root.
  struct Case {
    bool userGroup;
    size_t children;
  } cases[] = {{true, 1}, {false, 0}};
  for (const Case& c : cases) {
    fixture::ProjectBuilder p;
    // Runs before the system group is added, so it changes just the groups the project starts
    // with.
    if (!c.userGroup) p.Exec("UPDATE TidxGroups SET Type = 1");
    p.Group("System", 0, {.type = fixture::kind::System});
    Start(p.Path(), /*toolBox=*/true);
    // Makes sure the counts below come from tool box mode and not from an ordinary studio
    // connection.
    ASSERT_EQ(inst_->Container, HostKind::kToolBox);
    InitTree(*inst_);
    AddFontsNode(*inst_);
    AddFontClassesNode(*inst_);
    EXPECT_EQ(explorer_->ChildKeys("IDX0").size(), c.children) << c.userGroup;
    // Each case has its own project and explorer, so everything is shut down before the next Start
    // replaces them. Clearing inst_ also keeps TearDown from closing the database a second time.
    inst_->ADO->Close();
    explorer_->DisconnectAddIn();
    inst_ = nullptr;
  }
}

}  // namespace

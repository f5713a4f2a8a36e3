#include "platform/studio/project_explorer.h"

#include <gtest/gtest.h>

#include "platform/win/clipboard.h"
#include "support/raises.h"

namespace {

using vb::testing::Raises;

using studio::ProjectExplorer;
namespace info = studio::NodeInfo;

// An add-in that writes down what the studio calls on it.
class RecordingAddIn : public studio::CZV4Extensibility {
 public:
  std::vector<std::string> calls;
  std::shared_ptr<ProjectExplorer> explorer;  // to look at the selection from inside a call
  std::string selectionSeenInClick;
  std::function<void(const std::string&)> onClick;

  int32_t Initialize(const std::string& project, const std::string& vbProject, const vb::ObjectPtr& addIn,
                     const vb::ObjectPtr& any) override {
    auto typed = std::dynamic_pointer_cast<studio::ZV4AddIn>(addIn);
    calls.push_back("Initialize " + project + " " + vbProject + (typed ? " addin" : " none") +
                    (any ? " host" : " toolbox"));
    return 0;
  }
  int32_t StartupComplete() override { return 0; }
  int32_t Terminate() override {
    calls.push_back("Terminate");
    return 7;
  }
  int32_t Deactivate() override { return 0; }
  int32_t NodeClick(const std::string& text, const std::string& key, const std::string& tag) override {
    calls.push_back("Click " + key + " " + text + " " + tag);
    if (explorer) selectionSeenInClick = explorer->SelectedKey();
    if (onClick) onClick(key);
    return 0;
  }
  int32_t NodeDblClick(const std::string&, const std::string& key, const std::string&) override {
    calls.push_back("DblClick " + key);
    return 0;
  }
  int32_t NodeExpand(const std::string&, const std::string& key, const std::string& tag) override {
    calls.push_back("Expand " + key + " " + tag);
    return 0;
  }
  int32_t NodeMouseDown(const std::string&, const std::string& key, const std::string&, int16_t button, int16_t, float,
                        float) override {
    calls.push_back("MouseDown " + key + " " + std::to_string(button));
    return 0;
  }
  int32_t NodeMouseMove(const std::string&, const std::string&, const std::string&, int16_t, int16_t, float,
                        float) override {
    return 0;
  }
  int32_t NodeMouseUp(const std::string&, const std::string& key, const std::string&, int16_t button, int16_t, float,
                      float) override {
    calls.push_back("MouseUp " + key + " " + std::to_string(button));
    return 0;
  }
  int32_t NodeKeyDown(const std::string&, const std::string& key, const std::string&, int16_t& keyCode,
                      int16_t& shift) override {
    calls.push_back("KeyDown " + key + " " + std::to_string(keyCode) + " " + std::to_string(shift));
    if (keyCode == 117 && shift == 4) keyCode = 0;  // consumes Alt+F6
    return 0;
  }
  int32_t NodeKeyPress(const std::string&, const std::string&, const std::string&, int16_t&) override { return 0; }
  int32_t NodeKeyUp(const std::string&, const std::string&, const std::string&, int16_t&, int16_t&) override {
    return 0;
  }
  vb::Variant GetMessage(const std::string& sender, const std::string& message, const vb::Variant&) override {
    calls.push_back("GetMessage " + sender + " " + message);
    return vb::Variant("answer");
  }
};

class ProjectExplorerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ResetClipboard();
    explorer_ = std::make_shared<ProjectExplorer>();
    addIn_ = std::make_shared<RecordingAddIn>();
    addIn_->explorer = explorer_;
    explorer_->SetExtensibility(addIn_);
  }
  void TearDown() override { win::ResetClipboard(); }

  // Root with a sorted group level below it, as the editor builds it.
  void BuildTree() {
    ASSERT_EQ(explorer_->AddNode("", "Index Texts", "IDX0", "", "icoIdxEditor", true, true, true), 0);
    for (const char* g : {"Zeta", "alpha", "Beta"}) {
      ASSERT_EQ(explorer_->AddNode("IDX0", g, std::string("IDXU_") + g, "", "icoUserText", false, true, false), 0);
    }
  }

  std::shared_ptr<ProjectExplorer> explorer_;
  std::shared_ptr<RecordingAddIn> addIn_;
};

TEST_F(ProjectExplorerTest, SortedNodesKeepTheirChildrenInTextOrder) {
  ASSERT_EQ(explorer_->AddNode("", "Root", "R", "", "", true, true, false), 0);
  ASSERT_EQ(explorer_->AddNode("", "Plain", "P", "", "", true, false, false), 0);
  for (const char* t : {"Zeta", "alpha", "Beta", "beta"}) {
    explorer_->AddNode("R", t, std::string("R_") + t, "", "", false, false, false);
    explorer_->AddNode("P", t, std::string("P_") + t, "", "", false, false, false);
  }
  EXPECT_EQ(explorer_->ChildKeys("R"), (std::vector<std::string>{"R_alpha", "R_Beta", "R_beta", "R_Zeta"}));
  EXPECT_EQ(explorer_->ChildKeys("P"), (std::vector<std::string>{"P_Zeta", "P_alpha", "P_Beta", "P_beta"}));
  EXPECT_EQ(explorer_->ChildKeys(""), (std::vector<std::string>{"R", "P"}));
  // A new text moves the node; turning sorting on sorts the children.
  ASSERT_EQ(explorer_->SetNodeInfo("R_alpha", info::Text, "zz"), 0);
  EXPECT_EQ(explorer_->ChildKeys("R").back(), "R_alpha");
  ASSERT_EQ(explorer_->SetNodeInfo("P", info::Sorted, true), 0);
  EXPECT_EQ(explorer_->ChildKeys("P").front(), "P_alpha");
}

TEST_F(ProjectExplorerTest, RefusedAdditionsChangeNothing) {
  BuildTree();
  std::string before = explorer_->Render();
  EXPECT_EQ(explorer_->AddNode("IDX0", "again", "IDXU_Beta", "", "", false, true, false), -1);
  EXPECT_EQ(explorer_->AddNode("NOPE", "x", "X1", "", "", false, true, false), -1);
  EXPECT_EQ(explorer_->AddNode("IDX0", "x", "", "", "", false, true, false), -1);
  EXPECT_EQ(explorer_->Render(), before);
}

TEST_F(ProjectExplorerTest, SelectNodeIsAnsweredByAClickAfterTheSelectionChanged) {
  BuildTree();
  ASSERT_EQ(explorer_->SetNodeInfo("IDXU_Beta", info::Tag, "exp"), 0);
  EXPECT_EQ(explorer_->SelectNode("IDXU_Beta"), 0);
  EXPECT_EQ(addIn_->calls, (std::vector<std::string>{"Click IDXU_Beta Beta exp"}));
  EXPECT_EQ(addIn_->selectionSeenInClick, "IDXU_Beta");
  // No node, no click, selection unchanged.
  EXPECT_EQ(explorer_->SelectNode("missing"), -1);
  EXPECT_EQ(explorer_->SelectedKey(), "IDXU_Beta");
  EXPECT_EQ(addIn_->calls.size(), 1u);
}

TEST_F(ProjectExplorerTest, ClicksNestedInClicksEnd) {
  BuildTree();
  addIn_->onClick = [&](const std::string& key) { explorer_->SelectNode(key); };  // selects again, forever
  explorer_->ClickNode("IDX0");
  EXPECT_EQ(addIn_->calls.size(), 8u);
  EXPECT_EQ(explorer_->SelectedKey(), "IDX0");
}

TEST_F(ProjectExplorerTest, NodeInfoByType) {
  BuildTree();
  explorer_->AddNode("IDXU_Beta", "Child", "C1", "t", "icoMsgText", false, true, false);
  struct Case {
    const char* key;
    int32_t type;
    vb::Variant expected;
  } cases[] = {
      {"C1", info::Key, "C1"},
      {"C1", info::Text, "Child"},
      {"C1", info::Tag, "t"},
      {"C1", info::Image, "icoMsgText"},
      {"IDX0", info::Bold, true},
      {"IDX0", info::Sorted, true},
      {"IDX0", info::ChildCount, int32_t{3}},
      {"IDX0", info::HasChilds, true},
      {"IDX0", info::Expanded, false},
  };
  for (const Case& c : cases) {
    vb::Variant v;
    EXPECT_EQ(explorer_->GetNodeInfo(c.key, c.type, v), 0);
    EXPECT_TRUE(v.SameAs(c.expected)) << c.key << " " << c.type;
  }
  vb::Variant untouched("keep");
  EXPECT_EQ(explorer_->GetNodeInfo("C1", 99, untouched), -1);
  EXPECT_EQ(explorer_->GetNodeInfo("none", info::Text, untouched), -1);
  EXPECT_EQ(explorer_->SetNodeInfo("C1", info::ChildCount, int32_t{5}), -1);
  EXPECT_EQ(explorer_->SetNodeInfo("C1", info::Key, "IDX0"), -1);  // taken
  EXPECT_TRUE(untouched.SameAs("keep"));

  ASSERT_EQ(explorer_->SetNodeInfo("IDX0", info::Expanded, true), 0);
  ASSERT_EQ(explorer_->SetNodeInfo("C1", info::Key, "C2"), 0);
  vb::Variant v;
  EXPECT_EQ(explorer_->GetNodeInfo("C2", info::Text, v), 0);
  EXPECT_TRUE(addIn_->calls.empty());  // setting raises no event
}

TEST_F(ProjectExplorerTest, ChildrenAndAncestorsAsArrays) {
  BuildTree();
  explorer_->AddNode("IDXU_Beta", "Child", "C1", "", "", false, true, false);
  vb::Variant children;
  ASSERT_EQ(explorer_->GetNodeChildrenInfo("IDX0", info::Key, children), 0);
  ASSERT_TRUE(children.IsArray());
  EXPECT_EQ(children.AsArray().LBound(), 0);
  EXPECT_TRUE(children.AsArray().Data()[0].SameAs("IDXU_alpha"));
  EXPECT_EQ(children.AsArray().Size(), 3u);

  vb::Variant none("old");
  ASSERT_EQ(explorer_->GetNodeChildrenInfo("C1", info::Key, none), 0);
  EXPECT_TRUE(none.IsEmpty());

  vb::Variant parents;
  ASSERT_EQ(explorer_->GetNodeParentsInfo("C1", info::Text, parents), 0);
  ASSERT_TRUE(parents.IsArray());
  EXPECT_TRUE(parents[0].SameAs("Beta"));  // nearest first
  EXPECT_TRUE(parents[1].SameAs("Index Texts"));
  vb::Variant rootParents("old");
  ASSERT_EQ(explorer_->GetNodeParentsInfo("IDX0", info::Key, rootParents), 0);
  EXPECT_TRUE(rootParents.IsEmpty());

  vb::Variant parent;
  ASSERT_EQ(explorer_->GetNodeParentInfo("C1", info::Key, parent), 0);
  EXPECT_TRUE(parent.SameAs("IDXU_Beta"));
  ASSERT_EQ(explorer_->GetNodeParentInfo("IDX0", info::Key, parent), 0);
  EXPECT_TRUE(parent.SameAs(""));
  int32_t count = -1;
  ASSERT_EQ(explorer_->GetNodeChildCount("IDXU_Beta", count), 0);
  EXPECT_EQ(count, 1);
}

TEST_F(ProjectExplorerTest, DeletingRemovesTheSubtreeAndItsSelection) {
  BuildTree();
  explorer_->AddNode("IDXU_Beta", "Child", "C1", "", "", false, true, false);
  explorer_->SelectNode("C1");
  ASSERT_EQ(explorer_->DeleteNode("IDXU_Beta"), 0);
  EXPECT_EQ(explorer_->FindNode("C1"), nullptr);
  EXPECT_EQ(explorer_->SelectedKey(), "");
  std::string t, k, g;
  EXPECT_EQ(explorer_->GetSelectedNode(t, k, g), -1);
  EXPECT_EQ(explorer_->DeleteNode("IDXU_Beta"), -1);
  // The keys are free again.
  EXPECT_EQ(explorer_->AddNode("IDX0", "Child", "C1", "", "", false, true, false), 0);
}

TEST_F(ProjectExplorerTest, PicturesComeFromTheClipboard) {
  EXPECT_THAT([&] { explorer_->InitImageList("Default"); }, Raises(481));  // nothing on the clipboard
  win::Clipboard::SetPicture(win::Picture{16, 16, std::vector<uint32_t>(256, 1), "first"});
  ASSERT_EQ(explorer_->InitImageList("Default"), 0);
  win::Clipboard::SetPicture(win::Picture{16, 16, std::vector<uint32_t>(256, 2), "second"});
  explorer_->FailImageRegistration("icoFont");
  try {
    explorer_->InitImageList("icoFont");
    FAIL() << "no error";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.Number(), 481);
  }
  ASSERT_EQ(explorer_->InitImageList("icoFont"), 0);  // fails once only
  win::Clipboard::Clear();
  win::Clipboard::SetPicture(win::Picture{16, 16, std::vector<uint32_t>(256, 3), "second"}, win::CF_ENHMETAFILE);
  ASSERT_EQ(explorer_->InitImageList("Default"), 0);  // replaces
  EXPECT_EQ(explorer_->ImageNames(), (std::vector<std::string>{"Default", "icoFont"}));
  EXPECT_EQ(explorer_->Image("Default")->name, "second");
  EXPECT_FALSE(explorer_->Image("icoLog").has_value());
}

TEST_F(ProjectExplorerTest, MessagesAreRecordedAndMayBeAnswered) {
  vb::Variant inner(vb::SafeArray::FromList({vb::Variant(true)}));
  vb::Variant params(vb::SafeArray::FromList({inner}));
  EXPECT_TRUE(explorer_->SendMessage("VBP", "AddIn", "ZVLanguage", "IWantToBeVisible", params).IsEmpty());
  explorer_->SetMessageHandler([](const ProjectExplorer::SentMessage& m) { return vb::Variant(m.message + "!"); });
  EXPECT_TRUE(explorer_->SendMessage("VBP", "", "ZVIndextextEditor", "CloseAccessToIdxSystem", params)
                  .SameAs("CloseAccessToIdxSystem!"));
  ASSERT_EQ(explorer_->Messages().size(), 2u);
  const auto& m = explorer_->Messages()[0];
  EXPECT_EQ(m.destination, "AddIn");
  EXPECT_EQ(m.sender, "ZVLanguage");
  EXPECT_TRUE(m.params[0][0].SameAs(true));
}

TEST_F(ProjectExplorerTest, RenderShowsSelectionExpansionAndTags) {
  BuildTree();
  explorer_->AddNode("IDXU_Beta", "Child", "C1", "", "", false, true, false);
  explorer_->SetNodeInfo("IDX0", info::Expanded, true);
  explorer_->SetNodeInfo("IDX0", info::Tag, "exp");
  explorer_->SelectNode("IDXU_alpha");
  EXPECT_EQ(explorer_->Render(),
            "  [-] Index Texts <IDX0> tag=\"exp\"\n"
            ">   [ ] alpha <IDXU_alpha>\n"
            "    [+] Beta <IDXU_Beta>\n"
            "      [ ] Child <C1>\n"
            "    [ ] Zeta <IDXU_Zeta>\n");
  EXPECT_EQ(explorer_->Render(false),
            "  [-] Index Texts <IDX0> tag=\"exp\"\n"
            ">   [ ] alpha <IDXU_alpha>\n"
            "    [+] Beta <IDXU_Beta>\n"
            "    [ ] Zeta <IDXU_Zeta>\n");
}

TEST_F(ProjectExplorerTest, UserActionsReachTheAddIn) {
  BuildTree();
  explorer_->SetNodeInfo("IDX0", info::Tag, "exp");
  EXPECT_EQ(explorer_->ExpandNode("IDX0"), 0);
  EXPECT_EQ(explorer_->ExpandNode("IDXU_Zeta"), -1);  // nothing to expand
  vb::Variant expanded;
  explorer_->GetNodeInfo("IDX0", info::Expanded, expanded);
  EXPECT_TRUE(expanded.SameAs(true));
  explorer_->DblClickNode("IDXU_Zeta");
  int16_t keyCode = 117, shift = 4;
  explorer_->KeyDownOnNode("IDXU_Zeta", keyCode, shift);
  EXPECT_EQ(keyCode, 0);
  explorer_->MouseUpOnNode("IDX0", 2, 0, 1.0f, 2.0f);
  EXPECT_TRUE(explorer_->PostMessageToAddIn("GLOBAL", "copy", {}).SameAs("answer"));
  EXPECT_EQ(addIn_->calls, (std::vector<std::string>{"Expand IDX0 exp", "DblClick IDXU_Zeta", "KeyDown IDXU_Zeta 117 4",
                                                     "MouseDown IDX0 2", "MouseUp IDX0 2", "GetMessage GLOBAL copy"}));
}

TEST_F(ProjectExplorerTest, ConnectingHandsTheExplorerToTheAddIn) {
  auto other = std::make_shared<RecordingAddIn>();
  EXPECT_EQ(explorer_->ConnectAddIn(other, "C:\\P\\Plant.zvs", "VBP", nullptr), 0);
  EXPECT_EQ(other->calls, (std::vector<std::string>{"Initialize C:\\P\\Plant.zvs VBP addin toolbox"}));
  explorer_->AddNode("", "Root", "IDX0", "", "", true, false, true);
  explorer_->SelectNode("IDX0");
  EXPECT_EQ(other->calls.back(), "Click IDX0 Root ");
  EXPECT_EQ(explorer_->DisconnectAddIn(), 7);
  EXPECT_EQ(explorer_->SelectNode("IDX0"), 0);  // no add-in any more: no call
  EXPECT_EQ(other->calls.size(), 3u);
}

TEST_F(ProjectExplorerTest, ArraysOfNodes) {
  auto list = [](std::vector<vb::Variant> v) { return vb::Variant(vb::SafeArray::FromList(std::move(v))); };
  ASSERT_EQ(explorer_->AddNodes(list({"", "A"}), list({"A text", "B text"}), list({"A", "B"}), list({"", "t"}),
                                list({"Default", "Default"}), list({true, false}), list({true, false}),
                                list({false, false}), list({int16_t{0}, int16_t{0}})),
            0);
  EXPECT_EQ(explorer_->ChildKeys("A"), (std::vector<std::string>{"B"}));
  EXPECT_EQ(explorer_->FindNode("B")->tag, "t");
  EXPECT_EQ(explorer_->RemoveNodes(list({"B", "missing"})), -1);
  EXPECT_EQ(explorer_->FindNode("B"), nullptr);
  ASSERT_EQ(explorer_->RenameNode("A", "New", "A2", "tag", "icoFont", false), 0);
  std::string text, tag;
  ASSERT_EQ(explorer_->GetNode("A2", text, tag), 0);
  EXPECT_EQ(text + "/" + tag, "New/tag");
}

}  // namespace

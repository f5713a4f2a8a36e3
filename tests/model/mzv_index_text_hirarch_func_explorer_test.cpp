// A group paste hangs the new groups into the studio's project explorer.
#include <gtest/gtest.h>

#include "commands/fop_status.h"
#include "frame/cinstance.h"
#include "frame/connect.h"
#include "frame/mauthorization.h"
#include "frame/mglobal.h"
#include "frame/mwindow.h"
#include "model/mkeyboard_layout.h"
#include "platform/studio/factory.h"
#include "platform/studio/project_explorer.h"
#include "platform/win/clipboard.h"
#include "platform/win/help.h"
#include "platform/win/keyboard.h"
#include "platform/win/message_loop.h"
#include "platform/win/registry.h"
#include "platform/win/system.h"
#include "platform/win/window.h"
#include "support/component_reset.h"
#include "tree_fixture.h"

namespace {

using namespace MZVIndexTextHirarchFunc;

class PasteIntoExplorer : public treetest::TreeTest {
 protected:
  // The add-in is disconnected first, while the component state it works with still exists; the
  // base class comes last.
  void TearDown() override {
    explorer->DisconnectAddIn();
    fixture::ResetComponentState();
    treetest::TreeTest::TearDown();
  }
  win::WindowsScope windows;
  win::MessageLoopScope loop;
  // Declared last and so released first, while the message loop and window scopes are still in
  // place.
  std::shared_ptr<studio::ProjectExplorer> explorer = std::make_shared<studio::ProjectExplorer>();
};

TEST_F(PasteIntoExplorer, TopGroupAndItsDirectSubGroupsGetNodes) {
  fixture::ProjectBuilder p;
  // A has rename and delete switched off and B keeps the defaults, yet both pasted nodes are
  // expected with the same key ending, /0/1/1.
  int32_t a = p.Group("A", std::nullopt, {.rename = false, .del = false});
  int32_t b = p.Group("B", a);
  p.Group("C", b);
  p.Text(a, "T");
  int32_t target = p.Group("Target");
  auto connect = std::make_shared<Connect>();
  explorer->ConnectAddIn(connect, p.Path(), "VB", nullptr);
  auto inst = MGlobal::GetInstance(p.Path());
  ASSERT_NE(inst, nullptr);
  const std::string targetKey = treetest::GroupKey(target);
  // The target's node has to exist before the paste, because the new top node is hung beneath it.
  ASSERT_EQ(explorer->AddNode("IDX0", "Target", targetKey, "", "icoUserText", true, true, false, 0), 0);
  inst->ADO = db::DataEnvironment::Create();
  inst->ADO->Open(p.ConnectionString());
  inst->PID = targetKey;

  CollectGroupTree(inst->ADO, treetest::GroupKey(a), "A", nullptr, MImExport::g_ndsCopy());
  PasteTree(inst->ADO, nullptr, nullptr, *inst, targetKey, MImExport::g_ndsCopy());

  // The holder is read only after the paste, as the node keys are expected to carry the IDs its
  // entries have by then.
  CHNdPtr top = MImExport::g_ndsCopy().Item(vb::Variant(1));
  CHNdPtr sub = top->ndsToAdd->Item(vb::Variant(1));
  const std::string topKey = "IDXU" + std::to_string(top->ID) + "/0/1/1";
  const auto* node = explorer->FindNode(topKey);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->text, "A");
  EXPECT_EQ(node->parent->key, targetKey);
  EXPECT_EQ(node->image, "icoUserText");
  EXPECT_FALSE(node->bold);
  EXPECT_TRUE(node->sorted);
  // B is the one direct sub-group; C lies a level deeper and is pasted without a node.
  ASSERT_EQ(node->children.size(), 1u);
  EXPECT_EQ(node->children[0]->key, "IDXU" + std::to_string(sub->ID) + "/0/1/1");
  EXPECT_TRUE(node->children[0]->children.empty());  // deeper groups get no node here
  inst->ADO->Close();
}

}  // namespace

#pragma once
// The studio's project explorer, in process: a tree of nodes that add-ins fill through the add-in
// interface (addin.h), and the user's actions on it, which reach the add-in through its
// extensibility interface (extensibility.h).
//
// Rules callers rely on (besides those of addin.h):
// - Keys are unique in the whole tree and compare exactly. AddNode below a key that names no node,
//   or with a key already used, adds nothing (-1). KeyParent "" is the top level.
// - A node's Sorted setting applies to its children: they are kept in order of their texts
//   (without regard to case; equal texts in the order they came), also when a text changes.
//   Children of an unsorted node keep the order in which they were added. The order argument is
//   kept with the node and changes nothing.
// - SelectNode makes the node the selected one and then, synchronously, calls NodeClick on the
//   connected add-in with the node's text, key and tag (SelectNode answered by a click). Clicks
//   nested inside a click are answered up to a depth of 8, then only the selection changes.
// - DeleteNode removes the node with everything below it; a selection inside it becomes none.
// - InitImageList registers the picture now on the clipboard (in a bitmap or metafile format) under
//   the name, replacing an earlier one; no picture on the clipboard raises 481 (invalid picture).
// - SendMessage records every message; a message handler (the host) may answer it, else Empty.
// - User actions: ClickNode selects (and so clicks); ExpandNode expands a node that has children
//   or the has-children mark and calls NodeExpand; the key calls pass KeyCode and Shift back;
//   MouseUpOnNode is a whole press: NodeMouseDown, then NodeMouseUp.
// - DropOnNode is a drop of text data (an OLE drag's default text format) on a node: the add-in
//   gets it as the message "OLEDragDrop" from "ProjectExplorer" with Array(key, text) and answers
//   True when it took the drop.
//   Changing a node through SetNodeInfo raises no event.
// - Render gives the tree as text, one node a line, two blanks of indent per level:
//   a ">" for the selected node (else a blank), "[-]" expanded with children, "[+]" with children or
//   the has-children mark but collapsed, "[ ]" none; then the text, the key in angle brackets, and
//   tag="..." when the tag is not empty. Without `all`, children of collapsed nodes are left out.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/studio/addin.h"
#include "platform/studio/extensibility.h"
#include "platform/win/clipboard.h"

namespace studio {

class ProjectExplorer : public ZV4AddIn {
 public:
  struct Node {
    std::string key;
    std::string text;
    std::string tag;
    std::string image;
    bool bold = false;
    bool sorted = false;
    bool hasChilds = false;
    bool expanded = false;
    int16_t order = 0;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
  };

  struct SentMessage {
    std::string vbProjectName;
    std::string destination;
    std::string sender;
    std::string message;
    vb::Variant params;
  };
  using MessageHandler = std::function<vb::Variant(const SentMessage&)>;

  ProjectExplorer() = default;
  std::string TypeName() const override { return "ProjectExplorer"; }

  // The add-in whose events this explorer raises (held weakly: the add-in holds the explorer).
  void SetExtensibility(const CZV4ExtensibilityPtr& addIn) { addIn_ = addIn; }
  // Connects the add-in and calls its Initialize with this explorer as ZV4AddIn; returns its Long.
  // The explorer must be held by a shared_ptr (it hands itself out).
  int32_t ConnectAddIn(const CZV4ExtensibilityPtr& addIn, const std::string& projectName,
                       const std::string& vbProjectName, const vb::ObjectPtr& hostApplication);
  // Calls Terminate on the connected add-in (0 without one) and forgets it.
  int32_t DisconnectAddIn();

  void SetHwndParent(int32_t hwnd) { hwndParent_ = hwnd; }
  void SetMessageHandler(MessageHandler handler) { messageHandler_ = std::move(handler); }
  // The next InitImageList for this name raises, as a studio that fails to take the picture.
  void FailImageRegistration(std::string name) { failImage_ = std::move(name); }

  // The add-in interface.
  int32_t hwndParent() override { return hwndParent_; }
  int32_t InitImageList(const std::string& Name) override;
  int32_t AddNode(const std::string& KeyParent, const std::string& Text, const std::string& key, const std::string& Tag,
                  const std::string& ImageName, bool Bold, bool Sorted, bool HasChilds, int16_t order = 0) override;
  int32_t DeleteNode(const std::string& key) override;
  int32_t RenameNode(const std::string& key, const std::string& NewText, const std::string& NewKey,
                     const std::string& NewTag, const std::string& NewImageName, bool NewSorted) override;
  int32_t SelectNode(const std::string& key) override;
  int32_t GetSelectedNode(std::string& Text, std::string& key, std::string& Tag) override;
  int32_t GetNode(const std::string& key, std::string& Text, std::string& Tag) override;
  vb::Variant SendMessage(const std::string& VBProjectName, const std::string& Destination, const std::string& Sender,
                          const std::string& Message, const vb::Variant& Params) override;
  int32_t GetNodeChildCount(const std::string& key, int32_t& Count) override;
  int32_t GetNodeChildrenInfo(const std::string& key, int32_t InfoType, vb::Variant& Infos) override;
  int32_t GetNodeParentsInfo(const std::string& key, int32_t InfoType, vb::Variant& Infos) override;
  int32_t GetNodeParentInfo(const std::string& key, int32_t InfoType, vb::Variant& Info) override;
  int32_t AddNodes(const vb::Variant& KeyParents, const vb::Variant& Texts, const vb::Variant& keys,
                   const vb::Variant& Tags, const vb::Variant& ImageNames, const vb::Variant& Bolds,
                   const vb::Variant& Sorteds, const vb::Variant& HasChilds, const vb::Variant& Orders) override;
  int32_t RemoveNodes(const vb::Variant& keys) override;
  int32_t GetNodeInfo(const std::string& key, int32_t InfoType, vb::Variant& Info) override;
  int32_t SetNodeInfo(const std::string& key, int32_t InfoType, const vb::Variant& Info) override;
  int32_t GetSelectedNodeInfo(int32_t InfoType, vb::Variant& Info) override;
  int32_t SetSelectedNodeInfo(int32_t InfoType, const vb::Variant& Info) override;
  int32_t SetFocusProjectExplorer() override;

  // The user's actions; each returns the add-in's Long (-1 for a key that names no node).
  int32_t ClickNode(const std::string& key);
  int32_t DblClickNode(const std::string& key);
  int32_t ExpandNode(const std::string& key);
  int32_t CollapseNode(const std::string& key);
  int32_t KeyDownOnNode(const std::string& key, int16_t& KeyCode, int16_t& Shift);
  int32_t KeyPressOnNode(const std::string& key, int16_t& KeyAscii);
  int32_t KeyUpOnNode(const std::string& key, int16_t& KeyCode, int16_t& Shift);
  int32_t MouseUpOnNode(const std::string& key, int16_t Button, int16_t Shift, float X, float y);
  vb::Variant PostMessageToAddIn(const std::string& Sender, const std::string& Message, const vb::Variant& Params);
  // False also for a key that names no node.
  bool DropOnNode(const std::string& key, const std::string& text);

  // Inspection.
  const Node* FindNode(const std::string& key) const;
  // Keys of the children of a node ("" for the top level), in display order.
  std::vector<std::string> ChildKeys(const std::string& key) const;
  const std::string& SelectedKey() const { return selected_; }
  bool HasFocus() const { return focusCount_ > 0; }
  int32_t FocusCount() const { return focusCount_; }
  const std::vector<SentMessage>& Messages() const { return messages_; }
  std::vector<std::string> ImageNames() const;
  std::optional<win::Picture> Image(const std::string& name) const;
  std::string Render(bool all = true) const;
  // Empties the tree, the pictures, the log and the selection.
  void Clear();

 private:
  Node* Find(const std::string& key) const;
  std::vector<std::unique_ptr<Node>>& ChildrenOf(Node* parent) { return parent ? parent->children : top_; }
  const std::vector<std::unique_ptr<Node>>& ChildrenOf(const Node* parent) const {
    return parent ? parent->children : top_;
  }
  void Place(Node* parent, std::unique_ptr<Node> node);
  void Resort(Node* parent);
  void Forget(Node* node);
  std::optional<vb::Variant> Info(const Node& node, int32_t infoType) const;
  int32_t SetInfo(Node& node, int32_t infoType, const vb::Variant& value);
  CZV4ExtensibilityPtr AddInObject() const { return addIn_.lock(); }
  void RenderNode(const Node& node, int depth, bool all, std::string& out) const;

  std::vector<std::unique_ptr<Node>> top_;
  std::map<std::string, Node*> index_;
  std::map<std::string, win::Picture> images_;
  std::vector<std::string> imageOrder_;
  std::vector<SentMessage> messages_;
  std::string selected_;
  std::string failImage_;
  std::weak_ptr<CZV4Extensibility> addIn_;
  MessageHandler messageHandler_;
  int32_t hwndParent_ = 0;
  int32_t focusCount_ = 0;
  int clickDepth_ = 0;
};

using ProjectExplorerPtr = std::shared_ptr<ProjectExplorer>;

}  // namespace studio

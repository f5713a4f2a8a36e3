#include "platform/studio/project_explorer.h"

#include <algorithm>

#include "platform/vb/error.h"
#include "platform/win/system.h"

namespace studio {
namespace {

constexpr int kMaxClickDepth = 8;

bool TextBefore(const std::unique_ptr<ProjectExplorer::Node>& a, const std::unique_ptr<ProjectExplorer::Node>& b) {
  return win::CompareNoCase(a->text, b->text) < 0;
}

std::optional<bool> AsFlag(const vb::Variant& v) {
  if (v.IsBoolean()) return v.AsBoolean();
  switch (v.Type()) {
    case vb::VarType::Byte:
      return v.AsByte() != 0;
    case vb::VarType::Integer:
      return v.AsInteger() != 0;
    case vb::VarType::Long:
      return v.AsLong() != 0;
    default:
      return std::nullopt;
  }
}

// Element i (counted from the array's lower bound) of a one-dimensional array, or Empty.
vb::Variant Element(const vb::Variant& array, int32_t i) {
  if (!array.IsArray() || array.IsByteArray()) return {};
  const vb::SafeArray& a = array.AsArray();
  if (a.Dimensions() != 1 || i >= static_cast<int32_t>(a.Size())) return {};
  return a.At(a.LBound() + i);
}

int32_t Count(const vb::Variant& array) {
  if (!array.IsArray() || array.IsByteArray()) return 0;
  const vb::SafeArray& a = array.AsArray();
  return a.Dimensions() == 1 ? static_cast<int32_t>(a.Size()) : 0;
}

std::string Text(const vb::Variant& v) { return v.IsString() ? v.AsString() : std::string(); }

// The infos of a list of nodes as one array, Empty for no node; -1, with Infos untouched, when a
// node has no such info.
template <class Nodes, class InfoOf>
int32_t InfosOf(const Nodes& nodes, InfoOf&& info, vb::Variant& Infos) {
  std::vector<vb::Variant> values;
  for (const auto& node : nodes) {
    auto v = info(*node);
    if (!v) return -1;
    values.push_back(*v);
  }
  Infos = values.empty() ? vb::Variant() : vb::Variant(vb::SafeArray::FromList(std::move(values)));
  return 0;
}

}  // namespace

int32_t ProjectExplorer::ConnectAddIn(const CZV4ExtensibilityPtr& addIn, const std::string& projectName,
                                      const std::string& vbProjectName, const vb::ObjectPtr& hostApplication) {
  addIn_ = addIn;
  if (!addIn) return 0;
  auto self = std::static_pointer_cast<ProjectExplorer>(shared_from_this());
  return addIn->Initialize(projectName, vbProjectName, self, hostApplication);
}

int32_t ProjectExplorer::DisconnectAddIn() {
  auto addIn = AddInObject();
  addIn_.reset();
  return addIn ? addIn->Terminate() : 0;
}

ProjectExplorer::Node* ProjectExplorer::Find(const std::string& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : it->second;
}

const ProjectExplorer::Node* ProjectExplorer::FindNode(const std::string& key) const { return Find(key); }

void ProjectExplorer::Place(Node* parent, std::unique_ptr<Node> node) {
  auto& siblings = ChildrenOf(parent);
  node->parent = parent;
  if (parent != nullptr && parent->sorted) {
    auto at = std::upper_bound(siblings.begin(), siblings.end(), node, TextBefore);
    siblings.insert(at, std::move(node));
  } else {
    siblings.push_back(std::move(node));
  }
}

void ProjectExplorer::Resort(Node* parent) {
  if (parent == nullptr || !parent->sorted) return;
  std::stable_sort(parent->children.begin(), parent->children.end(), TextBefore);
}

void ProjectExplorer::Forget(Node* node) {
  for (auto& child : node->children) Forget(child.get());
  if (selected_ == node->key) selected_.clear();
  index_.erase(node->key);
}

int32_t ProjectExplorer::InitImageList(const std::string& Name) {
  if (!failImage_.empty() && failImage_ == Name) {
    failImage_.clear();
    vb::Raise(481, "Invalid picture", "ProjectExplorer");
  }
  std::optional<win::Picture> picture;
  for (int32_t format : {win::CF_BITMAP, win::CF_METAFILEPICT, win::CF_ENHMETAFILE}) {
    if (!picture) picture = win::Clipboard::GetPicture(format);
  }
  if (!picture) vb::Raise(481, "Invalid picture", "ProjectExplorer");
  if (images_.find(Name) == images_.end()) imageOrder_.push_back(Name);
  images_[Name] = *picture;
  return 0;
}

int32_t ProjectExplorer::AddNode(const std::string& KeyParent, const std::string& Text, const std::string& key,
                                 const std::string& Tag, const std::string& ImageName, bool Bold, bool Sorted,
                                 bool HasChilds, int16_t order) {
  if (key.empty() || Find(key) != nullptr) return -1;
  Node* parent = nullptr;
  if (!KeyParent.empty()) {
    parent = Find(KeyParent);
    if (parent == nullptr) return -1;
  }
  auto node = std::make_unique<Node>();
  node->key = key;
  node->text = Text;
  node->tag = Tag;
  node->image = ImageName;
  node->bold = Bold;
  node->sorted = Sorted;
  node->hasChilds = HasChilds;
  node->order = order;
  index_[key] = node.get();
  Place(parent, std::move(node));
  return 0;
}

int32_t ProjectExplorer::DeleteNode(const std::string& key) {
  Node* node = Find(key);
  if (node == nullptr) return -1;
  Forget(node);
  auto& siblings = ChildrenOf(node->parent);
  siblings.erase(std::find_if(siblings.begin(), siblings.end(), [&](const auto& n) { return n.get() == node; }));
  return 0;
}

int32_t ProjectExplorer::RenameNode(const std::string& key, const std::string& NewText, const std::string& NewKey,
                                    const std::string& NewTag, const std::string& NewImageName, bool NewSorted) {
  Node* node = Find(key);
  if (node == nullptr) return -1;
  if (!NewKey.empty() && NewKey != key && Find(NewKey) != nullptr) return -1;
  if (!NewKey.empty() && NewKey != key) {
    index_.erase(key);
    index_[NewKey] = node;
    if (selected_ == key) selected_ = NewKey;
    node->key = NewKey;
  }
  node->text = NewText;
  node->tag = NewTag;
  node->image = NewImageName;
  node->sorted = NewSorted;
  Resort(node);
  Resort(node->parent);
  return 0;
}

int32_t ProjectExplorer::SelectNode(const std::string& key) {
  Node* node = Find(key);
  if (node == nullptr) return -1;
  selected_ = key;
  std::string text = node->text, tag = node->tag;
  auto addIn = AddInObject();
  if (!addIn || clickDepth_ >= kMaxClickDepth) return 0;
  ++clickDepth_;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{clickDepth_};
  addIn->NodeClick(text, key, tag);
  return 0;
}

int32_t ProjectExplorer::GetSelectedNode(std::string& Text, std::string& key, std::string& Tag) {
  Node* node = Find(selected_);
  if (node == nullptr) return -1;
  Text = node->text;
  key = node->key;
  Tag = node->tag;
  return 0;
}

int32_t ProjectExplorer::GetNode(const std::string& key, std::string& Text, std::string& Tag) {
  Node* node = Find(key);
  if (node == nullptr) return -1;
  Text = node->text;
  Tag = node->tag;
  return 0;
}

vb::Variant ProjectExplorer::SendMessage(const std::string& VBProjectName, const std::string& Destination,
                                         const std::string& Sender, const std::string& Message,
                                         const vb::Variant& Params) {
  messages_.push_back(SentMessage{VBProjectName, Destination, Sender, Message, Params});
  if (messageHandler_) return messageHandler_(messages_.back());
  return {};
}

int32_t ProjectExplorer::GetNodeChildCount(const std::string& key, int32_t& Count) {
  Node* node = Find(key);
  if (node == nullptr) return -1;
  Count = static_cast<int32_t>(node->children.size());
  return 0;
}

int32_t ProjectExplorer::GetNodeChildrenInfo(const std::string& key, int32_t InfoType, vb::Variant& Infos) {
  Node* node = Find(key);
  if (node == nullptr) return -1;
  return InfosOf(
      node->children, [&](const Node& n) { return Info(n, InfoType); }, Infos);
}

int32_t ProjectExplorer::GetNodeParentsInfo(const std::string& key, int32_t InfoType, vb::Variant& Infos) {
  Node* node = Find(key);
  if (node == nullptr) return -1;
  std::vector<const Node*> parents;
  for (const Node* p = node->parent; p != nullptr; p = p->parent) parents.push_back(p);
  return InfosOf(
      parents, [&](const Node& n) { return Info(n, InfoType); }, Infos);
}

int32_t ProjectExplorer::GetNodeParentInfo(const std::string& key, int32_t InfoType, vb::Variant& Info) {
  Node* node = Find(key);
  if (node == nullptr) return -1;
  if (node->parent == nullptr) {
    Info = vb::Variant("");
    return 0;
  }
  auto v = this->Info(*node->parent, InfoType);
  if (!v) return -1;
  Info = *v;
  return 0;
}

int32_t ProjectExplorer::AddNodes(const vb::Variant& KeyParents, const vb::Variant& Texts, const vb::Variant& keys,
                                  const vb::Variant& Tags, const vb::Variant& ImageNames, const vb::Variant& Bolds,
                                  const vb::Variant& Sorteds, const vb::Variant& HasChilds, const vb::Variant& Orders) {
  int32_t result = 0;
  int32_t n = Count(keys);
  for (int32_t i = 0; i < n; ++i) {
    vb::Variant order = Element(Orders, i);
    int16_t o = order.Type() == vb::VarType::Integer ? order.AsInteger()
                : order.Type() == vb::VarType::Long  ? static_cast<int16_t>(order.AsLong())
                                                     : int16_t{0};
    int32_t r = AddNode(Text(Element(KeyParents, i)), Text(Element(Texts, i)), Text(Element(keys, i)),
                        Text(Element(Tags, i)), Text(Element(ImageNames, i)), AsFlag(Element(Bolds, i)).value_or(false),
                        AsFlag(Element(Sorteds, i)).value_or(false), AsFlag(Element(HasChilds, i)).value_or(false), o);
    if (r != 0) result = r;
  }
  return result;
}

int32_t ProjectExplorer::RemoveNodes(const vb::Variant& keys) {
  int32_t result = 0;
  for (int32_t i = 0, n = Count(keys); i < n; ++i) {
    if (DeleteNode(Text(Element(keys, i))) != 0) result = -1;
  }
  return result;
}

std::optional<vb::Variant> ProjectExplorer::Info(const Node& node, int32_t infoType) const {
  switch (infoType) {
    case NodeInfo::Key:
      return vb::Variant(node.key);
    case NodeInfo::Text:
      return vb::Variant(node.text);
    case NodeInfo::Tag:
      return vb::Variant(node.tag);
    case NodeInfo::Image:
      return vb::Variant(node.image);
    case NodeInfo::Bold:
      return vb::Variant(node.bold);
    case NodeInfo::Sorted:
      return vb::Variant(node.sorted);
    case NodeInfo::ChildCount:
      return vb::Variant(static_cast<int32_t>(node.children.size()));
    case NodeInfo::HasChilds:
      return vb::Variant(node.hasChilds);
    case NodeInfo::Expanded:
      return vb::Variant(node.expanded);
    default:
      return std::nullopt;
  }
}

int32_t ProjectExplorer::SetInfo(Node& node, int32_t infoType, const vb::Variant& value) {
  switch (infoType) {
    case NodeInfo::Key: {
      if (!value.IsString() || value.AsString().empty()) return -1;
      const std::string& newKey = value.AsString();
      if (newKey == node.key) return 0;
      if (Find(newKey) != nullptr) return -1;
      index_.erase(node.key);
      index_[newKey] = &node;
      if (selected_ == node.key) selected_ = newKey;
      node.key = newKey;
      return 0;
    }
    case NodeInfo::Text:
      if (!value.IsString()) return -1;
      node.text = value.AsString();
      Resort(node.parent);
      return 0;
    case NodeInfo::Tag:
      if (!value.IsString()) return -1;
      node.tag = value.AsString();
      return 0;
    case NodeInfo::Image:
      if (!value.IsString()) return -1;
      node.image = value.AsString();
      return 0;
    default:
      break;
  }
  auto flag = AsFlag(value);
  if (!flag) return -1;
  switch (infoType) {
    case NodeInfo::Bold:
      node.bold = *flag;
      return 0;
    case NodeInfo::Sorted:
      node.sorted = *flag;
      Resort(&node);
      return 0;
    case NodeInfo::HasChilds:
      node.hasChilds = *flag;
      return 0;
    case NodeInfo::Expanded:
      node.expanded = *flag;
      return 0;
    default:
      return -1;
  }
}

int32_t ProjectExplorer::GetNodeInfo(const std::string& key, int32_t InfoType, vb::Variant& Info) {
  Node* node = Find(key);
  if (node == nullptr) return -1;
  auto v = this->Info(*node, InfoType);
  if (!v) return -1;
  Info = *v;
  return 0;
}

int32_t ProjectExplorer::SetNodeInfo(const std::string& key, int32_t InfoType, const vb::Variant& Info) {
  Node* node = Find(key);
  return node == nullptr ? -1 : SetInfo(*node, InfoType, Info);
}

int32_t ProjectExplorer::GetSelectedNodeInfo(int32_t InfoType, vb::Variant& Info) {
  return GetNodeInfo(selected_, InfoType, Info);
}

int32_t ProjectExplorer::SetSelectedNodeInfo(int32_t InfoType, const vb::Variant& Info) {
  return SetNodeInfo(selected_, InfoType, Info);
}

int32_t ProjectExplorer::SetFocusProjectExplorer() {
  ++focusCount_;
  return 0;
}

int32_t ProjectExplorer::ClickNode(const std::string& key) { return SelectNode(key); }

int32_t ProjectExplorer::DblClickNode(const std::string& key) {
  Node* node = Find(key);
  if (node == nullptr) return -1;
  auto addIn = AddInObject();
  return addIn ? addIn->NodeDblClick(node->text, node->key, node->tag) : 0;
}

int32_t ProjectExplorer::ExpandNode(const std::string& key) {
  Node* node = Find(key);
  if (node == nullptr || (node->children.empty() && !node->hasChilds)) return -1;
  node->expanded = true;
  auto addIn = AddInObject();
  std::string text = node->text, tag = node->tag;
  return addIn ? addIn->NodeExpand(text, key, tag) : 0;
}

int32_t ProjectExplorer::CollapseNode(const std::string& key) {
  Node* node = Find(key);
  if (node == nullptr) return -1;
  node->expanded = false;
  return 0;
}

int32_t ProjectExplorer::KeyDownOnNode(const std::string& key, int16_t& KeyCode, int16_t& Shift) {
  Node* node = Find(key);
  if (node == nullptr) return -1;
  auto addIn = AddInObject();
  std::string text = node->text, tag = node->tag;
  return addIn ? addIn->NodeKeyDown(text, key, tag, KeyCode, Shift) : 0;
}

int32_t ProjectExplorer::KeyPressOnNode(const std::string& key, int16_t& KeyAscii) {
  Node* node = Find(key);
  if (node == nullptr) return -1;
  auto addIn = AddInObject();
  std::string text = node->text, tag = node->tag;
  return addIn ? addIn->NodeKeyPress(text, key, tag, KeyAscii) : 0;
}

int32_t ProjectExplorer::KeyUpOnNode(const std::string& key, int16_t& KeyCode, int16_t& Shift) {
  Node* node = Find(key);
  if (node == nullptr) return -1;
  auto addIn = AddInObject();
  std::string text = node->text, tag = node->tag;
  return addIn ? addIn->NodeKeyUp(text, key, tag, KeyCode, Shift) : 0;
}

int32_t ProjectExplorer::MouseUpOnNode(const std::string& key, int16_t Button, int16_t Shift, float X, float y) {
  Node* node = Find(key);
  if (node == nullptr) return -1;
  auto addIn = AddInObject();
  std::string text = node->text, tag = node->tag;
  if (!addIn) return 0;
  addIn->NodeMouseDown(text, key, tag, Button, Shift, X, y);
  return addIn->NodeMouseUp(text, key, tag, Button, Shift, X, y);
}

vb::Variant ProjectExplorer::PostMessageToAddIn(const std::string& Sender, const std::string& Message,
                                                const vb::Variant& Params) {
  auto addIn = AddInObject();
  return addIn ? addIn->GetMessage(Sender, Message, Params) : vb::Variant();
}

bool ProjectExplorer::DropOnNode(const std::string& key, const std::string& text) {
  if (!Find(key)) return false;
  vb::Variant answer = PostMessageToAddIn("ProjectExplorer", "OLEDragDrop",
                                          vb::Variant(vb::SafeArray::FromList({vb::Variant(key), vb::Variant(text)})));
  return answer.IsBoolean() && answer.AsBoolean();
}

std::vector<std::string> ProjectExplorer::ChildKeys(const std::string& key) const {
  std::vector<std::string> keys;
  const Node* parent = nullptr;
  if (!key.empty()) {
    parent = Find(key);
    if (parent == nullptr) return keys;
  }
  for (const auto& child : ChildrenOf(parent)) keys.push_back(child->key);
  return keys;
}

std::vector<std::string> ProjectExplorer::ImageNames() const { return imageOrder_; }

std::optional<win::Picture> ProjectExplorer::Image(const std::string& name) const {
  auto it = images_.find(name);
  if (it == images_.end()) return std::nullopt;
  return it->second;
}

void ProjectExplorer::RenderNode(const Node& node, int depth, bool all, std::string& out) const {
  out += (node.key == selected_) ? '>' : ' ';
  out += std::string(static_cast<size_t>(depth) * 2 + 1, ' ');
  bool hasChildren = !node.children.empty();
  if (hasChildren && node.expanded) {
    out += "[-]";
  } else if (hasChildren || node.hasChilds) {
    out += "[+]";
  } else {
    out += "[ ]";
  }
  out += ' ' + node.text + " <" + node.key + '>';
  if (!node.tag.empty()) out += " tag=\"" + node.tag + '"';
  out += '\n';
  if (!all && !node.expanded) return;
  for (const auto& child : node.children) RenderNode(*child, depth + 1, all, out);
}

std::string ProjectExplorer::Render(bool all) const {
  std::string out;
  for (const auto& node : top_) RenderNode(*node, 0, all, out);
  return out;
}

void ProjectExplorer::Clear() {
  top_.clear();
  index_.clear();
  images_.clear();
  imageOrder_.clear();
  messages_.clear();
  selected_.clear();
  failImage_.clear();
  focusCount_ = 0;
}

}  // namespace studio

#pragma once
// The studio's add-in interface: what an add-in may ask of the studio's project explorer. The
// studio hands one such object to every add-in it initialises (as the ZV4AddIn argument of the
// extensibility interface's Initialize); the component reaches it through its own wrapper.
//
// Rules every implementation keeps:
// - Results are Longs: 0 when the operation did its work, -1 when it could not (a key that names
//   no node, a duplicate key, an info type that cannot be read or set); no operation raises for
//   such a key. By-reference results are written only on success.
// - Info types: 1 key (String), 2 text (String), 3 tag (String), 4 image name (String), 5 bold,
//   6 sorted, 8 has-children mark (Booleans), 7 number of children (Long, read only), 10 expanded
//   state (Boolean).
// - Arrays handed out (children, ancestors) are Variant arrays with lower bound 0; a node without
//   children or ancestors gives Empty.
// - SendMessage receives the further arguments the way the wrapper packs them (one array whose
//   element 0 is the array of the further arguments).
#include <cstdint>
#include <string>

#include "platform/vb/variant.h"

namespace studio {

namespace NodeInfo {
inline constexpr int32_t Key = 1;
inline constexpr int32_t Text = 2;
inline constexpr int32_t Tag = 3;
inline constexpr int32_t Image = 4;
inline constexpr int32_t Bold = 5;
inline constexpr int32_t Sorted = 6;
inline constexpr int32_t ChildCount = 7;
inline constexpr int32_t HasChilds = 8;
inline constexpr int32_t Expanded = 10;
}  // namespace NodeInfo

class ZV4AddIn : public vb::Object {
 public:
  ~ZV4AddIn() override;
  std::string TypeName() const override { return "ZV4AddIn"; }

  virtual int32_t hwndParent() = 0;
  virtual int32_t InitImageList(const std::string& Name) = 0;
  virtual int32_t AddNode(const std::string& KeyParent, const std::string& Text, const std::string& key,
                          const std::string& Tag, const std::string& ImageName, bool Bold, bool Sorted, bool HasChilds,
                          int16_t order = 0) = 0;
  virtual int32_t DeleteNode(const std::string& key) = 0;
  virtual int32_t RenameNode(const std::string& key, const std::string& NewText, const std::string& NewKey,
                             const std::string& NewTag, const std::string& NewImageName, bool NewSorted) = 0;
  virtual int32_t SelectNode(const std::string& key) = 0;
  virtual int32_t GetSelectedNode(std::string& Text, std::string& key, std::string& Tag) = 0;
  virtual int32_t GetNode(const std::string& key, std::string& Text, std::string& Tag) = 0;
  virtual vb::Variant SendMessage(const std::string& VBProjectName, const std::string& Destination,
                                  const std::string& Sender, const std::string& Message, const vb::Variant& Params) = 0;
  virtual int32_t GetNodeChildCount(const std::string& key, int32_t& Count) = 0;
  virtual int32_t GetNodeChildrenInfo(const std::string& key, int32_t InfoType, vb::Variant& Infos) = 0;
  virtual int32_t GetNodeParentsInfo(const std::string& key, int32_t InfoType, vb::Variant& Infos) = 0;
  virtual int32_t GetNodeParentInfo(const std::string& key, int32_t InfoType, vb::Variant& Info) = 0;
  virtual int32_t AddNodes(const vb::Variant& KeyParents, const vb::Variant& Texts, const vb::Variant& keys,
                           const vb::Variant& Tags, const vb::Variant& ImageNames, const vb::Variant& Bolds,
                           const vb::Variant& Sorteds, const vb::Variant& HasChilds, const vb::Variant& Orders) = 0;
  virtual int32_t RemoveNodes(const vb::Variant& keys) = 0;
  virtual int32_t GetNodeInfo(const std::string& key, int32_t InfoType, vb::Variant& Info) = 0;
  virtual int32_t SetNodeInfo(const std::string& key, int32_t InfoType, const vb::Variant& Info) = 0;
  virtual int32_t GetSelectedNodeInfo(int32_t InfoType, vb::Variant& Info) = 0;
  virtual int32_t SetSelectedNodeInfo(int32_t InfoType, const vb::Variant& Info) = 0;
  virtual int32_t SetFocusProjectExplorer() = 0;
};

using ZV4AddInPtr = std::shared_ptr<ZV4AddIn>;

}  // namespace studio

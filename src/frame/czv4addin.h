#pragma once
// CZV4AddIn: the component's one way to the studio's project explorer.
//
// Rules:
// - Every operation forwards to the studio object objZV4AddIn with the same arguments in the same
//   order and returns the studio's Long. While objZV4AddIn is empty every operation does nothing:
//   it returns 0 (SendMessage: Empty) and leaves its by-reference arguments as they were.
// - SendMessage hands the studio an array of exactly one element whose element 0 is the array
//   (lower bound 0) of the further arguments, and always returns Empty.
// - The wrapper traps nothing: an error the studio raises reaches the caller.
// Info types of the node properties: see studio::NodeInfo (1 key, 2 text, 3 tag, 7 child count,
// 10 expanded state).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/studio/addin.h"
#include "platform/vb/variant.h"

class CZV4AddIn {
 public:
  studio::ZV4AddInPtr objZV4AddIn;

  // The studio window the editor form is embedded in; 0 without studio object.
  int32_t hwndParent();
  int32_t InitImageList(const std::string& Name);
  int32_t AddNode(const std::string& KeyParent, const std::string& Text, const std::string& key, const std::string& Tag,
                  const std::string& ImageName, bool Bold, bool Sorted, bool HasChilds, int16_t order = 0);
  int32_t DeleteNode(const std::string& key);
  int32_t RenameNode(const std::string& key, const std::string& NewText, const std::string& NewKey,
                     const std::string& NewTag, const std::string& NewImageName, bool NewSorted);
  int32_t SelectNode(const std::string& key);
  int32_t GetSelectedNode(std::string& Text, std::string& key, std::string& Tag);
  int32_t GetNode(const std::string& key, std::string& Text, std::string& Tag);
  vb::Variant SendMessage(const std::string& VBProjectName, const std::string& Destination, const std::string& Sender,
                          const std::string& Message, std::vector<vb::Variant> furtherArguments = {});
  int32_t GetNodeChildCount(const std::string& key, int32_t& Count);
  int32_t GetNodeChildrenInfo(const std::string& key, int32_t InfoType, vb::Variant& Infos);
  int32_t GetNodeParentsInfo(const std::string& key, int32_t InfoType, vb::Variant& Infos);
  int32_t GetNodeParentInfo(const std::string& key, int32_t InfoType, vb::Variant& Info);
  int32_t AddNodes(const vb::Variant& KeyParents, const vb::Variant& Texts, const vb::Variant& keys,
                   const vb::Variant& Tags, const vb::Variant& ImageNames, const vb::Variant& Bolds,
                   const vb::Variant& Sorteds, const vb::Variant& HasChilds, const vb::Variant& Orders);
  int32_t RemoveNodes(const vb::Variant& keys);
  int32_t GetNodeInfo(const std::string& key, int32_t InfoType, vb::Variant& Info);
  int32_t SetNodeInfo(const std::string& key, int32_t InfoType, const vb::Variant& Info);
  int32_t GetSelectedNodeInfo(int32_t InfoType, vb::Variant& Info);
  int32_t SetSelectedNodeInfo(int32_t InfoType, const vb::Variant& Info);
  int32_t SetFocusProjectExplorer();
};

using CZV4AddInPtr = std::shared_ptr<CZV4AddIn>;

#pragma once
// CHNd and CHNds: the in-memory tree of groups and texts that copying, pasting and deleting work on.
//
// Rules:
// - CHNds keeps its nodes in insertion order; positions count from 1. Add appends without a key;
//   AddCollection appends under the decimal text of the ID and refuses a second node with that ID
//   (457). Item and Delete take a position or a key; a missing one raises 5.
// - Every node is made with its own empty child collection (ndsToAdd).
// - Clear empties the whole tree below the collection. Clearing and destroying walk the tree
//   without recursion, so a tree of any depth is released safely.
// - SourceID is the ID of the row a node was loaded from; a paste gives group nodes the IDs and
//   names of the rows it made, and keeps reading the source rows by SourceID.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/vb/collection.h"
#include "platform/vb/variant.h"

class CHNds;

class CHNd {
 public:
  CHNd();
  std::string Name;
  int32_t ID = 0;
  int16_t NodeType = 0;  // 0 group, 1 text
  bool IsIn = false;     // a group with at least one sub-group
  std::shared_ptr<CHNds> ndsToAdd;
  int32_t NodeDBIdent = 0;  // composite group type of a group, 0 for a text
  int32_t SourceID = 0;
};

using CHNdPtr = std::shared_ptr<CHNd>;

class CHNds {
 public:
  static constexpr int16_t kGroup = 0;
  static constexpr int16_t kText = 1;

  CHNds() = default;
  ~CHNds();
  CHNds(const CHNds&) = delete;
  CHNds& operator=(const CHNds&) = delete;

  // NodeType must fit 16 bits (6 otherwise).
  CHNdPtr Add(const std::string& Name, int32_t ID, int32_t NodeType, bool IsIn, int32_t NdDBIdent = 0);
  void Delete(const vb::Variant& Index);
  CHNdPtr Item(const vb::Variant& Index) const;
  int32_t Count() const { return items_.Count(); }
  CHNdPtr AddCollection(int32_t ID);
  void Clear();

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  vb::Collection<CHNdPtr> items_;
};

using CHNdsPtr = std::shared_ptr<CHNds>;

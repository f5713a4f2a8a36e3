/*
 * Builds the nodes of the group and text tree and takes the tree apart with a work list in place
 * of nested destructors.
 */
#include "model/chnd.h"

#include <limits>
#include <vector>

CHNd::CHNd() : ndsToAdd(std::make_shared<CHNds>()) {}

CHNds::~CHNds() { Clear(); }

CHNdPtr CHNds::Add(const std::string& Name, int32_t ID, int32_t NodeType, bool IsIn, int32_t NdDBIdent) {
  // Checked before the cast, which would otherwise turn 65536 into 0, the type of a group.
  if (NodeType < std::numeric_limits<int16_t>::min() || NodeType > std::numeric_limits<int16_t>::max())
    vb::Raise(vb::err::Overflow);
  auto nd = std::make_shared<CHNd>();
  nd->Name = Name;
  nd->ID = ID;
  nd->SourceID = ID;
  nd->NodeType = static_cast<int16_t>(NodeType);
  nd->IsIn = IsIn;
  nd->NodeDBIdent = NdDBIdent;
  items_.Add(nd);
  return nd;
}

void CHNds::Delete(const vb::Variant& Index) { items_.Remove(Index); }

CHNdPtr CHNds::Item(const vb::Variant& Index) const { return items_.Item(Index); }

CHNdPtr CHNds::AddCollection(int32_t ID) {
  auto nd = std::make_shared<CHNd>();
  nd->ID = ID;
  nd->SourceID = ID;
  // The key is a text: Item("12") finds ID 12, Item(12) the twelfth node.
  items_.Add(nd, std::to_string(ID));
  return nd;
}

void CHNds::Clear() {
  // Detach the children level by level so that releasing a deep tree does not recurse.
  std::vector<CHNdsPtr> pending;
  for (auto& nd : items_)
    if (nd->ndsToAdd && nd->ndsToAdd->Count() > 0) pending.push_back(nd->ndsToAdd);
  items_.Clear();
  while (!pending.empty()) {
    // Grandchildren move to the work list before their parents go, so each collection is already
    // empty when its destructor runs.
    CHNdsPtr nds = std::move(pending.back());
    pending.pop_back();
    for (auto& nd : nds->items_)
      if (nd->ndsToAdd && nd->ndsToAdd->Count() > 0) pending.push_back(nd->ndsToAdd);
    nds->items_.Clear();
  }
}

#pragma once
// MSurfingTree: the node keys of the editor's explorer nodes and the first level of the group tree.
// This module owns the key format; every part of the system reads and writes keys through it.
//
// Rules:
// - Keys count characters (code points), never bytes: the kind is the key's first four characters
//   (the whole key when shorter); the ID is read from the part before the first "/" with those four
//   characters dropped.
// - GetNodeID never fails: a part shorter than five characters, a rest that starts with no decimal
//   number (blanks before it are skipped) or a number outside 32 bits give 0; a fraction is rounded
//   half to even. "IDX0", "IXFT" and "IXFC" give 0.
// - MakeGroupNodeKey: the prefix of the composite type's kind (its low 16 bits), the ID in
//   decimal, then "/" and the digits of bits 18 (negative type), 17 (rename) and 16 (delete).
// - IsNodeDeletable looks at the key's last character only ("1"). GetNodeIcon and
//   GetNodeHelpContext give "Default" and 0 for a prefix they do not know; the root gives help
//   context 10001, or 10038 when its key carries an ID.
// - BuildGroupTree adds the top-level groups below "IDX0" (bold; unsorted only for archive
//   groups), in customer tool-box mode only the user text groups; the groups recordset is closed
//   afterwards, also when it was open before. AddFontsNode and AddFontClassesNode add nothing in
//   customer tool-box mode.
#include <cstdint>
#include <string>

class CInstance;

namespace MSurfingTree {

inline constexpr const char* kRootKey = "IDX0";
inline constexpr const char* kFontsKey = "IXFT";
inline constexpr const char* kFontClassesKey = "IXFC";

std::string GetNodeType(const std::string& key);
int32_t GetNodeID(const std::string& key);
std::string MakeGroupNodeKey(int32_t NodeDBIdent, int32_t ID);
bool IsNodeDeletable(const std::string& key);
std::string GetNodeIcon(const std::string& key);
int32_t GetNodeHelpContext(const std::string& key);

// The nine group kinds the editor's handlers act on ("IDXY" is none of them).
bool IsGroupType(const std::string& nodeType);
// "IDX0" or one of the nine group kinds: the kinds the index-text grid shows.
bool IsTextGridType(const std::string& nodeType);

void InitTree(CInstance& Editinst);
void BuildGroupTree(CInstance& Editinst);
void AddFontsNode(CInstance& Editinst);
void AddFontClassesNode(CInstance& Editinst);

}  // namespace MSurfingTree

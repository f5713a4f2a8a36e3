#pragma once
// CDoubleNames: the set of names in use in one scope (the texts of a group, the sub-groups of a
// group, all fonts, all font classes). Membership is without regard to letter case; nothing is
// trimmed. The generators return a free name without reserving it.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

namespace db {
class Recordset;
}

class CDoubleNames {
 public:
  // Empties the set, then loads the field "Name" of every row (duplicates and values that cannot
  // be names are skipped); the recordset is left on its first row. Never fails.
  void Names(db::Recordset& rs);
  // Raises 5 when the name is not in the set.
  void DeleteName(std::string_view name);
  // False when the name is already in the set.
  bool AddName(std::string_view name);
  // True when the set now holds newName in place of oldName, or when both are identical; False
  // when newName is taken (also by oldName itself: a change of letter case alone is refused).
  bool ChangeName(std::string_view oldName, std::string_view newName);
  // True when the name is free.
  bool TestName(std::string_view name) const;
  // fixedNamePart, else fixedNamePart followed by 1, 2, ... (in parentheses with withBrackets).
  // Raises overflow (6) past 32767.
  std::string GetIndexedTemplateName(std::string_view fixedNamePart, bool withBrackets = false) const;
  // A free name for a copy: the base name, else "CopyOf" + base, else "Copy(k)Of" + base, in the
  // words of the user-interface language. Never empty: a copy of a name that is only a copy
  // prefix starts from the copy prefix itself. Never longer than a name field holds: a prefixed
  // candidate keeps only as much of the base as fits.
  std::string CopyName(std::string_view orgName) const;

  int32_t Count() const { return static_cast<int32_t>(names_.size()); }
  void Clear() { names_.clear(); }

 private:
  std::unordered_set<std::string> names_;  // case-folded
};

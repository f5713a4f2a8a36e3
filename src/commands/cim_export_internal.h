#pragma once
// Shared by the source files of CImExport only: tags, the statements of the global commands and
// the reading of their parameters.
//
// The statements are SQLite's. They hold no "|" (it would end the script field) and put a blank
// after every parameter reference (a reference ends at a blank or "'"). Group trees are walked by
// recursive queries, so they have no depth limit.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vb/error.h"
#include "platform/vb/scope.h"
#include "platform/vb/variant.h"

namespace cim_export {

inline constexpr const char* kTagGroups = "<IndexGroups>";
inline constexpr const char* kTagTexts = "<IndexTexts>";
inline constexpr const char* kTagFonts = "<Fonts>";
inline constexpr const char* kTagFontClasses = "<FontClasses>";

// "Provider=...;Data Source=<file>;Mode=Read|Write|Share Deny None;"
std::string ProjectConnectionString(const std::string& file);

using vb::IgnoreFailure;

// The ID of the group whose full name is @FullName (groups reachable from the top only).
std::string GroupIDQuery();
// The ID of the text whose full name is @FullName.
std::string TextIDQuery();
// One row (Fine) unless the parent chain above @GroupID loops.
std::string GroupLoopCheck();
// The full name of the group @SelGroupParentID (no row for 0).
std::string ParentFullNameQuery();
// The group rows and the text rows of a copy of @GroupID, FullName relative to @FirstName.
std::string GroupCopyQuery(bool subGroups);
std::string TextCopyQuery(bool subGroups);
// The group tree below and with @GroupID, for the statements of a delete.
std::string GroupTree();

// Parameters of a command. A list is a one-dimensional array; Count is its number of elements
// (1 for a single value, 0 for Empty).
bool IsList(const vb::Variant& params);
int32_t Count(const vb::Variant& params);
vb::Variant Element(const vb::Variant& params, int32_t index);
// Element `index` as text: strings as they are, numbers and Booleans as their text; Null, Empty,
// arrays and objects raise 13 naming the element (`what`).
std::string TextElement(const vb::Variant& params, int32_t index, const std::string& what);
bool BoolElement(const vb::Variant& params, int32_t index, const std::string& what);
// A whole number: an integer, a Double without fraction or decimal digits as text; else 13.
int32_t WholeNumber(const vb::Variant& value, const std::string& what);

// "'x' is no tag of the definition text" unless the tag is one of the four.
void CheckTag(const std::string& tag);

}  // namespace cim_export

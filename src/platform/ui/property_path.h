#pragma once
// Property access by a settings path such as Item("tdbI").Splits(1).Columns("Name").Width.
//
// Rules callers rely on:
// - The path is split at every "." (also inside parentheses or quotes). A component is a member
//   name, optionally with one argument: the text after the component's first "(" up to its last
//   character. The argument, its leading blanks removed, is a number when it starts with a digit
//   (a "," counts as decimal point; the longest leading number is taken) and is then passed as a
//   16-bit integer, rounded half to even (6, overflow, outside -32768..32767); any other argument
//   is a quoted name and is passed as a string without its first and last characters.
// - The last component is always a plain member name. A first component "me" (any case) is skipped.
// - Every component but the last is read with GetProperty (with its argument, if any) and must
//   give an object (424, object required, otherwise); the last one is read with GetProperty or set
//   with LetProperty on that object, the value passed unchanged.
// - Errors of the members (438 for a missing one, 730, 380, ...) reach the caller unchanged; the
//   caller decides whether a failing path is ignored.
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/variant.h"

namespace ui {

struct PathStep {
  std::string member;
  bool hasArgument = false;
  vb::Variant argument;
};

// The member accesses of a path ("me" already skipped); 5 for an empty path or component.
std::vector<PathStep> ParsePropertyPath(std::string_view path);

vb::Variant GetPropertyByPath(const vb::ObjectPtr& root, std::string_view path);
void SetPropertyByPath(const vb::ObjectPtr& root, std::string_view path, const vb::Variant& value);

}  // namespace ui

/*
 * Turns a dotted settings path into member accesses and runs them by name against a tree of
 * objects. ParsePropertyPath splits the text and hands what stands in parentheses to Argument,
 * which uses LeadingNumber for numeric ones. Walk follows the steps up to the object that owns the
 * last member, and the two public functions read or write that member there. Nothing is kept
 * between calls, so a path is parsed again on each use.
 */
#include "platform/ui/property_path.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/ui/widget.h"

namespace ui {

namespace {

// The longest leading number of a text that starts with a digit ("," read as "."); blanks, tabs
// and line feeds inside are skipped, an exponent may follow with "E" or "D".
double LeadingNumber(std::string_view s) {
  // Collects a cleaned copy for strtod: "1 2,5x" becomes "12.5" and "1D2" becomes "1e2".
  std::string digits;
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  };
  auto takeDigits = [&] {
    size_t n = 0;
    for (;;) {
      skipBlanks();
      if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        digits += s[i++];
        ++n;
      } else {
        return n;
      }
    }
  };
  takeDigits();
  size_t mark = i;
  skipBlanks();
  if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
    std::string saved = digits;
    digits += '.';
    ++i;
    // A separator without a digit after it is given back, so "3.E2" reads as 3: the exponent test
    // then meets the "." again.
    if (takeDigits() == 0) digits = saved, i = mark;
  } else {
    i = mark;
  }
  mark = i;
  skipBlanks();
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::string saved = digits;
    digits += 'e';
    ++i;
    skipBlanks();
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) digits += s[i++];
    if (takeDigits() == 0) digits = saved, i = mark;
  }
  return std::strtod(digits.c_str(), nullptr);
}

vb::Variant Argument(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.empty() && std::isdigit(static_cast<unsigned char>(text.front()))) {
    double d = std::nearbyint(LeadingNumber(text));
    // Tested after rounding: 32767.4 passes as 32767, while 32767.5 overflows.
    if (d < -32768.0 || d > 32767.0) vb::Raise(vb::err::Overflow);
    return static_cast<int16_t>(d);
  }
  // Without this test size() - 2 would wrap, and substr would throw on an empty text.
  if (text.size() < 2) return std::string();
  return std::string(text.substr(1, text.size() - 2));
}

vb::ObjectPtr Walk(const vb::ObjectPtr& root, const std::vector<PathStep>& steps) {
  if (!root) vb::Raise(vb::err::ObjectVariableNotSet);
  vb::ObjectPtr current = root;
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    const PathStep& s = steps[i];
    vb::Variant v = s.hasArgument ? current->GetProperty(s.member, std::span<const vb::Variant>(&s.argument, 1))
                                  : current->GetProperty(s.member);
    if (!v.IsObject() || !v.AsObject()) vb::Raise(vb::err::ObjectRequired, "Object required: " + s.member);
    current = v.AsObject();
  }
  return current;
}

}  // namespace

std::vector<PathStep> ParsePropertyPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = path.find('.', start);
    parts.push_back(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (!parts.empty() && SameName(parts.front(), "me")) parts.erase(parts.begin());
  // Reached when the path is just "me"; an empty path yields one empty part and fails at the
  // member check below.
  if (parts.empty()) vb::Raise(vb::err::InvalidProcedureCall, "empty settings path");
  std::vector<PathStep> steps;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string_view p = parts[i];
    PathStep step;
    size_t open = p.find('(');
    if (i + 1 < parts.size() && open != std::string_view::npos && !p.empty()) {
      step.member = std::string(p.substr(0, open));
      step.hasArgument = true;
      // For Columns(3) the "(" is at 7 and the size is 10, so one character from 8 is taken. A
      // component ending in "(" gives an empty argument instead of a wrapped length.
      std::string_view arg =
          open + 1 <= p.size() - 1 ? p.substr(open + 1, p.size() - 1 - (open + 1)) : std::string_view{};
      step.argument = Argument(arg);
    } else {
      step.member = std::string(p);
    }
    if (step.member.empty()) vb::Raise(vb::err::InvalidProcedureCall, "empty member in " + std::string(path));
    steps.push_back(std::move(step));
  }
  return steps;
}

vb::Variant GetPropertyByPath(const vb::ObjectPtr& root, std::string_view path) {
  std::vector<PathStep> steps = ParsePropertyPath(path);
  vb::ObjectPtr last = Walk(root, steps);
  return last->GetProperty(steps.back().member);
}

void SetPropertyByPath(const vb::ObjectPtr& root, std::string_view path, const vb::Variant& value) {
  std::vector<PathStep> steps = ParsePropertyPath(path);
  // The owner is found first, so a failing step on the way leaves the target property unwritten.
  vb::ObjectPtr last = Walk(root, steps);
  last->LetProperty(steps.back().member, value);
}

}  // namespace ui

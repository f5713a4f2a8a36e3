// The statements and parameter rules of the global commands.
#include <cmath>

#include "commands/cim_export_internal.h"
#include "commands/value_text.h"
#include "platform/vb/conversions.h"

namespace cim_export {

// The Mode value contains "|", which ends a script field, so this string cannot be written
// directly into a script line.
std::string ProjectConnectionString(const std::string& file) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";Mode=Read|Write|Share Deny None;";
}

namespace {

// The walk from the top down to the group @FullName names, following only the groups whose full
// name is that name or begins it (so it reads as few rows as the path is long).
const char* const kNamePath =
    "WITH RECURSIVE path(ID, FullName) AS ("
    "SELECT ID, Name FROM TidxGroups WHERE ParentID = 0 AND (Name = @FullName COLLATE NOCASE "
    "OR printf('%s.', Name) = substr(@FullName , 1, length(Name) + 1) COLLATE NOCASE) "
    "UNION ALL "
    "SELECT c.ID, printf('%s.%s', path.FullName, c.Name) FROM TidxGroups AS c JOIN path ON c.ParentID = path.ID "
    "WHERE printf('%s.%s', path.FullName, c.Name) = @FullName COLLATE NOCASE "
    "OR printf('%s.%s.', path.FullName, c.Name) = "
    "substr(@FullName , 1, length(path.FullName) + length(c.Name) + 2) COLLATE NOCASE) ";

// The copied group's name as the first level: below its parent's full name (@FirstName), or alone
// for a group at the top.
const char* const kCopyRoot = "printf('%s%s', iif(@SelGroupParentID = 0, '', @FirstName ), Name)";

// The starting group may have any Type, but below it only groups of Type 0 are followed. FullName
// and Depth grow with each level, so a parent loop would never end the recursion; GroupLoopCheck
// tests for that. Its look upwards is enough: each group has one parent, so a loop met below
// @GroupID must contain @GroupID itself.
std::string CopyTree() {
  return std::string("WITH RECURSIVE tree(ID, FullName, Type, Depth) AS (SELECT ID, ") + kCopyRoot +
         ", Type, 0 FROM TidxGroups WHERE ID = @GroupID "
         "UNION ALL SELECT c.ID, printf('%s.%s', tree.FullName, c.Name), c.Type, tree.Depth + 1 "
         "FROM TidxGroups AS c JOIN tree ON c.ParentID = tree.ID WHERE c.Type = 0) ";
}

}  // namespace

// For "A.B" the path holds A, because "A." begins the name, and then A.B. The final WHERE drops
// such ancestors. A name may itself contain a dot, so several groups can match, and the order by
// ID puts the lowest first.
std::string GroupIDQuery() {
  return std::string(kNamePath) + "SELECT ID FROM path WHERE FullName = @FullName COLLATE NOCASE ORDER BY ID";
}

// The text's full name drives the same walk: for "A.B.t" the path holds A and A.B, and the join
// then finds the text t in A.B.
std::string TextIDQuery() {
  return std::string(kNamePath) +
         "SELECT TidxTexts.ID FROM path JOIN TidxTexts ON TidxTexts.ParentID = path.ID "
         "WHERE printf('%s.%s', path.FullName, TidxTexts.Name) = @FullName COLLATE NOCASE ORDER BY TidxTexts.ID";
}

// Without a loop, a chain among N groups has at most N rows, so Steps ends at N - 1 or below. Only
// a loop gets past N: with 3 groups it climbs to 4, where the recursion stops, and no row comes
// back. A @GroupID that does not exist has no chain and also yields the row, so this is no test of
// existence.
std::string GroupLoopCheck() {
  return "WITH RECURSIVE up(ID, ParentID, Steps) AS (SELECT ID, ParentID, 0 FROM TidxGroups WHERE ID = @GroupID "
         "UNION ALL SELECT p.ID, p.ParentID, up.Steps + 1 FROM TidxGroups AS p JOIN up ON p.ID = up.ParentID "
         "WHERE up.Steps <= (SELECT count(*) FROM TidxGroups)) "
         "SELECT 1 AS Fine WHERE NOT EXISTS (SELECT 1 FROM up WHERE Steps > (SELECT count(*) FROM TidxGroups))";
}

// Climbs from the parent and puts each ancestor's name in front: "B" becomes "A.B". Only the row
// that reached the top is returned, so a chain with a missing ancestor gives none. A parent loop
// would keep the recursion running.
std::string ParentFullNameQuery() {
  return "WITH RECURSIVE up(ID, ParentID, FullName) AS (SELECT ID, ParentID, Name FROM TidxGroups "
         "WHERE ID = @SelGroupParentID "
         "UNION ALL SELECT p.ID, p.ParentID, printf('%s.%s', p.Name, up.FullName) FROM TidxGroups AS p "
         "JOIN up ON p.ID = up.ParentID) SELECT FullName FROM up WHERE ParentID = 0";
}

// @FirstName has to bring its own dot, since the root name is joined without one: "A." and "B"
// give "A.B", and cutting the length of "A." leaves "B". Ordering by depth puts parents before
// their subgroups, which the paste relies on when it seeks each parent.
std::string GroupCopyQuery(bool subGroups) {
  if (!subGroups)
    return std::string("SELECT substr(") + kCopyRoot +
           ", length(@FirstName ) + 1) AS FullName, TidxGroups.* FROM TidxGroups WHERE ID = @GroupID ";
  // The copied group itself only when it has a parent; every row a user text group.
  return CopyTree() +
         "SELECT substr(tree.FullName, length(@FirstName ) + 1) AS FullName, TidxGroups.* FROM tree "
         "JOIN TidxGroups ON TidxGroups.ID = tree.ID WHERE TidxGroups.Type = 0 "
         "AND (tree.Depth > 0 OR @SelGroupParentID <> 0) ORDER BY tree.Depth, TidxGroups.ID";
}

// Unlike the group rows, the texts directly in the copied group are included even when it stands
// at the top. If @FirstName is "B.", the text "B.t" of a top group B comes out as "t", which a
// paste puts directly into its target.
std::string TextCopyQuery(bool subGroups) {
  if (!subGroups)
    return "SELECT substr(printf('%s%s.%s', iif(@SelGroupParentID = 0, '', @FirstName ), g.Name, TidxTexts.Name), "
           "length(@FirstName ) + 1) AS FullName, TidxTexts.* FROM TidxTexts JOIN TidxGroups AS g "
           "ON g.ID = TidxTexts.ParentID WHERE TidxTexts.ParentID = @GroupID ORDER BY TidxTexts.ID";
  return CopyTree() +
         "SELECT substr(printf('%s.%s', tree.FullName, TidxTexts.Name), length(@FirstName ) + 1) AS FullName, "
         "TidxTexts.* FROM tree JOIN TidxTexts ON TidxTexts.ParentID = tree.ID WHERE tree.Type = 0 "
         "ORDER BY TidxTexts.ID";
}

// UNION drops IDs already found, so this recursion ends even in a parent loop. Unlike CopyTree it
// follows groups of every Type.
std::string GroupTree() {
  return "WITH RECURSIVE tree(ID) AS (SELECT @GroupID "
         "UNION SELECT c.ID FROM TidxGroups AS c JOIN tree ON c.ParentID = tree.ID) ";
}

// ---------------------------------------------------------------------------------------------

bool IsList(const vb::Variant& params) {
  const vb::Variant& v = vb::ValueOf(params);
  return v.IsArray() && !v.IsByteArray() && v.AsArray().Dimensions() == 1;
}

// A byte array counts as one value, and so does Null. A table is refused here, whereas IsList
// merely answers false for it.
int32_t Count(const vb::Variant& params) {
  const vb::Variant v = vb::ValueOf(params);
  if (v.IsEmpty()) return 0;
  if (v.IsArray() && !v.IsByteArray()) {
    if (v.AsArray().Dimensions() != 1)
      vb::Raise(vb::err::TypeMismatch, "The parameters are a table, not a list of values");
    return static_cast<int32_t>(v.AsArray().Data().size());
  }
  return 1;
}

// A single value behaves like a list of one. The index is the position in the data counted from 0,
// whatever lower bound the array has.
vb::Variant Element(const vb::Variant& params, int32_t index) {
  const vb::Variant v = vb::ValueOf(params);
  if (!IsList(v)) {
    if (index != 0) vb::Raise(vb::err::SubscriptOutOfRange);
    return v;
  }
  const auto& data = v.AsArray().Data();
  if (index < 0 || static_cast<size_t>(index) >= data.size()) vb::Raise(vb::err::SubscriptOutOfRange);
  return vb::ValueOf(data[static_cast<size_t>(index)]);
}

namespace {
// Being noreturn, it lets BoolElement end in its catch block without a return value.
[[noreturn]] void RaiseElement(int32_t index, const std::string& what, const std::string& problem) {
  vb::Raise(vb::err::TypeMismatch, "parameter " + std::to_string(index) + " (" + what + ") " + problem);
}
}  // namespace

std::string TextElement(const vb::Variant& params, int32_t index, const std::string& what) {
  vb::Variant v = Element(params, index);
  if (v.IsString()) return v.AsString();
  if (v.IsNull()) RaiseElement(index, what, "is Null");
  if (v.IsEmpty()) RaiseElement(index, what, "is Empty");
  if (v.IsArray() || v.IsObject()) RaiseElement(index, what, "is no text");
  return ValueText::TextOf(v);
}

// Empty is not refused here, unlike in TextElement, but goes to CBool. A conversion error is
// replaced by one that names the parameter.
bool BoolElement(const vb::Variant& params, int32_t index, const std::string& what) {
  vb::Variant v = Element(params, index);
  if (v.IsNull()) RaiseElement(index, what, "is Null");
  if (v.IsArray() || v.IsObject()) RaiseElement(index, what, "is no truth value");
  try {
    return vb::CBool(v);
  } catch (const vb::Error&) {
    RaiseElement(index, what, "is no truth value");
  }
}

int32_t WholeNumber(const vb::Variant& value, const std::string& what) {
  vb::Variant v = vb::ValueOf(value);
  // The lambda never returns; its int32_t result only lets the cases write "return refuse()".
  auto refuse = [&]() -> int32_t {
    const bool number = v.Type() == vb::VarType::Single || v.Type() == vb::VarType::Double;
    vb::Raise(vb::err::TypeMismatch, what + " is no whole number: " +
                                         (v.IsString() ? "'" + v.AsString() + "'"
                                          : number     ? ValueText::TextOf(v)
                                                       : v.TypeName()));
  };
  switch (v.Type()) {
    case vb::VarType::Byte:
    case vb::VarType::Integer:
    case vb::VarType::Long:
      return vb::CLng(v);
    case vb::VarType::Single:
    case vb::VarType::Double: {
      double d = v.Type() == vb::VarType::Single ? v.AsSingle() : v.AsDouble();
      // 3.0 and -3.0 pass, while 2.5, NaN and infinity do not. The finite test and the limit keep
      // the cast below within range.
      if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 2147483647.0) return refuse();
      return static_cast<int32_t>(d);
    }
    case vb::VarType::String: {
      std::string_view t = ValueText::TrimBlanks(v.AsString());
      // Digits only, so a sign is refused: "42" passes, "-42" does not. Ten digits always fit into
      // 64 bits, so stoll cannot overflow, and "2147483648" is caught by the comparison after it.
      if (t.empty() || t.size() > 10 || t.find_first_not_of("0123456789") != std::string_view::npos) return refuse();
      int64_t n = std::stoll(std::string(t));
      if (n > 2147483647LL) return refuse();
      return static_cast<int32_t>(n);
    }
    default:
      return refuse();
  }
}

// The comparison is exact, with angle brackets and case: "Fonts" and "<fonts>" are both refused.
// Paste compares with the same constants afterwards.
void CheckTag(const std::string& tag) {
  if (tag == kTagGroups || tag == kTagTexts || tag == kTagFonts || tag == kTagFontClasses) return;
  vb::Raise(vb::err::InvalidProcedureCall, "'" + tag + "' is no tag of the definition text");
}

}  // namespace cim_export

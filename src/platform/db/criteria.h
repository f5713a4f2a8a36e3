#pragma once
// Criteria of Filter and Find: parsed here, never pasted into SQL.
//
// Rules this file guarantees:
// - Grammar: expr := term {OR term}; term := factor {AND factor}; factor := NOT factor | "(" expr ")"
//   | field op value | field [NOT] LIKE value | field IS [NOT] NULL. op is = <> < > <= >= (also
//   "=<", "=>"). A field is a name, a [bracketed name] or "Table.Column". A value is a number (with
//   sign), 'text' or "text" (a doubled quote inside stands for one), #date#, True, False, Null, or
//   an unquoted word running up to the next blank or ")" ("Name=@New@"). A date's parts are at most
//   four digits each.
// - Anything else raises 3001 (invalid argument); a field that the recordset lacks raises 3001 too,
//   and so do parentheses nested deeper than kMaxNesting.
// - Chains of AND (of OR) are one node with all their terms, and NOT NOT x is x, so neither a long
//   chain nor a run of NOTs makes the tree deep: parsing, evaluating and destroying recurse only as
//   deep as the parentheses nest.
// - Evaluate and ToSql give the same answers: text compares without regard to case (the NOCASE
//   collation), numbers by value, Booleans as True/False, and a Null field never compares equal or
//   unequal to anything (only IS NULL matches it).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/variant.h"

namespace db {

struct ColumnInfo;

struct CriteriaNode {
  enum class Kind { And, Or, Not, Compare, Like, IsNull, IsNotNull };
  enum class Op { Eq, Ne, Lt, Gt, Le, Ge };
  Kind kind = Kind::Compare;
  Op op = Op::Eq;
  std::vector<std::unique_ptr<CriteriaNode>> terms;  // And/Or: two or more; Not: one
  std::string field;                                 // as written
  int column = -1;                                   // resolved field index
  vb::Variant value;                                 // the literal as typed by its form
  std::string literalText;                           // the literal as written (quotes removed)
  bool literalIsText = false;                        // quoted or an unquoted word that is no number
};

class Criteria {
 public:
  static constexpr int kMaxNesting = 100;

  // Parses criteria; `resolve` gives the field index of a name (-1 when there is none).
  static Criteria Parse(std::string_view text, const std::function<int(std::string_view)>& resolve);

  // Whether a row with these field values matches; `columns` gives the field types.
  bool Evaluate(const std::vector<vb::Variant>& row, const std::vector<ColumnInfo>& columns) const;
  // An SQL condition over quoted column names with "?" placeholders; values appended to `binds`.
  std::string ToSql(const std::vector<ColumnInfo>& columns, std::vector<vb::Variant>& binds) const;
  // Whether SQLite's parser takes ToSql's condition (its stack, expression depth and number of
  // values are bounded); where it does not, rows are tested with Evaluate instead.
  bool FitsSql() const { return fitsSql_; }

  const CriteriaNode& Root() const { return *root_; }

 private:
  std::shared_ptr<CriteriaNode> root_;
  bool fitsSql_ = true;
};

// True when a value of a field of this type matches the literal of a comparison (Evaluate's rule).
bool CompareFieldValue(const vb::Variant& fieldValue, const ColumnInfo& column, CriteriaNode::Op op,
                       const CriteriaNode& literal);

}  // namespace db

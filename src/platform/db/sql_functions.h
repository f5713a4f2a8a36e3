#pragma once
// Text comparison and SQL functions shared by the SQLite handles and the criteria of this layer.
//
// Rules this file guarantees:
// - CompareText orders texts by their code points after simple case folding (ICU, as
//   vb::TextEquals), so "Motor", "MOTOR" and "motor" are equal; it is the NOCASE collation of every
//   handle this layer opens.
// - LikeMatch is the criteria LIKE: "*" and "%" match any run of characters, "?" and "_" one
//   character, compared without regard to case.
// - SqlVal (the SQL function Val) is the language's vb::Val on text (blanks skipped, "&H"/"&O",
//   exponent E or D, stops at the first character that cannot continue the number, 0 when none).
#include <string_view>

struct sqlite3;

namespace db {

int CompareText(std::string_view a, std::string_view b);
bool TextEqual(std::string_view a, std::string_view b);
// The folded form of a text: equal folded forms <=> TextEqual (a hash key for names).
std::string FoldText(std::string_view s);
bool LikeMatch(std::string_view pattern, std::string_view value);
double SqlVal(std::string_view text);

// The collation name text columns are declared with.
inline constexpr const char* kTextCollation = "NOCASE";

}  // namespace db

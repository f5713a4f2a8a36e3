#pragma once
// Typing of script values for their fields, and the stored form of language-column texts.
//
// Rules:
// - ConvertFieldValue (script lines): whole-number and decimal fields (2, 3, 14) take the text's
//   leading number ("." only; "1,5" -> 1), rounded half to even; single/double (4, 5) read the
//   text in the user's number format and refuse what is no number there, "" included (13);
//   currency (6) reads "," or "." as decimal sign; Booleans (11) take the runtime's truth value and
//   refuse "" (13); text and every other type pass unchanged. Null passes unchanged; a value that
//   is already a number is not read as text again.
// - ConvertRowValue (definition-text records): numbers (2-5) the leading number as Double,
//   Booleans True when that number is not 0 ("-1" true, "True" false), text (202) without NULs
//   and, for a TidxTexts column beginning with "L", in the stored form; long binary (205) pairs of
//   hex digits ("" or odd length -> Null); other types Empty. Never fails.
// - Stored form: a language column "L<lcid>" holds its text as the bytes of the locale's ANSI
//   code page, one system-ANSI character per byte. A column whose locale has no code page leaves
//   text unchanged. Where a conversion cannot be made (a code page this system does not convert,
//   or a "stored" text holding characters the system code page lacks) the text comes back
//   unchanged rather than damaged.
// - Characters a language's code page lacks are stored as "?"; the caller learns which (`lost`:
//   each once, "" when none), so that no text loses characters without notice.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vb/variant.h"

namespace FieldValues {

vb::Variant ConvertFieldValue(int32_t dataType, const vb::Variant& value);
// `lost`, when given, receives the characters a language column's code page lacks.
vb::Variant ConvertRowValue(std::string_view text, int32_t dataType, std::string_view baseTable,
                            std::string_view baseColumn, std::string* lost = nullptr);

// The code page of a language column: the default ANSI code page of the locale named by the
// number after the column name's first character; 0 when none.
int ColumnCodePage(std::string_view columnName);
std::string ConvertUnicode2Ansi(std::string_view sUnicode, std::string_view columnName, std::string* lost = nullptr);
std::string ConvertAnsi2Unicode(std::string_view sAnsi, std::string_view columnName);

}  // namespace FieldValues

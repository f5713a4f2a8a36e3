#pragma once
// MTextLength: text parameters with their samples, and the check that every linked text fits the
// controls that show it, in every project language.
//
// Rules of the parameters:
// - A field runs from one "@" to the next; fields pair from the start of the text (1st and 2nd "@",
//   3rd and 4th, ...); a last "@" without a partner is plain text. Inside a field: prefix digits
//   (skipped), one letter, width digits, optionally "." and precision digits, then the rest.
// - Samples: V v F f: w zeros (default 5), then "." and p zeros when a precision is given; d D R r:
//   w-1 blanks and "0" (5); H h: zeros and "F" (4); X x: blanks and "F" (4); Q q: zeros and "8"
//   (6); O o: blanks and "8" (6); B b: zeros and "1" (16); Z z: blanks and "1" (16); T t: zeros and
//   "T" (16); S s: blanks and "T" (16); I i G g: the rest; anything else: "". For the letters with a
//   fixed last character a width of 0 counts as 1.
// - Widths and precisions read from a text are bounded: at most 1000 each, so no field can ask for
//   more (a larger number counts as 1000).
// - Positions of FindAtPair count characters from 1.
//
// Rules of the check:
// - Every connection whose text and control exist is measured in every project language, in the
//   control's font for that language: the font of its font class's font for the language, or the
//   control's own font string when it has no font class. "\n" (backslash, n) is a line break;
//   parameter fields are measured as written. A text fits when neither its height nor its width
//   (twips) exceeds the control's client size; each misfit gives one report line (text 1201).
// - The stored text is read as the font shows it: by the code page of the font's character set, or
//   by the language's code page when the character set names none (default, symbol, OEM).
// - Nothing to measure (no connections, texts or controls) ends the check silently. Empty font or
//   form tables do not: a control whose font class, font or font-class column is missing is
//   measured in its own font string (or the default font) and reported once per language as a
//   dangling font reference; that is no error. A language without its column in TidxTexts is
//   measured as empty text.
// - The report window is shown modally at the end with the report: an empty first line, then one
//   line per misfit in connection order, each connection's languages in project order.
#include <cstdint>
#include <string>

#include "platform/text/measure.h"

namespace db {
class DataEnvironment;
}
namespace ui {
struct Font;
}
class CDBLanguages;

namespace MTextLength {

inline constexpr int32_t kMaxParameterWidth = 1000;

std::string ExpandPlaceholders(const std::string& Text);
bool FindAtPair(const std::string& Text, int32_t position, int32_t& start, int32_t& end);
std::string PlaceholderSample(const std::string& field);
std::string LeadingDigits(const std::string& Text);

// One text, language and control to measure.
struct MeasureRecord {
  std::string Text;  // as stored
  int32_t TextID = 0;
  int32_t ClientWidth = 0;
  int32_t ClientHeight = 0;
  std::string ControlName;
  text::FontSpec Font;
  int32_t ControlID = 0;
  int32_t Charset = 0;         // of the font: decides how the stored text is read
  std::string LanguageColumn;  // "L1031": its code page when the character set names none
};

void CheckTextLengths(db::DataEnvironment& ADO, const CDBLanguages& languages);
// The measuring font of a font.
text::FontSpec FontSpecOf(const ui::Font& font);
// The size of a stored text of a language column in a font, read and broken into lines as the
// check reads it (the index-text grid's colouring measures the same way).
text::TextExtent MeasureStoredText(const std::string& stored, const text::FontSpec& font, const std::string& column);
// Measures one record; true when it fits (a misfit is logged).
bool MeasureText(const MeasureRecord& record);
void AppendLog(const std::string& line, int32_t level, bool flush);
void FlushLog(const std::string& text);
// Empties the report buffer (a new thread; tests).
void ResetLog();

}  // namespace MTextLength

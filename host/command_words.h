#pragma once
// The words of a command line, as every command of the studio reads them.
//
// Rules:
// - Words are separated by blanks and tabs (a line's carriage return is dropped).
// - A word that starts with a double quote runs to the closing quote and may hold blanks; the
//   quotes go, and \n, \r, \t, \" and \\ inside stand for a line break, carriage return, tab,
//   quote and backslash. A word whose closing quote is missing stays as it was typed.
// - With maxWords, the last word is the rest of the line as typed (blanks at its ends dropped), for
//   commands that read it themselves (JSON, a text to type).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace host {

std::vector<std::string> CommandWords(const std::string& line, size_t maxWords = 0);

// A text as typed: as it stands, or in double quotes with the escapes above; none when the closing
// quote is missing or text follows it.
std::optional<std::string> Unquote(const std::string& text);

}  // namespace host

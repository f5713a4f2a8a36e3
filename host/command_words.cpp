/*
 * Splits a command line into words in one pass from left to right. CommandWords and Unquote share
 * QuotedEnd for the escapes, but differ on a bad quote: CommandWords falls back to the typed
 * characters, Unquote returns nothing.
 */
#include "command_words.h"

namespace host {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The quoted text that starts at `p` (a quote): its end after the closing quote, or npos.
size_t QuotedEnd(const std::string& text, size_t p, std::string& out) {
  out.clear();
  for (size_t i = p + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') return i + 1;
    if (c == '\\' && i + 1 < text.size()) {
      const char n = text[++i];
      // An unlisted escape yields the character itself, which also covers \" and \\.
      out += n == 'n' ? '\n' : n == 'r' ? '\r' : n == 't' ? '\t' : n;
    } else {
      out += c;
    }
  }
  return std::string::npos;
}

}  // namespace

std::vector<std::string> CommandWords(const std::string& line, size_t maxWords) {
  std::vector<std::string> words;
  size_t p = 0;
  while (p < line.size()) {
    while (p < line.size() && IsBlank(line[p])) ++p;
    if (p >= line.size()) break;
    // With maxWords 2, the line: say "a b" gives say and "a b", quotes kept.
    if (maxWords && words.size() + 1 == maxWords) {
      std::string rest = line.substr(p);
      while (!rest.empty() && IsBlank(rest.back())) rest.pop_back();
      words.push_back(rest);
      break;
    }
    std::string quoted;
    if (line[p] == '"') {
      size_t end = QuotedEnd(line, p, quoted);
      // The closing quote must end the word: "ab"c fails here and is read as a plain word, quotes
      // included.
      if (end != std::string::npos && (end == line.size() || IsBlank(line[end]))) {
        words.push_back(quoted);
        p = end;
        continue;
      }
    }
    size_t e = p;
    while (e < line.size() && !IsBlank(line[e])) ++e;
    words.push_back(line.substr(p, e - p));
    p = e;
  }
  return words;
}

std::optional<std::string> Unquote(const std::string& text) {
  if (text.empty() || text[0] != '"') return text;
  std::string out;
  size_t end = QuotedEnd(text, 0, out);
  if (end != text.size()) return std::nullopt;
  return out;
}

}  // namespace host

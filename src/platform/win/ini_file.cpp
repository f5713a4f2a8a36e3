#include "platform/win/ini_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/win/system.h"

namespace win {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(kBlanks);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(kBlanks);
  return s.substr(b, e - b + 1);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool QuotedPair(std::string_view s) {
  return s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front();
}

// The value as it must be written to read back unchanged.
std::string EncodeValue(std::string_view value) {
  if (value.empty()) return {};
  bool blanksAtEnds =
      kBlanks.find(value.front()) != std::string_view::npos || kBlanks.find(value.back()) != std::string_view::npos;
  if (blanksAtEnds || QuotedPair(value)) return "\"" + std::string(value) + "\"";
  return std::string(value);
}

bool ValidSection(std::string_view s) {
  return !s.empty() && Trim(s) == s && !HasLineBreak(s) && s.find(']') == std::string_view::npos;
}

bool ValidKey(std::string_view k) {
  return !k.empty() && Trim(k) == k && !HasLineBreak(k) && k.find('=') == std::string_view::npos && k.front() != '[' &&
         k.front() != ';';
}

}  // namespace

IniFile::Line IniFile::Parse(std::string text) {
  Line line;
  std::string_view t = Trim(text);
  if (!t.empty() && t.front() == '[') {
    line.kind = Line::Kind::Section;
    std::string_view inner = t.substr(1);
    size_t close = inner.find(']');
    line.name = std::string(Trim(close == std::string_view::npos ? inner : inner.substr(0, close)));
  } else if (!t.empty() && t.front() != ';') {
    size_t eq = t.find('=');
    if (eq != std::string_view::npos && eq > 0) {
      std::string_view key = Trim(t.substr(0, eq));
      if (!key.empty()) {
        line.kind = Line::Kind::Entry;
        line.name = std::string(key);
        std::string_view value = Trim(t.substr(eq + 1));
        line.raw = std::string(value);
        if (QuotedPair(value)) value = value.substr(1, value.size() - 2);
        line.value = std::string(value);
      }
    }
  }
  line.text = std::move(text);
  return line;
}

IniFile::IniFile(std::string path) : path_(ToNativePath(path)) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return;
  std::string data = buffer.str();
  exists_ = true;
  if (data.rfind("\xEF\xBB\xBF", 0) == 0) {
    bom_ = true;
    data.erase(0, 3);
  }
  size_t firstLf = data.find('\n');
  if (firstLf != std::string::npos && firstLf > 0 && data[firstLf - 1] == '\r') eol_ = "\r\n";
  size_t pos = 0;
  while (pos < data.size()) {
    size_t lf = data.find('\n', pos);
    size_t end = lf == std::string::npos ? data.size() : lf;
    std::string text = data.substr(pos, end - pos);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    lines_.push_back(Parse(std::move(text)));
    pos = end + 1;
  }
}

int IniFile::FindSection(std::string_view section) const {
  std::string_view s = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Line::Kind::Section && EqualsNoCase(lines_[i].name, s)) return static_cast<int>(i);
  }
  return -1;
}

int IniFile::SectionEnd(int header) const {
  size_t i = static_cast<size_t>(header) + 1;
  while (i < lines_.size() && lines_[i].kind != Line::Kind::Section) ++i;
  return static_cast<int>(i);
}

int IniFile::FindKey(int header, std::string_view key) const {
  std::string_view k = Trim(key);
  int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Line::Kind::Entry && EqualsNoCase(lines_[i].name, k)) return i;
  }
  return -1;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  int header = FindSection(section);
  if (header < 0) return std::nullopt;
  int i = FindKey(header, key);
  if (i < 0) return std::nullopt;
  return lines_[i].value;
}

std::optional<std::string> IniFile::GetRaw(std::string_view section, std::string_view key) const {
  int header = FindSection(section);
  if (header < 0) return std::nullopt;
  int i = FindKey(header, key);
  if (i < 0) return std::nullopt;
  return lines_[i].raw;
}

std::string IniFile::GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
  auto v = Get(section, key);
  return v ? *v : std::string(defaultValue);
}

int32_t IniFile::GetInt(std::string_view section, std::string_view key, int32_t defaultValue) const {
  auto v = Get(section, key);
  if (!v) return defaultValue;
  std::string_view s = *v;
  bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  int64_t n = 0;
  size_t digits = 0;
  while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9' && n < (int64_t{1} << 32)) {
    n = n * 10 + (s[digits] - '0');
    ++digits;
  }
  if (digits == 0) return negative ? defaultValue : 0;
  return static_cast<int32_t>(static_cast<uint32_t>(negative ? -n : n));
}

std::vector<std::string> IniFile::SectionNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    if (lines_[i].kind == Line::Kind::Section && FindSection(lines_[i].name) == i) names.push_back(lines_[i].name);
  }
  return names;
}

std::vector<std::string> IniFile::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  int header = FindSection(section);
  if (header < 0) return names;
  int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Line::Kind::Entry && FindKey(header, lines_[i].name) == i) names.push_back(lines_[i].name);
  }
  return names;
}

bool IniFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
  if (HasLineBreak(value)) return false;
  return SetRaw(section, key, EncodeValue(value));
}

bool IniFile::SetRaw(std::string_view section, std::string_view key, std::string_view rawValue) {
  if (!ValidSection(section) || !ValidKey(key) || HasLineBreak(rawValue)) return false;
  std::string encoded(rawValue);
  std::string text = std::string(key) + "=" + encoded;
  int header = FindSection(section);
  if (header < 0) {
    lines_.push_back(Parse("[" + std::string(section) + "]"));
    lines_.push_back(Parse(std::move(text)));
    return true;
  }
  int i = FindKey(header, key);
  if (i >= 0) {
    // Keep the name as the file spells it.
    lines_[i] = Parse(lines_[i].name + "=" + encoded);
    return true;
  }
  int insertAt = header + 1;
  int end = SectionEnd(header);
  for (int j = header + 1; j < end; ++j) {
    if (!Trim(lines_[j].text).empty()) insertAt = j + 1;
  }
  lines_.insert(lines_.begin() + insertAt, Parse(std::move(text)));
  return true;
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key) {
  int header = FindSection(section);
  if (header < 0) return false;
  int i = FindKey(header, key);
  if (i < 0) return false;
  lines_.erase(lines_.begin() + i);
  return true;
}

bool IniFile::DeleteSection(std::string_view section) {
  int header = FindSection(section);
  if (header < 0) return false;
  lines_.erase(lines_.begin() + header, lines_.begin() + SectionEnd(header));
  return true;
}

bool IniFile::Save() const {
  if (path_.empty()) return false;
  std::string data = bom_ ? "\xEF\xBB\xBF" : "";
  for (const Line& line : lines_) data += line.text + eol_;
  std::error_code ec;
  std::filesystem::path target(path_);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::string temp = path_ + ".tmp~";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << data;
    out.flush();
    if (!out) {
      out.close();
      std::remove(temp.c_str());
      return false;
    }
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::string& path) {
  return IniFile(path).GetString(section, key, defaultValue);
}

int32_t GetPrivateProfileInt(std::string_view section, std::string_view key, int32_t defaultValue,
                             const std::string& path) {
  return IniFile(path).GetInt(section, key, defaultValue);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& path) {
  IniFile file(path);
  return file.SetString(section, key, value) && file.Save();
}

}  // namespace win

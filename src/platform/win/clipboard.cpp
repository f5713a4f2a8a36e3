/*
 * Keeps an in-process clipboard as a map from format number to data, in one State shared by all
 * callers. Each public operation takes the state's mutex for its whole run and hands out copies,
 * so nothing points into the map after the lock is gone. The typed setters all go through Set, and
 * the readers look data up through Find, which also accepts a format's partner. Changes to the
 * content raise the sequence number, and only ResetClipboard sets it back.
 */
#include "platform/win/clipboard.h"

#include <mutex>

#include "platform/win/system.h"

namespace win {
namespace {

struct State {
  std::mutex mutex;
  ClipboardContent content;
  uint32_t sequence = 0;
  std::vector<std::string> registered;
};

// Built on first use, which C++ makes thread-safe for a local static.
State& S() {
  static State state;
  return state;
}

// The format that stands for the given one, or the format itself.
int32_t Partner(int32_t format) {
  switch (format) {
    case CF_TEXT:
      return CF_UNICODETEXT;
    case CF_UNICODETEXT:
      return CF_TEXT;
    case CF_BITMAP:
      return CF_DIB;
    case CF_DIB:
      return CF_BITMAP;
    default:
      return format;
  }
}

// An exact match wins over the partner. The caller must hold the mutex, and the pointer is good
// only while it does.
const ClipboardData* Find(const ClipboardContent& content, int32_t format) {
  if (auto it = content.find(format); it != content.end()) return &it->second;
  if (auto it = content.find(Partner(format)); it != content.end()) return &it->second;
  return nullptr;
}

// Takes the lock itself, so it must not be called with the mutex held; std::mutex is not
// recursive.
void Set(int32_t format, ClipboardData data) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  // Without this, CF_TEXT set earlier would survive a later CF_UNICODETEXT and GetText(CF_TEXT)
  // would return the old text. For a format without a partner this erases its own entry, which the
  // next line fills again.
  s.content.erase(Partner(format));
  s.content[format] = std::move(data);
  ++s.sequence;
}

}  // namespace

void Clipboard::Clear() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.content.clear();
  ++s.sequence;
}

void Clipboard::SetText(std::string_view text, int32_t format) { Set(format, std::string(text)); }

std::string Clipboard::GetText(int32_t format) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  const ClipboardData* d = Find(s.content, format);
  if (d == nullptr || !std::holds_alternative<std::string>(*d)) return {};
  return std::get<std::string>(*d);
}

void Clipboard::SetPicture(const Picture& picture, int32_t format) { Set(format, picture); }

std::optional<Picture> Clipboard::GetPicture(int32_t format) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  const ClipboardData* d = Find(s.content, format);
  if (d == nullptr || !std::holds_alternative<Picture>(*d)) return std::nullopt;
  return std::get<Picture>(*d);
}

void Clipboard::SetBytes(std::vector<uint8_t> bytes, int32_t format) { Set(format, std::move(bytes)); }

std::optional<std::vector<uint8_t>> Clipboard::GetBytes(int32_t format) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  const ClipboardData* d = Find(s.content, format);
  if (d == nullptr || !std::holds_alternative<std::vector<uint8_t>>(*d)) return std::nullopt;
  return std::get<std::vector<uint8_t>>(*d);
}

bool Clipboard::GetFormat(int32_t format) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return Find(s.content, format) != nullptr;
}

// Lists stored formats in ascending order, without partners: after SetText with CF_TEXT it gives
// only 1, though GetFormat(CF_UNICODETEXT) is true.
std::vector<int32_t> Clipboard::Formats() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  std::vector<int32_t> formats;
  for (const auto& [format, data] : s.content) formats.push_back(format);
  return formats;
}

uint32_t Clipboard::SequenceNumber() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.sequence;
}

ClipboardContent Clipboard::Save() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.content;
}

// Putting content back counts as a change, so the sequence number moves on instead of returning to
// its value at Save.
void Clipboard::Restore(const ClipboardContent& content) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.content = content;
  ++s.sequence;
}

// The id is the name's position plus 0xC000, so the third name gets 0xC002. Entries must keep
// their positions, or ids already handed out would change meaning.
int32_t RegisterClipboardFormat(std::string_view name) {
  if (name.empty()) return 0;
  State& s = S();
  std::lock_guard lock(s.mutex);
  for (size_t i = 0; i < s.registered.size(); ++i) {
    if (EqualsNoCase(s.registered[i], name)) return static_cast<int32_t>(0xC000 + i);
  }
  s.registered.emplace_back(name);
  return static_cast<int32_t>(0xC000 + s.registered.size() - 1);
}

void ResetClipboard() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.content.clear();
  s.registered.clear();
  s.sequence = 0;
}

}  // namespace win

#pragma once
// The clipboard: one for the whole process, holding data by format.
//
// Rules callers rely on:
// - Formats are the system's numbers (CF_TEXT 1, CF_BITMAP 2, CF_METAFILEPICT 3, CF_DIB 8,
//   CF_UNICODETEXT 13, CF_ENHMETAFILE 14) or numbers from RegisterClipboardFormat, which gives ids
//   from 0xC000 on, the same id for the same name (without regard to case).
// - Text is UTF-8. CF_TEXT and CF_UNICODETEXT stand for each other, and so do CF_BITMAP and CF_DIB
//   for pictures: what is set in one can be read in the other, as the system converts them.
// - Setting data replaces that format only; Clear empties the clipboard. Every change counts up
//   SequenceNumber.
// - GetText of a format that holds no text gives ""; GetPicture gives nothing.
// - A hand-over (ClipboardHandOver) saves the whole content when it starts and puts it back when
//   it ends, so a component that passes pictures through the clipboard leaves the user's content
//   as it was.
// - ResetClipboard empties it and forgets registered formats (tests).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace win {

inline constexpr int32_t CF_TEXT = 1;
inline constexpr int32_t CF_BITMAP = 2;
inline constexpr int32_t CF_METAFILEPICT = 3;
inline constexpr int32_t CF_DIB = 8;
inline constexpr int32_t CF_UNICODETEXT = 13;
inline constexpr int32_t CF_ENHMETAFILE = 14;

// A picture: size in pixels and ARGB pixels row by row; name is free text (the source's name).
struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
  std::string name;
  bool operator==(const Picture&) const = default;
};

using ClipboardData = std::variant<std::string, Picture, std::vector<uint8_t>>;
using ClipboardContent = std::map<int32_t, ClipboardData>;

class Clipboard {
 public:
  static void Clear();
  static void SetText(std::string_view text, int32_t format = CF_TEXT);
  static std::string GetText(int32_t format = CF_TEXT);
  static void SetPicture(const Picture& picture, int32_t format = CF_BITMAP);
  static std::optional<Picture> GetPicture(int32_t format = CF_BITMAP);
  static void SetBytes(std::vector<uint8_t> bytes, int32_t format);
  static std::optional<std::vector<uint8_t>> GetBytes(int32_t format);
  // Whether data of the format can be read.
  static bool GetFormat(int32_t format);
  static std::vector<int32_t> Formats();
  static uint32_t SequenceNumber();

  static ClipboardContent Save();
  static void Restore(const ClipboardContent& content);
};

int32_t RegisterClipboardFormat(std::string_view name);

class ClipboardHandOver {
 public:
  ClipboardHandOver() : saved_(Clipboard::Save()) {}
  ~ClipboardHandOver() { Clipboard::Restore(saved_); }
  ClipboardHandOver(const ClipboardHandOver&) = delete;
  ClipboardHandOver& operator=(const ClipboardHandOver&) = delete;

 private:
  ClipboardContent saved_;
};

void ResetClipboard();

}  // namespace win

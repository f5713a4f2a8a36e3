/*
 * Converts text between UTF-8 and Windows code pages, by two routes. Single-byte pages use lookup
 * tables that are built from ICU on first use and then only read, so threads share them without a
 * lock. Double-byte pages go through UTF-16 and an ICU converter cached per thread. Both
 * conversion functions first replace CodePageAcp with the current system code page, an atomic
 * setting that SetACP limits to single-byte pages.
 */
#include "platform/win/codepage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/vb/error.h"

namespace win {
namespace {

constexpr int kDefaultAcp = 1252;
// Relaxed order is enough, because no other data is published together with this number.
std::atomic<int> gAcp{kDefaultAcp};

constexpr std::array<int, 10> kSingleByte = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};
constexpr std::array<int, 4> kDoubleByte = {932, 936, 949, 950};

std::string IcuName(int codePage) { return "windows-" + std::to_string(codePage); }

[[noreturn]] void RaiseBadCodePage(int codePage) {
  vb::Raise(vb::err::InvalidProcedureCall, "Code page " + std::to_string(codePage) + " is not supported");
}

// Every byte sequence the code page does not define reads as U+FFFD (ICU would give U+001A for
// some single bytes).
void U_CALLCONV ReplaceUndefined(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                                 UConverterCallbackReason reason, UErrorCode* err) {
  // Higher reasons are reset, close and clone notices, which carry no bytes to replace.
  if (reason > UCNV_IRREGULAR) return;
  static const UChar replacement[] = {0xFFFD};
  *err = U_ZERO_ERROR;
  // Clearing the error above is what lets ICU continue after the bad bytes; the call then writes
  // one U+FFFD in their place.
  ucnv_cbToUWriteUChars(args, replacement, 1, 0, err);
}

struct IcuConverterDeleter {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using IcuConverter = std::unique_ptr<UConverter, IcuConverterDeleter>;

// Sets up the shared behaviour of the converters: no fallback mappings, "?" for characters the
// page lacks and U+FFFD for undefined bytes.
IcuConverter OpenIcu(int codePage) {
  UErrorCode status = U_ZERO_ERROR;
  IcuConverter cnv(ucnv_open(IcuName(codePage).c_str(), &status));
  if (U_FAILURE(status) || !cnv) RaiseBadCodePage(codePage);
  ucnv_setFallback(cnv.get(), false);
  ucnv_setSubstChars(cnv.get(), "?", 1, &status);
  ucnv_setToUCallBack(cnv.get(), ReplaceUndefined, nullptr, nullptr, nullptr, &status);
  return cnv;
}

// A single-byte code page as two tables; built once from ICU and never changed afterwards.
struct SingleByteTable {
  std::array<char32_t, 256> toUnicode{};
  std::unordered_map<char32_t, uint8_t> fromUnicode;  // only for characters >= 0x80
};

SingleByteTable BuildTable(int codePage) {
  SingleByteTable table;
  IcuConverter cnv = OpenIcu(codePage);
  UErrorCode status = U_ZERO_ERROR;
  // Replaces the callback from OpenIcu so that an undefined byte reports an error; otherwise it
  // would arrive as U+FFFD and pass for a defined character.
  ucnv_setToUCallBack(cnv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  std::vector<int> undefined;
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    UChar out[4];
    status = U_ZERO_ERROR;
    // Clears what a failed byte may have left in the converter, so each byte is decoded
    // independently.
    ucnv_resetToUnicode(cnv.get());
    int32_t n = ucnv_toUChars(cnv.get(), out, 4, &in, 1, &status);
    if (U_FAILURE(status) || n != 1 || U16_IS_SURROGATE(out[0])) {
      undefined.push_back(b);
      continue;
    }
    table.toUnicode[b] = out[0];
    if (b >= 0x80) table.fromUnicode.emplace(out[0], static_cast<uint8_t>(b));
  }
  // Undefined bytes keep their own number as character, so they survive a round trip.
  for (int b : undefined) {
    char32_t c = static_cast<char32_t>(b);
    // An undefined 0xD2 becomes U+00D2, or U+F0D2 if another byte already maps to U+00D2.
    if (b < 0x80 || table.fromUnicode.count(c)) c = 0xF000 + b;  // taken: a private-use stand-in
    table.toUnicode[b] = c;
    table.fromUnicode.emplace(c, static_cast<uint8_t>(b));
  }
  return table;
}

// The first call builds the tables for all single-byte pages, whichever page it asks for. If one
// cannot be opened the error reaches that caller, and the next call tries again, since a local
// static whose initializer throws stays uninitialized.
const SingleByteTable& TableOf(int codePage) {
  static const std::map<int, SingleByteTable> tables = [] {
    std::map<int, SingleByteTable> all;
    for (int cp : kSingleByte) all.emplace(cp, BuildTable(cp));
    return all;
  }();
  auto it = tables.find(codePage);
  if (it == tables.end()) RaiseBadCodePage(codePage);
  return it->second;
}

// An ICU converter carries state and must not be used by two threads at once, hence one cache per
// thread. The cache owns the converter, so callers must not close it. The reset drops state from
// an earlier conversion but leaves the callbacks as they are.
UConverter* ThreadConverter(int codePage) {
  thread_local std::map<int, IcuConverter> cache;
  auto it = cache.find(codePage);
  if (it == cache.end()) it = cache.emplace(codePage, OpenIcu(codePage)).first;
  ucnv_reset(it->second.get());
  return it->second.get();
}

// Records that a character had no counterpart, then lets ICU's own callback write the substitute.
// The context is the caller's bool, passed through ICU as a const pointer, which is why the const
// is cast away.
void U_CALLCONV NoteSubstitution(const void* context, UConverterFromUnicodeArgs* args, const UChar* codeUnits,
                                 int32_t length, UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* err) {
  if (reason <= UCNV_IRREGULAR && context) *static_cast<bool*>(const_cast<void*>(context)) = true;
  UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, codePoint, reason, err);
}

int Resolve(int codePage) { return codePage == CodePageAcp ? GetACP() : codePage; }

// A code point that UTF-8 cannot encode, such as a lone surrogate, adds the fixed three bytes
// below instead, so the output stays valid UTF-8.
void AppendUtf8(std::string& out, char32_t c) {
  char buf[4];
  int32_t i = 0;
  UBool error = false;
  U8_APPEND(buf, i, 4, c, error);
  if (error) {
    out += "\xEF\xBF\xBD";
    return;
  }
  out.append(buf, static_cast<size_t>(i));
}

// One unit per input byte is enough: one to three UTF-8 bytes become one unit and four become two.
// The extra unit leaves room for ICU's terminator. A failed conversion gives an empty string.
std::u16string ToUtf16(std::string_view text) {
  std::u16string wide(text.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(wide.data(), static_cast<int32_t>(wide.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  wide.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
  return wide;
}

// A UTF-16 unit needs at most three bytes, and a surrogate pair takes four for its two units, so
// the buffer suffices with one byte for the terminator.
std::string ToUtf8(const std::u16string& wide) {
  std::string out(wide.size() * 3 + 1, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, wide.data(),
                     static_cast<int32_t>(wide.size()), 0xFFFD, nullptr, &status);
  out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
  return out;
}

}  // namespace

bool IsSingleByteCodePage(int codePage) {
  return std::find(kSingleByte.begin(), kSingleByte.end(), codePage) != kSingleByte.end();
}

// True for empty text. The cast matters where char is signed, since bytes from 0x80 up would be
// negative and pass the test.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsValidCodePage(int codePage) {
  return IsSingleByteCodePage(codePage) ||
         std::find(kDoubleByte.begin(), kDoubleByte.end(), codePage) != kDoubleByte.end();
}

int GetACP() { return gAcp.load(std::memory_order_relaxed); }

// Refuses double-byte pages such as 932 even though the conversions support them when named
// directly. A refused page leaves the current setting unchanged.
void SetACP(int codePage) {
  if (!IsSingleByteCodePage(codePage)) {
    vb::Raise(vb::err::InvalidProcedureCall,
              "The system code page must be a single-byte code page, not " + std::to_string(codePage));
  }
  gAcp.store(codePage, std::memory_order_relaxed);
}

void ResetCodePageSettings() { gAcp.store(kDefaultAcp, std::memory_order_relaxed); }

std::string UnicodeToCodePage(int codePage, std::string_view text, bool* usedDefaultChar) {
  // Resolved once, so a SetACP on another thread cannot change the page halfway through the
  // conversion.
  codePage = Resolve(codePage);
  if (usedDefaultChar) *usedDefaultChar = false;
  if (IsSingleByteCodePage(codePage)) {
    const SingleByteTable& table = TableOf(codePage);
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (i < length) {
      UChar32 c;
      U8_NEXT(s, i, length, c);
      // ASCII has to be handled here, because fromUnicode has entries only for bytes from 0x80 up
      // and a lookup of "A" could end as "?".
      if (c >= 0 && c < 0x80) {
        out += static_cast<char>(c);
        continue;
      }
      // U8_NEXT gives a negative value for malformed UTF-8, which is treated like a character the
      // page lacks: "?" and the flag set. In page 1252, U+00E9 is found and becomes the single
      // byte 0xE9.
      auto it = c < 0 ? table.fromUnicode.end() : table.fromUnicode.find(static_cast<char32_t>(c));
      if (it == table.fromUnicode.end()) {
        out += '?';
        if (usedDefaultChar) *usedDefaultChar = true;
      } else {
        out += static_cast<char>(it->second);
      }
    }
    return out;
  }
  if (!IsValidCodePage(codePage)) RaiseBadCodePage(codePage);
  if (text.empty()) return {};
  UConverter* cnv = ThreadConverter(codePage);
  bool substituted = false;
  UErrorCode status = U_ZERO_ERROR;
  // Set on each call because the context is this call's own flag, and ThreadConverter's reset does
  // not touch callbacks.
  ucnv_setFromUCallBack(cnv, NoteSubstitution, &substituted, nullptr, nullptr, &status);
  std::u16string wide = ToUtf16(text);
  // Malformed input came in as U+FFFD, which no Windows code page holds: "?" as well.
  std::string out(wide.size() * static_cast<size_t>(ucnv_getMaxCharSize(cnv)) + 1, '\0');
  status = U_ZERO_ERROR;
  int32_t n = ucnv_fromUChars(cnv, out.data(), static_cast<int32_t>(out.size()), wide.data(),
                              static_cast<int32_t>(wide.size()), &status);
  ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) {
    vb::Raise(vb::err::InvalidProcedureCall, "Text cannot be converted to code page " + std::to_string(codePage));
  }
  // Cuts the buffer from its worst-case size to the bytes written; n does not include the
  // terminator.
  out.resize(static_cast<size_t>(n));
  if (usedDefaultChar) *usedDefaultChar = substituted;
  return out;
}

std::string CodePageToUnicode(int codePage, std::string_view bytes) {
  codePage = Resolve(codePage);
  if (IsSingleByteCodePage(codePage)) {
    const SingleByteTable& table = TableOf(codePage);
    std::string out;
    // Only an estimate to save reallocations; the string still grows if many bytes need two or
    // three bytes in UTF-8.
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char ch : bytes) {
      auto b = static_cast<uint8_t>(ch);
      if (b < 0x80) {
        out += ch;
      } else {
        AppendUtf8(out, table.toUnicode[b]);
      }
    }
    return out;
  }
  if (!IsValidCodePage(codePage)) RaiseBadCodePage(codePage);
  if (bytes.empty()) return {};
  UConverter* cnv = ThreadConverter(codePage);
  std::u16string wide(bytes.size() * 2 + 2, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(cnv, wide.data(), static_cast<int32_t>(wide.size()), bytes.data(),
                            static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) {
    vb::Raise(vb::err::InvalidProcedureCall, "Bytes cannot be converted from code page " + std::to_string(codePage));
  }
  wide.resize(static_cast<size_t>(n));
  return ToUtf8(wide);
}

// Named charsets map to pages that IsValidCodePage accepts. Others give CodePageAcp itself, not
// the current page number, so the system page is looked up when the conversion runs and a later
// SetACP still takes effect.
int CodePageOfCharset(int charset) {
  switch (charset) {
    case 0:
      return 1252;
    case 128:
      return 932;
    case 129:
      return 949;
    case 134:
      return 936;
    case 136:
      return 950;
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 163:
      return 1258;
    case 177:
      return 1255;
    case 178:
      return 1256;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 222:
      return 874;
    case 238:
      return 1250;
    default:
      return CodePageAcp;
  }
}

}  // namespace win

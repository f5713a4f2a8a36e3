/*
 * Compares, folds and pattern-matches UTF-8 text, and gives SQLite the same routines, so a query
 * and the C++ code agree on which texts are equal. Text is decoded one code point at a time and
 * folded before it is compared; plain ASCII takes shorter paths that must give the same answers. A
 * handle has to pass through RegisterSqlFunctions before its SQL can use Val or ZvLike.
 */
#include "platform/db/sql_functions.h"

#include <sqlite3.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/db/connection.h"
#include "platform/vb/conversions.h"

namespace db {

namespace {

// Next code point of s at i (invalid bytes stand for themselves).
UChar32 Next(std::string_view s, int32_t& i) {
  UChar32 c;
  int32_t len = static_cast<int32_t>(s.size());
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, len, c);
  // U8_NEXT answers a negative value for malformed input. The byte 0xFF becomes 0x1100FF, above
  // the last code point 0x10FFFF, so it sorts after every real character.
  if (c < 0) c = static_cast<uint8_t>(s[i - 1]) | 0x110000;  // keep invalid bytes distinct and ordered
  return c;
}

UChar32 Fold(UChar32 c) { return c > 0x10FFFF ? c : u_foldCase(c, U_FOLD_CASE_DEFAULT); }

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

int Lower(int c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// Positions are byte offsets. A run wildcard tries the rest of the pattern at one value position
// after another: for "a*c" and "abc", "c" fails at offset 1 and matches at offset 2.
bool LikeAt(std::string_view p, int32_t pi, std::string_view v, int32_t vi) {
  int32_t plen = static_cast<int32_t>(p.size());
  int32_t vlen = static_cast<int32_t>(v.size());
  while (pi < plen) {
    int32_t save = pi;
    UChar32 pc = Next(p, pi);
    if (pc == '*' || pc == '%') {
      while (pi < plen && (p[pi] == '*' || p[pi] == '%')) ++pi;
      // A wildcard at the end accepts whatever is left, even nothing.
      if (pi >= plen) return true;
      for (int32_t k = vi; k <= vlen;) {
        if (LikeAt(p, pi, v, k)) return true;
        if (k >= vlen) break;
        // Steps over a whole character, so a retry does not start inside a multi-byte sequence.
        Next(v, k);
      }
      return false;
    }
    if (vi >= vlen) return false;
    UChar32 vc = Next(v, vi);
    if (pc == '?' || pc == '_') continue;
    if (Fold(pc) != Fold(vc)) return false;
    (void)save;
  }
  // The pattern must use up the value: "ab" does not match "abc".
  return vi >= vlen;
}

int Collate(void*, int alen, const void* a, int blen, const void* b) {
  return CompareText(std::string_view(static_cast<const char*>(a), alen),
                     std::string_view(static_cast<const char*>(b), blen));
}

void ValFunc(sqlite3_context* ctx, int, sqlite3_value** argv) {
  switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
      sqlite3_result_null(ctx);
      return;
    case SQLITE_INTEGER:
      sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
      return;
    case SQLITE_FLOAT:
      sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
      return;
    default: {
      // The text call comes before sqlite3_value_bytes, which then gives the length of the UTF-8
      // form; a blob is read this way too.
      const char* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
      // A C++ exception must not unwind through SQLite's C frames, so it becomes an SQL error.
      try {
        sqlite3_result_double(ctx, SqlVal(t ? std::string_view(t, sqlite3_value_bytes(argv[0])) : std::string_view()));
      } catch (const vb::Error& e) {
        sqlite3_result_error(ctx, e.Description().c_str(), -1);
      }
    }
  }
}

void LikeFunc(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // NULL on either side gives NULL, not 0, so NOT ZvLike(...) does not select such rows either.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  auto text = [](sqlite3_value* v) {
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return std::string_view(t ? t : "", t ? sqlite3_value_bytes(v) : 0);
  };
  sqlite3_result_int(ctx, LikeMatch(text(argv[0]), text(argv[1])) ? 1 : 0);
}

}  // namespace

int CompareText(std::string_view a, std::string_view b) {
  // One pass over the ASCII start of both: an ASCII character folds by itself, so at the first
  // other byte the Unicode comparison takes over from that very place. Index lookups compare
  // names often; they are not read three times (twice for ASCII, once to compare).
  const size_t n = std::min(a.size(), b.size());
  size_t at = 0;
  for (; at < n; ++at) {
    const unsigned char ca = static_cast<unsigned char>(a[at]), cb = static_cast<unsigned char>(b[at]);
    // The OR has its high bit set when either byte is outside ASCII. Everything before is ASCII,
    // so both texts stand at a character boundary.
    if ((ca | cb) >= 0x80) break;
    if (ca == cb) continue;
    const int la = Lower(ca), lb = Lower(cb);
    if (la != lb) return la < lb ? -1 : 1;
  }
  // The shared length is equal, so the shorter text sorts first: "ab" before "ABC".
  if (at == n) return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  // Two positions are needed from here, as equal characters can differ in length: the Kelvin sign
  // takes three bytes and folds to the one-byte "k".
  int32_t i = static_cast<int32_t>(at), j = static_cast<int32_t>(at);
  int32_t alen = static_cast<int32_t>(a.size()), blen = static_cast<int32_t>(b.size());
  while (i < alen && j < blen) {
    UChar32 ca = Fold(Next(a, i));
    UChar32 cb = Fold(Next(b, j));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < alen) return 1;
  if (j < blen) return -1;
  return 0;
}

bool TextEqual(std::string_view a, std::string_view b) { return CompareText(a, b) == 0; }

std::string FoldText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  if (IsAscii(s)) {
    for (char c : s) out += static_cast<char>(Lower(static_cast<unsigned char>(c)));
    return out;
  }
  int32_t i = 0, len = static_cast<int32_t>(s.size());
  while (i < len) {
    int32_t start = i;
    UChar32 c = Next(s, i);
    // Malformed bytes are copied unchanged, because their substitute values have no UTF-8
    // encoding.
    if (c > 0x10FFFF) {
      out.append(s.substr(start, i - start));
      continue;
    }
    c = Fold(c);
    char buf[4];
    int32_t n = 0;
    U8_APPEND_UNSAFE(reinterpret_cast<uint8_t*>(buf), n, c);
    out.append(buf, n);
  }
  return out;
}

bool LikeMatch(std::string_view pattern, std::string_view value) { return LikeAt(pattern, 0, value, 0); }

double SqlVal(std::string_view s) { return vb::Val(s); }

void RegisterSqlFunctions(sqlite3* db) {
  // Replaces SQLite's built-in NOCASE, which folds ASCII only. Stored indexes depend on this
  // order, so a change to CompareText would require rebuilding them.
  sqlite3_create_collation_v2(db, kTextCollation, SQLITE_UTF8, nullptr, Collate, nullptr);
  sqlite3_create_function_v2(db, "Val", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, ValFunc, nullptr, nullptr,
                             nullptr);
  sqlite3_create_function_v2(db, "ZvLike", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, LikeFunc, nullptr, nullptr,
                             nullptr);
}

}  // namespace db

#include "commands/field_values.h"

#include <algorithm>
#include <cmath>

#include "commands/cdb_field.h"
#include "commands/value_text.h"
#include "platform/vb/conversions.h"
#include "platform/win/codepage.h"
#include "platform/win/locale.h"
#include "platform/win/stored_text.h"

namespace FieldValues {

namespace {

bool IsText(const vb::Variant& v) { return v.IsString(); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

vb::Variant ConvertFieldValue(int32_t dataType, const vb::Variant& value) {
  vb::Variant v = vb::ValueOf(value);
  if (v.IsNull()) return v;
  switch (dataType) {
    case AdoType::SmallInt:
    case AdoType::Integer:
    case AdoType::Decimal:
      if (IsText(v) || v.IsEmpty()) return ValueText::RoundToLong(vb::Val(IsText(v) ? v.AsString() : std::string()));
      return vb::CLng(v);
    case AdoType::Single:
    case AdoType::Double:
      return vb::CDbl(v);
    case AdoType::Currency: {
      if (!IsText(v) && !v.IsEmpty()) return vb::CCur(v);
      std::string s = IsText(v) ? v.AsString() : std::string();
      for (char& c : s)
        if (c == ',') c = '.';
      return vb::CCur(vb::Variant(vb::Val(s)));
    }
    case AdoType::Boolean:
      return vb::CBool(v);
    default:
      return v;
  }
}

vb::Variant ConvertRowValue(std::string_view text, int32_t dataType, std::string_view baseTable,
                            std::string_view baseColumn, std::string* lost) {
  if (lost) lost->clear();
  switch (dataType) {
    case AdoType::SmallInt:
    case AdoType::Integer:
    case AdoType::Single:
    case AdoType::Double:
      return vb::Val(text);
    case AdoType::Boolean:
      return vb::Val(text) != 0;
    case AdoType::VarWChar: {
      std::string withoutNul;
      if (text.find('\0') != std::string_view::npos) {
        withoutNul.assign(text);
        std::erase(withoutNul, '\0');
        text = withoutNul;
      }
      if (IsStoredTextColumn(baseTable, baseColumn)) return ConvertUnicode2Ansi(text, baseColumn, lost);
      return std::string(text);
    }
    case AdoType::LongVarBinary: {
      std::string_view t = ValueText::TrimBlanks(text);
      if (t.empty() || t.size() % 2 != 0) return vb::Null;
      vb::ByteArray bytes;
      bytes.reserve(t.size() / 2);
      for (size_t i = 0; i < t.size(); i += 2) {
        int hi = HexDigit(t[i]);
        int lo = HexDigit(t[i + 1]);
        // The pair is read as far as its characters are hex digits.
        bytes.push_back(static_cast<uint8_t>(hi < 0 ? 0 : (lo < 0 ? hi : hi * 16 + lo)));
      }
      return bytes;
    }
    default:
      return {};
  }
}

int ColumnCodePage(std::string_view columnName) { return win::StoredCodePage(win::LanguageColumnLocale(columnName)); }

std::string ConvertUnicode2Ansi(std::string_view sUnicode, std::string_view columnName, std::string* lost) {
  if (lost) lost->clear();
  const win::LCID lcid = win::LanguageColumnLocale(columnName);  // read once: a paste asks for every text
  if (sUnicode.empty() || win::StoredCodePage(lcid) == 0) return std::string(sUnicode);
  try {
    return win::UnicodeToStored(sUnicode, lcid, win::NoCodePage::KeepText, lost);
  } catch (const vb::Error&) {
    return std::string(sUnicode);
  }
}

std::string ConvertAnsi2Unicode(std::string_view sAnsi, std::string_view columnName) {
  // Plain ASCII reads the same in every language's code page (a copy of many texts meets it most).
  if (win::IsAscii(sAnsi) || ColumnCodePage(columnName) == 0) return std::string(sAnsi);
  try {
    bool lost = false;
    (void)win::UnicodeToCodePage(win::CodePageAcp, sAnsi, &lost);
    if (lost) return std::string(sAnsi);  // not a stored form: keep it as it is
    return win::StoredToUnicodeForColumn(sAnsi, columnName, win::NoCodePage::KeepText);
  } catch (const vb::Error&) {
    return std::string(sAnsi);
  }
}

}  // namespace FieldValues

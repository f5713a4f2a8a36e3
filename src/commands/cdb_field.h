#pragma once
// Field descriptors of recordset fields, as the script verb "getextfieldinfo" fills them and the
// definition-text writer reads them.
//
// Rules:
// - CDBField::Name is "<base table>.<base column>" when the field's own name equals its base
//   column name (exact case), otherwise the field's own name (computed or aliased columns).
// - IsLanguageColumn holds for the base tables "TidxTexts", "TidxFontClasses", "TalaMessageOutput"
//   and "TidxTextFlags" when the base column begins with "L" and its trailing number is not 0;
//   table and column names in any letter case, as the database matches them.
// - CDBFields is a keyed collection in insertion order, positions from 1, keys compared without
//   regard to case; adding a key that is already there is refused (Add returns false).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/vb/variant.h"

// ADO data type codes the conversions distinguish.
namespace AdoType {
inline constexpr int32_t SmallInt = 2;
inline constexpr int32_t Integer = 3;
inline constexpr int32_t Single = 4;
inline constexpr int32_t Double = 5;
inline constexpr int32_t Currency = 6;
inline constexpr int32_t BSTR = 8;
inline constexpr int32_t Boolean = 11;
inline constexpr int32_t Decimal = 14;
inline constexpr int32_t VarWChar = 202;
inline constexpr int32_t LongVarWChar = 203;
inline constexpr int32_t LongVarBinary = 205;
}  // namespace AdoType

class CDBField : public vb::Object {
 public:
  std::string Name;
  int32_t DataType = 0;
  int32_t MaxLen = 0;
  std::string BaseTableName;
  std::string ColumnName;
  bool IsLanguageColumn = false;
  bool IsAutoValue = false;
  int32_t DBColIndex = 0;

  std::string TypeName() const override { return "CDBField"; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
};
using CDBFieldPtr = std::shared_ptr<CDBField>;

class CDBFields : public vb::Object {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Position from 1; 9 when out of range.
  const CDBFieldPtr& Item(int32_t position) const;
  // By key; 5 when absent.
  const CDBFieldPtr& Item(std::string_view key) const;
  bool Exists(std::string_view key) const;
  // False (and nothing added) when the key is already there.
  bool Add(CDBFieldPtr field, std::string_view key);
  bool Add(CDBFieldPtr field) {
    auto key = field->Name;
    return Add(std::move(field), key);
  }
  const std::vector<CDBFieldPtr>& Items() const { return items_; }

  std::string TypeName() const override { return "Collection"; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;

 private:
  std::vector<CDBFieldPtr> items_;
  std::unordered_map<std::string, size_t> index_;
};
using CDBFieldsPtr = std::shared_ptr<CDBFields>;

// The number at the end of a text: from the last character backwards over digits, "." and ","
// (with "," read as "."), as a leading number; 0 when the text ends in none. "L1031" -> 1031,
// "TextID" -> 0, "L1,5" -> 1.5.
double TrailingNumber(std::string_view text);

// The language-column rule of CDBField::IsLanguageColumn.
bool IsLanguageColumnOf(std::string_view baseTable, std::string_view columnName);
// A column of TidxTexts whose name begins with "L": its texts are held in the stored form (names in
// any letter case).
bool IsStoredTextColumn(std::string_view baseTable, std::string_view columnName);

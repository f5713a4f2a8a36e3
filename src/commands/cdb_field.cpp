/*
 * Describes the fields of a recordset and keeps the descriptors in a keyed list that scripts can
 * read by property name. The list pairs a vector in insertion order with a map from lower-cased
 * key to vector index, so both kinds of lookup reach the same descriptor. The name rules at the
 * end judge a column by its base table and its spelling alone.
 */
#include "commands/cdb_field.h"

#include <algorithm>

#include "commands/value_text.h"
#include "model/schema.h"

vb::Variant CDBField::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  using ValueText::EqualsNoCase;
  if (EqualsNoCase(name, "Name")) return Name;
  if (EqualsNoCase(name, "DataType")) return DataType;
  if (EqualsNoCase(name, "MaxLen")) return MaxLen;
  if (EqualsNoCase(name, "BaseTableName")) return BaseTableName;
  if (EqualsNoCase(name, "ColumnName")) return ColumnName;
  if (EqualsNoCase(name, "IsLanguageColumn")) return IsLanguageColumn;
  if (EqualsNoCase(name, "IsAutoValue")) return IsAutoValue;
  if (EqualsNoCase(name, "DBColIndex")) return DBColIndex;
  return vb::Object::GetProperty(name, args);
}

const CDBFieldPtr& CDBFields::Item(int32_t position) const {
  // With three fields, positions 1 to 3 pass and reach indexes 0 to 2; 0 and 4 raise.
  if (position < 1 || position > Count()) vb::Raise(vb::err::SubscriptOutOfRange);
  return items_[static_cast<size_t>(position - 1)];
}

const CDBFieldPtr& CDBFields::Item(std::string_view key) const {
  auto it = index_.find(ValueText::Lower(key));
  if (it == index_.end()) vb::Raise(vb::err::InvalidProcedureCall);
  return items_[it->second];
}

bool CDBFields::Exists(std::string_view key) const { return index_.contains(ValueText::Lower(key)); }

bool CDBFields::Add(CDBFieldPtr field, std::string_view key) {
  // The size before the push is the index the field is about to take. A duplicate key leaves map
  // and vector untouched, so the two stay in step.
  auto [it, fresh] = index_.emplace(ValueText::Lower(key), items_.size());
  if (!fresh) return false;
  items_.push_back(std::move(field));
  return true;
}

vb::Variant CDBFields::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (ValueText::EqualsNoCase(name, "Count")) return Count();
  if (ValueText::EqualsNoCase(name, "Item") && args.size() == 1) {
    const vb::Variant& a = args[0];
    if (a.IsString()) return vb::Variant(Item(a.AsString()));
    // An argument that is not a string is taken as a position, rounded to a whole number.
    return vb::Variant(Item(ValueText::RoundToLong(ValueText::LeadingNumber(ValueText::TextOf(a)))));
  }
  return vb::Object::GetProperty(name, args);
}

double TrailingNumber(std::string_view text) {
  size_t start = text.size();
  while (start > 0) {
    char c = text[start - 1];
    if ((c >= '0' && c <= '9') || c == '.' || c == ',')
      --start;
    else
      break;
  }
  if (start == text.size()) return 0;
  std::string tail(text.substr(start));
  for (char& c : tail)
    if (c == ',') c = '.';
  return ValueText::LeadingNumber(tail);
}

namespace {

bool BeginsWithL(std::string_view columnName) {
  return !columnName.empty() && (columnName[0] == 'L' || columnName[0] == 'l');
}

}  // namespace

bool IsLanguageColumnOf(std::string_view baseTable, std::string_view columnName) {
  const auto named = [&](std::string_view table) { return ValueText::EqualsNoCase(baseTable, table); };
  const bool known = std::ranges::any_of(schema::kLanguageTables, named) || named(schema::kTidxTextFlags);
  // "L0" fails because its number is 0, and "Label" because it ends in no digit.
  return known && BeginsWithL(columnName) && TrailingNumber(columnName) != 0;
}

// Looser than the rule above, as no trailing number is asked for.
bool IsStoredTextColumn(std::string_view baseTable, std::string_view columnName) {
  return ValueText::EqualsNoCase(baseTable, "TidxTexts") && BeginsWithL(columnName);
}

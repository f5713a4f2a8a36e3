/*
 * Implements a recordset cursor over a row source, which is either a table read directly or a
 * snapshot of a query. A recordset is open exactly while its Impl exists. The cursor's truth is a
 * row key; its index in the view, its values and the key map are caches checked on use. A field
 * write goes through CoerceForColumn into an edit buffer, which Update hands to the source and
 * CancelUpdate drops. Moves, searches and filter changes save a pending edit first, while Close,
 * Requery and SetIndex refuse to run with one.
 */
#include "platform/db/recordset.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/db/criteria.h"
#include "platform/db/row_source.h"
#include "platform/db/sql_functions.h"
#include "platform/vb/strings.h"

namespace db {

namespace {

// Marks a view index that is not known.
constexpr size_t npos = std::numeric_limits<size_t>::max();

bool NameIs(std::string_view a, std::string_view b) { return TextEqual(a, b); }

// Must not return: several cases in CoerceForColumn have no return or break after calling it and
// would otherwise run on with an unconverted value.
[[noreturn]] void NotFit(const std::string& why) {
  throw DbError(hr::ErrorsOccurred, "Multiple-step operation generated errors. Check each status value. (" + why + ")");
}

// Reads "y-m-d h:m:s" as far as it goes, as sscanf with "%d-%d-%d %d:%d:%d" does (blanks before
// a part, a sign, the rest of the text ignored), and gives the number of parts read; -1 for a part
// of more than four digits, which the date arithmetic could not take.
int ReadDateText(std::string_view t, std::initializer_list<int*> parts) {
  // kAfter[got - 1] is the separator expected before the next part. "2024-3-5 14:30" reads five
  // parts and stops at the missing ':', so the seconds keep the value the caller gave them.
  static constexpr char kAfter[] = {'-', '-', ' ', ':', ':'};
  size_t i = 0;
  int got = 0;
  for (int* part : parts) {
    if (got > 0) {
      char sep = kAfter[got - 1];
      if (sep == ' ') {
        // The blank is tested but not consumed here; the loop below skips it together with further
        // blanks.
        if (i >= t.size() || !std::isspace(static_cast<unsigned char>(t[i]))) return got;
      } else if (i >= t.size() || t[i++] != sep) {
        return got;
      }
    }
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    // The t[i++] steps over a sign of either kind, and the result is true for '-' alone: "+5"
    // reads as 5 and "-5" as -5.
    bool negative = i < t.size() && (t[i] == '-' || t[i] == '+') && t[i++] == '-';
    size_t start = i;
    int v = 0;
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
      // Reached at the fifth digit, leading zeros included, so v never exceeds 9999.
      if (i - start == 4) return -1;
      v = v * 10 + (t[i] - '0');
    }
    if (i == start) return got;
    *part = negative ? -v : v;
    ++got;
  }
  return got;
}

// The whole text has to be a number: "12abc" leaves *end at 'a' and fails, and "1e999" fails
// because it overflows to infinity. out may have been written even when the result is false.
bool ParseNumberText(std::string_view text, double& out) {
  std::string t = vb::TrimAsciiSpace(text);
  if (t.empty()) return false;
  char* end = nullptr;
  out = std::strtod(t.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

// Gives a value as a Double, with True as -1. Null, Empty, objects and arrays end in the default
// case: the result is false and d is left as it was.
bool ToNumber(const vb::Variant& v, double& d) {
  switch (v.Type()) {
    case vb::VarType::Boolean:
      d = v.AsBoolean() ? -1 : 0;
      return true;
    case vb::VarType::Byte:
      d = v.AsByte();
      return true;
    case vb::VarType::Integer:
      d = v.AsInteger();
      return true;
    case vb::VarType::Long:
      d = v.AsLong();
      return true;
    case vb::VarType::Single:
      d = v.AsSingle();
      return true;
    case vb::VarType::Double:
      d = v.AsDouble();
      return true;
    case vb::VarType::Currency:
      d = v.AsCurrency().ToDouble();
      return true;
    case vb::VarType::Date:
      d = v.AsDate().serial;
      return true;
    case vb::VarType::String:
      return ParseNumberText(v.AsString(), d);
    default:
      return false;
  }
}

// Whole numbers below 1e15 are written without point or exponent, so 3.0 becomes "3". The rest get
// up to 15 significant digits, so 0.1 stays "0.1" and 1e15 becomes "1e+15".
std::string NumberText(double d) {
  if (std::floor(d) == d && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

// Counts the characters of UTF-8 text by skipping continuation bytes, whose top two bits are 10.
// An "é" stored as C3 A9 counts once.
size_t CodePoints(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Lets callers pass one value or an array of them. Empty gives an empty list, and a byte array
// stays a single value, so binary data is not split into its bytes.
std::vector<vb::Variant> AsList(const vb::Variant& v) {
  std::vector<vb::Variant> out;
  if (v.IsArray() && !v.IsByteArray()) {
    for (const auto& e : v.AsArray().Data()) out.push_back(e);
  } else if (!v.IsEmpty()) {
    out.push_back(v);
  }
  return out;
}

}  // namespace

bool IsTextDataType(int32_t adoType) {
  return adoType == adBSTR || adoType == adChar || adoType == adWChar || adoType == adVarChar ||
         adoType == adLongVarChar || adoType == adVarWChar || adoType == adLongVarWChar;
}

// Converts a value to the type of the column it is meant for, or raises through NotFit.
// SetFieldValue calls it before touching the edit buffer, so a refused value changes nothing.
vb::Variant CoerceForColumn(const vb::Variant& in, int32_t adoType, int32_t definedSize) {
  vb::Variant ofObject;  // an object's value; any other value is read where it is
  // For an object, v refers to ofObject, which therefore has to live as long as v does.
  const vb::Variant& v = in.IsObject() && !in.IsNothing() ? (ofObject = vb::ValueOf(in)) : in;
  // Empty and Nothing are stored as Null. Whether the column accepts Null is not tested here.
  if (v.IsNull() || v.IsEmpty() || v.IsNothing()) return vb::Variant(vb::Null);
  double d = 0;
  switch (adoType) {
    case adInteger:
    case adSmallInt:
    case adUnsignedTinyInt:
    case adTinyInt:
    case adBigInt: {
      if (!ToNumber(v, d)) NotFit("not a number");
      // Rounds before the range tests, in the default mode with halves going to the even number:
      // 2.5 gives 2 and 3.5 gives 4. For adSmallInt 32767.4 therefore fits, while 32767.5 becomes
      // 32768 and is refused.
      d = std::nearbyint(d);
      if (adoType == adSmallInt) {
        if (d < -32768 || d > 32767) NotFit("number out of range");
        return vb::Variant(static_cast<int16_t>(d));
      }
      if (adoType == adUnsignedTinyInt || adoType == adTinyInt) {
        if (d < 0 || d > 255) NotFit("number out of range");
        return vb::Variant(static_cast<uint8_t>(d));
      }
      // The result stays a Double, which holds whole numbers exactly up to 2^53.
      if (adoType == adBigInt) return vb::Variant(d);
      if (d < INT32_MIN || d > INT32_MAX) NotFit("number out of range");
      return vb::Variant(static_cast<int32_t>(d));
    }
    case adBoolean:
      // A text that is neither word goes on to the number test, so "0" is False, "2" is True and
      // "yes" raises.
      if (v.IsString()) {
        std::string t = vb::TrimAsciiSpace(v.AsString());
        if (NameIs(t, "True")) return vb::Variant(true);
        if (NameIs(t, "False")) return vb::Variant(false);
      }
      if (!ToNumber(v, d)) NotFit("not a Boolean");
      return vb::Variant(d != 0);
    case adCurrency:
      if (!ToNumber(v, d)) NotFit("not a number");
      // Currency is a 64-bit integer counting ten-thousandths, so 1.25 is kept as 12500. The limit
      // times 10000 is still below 2^63, which keeps the cast below within range.
      if (std::fabs(d) > 922337203685477.0) NotFit("number out of range");
      return vb::Variant(vb::Currency{static_cast<int64_t>(std::nearbyint(d * 10000))});
    case adSingle:
      if (!ToNumber(v, d)) NotFit("not a number");
      if (std::fabs(d) > 3.402823466e38) NotFit("number out of range");
      return vb::Variant(static_cast<float>(d));
    case adDouble:
    case adDecimal:
    case adNumeric:
      if (!ToNumber(v, d)) NotFit("not a number");
      return vb::Variant(d);
    case adDate:
      if (v.Type() == vb::VarType::Date) return v;
      if (v.IsString()) {
        int y = 0, m = 0, dd = 0, hh = 0, mi = 0, ss = 0;
        std::string t = vb::TrimAsciiSpace(v.AsString());
        int got = ReadDateText(t, {&y, &m, &dd, &hh, &mi, &ss});
        if (got < 0) NotFit("not a date: a part has more than four digits");
        // Year, month and day must all be there; a missing time counts as midnight. With fewer
        // parts the text is tried as a serial number: "4500" reads as one part and becomes serial
        // 4500.
        if (got >= 3) {
          // Counts days with the year starting in March, so that a leap day comes last. For
          // 2024-03-01: yy 2024, era 5, yoe 24, doy 0, doe 8766. Then 5 * 146097 + 8766 - 719468
          // gives 19783 days since 1970-01-01, and adding 25569, the serial of that day, gives
          // 45352.
          int yy = y - (m <= 2);
          int era = (yy >= 0 ? yy : yy - 399) / 400;
          int yoe = yy - era * 400;
          int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + dd - 1;
          int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
          double days = static_cast<double>(static_cast<long>(era) * 146097 + doe - 719468 + 25569);
          // The time is a fraction of a day: 12:00:00 is 43200 / 86400 = 0.5.
          return vb::Variant(vb::Date{days + (hh * 3600 + mi * 60 + ss) / 86400.0});
        }
      }
      if (!ToNumber(v, d)) NotFit("not a date");
      return vb::Variant(vb::Date{d});
    case adBinary:
    case adVarBinary:
    case adLongVarBinary:
      if (v.IsByteArray()) return v;
      if (v.IsString()) return vb::Variant(vb::ByteArray(v.AsString().begin(), v.AsString().end()));
      NotFit("not binary data");
    default:
      break;
  }
  if (IsTextDataType(adoType)) {
    std::string s;
    if (v.IsString())
      s = v.AsString();
    else if (v.IsBoolean())
      s = v.AsBoolean() ? "True" : "False";
    else if (ToNumber(v, d))
      s = NumberText(d);
    else
      NotFit("not text");
    // The limit is in characters, not bytes, and a size of 0 or less means there is no limit.
    if (definedSize > 0 && CodePoints(s) > static_cast<size_t>(definedSize))
      NotFit("The field is too small to accept the amount of data you attempted to add");
    return vb::Variant(std::move(s));
  }
  // A column type that none of the cases handles takes the value unchanged.
  return v;
}

// ---------------------------------------------------------------------------------------------

// The open state. The view is the row keys the cursor walks: the source's keys, or the filter's
// when a filter is set. Cached values name what makes them stale; they are checked on use.
struct Recordset::Impl {
  enum class At { Bof, Eof, OnRow };

  std::shared_ptr<RowSource> src;   // the rows (a table read directly or a query's snapshot); shared with clones
  bool filtered = false;            // a filter is set: the view is filterKeys
  std::vector<int64_t> filterKeys;  // the filter's row keys in view order; rows added or deleted here change it
  uint64_t filterVersion = 1;       // bumped whenever filterKeys changes (like src->version for the keys)

  At at = At::Eof;          // before the first row, after the last, or on a row
  size_t pos = npos;        // cache: the current row's index in the view, valid while posVersion is the view's
  uint64_t posVersion = 0;  // the view version pos was taken at (0: recompute from key)
  int64_t key = 0;          // the current row's key: the truth pos is recomputed from
  bool deleted = false;     // the current row was deleted (here or through a clone); pos is where it stood

  std::vector<std::pair<int64_t, uint32_t>> posMap;  // cache: key -> view index, sorted, for large views
  uint64_t posMapVersion = 0;                        // the view version posMap was built at
  bool posMapFiltered = false;                       // whether posMap was built from the filter's view

  RowPtr row;             // cache: the current row's values as last fetched
  bool rowValid = false;  // row may be used; cleared by every move, Update, Resync and Delete
  int64_t rowKey = 0;     // the key row was fetched for
  uint64_t rowStamp = 0;  // the connection's change stamp at the fetch (a table's row is fetched anew after
                          // any change made on the connection)

  int32_t mode = adEditNone;  // the edit in progress: none, a changed row, or a new row
  Row edit;                   // the values written by the pending edit, by column
  std::vector<bool> changed;  // which columns of edit were written
  struct Saved {
    At at;
    size_t pos;
    uint64_t posVersion;
    int64_t key;
    bool deleted;
  } saved{At::Eof, npos, 0, 0, false};  // where the cursor stood before AddNew, for CancelUpdate

  std::unordered_map<std::string, int32_t> names;  // folded column name -> column index, built at open

  // The cast relies on isTable being set for a TableSource and nothing else. A snapshot gives
  // null, which callers use to refuse index work.
  TableSource* Table() const { return src->isTable ? static_cast<TableSource*>(src.get()) : nullptr; }

  // Gives the live vector, not a copy. Saving a new row can add a key to it, so the moving methods
  // call Update before they take the reference.
  const std::vector<int64_t>& View() {
    if (filtered) return filterKeys;
    src->EnsureKeys();
    return src->keys;
  }
  uint64_t ViewVersion() const { return filtered ? filterVersion : src->version; }
  // While the source's keys are not loaded, this asks for a first key instead of calling View, so
  // testing Eof does not load them all.
  bool ViewEmpty() {
    if (filtered) return filterKeys.empty();
    if (src->keysLoaded) return src->keys.empty();
    return !src->FirstKey().has_value();
  }

  // Finds the view index of a key, or nothing when the key is not in the view. Small views are
  // scanned. For larger ones, keys 7, 3, 9 would give the sorted pairs (3,1), (7,0), (9,2), and a
  // binary search for 7 then yields index 0.
  std::optional<size_t> Locate(int64_t k) {
    const auto& v = View();
    if (v.size() <= 32) {
      for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == k) return i;
      return std::nullopt;
    }
    // The filter and the source count their versions separately, so equal numbers can belong to
    // different views; posMapFiltered tells them apart.
    if (posMapVersion != ViewVersion() || posMapFiltered != filtered || posMap.size() != v.size()) {
      posMap.clear();
      posMap.reserve(v.size());
      for (size_t i = 0; i < v.size(); ++i) posMap.emplace_back(v[i], static_cast<uint32_t>(i));
      std::sort(posMap.begin(), posMap.end());
      posMapVersion = ViewVersion();
      posMapFiltered = filtered;
    }
    // Pairing k with index 0 makes the search stop at the first pair holding k, because pairs sort
    // by key and then by index.
    auto it = std::lower_bound(posMap.begin(), posMap.end(), std::make_pair(k, uint32_t{0}));
    if (it == posMap.end() || it->first != k) return std::nullopt;
    return it->second;
  }

  // The current row's position in the view (at a row).
  size_t Pos() {
    const auto& v = View();
    uint64_t ver = ViewVersion();
    // The cached index counts just for the view version it was taken at; the steps below bring it
    // up to date, cheapest first.
    if (pos != npos && posVersion == ver) return pos;
    // A deleted row has no index of its own. pos marks the gap, which is the index of the row that
    // followed it, or the view's size when none did.
    if (deleted) {
      if (pos == npos || pos > v.size()) pos = std::min(pos, v.size());
      posVersion = ver;
      return pos;
    }
    // The view changed, but the row may still stand where it was, as when a row was added at the
    // end. This test then saves the search.
    if (pos != npos && pos < v.size() && v[pos] == key) {
      posVersion = ver;
      return pos;
    }
    auto p = Locate(key);
    if (!p) {
      // The row left the view (deleted through a clone): stand where it was.
      deleted = true;
      pos = std::min(pos == npos ? 0 : pos, v.size());
    } else {
      pos = *p;
    }
    posVersion = ver;
    return pos;
  }

  // p must be below the view's size; it is not checked here, so callers test for an empty view or
  // a range first.
  void SetRow(size_t p) {
    rowValid = false;
    const auto& v = View();
    at = At::OnRow;
    pos = p;
    posVersion = ViewVersion();
    key = v[p];
    deleted = false;
  }
  // Puts the cursor on a key whose index may not be known. posVersion 0 makes Pos check p against
  // the view before relying on it. First passes 0 for p, and Find reads pos 0 with posVersion 0 as
  // standing on the first row of a table not yet walked.
  void SetKey(int64_t k, size_t p = npos) {
    rowValid = false;
    at = At::OnRow;
    key = k;
    pos = p;
    posVersion = 0;
    deleted = false;
  }
  void SetEof() {
    rowValid = false;
    at = At::Eof;
    deleted = false;
  }
  void SetBof() {
    rowValid = false;
    at = At::Bof;
    deleted = false;
  }

  void First() {
    src->Revalidate();
    // With no filter and no keys loaded, one key is enough to stand on the first row, so opening a
    // table does not load its keys.
    if (!filtered && !src->keysLoaded) {
      auto k = src->FirstKey();
      if (k)
        SetKey(*k, 0);
      else
        SetEof();
      return;
    }
    if (View().empty())
      SetEof();
    else
      SetRow(0);
  }

  // Gives the current row's values, fetched again when the cursor moved, the cache was cleared or,
  // for a table, the connection's change stamp differs. The reference points into the cached row,
  // so it should not be kept across another call that may fetch.
  const Row& Current(const ConnectionPtr& conn) {
    if (at != At::OnRow || deleted) RaiseAdo(ado_err::NoCurrentRecord);
    // The stamp is a constant 0 for a snapshot, so changes made on the connection do not make its
    // cached row stale.
    uint64_t stamp = src->isTable ? conn->LocalChangeStamp() : 0;
    if (!rowValid || rowKey != key || rowStamp != stamp) {
      row = src->Fetch(key);
      if (!row) {
        // The cache stays invalid, so a later read asks the source again instead of using a null
        // row.
        rowValid = false;
        RaiseAdo(hr::DeletedRow, "The current row has been deleted.");
      }
      rowValid = true;
      rowKey = key;
      rowStamp = stamp;
    }
    return *row;
  }

  // Gives the column index for a name, or -1. The full name is tried first, so a column whose own
  // name contains a dot is found before the text is split at its last dot.
  int32_t Lookup(std::string_view name) const {
    auto it = names.find(FoldText(name));
    if (it != names.end()) return it->second;
    // "Table.Column" finds column Column of table Table.
    auto dot = name.rfind('.');
    if (dot != std::string_view::npos) {
      auto t = name.substr(0, dot);
      auto c = name.substr(dot + 1);
      for (size_t i = 0; i < src->columns.size(); ++i)
        if (NameIs(src->columns[i].baseTable, t) && NameIs(src->columns[i].baseColumn, c))
          return static_cast<int32_t>(i);
    }
    return -1;
  }
};

// ---------------------------------------------------------------------------------------------

Field::Field(std::weak_ptr<Recordset> owner, int32_t index, uint64_t generation)
    : owner_(std::move(owner)), index_(index), generation_(generation) {}

// Each open and each close changes the recordset's generation. A Field obtained before a Requery
// therefore raises 3704 afterwards, even though the recordset is open again, instead of reading a
// column of the new result.
std::shared_ptr<Recordset> Field::Owner() const {
  auto rs = owner_.lock();
  if (!rs || rs->State() != adStateOpen || rs->Generation() != generation_) RaiseAdo(ado_err::ObjectClosed);
  return rs;
}

const ColumnInfo& Field::Info() const { return Owner()->Column(index_); }
std::string Field::Name() const { return Info().name; }
int32_t Field::Type() const { return Info().adoType; }
int32_t Field::DefinedSize() const { return Info().definedSize; }
vb::Variant Field::Value() const { return Owner()->FieldValue(index_); }
void Field::SetValue(const vb::Variant& value) { Owner()->SetFieldValue(index_, value); }
vb::Variant Field::OriginalValue() const { return Owner()->FieldOriginalValue(index_); }
vb::Variant Field::UnderlyingValue() const { return Owner()->FieldUnderlyingValue(index_); }

// Answers for these four names, in any letter case, and raises 3265 for others.
vb::Variant Field::Properties(std::string_view name) const {
  const auto& c = Info();
  if (NameIs(name, "BASETABLENAME")) return vb::Variant(c.baseTable);
  if (NameIs(name, "BASECOLUMNNAME")) return vb::Variant(c.baseColumn);
  if (NameIs(name, "ISAUTOINCREMENT")) return vb::Variant(c.autoIncrement);
  if (NameIs(name, "KEYCOLUMN")) return vb::Variant(c.primaryKey);
  RaiseAdo(ado_err::ItemNotFound);
}

vb::Variant Field::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (NameIs(name, "Value")) return Value();
  if (NameIs(name, "Name")) return vb::Variant(Name());
  if (NameIs(name, "Type")) return vb::Variant(Type());
  if (NameIs(name, "DefinedSize")) return vb::Variant(DefinedSize());
  if (NameIs(name, "OriginalValue")) return OriginalValue();
  if (NameIs(name, "UnderlyingValue")) return UnderlyingValue();
  if (NameIs(name, "Properties") && args.size() == 1) return Properties(args[0].AsString());
  return vb::Object::GetProperty(name, args);
}

void Field::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (NameIs(name, "Value")) return SetValue(value);
  vb::Object::LetProperty(name, value, args);
}

// ---------------------------------------------------------------------------------------------

FieldPtr Fields::Item(int32_t index) const {
  if (index < 0 || index >= Count()) RaiseAdo(ado_err::ItemNotFound);
  return items_[index];
}

FieldPtr Fields::Item(std::string_view name) const {
  int32_t i = IndexOf(name);
  if (i < 0)
    RaiseAdo(ado_err::ItemNotFound,
             "Item cannot be found in the collection corresponding to the requested "
             "name or ordinal: '" +
                 std::string(name) + "'.");
  return items_[i];
}

FieldPtr Fields::Item(const vb::Variant& v) const {
  // A text is taken as a name even when it holds digits: "0" looks for a column named 0, while the
  // number 0 gives the first field.
  if (v.IsString()) return Item(std::string_view(v.AsString()));
  double d = 0;
  if (!ToNumber(v, d)) RaiseAdo(ado_err::ItemNotFound);
  return Item(static_cast<int32_t>(d));
}

int32_t Fields::IndexOf(std::string_view name) const { return lookup_ ? lookup_(name) : -1; }

vb::Variant Fields::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (NameIs(name, "Count")) return vb::Variant(Count());
  if (NameIs(name, "Item") && args.size() == 1) return vb::Variant(Item(args[0]));
  return vb::Object::GetProperty(name, args);
}

vb::Variant Fields::DefaultValue() const { return vb::Object::DefaultValue(); }

// ---------------------------------------------------------------------------------------------

std::shared_ptr<Recordset> Recordset::Create() { return std::shared_ptr<Recordset>(new Recordset()); }

Recordset::Recordset() = default;

// impl_ is set exactly while the recordset is registered. The raw pointer is passed because
// shared_from_this cannot be used once destruction has begun.
Recordset::~Recordset() {
  if (impl_ && connection_) connection_->UnregisterRecordset(this);
}

void Recordset::RequireOpen() const {
  if (!impl_) RaiseAdo(ado_err::ObjectClosed);
}
void Recordset::RequireClosed() const {
  if (impl_) RaiseAdo(ado_err::ObjectOpen);
}

void Recordset::SetSource(std::string_view source) {
  RequireClosed();
  source_ = std::string(source);
}
void Recordset::SetActiveConnection(ConnectionPtr connection) {
  RequireClosed();
  connection_ = std::move(connection);
}
void Recordset::SetCursorType(int32_t type) {
  RequireClosed();
  cursorType_ = type;
}
void Recordset::SetLockType(int32_t type) {
  RequireClosed();
  lockType_ = type;
}
void Recordset::SetCursorLocation(int32_t location) {
  RequireClosed();
  cursorLocation_ = location;
}
void Recordset::SetOptions(int32_t options) {
  RequireClosed();
  options_ = options;
}
// Unlike the setters above, this one is allowed while the recordset is open. The values take
// effect when DoOpen next runs a query, for example through Requery.
void Recordset::SetParameters(std::vector<vb::Variant> values) { parameters_ = std::move(values); }

// On a closed recordset the index is just remembered for the next open. On an open one the table
// is closed and opened again with it, which makes earlier Field objects invalid and puts the
// cursor on the first row.
void Recordset::SetIndex(std::string_view index) {
  if (!impl_) {
    index_ = std::string(index);
    return;
  }
  if (!impl_->Table()) RaiseAdo(ado_err::NotSupported, "Only a recordset opened directly on a table has an index.");
  if (impl_->mode != adEditNone) RaiseAdo(ado_err::IllegalOperation);
  std::string old = index_;
  index_ = std::string(index);
  // Close empties filter_, so the filter is copied first and set again once the table is open.
  vb::Variant filter = filter_;
  try {
    Close();
    DoOpen();
  } catch (...) {
    // With an index that cannot be used, DoOpen raises before it sets impl_. The old index is put
    // back and the table reopened, so the caller still has an open recordset when the error
    // arrives.
    index_ = old;
    if (!impl_) DoOpen();
    throw;
  }
  if (!filter.IsEmpty()) SetFilter(filter);
}

int32_t Recordset::State() const { return impl_ ? adStateOpen : adStateClosed; }

void Recordset::Open(std::string_view source, ConnectionPtr connection, int32_t cursorType, int32_t lockType,
                     int32_t options) {
  RequireClosed();
  // Arguments that are empty or unspecified keep the earlier settings, so Open without arguments
  // reopens with what the setters or the last Open left.
  if (!source.empty()) source_ = std::string(source);
  if (connection) connection_ = std::move(connection);
  if (cursorType != adOpenUnspecified) cursorType_ = cursorType;
  if (lockType != adLockUnspecified) lockType_ = lockType;
  if (options != adCmdUnspecified) options_ = options;
  DoOpen();
}

void Recordset::Open() { Open({}, nullptr); }

// Decides whether the source is a table, a view or query text, builds the row source and then
// switches the recordset to open. The new Impl stays local until its source exists, so a failure
// up to that point leaves the recordset closed.
void Recordset::DoOpen() {
  if (!connection_ || connection_->State() != adStateOpen)
    RaiseAdo(3709,
             "The connection cannot be used to perform this operation. It is either closed or invalid in this "
             "context.");
  if (vb::TrimAsciiSpace(source_).empty()) RaiseAdo(ado_err::InvalidArgument, "The recordset has no source.");
  // A bare name (optionally in brackets or quotes) may name a table.
  std::string name = vb::TrimAsciiSpace(source_);
  if (name.size() >= 2 && ((name.front() == '[' && name.back() == ']') || (name.front() == '"' && name.back() == '"')))
    name = name.substr(1, name.size() - 2);
  bool bare = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ' ' || static_cast<unsigned char>(c) >= 0x80;
  }) && name.find(' ') == std::string::npos;
  // A bracket or quote anywhere also causes a name lookup. "SELECT [a] FROM t" matches no table
  // and simply runs as query text below.
  if (source_.find('[') != std::string::npos || source_.find('"') != std::string::npos) bare = !name.empty();
  std::string kind;  // "table", "view" or ""
  // adCmdText skips the lookup, so such a source is run as SQL even if a table has that name.
  if (options_ != adCmdText && (bare || options_ == adCmdTableDirect || options_ == adCmdTable)) {
    auto st = connection_->Prepare(
        "SELECT type, name FROM sqlite_master WHERE type IN ('table', 'view') AND name = ?1 "
        "COLLATE NOCASE");
    sqlite3_bind_text(st, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
      // kind and name are copied out of the statement, and name takes the spelling stored in the
      // database in place of the caller's.
      kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    }
    // Just the two table options insist on a match. With other options an unknown name is left for
    // SQLite to judge as query text.
    if (kind.empty() && (options_ == adCmdTableDirect || options_ == adCmdTable))
      throw DbError(hr::NoTable, "The table '" + name + "' does not exist.");
  }
  auto impl = std::make_unique<Impl>();
  if (kind == "table") {
    impl->src = std::make_shared<TableSource>(connection_, name, index_);
  } else {
    // A view is read like a query into a snapshot, so Table() is null for it and it takes no
    // index.
    std::string sql = kind == "view" ? "SELECT * FROM " + QuoteIdent(name) : source_;
    auto snap = std::make_shared<SnapshotSource>(connection_, sql, parameters_);
    // impl_ is still null here, so State() reports closed after a statement that returns no rows.
    if (!snap->HasResult()) return;  // a statement without rows: executed, nothing to show
    impl->src = snap;
  }
  impl_ = std::move(impl);
  // Raised before BuildFields, because each Field stores the generation it was made in and Owner
  // compares the two.
  ++generation_;
  BuildFields();
  Register();
  impl_->First();
  // filter_ is set at this point when Requery kept it; SetFilter builds its row keys anew from the
  // new source.
  if (!filter_.IsEmpty()) {
    vb::Variant f = filter_;
    SetFilter(f);
  }
}

void Recordset::BuildFields() {
  auto& cols = impl_->src->columns;
  impl_->names.clear();
  // emplace keeps the first entry, so of two columns with the same name the name finds the first;
  // the second is reached by its index.
  for (size_t i = 0; i < cols.size(); ++i) impl_->names.emplace(FoldText(cols[i].name), static_cast<int32_t>(i));
  fields_ = std::make_shared<db::Fields>();
  // The recordset owns fields_, so the collection and its fields hold it weakly. A shared pointer
  // here would form a cycle and the recordset would never be freed.
  std::weak_ptr<Recordset> self = std::static_pointer_cast<Recordset>(shared_from_this());
  for (size_t i = 0; i < cols.size(); ++i)
    fields_->items_.push_back(std::make_shared<Field>(self, static_cast<int32_t>(i), generation_));
  fields_->lookup_ = [self](std::string_view n) -> int32_t {
    auto rs = self.lock();
    if (!rs || !rs->impl_) return -1;
    return rs->impl_->Lookup(n);
  };
}

void Recordset::Register() { connection_->RegisterRecordset(std::static_pointer_cast<Recordset>(shared_from_this())); }

void Recordset::Close() {
  RequireOpen();
  // A pending edit is neither saved nor dropped silently: the caller has to choose Update or
  // CancelUpdate first.
  if (impl_->mode != adEditNone)
    RaiseAdo(ado_err::IllegalOperation,
             "Operation is not allowed in this context: the current row has changes that are neither saved nor "
             "cancelled.");
  connection_->UnregisterRecordset(this);
  impl_.reset();
  // Invalidates the Field objects handed out so far. Source, connection, index and parameters stay
  // for the next open, while the filter is dropped.
  ++generation_;
  filter_ = vb::Variant();
}

void Recordset::Requery() {
  RequireOpen();
  if (impl_->mode != adEditNone) RaiseAdo(ado_err::IllegalOperation);
  vb::Variant filter = filter_;
  Close();
  // Close has just emptied filter_; putting it back before DoOpen is what makes the reopened
  // recordset filtered again.
  filter_ = filter;
  DoOpen();
}

// Gives a second cursor over the same row source, so both walk the same rows and bookmarks work in
// either. The clone has its own position and edit, and starts on the first row without the filter
// of this recordset.
std::shared_ptr<Recordset> Recordset::Clone(int32_t lockType) {
  RequireOpen();
  auto c = Create();
  c->source_ = source_;
  c->connection_ = connection_;
  c->cursorType_ = cursorType_;
  c->lockType_ = lockType == adLockUnspecified ? lockType_ : lockType;
  c->cursorLocation_ = cursorLocation_;
  c->options_ = options_;
  c->index_ = index_;
  c->parameters_ = parameters_;
  c->impl_ = std::make_unique<Impl>();
  c->impl_->src = impl_->src;
  // Has to be set before BuildFields, which stamps the fields with it.
  c->generation_ = 1;
  c->BuildFields();
  c->Register();
  c->impl_->First();
  return c;
}

// True when all the asked bits are supported: adUpdate | adSeek on a table without an index is
// false, though adUpdate alone may be true. A closed recordset answers false and raises nothing.
bool Recordset::Supports(int32_t options) const {
  if (!impl_) return false;
  int32_t s = adHoldRecords | adMovePrevious | adBookmark | adApproxPosition | adFind;
  if (impl_->src->updatable && lockType_ != adLockReadOnly) s |= adUpdate;
  if (impl_->src->insertable && lockType_ != adLockReadOnly) s |= adAddNew | adDelete;
  if (auto* t = impl_->Table()) {
    s |= adIndex;
    if (t->HasIndex()) s |= adSeek;
  }
  return (s & options) == options;
}

// --- position ---

int32_t Recordset::RecordCount() const {
  RequireOpen();
  // Counts the rows of the view, so just the filtered ones under a filter, and loads the source's
  // keys if that has not happened yet.
  return static_cast<int32_t>(impl_->View().size());
}

bool Recordset::Bof() const {
  RequireOpen();
  auto& i = *impl_;
  if (i.at == Impl::At::Bof) return true;
  // An empty recordset is at both ends at once. First leaves it at Eof, so Bof has to look at the
  // view as well; Eof does the same from the other side.
  if (i.at == Impl::At::Eof) return i.ViewEmpty();
  return false;
}

bool Recordset::Eof() const {
  RequireOpen();
  auto& i = *impl_;
  if (i.at == Impl::At::Eof) return true;
  if (i.at == Impl::At::Bof) return i.ViewEmpty();
  return false;
}

void Recordset::MoveFirst() {
  RequireOpen();
  // The edit is saved before the cursor moves. If Update raises, the cursor stays on the row and
  // the edit stays pending; the other moves work the same way.
  if (impl_->mode != adEditNone) Update();
  impl_->First();
}

void Recordset::MoveLast() {
  RequireOpen();
  if (impl_->mode != adEditNone) Update();
  const auto& v = impl_->View();
  if (v.empty())
    impl_->SetEof();
  else
    impl_->SetRow(v.size() - 1);
}

void Recordset::MoveNext() {
  RequireOpen();
  auto& i = *impl_;
  if (i.mode != adEditNone) Update();
  if (i.at == Impl::At::Eof) RaiseAdo(ado_err::NoCurrentRecord);
  if (i.at == Impl::At::Bof) {
    i.First();
    return;
  }
  size_t p = i.Pos();
  // After a delete the following row has slid into the gap. With rows A, B, C and B deleted at
  // index 1, C is now at 1, so adding 1 would skip it.
  size_t next = i.deleted ? p : p + 1;
  if (next >= i.View().size())
    i.SetEof();
  else
    i.SetRow(next);
}

void Recordset::MovePrevious() {
  RequireOpen();
  auto& i = *impl_;
  if (i.mode != adEditNone) Update();
  if (i.at == Impl::At::Bof) RaiseAdo(ado_err::NoCurrentRecord);
  const auto& v = i.View();
  if (i.at == Impl::At::Eof) {
    if (v.empty())
      i.SetBof();
    else
      i.SetRow(v.size() - 1);
    return;
  }
  // No special case is needed for a deleted row: with B gone from A, B, C its gap is at 1, and 1 -
  // 1 leads to A.
  size_t p = i.Pos();
  if (p == 0)
    i.SetBof();
  else
    i.SetRow(std::min(p - 1, v.size() - 1));
}

void Recordset::Move(int32_t n, const vb::Variant& start) {
  RequireOpen();
  auto& i = *impl_;
  if (i.mode != adEditNone) Update();
  const auto& v = i.View();
  // Signed 64-bit positions allow -1 for before the first row and keep base + n from overflowing.
  int64_t size = static_cast<int64_t>(v.size());
  int64_t base;
  if (!start.IsEmpty()) {
    SetBookmark(start);
    base = static_cast<int64_t>(i.Pos());
  } else if (i.at == Impl::At::Bof) {
    if (n < 0) RaiseAdo(ado_err::NoCurrentRecord);
    // Bof counts as -1 and Eof as size, so Move(1) from Bof reaches index 0 and Move(-1) from Eof
    // the last row. A step that ends past either end is no error; a step further out from there
    // is.
    base = -1;
  } else if (i.at == Impl::At::Eof) {
    if (n > 0) RaiseAdo(ado_err::NoCurrentRecord);
    base = size;
  } else {
    base = static_cast<int64_t>(i.Pos());
    // The next row already stands in the gap. For a gap at 1, Move(1) gives 0 + 1 = 1, the row
    // that followed, while Move(-1) needs no correction and gives 0.
    if (i.deleted && n > 0) base -= 1;
  }
  int64_t target = base + n;
  if (target < 0)
    i.SetBof();
  else if (target >= size)
    i.SetEof();
  else
    i.SetRow(static_cast<size_t>(target));
}

int32_t Recordset::AbsolutePosition() const {
  RequireOpen();
  auto& i = *impl_;
  // Positions count from 1. An empty view reports adPosEOF from either end, and a deleted row has
  // no position to report.
  if (i.at == Impl::At::Bof) return i.ViewEmpty() ? adPosEOF : adPosBOF;
  if (i.at == Impl::At::Eof) return adPosEOF;
  if (i.deleted) return adPosUnknown;
  return static_cast<int32_t>(i.Pos()) + 1;
}

void Recordset::SetAbsolutePosition(int32_t position) {
  RequireOpen();
  if (impl_->mode != adEditNone) Update();
  const auto& v = impl_->View();
  if (position < 1 || static_cast<size_t>(position) > v.size()) RaiseAdo(ado_err::InvalidArgument);
  impl_->SetRow(static_cast<size_t>(position - 1));
}

vb::Variant Recordset::Bookmark() const {
  RequireOpen();
  // A new row has no key until Update has inserted it.
  if (impl_->mode == adEditAdd) RaiseAdo(ado_err::NoCurrentRecord);
  if (impl_->at != Impl::At::OnRow || impl_->deleted) RaiseAdo(ado_err::NoCurrentRecord);
  // A bookmark is the row's key as a Double. Find and GetRows rely on that type to tell bookmarks
  // from the Integer and Long constants such as adBookmarkFirst.
  return vb::Variant(static_cast<double>(impl_->key));
}

void Recordset::SetBookmark(const vb::Variant& bookmark) {
  RequireOpen();
  if (impl_->mode != adEditNone) Update();
  double d = 0;
  vb::Variant b = bookmark.IsObject() ? vb::ValueOf(bookmark) : bookmark;
  // ToNumber would accept "5", so texts are refused separately.
  if (!ToNumber(b, d) || b.IsString()) RaiseAdo(ado_err::BadBookmark, "The bookmark is not valid.");
  // The search covers the current view, so a bookmark of a row hidden by the filter raises 3001.
  // The cursor has not moved at that point.
  auto p = impl_->Locate(static_cast<int64_t>(d));
  if (!p) RaiseAdo(ado_err::BadBookmark, "The bookmark names no row of this recordset.");
  impl_->SetRow(*p);
}

// --- searching ---

void Recordset::SetFilter(const vb::Variant& criteria) {
  RequireOpen();
  auto& i = *impl_;
  if (i.mode != adEditNone) Update();
  vb::Variant c = criteria;
  bool clear = c.IsEmpty() || c.IsNull() || (c.IsString() && vb::TrimAsciiSpace(c.AsString()).empty());
  double d = 0;
  // A number equal to adFilterNone clears the filter too. Texts are left out of this test, so a
  // text holding that number is parsed as criteria.
  if (!clear && !c.IsString() && !c.IsArray() && ToNumber(c, d) && d == static_cast<double>(adFilterNone)) clear = true;
  if (clear) {
    i.filtered = false;
    i.filterKeys.clear();
    filter_ = vb::Variant();
  } else if (c.IsString()) {
    auto crit = Criteria::Parse(c.AsString(), [&](std::string_view n) { return i.Lookup(n); });
    // The keys are gathered in a local list, so criteria that cannot be parsed or matched leave
    // the old filter and the cursor in place. The match runs over the whole source: a new filter
    // replaces the old one and does not narrow it.
    std::vector<int64_t> keys;
    i.src->Match(crit, keys);
    i.filterKeys = std::move(keys);
    i.filtered = true;
    filter_ = c;
  } else if (c.IsArray() && !c.IsByteArray()) {
    std::vector<int64_t> keys;
    for (const auto& b : c.AsArray().Data()) {
      double k = 0;
      if (!ToNumber(b, k)) RaiseAdo(ado_err::BadBookmark, "The bookmark is not valid.");
      // Locate searches the current view, so the old filter is switched off first; otherwise
      // bookmarks of rows it hid would be lost. Bookmarks that name no row are left out, and the
      // rest keep the order given.
      i.filtered = false;
      if (i.Locate(static_cast<int64_t>(k))) keys.push_back(static_cast<int64_t>(k));
    }
    i.filterKeys = std::move(keys);
    i.filtered = true;
    filter_ = c;
  } else {
    RaiseAdo(ado_err::InvalidArgument, "The filter is neither criteria nor bookmarks.");
  }
  // Makes positions and the key map taken from the former filter stale before First moves to the
  // first row of the new view.
  ++i.filterVersion;
  i.First();
}

void Recordset::Find(std::string_view criteria, int32_t skip, int32_t direction, const vb::Variant& start) {
  RequireOpen();
  auto& i = *impl_;
  if (i.mode != adEditNone) Update();
  auto crit = Criteria::Parse(criteria, [&](std::string_view n) { return i.Lookup(n); });
  bool forward = direction != adSearchBackward;
  // From the first row of a table not yet walked: one query finds the row.
  if (forward && skip == 0 && start.IsEmpty() && !i.filtered && !i.src->keysLoaded && i.src->isTable &&
      ((i.at == Impl::At::OnRow && !i.deleted && i.pos == 0 && i.posVersion == 0) || i.at == Impl::At::Bof)) {
    // Nothing has been walked, so the row's index is unknown; SetKey leaves it for Pos to find
    // when it is needed.
    auto k = i.src->FirstMatch(crit);
    if (k)
      i.SetKey(*k);
    else
      i.SetEof();
    return;
  }
  const auto& v = i.View();
  int64_t size = static_cast<int64_t>(v.size());
  int64_t p;
  bool fromDeleted = false;
  if (!start.IsEmpty()) {
    // An Integer or Long is read as first, last or current, where a value other than the first two
    // means the current row. Real bookmarks are Doubles and take the other branch.
    if (start.Type() == vb::VarType::Long || start.Type() == vb::VarType::Integer) {
      int32_t which = start.Type() == vb::VarType::Long ? start.AsLong() : start.AsInteger();
      if (which == adBookmarkFirst)
        p = 0;
      else if (which == adBookmarkLast)
        p = size - 1;
      else if (i.at == Impl::At::OnRow)
        p = static_cast<int64_t>(i.Pos()), fromDeleted = i.deleted;
      else
        RaiseAdo(ado_err::NoCurrentRecord);
    } else {
      SetBookmark(start);
      p = static_cast<int64_t>(i.Pos());
    }
  } else if (i.at == Impl::At::OnRow) {
    p = static_cast<int64_t>(i.Pos());
    fromDeleted = i.deleted;
  } else if (i.at == Impl::At::Bof) {
    if (!forward) return i.SetBof();
    p = 0;
  } else {
    if (forward) return i.SetEof();
    p = size - 1;
  }
  // The gap of a deleted row already holds the next row, which suits a forward search; a backward
  // one has to begin one row earlier.
  if (fromDeleted && !forward) p -= 1;
  // The starting row itself is tested when skip is 0. To go on after a hit at index 4, skip 1
  // begins at 5 going forward and at 3 going backward.
  p += forward ? skip : -skip;
  auto matches = i.src->Matcher(crit);
  for (; p >= 0 && p < size; p += forward ? 1 : -1) {
    if (matches(v[p])) {
      i.SetRow(static_cast<size_t>(p));
      return;
    }
  }
  // Without a match the cursor ends past the last row tested, so callers test Eof after a forward
  // search and Bof after a backward one.
  if (forward)
    i.SetEof();
  else
    i.SetBof();
}

void Recordset::Seek(const vb::Variant& keyValues, int32_t option) {
  RequireOpen();
  auto& i = *impl_;
  auto* table = i.Table();
  if (!table || !table->HasIndex())
    RaiseAdo(ado_err::NotSupported, "Seek needs a recordset opened directly on a table, with an index set.");
  if (i.mode != adEditNone) Update();
  // AsList lets an index of one column be sought with a plain value and one of several columns
  // with an array.
  auto k = table->Seek(AsList(keyValues), option);
  if (!k) return i.SetEof();
  // With the keys loaded or a filter set, the hit must also be in the view, so a row the filter
  // hides ends at Eof. Otherwise the key alone places the cursor and the keys stay unloaded.
  if (i.filtered || i.src->keysLoaded) {
    auto p = i.Locate(*k);
    if (!p) return i.SetEof();
    i.SetRow(*p);
  } else {
    i.SetKey(*k);
  }
}

// --- fields ---

db::Fields& Recordset::Fields() {
  RequireOpen();
  return *fields_;
}
FieldPtr Recordset::Fields(int32_t index) { return Fields().Item(index); }
FieldPtr Recordset::Fields(std::string_view name) { return Fields().Item(name); }
vb::Variant Recordset::Value(std::string_view field) { return Fields(field)->Value(); }
void Recordset::SetValue(std::string_view field, const vb::Variant& value) { Fields(field)->SetValue(value); }

const ColumnInfo& Recordset::Column(int32_t index) const {
  RequireOpen();
  return impl_->src->columns.at(index);
}

vb::Variant Recordset::FieldValue(int32_t index) const {
  RequireOpen();
  auto& i = *impl_;
  // In a new row a column not yet written reads as Null. In a changed row such a column falls
  // through to the stored values below.
  if (i.mode == adEditAdd) return i.changed[index] ? i.edit[index] : vb::Variant(vb::Null);
  if (i.mode == adEditInProgress && i.changed[index]) return i.edit[index];
  // In a table the row ID column holds the key itself: no need to read the row.
  if (i.src->isTable && i.at == Impl::At::OnRow && !i.deleted && i.src->columns[index].primaryKey &&
      i.key >= INT32_MIN && i.key <= INT32_MAX)
    return vb::Variant(static_cast<int32_t>(i.key));
  return i.Current(connection_)[index];
}

vb::Variant Recordset::FieldOriginalValue(int32_t index) const {
  RequireOpen();
  auto& i = *impl_;
  if (i.mode == adEditAdd) return vb::Variant(vb::Null);
  // Reads past the edit buffer, so it gives the value from before the pending edit.
  return i.Current(connection_)[index];
}

vb::Variant Recordset::FieldUnderlyingValue(int32_t index) const {
  RequireOpen();
  auto& i = *impl_;
  if (i.mode == adEditAdd) return vb::Variant(vb::Null);
  if (i.at != Impl::At::OnRow || i.deleted) RaiseAdo(ado_err::NoCurrentRecord);
  // Asks the source by key instead of using the cached row that FieldOriginalValue reads.
  return i.src->Underlying(i.key, index);
}

void Recordset::SetFieldValue(int32_t index, const vb::Variant& value) {
  RequireOpen();
  auto& i = *impl_;
  if (!i.src->updatable || lockType_ == adLockReadOnly)
    RaiseAdo(ado_err::NotSupported,
             "Current Recordset does not support updating. This may be a limitation of the "
             "provider, or of the selected locktype.");
  const auto& c = i.src->columns.at(index);
  // A query column without a base column is computed, so there is nowhere to store a value for it.
  if (c.autoIncrement || (c.baseColumn.empty() && !i.src->isTable))
    throw DbError(hr::ErrorsOccurred,
                  "Multiple-step operation generated errors. Check each status value. (The field '" + c.name +
                      "' cannot be changed.)");
  // Converting comes before the edit begins, so a value that does not fit leaves the mode at
  // adEditNone.
  vb::Variant v = CoerceForColumn(value, c.adoType, c.definedSize);
  if (i.mode == adEditNone) {
    // Called for its checks: it raises when there is no current row or the row is gone, before the
    // mode changes.
    i.Current(connection_);
    i.mode = adEditInProgress;
    i.edit.assign(i.src->columns.size(), vb::Variant());
    i.changed.assign(i.src->columns.size(), false);
  }
  i.edit[index] = std::move(v);
  i.changed[index] = true;
}

// --- editing ---

int32_t Recordset::EditMode() const {
  RequireOpen();
  return impl_->mode;
}

void Recordset::AddNew() {
  RequireOpen();
  auto& i = *impl_;
  if (!i.src->insertable || lockType_ == adLockReadOnly)
    RaiseAdo(ado_err::NotSupported,
             "Current Recordset does not support adding rows. This may be a limitation of the "
             "provider, or of the selected locktype.");
  if (i.mode != adEditNone) Update();
  // Taken after the Update above, which may itself move the cursor to a row it has just added. The
  // cursor stays put until the new row is saved.
  i.saved = {i.at, i.pos, i.posVersion, i.key, i.deleted};
  i.mode = adEditAdd;
  i.edit.assign(i.src->columns.size(), vb::Variant(vb::Null));
  i.changed.assign(i.src->columns.size(), false);
}

void Recordset::AddNew(const std::vector<std::string>& fields, const std::vector<vb::Variant>& values) {
  if (fields.size() != values.size())
    RaiseAdo(ado_err::InvalidArgument, "The lists of fields and values differ in length.");
  // Stands outside the try on purpose of order: if saving an earlier pending edit fails here, that
  // edit stays pending and is not cancelled by the handler below.
  AddNew();
  try {
    auto& f = Fields();
    for (size_t k = 0; k < fields.size(); ++k) SetFieldValue(f.Item(std::string_view(fields[k]))->Index(), values[k]);
    Update();
  } catch (...) {
    // The new row is added whole or not at all: a refused field or a failed insert cancels it and
    // passes the error on.
    if (impl_ && impl_->mode != adEditNone) CancelUpdate();
    throw;
  }
}

void Recordset::AddNew(const vb::Variant& fields, const vb::Variant& values) {
  // Without lists this just begins a new row, which stays pending until Update. With lists the row
  // is filled and saved in the same call.
  if (fields.IsEmpty() && values.IsEmpty()) return AddNew();
  auto f = AsList(fields);
  auto v = AsList(values);
  if (f.size() != v.size()) RaiseAdo(ado_err::InvalidArgument, "The lists of fields and values differ in length.");
  AddNew();
  try {
    for (size_t k = 0; k < f.size(); ++k) SetFieldValue(Fields().Item(f[k])->Index(), v[k]);
    Update();
  } catch (...) {
    if (impl_ && impl_->mode != adEditNone) CancelUpdate();
    throw;
  }
}

void Recordset::Update() {
  RequireOpen();
  auto& i = *impl_;
  if (i.mode == adEditNone) return;
  // Just the written columns are handed to the source, as column indexes with a parallel list of
  // values.
  std::vector<int> cols;
  Row vals;
  cols.reserve(i.changed.size());
  vals.reserve(i.changed.size());
  for (size_t k = 0; k < i.changed.size(); ++k)
    if (i.changed[k]) {
      cols.push_back(static_cast<int>(k));
      vals.push_back(std::move(i.edit[k]));
    }
  // The values were moved out of the edit buffer, so a failed save moves them back. The mode is
  // unchanged as well, and the caller can correct a field and call Update again, or cancel.
  auto restore = [&] {
    for (size_t k = 0; k < cols.size(); ++k) i.edit[cols[k]] = std::move(vals[k]);
  };
  if (i.mode == adEditAdd) {
    int64_t key;
    try {
      key = i.src->Insert(cols, vals);
    } catch (...) {
      restore();
      throw;
    }
    size_t p = npos;
    if (i.filtered) {
      // A new row joins the filtered view at its end even if it does not meet the criteria, so the
      // cursor can stand on it.
      i.filterKeys.push_back(key);
      ++i.filterVersion;
      p = i.filterKeys.size() - 1;
    } else if (i.src->keysLoaded) {
      // Relies on Insert having added the new key at the end of the loaded keys.
      p = i.src->keys.size() - 1;
    }
    i.mode = adEditNone;
    i.SetKey(key);
    // SetKey resets pos and posVersion, so the known index is written after it. When the keys are
    // not loaded, p stays npos and Pos finds the index later.
    if (p != npos) {
      i.pos = p;
      i.posVersion = i.ViewVersion();
    }
  } else {
    try {
      // The filter's keys are not recomputed, so a changed row stays in the view even if it no
      // longer meets the criteria.
      i.src->UpdateRow(i.key, cols, vals);
    } catch (...) {
      restore();
      throw;
    }
    i.mode = adEditNone;
  }
  // The next read fetches the row again and so shows what was stored.
  i.rowValid = false;
}

void Recordset::Update(const vb::Variant& fields, const vb::Variant& values) {
  auto f = AsList(fields);
  auto v = AsList(values);
  if (f.size() != v.size()) RaiseAdo(ado_err::InvalidArgument, "The lists of fields and values differ in length.");
  // Unlike AddNew with lists, nothing is undone on failure: values set before a refused one stay
  // in the pending edit.
  for (size_t k = 0; k < f.size(); ++k) SetFieldValue(Fields().Item(f[k])->Index(), v[k]);
  Update();
}

void Recordset::CancelUpdate() {
  RequireOpen();
  auto& i = *impl_;
  // Just AddNew saves a position, as changing a row does not move the cursor. If the view changed
  // in the meantime, the restored posVersion no longer matches and Pos looks the row up again.
  if (i.mode == adEditAdd) {
    i.at = i.saved.at;
    i.pos = i.saved.pos;
    i.posVersion = i.saved.posVersion;
    i.key = i.saved.key;
    i.deleted = i.saved.deleted;
  }
  i.mode = adEditNone;
  i.edit.clear();
  i.changed.clear();
}

void Recordset::Resync() {
  RequireOpen();
  auto& i = *impl_;
  // Cancelling a new row first puts the cursor back on the row it left, and that is the row read
  // again.
  if (i.mode != adEditNone) CancelUpdate();
  if (i.at != Impl::At::OnRow || i.deleted) RaiseAdo(ado_err::NoCurrentRecord);
  i.src->Resync(i.key);
  i.rowValid = false;
}

void Recordset::Delete() {
  RequireOpen();
  auto& i = *impl_;
  if (!i.src->insertable || lockType_ == adLockReadOnly)
    RaiseAdo(ado_err::NotSupported,
             "Current Recordset does not support deleting rows. This may be a limitation of "
             "the provider, or of the selected locktype.");
  // A new row is not stored yet, so deleting it means giving it up; the row the cursor stood on
  // before is not touched.
  if (i.mode == adEditAdd) return CancelUpdate();
  if (i.mode == adEditInProgress) CancelUpdate();
  if (i.at != Impl::At::OnRow || i.deleted) RaiseAdo(ado_err::NoCurrentRecord);
  // The index is taken before the delete, because afterwards the key can no longer be found in the
  // view.
  size_t p = i.Pos();
  i.src->DeleteRow(i.key);
  // The filter has its own list of keys, so the key has to be removed from it here as well.
  if (i.filtered) {
    auto it = std::find(i.filterKeys.begin(), i.filterKeys.end(), i.key);
    if (it != i.filterKeys.end()) i.filterKeys.erase(it);
    ++i.filterVersion;
  }
  // The cursor stays in the gap: reading a field raises 3021 until a move, and MoveNext goes to
  // the row that followed.
  i.deleted = true;
  i.pos = p;
  i.posVersion = i.ViewVersion();
  i.rowValid = false;
}

vb::Variant Recordset::GetRows(int32_t rows, const vb::Variant& start, const vb::Variant& fields) {
  RequireOpen();
  auto& i = *impl_;
  if (i.mode != adEditNone) Update();
  const auto& v = i.View();
  size_t p;
  if (!start.IsEmpty() && (start.Type() == vb::VarType::Long || start.Type() == vb::VarType::Integer)) {
    int32_t which = start.Type() == vb::VarType::Long ? start.AsLong() : start.AsInteger();
    if (v.empty()) RaiseAdo(ado_err::NoCurrentRecord);
    if (which == adBookmarkFirst)
      p = 0;
    else if (which == adBookmarkLast)
      p = v.size() - 1;
    else {
      if (i.at != Impl::At::OnRow || i.deleted) RaiseAdo(ado_err::NoCurrentRecord);
      p = i.Pos();
    }
  } else if (!start.IsEmpty()) {
    SetBookmark(start);
    p = i.Pos();
  } else {
    if (i.at != Impl::At::OnRow || i.deleted) RaiseAdo(ado_err::NoCurrentRecord);
    p = i.Pos();
  }
  std::vector<int> cols;
  if (fields.IsEmpty()) {
    for (size_t k = 0; k < i.src->columns.size(); ++k) cols.push_back(static_cast<int>(k));
  } else {
    for (const auto& f : AsList(fields)) cols.push_back(Fields().Item(f)->Index());
  }
  size_t count = v.size() - p;
  // A negative count asks for all remaining rows. Otherwise it is cut to what is left: 10 rows
  // asked from index 7 of 9 gives 2.
  if (rows >= 0) count = std::min(count, static_cast<size_t>(rows));
  size_t nf = cols.size();
  std::vector<vb::Variant> data;
  data.reserve(nf * count);
  size_t got = 0;
  i.src->FetchMany(v.data() + p, count, [&](size_t, Row* row) {
    // A row that no longer exists is skipped, so got can be smaller than count; the array below is
    // sized by got.
    if (!row) return;
    for (int c : cols) data.push_back(std::move((*row)[c]));
    ++got;
  });
  // The cursor goes past the rows asked for, including skipped ones, so the next call carries on
  // from there.
  size_t next = p + count;
  if (next >= v.size())
    i.SetEof();
  else
    i.SetRow(next);
  // The first dimension is the field and the second the row. The values of one row lie together:
  // with 2 fields, field 1 of row 3 is at 1 + 3 * 2 = 7.
  vb::SafeArray a({vb::Bound{0, static_cast<int32_t>(nf)}, vb::Bound{0, static_cast<int32_t>(got)}});
  a.Data() = std::move(data);
  return vb::Variant(std::move(a));
}

std::vector<std::string> Recordset::BaseTables() const {
  // A closed recordset gives an empty list here and raises nothing.
  if (!impl_) return {};
  return impl_->src->baseTables;
}

// --- late binding ---

vb::Variant Recordset::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (NameIs(name, "Fields")) {
    // fields_ survives Close, so the collection itself can still be had then; a recordset that was
    // never opened raises 3704. With an argument, the recordset has to be open.
    if (args.empty())
      return vb::Variant(std::static_pointer_cast<vb::Object>(fields_ ? fields_ : (RequireOpen(), fields_)));
    return vb::Variant(Fields().Item(args[0]));
  }
  if (NameIs(name, "EOF")) return vb::Variant(Eof());
  if (NameIs(name, "BOF")) return vb::Variant(Bof());
  if (NameIs(name, "RecordCount")) return vb::Variant(RecordCount());
  if (NameIs(name, "State")) return vb::Variant(State());
  if (NameIs(name, "EditMode")) return vb::Variant(EditMode());
  if (NameIs(name, "Bookmark")) return Bookmark();
  if (NameIs(name, "AbsolutePosition")) return vb::Variant(AbsolutePosition());
  // An unset filter reads back as the number 0, not as Empty.
  if (NameIs(name, "Filter")) return filter_.IsEmpty() ? vb::Variant(int32_t{0}) : filter_;
  if (NameIs(name, "Index")) return vb::Variant(index_);
  if (NameIs(name, "Source")) return vb::Variant(source_);
  if (NameIs(name, "ActiveConnection")) return connection_ ? vb::Variant(connection_) : vb::Variant(vb::Nothing);
  if (NameIs(name, "CursorType")) return vb::Variant(cursorType_);
  if (NameIs(name, "LockType")) return vb::Variant(lockType_);
  if (NameIs(name, "CursorLocation")) return vb::Variant(cursorLocation_);
  return vb::Object::GetProperty(name, args);
}

void Recordset::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (NameIs(name, "Filter")) return SetFilter(value);
  if (NameIs(name, "Bookmark")) return SetBookmark(value);
  if (NameIs(name, "AbsolutePosition")) return SetAbsolutePosition(value.AsLong());
  if (NameIs(name, "Index")) return SetIndex(value.AsString());
  if (NameIs(name, "Source")) return SetSource(value.AsString());
  if (NameIs(name, "CursorType")) return SetCursorType(value.AsLong());
  if (NameIs(name, "LockType")) return SetLockType(value.AsLong());
  if (NameIs(name, "CursorLocation")) return SetCursorLocation(value.AsLong());
  if (NameIs(name, "ActiveConnection")) {
    // An object of another class gives a null connection, and the next open then raises 3709.
    auto c = std::dynamic_pointer_cast<Connection>(value.AsObject());
    return SetActiveConnection(c);
  }
  vb::Object::LetProperty(name, value, args);
}

vb::Variant Recordset::Invoke(std::string_view name, std::span<vb::Variant> args) {
  // A missing argument becomes Empty, which the methods take as not given; AddNew without
  // arguments thus begins a plain new row.
  auto arg = [&](size_t k) { return k < args.size() ? args[k] : vb::Variant(); };
  // The default is used for an argument that is missing, Empty or not a number.
  auto num = [&](size_t k, int32_t def) {
    double d = 0;
    return k < args.size() && !args[k].IsEmpty() && ToNumber(args[k], d) ? static_cast<int32_t>(d) : def;
  };
  if (NameIs(name, "MoveFirst")) return MoveFirst(), vb::Variant();
  if (NameIs(name, "MoveLast")) return MoveLast(), vb::Variant();
  if (NameIs(name, "MoveNext")) return MoveNext(), vb::Variant();
  if (NameIs(name, "MovePrevious")) return MovePrevious(), vb::Variant();
  if (NameIs(name, "Move")) return Move(num(0, 0), arg(1)), vb::Variant();
  if (NameIs(name, "Close")) return Close(), vb::Variant();
  if (NameIs(name, "Requery")) return Requery(), vb::Variant();
  if (NameIs(name, "Update")) {
    if (args.size() >= 2)
      Update(args[0], args[1]);
    else
      Update();
    return {};
  }
  if (NameIs(name, "CancelUpdate")) return CancelUpdate(), vb::Variant();
  if (NameIs(name, "Resync")) return Resync(), vb::Variant();
  if (NameIs(name, "Delete")) return Delete(), vb::Variant();
  if (NameIs(name, "AddNew")) return AddNew(arg(0), arg(1)), vb::Variant();
  if (NameIs(name, "Find")) return Find(arg(0).AsString(), num(1, 0), num(2, adSearchForward), arg(3)), vb::Variant();
  if (NameIs(name, "Seek")) return Seek(arg(0), num(1, adSeekFirstEQ)), vb::Variant();
  if (NameIs(name, "GetRows")) return GetRows(num(0, adGetRowsRest), arg(1), arg(2));
  if (NameIs(name, "Supports")) return vb::Variant(Supports(num(0, 0)));
  if (NameIs(name, "Clone")) return vb::Variant(Clone(num(0, adLockUnspecified)));
  if (NameIs(name, "Open")) {
    // A source that is not a text is passed as an empty one, which makes Open keep the source
    // already set; a connection left null is treated likewise.
    std::string src = args.size() > 0 && args[0].IsString() ? args[0].AsString() : std::string();
    ConnectionPtr c;
    if (args.size() > 1 && args[1].IsObject() && !args[1].IsNothing())
      c = std::dynamic_pointer_cast<Connection>(args[1].AsObject());
    Open(src, c, num(2, adOpenUnspecified), num(3, adLockUnspecified), num(4, adCmdUnspecified));
    return {};
  }
  return vb::Object::Invoke(name, args);
}

}  // namespace db

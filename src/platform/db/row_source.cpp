/*
 * Serves recordset rows out of SQLite in two ways, each addressing a row by an int64 key.
 * TableSource works on a live table: its keys are SQLite row IDs, and rows are fetched when asked
 * for, through a cache that is emptied when the change stamps move. SnapshotSource runs a query in
 * its constructor, holds the rows in memory and uses a row's position as its key; it then settles
 * whether rows can be traced back to stored ones, by row ID or by key columns. Column descriptions
 * made from declared types steer how values are read. Both classes share the key list, its loaded
 * flag and its version counter with the RowSource base, whose default methods build on Fetch and
 * Matcher.
 */
#include "platform/db/row_source.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_set>

#include "platform/db/sql_functions.h"

namespace db {

namespace {

// Bound on the rows TableSource caches. CheckCache empties the whole cache at this size; single
// rows are not evicted.
constexpr size_t kCacheRows = 4096;

// Works byte by byte. The cast to unsigned char is needed because toupper is undefined for
// negative values, which a plain char can hold for bytes above 127.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Runs a statement to its end and drops any rows it yields, so that a statement which also returns
// rows still completes. Any ending other than SQLITE_DONE raises.
void StepDone(sqlite3* db, sqlite3_stmt* stmt) {
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) RaiseSqlite(db, rc);
}

// True means a row is ready to read and false means the rows have run out. Errors raise, so a
// caller may take false as a plain end of data.
bool StepRow(sqlite3* db, sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  RaiseSqlite(db, rc);
}

// Outside quotes, does the statement hold one of the words that make rows lose their identity?
bool HasGroupingWords(std::string_view sql, bool joinCounts = true) {
  // Quoted characters go into up as blanks, so a word inside a string or a quoted name cannot
  // match: SELECT 'MAX' FROM T holds none of the words. A doubled quote closes and at once reopens
  // the quoting, which gives the same blanks.
  std::string up;
  char quote = 0;
  for (char c : sql) {
    if (quote) {
      if (c == quote) quote = 0;
      up += ' ';
      continue;
    }
    if (c == '\'' || c == '"' || c == '[') {
      quote = c == '[' ? ']' : c;
      up += ' ';
      continue;
    }
    up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // Finds whole words only: a letter, digit or underscore on either side rejects the hit. COUNT is
  // found in COUNT(*) but not in ACCOUNT or COUNT_ID, and the search then goes on from the next
  // position.
  auto word = [&](std::string_view w) {
    for (size_t p = up.find(w); p != std::string::npos; p = up.find(w, p + 1)) {
      bool before = p == 0 || !(std::isalnum(static_cast<unsigned char>(up[p - 1])) || up[p - 1] == '_');
      size_t e = p + w.size();
      bool after = e >= up.size() || !(std::isalnum(static_cast<unsigned char>(up[e])) || up[e] == '_');
      if (before && after) return true;
    }
    return false;
  };
  // GROUP_CONCAT needs its own entry, because the underscore after GROUP keeps the shorter word
  // from matching it.
  for (auto w : {"GROUP", "DISTINCT", "UNION", "INTERSECT", "EXCEPT", "HAVING", "COUNT", "SUM", "MIN", "MAX", "AVG",
                 "TOTAL", "GROUP_CONCAT"})
    if (word(w)) return true;
  // A join stops the row ID attempt in the SnapshotSource constructor, but not the later search
  // for key columns, which therefore passes false for joinCounts.
  return joinCounts && word("JOIN");
}

}  // namespace

// Compares the name in upper case and without its parenthesised part, so varchar(50) becomes base
// VARCHAR with size 50. The result gives the ADO type, the defined size and the Variant type that
// ReadColumn converts to.
TypeMapping MapDeclaredType(std::string_view declared, bool primaryKey) {
  std::string up = Upper(declared);
  std::string base = up.substr(0, up.find('('));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  while (!base.empty() && base.front() == ' ') base.erase(base.begin());
  // The size stays -1 without a parenthesis. atoi stops at the first character that is no digit,
  // so DECIMAL(10,2) gives 10, though only the text types below use the number. A size of 0 or
  // less falls back to 255.
  int size = -1;
  if (auto p = up.find('('); p != std::string::npos) size = std::atoi(up.c_str() + p + 1);
  using V = vb::VarType;
  if (base == "COUNTER" || base == "AUTOINCREMENT" || (primaryKey && (base == "INTEGER" || base == "INT")))
    return {adInteger, 4, V::Long};
  if (base == "LONG" || base == "INTEGER" || base == "INT" || base == "INT32" || base == "MEDIUMINT")
    return {adInteger, 4, V::Long};
  if (base == "SHORT" || base == "SMALLINT" || base == "INT16") return {adSmallInt, 2, V::Integer};
  if (base == "BYTE" || base == "TINYINT") return {adUnsignedTinyInt, 1, V::Byte};
  if (base == "YESNO" || base == "BIT" || base == "BOOLEAN" || base == "BOOL" || base == "LOGICAL")
    return {adBoolean, 2, V::Boolean};
  if (base == "CURRENCY" || base == "MONEY") return {adCurrency, 8, V::Currency};
  if (base == "SINGLE" || base == "FLOAT4" || base == "REAL4") return {adSingle, 4, V::Single};
  if (base == "DOUBLE" || base == "FLOAT" || base == "REAL" || base == "FLOAT8" || base == "NUMERIC" ||
      base == "DECIMAL" || base == "BIGINT" || base == "NUMBER")
    return {adDouble, 8, V::Double};
  if (base == "DATETIME" || base == "DATE" || base == "TIME" || base == "TIMESTAMP") return {adDate, 8, V::Date};
  if (base == "MEMO" || base == "LONGTEXT" || base == "LONGCHAR" || base == "NOTE" || base == "CLOB" || base == "NTEXT")
    return {adLongVarWChar, 536870910, V::String};
  if (base == "OLEOBJECT" || base == "LONGBINARY" || base == "BLOB" || base == "IMAGE" || base == "BINARY" ||
      base == "VARBINARY")
    return {adLongVarBinary, 1073741823, V::Variant};
  if (base == "TEXT" || base == "VARCHAR" || base == "CHAR" || base == "NVARCHAR" || base == "NCHAR" ||
      base == "STRING" || base == "CHARACTER")
    return {adVarWChar, size > 0 ? size : 255, V::String};
  // An unknown or empty declaration is described as text of 255 characters or of the size it
  // names.
  return {adVarWChar, size > 0 ? size : 255, V::String};
}

// SQLite keeps a type with each value, not with the column, so the stored type may differ from the
// declared one. Each case converts only the stored types that fit it; the rest leave the switch
// and go to ColumnVariant, which works without the column description.
vb::Variant ReadColumn(sqlite3_stmt* stmt, int column, const ColumnInfo& info) {
  int type = sqlite3_column_type(stmt, column);
  if (type == SQLITE_NULL) return vb::Variant(vb::Null);
  using V = vb::VarType;
  bool numeric = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
  switch (info.varType) {
    case V::Long:
      if (type == SQLITE_INTEGER) {
        int64_t i = sqlite3_column_int64(stmt, column);
        // An integer outside the 32-bit range comes back as a Double instead of being cut:
        // 3000000000 reads as the Double 3000000000.
        if (i >= INT32_MIN && i <= INT32_MAX) return vb::Variant(static_cast<int32_t>(i));
        return vb::Variant(static_cast<double>(i));
      }
      break;
    case V::Integer:
      if (type == SQLITE_INTEGER) return vb::Variant(static_cast<int16_t>(sqlite3_column_int(stmt, column)));
      break;
    case V::Byte:
      if (type == SQLITE_INTEGER) return vb::Variant(static_cast<uint8_t>(sqlite3_column_int(stmt, column)));
      break;
    case V::Boolean:
      // Any nonzero number is True, so rows that store -1 and rows that store 1 read alike.
      if (numeric) return vb::Variant(sqlite3_column_double(stmt, column) != 0);
      break;
    case V::Currency:
      // Currency holds ten-thousandths in a 64-bit integer, so 12.34 becomes 123400. Rounding
      // matters, since the product of a binary fraction can land just below the whole number and a
      // plain cast would lose one unit.
      if (numeric)
        return vb::Variant(
            vb::Currency{static_cast<int64_t>(std::llround(sqlite3_column_double(stmt, column) * 10000))});
      break;
    case V::Single:
      if (numeric) return vb::Variant(static_cast<float>(sqlite3_column_double(stmt, column)));
      break;
    case V::Double:
      if (numeric) return vb::Variant(sqlite3_column_double(stmt, column));
      break;
    case V::Date:
      if (numeric) return vb::Variant(vb::Date{sqlite3_column_double(stmt, column)});
      break;
    case V::String:
      if (type != SQLITE_BLOB) {
        // The text must be fetched before its byte count: the first call turns a stored number
        // into text, and the count then belongs to that text. Passing the length keeps zero bytes
        // inside the string.
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return vb::Variant(std::string(p ? p : "", sqlite3_column_bytes(stmt, column)));
      }
      break;
    default:
      break;
  }
  return ColumnVariant(stmt, column);
}

// Describes one stored column of the main database. When SQLite has no metadata for it, the
// declared type stays empty and the column is described as text of 255 characters.
ColumnInfo TableColumnInfo(sqlite3* db, const std::string& table, const std::string& column) {
  ColumnInfo info;
  info.name = column;
  info.baseTable = table;
  info.baseColumn = column;
  const char* decl = nullptr;
  const char* coll = nullptr;
  int notNull = 0, pk = 0, autoinc = 0;
  if (sqlite3_table_column_metadata(db, "main", table.c_str(), column.c_str(), &decl, &coll, &notNull, &pk, &autoinc) ==
      SQLITE_OK) {
    info.declaredType = decl ? decl : "";
  }
  std::string up = Upper(info.declaredType);
  // Only the exact declaration INTEGER lets a key column stand for the row ID in SQLite; INT
  // PRIMARY KEY does not. info.primaryKey holds this result, so it stays false for, say, a text
  // key.
  bool rowidAlias = pk && (up == "INTEGER");
  auto m = MapDeclaredType(info.declaredType, rowidAlias);
  info.adoType = m.adoType;
  info.definedSize = m.definedSize;
  info.varType = m.varType;
  info.primaryKey = rowidAlias;
  // SQLite fills in a column that stands for the row ID when no value is given, so it counts as
  // automatic even without AUTOINCREMENT. The prefix test also accepts COUNTER(1,1).
  info.autoIncrement = autoinc != 0 || rowidAlias || up.rfind("COUNTER", 0) == 0;
  // Text columns compare without regard to case. TableSource turns this flag into COLLATE NOCASE
  // in both its ordering and its seeks, and the two must agree.
  info.textCompare = info.adoType == adVarWChar || info.adoType == adLongVarWChar;
  return info;
}

// ---------------------------------------------------------------------------------------------

void RowSource::EraseKey(int64_t key) {
  // A list that is not loaded needs no repair, since a later load reads the rows without the
  // deleted one. The search is linear because the keys stand in recordset order, not by value.
  if (!keysLoaded) return;
  auto it = std::find(keys.begin(), keys.end(), key);
  if (it != keys.end()) {
    keys.erase(it);
    ++version;
  }
}

// Calls back once for each position, in order, with null where the key has no row. The callback
// gets a copy because Fetch may hand out a row shared with a cache, and the pointer is writable.
// The copy is overwritten in the next round, so the pointer holds only during the call.
void RowSource::FetchMany(const int64_t* k, size_t count, const std::function<void(size_t, Row*)>& each) {
  Row row;
  for (size_t i = 0; i < count; ++i) {
    if (auto r = Fetch(k[i])) {
      row = *r;
      each(i, &row);
    } else {
      each(i, nullptr);
    }
  }
}

// Goes through the keys in recordset order, so the list has to be loaded first. The matcher is
// built once and then asked per key.
std::optional<int64_t> RowSource::FirstMatch(const Criteria& criteria) {
  EnsureKeys();
  auto m = Matcher(criteria);
  for (auto k : keys)
    if (m(k)) return k;
  return std::nullopt;
}

vb::Variant RowSource::Underlying(int64_t key, int column) {
  auto row = Fetch(key);
  if (!row) RaiseAdo(hr::DeletedRow, "The row has been deleted.");
  return (*row)[column];
}

// ---------------------------------------------------------------------------------------------

TableSource::TableSource(ConnectionPtr connection, const std::string& table, const std::string& index) {
  conn = std::move(connection);
  isTable = true;
  // A read-only connection turns off both changing and adding rows.
  updatable = insertable = !conn->ReadOnly();
  sqlite3* db = conn->Handle();
  {
    // The name is matched without regard to case, and table_ takes the spelling in the schema.
    // Only real tables pass; a view is reported as missing.
    auto st = conn->Prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    sqlite3_bind_text(st, 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    if (!StepRow(db, st)) throw DbError(hr::NoTable, "The table '" + table + "' does not exist.");
    table_ = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  quoted_ = QuoteIdent(table_);
  baseTables.push_back(table_);
  {
    // The columns are kept in table order, which is what SELECT * returns; ReadRow pairs values
    // with columns by position alone.
    auto st = conn->Prepare("SELECT name FROM pragma_table_info(?1)");
    sqlite3_bind_text(st, 1, table_.data(), static_cast<int>(table_.size()), SQLITE_TRANSIENT);
    while (StepRow(db, st))
      columns.push_back(TableColumnInfo(db, table_, reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
  }
  auto findColumn = [&](std::string_view name) {
    for (size_t i = 0; i < columns.size(); ++i)
      if (TextEqual(columns[i].name, name)) return static_cast<int>(i);
    return -1;
  };
  if (!index.empty()) {
    // The SQLite index behind Jet index I of table T is "T.I"; a plain name is taken as well.
    std::string found;
    {
      auto st = conn->Prepare(
          "SELECT name FROM pragma_index_list(?1) WHERE name = ?2 COLLATE NOCASE OR name = ?3 COLLATE NOCASE");
      std::string qualified = table_ + "." + index;
      sqlite3_bind_text(st, 1, table_.data(), static_cast<int>(table_.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, qualified.data(), static_cast<int>(qualified.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, index.data(), static_cast<int>(index.size()), SQLITE_TRANSIENT);
      if (StepRow(db, st)) found = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    if (!found.empty()) {
      auto st = conn->Prepare("SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
      sqlite3_bind_text(st, 1, found.data(), static_cast<int>(found.size()), SQLITE_TRANSIENT);
      while (StepRow(db, st)) {
        auto* n = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // An index part has no name when it is an expression or the row ID; such a part adds
        // nothing to indexColumns_.
        int c = n ? findColumn(n) : -1;
        if (c >= 0) indexColumns_.push_back(c);
      }
    } else if (TextEqual(index, "PrimaryKey")) {
      // The name PrimaryKey works even when no index is called that. pk gives each column's place
      // in the key, counted from 1, so the sort puts them in key order. A table that declares no
      // key is ordered by row ID.
      auto st = conn->Prepare("SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk");
      sqlite3_bind_text(st, 1, table_.data(), static_cast<int>(table_.size()), SQLITE_TRANSIENT);
      while (StepRow(db, st))
        indexColumns_.push_back(findColumn(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
      if (indexColumns_.empty()) indexIsRowid_ = true;
    } else if (int c = findColumn(index); c >= 0) {
      indexColumns_.push_back(c);
    } else {
      RaiseAdo(ado_err::ItemNotFound, "The table '" + table_ + "' has no index '" + index + "'.");
    }
    // An index on nothing but the row ID column is replaced by the row ID itself, so the ORDER BY
    // needs no extra column. The seek columns for this case are filled in further down.
    if (indexColumns_.size() == 1 && columns[indexColumns_[0]].primaryKey) {
      indexColumns_.clear();
      indexIsRowid_ = true;
    }
  }
  // Builds both orders together. An index on a text column Name and a number Qty gives Name
  // COLLATE NOCASE, Qty, rowid. The row ID at the end settles ties, and reversing it too makes the
  // descending order the exact mirror of the ascending one.
  std::string asc, desc;
  for (int c : indexColumns_) {
    std::string col = QuoteIdent(columns[c].name) + (columns[c].textCompare ? " COLLATE NOCASE" : "");
    asc += col + ", ";
    desc += col + " DESC, ";
  }
  orderBy_ = " ORDER BY " + asc + "rowid";
  orderByDesc_ = " ORDER BY " + desc + "rowid DESC";
  seekColumns_ = indexColumns_;
  // With the row ID as index, Seek still needs a column to compare with. If no column stands for
  // the row ID the list stays empty, and Seek then refuses any values.
  if (indexIsRowid_) {
    seekColumns_.clear();
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i].primaryKey) seekColumns_.push_back(static_cast<int>(i));
  }
}

void TableSource::LoadKeys(std::vector<int64_t>& out) {
  // Reads only the row IDs, in index order, or in row ID order when no index was chosen. The rows
  // themselves come later through Fetch.
  auto st = conn->Prepare("SELECT rowid FROM " + quoted_ + orderBy_);
  sqlite3* db = conn->Handle();
  while (StepRow(db, st)) out.push_back(sqlite3_column_int64(st, 0));
}

std::optional<int64_t> TableSource::FirstKey() {
  // Uses the list if it is there; otherwise one LIMIT 1 query finds the first key without loading
  // all of them.
  if (keysLoaded) return keys.empty() ? std::nullopt : std::optional<int64_t>(keys.front());
  auto st = conn->Prepare("SELECT rowid FROM " + quoted_ + orderBy_ + " LIMIT 1");
  if (!StepRow(conn->Handle(), st)) return std::nullopt;
  return sqlite3_column_int64(st, 0);
}

// offset is the number of leading result columns that do not belong to the table: 0 after a plain
// SELECT *, 1 when the row ID comes first.
void TableSource::ReadRow(sqlite3_stmt* stmt, int offset, Row& out) const {
  out.resize(columns.size());
  for (size_t i = 0; i < columns.size(); ++i) out[i] = ReadColumn(stmt, static_cast<int>(i) + offset, columns[i]);
}

// Empties the cache when either stamp has moved or the cache is full. Run it before reading or
// filling the cache, so that rows from before and after a change do not mix. With others false the
// DataVersion is not asked for, and the last one seen stands.
void TableSource::CheckCache(bool others) {
  uint64_t local = conn->LocalChangeStamp();
  uint64_t data = others ? conn->DataVersion() : cacheData_;
  if (local != cacheLocal_ || data != cacheData_ || cache_.size() >= kCacheRows) {
    cache_.clear();
    cacheLocal_ = local;
    cacheData_ = data;
  }
}

// Returns null when no row has this row ID. The row handed out is the cached object itself, not a
// copy.
RowPtr TableSource::Fetch(int64_t key) {
  CheckCache();
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  auto st = conn->Prepare("SELECT * FROM " + quoted_ + " WHERE rowid = ?1");
  sqlite3_bind_int64(st, 1, key);
  if (!StepRow(conn->Handle(), st)) return nullptr;
  auto row = std::make_shared<Row>();
  ReadRow(st, 0, *row);
  if (cache_.size() < kCacheRows) cache_.emplace(key, row);
  return row;
}

void TableSource::FetchMany(const int64_t* k, size_t count, const std::function<void(size_t, Row*)>& each) {
  bool ascending = true;
  // The order must be strictly rising: the scan below passes each row once, so a repeated key
  // could not be served twice.
  for (size_t i = 1; i < count && ascending; ++i) ascending = k[i - 1] < k[i];
  // Short or unordered lists go key by key through Fetch. This also covers an empty list, so k[0]
  // and k[count - 1] exist below. The scan neither reads nor fills the cache.
  if (!ascending || count < 16) return RowSource::FetchMany(k, count, each);
  // One range scan in row-ID order, merged with the wanted keys.
  auto st = conn->Prepare("SELECT rowid, * FROM " + quoted_ + " WHERE rowid >= ?1 AND rowid <= ?2 ORDER BY rowid");
  sqlite3_bind_int64(st, 1, k[0]);
  sqlite3_bind_int64(st, 2, k[count - 1]);
  sqlite3* db = conn->Handle();
  Row row;
  size_t i = 0;
  // Keys and rows advance together. With keys 3, 5, 9 and rows 3, 4, 9: row 3 answers key 3, row 4
  // is passed over, and row 9 first reports key 5 as missing and then answers key 9. Keys left
  // when the scan ends are reported as missing too.
  while (i < count && StepRow(db, st)) {
    int64_t rowid = sqlite3_column_int64(st, 0);
    while (i < count && k[i] < rowid) each(i++, nullptr);
    if (i < count && k[i] == rowid) {
      ReadRow(st, 1, row);
      each(i++, &row);
    }
  }
  while (i < count) each(i++, nullptr);
}

// values[i] belongs to the column at cols[i]. Returns the row ID of the new row, which is also its
// key.
int64_t TableSource::Insert(const std::vector<int>& cols, const Row& values) {
  // The statement text is kept per column list. Looking it up creates an empty entry on first use,
  // which the branches below fill through the reference.
  std::string& sql = insertSql_[cols];
  if (!sql.empty()) {
  } else if (cols.empty()) {
    // SQL allows no empty column list, so a row without given values needs this form.
    sql = "INSERT INTO " + quoted_ + " DEFAULT VALUES";
  } else {
    std::string names, marks;
    for (size_t i = 0; i < cols.size(); ++i) {
      if (i) {
        names += ", ";
        marks += ", ";
      }
      names += QuoteIdent(columns[cols[i]].name);
      marks += "?" + std::to_string(i + 1);
    }
    sql = "INSERT INTO " + quoted_ + " (" + names + ") VALUES (" + marks + ")";
  }
  auto st = conn->Prepare(sql);  // reset when it goes, before the values do
  for (size_t i = 0; i < cols.size(); ++i) BindVariant(st, static_cast<int>(i + 1), values[i], BoundValue::Kept);
  StepDone(conn->Handle(), st);
  // Has to be read before anything else inserts on this connection, since SQLite keeps only the
  // latest row ID.
  int64_t key = sqlite3_last_insert_rowid(conn->Handle());
  AppendKey(key);
  return key;
}

// Without columns it returns at once and does not check that the row exists. With two columns the
// values are ?1 and ?2 and the row ID is ?3.
void TableSource::UpdateRow(int64_t key, const std::vector<int>& cols, const Row& values) {
  if (cols.empty()) return;
  std::string sets;
  for (size_t i = 0; i < cols.size(); ++i) {
    if (i) sets += ", ";
    sets += QuoteIdent(columns[cols[i]].name) + " = ?" + std::to_string(i + 1);
  }
  auto st = conn->Prepare("UPDATE " + quoted_ + " SET " + sets + " WHERE rowid = ?" + std::to_string(cols.size() + 1));
  for (size_t i = 0; i < cols.size(); ++i) BindVariant(st, static_cast<int>(i + 1), values[i]);
  sqlite3_bind_int64(st, static_cast<int>(cols.size() + 1), key);
  StepDone(conn->Handle(), st);
  // SQLite also counts a row whose new values equal the old ones, so zero means that the WHERE
  // found no row.
  if (sqlite3_changes(conn->Handle()) == 0) RaiseAdo(hr::DeletedRow, "The row has been deleted.");
}

// The key leaves the list only after the DELETE went through; if it raises, the list is unchanged.
// A row that is already gone causes no error here.
void TableSource::DeleteRow(int64_t key) {
  auto st = conn->Prepare("DELETE FROM " + quoted_ + " WHERE rowid = ?1");
  sqlite3_bind_int64(st, 1, key);
  StepDone(conn->Handle(), st);
  EraseKey(key);
}

void TableSource::ForEachMatch(const Criteria& criteria, const std::string& order,
                               const std::function<bool(int64_t, sqlite3_stmt*)>& each) {
  // The common walk behind Match, Matcher and FirstMatch. The callback gets the row ID and the
  // statement, whose table columns start at 1, and returns false to stop early. An empty order
  // leaves the sequence to SQLite.
  std::vector<vb::Variant> binds;
  std::string where;
  if (criteria.FitsSql()) where = " WHERE " + criteria.ToSql(columns, binds);
  auto st = conn->Prepare("SELECT rowid, * FROM " + quoted_ + where + order);
  for (size_t i = 0; i < binds.size(); ++i) BindVariant(st, static_cast<int>(i + 1), binds[i]);
  sqlite3* db = conn->Handle();
  Row row;
  while (StepRow(db, st)) {
    if (!criteria.FitsSql()) {
      // Too deep for SQLite's parser: the same test, row by row.
      ReadRow(st, 1, row);
      if (!criteria.Evaluate(row, columns)) continue;
    }
    if (!each(sqlite3_column_int64(st, 0), st)) return;
  }
}

void TableSource::Match(const Criteria& criteria, std::vector<int64_t>& out) {
  // Brings the stamps up to date before rows are stored; if they had moved, the next Fetch would
  // throw away the rows cached here.
  CheckCache();
  ForEachMatch(criteria, orderBy_, [&](int64_t key, sqlite3_stmt* st) {
    out.push_back(key);
    // Keeps the matching rows while there is room, since they have been read anyway. Past the
    // limit the keys are still collected, only without their rows.
    if (cache_.size() < kCacheRows) {
      auto row = std::make_shared<Row>();
      ReadRow(st, 1, *row);
      cache_[key] = std::move(row);
    }
    return true;
  });
}

std::function<bool(int64_t)> TableSource::Matcher(const Criteria& criteria) {
  // The query runs once, here, and the returned test only looks into the set. Rows changed later
  // do not alter its answers. Copies of the function share one set through the pointer.
  auto set = std::make_shared<std::unordered_set<int64_t>>();
  ForEachMatch(criteria, {}, [&](int64_t key, sqlite3_stmt*) {
    set->insert(key);
    return true;
  });
  return [set](int64_t k) { return set->count(k) > 0; };
}

std::optional<int64_t> TableSource::FirstMatch(const Criteria& criteria) {
  // Replaces the base version so that no key list has to be loaded. Returning false ends the walk
  // at the first row in index order.
  std::optional<int64_t> first;
  ForEachMatch(criteria, orderBy_, [&](int64_t key, sqlite3_stmt*) {
    first = key;
    return false;
  });
  return first;
}

const std::string& TableSource::SeekSql(size_t count, int32_t option) {
  // The text depends only on the number of values and the option, so it is built once for each
  // pair and reused.
  std::string& sql = seekSql_[{count, option}];
  if (!sql.empty()) return sql;
  const char* op = "=";
  // The options that want the last equal row or the nearest one before the values read the index
  // backwards, so that LIMIT 1 lands on the right row.
  bool descending = false;
  switch (option) {
    case adSeekFirstEQ:
      break;
    case adSeekLastEQ:
      descending = true;
      break;
    case adSeekAfterEQ:
      op = ">=";
      break;
    case adSeekAfter:
      op = ">";
      break;
    case adSeekBeforeEQ:
      op = "<=";
      descending = true;
      break;
    case adSeekBefore:
      op = "<";
      descending = true;
      break;
  }
  std::string where;
  // Only the last value is compared with op, the ones before it with equality. For columns A and B
  // and adSeekAfterEQ this gives A = ? AND B >= ?, so the search stays among rows with the same A.
  for (size_t i = 0; i < count; ++i) {
    const auto& c = columns[seekColumns_[i]];
    if (i) where += " AND ";
    where += QuoteIdent(c.name) + " " + (i + 1 == count ? op : "=") + " ?" + (c.textCompare ? " COLLATE NOCASE" : "");
  }
  sql = "SELECT rowid, * FROM " + quoted_ + " WHERE " + where + (descending ? orderByDesc_ : orderBy_) + " LIMIT 1";
  return sql;
}

// Fewer values than index columns are allowed and address the leading ones. An empty result means
// that no row fits; wrong arguments raise.
std::optional<int64_t> TableSource::Seek(const std::vector<vb::Variant>& values, int32_t option) {
  if (!HasIndex()) RaiseAdo(ado_err::NotSupported, "The recordset has no index to seek on.");
  if (values.empty() || values.size() > seekColumns_.size())
    RaiseAdo(ado_err::InvalidArgument, "The seek values do not match the index.");
  // Unknown options must stop here, because SeekSql would otherwise treat them as a search for
  // equality.
  switch (option) {
    case adSeekFirstEQ:
    case adSeekLastEQ:
    case adSeekAfterEQ:
    case adSeekAfter:
    case adSeekBeforeEQ:
    case adSeekBefore:
      break;
    default:
      RaiseAdo(ado_err::InvalidArgument);
  }
  std::vector<vb::Variant> binds;
  binds.reserve(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const auto& c = columns[seekColumns_[i]];
    try {
      // Text is converted under a very large limit in place of the column's defined size, so a
      // long search text is not held to that size.
      binds.push_back(CoerceForColumn(values[i], c.adoType, c.textCompare ? 1 << 30 : c.definedSize));
    } catch (const vb::Error&) {
      return std::nullopt;  // a value the column cannot hold matches no row
    }
    // In SQL a comparison with null is never true, so the query can be spared.
    if (binds.back().IsNull()) return std::nullopt;
  }
  auto st = conn->Prepare(SeekSql(values.size(), option));  // reset when it goes, before the values do
  for (size_t i = 0; i < binds.size(); ++i) BindVariant(st, static_cast<int>(i + 1), binds[i], BoundValue::Kept);
  if (!StepRow(conn->Handle(), st)) return std::nullopt;
  int64_t key = sqlite3_column_int64(st, 0);
  // The row has been read with the key, so it is cached for a Fetch that follows. The stamps are
  // checked first, as in Match.
  CheckCache();
  if (cache_.size() < kCacheRows) {
    auto row = std::make_shared<Row>();
    ReadRow(st, 1, *row);
    cache_[key] = std::move(row);
  }
  return key;
}

// ---------------------------------------------------------------------------------------------

SnapshotSource::SnapshotSource(ConnectionPtr connection, const std::string& sql,
                               const std::vector<vb::Variant>& params) {
  conn = std::move(connection);
  sqlite3* db = conn->Handle();
  // Try the statement with the row ID in front: that works only for a query over one table.
  sqlite3_stmt* stmt = nullptr;
  bool withRowid = false;
  size_t p = 0;
  while (p < sql.size() && std::isspace(static_cast<unsigned char>(sql[p]))) ++p;
  // The seven characters include the blank, so p + 7 is where the column list starts.
  if (Upper(sql.substr(p, 7)) == "SELECT " && !HasGroupingWords(sql)) {
    // SELECT Name FROM T becomes SELECT _rowid_ AS "zv rowid", Name FROM T. The row ID is then
    // result column 0, and the query's own columns move up by one.
    std::string injected = "SELECT _rowid_ AS \"zv rowid\", " + sql.substr(p + 7);
    if (sqlite3_prepare_v2(db, injected.c_str(), static_cast<int>(injected.size()), &stmt, nullptr) == SQLITE_OK &&
        stmt)
      withRowid = true;
    else {
      // A failed attempt is no error: the query is prepared again below as it was written.
      // sqlite3_finalize accepts null.
      sqlite3_finalize(stmt);
      stmt = nullptr;
    }
  }
  if (!stmt) {
    if (int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr); rc != SQLITE_OK)
      RaiseSqlite(db, rc, {}, SqlPhase::Prepare);
    // SQLite reports success with a null statement when the text holds only blanks or comments.
    if (!stmt) RaiseAdo(ado_err::InvalidArgument, "The command text is empty.");
  }
  // Owns the statement from here on and finalizes it on every way out, including a raise while
  // rows are read.
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(stmt, sqlite3_finalize);
  for (size_t i = 0; i < params.size(); ++i) BindVariant(stmt, static_cast<int>(i + 1), params[i]);
  int offset = withRowid ? 1 : 0;
  int n = sqlite3_column_count(stmt) - offset;
  // A statement without result columns, such as an UPDATE, is run to its end here, and the source
  // has no rows.
  if (n <= 0 && !withRowid) {
    StepDone(db, stmt);
    hasResult_ = false;
    return;
  }
  std::vector<std::string> tables;
  std::vector<bool> computed;
  for (int i = 0; i < n; ++i) {
    int c = i + offset;
    const char* table = sqlite3_column_table_name(stmt, c);
    const char* origin = sqlite3_column_origin_name(stmt, c);
    ColumnInfo info;
    // SQLite names a table and an origin only for a column taken straight from a table. For an
    // expression both are null, and the column counts as computed.
    if (table && origin) {
      info = TableColumnInfo(db, table, origin);
      if (std::find_if(tables.begin(), tables.end(), [&](const std::string& t) { return TextEqual(t, table); }) ==
          tables.end())
        tables.emplace_back(table);
    } else {
      info.declaredType = "";
      info.adoType = adVarWChar;
      info.definedSize = 255;
      // The type Variant sends ReadColumn to its general case, so each computed value keeps the
      // type it has in its own row.
      info.varType = vb::VarType::Variant;
    }
    // The result name, alias included, replaces the name from the table. baseColumn keeps the
    // stored name, which the INSERT and UPDATE statements use.
    info.name = sqlite3_column_name(stmt, c);
    columns.push_back(std::move(info));
    computed.push_back(!(table && origin));
  }
  // Columns of the same name from different tables are called "Table.Column".
  // All are found before any is renamed, so the last of a pair is renamed too.
  std::vector<bool> duplicate(columns.size(), false);
  for (size_t i = 0; i < columns.size(); ++i)
    for (size_t j = 0; j < columns.size(); ++j)
      if (i != j && TextEqual(columns[i].name, columns[j].name)) duplicate[i] = true;
  // Computed columns have no table to put in front and keep their name, even when it occurs twice.
  for (size_t i = 0; i < columns.size(); ++i)
    if (duplicate[i] && !columns[i].baseTable.empty()) columns[i].name = columns[i].baseTable + "." + columns[i].name;
  baseTables = tables;
  int rc;
  bool typed = false;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!typed) {
      // A computed column takes its type from the first row.
      for (int i = 0; i < n; ++i) {
        if (!computed[i]) continue;
        switch (sqlite3_column_type(stmt, i + offset)) {
          case SQLITE_INTEGER:
            columns[i].adoType = adInteger;
            columns[i].definedSize = 4;
            break;
          case SQLITE_FLOAT:
            columns[i].adoType = adDouble;
            columns[i].definedSize = 8;
            break;
          case SQLITE_BLOB:
            columns[i].adoType = adLongVarBinary;
            columns[i].definedSize = 1073741823;
            break;
          // Text and null keep the description set earlier, text of 255 characters.
          default:
            break;
        }
      }
      typed = true;
    }
    auto row = std::make_shared<Row>();
    row->reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) row->push_back(ReadColumn(stmt, i + offset, columns[i]));
    rows_.push_back(std::move(row));
    if (withRowid) {
      // One row ID that is not an integer gives up tracing by row ID for the whole result. offset
      // was fixed before the loop, so the remaining rows are still read from the right columns.
      if (sqlite3_column_type(stmt, 0) == SQLITE_INTEGER)
        rowids_.push_back(sqlite3_column_int64(stmt, 0));
      else
        withRowid = false;
    }
  }
  if (rc != SQLITE_DONE) RaiseSqlite(db, rc);
  deleted_.assign(rows_.size(), false);
  // Row IDs identify rows only if they were read throughout and the columns come from exactly one
  // table. insertable also tells the other methods that baseTable_ and rowids_ can be used.
  updatable = withRowid && tables.size() == 1 && !conn->ReadOnly();
  insertable = updatable;
  if (updatable)
    baseTable_ = tables[0];
  else
    rowids_.clear();
  // Otherwise key columns may still identify the rows, joins included. This can set updatable
  // again, while insertable stays false: such rows can be changed but not added or deleted.
  if (!updatable && !conn->ReadOnly() && !tables.empty() && !HasGroupingWords(sql, false)) FindIdentities(tables);
  // A key is an index into rows_ and deleted_, and into rowids_ where that is kept, so these must
  // stay in step.
  for (size_t i = 0; i < rows_.size(); ++i) keys.push_back(static_cast<int64_t>(i));
  keysLoaded = true;
}

void SnapshotSource::LoadKeys(std::vector<int64_t>& out) {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (!deleted_[i]) out.push_back(static_cast<int64_t>(i));
}

std::optional<int64_t> SnapshotSource::FirstKey() {
  return keys.empty() ? std::nullopt : std::optional<int64_t>(keys.front());
}

RowPtr SnapshotSource::Fetch(int64_t key) {
  // Tests the range before using the key as an index. The row returned is the held one, so later
  // changes by UpdateRow or Resync show in it.
  if (key < 0 || key >= static_cast<int64_t>(rows_.size()) || deleted_[key]) return nullptr;
  return rows_[key];
}

void SnapshotSource::FetchMany(const int64_t* k, size_t count, const std::function<void(size_t, Row*)>& each) {
  // The callback works on a copy and cannot change the held rows through its pointer.
  Row copy;
  for (size_t i = 0; i < count; ++i) {
    if (k[i] < 0 || k[i] >= static_cast<int64_t>(rows_.size()) || deleted_[k[i]]) {
      each(i, nullptr);
    } else {
      copy = *rows_[k[i]];
      each(i, &copy);
    }
  }
}

// Guards the methods that index the row vectors by key. A key out of range is reported in the same
// way as a deleted row.
void SnapshotSource::RequireRow(int64_t key) const {
  if (key < 0 || key >= static_cast<int64_t>(rows_.size()) || deleted_[key])
    RaiseAdo(hr::DeletedRow, "The row has been deleted.");
}

int64_t SnapshotSource::Insert(const std::vector<int>& cols, const Row& values) {
  if (!insertable) RaiseAdo(ado_err::NotSupported, "Rows cannot be added to this query.");
  std::string names, marks;
  std::vector<vb::Variant> binds;
  for (size_t i = 0; i < cols.size(); ++i) {
    const auto& c = columns[cols[i]];
    // Computed columns are dropped without an error. The placeholders therefore count binds, not
    // cols: if the second of three columns is computed, the others become ?1 and ?2.
    if (c.baseColumn.empty()) continue;
    if (!binds.empty()) {
      names += ", ";
      marks += ", ";
    }
    names += QuoteIdent(c.baseColumn);
    binds.push_back(values[i]);
    marks += "?" + std::to_string(binds.size());
  }
  std::string sql = binds.empty() ? "INSERT INTO " + QuoteIdent(baseTable_) + " DEFAULT VALUES"
                                  : "INSERT INTO " + QuoteIdent(baseTable_) + " (" + names + ") VALUES (" + marks + ")";
  auto st = conn->Prepare(sql);
  for (size_t i = 0; i < binds.size(); ++i) BindVariant(st, static_cast<int>(i + 1), binds[i]);
  StepDone(conn->Handle(), st);
  int64_t rowid = sqlite3_last_insert_rowid(conn->Handle());
  // Read the stored row back: defaults and the autonumber.
  auto row = std::make_shared<Row>(columns.size(), vb::Variant(vb::Null));
  std::string select;
  // Maps each column of the SELECT to its place in the row. If column 1 of three is computed,
  // which holds 0 and 2, the second value read goes to place 2, and place 1 stays null.
  std::vector<int> which;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].baseColumn.empty()) continue;
    if (!select.empty()) select += ", ";
    select += QuoteIdent(columns[i].baseColumn);
    which.push_back(static_cast<int>(i));
  }
  if (!which.empty()) {
    auto rd = conn->Prepare("SELECT " + select + " FROM " + QuoteIdent(baseTable_) + " WHERE rowid = ?1");
    sqlite3_bind_int64(rd, 1, rowid);
    if (StepRow(conn->Handle(), rd))
      for (size_t j = 0; j < which.size(); ++j)
        (*row)[which[j]] = ReadColumn(rd, static_cast<int>(j), columns[which[j]]);
  }
  // The three vectors grow together, and the new last position is the key. The row joins the end
  // of the list whatever the query's order or WHERE says.
  rows_.push_back(std::move(row));
  rowids_.push_back(rowid);
  deleted_.push_back(false);
  int64_t key = static_cast<int64_t>(rows_.size() - 1);
  keys.push_back(key);
  ++version;
  return key;
}

// For each table, looks for result columns that single out one of its rows: first an integer key,
// then a unique index. Tables without either are left out, and UpdateJoinedRow refuses their
// columns.
void SnapshotSource::FindIdentities(const std::vector<std::string>& tables) {
  sqlite3* db = conn->Handle();
  auto resultColumn = [&](const std::string& table, std::string_view column) {
    for (size_t i = 0; i < columns.size(); ++i)
      if (TextEqual(columns[i].baseTable, table) && TextEqual(columns[i].baseColumn, column))
        return static_cast<int>(i);
    return -1;
  };
  for (const auto& table : tables) {
    Identity id{table, {}, {}};
    for (size_t i = 0; i < columns.size() && id.columns.empty(); ++i)
      if (TextEqual(columns[i].baseTable, table) && columns[i].primaryKey) {
        id.columns.push_back(static_cast<int>(i));
        id.names.push_back(columns[i].baseColumn);
      }
    if (id.columns.empty()) {
      std::vector<std::string> unique;
      {
        // The list includes the indexes SQLite makes itself for UNIQUE constraints and for primary
        // keys that are not the row ID.
        auto st = conn->Prepare("SELECT name FROM pragma_index_list(?1) WHERE \"unique\" = 1");
        sqlite3_bind_text(st, 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
        while (StepRow(db, st)) unique.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      }
      for (const auto& index : unique) {
        Identity candidate{table, {}, {}};
        // An index serves only if all its columns are in the result. With a unique index on A and
        // B but only A selected, one value of A could match several rows.
        bool complete = true;
        auto st = conn->Prepare("SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
        sqlite3_bind_text(st, 1, index.data(), static_cast<int>(index.size()), SQLITE_TRANSIENT);
        while (StepRow(db, st)) {
          auto* n = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
          int c = n ? resultColumn(table, n) : -1;
          if (c < 0)
            complete = false;
          else {
            candidate.columns.push_back(c);
            candidate.names.emplace_back(n);
          }
        }
        if (complete && !candidate.columns.empty()) {
          id = std::move(candidate);
          break;
        }
      }
    }
    if (!id.columns.empty()) identities_.push_back(std::move(id));
  }
  // One identified table is enough; whether a given column can be changed is decided at the
  // update.
  updatable = !identities_.empty();
}

void SnapshotSource::UpdateJoinedRow(int64_t key, const std::vector<int>& cols, const Row& values) {
  // One UPDATE per table, each finding its row by the key values as read.
  std::vector<std::string> done;
  for (size_t i = 0; i < cols.size(); ++i) {
    const auto& table = columns[cols[i]].baseTable;
    // A table is handled whole at its first column. For columns of Orders, Customers and Orders,
    // the first round takes both Orders columns and the third is skipped.
    if (std::find(done.begin(), done.end(), table) != done.end()) continue;
    done.push_back(table);
    auto id = std::find_if(identities_.begin(), identities_.end(),
                           [&](const Identity& x) { return TextEqual(x.table, table); });
    // Refuses computed columns, which have no table, and columns of tables whose rows cannot be
    // singled out.
    if (table.empty() || id == identities_.end())
      RaiseAdo(ado_err::NotSupported, "The field '" + columns[cols[i]].name + "' cannot be changed.");
    std::string sets, where;
    std::vector<vb::Variant> binds;
    for (size_t j = 0; j < cols.size(); ++j) {
      if (!TextEqual(columns[cols[j]].baseTable, table)) continue;
      if (!binds.empty()) sets += ", ";
      binds.push_back(values[j]);
      sets += QuoteIdent(columns[cols[j]].baseColumn) + " = ?" + std::to_string(binds.size());
    }
    // The numbering runs on from the new values: with two columns set, a single key column is ?3.
    // The key values come from the held row, so the stored row is found even when the key itself
    // is being changed.
    for (size_t k = 0; k < id->columns.size(); ++k) {
      const auto& v = (*rows_[key])[id->columns[k]];
      // A null key arises when an outer join found no partner row, so there is nothing in that
      // table to update.
      if (v.IsNull()) throw DbError(hr::E_Fail, "This row has no row of table '" + table + "' to change.");
      if (k) where += " AND ";
      binds.push_back(v);
      where += QuoteIdent(id->names[k]) + " = ?" + std::to_string(binds.size());
    }
    auto st = conn->Prepare("UPDATE " + QuoteIdent(table) + " SET " + sets + " WHERE " + where);
    for (size_t b = 0; b < binds.size(); ++b) BindVariant(st, static_cast<int>(b + 1), binds[b]);
    StepDone(conn->Handle(), st);
    if (sqlite3_changes(conn->Handle()) == 0) RaiseAdo(hr::DeletedRow, "The row has been deleted.");
  }
  // The held row changes only after all the updates, because each WHERE above needs the old key
  // values.
  for (size_t i = 0; i < cols.size(); ++i) (*rows_[key])[cols[i]] = values[i];
}

void SnapshotSource::UpdateRow(int64_t key, const std::vector<int>& cols, const Row& values) {
  if (!updatable) RaiseAdo(ado_err::NotSupported, "The rows of this query cannot be changed.");
  RequireRow(key);
  // Identities exist only for results not traced by row ID. Otherwise the update uses the stored
  // row ID.
  if (!identities_.empty()) return UpdateJoinedRow(key, cols, values);
  std::string sets;
  std::vector<vb::Variant> binds;
  for (size_t i = 0; i < cols.size(); ++i) {
    const auto& c = columns[cols[i]];
    // Unlike Insert, which drops computed columns, a change to one is refused before anything is
    // written.
    if (c.baseColumn.empty()) RaiseAdo(ado_err::NotSupported, "The field '" + c.name + "' cannot be changed.");
    if (!binds.empty()) sets += ", ";
    binds.push_back(values[i]);
    sets += QuoteIdent(c.baseColumn) + " = ?" + std::to_string(binds.size());
  }
  if (!binds.empty()) {
    auto st = conn->Prepare("UPDATE " + QuoteIdent(baseTable_) + " SET " + sets + " WHERE rowid = ?" +
                            std::to_string(binds.size() + 1));
    for (size_t i = 0; i < binds.size(); ++i) BindVariant(st, static_cast<int>(i + 1), binds[i]);
    sqlite3_bind_int64(st, static_cast<int>(binds.size() + 1), rowids_[key]);
    StepDone(conn->Handle(), st);
    if (sqlite3_changes(conn->Handle()) == 0) RaiseAdo(hr::DeletedRow, "The row has been deleted.");
  }
  // Takes the values as given, once the database has accepted them. Resync reads them back as
  // stored.
  for (size_t i = 0; i < cols.size(); ++i) (*rows_[key])[cols[i]] = values[i];
}

void SnapshotSource::DeleteRow(int64_t key) {
  // Tests insertable, not updatable, because a join result can be updatable and yet have no row
  // IDs to delete by.
  if (!insertable) RaiseAdo(ado_err::NotSupported, "Rows cannot be deleted from this query.");
  RequireRow(key);
  auto st = conn->Prepare("DELETE FROM " + QuoteIdent(baseTable_) + " WHERE rowid = ?1");
  sqlite3_bind_int64(st, 1, rowids_[key]);
  StepDone(conn->Handle(), st);
  // The row is only marked, since removing it would shift the positions that serve as keys for the
  // rows after it.
  deleted_[key] = true;
  EraseKey(key);
}

void SnapshotSource::Match(const Criteria& criteria, std::vector<int64_t>& out) {
  // Tests the held rows in list order without a query. Deleted rows are no longer in keys, so no
  // further check is needed.
  for (auto k : keys)
    if (criteria.Evaluate(*rows_[k], columns)) out.push_back(k);
}

std::function<bool(int64_t)> SnapshotSource::Matcher(const Criteria& criteria) {
  // Copies the criteria but refers to this source, which must outlive the function. Each call
  // tests the row as it is then, so updates and deletions made after the matcher was built count.
  return [this, criteria](int64_t k) {
    return k >= 0 && k < static_cast<int64_t>(rows_.size()) && !deleted_[k] && criteria.Evaluate(*rows_[k], columns);
  };
}

void SnapshotSource::Resync(int64_t key) {
  RequireRow(key);
  if (!insertable) return;  // only a single-table query knows its rows' identity
  // Rereads the stored columns, one query each through Underlying. Computed columns keep the value
  // they had, and a row that has gone from the table raises.
  for (size_t i = 0; i < columns.size(); ++i)
    if (!columns[i].baseColumn.empty()) (*rows_[key])[i] = Underlying(key, static_cast<int>(i));
}

vb::Variant SnapshotSource::Underlying(int64_t key, int column) {
  RequireRow(key);
  const auto& c = columns[column];
  // Without a row ID or a stored column there is nothing to look up, so the held value is the
  // answer. Otherwise the current value comes from the table and the held row is left as it is.
  if (!insertable || c.baseColumn.empty()) return (*rows_[key])[column];
  auto st =
      conn->Prepare("SELECT " + QuoteIdent(c.baseColumn) + " FROM " + QuoteIdent(baseTable_) + " WHERE rowid = ?1");
  sqlite3_bind_int64(st, 1, rowids_[key]);
  if (!StepRow(conn->Handle(), st)) RaiseAdo(hr::DeletedRow, "The row has been deleted.");
  return ReadColumn(st, 0, c);
}

}  // namespace db

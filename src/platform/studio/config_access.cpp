/*
 * Keeps typed configuration values by section and key in SQLite files, behind integer handles that
 * callers can also pass through Invoke by method name. Open turns a path or a registered project
 * name into a database file, connects to it and returns a handle, which the entry methods look up
 * in handles_ until Close or the destructor ends the connection. BindValue stores a value beside
 * its type code and ReadValue rebuilds the type from that code, so the two must change together.
 * With an unknown handle, reads answer the default or Empty, while StoreEntry and DeleteEntry
 * raise.
 */
#include "platform/studio/config_access.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/db/statement.h"
#include "platform/studio/config_table.h"
#include "platform/win/registry.h"
#include "platform/win/system.h"

namespace studio {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSource = "ZVStudio.ConfigAccess";

// The error_code overload makes a missing path answer false instead of throwing. SQLite itself
// would accept an empty file as a new database; the demand for 16 header bytes refuses it here.
bool IsDatabaseFile(const std::string& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return false;
  std::ifstream in(file, std::ios::binary);
  char header[16] = {};
  in.read(header, sizeof header);
  // The length is given because the signature's 16th byte is a NUL, which a plain C string
  // conversion would drop.
  return in.gcount() == 16 && std::string(header, 16) == std::string("SQLite format 3\0", 16);
}

// Binds a value and gives its type code; values that cannot be kept raise 13. The store keeps
// each value with its type code so that it reads back as the type it was written with: a Currency
// as its exact scaled integer and a Boolean as 1 (the type code restores True), unlike the project
// tables' encoding (db::BindVariant), which follows the Jet columns; files written so are read
// back unchanged. Every other type is bound the one way.
int32_t BindValue(db::Statement& st, int i, const vb::Variant& v) {
  switch (v.Type()) {
    case vb::VarType::Boolean:
      st.BindInt(i, v.AsBoolean() ? 1 : 0);
      break;
    case vb::VarType::Currency:
      st.BindInt(i, v.AsCurrency().scaled);
      break;
    // Statement::Bind would store an object by its value, and the entry would no longer read back
    // as what was written, so it is refused before the bind.
    case vb::VarType::Object:
      vb::Raise(vb::err::TypeMismatch, {}, kSource);
    default:
      if (v.IsArray() && !v.IsByteArray()) vb::Raise(vb::err::TypeMismatch, {}, kSource);
      st.Bind(i, v);
  }
  return v.VarTypeCode();
}

// The value of column i with the type code of column typeColumn.
vb::Variant ReadValue(sqlite3_stmt* s, int i, int typeColumn) {
  int type = sqlite3_column_int(s, typeColumn);
  // The storage class is taken before the value is read, since SQLite leaves it undefined once a
  // column read has converted the value. Where class and type code disagree, the case breaks out
  // and the value is read by its class alone.
  int storage = sqlite3_column_type(s, i);
  bool number = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
  switch (type) {
    // Empty and Null are both bound as SQL NULL; only the codes 0 and 1 tell them apart.
    case 0:
      if (storage == SQLITE_NULL) return vb::Variant();
      break;
    case 1:
      if (storage == SQLITE_NULL) return vb::Variant(vb::Null);
      break;
    case 2:
      if (number) return vb::Variant(static_cast<int16_t>(sqlite3_column_int(s, i)));
      break;
    case 3:
      if (number) return vb::Variant(static_cast<int32_t>(sqlite3_column_int(s, i)));
      break;
    case 4:
      if (number) return vb::Variant(static_cast<float>(sqlite3_column_double(s, i)));
      break;
    // Integer storage must be accepted here too: the binder writes a whole Double such as 3.0 as
    // the integer 3, and this turns it back into 3.0.
    case 5:
      if (number) return vb::Variant(sqlite3_column_double(s, i));
      break;
    case 6:
      if (storage == SQLITE_INTEGER) return vb::Variant(vb::Currency{sqlite3_column_int64(s, i)});
      break;
    case 7:
      if (number) return vb::Variant(vb::Date{sqlite3_column_double(s, i)});
      break;
    case 11:
      if (number) return vb::Variant(sqlite3_column_int(s, i) != 0);
      break;
    case 17:
      if (number) return vb::Variant(static_cast<uint8_t>(sqlite3_column_int(s, i)));
      break;
    // Codes without a case, such as 8 for text, need no help: the storage class already gives the
    // type.
    default:
      break;
  }
  return db::ColumnVariant(s, i);
}

// Empty becomes 0, the number Open answers on failure, so a variable that was never set acts as a
// handle that is not open. Text raises 13, even when it holds digits.
int32_t HandleArg(const vb::Variant& v) {
  switch (v.Type()) {
    case vb::VarType::Byte:
      return v.AsByte();
    case vb::VarType::Integer:
      return v.AsInteger();
    case vb::VarType::Long:
      return v.AsLong();
    case vb::VarType::Single:
    case vb::VarType::Double: {
      double d = v.Type() == vb::VarType::Single ? v.AsSingle() : v.AsDouble();
      // Written as a negated "less than" so that NaN, which fails every such comparison, raises
      // overflow too.
      if (!(std::fabs(d) < 2147483648.0)) vb::Raise(vb::err::Overflow, {}, kSource);
      // Under the default rounding mode halves go to the even number, as in VB: 2.5 gives 2 and
      // 3.5 gives 4.
      return static_cast<int32_t>(std::nearbyint(d));
    }
    case vb::VarType::Empty:
      return 0;
    default:
      vb::Raise(vb::err::TypeMismatch, {}, kSource);
  }
}

// Whole numbers are accepted as names, so the Long 42 addresses the key "42"; Null, Boolean and
// Double raise 13.
std::string TextArg(const vb::Variant& v) {
  if (v.IsString()) return v.AsString();
  switch (v.Type()) {
    case vb::VarType::Empty:
      return {};
    case vb::VarType::Byte:
      return std::to_string(v.AsByte());
    case vb::VarType::Integer:
      return std::to_string(v.AsInteger());
    case vb::VarType::Long:
      return std::to_string(v.AsLong());
    default:
      vb::Raise(vb::err::TypeMismatch, {}, kSource);
  }
}

// Checks the minimum only; further arguments are ignored.
void RequireArgs(std::span<vb::Variant> args, size_t n) {
  if (args.size() < n) vb::Raise(450, "Wrong number of arguments or invalid property assignment", kSource);
}

}  // namespace

ConfigAccess::~ConfigAccess() {
  for (auto& [id, h] : handles_) sqlite3_close_v2(h.db);
}

// Tries the text as a file first, so an existing database file wins over a registered project of
// the same name. An empty result means that nothing usable was found.
std::string ConfigAccess::ResolvePath(const std::string& path) {
  if (path.empty()) return {};
  std::string file = win::ToNativePath(path);
  if (IsDatabaseFile(file)) return file;
  // The size test comes before substr, because size() - 4 would wrap around for a shorter name.
  bool plainName = path.find_first_of("/\\") == std::string::npos &&
                   !(path.size() >= 4 && win::EqualsNoCase(path.substr(path.size() - 4), ".zvs"));
  if (!plainName) return {};
  std::string name = path;
  std::string key = "SOFTWARE\\Harvendi GmbH\\Zentavo\\4.0\\Projects\\";
  // A prefix before the first colon picks another registry branch: "Tools:Main" reads Path under
  // 5.0\Tools\Projects\Main, while "Main" reads it under 4.0\Projects\Main. With the folder
  // C:\Data both lead to C:\Data\Main.zvs.
  if (size_t colon = path.find(':'); colon != std::string::npos) {
    key = "SOFTWARE\\Harvendi GmbH\\Zentavo\\5.0\\" + path.substr(0, colon) + "\\Projects\\";
    name = path.substr(colon + 1);
  }
  if (name.empty()) return {};
  vb::Variant folder = win::RegReadValue(win::HKEY_LOCAL_MACHINE, key + name, "Path", "");
  if (!folder.IsString() || folder.AsString().empty()) return {};
  file = win::ToNativePath(folder.AsString() + "\\" + name + ".zvs");
  return IsDatabaseFile(file) ? file : std::string();
}

int32_t ConfigAccess::Open(const std::string& path) {
  std::string file = ResolvePath(path);
  if (file.empty()) return 0;
  sqlite3* db = nullptr;
  // A read-only file is read; a write to it is then refused.
  int flags = win::IsReadOnlyFile(file) ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a connection even when opening fails, and it must still be closed;
    // closing null does nothing.
    sqlite3_close_v2(db);
    return 0;
  }
  sqlite3_busy_timeout(db, 2000);
  // sqlite3_open_v2 may put off reading the file, so this query forces it: a damaged database
  // fails here and not at the first entry.
  if (int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
    // A database another process holds locked past the wait is there, but cannot be read now.
    std::string message = sqlite3_errmsg(db);
    // The message had to be copied first, as its text belongs to the connection closed here.
    sqlite3_close_v2(db);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) vb::Raise(kConfigAccessError, "Open: " + message, kSource);
    return 0;
  }
  // Each open takes the next number, so a file opened twice has two independent connections.
  int32_t id = next_++;
  handles_[id] = Handle{db, file, win::FileUse(file)};
  return id;
}

void ConfigAccess::Close(int32_t handle) {
  auto it = handles_.find(handle);
  if (it == handles_.end()) return;
  // The connection is closed before the erase ends the FileUse held with it.
  sqlite3_close_v2(it->second.db);
  handles_.erase(it);
}

// The pointer is good only until the handle is closed.
ConfigAccess::Handle* ConfigAccess::Find(int32_t handle) {
  auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &it->second;
}

ConfigAccess::Handle& ConfigAccess::Require(int32_t handle) {
  Handle* h = Find(handle);
  if (h == nullptr) vb::Raise(vb::err::InvalidProcedureCall, "The configuration handle is not open.", kSource);
  return *h;
}

std::string ConfigAccess::FileOf(int32_t handle) const {
  auto it = handles_.find(handle);
  return it == handles_.end() ? std::string() : it->second.file;
}

// Asked anew on each call, since another connection may create the table at any time.
bool ConfigAccess::HasTable(Handle& h) {
  db::Statement st(h.db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  st.BindText(1, kConfigTableName);
  return st.Step();
}

vb::Variant ConfigAccess::ReadEntry(int32_t handle, const std::string& section, const std::string& key,
                                    const vb::Variant& defaultValue) {
  Handle* h = Find(handle);
  if (h == nullptr || !HasTable(*h)) return defaultValue;
  db::Statement st(h->db,
                   "SELECT \"Value\", \"ValueType\" FROM \"ZVConfigEntries\" WHERE \"Section\" = ? AND \"Key\" = ?");
  st.BindText(1, section);
  st.BindText(2, key);
  // The default stands in for a missing row only; a stored Null or Empty is returned as such.
  if (!st.Step()) return defaultValue;
  return ReadValue(st.Handle(), 0, 1);
}

void ConfigAccess::StoreEntry(int32_t handle, const std::string& section, const std::string& key,
                              const vb::Variant& value) {
  Handle& h = Require(handle);
  // The table is made by the first write, so opening and reading leave a file without it
  // unchanged.
  if (!HasTable(h)) db::ExecSql(h.db, kConfigTableDdl);
  // ON CONFLICT needs a unique constraint on Section and Key in the table's definition. Updating
  // the row in place leaves its Seq alone, so an overwritten entry keeps its position in
  // EnumEntries.
  db::Statement st(
      h.db,
      "INSERT INTO \"ZVConfigEntries\" (\"Section\", \"Key\", \"Value\", \"ValueType\") VALUES (?, ?, ?, ?) "
      "ON CONFLICT (\"Section\", \"Key\") DO UPDATE SET \"Value\" = excluded.\"Value\", "
      "\"ValueType\" = excluded.\"ValueType\"");
  st.BindText(1, section);
  st.BindText(2, key);
  // The inner call binds parameter 3 and returns the code for parameter 4. A refused value raises
  // before Run, so the old entry stays.
  st.BindInt(4, BindValue(st, 3, value));
  st.Run();
}

void ConfigAccess::DeleteEntry(int32_t handle, const std::string& section, const std::string& key) {
  Handle& h = Require(handle);
  // Without the table there is nothing to delete; a key that does not exist is passed over just as
  // quietly.
  if (!HasTable(h)) return;
  db::Statement st(h.db, "DELETE FROM \"ZVConfigEntries\" WHERE \"Section\" = ? AND \"Key\" = ?");
  st.BindText(1, section);
  st.BindText(2, key);
  st.Run();
}

vb::Variant ConfigAccess::EnumEntries(int32_t handle, const std::string& section) {
  Handle* h = Find(handle);
  if (h == nullptr || !HasTable(*h)) return {};
  db::Statement st(
      h->db,
      "SELECT \"Key\", \"Value\", \"ValueType\" FROM \"ZVConfigEntries\" WHERE \"Section\" = ? ORDER BY \"Seq\"");
  st.BindText(1, section);
  std::vector<vb::Variant> keys, values;
  while (st.Step()) {
    keys.push_back(st.Value(0));
    values.push_back(ReadValue(st.Handle(), 1, 2));
  }
  if (keys.empty()) return {};
  // Two parallel lists, keys first: entries a = 1 and b = "x" give {{"a", "b"}, {1, "x"}}. A
  // section without entries gives Empty, not two empty lists.
  return vb::Variant(vb::SafeArray::FromList({vb::Variant(vb::SafeArray::FromList(std::move(keys))),
                                              vb::Variant(vb::SafeArray::FromList(std::move(values)))}));
}

// Names match without regard to case, and methods without a result answer Empty. A name not listed
// here goes to the base class.
vb::Variant ConfigAccess::Invoke(std::string_view name, std::span<vb::Variant> args) {
  auto is = [&](const char* n) { return win::EqualsNoCase(name, n); };
  if (is("Open")) {
    RequireArgs(args, 1);
    return vb::Variant(Open(TextArg(args[0])));
  }
  if (is("Close")) {
    RequireArgs(args, 1);
    Close(HandleArg(args[0]));
    return {};
  }
  if (is("ReadEntry")) {
    RequireArgs(args, 3);
    // The default is optional; left out, a missing entry reads as Empty.
    return ReadEntry(HandleArg(args[0]), TextArg(args[1]), TextArg(args[2]), args.size() > 3 ? args[3] : vb::Variant());
  }
  if (is("StoreEntry")) {
    RequireArgs(args, 4);
    StoreEntry(HandleArg(args[0]), TextArg(args[1]), TextArg(args[2]), args[3]);
    return {};
  }
  if (is("DeleteEntry")) {
    RequireArgs(args, 3);
    DeleteEntry(HandleArg(args[0]), TextArg(args[1]), TextArg(args[2]));
    return {};
  }
  if (is("EnumEntries")) {
    RequireArgs(args, 2);
    return EnumEntries(HandleArg(args[0]), TextArg(args[1]));
  }
  return vb::Object::Invoke(name, args);
}

}  // namespace studio

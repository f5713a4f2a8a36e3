/*
 * Keeps a fixed list of named commands and one recordset for each, all sharing one connection.
 * Open connects and configures the recordsets without opening them; Run then opens one by its
 * command name, closing it first if it is in use. A command and its recordset are tied by position
 * alone, so the list and recordsets_ must keep the same order. GetProperty and Invoke offer the
 * same operations by name, ignoring case, and leave names they do not know to vb::Object.
 */
#include "platform/db/data_environment.h"

#include "platform/vb/scope.h"
#include "platform/vb/strings.h"

namespace db {

namespace {

CommandDef Table(std::string name, std::string table) {
  return {std::move(name), std::move(table), adCmdTableDirect, adOpenKeyset, adLockOptimistic, 0};
}

// The last field is the number of parameters the command takes, which Run uses to size its
// argument list. The "?" in IsIn is why it has 1.
std::vector<CommandDef> MakeCommands() {
  return {
      Table("IdxGroups", "TidxGroups"),
      Table("IdxTexts", "TidxTexts"),
      // The sub-groups of one group; the test for sub-groups reads whether it gives a row.
      {"IsIn", "SELECT ID FROM TidxGroups WHERE ParentID = ?", adCmdText, adOpenStatic, adLockReadOnly, 1},
      // The texts of the selected group; the editor opens it again with its own query, so until
      // then it holds the texts of the top level.
      {"tabIdxTexts", "SELECT * FROM TidxTexts WHERE ParentID = 0", adCmdText, adOpenKeyset, adLockOptimistic, 0},
      Table("TLanguages", "TcfgLanguages"),
      Table("Fonts", "TidxFonts"),
      Table("FontClasses", "TidxFontClasses"),
      // The process database's tables; a project without them cannot run these two.
      Table("pdbStructs", "TpdbStructs"),
      Table("pdbVars", "TpdbVars"),
      Table("idxForms", "TidxForms"),
      Table("idxControls", "TidxControls"),
      Table("idxConnections", "TidxConnections"),
      Table("TextFlags", "TidxTextFlags"),
      // Opened directly on the table: the group test seeks it by the index "ID".
      Table("GroupExists", "TidxGroups"),
  };
}

[[noreturn]] void RaiseUnknown(std::string_view name) {
  vb::Raise(ado_err::ItemNotFound,
            "Item cannot be found in the collection corresponding to the requested name or ordinal. (" +
                std::string(name) + ")",
            "DataEnvironment");
}

// Closes a recordset whatever edit it has pending.
void CloseQuietly(const RecordsetPtr& rs) {
  if (!rs || rs->State() == adStateClosed) return;
  // The pending edit is dropped, not saved: changes not yet written by an update are lost when a
  // command is run again or the environment closes.
  if (rs->EditMode() != adEditNone) rs->CancelUpdate();
  rs->Close();
}

}  // namespace

std::shared_ptr<DataEnvironment> DataEnvironment::Create() {
  return std::shared_ptr<DataEnvironment>(new DataEnvironment());
}

DataEnvironment::~DataEnvironment() {
  vb::IgnoreFailure("nothing may escape a destructor; the connection closes with its handle", [&] { Close(); });
}

const std::vector<CommandDef>& DataEnvironment::Commands() {
  // Built on the first call and kept for the life of the program, so references and indexes into
  // the list stay valid.
  static const std::vector<CommandDef> commands = MakeCommands();
  return commands;
}

void DataEnvironment::Open(std::string_view connectionString) {
  if (IsOpen()) RaiseAdo(ado_err::ObjectOpen);
  // Connects through a local pointer first: if Open raises, connection_ and recordsets_ are still
  // as they were.
  auto cn = db::Connection::Create();
  cn->Open(connectionString);
  connection_ = cn;
  // Opening again after Close builds new recordsets; a pointer handed out before still refers to
  // the old object, not to the one Run will use.
  recordsets_.clear();
  for (auto& c : Commands()) {
    auto rs = db::Recordset::Create();
    rs->SetSource(c.source);
    rs->SetActiveConnection(connection_);
    rs->SetCursorLocation(adUseServer);
    rs->SetCursorType(c.cursorType);
    rs->SetLockType(c.lockType);
    rs->SetOptions(c.commandType);
    recordsets_.push_back(std::move(rs));
  }
}

bool DataEnvironment::IsOpen() const { return connection_ && connection_->State() == adStateOpen; }

void DataEnvironment::Close() {
  // Recordsets close before the connection they depend on. They stay in the list, so Recordset can
  // still return them, closed; calling Close twice does no harm because both steps check the
  // state.
  for (auto& rs : recordsets_) CloseQuietly(rs);
  if (connection_ && connection_->State() == adStateOpen) connection_->Close();
}

size_t DataEnvironment::CommandIndex(std::string_view command) const {
  auto& cmds = Commands();
  for (size_t i = 0; i < cmds.size(); ++i)
    if (vb::AsciiEqualsNoCase(cmds[i].name, command)) return i;
  // The size of the list means not found; callers compare with it before using the index.
  return cmds.size();
}

RecordsetPtr DataEnvironment::Recordset(std::string_view rsName) const {
  // Names carry the prefix "rs" before the command, so "rsFonts" finds "Fonts". The prefix alone
  // is refused as unknown.
  if (rsName.size() < 3 || !vb::AsciiEqualsNoCase(rsName.substr(0, 2), "rs")) RaiseUnknown(rsName);
  size_t i = CommandIndex(rsName.substr(2));
  if (i == Commands().size()) RaiseUnknown(rsName);
  // A known name before the first Open, when there are no recordsets yet, raises a closed-object
  // error instead of an unknown-item one.
  if (i >= recordsets_.size()) RaiseAdo(ado_err::ObjectClosed);
  return recordsets_[i];
}

RecordsetPtr DataEnvironment::Run(std::string_view command, std::vector<vb::Variant> parameters) {
  size_t i = CommandIndex(command);
  if (i == Commands().size()) RaiseUnknown(command);
  if (!IsOpen()) RaiseAdo(ado_err::ObjectClosed);
  // The same recordset serves every run of a command, so running it again closes and refills the
  // one an earlier caller may still hold.
  auto& rs = recordsets_[i];
  CloseQuietly(rs);
  const auto& def = Commands()[i];
  if (def.parameters > 0) {
    // Surplus arguments are cut off and missing ones become default Variants, so IsIn run without
    // arguments still gets one value. Commands that take none ignore what is passed.
    parameters.resize(static_cast<size_t>(def.parameters));
    rs->SetParameters(std::move(parameters));
  }
  rs->Open();
  return rs;
}

vb::Variant DataEnvironment::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (vb::AsciiEqualsNoCase(name, "Connection"))
    return connection_ ? vb::Variant(connection_) : vb::Variant(vb::Nothing);
  if (vb::AsciiEqualsNoCase(name, "Commands")) {
    std::vector<vb::Variant> names;
    for (auto& c : Commands()) names.emplace_back(c.name);
    return vb::SafeArray::FromList(std::move(names));
  }
  // The command is looked up here first so that an unknown "rs" name goes on to the base class
  // instead of raising in Recordset.
  if (name.size() > 2 && vb::AsciiEqualsNoCase(name.substr(0, 2), "rs") &&
      CommandIndex(name.substr(2)) < Commands().size())
    return vb::Variant(Recordset(name));
  return vb::Object::GetProperty(name, args);
}

vb::Variant DataEnvironment::Invoke(std::string_view name, std::span<vb::Variant> args) {
  // Command names are tried before "Close", so a command added under that name would hide the
  // method.
  if (CommandIndex(name) < Commands().size()) {
    std::vector<vb::Variant> params;
    for (auto& a : args) params.push_back(vb::ValueOf(a));
    return vb::Variant(Run(name, std::move(params)));
  }
  if (vb::AsciiEqualsNoCase(name, "Close")) {
    Close();
    return {};
  }
  return vb::Object::Invoke(name, args);
}

}  // namespace db

#pragma once
// The data environment: the project connection and the named commands with their recordsets.
//
// Rules this file guarantees:
// - Open(connectionString) opens the project connection; the string is kept as given.
// - Each command X has one recordset, reached as "rs" & X (Recordset("rsIdxTexts"), rsIdxTexts(),
//   or GetProperty("rsIdxTexts")); names compare without regard to case. The recordset exists
//   from Open on, closed, with the command's settings (source, command type, cursor and lock type,
//   server cursor), which it keeps across Close and Open; settings a caller changes (an Index, a
//   new query for tabIdxTexts) stay with it.
// - Running a command (FontClasses(), Run("FontClasses"), Invoke("FontClasses")) opens its
//   recordset anew: an open one is closed first (a pending edit is cancelled), then opened with
//   its kept settings; a parameterised command takes its parameters as values bound to the query.
// - Close cancels pending edits, closes every recordset and then the connection; closing twice
//   is harmless. A command or recordset name that does not exist raises 3265.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace db {

struct CommandDef {
  std::string name;    // "IdxTexts"
  std::string source;  // table name or query text
  int32_t commandType = adCmdTableDirect;
  int32_t cursorType = adOpenKeyset;
  int32_t lockType = adLockOptimistic;
  int parameters = 0;  // number of "?" parameters of the query
};

class DataEnvironment : public vb::Object {
 public:
  static std::shared_ptr<DataEnvironment> Create();
  ~DataEnvironment() override;

  std::string TypeName() const override { return "DataEnvironment"; }

  // The commands of a project, in a fixed order.
  static const std::vector<CommandDef>& Commands();

  void Open(std::string_view connectionString);
  void Close();
  bool IsOpen() const;

  const ConnectionPtr& Connection() const { return connection_; }

  // The recordset "rs" & command name; 3265 for another name.
  RecordsetPtr Recordset(std::string_view rsName) const;
  // Opens the command's recordset anew (with parameters for IsIn) and returns it.
  RecordsetPtr Run(std::string_view command, std::vector<vb::Variant> parameters = {});

  // Commands.
  RecordsetPtr IdxGroups() { return Run("IdxGroups"); }
  RecordsetPtr IdxTexts() { return Run("IdxTexts"); }
  RecordsetPtr IsIn(const vb::Variant& parentID) { return Run("IsIn", {parentID}); }
  RecordsetPtr tabIdxTexts() { return Run("tabIdxTexts"); }
  RecordsetPtr TLanguages() { return Run("TLanguages"); }
  RecordsetPtr Fonts() { return Run("Fonts"); }
  RecordsetPtr FontClasses() { return Run("FontClasses"); }
  RecordsetPtr pdbStructs() { return Run("pdbStructs"); }
  RecordsetPtr pdbVars() { return Run("pdbVars"); }
  RecordsetPtr idxForms() { return Run("idxForms"); }
  RecordsetPtr idxControls() { return Run("idxControls"); }
  RecordsetPtr idxConnections() { return Run("idxConnections"); }
  RecordsetPtr TextFlags() { return Run("TextFlags"); }
  RecordsetPtr GroupExists() { return Run("GroupExists"); }

  // Their recordsets.
  RecordsetPtr rsIdxGroups() const { return Recordset("rsIdxGroups"); }
  RecordsetPtr rsIdxTexts() const { return Recordset("rsIdxTexts"); }
  RecordsetPtr rsIsIn() const { return Recordset("rsIsIn"); }
  RecordsetPtr rstabIdxTexts() const { return Recordset("rstabIdxTexts"); }
  RecordsetPtr rsTLanguages() const { return Recordset("rsTLanguages"); }
  RecordsetPtr rsFonts() const { return Recordset("rsFonts"); }
  RecordsetPtr rsFontClasses() const { return Recordset("rsFontClasses"); }
  RecordsetPtr rspdbStructs() const { return Recordset("rspdbStructs"); }
  RecordsetPtr rspdbVars() const { return Recordset("rspdbVars"); }
  RecordsetPtr rsidxForms() const { return Recordset("rsidxForms"); }
  RecordsetPtr rsidxControls() const { return Recordset("rsidxControls"); }
  RecordsetPtr rsidxConnections() const { return Recordset("rsidxConnections"); }
  RecordsetPtr rsTextFlags() const { return Recordset("rsTextFlags"); }
  RecordsetPtr rsGroupExists() const { return Recordset("rsGroupExists"); }

  // vb::Object: "Connection" and "rs..." properties; commands by name through Invoke.
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args = {}) override;

 protected:
  DataEnvironment() = default;

 private:
  size_t CommandIndex(std::string_view command) const;  // Commands().size() when unknown

  ConnectionPtr connection_;
  std::vector<RecordsetPtr> recordsets_;  // one per command, in Commands() order
};

using DataEnvironmentPtr = std::shared_ptr<DataEnvironment>;

}  // namespace db

// The global command object: dispatch, the project connection, the command's transaction, the
// event relay and the name lookup.
#include "commands/cim_export.h"

#include <optional>

#include "commands/cim_export_internal.h"
#include "commands/value_text.h"
#include "frame/cinstance.h"
#include "platform/db/data_environment.h"
#include "platform/db/transaction.h"
#include "platform/vb/conversions.h"
#include "platform/win/stored_text.h"

using namespace cim_export;

CImExport::CImExport() = default;

CImExport::~CImExport() { ReleaseScriptObjects(); }

// The handlers capture this without owning it, so DBProc and cGl must not outlive the command;
// ReleaseScriptObjects, which the destructor calls too, drops both. The editor's open connection
// is shared, and ownConnection_ is set just when the command opens the project itself.
void CImExport::CreateScriptObjects(CInstance& Editinst) {
  DBProc = std::make_shared<CDBProc>();
  cGl = std::make_shared<CGlobalImExport>();
  DBProc->CommandError = [this] { DBProc_CommandError(); };
  DBProc->Mission = [this](std::string& name, int32_t& number, vb::Variant& parameters, bool& cancel) {
    DBProc_Mission(name, number, parameters, cancel);
  };
  DBProc->CharactersLost = [this](const std::string& column, const std::string& characters) {
    DBProc_CharactersLost(column, characters);
  };
  cGl->Status = [this](const std::string& message, int32_t value, int32_t max) { cGl_Status(message, value, max); };
  if (Editinst.ADO && Editinst.ADO->IsOpen() && Editinst.ADO->Connection() &&
      Editinst.ADO->Connection()->State() == db::adStateOpen) {
    DBProc->cnn = Editinst.ADO->Connection();
    return;
  }
  // The editor is not initialised (or was just rebuilt): the command opens the project itself.
  if (Editinst.sProjectFile.empty())
    vb::Raise(vb::err::FileNotFound, "The project file of this editor is not known, so no project database is open");
  ownConnection_ = db::Connection::Create();
  ownConnection_->Open(ProjectConnectionString(Editinst.sProjectFile));
  DBProc->cnn = ownConnection_;
}

void CImExport::ReleaseScriptObjects() {
  change_.reset();  // a change still open is undone before its connection goes
  cGl.reset();
  if (DBProc) {
    DBProc->Init(true, 0, "");
    DBProc->cnn.reset();
    DBProc.reset();
  }
  // Closes the connection the command opened itself; the editor's stays open. DBProc has let go of
  // its pointer before this.
  if (ownConnection_) {
    IgnoreFailure("the command's own connection closes on the way out", [&] { ownConnection_->Close(); });
    ownConnection_.reset();
  }
}

// An unknown command word returns Empty before a connection is opened. Commands that change data
// run inside one transaction, and success and failure both pass through ReleaseScriptObjects at
// the end.
vb::Variant CImExport::ImExport(const std::shared_ptr<CInstance>& Editinst, const std::string& Command,
                                const vb::Variant& Params) {
  command_ = ValueText::Lower(Command);
  errorLines_ = 0;
  inserted_ = 0;
  messageText_.clear();
  bActualize = false;
  bReopenEditor = false;
  vb::Variant result;
  const bool changes = command_ == "paste" || command_ == "delete" || command_ == "rename" ||
                       command_ == "updategroup" || command_ == "addlanguage";
  const bool known = changes || command_ == "copy" || command_ == "copynonh";
  if (!known) return result;
  std::optional<db::Transaction>& change = change_;
  change.reset();
  try {
    if (!Editinst) vb::Raise(vb::err::ObjectVariableNotSet, "The command has no editor instance");
    CreateScriptObjects(*Editinst);
    // The transaction needs the connection that CreateScriptObjects has just set. The copy
    // commands run without one.
    if (changes) change.emplace(*DBProc->cnn);
    if (command_ == "copy")
      result = Copy(*Editinst, Params, false);
    else if (command_ == "copynonh")
      result = Copy(*Editinst, Params, true);
    else if (command_ == "paste")
      result = Paste(*Editinst, Params);
    else if (command_ == "delete")
      result = Delete(*Editinst, Params);
    else if (command_ == "rename")
      result = RenameGroup(*Editinst, Params);
    else if (command_ == "updategroup")
      result = UpdateGroupTexts(*Editinst, Params);
    else
      result = AddLanguageCommand(*Editinst, Params);
    if (change) {
      // A failed script line raises errorLines_ without throwing, so a normal return does not
      // prove success: the count decides between commit and undo.
      if (errorLines_ == 0) {
        change->Commit();
      } else {
        change.reset();
        RaiseStatus("Nothing was changed: the " + command_ + " command was undone", -1, 0);
      }
    }
  } catch (const std::exception& e) {
    const vb::Error error = vb::ToError(e);
    // A commit that failed leaves the change open: it is undone with the rest.
    const bool undone = change && change->Active();
    change.reset();
    CommandFailure(error.Number(), error.Description());
    if (undone) RaiseStatus("Nothing was changed: the " + command_ + " command was undone", -1, 0);
  }
  // bReopenEditor is left as it stands, so the view is rebuilt even after a failure if the command
  // asked for that.
  if (errorLines_ > 0) {
    result = vb::Variant();
    bActualize = false;
  }
  if (!messageText_.empty() && Report) Report(messageText_);
  ReleaseScriptObjects();
  return result;
}

// ---------------------------------------------------------------------------------------------
// Scripts and events

vb::Variant CImExport::Script(const std::vector<std::string>& lines) {
  std::vector<vb::Variant> v;
  v.reserve(lines.size());
  for (const auto& l : lines) v.emplace_back(l);
  return vb::SafeArray::FromList(std::move(v));
}

bool CImExport::Run(const std::vector<std::string>& lines) { return DBProc->Command(Script(lines)); }

// Filters the lines on their way to the Status handler. With steps at -1 the text is a log line,
// and one that begins with "Error " marks the current step as failed; other calls report the
// progress of a step.
void CImExport::RaiseStatus(const std::string& text, int32_t steps, int32_t done) {
  if (steps == -1) {
    if (text.rfind("Error ", 0) == 0) failedSinceStep_ = true;
  } else {
    // The closing report of a step whose script failed would log the step a second time, below
    // its error line: the error line has ended that step already.
    if (failedSinceStep_ && text == lastStepText_) return;
    lastStepText_ = text;
    failedSinceStep_ = false;
  }
  // Progress between start and end passes once per percent: of 1000 steps, 11 and 19 done both
  // give 1, so the second is dropped, and 20 gives 2. The first and last reports are not held back
  // here. The 64-bit product keeps large counts from overflowing.
  if (steps > 0 && done > 0 && done < steps) {
    const int32_t bucket = static_cast<int32_t>(static_cast<int64_t>(done) * 100 / steps);
    if (text == lastStatusText_ && bucket == lastStatusBucket_) return;
    lastStatusBucket_ = bucket;
  } else {
    lastStatusBucket_ = -1;
  }
  lastStatusText_ = text;
  if (Status) Status(text, steps, done);
}

// The count makes ImExport undo the changes and answer Empty; Notice writes a line without that
// effect.
void CImExport::CommandFailure(int32_t number, const std::string& text) {
  ++errorLines_;
  RaiseStatus("Error " + std::to_string(number) + " in command " + command_ + ": " + text, -1, 0);
}

void CImExport::Notice(const std::string& text) { RaiseStatus(text, -1, 0); }

// The two numbers change places: Value 3 and Max 10 become 10 steps with 3 done.
void CImExport::cGl_Status(const std::string& Message, int32_t Value, int32_t Max) { RaiseStatus(Message, Max, Value); }

void CImExport::DBProc_CommandError() {
  ++errorLines_;
  // A script that set no error text of its own is told by the failing line's description.
  std::string text = DBProc->ErrorScriptText.empty() ? DBProc->ErrorCause : DBProc->ErrorScriptText;
  // A disk, a lock or a file that failed is told as well: the script's own text is about its data.
  if (DBProc->ErrorFromOutside && !DBProc->ErrorScriptText.empty() && !DBProc->ErrorCause.empty())
    text += " (" + DBProc->ErrorCause + ")";
  // The line has to begin with "Error ", since RaiseStatus recognises a failed step by it.
  RaiseStatus("Error " + std::to_string(DBProc->ErrorNumber) + " in script line " +
                  std::to_string(DBProc->ErrorScriptLine) + ": " + text,
              -1, 0);
}

// Answers the Event verb for "CorrectName": the first value plus a period goes into @FirstName, so
// "abc" becomes "abc.". The cancel flag is not touched, so the script goes on.
void CImExport::DBProc_Mission(std::string& Name, int32_t&, vb::Variant& Parameters, bool&) {
  if (Name != "CorrectName") return;
  vb::Variant first;
  if (Parameters.IsArray() && !Parameters.IsByteArray() && Parameters.AsArray().Data().size() > 0)
    first = Parameters.AsArray().Data()[0];
  DBProc->SetParameterValue("@FirstName", ValueText::TextOf(first) + ".");
}

// The text is named by the value @FullName has at this moment, so the script must have set it. A
// notice is no error, so lost characters do not undo the command.
void CImExport::DBProc_CharactersLost(const std::string& ColumnName, const std::string& Characters) {
  const std::string name = ValueText::TextOf(vb::ValueOf(Get("@FullName")));
  Notice(win::LostCharactersLine("Index text " + name, win::LanguageColumnLocale(ColumnName), win::NoCodePage::KeepText,
                                 Characters));
}

// ---------------------------------------------------------------------------------------------
// Names

int32_t CImExport::GetIDFromFullName(const std::string& tag, const std::string& name) {
  std::string query, what;
  if (tag == kTagTexts) {
    query = TextIDQuery();
    what = "Index text";
  } else if (tag == kTagGroups) {
    query = GroupIDQuery();
    what = "Index text group";
  } else if (tag == kTagFonts) {
    query = "SELECT ID FROM TidxFonts WHERE Name = @FullName ";
    what = "Font";
  } else if (tag == kTagFontClasses) {
    query = "SELECT ID FROM TidxFontClasses WHERE Name = @FullName ";
    what = "Font class";
  } else {
    CommandFailure(vb::err::InvalidProcedureCall, "'" + tag + "' is no tag of the definition text");
    return 0;
  }
  Reset();
  Set("@FullName", name);
  // SetErrorText comes first, so that a failure of the two lines after it carries its text. Read
  // has no default here, so a name that is not found fails the script: DBProc_CommandError counts
  // and reports it, and the caller gets 0.
  if (!Run({"SetErrorText | 0 | " + what + " not found: @FullName", "SQL | 1 | " + query, "Read | 1 | ID | @ID "}))
    return 0;
  return vb::CLng(vb::ValueOf(Get("@ID")));
}

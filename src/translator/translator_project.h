#pragma once
// What the export and the re-import share on the project's side: the failure boundary with its
// messages, the project connection, the pending entries of the project's configuration, and the
// flag columns.
//
// Rules:
// - Guarded runs a step of the exchange and reports what it raises: a Refusal as its text, any
//   other failure as its number, a blank and its description (plain message boxes); nothing
//   escapes. It gives the step's result, False after a failure.
// - ProjectConnection is the editor's project connection when the editor is initialised, else a
//   connection of its own to the project file for this one run.
// - The pending entries ("ZVTranslator"/<language column> of the project's configuration) are
//   written and deleted on the project connection, inside the caller's transaction, so that they
//   are kept or undone with the flags and texts of the same change. They are stored as the
//   studio's configuration object stores a text.
// - EnsureFlagColumns adds the flag columns the project's languages lack, through the editor's
//   text flags when they are initialised (else through a text-flags object of its own), on the
//   given connection, so that it joins a change running there.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/vb/variant.h"

class CInstance;

namespace translator_project {

// A refusal worded for the user, shown as it stands.
class Refusal : public std::runtime_error {
 public:
  explicit Refusal(const std::string& message) : std::runtime_error(message) {}
};

// Shows the failure of a step: a refusal's text, else number and description.
void ReportFailure(const std::exception& e);

template <class F>
bool Guarded(F&& step) noexcept {
  try {
    return step();
  } catch (const std::exception& e) {
    ReportFailure(e);
  } catch (...) {
    ReportFailure(std::runtime_error("unknown failure"));
  }
  return false;
}

class ProjectConnection {
 public:
  ProjectConnection(CInstance& Editinst, const std::string& projectPath);
  ~ProjectConnection();
  ProjectConnection(const ProjectConnection&) = delete;
  ProjectConnection& operator=(const ProjectConnection&) = delete;
  db::Connection& Get() const { return *cnn_; }
  const db::ConnectionPtr& Ptr() const { return cnn_; }

 private:
  db::ConnectionPtr cnn_;
  bool own_ = false;  // opened for this run and closed at its end
};

// Stores `value` under every key.
void WritePendingEntries(db::Connection& project, const std::vector<std::string>& keys, const std::string& value);
// Deletes the entries of the keys (missing ones are passed over).
void DeletePendingEntries(db::Connection& project, const std::vector<std::string>& keys);

void EnsureFlagColumns(CInstance& Editinst, const db::ConnectionPtr& project, const std::string& projectPath);

// A change on a connection kept whole or not at all: rolled back when the object ends without
// Commit.
using Change = db::Transaction;

}  // namespace translator_project

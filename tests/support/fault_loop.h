#pragma once
// All-or-nothing, proven: runs an operation again and again with the database refusing its 1st,
// 2nd, 3rd ... write, until a run meets no refusal; after each refused run the project must be as
// it was before.
//
//   fixture::ProjectBuilder p;
//   fixture::FaultLoop loop(p.Path());
//   int refused = loop.Run([&] { AddTheLanguage(p); },
//                          [&](const fixture::Refusal& r) { EXPECT_EQ(shownMessages(), 1) << r; });
//   EXPECT_GT(refused, 0);
//   // ... the last run met no refusal: check what it made ...
//
// Rules:
// - Run n refuses the n-th write statement prepared during the run (an authorizer answers
//   SQLITE_DENY, the statement fails with "not authorized"). Writes are INSERT, UPDATE and DELETE
//   on the project's tables, schema changes, BEGIN, COMMIT and the release of a savepoint; rollbacks
//   are never refused. SQLite's own tables written by a schema change are no write points.
// - The authorizer is on every SQLite handle the process opens while a run goes on, and on the
//   handles given to Watch; setting it makes their cached statements prepare again, so a statement
//   kept from an earlier run is a write point again.
// - After a refused run the project file, read by a handle of the loop's own, must hold the schema
//   and the rows of its snapshot (taken before the first run), no handle may keep a write
//   transaction open on it, and no watched handle may be inside a transaction; a difference is a
//   test failure naming the refused write, and ends the loop (later runs would start from a changed
//   project). Then `told` runs, for the test to check that the user was told (what a run let
//   escape is in Refusal::raised).
// - The first run that meets no refusal ends the loop; an error it lets escape is a test failure.
//   Run answers the number of refused runs (0: the operation writes nothing).
// - The operation sets up what it needs each run (or reuses objects that survive a refused run);
//   the loop restores nothing, it only compares.
// - A write the operation passes over on purpose (a clean-up after its change is kept, which a later
//   run repeats) is named by PassOver: a refused run it answers true for is not compared with the
//   snapshot (the test checks that run's effect in it), and the project is then as that run left
//   it, so the operation sets the project up again for the runs that follow.
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/vb/error.h"

struct sqlite3;

namespace fixture {

struct Refusal {
  int point = 0;                    // the write refused (1: the first of the run)
  std::string write;                // what it was ("INSERT on TidxTexts", "COMMIT")
  std::optional<vb::Error> raised;  // the error the operation let escape, if any
};
std::ostream& operator<<(std::ostream& os, const Refusal& r);

class FaultLoop {
 public:
  explicit FaultLoop(std::string databaseFile);
  ~FaultLoop();
  FaultLoop(const FaultLoop&) = delete;
  FaultLoop& operator=(const FaultLoop&) = delete;

  // A handle opened before the loop whose writes are refused too (it must stay open while the
  // loop runs).
  FaultLoop& Watch(sqlite3* db);
  FaultLoop& PassOver(std::function<bool(const Refusal&)> passedOver);
  int Run(const std::function<void()>& operation, const std::function<void(const Refusal&)>& told);

  // The schema and rows of the file, one line each, in a fixed order (for the comparison).
  static std::vector<std::string> Snapshot(const std::string& databaseFile);

  // Called by the authorizer (public for it alone).
  int Authorize(int action, const char* a, const char* b, const char* database, const char* trigger);

 private:
  void Arm(int point);
  void Disarm();
  // Expects the project as it was; false (after reporting) when it is not.
  bool Check(const Refusal& refusal, const std::vector<std::string>& before);

  std::string file_;
  std::vector<sqlite3*> watched_;  // not owned
  std::function<bool(const Refusal&)> passedOver_;
  int refuseAt_ = 0;                 // the write point refused in this run; 0 while no run goes on
  int seen_ = 0;                     // write points met in this run
  std::string refused_;              // what the refused write was ("" while none was refused)
  int lastAction_ = 0;               // the action of the last call, to count one UPDATE statement once
  std::string lastTable_;            // the table of that call
  std::vector<std::string> streak_;  // columns of the UPDATE statement being prepared
  std::string rolledBack_;           // the savepoint last rolled back (its release is no write point)
};

}  // namespace fixture

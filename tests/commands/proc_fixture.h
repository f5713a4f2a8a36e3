#pragma once
// A script interpreter on a fixture project: CDBProc on a connection of its own to the project's
// file, opened in SetUp (after a derived fixture's rows are written) and closed in TearDown.
// CommandError counts the failed runs in `errors`.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "commands/cdb_proc.h"
#include "support/project_fixture.h"

namespace proc_test {

// A script of these lines, as they stand.
inline vb::Variant Script(std::initializer_list<std::string> lines) {
  std::vector<vb::Variant> v;
  for (const auto& l : lines) v.emplace_back(l);
  return vb::SafeArray::FromList(std::move(v));
}

class ProcOnProject : public ::testing::Test {
 protected:
  explicit ProcOnProject(std::vector<int32_t> languages = {1031, 1049}, fixture::ProjectOptions options = {})
      : p(std::move(languages), std::move(options)) {}

  void SetUp() override {
    cnn = db::Connection::Create();
    cnn->Open(p.ConnectionString());
    proc.cnn = cnn;
    proc.CommandError = [this] { ++errors; };
  }
  void TearDown() override {
    proc.Init(true);
    proc.cnn.reset();
    cnn->Close();
  }

  fixture::ProjectBuilder p;
  db::ConnectionPtr cnn;
  CDBProc proc;
  int errors = 0;
};

}  // namespace proc_test

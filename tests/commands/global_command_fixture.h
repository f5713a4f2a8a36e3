#pragma once
// The global commands on a fixture project, as the studio sends them: a CImExport per command on
// an editor instance that knows only its project file (the editor is not initialised, so the
// command opens the database for itself). The progress lines are kept: error lines ("Error ...")
// and the other lines that keep the window open (notices) apart.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "commands/cim_export.h"
#include "commands/global_im_export.h"
#include "frame/cinstance.h"
#include "frame/mresources.h"
#include "support/project_fixture.h"

namespace global_command {

inline vb::Variant List(std::initializer_list<vb::Variant> values) {
  return vb::SafeArray::FromList(std::vector<vb::Variant>(values));
}

class GlobalCommand : public ::testing::Test {
 protected:
  explicit GlobalCommand(std::vector<int32_t> languages = {1031, 1049}, fixture::ProjectOptions options = {})
      : p(std::move(languages), std::move(options)) {}

  void SetUp() override {
    MResources::InitResources(1033);
    inst = std::make_shared<CInstance>();
    inst->sProjectFile = p.Path();
  }
  void TearDown() override { MResources::Reset(); }

  // Runs one command; the lines it reported replace those of the previous command.
  vb::Variant Command(const std::string& word, const vb::Variant& params = vb::Variant()) {
    errors.clear();
    notices.clear();
    progress.clear();
    CImExport command;
    command.Status = [this](const std::string& text, int32_t steps, int32_t done) {
      if (steps != -1)
        progress.push_back(text);
      else if (text.rfind("Error ", 0) == 0)
        errors.push_back(text);
      else
        notices.push_back(text);
    };
    p.Close();  // the command writes through its own connection
    vb::Variant answer = command.ImExport(inst, word, params);
    actualize = command.bActualize;
    return answer;
  }
  std::string Copy(const vb::Variant& params = vb::Variant()) {
    vb::Variant answer = Command("copy", params);
    return answer.IsString() ? answer.AsString() : std::string("<Empty>");
  }

  // Every table's schema and rows, to compare the project before and after a command.
  std::string Snapshot();

  int32_t GroupID(int32_t parent, const std::string& name) {
    vb::Variant id = p.Scalar("SELECT ID FROM TidxGroups WHERE ParentID = ?1 AND Name = ?2", {parent, name});
    return id.IsEmpty() ? 0 : id.AsLong();
  }
  int32_t TextID(int32_t group, const std::string& name) {
    vb::Variant id = p.Scalar("SELECT ID FROM TidxTexts WHERE ParentID = ?1 AND Name = ?2", {group, name});
    return id.IsEmpty() ? 0 : id.AsLong();
  }
  std::string TextColumn(int32_t id, const std::string& column);
  // The values of one field in the records of a section of a definition text, sorted.
  std::vector<std::string> Column(const std::string& section, const std::string& text, const std::string& field);
  std::string FirstError() const { return errors.empty() ? std::string("(no error)") : errors.front(); }

  fixture::ProjectBuilder p;
  std::shared_ptr<CInstance> inst;
  CGlobalImExport cGl;
  std::vector<std::string> errors;
  std::vector<std::string> notices;
  std::vector<std::string> progress;
  bool actualize = false;
};

}  // namespace global_command

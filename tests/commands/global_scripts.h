#pragma once
// The command scripts of the studio's global commands, run line for line through CDBProc on a
// fixture project. The commands' own loops (one script per record or ID, the parameters they set
// and read) are mirrored here as small drivers; the script lines are kept as the commands write
// them. Their Jet statements go through SqliteStatement, the one place that turns them into
// SQLite text of the same meaning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/cdb_proc.h"
#include "commands/global_im_export.h"
#include "proc_fixture.h"
#include "support/project_fixture.h"

namespace global_scripts {

// Jet statements in SQLite's words:
// - "DELETE * FROM t" becomes "DELETE FROM t";
// - "DELETE a.* FROM <join> WHERE <c>" deletes the rows of a's table whose ID the join selects;
// - a chain of "&" (Jet's concatenation, which takes Null as "") joins its terms with Null taken
//   as "" (by printf: "||" would end the script field), compared without regard to case as Jet
//   compares text; IIf(column, x, y) inside such a chain tests whether the column has a value.
// Joins in Jet's nested parentheses, IIf outside chains and everything else stay as written.
std::string SqliteStatement(const std::string& jet);
// A script line with its statement rewritten when its verb is "sql".
std::string SqliteLine(const std::string& line);
vb::Variant Script(const std::vector<std::string>& lines);

// The chain of nine group levels: TidxGroups_8 is the group, TidxGroups its eighth ancestor.
extern const std::string kGroupJoin;
extern const std::string kTextJoin;
// The full name of TidxGroups_8 over the chain, as the parent query of a group copy spells it.
std::string GroupFullName();
// The full name of a text over its group and seven ancestors.
std::string TextFullName();
std::string Level(int k);  // "TidxGroups", "TidxGroups_1", ... "TidxGroups_8"

// The values of one field in the records of a section of a definition text, sorted.
std::vector<std::string> Column(CGlobalImExport& cGl, const std::string& section, const std::string& text,
                                const std::string& field);

// The interpreter's failed runs are also kept as the lines the progress window would show.
class GlobalScripts : public proc_test::ProcOnProject {
 protected:
  explicit GlobalScripts(std::vector<int32_t> languages = {1031, 1049}, fixture::ProjectOptions options = {});
  void SetUp() override;

  bool Run(const std::vector<std::string>& lines) { return proc.Command(Script(lines)); }
  void Reset() { proc.Init(true, 0, ""); }
  void Set(const std::string& name, vb::Variant value) { proc.SetParameterValue(name, std::move(value)); }
  vb::Variant Get(const std::string& name) { return proc.GetParameterValue(name); }

  // The ID of a group, text, font or font class by tag and (full) name; 0 when none.
  int32_t LookUp(const std::string& tag, const std::string& name);

  // Copy builders: the sections they write, tag line included.
  struct GroupCopy {
    std::string firstName;
    std::string text;
  };
  GroupCopy CopyGroup(int32_t id, bool nonHierarchical);
  std::string CopyAllFonts();
  std::string CopyFontsByID(const std::vector<int32_t>& ids);
  std::string CopyTextsByID(const std::vector<int32_t>& ids);
  // All font classes, or the ones listed.
  std::string CopyFontClasses(const std::vector<int32_t>* ids = nullptr);
  int32_t RootUserGroup();
  // Fonts, font classes and the root user group's tree.
  std::string CopyAll();

  // Paste builders.
  void PasteGroupsAndTexts(const std::string& text, int32_t target);
  void PasteFonts(const std::string& text);
  void PasteFontClasses(const std::string& text);
  void PasteAll(const std::string& text);
  // Groups and texts below the group of a full name; a name that names no group pastes nothing.
  void PasteBelow(const std::string& text, const std::string& targetFullName);

  void Rename(const std::string& fullName, const std::string& newName);
  void Delete(const std::string& tag, const std::string& name);
  void UpdateGroup(const std::string& fullName, const std::string& text, int32_t flags);

  int32_t GroupID(int32_t parent, const std::string& name);
  int32_t TextID(int32_t group, const std::string& name);
  std::string TextColumn(int32_t id, const std::string& column);

  CGlobalImExport cGl;
  // What the progress window would show for each failed run.
  std::vector<std::string> errorLines;
};

}  // namespace global_scripts

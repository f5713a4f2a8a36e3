/*
 * Runs short command scripts against a project database and turns the rows they fetch into
 * definition text and back. A script is a list of lines with fields parted by bars; Script
 * rewrites the SQL in them for SQLite. An operation goes Reset, Set the parameters, Run, then Get
 * the results. LookUp and RootUserGroup run scripts of their own, so a caller sets its parameters
 * after calling them, following another Reset. Names are resolved to IDs first, and 0 stands for
 * not found. Script errors gather in a counter and a list, filled by the handler that SetUp
 * installs.
 */
#include "global_scripts.h"

#include <algorithm>
#include <regex>

#include "commands/value_text.h"
#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"

namespace global_scripts {

using vb::Variant;

namespace {

// One operand of a "&" chain: a quoted literal, an IIf with a bare column as its condition, or a
// name with optional dots. The IIf form must stand before the plain name, or "IIf" would match as
// a name and the chain would end at its bracket. It has to be written without blanks, as in
// IIf(TidxGroups.Name,'.',''). The group captures nothing, so the pattern can be repeated inside a
// larger one.
const std::string kTerm = R"((?:'[^']*'|IIf\([A-Za-z_][\w.]*,'[^']*','[^']*'\)|[A-Za-z_][\w.]*))";

// "||" would end a script field, so the terms are joined by printf, which also takes Null as "".
std::string Chain(const std::string& chain) {
  // The same IIf shape as in kTerm, here with captures for the column and the two literals.
  static const std::regex iif(R"(^IIf\(([A-Za-z_][\w.]*),('[^']*'),('[^']*')\)$)");
  std::string format, args;
  size_t start = 0;
  while (true) {
    size_t p = chain.find(" & ", start);
    std::string term = chain.substr(start, p == std::string::npos ? std::string::npos : p - start);
    std::smatch m;
    // The condition means "has a value", but SQLite would read a text there as a number and take
    // 'A' as false. So IIf(TidxGroups.Name,'.','') becomes iif(TidxGroups.Name IS NOT
    // NULL,'.','').
    if (std::regex_match(term, m, iif))
      term = "iif(" + m[1].str() + " IS NOT NULL," + m[2].str() + "," + m[3].str() + ")";
    format += "%s";
    args += ", " + term;
    if (p == std::string::npos) break;
    start = p + 3;
  }
  // args starts with a comma, so it follows the closed format string directly: a & '.' & b gives
  // (printf('%s%s%s', a, '.', b) COLLATE NOCASE). The collation makes a comparison with the joined
  // name ignore the case of ASCII letters, which is how "usertexts.a" finds "UserTexts.A".
  return "(printf('" + format + "'" + args + ") COLLATE NOCASE)";
}

// Keeps empty pieces and returns at least one: "A.B" gives A and B, while "" gives a single empty
// string. The walk in PasteGroupsAndTexts counts on this when it tests for fewer than two levels.
std::vector<std::string> SplitAt(const std::string& text, char c) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t p = text.find(c, start);
    out.push_back(text.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) return out;
    start = p + 1;
  }
}

std::string Join(const std::vector<std::string>& parts, const std::string& sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
  return out;
}

// Drops as many leading characters as `prefix` has from the FullName column (field 0) of a table.
void MakeRelative(Variant& table, const std::string& prefix) {
  // A query without rows leaves no array, and then there is nothing to shorten.
  if (!table.IsArray()) return;
  // Just the length of the prefix counts; it is not compared with the names, so it must come from
  // the same group as the rows. With "UserTexts." (10 characters) "UserTexts.A.B" becomes "A.B". A
  // name no longer than the prefix becomes empty.
  const int32_t drop = vb::Len(prefix);
  vb::SafeArray& a = table.AsArray();
  // The first index of the table is the field and the second the row, and UBound is inclusive.
  for (int32_t j = 0; j <= a.UBound(2); ++j) {
    std::string name = ValueText::TextOf(a.At(0, j));
    a.At(0, j) = Variant(vb::Len(name) <= drop ? std::string() : vb::Mid(name, drop + 1));
  }
}

// Builds the list of qualified column names that ArrayToString is to leave out.
Variant Excluded(std::initializer_list<const char*> names) {
  std::vector<Variant> v;
  for (const char* n : names) v.emplace_back(n);
  return vb::SafeArray::FromList(std::move(v));
}

std::string Section(CGlobalImExport& cGl, const std::string& tag, const Variant& data, const Variant& fields,
                    const Variant& excluded) {
  // Without rows or a field description the section is just its tag line, so the tag appears in
  // the text even for an empty table.
  std::string body = data.IsArray() && fields.IsObject() ? cGl.ArrayToString(data, fields, excluded) : std::string();
  return tag + "\r\n" + body;
}

}  // namespace

// Turns a statement in Jet's dialect into one SQLite accepts. The DELETE forms are handled first,
// since they rebuild the statement; the "&" chains are replaced afterwards in whatever text
// results. A statement with neither comes back unchanged.
std::string SqliteStatement(const std::string& jet) {
  std::string s = jet;
  static const std::regex deleteAll(R"(^\s*DELETE\s+\*\s+FROM\s)", std::regex::icase);
  static const std::regex deleteJoin(R"(^\s*DELETE\s+(\w+)\.\*\s+FROM\s+([\s\S]*)$)", std::regex::icase);
  std::smatch m;
  if (std::regex_search(s, m, deleteAll)) {
    // "DELETE * FROM TidxFonts WHERE ..." loses its star, which SQLite does not allow.
    s = "DELETE FROM " + m.suffix().str();
  } else if (std::regex_match(s, m, deleteJoin)) {
    // SQLite deletes from one table without a join, so the join moves into a subquery that picks
    // the IDs; the table therefore needs an ID column. The DELETE names an alias, and the real
    // table is looked up in the join: TidxGroups_8 is found in "TidxGroups AS TidxGroups_8",
    // giving DELETE FROM TidxGroups WHERE ID IN (SELECT TidxGroups_8.ID FROM ...). If there is no
    // such AS, as with TidxTexts, the name is the table itself. The word boundary keeps
    // TidxGroups_1 from matching the start of a longer alias.
    const std::string alias = m[1].str();
    const std::string rest = m[2].str();
    std::smatch t;
    std::string table = alias;
    if (std::regex_search(rest, t, std::regex("(\\w+) AS " + alias + "\\b"))) table = t[1].str();
    s = "DELETE FROM " + table + " WHERE ID IN (SELECT " + alias + ".ID FROM " + rest + ")";
  }
  // At least one " & " is required, so a lone name stays as it is. The match is greedy and takes a
  // whole chain at once, giving one printf for the 17 operands of GroupFullName instead of nested
  // calls.
  static const std::regex chain(kTerm + "(?: & " + kTerm + ")+");
  std::string out;
  auto begin = std::sregex_iterator(s.begin(), s.end(), chain);
  // The end of the previous match; the text between two matches is copied as it stands. The
  // iterator points into s, so the result is built in a separate string and s must not change in
  // the loop.
  size_t last = 0;
  for (auto it = begin; it != std::sregex_iterator(); ++it) {
    out += s.substr(last, it->position() - last) + Chain(it->str());
    last = it->position() + it->length();
  }
  return out + s.substr(last);
}

std::string SqliteLine(const std::string& line) {
  size_t bar = line.find('|');
  // The whole first field is compared, without regard to case, so "SQL" and "sql" are rewritten
  // while "SqlIndex", "Seek" or "Read" pass through untouched. A line with a single bar has no
  // statement and is returned as it is.
  if (bar == std::string::npos || ValueText::Lower(ValueText::TrimBlanks(line.substr(0, bar))) != "sql") return line;
  size_t second = line.find('|', bar + 1);
  if (second == std::string::npos) return line;
  // A statement holds no "|" of its own; the rest of the line is the statement.
  return line.substr(0, second + 1) + " " + SqliteStatement(line.substr(second + 1));
}

// Each line goes through SqliteLine, which lets the scripts below be written in Jet's dialect
// throughout.
Variant Script(const std::vector<std::string>& lines) {
  std::vector<Variant> v;
  for (const auto& l : lines) v.emplace_back(SqliteLine(l));
  return vb::SafeArray::FromList(std::move(v));
}

// Starts at TidxGroups_8, the group a row is about, and climbs one parent per join up to the
// unnumbered TidxGroups. The LEFT JOINs keep groups with fewer ancestors; their upper levels are
// Null. Eight ancestors are the limit, and any above them are missing from the row. The blank at
// the end lets a WHERE be appended directly.
const std::string kGroupJoin =
    "FROM TidxGroups AS TidxGroups_8 LEFT JOIN (TidxGroups AS TidxGroups_7 LEFT JOIN (TidxGroups AS TidxGroups_6 LEFT "
    "JOIN (TidxGroups AS TidxGroups_5 LEFT JOIN (TidxGroups AS TidxGroups_4 LEFT JOIN (TidxGroups AS TidxGroups_3 "
    "LEFT JOIN (TidxGroups AS TidxGroups_2 LEFT JOIN (TidxGroups AS TidxGroups_1 LEFT JOIN TidxGroups ON "
    "TidxGroups_1.ParentID = TidxGroups.ID) ON TidxGroups_2.ParentID = TidxGroups_1.ID) ON TidxGroups_3.ParentID = "
    "TidxGroups_2.ID) ON TidxGroups_4.ParentID = TidxGroups_3.ID) ON TidxGroups_5.ParentID = TidxGroups_4.ID) ON "
    "TidxGroups_6.ParentID = TidxGroups_5.ID) ON TidxGroups_7.ParentID = TidxGroups_6.ID) ON TidxGroups_8.ParentID = "
    "TidxGroups_7.ID ";

// The same climb, starting from the group that holds the text. The INNER JOIN drops a text whose
// group row does not exist.
const std::string kTextJoin =
    "FROM TidxTexts INNER JOIN (TidxGroups AS TidxGroups_8 LEFT JOIN (TidxGroups AS TidxGroups_7 LEFT JOIN "
    "(TidxGroups AS TidxGroups_6 LEFT JOIN (TidxGroups AS TidxGroups_5 LEFT JOIN (TidxGroups AS TidxGroups_4 LEFT "
    "JOIN (TidxGroups AS TidxGroups_3 LEFT JOIN (TidxGroups AS TidxGroups_2 LEFT JOIN (TidxGroups AS TidxGroups_1 "
    "LEFT JOIN TidxGroups ON TidxGroups_1.ParentID = TidxGroups.ID) ON TidxGroups_2.ParentID = TidxGroups_1.ID) ON "
    "TidxGroups_3.ParentID = TidxGroups_2.ID) ON TidxGroups_4.ParentID = TidxGroups_3.ID) ON TidxGroups_5.ParentID "
    "= TidxGroups_4.ID) ON TidxGroups_6.ParentID = TidxGroups_5.ID) ON TidxGroups_7.ParentID = TidxGroups_6.ID) ON "
    "TidxGroups_8.ParentID = TidxGroups_7.ID) ON TidxTexts.ParentID = TidxGroups_8.ID ";

// Names a level as the two joins above do: 0 is the unnumbered TidxGroups, the outermost ancestor,
// and 8 gives TidxGroups_8. The delete statements further down use the alias TidxGroups_0 for that
// outermost level instead.
std::string Level(int k) { return k == 0 ? "TidxGroups" : "TidxGroups_" + std::to_string(k); }

// A missing ancestor is Null and adds neither a name nor a dot. For UserTexts > A > B, with B at
// level 8, levels 0 to 5 are empty, 6 and 7 give "UserTexts." and "A.", and the result is
// "UserTexts.A.B".
std::string GroupFullName() {
  std::string s;
  for (int k = 0; k < 8; ++k) s += Level(k) + ".Name & IIf(" + Level(k) + ".Name,'.','') & ";
  return s + "TidxGroups_8.Name";
}

// The text's own name takes the last place, so all eight numbered levels become prefixes and level
// 0 is left out. Text t1 in UserTexts > A gives "UserTexts.A.t1".
std::string TextFullName() {
  std::string s;
  for (int k = 1; k <= 8; ++k) s += Level(k) + ".Name & IIf(" + Level(k) + ".Name,'.','') & ";
  return s + "TidxTexts.Name";
}

std::vector<std::string> Column(CGlobalImExport& cGl, const std::string& section, const std::string& text,
                                const std::string& field) {
  std::vector<std::string> out;
  Variant records = cGl.DefinitionFromCSVToArray(std::string_view(section), std::string_view(text));
  if (!records.IsArray()) return out;
  for (const Variant& r : records.AsArray().Data()) {
    std::string value;
    out.push_back(cGl.GetParameterValue(r, field, value) ? value : "<none>");
  }
  std::sort(out.begin(), out.end());
  return out;
}

// ---------------------------------------------------------------------------------------------

GlobalScripts::GlobalScripts(std::vector<int32_t> languages, fixture::ProjectOptions options)
    : ProcOnProject(std::move(languages), std::move(options)) {}

// The base is set up first and the handlers are attached to its processor afterwards.
void GlobalScripts::SetUp() {
  ProcOnProject::SetUp();
  proc.CommandError = [this] {
    ++errors;
    errorLines.push_back("Error " + std::to_string(proc.ErrorNumber) + " in script line " +
                         std::to_string(proc.ErrorScriptLine) + ": " + proc.ErrorScriptText);
  };
  // The dispatcher's handler: "CorrectName" turns the parent's full name into the prefix to drop.
  proc.Mission = [this](std::string& name, int32_t&, Variant& values, bool&) {
    // Answers the Event line in CopyGroup: the parent's name "UserTexts" becomes "UserTexts.", so
    // MakeRelative drops the dot as well. Other event names are ignored.
    if (name == "CorrectName") proc.SetParameterValue("@FirstName", ValueText::TextOf(values[0]) + ".");
  };
}

// Resolves a name to its ID, or 0 when the script leaves @ID empty. Groups and texts are looked up
// by full name, fonts and font classes by their plain Name column.
int32_t GlobalScripts::LookUp(const std::string& tag, const std::string& name) {
  std::string query;
  if (tag == "<IndexTexts>")
    query = "SELECT " + TextFullName() + " AS FullName, TidxTexts.ID " + kTextJoin + "WHERE " + TextFullName() +
            " = @FullName ";
  else if (tag == "<IndexGroups>")
    query = "SELECT " + GroupFullName() + " AS FullName, TidxGroups_8.ID " + kGroupJoin + "WHERE " + GroupFullName() +
            " = @FullName ";
  else if (tag == "<Fonts>")
    query = "SELECT ID FROM TidxFonts WHERE Name = @FullName ";
  else if (tag == "<FontClasses>")
    query = "SELECT ID FROM TidxFontClasses WHERE Name = @FullName ";
  Reset();
  Set("@FullName", name);
  Run({"SQL | 1 | " + query, "Read | 1 | ID | @ID "});
  Variant id = Get("@ID");
  return id.IsEmpty() ? 0 : vb::CLng(id);
}

GlobalScripts::GroupCopy GlobalScripts::CopyGroup(int32_t id, bool nonHierarchical) {
  const std::string n = std::to_string(id);
  std::string groupQuery = "SELECT " + GroupFullName() + " AS FullName, TidxGroups_8.* " + kGroupJoin;
  std::string textQuery = "SELECT " + GroupFullName() + " & '.' & TidxTexts.Name AS FullName, TidxTexts.* " + kTextJoin;
  // The flat copy takes the group's own row and the texts directly in it, with nothing from the
  // groups below.
  if (nonHierarchical) {
    groupQuery += "WHERE TidxGroups_8.ID = " + n + " ";
    textQuery += "WHERE TidxTexts.ParentID = " + n + " ";
  } else {
    // A row belongs to the subtree when the chosen group is one of its ancestors, levels 0 to 7.
    // Whether the chosen group itself is included is decided separately for groups and texts.
    std::vector<std::string> any;
    for (int k = 0; k < 8; ++k) any.push_back("(" + Level(k) + ".ID = " + n + ")");
    // The chosen group is copied along with its subtree unless its parent is 0. For a top-level
    // group the IIf yields -1 and the row does not match, so just what lies below it is written.
    groupQuery += "WHERE (TidxGroups_8.Type = 0) AND (" + Join(any, " OR ") +
                  " OR (TidxGroups_8.ID = IIf(@SelGroupParentID =0,-1," + n + "))) ";
    // Texts directly in the chosen group are taken in either case, top-level or not.
    any.push_back("(TidxGroups_8.ID = " + n + ")");
    textQuery += "WHERE (TidxGroups_8.Type = 0) AND (" + Join(any, " OR ") + ") ";
  }
  Reset();
  // Both descriptions are handed over empty, filled by GetExtFieldInfo during the run and read by
  // ArrayToString afterwards, so they have to outlive the script.
  auto groupFields = std::make_shared<CDBFields>();
  auto textFields = std::make_shared<CDBFields>();
  Set("@DBFieldsGroups", Variant(groupFields));
  Set("@DBFieldsTexts", Variant(textFields));
  // The order matters: query 1 supplies the parent's ID and the group's name, query 2 turns the
  // parent into a full name, and CorrectName adds the dot. The group query uses @SelGroupParentID,
  // so it must follow the first Read.
  Run({
      "SQL | 1 | SELECT * FROM TidxGroups WHERE ID = " + n,
      "Read | 1 | ParentID | @SelGroupParentID ",
      "Read | 1 | Name | @SelGroupName ",
      "SQL | 2 | SELECT TidxGroups.Name & IIf(TidxGroups.Name,'.','') & TidxGroups_1.Name & "
      "IIf(TidxGroups_1.Name,'.','') & "
      "TidxGroups_2.Name & IIf(TidxGroups_2.Name,'.','') & TidxGroups_3.Name & IIf(TidxGroups_3.Name,'.','') & "
      "TidxGroups_4.Name & IIf(TidxGroups_4.Name,'.','') & TidxGroups_5.Name & IIf(TidxGroups_5.Name,'.','') & "
      "TidxGroups_6.Name & IIf(TidxGroups_6.Name,'.','') & TidxGroups_7.Name & IIf(TidxGroups_7.Name,'.','') & "
      "TidxGroups_8.Name AS FullName " +
          kGroupJoin + "WHERE (TidxGroups_8.ID= @SelGroupParentID ) ",
      "Read | 2 | FullName | @FirstName | @SelGroupName ",
      "Event | 0 | CorrectName | @FirstName ",
      "SQL | 3 | " + groupQuery,
      "GetExtFieldInfo | 3 | @DBFieldsGroups",
      "GetRows | 3 |  | @DataGroups",
      "SQL | 4 | " + textQuery,
      "GetExtFieldInfo | 4 | @DBFieldsTexts",
      "GetRows | 4 |  | @DataTexts",
  });
  GroupCopy copy;
  copy.firstName = ValueText::TextOf(Get("@FirstName"));
  Variant groups = Get("@DataGroups");
  Variant texts = Get("@DataTexts");
  MakeRelative(groups, copy.firstName);
  MakeRelative(texts, copy.firstName);
  // ID and ParentID hold for this database alone and are left out; the shortened FullName tells a
  // paste where a record belongs.
  std::vector<Variant> parts = {
      Variant("<IndexGroups>"),
      Variant(groups.IsArray()
                  ? cGl.ArrayToString(groups, *groupFields, Excluded({"TidxGroups.ID", "TidxGroups.ParentID"}))
                  : std::string()),
      Variant("<IndexTexts>"),
      Variant(texts.IsArray() ? cGl.ArrayToString(texts, *textFields, Excluded({"TidxTexts.ID", "TidxTexts.ParentID"}))
                              : std::string()),
  };
  copy.text = cGl.PasteTogetherArrayOfStrings(vb::SafeArray::FromList(std::move(parts)));
  return copy;
}

std::string GlobalScripts::CopyAllFonts() {
  Reset();
  auto fields = std::make_shared<CDBFields>();
  Set("@DBFields", Variant(fields));
  Run({"SQL | 1 | SELECT * FROM TidxFonts", "GetExtFieldInfo | 1 | @DBFields", "GetRows | 1 |  | @Data"});
  return Section(cGl, "<Fonts>", Get("@Data"), Variant(fields), Excluded({"TidxFonts.ID"}));
}

namespace {
// One script per ID; the one-row tables joined into one.
template <class RunOne>
Variant ByID(CGlobalImExport& cGl, const std::vector<int32_t>& ids, RunOne runOne) {
  // The results keep the order of the IDs given, so the sections list their records in that order
  // too.
  std::vector<Variant> records;
  for (int32_t id : ids) records.push_back(runOne(id));
  return cGl.ConvertArrayOfArraysTo2DArray(vb::SafeArray::FromList(std::move(records)));
}
}  // namespace

std::string GlobalScripts::CopyFontsByID(const std::vector<int32_t>& ids) {
  // One description serves all the runs, since SELECT * yields the same columns whatever the ID.
  auto fields = std::make_shared<CDBFields>();
  Variant table = ByID(cGl, ids, [&](int32_t id) {
    Reset();
    Set("@DBFields", Variant(fields));
    Run({"SQL | 1 | SELECT * FROM TidxFonts WHERE ID = " + std::to_string(id), "GetExtFieldInfo | 1 | @DBFields",
         "GetRows | 1 |  | @Data"});
    return Get("@Data");
  });
  return Section(cGl, "<Fonts>", table, Variant(fields), Excluded({"TidxFonts.ID"}));
}

std::string GlobalScripts::CopyTextsByID(const std::vector<int32_t>& ids) {
  // The rows come straight from TidxTexts and have no FullName. On a paste such a record goes
  // directly below the target, as there is no path to walk. The tag is spelled with a small "t"
  // here, unlike in CopyGroup.
  auto fields = std::make_shared<CDBFields>();
  Variant table = ByID(cGl, ids, [&](int32_t id) {
    Reset();
    Set("@DBFields", Variant(fields));
    Run({"SQL | 1 | SELECT * FROM TidxTexts WHERE ID = " + std::to_string(id), "GetExtFieldInfo | 1 | @DBFields",
         "GetRows | 1 |  | @Data"});
    return Get("@Data");
  });
  return Section(cGl, "<Indextexts>", table, Variant(fields), Excluded({"TidxTexts.ID", "TidxTexts.ParentID"}));
}

std::string GlobalScripts::CopyFontClasses(const std::vector<int32_t>* ids) {
  // A first script without rows finds out which language columns this project has, because the
  // query is built from them. A null ids means all classes.
  Reset();
  auto tableFields = std::make_shared<CDBFields>();
  Set("@DBFields", Variant(tableFields));
  Run({"SQL | 1 | SELECT * FROM TidxFontClasses", "GetExtFieldInfo | 1 | @DBFields"});
  std::vector<std::string> columns;
  for (const auto& d : tableFields->Items())
    if (d->IsLanguageColumn) columns.push_back(d->ColumnName);
  // The font-class query: one aliased join of TidxFonts per language column.
  std::string query = "SELECT TidxFontClasses.Name";
  for (size_t k = 1; k <= columns.size(); ++k)
    query += ", TidxFonts_" + std::to_string(k) + ".Name AS " + columns[k - 1];
  // Each join is wrapped in its own brackets, so as many open as there are columns. For L1031 and
  // L1033 this gives FROM ((TidxFontClasses LEFT JOIN TidxFonts AS TidxFonts_1 ON
  // TidxFontClasses.L1031 = TidxFonts_1.ID) LEFT JOIN TidxFonts AS TidxFonts_2 ON
  // TidxFontClasses.L1033 = TidxFonts_2.ID). The LEFT JOIN keeps a class that has no font in some
  // language.
  query += " FROM " + std::string(columns.size(), '(') + "TidxFontClasses ";
  for (size_t k = 1; k <= columns.size(); ++k)
    query += "LEFT JOIN TidxFonts AS TidxFonts_" + std::to_string(k) + " ON TidxFontClasses." + columns[k - 1] +
             " = TidxFonts_" + std::to_string(k) + ".ID) ";
  // runOne replaces this pointer on each run, so after the table is complete it holds the
  // description from the last one. The table must therefore be fetched before Section is called.
  auto fields = std::make_shared<CDBFields>();
  auto runOne = [&](const std::string& statement) {
    Reset();
    fields = std::make_shared<CDBFields>();
    Set("@DBFields", Variant(fields));
    Run({"SQL | 2 | " + statement, "GetExtFieldInfo | 2 | @DBFields", "GetRows | 2 |  | @Data"});
    return Get("@Data");
  };
  Variant table =
      ids ? ByID(cGl, *ids,
                 [&](int32_t id) { return runOne(query + " WHERE TidxFontClasses.ID = " + std::to_string(id)); })
          : runOne(query);
  // Nothing needs to be excluded: the query selects the class name and font names, but no IDs.
  return Section(cGl, "<FontClasses>", table, Variant(fields), Variant(vb::Null));
}

int32_t GlobalScripts::RootUserGroup() {
  Reset();
  Run({"SQL | 1 | SELECT * FROM TidxGroups WHERE Type = 0 AND ParentID = 0 ", "Read | 1 | ID | @UserTextGroupID "});
  Variant id = Get("@UserTextGroupID");
  return id.IsEmpty() ? 0 : vb::CLng(id);
}

// The root's parent is 0, so CopyGroup writes what lies below the root and not the root itself.
// PasteAll puts it back below the root it finds in the target project.
std::string GlobalScripts::CopyAll() {
  std::vector<Variant> parts = {Variant(CopyAllFonts()), Variant(CopyFontClasses())};
  parts.emplace_back(CopyGroup(RootUserGroup(), false).text);
  return cGl.PasteTogetherArrayOfStrings(vb::SafeArray::FromList(std::move(parts)));
}

void GlobalScripts::PasteAll(const std::string& text) {
  PasteFonts(text);
  PasteFontClasses(text);  // after the fonts, so that the classes find them by name
  Reset();
  Run({"SQL | 1 | SELECT ID FROM TidxGroups WHERE Type = 0 AND ParentID = 0 ", "Read | 1 | ID | @UserTextGroupID "});
  Variant root = Get("@UserTextGroupID");
  PasteGroupsAndTexts(text, root.IsEmpty() ? 0 : vb::CLng(root));
}

void GlobalScripts::PasteBelow(const std::string& text, const std::string& targetFullName) {
  const int32_t target = LookUp("<IndexGroups>", targetFullName);
  // The lookup's error line stands; without a target nothing is pasted (no group or text at the
  // top level by accident).
  if (target == 0) return;
  PasteGroupsAndTexts(text, target);
}

// Groups go in before texts, because the path of a text may lead through groups inserted just now.
// Among the groups a parent has to come before its children for the same reason.
void GlobalScripts::PasteGroupsAndTexts(const std::string& text, int32_t target) {
  Reset();
  Variant groups = cGl.DefinitionFromCSVToArray(std::string_view("IndexGroups"), std::string_view(text));
  Variant texts = cGl.DefinitionFromCSVToArray(std::string_view("IndexTexts"), std::string_view(text));
  // The walk to the parent of the last level, one seek and read per level.
  auto walk = [&](const std::string& fullName) {
    // For "A.B.x" the lines seek A below @PID, read its ID into @PID, then do the same for B. @PID
    // ends as the group that is to hold x, and the last level is not sought. Names travel as
    // parameters, so a comma or bar in one does not split the script line.
    std::vector<std::string> levels = SplitAt(fullName, '.');
    std::vector<Variant> lines;
    // A name of one level has no path: the single empty line leaves @PID at the target.
    if (levels.size() < 2) return vb::SafeArray::FromList({Variant("")});
    for (size_t k = 0; k + 1 < levels.size(); ++k) {
      const std::string param = "@WalkLevel" + std::to_string(k);
      Set(param, levels[k]);
      lines.emplace_back("Seek | 1 | ParentID, Name | @PID, " + param);
      lines.emplace_back("Read | 1 | ID | @PID ");
    }
    lines.emplace_back("");
    lines.emplace_back("");
    return vb::SafeArray::FromList(std::move(lines));
  };
  // The walk has to run before AddNew, which takes its parent from @PID. The new row starts with
  // name and parent, and the remaining columns are then filled from the record.
  const std::vector<std::string> groupScript = {
      "SetErrorText | 0 | Error inserting Index text Group: @FullName",
      "SqlIndex | 1 | TidxGroups | PIDName",
      "Command | 0 | @SeekParams",
      "Read | 1 | ID | @ID",
      "AddNew | 1 | Name, ParentID | @GroupName, @PID ",
      "UpdateWithDataArray | 1 | @Data ",
  };
  if (groups.IsArray())
    for (const Variant& record : groups.AsArray().Data()) {
      std::string name, fullName;
      if (!cGl.GetParameterValue(record, "TidxGroups.Name", name) ||
          !cGl.GetParameterValue(record, "FullName", fullName))
        continue;
      Set("@FullName", fullName);
      // Set again for each record, since the previous walk left @PID at some group further down.
      Set("@PID", target);
      Set("@SeekParams", walk(fullName));
      Set("@GroupName", name);
      Set("@Data", record);
      Run(groupScript);
    }
  // The walk uses number 1 for the groups, so the text table is opened as number 2.
  const std::vector<std::string> textScript = {
      "SetErrorText | 0 | Error inserting Index text: @FullName",
      "SqlIndex | 1 | TidxGroups | PIDName",
      "Command | 0 | @SeekParams",
      "SQLIndex | 2 | TidxTexts | PIDName",
      "AddNewIfNotExist | 2 | ParentID, Name | @PID, @TextName | ParentID, Name | @PID, @TextName ",
      "UpdateWithDataArray | 2 | @Data ",
  };
  if (texts.IsArray())
    for (const Variant& record : texts.AsArray().Data()) {
      std::string name, fullName;
      // Here just the name is required. Without a FullName the string stays empty and the text
      // goes directly below the target, whereas a group record lacking it is skipped.
      if (!cGl.GetParameterValue(record, "TidxTexts.Name", name)) continue;
      cGl.GetParameterValue(record, "FullName", fullName);
      Set("@FullName", fullName);
      Set("@PID", target);
      Set("@SeekParams", walk(fullName));
      Set("@TextName", name);
      Set("@Data", record);
      Run(textScript);
    }
}

void GlobalScripts::PasteFonts(const std::string& text) {
  Variant records = cGl.DefinitionFromCSVToArray(std::string_view("Fonts"), std::string_view(text));
  Reset();
  if (!records.IsArray()) return;
  struct Value {
    const char* field;
    const char* param;
    const char* fallback;
  };
  // Field in the text, script parameter, and the value used when the record lacks the field.
  const Value values[] = {{"TidxFonts.FontName", "@FontName", "Arial"},
                          {"TidxFonts.Size", "@Size", "8"},
                          {"TidxFonts.Italic", "@Italic", "0"},
                          {"TidxFonts.CharSet", "@CharSet", "0"},
                          {"TidxFonts.Strikethrough", "@Strikethrough", "0"},
                          {"TidxFonts.Underline", "@Underline", "0"},
                          {"TidxFonts.Weight", "@Weight", "400"}};
  for (const Variant& record : records.AsArray().Data()) {
    std::string name;
    if (!cGl.GetParameterValue(record, "TidxFonts.Name", name)) continue;
    Set("@Name", name);
    for (const Value& v : values) {
      // Begins as the fallback, which stays if GetParameterValue finds no such field. A record
      // with nothing but a name becomes Arial, size 8, weight 400, with the four flags and
      // character set values at 0.
      std::string value = v.fallback;
      cGl.GetParameterValue(record, v.field, value);
      // The definition text writes numbers with "."; as a text the size would be read in the
      // user's number format, so it goes in as a number.
      if (std::string_view(v.param) == "@Size")
        Set(v.param, ValueText::LeadingNumber(value));
      else
        Set(v.param, value);
    }
    // Columns and parameters are paired by position, so both lists must be extended together.
    Run({"SetErrorText | 0 | Error inserting Font: @Name", "SQL | 1 | SELECT * FROM TidxFonts ",
         "AddNew | 1 | Name, FontName, Size, Italic, CharSet, Strikethrough, Underline, Weight | @Name, @FontName, "
         "@Size, "
         "@Italic, @CharSet, @Strikethrough, @Underline, @Weight "});
  }
}

void GlobalScripts::PasteFontClasses(const std::string& text) {
  Variant records = cGl.DefinitionFromCSVToArray(std::string_view("FontClasses"), std::string_view(text));
  Reset();
  auto fields = std::make_shared<CDBFields>();
  Set("@DBFields", Variant(fields));
  Run({"SQL | 1 | SELECT * FROM TidxFontClasses", "GetExtFieldInfo | 1 | @DBFields"});
  // The project's languages decide what is looked up; a language column that exists just in the
  // text is never asked for.
  std::vector<std::string> columns;
  for (const auto& d : fields->Items())
    if (d->IsLanguageColumn) columns.push_back(d->ColumnName);
  if (!records.IsArray()) return;
  for (const Variant& record : records.AsArray().Data()) {
    std::string fieldList, valueList;
    const int32_t count = record.AsArray().UBound(2) + 1;
    for (const std::string& column : columns) {
      // An index at or past the number of fields means that the record lacks this language, and
      // the column is then left out of the insert altogether.
      if (cGl.GetParameterIndex(record, column) >= count) continue;
      std::string font;
      cGl.GetParameterValue(record, column, font);
      Reset();
      // Preset to 0, which is the value stored for "no font" when the seek finds none and nothing
      // is read.
      Set("@FontID", 0);
      Set("@FontOfColumn", font);
      Run({"SQLIndex | 2 | TidxFonts | Name ", "Seek | 2 | Name | @FontOfColumn", "Read | 2 | ID | @FontID"});
      // Both lists start with a comma because they continue "Name" and "@Name": for instance Name,
      // L1031, L1033 with @Name, 5, 0. The IDs are written into the line as numbers, so they
      // survive the Reset before the insert.
      fieldList += ", " + column;
      valueList += ", " + ValueText::TextOf(Get("@FontID"));
    }
    std::string name;
    if (!cGl.GetParameterValue(record, "TidxFontClasses.Name", name)) continue;
    Reset();
    Set("@Name", name);
    Run({"SetErrorText | 0 | Error inserting FontClass: @Name", "SQL | 1 | SELECT * FROM TidxFontClasses ",
         "AddNew | 1 | Name" + fieldList + " | @Name" + valueList});
  }
}

void GlobalScripts::Rename(const std::string& fullName, const std::string& newName) {
  // The lookup comes first, as it resets the processor and would discard @ID and @NewName.
  int32_t id = LookUp("<IndexGroups>", fullName);
  Reset();
  Set("@ID", id);
  Set("@NewName", newName);
  Run({"SQL | 1 | SELECT Name, ID FROM TidxGroups WHERE ID = @ID ", "Read | 1 | ID | @ID ",
       "Write | 1 | Name | @NewName ", "GetRows | 1 |  | @ExistingData "});
}

void GlobalScripts::Delete(const std::string& tag, const std::string& name) {
  int32_t id = LookUp(tag, name);
  Reset();
  if (tag == "<IndexGroups>") {
    // The root user group is not to be deleted: its ID is replaced by 0, the same value as for an
    // unknown name, so the first query of the script finds no group. RootUserGroup has run a
    // script of its own, hence the second Reset.
    if (RootUserGroup() == id) id = 0;
    Reset();
    Set("@FullName", name);
    Set("@GroupID", id);
    // Texts are deleted before groups, because they are found through the group tree and would be
    // out of reach once it is gone. Both statements match the group itself and anything up to
    // eight levels below it.
    Run({
        "SetErrorText | 0 | Error deleting Index text group: @FullName",
        "SQL | 1 | SELECT * FROM TidxGroups WHERE Type = 0 AND ID = @GroupID ",
        "Read | 1 | ID | @UserTextGroupID ",
        "SQL | 2 | DELETE TidxTexts.* FROM TidxTexts LEFT JOIN (TidxGroups AS TidxGroups_8 LEFT JOIN (TidxGroups AS "
        "TidxGroups_7 LEFT JOIN (TidxGroups AS TidxGroups_6 LEFT JOIN (TidxGroups AS TidxGroups_5 LEFT JOIN "
        "(TidxGroups "
        "AS TidxGroups_4 LEFT JOIN (TidxGroups AS TidxGroups_3 LEFT JOIN (TidxGroups AS TidxGroups_2 LEFT JOIN "
        "(TidxGroups AS TidxGroups_1 LEFT JOIN TidxGroups AS TidxGroups_0 ON TidxGroups_1.ParentID = TidxGroups_0.ID) "
        "ON TidxGroups_2.ParentID = TidxGroups_1.ID) ON TidxGroups_3.ParentID = TidxGroups_2.ID) ON "
        "TidxGroups_4.ParentID = TidxGroups_3.ID) ON TidxGroups_5.ParentID = TidxGroups_4.ID) ON TidxGroups_6.ParentID "
        "= TidxGroups_5.ID) ON TidxGroups_7.ParentID = TidxGroups_6.ID) ON TidxGroups_8.ParentID = TidxGroups_7.ID) ON "
        "TidxTexts.ParentID = TidxGroups_8.ID  WHERE ((TidxGroups_8.ID= @GroupID ) OR (TidxGroups_7.ID = @GroupID ) "
        "OR (TidxGroups_6.ID= @GroupID ) OR (TidxGroups_5.ID= @GroupID ) OR (TidxGroups_4.ID= @GroupID ) OR "
        "(TidxGroups_3.ID= @GroupID ) OR (TidxGroups_2.ID= @GroupID ) OR (TidxGroups_1.ID= @GroupID ) OR "
        "(TidxGroups_0.ID= @GroupID ))",
        "SQL | 3 | DELETE TidxGroups_8.* FROM TidxGroups AS TidxGroups_8 LEFT JOIN (TidxGroups AS TidxGroups_7 LEFT "
        "JOIN "
        "(TidxGroups AS TidxGroups_6 LEFT JOIN (TidxGroups AS TidxGroups_5 LEFT JOIN (TidxGroups AS TidxGroups_4 LEFT "
        "JOIN (TidxGroups AS TidxGroups_3 LEFT JOIN (TidxGroups AS TidxGroups_2 LEFT JOIN (TidxGroups AS TidxGroups_1 "
        "LEFT JOIN TidxGroups AS TidxGroups_0 ON TidxGroups_1.ParentID = TidxGroups_0.ID) ON TidxGroups_2.ParentID = "
        "TidxGroups_1.ID) ON TidxGroups_3.ParentID = TidxGroups_2.ID) ON TidxGroups_4.ParentID = TidxGroups_3.ID) ON "
        "TidxGroups_5.ParentID = TidxGroups_4.ID) ON TidxGroups_6.ParentID = TidxGroups_5.ID) ON TidxGroups_7.ParentID "
        "= TidxGroups_6.ID) ON TidxGroups_8.ParentID = TidxGroups_7.ID  WHERE ( (TidxGroups_8.ID = @GroupID ) OR "
        "(TidxGroups_7.ID = @GroupID ) OR (TidxGroups_6.ID = @GroupID ) OR (TidxGroups_5.ID = @GroupID ) OR "
        "(TidxGroups_4.ID = @GroupID ) OR (TidxGroups_3.ID = @GroupID ) OR (TidxGroups_2.ID = @GroupID ) OR "
        "(TidxGroups_1.ID = @GroupID ) OR (TidxGroups_0.ID = @GroupID )  )",
    });
  } else if (tag == "<IndexTexts>") {
    // The first query accepts just texts of Type 0, and the delete then goes by ID.
    Set("@FullName", name);
    Set("@TextID", id);
    Run({"SetErrorText | 0 | Error deleting Index text : @FullName",
         "SQL | 1 | SELECT * FROM TidxTexts WHERE Type = 0 AND ID = @TextID ", "Read | 1 | ID | @UserTextID ",
         "SQL | 2 | DELETE * FROM TidxTexts WHERE ID = @TextID "});
  } else if (tag == "<Fonts>") {
    Set("@FullName", name);
    Set("@FontID", id);
    Run({"SetErrorText | 0 | Error deleting Font : @FullName", "SQL | 1 | SELECT * FROM TidxFonts WHERE ID = @FontID ",
         "Read | 1 | ID | @FontID ", "SQL | 2 | DELETE * FROM TidxFonts WHERE ID = @FontID "});
  } else if (tag == "<FontClasses>") {
    Set("@FullName", name);
    Set("@FontClassID", id);
    Run({"SetErrorText | 0 | Error deleting Font class : @FullName",
         "SQL | 1 | SELECT * FROM TidxFontClasses WHERE ID = @FontClassID ", "Read | 1 | ID | @FontClassID ",
         "SQL | 2 | DELETE * FROM TidxFontClasses WHERE ID = @FontClassID "});
  }
}

void GlobalScripts::UpdateGroup(const std::string& fullName, const std::string& text, int32_t flags) {
  // The flags are bits: 1 adds texts the group lacks, 2 deletes those the definition text does not
  // list, 3 does both, and 0 updates existing texts alone.
  const bool addMissing = (flags & 1) != 0;
  const bool deleteUnlisted = (flags & 2) != 0;
  const int32_t group = LookUp("<IndexGroups>", fullName);
  // A group that is not found ends the update at the lookup's error line: no text goes without a
  // group.
  if (group == 0) return;
  Variant records = cGl.DefinitionFromCSVToArray(std::string_view("IndexTexts"), std::string_view(text));
  Reset();
  Run({"SQL | 1 | SELECT Name, ID FROM TidxTexts WHERE ParentID = " + std::to_string(group),
       "GetRows | 1 |  | @ExistingData "});
  // Existing names without regard to case, in the order the database gave them.
  std::vector<std::pair<std::string, int32_t>> existing;
  auto find = [&](const std::string& name) {
    return std::find_if(existing.begin(), existing.end(), [&](const auto& e) { return vb::TextEquals(e.first, name); });
  };
  Variant rows = Get("@ExistingData");
  if (rows.IsArray())
    for (int32_t j = 0; j <= rows.AsArray().UBound(2); ++j) {
      std::string name = ValueText::TextOf(rows.AsArray().At(0, j));
      // Column 0 is the name and 1 the ID, as selected. Of several names that differ just in case
      // the first is kept.
      if (find(name) == existing.end()) existing.emplace_back(name, vb::CLng(rows.AsArray().At(1, j)));
    }
  const std::vector<std::string> script = {
      "SetErrorText | 0 | Index text: @FullName cannot be found for updating",
      "SQLIndex | 1 | TidxTexts | PIDName",
      addMissing ? "AddNewIgnoreifExist | 1 | ParentID, Name | @PID, @TextName | ParentID, Name | @PID, @TextName "
                 : "Seek | 1 | ParentID, Name | @PID, @TextName ",
      "UpdateWithDataArray | 1 | @Data ",
  };
  if (records.IsArray()) {
    Reset();
    for (const Variant& record : records.AsArray().Data()) {
      std::string name;
      if (!cGl.GetParameterValue(record, "TidxTexts.Name", name)) continue;
      // Whatever is still in the list after the loop was not mentioned in the text. The entry is
      // removed before the script runs, so a listed text is not deleted even if its update fails.
      if (auto it = find(name); it != existing.end()) existing.erase(it);
      Set("@FullName", fullName + "." + name);
      Set("@PID", group);
      Set("@TextName", name);
      Set("@Data", record);
      Run(script);
    }
  }
  // With t1, t2 and t3 in the group, a text listing t1 and t4, and flags 3, t1 is updated, t4
  // added, and t2 and t3 are deleted here. A definition text without any text records crosses
  // nothing off, so bit 2 then empties the group.
  if (deleteUnlisted)
    for (const auto& [name, id] : existing) {
      Reset();
      Run({"SQL | 1 | DELETE * FROM TidxTexts WHERE ID = " + std::to_string(id)});
    }
}

// Reads the database directly and not through the script processor, so a test can check a script's
// effect independently of it. Returns 0 when there is no such row; TextID does the same for texts.
int32_t GlobalScripts::GroupID(int32_t parent, const std::string& name) {
  Variant id = p.Scalar("SELECT ID FROM TidxGroups WHERE ParentID = ?1 AND Name = ?2", {parent, name});
  return id.IsEmpty() ? 0 : id.AsLong();
}

int32_t GlobalScripts::TextID(int32_t group, const std::string& name) {
  Variant id = p.Scalar("SELECT ID FROM TidxTexts WHERE ParentID = ?1 AND Name = ?2", {group, name});
  return id.IsEmpty() ? 0 : id.AsLong();
}

std::string GlobalScripts::TextColumn(int32_t id, const std::string& column) {
  // A column name cannot be bound as a parameter, so it is placed in the statement as a quoted
  // identifier; the ID is bound.
  return ValueText::TextOf(p.Scalar("SELECT \"" + column + "\" FROM TidxTexts WHERE ID = ?1", {id}));
}

}  // namespace global_scripts

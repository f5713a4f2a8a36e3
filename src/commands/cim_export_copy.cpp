// The copy commands: a group tree, texts, fonts and font classes as definition text.
#include <sqlite3.h>

#include "commands/cim_export.h"
#include "commands/cim_export_internal.h"
#include "commands/field_values.h"
#include "commands/value_text.h"
#include "editor/msurfing_tree.h"
#include "frame/cinstance.h"
#include "model/schema.h"
#include "platform/db/column_props.h"
#include "platform/db/statement.h"
#include "platform/ui/grid.h"
#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"

using namespace cim_export;

namespace {

// Writes groups, texts, fonts and font classes as definition text, one section per kind: a tag
// line followed by the rows. Copy and CopySelection choose what to write, from the parameters or
// from the editor's current view and grid selection, and pass IDs to the builders. A builder
// resets the script parameters, lets a script fill a table of rows and a CDBFields with their
// descriptors, and turns both into text. Group texts are the exception: CopyGroup streams them
// from a statement of its own. Since builders reset the shared parameters, a value has to be
// fetched with Get before the next one starts.
vb::Variant Excluded(std::initializer_list<const char*> names) {
  std::vector<vb::Variant> v;
  for (const char* n : names) v.emplace_back(n);
  return vb::SafeArray::FromList(std::move(v));
}

// The lines of a section below its tag: "" when the query found no row.
std::string Body(CGlobalImExport& cGl, const vb::Variant& data, const CDBFields& fields, const vb::Variant& excluded) {
  return data.IsArray() ? cGl.ArrayToString(data, fields, excluded) : std::string();
}

// A query without rows still gives a section, made of the tag and a line break alone.
std::string Section(CGlobalImExport& cGl, const std::string& tag, const vb::Variant& data, const CDBFields& fields,
                    const vb::Variant& excluded) {
  return tag + "\r\n" + Body(cGl, data, fields, excluded);
}

// The IDs of the rows selected in a grid of the editor, in selection order; none without a grid.
std::vector<int32_t> Selection(CGlobalImExport& cGl, const std::shared_ptr<ui::Grid>& grid) {
  std::vector<int32_t> ids;
  if (!grid) return ids;
  vb::Variant list;
  // A refused selection looks the same as a missing grid: both give an empty list, which
  // CopySelection answers by copying the whole group or all rows of the kind.
  if (!cGl.GetTDBGridSelection(list, vb::Variant(grid), "ID")) return ids;
  for (const vb::Variant& id : list.AsArray().Data()) ids.push_back(vb::CLng(vb::ValueOf(id)));
  return ids;
}

}  // namespace

// Empty parameters are taken before the count is judged, so an array without elements is an error
// while no parameters at all means the current view. NonHirarchical has an effect only for a group
// given by name; the tag alone copies the root user group with its whole tree. The last return can
// assume font classes because CheckTag ran first.
vb::Variant CImExport::Copy(CInstance& Editinst, const vb::Variant& Params, bool NonHirarchical) {
  const int32_t count = Count(Params);
  if (vb::ValueOf(Params).IsEmpty()) return CopySelection(Editinst);
  if (count == 0) vb::Raise(vb::err::InvalidProcedureCall, "the parameters name no tag");
  const std::string tag = TextElement(Params, 0, "tag");
  CheckTag(tag);
  if (count == 1) {
    if (tag == kTagGroups) {
      const int32_t root = RootUserGroup();
      return root ? vb::Variant(CopyGroup(root, false)) : vb::Variant();
    }
    if (tag == kTagFonts) return CopyAllFonts();
    if (tag == kTagFontClasses) return CopyAllFontClasses();
    vb::Raise(vb::err::InvalidProcedureCall, "a copy of <IndexTexts> needs the full name of a text");
  }
  const std::string name = TextElement(Params, 1, "name");
  if (count > 3) messageText_ = TextElement(Params, 3, "message text");
  const int32_t id = GetIDFromFullName(tag, name);
  if (id == 0) return {};
  if (tag == kTagGroups) return CopyGroup(id, NonHirarchical);
  if (tag == kTagTexts) return CopyTextsByID({id});
  if (tag == kTagFonts) return CopyFontsByID({id});
  return CopyFontClassesByID({id});
}

// The first four characters of PID name the kind of view. Selected rows take precedence; with none
// selected the copy widens to the view's group, all fonts or all font classes. Another view is a
// notice rather than a failure, and the answer is Empty.
vb::Variant CImExport::CopySelection(CInstance& Editinst) {
  const std::string kind = vb::Left(Editinst.PID, 4);
  if (kind == "IDX0") return CopyAll();
  if (kind == "IDXU") {
    std::vector<int32_t> ids = Selection(*cGl, Editinst.tdbI);
    if (!ids.empty()) return CopyTextsByID(ids);
    return CopyGroup(MSurfingTree::GetNodeID(Editinst.PID), false);
  }
  if (kind == "IXFT") {
    std::vector<int32_t> ids = Selection(*cGl, Editinst.tdbF);
    return ids.empty() ? CopyAllFonts() : CopyFontsByID(ids);
  }
  if (kind == "IXFC") {
    std::vector<int32_t> ids = Selection(*cGl, Editinst.tdbFC);
    return ids.empty() ? CopyAllFontClasses() : CopyFontClassesByID(ids);
  }
  Notice("Nothing is copied: the current view " + (Editinst.PID.empty() ? std::string("(none)") : Editinst.PID) +
         " is no user text group, font or font-class view");
  return {};
}

// Read takes the first row, so among several root groups the one with the lowest ID is used. An
// answer of 0 means the error line has been raised already.
int32_t CImExport::RootUserGroup() {
  Reset();
  if (!Run({"SetErrorText | 0 | The project has no root user text group",
            "SQL | 1 | SELECT * FROM TidxGroups WHERE Type = 0 AND ParentID = 0 ORDER BY ID",
            "Read | 1 | ID | @UserTextGroupID "}))
    return 0;
  return vb::CLng(vb::ValueOf(Get("@UserTextGroupID")));
}

std::string CImExport::CopyAll() {
  std::vector<vb::Variant> parts = {vb::Variant(CopyAllFonts()), vb::Variant(CopyAllFontClasses())};
  const int32_t root = RootUserGroup();
  // The fallback text has the same shape CopyGroup writes when neither section has rows, so both
  // sections are present either way.
  parts.emplace_back(root ? CopyGroup(root, false) : std::string("<IndexGroups>\r\n\r\n<IndexTexts>\r\n\r\n"));
  return cGl->PasteTogetherArrayOfStrings(vb::SafeArray::FromList(std::move(parts)));
}

// Runs in two stages: a script checks the group, works out the name of its parents and fetches the
// group rows, then the texts are read directly into the output. When the script fails, the
// headings are still written but no text rows are read.
std::string CImExport::CopyGroup(int32_t groupID, bool NonHirarchical) {
  RaiseStatus("Get selected Index text groups", 1, 0);
  Reset();
  auto groupFields = std::make_shared<CDBFields>();
  auto textFields = std::make_shared<CDBFields>();
  Set("@DBFieldsGroups", vb::Variant(groupFields));
  Set("@DBFieldsTexts", vb::Variant(textFields));
  Set("@GroupID", groupID);
  const bool subGroups = !NonHirarchical;
  // The texts are many: the script reads only their fields' descriptors, and the rows are written
  // as the query reads them (no table of values in between).
  const bool fine = Run({
      "SetErrorText | 0 | Index text group @GroupID not found",
      "SQL | 1 | SELECT * FROM TidxGroups WHERE ID = @GroupID ",
      "Read | 1 | ParentID | @SelGroupParentID ",
      "Read | 1 | Name | @SelGroupName ",
      "SetErrorText | 0 | The parent chain of the Index text group @SelGroupName loops",
      "SQL | 5 | " + GroupLoopCheck(),
      "Read | 5 | Fine | @Fine ",
      "SetErrorText | 0 | Error copying the Index text group @SelGroupName",
      "SQL | 2 | " + ParentFullNameQuery(),
      "Read | 2 | FullName | @FirstName | @SelGroupName ",
      "Event | 0 | CorrectName | @FirstName ",
      "SQL | 3 | " + GroupCopyQuery(subGroups),
      "GetExtFieldInfo | 3 | @DBFieldsGroups",
      "GetRows | 3 |  | @DataGroups",
      "SQL | 4 | " + TextCopyQuery(subGroups) + " LIMIT 0",
      "GetExtFieldInfo | 4 | @DBFieldsTexts",
  });
  RaiseStatus("Get selected Index text groups", 1, 1);
  std::string out = std::string(kTagGroups) + "\r\n";
  out += Body(*cGl, Get("@DataGroups"), *groupFields, Excluded({"TidxGroups.ID", "TidxGroups.ParentID"}));
  out += "\r\n";
  out += kTagTexts;
  out += "\r\n";
  if (fine) {
    // This is the query of slot 4 without its LIMIT 0, so its columns line up with the descriptors
    // in textFields. It is prepared on the command's own connection and therefore sees the same
    // data as the script.
    db::Statement texts(DBProc->cnn->Handle(), TextCopyQuery(subGroups));
    auto bind = [&](const char* name, const vb::Variant& value) {
      // SQLite answers 0 for a parameter name the statement does not contain, so a value the
      // chosen form of the query does not use is skipped.
      const int index = sqlite3_bind_parameter_index(texts.Handle(), name);
      if (index > 0) texts.Bind(index, value);
    };
    bind("@GroupID", vb::Variant(groupID));
    bind("@SelGroupParentID", vb::ValueOf(Get("@SelGroupParentID")));
    bind("@FirstName", vb::ValueOf(Get("@FirstName")));
    // The language columns of the texts table are read as the interpreter's rows give them (from
    // their stored form).
    const int columns = texts.ColumnCount();
    // One entry per result column: the stored column's name where the value has to be converted,
    // an empty string where it is taken as it is.
    std::vector<std::string> language(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      // SQLite gives the table and column behind a result column whatever its alias, and null for
      // an expression, so computed columns stay unconverted.
      const char* table = sqlite3_column_table_name(texts.Handle(), c);
      const char* origin = sqlite3_column_origin_name(texts.Handle(), c);
      if (table && origin && IsStoredTextColumn(table, origin)) language[static_cast<size_t>(c)] = origin;
    }
    // AppendRows asks for one record at a time, and false ends the section. Only the current row
    // is held, so memory does not grow by a table of all texts.
    cGl->AppendRows(out, *textFields, Excluded({"TidxTexts.ID", "TidxTexts.ParentID"}),
                    [&](std::vector<vb::Variant>& row) {
                      if (!texts.Step()) return false;
                      for (int c = 0; c < columns && c < static_cast<int>(row.size()); ++c) {
                        const std::string& column = language[static_cast<size_t>(c)];
                        // A NULL takes the other branch, so it stays NULL instead of becoming an
                        // empty text.
                        if (!column.empty() && !texts.IsNull(c))
                          row[c] = vb::Variant(FieldValues::ConvertAnsi2Unicode(texts.Text(c), column));
                        else
                          row[c] = texts.Value(c);
                      }
                      return true;
                    });
  }
  out += "\r\n";
  return out;
}

// Only the ID is left out of the rows; font classes refer to fonts by name in their own section,
// so the number is not needed there.
std::string CImExport::CopyAllFonts() {
  RaiseStatus("Get Fonts", 1, 0);
  Reset();
  auto fields = std::make_shared<CDBFields>();
  Set("@DBFields", vb::Variant(fields));
  Run({"SetErrorText | 0 | Error copying the fonts", "SQL | 1 | SELECT * FROM TidxFonts ORDER BY ID",
       "GetExtFieldInfo | 1 | @DBFields", "GetRows | 1 |  | @Data"});
  return Section(*cGl, kTagFonts, Get("@Data"), *fields, Excluded({"TidxFonts.ID"}));
}

namespace {
// One script per ID; the one-row tables joined into one field-by-record table.
template <class RunOne>
vb::Variant ByID(CGlobalImExport& cGl, const std::vector<int32_t>& ids, RunOne runOne) {
  // The records keep the order of ids, so the section lists rows as they were selected.
  std::vector<vb::Variant> records;
  for (size_t i = 0; i < ids.size(); ++i) records.push_back(runOne(ids[i], static_cast<int32_t>(i)));
  return cGl.ConvertArrayOfArraysTo2DArray(vb::SafeArray::FromList(std::move(records)));
}
}  // namespace

// Runs one script per ID and joins the results under a single header. The table name and texts in
// kind are spliced into script lines, so they must be fixed words from the code; the ID is bound.
std::string CImExport::CopyRowsByID(const std::vector<int32_t>& ids, const RowsByID& kind) {
  RaiseStatus(kind.started, 0, 1);
  auto fields = std::make_shared<CDBFields>();
  // The last index serves as the number of steps, because the reports count from 0: three IDs give
  // 0, 1 and 2 of 2, and a single ID gives 0 of 0.
  const int32_t last = static_cast<int32_t>(ids.size()) - 1;
  vb::Variant table = ByID(*cGl, ids, [&](int32_t id, int32_t i) {
    // Reset comes before each row, so the descriptors' object and the ID have to be set again each
    // time.
    Reset();
    Set("@DBFields", vb::Variant(fields));
    Set("@ID", id);
    Run({std::string("SetErrorText | 0 | ") + kind.what + " @ID not found",
         std::string("SQL | 1 | SELECT * FROM ") + kind.table + " WHERE ID = @ID ", "Read | 1 | ID | @Found ",
         "GetExtFieldInfo | 1 | @DBFields", "GetRows | 1 |  | @Data"});
    RaiseStatus(kind.prepared, last, i);
    return Get("@Data");
  });
  return Section(*cGl, kind.tag, table, *fields, kind.excluded);
}

// With ParentID left out, the section does not say which group the texts came from.
std::string CImExport::CopyTextsByID(const std::vector<int32_t>& ids) {
  return CopyRowsByID(ids, {"Get selected Texts", "Prepare Data Array Index texts", "Index text", "TidxTexts",
                            "<Indextexts>", Excluded({"TidxTexts.ID", "TidxTexts.ParentID"})});
}

std::string CImExport::CopyFontsByID(const std::vector<int32_t>& ids) {
  return CopyRowsByID(ids, {"Get selected Fonts", "Prepare Data Array Fonts", "Font", "TidxFonts", kTagFonts,
                            Excluded({"TidxFonts.ID"})});
}

std::string CImExport::CopyAllFontClasses() { return CopyFontClasses(nullptr); }

std::string CImExport::CopyFontClassesByID(const std::vector<int32_t>& ids) {
  RaiseStatus("Get selected FontClasses", 0, 1);
  return CopyFontClasses(&ids);
}

// A null ids means all font classes. The language columns are read from the table first, because
// the query needs one join for each of them.
std::string CImExport::CopyFontClasses(const std::vector<int32_t>* ids) {
  RaiseStatus("Get FontClasses", 1, 0);
  Reset();
  auto tableFields = std::make_shared<CDBFields>();
  Set("@DBFields", vb::Variant(tableFields));
  Run({"SetErrorText | 0 | Error reading the font classes' columns", "SQL | 1 | SELECT * FROM TidxFontClasses",
       "GetExtFieldInfo | 1 | @DBFields"});
  std::vector<std::string> columns;
  for (const auto& d : tableFields->Items())
    if (d->IsLanguageColumn && schema::IsLanguageColumnName(d->ColumnName)) columns.push_back(d->ColumnName);
  const std::string query = BuildQuery(6, columns);
  auto fields = std::make_shared<CDBFields>();
  // The query for all font classes, or for the one of @ID after a check that it is there.
  auto runOne = [&](const std::vector<std::string>& check, const std::string& where) {
    Reset();
    fields = std::make_shared<CDBFields>();
    Set("@DBFields", vb::Variant(fields));
    std::vector<std::string> lines = check;
    for (const std::string& l : {"SQL | 2 | " + query + where, std::string("GetExtFieldInfo | 2 | @DBFields"),
                                 std::string("GetRows | 2 |  | @Data")})
      lines.push_back(l);
    return lines;
  };
  vb::Variant table;
  if (ids) {
    const int32_t last = static_cast<int32_t>(ids->size()) - 1;
    table = ByID(*cGl, *ids, [&](int32_t id, int32_t i) {
      std::vector<std::string> lines =
          runOne({"SetErrorText | 0 | Font class @ID not found",
                  "SQL | 1 | SELECT ID FROM TidxFontClasses WHERE ID = @ID ", "Read | 1 | ID | @Found "},
                 "WHERE TidxFontClasses.ID = @ID ");
      // This has to follow runOne, whose Reset comes before the parameters of the new run are set.
      Set("@ID", id);
      Run(lines);
      RaiseStatus("Prepare Data Array FontClasses", last, i);
      return Get("@Data");
    });
  } else {
    // No existence check is passed here, so a project without font classes gives an empty section
    // rather than an error.
    Run(runOne({"SetErrorText | 0 | Error copying the font classes"}, "ORDER BY TidxFontClasses.ID"));
    table = Get("@Data");
  }
  // Nothing needs to be excluded, since the query selects the class name and font names but no ID.
  return Section(*cGl, kTagFontClasses, table, *fields, vb::Variant(vb::Null));
}

// With L1031 and L1033 the query selects the class name, TidxFonts_1.Name AS L1031 and
// TidxFonts_2.Name AS L1033. The result ends in a space, so callers can append a WHERE or ORDER BY
// directly.
std::string CImExport::BuildQuery(int32_t query, const std::vector<std::string>& columns) {
  if (query != 6) vb::Raise(vb::err::InvalidProcedureCall, "There is no query " + std::to_string(query));
  // One aliased join of the font table per language column; the names are the schema's, checked.
  std::string sql = "SELECT TidxFontClasses.Name";
  for (size_t k = 1; k <= columns.size(); ++k) {
    const std::string& c = columns[k - 1];
    if (!schema::IsLanguageColumnName(c)) vb::Raise(vb::err::InvalidProcedureCall, "'" + c + "' is no language column");
    sql += ", TidxFonts_" + std::to_string(k) + ".Name AS " + db::QuoteIdent(c);
  }
  // One bracket is opened per column and each join closes one: two columns give "((TidxFontClasses
  // " and two closing brackets.
  sql += " FROM " + std::string(columns.size(), '(') + "TidxFontClasses ";
  // LEFT JOIN keeps a class whose column holds 0 or the ID of no font; its font name is then NULL.
  // An inner join would drop the whole class.
  for (size_t k = 1; k <= columns.size(); ++k)
    sql += "LEFT JOIN TidxFonts AS TidxFonts_" + std::to_string(k) + " ON TidxFontClasses." +
           db::QuoteIdent(columns[k - 1]) + " = TidxFonts_" + std::to_string(k) + ".ID) ";
  return sql;
}

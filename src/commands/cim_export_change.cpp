// The commands that change rows: rename, delete, group text update and add language.
#include <unordered_map>

#include "commands/cim_export.h"
#include "commands/cim_export_internal.h"
#include "commands/value_text.h"
#include "editor/uc.h"
#include "frame/cinstance.h"
#include "model/cdb_languages.h"
#include "model/schema.h"
#include "platform/db/column_props.h"
#include "platform/db/sql_functions.h"
#include "platform/vb/conversions.h"
#include "platform/win/locale.h"

using namespace cim_export;

// Renames a group, deletes a group, text, font or font class, brings a group's texts in line with
// a definition text, and adds a language as a copy of another. The methods check the shape of
// their parameters first and raise on a bad one. The row commands then resolve a full name through
// GetIDFromFullName, where 0 ends the command, set the script parameters after a Reset and hand
// the lines to Run. A script refuses work by reading from a query that finds no row, which fails
// with the latest SetErrorText. AddLanguageCommand may replace DBProc and change_ midway, so
// nothing taken from them earlier may be kept across that step.
vb::Variant CImExport::RenameGroup(CInstance&, const vb::Variant& Params) {
  if (Count(Params) != 2 || !IsList(Params))
    vb::Raise(vb::err::InvalidProcedureCall, "rename takes two parameters: the group's full name and its new name");
  const std::string fullName = TextElement(Params, 0, "group");
  const std::string newName = TextElement(Params, 1, "new name");
  // The group-name rules, as every way of renaming keeps them.
  if (newName.empty()) vb::Raise(vb::err::InvalidProcedureCall, "the new name of " + fullName + " is empty");
  // A period separates the parts of a full name, as in the group.text names UpdateGroupTexts puts
  // together, so a name holding one could not be told from two levels.
  if (newName.find('.') != std::string::npos)
    vb::Raise(vb::err::InvalidProcedureCall, "the new name '" + newName + "' holds a \".\"");
  const int32_t id = GetIDFromFullName(kTagGroups, fullName);
  if (id == 0) return {};
  const std::string what = "Renaming Group " + fullName + " to " + newName;
  RaiseStatus(what, 1, 0);
  Reset();
  Set("@ID", id);
  Set("@NewName", newName);
  Set("@FullName", fullName);
  // Two guards stand before the write. Slot 2 finds a row only while the group's Rename column is
  // not 0, and slot 3 answers Free only when no sibling bears the new name. The condition s.ID <>
  // @ID leaves the group itself out, so "menu" can become "Menu". SQLite's NOCASE folds only the
  // letters A to Z, so sibling names that differ in the case of other letters count as different
  // here.
  Run({
      "SetErrorText | 0 | The Index text group @FullName may not be renamed",
      "SQL | 2 | SELECT ID FROM TidxGroups WHERE ID = @ID AND \"Rename\" <> 0",
      "Read | 2 | ID | @Renamable ",
      "SetErrorText | 0 | Another group beside @FullName is named @NewName already",
      "SQL | 3 | SELECT 1 AS Free WHERE NOT EXISTS (SELECT 1 FROM TidxGroups AS s JOIN TidxGroups AS g "
      "ON s.ParentID = g.ParentID WHERE g.ID = @ID AND s.ID <> @ID AND s.Name = @NewName COLLATE NOCASE)",
      "Read | 3 | Free | @Free ",
      "SetErrorText | 0 | Error renaming the Index text group @FullName",
      "SQL | 1 | SELECT Name, ID FROM TidxGroups WHERE ID = @ID ",
      "Read | 1 | ID | @ID ",
      "Write | 1 | Name | @NewName ",
      "GetRows | 1 |  | @ExistingData ",
  });
  RaiseStatus(what, 1, 1);
  return {};
}

// Picks one script by tag. Each script first reads the row it is to delete, so an ID without a
// fitting row fails there and the DELETE lines after it are not reached.
vb::Variant CImExport::Delete(CInstance&, const vb::Variant& Params) {
  if (Count(Params) < 2 || !IsList(Params)) vb::Raise(vb::err::InvalidProcedureCall, "delete takes a tag and a name");
  const std::string tag = TextElement(Params, 0, "tag");
  const std::string name = TextElement(Params, 1, "name");
  if (Count(Params) > 3) messageText_ = TextElement(Params, 3, "message text");
  // This has to come before the branches: the last else takes whatever is not a group, text or
  // font for a font class and deletes by that ID.
  CheckTag(tag);
  const int32_t id = GetIDFromFullName(tag, name);
  if (id == 0) return {};
  std::string what;
  Reset();
  Set("@FullName", name);
  if (tag == kTagGroups) {
    what = "Deleting Index text group" + name;
    RaiseStatus(what, 0, 1);
    Set("@GroupID", id);
    // Each statement works the tree out again from TidxGroups, and flag and link rows are found
    // through TidxTexts. That fixes the order: flags and links, then texts, then groups. With
    // group 8 below group 5, deleting the groups first would leave the text statement unable to
    // find 8, and its texts would stay behind. Slot 2 refuses the whole deletion when a single
    // group in the tree has Delete 0 or is a root user group (Type 0, ParentID 0).
    const std::string tree = GroupTree();
    // Texts go with their flag and link rows; the tree with every level below the group.
    Run({
        "SetErrorText | 0 | Error deleting Index text group: @FullName (no user text group)",
        "SQL | 1 | SELECT * FROM TidxGroups WHERE Type = 0 AND ID = @GroupID ",
        "Read | 1 | ID | @UserTextGroupID ",
        "SetErrorText | 0 | Error deleting Index text group: @FullName (it, or a group below it, may not be deleted)",
        "SQL | 2 | " + tree +
            "SELECT 1 AS Fine WHERE NOT EXISTS (SELECT 1 FROM TidxGroups WHERE ID IN tree AND "
            "(\"Delete\" = 0 OR (Type = 0 AND ParentID = 0)))",
        "Read | 2 | Fine | @Fine ",
        "SetErrorText | 0 | Error deleting Index text group: @FullName",
        "SQL | 3 | " + tree +
            "DELETE FROM TidxTextFlags WHERE TextID IN (SELECT ID FROM TidxTexts WHERE ParentID IN tree)",
        "SQL | 4 | " + tree +
            "DELETE FROM TidxConnections WHERE TextID IN (SELECT ID FROM TidxTexts WHERE ParentID IN tree)",
        "SQL | 5 | " + tree + "DELETE FROM TidxTexts WHERE ParentID IN tree",
        "SQL | 6 | " + tree + "DELETE FROM TidxGroups WHERE ID IN tree",
    });
  } else if (tag == kTagTexts) {
    what = "Deleting Index text " + name;
    RaiseStatus(what, 0, 1);
    Set("@TextID", id);
    // Only a text of Type 0 passes the Read on slot 1. The flag and link rows go before the text
    // they refer to.
    Run({"SetErrorText | 0 | Error deleting Index text : @FullName",
         "SQL | 1 | SELECT * FROM TidxTexts WHERE Type = 0 AND ID = @TextID ", "Read | 1 | ID | @UserTextID ",
         "SQL | 2 | DELETE FROM TidxTextFlags WHERE TextID = @TextID ",
         "SQL | 3 | DELETE FROM TidxConnections WHERE TextID = @TextID ",
         "SQL | 4 | DELETE FROM TidxTexts WHERE ID = @TextID "});
  } else if (tag == kTagFonts) {
    what = "Deleting Font " + name;
    RaiseStatus(what, 0, 1);
    auto fields = std::make_shared<CDBFields>();
    Set("@DBFields", vb::Variant(fields));
    Set("@FontID", id);
    // WHERE 0 = 1 yields no rows but still has columns, which is enough for GetExtFieldInfo to
    // describe the table. The column names are needed before the second script can be put
    // together.
    if (!Run({"SetErrorText | 0 | Error deleting Font : @FullName",
              "SQL | 9 | SELECT * FROM TidxFontClasses WHERE 0 = 1", "GetExtFieldInfo | 9 | @DBFields"}))
      return {};
    std::vector<std::string> lines = {
        "SetErrorText | 0 | Error deleting Font : @FullName", "SQL | 1 | SELECT * FROM TidxFonts WHERE ID = @FontID ",
        "Read | 1 | ID | @FontID ", "SQL | 2 | DELETE FROM TidxFonts WHERE ID = @FontID "};
    // The font classes that named the font fall back to none (0) in that language.
    int32_t slot = 10;
    // Column names cannot be bound as values, so they become script text, which is why they are
    // checked and quoted. Slots count from 10 to keep clear of 1, 2 and 9: with L1031 and L1033
    // the updates use slots 10 and 11, and a class that had font 7 under L1031 ends with 0 there.
    // @FontID still holds its value, as no Reset stands between the two scripts.
    for (const auto& d : fields->Items())
      if (d->IsLanguageColumn && schema::IsLanguageColumnName(d->ColumnName))
        lines.push_back("SQL | " + std::to_string(slot++) + " | UPDATE TidxFontClasses SET " +
                        db::QuoteIdent(d->ColumnName) + " = 0 WHERE " + db::QuoteIdent(d->ColumnName) + " = @FontID ");
    Run(lines);
  } else {
    what = "Deleting Font class " + name;
    RaiseStatus(what, 0, 1);
    Set("@FontClassID", id);
    Run({"SetErrorText | 0 | Error deleting Font class : @FullName",
         "SQL | 1 | SELECT * FROM TidxFontClasses WHERE ID = @FontClassID ", "Read | 1 | ID | @FontClassID ",
         "SQL | 2 | DELETE FROM TidxFontClasses WHERE ID = @FontClassID "});
  }
  RaiseStatus(what, 1, 1);
  return {};
}

// Works in three passes: read the group's present texts, write the records of the definition text
// while marking the names they list, then, with flag 2, delete the unmarked ones. Flags 3 adds and
// deletes; flags 0 only updates texts that are there already.
vb::Variant CImExport::UpdateGroupTexts(CInstance&, const vb::Variant& Params) {
  if (Count(Params) != 3 || !IsList(Params))
    vb::Raise(vb::err::InvalidProcedureCall,
              "updategroup takes three parameters: the group, a definition text and flags");
  const std::string fullName = TextElement(Params, 0, "group");
  const std::string text = TextElement(Params, 1, "definition text");
  const int32_t flags = WholeNumber(Element(Params, 2), "parameter 2 (flags)");
  const bool addMissing = (flags & 1) != 0;
  const bool deleteUnlisted = (flags & 2) != 0;
  vb::Variant records;
  if (!ReadSection("IndexTexts", text, records)) return {};
  // A group that is not there stops the update: no text goes without a group.
  const int32_t group = GetIDFromFullName(kTagGroups, fullName);
  if (group == 0) return {};
  Reset();
  Set("@PID", group);
  if (!Run({"SetErrorText | 0 | Error reading the texts of @PID",
            "SQL | 1 | SELECT Name, ID FROM TidxTexts WHERE ParentID = @PID ORDER BY ID",
            "GetRows | 1 |  | @ExistingData "}))
    return {};
  // The group's texts by name without regard to case, in the order the database gave them.
  std::vector<std::pair<std::string, int32_t>> existing;
  std::unordered_map<std::string, size_t> byName;
  vb::Variant rows = Get("@ExistingData");
  if (rows.IsArray())
    for (int32_t j = 0; j <= rows.AsArray().UBound(2); ++j) {
      std::string name = ValueText::TextOf(rows.AsArray().At(0, j));
      // The index stored is existing.size() before the push, which is the place the new entry
      // takes. Of names equal but for case, only the first is kept: with "Ok" (ID 4) before "OK"
      // (ID 9), only ID 4 is tracked, so the last pass does not delete ID 9. The array is indexed
      // field first, so 0 is Name and 1 is ID, as selected.
      if (byName.emplace(db::FoldText(name), existing.size()).second)
        existing.emplace_back(name, vb::CLng(rows.AsArray().At(1, j)));
    }
  std::vector<bool> listed(existing.size(), false);
  const int32_t steps = cGl->StatusMaxFromArrays({records});
  // One script serves all records; only its parameters change. With flag 1 a missing text is added
  // before its ID is read, otherwise Seek has to find it.
  const std::vector<std::string> script = {
      "SetErrorText | 0 | Index text: @FullName cannot be found for updating",
      "SQLIndex | 1 | TidxTexts | PIDName",
      addMissing ? "AddNewIgnoreifExist | 1 | ParentID, Name | @PID, @TextName | ParentID, Name | @PID, @TextName "
                 : "Seek | 1 | ParentID, Name | @PID, @TextName ",
      "Read | 1 | ID | @Found ",
      "UpdateWithDataArray | 1 | @Data ",
  };
  if (records.IsArray()) {
    // One Reset is enough for the loop, because each record that reaches Run sets all four
    // parameters again.
    Reset();
    int32_t counter = 0;
    for (const vb::Variant& record : records.AsArray().Data()) {
      RaiseStatus("Update Index texts", steps, ++counter);
      std::string name;
      if (!cGl->GetParameterValue(record, "TidxTexts.Name", name)) continue;
      auto it = byName.find(db::FoldText(name));
      // Marking happens before the script runs, so a listed text is kept from the deletion pass
      // whatever becomes of its update. Texts added here are not in existing, so that pass does
      // not touch them either.
      if (it != byName.end()) listed[it->second] = true;
      if (it == byName.end() && !addMissing) {
        // Without adding, a text the group lacks is passed over, and the user is told.
        Notice("Index text: " + fullName + "." + name + " cannot be found for updating");
        continue;
      }
      Set("@FullName", fullName + "." + name);
      Set("@PID", group);
      Set("@TextName", name);
      Set("@Data", record);
      Run(script);
    }
  }
  // When the definition text has no records, nothing was marked, so flag 2 removes all the texts
  // in existing.
  if (deleteUnlisted)
    for (size_t i = 0; i < existing.size(); ++i) {
      if (listed[i]) continue;
      Reset();
      Set("@TextID", existing[i].second);
      Set("@FullName", fullName + "." + existing[i].first);
      Run({"SetErrorText | 0 | Error deleting Index text : @FullName",
           "SQL | 1 | DELETE FROM TidxTextFlags WHERE TextID = @TextID ",
           "SQL | 2 | DELETE FROM TidxConnections WHERE TextID = @TextID ",
           "SQL | 3 | DELETE FROM TidxTexts WHERE ID = @TextID "});
    }
  return {};
}

vb::Variant CImExport::AddLanguageCommand(CInstance& Editinst, const vb::Variant& Params) {
  const int32_t count = Count(Params);
  if (count == 0) vb::Raise(vb::err::InvalidProcedureCall, "addlanguage needs the locale ID of the new language");
  // Both languages are whole numbers naming locales before any script line sees them.
  const int32_t newLcid = WholeNumber(Element(Params, 0), "the new language");
  const int32_t sourceLcid = count > 1 ? WholeNumber(Element(Params, 1), "the source language")
                                       : CDBLanguages::GetDeveloperLanguage(Editinst.sProjectFile);
  // The default source is checked like a given one, so the column names built below come from
  // positive, valid locale IDs.
  for (int32_t lcid : {newLcid, sourceLcid})
    if (lcid <= 0 || !win::IsValidLocale(static_cast<win::LCID>(lcid)))
      vb::Raise(vb::err::InvalidProcedureCall, std::to_string(lcid) + " is no locale");
  if (std::shared_ptr<UC> editor = Editinst.EditControl.lock()) {
    editor->CloseRSTextLen();
    // The grids' recordsets hold the text tables: the editor lets go of its database for the
    // change and is built again afterwards.
    if (editor->EditorInitialized()) {
      // Nothing is written yet: the command's change moves to the connection it opens itself.
      change_.reset();
      // The order matters: the transaction has ended before its connection is let go, and the
      // script objects are released before new ones are made. The result is only kept here and
      // judged further down.
      const bool released = editor->ReleaseDatabase();
      ReleaseScriptObjects();
      CreateScriptObjects(Editinst);
      change_.emplace(*DBProc->cnn);
      // Raised only now, when DBProc and change_ exist again for the rest of the command.
      // bReopenEditor is still unset on this path, as the editor has kept its database.
      if (!released)
        vb::Raise(vb::err::InvalidProcedureCall, "an edit in the editor cannot be saved, so no language is added");
      bReopenEditor = true;
    }
  }
  Reset();
  Set("@NewLanguage", newLcid);
  Set("@SourceLanguage", sourceLcid);
  const std::string what =
      "Adding the language " + std::to_string(newLcid) + " as a copy of " + std::to_string(sourceLcid);
  RaiseStatus(what, 1, 0);
  // The columns are named in the script line itself: 1036 copied from 1031 gives "addlanguage | 1
  // | L1036 | L1031". The closing progress report is raised only on success.
  if (Run({"addlanguage | 1 | " + schema::LanguageColumnName(newLcid) + " | " +
           schema::LanguageColumnName(sourceLcid)}))
    RaiseStatus(what, 1, 1);
  return {};
}

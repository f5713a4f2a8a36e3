// The paste commands: groups, texts, fonts and font classes from a definition text.
#include <unordered_map>
#include <unordered_set>

#include "commands/cim_export.h"
#include "commands/cim_export_internal.h"
#include "commands/value_text.h"
#include "editor/msurfing_tree.h"
#include "frame/cinstance.h"
#include "model/schema.h"
#include "platform/db/sql_functions.h"
#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"

using namespace cim_export;

namespace {

using ValueText::EqualsNoCase;
using ValueText::Lower;

// Empty pieces are kept and the result has at least one element: "A.B" gives "A" and "B", "A."
// gives "A" and "", and an empty text gives one empty piece.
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

// The section's table for the names its header may hold.
const char* TableOf(const std::string& section) {
  // A name that is none of the first three falls through to TidxFontClasses, so a section name has
  // to be one of the four, written without its angle brackets.
  if (section == "IndexGroups") return "TidxGroups";
  if (section == "IndexTexts") return "TidxTexts";
  if (section == "Fonts") return "TidxFonts";
  return "TidxFontClasses";
}

}  // namespace

// The number of parameters chooses the mode. With one, the text goes where the current view
// points. With two (text and tag), groups and texts go below the root user group. With three or
// more, index 2 names the target group, index 4 holds the message text and index 6 the no-refresh
// flag; for fonts and font classes index 2 is not read.
vb::Variant CImExport::Paste(CInstance& Editinst, const vb::Variant& Params) {
  const int32_t count = Count(Params);
  if (count == 0) vb::Raise(vb::err::InvalidProcedureCall, "the parameters hold no definition text");
  const std::string text = TextElement(Params, 0, "definition text");
  bool refresh = true;
  if (count == 1) {
    PasteSelection(Editinst, text);
  } else {
    const std::string tag = TextElement(Params, 1, "tag");
    CheckTag(tag);
    const bool groupsAndTexts = tag == kTagGroups || tag == kTagTexts;
    if (count == 2) {
      refresh = false;
      if (groupsAndTexts) {
        const int32_t root = RootUserGroup();
        if (root != 0) PasteGroupsAndTexts(text, root);
      }
    } else {
      if (count > 4) messageText_ = TextElement(Params, 4, "message text");
      if (count > 6) refresh = !BoolElement(Params, 6, "no-refresh flag");
      if (groupsAndTexts) {
        // A target that is not there stops the paste: nothing goes to the top level by accident.
        const int32_t target = GetIDFromFullName(kTagGroups, TextElement(Params, 2, "target group"));
        if (target != 0) PasteGroupsAndTexts(text, target);
      }
    }
    if (tag == kTagFonts) PasteFonts(text);
    if (tag == kTagFontClasses) PasteFontClasses(text);
  }
  // With two parameters refresh is false, so bActualize is cleared even when records went in.
  // Otherwise it depends on inserted_, which the paste methods raise by one for a record whose
  // script succeeded.
  bActualize = refresh && inserted_ > 0;
  return {};
}

// The first four characters of the PID choose what is read from the text. For a user text group
// the target is the ID held in the PID itself; another kind of view is reported as a failure and
// nothing is pasted.
vb::Variant CImExport::PasteSelection(CInstance& Editinst, const std::string& Data) {
  const std::string kind = vb::Left(Editinst.PID, 4);
  if (kind == "IDX0")
    PasteAll(Data);
  else if (kind == "IDXU")
    PasteGroupsAndTexts(Data, MSurfingTree::GetNodeID(Editinst.PID));
  else if (kind == "IXFT")
    PasteFonts(Data);
  else if (kind == "IXFC")
    PasteFontClasses(Data);
  else
    CommandFailure(vb::err::InvalidProcedureCall,
                   "the current view " + (Editinst.PID.empty() ? std::string("(none)") : Editinst.PID) +
                       " is no user text group, font or font-class view: name the target in the parameters");
  return {};
}

// Fonts and font classes go in before the root group is looked up, so a project without that root
// still receives them and only the groups and texts are dropped. Should several roots exist, the
// order by ID makes the single Read take the lowest.
void CImExport::PasteAll(const std::string& text) {
  PasteFonts(text);
  PasteFontClasses(text);  // after the fonts, so that the classes find them by name
  Reset();
  if (!Run({"SetErrorText | 0 | The project has no root user text group",
            "SQL | 1 | SELECT ID FROM TidxGroups WHERE Type = 0 AND ParentID = 0 ORDER BY ID",
            "Read | 1 | ID | @UserTextGroupID "}))
    return;
  PasteGroupsAndTexts(text, vb::CLng(vb::ValueOf(Get("@UserTextGroupID"))));
}

// Parses one section and checks its header against the columns of this project's table. False
// means that a problem was reported and the section must not be pasted. True does not mean that
// there are records: a section without any leaves `records` as no array, so callers test IsArray
// as well.
bool CImExport::ReadSection(const std::string& section, const std::string& text, vb::Variant& records) {
  records = cGl->DefinitionFromCSVToArray(std::string_view(section), std::string_view(text));
  bool fine = true;
  // A problem does not end the method: the header check still runs where there are records, so
  // that one paste reports as many problems as it can.
  for (const std::string& problem : cGl->Problems()) {
    CommandFailure(vb::err::InvalidProcedureCall, "the definition text is not as a copy writes it: " + problem);
    fine = false;
  }
  if (!records.IsArray()) return fine;
  // The header: every record of a section carries the same names, so the first one tells.
  const vb::SafeArray& first = records.AsArray().Data()[0].AsArray();
  const std::string table = TableOf(section);
  Reset();
  Set("@Table", table);
  // The table name comes from the constants in TableOf and not from the pasted text, so it can
  // stand in the statement. WHERE 0 = 1 fetches no rows; only the column names are wanted.
  if (!Run({"SetErrorText | 0 | The table " + table + " cannot be read",
            "SQL | 1 | SELECT * FROM " + table + " WHERE 0 = 1", "GetFieldInfo | 1 | @Columns"}))
    return false;
  std::unordered_set<std::string> columns;
  const vb::Variant names = Get("@Columns");
  for (const vb::Variant& c : names.AsArray().Data()) columns.insert(Lower(ValueText::TextOf(c)));
  const std::string prefix = Lower(table) + ".";
  std::string required = section == "IndexGroups"  ? "tidxgroups.name"
                         : section == "IndexTexts" ? "tidxtexts.name"
                         : section == "Fonts"      ? "tidxfonts.name"
                                                   : "tidxfontclasses.name";
  bool hasRequired = false, hasFullName = false;
  // Row 0 of a record holds the field names, and UBound is the last index, hence the "<=". The
  // loop goes on after a bad name, so each bad name gets its own message.
  for (int32_t c = 0; c <= first.UBound(2); ++c) {
    const std::string name = ValueText::TextOf(first.At(0, c));
    const std::string lower = Lower(name);
    if (lower == required) hasRequired = true;
    // FullName is no column of the tables but the path that the copy queries compute, so it has to
    // be accepted before the column lookup, which would refuse it.
    if ((section == "IndexGroups" || section == "IndexTexts") && lower == "fullname") {
      hasFullName = true;
      continue;
    }
    // "TidxTexts.Name" becomes "tidxtexts.name", loses the prefix "tidxtexts." and is looked up as
    // "name". A name without the prefix leaves `column` empty and ends in the failure below,
    // unless it is a bare language column of the font classes.
    std::string column = lower.rfind(prefix, 0) == 0 ? lower.substr(prefix.size()) : std::string();
    // Font classes name their language columns alone ("L1031").
    if (section == "FontClasses" && column.empty() && schema::IsLanguageColumnName(name)) column = lower;
    // ID and ParentID are refused although the table has them: the place of a pasted row comes
    // from the target and its FullName, not from numbers in the text.
    if (!column.empty() && column != "id" && column != "parentid" && columns.contains(column)) continue;
    int32_t lcid = 0;
    // A language column this project lacks is only a notice for texts and font classes, and `fine`
    // stays true. Under groups and fonts the same name counts as an unknown column and stops the
    // section.
    if (section != "IndexGroups" && section != "Fonts" && schema::IsLanguageColumnName(vb::UCase(column), &lcid)) {
      // Columns are paired by name: a language this project lacks is left out.
      Notice("<" + section + ">: the project has no language " + std::to_string(lcid) + " (" + name +
             "): its values are left out");
      continue;
    }
    CommandFailure(vb::err::InvalidProcedureCall,
                   "the header of <" + section + "> names '" + name + "', which is no column of " + table);
    fine = false;
  }
  if (!hasRequired) {
    CommandFailure(vb::err::InvalidProcedureCall,
                   "the header of <" + section + "> lacks the field " + std::string(TableOf(section)) + ".Name");
    fine = false;
  }
  // Only groups must have FullName. PasteGroupsAndTexts lets a text without it fall back to its
  // Name.
  if (section == "IndexGroups" && !hasFullName) {
    CommandFailure(vb::err::InvalidProcedureCall, "the header of <IndexGroups> lacks the field FullName");
    fine = false;
  }
  return fine;
}

void CImExport::PasteGroupsAndTexts(const std::string& text, int32_t target) {
  vb::Variant groups, texts;
  // Both sections are read before either result is tested, so the problems of both are reported. A
  // problem in one stops both, so no groups go in while their texts are refused.
  const bool groupsFine = ReadSection("IndexGroups", text, groups);
  const bool textsFine = ReadSection("IndexTexts", text, texts);
  if (!groupsFine || !textsFine) return;
  // The target must be there: no row goes below a group that does not exist.
  Reset();
  Set("@PID", target);
  if (!Run({"SetErrorText | 0 | The target group @PID is not there",
            "SQL | 1 | SELECT ID FROM TidxGroups WHERE ID = @PID ", "Read | 1 | ID | @Found "}))
    return;
  const int32_t steps = cGl->StatusMaxFromArrays({groups, texts});
  // One counter runs through both loops, because `steps` is worked out from the groups and texts
  // together.
  int32_t counter = 0;
  Reset();
  // The walk from the target to the parent of the last level, one seek and read per level. Each
  // level's name travels in a parameter of its own, never in the line.
  auto walk = [&](const std::string& fullName) {
    // For "A.B.C" the lines seek A below @PID, then B below the ID just read; C is the row itself
    // and is not sought. So @PID must hold the target before the lines run, and it holds the
    // parent's ID afterwards. A name of one level needs no seek: the walk is a blank line and @PID
    // stays the target.
    std::vector<std::string> levels = SplitAt(fullName, '.');
    std::vector<vb::Variant> lines;
    if (levels.size() < 2) return vb::SafeArray::FromList({vb::Variant("")});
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
  // The walk runs between opening the index and the AddNew, which takes the parent from @PID. The
  // walk only seeks and creates no level, so a group's parent has to be there before the group:
  // the records must come parents first, as GroupCopyQuery orders them by depth.
  const std::vector<std::string> groupScript = {
      "SetErrorText | 0 | Error inserting Index text Group: @FullName",
      "SqlIndex | 1 | TidxGroups | PIDName",
      "Command | 0 | @SeekParams",
      "Read | 1 | ID | @ID",
      "AddNew | 1 | Name, ParentID | @GroupName, @PID ",
      "UpdateWithDataArray | 1 | @Data ",
  };
  if (groups.IsArray())
    for (const vb::Variant& record : groups.AsArray().Data()) {
      RaiseStatus("Insert Index text Groups", steps, ++counter);
      std::string name, fullName;
      if (!cGl->GetParameterValue(record, "TidxGroups.Name", name) ||
          !cGl->GetParameterValue(record, "FullName", fullName))
        continue;
      Set("@FullName", fullName);
      // The previous record's walk left @PID on some other group, so each record starts again from
      // the target.
      Set("@PID", target);
      Set("@SeekParams", walk(fullName));
      Set("@GroupName", name);
      Set("@Data", record);
      if (Run(groupScript)) ++inserted_;
    }
  // A text's group is found once per group: the walk runs for the first text of each path (its
  // failure is that text's error line), the texts after it reuse the group's ID.
  const std::vector<std::string> walkScript = {
      "SetErrorText | 0 | Error inserting Index text: @FullName",
      "SqlIndex | 1 | TidxGroups | PIDName",
      "Command | 0 | @SeekParams",
  };
  // The script is built once and run for each text; only the parameters change. It works under
  // number 2, which leaves number 1 to the walk through the groups.
  const vb::Variant textScript = Script({
      "SetErrorText | 0 | Error inserting Index text: @FullName",
      "SQLIndex | 2 | TidxTexts | PIDName",
      "AddNewIfNotExist | 2 | ParentID, Name | @PID, @TextName | ParentID, Name | @PID, @TextName ",
      "UpdateWithDataArray | 2 | @Data ",
  });
  std::unordered_map<std::string, int32_t> groupOfPath;
  if (texts.IsArray())
    for (vb::Variant& record : texts.AsArray().Data()) {
      RaiseStatus("Insert Index texts", steps, ++counter);
      std::string name, fullName;
      if (!cGl->GetParameterValue(record, "TidxTexts.Name", name)) continue;
      // Without a FullName the text's own name stands in. If that has no dot, the path is empty
      // and the text goes directly into the target.
      if (!cGl->GetParameterValue(record, "FullName", fullName)) fullName = name;
      Set("@FullName", fullName);
      const size_t dot = fullName.rfind('.');
      // "Menu.File.Open" gives the path "Menu.File". It is folded so that spellings the fold
      // treats as equal share one entry in the map.
      const std::string path = dot == std::string::npos ? std::string() : db::FoldText(fullName.substr(0, dot));
      auto known = groupOfPath.find(path);
      if (known != groupOfPath.end()) {
        Set("@PID", known->second);
      } else {
        Set("@PID", target);
        Set("@SeekParams", walk(fullName));
        // A failed walk is not stored, so the next text of that path walks again and gets an error
        // line of its own. After a walk that succeeded, @PID holds the group's ID, which is what
        // the map keeps.
        if (!Run(walkScript)) continue;
        groupOfPath.emplace(path, vb::CLng(vb::ValueOf(Get("@PID"))));
      }
      Set("@TextName", name);
      Set("@Data", std::move(record));  // each record is read once: it moves to the script
      if (RunScript(textScript)) ++inserted_;
    }
}

namespace {

// Whether a text begins with a number as the definition text writes one: blanks, a sign, then a
// digit or "." and a digit.
bool BeginsWithNumber(std::string_view text) {
  // "8", " -2.5" and "+.5" pass; "", "-", "." and "abc" do not. What follows the number is not
  // looked at, so "8pt" passes too. For blanks alone `p` is npos, which the size tests turn down
  // before the text is indexed.
  size_t p = text.find_first_not_of(" \t");
  if (p != std::string_view::npos && (text[p] == '-' || text[p] == '+')) ++p;
  auto digit = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
  return digit(p) || (p < text.size() && text[p] == '.' && digit(p + 1));
}

}  // namespace

void CImExport::PasteFonts(const std::string& text) {
  vb::Variant records;
  if (!ReadSection("Fonts", text, records) || !records.IsArray()) return;
  const int32_t steps = cGl->StatusMaxFromArrays({records});
  Reset();
  struct Value {
    const char* field;
    const char* param;
    const char* fallback;
  };
  static constexpr Value kValues[] = {{"TidxFonts.FontName", "@FontName", "Arial"},
                                      {"TidxFonts.Size", "@Size", "8"},
                                      {"TidxFonts.Italic", "@Italic", "0"},
                                      {"TidxFonts.CharSet", "@CharSet", "0"},
                                      {"TidxFonts.Strikethrough", "@Strikethrough", "0"},
                                      {"TidxFonts.Underline", "@Underline", "0"},
                                      {"TidxFonts.Weight", "@Weight", "400"}};
  int32_t counter = 0;
  for (const vb::Variant& record : records.AsArray().Data()) {
    RaiseStatus("Insert Fonts", steps, ++counter);
    std::string name;
    if (!cGl->GetParameterValue(record, "TidxFonts.Name", name)) continue;
    Set("@Name", name);
    // The value starts as the fallback and the result of the lookup is ignored, so a missing field
    // is no error: a font without a weight is meant to get 400. All seven parameters are set anew
    // for each record, so none carries over from the font before.
    for (const Value& v : kValues) {
      std::string value = v.fallback;
      cGl->GetParameterValue(record, v.field, value);
      // The definition text writes numbers with "."; as a text the size would be read in the
      // user's number format, so it goes in as a number. A size that is no number stays text, and
      // the add refuses it instead of storing 0.
      if (std::string_view(v.param) == "@Size" && BeginsWithNumber(value))
        Set(v.param, ValueText::LeadingNumber(value));
      else
        Set(v.param, value);
    }
    if (Run({"SetErrorText | 0 | Error inserting Font: @Name", "SQL | 1 | SELECT * FROM TidxFonts WHERE 0 = 1",
             "AddNew | 1 | Name, FontName, Size, Italic, CharSet, Strikethrough, Underline, Weight | @Name, "
             "@FontName, @Size, @Italic, @CharSet, @Strikethrough, @Underline, @Weight "}))
      ++inserted_;
  }
}

void CImExport::PasteFontClasses(const std::string& text) {
  vb::Variant records;
  if (!ReadSection("FontClasses", text, records) || !records.IsArray()) return;
  const int32_t steps = cGl->StatusMaxFromArrays({records});
  Reset();
  // The script fills this object through the parameter, and the pointer kept here is used to read
  // the columns afterwards.
  auto fields = std::make_shared<CDBFields>();
  Set("@DBFields", vb::Variant(fields));
  if (!Run({"SetErrorText | 0 | Error reading the font classes' columns",
            "SQL | 1 | SELECT * FROM TidxFontClasses WHERE 0 = 1", "GetExtFieldInfo | 1 | @DBFields"}))
    return;
  // The languages come from this project's table and not from the header, so a language that
  // ReadSection reported as missing is never looked up in the records.
  std::vector<std::string> columns;
  for (const auto& d : fields->Items())
    if (d->IsLanguageColumn && schema::IsLanguageColumnName(d->ColumnName)) columns.push_back(d->ColumnName);
  int32_t counter = 0;
  for (const vb::Variant& record : records.AsArray().Data()) {
    RaiseStatus("Insert FontClass", steps, ++counter);
    std::string name;
    if (!cGl->GetParameterValue(record, "TidxFontClasses.Name", name)) continue;
    std::string fieldList = "Name", valueList = "@Name";
    bool fontsFound = true;
    for (const std::string& column : columns) {
      std::string font;
      // A language the record does not name is left out of the insert altogether, whereas one with
      // an empty font name is written as 0.
      if (!cGl->GetParameterValue(record, column, font)) continue;
      // No font in that language (the copy writes an empty name): 0, as the table keeps it.
      int32_t fontID = 0;
      if (!font.empty()) {
        Reset();
        Set("@FontOfColumn", font);
        Set("@Name", name);
        if (!Run({"SetErrorText | 0 | The font @FontOfColumn of the font class @Name (" + column + ") is not there",
                  "SQLIndex | 2 | TidxFonts | Name ", "Seek | 2 | Name | @FontOfColumn", "Read | 2 | ID | @FontID"})) {
          // The loop goes on after a missing font, so that each missing font of the class gets its
          // own error line; the class is then skipped as a whole.
          fontsFound = false;
          continue;
        }
        fontID = vb::CLng(vb::ValueOf(Get("@FontID")));
      }
      fieldList += ", " + column;
      // With font 7 for L1031 and no font for L1033 the lists become "Name, L1031, L1033" and
      // "@Name, 7, 0". The columns have passed IsLanguageColumnName and the IDs are digits, so
      // only the class name has to travel as a parameter.
      valueList += ", " + std::to_string(fontID);
    }
    if (!fontsFound) continue;
    Reset();
    Set("@Name", name);
    if (Run({"SetErrorText | 0 | Error inserting FontClass: @Name",
             "SQL | 1 | SELECT * FROM TidxFontClasses WHERE 0 = 1", "AddNew | 1 | " + fieldList + " | " + valueList}))
      ++inserted_;
  }
}

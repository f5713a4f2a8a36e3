/*
 * Answers from memory whether a stored text overflows a control linked to it, and builds the tip
 * that names those controls. Refresh or RefreshForPainting has to run first: through Read they
 * fill maps of links, controls, font classes, fonts and forms, keyed by ID or folded name. Misfit
 * and Tip both go through MeasuringFonts, which pairs the linked controls with fonts once per text
 * and column and keeps the list. Clear drops maps and lists together, because the lists hold
 * pointers into the control map.
 */
#include "editor/text_fit.h"

#include <algorithm>
#include <functional>

#include "frame/mresources.h"
#include "model/mfont.h"
#include "model/mtext_length.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"
#include "platform/vb/strings.h"

namespace {

constexpr const char* kUsedIn = "BENUTZT IN";

// Reads every row of a query; a table or column the project lacks gives no rows.
void ForEachRow(const std::shared_ptr<db::Connection>& connection, const std::string& sql,
                const std::function<void(db::Recordset&)>& row) {
  db::RecordsetPtr rs = db::Recordset::Create();
  try {
    rs->Open(sql, connection, db::adOpenForwardOnly, db::adLockReadOnly, db::adCmdText);
  } catch (const vb::Error&) {
    return;  // the table or one of its columns is missing
  }
  for (; !rs->Eof(); rs->MoveNext()) {
    // The guard is per row, so one bad value costs that row and the loop goes on. What the
    // callback stored before it failed stays.
    vb::IgnoreFailure("a row whose values cannot be read (Null where a number belongs) adds nothing",
                      [&] { row(*rs); });
  }
  rs->Close();
}

// Null and Empty become 0, which doubles as "none" for FontClassID.
int32_t Whole(const vb::Variant& v) { return v.IsNull() || v.IsEmpty() ? 0 : vb::CLng(v); }
std::string Text(const vb::Variant& v) { return v.IsNull() || v.IsEmpty() ? std::string() : vb::CStr(v); }
bool Flag(const vb::Variant& v) { return !v.IsNull() && !v.IsEmpty() && vb::CBool(v); }

std::string StandInLine(const std::string& font, const std::string& family) {
  if (MResources::IsEnglish()) return "Font \"" + font + "\" is not installed: measured in " + family;
  return "Schrift \"" + font + "\" ist nicht installiert: gemessen in " + family;
}

}  // namespace

void CTextFit::Clear() {
  // A null connection_ forces the next read, since both refresh methods compare it with a live
  // connection; localStamp_ and looked_ may therefore keep old values.
  connection_ = nullptr;
  stamp_ = 0;
  links_.clear();
  controls_.clear();
  classes_.clear();
  classIDs_.clear();
  measuring_.clear();
  fonts_.clear();
  forms_.clear();
}

void CTextFit::Refresh(const std::shared_ptr<db::Connection>& connection) {
  if (!connection || connection->State() != db::adStateOpen) {
    Clear();
    return;
  }
  // Taken before the tables are read: a change that arrives during Read leaves an older stamp
  // here, so the next call reads again.
  const uint64_t stamp = connection->ChangeStamp();
  if (connection.get() == connection_ && stamp == stamp_) return;
  // Read appends to the link lists, so without this a second read would list every control twice.
  Clear();
  Read(connection);
  connection_ = connection.get();
  stamp_ = stamp;
}

void CTextFit::RefreshForPainting(const std::shared_ptr<db::Connection>& connection) {
  // Reading the change stamp asks the database file; once per painting is enough.
  const auto now = std::chrono::steady_clock::now();
  // With the same open connection and no write of its own, a call 100 ms after the last look
  // returns here; one after 260 ms goes on to Refresh, which still rereads only if the change
  // stamp moved.
  if (connection && connection.get() == connection_ && connection->State() == db::adStateOpen &&
      connection->LocalChangeStamp() == localStamp_ && now - looked_ < kOtherWritersEvery)
    return;
  Refresh(connection);
  localStamp_ = connection_ ? connection->LocalChangeStamp() : 0;
  looked_ = now;
}

void CTextFit::Read(const std::shared_ptr<db::Connection>& connection) {
  ForEachRow(connection, "SELECT TextID, ControlID FROM TidxConnections ORDER BY TextID",
             [&](db::Recordset& rs) { links_[Whole(rs.Value("TextID"))].push_back(Whole(rs.Value("ControlID"))); });
  // All columns are selected because naming an absent FontClassID would fail the statement and
  // lose every control.
  ForEachRow(connection, "SELECT * FROM TidxControls", [&](db::Recordset& rs) {
    // A project from before font classes by ID has no FontClassID: its controls name them.
    const bool byID = rs.Fields().IndexOf("FontClassID") >= 0;
    controls_[Whole(rs.Value("ID"))] = {Whole(rs.Value("ParentID")),       Text(rs.Value("Name")),
                                        Text(rs.Value("FontInformation")), Whole(rs.Value("ClientWidth")),
                                        Whole(rs.Value("ClientHeight")),   byID ? Whole(rs.Value("FontClassID")) : 0};
  });
  ForEachRow(connection, "SELECT * FROM TidxFontClasses", [&](db::Recordset& rs) {
    const std::string key = vb::FoldCase(Text(rs.Value("Name")));
    // Names that differ only in case share one entry, and the later row's values win for the
    // columns both fill.
    FontClass& fc = classes_[key];
    if (rs.Fields().IndexOf("ID") >= 0) classIDs_[Whole(rs.Value("ID"))] = key;
    for (const db::FieldPtr& field : rs.Fields()) {
      const std::string name = field->Name();
      // Every column besides these two counts as a language column holding a font ID, so a new
      // language needs no change here.
      if (name == "ID" || name == "Name") continue;
      const vb::Variant value = field->Value();
      if (!value.IsNull() && !value.IsEmpty()) fc.fonts[name] = Whole(value);
    }
  });
  ForEachRow(connection, "SELECT ID, FontName, Size, CharSet, Italic, Strikethrough, Underline, Weight FROM TidxFonts",
             [&](db::Recordset& rs) {
               auto spec = std::make_shared<text::FontSpec>();
               spec->name = Text(rs.Value("FontName"));
               // Unlike the fields read through Whole, a Null size is an error; as the spec is
               // stored last, such a font is left out entirely.
               spec->size = vb::CDbl(rs.Value("Size"));
               spec->charset = Whole(rs.Value("CharSet"));
               spec->italic = Flag(rs.Value("Italic"));
               spec->strikethrough = Flag(rs.Value("Strikethrough"));
               spec->underline = Flag(rs.Value("Underline"));
               spec->weight = Whole(rs.Value("Weight"));
               // Weight 400 gives a regular font and 700 a bold one; 550 is the first bold value.
               spec->bold = spec->weight >= 550;
               fonts_[Whole(rs.Value("ID"))] = spec;
             });
  ForEachRow(connection, "SELECT ID, Name FROM TidxForms",
             [&](db::Recordset& rs) { forms_[Whole(rs.Value("ID"))] = Text(rs.Value("Name")); });
}

const CTextFit::Measuring& CTextFit::MeasuringFonts(int32_t textID, const std::string& column) {
  auto byColumn = std::find_if(measuring_.begin(), measuring_.end(), [&](const auto& c) { return c.first == column; });
  if (byColumn == measuring_.end()) byColumn = measuring_.insert(measuring_.end(), {column, {}});
  auto& texts = byColumn->second;
  auto found = texts.find(textID);
  if (found != texts.end()) return found->second;
  // A text without links gets an empty list stored too, so it is looked up only once. The returned
  // reference is valid until Clear.
  return texts.emplace(textID, FindMeasuringFonts(textID, column)).first->second;
}

CTextFit::Measuring CTextFit::FindMeasuringFonts(int32_t textID, const std::string& column) {
  Measuring out;
  auto links = links_.find(textID);
  if (links == links_.end()) return out;
  // Declared outside the loop so that it carries over: if the first control names a class and the
  // second has neither font information nor class, both are measured in the first one's font. The
  // order of the links therefore matters.
  std::shared_ptr<text::FontSpec> font;
  for (int32_t controlID : links->second) {
    auto control = controls_.find(controlID);
    // A link to a control that was not read adds no entry and leaves the carried font alone.
    if (control == controls_.end()) continue;
    const std::string& info = control->second.fontInformation;
    // A font class's font for the column's language; a missing class, value or font leaves the font.
    auto classFont = [&](const std::string& key) {
      auto fc = classes_.find(key);
      if (fc == classes_.end()) return;
      auto id = fc->second.fonts.find(column);
      if (id == fc->second.fonts.end()) return;
      auto f = fonts_.find(id->second);
      // Assigned only when class, language value and font were all found; each earlier return
      // keeps the carried font.
      if (f != fonts_.end()) font = f->second;
    };
    if (!info.empty() && info.front() == '@') {
      classFont(vb::FoldCase(info.substr(1)));
    } else if (!info.empty()) {
      // A font string holds for all columns; only font classes vary by language.
      font = std::make_shared<text::FontSpec>(MTextLength::FontSpecOf(MFont::ReadFontString(info)));
    } else if (control->second.fontClass != 0) {
      // As the text-length check does: a control without font information uses its font class.
      auto key = classIDs_.find(control->second.fontClass);
      if (key != classIDs_.end()) classFont(key->second);
    }
    // The entry is added even with a null font: Misfit skips it, but Tip still names the control.
    out.emplace_back(&control->second, font);
  }
  return out;
}

bool CTextFit::Misfit(int32_t textID, const std::string& column, const std::string& stored) {
  bool misfit = false;
  std::string expanded;
  bool expandedYet = false;
  for (const auto& [control, font] : MeasuringFonts(textID, column)) {
    if (!font) continue;
    // Placeholders are expanded at most once per call, and not at all when no link has a font.
    if (!expandedYet) {
      expanded = MTextLength::ExpandPlaceholders(stored);
      expandedYet = true;
    }
    text::TextExtent e = MTextLength::MeasureStoredText(expanded, *font, column);
    // In a 100 by 20 control, a text of 100 by 20 fits and one of 101 by 20 does not. A Null
    // client size was read as 0, so any text with an extent misfits there.
    if (e.width > control->clientWidth || e.height > control->clientHeight) misfit = true;
  }
  return misfit;
}

std::string CTextFit::Tip(int32_t textID, const std::string& column) {
  std::string tip = kUsedIn;
  if (textID == 0) return tip;
  std::vector<std::string> standIns;
  for (const auto& [control, font] : MeasuringFonts(textID, column)) {
    auto form = forms_.find(control->form);
    // Without a known form the line is dropped, but the control's font is still checked below.
    if (form != forms_.end()) tip += "\r\n" + form->second + "." + control->name;
    if (!font || column.empty()) continue;
    std::string family = text::CurrentMeasurer().StandIn(*font);
    if (family.empty()) continue;
    std::string line = StandInLine(font->name, family);
    bool seen = false;
    for (const std::string& l : standIns) seen = seen || l == line;
    // Collected first and appended after the loop, so font lines follow all control lines; two
    // controls in the same missing font give one line.
    if (!seen) standIns.push_back(line);
  }
  for (const std::string& line : standIns) tip += "\r\n" + line;
  return tip;
}

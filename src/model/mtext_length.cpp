// The text-length check: every linked text, in every language, in its control's font.
#include "model/mtext_length.h"

#include <utility>
#include <vector>

#include "frame/mresources.h"
#include "model/cdb_languages.h"
#include "model/cdb_table.h"
#include "model/ftext_test.h"
#include "model/mfont.h"
#include "model/mzv_index_text_hirarch_func_internal.h"
#include "platform/db/data_environment.h"
#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"
#include "platform/win/codepage.h"
#include "platform/win/stored_text.h"

namespace MTextLength {
namespace {

thread_local std::string t_log;

std::string ReplaceAll(std::string s, const std::string& what, const std::string& with) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
  return s;
}

// The control's own font: its font string, or the default font when it has none.
text::FontSpec OwnFont(const std::string& fontInformation) {
  if (vb::Trim(fontInformation).empty()) return text::FontSpec{};
  return FontSpecOf(MFont::ReadFontString(fontInformation));
}

struct Measured {
  text::TextExtent extent;
  bool fits;
};

Measured MeasureStored(const std::string& stored, const text::FontSpec& font, const std::string& column, int32_t width,
                       int32_t height, const std::string& controlName, bool flush) {
  text::TextExtent e = MeasureStoredText(stored, font, column);
  const bool fits = e.height <= height && e.width <= width;
  if (!fits) {
    std::string line = ReplaceAll(MResources::LoadResStringR(1201), "<testtext>", stored);
    line = ReplaceAll(line, "<testControl>", controlName);
    AppendLog(line, 1, flush);
  }
  return {e, fits};
}

Measured Measure(const MeasureRecord& record, bool flush) {
  text::FontSpec font = record.Font;
  font.charset = record.Charset;
  Measured m = MeasureStored(record.Text, font, record.LanguageColumn, record.ClientWidth, record.ClientHeight,
                             record.ControlName, flush);
  return m;
}

void ShowSample(const MeasureRecord& record, const text::TextExtent& e) {
  auto& window = *FTextTest::Default();
  ui::Font font;
  font.name = record.Font.name;
  font.size = vb::Currency{static_cast<int64_t>(record.Font.size * vb::Currency::kScale + 0.5)};
  font.italic = record.Font.italic;
  font.underline = record.Font.underline;
  font.strikethrough = record.Font.strikethrough;
  font.charset = static_cast<int16_t>(record.Font.charset);
  font.weight = static_cast<int16_t>(record.Font.EffectiveWeight());
  window.SetFont(font);
  auto sample = window.txtTest();
  sample->SetFont(font);
  sample->SetBorderStyle(0);
  sample->Move(sample->Left(), sample->Top(), e.width, e.height);
  sample->SetText(record.Text);
}

std::string DanglingFontLine(const std::string& control, int32_t fontClass, const std::string& column) {
  const std::string fc = std::to_string(fontClass);
  if (MResources::IsEnglish())
    return "The font of the Control '" + control + "' (font class " + fc + ", " + column +
           ") was not found; the text was measured in the control's own font";
  return "Der Font des Controls '" + control + "' (Fontklasse " + fc + ", " + column +
         ") fehlt; der Text wurde im eigenen Font des Controls gemessen";
}

CDBTable Snapshot(const db::RecordsetPtr& rs, const std::vector<std::string>& fields = {}) {
  CDBTable t;
  t.InitTable(*rs, fields);
  return t;
}

}  // namespace

text::FontSpec FontSpecOf(const ui::Font& f) {
  text::FontSpec s;
  s.name = f.name;
  s.size = f.SizePoints();
  s.weight = f.weight;
  s.bold = f.Bold();
  s.italic = f.italic;
  s.underline = f.underline;
  s.strikethrough = f.strikethrough;
  s.charset = f.charset;
  return s;
}

text::TextExtent MeasureStoredText(const std::string& stored, const text::FontSpec& font, const std::string& column) {
  // The stored text as the font shows it: by the character set's code page, else the language's.
  const std::string measured = [&] {
    if (stored.empty()) return std::string();
    if (font.charset == 0 || win::CodePageOfCharset(font.charset) != 0)
      return ReplaceAll(win::StoredTextForCharset(stored, font.charset), "\\n", "\r\n");
    return ReplaceAll(win::StoredToUnicodeForColumn(stored, column, win::NoCodePage::KeepText), "\\n", "\r\n");
  }();
  return text::CurrentMeasurer().Measure(font, measured);
}

void ResetLog() { t_log.clear(); }

void AppendLog(const std::string& line, int32_t, bool flush) {
  t_log += "\r\n" + line;
  if (flush) {
    FlushLog(t_log);
    t_log.clear();
  }
}

void FlushLog(const std::string& text) {
  auto box = FTextTest::Default()->txtProtokoll();
  box->SetText(box->Text() + text);
  box->SetLocked(true);
}

bool MeasureText(const MeasureRecord& record) {
  Measured m = Measure(record, true);
  ShowSample(record, m.extent);
  return m.fits;
}

namespace {

// The tables the check reads (linked texts only, with the columns it needs) and the positions of
// the columns it uses, looked up once.
struct CheckTables {
  std::vector<std::string> columns;  // the language columns, in the order of the languages
  CDBTable texts, controls, connections, fontClasses, fonts;
  std::vector<int32_t> textColumns, classColumns;  // per language: its column in texts and fontClasses (-1: none)
  vb::Variant textID, controlID, classID, fontID, controlName, clientHeight, clientWidth, fontClassCol, fontInfoCol;
  int32_t fontCols[7] = {};  // Charset, Italic, FontName, Size, Strikethrough, Underline, Weight
};

// The fonts of one control, per language, resolved on its first connection.
struct ControlFonts {
  bool ready = false;
  std::vector<text::FontSpec> fonts;
};

// The last measurement, shown in the sample box at the end.
struct LastMeasure {
  int32_t connection = -1;
  size_t language = 0;
  text::TextExtent extent;
};

// Step 1: the tables. False when there is nothing to measure (no linked text, control or link).
bool LoadTables(db::DataEnvironment& ADO, const CDBLanguages& languages, CheckTables& t) {
  std::vector<std::string> perLanguage{"ID"};
  for (const auto& lang : languages) perLanguage.push_back("L" + std::to_string(lang->LCID));
  {
    auto rs = ADO.IdxTexts();
    std::vector<std::string> present;
    for (const auto& f : rs->Fields())
      for (const auto& c : perLanguage)
        if (vb::TextEquals(f->Name(), c)) present.push_back(db::QuoteIdent(f->Name()));
    rs->Close();
    std::string columns;
    for (const auto& c : present) columns += (columns.empty() ? "" : ", ") + c;
    t.texts.InitQuery(*ADO.Connection(), "SELECT " + columns +
                                             " FROM \"TidxTexts\" WHERE \"ID\" IN (SELECT \"TextID\" FROM "
                                             "\"TidxConnections\") ORDER BY rowid");
  }
  t.controls =
      Snapshot(ADO.idxControls(), {"ID", "Name", "ClientWidth", "ClientHeight", "FontClassID", "FontInformation"});
  t.connections = Snapshot(ADO.idxConnections());
  t.fontClasses = Snapshot(ADO.FontClasses(), perLanguage);
  t.fonts = Snapshot(ADO.Fonts());
  CDBTable forms = Snapshot(ADO.idxForms(), {"ID"});
  (void)forms;  // a project without forms is checked all the same
  if (t.texts.Count() == 0 || t.controls.Count() == 0 || t.connections.Count() == 0) return false;

  for (const auto& lang : languages) t.columns.push_back("L" + std::to_string(lang->LCID));
  for (const auto& c : t.columns) {
    t.textColumns.push_back(t.texts.ColumnIndex(vb::Variant(c)));
    t.classColumns.push_back(t.fontClasses.ColumnIndex(vb::Variant(c)));
  }
  auto col = [](const CDBTable& table, const char* name) { return vb::Variant(table.ColumnIndex(vb::Variant(name))); };
  t.textID = col(t.texts, "ID");
  t.controlID = col(t.controls, "ID");
  t.classID = col(t.fontClasses, "ID");
  t.fontID = col(t.fonts, "ID");
  t.controlName = col(t.controls, "Name");
  t.clientHeight = col(t.controls, "ClientHeight");
  t.clientWidth = col(t.controls, "ClientWidth");
  t.fontClassCol = col(t.controls, "FontClassID");
  t.fontInfoCol = col(t.controls, "FontInformation");
  const char* fontColumns[] = {"Charset", "Italic", "FontName", "Size", "Strikethrough", "Underline", "Weight"};
  for (int i = 0; i < 7; ++i) t.fontCols[i] = t.fonts.ColumnIndex(vb::Variant(fontColumns[i]));
  for (const vb::Variant* c : {&t.textID, &t.controlID, &t.controlName, &t.clientHeight, &t.clientWidth})
    if (c->AsLong() < 0) vb::Raise(vb::err::SubscriptOutOfRange, "A table of the check lacks a column it needs.");
  return true;
}

// The font of a font class in a language; false when the class or its font is missing.
bool ClassFont(const CheckTables& t, int32_t fontClassID, size_t l, text::FontSpec& font) {
  if (t.fontClasses.Count() == 0 || t.classID.AsLong() < 0 || t.classColumns[l] < 0) return false;
  const int32_t fcRow = t.fontClasses.FindRow(t.classID, vb::Variant(fontClassID));
  if (fcRow < 0) return false;
  const vb::Variant& id = t.fontClasses.mb(vb::Variant(t.classColumns[l]), fcRow);
  if (id.IsNull() || t.fonts.Count() == 0 || t.fontID.AsLong() < 0) return false;
  const int32_t fontRow = t.fonts.FindRow(t.fontID, id);
  if (fontRow < 0) return false;
  auto cell = [&](int i) -> vb::Variant {
    return t.fontCols[i] >= 0 ? t.fonts.mb(vb::Variant(t.fontCols[i]), fontRow) : vb::Variant();
  };
  auto number = [&](int i) {
    vb::Variant v = cell(i);
    return v.IsNull() || v.IsEmpty() ? 0.0 : vb::CDbl(v);
  };
  auto flag = [&](int i) {
    vb::Variant v = cell(i);
    return !v.IsNull() && !v.IsEmpty() && vb::CBool(v);
  };
  font = text::FontSpec{};
  font.charset = static_cast<int32_t>(number(0));
  font.italic = flag(1);
  vb::Variant name = cell(2);
  font.name = name.IsNull() || name.IsEmpty() ? std::string() : vb::CStr(name);
  font.size = number(3);
  font.strikethrough = flag(4);
  font.underline = flag(5);
  font.weight = static_cast<int32_t>(number(6));
  font.bold = font.weight >= 550;
  return true;
}

// Step 2: the font of a control in each language: its font class's font, else its own font (a
// class or font that is missing is logged).
void ResolveFonts(const CheckTables& t, int32_t controlRow, const std::string& name, ControlFonts& cf) {
  if (cf.ready) return;
  const vb::Variant fc = t.fontClassCol.AsLong() >= 0 ? t.controls.mb(t.fontClassCol, controlRow) : vb::Variant();
  const int32_t fontClassID = fc.IsNull() || fc.IsEmpty() ? 0 : vb::CLng(fc);
  const vb::Variant info = t.fontInfoCol.AsLong() >= 0 ? t.controls.mb(t.fontInfoCol, controlRow) : vb::Variant();
  const text::FontSpec own = OwnFont(info.IsNull() || info.IsEmpty() ? std::string() : vb::CStr(info));
  for (size_t l = 0; l < t.columns.size(); ++l) {
    text::FontSpec font = own;
    if (fontClassID != 0 && !ClassFont(t, fontClassID, l, font)) {
      font = own;
      AppendLog(DanglingFontLine(name, fontClassID, t.columns[l]), 1, false);
    }
    cf.fonts.push_back(font);
  }
  cf.ready = true;
}

// Step 3: every linked text in every language, measured in its control's font.
LastMeasure MeasureAll(const CheckTables& t, std::vector<ControlFonts>& fontCache) {
  LastMeasure last;
  const vb::Variant first(0), second(1);
  const std::string empty;
  for (int32_t r = 0; r < t.connections.Count(); ++r) {
    const int32_t textRow = t.texts.FindRow(t.textID, t.connections.mb(first, r));
    const int32_t controlRow = t.controls.FindRow(t.controlID, t.connections.mb(second, r));
    if (textRow < 0 || controlRow < 0) continue;
    const std::string name = vb::CStr(t.controls.mb(t.controlName, controlRow));
    const int32_t height = vb::CLng(t.controls.mb(t.clientHeight, controlRow));
    const int32_t width = vb::CLng(t.controls.mb(t.clientWidth, controlRow));
    ControlFonts& cf = fontCache[static_cast<size_t>(controlRow)];
    ResolveFonts(t, controlRow, name, cf);
    for (size_t l = 0; l < t.columns.size(); ++l) {
      const vb::Variant* v = t.textColumns[l] >= 0 ? &t.texts.mb(vb::Variant(t.textColumns[l]), textRow) : nullptr;
      const std::string& stored = v && v->IsString() ? v->AsString() : empty;
      if (v && !v->IsString() && !v->IsNull()) {
        const std::string converted = vb::CStr(*v);
        last.extent = MeasureStored(converted, cf.fonts[l], t.columns[l], width, height, name, false).extent;
      } else {
        last.extent = MeasureStored(stored, cf.fonts[l], t.columns[l], width, height, name, false).extent;
      }
      last.connection = r;
      last.language = l;
    }
  }
  return last;
}

// Step 4: the log, the last measurement in the sample box, and the window.
void Report(const CheckTables& t, const LastMeasure& last, const std::vector<ControlFonts>& fontCache) {
  if (!t_log.empty()) {
    FlushLog(t_log);
    t_log.clear();
  }
  if (last.connection >= 0) {
    const vb::Variant first(0), second(1);
    MeasureRecord record;
    const int32_t textRow = t.texts.FindRow(t.textID, t.connections.mb(first, last.connection));
    const int32_t controlRow = t.controls.FindRow(t.controlID, t.connections.mb(second, last.connection));
    const vb::Variant* v =
        t.textColumns[last.language] >= 0 ? &t.texts.mb(vb::Variant(t.textColumns[last.language]), textRow) : nullptr;
    record.Text = !v || v->IsNull() ? std::string() : vb::CStr(*v);
    record.Font = fontCache[static_cast<size_t>(controlRow)].fonts[last.language];
    ShowSample(record, last.extent);
  }
  auto& window = *FTextTest::Default();
  window.Show(ui::vbModal);
  window.Unload();
}

}  // namespace

void CheckTextLengths(db::DataEnvironment& ADO, const CDBLanguages& languages) {
  CheckTables tables;
  if (!LoadTables(ADO, languages, tables)) return;
  std::vector<ControlFonts> fontCache(static_cast<size_t>(tables.controls.Count()));
  FTextTest::Default()->Load();
  const LastMeasure last = MeasureAll(tables, fontCache);
  Report(tables, last, fontCache);
}

}  // namespace MTextLength

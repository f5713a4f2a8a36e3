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

void CheckTextLengths(db::DataEnvironment& ADO, const CDBLanguages& languages) {
  // Only the columns the check reads are kept.
  std::vector<std::string> perLanguage{"ID"};
  for (const auto& lang : languages) perLanguage.push_back("L" + std::to_string(lang->LCID));
  // Only linked texts can be measured, so only they are read, with the columns the check needs.
  CDBTable texts;
  {
    auto rs = ADO.IdxTexts();
    std::vector<std::string> present;
    for (const auto& f : rs->Fields())
      for (const auto& c : perLanguage)
        if (vb::TextEquals(f->Name(), c)) present.push_back(db::QuoteIdent(f->Name()));
    rs->Close();
    std::string columns;
    for (const auto& c : present) columns += (columns.empty() ? "" : ", ") + c;
    texts.InitQuery(*ADO.Connection(), "SELECT " + columns +
                                           " FROM \"TidxTexts\" WHERE \"ID\" IN (SELECT \"TextID\" FROM "
                                           "\"TidxConnections\") ORDER BY rowid");
  }
  CDBTable controls =
      Snapshot(ADO.idxControls(), {"ID", "Name", "ClientWidth", "ClientHeight", "FontClassID", "FontInformation"});
  CDBTable connections = Snapshot(ADO.idxConnections());
  CDBTable fontClasses = Snapshot(ADO.FontClasses(), perLanguage);
  CDBTable fonts = Snapshot(ADO.Fonts());
  CDBTable forms = Snapshot(ADO.idxForms(), {"ID"});
  (void)forms;  // a project without forms is checked all the same
  if (texts.Count() == 0 || controls.Count() == 0 || connections.Count() == 0) return;

  std::vector<std::string> columns;
  for (const auto& lang : languages) columns.push_back("L" + std::to_string(lang->LCID));
  std::vector<int32_t> textColumns, classColumns;
  for (const auto& c : columns) {
    textColumns.push_back(texts.ColumnIndex(vb::Variant(c)));
    classColumns.push_back(fontClasses.ColumnIndex(vb::Variant(c)));
  }
  // Column positions are looked up once; fonts once per control and language.
  auto col = [](const CDBTable& t, const char* name) { return vb::Variant(t.ColumnIndex(vb::Variant(name))); };
  const vb::Variant textID = col(texts, "ID"), controlID = col(controls, "ID"), classID = col(fontClasses, "ID"),
                    fontID = col(fonts, "ID");
  const vb::Variant controlName = col(controls, "Name"), clientHeight = col(controls, "ClientHeight"),
                    clientWidth = col(controls, "ClientWidth"), fontClassCol = col(controls, "FontClassID"),
                    fontInfoCol = col(controls, "FontInformation");
  const int32_t fontCols[] = {
      fonts.ColumnIndex(vb::Variant("Charset")),       fonts.ColumnIndex(vb::Variant("Italic")),
      fonts.ColumnIndex(vb::Variant("FontName")),      fonts.ColumnIndex(vb::Variant("Size")),
      fonts.ColumnIndex(vb::Variant("Strikethrough")), fonts.ColumnIndex(vb::Variant("Underline")),
      fonts.ColumnIndex(vb::Variant("Weight"))};
  for (const vb::Variant* c : {&textID, &controlID, &controlName, &clientHeight, &clientWidth})
    if (c->AsLong() < 0) vb::Raise(vb::err::SubscriptOutOfRange, "A table of the check lacks a column it needs.");

  // The font of a control in a language; false when its font class or font is missing.
  auto classFont = [&](int32_t fontClassID, size_t l, text::FontSpec& font) {
    if (fontClasses.Count() == 0 || classID.AsLong() < 0 || classColumns[l] < 0) return false;
    const int32_t fcRow = fontClasses.FindRow(classID, vb::Variant(fontClassID));
    if (fcRow < 0) return false;
    const vb::Variant& id = fontClasses.mb(vb::Variant(classColumns[l]), fcRow);
    if (id.IsNull() || fonts.Count() == 0 || fontID.AsLong() < 0) return false;
    const int32_t fontRow = fonts.FindRow(fontID, id);
    if (fontRow < 0) return false;
    auto cell = [&](int i) -> vb::Variant {
      return fontCols[i] >= 0 ? fonts.mb(vb::Variant(fontCols[i]), fontRow) : vb::Variant();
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
  };
  struct ControlFonts {
    bool ready = false;
    std::vector<text::FontSpec> fonts;
  };
  std::vector<ControlFonts> fontCache(static_cast<size_t>(controls.Count()));

  FTextTest::Default()->Load();
  // The last measurement goes to the sample box at the end.
  int32_t lastConnection = -1;
  size_t lastLanguage = 0;
  text::TextExtent lastExtent;
  const vb::Variant first(0), second(1);
  const std::string empty;
  for (int32_t r = 0; r < connections.Count(); ++r) {
    const int32_t textRow = texts.FindRow(textID, connections.mb(first, r));
    const int32_t controlRow = controls.FindRow(controlID, connections.mb(second, r));
    if (textRow < 0 || controlRow < 0) continue;
    const std::string name = vb::CStr(controls.mb(controlName, controlRow));
    const int32_t height = vb::CLng(controls.mb(clientHeight, controlRow));
    const int32_t width = vb::CLng(controls.mb(clientWidth, controlRow));
    ControlFonts& cf = fontCache[static_cast<size_t>(controlRow)];
    if (!cf.ready) {
      const vb::Variant fc = fontClassCol.AsLong() >= 0 ? controls.mb(fontClassCol, controlRow) : vb::Variant();
      const int32_t fontClassID = fc.IsNull() || fc.IsEmpty() ? 0 : vb::CLng(fc);
      const vb::Variant info = fontInfoCol.AsLong() >= 0 ? controls.mb(fontInfoCol, controlRow) : vb::Variant();
      const text::FontSpec own = OwnFont(info.IsNull() || info.IsEmpty() ? std::string() : vb::CStr(info));
      for (size_t l = 0; l < columns.size(); ++l) {
        text::FontSpec font = own;
        if (fontClassID != 0 && !classFont(fontClassID, l, font)) {
          font = own;
          AppendLog(DanglingFontLine(name, fontClassID, columns[l]), 1, false);
        }
        cf.fonts.push_back(font);
      }
      cf.ready = true;
    }
    for (size_t l = 0; l < columns.size(); ++l) {
      const vb::Variant* v = textColumns[l] >= 0 ? &texts.mb(vb::Variant(textColumns[l]), textRow) : nullptr;
      const std::string& stored = v && v->IsString() ? v->AsString() : empty;
      if (v && !v->IsString() && !v->IsNull()) {
        const std::string converted = vb::CStr(*v);
        lastExtent = MeasureStored(converted, cf.fonts[l], columns[l], width, height, name, false).extent;
      } else {
        lastExtent = MeasureStored(stored, cf.fonts[l], columns[l], width, height, name, false).extent;
      }
      lastConnection = r;
      lastLanguage = l;
    }
  }
  if (!t_log.empty()) {
    FlushLog(t_log);
    t_log.clear();
  }
  if (lastConnection >= 0) {
    MeasureRecord last;
    const int32_t textRow = texts.FindRow(textID, connections.mb(first, lastConnection));
    const int32_t controlRow = controls.FindRow(controlID, connections.mb(second, lastConnection));
    const vb::Variant* v =
        textColumns[lastLanguage] >= 0 ? &texts.mb(vb::Variant(textColumns[lastLanguage]), textRow) : nullptr;
    last.Text = !v || v->IsNull() ? std::string() : vb::CStr(*v);
    last.Font = fontCache[static_cast<size_t>(controlRow)].fonts[lastLanguage];
    ShowSample(last, lastExtent);
  }
  auto& window = *FTextTest::Default();
  window.Show(ui::vbModal);
  window.Unload();
}

}  // namespace MTextLength

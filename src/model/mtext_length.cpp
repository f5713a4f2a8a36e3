// The text-length check: every linked text, in every language, in its control's font.
#include "model/mtext_length.h"

#include <utility>
#include <vector>

#include "frame/mresources.h"
#include "model/cdb_languages.h"
#include "model/cdb_table.h"
#include "model/ftext_test.h"
#include "model/mfont.h"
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

// The stored text as the font shows it.
std::string Readable(const MeasureRecord& r) {
  if (r.Text.empty()) return r.Text;
  if (r.Charset == 0 || win::CodePageOfCharset(r.Charset) != 0) return win::StoredTextForCharset(r.Text, r.Charset);
  return win::StoredToUnicodeForColumn(r.Text, r.LanguageColumn, win::NoCodePage::KeepText);
}

text::FontSpec SpecOf(const ui::Font& f) {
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

// The control's own font: its font string, or the default font when it has none.
text::FontSpec OwnFont(const std::string& fontInformation) {
  if (vb::Trim(fontInformation).empty()) return text::FontSpec{};
  return SpecOf(MFont::ReadFontString(fontInformation));
}

struct Measured {
  text::TextExtent extent;
  bool fits;
};

Measured Measure(const MeasureRecord& record, bool flush) {
  const std::string measured = ReplaceAll(Readable(record), "\\n", "\r\n");
  text::TextExtent e = text::CurrentMeasurer().Measure(record.Font, measured);
  const bool fits = e.height <= record.ClientHeight && e.width <= record.ClientWidth;
  if (!fits) {
    std::string line = ReplaceAll(MResources::LoadResStringR(1201), "<testtext>", record.Text);
    line = ReplaceAll(line, "<testControl>", record.ControlName);
    AppendLog(line, 1, flush);
  }
  return {e, fits};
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

CDBTable Snapshot(const db::RecordsetPtr& rs) {
  CDBTable t;
  t.InitTable(*rs);
  return t;
}

}  // namespace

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
  CDBTable texts = Snapshot(ADO.IdxTexts());
  CDBTable controls = Snapshot(ADO.idxControls());
  CDBTable connections = Snapshot(ADO.idxConnections());
  CDBTable fontClasses = Snapshot(ADO.FontClasses());
  CDBTable fonts = Snapshot(ADO.Fonts());
  CDBTable forms = Snapshot(ADO.idxForms());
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
  const int32_t fontCols[] = {fonts.ColumnIndex(vb::Variant("Charset")), fonts.ColumnIndex(vb::Variant("Italic")),
                              fonts.ColumnIndex(vb::Variant("FontName")), fonts.ColumnIndex(vb::Variant("Size")),
                              fonts.ColumnIndex(vb::Variant("Strikethrough")),
                              fonts.ColumnIndex(vb::Variant("Underline")), fonts.ColumnIndex(vb::Variant("Weight"))};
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
    auto cell = [&](int i) -> vb::Variant { return fontCols[i] >= 0 ? fonts.mb(vb::Variant(fontCols[i]), fontRow) : vb::Variant(); };
    auto number = [&](int i) { vb::Variant v = cell(i); return v.IsNull() || v.IsEmpty() ? 0.0 : vb::CDbl(v); };
    auto flag = [&](int i) { vb::Variant v = cell(i); return !v.IsNull() && !v.IsEmpty() && vb::CBool(v); };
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
  MeasureRecord last;
  text::TextExtent lastExtent;
  bool measuredAny = false;
  const vb::Variant first(0), second(1);
  for (int32_t r = 0; r < connections.Count(); ++r) {
    const int32_t textRow = texts.FindRow(textID, connections.mb(first, r));
    const int32_t controlRow = controls.FindRow(controlID, connections.mb(second, r));
    if (textRow < 0 || controlRow < 0) continue;
    MeasureRecord rec;
    rec.ControlID = vb::CLng(connections.mb(second, r));
    rec.TextID = vb::CLng(connections.mb(first, r));
    rec.ControlName = vb::CStr(controls.mb(controlName, controlRow));
    rec.ClientHeight = vb::CLng(controls.mb(clientHeight, controlRow));
    rec.ClientWidth = vb::CLng(controls.mb(clientWidth, controlRow));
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
          AppendLog(DanglingFontLine(rec.ControlName, fontClassID, columns[l]), 1, false);
        }
        cf.fonts.push_back(font);
      }
      cf.ready = true;
    }
    for (size_t l = 0; l < columns.size(); ++l) {
      rec.LanguageColumn = columns[l];
      const vb::Variant* textValue = textColumns[l] >= 0 ? &texts.mb(vb::Variant(textColumns[l]), textRow) : nullptr;
      rec.Text = !textValue || textValue->IsNull() ? std::string() : vb::CStr(*textValue);
      rec.Font = cf.fonts[l];
      rec.Charset = rec.Font.charset;
      Measured m = Measure(rec, false);
      last = rec;
      lastExtent = m.extent;
      measuredAny = true;
    }
  }
  if (!t_log.empty()) {
    FlushLog(t_log);
    t_log.clear();
  }
  if (measuredAny) ShowSample(last, lastExtent);
  auto& window = *FTextTest::Default();
  window.Show(ui::vbModal);
  window.Unload();
}

}  // namespace MTextLength

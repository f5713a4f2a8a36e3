// The text-length check: every linked text, in every language, in its control's font.
#include "model/mtext_length.h"

#include <set>
#include <utility>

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
  const vb::Variant id("ID");
  const int32_t fontCols[] = {fonts.ColumnIndex(vb::Variant("Charset")), fonts.ColumnIndex(vb::Variant("Italic")),
                              fonts.ColumnIndex(vb::Variant("FontName")), fonts.ColumnIndex(vb::Variant("Size")),
                              fonts.ColumnIndex(vb::Variant("Strikethrough")),
                              fonts.ColumnIndex(vb::Variant("Underline")), fonts.ColumnIndex(vb::Variant("Weight"))};

  FTextTest::Default()->Load();
  std::set<std::pair<int32_t, size_t>> reportedFonts;
  MeasureRecord last;
  text::TextExtent lastExtent;
  bool measuredAny = false;
  for (int32_t r = 0; r < connections.Count(); ++r) {
    const int32_t textRow = texts.FindRow(id, connections.mb(vb::Variant(0), r));
    const int32_t controlRow = controls.FindRow(id, connections.mb(vb::Variant(1), r));
    if (textRow < 0 || controlRow < 0) continue;
    MeasureRecord rec;
    rec.ControlID = vb::CLng(connections.mb(vb::Variant(1), r));
    rec.TextID = vb::CLng(connections.mb(vb::Variant(0), r));
    rec.ControlName = vb::CStr(controls.mb(vb::Variant("Name"), controlRow));
    rec.ClientHeight = vb::CLng(controls.mb(vb::Variant("ClientHeight"), controlRow));
    rec.ClientWidth = vb::CLng(controls.mb(vb::Variant("ClientWidth"), controlRow));
    const vb::Variant& fcValue = controls.mb(vb::Variant("FontClassID"), controlRow);
    const int32_t fontClassID = fcValue.IsNull() ? 0 : vb::CLng(fcValue);
    const vb::Variant& infoValue = controls.mb(vb::Variant("FontInformation"), controlRow);
    const std::string fontInformation = infoValue.IsNull() ? std::string() : vb::CStr(infoValue);
    for (size_t l = 0; l < columns.size(); ++l) {
      rec.LanguageColumn = columns[l];
      const vb::Variant* textValue = textColumns[l] >= 0 ? &texts.mb(vb::Variant(textColumns[l]), textRow) : nullptr;
      rec.Text = !textValue || textValue->IsNull() ? std::string() : vb::CStr(*textValue);
      bool found = false;
      if (fontClassID != 0) {
        const int32_t fcRow = fontClasses.Count() > 0 ? fontClasses.FindRow(id, vb::Variant(fontClassID)) : -1;
        if (fcRow >= 0 && classColumns[l] >= 0) {
          const vb::Variant& fontID = fontClasses.mb(vb::Variant(classColumns[l]), fcRow);
          const int32_t fontRow = fonts.Count() > 0 && !fontID.IsNull() ? fonts.FindRow(id, fontID) : -1;
          if (fontRow >= 0) {
            auto cell = [&](int i) -> vb::Variant { return fontCols[i] >= 0 ? fonts.mb(vb::Variant(fontCols[i]), fontRow) : vb::Variant(); };
            auto number = [&](int i) { vb::Variant v = cell(i); return v.IsNull() || v.IsEmpty() ? 0.0 : vb::CDbl(v); };
            auto flag = [&](int i) { vb::Variant v = cell(i); return !v.IsNull() && !v.IsEmpty() && vb::CBool(v); };
            rec.Font = text::FontSpec{};
            rec.Font.charset = static_cast<int32_t>(number(0));
            rec.Font.italic = flag(1);
            vb::Variant name = cell(2);
            rec.Font.name = name.IsNull() || name.IsEmpty() ? std::string() : vb::CStr(name);
            rec.Font.size = number(3);
            rec.Font.strikethrough = flag(4);
            rec.Font.underline = flag(5);
            rec.Font.weight = static_cast<int32_t>(number(6));
            rec.Font.bold = rec.Font.weight >= 550;
            found = true;
          }
        }
        if (!found && reportedFonts.emplace(rec.ControlID, l).second)
          AppendLog(DanglingFontLine(rec.ControlName, fontClassID, columns[l]), 1, false);
      }
      if (!found) rec.Font = OwnFont(fontInformation);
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

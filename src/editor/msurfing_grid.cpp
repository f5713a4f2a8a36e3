/*
 * Rebuilds the index-text, font and font-class grids from the fields of their recordsets and saves
 * or restores column orders. Each set-up runs in the same sequence: drop the old columns, add one
 * per field, push the stored settings, then place columns in split 1. The later steps overwrite
 * the earlier ones, so their sequence decides the final layout. Collection indexes stay equal to
 * field indexes throughout, while the visible position lives in each column's Order. The instance
 * supplies the recordsets, grids, languages and settings store, and a missing one raises an error
 * instead of being dereferenced.
 */
#include "editor/msurfing_grid.h"

#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "editor/cinit.h"
#include "frame/cinstance.h"
#include "frame/mauthorization.h"
#include "frame/mresources.h"
#include "model/cdb_languages.h"
#include "platform/db/data_environment.h"
#include "platform/db/recordset.h"
#include "platform/ui/grid.h"
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"
#include "platform/vb/strings.h"

namespace MSurfingGrid {
namespace {

constexpr const char* kButtonPicture = "PicChoose";
constexpr int16_t kScrollNone = 0;
constexpr int16_t kScrollBoth = 3;
constexpr int16_t kAlignLeft = 0;

// Orders the grid refuses, columns a project lacks: the layout goes on without them.
template <class F>
void IgnoreRefusal(F&& step) {
  // The failure of one step ends here, so the statements after the call still run. Wrap only steps
  // the layout can do without.
  vb::IgnoreFailure("the column keeps the place the grid gives it", step);
}

// Turns an unset settings store into a reported error. The reference is borrowed from the
// instance, so it must not outlive the store held there.
CInit& Inits(CInstance& inst) {
  if (!inst.inits) vb::Raise(vb::err::ObjectVariableNotSet, "The editor has no settings store");
  return *inst.inits;
}

ui::Grid& GridOf(const std::shared_ptr<ui::Grid>& grid) {
  if (!grid) vb::Raise(vb::err::ObjectVariableNotSet, "The editor has no grid");
  return *grid;
}

const CDBLanguages& LanguagesOf(CInstance& inst) {
  if (!inst.dblangs) vb::Raise(vb::err::ObjectVariableNotSet, "The editor has no languages");
  return *inst.dblangs;
}

// The language whose column is exactly this field, or nullptr.
CDBLanguagePtr LanguageOfField(const CDBLanguages& langs, const std::string& field) {
  for (const CDBLanguagePtr& lang : langs)
    if (vb::TextEquals(lang->DBColName, field)) return lang;  // names as the database matches them
  return nullptr;
}

std::string LanguageCaption(const CDBLanguage& lang) {
  return lang.HeaderString + "(" + std::to_string(lang.LCID) + ")";
}

// Level 3 opens every language column. Level 2 opens only those whose language has ToolBoxAccess,
// so a level 2 user without that flag on the language gets a locked column.
bool LanguageColumnLocked(const CDBLanguage& lang) {
  return !(MAuthorization::AllowedLevel3() || (lang.ToolBoxAccess && MAuthorization::AllowedLevel2()));
}

// Removes index 0 again and again because the remaining columns move down after each removal;
// counting upwards would skip every second one.
void RemoveEveryColumn(ui::Grid& grid) {
  std::shared_ptr<ui::Columns> columns = grid.Columns();
  while (columns->Count() > 0) columns->Remove(0);
}

// A new column for field i: data field and caption the field's name, hidden, not sizable.
ui::ColumnPtr AddFieldColumn(ui::Grid& grid, int i, const std::string& field) {
  ui::ColumnPtr column = grid.Columns()->Add(i);
  column->SetDataField(field);
  column->SetCaption(field);
  column->SetAllowSizing(false);
  column->SetVisible(false);
  return column;
}

using LanguageColumnSetUp = std::function<void(ui::Column&, const CDBLanguage&)>;
using FieldColumnSetUp = std::function<void(ui::Column&, const std::string&)>;

// Rebuilds the grid's columns, one per field: a project language's column gets its caption and
// the combo presentation, then `language`; every column then gets `field` and left alignment.
void BuildColumns(ui::Grid& grid, db::Fields& fields, const CDBLanguages* langs, const LanguageColumnSetUp& language,
                  const FieldColumnSetUp& field) {
  RemoveEveryColumn(grid);
  for (int i = 0; i < fields.Count(); ++i) {
    ui::ColumnPtr column = AddFieldColumn(grid, i, fields.Item(i)->Name());
    // The font grid passes no languages, so none of its fields is treated as a language column and
    // its language callback may be null.
    CDBLanguagePtr lang = langs ? LanguageOfField(*langs, column->DataField()) : nullptr;
    if (!lang) continue;
    column->SetCaption(LanguageCaption(*lang));
    column->ValueItemsRef().Presentation = ui::kPresentationComboBox;
    if (language) language(*column, *lang);
  }
  // The second pass also reaches the columns the first one left early with continue. It runs after
  // the language set-up, so a caption set by the field callback wins over both the field name and
  // the language caption.
  for (int i = 0; i < fields.Count(); ++i) {
    ui::ColumnPtr column = grid.Columns()->Item(i);
    if (field) field(*column, column->DataField());
    column->SetAlignment(kAlignLeft);
  }
}

// The grid must already have two splits, since both are addressed by index without a check.
void SetUpSplits(ui::Grid& grid) {
  grid.Splits(0)->SetScrollBars(kScrollNone);
  grid.Splits(1)->SetScrollBars(kScrollBoth);
  grid.Splits(0)->SetRecordSelectors(true);
}

// Pushes the grid's settings subtree; a width outside the bounds is not taken.
void ApplyGridSettings(CInit& inits, const std::string& gridKey, ui::Grid& grid) {
  // Remembers the width of every column in every split before the settings are pushed, indexed by
  // split and then column, so that an unusable stored width can be undone afterwards.
  std::vector<std::vector<float>> widths(static_cast<size_t>(grid.SplitCount()));
  for (int s = 0; s < grid.SplitCount(); ++s) {
    std::shared_ptr<ui::Columns> columns = grid.Splits(s)->Columns();
    for (int c = 0; c < columns->Count(); ++c) widths[static_cast<size_t>(s)].push_back(columns->Item(c)->Width());
  }
  inits.SetInitToControl(gridKey);
  for (int s = 0; s < grid.SplitCount(); ++s) {
    std::shared_ptr<ui::Columns> columns = grid.Splits(s)->Columns();
    for (int c = 0; c < columns->Count(); ++c) {
      ui::ColumnPtr column = columns->Item(c);
      float width = column->Width();
      // The test is negated as a whole so that a width that is not a number fails it too. With a
      // bound of 32767, a stored 40000 or -5 is replaced by the remembered width, while 0 and
      // 32767 are kept.
      if (!(width >= 0 && width <= kMaxColumnWidth))
        column->SetWidth(widths[static_cast<size_t>(s)][static_cast<size_t>(c)]);
    }
  }
}

// Places the developer language's column first in split 1; a project whose texts lack that column
// still opens.
void PlaceDeveloperColumn(ui::Grid& grid, int32_t lcid) {
  // The column is looked up by name, "L" followed by the locale number: 1031 looks for "L1031".
  // Both the lookup and the move may fail without stopping the set-up.
  IgnoreRefusal([&] { grid.Splits(1)->Column(vb::Variant("L" + std::to_string(lcid)))->SetOrder(1); });
}

std::string GridKey(const char* name) { return std::string("Item(\"") + name + "\")"; }

db::RecordsetPtr Recordset(CInstance& inst, std::string_view name) {
  if (!inst.ADO) vb::Raise(vb::err::ObjectVariableNotSet, "The project database is not open");
  return inst.ADO->Recordset(name);
}

}  // namespace

// ---- Index-text grid

void InitIdxTextGrid(CInstance& Editinst, int32_t developerLanguage) {
  db::RecordsetPtr rs = Recordset(Editinst, "rstabIdxTexts");
  ui::Grid& grid = GridOf(Editinst.tdbI);
  const CDBLanguages& langs = LanguagesOf(Editinst);
  BuildColumns(
      grid, rs->Fields(), &langs,
      [](ui::Column& column, const CDBLanguage& lang) {
        column.SetButtonPicture(vb::Variant(kButtonPicture));
        column.SetLocked(LanguageColumnLocked(lang));
        column.SetTextLocale(lang.LCID);
      },
      [](ui::Column& column, const std::string& field) {
        if (field == "Name") column.SetCaption(MResources::LoadResStringR(101));
        if (field == "Description") column.SetCaption(MResources::LoadResStringR(122));
      });
  // The layout and the fonts need the finished columns: the layout finds them by name, the fonts
  // by field index.
  LayoutIdxTextGrid(Editinst, *rs, grid, developerLanguage);
  SetLanguageColumnFonts(*rs, grid, langs);
}

void LayoutIdxTextGrid(CInstance& Editinst, db::Recordset&, ui::Grid& grid, int32_t developerLanguage) {
  SetUpSplits(grid);
  CInit& inits = Inits(Editinst);
  // The settings come first because they may carry an Order for each column. The developer
  // language and "Description" are then placed over them, and the stored order string has the last
  // word. Changing this sequence changes which source wins.
  ApplyGridSettings(inits, GridKey("tdbI"), grid);
  PlaceDeveloperColumn(grid, developerLanguage);
  IgnoreRefusal([&] { grid.Splits(1)->Column(vb::Variant("Description"))->SetOrder(2); });
  RestoreColumnOrder(kIdxTextOrders, *grid.Splits(1)->Columns(), inits);
}

void SetLanguageColumnFonts(db::Recordset& rs, ui::Grid& grid, const CDBLanguages& langs) {
  static constexpr std::string_view kFixed[] = {"Name", "ID", "ParentID", "ParamNames", "TidxTextFlags", "Description"};
  db::Fields& fields = rs.Fields();
  for (int i = 0; i < fields.Count(); ++i) {
    const std::string field = fields.Item(i)->Name();
    bool fixed = false;
    for (std::string_view f : kFixed) fixed = fixed || field == f;
    if (fixed || !langs.Exists(field)) continue;  // a column of no project language keeps the grid's font
    CDBLanguagePtr lang = langs.Item(vb::Variant(field));
    // Each language column gets a new style object, so setting its font cannot alter another
    // column. A language without a font still gets its own style, with the font left as created.
    auto style = std::make_shared<ui::Style>();
    if (lang->Font) style->Font()->Set(lang->Font->Value());
    // Field index i addresses the right column only because BuildColumns added the columns in
    // field order; moving a column changes its Order, not its place in this collection.
    grid.Splits(1)->Columns()->Item(i)->SetStyle(style);
  }
}

// ---- Font and font-class grids

void InitFontGrid(CInstance& Editinst) {
  db::RecordsetPtr rs = Recordset(Editinst, "rsFonts");
  ui::Grid& grid = GridOf(Editinst.tdbF);
  static constexpr struct {
    const char* field;
    int32_t caption;
    bool checkBox;
  } kFontColumns[] = {{"Name", 101, false},         {"FontName", 102, false}, {"Size", 103, false},
                      {"CharSet", 104, false},      {"Italic", 105, true},    {"Underline", 106, true},
                      {"Strikethrough", 107, true}, {"Weight", 108, false}};
  // Field names are compared exactly with the table above. A field not listed there keeps its own
  // name as caption and stays a plain column.
  BuildColumns(grid, rs->Fields(), nullptr, nullptr, [](ui::Column& column, const std::string& field) {
    for (const auto& c : kFontColumns) {
      if (field != c.field) continue;
      column.SetCaption(MResources::LoadResStringR(c.caption));
      if (!c.checkBox) continue;
      column.ValueItemsRef().Presentation = ui::kPresentationCheckBox;
      column.ValueItemsRef().CycleOnClick = true;
    }
  });
  LayoutFontGrid(Editinst, *rs, grid);
}

void LayoutFontGrid(CInstance& Editinst, db::Recordset&, ui::Grid& grid) {
  SetUpSplits(grid);
  CInit& inits = Inits(Editinst);
  ApplyGridSettings(inits, GridKey("tdbF"), grid);
  RestoreColumnOrder(kFontOrders, *grid.Splits(1)->Columns(), inits);
}

void InitFontClassGrid(CInstance& Editinst, int32_t developerLanguage) {
  db::RecordsetPtr rs = Recordset(Editinst, "rsFontClasses");
  ui::Grid& grid = GridOf(Editinst.tdbFC);
  BuildColumns(
      grid, rs->Fields(), &LanguagesOf(Editinst),
      [](ui::Column& column, const CDBLanguage&) { column.ValueItemsRef().MaxComboItems = kFontListRows; },
      [](ui::Column& column, const std::string& field) {
        if (field == "Name") column.SetCaption(MResources::LoadResStringR(111));
      });
  LayoutFontClassGrid(Editinst, *rs, grid, developerLanguage);
  // Must follow BuildColumns, which discards the old columns together with their value lists.
  FillFontValueItems(Editinst);
}

void LayoutFontClassGrid(CInstance& Editinst, db::Recordset&, ui::Grid& grid, int32_t developerLanguage) {
  SetUpSplits(grid);
  CInit& inits = Inits(Editinst);
  ApplyGridSettings(inits, GridKey("tdbFC"), grid);
  PlaceDeveloperColumn(grid, developerLanguage);
  RestoreColumnOrder(kFontClassOrders, *grid.Splits(1)->Columns(), inits);
}

void FillFontValueItems(CInstance& Editinst) {
  // A reader of its own sees the table as it is now and leaves the font grid's row alone.
  if (!Editinst.ADO) vb::Raise(vb::err::ObjectVariableNotSet, "The project database is not open");
  db::RecordsetPtr reader = db::Recordset::Create();
  reader->Open("TidxFonts", Editinst.ADO->Connection(), db::adOpenForwardOnly, db::adLockReadOnly,
               db::adCmdTableDirect);
  struct Item {
    vb::Variant id;
    vb::Variant name;
  };
  // The rows are collected once and the reader closed before the grid is touched; the same list
  // then fills every language column without reading the table again.
  std::vector<Item> items;
  for (; !reader->Eof(); reader->MoveNext()) items.push_back({reader->Value("ID"), reader->Value("Name")});
  reader->Close();
  if (items.empty()) return;  // no fonts: the lists stay as they are
  ui::Grid& grid = GridOf(Editinst.tdbFC);
  for (const CDBLanguagePtr& lang : LanguagesOf(Editinst)) {
    ui::ColumnPtr column;
    IgnoreRefusal([&] { column = grid.Column(vb::Variant(lang->DBColName)); });
    if (!column) continue;  // a language without its font-class column
    ui::ValueItems& list = column->ValueItemsRef();
    // Cleared first because this function can run again on columns that already have items;
    // otherwise the fonts would be listed twice.
    list.Clear();
    list.Presentation = ui::kPresentationComboBox;
    list.Translate = true;
    list.Validate = true;
    for (const Item& item : items) list.Add(item.id, item.name);
  }
}

// ---- Column orders

void SaveColumnOrder(const std::string& key, ui::Columns& columns, CInit& inits) {
  const int n = columns.Count();
  // Inverts the mapping from column to position. Columns 0, 1 and 2 with orders 1, 2 and 0 give at
  // = 2, 0, 1 and the text ",2,0,1". A position that no column reports stays 0, and of two columns
  // reporting the same position the later one is written.
  std::vector<int> at(static_cast<size_t>(n) + 1, 0);
  for (int i = 0; i < n; ++i) {
    const int order = columns.Item(i)->Order();
    if (order >= 0 && order <= n) at[static_cast<size_t>(order)] = i;
  }
  std::string text;
  for (int k = 0; k < n; ++k) text += "," + std::to_string(at[static_cast<size_t>(k)]);
  inits.WriteAValueToCInits(key, vb::Variant(text));
}

void RestoreColumnOrder(const std::string& key, ui::Columns& columns, CInit& inits) {
  vb::Variant stored = inits.ReadAValueFromCInits(key, vb::Variant(""));
  std::string text;
  IgnoreRefusal([&] { text = vb::CStr(stored); });
  std::vector<std::string> entries = vb::Split(text, ",");
  // Entry 0 is the empty text before the leading comma, so reading starts at 1 and the position is
  // p - 1. For ",2,0,1", column 2 goes to position 0, column 0 to 1 and column 1 to 2. Empty text
  // leaves nothing to loop over.
  for (size_t p = 1; p < entries.size(); ++p) {
    double number = 0;
    IgnoreRefusal([&] { number = vb::Val(entries[p]); });
    number = vb::RoundHalfEven(number);
    // With three columns an entry of 3 or more is dropped here, before it is converted to an
    // index.
    if (!(number < columns.Count())) continue;
    IgnoreRefusal([&] { columns.Item(static_cast<int>(number))->SetOrder(static_cast<int>(p) - 1); });
  }
}

// ---- Language column settings

namespace {
// Each prefix stops inside the opening quote of the column name, so users must append the name and
// then the closing quote and bracket.
const char* const kLanguageColumnPrefixes[] = {R"(Item("tdbI").Splits(1).Columns(")",
                                               R"(Item("tdbFC").Splits(1).Columns(")"};
}

// Languages are counted from 1, and that number doubles as the stored Order. If the second
// language has the column "L1031", its tdbI path ends in Columns("L1031").Order with the value 2,
// and the tdbFC path gets the same.
void WriteLanguageColumnSettings(CInit& inits, const CDBLanguages& langs) {
  for (int32_t i = 1; i <= langs.Count(); ++i) {
    const std::string column = langs.Item(vb::Variant(i))->DBColName;
    for (const char* prefix : kLanguageColumnPrefixes) {
      const std::string path = prefix + column + "\")";
      inits.WriteAValueToCInits(path + ".Visible", vb::Variant(true));
      inits.WriteAValueToCInits(path + ".AllowSizing", vb::Variant(true));
      inits.WriteAValueToCInits(path + ".Width", vb::Variant(kLanguageColumnWidth));
      inits.WriteAValueToCInits(path + ".Order", vb::Variant(i));
    }
  }
}

void DeleteLanguageColumnSettings(CInit& inits, const CDBLanguages& langs) {
  for (int32_t i = 1; i <= langs.Count(); ++i) {
    const std::string column = langs.Item(vb::Variant(i))->DBColName;
    // The path ends at the column itself, with no property name, unlike the four paths written per
    // grid above.
    for (const char* prefix : kLanguageColumnPrefixes) inits.DeleteAValueInCInits(prefix + column + "\")");
  }
}

}  // namespace MSurfingGrid

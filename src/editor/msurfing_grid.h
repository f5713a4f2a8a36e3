#pragma once
// MSurfingGrid: the set-up of the editor's three grids from the fields of their recordsets, and
// the column orders the settings store keeps for them.
//
// Rules:
// - Each Init* removes every column and builds one column per field of the recordset, in field
//   order (column i shows field i), each created hidden, not sizable and left-aligned; the
//   settings subtree of the grid (Item("tdbI"), Item("tdbF"), Item("tdbFC")) then makes columns
//   visible. The recordset must be open: only its field list is read.
// - Index-text grid: "Name" gets text 101, "Description" text 122; a field equal (case-sensitive)
//   to a language's DBColName is a language column: caption HeaderString & "(" & LCID & ")", a
//   cell button (combo presentation without items, picture "PicChoose"), locked unless
//   AllowedLevel3 or (ToolBoxAccess and AllowedLevel2), the language's locale as its text locale
//   (the cells show and take the texts their stored form stands for), and in split 1 a style of
//   its own with the language's font. The developer language's column gets order 1 and "Description" order 2 in
//   split 1; a stored column order overrides both.
// - Font grid: captions 101 to 108; "Italic", "Underline" and "Strikethrough" are check boxes that
//   change with each click. Font-class grid: "Name" text 111; language columns are drop-down lists
//   of the fonts (presentation 2, 15 rows open) that store a font's ID and show its name, only
//   listed values accepted; the developer language's column gets order 1 in split 1.
// - Start-up survives what it can: a field that is neither fixed nor a project language is a
//   plain data column (no font, no lock); a missing developer-language column, and a language
//   without a font-class column, are skipped.
// - Column widths from the settings are bounded: a width outside 0..kMaxColumnWidth twips is not
//   applied (the column keeps the width it had).
// - Column-order value: "," then the collection index of the column shown at each position of
//   split 1, comma-separated (",2,0,1"). Restoring applies the entries in order, each moving column
//   c to position p - 1; entries that are no number count as 0, entries at or beyond the column
//   count are skipped, and orders the grid refuses are ignored. The empty value changes nothing.
// - FillFontValueItems gives every language column of the font-class grid one item per row of the
//   font table as it is now (ID, Name), in table order, without moving the font grid's recordset;
//   with no font rows the lists stay as they were.
#include <cstdint>
#include <string>

namespace db {
class Recordset;
}
namespace ui {
class Grid;
class Columns;
}  // namespace ui
class CInstance;
class CInit;
class CDBLanguages;

namespace MSurfingGrid {

inline constexpr const char* kIdxTextOrders = "TDBIColOrders";
inline constexpr const char* kFontOrders = "TDBFColOrders";
inline constexpr const char* kFontClassOrders = "TDBFCColOrders";
inline constexpr float kMaxColumnWidth = 32767;
inline constexpr int16_t kFontListRows = 15;
inline constexpr int16_t kLanguageColumnWidth = 2000;

// developerLanguage: the project's (CDBLanguages::GetDeveloperLanguage), read once for the grids
// built together, since each read opens the configuration.
void InitIdxTextGrid(CInstance& Editinst, int32_t developerLanguage);
void LayoutIdxTextGrid(CInstance& Editinst, db::Recordset& rs, ui::Grid& grid, int32_t developerLanguage);
void SetLanguageColumnFonts(db::Recordset& rs, ui::Grid& grid, const CDBLanguages& langs);

void InitFontGrid(CInstance& Editinst);
void LayoutFontGrid(CInstance& Editinst, db::Recordset& rs, ui::Grid& grid);
void InitFontClassGrid(CInstance& Editinst, int32_t developerLanguage);
void LayoutFontClassGrid(CInstance& Editinst, db::Recordset& rs, ui::Grid& grid, int32_t developerLanguage);
void FillFontValueItems(CInstance& Editinst);

void SaveColumnOrder(const std::string& key, ui::Columns& columns, CInit& inits);
void RestoreColumnOrder(const std::string& key, ui::Columns& columns, CInit& inits);

// The eight column settings of every language (Visible, AllowSizing, Width 2000 and its position as
// Order, below Item("tdbI").Splits(1) and then Item("tdbFC").Splits(1)), as the interface set-up
// and the language update write them.
void WriteLanguageColumnSettings(CInit& inits, const CDBLanguages& langs);
// Removes the column settings of these languages from both grids' subtrees.
void DeleteLanguageColumnSettings(CInit& inits, const CDBLanguages& langs);

}  // namespace MSurfingGrid

#pragma once
// CIdxTextFlags: the per-language flags of the texts (TidxTextFlags), the only owner of that table.
//
// Rules:
// - A mask per text and language column; a missing row or a Null value counts as 0. A row is made
//   the first time a flag of the text is set or cleared; this class never deletes rows.
// - LangName: a text is the column name as it stands ("L1031"); any other value is a locale ID
//   (1031 -> "L1031"). Column names compare without regard to case, as the database compares
//   them ("l1033" in the table serves "L1033"). TextIDs: one ID (or a value whose default member is
//   one, a field) or an array walked from its lower to its upper bound.
// - SetFlags and ClearFlags first add a flag column for every project language without one. A new
//   column copies the developer language's flag column; when that one is missing too it gets the
//   schema's flag column definition. A column already there (left from an earlier language of
//   that locale) is used as it is. Column changes run on the project connection, so they join a
//   transaction running there. A column name that names no column creates the text's row only.
// - The flags of a call, for one text or many, are written as one transaction (a savepoint inside
//   the caller's): a call that fails part-way changes no flag.
// - After a language change is rolled back the object reads the table anew (LanguageChangeUndone),
//   so flags read and write as the database holds them.
// - GetFlags never fails: no row, a Null value, a missing column give 0. GetBit: (Value And Flag)
//   > 0, so the sign bit tests False.
// - BuildTextFlagFilterString: for each set bit 2^i, i = 0..30 ascending,
//   " AND ((<column>\<2^i>)Mod 2 = 1)"; empty for 0. The column must be a language column name
//   ("L" and digits, 5 otherwise), so nothing else reaches the clause.
// - The language handlers follow a language's column; a language without a flag column is
//   deleted or renamed without error.
// - The flag recordset is opened table-direct with the index "TextID", also after the language
//   handlers reopen it, so Seek always applies.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/ui/event.h"
#include "platform/vb/variant.h"

namespace ui {
class Grid;
}
class CDBLanguages;

class CIdxTextFlags {
 public:
  // Flag bits.
  static constexpr int32_t E = 1;     // exported to a translator database
  static constexpr int32_t R = 2;     // re-imported
  static constexpr int32_t TL = 4;    // text-length error reported by the translator
  static constexpr int32_t TU = 8;    // not translatable
  static constexpr int32_t DU = 16;   // source text changed
  static constexpr int32_t DC = 32;   // translation finished
  static constexpr int32_t ENE = 64;  // do not export
  static constexpr int32_t CC = 128;  // control dimensions changed

  CIdxTextFlags();
  virtual ~CIdxTextFlags();
  CIdxTextFlags(const CIdxTextFlags&) = delete;
  CIdxTextFlags& operator=(const CIdxTextFlags&) = delete;

  vb::Variant Initialize(const std::shared_ptr<CDBLanguages>& langs, const std::shared_ptr<ui::Grid>& tdb,
                         const db::ConnectionPtr& cnn);
  vb::Variant Terminate();
  void UpdateTableStruct();
  void SetFlags(const vb::Variant& LangName, const vb::Variant& TextIDs, int32_t flags);
  void ClearFlags(const vb::Variant& LangName, const vb::Variant& TextIDs, int32_t flags);
  std::string BuildTextFlagFilterString(const vb::Variant& LangName, int32_t flags) const;
  void ClearID(const vb::Variant& TextIDs);
  static bool GetBit(int32_t Value, int32_t Flag);
  int32_t GetFlags(int32_t ID, const std::string& ColName);

  // Language events.
  void m_CDBLanguages_LanguageAdded(const std::string& LCIDColName);
  void m_CDBLanguages_LanguageDeleted(const std::string& LCIDColName);
  void m_CDBLanguages_LanguageRenamed(const std::string& oldLCIDColName, const std::string& NewLCIDColName);

  const db::RecordsetPtr& FlagRecordset() const { return rs_; }

 private:
  static std::string ColumnName(const vb::Variant& LangName);
  void OpenFlags();
  void ReopenFlags();
  void AddFlagColumn(const std::string& column);
  template <class F>
  void ForEachID(const vb::Variant& TextIDs, F&& f);
  void ChangeFlagsForID(int32_t ID, int32_t flags, const std::string& column, bool set);
  void ChangeFlags(const vb::Variant& LangName, const vb::Variant& TextIDs, int32_t flags, bool set);
  // Closes the flag recordset (a pending row dropped): the next operation opens it anew.
  void ForgetFlags();

  std::shared_ptr<CDBLanguages> m_CDBLanguages;
  std::shared_ptr<ui::Grid> m_tdb;
  db::ConnectionPtr cnn_;
  std::string path_;
  // The flag recordset: table-direct on TidxTextFlags with the index "TextID". Its fields are the
  // table's columns when it was opened; a language change that is rolled back makes them stale,
  // so it is closed then (LanguageChangeUndone) and after a failed batch, and opened again on use.
  db::RecordsetPtr rs_;
  ui::Subscription added_, deleted_, renamed_, undone_;
};

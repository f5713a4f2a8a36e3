#pragma once
// MZVIndexTextHirarchFunc: loading, pasting and deleting trees of groups and texts, the status-bar
// counters and the index-text grid's query. MImExport: the thread's copy holder.
//
// Rules:
// - A loaded group tree holds the root group as the only node of the top collection; each group's
//   children are first its sub-groups (in the groups recordset's order), then its texts. Loaded
//   texts of a group carry no name; selected texts carry theirs; a text row with ID 0 is never
//   loaded. Trees have no depth limit and are walked without recursion; a parent chain that loops
//   (a group met twice while loading) raises 5 and names the group.
// - The copy holder is per thread and shared by every editor instance. It keeps the source data
//   environment alive. A paste into the project it came from (same connection string) reads that
//   project's rows even when the source data environment was closed or rebuilt since; a paste into
//   another project whose source was closed meanwhile is refused (3704) and changes nothing.
// - A paste is one transaction on the target project: either every row is written or none (the
//   holder's nodes are put back as they were, and the error reaches the caller). New rows are found
//   by the ID their insert gave, never by a placeholder name. Columns are paired by name; target
//   columns the source lacks keep their defaults. Pasted groups always have Rename and Delete set.
//   The top pasted group (and each text of a selection) gets a free copy name among the target
//   group's children as the database holds them. Control links are copied only within a project.
//   Pasted texts start without flags. The holder's group nodes then carry the new IDs and names.
//   A target group that is not there (deleted meanwhile, or the root node) is refused (3021) and
//   nothing is written: no row is left without its group.
// - A delete asks first (when told to) with the counts loaded, and then removes the group rows, the
//   text rows and, with each text, its TidxTextFlags and TidxConnections rows, as one transaction.
//   Cancel changes nothing in the database but the holder then holds the tree loaded for the delete.
//   The model refuses (5, nothing asked) a group that is not there (3021) or whose tree holds a group
//   with its delete flag off, the root user text group among them, whatever the node key says.
// - Counters: four per thread (system, message and user text groups, index texts). Modes: 0 add, 1
//   reset, 2 set, 3 read into the arguments; an addition past 32 bits raises 6 and changes nothing.
//   Panels 1 to 5 of the status bar are written only when their text changes; a bar with fewer
//   panels gets those it has; without a bar only the counters change.
// - RequeryTextGrid re-opens rstabIdxTexts on the texts of the current view's group, ordered by the
//   grid's Tag when that names a column of TidxTexts (quoted), else by Val(Name) in customer
//   tool-box mode, else unordered; a Tag naming no column is cleared. It reloads IdxNames and makes
//   the previous text current again by ID, else the first. It reports nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "model/chnd.h"

namespace db {
class DataEnvironment;
class Recordset;
class Connection;
}  // namespace db
namespace ui {
class Grid;
class StatusBar;
}  // namespace ui
class CInstance;

namespace MZVIndexTextHirarchFunc {

// Composite group type of a TidxGroups row: |Type| + 2^18 when negative, + 2^17 with Rename, +
// 2^16 with Delete.
int32_t CompositeGroupType(int32_t type, bool rename, bool del);

bool HasSubGroups(db::DataEnvironment& ADO, int32_t groupID, db::Recordset* rsTexts = nullptr,
                  bool* hasTexts = nullptr);
// Loads the child groups of ID; each one's IsIn (has sub-groups) is asked of the database only
// when `withIsIn` (the explorer's tree builds add their nodes without it).
void LoadSubGroups(db::DataEnvironment& ADO, int32_t ID, CHNds& nds, db::Recordset& rs, ui::StatusBar* sb,
                   bool withIsIn = true);
void LoadGroupTexts(int32_t ID, CHNds& nds, db::Recordset& rs, ui::StatusBar* sb);
void LoadGroupTree(db::DataEnvironment& ADO, int32_t ID, CHNds& nds, db::Recordset& rsGroups, db::Recordset& rsTexts,
                   ui::StatusBar* sb);
void CollectGroupTree(const std::shared_ptr<db::DataEnvironment>& ADO, const std::string& key, const std::string& text,
                      ui::StatusBar* sb, CHNds& holder);
void CollectSelectedTexts(const std::shared_ptr<db::DataEnvironment>& ADO, ui::Grid& tdbI, ui::StatusBar* sb,
                          CHNds& holder);

void PasteTree(const std::shared_ptr<db::DataEnvironment>& ADO, ui::Grid* tdbI, ui::StatusBar* sb, CInstance& inst,
               const std::string& key, CHNds& holder);
// Raises 3021 when the group is not in TidxGroups: no row may be written below a group that is
// not there (rows under it would be lost from every view).
void RequireGroup(db::Connection& cnn, int32_t id);

// True when the deletion ran, False when the user cancelled.
bool DeleteGroupTree(const std::shared_ptr<db::DataEnvironment>& ADO, ui::Grid* tdbI, ui::StatusBar* sb,
                     CInstance& inst, CHNds& holder, bool askFirst);
bool DeleteSelectedTexts(const std::shared_ptr<db::DataEnvironment>& ADO, ui::Grid* tdbI, ui::StatusBar* sb,
                         CInstance& inst, CHNds& holder, bool askFirst);
// Deletes the rows of the nodes, top-down, on the connection (no transaction of its own).
void DeleteNodes(const CHNds& nds, db::Connection& cnn, ui::StatusBar* sb);

inline constexpr int kAdd = 0;
inline constexpr int kReset = 1;
inline constexpr int kSet = 2;
inline constexpr int kRead = 3;
void UpdateStatusCounters(ui::StatusBar* sb, const std::string& funcName, int32_t& systemGroups, int32_t& messageGroups,
                          int32_t& userGroups, int32_t& indexTexts, int mode);
// The same with values (for adding, setting and resetting).
void UpdateStatusCounters(ui::StatusBar* sb, const std::string& funcName, const int32_t& systemGroups,
                          const int32_t& messageGroups, const int32_t& userGroups, const int32_t& indexTexts, int mode);
// Back to zero without touching a status bar (a new thread; tests).
void ResetCounters();

void RequeryTextGrid(CInstance& inst);

}  // namespace MZVIndexTextHirarchFunc

namespace MImExport {

// g_ndsCopy: the group tree or text selection loaded last.
CHNds& g_ndsCopy();
// g_deSource: the data environment it was loaded from.
std::shared_ptr<db::DataEnvironment>& g_deSource();
// Empties the holder (a new thread; tests).
void ResetCopyHolder();

}  // namespace MImExport

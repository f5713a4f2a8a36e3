#pragma once
// Helpers shared by the tree routines' source files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/chnd.h"
#include "platform/vb/variant.h"

namespace db {
class Recordset;
class Connection;
}  // namespace db
namespace ui {
class Grid;
}

namespace MZVIndexTextHirarchFunc::detail {

// Closes a recordset whatever it holds: a pending change is dropped; failures are passed over.
void CloseQuietly(db::Recordset& rs);
void CloseQuietly(const std::shared_ptr<db::Recordset>& rs);

// Number of nodes of a kind in the whole tree.
int32_t CountTree(const CHNds& nds, int16_t nodeType);

// Runs a statement from the connection's cache with bound values; returns the rows changed.
int64_t Exec(db::Connection& cnn, const std::string& sql, const std::vector<vb::Variant>& params);
// The rows of a query, each as its column values.
std::vector<std::vector<vb::Variant>> Query(db::Connection& cnn, const std::string& sql,
                                            const std::vector<vb::Variant>& params,
                                            std::vector<std::string>* columnNames = nullptr);

}  // namespace MZVIndexTextHirarchFunc::detail

namespace MZVIndexTextHirarchFunc::detail {
// The autonumber of the last row inserted on the connection.
int32_t LastInsertID(db::Connection& cnn);
// Lets the connection keep a large change's pages in memory until it commits.
void RoomForLargeChanges(db::Connection& cnn);
// Re-binds a grid that has something to bind to.
void ReBindGrid(ui::Grid* grid);
}  // namespace MZVIndexTextHirarchFunc::detail

// The index-text grid's text-fit colouring and usage tips, while the option to show text-length
// errors is on.
#include "editor/text_fit.h"
#include "editor/uc.h"
#include "editor/uc_grid_internal.h"
#include "frame/cinstance.h"
#include "platform/db/data_environment.h"
#include "platform/ui/grid.h"
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"

namespace {

// The colour of selected items (system colour 13).
constexpr int32_t kColorSelectedItems = static_cast<int32_t>(0x8000000Du);

// A cell's value, read in place when the grid holds it (`held` keeps a copy otherwise).
const vb::Variant& CellOf(const ui::Grid& grid, const vb::Variant& bookmark, int col, vb::Variant& held) {
  if (const vb::Variant* stored = grid.StoredCellValue(bookmark, col)) return *stored;
  held = grid.CellValue(bookmark, col);
  return held;
}

// The number at the start of the row's "ID" cell, rounded (0 when there is none).
int32_t RowTextID(const ui::Grid& grid, const vb::Variant& bookmark) {
  const int col = grid.ColumnOfField("ID");
  if (col < 0) return 0;
  vb::Variant held;
  const vb::Variant& id = CellOf(grid, bookmark, col, held);
  if (id.Type() == vb::VarType::Long) return id.AsLong();
  return static_cast<int32_t>(vb::RoundHalfEven(vb::Val(editor::CellText(id))));
}

}  // namespace

CTextFit& UC::TextFit() {
  if (!textFit_) textFit_ = std::make_shared<CTextFit>();
  textFit_->RefreshForPainting(instance_ && instance_->ADO ? instance_->ADO->Connection() : nullptr);
  return *textFit_;
}

void UC::tdbI_FetchCellStyle(int16_t Condition, int16_t, const vb::Variant& Bookmark, int16_t Col,
                             ui::Style& CellStyle) {
  if (!TextLengthErrorsShown) return;
  bool misfit = false;
  vb::IgnoreFailure("a row or column that cannot be read is shown as fitting", [&] {
    vb::Variant held;
    const vb::Variant& value = CellOf(*tdbI, Bookmark, Col, held);
    // A text cell is measured as it is, without a copy.
    const bool isText = value.Type() == vb::VarType::String;
    const std::string other = isText ? std::string() : editor::CellText(value);
    misfit = TextFit().Misfit(RowTextID(*tdbI, Bookmark), tdbI->DataFieldOf(Col), isText ? value.AsString() : other);
  });
  CellStyle.BackColor = misfit ? ui::kColorYellow : ui::kColorWhite;
  if (Condition == ui::kCellSelectedRow) CellStyle.BackColor = kColorSelectedItems;
}

void UC::tdbI_FetchCellTips(int16_t, int16_t ColIndex, int32_t RowIndex, std::string& CellTip, bool,
                            ui::Style& TipStyle) {
  if (!TextLengthErrorsShown) return;
  int32_t id = 0;
  std::string language;
  vb::IgnoreFailure("the tip keeps what could be read", [&] {
    id = RowTextID(*tdbI, tdbI->RowBookmark(RowIndex));
    ui::ColumnPtr column = tdbI->Column(vb::Variant(ColIndex));
    if (column->TextLocale() != 0) language = column->DataField();
  });
  CellTip = TextFit().Tip(id, language);
  // A tip of several lines shows them one below the other.
  TipStyle.WrapText = true;
}

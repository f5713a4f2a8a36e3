/*
 * Shows the flags of one text in one language as a list of check boxes. The text and the language
 * come from the current row and column of the grid in Editinst. RefreshMarks reads the mask and
 * sets the boxes, and lvw_ItemCheck writes a changed box to the flag table at once, so there is no
 * separate save step. kItems ties each list row to its bit in both directions.
 */
#include "model/ftext_flags.h"

#include "frame/cinstance.h"
#include "frame/mwindow.h"
#include "model/cidx_text_flags.h"
#include "platform/ui/grid.h"
#include "platform/vb/conversions.h"
#include "platform/vb/error.h"
#include "platform/win/msgbox.h"

namespace {

struct FlagItem {
  const char* key;
  const char* caption;
  int32_t bit;
};

// The order here is the order on screen, not that of the bits: CC (128) stands before ENE (64).
// Keys must be unique, because FlagOfKey finds the bit by them.
constexpr FlagItem kItems[] = {
    {"E", "Exportiert", CIdxTextFlags::E},
    {"R", "Reimportiert", CIdxTextFlags::R},
    {"TL", "Textlängenfehler Übersetzer", CIdxTextFlags::TL},
    {"TU", "Nicht übersetzbar", CIdxTextFlags::TU},
    {"DU", "Ausgangstext geändert", CIdxTextFlags::DU},
    {"DC", "fertig übersetzt", CIdxTextFlags::DC},
    {"CC", "Steuerelementabmessungen geändert", CIdxTextFlags::CC},
    {"ENE", "Nicht exportieren", CIdxTextFlags::ENE},
};

// One default form per thread; ResetDefault lets go of the calling thread's form only.
thread_local std::shared_ptr<FTextFlags> t_default;

}  // namespace

FTextFlags::FTextFlags() : ui::Form("FTextFlags") {
  loadSubscription_ = FormLoad.Add([this] { Form_Load(); });
}

// The result refers to the slot itself, which ResetDefault empties. A caller that needs the form
// beyond that must copy the pointer.
const std::shared_ptr<FTextFlags>& FTextFlags::Default() {
  if (!t_default) t_default = std::make_shared<FTextFlags>();
  return t_default;
}

void FTextFlags::ResetDefault() { t_default.reset(); }

// The comparison is exact, including case. An unknown key gives 0, which GetBit reports as not
// set.
int32_t FTextFlags::FlagOfKey(const std::string& key) {
  for (const FlagItem& i : kItems)
    if (key == i.key) return i.bit;
  return 0;
}

void FTextFlags::CreateControls() {
  subscriptions_.clear();
  Move(0, 0, 3495, 3015);
  auto list = Add<ui::ListView>("lvw");
  list->Move(30, 30, 3435, 2955);
  list->SetView(3);
  list->SetCheckboxes(true);
  subscriptions_.push_back(list->ItemCheck.Add([this](const ui::ListItemPtr& item) { lvw_ItemCheck(item); }));
}

std::shared_ptr<ui::ListView> FTextFlags::lvw() {
  // Loading first lets RefreshMarks work before the form has been shown.
  Load();
  return ControlAs<ui::ListView>("lvw");
}

void FTextFlags::Form_Load() {
  SetCaption("Textmarkierungen");
  auto list = lvw();
  list->ClearItems();
  list->ClearColumns();
  for (const FlagItem& i : kItems) list->AddItem(i.key, i.caption);
  list->AddColumn("", "Markierungen", static_cast<float>(list->Width()));
}

// Without a grid or with a column outside 0 to ColumnCount - 1 the answer is False, so callers
// test for a current cell themselves.
bool FTextFlags::CurrentColumnLocked() const {
  if (!Editinst || !Editinst->tdbI) return false;
  auto& grid = *Editinst->tdbI;
  if (grid.Col() < 0 || grid.Col() >= grid.ColumnCount()) return false;
  return grid.Column(vb::Variant(grid.Col()))->Locked();
}

void FTextFlags::lvw_ItemCheck(const ui::ListItemPtr& item) {
  if (!Editinst || !Editinst->tdbI) return;
  auto& grid = *Editinst->tdbI;
  if (grid.Bookmark().IsNull() || grid.Col() < 0) return;
  if (CurrentColumnLocked()) {
    item->SetChecked(!item->Checked());  // read-only here: the person's change is put back
    return;
  }
  const int32_t id = vb::CLng(grid.Column(vb::Variant("ID"))->Value());
  const int32_t bit = FlagOfKey(item->Key());
  // The grid column's field name, such as "L1031", is also the name of the flag column.
  const std::string column = grid.Column(vb::Variant(grid.Col()))->DataField();
  try {
    // The item already holds its new state here. Only its own bit is passed: ticking DC on a mask
    // of 5 adds 32 and gives 37.
    if (item->Checked()) {
      Editinst->m_TFlags()->SetFlags(vb::Variant(column), vb::Variant(id), bit);
    } else {
      Editinst->m_TFlags()->ClearFlags(vb::Variant(column), vb::Variant(id), bit);
    }
  } catch (const std::exception& e) {
    // The mark shows what is stored: a flag that could not be stored is not shown as set.
    item->SetChecked(!item->Checked());
    const vb::Error error = vb::ToError(e);
    MWindow::MsgBoxEx(error.Description() + " (" + std::to_string(error.Number()) + ")",
                      win::vbOKOnly | win::vbExclamation);
  }
}

void FTextFlags::RefreshMarks() {
  auto list = lvw();
  // Stays 0 without a current cell, so the loop below clears the marks of the cell shown before. A
  // mask of 36 ticks TL (4) and DC (32).
  int32_t mask = 0;
  const bool locked = CurrentColumnLocked();
  if (Editinst && Editinst->tdbI) {
    auto& grid = *Editinst->tdbI;
    if (!grid.Bookmark().IsNull() && grid.Col() >= 0) {
      const int32_t id = vb::CLng(grid.Column(vb::Variant("ID"))->Value());
      mask = Editinst->m_TFlags()->GetFlags(id, grid.Column(vb::Variant(grid.Col()))->DataField());
    }
  }
  for (const auto& item : list->Items()) {
    item->SetChecked(CIdxTextFlags::GetBit(mask, FlagOfKey(item->Key())));
    item->SetGhosted(locked);
  }
}

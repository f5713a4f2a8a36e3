#pragma once
// FTextFlags: the small window that shows and sets the text flags of the index-text grid's current
// text in the language of its current column, one check box per flag. One per thread.
//
// Rules:
// - Items in this order (key, bit): E 1, R 2, TL 4, TU 8, DU 16, DC 32, CC 128, ENE 64; a new load
//   shows all unchecked.
// - A person's tick sets the item's bit for the current row's ID in the current column's field,
//   an untick clears it (both through Editinst.m_TFlags). Without an instance or a current row
//   nothing is stored. A store that fails puts the mark back as it was and tells the user (the
//   error's description and number); nothing escapes the window.
// - Where the current column is locked (the authorisation level locks the language columns), the
//   window is read-only: a person's change is put back and nothing is stored; RefreshMarks shows
//   the items dimmed there.
// - RefreshMarks sets every mark from the current row's flags in the current column (all cleared
//   without a current row, and for a column that is no language column).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/form.h"
#include "platform/ui/list_view.h"

class CInstance;

class FTextFlags : public ui::Form {
 public:
  FTextFlags();

  // The thread's window (created on first use); ResetDefault forgets it (tests).
  static const std::shared_ptr<FTextFlags>& Default();
  static void ResetDefault();

  // The bit of an item key, 0 for another key.
  static int32_t FlagOfKey(const std::string& key);

  std::shared_ptr<CInstance> Editinst;
  std::shared_ptr<ui::ListView> lvw();

  void Form_Load();
  void lvw_ItemCheck(const ui::ListItemPtr& item);
  void RefreshMarks();

 protected:
  void CreateControls() override;

 private:
  bool CurrentColumnLocked() const;
  std::vector<ui::Subscription> subscriptions_;
  ui::Subscription loadSubscription_;
};

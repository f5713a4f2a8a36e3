#pragma once
// FGroup: the dialog that gives an index-text group a new name; MGroup: filling it from the group's
// row and writing the accepted name back.
//
// Rules (the group-name rules):
// - A name is never empty (OK is disabled while the box is empty) and holds no "." (every "." typed
//   or pasted is removed, with one beep per change, and the caret stays after what was typed).
// - OK accepts the name unchanged, a change of letter case alone, or a name free among the group's
//   siblings (Editinst.GroupNames, without regard to case); anything else gets message 707 and
//   the dialog stays open with the focus in the name box. Nothing is trimmed. "Unchanged" is
//   measured against the name the row holds: a stored name shown without its dots is a new name
//   and must be free (707 when a sibling has it).
// - `cancel` is True from activation until OK accepts; any other way out is a cancel.
// - EditGroup refuses (beep, no dialog) a group whose Rename flag is off. After OK the row gets the
//   name and is saved; a failing write (message 709) drops the change and the row keeps its old
//   name. A failing fill shows message 708 and the dialog opens all the same.
// - The dialog and its buttons carry the help context 10038.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

class CInstance;

class FGroup : public ui::Form {
 public:
  static constexpr int32_t kHelpContext = 10038;

  FGroup();

  bool cancel = true;
  std::shared_ptr<CInstance> Editinst;

  std::shared_ptr<ui::Frame> Frame1();
  std::shared_ptr<ui::Label> lblGroupName();
  std::shared_ptr<ui::TextBox> TxtName();
  std::shared_ptr<ui::CommandButton> cmdOk();
  std::shared_ptr<ui::CommandButton> cmdCancel();
  std::shared_ptr<ui::CommandButton> cmdHelp();
  const std::string& OriginalName() const { return originalName_; }
  // The name as the group's row holds it (GroupRecordToDialog): the name OK takes as unchanged.
  void SetStoredName(std::string name) { storedName_ = std::move(name); }

  void Form_Load();
  void Form_Activate();
  void Form_KeyUp(int16_t& KeyCode, int16_t& Shift);
  void TxtName_Change();
  void cmdOk_Click();
  void cmdCancel_Click();
  void cmdHelp_Click();

 protected:
  void CreateControls() override;

 private:
  std::string originalName_;
  // The row's name, dots and all; without a row the name in the box at activation counts.
  std::optional<std::string> storedName_;
  std::vector<ui::Subscription> subscriptions_;
  std::vector<ui::Subscription> formSubscriptions_;
};

namespace MGroup {

void EditGroup(const db::RecordsetPtr& rs, const std::shared_ptr<CInstance>& Editinst);
bool GroupRecordToDialog(db::Recordset& rs, FGroup& dlg);
bool DialogToGroupRecord(db::Recordset& rs, FGroup& dlg);

}  // namespace MGroup

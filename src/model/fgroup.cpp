/*
 * Renames a group in three steps: EditGroup copies the row's name into a modal FGroup, waits until
 * the dialog is hidden, and saves the name if cancel came back False. The dialog touches no record
 * itself; it cleans the text on each change and tests it against the sibling names on OK. OK and
 * Cancel hide the dialog without unloading it, because the name box is still read afterwards.
 */
#include "model/fgroup.h"

#include "frame/cinstance.h"
#include "frame/mresources.h"
#include "frame/mwindow.h"
#include "model/cdouble_names.h"
#include "platform/ui/keys.h"
#include "platform/vb/conversions.h"
#include "platform/vb/scope.h"
#include "platform/vb/strings.h"
#include "platform/win/msgbox.h"
#include "platform/win/system.h"

// These handlers are kept apart from those of the controls, because CreateControls empties
// subscriptions_ and would drop them with it.
FGroup::FGroup() : ui::Form("FGroup") {
  formSubscriptions_.push_back(FormLoad.Add([this] { Form_Load(); }));
  formSubscriptions_.push_back(Activate.Add([this] { Form_Activate(); }));
  formSubscriptions_.push_back(KeyUp.Add([this](int16_t& k, int16_t& s) { Form_KeyUp(k, s); }));
}

void FGroup::CreateControls() {
  subscriptions_.clear();
  Move(0, 0, 4680, 2130);
  SetHelpContextID(kHelpContext);
  auto frame = Add<ui::Frame>("Frame1");
  frame->Move(120, 60, 4380, 1095);
  auto label = frame->Add<ui::Label>("lblGroupName");
  label->Move(120, 240, 4140, 255);
  auto name = frame->Add<ui::TextBox>("TxtName");
  name->Move(120, 540, 4140, 315);
  name->SetTabIndex(1);
  auto ok = Add<ui::CommandButton>("cmdOk");
  ok->Move(120, 1320, 1335, 375);
  ok->SetDefault(true);
  ok->SetTabIndex(2);
  auto cancelButton = Add<ui::CommandButton>("cmdCancel");
  cancelButton->Move(1620, 1320, 1335, 375);
  cancelButton->SetCancel(true);
  cancelButton->SetTabIndex(3);
  auto help = Add<ui::CommandButton>("cmdHelp");
  help->Move(3120, 1320, 1335, 375);
  help->SetTabIndex(4);
  for (const auto& w : std::initializer_list<std::shared_ptr<ui::Widget>>{ok, cancelButton, help})
    w->SetHelpContextID(kHelpContext);
  subscriptions_.push_back(name->Change.Add([this] { TxtName_Change(); }));
  subscriptions_.push_back(ok->Click.Add([this] { cmdOk_Click(); }));
  subscriptions_.push_back(cancelButton->Click.Add([this] { cmdCancel_Click(); }));
  subscriptions_.push_back(help->Click.Add([this] { cmdHelp_Click(); }));
}

std::shared_ptr<ui::Frame> FGroup::Frame1() { return Get<ui::Frame>("Frame1"); }
std::shared_ptr<ui::Label> FGroup::lblGroupName() { return Get<ui::Label>("lblGroupName"); }
std::shared_ptr<ui::TextBox> FGroup::TxtName() { return Get<ui::TextBox>("TxtName"); }
std::shared_ptr<ui::CommandButton> FGroup::cmdOk() { return Get<ui::CommandButton>("cmdOk"); }
std::shared_ptr<ui::CommandButton> FGroup::cmdCancel() { return Get<ui::CommandButton>("cmdCancel"); }
std::shared_ptr<ui::CommandButton> FGroup::cmdHelp() { return Get<ui::CommandButton>("cmdHelp"); }

void FGroup::Form_Load() {
  SetCaption(MResources::LoadResStringR(701));
  lblGroupName()->SetCaption(MResources::LoadResStringR(702));
  cmdOk()->SetCaption(MResources::LoadResStringR(703));
  cmdCancel()->SetCaption(MResources::LoadResStringR(704));
  cmdHelp()->SetCaption(MResources::LoadResStringR(705));
  cmdOk()->SetEnabled(!TxtName()->Text().empty());
}

void FGroup::Form_Activate() {
  cancel = true;
  cmdOk()->SetDefault(true);
  // cmdOk_Click falls back on this name only when SetStoredName was not called.
  originalName_ = TxtName()->Text();
}

void FGroup::Form_KeyUp(int16_t& KeyCode, int16_t&) {
  if (KeyCode == ui::key::Return && cmdOk()->Enabled()) cmdOk_Click();
}

void FGroup::TxtName_Change() {
  auto box = TxtName();
  std::string text = box->Text();
  if (text.find('.') != std::string::npos) {
    // The caret stays where the person typed, less the dots before it.
    const int32_t caret = box->SelStart();
    std::string cleaned;
    int32_t dotsBeforeCaret = 0, chars = 0;
    for (char c : text) {
      // The text is UTF-8 while the caret counts characters, so continuation bytes (10xxxxxx) are
      // not counted: "ä" is two bytes but adds 1 to chars.
      const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      if (c == '.') {
        // chars is the number of characters before this dot. For "ab.c.d" with the caret at 3, the
        // dot at 2 counts and the dot at 4 does not, so the caret ends at 3 - 1 = 2 in "abcd".
        if (chars < caret) ++dotsBeforeCaret;
      } else {
        cleaned += c;
      }
      if (starts) ++chars;
    }
    win::Beep();
    box->SetText(cleaned);  // raises Change again, now without dots
    box->SetSelStart(caret - dotsBeforeCaret);
    // The nested Change has already set OK for the cleaned text. Going on would set it from the
    // old text: for "." alone it would enable OK over an empty box.
    return;
  }
  cmdOk()->SetEnabled(!text.empty());
}

void FGroup::cmdOk_Click() {
  const std::string text = TxtName()->Text();
  if (text.empty()) return;
  // A change of letter case alone is a rename of the group itself, not a clash with a sibling. The
  // row's own name counts as unchanged: one shown without its dots is new and must be free.
  const std::string& unchanged = storedName_ ? *storedName_ : originalName_;
  // The tests stop at the first that holds, so TestName is asked only about a name that differs by
  // more than case. With "Menu.A" stored the box shows "MenuA", which differs, so TestName
  // decides. Without an Editinst only the first two tests can accept.
  bool accepted =
      text == unchanged || vb::TextEquals(text, unchanged) || (Editinst && Editinst->GroupNames()->TestName(text));
  if (!accepted) {
    MWindow::MsgBoxEx(MResources::LoadResStringR(707), win::vbOKOnly, "");
    if (TxtName()->IsShown() && TxtName()->IsUsable()) TxtName()->SetFocus();
    return;
  }
  // Set before Hide, which ends the modal Show in EditGroup; cancel is read there next.
  cancel = false;
  Hide();
}

void FGroup::cmdCancel_Click() {
  cancel = true;
  Hide();
}

void FGroup::cmdHelp_Click() { PressKey(ui::key::F1); }

namespace MGroup {

// A Null name becomes an empty one, which OK does not accept. A record without a Name field
// changes nothing and still returns True.
bool GroupRecordToDialog(db::Recordset& rs, FGroup& dlg) {
  try {
    for (const auto& f : rs.Fields()) {
      if (!vb::TextEquals(f->Name(), "Name")) continue;
      vb::Variant v = f->Value();
      auto box = dlg.TxtName();
      const std::string stored = v.IsNull() ? std::string() : vb::CStr(v);
      // Passed on before the box is filled, because the Change handler strips the dots there and
      // the row's real name could not be read back.
      dlg.SetStoredName(stored);
      box->SetText(stored);
      box->SelectAll();
    }
    return true;
  } catch (const vb::Error&) {
    return false;
  }
}

// Sets the field and leaves the saving to the caller, so True does not yet mean that the row is
// stored.
bool DialogToGroupRecord(db::Recordset& rs, FGroup& dlg) {
  try {
    for (const auto& f : rs.Fields())
      if (vb::TextEquals(f->Name(), "Name")) f->SetValue(vb::Variant(dlg.TxtName()->Text()));
    return true;
  } catch (const vb::Error&) {
    return false;
  }
}

void EditGroup(const db::RecordsetPtr& rs, const std::shared_ptr<CInstance>& Editinst) {
  bool renamable = true;
  vb::IgnoreFailure("a rename flag that cannot be read lets the dialog decide with the stored row",
                    [&] { renamable = vb::CBool(rs->Value("Rename")); });
  if (!renamable) {
    win::Beep();
    return;
  }
  auto dlg = std::make_shared<FGroup>();
  dlg->Editinst = Editinst;
  if (!GroupRecordToDialog(*rs, *dlg)) MWindow::MsgBoxEx(MResources::LoadResStringR(708), win::vbOKOnly, "");
  {
    MWindow::MsgBoxActiveScope modal;
    // The pointer from UD.lock() is a temporary that lasts until this statement ends, so the owner
    // stays alive while the dialog is open. An expired UD gives no owner.
    dlg->Show(ui::vbModal, Editinst ? Editinst->UD.lock().get() : nullptr);
  }
  if (!dlg->cancel) {
    bool written = DialogToGroupRecord(*rs, *dlg);
    if (written) {
      try {
        rs->Update();
      } catch (const vb::Error&) {
        written = false;
      }
    }
    if (!written) {
      MWindow::MsgBoxEx(MResources::LoadResStringR(709), win::vbOKOnly, "");
      vb::IgnoreFailure("the user is told already; a change that cannot be cancelled is dropped at the close", [&] {
        // A failure can come before an edit has begun or after it, so the edit mode decides
        // whether there is anything to cancel.
        if (rs->EditMode() != db::adEditNone) rs->CancelUpdate();
      });
    }
  }
  dlg->Unload();
}

}  // namespace MGroup

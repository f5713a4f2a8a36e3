#include "editor/mconfig_editor.h"

#include <initializer_list>

#include "editor/cinit.h"
#include "editor/msurfing_grid.h"
#include "frame/cinstance.h"
#include "frame/mhelp.h"
#include "frame/mresources.h"
#include "frame/mwindow.h"
#include "platform/ui/common_dialog.h"
#include "platform/ui/font.h"
#include "platform/ui/grid.h"
#include "platform/ui/keys.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"
#include "platform/vb/conversions.h"
#include "platform/win/msgbox.h"

namespace {

constexpr const char* kFillFailed = "Initialisierung Konfigurationsdialog fehlgegangen";
constexpr const char* kWriteBackFailed = "Zurückschreiben von Konfigurationsdialog fehlgegangen";
constexpr int16_t kTabKey = 9;

struct Page {
  const char* exist;
  const char* choosed;
  const char* bar;
  const char* existLabel;
  const char* choosedLabel;
};

constexpr Page kPages[] = {
    {"lstIdxTextColExist", "lstIdxTextColChoosed", "tbrIdxTextCol", "lblIdxTextColExist", "lblIdxTextColChoosed"},
    {"lstFontColExist", "lstFontColChoosed", "tbrFontCol", "lblFontcolExist", "lblFontColChoosed"},
    {"lstFontClassColExist", "lstFontClassColChoosed", "tbrFontClassCol", "lblFontClassColExist",
     "lblFontClassColChoosed"},
};

bool Ticked(const ui::CheckBox& box) { return box.Value() == ui::vbChecked; }

bool ReadBool(const CInit& inits, const char* key) {
  try {
    return vb::CBool(inits.ReadAValueFromCInits(key, vb::Variant(false)));
  } catch (const vb::Error&) {
    return false;
  }
}

void ShowFailure(const char* text) { MWindow::MsgBoxEx(text, win::vbOKOnly); }

// The split's view starts at its first displayed column: the column it started at before may be
// a hidden one that the new order puts after every displayed column, which scrolls them all out.
void ScrollToFirstDisplayed(ui::Split& split) {
  auto columns = split.Columns();
  for (int32_t position = 0; position < columns->Count(); ++position) {
    ui::ColumnPtr col = split.ColumnAtPosition(position);
    if (!col->Visible()) continue;
    split.SetLeftCol(col->ColIndex());
    return;
  }
}

}  // namespace

FConfigEditor::FConfigEditor() : ui::Form("FConfigEditor") {
  SetKeyPreview(true);
  formSubscriptions_.push_back(FormLoad.Add([this] { Form_Load(); }));
  formSubscriptions_.push_back(KeyDown.Add([this](int16_t& k, int16_t& s) { Form_KeyDown(k, s); }));
}

void FConfigEditor::CreateControls() {
  subscriptions_.clear();
  Move(0, 0, 6800, 5400);
  SetHelpContextID(kHelpContext);
  auto tab = Add<ui::TabControl>("tabConfig", 4);
  tab->Move(120, 120, 6560, 4500);
  auto general = tab->Page(0);
  general->Add<ui::Label>("lblEditorFont")->Move(240, 480, 1800, 255);
  general->Add<ui::TextBox>("txtEditorFont")->Move(2100, 450, 3600, 315);
  general->Add<ui::CommandButton>("cmdEditorFont")->Move(5760, 450, 400, 315);
  general->Add<ui::CheckBox>("chkDelQuestion")->Move(240, 1000, 5000, 315);
  general->Add<ui::CheckBox>("chkShowStatusBar")->Move(240, 1400, 5000, 315);
  general->Add<ui::CheckBox>("chkSaveOnExit")->Move(240, 1800, 5000, 315);
  for (int i = 0; i < 3; ++i) {
    const Page& p = kPages[i];
    auto page = tab->Page(i + 1);
    page->Add<ui::Label>(p.existLabel)->Move(240, 480, 2600, 255);
    auto exist = page->Add<ui::ListBox>(p.exist);
    exist->Move(240, 780, 2600, 3400);
    page->Add<ui::Label>(p.choosedLabel)->Move(3600, 480, 2600, 255);
    auto choosed = page->Add<ui::ListBox>(p.choosed);
    choosed->Move(3600, 780, 2600, 3400);
    auto bar = page->Add<ui::ButtonBar>(p.bar);
    bar->Move(2960, 780, 500, 2000);
    bar->AddButton("btnAdd", "", "Variable hinzufügen");
    bar->AddButton("btnDel", "", "Variable entfernen");
    bar->AddButton("btnUp", "", "Variable nach oben");
    bar->AddButton("btnDn", "", "Variable nach unten");
    ui::ListBox* e = exist.get();
    ui::ListBox* c = choosed.get();
    subscriptions_.push_back(exist->DblClick.Add([this, e, c] { MoveColumnListItem("btnAdd", *e, *c); }));
    subscriptions_.push_back(choosed->DblClick.Add([this, e, c] { MoveColumnListItem("btnDel", *e, *c); }));
    subscriptions_.push_back(
        bar->ButtonClick.Add([this, e, c](const ui::BarButtonPtr& b) { MoveColumnListItem(b->Key(), *e, *c); }));
  }
  auto ok = Add<ui::CommandButton>("cmdOk");
  ok->Move(2280, 4800, 1335, 375);
  ok->SetDefault(true);
  auto cancelButton = Add<ui::CommandButton>("cmdCancel");
  cancelButton->Move(3780, 4800, 1335, 375);
  cancelButton->SetCancel(true);
  auto help = Add<ui::CommandButton>("cmdHelp");
  help->Move(5280, 4800, 1335, 375);
  Add<ui::CommonDialog>("cdl");
  subscriptions_.push_back(ControlAs<ui::CommandButton>("cmdEditorFont")->Click.Add([this] { cmdEditorFont_Click(); }));
  subscriptions_.push_back(ok->Click.Add([this] { cmdOk_Click(); }));
  subscriptions_.push_back(cancelButton->Click.Add([this] { cmdCancel_Click(); }));
  subscriptions_.push_back(help->Click.Add([this] { cmdHelp_Click(); }));
}

std::shared_ptr<ui::TabControl> FConfigEditor::tabConfig() { return Get<ui::TabControl>("tabConfig"); }
std::shared_ptr<ui::TextBox> FConfigEditor::txtEditorFont() { return Get<ui::TextBox>("txtEditorFont"); }
std::shared_ptr<ui::CommandButton> FConfigEditor::cmdEditorFont() { return Get<ui::CommandButton>("cmdEditorFont"); }
std::shared_ptr<ui::CheckBox> FConfigEditor::chkDelQuestion() { return Get<ui::CheckBox>("chkDelQuestion"); }
std::shared_ptr<ui::CheckBox> FConfigEditor::chkShowStatusBar() { return Get<ui::CheckBox>("chkShowStatusBar"); }
std::shared_ptr<ui::CheckBox> FConfigEditor::chkSaveOnExit() { return Get<ui::CheckBox>("chkSaveOnExit"); }
std::shared_ptr<ui::ListBox> FConfigEditor::lstIdxTextColExist() { return Get<ui::ListBox>("lstIdxTextColExist"); }
std::shared_ptr<ui::ListBox> FConfigEditor::lstIdxTextColChoosed() { return Get<ui::ListBox>("lstIdxTextColChoosed"); }
std::shared_ptr<ui::ListBox> FConfigEditor::lstFontColExist() { return Get<ui::ListBox>("lstFontColExist"); }
std::shared_ptr<ui::ListBox> FConfigEditor::lstFontColChoosed() { return Get<ui::ListBox>("lstFontColChoosed"); }
std::shared_ptr<ui::ListBox> FConfigEditor::lstFontClassColExist() { return Get<ui::ListBox>("lstFontClassColExist"); }
std::shared_ptr<ui::ListBox> FConfigEditor::lstFontClassColChoosed() {
  return Get<ui::ListBox>("lstFontClassColChoosed");
}
std::shared_ptr<ui::ButtonBar> FConfigEditor::tbrIdxTextCol() { return Get<ui::ButtonBar>("tbrIdxTextCol"); }
std::shared_ptr<ui::ButtonBar> FConfigEditor::tbrFontCol() { return Get<ui::ButtonBar>("tbrFontCol"); }
std::shared_ptr<ui::ButtonBar> FConfigEditor::tbrFontClassCol() { return Get<ui::ButtonBar>("tbrFontClassCol"); }
std::shared_ptr<ui::CommandButton> FConfigEditor::cmdOk() { return Get<ui::CommandButton>("cmdOk"); }
std::shared_ptr<ui::CommandButton> FConfigEditor::cmdCancel() { return Get<ui::CommandButton>("cmdCancel"); }
std::shared_ptr<ui::CommandButton> FConfigEditor::cmdHelp() { return Get<ui::CommandButton>("cmdHelp"); }
std::shared_ptr<ui::CommonDialog> FConfigEditor::cdl() { return Get<ui::CommonDialog>("cdl"); }

void FConfigEditor::Form_Load() {
  cancel = true;
  SetCaption(MResources::LoadResStringR(1401));
  auto tab = tabConfig();
  tab->SetTabCaption(0, MResources::LoadResStringR(1402));
  tab->SetTabCaption(1, MResources::LoadResStringR(1406));
  tab->SetTabCaption(2, MResources::LoadResStringR(1410));
  tab->SetTabCaption(3, MResources::LoadResStringR(1411));
  ControlAs<ui::Label>("lblEditorFont")->SetCaption(MResources::LoadResStringR(1403));
  cmdEditorFont()->SetCaption("...");
  chkDelQuestion()->SetCaption(MResources::LoadResStringR(1404));
  chkShowStatusBar()->SetCaption(MResources::LoadResStringR(1405));
  chkSaveOnExit()->SetCaption(MResources::LoadResStringR(1414));
  for (const Page& p : kPages) {
    ControlAs<ui::Label>(p.existLabel)->SetCaption(MResources::LoadResStringR(1408));
    ControlAs<ui::Label>(p.choosedLabel)->SetCaption(MResources::LoadResStringR(1409));
  }
  cmdOk()->SetCaption(MResources::LoadResStringR(1417));
  cmdCancel()->SetCaption(MResources::LoadResStringR(1418));
  cmdHelp()->SetCaption(MResources::LoadResStringR(1419));
}

void FConfigEditor::Form_KeyDown(int16_t& KeyCode, int16_t& Shift) {
  if (KeyCode != kTabKey || (Shift & ui::key::CtrlMask) == 0) return;
  auto tab = tabConfig();
  if (ActiveControl() == tab.get()) return;
  // Ctrl+Tab turns to the next page and moves the focus into it.
  tab->SetFocus();
  tab->UserSelectTab((tab->Tab() + 1) % tab->Tabs());
  FocusNext();
  KeyCode = 0;
}

void FConfigEditor::cmdEditorFont_Click() {
  auto box = txtEditorFont();
  auto dialog = cdl();
  const ui::Font& f = box->GetFont()->Value();
  dialog->FontBold = f.Bold();
  dialog->FontItalic = f.italic;
  dialog->FontName = f.name;
  dialog->FontSize = f.SizePoints();
  dialog->FontStrikethru = f.strikethrough;
  dialog->FontUnderline = f.underline;
  dialog->Flags = 1;
  dialog->ShowFont();
  ui::Font chosen = f;
  chosen.SetBold(dialog->FontBold);
  chosen.italic = dialog->FontItalic;
  chosen.name = dialog->FontName;
  chosen.size = vb::CCur(vb::Variant(dialog->FontSize));
  chosen.strikethrough = dialog->FontStrikethru;
  chosen.underline = dialog->FontUnderline;
  box->SetFont(chosen);
  box->SetText(chosen.name);
}

void FConfigEditor::cmdOk_Click() {
  cancel = false;
  Hide();
}

void FConfigEditor::cmdCancel_Click() {
  cancel = true;
  Hide();
}

void FConfigEditor::cmdHelp_Click() { MHelp::ShowHelpContext(hWnd(), kHelpContext); }

void FConfigEditor::MoveColumnListItem(const std::string& Action, ui::ListBox& lstExist, ui::ListBox& lstChoosed) {
  auto moveAcross = [](ui::ListBox& from, ui::ListBox& to) {
    const int32_t i = from.ListIndex();
    if (i < 0) return;
    to.AddItem(from.List(i));
    from.RemoveItem(i);
    if (from.ListCount() == 0) return;
    from.SetListIndex(i < from.ListCount() ? i : from.ListCount() - 1);
  };
  auto swap = [&](int32_t i, int32_t j) {
    const std::string text = lstChoosed.List(i);
    lstChoosed.SetList(i, lstChoosed.List(j));
    lstChoosed.SetList(j, text);
    lstChoosed.SetListIndex(j);
  };
  const int32_t i = lstChoosed.ListIndex();
  if (Action == "btnAdd") {
    moveAcross(lstExist, lstChoosed);
  } else if (Action == "btnDel") {
    moveAcross(lstChoosed, lstExist);
  } else if (Action == "btnUp") {
    if (i > 0) swap(i, i - 1);
  } else if (Action == "btnDn") {
    if (i >= 0 && i < lstChoosed.ListCount() - 1) swap(i, i + 1);
  }
}

namespace MConfigEditor {

void CopyFont(const ui::Font& src, ui::Font& dst) {
  dst.name = src.name;
  dst.size = src.size;
  dst.charset = src.charset;
  dst.italic = src.italic;
  dst.strikethrough = src.strikethrough;
  dst.underline = src.underline;
  dst.weight = src.weight;
}

void FillColumnList(ui::Columns& columns, ui::ListBox& lstChoosed, ui::ListBox& lstExist, const CInit& inits,
                    const std::string& prefix) {
  for (int32_t c = 0; c < columns.Count(); ++c) {
    ui::ColumnPtr col = columns.Item(c);
    const std::string name = col->DataField().empty() ? col->Caption() : col->DataField();
    if (!inits.ParamExist(prefix + "\"" + name + "\").AllowSizing")) continue;
    if (!col->AllowSizing()) {
      lstExist.AddItem(col->Caption());
      continue;
    }
    const int32_t order = col->Order();
    int32_t at = -1;
    for (int32_t i = 0; i < lstChoosed.ListCount(); ++i)
      if (lstChoosed.ItemData(i) > order) {
        at = i;
        break;
      }
    const int32_t index = lstChoosed.AddItem(col->Caption(), at);
    lstChoosed.SetItemData(index, order);
  }
}

void ApplyColumnList(ui::Columns& columns, const ui::ListBox& lstChoosed) {
  for (int32_t c = 0; c < columns.Count(); ++c) {
    columns.Item(c)->SetAllowSizing(false);
    columns.Item(c)->SetVisible(false);
  }
  for (int32_t p = 0; p < lstChoosed.ListCount(); ++p)
    for (int32_t c = 0; c < columns.Count(); ++c) {
      ui::ColumnPtr col = columns.Item(c);
      if (col->Caption() != lstChoosed.List(p)) continue;
      col->SetAllowSizing(true);
      col->SetVisible(true);
      col->SetOrder(p);
    }
}

bool InitConfigEditor(const std::shared_ptr<CInstance>& Editinst, FConfigEditor& frm) {
  try {
    frm.Editinst = Editinst;
    CInstance& inst = *Editinst;
    ui::Font f = frm.txtEditorFont()->GetFont()->Value();
    CopyFont(inst.tdbF->Font()->Value(), f);
    frm.txtEditorFont()->SetFont(f);
    frm.txtEditorFont()->SetText(f.name);
    CInit& inits = *inst.inits;
    FillColumnList(*inst.tdbI->Splits(1)->Columns(), *frm.lstIdxTextColChoosed(), *frm.lstIdxTextColExist(), inits,
                   "Item(\"tdbI\").splits(1).Columns(");
    FillColumnList(*inst.tdbF->Splits(1)->Columns(), *frm.lstFontColChoosed(), *frm.lstFontColExist(), inits,
                   "Item(\"tdbF\").splits(1).Columns(");
    FillColumnList(*inst.tdbFC->Splits(1)->Columns(), *frm.lstFontClassColChoosed(), *frm.lstFontClassColExist(), inits,
                   "Item(\"tdbFC\").splits(1).Columns(");
    frm.chkSaveOnExit()->SetValue(ReadBool(inits, "SaveOnExit") ? ui::vbChecked : ui::vbUnchecked);
    frm.chkDelQuestion()->SetValue(ReadBool(inits, "RequestOnDelete") ? ui::vbChecked : ui::vbUnchecked);
    frm.chkShowStatusBar()->SetValue(inst.sb->Height() == FConfigEditor::kStatusBarHeight ? ui::vbChecked
                                                                                          : ui::vbUnchecked);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool WriteBackConfigEditor(const std::shared_ptr<CInstance>& Editinst, FConfigEditor& frm) {
  try {
    CInstance& inst = *Editinst;
    const ui::Font& chosen = frm.txtEditorFont()->GetFont()->Value();
    for (ui::Grid* grid : {inst.tdbF.get(), inst.tdbI.get(), inst.tdbFC.get()}) {
      ui::Font f = grid->Font()->Value();
      CopyFont(chosen, f);
      grid->Font()->Set(f);
    }
    ApplyColumnList(*inst.tdbF->Splits(1)->Columns(), *frm.lstFontColChoosed());
    ApplyColumnList(*inst.tdbI->Splits(1)->Columns(), *frm.lstIdxTextColChoosed());
    ApplyColumnList(*inst.tdbFC->Splits(1)->Columns(), *frm.lstFontClassColChoosed());
    for (ui::Grid* grid : {inst.tdbF.get(), inst.tdbI.get(), inst.tdbFC.get()})
      ScrollToFirstDisplayed(*grid->Splits(1));
    CInit& inits = *inst.inits;
    inits.GetInitFromControl("Item(\"tdbI\")");
    MSurfingGrid::SaveColumnOrder("TDBIColOrders", *inst.tdbI->Splits(1)->Columns(), inits);
    inits.GetInitFromControl("Item(\"tdbF\")");
    MSurfingGrid::SaveColumnOrder("TDBFColOrders", *inst.tdbF->Splits(1)->Columns(), inits);
    inits.GetInitFromControl("Item(\"tdbFC\")");
    MSurfingGrid::SaveColumnOrder("TDBFCColOrders", *inst.tdbFC->Splits(1)->Columns(), inits);
    inits.WriteAValueToCInits("SaveOnExit", vb::Variant(Ticked(*frm.chkSaveOnExit())));
    inits.WriteAValueToCInits("RequestOnDelete", vb::Variant(Ticked(*frm.chkDelQuestion())));
    inst.sb->SetHeight(Ticked(*frm.chkShowStatusBar()) ? FConfigEditor::kStatusBarHeight : 0);
    inits.GetInitFromControl("Item(\"sb\")");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void ShowConfigEditor(const std::shared_ptr<CInstance>& Editinst) {
  auto frm = std::make_shared<FConfigEditor>();
  frm->Load();
  if (!InitConfigEditor(Editinst, *frm)) {
    ShowFailure(kFillFailed);
    frm->Unload();
    return;
  }
  frm->Show(ui::vbModal, Editinst->UD.lock().get());
  if (!frm->cancel && !WriteBackConfigEditor(Editinst, *frm)) ShowFailure(kWriteBackFailed);
  frm->Editinst = nullptr;
  frm->Unload();
}

}  // namespace MConfigEditor

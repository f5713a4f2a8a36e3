/*
 * Builds the language dialog in code and keeps the choices in its controls. The locale is read
 * through SelectedLCID, the keyboard layout through SelectedKbLayout, and the editor font is the
 * font of txtFont itself. Form_Load sets captions and headings but adds no entries to the locale
 * combo or the layout list. OK and Cancel record the outcome in cancel and hide the form, so the
 * choices can be read after it closes.
 */
#include "model/flanguage_dialog.h"

#include "frame/mresources.h"
#include "model/mfont.h"
#include "model/mkeyboard_layout.h"
#include "platform/vb/conversions.h"
#include "platform/vb/strings.h"

// Held outside subscriptions_, which CreateControls clears; the load handler has to outlast that.
FLanguageDialog::FLanguageDialog() : ui::Form("FLanguageDialog") {
  loadSubscription_ = FormLoad.Add([this] { Form_Load(); });
}

void FLanguageDialog::CreateControls() {
  subscriptions_.clear();
  Move(0, 0, 6600, 5400);
  SetHelpContextID(kHelpContext);
  // Positions a control and gives it the form's help context in one step, so a control added
  // without it would lack the context.
  auto place = [](const std::shared_ptr<ui::Widget>& w, int32_t l, int32_t t, int32_t wd, int32_t h) {
    w->Move(l, t, wd, h);
    w->SetHelpContextID(kHelpContext);
  };
  place(Add<ui::Label>("lbllanguage"), 120, 120, 1800, 255);
  auto combo = Add<ui::ComboBox>("cmbLanguage");
  combo->SetStyle(2);
  place(combo, 120, 400, 6240, 315);
  place(Add<ui::Label>("lblScheme"), 120, 840, 3000, 255);
  place(Add<ui::Label>("lblkbLayout"), 3240, 840, 3000, 255);
  auto list = Add<ui::ListView>("lvwKbLayout");
  place(list, 120, 1120, 6240, 1800);
  list->SetView(3);
  // The headings start empty. Form_Load fills them by position, as columns 1 and 2, so the order
  // of these two calls matters.
  list->AddColumn("Scheme", "", 3100);
  list->AddColumn("Layout", "", 3100);
  auto configure = Add<ui::CommandButton>("cmdAddLangKb");
  place(configure, 120, 3000, 1500, 375);
  place(Add<ui::Label>("lblEditorFont"), 120, 3500, 1800, 255);
  place(Add<ui::Label>("lblFontName"), 120, 3780, 5500, 255);
  auto choose = Add<ui::CommandButton>("cmdChooseFont");
  choose->SetCaption("...");
  place(choose, 5880, 3740, 480, 315);
  auto font = Add<ui::TextBox>("txtFont");
  // The box takes no typing; it serves to show the chosen font and to hold it.
  font->SetLocked(true);
  place(font, 120, 4080, 6240, 315);
  auto ok = Add<ui::CommandButton>("cmdOk");
  ok->SetDefault(true);
  place(ok, 2400, 4560, 1200, 375);
  auto cancelButton = Add<ui::CommandButton>("cmdCancel");
  cancelButton->SetCancel(true);
  place(cancelButton, 3720, 4560, 1200, 375);
  place(Add<ui::CommandButton>("cmdHelp"), 5160, 4560, 1200, 375);

  subscriptions_.push_back(ok->Click.Add([this] { cmdOk_Click(); }));
  subscriptions_.push_back(cancelButton->Click.Add([this] { cmdCancel_Click(); }));
  subscriptions_.push_back(ControlAs<ui::CommandButton>("cmdHelp")->Click.Add([this] { cmdHelp_Click(); }));
  subscriptions_.push_back(choose->Click.Add([this] { cmdChooseFont_Click(); }));
  subscriptions_.push_back(configure->Click.Add([this] { cmdAddLangKb_Click(); }));
}

std::shared_ptr<ui::Label> FLanguageDialog::lbllanguage() { return Get<ui::Label>("lbllanguage"); }
std::shared_ptr<ui::ComboBox> FLanguageDialog::cmbLanguage() { return Get<ui::ComboBox>("cmbLanguage"); }
std::shared_ptr<ui::Label> FLanguageDialog::lblScheme() { return Get<ui::Label>("lblScheme"); }
std::shared_ptr<ui::Label> FLanguageDialog::lblkbLayout() { return Get<ui::Label>("lblkbLayout"); }
std::shared_ptr<ui::ListView> FLanguageDialog::lvwKbLayout() { return Get<ui::ListView>("lvwKbLayout"); }
std::shared_ptr<ui::CommandButton> FLanguageDialog::cmdAddLangKb() { return Get<ui::CommandButton>("cmdAddLangKb"); }
std::shared_ptr<ui::Label> FLanguageDialog::lblEditorFont() { return Get<ui::Label>("lblEditorFont"); }
std::shared_ptr<ui::Label> FLanguageDialog::lblFontName() { return Get<ui::Label>("lblFontName"); }
std::shared_ptr<ui::CommandButton> FLanguageDialog::cmdChooseFont() { return Get<ui::CommandButton>("cmdChooseFont"); }
std::shared_ptr<ui::TextBox> FLanguageDialog::txtFont() { return Get<ui::TextBox>("txtFont"); }
std::shared_ptr<ui::CommandButton> FLanguageDialog::cmdOk() { return Get<ui::CommandButton>("cmdOk"); }
std::shared_ptr<ui::CommandButton> FLanguageDialog::cmdCancel() { return Get<ui::CommandButton>("cmdCancel"); }
std::shared_ptr<ui::CommandButton> FLanguageDialog::cmdHelp() { return Get<ui::CommandButton>("cmdHelp"); }

// A negative ListIndex means that no entry is chosen, and ItemData must not be asked for it. An
// entry for German (Germany) would carry 1031 as its item data.
int32_t FLanguageDialog::SelectedLCID() {
  auto combo = cmbLanguage();
  return combo->ListIndex() < 0 ? 0 : combo->ItemData(combo->ListIndex());
}

// The key is one leading character followed by the layout number: "K1031" gives "1031" from
// position 2 on, and so 1031. A key without a number there gives 0, the same result as no
// selection.
int32_t FLanguageDialog::SelectedKbLayout() {
  auto item = lvwKbLayout()->SelectedItem();
  if (!item) return 0;
  double v = vb::Val(vb::Mid(item->Key(), 2));
  // Val returns a double, and casting one that does not fit into int32_t is undefined. The range
  // is therefore tested first: "K3000000000" lies above 2147483647 and gives 0.
  if (v < INT32_MIN || v > INT32_MAX) return 0;
  return static_cast<int32_t>(v);
}

void FLanguageDialog::Form_Load() {
  cancel = true;
  SetCaption(MResources::LoadResStringR(901));
  ControlAs<ui::Label>("lbllanguage")->SetCaption(MResources::LoadResStringR(909));
  ControlAs<ui::Label>("lblScheme")->SetCaption(MResources::LoadResStringR(902));
  ControlAs<ui::Label>("lblkbLayout")->SetCaption(MResources::LoadResStringR(903));
  auto list = ControlAs<ui::ListView>("lvwKbLayout");
  // Texts 902 and 903 serve twice, for the labels above the list and for its column headings, so
  // changing one of them changes both places.
  list->Column(1).text = MResources::LoadResStringR(902);
  list->Column(2).text = MResources::LoadResStringR(903);
  ControlAs<ui::CommandButton>("cmdAddLangKb")->SetCaption(MResources::LoadResStringR(905));
  ControlAs<ui::Label>("lblEditorFont")->SetCaption(MResources::LoadResStringR(904));
  ControlAs<ui::CommandButton>("cmdOk")->SetCaption(MResources::LoadResStringR(906));
  ControlAs<ui::CommandButton>("cmdCancel")->SetCaption(MResources::LoadResStringR(907));
  ControlAs<ui::CommandButton>("cmdHelp")->SetCaption(MResources::LoadResStringR(908));
}

void FLanguageDialog::cmdOk_Click() {
  // Cleared before Hide, so that code waiting for the form to close finds the outcome already set.
  cancel = false;
  Hide();
}

void FLanguageDialog::cmdCancel_Click() {
  cancel = true;
  Hide();
}

void FLanguageDialog::cmdHelp_Click() { PressKey(ui::key::F1); }

void FLanguageDialog::cmdChooseFont_Click() {
  auto box = txtFont();
  bool cancelled = false;
  // The box's present font is the starting choice. The cancelled result is not looked at: after
  // Cancel the font that comes back is the current one, and copying it changes nothing.
  ui::FontPtr chosen = MFont::ShowChooseFont(hWnd(), 0, box->GetFont(), cancelled);
  const ui::Font& f = chosen->Value();
  // A reference to the box's own font, so the assignments below change that font in place, field
  // by field, and the box keeps its font object. A new font attribute has to be added to this list
  // to be carried over.
  ui::Font& target = box->GetFont()->Value();
  // Bold travels with the weight.
  target.name = f.name;
  target.size = f.size;
  target.charset = f.charset;
  target.italic = f.italic;
  target.strikethrough = f.strikethrough;
  target.underline = f.underline;
  target.weight = f.weight;
  lblFontName()->SetCaption(MFont::FontDescription(chosen));
}

// The refill has to follow the panel call, or the list would show the layouts as they were before
// it. Clearing the list also drops the selection, so SelectedKbLayout gives 0 until a row is
// chosen again.
void FLanguageDialog::cmdAddLangKb_Click() {
  MKeyboardLayout::ShowInputLocalesControlPanel();
  auto list = lvwKbLayout();
  list->ClearItems();
  MKeyboardLayout::FillKeyboardLayouts(*list, 0);
}

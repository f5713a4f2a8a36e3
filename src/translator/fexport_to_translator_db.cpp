/*
 * Builds the export dialog's controls in code and keeps its choices consistent until the exporter
 * reads them. Loading creates the controls and their event handlers, and Form_Load then sets the
 * defaults. A click on the source combo box or an accepted check in either list leads to
 * UpdateLanguageLists, which works out both lists again from their current checks. cmdOk_Click
 * tests the choices, clears `cancel` and hides the form; the caller reads `cancel` first and then
 * the controls.
 */
#include "translator/fexport_to_translator_db.h"

#include "platform/win/system.h"
#include "translator/mtranslator_db.h"

// Form_Load looks controls up by name, so it depends on CreateControls having run before the load
// event.
FExportToTranslatorDB::FExportToTranslatorDB() : ui::Form("FExportToTranslatorDB") {
  loadSubscription_ = FormLoad.Add([this] { Form_Load(); });
}

void FExportToTranslatorDB::CreateControls() {
  // Drops the handlers of an earlier load before new controls get theirs. The load handler sits in
  // loadSubscription_, so this does not cut it off.
  subscriptions_.clear();
  SetCaption("Export in Übersetzerdatenbank");
  Move(0, 0, 7800, 6300);
  auto label = [this](const char* name, const char* caption, int32_t l, int32_t t, int32_t w) {
    auto lbl = Add<ui::Label>(name);
    lbl->SetCaption(caption);
    lbl->Move(l, t, w, 255);
  };
  auto languageList = [this](const char* name, int32_t l) {
    auto list = Add<ui::ListView>(name);
    list->SetCheckboxes(true);
    list->SetView(3);
    list->Move(l, 1200, 3600, 2400);
    list->AddColumn("Language", "", 3600);
    subscriptions_.push_back(list->ItemCheck.Add(
        [this, raw = list.get()](const ui::ListItemPtr& item) { lvwLanguages_ItemCheck(*raw, item); }));
  };
  label("lblSourceLanguage", "Ausgangssprache", 120, 120, 3600);
  auto combo = Add<ui::ComboBox>("cmbSourceLanguage");
  combo->SetStyle(2);
  combo->Move(120, 400, 3600, 315);
  subscriptions_.push_back(combo->Click.Add([this] { cmbSourceLanguage_Click(); }));
  label("lblTargetLanguage", "Übersetzungssprachen", 120, 920, 3600);
  languageList("lvwTargetLanguages", 120);
  label("lblHelpLanguages", "Hilfssprachen", 3960, 920, 3600);
  languageList("lvwHelpLanguages", 3960);
  label("lblTranslatorDBName", "Datenbankname", 120, 3720, 3600);
  Add<ui::TextBox>("txtTranslatorDBName")->Move(120, 4000, 6840, 315);
  auto choose = Add<ui::CommandButton>("cmdChooseTargetDB");
  choose->SetCaption("...");
  choose->Move(7080, 4000, 480, 315);
  subscriptions_.push_back(choose->Click.Add([this] { cmdChooseTargetDB_Click(); }));
  label("Label1", "Unicode-Wandlung", 120, 4440, 3600);
  auto frame = Add<ui::Frame>("fraExportToTranslatorDB");
  frame->Move(120, 4700, 7440, 720);
  const char* options[] = {"ZVTranslator (Wandlung)", "Toolbox (keine Wandlung)"};
  // The buttons share one name and differ by index: index 0 lies at 120 and index 1 at 120 + 3600
  // = 3720.
  for (int32_t i = 0; i < 2; ++i) {
    auto opt = frame->Add<ui::OptionButton>("optToolbox_Translator");
    opt->SetIndex(i);
    opt->SetCaption(options[i]);
    opt->Move(120 + i * 3600, 240, 3400, 315);
  }
  auto ok = Add<ui::CommandButton>("cmdOk");
  ok->SetCaption("OK");
  ok->SetDefault(true);
  ok->Move(4920, 5580, 1200, 375);
  subscriptions_.push_back(ok->Click.Add([this] { cmdOk_Click(); }));
  auto cancelButton = Add<ui::CommandButton>("cmdCancel");
  cancelButton->SetCaption("Abbrechen");
  cancelButton->SetCancel(true);
  cancelButton->Move(6240, 5580, 1320, 375);
  subscriptions_.push_back(cancelButton->Click.Add([this] { cmdCancel_Click(); }));
  Add<ui::CommonDialog>("cdl");
  Add<ui::ImageList>("iml")->Add("language");
}

// The accessors find a control by the name CreateControls gave it, so a rename has to be made in
// both places.
std::shared_ptr<ui::ComboBox> FExportToTranslatorDB::cmbSourceLanguage() {
  return Get<ui::ComboBox>("cmbSourceLanguage");
}
std::shared_ptr<ui::ListView> FExportToTranslatorDB::lvwTargetLanguages() {
  return Get<ui::ListView>("lvwTargetLanguages");
}
std::shared_ptr<ui::ListView> FExportToTranslatorDB::lvwHelpLanguages() {
  return Get<ui::ListView>("lvwHelpLanguages");
}
std::shared_ptr<ui::TextBox> FExportToTranslatorDB::txtTranslatorDBName() {
  return Get<ui::TextBox>("txtTranslatorDBName");
}
std::shared_ptr<ui::CommandButton> FExportToTranslatorDB::cmdChooseTargetDB() {
  return Get<ui::CommandButton>("cmdChooseTargetDB");
}
std::shared_ptr<ui::OptionButton> FExportToTranslatorDB::optToolbox_Translator(int32_t index) {
  // This accessor looks the button up by name and index through ControlAs, so it calls Load itself
  // first.
  Load();
  return ControlAs<ui::OptionButton>("optToolbox_Translator", index);
}
std::shared_ptr<ui::CommandButton> FExportToTranslatorDB::cmdOk() { return Get<ui::CommandButton>("cmdOk"); }
std::shared_ptr<ui::CommandButton> FExportToTranslatorDB::cmdCancel() { return Get<ui::CommandButton>("cmdCancel"); }
std::shared_ptr<ui::CommonDialog> FExportToTranslatorDB::cdl() { return Get<ui::CommonDialog>("cdl"); }

int32_t FExportToTranslatorDB::SourceLCID() {
  auto combo = cmbSourceLanguage();
  // A negative ListIndex means no selection. UpdateLanguageLists and cmdOk_Click both read the
  // resulting 0 as "no source".
  return combo->ListIndex() < 0 ? 0 : combo->ItemData(combo->ListIndex());
}

void FExportToTranslatorDB::Form_Load() {
  for (const char* name : {"lvwHelpLanguages", "lvwTargetLanguages"}) {
    auto list = ControlAs<ui::ListView>(name);
    // Columns count from 1 here. A list 3600 wide gets a column of 3700.
    list->Column(1).width = static_cast<float>(list->Width() + 100);
  }
  // Preselects the conversion; the exporter takes its Unicode setting from button 0 alone.
  optToolbox_Translator(0)->SetValue(true);
  cancel = true;
}

void FExportToTranslatorDB::UpdateLanguageLists() {
  const int32_t source = SourceLCID();
  const std::string sourceKey = source == 0 ? std::string() : "L" + std::to_string(source);
  // Works out one list from the checks in the other. With source 1031, item "L1031" is ghosted and
  // unchecked in both lists. An item that no longer meets either condition is released, but a
  // check it lost earlier does not come back.
  auto ghost = [&](ui::ListView& list, ui::ListView& other) {
    for (const auto& item : list.Items()) {
      // The other list may have no item of this key; then only the source language can ghost the
      // item.
      auto twin = other.FindItem(item->Key());
      bool ghosted = (twin && twin->Checked()) || item->Key() == sourceKey;
      item->SetGhosted(ghosted);
      if (ghosted) item->SetChecked(false);
    }
  };
  auto targets = lvwTargetLanguages();
  auto helps = lvwHelpLanguages();
  // The order matters: the second call sees the target checks left by the first. Were a language
  // checked in both lists, it would lose its target check here and keep its help check.
  ghost(*targets, *helps);
  ghost(*helps, *targets);
}

void FExportToTranslatorDB::cmbSourceLanguage_Click() { UpdateLanguageLists(); }

void FExportToTranslatorDB::lvwLanguages_ItemCheck(ui::ListView&, const ui::ListItemPtr& item) {
  if (item->Ghosted()) {
    win::Beep();
    // The check has to be undone, not just refused. If "L1033" is a target and its help check
    // stayed, the next update would find that check first and clear the target.
    item->SetChecked(false);
    return;
  }
  // Runs for a removed check too, which releases the same language in the other list.
  UpdateLanguageLists();
}

void FExportToTranslatorDB::cmdChooseTargetDB_Click() {
  auto dialog = cdl();
  auto box = txtTranslatorDBName();
  dialog->FileName = box->Text();
  bool chosen = false;
  try {
    chosen = dialog->ShowSave();
  } catch (const vb::Error&) {
    chosen = false;  // a dialog that fails counts as no choice
  }
  // Leaves before the path test, so a cancelled dialog neither beeps nor touches the text.
  if (!chosen) return;
  if (MTranslatorDB::IsUsableTranslatorPath(dialog->FileName, ProjectName)) {
    box->SetText(dialog->FileName);
  } else {
    win::Beep();
  }
}

void FExportToTranslatorDB::cmdOk_Click() {
  bool anyTarget = false;
  // Looks at the target list only; help languages are optional.
  for (const auto& item : lvwTargetLanguages()->Items()) anyTarget = anyTarget || item->Checked();
  if (!anyTarget) {
    MTranslatorDB::Message("Sie müssen mindestens eine Sprache als Übersetzungssprache auswählen");
    return;
  }
  if (SourceLCID() == 0) {
    MTranslatorDB::Message("Sie müssen eine Ausgangssprache auswählen");
    return;
  }
  const std::string path = txtTranslatorDBName()->Text();
  // The returned text is both result and reason: empty means the path can be used.
  if (std::string problem = MTranslatorDB::TranslatorPathProblem(path, ProjectName); !problem.empty()) {
    MTranslatorDB::Message("Die Übersetzerdatenbank " + path + " kann nicht geschrieben werden:\r\n" + problem);
    return;
  }
  // Reached only after all three tests have passed. Hide keeps the form loaded, because the
  // exporter still reads the path, languages and option from its controls before unloading it.
  cancel = false;
  Hide();
}

// `cancel` needs no change here: Form_Load set it, and cmdOk_Click clears it only when it hides
// the form.
void FExportToTranslatorDB::cmdCancel_Click() { Hide(); }

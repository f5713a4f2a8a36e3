/*
 * Lets the user name a translator database and shows which of its languages the project is still
 * waiting for. Every change of the path leads to UpdateControls, which compares the configuration
 * entries of the named file with those of the project and lists the languages on which both agree.
 * The event handlers call it through a wrapper that swallows errors, so a half-typed path does not
 * interrupt the user. cmdOk_Click tests the path again and reports acceptance through `cancel`.
 */
#include "translator/freimport_from_translator_db.h"

#include <filesystem>

#include "frame/cinstance.h"
#include "platform/vb/conversions.h"
#include "platform/win/file_system.h"
#include "platform/win/stored_text.h"
#include "platform/win/system.h"
#include "translator/mexport_to_translator_db.h"
#include "translator/mreimport_from_translator_db.h"
#include "translator/mtranslator_db.h"

namespace {

// The keys and values of a section as EnumEntries gives them; false for anything but that pair.
bool EntryLists(const vb::Variant& entries, std::vector<std::string>& keys, std::vector<std::string>& values) {
  // The shape is tested before anything is read: one dimension, bounds 0 to 1, and an array in
  // each of the two slots.
  if (!entries.IsArray()) return false;
  const vb::SafeArray& pair = entries.AsArray();
  if (pair.Dimensions() != 1 || pair.LBound() != 0 || pair.UBound() != 1) return false;
  if (!pair.At(0).IsArray() || !pair.At(1).IsArray()) return false;
  const vb::SafeArray& k = pair.At(0).AsArray();
  const vb::SafeArray& v = pair.At(1).AsArray();
  // The loops take their bounds from the arrays, so the lower bound need not be 0. Entries are
  // appended, so the caller passes empty vectors.
  for (int32_t i = k.LBound(); i <= k.UBound(); ++i) keys.push_back(vb::CStr(k.At(i)));
  for (int32_t i = v.LBound(); i <= v.UBound(); ++i) values.push_back(vb::CStr(v.At(i)));
  // UpdateControls reads keys[i] and values[i] as one entry, which holds only for equal lengths.
  // The vectors may already be filled when this returns false.
  return keys.size() == values.size();
}

}  // namespace

FReimportFromTranslatorDB::FReimportFromTranslatorDB() : ui::Form("FReimportFromTranslatorDB") {
  loadSubscription_ = FormLoad.Add([this] { Form_Load(); });
}

void FReimportFromTranslatorDB::CreateControls() {
  // The controls are made anew at each load, so handlers tied to the previous ones go first.
  subscriptions_.clear();
  SetCaption("Übersetzungsdatenbank reimportieren");
  Move(0, 0, 7200, 5200);
  auto label = Add<ui::Label>("lblTranslatorDBName");
  label->SetCaption("Datenbankname");
  label->Move(120, 120, 3600, 255);
  auto box = Add<ui::TextBox>("txtDatabaseName");
  box->Move(120, 400, 6240, 315);
  subscriptions_.push_back(box->Change.Add([this] { txtDatabaseName_Change(); }));
  auto choose = Add<ui::CommandButton>("cmdChooseDatabase");
  choose->SetCaption("...");
  choose->Move(6480, 400, 480, 315);
  subscriptions_.push_back(choose->Click.Add([this] { cmdChooseDatabase_Click(); }));
  auto listLabel = Add<ui::Label>("lblTargetLanguage");
  listLabel->SetCaption("Übersetzungssprachen");
  listLabel->Move(120, 840, 3600, 255);
  auto list = Add<ui::ListView>("lvwTargetLanguages");
  list->SetCheckboxes(true);
  list->SetView(3);
  list->Move(120, 1120, 6840, 3000);
  list->AddColumn("Target", "Übersetzungssprache", 3400);
  // This second column is filled as sub-item 1 in UpdateControls; the item's own text fills the
  // first.
  list->AddColumn("Source", "Ausgangssprache", 3400);
  auto ok = Add<ui::CommandButton>("cmdOk");
  ok->SetCaption("OK");
  ok->SetDefault(true);
  ok->Move(4320, 4320, 1200, 375);
  subscriptions_.push_back(ok->Click.Add([this] { cmdOk_Click(); }));
  auto cancelButton = Add<ui::CommandButton>("cmdCancel");
  cancelButton->SetCaption("Abbrechen");
  cancelButton->SetCancel(true);
  cancelButton->Move(5640, 4320, 1320, 375);
  subscriptions_.push_back(cancelButton->Click.Add([this] { cmdCancel_Click(); }));
  Add<ui::CommonDialog>("cdl");
  Add<ui::ImageList>("iml")->Add("language");
}

std::shared_ptr<ui::TextBox> FReimportFromTranslatorDB::txtDatabaseName() {
  return Get<ui::TextBox>("txtDatabaseName");
}
std::shared_ptr<ui::CommandButton> FReimportFromTranslatorDB::cmdChooseDatabase() {
  return Get<ui::CommandButton>("cmdChooseDatabase");
}
std::shared_ptr<ui::ListView> FReimportFromTranslatorDB::lvwTargetLanguages() {
  return Get<ui::ListView>("lvwTargetLanguages");
}
std::shared_ptr<ui::CommandButton> FReimportFromTranslatorDB::cmdOk() { return Get<ui::CommandButton>("cmdOk"); }
std::shared_ptr<ui::CommandButton> FReimportFromTranslatorDB::cmdCancel() {
  return Get<ui::CommandButton>("cmdCancel");
}
std::shared_ptr<ui::CommonDialog> FReimportFromTranslatorDB::cdl() { return Get<ui::CommonDialog>("cdl"); }

// Until cmdOk_Click accepts a path, closing the form in whatever way counts as cancelled.
void FReimportFromTranslatorDB::Form_Load() { cancel = true; }

void FReimportFromTranslatorDB::UpdateControls() {
  auto list = lvwTargetLanguages();
  // Cleared before any test, so each early return below leaves an empty list and not the languages
  // of the previous path.
  list->ClearItems();
  const std::string path = txtDatabaseName()->Text();
  try {
    // The length itself is not used; the call is made for the error it raises on a missing file,
    // which is the usual case while a path is being typed.
    win::FileLen(path);
  } catch (const vb::Error&) {
    return;  // no such file: nothing is pending for it
  }
  MTranslatorDB::ConfigFile file(path);
  // Editinst is null until the preparation sets it, and the project's path comes from it.
  if (!file.IsOpen() || !Editinst) return;
  vb::Variant fileEntries = file.Enum(MTranslatorDB::kSection);
  MTranslatorDB::ConfigFile project(Editinst->sProjectFile);
  vb::Variant projectEntries = project.Enum(MTranslatorDB::kSection);
  // Both sections have been read by now, so neither configuration stays open while the list is
  // built.
  project.Close();
  file.Close();
  std::vector<std::string> fileKeys, fileValues, projectKeys, projectValues;
  if (!EntryLists(fileEntries, fileKeys, fileValues) || !EntryLists(projectEntries, projectKeys, projectValues)) return;
  // The search starts from the project's languages, which gives the list its order. Entries that
  // name no language, such as the Unicode setting the export stores in the same section, produce
  // no row.
  for (const auto& [lcid, column] : MReimportFromTranslatorDB::ProjectLanguages(*Editinst)) {
    size_t j = 0;
    while (j < projectKeys.size() && projectKeys[j] != column) ++j;
    // The project has no export pending for this language.
    if (j == projectKeys.size()) continue;
    // Key and source must match in the same entry. If the project holds L1033 = L1031, a file with
    // L1033 = L1031 is listed, while one with L1033 = L1036 is not, since its texts were
    // translated from another source.
    size_t k = 0;
    while (k < fileKeys.size() && !(fileKeys[k] == column && fileValues[k] == projectValues[j])) ++k;
    if (k == fileKeys.size()) continue;
    auto item = list->AddItem(column, MExportToTranslatorDB::GetLanguageName(lcid));
    item->SetSmallIcon(1);
    const std::string& source = projectValues[j];
    // The stored value is a column name such as "L1031". It is turned into a locale ID for the
    // display name, and GetLanguageName falls back to "L1031" if the system knows no name.
    item->SetSubItem(1,
                     MExportToTranslatorDB::GetLanguageName(static_cast<int32_t>(win::LanguageColumnLocale(source))));
    // Keeps the source's column name itself, which the displayed language name would not give
    // back.
    item->SetTag(vb::Variant(source));
  }
}

// For the event handlers only; a direct caller of UpdateControls still gets the error.
void FReimportFromTranslatorDB::UpdateControlsIgnoringFailure() {
  try {
    UpdateControls();
  } catch (const vb::Error&) {
    return;  // the list keeps the languages found before the failure
  }
}

void FReimportFromTranslatorDB::txtDatabaseName_Change() { UpdateControlsIgnoringFailure(); }

void FReimportFromTranslatorDB::cmdChooseDatabase_Click() {
  auto dialog = cdl();
  auto box = txtDatabaseName();
  dialog->FileName = box->Text();
  if (dialog->FileName.empty()) {
    // The address of a function inside this component identifies the component's own module, whose
    // folder can differ from that of the running program.
    std::string own =
        win::GetModuleFileName(reinterpret_cast<const void*>(&MReimportFromTranslatorDB::ProjectLanguages));
    dialog->FileName = std::filesystem::path(own).parent_path().string();
  }
  bool chosen = false;
  try {
    chosen = dialog->ShowOpen();
  } catch (const vb::Error&) {
    chosen = false;  // a dialog that fails counts as no choice
  }
  if (chosen) {
    // A refused name leaves the box as it was, so the list still belongs to the path shown.
    if (MTranslatorDB::IsUsableTranslatorPath(dialog->FileName, ProjectName)) {
      box->SetText(dialog->FileName);
    } else {
      win::Beep();
    }
  }
  // Runs even if the text is unchanged or the dialog was cancelled, because the file behind the
  // same name may have changed meanwhile. Check marks are lost in that case too.
  UpdateControlsIgnoringFailure();
}

void FReimportFromTranslatorDB::cmdOk_Click() {
  const std::string path = txtDatabaseName()->Text();
  // The path is tested here again because it can be typed without using the chooser.
  if (std::string problem = MTranslatorDB::TranslatorPathProblem(path, ProjectName); !problem.empty()) {
    MTranslatorDB::Message("Die Übersetzerdatenbank " + path + " kann nicht gelesen werden:\r\n" + problem);
    return;
  }
  cancel = false;
  // The form is hidden, not unloaded, so the path and the checked languages can still be read.
  Hide();
}

void FReimportFromTranslatorDB::cmdCancel_Click() {
  // Set explicitly because Form_Load runs only at a load: a form shown again after an accepted OK
  // would otherwise still hold false.
  cancel = true;
  Hide();
}

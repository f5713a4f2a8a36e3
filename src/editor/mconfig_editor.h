#pragma once
// FConfigEditor: the options dialog (editor font, the displayed columns of the three grids and
// their order, confirm deletions, show the status line, save the settings on exit). MConfigEditor
// runs it for an editor instance.
//
// Rules:
// - The dialog is modal. OK applies the choices to the live grids and status bar and pulls the
//   resulting layout into the settings store; Cancel, and closing the window, change nothing. The
//   dialog writes no file: the settings file is written when the editor ends.
// - A page lists only the columns the settings store has an AllowSizing entry for: a sizable one
//   as displayed (in display order, equal positions in column order), any other as available. OK
//   hides every column of the split that is not displayed and numbers the displayed ones from 0
//   in list order; columns of the same caption go together.
// - The lists' buttons: "btnAdd" moves the selected available entry to the end of the displayed
//   list (double-click on an available entry the same), "btnDel" back (double-click on a displayed
//   entry), "btnUp"/"btnDn" swap the selected displayed entry with its neighbour. Without a
//   selection, on the first entry (up) or the last (down), nothing happens.
// - The status line counts as shown exactly at its built-in height (285); OK sets that height or 0.
// - The font dialog exchanges bold, italic, name, size, strike-through and underline; the
//   character set stays the font grid's.
// - A failure while filling shows "Initialisierung Konfigurationsdialog fehlgegangen" and changes
//   nothing; a failure while applying shows "Zurückschreiben von Konfigurationsdialog
//   fehlgegangen" and keeps what was applied before it.
// - The dialog and its controls carry the help context 10037.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/event.h"
#include "platform/ui/form.h"

class CInstance;
class CInit;
namespace ui {
class Columns;
class ButtonBar;
class CommonDialog;
struct Font;
}  // namespace ui

class FConfigEditor : public ui::Form {
 public:
  static constexpr int32_t kHelpContext = 10037;
  static constexpr int32_t kStatusBarHeight = 285;

  FConfigEditor();

  bool cancel = true;
  std::shared_ptr<CInstance> Editinst;

  std::shared_ptr<ui::TabControl> tabConfig();
  std::shared_ptr<ui::TextBox> txtEditorFont();
  std::shared_ptr<ui::CommandButton> cmdEditorFont();
  std::shared_ptr<ui::CheckBox> chkDelQuestion();
  std::shared_ptr<ui::CheckBox> chkShowStatusBar();
  std::shared_ptr<ui::CheckBox> chkSaveOnExit();
  std::shared_ptr<ui::ListBox> lstIdxTextColExist();
  std::shared_ptr<ui::ListBox> lstIdxTextColChoosed();
  std::shared_ptr<ui::ListBox> lstFontColExist();
  std::shared_ptr<ui::ListBox> lstFontColChoosed();
  std::shared_ptr<ui::ListBox> lstFontClassColExist();
  std::shared_ptr<ui::ListBox> lstFontClassColChoosed();
  std::shared_ptr<ui::ButtonBar> tbrIdxTextCol();
  std::shared_ptr<ui::ButtonBar> tbrFontCol();
  std::shared_ptr<ui::ButtonBar> tbrFontClassCol();
  std::shared_ptr<ui::CommandButton> cmdOk();
  std::shared_ptr<ui::CommandButton> cmdCancel();
  std::shared_ptr<ui::CommandButton> cmdHelp();
  std::shared_ptr<ui::CommonDialog> cdl();

  void Form_Load();
  void Form_KeyDown(int16_t& KeyCode, int16_t& Shift);
  void cmdEditorFont_Click();
  void cmdOk_Click();
  void cmdCancel_Click();
  void cmdHelp_Click();
  // Action is a button key: "btnAdd", "btnDel", "btnUp", "btnDn".
  void MoveColumnListItem(const std::string& Action, ui::ListBox& lstExist, ui::ListBox& lstChoosed);

 protected:
  void CreateControls() override;

 private:
  std::vector<ui::Subscription> subscriptions_;
  std::vector<ui::Subscription> formSubscriptions_;
};

namespace MConfigEditor {

void ShowConfigEditor(const std::shared_ptr<CInstance>& Editinst);
bool InitConfigEditor(const std::shared_ptr<CInstance>& Editinst, FConfigEditor& frm);
bool WriteBackConfigEditor(const std::shared_ptr<CInstance>& Editinst, FConfigEditor& frm);
// Name, size, character set, italic, strike-through, underline and weight (the weight carries bold).
void CopyFont(const ui::Font& src, ui::Font& dst);
void FillColumnList(ui::Columns& columns, ui::ListBox& lstChoosed, ui::ListBox& lstExist, const CInit& inits,
                    const std::string& prefix);
void ApplyColumnList(ui::Columns& columns, const ui::ListBox& lstChoosed);

}  // namespace MConfigEditor

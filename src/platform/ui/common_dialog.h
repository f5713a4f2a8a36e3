#pragma once
// The common dialogs (files and fonts) and the outside cell text editor, as services that a test
// scripts and the host shows; all go through the modal service (win::ModalService).
//
// Rules callers rely on:
// - CommonDialog.ShowOpen / ShowSave / ShowFont run one modal step (kind FileOpen, FileSave, Font)
//   with the dialog itself as subject: the answer sets FileName or the Font... members and returns
//   vbOK, or returns vbCancel to cancel. Without a script or handler the person cancels.
// - On cancel the members keep what they held before the dialog; with CancelError True a cancel
//   raises 32755 ("Cancel was selected."), otherwise the call just returns.
// - ChooseFont (the font dialog of the system) starts from a font and returns the chosen font, or
//   the starting font itself when the person cancels; `cancelled` tells which.
// - TextEditor is the outside component that edits a cell's text: EditWithParameters (text,
//   parameter names, locale, font) and EditPlain (text) run one modal step (kind TextEditor) with
//   a TextEditRequest as subject; the answer edits the request and returns vbOK to confirm. Only a
//   confirmation writes the request's text (and names) back into the caller's variables. Without a
//   script or handler the person cancels.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/font.h"
#include "platform/ui/widget.h"
#include "platform/win/msgbox.h"

namespace ui {

inline constexpr int32_t cdlCancel = 32755;
inline constexpr int32_t cdlCFScreenFonts = 1;

class CommonDialog : public Widget {
 public:
  explicit CommonDialog(std::string name) : Widget("CommonDialog", std::move(name)) {}

  std::string FileName;
  std::string Filter;
  std::string DialogTitle;
  std::string InitDir;
  int32_t Flags = 0;
  bool CancelError = false;
  std::string FontName = "Arial";
  double FontSize = 8;
  bool FontBold = false;
  bool FontItalic = false;
  bool FontUnderline = false;
  bool FontStrikethru = false;

  // True when the person confirmed.
  bool ShowOpen();
  bool ShowSave();
  bool ShowFont();

  bool CanTakeFocus() const override { return false; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
  vb::Variant Invoke(std::string_view name, std::span<vb::Variant> args = {}) override;
  std::string Describe() const override;

 private:
  bool Run(win::ModalKind kind);
};

// The system's font dialog: owner window, starting font.
Font ChooseFont(win::HWND owner, const Font& start, bool& cancelled);

class TextEditRequest : public vb::Object {
 public:
  std::string Text;
  vb::Variant ParamNames;  // Null when the text has none
  int32_t LCID = 0;
  Font TextFont;
  bool WithParameters = false;

  std::string TypeName() const override { return "TextEditRequest"; }
  vb::Variant GetProperty(std::string_view name, std::span<const vb::Variant> args = {}) override;
  void LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args = {}) override;
};

class TextEditor {
 public:
  // True when the person confirmed; then `text` and `paramNames` hold the edited values.
  static bool EditWithParameters(std::string& text, vb::Variant& paramNames, int32_t lcid, const Font& font);
  static bool EditPlain(std::string& text);
};

// A test's answers for the next dialog of a kind: a file chosen (FileOpen, FileSave), or a cancel
// (any kind).
void QueueFileChoice(win::ModalKind kind, std::string fileName);
void QueueCancel(win::ModalKind kind);

}  // namespace ui

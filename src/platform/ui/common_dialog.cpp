/*
 * Shows file, font and text-editor dialogs by running a modal request through win::ModalService
 * and taking back the outcome. Each request carries an object as its subject; an answer may change
 * that object, and the caller's values are overwritten only after vbOK. CommonDialog and
 * TextEditRequest also give access to their values by name, passing names they do not handle to
 * the base class. Queued answers work on the same subject, to put in a file name, or just cancel.
 */
#include "platform/ui/common_dialog.h"

namespace ui {

// CancelError is not copied, because it is read from this object after the dialog. A cancel gives
// false, or raises cdlCancel if CancelError is set.
bool CommonDialog::Run(win::ModalKind kind) {
  // The dialog works on a copy: a cancel leaves the members as they were.
  auto work = std::make_shared<CommonDialog>(Name());
  work->FileName = FileName;
  work->Filter = Filter;
  work->DialogTitle = DialogTitle;
  work->InitDir = InitDir;
  work->Flags = Flags;
  work->FontName = FontName;
  work->FontSize = FontSize;
  work->FontBold = FontBold;
  work->FontItalic = FontItalic;
  work->FontUnderline = FontUnderline;
  work->FontStrikethru = FontStrikethru;
  win::ModalRequest request;
  request.kind = kind;
  request.prompt = DialogTitle.empty() ? std::string(win::ModalKindName(kind)) : DialogTitle;
  request.subject = work;
  request.defaultResult = win::vbCancel;
  int32_t result = win::ModalService::Current().Run(request);
  if (result != win::vbOK) {
    if (CancelError) vb::Raise(cdlCancel, "Cancel was selected.");
    return false;
  }
  // Filter, DialogTitle and InitDir are not taken back, so a change an answer makes to them in the
  // copy is lost.
  FileName = work->FileName;
  FontName = work->FontName;
  FontSize = work->FontSize;
  FontBold = work->FontBold;
  FontItalic = work->FontItalic;
  FontUnderline = work->FontUnderline;
  FontStrikethru = work->FontStrikethru;
  Flags = work->Flags;
  return true;
}

bool CommonDialog::ShowOpen() { return Run(win::ModalKind::FileOpen); }
bool CommonDialog::ShowSave() { return Run(win::ModalKind::FileSave); }
bool CommonDialog::ShowFont() { return Run(win::ModalKind::Font); }

vb::Variant CommonDialog::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "FileName")) return FileName;
  if (SameName(name, "Filter")) return Filter;
  if (SameName(name, "DialogTitle")) return DialogTitle;
  if (SameName(name, "InitDir")) return InitDir;
  if (SameName(name, "Flags")) return Flags;
  if (SameName(name, "CancelError")) return CancelError;
  if (SameName(name, "FontName")) return FontName;
  if (SameName(name, "FontSize")) return FontSize;
  if (SameName(name, "FontBold")) return FontBold;
  if (SameName(name, "FontItalic")) return FontItalic;
  if (SameName(name, "FontUnderline")) return FontUnderline;
  if (SameName(name, "FontStrikethru")) return FontStrikethru;
  return Widget::GetProperty(name, args);
}

void CommonDialog::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "FileName")) {
    FileName = ToText(value);
    return;
  }
  if (SameName(name, "Filter")) {
    Filter = ToText(value);
    return;
  }
  if (SameName(name, "DialogTitle")) {
    DialogTitle = ToText(value);
    return;
  }
  if (SameName(name, "InitDir")) {
    InitDir = ToText(value);
    return;
  }
  if (SameName(name, "Flags")) {
    Flags = ToLong(value);
    return;
  }
  if (SameName(name, "CancelError")) {
    CancelError = ToBool(value);
    return;
  }
  if (SameName(name, "FontName")) {
    FontName = ToText(value);
    return;
  }
  if (SameName(name, "FontSize")) {
    FontSize = ToDouble(value);
    return;
  }
  if (SameName(name, "FontBold")) {
    FontBold = ToBool(value);
    return;
  }
  if (SameName(name, "FontItalic")) {
    FontItalic = ToBool(value);
    return;
  }
  if (SameName(name, "FontUnderline")) {
    FontUnderline = ToBool(value);
    return;
  }
  if (SameName(name, "FontStrikethru")) {
    FontStrikethru = ToBool(value);
    return;
  }
  Widget::LetProperty(name, value, args);
}

// Calls by name drop the Boolean result, so such a caller learns of a cancel through the error
// raised under CancelError or by finding the values unchanged.
vb::Variant CommonDialog::Invoke(std::string_view name, std::span<vb::Variant> args) {
  if (SameName(name, "ShowOpen")) {
    ShowOpen();
    return {};
  }
  if (SameName(name, "ShowSave")) {
    ShowSave();
    return {};
  }
  if (SameName(name, "ShowFont")) {
    ShowFont();
    return {};
  }
  return Widget::Invoke(name, args);
}

std::string CommonDialog::Describe() const { return "CommonDialog " + Name() + " " + Quote(FileName); }

// Runs the font dialog on a temporary CommonDialog and builds the result from a copy of start, so
// fields the dialog does not handle keep their values. A cancel returns start itself.
Font ChooseFont(win::HWND, const Font& start, bool& cancelled) {
  auto dialog = std::make_shared<CommonDialog>("ChooseFont");
  dialog->FontName = start.name;
  dialog->FontSize = start.SizePoints();
  dialog->FontBold = start.Bold();
  dialog->FontItalic = start.italic;
  dialog->FontUnderline = start.underline;
  dialog->FontStrikethru = start.strikethrough;
  dialog->Flags = cdlCFScreenFonts;
  cancelled = !dialog->ShowFont();
  if (cancelled) return start;
  Font chosen = start;
  chosen.name = dialog->FontName;
  // Currency holds a scaled integer. Adding 0.5 before the cast rounds instead of truncating: at a
  // scale of 10000, 8.25 points become 82500 even if the product falls just short of it.
  chosen.size = vb::Currency{static_cast<int64_t>(dialog->FontSize * vb::Currency::kScale + 0.5)};
  // SetBold runs only when the choice differs; otherwise whatever start holds for its boldness
  // stays untouched.
  if (dialog->FontBold != start.Bold()) chosen.SetBold(dialog->FontBold);
  chosen.italic = dialog->FontItalic;
  chosen.underline = dialog->FontUnderline;
  chosen.strikethrough = dialog->FontStrikethru;
  return chosen;
}

vb::Variant TextEditRequest::GetProperty(std::string_view name, std::span<const vb::Variant> args) {
  if (SameName(name, "Text")) return Text;
  if (SameName(name, "ParamNames")) return ParamNames;
  if (SameName(name, "LCID")) return LCID;
  if (SameName(name, "WithParameters")) return WithParameters;
  if (SameName(name, "Font")) return vb::Variant(std::make_shared<FontObject>(TextFont));
  return vb::Object::GetProperty(name, args);
}

// Only Text and ParamNames can be set by name here; LCID, WithParameters and Font are readable
// above, but a write to them goes to the base class.
void TextEditRequest::LetProperty(std::string_view name, const vb::Variant& value, std::span<const vb::Variant> args) {
  if (SameName(name, "Text")) {
    Text = ToText(value);
    return;
  }
  if (SameName(name, "ParamNames")) {
    ParamNames = value;
    return;
  }
  vb::Object::LetProperty(name, value, args);
}

namespace {

bool RunEditor(const std::shared_ptr<TextEditRequest>& request) {
  win::ModalRequest step;
  step.kind = win::ModalKind::TextEditor;
  step.prompt = request->Text;
  step.subject = request;
  step.defaultResult = win::vbCancel;
  return win::ModalService::Current().Run(step) == win::vbOK;
}

}  // namespace

// Both references are written only after vbOK, so a cancel leaves the caller's text and paramNames
// as they were.
bool TextEditor::EditWithParameters(std::string& text, vb::Variant& paramNames, int32_t lcid, const Font& font) {
  auto request = std::make_shared<TextEditRequest>();
  request->Text = text;
  request->ParamNames = paramNames;
  request->LCID = lcid;
  request->TextFont = font;
  request->WithParameters = true;
  if (!RunEditor(request)) return false;
  text = request->Text;
  paramNames = request->ParamNames;
  return true;
}

bool TextEditor::EditPlain(std::string& text) {
  auto request = std::make_shared<TextEditRequest>();
  request->Text = text;
  // The request carries Null for the names, and whatever an answer leaves in ParamNames is not
  // read back.
  request->ParamNames = vb::Variant(vb::Null);
  if (!RunEditor(request)) return false;
  text = request->Text;
  return true;
}

void QueueFileChoice(win::ModalKind kind, std::string fileName) {
  // The name is captured by value because the answer can run after this function has returned.
  win::ModalService::Current().QueueAnswer(kind, [fileName](win::ModalRequest& r) {
    auto* d = dynamic_cast<CommonDialog*>(r.subject.get());
    // A subject of another type, such as a TextEditRequest, raises here instead of reporting OK
    // for a name that went nowhere.
    if (!d) vb::Raise(vb::err::TypeMismatch, "a file choice met " + r.prompt);
    d->FileName = fileName;
    return win::vbOK;
  });
}

// With this answer CommonDialog::Run returns false or raises cdlCancel, and the text editor calls
// return false.
void QueueCancel(win::ModalKind kind) {
  win::ModalService::Current().QueueAnswer(kind, [](win::ModalRequest&) { return win::vbCancel; });
}

}  // namespace ui

#pragma once
// The one service every modal step goes through: message boxes, modal forms, the common dialogs
// and the outside text editor.
//
// Rules callers rely on:
// - Run answers a request, in this order: the next scripted answer a test queued; else the handler
//   the host installed (it shows the step to a person and returns the answer, or nullopt to leave
//   it to the default); else the default. Every request is logged with its answer and who gave it.
// - The default of a message box is its default button (vbDefaultButton1..4 among the buttons of
//   its button set); a step of another kind gives the request's own `defaultResult` (the dialogs
//   set it to what closing them gives: cancel).
// - A scripted answer meant for one kind of step that meets another kind, or a message-box answer
//   that is none of the box's buttons, raises 5 with a description naming both: a test's script
//   that is out of step fails where it goes wrong.
// - An empty message-box title shows the application title (SetApplicationTitle).
// - Depth counts the modal steps open now (a message box raised inside a scripted dialog is depth
//   2); it is back to its old value on every way out, exceptions included.
// - A host handler that takes a modal form (kind Form) runs the loop (RunMessageLoop) until the
//   form is hidden and then returns; a scripted answer does the same by driving the form directly.
// - State is per thread; Reset (or a ModalScope) drops the queue, the handler, the log and the
//   application title.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/variant.h"

namespace win {

// Buttons.
inline constexpr int32_t vbOKOnly = 0;
inline constexpr int32_t vbOKCancel = 1;
inline constexpr int32_t vbAbortRetryIgnore = 2;
inline constexpr int32_t vbYesNoCancel = 3;
inline constexpr int32_t vbYesNo = 4;
inline constexpr int32_t vbRetryCancel = 5;
// Icons.
inline constexpr int32_t vbCritical = 16;
inline constexpr int32_t vbQuestion = 32;
inline constexpr int32_t vbExclamation = 48;
inline constexpr int32_t vbInformation = 64;
// Default button.
inline constexpr int32_t vbDefaultButton1 = 0;
inline constexpr int32_t vbDefaultButton2 = 256;
inline constexpr int32_t vbDefaultButton3 = 512;
inline constexpr int32_t vbDefaultButton4 = 768;
inline constexpr int32_t vbSystemModal = 4096;
inline constexpr int32_t vbMsgBoxHelpButton = 16384;
// Results.
inline constexpr int32_t vbOK = 1;
inline constexpr int32_t vbCancel = 2;
inline constexpr int32_t vbAbort = 3;
inline constexpr int32_t vbRetry = 4;
inline constexpr int32_t vbIgnore = 5;
inline constexpr int32_t vbYes = 6;
inline constexpr int32_t vbNo = 7;

enum class ModalKind { MessageBox, Form, FileOpen, FileSave, Font, TextEditor };
std::string_view ModalKindName(ModalKind kind);

// The results a button set offers, in button order (vbYesNoCancel: Yes, No, Cancel).
std::vector<int32_t> ButtonResults(int32_t buttons);
// The result of the box's default button.
int32_t DefaultButtonResult(int32_t buttons);
// "OK", "Cancel", "Yes", ... for a result.
std::string_view ResultName(int32_t result);

struct ModalRequest {
  ModalKind kind = ModalKind::MessageBox;
  std::string prompt;  // the message; the form's caption; the dialog's title
  int32_t buttons = 0;
  std::string title;
  std::string helpFile;
  int32_t context = 0;
  // What the step works on: the form shown modally, the common dialog, the text-edit request.
  vb::ObjectPtr subject;
  int32_t defaultResult = 0;
};

struct ModalRecord {
  ModalKind kind;
  std::string prompt;
  std::string title;
  int32_t buttons = 0;
  int32_t context = 0;
  int32_t result = 0;
  std::string answeredBy;  // "script", "host" or "default"
};

using ModalAnswer = std::function<int32_t(ModalRequest&)>;
using ModalHandler = std::function<std::optional<int32_t>(ModalRequest&)>;

class ModalService {
 public:
  static ModalService& Current();

  // A fixed answer to the next message box.
  void QueueAnswer(int32_t result);
  // A scripted answer to the next step of that kind; the callback acts inside the step (clicks
  // the form's buttons, sets a file name) and returns the step's result.
  void QueueAnswer(ModalKind kind, ModalAnswer answer);
  size_t PendingAnswers() const { return queue_.size(); }

  void SetHandler(ModalHandler handler) { handler_ = std::move(handler); }
  bool HasHandler() const { return static_cast<bool>(handler_); }

  int32_t Run(ModalRequest& request);

  const std::vector<ModalRecord>& Log() const { return log_; }
  // One line per step: "MessageBox [title] prompt -> Yes (script)".
  std::string LogText() const;
  void ClearLog() { log_.clear(); }

  int Depth() const { return depth_; }

  void SetApplicationTitle(std::string title) { appTitle_ = std::move(title); }
  const std::string& ApplicationTitle() const { return appTitle_; }

  void Reset();

 private:
  struct Scripted {
    std::optional<ModalKind> kind;  // none: a fixed message-box result
    int32_t fixed = 0;
    ModalAnswer answer;
  };
  std::deque<Scripted> queue_;
  ModalHandler handler_;
  std::vector<ModalRecord> log_;
  int depth_ = 0;
  std::string appTitle_;
};

// The original's MsgBox: through the modal service; returns the result code.
int32_t MsgBox(std::string_view prompt, int32_t buttons = vbOKOnly, std::string_view title = {},
               std::string_view helpFile = {}, int32_t context = 0);

class ModalScope {
 public:
  ModalScope() { ModalService::Current().Reset(); }
  ~ModalScope() { ModalService::Current().Reset(); }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace win

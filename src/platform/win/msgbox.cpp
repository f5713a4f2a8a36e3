/*
 * Answers modal steps without drawing anything: a caller fills a ModalRequest (MsgBox does so for
 * message boxes) and Run turns it into a result code. The code comes from a queued script entry,
 * the installed handler or the default, and for a message box it is checked against the button set
 * before it is logged. Queue, handler, log, depth and title belong to one service per thread, so
 * an answer must be queued on the thread that runs the step.
 */
#include "platform/win/msgbox.h"

#include <algorithm>

namespace win {

std::string_view ModalKindName(ModalKind kind) {
  switch (kind) {
    case ModalKind::MessageBox:
      return "MessageBox";
    case ModalKind::Form:
      return "Form";
    case ModalKind::FileOpen:
      return "FileOpen";
    case ModalKind::FileSave:
      return "FileSave";
    case ModalKind::Font:
      return "Font";
    case ModalKind::TextEditor:
      return "TextEditor";
  }
  return "?";
}

// The low three bits pick the set, so icon and default-button flags do not disturb it; 6 and 7
// count as a lone OK. The list is never empty, which DefaultButtonResult needs for front().
std::vector<int32_t> ButtonResults(int32_t buttons) {
  switch (buttons & 7) {
    case vbOKCancel:
      return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
      return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
      return {vbYes, vbNo, vbCancel};
    case vbYesNo:
      return {vbYes, vbNo};
    case vbRetryCancel:
      return {vbRetry, vbCancel};
    default:
      return {vbOK};
  }
}

int32_t DefaultButtonResult(int32_t buttons) {
  std::vector<int32_t> results = ButtonResults(buttons);
  // Bits 8 and 9 hold the index: vbYesNo + vbDefaultButton2 is 260, whose set is {vbYes, vbNo} and
  // whose index is 1, so the result is vbNo.
  size_t index = static_cast<size_t>((buttons >> 8) & 3);
  // A default button beyond the set falls back to the first, as the system does.
  return index < results.size() ? results[index] : results.front();
}

std::string_view ResultName(int32_t result) {
  switch (result) {
    case vbOK:
      return "OK";
    case vbCancel:
      return "Cancel";
    case vbAbort:
      return "Abort";
    case vbRetry:
      return "Retry";
    case vbIgnore:
      return "Ignore";
    case vbYes:
      return "Yes";
    case vbNo:
      return "No";
    default:
      return {};
  }
}

ModalService& ModalService::Current() {
  thread_local ModalService service;
  return service;
}

void ModalService::QueueAnswer(int32_t result) { queue_.push_back(Scripted{ModalKind::MessageBox, result, {}}); }

void ModalService::QueueAnswer(ModalKind kind, ModalAnswer answer) {
  queue_.push_back(Scripted{kind, 0, std::move(answer)});
}

namespace {

struct DepthGuard {
  int& depth;
  explicit DepthGuard(int& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
};

std::string Describe(const ModalRequest& r) { return std::string(ModalKindName(r.kind)) + " \"" + r.prompt + "\""; }

}  // namespace

int32_t ModalService::Run(ModalRequest& request) {
  if (request.kind == ModalKind::MessageBox && request.title.empty()) request.title = appTitle_;
  DepthGuard guard(depth_);
  int32_t result = 0;
  std::string by;
  if (!queue_.empty()) {
    // The entry leaves the queue before its callback runs, so a message box raised inside the
    // callback takes the next entry. An entry of the wrong kind is used up too.
    Scripted s = std::move(queue_.front());
    queue_.pop_front();
    if (s.kind && *s.kind != request.kind)
      vb::Raise(vb::err::InvalidProcedureCall,
                "scripted answer for " + std::string(ModalKindName(*s.kind)) + " met " + Describe(request));
    result = s.answer ? s.answer(request) : s.fixed;
    by = "script";
  } else if (handler_) {
    // The call goes through a copy, so a handler that replaces or clears handler_ while it runs
    // does not destroy the function being executed.
    ModalHandler handler = handler_;
    if (std::optional<int32_t> r = handler(request)) {
      result = *r;
      by = "host";
    }
  }
  if (by.empty()) {
    result = request.kind == ModalKind::MessageBox ? DefaultButtonResult(request.buttons) : request.defaultResult;
    by = "default";
  }
  if (request.kind == ModalKind::MessageBox) {
    auto allowed = ButtonResults(request.buttons);
    if (std::find(allowed.begin(), allowed.end(), result) == allowed.end())
      vb::Raise(vb::err::InvalidProcedureCall,
                "answer " + std::to_string(result) + " is no button of " + Describe(request));
  }
  // Written once the answer is known: a nested step is logged before the step around it, and a
  // step that raises leaves no record.
  log_.push_back(
      ModalRecord{request.kind, request.prompt, request.title, request.buttons, request.context, result, by});
  return result;
}

std::string ModalService::LogText() const {
  std::string out;
  for (const ModalRecord& r : log_) {
    out += ModalKindName(r.kind);
    out += " [" + r.title + "] " + r.prompt + " -> ";
    // The names fit message-box codes only; a 1 from a file dialog is printed as "1", not "OK".
    std::string_view name = r.kind == ModalKind::MessageBox ? ResultName(r.result) : std::string_view{};
    out += name.empty() ? std::to_string(r.result) : std::string(name);
    out += " (" + r.answeredBy + ")\n";
  }
  return out;
}

void ModalService::Reset() {
  queue_.clear();
  handler_ = nullptr;
  log_.clear();
  depth_ = 0;
  appTitle_.clear();
}

int32_t MsgBox(std::string_view prompt, int32_t buttons, std::string_view title, std::string_view helpFile,
               int32_t context) {
  ModalRequest request;
  request.kind = ModalKind::MessageBox;
  request.prompt = std::string(prompt);
  request.buttons = buttons;
  request.title = std::string(title);
  request.helpFile = std::string(helpFile);
  request.context = context;
  return ModalService::Current().Run(request);
}

}  // namespace win

#pragma once
// Failures dropped on purpose, and steps that run on every way out of a scope.
//
// Rules this file guarantees:
// - IgnoreFailure(reason, step) runs the step and drops whatever it throws: the reason says in one
//   line why losing that failure is right (a destructor that must not throw, a best-effort clean-up
//   after an error that is reported already). It never throws itself; it answers whether the step
//   ran without a failure. It is the one way to swallow an error: there are no empty catch blocks.
// - ScopeGuard runs its step when the scope ends, however it ends (return, exception), unless
//   Dismiss was called. The step runs from a destructor, so it must not throw; a step that can
//   fail goes through IgnoreFailure inside it.
#include <string_view>
#include <utility>

namespace vb {

template <class F>
bool IgnoreFailure(std::string_view reason, F&& step) noexcept {
  (void)reason;  // read by people, not by the program
  try {
    std::forward<F>(step)();
    return true;
  } catch (...) {
    return false;
  }
}

template <class F>
class [[nodiscard]] ScopeGuard {
 public:
  explicit ScopeGuard(F step) : step_(std::move(step)) {}
  ~ScopeGuard() {
    if (active_) step_();
  }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

  // The step will not run.
  void Dismiss() noexcept { active_ = false; }

 private:
  F step_;
  bool active_ = true;  // false after Dismiss
};

}  // namespace vb

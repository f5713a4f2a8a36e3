#pragma once
// Events of widgets: callbacks held by the raiser.
//
// Rules callers rely on:
// - Handlers run in the order they were added. Arguments the original passed by reference are
//   reference parameters (a Cancel flag, a key code a handler may clear).
// - A handler may add or remove handlers, or destroy the raiser's subscriptions, while the event is
//   raised: a removed handler that has not run yet does not run, an added one runs from the next
//   raise on.
// - Add returns a Subscription; destroying (or Reset of) it removes the handler, so a listener that
//   keeps its subscriptions as members unsubscribes in its destructor. A subscription may outlive
//   the raiser.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> remove) : remove_(std::move(remove)) {}
  Subscription(Subscription&& o) noexcept : remove_(std::exchange(o.remove_, nullptr)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      remove_ = std::exchange(o.remove_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }
  void Reset() {
    if (remove_) std::exchange(remove_, nullptr)();
  }
  // Keeps the handler for the raiser's lifetime.
  void Release() { remove_ = nullptr; }

 private:
  std::function<void()> remove_;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : slots_(std::make_shared<Slots>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  [[nodiscard]] Subscription Add(Handler h) {
    auto slot = std::make_shared<Slot>(Slot{std::move(h), true});
    slots_->push_back(slot);
    std::weak_ptr<Slots> weak = slots_;
    std::weak_ptr<Slot> weakSlot = slot;
    return Subscription([weak, weakSlot] {
      auto list = weak.lock();
      auto s = weakSlot.lock();
      if (!list || !s) return;
      s->live = false;
      std::erase(*list, s);
    });
  }
  // A handler for the raiser's lifetime (the raiser's owner wiring its own children).
  void Connect(Handler h) { Add(std::move(h)).Release(); }

  void Raise(Args... args) const {
    auto snapshot = *slots_;
    for (auto& s : snapshot)
      if (s->live) s->fn(args...);
  }
  bool HasHandlers() const { return !slots_->empty(); }
  void Clear() {
    for (auto& s : *slots_) s->live = false;
    slots_->clear();
  }

 private:
  struct Slot {
    Handler fn;
    bool live;
  };
  using Slots = std::vector<std::shared_ptr<Slot>>;
  std::shared_ptr<Slots> slots_;
};

}  // namespace ui

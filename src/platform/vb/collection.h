#pragma once
// Collection: the language's keyed, ordered collection.
//
// Rules callers rely on:
// - Items keep insertion order (or the place Add's before/after gives them); positions count from 1.
// - Keys are optional and compared without regard to case (FoldCase: ICU simple case folding), so
//   "Motor" and "MOTOR" are one key; the key as first given is kept.
// - Lookup by key is a hash lookup (O(1) on average). Walking the positions 1..Count one after the
//   other, removing position 1 or Count again and again, and adding at the end are O(1) each: a
//   position is found from the nearer end or from the last position used.
// - A missing key or a position outside 1..Count raises 5 ("Invalid procedure call or argument");
//   a key that is already there raises 457 and leaves the collection unchanged; before and after
//   together raise 5.
// - A Collection is an Object, so a Variant can hold one (std::shared_ptr); late-bound "Count",
//   and for VariantCollection "Item", "Add", "Remove" and "Exists", work by name.
#include <cstdint>
#include <iterator>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/vb/conversions.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/vb/variant.h"

namespace vb {

// The optional key argument of Collection::Add: a text, or none.
struct CollectionKey {
  std::optional<std::string> value;
  CollectionKey() = default;
  CollectionKey(std::nullopt_t) {}
  CollectionKey(const char* key) : value(key) {}
  CollectionKey(std::string key) : value(std::move(key)) {}
  CollectionKey(std::string_view key) : value(std::string(key)) {}
  CollectionKey(std::optional<std::string> key) : value(std::move(key)) {}
};

template <class T>
class Collection : public Object {
  struct Node {
    std::optional<std::string> key;
    std::string folded;  // FoldCase(*key); the hash index points into it
    T item;
  };
  using List = std::list<Node>;

 public:
  // Iteration in order over the items.
  template <class ListIt, class Ref>
  class Iter {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = std::remove_reference_t<Ref>*;
    using reference = Ref;
    Iter() = default;
    explicit Iter(ListIt it) : it_(it) {}
    Ref operator*() const { return it_->item; }
    pointer operator->() const { return &it_->item; }
    Iter& operator++() {
      ++it_;
      return *this;
    }
    Iter operator++(int) {
      Iter t = *this;
      ++it_;
      return t;
    }
    Iter& operator--() {
      --it_;
      return *this;
    }
    Iter operator--(int) {
      Iter t = *this;
      --it_;
      return t;
    }
    bool operator==(const Iter& o) const { return it_ == o.it_; }
    // The key the item was added with (nullptr when none).
    const std::string* Key() const { return it_->key ? &*it_->key : nullptr; }

   private:
    ListIt it_{};
  };
  using iterator = Iter<typename List::iterator, T&>;
  using const_iterator = Iter<typename List::const_iterator, const T&>;

  Collection() = default;
  Collection(const Collection& other) : Object(other) {
    for (const Node& n : other.items_) Append(n);
  }
  Collection& operator=(const Collection& other) {
    if (this != &other) {
      Clear();
      for (const Node& n : other.items_) Append(n);
    }
    return *this;
  }
  Collection(Collection&& other) noexcept
      : Object(other),
        items_(std::move(other.items_)),
        byKey_(std::move(other.byKey_)),
        cachePos_(other.cachePos_),
        cacheIt_(other.cacheIt_) {
    other.Clear();
  }
  Collection& operator=(Collection&& other) noexcept {
    if (this != &other) {
      items_ = std::move(other.items_);
      byKey_ = std::move(other.byKey_);
      cachePos_ = other.cachePos_;
      cacheIt_ = other.cacheIt_;
      other.Clear();
    }
    return *this;
  }
  ~Collection() override = default;

  std::string TypeName() const override { return "Collection"; }

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }

  // Adds at the end, or before / after the item at a position (a number) or with a key (a text).
  void Add(T item, CollectionKey keyArg = {}, const Variant& before = {}, const Variant& after = {}) {
    std::optional<std::string>& key = keyArg.value;
    const bool hasBefore = !before.IsEmpty();
    const bool hasAfter = !after.IsEmpty();
    if (hasBefore && hasAfter) Raise(err::InvalidProcedureCall);
    std::string folded;
    if (key) {
      folded = FoldCase(*key);
      if (byKey_.find(folded) != byKey_.end()) Raise(err::DuplicateKey);
    }
    typename List::iterator where = items_.end();
    int32_t pos = Count() + 1;  // position the new item gets
    if (hasBefore || hasAfter) {
      const Variant& ref = hasBefore ? before : after;
      if (ref.IsString()) {
        where = LocateKey(ref.AsString());
        pos = 0;  // unknown
      } else {
        pos = CLng(ref);
        where = Locate(pos);
      }
      if (hasAfter) {
        ++where;
        if (pos) ++pos;
      }
    }
    auto it = items_.insert(where, Node{std::move(key), std::move(folded), std::move(item)});
    if (it->key) byKey_.emplace(std::string_view(it->folded), it);
    if (pos == 0) {
      cachePos_ = 0;
    } else if (cachePos_ >= pos) {
      ++cachePos_;
    }
  }

  T& Item(int32_t index) { return Locate(index)->item; }
  const T& Item(int32_t index) const { return Locate(index)->item; }
  T& Item(std::string_view key) { return LocateKey(key)->item; }
  const T& Item(std::string_view key) const { return LocateKey(key)->item; }
  T& Item(const char* key) { return Item(std::string_view(key)); }
  const T& Item(const char* key) const { return Item(std::string_view(key)); }
  T& Item(const std::string& key) { return Item(std::string_view(key)); }
  const T& Item(const std::string& key) const { return Item(std::string_view(key)); }
  // A text is a key, anything else a position.
  T& Item(const Variant& indexOrKey) {
    return indexOrKey.IsString() ? Item(indexOrKey.AsString()) : Item(CLng(indexOrKey));
  }
  const T& Item(const Variant& indexOrKey) const {
    return indexOrKey.IsString() ? Item(indexOrKey.AsString()) : Item(CLng(indexOrKey));
  }
  T& operator()(int32_t index) { return Item(index); }
  T& operator()(std::string_view key) { return Item(key); }

  void Remove(int32_t index) {
    auto it = Locate(index);
    auto next = std::next(it);
    Erase(it);
    // The item after the removed one now stands at its position.
    if (next != items_.end()) {
      cacheIt_ = next;
    } else {
      cachePos_ = 0;
    }
  }
  void Remove(std::string_view key) {
    Erase(LocateKey(key));
    cachePos_ = 0;
  }
  void Remove(const char* key) { Remove(std::string_view(key)); }
  void Remove(const std::string& key) { Remove(std::string_view(key)); }
  void Remove(const Variant& indexOrKey) {
    if (indexOrKey.IsString()) {
      Remove(indexOrKey.AsString());
    } else {
      Remove(CLng(indexOrKey));
    }
  }

  bool Exists(std::string_view key) const { return byKey_.find(FoldCase(key)) != byKey_.end(); }
  // The item with this key, or nullptr.
  T* Find(std::string_view key) {
    auto f = byKey_.find(FoldCase(key));
    return f == byKey_.end() ? nullptr : &f->second->item;
  }
  const T* Find(std::string_view key) const {
    auto f = byKey_.find(FoldCase(key));
    return f == byKey_.end() ? nullptr : &f->second->item;
  }

  void Clear() {
    items_.clear();
    byKey_.clear();
    cachePos_ = 0;
  }

  iterator begin() { return iterator(items_.begin()); }
  iterator end() { return iterator(items_.end()); }
  const_iterator begin() const { return const_iterator(items_.begin()); }
  const_iterator end() const { return const_iterator(items_.end()); }

  // Late-bound members.
  Variant GetProperty(std::string_view name, std::span<const Variant> args = {}) override {
    if (TextEquals(name, "Count") && args.empty()) return Variant(Count());
    if constexpr (std::is_same_v<T, Variant>) {
      if (TextEquals(name, "Item") && args.size() == 1) return Item(args[0]);
    }
    return Object::GetProperty(name, args);
  }
  Variant Invoke(std::string_view name, std::span<Variant> args = {}) override {
    if (TextEquals(name, "Count") && args.empty()) return Variant(Count());
    if constexpr (std::is_same_v<T, Variant>) {
      if (TextEquals(name, "Item") && args.size() == 1) return Item(args[0]);
      if (TextEquals(name, "Exists") && args.size() == 1) return Variant(Exists(CStr(args[0])));
      if (TextEquals(name, "Remove") && args.size() == 1) {
        Remove(args[0]);
        return {};
      }
      if (TextEquals(name, "Add") && !args.empty() && args.size() <= 4) {
        std::optional<std::string> key;
        if (args.size() > 1 && !args[1].IsEmpty()) key = CStr(args[1]);
        Add(args[0], std::move(key), args.size() > 2 ? args[2] : Variant(), args.size() > 3 ? args[3] : Variant());
        return {};
      }
    }
    return Object::Invoke(name, args);
  }

 private:
  void Append(const Node& n) {
    auto it = items_.insert(items_.end(), n);
    if (it->key) byKey_.emplace(std::string_view(it->folded), it);
  }

  void Erase(typename List::iterator it) {
    if (it->key) byKey_.erase(std::string_view(it->folded));
    items_.erase(it);
  }

  typename List::iterator LocateKey(std::string_view key) const {
    auto f = byKey_.find(FoldCase(key));
    if (f == byKey_.end()) Raise(err::InvalidProcedureCall);
    return f->second;
  }

  // The node at a 1-based position, walked to from the nearest of both ends and the last one used.
  typename List::iterator Locate(int32_t index) const {
    const int32_t n = Count();
    if (index < 1 || index > n) Raise(err::InvalidProcedureCall);
    auto& items = const_cast<List&>(items_);
    typename List::iterator it;
    int32_t at;
    const int32_t fromFront = index - 1;
    const int32_t fromBack = n - index;
    const int32_t fromCache = cachePos_ ? (index > cachePos_ ? index - cachePos_ : cachePos_ - index) : n;
    if (fromCache <= fromFront && fromCache <= fromBack) {
      it = cacheIt_;
      at = cachePos_;
    } else if (fromFront <= fromBack) {
      it = items.begin();
      at = 1;
    } else {
      it = std::prev(items.end());
      at = n;
    }
    while (at < index) {
      ++it;
      ++at;
    }
    while (at > index) {
      --it;
      --at;
    }
    cachePos_ = index;
    cacheIt_ = it;
    return it;
  }

  List items_;
  // Keys are views of the nodes' folded keys (list nodes never move).
  std::unordered_map<std::string_view, typename List::iterator> byKey_;
  mutable int32_t cachePos_ = 0;  // 0: no position remembered
  mutable typename List::iterator cacheIt_{};
};

using VariantCollection = Collection<Variant>;

}  // namespace vb

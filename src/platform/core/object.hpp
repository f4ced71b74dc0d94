#pragma once
// Every scene object and component is an Object with a slot in one table.
// References between them are weak handles (index + generation): a handle to
// a destroyed object reads as empty instead of pointing at freed memory.
#include <cstdint>
#include <type_traits>
#include <vector>

namespace eng {

struct Handle {
  std::uint32_t index = 0;  // 0 is the empty handle
  std::uint32_t gen = 0;
  constexpr bool operator==(const Handle&) const = default;
  constexpr explicit operator bool() const { return index != 0; }
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Handle GetHandle() const { return handle_; }

 private:
  Handle handle_;
};

/// The slot table behind Ref<T>. Slots are reused; each reuse bumps the
/// generation so old handles stop resolving.
class ObjectTable {
 public:
  // Inline and without a guard: every Ref read comes through here. Slot 0
  // never holds an object, so the empty handle needs no test of its own.
  static Object* Resolve(Handle h) {
    if (h.index >= view_.size) return nullptr;
    const Slot& s = view_.data[h.index];
    Object* p = s.gen == h.gen ? s.ptr : nullptr;
    // The read stays a barrier to the optimiser, as the call it replaces was:
    // without it GCC 12 warns falsely (maybe-uninitialized) in callers that
    // move strings into the object they just resolved.
    asm("" : : "r"(p) : "memory");
    return p;
  }
  static Handle Add(Object* o);
  static void Remove(Handle h);
  static std::size_t LiveCount();

 private:
  struct Slot {
    Object* ptr = nullptr;
    std::uint32_t gen = 0;
  };
  // Where the slots are now; follows the vector behind it after every growth.
  struct View {
    const Slot* data;
    std::size_t size;
  };
  static View view_;
  static std::vector<Slot>& slots();
  static std::vector<std::uint32_t>& freeList();
};

constinit inline ObjectTable::View ObjectTable::view_{nullptr, 0};

/// Weak reference to an Object of type T (a GameObject or a component).
template <class T>
class Ref {
 public:
  constexpr Ref() = default;
  constexpr Ref(std::nullptr_t) {}
  Ref(T* p) : h_(p ? static_cast<const Object*>(p)->GetHandle() : Handle{}) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : h_(o.GetHandle()) {}

  T* Get() const { return static_cast<T*>(ObjectTable::Resolve(h_)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return h_ == o.h_; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* p) const { return Get() == p; }

  Handle GetHandle() const { return h_; }
  void Reset() { h_ = {}; }
  /// Unchecked: the caller guarantees the handle names a T (loading, cloning).
  static Ref FromHandle(Handle h) {
    Ref r;
    r.h_ = h;
    return r;
  }

 private:
  Handle h_;
};

}  // namespace eng

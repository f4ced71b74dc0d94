#include "platform/core/object.hpp"

namespace eng {

// The table is never freed: objects held by other statics may be destroyed
// after it would be at exit, and they still unregister themselves.
std::vector<ObjectTable::Slot>& ObjectTable::slots() {
  static auto* s = [] {
    auto* v = new std::vector<Slot>(1);  // slot 0 stays empty
    // Room for a big scene up front: growing mid-run copies the whole table.
    v->reserve(1u << 16);
    view_ = {v->data(), v->size()};
    return v;
  }();
  return *s;
}
std::vector<std::uint32_t>& ObjectTable::freeList() {
  static auto* f = new std::vector<std::uint32_t>;
  return *f;
}

Handle ObjectTable::Add(Object* o) {
  auto& t = slots();
  auto& f = freeList();
  std::uint32_t idx;
  if (!f.empty()) {
    idx = f.back();
    f.pop_back();
  } else {
    idx = static_cast<std::uint32_t>(t.size());
    t.push_back({});
    view_ = {t.data(), t.size()};
  }
  t[idx].ptr = o;
  return {idx, t[idx].gen};
}

void ObjectTable::Remove(Handle h) {
  auto& t = slots();
  if (h.index == 0 || h.index >= t.size() || t[h.index].gen != h.gen) return;
  t[h.index].ptr = nullptr;
  ++t[h.index].gen;
  freeList().push_back(h.index);
}

std::size_t ObjectTable::LiveCount() { return slots().size() - 1 - freeList().size(); }

Object::Object() : handle_(ObjectTable::Add(this)) {}
Object::~Object() { ObjectTable::Remove(handle_); }

}  // namespace eng

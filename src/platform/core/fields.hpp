#pragma once
// Serialised fields of components and plain records.
//
//   static auto Fields() { return std::tuple{Field("speed", &Foo::Speed), ...}; }
//
// Supported member kinds: bool, integers, float, double, std::string, enums
// (by integer or, with EnumNames<E>, by name), Vec2, Vec3, Color, Quat (Euler
// degrees), Ref<GameObject>, Ref<SomeComponent>, shared resource pointers,
// std::vector of any of these, and records that have their own Fields().
// Files are JSON, read through an opaque cursor so headers stay light.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/object.hpp"
#include "platform/json/enum_names.hpp"

namespace eng {

// How a field reaches its value inside the record: a member, a member of a
// member, or one element of an array member.
template <class C, class M>
struct MemberAccess {
  using Value = M;
  M C::*ptr;
  M& operator()(C& o) const { return o.*ptr; }
  const M& operator()(const C& o) const { return o.*ptr; }
};
template <class C, class S, class M>
struct NestedAccess {
  using Value = M;
  S C::*outer;
  M S::*inner;
  M& operator()(C& o) const { return (o.*outer).*inner; }
  const M& operator()(const C& o) const { return (o.*outer).*inner; }
};
template <class C, class M, std::size_t N>
struct ElementAccess {
  using Value = M;
  std::array<M, N> C::*ptr;
  std::size_t index;
  M& operator()(C& o) const { return (o.*ptr)[index]; }
  const M& operator()(const C& o) const { return (o.*ptr)[index]; }
};

template <class T, class = void>
struct FieldIO;

/// One serialised field: its key, where its value lives, and how it is read
/// and written (FieldIO of the value's type unless As<IO>() says otherwise).
template <class C, class A, class IO = FieldIO<typename A::Value>>
struct FieldDef {
  using Record = C;
  using Codec = IO;
  const char* name;
  A access;
  /// When set and true for the record, writing leaves the key out.
  bool (*omitWhen)(const C&) = nullptr;

  /// The same field read and written by another codec (FlagAsInt, KeepDefaultTail).
  template <class NewIO>
  constexpr FieldDef<C, A, NewIO> As() const {
    return {name, access, omitWhen};
  }
  constexpr FieldDef OmitWhen(bool (*pred)(const C&)) const {
    FieldDef d = *this;
    d.omitWhen = pred;
    return d;
  }
};
template <class C, class M>
constexpr FieldDef<C, MemberAccess<C, M>> Field(const char* name, M C::*ptr) {
  return {name, {ptr}};
}
/// A member of a member: Field("type", &Slot::Task, &Task::Type).
template <class C, class S, class M>
constexpr FieldDef<C, NestedAccess<C, S, M>> Field(const char* name, S C::*outer, M S::*inner) {
  return {name, {outer, inner}};
}
/// One element of an array member under its own key: Field("r1", &Rec::Flags, 0).
template <class C, class M, std::size_t N>
constexpr FieldDef<C, ElementAccess<C, M, N>> Field(const char* name, std::array<M, N> C::*ptr,
                                                    std::size_t index) {
  return {name, {ptr, index}};
}

class JSONNode;
class JSONBinaryStream;

/// Read cursor over one JSON value (null when absent): a value of a template
/// file, or a node of the game's own tree (data records, the save file).
struct FieldIn {
  const void* j = nullptr;
  const JSONNode* node = nullptr;
  static FieldIn Of(const JSONNode& n) { return {nullptr, &n}; }
  bool IsNull() const;
  bool IsArray() const;
  bool IsObject() const;
  bool IsString() const;
  bool GetBool(bool& out) const;
  bool GetNumber(double& out) const;  ///< finite numbers only
  bool GetFloat(float& out) const;    ///< finite numbers only
  bool GetInt64(std::int64_t& out) const;
  bool GetString(std::string& out) const;
  std::size_t Size() const;
  FieldIn At(std::size_t i) const;
  FieldIn Member(const char* name) const;
  std::string Describe() const;  ///< short text of the value for error messages
};

/// Write cursor over one JSON value (a template-file value or a tree node).
/// Into a tree node, bools are written as "True"/"False" and numbers in the
/// tree's invariant form.
struct FieldOut {
  void* j = nullptr;
  JSONNode* node = nullptr;
  /// Or straight into the binary form, the value at `depth` of the stream.
  JSONBinaryStream* stream = nullptr;
  int depth = 0;
  static FieldOut Of(JSONNode& n) { return {nullptr, &n}; }
  static FieldOut Into(JSONBinaryStream& s, int depth) { return {nullptr, nullptr, &s, depth}; }
  void SetBool(bool v);
  void SetNumber(double v);
  void SetFloat(float v);
  void SetInt64(std::int64_t v);
  void SetString(const std::string& v);
  void SetNull();
  void SetArray();    ///< an empty array (a vector with no elements is still an array)
  void SetObject();   ///< an empty object
  FieldOut Append();  ///< makes this an array, appends null
  FieldOut Member(const char* name);  ///< makes this an object, adds/gets member
};

class Component;

/// Pending reference from a template file ("@path/from/root"), resolved once
/// the whole file has been built.
struct PendingRef {
  void* target;
  void (*assign)(void* target, GameObject* obj, struct LoadContext& ctx, const std::string& where);
  std::string path;
  std::string where;
};

struct LoadContext {
  LoadContext() = default;
  /// `file` and `where` start every message ("params/game: game.tasks: ...").
  LoadContext(std::string fileName, std::string at)
      : file(std::move(fileName)), where(std::move(at)) {}
  std::string file;   ///< for error messages
  std::string where;  ///< current object/component/field
  std::vector<PendingRef> refs;
  int errors = 0;
  void Error(const std::string& what);
};

/// Source-to-copy mapping while cloning a subtree.
struct CloneContext {
  std::vector<std::pair<Handle, Handle>> map;  // sorted by source index after build
  Handle Remap(Handle src) const;
  void Sort();
};

namespace fields {
template <class T>
void LoadValue(const FieldIn& in, T& v, LoadContext& ctx) {
  FieldIO<T>::Load(in, v, ctx);
}
template <class T>
void CopyValue(const T& s, T& d, CloneContext& ctx) {
  FieldIO<T>::Copy(s, d, ctx);
}
template <class T>
void DumpValue(const T& v, FieldOut out) {
  FieldIO<T>::Dump(v, out);
}

template <class Obj, class Tuple>
void LoadAll(Obj& obj, const Tuple& defs, const FieldIn& in, LoadContext& ctx) {
  std::apply(
      [&](const auto&... d) {
        auto one = [&](const auto& def) {
          FieldIn m = in.Member(def.name);
          if (m.IsNull()) return;
          // The field's name is appended for messages, then cut off again.
          const std::size_t mark = ctx.where.size();
          ctx.where += '.';
          ctx.where += def.name;
          using IO = typename std::decay_t<decltype(def)>::Codec;
          IO::Load(m, def.access(obj), ctx);
          ctx.where.resize(mark);
        };
        (one(d), ...);
      },
      defs);
}
template <class Obj, class Tuple>
void CopyAll(const Obj& src, Obj& dst, const Tuple& defs, CloneContext& ctx) {
  std::apply(
      [&](const auto&... d) {
        ((std::decay_t<decltype(d)>::Codec::Copy(d.access(src), d.access(dst), ctx)), ...);
      },
      defs);
}
template <class Obj, class Tuple>
void DumpAll(const Obj& obj, const Tuple& defs, FieldOut& out) {
  std::apply(
      [&](const auto&... d) {
        auto one = [&](const auto& def) {
          if (def.omitWhen && def.omitWhen(obj)) return;
          std::decay_t<decltype(def)>::Codec::Dump(def.access(obj), out.Member(def.name));
        };
        (one(d), ...);
      },
      defs);
}
/// Every listed field takes its value in a default-made record.
template <class Obj, class Tuple>
void ResetAll(Obj& obj, const Tuple& defs) {
  const Obj defaults{};
  std::apply([&](const auto&... d) { ((d.access(obj) = d.access(defaults)), ...); }, defs);
}
/// Runs the record's `OnFieldsLoaded(LoadContext&)` when it has one: the
/// place for checks and fix-ups that involve more than one field.
template <class Obj>
void AfterLoad(Obj& obj, LoadContext& ctx) {
  if constexpr (requires { obj.OnFieldsLoaded(ctx); }) obj.OnFieldsLoaded(ctx);
}
bool EnumFromText(const std::string& text, const std::string_view* names, std::size_t count,
                  int& out);
}  // namespace fields

// --- primitive kinds -------------------------------------------------------
template <>
struct FieldIO<bool> {
  static void Load(const FieldIn& in, bool& v, LoadContext& ctx);
  static void Copy(const bool& s, bool& d, CloneContext&) { d = s; }
  static void Dump(const bool& v, FieldOut o) { o.SetBool(v); }
};
template <class T>
struct FieldIO<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Load(const FieldIn& in, T& v, LoadContext& ctx) {
    std::int64_t x;
    if (!in.GetInt64(x)) {
      ctx.Error("expected an integer, got " + in.Describe());
    } else if (!std::in_range<T>(x)) {
      ctx.Error("integer " + in.Describe() + " is out of range");
    } else {
      v = static_cast<T>(x);
    }
  }
  static void Copy(const T& s, T& d, CloneContext&) { d = s; }
  static void Dump(const T& v, FieldOut o) { o.SetInt64(static_cast<std::int64_t>(v)); }
};
template <class T>
struct FieldIO<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Load(const FieldIn& in, T& v, LoadContext& ctx) {
    bool ok;
    if constexpr (std::is_same_v<T, float>) {
      ok = in.GetFloat(v);  // straight to float: a float's text reads back to the same float
    } else {
      double x = 0;
      ok = in.GetNumber(x);
      if (ok) v = static_cast<T>(x);
    }
    if (!ok) ctx.Error("expected a number, got " + in.Describe());
  }
  static void Copy(const T& s, T& d, CloneContext&) { d = s; }
  static void Dump(const T& v, FieldOut o) {
    if constexpr (std::is_same_v<T, float>)
      o.SetFloat(v);
    else
      o.SetNumber(static_cast<double>(v));
  }
};
template <>
struct FieldIO<std::string> {
  static void Load(const FieldIn& in, std::string& v, LoadContext& ctx);
  static void Copy(const std::string& s, std::string& d, CloneContext&) { d = s; }
  static void Dump(const std::string& v, FieldOut o) { o.SetString(v); }
};
template <class E>
struct FieldIO<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Load(const FieldIn& in, E& v, LoadContext& ctx) {
    std::int64_t x;
    std::string text;
    if (in.GetInt64(x)) {
      if constexpr (requires { EnumNames<E>::names; }) {
        if (x < 0 || static_cast<std::uint64_t>(x) >= EnumNames<E>::names.size()) {
          ctx.Error("no member numbered " + in.Describe());
          return;
        }
      }
      v = static_cast<E>(x);
    } else if (in.GetString(text)) {
      if constexpr (requires { EnumNames<E>::names; }) {
        int idx;
        if (fields::EnumFromText(text, EnumNames<E>::names.data(), EnumNames<E>::names.size(), idx))
          v = static_cast<E>(idx);
        else
          ctx.Error("unknown name " + in.Describe());
      } else {
        ctx.Error("expected an integer, got " + in.Describe());
      }
    } else {
      ctx.Error("expected an enumeration member, got " + in.Describe());
    }
  }
  static void Copy(const E& s, E& d, CloneContext&) { d = s; }
  /// By name when E has names, by number otherwise.
  static void Dump(const E& v, FieldOut o) {
    if constexpr (requires { EnumNames<E>::names; })
      o.SetString(std::string(EnumToName(v)));
    else
      o.SetInt64(static_cast<std::int64_t>(v));
  }
};
template <>
struct FieldIO<Vec2> {
  static void Load(const FieldIn& in, Vec2& v, LoadContext& ctx);
  static void Copy(const Vec2& s, Vec2& d, CloneContext&) { d = s; }
  static void Dump(const Vec2& v, FieldOut o);
};
template <>
struct FieldIO<Vec3> {
  static void Load(const FieldIn& in, Vec3& v, LoadContext& ctx);
  static void Copy(const Vec3& s, Vec3& d, CloneContext&) { d = s; }
  static void Dump(const Vec3& v, FieldOut o);
};
template <>
struct FieldIO<Color> {
  static void Load(const FieldIn& in, Color& v, LoadContext& ctx);
  static void Copy(const Color& s, Color& d, CloneContext&) { d = s; }
  static void Dump(const Color& v, FieldOut o);
};
template <>
struct FieldIO<Quat> {
  static void Load(const FieldIn& in, Quat& v, LoadContext& ctx);
  static void Copy(const Quat& s, Quat& d, CloneContext&) { d = s; }
  static void Dump(const Quat& v, FieldOut o);
};

// --- references ------------------------------------------------------------
namespace fields {
void AddPendingRef(const FieldIn& in, void* target,
                   void (*assign)(void*, GameObject*, LoadContext&, const std::string&),
                   LoadContext& ctx);
void ReportMissingComponent(LoadContext& ctx, const std::string& where, GameObject* obj,
                            const char* kind);
}  // namespace fields

template <class T>
struct FieldIO<Ref<T>> {
  static void Assign(void* target, GameObject* obj, LoadContext& ctx, const std::string& where) {
    auto& r = *static_cast<Ref<T>*>(target);
    if constexpr (std::is_same_v<T, GameObject>) {
      r = obj;
    } else {
      T* c = obj ? obj->GetComponent<T>() : nullptr;
      if (!c && obj) fields::ReportMissingComponent(ctx, where, obj, typeid(T).name());
      r = c;
    }
  }
  static void Load(const FieldIn& in, Ref<T>& v, LoadContext& ctx) {
    fields::AddPendingRef(in, &v, &Assign, ctx);
  }
  static void Copy(const Ref<T>& s, Ref<T>& d, CloneContext& ctx) {
    d = Ref<T>::FromHandle(ctx.Remap(s.GetHandle()));
  }
  static void Dump(const Ref<T>& v, FieldOut o);
};
namespace fields {
std::string DescribeObject(const Object* o);
}
template <class T>
void FieldIO<Ref<T>>::Dump(const Ref<T>& v, FieldOut o) {
  o.SetString(fields::DescribeObject(v.Get()));
}

// --- resources: any type with `static std::shared_ptr<T> LoadByPath(path)`
// and a `Path()` accessor is stored by its resource path.
template <class T>
struct FieldIO<std::shared_ptr<T>, std::void_t<decltype(T::LoadByPath(std::string{}))>> {
  static void Load(const FieldIn& in, std::shared_ptr<T>& v, LoadContext& ctx) {
    std::string path;
    if (in.IsNull()) {
      v.reset();
      return;
    }
    if (!in.GetString(path)) {
      ctx.Error("expected a resource path, got " + in.Describe());
      return;
    }
    if (path.empty()) {
      v.reset();
      return;
    }
    v = T::LoadByPath(path);
    if (!v) ctx.Error("missing resource \"" + path + "\"");
  }
  static void Copy(const std::shared_ptr<T>& s, std::shared_ptr<T>& d, CloneContext&) { d = s; }
  static void Dump(const std::shared_ptr<T>& v, FieldOut o) {
    if (v)
      o.SetString(v->Path());
    else
      o.SetNull();
  }
};

// --- containers and records ---------------------------------------------
template <class T>
struct FieldIO<std::vector<T>> {
  static void Load(const FieldIn& in, std::vector<T>& v, LoadContext& ctx) {
    if (!in.IsArray()) {
      ctx.Error("expected an array, got " + in.Describe());
      return;
    }
    v.clear();
    v.resize(in.Size());
    // Pending references point into the vector: it must not reallocate later.
    for (std::size_t i = 0; i < v.size(); ++i) FieldIO<T>::Load(in.At(i), v[i], ctx);
  }
  static void Copy(const std::vector<T>& s, std::vector<T>& d, CloneContext& ctx) {
    d.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) FieldIO<T>::Copy(s[i], d[i], ctx);
  }
  static void Dump(const std::vector<T>& v, FieldOut o) {
    o.SetArray();
    for (const auto& e : v) FieldIO<T>::Dump(e, o.Append());
  }
};
template <class T>
struct FieldIO<T, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<Object, T> &&
                                   !std::is_same_v<decltype(T::Fields()), std::tuple<>> &&
                                   std::is_same_v<decltype(T::Fields()), decltype(T::Fields())>>> {
  static void Load(const FieldIn& in, T& v, LoadContext& ctx) {
    if (!in.IsObject()) {
      ctx.Error("expected an object, got " + in.Describe());
      return;
    }
    fields::LoadAll(v, T::Fields(), in, ctx);
    fields::AfterLoad(v, ctx);
  }
  static void Copy(const T& s, T& d, CloneContext& ctx) { fields::CopyAll(s, d, T::Fields(), ctx); }
  static void Dump(const T& v, FieldOut o) {
    o.SetObject();
    fields::DumpAll(v, T::Fields(), o);
  }
};

// --- codecs chosen per field with As<...>() ------------------------------
/// A flag stored as the integer 0 or 1 and read as true when above 0.
struct FlagAsInt {
  static void Load(const FieldIn& in, bool& v, LoadContext& ctx) {
    std::int64_t x;
    if (in.GetInt64(x))
      v = x > 0;
    else
      ctx.Error("expected 0 or 1, got " + in.Describe());
  }
  static void Copy(const bool& s, bool& d, CloneContext&) { d = s; }
  static void Dump(const bool& v, FieldOut o) { o.SetInt64(v ? 1 : 0); }
};

/// A list read over the field's default: the file's entries replace the
/// first ones, entries past the end of the file's array keep their default
/// (a price list with at least three entries, say).
struct KeepDefaultTail {
  template <class T>
  static void Load(const FieldIn& in, std::vector<T>& v, LoadContext& ctx) {
    if (!in.IsArray()) {
      ctx.Error("expected an array, got " + in.Describe());
      return;
    }
    if (v.size() < in.Size()) v.resize(in.Size());
    for (std::size_t i = 0; i < in.Size(); ++i) FieldIO<T>::Load(in.At(i), v[i], ctx);
  }
  template <class T>
  static void Copy(const std::vector<T>& s, std::vector<T>& d, CloneContext& ctx) {
    FieldIO<std::vector<T>>::Copy(s, d, ctx);
  }
  template <class T>
  static void Dump(const std::vector<T>& v, FieldOut o) {
    FieldIO<std::vector<T>>::Dump(v, o);
  }
};

// --- plain records in the game's tree ------------------------------------
/// Replaces every field the record lists from `node`: present keys are read,
/// absent ones take the value of a default-made T, unreadable ones keep it
/// (each logged through `ctx`). A node that is None counts as an empty object.
template <class T>
void ReadRecord(T& v, const JSONNode& node, LoadContext& ctx) {
  fields::ResetAll(v, T::Fields());
  const FieldIn in = FieldIn::Of(node);
  if (!in.IsNull() && !in.IsObject())
    ctx.Error("expected an object, got " + in.Describe());
  else
    fields::LoadAll(v, T::Fields(), in, ctx);
  fields::AfterLoad(v, ctx);
}
/// Reads one value of any supported kind (a list of records, say) from `node`;
/// a None node leaves `v` as it is.
template <class T>
void ReadValue(T& v, const JSONNode& node, LoadContext& ctx) {
  const FieldIn in = FieldIn::Of(node);
  if (!in.IsNull()) FieldIO<T>::Load(in, v, ctx);
}
/// Writes every listed field into `node` in list order (the node becomes an
/// object; existing members keep their places).
template <class T>
void WriteRecord(const T& v, JSONNode& node) {
  FieldOut out = FieldOut::Of(node);
  out.SetObject();
  fields::DumpAll(v, T::Fields(), out);
}
/// The same, straight into the binary form: the record is the value at
/// `out`'s depth of its stream.
template <class T>
void WriteRecord(const T& v, FieldOut out) {
  out.SetObject();
  fields::DumpAll(v, T::Fields(), out);
}
/// Writes one value of any supported kind into `node`.
template <class T>
void WriteValue(const T& v, JSONNode& node) {
  FieldIO<T>::Dump(v, FieldOut::Of(node));
}

}  // namespace eng

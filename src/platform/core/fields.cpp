/*
 * Reads and writes component fields through cursors that hide where the data lives. A FieldIn
 * looks at a node of the text tree if it has one, else at a parsed template value; a FieldOut
 * writes to a stream, a node or an nlohmann value, tried in that order. The FieldIO loaders build
 * on these getters and report mismatches through LoadContext::Error, so loading carries on after a
 * bad field. References are only collected while loading, and cloning maps handles through a
 * sorted table.
 */
#include "platform/core/fields.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/component.hpp"
#include "platform/core/json_doc.hpp"
#include "platform/core/json_doc_convert.hpp"
#include "platform/core/log.hpp"
#include "platform/json/json_node.hpp"

namespace eng {
using nlohmann::json;

// Nothing checks these casts: a FieldIn's `j` must point to a JsonValue, a FieldOut's to an
// nlohmann value.
static const JsonValue* J(const FieldIn& f) { return static_cast<const JsonValue*>(f.j); }
static json* J(FieldOut& f) { return static_cast<json*>(f.j); }

// Deep copy, texts included. When an object repeats a key, the last value wins.
json ToGeneralJson(const JsonValue& v) {
  switch (v.type) {
    case JsonType::Null:
      return nullptr;
    case JsonType::Bool:
      return v.boolean;
    case JsonType::Int:
      return v.num.i;
    case JsonType::UInt:
      return v.num.u;
    case JsonType::Float:
      return v.num.d;
    case JsonType::String:
      return std::string(v.Text());
    case JsonType::Array: {
      json a = json::array();
      for (std::uint32_t i = 0; i < v.count; ++i) a.push_back(ToGeneralJson(v.items[i].value));
      return a;
    }
    case JsonType::Object: {
      json o = json::object();
      for (std::uint32_t i = 0; i < v.count; ++i)
        o[std::string(v.items[i].key)] = ToGeneralJson(v.items[i].value);
      return o;
    }
  }
  return nullptr;
}

// Every cursor addresses either a template-file value or a node of the game's
// tree; the tree holds values as text, read on demand.
bool FieldIn::IsNull() const {
  if (node) return node->IsNone();
  // A cursor with neither pointer counts as null, so a missing member reads like an explicit null.
  return !j || J(*this)->IsNull();
}
bool FieldIn::IsArray() const {
  if (node) return node->IsArray();
  return j && J(*this)->IsArray();
}
bool FieldIn::IsObject() const {
  if (node) return node->IsObject();
  return j && J(*this)->IsObject();
}
bool FieldIn::IsString() const {
  // The tree does not tell texts from numbers or flags, so a node holding any plain value counts
  // as a text.
  if (node) return node->IsValue();
  return j && J(*this)->IsString();
}

bool FieldIn::GetBool(bool& out) const {
  if (node) {
    if (!node->IsValue()) return false;
    const std::string& t = node->AsString();
    // The two words are tried first; other text must read as an integer, where "0" is false and
    // "2" is true.
    if (EqualsNoCase(t, "true") || EqualsNoCase(t, "false")) {
      out = EqualsNoCase(t, "true");
      return true;
    }
    std::int64_t x;
    if (!node->TryLong(x)) return false;
    out = x != 0;
    return true;
  }
  if (!j) return false;
  const JsonValue& v = *J(*this);
  if (v.IsBool()) {
    out = v.boolean;
    return true;
  }
  if (v.IsInteger()) {
    out = v.Integer() != 0;
    return true;
  }
  return false;
}

bool FieldIn::GetNumber(double& out) const {
  double v = 0;
  if (node) {
    if (!node->TryDouble(v)) return false;
  } else {
    if (!j || !J(*this)->IsNumber()) return false;
    v = J(*this)->Number();
  }
  // NaN and infinities are refused, and `out` is written only on success.
  if (!std::isfinite(v)) return false;
  out = v;
  return true;
}

bool FieldIn::GetFloat(float& out) const {
  float v = 0;
  if (node) {
    if (!node->TryFloat(v)) return false;
  } else {
    double d;
    if (!GetNumber(d)) return false;
    v = static_cast<float>(d);
  }
  // Checked after narrowing, because a finite double such as 1e39 lies beyond float's range of
  // about 3.4e38.
  if (!std::isfinite(v)) return false;
  out = v;
  return true;
}

static bool WholeNumber(double d, std::int64_t& out) {
  // Below 9e15, just under 2^53, a double holds every whole number exactly and the cast cannot
  // overflow. 3.0 gives 3; 3.5 is refused.
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) {
    out = static_cast<std::int64_t>(d);
    return true;
  }
  return false;
}

bool FieldIn::GetInt64(std::int64_t& out) const {
  if (node) {
    // The integer reading comes first so that values too large for a double to hold exactly keep
    // all their digits.
    if (node->TryLong(out)) return true;
    double d;
    return node->TryDouble(d) && WholeNumber(d, out);
  }
  if (!j) return false;
  const JsonValue& v = *J(*this);
  if (v.IsInteger()) {
    out = v.Integer();
    return true;
  }
  if (v.type == JsonType::Float) return WholeNumber(v.num.d, out);
  return false;
}

bool FieldIn::GetString(std::string& out) const {
  if (node) {
    if (!node->IsValue()) return false;
    out = node->AsString();
    return true;
  }
  if (!j || !J(*this)->IsString()) return false;
  out = J(*this)->Text();
  return true;
}

std::size_t FieldIn::Size() const {
  if (node) return node->Count();
  return j ? J(*this)->Size() : 0;
}

FieldIn FieldIn::At(std::size_t i) const {
  // A bad index gives an empty cursor instead of failing, so calls can be chained: reading a
  // number from it just returns false.
  if (node) return node->IsArray() && i < node->Count() ? Of(node->At(i)) : FieldIn{};
  const JsonValue* e = j ? J(*this)->At(i) : nullptr;
  return e ? FieldIn{e} : FieldIn{};
}

FieldIn FieldIn::Member(const char* name) const {
  if (node) return node->Has(name) ? Of(node->Get(name)) : FieldIn{};
  const JsonValue* m = j ? J(*this)->Find(name) : nullptr;
  return m ? FieldIn{m} : FieldIn{};
}

std::string FieldIn::Describe() const {
  if (!j && !node) return "nothing";
  std::string s = node ? node->ToString() : ToGeneralJson(*J(*this)).dump();
  // 57 characters plus the dots make 60, which keeps error lines short.
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

// The setters share one pattern: stream, then node, then JSON value. The stream is told the
// nesting depth with each write, and child cursors carry depth + 1.
void FieldOut::SetBool(bool v) {
  if (stream) {
    stream->Bool(depth, v);
    return;
  }
  if (node)
    node->SetText(v ? "True" : "False");
  else
    *J(*this) = v;
}
void FieldOut::SetNumber(double v) {
  if (stream) {
    stream->Double(depth, v);
    return;
  }
  if (node)
    node->SetText(JSONNode::FormatDouble(v));
  else
    *J(*this) = v;
}
void FieldOut::SetFloat(float v) {
  if (stream) {
    stream->Float(depth, v);
    return;
  }
  if (node)
    node->SetText(JSONNode::FormatFloat(v));
  else
    *J(*this) = static_cast<double>(v);
}
void FieldOut::SetInt64(std::int64_t v) {
  if (stream) {
    stream->Integer(depth, v);
    return;
  }
  if (node)
    node->SetText(JSONNode::FormatInteger(v));
  else
    *J(*this) = v;
}
void FieldOut::SetString(const std::string& v) {
  if (stream) {
    stream->Text(depth, v);
    return;
  }
  if (node)
    node->SetText(v);
  else
    *J(*this) = v;
}
void FieldOut::SetNull() {
  if (stream) {
    stream->None(depth);
    return;
  }
  if (node)
    *node = JSONNode();
  else
    *J(*this) = nullptr;
}
void FieldOut::SetArray() {
  if (stream) {
    stream->Array(depth);
    return;
  }
  if (node)
    *node = JSONNode::MakeArray();
  else
    *J(*this) = json::array();
}
void FieldOut::SetObject() {
  if (stream) {
    stream->Object(depth);
    return;
  }
  if (node) {
    // An existing object keeps its members, whereas SetArray starts again from an empty array.
    if (!node->IsObject()) *node = JSONNode::MakeObject();
  } else if (!J(*this)->is_object()) {
    *J(*this) = json::object();
  }
}
FieldOut FieldOut::Append() {
  if (stream) {
    stream->Element(depth);
    return Into(*stream, depth + 1);
  }
  if (node) {
    node->Add(JSONNode());
    return Of(node->Elements().back());
  }
  json& me = *J(*this);
  // Any other value, such as the null of a fresh element, is replaced by an empty array; that is
  // why the Dump methods below can append without calling SetArray.
  if (!me.is_array()) me = json::array();
  me.push_back(nullptr);
  // Finish one element before appending the next: the array is a vector, and its growth can move
  // the elements and leave this cursor dangling.
  return {&me.back()};
}
FieldOut FieldOut::Member(const char* name) {
  if (stream) {
    stream->Key(depth, name);
    return Into(*stream, depth + 1);
  }
  if (node) return Of((*node)[std::string_view(name)]);
  json& me = *J(*this);
  if (!me.is_object()) me = json::object();
  // A missing key is created as null, so the cursor has a place to write to.
  return {&me[name]};
}

void LoadContext::Error(const std::string& what) {
  ++errors;
  Log::Error(file + ": " + where + ": " + what);
}

// The binary search needs the map sorted by index, so Sort must run after the last entry is added
// and before the first lookup.
Handle CloneContext::Remap(Handle src) const {
  auto it = std::lower_bound(
      map.begin(), map.end(), src.index,
      [](const std::pair<Handle, Handle>& p, std::uint32_t idx) { return p.first.index < idx; });
  // The search goes by index alone, so the whole handle is compared here. With entries for 3 and
  // 5, looking up 4 lands on 5 and is turned down.
  if (it != map.end() && it->first == src) return it->second;
  // Not among the cloned objects: the copy keeps referring to the same outside object.
  return src;
}

void CloneContext::Sort() {
  std::sort(map.begin(), map.end(),
            [](const auto& a, const auto& b) { return a.first.index < b.first.index; });
}

namespace fields {

bool EnumFromText(const std::string& text, const std::string_view* names, std::size_t count,
                  int& out) {
  for (std::size_t i = 0; i < count; ++i)
    if (EqualsNoCase(names[i], text)) {
      // The position in `names` is the enum's value, so the list must follow the enum's order,
      // starting at 0 without gaps.
      out = static_cast<int>(i);
      return true;
    }
  return false;
}

// Notes a reference for later, since the object it names may not exist yet. `target` must keep its
// address until `assign` is called on it.
void AddPendingRef(const FieldIn& in, void* target,
                   void (*assign)(void*, GameObject*, LoadContext&, const std::string&),
                   LoadContext& ctx) {
  std::string path;
  // A null reference is allowed and leaves the target as it was.
  if (in.IsNull()) return;
  if (!in.GetString(path) || path.empty() || path[0] != '@') {
    ctx.Error("expected a reference \"@path\", got " + in.Describe());
    return;
  }
  // "@Panel/Button" is kept as "Panel/Button", along with the current place so that a later error
  // can name it.
  ctx.refs.push_back({target, assign, path.substr(1), ctx.where});
}

void ReportMissingComponent(LoadContext& ctx, const std::string& where, GameObject* obj,
                            const char* kind) {
  std::string saved = ctx.where;
  // Borrows the context's place for one message, so the error points to where the reference was
  // written, and then puts it back.
  ctx.where = where;
  ctx.Error("object '" + obj->Name() + "' has no component of the referenced kind (" + kind + ")");
  ctx.where = saved;
}

std::string DescribeObject(const Object* o) {
  if (!o) return "";
  if (auto* g = dynamic_cast<const GameObject*>(o)) return "@" + g->Name();
  // Name() goes through the owner, so the component must be attached to an object.
  if (auto* c = dynamic_cast<const Component*>(o))
    return std::string("@") + c->Name() + ":" + c->TypeName();
  return "?";
}

}  // namespace fields

void FieldIO<bool>::Load(const FieldIn& in, bool& v, LoadContext& ctx) {
  if (!in.GetBool(v)) ctx.Error("expected true or false, got " + in.Describe());
}

void FieldIO<std::string>::Load(const FieldIn& in, std::string& v, LoadContext& ctx) {
  if (in.GetString(v)) return;
  double d;
  // A node with a plain value was already taken by GetString, so this serves template numbers: 12
  // becomes "12".
  if (in.GetNumber(d)) {
    // A number where a text is wanted: keep its JSON spelling.
    v = ToGeneralJson(*J(in)).dump();
    return;
  }
  ctx.Error("expected a text, got " + in.Describe());
}

static bool ReadFloats(const FieldIn& in, float* out, std::size_t n, LoadContext& ctx) {
  // Extra elements are ignored; only too few is an error.
  if (!in.IsArray() || in.Size() < n) {
    ctx.Error("expected an array of " + std::to_string(n) + " numbers, got " + in.Describe());
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    double d;
    if (!in.At(i).GetNumber(d)) {
      ctx.Error("expected numbers, got " + in.Describe());
      // `out` may be partly filled by now, which is why callers read into a local array and assign
      // only on success.
      return false;
    }
    out[i] = static_cast<float>(d);
  }
  return true;
}

void FieldIO<Vec2>::Load(const FieldIn& in, Vec2& v, LoadContext& ctx) {
  float f[2];
  if (ReadFloats(in, f, 2, ctx)) v = {f[0], f[1]};
}
void FieldIO<Vec2>::Dump(const Vec2& v, FieldOut o) {
  o.Append().SetNumber(v.x);
  o.Append().SetNumber(v.y);
}
void FieldIO<Vec3>::Load(const FieldIn& in, Vec3& v, LoadContext& ctx) {
  double d;
  if (in.GetNumber(d)) {  // one number: all three components (scales)
    // 2 becomes (2, 2, 2).
    v = {static_cast<float>(d), static_cast<float>(d), static_cast<float>(d)};
    return;
  }
  float f[3];
  if (ReadFloats(in, f, 3, ctx)) v = {f[0], f[1], f[2]};
}
void FieldIO<Vec3>::Dump(const Vec3& v, FieldOut o) {
  o.Append().SetNumber(v.x);
  o.Append().SetNumber(v.y);
  o.Append().SetNumber(v.z);
}
void FieldIO<Color>::Load(const FieldIn& in, Color& v, LoadContext& ctx) {
  std::string text;
  if (in.GetString(text)) {
    if (!Color::FromHex(text.c_str(), v))
      ctx.Error("expected a colour \"#RRGGBB[AA]\", got " + in.Describe());
    return;
  }
  // Three numbers mean an opaque colour, with alpha 1. Any other length falls through to the
  // four-number form, whose error covers the rest.
  if (in.IsArray() && in.Size() == 3) {
    float f[3];
    if (ReadFloats(in, f, 3, ctx)) v = {f[0], f[1], f[2], 1};
    return;
  }
  float f[4];
  if (ReadFloats(in, f, 4, ctx)) v = {f[0], f[1], f[2], f[3]};
}
void FieldIO<Color>::Dump(const Color& v, FieldOut o) {
  o.Append().SetNumber(v.r);
  o.Append().SetNumber(v.g);
  o.Append().SetNumber(v.b);
  o.Append().SetNumber(v.a);
}
// The stored form is three Euler angles, not the four components; Dump writes the same form.
void FieldIO<Quat>::Load(const FieldIn& in, Quat& v, LoadContext& ctx) {
  float f[3];
  if (ReadFloats(in, f, 3, ctx)) v = Quat::Euler({f[0], f[1], f[2]});
}
void FieldIO<Quat>::Dump(const Quat& v, FieldOut o) { FieldIO<Vec3>::Dump(v.EulerAngles(), o); }

}  // namespace eng

/*
 * Turns template and scene JSON into detached prototype trees and copies such trees into the live
 * scene. Build reads objects recursively, and only when a file's whole tree stands does
 * ResolveRefs look up its references. A copy runs in fixed steps: Structure duplicates objects and
 * components and records old and new handles, Fields copies the values with references remapped,
 * AttachLive links the copy in, and Activate wakes it. Mistakes in a file are reported through the
 * shared LoadContext, and what can be loaded still is. CheckScene keeps the document it parsed for
 * the next BuildScene of that file.
 */
#include "platform/res/prefab.hpp"

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include "platform/core/component.hpp"
#include "platform/core/json_doc.hpp"
#include "platform/core/log.hpp"
#include "platform/core/state_registry.hpp"
#include "platform/core/world.hpp"
#include "platform/core/world_internal.hpp"
#include "platform/res/registry.hpp"
#include "platform/res/resources.hpp"

namespace eng {

struct PrefabBuilder;

namespace {

// Bounds the recursion of Build: a root has depth 0, so an object at depth 64 is still built and
// one at 65 is refused.
constexpr int kMaxDepth = 64;

// A number as a float, converted straight from what the file held.
float AsFloat(const JsonValue& j) {
  switch (j.type) {
    case JsonType::Int:
      return static_cast<float>(j.num.i);
    case JsonType::UInt:
      return static_cast<float>(j.num.u);
    default:
      return static_cast<float>(j.num.d);
  }
}

// Elements beyond n are ignored. On failure `out` may already be partly written ([1, "a"] leaves 1
// in out[0]), so callers read into a scratch array and copy only on success.
bool ReadVec(const JsonValue& j, float* out, int n) {
  if (j.IsNumber() && n == 3) {  // "scale": 2
    out[0] = out[1] = out[2] = AsFloat(j);
    return true;
  }
  if (!j.IsArray() || static_cast<int>(j.count) < n) return false;
  for (int i = 0; i < n; ++i) {
    const JsonValue& e = j.items[i].value;
    if (!e.IsNumber()) return false;
    out[i] = AsFloat(e);
  }
  return true;
}

void ReadRect(const JsonValue& r, RectTransform& rt, LoadContext& ctx) {
  if (!r.IsObject()) {
    ctx.Error("\"rect\" must be an object");
    return;
  }
  // A missing key leaves the value as it was, which lets an entry override single settings of a
  // nested template.
  auto v2 = [&](const char* key, Vec2& dst) {
    const JsonValue* it = r.Find(key);
    if (!it) return;
    float f[2];
    if (ReadVec(*it, f, 2))
      dst = {f[0], f[1]};
    else
      ctx.Error(std::string("rect.") + key + " must be [x, y]");
  };
  // "anchors": [minX, minY, maxX, maxY] is a shorthand for the two anchor pairs.
  if (const JsonValue* it = r.Find("anchors")) {
    float f[4];
    if (ReadVec(*it, f, 4)) {
      rt.anchorMin = {f[0], f[1]};
      rt.anchorMax = {f[2], f[3]};
    } else {
      ctx.Error("rect.anchors must be [minX, minY, maxX, maxY]");
    }
  }
  // Read after the shorthand, so a single key wins: "anchors" [0, 0, 1, 1] with "anchorMax" [1,
  // 0.5] ends with a maximum of (1, 0.5).
  v2("anchorMin", rt.anchorMin);
  v2("anchorMax", rt.anchorMax);
  v2("pivot", rt.pivot);
  v2("pos", rt.anchoredPosition);
  v2("size", rt.sizeDelta);
}

}  // namespace

struct PrefabBuilder {
  LoadContext& ctx;

  // Returns null only for an entry that is nested too deep or is no JSON object; other mistakes
  // are reported and the object is still built. The order matters: the nested template's copy
  // comes first, so that the keys read after it override or extend that copy.
  std::unique_ptr<GameObject> Build(const JsonValue& j, int depth) {
    if (depth > kMaxDepth) {
      ctx.Error("objects nested deeper than 64 levels");
      return nullptr;
    }
    if (!j.IsObject()) {
      ctx.Error("an object must be a JSON object");
      return nullptr;
    }
    std::unique_ptr<GameObject> obj;
    // This object's name is appended to the place in messages, then cut off.
    const std::size_t mark = ctx.where.size();
    if (const JsonValue* it = j.Find("prefab")) {
      // A nested template: a copy of another file, then this entry's overrides.
      std::string path = it->IsString() ? std::string(it->Text()) : "";
      auto pf = path.empty() ? nullptr : Resources::LoadPrefab(path);
      if (!pf) {
        ctx.Error("nested template \"" + path + "\" not found");
      } else {
        // The loaded template is cached and shared, so the overrides below must go to a copy of
        // it. Its own references were already resolved when its file was built.
        obj = CloneDetached(*pf->root);
      }
    }
    // Also reached when the nested template failed to load: an empty object takes its place, so
    // this entry's name, components and children are kept.
    if (!obj) obj = std::make_unique<GameObject>();
    if (const JsonValue* it = j.Find("name")) {
      if (it->IsString())
        obj->SetName(std::string(it->Text()));
      else
        ctx.Error("\"name\" must be a text");
    }
    // The separator goes only between names, giving places such as "Road/Car" for a child Car of
    // the root Road.
    if (mark > 0) ctx.where += '/';
    ctx.where += obj->Name();
    if (const JsonValue* it = j.Find("active")) {
      if (it->IsBool())
        obj->activeSelf_ = it->boolean;
      else
        ctx.Error("\"active\" must be true or false");
    }
    if (const JsonValue* it = j.Find("transform")) ReadTransform(*it, *obj);
    if (const JsonValue* it = j.Find("components")) {
      if (!it->IsArray()) {
        ctx.Error("\"components\" must be an array");
      } else {
        // Components are appended to those copied from a nested template; an entry of the same
        // type does not replace the copied one.
        for (std::uint32_t i = 0; i < it->count; ++i) AddComponent(it->items[i].value, *obj);
      }
    }
    if (const JsonValue* it = j.Find("children")) {
      if (!it->IsArray()) {
        ctx.Error("\"children\" must be an array");
      } else {
        // Children from the file follow the ones a nested template brought along, hence the sum.
        obj->children_.reserve(obj->children_.size() + it->count);
        for (std::uint32_t i = 0; i < it->count; ++i) {
          auto child = Build(it->items[i].value, depth + 1);
          // Build has already reported why there is no child; its siblings still load.
          if (!child) continue;
          child->parent_ = obj.get();
          obj->children_.push_back(std::move(child));
        }
      }
    }
    // The early returns above happen before anything is appended, so each path out of Build leaves
    // the place as the caller had it.
    ctx.where.resize(mark);
    return obj;
  }

  // Writes local values only, and each key is optional, so an entry on a nested template can move
  // the copy and keep its rotation and scale.
  void ReadTransform(const JsonValue& t, GameObject& obj) {
    if (!t.IsObject()) {
      ctx.Error("\"transform\" must be an object");
      return;
    }
    float f[3];
    if (const JsonValue* it = t.Find("pos")) {
      if (ReadVec(*it, f, 3))
        obj.localPos_ = {f[0], f[1], f[2]};
      else
        ctx.Error("transform.pos must be [x, y, z]");
    }
    if (const JsonValue* it = t.Find("rot")) {
      if (ReadVec(*it, f, 3))
        obj.localRot_ = Quat::Euler({f[0], f[1], f[2]});
      else
        ctx.Error("transform.rot must be [x, y, z] in degrees");
    }
    if (const JsonValue* it = t.Find("scale")) {
      if (ReadVec(*it, f, 3))
        obj.localScale_ = {f[0], f[1], f[2]};
      else
        ctx.Error("transform.scale must be a number or [x, y, z]");
    }
    if (const JsonValue* it = t.Find("rect")) ReadRect(*it, obj.Rect(), ctx);
  }

  void AddComponent(const JsonValue& cj, GameObject& obj) {
    const JsonValue* typeField = cj.Find("type");
    if (!typeField || !typeField->IsString()) {
      ctx.Error("a component needs a \"type\"");
      return;
    }
    const std::string_view type = typeField->Text();
    auto c = ComponentRegistry::Create(type);
    if (!c) {
      ctx.Error("unknown component type \"" + std::string(type) + "\"");
      return;
    }
    const std::size_t mark = ctx.where.size();
    ctx.where += ':';
    ctx.where += type;
    // A missing key, or a value that is not a bool, keeps the state the component was constructed
    // with.
    if (const JsonValue* it = cj.Find("enabled"); it && it->IsBool()) c->enabled_ = it->boolean;
    FieldIn in{&cj};
    // Fields load before owner_ is set, so a component's LoadFields cannot rely on its owner. The
    // place now ends in the type, as in "Road/Car:BoxTrigger".
    c->LoadFields(in, ctx);
    ctx.where.resize(mark);
    c->owner_ = &obj;
    obj.components_.push_back(std::move(c));
  }

  // Runs after the whole tree is built, because a reference may name an object that comes later in
  // the file. An empty path or "." means the root itself.
  void ResolveRefs(GameObject& root) {
    for (auto& r : ctx.refs) {
      GameObject* target = (r.path.empty() || r.path == ".") ? &root : root.Find(r.path);
      if (!target) {
        // The error should name the place where the reference was written, so that place is
        // swapped in for the message and the current one put back.
        std::string saved = ctx.where;
        ctx.where = r.where;
        ctx.Error("reference \"@" + r.path + "\" names no object of this file");
        ctx.where = saved;
      }
      // Called for a missing target as well, with null.
      r.assign(r.target, target, ctx, r.where);
    }
    ctx.refs.clear();
  }

  // First pass of a copy: objects, components and their flags, but no component fields. It adds a
  // pair of source and copy handles to cc.map for each object and component.
  static std::unique_ptr<GameObject> Structure(const GameObject& s, CloneContext& cc);
  // Second pass: walks source and copy side by side by index, so `d` must come from Structure(s)
  // and neither tree may change in between.
  static void Fields(const GameObject& s, GameObject& d, CloneContext& cc);
  static std::unique_ptr<GameObject> CloneDetached(const GameObject& src);
  // Links the copy into the scene or under `parent` without waking it; the returned pointer is not
  // owned by the caller.
  static GameObject* AttachLive(std::unique_ptr<GameObject> copy, GameObject* parent);
  static void Activate(GameObject* obj);
};

// --- cloning ---------------------------------------------------------------------

std::unique_ptr<GameObject> PrefabBuilder::Structure(const GameObject& s, CloneContext& cc) {
  auto d = std::make_unique<GameObject>(s.Name());
  d->localPos_ = s.localPos_;
  d->localRot_ = s.localRot_;
  d->localScale_ = s.localScale_;
  // Objects without a rect stay without one in the copy.
  if (s.rect_) d->rect_ = std::make_unique<RectTransform>(*s.rect_);
  d->activeSelf_ = s.activeSelf_;
  cc.map.push_back({s.GetHandle(), d->GetHandle()});
  for (const auto& c : s.components_) {
    auto nc = c->NewOfSameType();
    nc->enabled_ = c->enabled_;
    nc->owner_ = d.get();
    cc.map.push_back({c->GetHandle(), nc->GetHandle()});
    d->components_.push_back(std::move(nc));
  }
  for (const auto& ch : s.children_) {
    auto dc = Structure(*ch, cc);
    dc->parent_ = d.get();
    d->children_.push_back(std::move(dc));
  }
  return d;
}

void PrefabBuilder::Fields(const GameObject& s, GameObject& d, CloneContext& cc) {
  for (std::size_t i = 0; i < s.components_.size(); ++i)
    d.components_[i]->CopyFieldsFrom(*s.components_[i], cc);
  for (std::size_t i = 0; i < s.children_.size(); ++i) Fields(*s.children_[i], *d.children_[i], cc);
}

std::unique_ptr<GameObject> PrefabBuilder::CloneDetached(const GameObject& src) {
  // Structure first (every copy exists), then fields (references can be remapped).
  CloneContext cc;
  auto d = Structure(src, cc);
  // Sorted once the map is complete and before the fields pass uses it.
  cc.Sort();
  Fields(src, *d, cc);
  return d;
}

GameObject* PrefabBuilder::AttachLive(std::unique_ptr<GameObject> copy, GameObject* parent) {
  // Taken before the move, which leaves `copy` empty.
  GameObject* raw = copy.get();
  if (parent) {
    copy->parent_ = parent;
    parent->children_.push_back(std::move(copy));
    GameObject::BumpStructure();
    // The copy takes over the parent's state, so a copy put under a detached tree does not count
    // as in the scene.
    raw->MarkInScene(parent->inScene_);
  } else {
    WorldInternal::AddRoot(std::move(copy), false);
    raw->MarkInScene(true);
  }
  return raw;
}

void PrefabBuilder::Activate(GameObject* obj) { obj->ActivateTree(); }

std::unique_ptr<GameObject> Prefabs::Parse(const std::string& text, const std::string& fileName) {
  auto doc = JsonDoc::Parse(text);
  if (!doc) {
    Log::Error(fileName + ": not valid JSON");
    return nullptr;
  }
  return Build(*doc, fileName);
}

std::unique_ptr<GameObject> Prefabs::Build(const JsonDoc& doc, const std::string& fileName) {
  // One context per file, so references are looked up within that file's own tree.
  LoadContext ctx;
  ctx.file = fileName;
  PrefabBuilder b{ctx};
  auto root = b.Build(doc.Root(), 0);
  if (root) b.ResolveRefs(*root);
  return root;
}

GameObject* Prefabs::Instantiate(const GameObject& source, GameObject* parent) {
  std::vector<GameObject*> out;
  InstantiateMany({&source}, parent, &out);
  return out.empty() ? nullptr : out[0];
}

// The sources must not be null. Results in `out` follow the order of `sources`.
void Prefabs::InstantiateMany(const std::vector<const GameObject*>& sources, GameObject* parent,
                              std::vector<GameObject*>* out) {
  // One map for all trees, so references between them are remapped too.
  CloneContext cc;
  std::vector<std::unique_ptr<GameObject>> copies;
  copies.reserve(sources.size());
  // All structures are made before any fields are copied: if root A refers to root B, B's copy
  // must already be in the map when A's fields are remapped.
  for (const GameObject* s : sources) copies.push_back(PrefabBuilder::Structure(*s, cc));
  cc.Sort();
  for (std::size_t i = 0; i < sources.size(); ++i)
    PrefabBuilder::Fields(*sources[i], *copies[i], cc);
  std::vector<GameObject*> raws;
  raws.reserve(copies.size());
  for (auto& c : copies) raws.push_back(PrefabBuilder::AttachLive(std::move(c), parent));
  // Awake only once every tree is in place, so Awake can find its siblings.
  for (GameObject* r : raws) {
    Ref<GameObject> keep = r;
    if (keep) PrefabBuilder::Activate(r);
  }
  if (out) *out = std::move(raws);
}

namespace {
// Appends to `body`, which may hold part of the file when this returns false. An empty file counts
// as read.
bool ReadSceneFile(const std::filesystem::path& file, std::string& body) {
  FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  char buf[8192];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) body.append(buf, n);
  // fread returns 0 both at the end and on an error, so the stream is asked which it was before it
  // is closed.
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// Scene files CheckScene parsed (by file name): the first BuildScene of each
// builds from that document instead of reading and parsing the file again.
std::map<std::string, std::unique_ptr<JsonDoc>, std::less<>>& CheckedScenes() {
  static std::map<std::string, std::unique_ptr<JsonDoc>, std::less<>> m;
  return m;
}
void ForgetCheckedScenes() { CheckedScenes().clear(); }
const ResetEntry kCheckedScenesReset{"engine.checked_scenes", reset_layer::kEngine,
                                     &ForgetCheckedScenes};
}  // namespace

bool Prefabs::CheckScene(const std::string& name, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  const auto file = Resources::IsSafePath("scenes/" + name)
                        ? Resources::FindFile("scenes/" + name, ".scene")
                        : std::nullopt;
  if (!file)
    return fail("no scene \"" + name + "\" (" + (Resources::Root() / "scenes").string() + "/" +
                name + ".scene)");
  std::string body;
  if (!ReadSceneFile(*file, body)) return fail(file->string() + ": cannot be read");
  auto doc = JsonDoc::Parse(body);
  if (!doc || !doc->Root().IsObject()) return fail(file->string() + ": not valid JSON");
  if (const JsonValue* it = doc->Root().Find("roots"); !it || !it->IsArray())
    return fail(file->string() + ": no \"roots\" array");
  // Stored only after all checks passed, under the same file path that BuildScene looks up;
  // checking again replaces the older document.
  CheckedScenes()[file->string()] = std::move(doc);
  return true;
}

// False means the file is missing or cannot be read. Bad content is logged and still gives true.
bool Prefabs::BuildScene(const std::string& name) {
  auto file = Resources::FindFile("scenes/" + name, ".scene");
  if (!file) return false;
  std::unique_ptr<JsonDoc> doc;
  if (auto it = CheckedScenes().find(file->string()); it != CheckedScenes().end()) {
    // Taken out before building, so a later build of the same scene reads the file again and sees
    // changes on disk.
    doc = std::move(it->second);
    CheckedScenes().erase(it);
  } else {
    std::string body;
    if (!ReadSceneFile(*file, body)) return false;
    doc = JsonDoc::Parse(body);
  }
  if (!doc || !doc->Root().IsObject()) {
    Log::Error(file->string() + ": not valid JSON");
    return true;  // the scene exists; it is just empty
  }
  LoadContext ctx;
  ctx.file = file->string();
  PrefabBuilder b{ctx};
  // The roots are built as the children of one nameless container object.
  JsonValue noName;
  noName.type = JsonType::String;
  noName.chars = "";
  const JsonValue* roots = doc->Root().Find("roots");
  // The container only points at this array, and the copied "roots" value still refers to data in
  // `doc`, so both must outlive the Build call.
  JsonMember members[2] = {{"name", noName}, {"children", roots ? *roots : JsonValue{}}};
  JsonValue container;
  container.type = JsonType::Object;
  container.items = members;
  // Without "roots" the count of 1 hides the placeholder "children" member, so the scene comes out
  // empty with no complaint about a missing array.
  container.count = roots ? 2 : 1;
  auto root = b.Build(container, 0);
  if (!root) return true;
  // Resolved from the container, so an object under one root can refer to an object under another.
  b.ResolveRefs(*root);
  std::vector<const GameObject*> sources;
  // Only the container's children are copied into the scene; the container and the prototypes
  // below it are freed on return.
  for (std::size_t i = 0; i < root->ChildCount(); ++i) sources.push_back(root->Child(i));
  InstantiateMany(sources, nullptr);
  return true;
}

void Prefabs::Install() {
  World::SetSceneBuilder([](const std::string& name) { return BuildScene(name); });
  World::SetUnusedAssetsReleaser([] { Resources::UnloadUnused(); });
}

}  // namespace eng

/*
 * Turns keyframe clips written as JSON into tracks of timed values and plays them on a tree of
 * objects. A player registers clips under names and keeps a single clock, so one clip runs at a
 * time. Starting a clip samples it at zero, and each update advances the clock and samples again.
 * Each sample resolves the tracks' paths to objects, blends the keys around the time and writes
 * the result to the object. The player remembers the resolved objects until the hierarchy or the
 * clip changes, while sampling a clip directly looks them up on each call.
 */
#include "platform/ui/animation.hpp"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/res/resources.hpp"
#include "platform/ui/ui.hpp"

namespace eng {
using nlohmann::json;

// The cache holds weak pointers: callers share one clip while somebody owns it, and it is parsed
// again after the last owner lets go. A failed load is not remembered, so the next call tries
// again.
std::shared_ptr<AnimClip> AnimClip::LoadByPath(const std::string& path) {
  static std::map<std::string, std::weak_ptr<AnimClip>> cache;
  if (auto it = cache.find(path); it != cache.end())
    if (auto c = it->second.lock()) return c;
  auto file = Resources::FindFile(path, ".anim");
  if (!file) return nullptr;
  std::ifstream in(*file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  auto clip = Parse(ss.str(), path);
  if (clip) cache[path] = clip;
  return clip;
}

std::shared_ptr<AnimClip> AnimClip::Parse(const std::string& text, const std::string& path) {
  // With exceptions off, malformed text comes back as a discarded value, tested next.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error(path + ".anim: not a clip (JSON object expected)");
    return nullptr;
  }
  auto c = std::make_shared<AnimClip>();
  c->path = path;
  c->name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  c->loop = j.value("loop", false);
  float maxT = 0;
  if (auto it = j.find("tracks"); it != j.end() && it->is_array()) {
    for (const auto& tj : *it) {
      if (!tj.is_object()) continue;
      Track t;
      t.path = tj.value("path", "");
      std::string prop = tj.value("prop", "scale");
      if (prop == "pos")
        t.prop = Prop::Pos;
      else if (prop == "scale")
        t.prop = Prop::Scale;
      else if (prop == "rot")
        t.prop = Prop::Rot;
      else if (prop == "alpha")
        t.prop = Prop::Alpha;
      else if (prop == "active")
        t.prop = Prop::Active;
      else {
        Log::Error(path + ".anim: unknown track property \"" + prop + "\"");
        continue;
      }
      if (auto kj = tj.find("keys"); kj != tj.end() && kj->is_array()) {
        for (const auto& k : *kj) {
          if (!k.is_array() || k.size() < 2 || !k[0].is_number()) continue;
          Key key{k[0].get<float>(), {}};
          const auto& v = k[1];
          // One number fills all three components, so 1.5 scales evenly and alpha can read x. A
          // boolean becomes 1 or 0 in x, which the active track compares with 0.5.
          if (v.is_number())
            key.v = {v.get<float>(), v.get<float>(), v.get<float>()};
          else if (v.is_boolean())
            key.v = {v.get<bool>() ? 1.f : 0.f, 0, 0};
          else if (v.is_array() && v.size() >= 3 && v[0].is_number() && v[1].is_number() &&
                   v[2].is_number())
            key.v = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
          else
            continue;
          maxT = std::max(maxT, key.t);
          t.keys.push_back(key);
        }
      }
      // SampleKeys needs ascending times and at least one key, so tracks left without a usable key
      // are not added.
      std::sort(t.keys.begin(), t.keys.end(), [](const Key& a, const Key& b) { return a.t < b.t; });
      if (!t.keys.empty()) c->tracks.push_back(std::move(t));
    }
  }
  // A stated length wins over the last key's time, even when shorter.
  c->length = j.contains("length") && j["length"].is_number() ? j["length"].get<float>() : maxT;
  return c;
}

// Times outside the keys hold the first or last value. Between keys at 1 and 3 with values 10 and
// 20, time 1.5 is a quarter of the way and gives 12.5; with `step` it gives 10.
static Vec3 SampleKeys(const std::vector<AnimClip::Key>& keys, float t, bool step) {
  if (t <= keys.front().t) return keys.front().v;
  if (t >= keys.back().t) return keys.back().v;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].t) {
      const auto& a = keys[i - 1];
      const auto& b = keys[i];
      if (step) return a.v;
      float span = b.t - a.t;
      return math::Lerp(a.v, b.v, span > 0 ? (t - a.t) / span : 1);
    }
  }
  return keys.back().v;
}

void AnimClip::Sample(GameObject& root, float t) const {
  for (const auto& tr : tracks) {
    GameObject* o = tr.path.empty() ? &root : root.Find(tr.path);
    if (o) ApplyTrack(tr, *o, t);
  }
}

void AnimClip::ApplyTrack(const Track& tr, GameObject& target, float t) {
  GameObject* o = &target;
  // Active is stepped because a blend would cross 0.5 early: with off at 0 and on at 2, the object
  // would switch on just after 1.
  Vec3 v = SampleKeys(tr.keys, t, tr.prop == Prop::Active);
  switch (tr.prop) {
    case Prop::Pos:
      if (o->HasRect())
        o->Rect().anchoredPosition = {v.x, v.y};
      else
        o->SetLocalPosition(v);
      break;
    case Prop::Scale:
      o->SetLocalScale(v);
      break;
    case Prop::Rot:
      o->SetLocalEulerAngles(v);
      break;
    case Prop::Alpha:
      // A group's alpha takes precedence over the object's own graphic; with neither, the track
      // does nothing.
      if (auto* g = o->GetComponent<CanvasGroup>())
        g->alpha = v.x;
      else if (auto* gr = o->GetComponent<Graphic>())
        gr->color.a = v.x;
      break;
    case Prop::Active:
      o->SetActive(v.x > 0.5f);
      break;
  }
}

// Keeps `targets` parallel to the clip's tracks and stamps them with the version and clip they
// were found for, which SampleEntry compares before using them.
void AnimationPlayer::FindTargets(Entry& e) {
  const AnimClip& clip = *e.clip;
  e.targets.resize(clip.tracks.size());
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    const std::string& path = clip.tracks[i].path;
    e.targets[i] = path.empty() ? &Go() : Go().Find(path);
  }
  e.targetsVersion = GameObject::StructureVersion();
  e.targetsClip = &clip;
}

void AnimationPlayer::SampleEntry(std::size_t index, float t) {
  // Kept alive here: a track's effect may replace the entry's clip.
  const std::shared_ptr<AnimClip> clip = entries_[index].clip;
  for (std::size_t i = 0; i < clip->tracks.size(); ++i) {
    // Looked up afresh whenever the hierarchy changed, a track's own effect
    // (switching an object on) included. Index access: effects may add clips.
    Entry& e = entries_[index];
    // The clip is compared too, since AddClip can replace it under the same name without any
    // change to the hierarchy.
    if (e.targetsClip != clip.get() || e.targetsVersion != GameObject::StructureVersion()) {
      if (e.clip != clip) {
        // The clip was swapped mid-sample: finish the old one the plain way.
        for (std::size_t k = i; k < clip->tracks.size(); ++k) {
          const auto& tr = clip->tracks[k];
          GameObject* o = tr.path.empty() ? &Go() : Go().Find(tr.path);
          if (o) AnimClip::ApplyTrack(tr, *o, t);
        }
        return;
      }
      FindTargets(e);
    }
    if (GameObject* o = e.targets[i].Get()) AnimClip::ApplyTrack(clip->tracks[i], *o, t);
  }
}

// The pointer leads into `entries_`, so it holds only until AddClip appends; callers turn it into
// an index before sampling.
AnimationPlayer::Entry* AnimationPlayer::Find(const std::string& name) {
  for (auto& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}
const AnimationPlayer::Entry* AnimationPlayer::Find(const std::string& name) const {
  for (auto& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

// Reusing a name swaps the clip but keeps the entry's speed, and the clock too if it is playing.
void AnimationPlayer::AddClip(const std::shared_ptr<AnimClip>& c, const std::string& name) {
  if (!c) return;
  if (auto* e = Find(name))
    e->clip = c;
  else
    entries_.push_back({name, c, 1});
}

bool AnimationPlayer::HasClip(const std::string& name) const { return Find(name) != nullptr; }

float AnimationPlayer::ClipLength(const std::string& name) const {
  auto* e = Find(name);
  return e && e->clip ? e->clip->length : 0;
}

void AnimationPlayer::SetSpeed(const std::string& name, float speed) {
  if (auto* e = Find(name)) e->speed = speed;
}

bool AnimationPlayer::Play(const std::string& name) {
  const std::string& n = name.empty() ? current_ : name;
  Entry* e = Find(n);
  if (!e || !e->clip) return false;
  current_ = e->name;
  time_ = 0;
  playing_ = true;
  // Shows the first pose at once instead of at the next Update, even on a dormant player.
  SampleEntry(static_cast<std::size_t>(e - entries_.data()), 0);
  return true;
}

void AnimationPlayer::Stop() { playing_ = false; }

void AnimationPlayer::OnEnable() {
  // Clips are registered on the first enable only; later enables just restart the current clip if
  // it plays automatically.
  if (!initialised_) {
    initialised_ = true;
    for (auto& c : clips)
      if (c) AddClip(c, c->name);
    if (clip) {
      AddClip(clip, clip->name);
      current_ = clip->name;
    }
  }
  if (playAutomatically && !current_.empty()) Play(current_);
}

void AnimationPlayer::Update() {
  if (!playing_ || dormant_) return;
  Entry* e = Find(current_);
  if (!e || !e->clip) {
    playing_ = false;
    return;
  }
  time_ += Time::DeltaTime() * e->speed;
  float len = e->clip->length;
  // With length 2, a clock at 4.5 wraps to 0.5. A looping clip of zero length must not enter the
  // loop, which would never end, so it finishes below.
  if (e->clip->loop && len > 0) {
    while (time_ > len) time_ -= len;
  } else if (time_ >= len) {
    // Samples exactly at the end, so the final pose does not depend on how far the frame overshot.
    SampleEntry(static_cast<std::size_t>(e - entries_.data()), len);
    playing_ = false;
    return;
  }
  SampleEntry(static_cast<std::size_t>(e - entries_.data()), time_);
}

}  // namespace eng

#pragma once
// Small keyframe clips on position, scale, rotation, alpha and active state,
// played by an AnimationPlayer on its object and the object's descendants.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.hpp"

namespace eng {

/// A clip file (PATH.anim): {"length": s, "loop": false, "tracks": [{"path": "child/sub",
/// "prop": "pos"|"scale"|"rot"|"alpha"|"active", "keys": [[t, value], ...]}]}.
/// Vector values are [x, y, z] (scale also takes one number); "pos" on an
/// interface object moves its anchored position.
struct AnimClip {
  enum class Prop { Pos, Scale, Rot, Alpha, Active };
  struct Key {
    float t;
    Vec3 v;
  };
  struct Track {
    std::string path;
    Prop prop = Prop::Scale;
    std::vector<Key> keys;
  };
  std::string path;
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<Track> tracks;
  const std::string& Path() const { return path; }
  static std::shared_ptr<AnimClip> LoadByPath(const std::string& path);
  static std::shared_ptr<AnimClip> Parse(const std::string& text, const std::string& path);
  void Sample(GameObject& root, float t) const;
  /// Puts one track's value at time `t` on `target` (the object its path names).
  static void ApplyTrack(const Track& track, GameObject& target, float t);
};

class AnimationPlayer : public ComponentT<AnimationPlayer> {
 public:
  static constexpr const char* kTypeName = "AnimationPlayer";
  std::vector<std::shared_ptr<AnimClip>> clips;
  std::shared_ptr<AnimClip> clip;  ///< the default clip
  bool playAutomatically = true;
  static auto Fields() {
    return std::tuple{Field("clips", &AnimationPlayer::clips),
                      Field("clip", &AnimationPlayer::clip),
                      Field("playAutomatically", &AnimationPlayer::playAutomatically)};
  }

  void AddClip(const std::shared_ptr<AnimClip>& c, const std::string& name);
  bool HasClip(const std::string& name) const;
  float ClipLength(const std::string& name) const;
  void SetSpeed(const std::string& name, float speed);
  /// Plays the named clip from its start (the current clip when empty).
  bool Play(const std::string& name = "");
  void Stop();
  bool IsPlaying() const { return playing_; }
  /// A resting player holds its pose and its clock until woken: the game
  /// rests looks nobody is near enough to see (a coin's spin far down the
  /// road) so they cost nothing per frame.
  void SetDormant(bool dormant) { dormant_ = dormant; }
  bool IsDormant() const { return dormant_; }
  /// The current clip's name ("" when none).
  const std::string& CurrentClip() const { return current_; }
  void SetCurrentClip(const std::string& name) { current_ = name; }
  void ClearCurrentClip() { current_.clear(); }

  void OnEnable() override;
  void Update() override;

 private:
  struct Entry {
    std::string name;
    std::shared_ptr<AnimClip> clip;
    float speed = 1;
    // The object each track's path named when last looked up, and the
    // hierarchy's version then: looked up again only once it changed.
    std::vector<Ref<GameObject>> targets;
    std::uint64_t targetsVersion = 0;
    const AnimClip* targetsClip = nullptr;
  };
  Entry* Find(const std::string& name);
  const Entry* Find(const std::string& name) const;
  void FindTargets(Entry& e);
  /// Samples the entry's clip at `t` on this object's tree.
  void SampleEntry(std::size_t index, float t);
  std::vector<Entry> entries_;
  std::string current_;
  float time_ = 0;
  bool playing_ = false;
  bool dormant_ = false;
  bool initialised_ = false;
};

}  // namespace eng

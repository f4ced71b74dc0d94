#pragma once
// Shared small functions of the game: logging, the server-corrected clock,
// time and number texts, digests, object copies and pools, the cached
// resource access (ResStorage) and two small interface components.
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "app/game_component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/world.hpp"
#include "platform/json/json_node.hpp"
#include "platform/res/resources.hpp"
#include "platform/ui/ui.hpp"

namespace kelvo {

/// Templates, pictures and sounds by resource path, cached for the whole
/// application run. A missing path is cached as empty, so it is reported once.
class ResStorage {
 public:
  using SpriteMap = std::map<std::string, std::shared_ptr<eng::Sprite>, std::less<>>;
  using PrefabMap = std::map<std::string, std::shared_ptr<eng::Prefab>, std::less<>>;
  using SoundMap = std::map<std::string, std::shared_ptr<eng::AudioClip>, std::less<>>;

  static SpriteMap Sprites;
  static PrefabMap Prefabs;
  static SoundMap Sounds;

  /// The picture at `path` ("icons/coin"); empty, with a logged error the first time, when missing.
  static std::shared_ptr<eng::Sprite> GetSprite(const std::string& path);
  /// The object template at `path` ("screens/shop"); empty when missing.
  static std::shared_ptr<eng::Prefab> GetPrefab(const std::string& path);
  /// The sound clip at `path` ("sounds/click"); empty when missing.
  static std::shared_ptr<eng::AudioClip> GetSound(const std::string& path);
  /// The parsed JSON text at `path`, read anew on every call. A missing, empty
  /// or malformed text logs an error and gives a None node, on which every
  /// lookup yields nothing.
  static eng::JSONNode GetJson(const std::string& path);

  static void ResetForTests();
};

class Helper {
 public:
  // --- logging ----------------------------------------------------------------
  /// Ordinary log; silent in publish builds.
  static void Log(std::string_view text);
  /// Always written, as a warning.
  static void LogWarning(std::string_view text);
  /// Always written, as an error.
  static void LogError(std::string_view text);

  // --- clock --------------------------------------------------------------------
  /// The game's one clock: whole seconds since 1970-01-01 UTC by the device
  /// clock plus the server offset (modulo 2^32).
  static std::uint32_t TimeStamp();
  /// Takes the server's time stamp (seconds since 1970 UTC) and keeps the
  /// offset from the device clock, so TimeStamp follows the server from now on.
  static void SetServerDelta(std::uint32_t serverTimeStamp);
  /// Server clock minus device clock in seconds (mod 2^32); 0 until the server answered.
  static std::uint32_t ServerDelta() { return serverDelta_; }
  /// Device clock in whole seconds since 1970 UTC (replaceable for tests).
  static std::uint32_t DeviceSeconds();
  /// Replaces the device clock; an empty function restores the real one.
  static void SetDeviceClockForTests(std::function<std::uint32_t()> clock);

  // --- texts and numbers ----------------------------------------------------------
  /// The lenient integer of screen commands: the decimal digits at the end of
  /// the text, negated when a "-" begins the text right before them.
  /// "12" -> 12, "-7" -> -7, "a3" -> 3, "3a" -> 0, "" -> 0, "1-2" -> 2.
  static int Parse(std::string_view text);
  /// "+5" above 0, otherwise the plain number ("0", "-5").
  static std::string Signed(long long value);
  /// `text` without any occurrence of `character`.
  static std::string RemoveAll(std::string_view text, char character);
  /// |a - b| < epsilon (the game's tolerance by default).
  static bool IsEqual(float a, float b, float epsilon = 0.001f) {
    return eng::math::Approx(a, b, epsilon);
  }
  /// MD5 of the text's UTF-8 bytes as 32 lower-case hex digits.
  static std::string Md5Sum(std::string_view text);

  // --- time texts (whole seconds, two-digit fields zero-padded) ---------------------
  /// Time left until `timeStamp` (a TimeStamp value) as "H:MM:SS" with total
  /// hours ("25:00:00"); a stamp in the past gives "00:00:00".
  static std::string GetDottedTimeSpan(std::uint32_t timeStamp);
  /// `seconds` as "HH:MM:SS"; below one hour and without `needHours` as "MM:SS".
  /// A negative span counts as 0.
  static std::string GetDottedDeltaTime(long long seconds, bool needHours);
  /// At most `count` non-zero parts, largest first, each as number + localised
  /// unit word + " " ("1天 2小时 "); "" for a span of 0 or less.
  static std::string GetReadableDeltaTime(long long seconds, int count);

  // --- device -----------------------------------------------------------------------
  /// Shares a screenshot with `message` through the platform's share chooser;
  /// only phones can share, elsewhere this logs that sharing is unavailable.
  static void ShareScreen(std::string_view message);
  /// The screenshot's file name for local time `t`: "tpc-2024-03-07-091502.jpg".
  static std::string ShareFileName(const std::tm& t);
  /// Ends the application.
  static void Quit();

  // --- scene objects ------------------------------------------------------------------
  /// A copy under the same parent with the source's local scale and world position.
  static eng::GameObject* Clone(eng::GameObject* source);
  /// A copy under `parent` (the source's parent when null), keeping the
  /// template's local placement.
  static eng::GameObject* Clone(eng::GameObject* source, eng::GameObject* parent);
  /// As Clone(source, parent), also copying the source's local scale and local
  /// position; gives the copy's component of kind T.
  template <class T>
  static T* Clone(eng::GameObject* source, eng::GameObject* parent) {
    if (!source) return nullptr;
    eng::GameObject* copy = Clone(source, parent);
    if (!copy) return nullptr;
    copy->SetLocalScale(source->LocalScale());
    copy->SetLocalPosition(source->LocalPosition());
    return ComponentOf<T>(copy);
  }
  template <class T>
  static T* Clone(const eng::Component* source, eng::GameObject* parent) {
    return source ? Clone<T>(source->GetGameObject(), parent) : nullptr;
  }

  /// A copy of the template at `path` at the scene root, as its component of
  /// kind T; null (logged) when the template is missing or lacks a T.
  template <class T>
  static T* Load(const std::string& path, eng::GameObject* parent = nullptr) {
    eng::GameObject* copy = Instantiate(path, parent);
    if (!copy) return nullptr;
    T* c = ComponentOf<T>(copy);
    if (!c) {
      LogError("Template [" + path + "] has no component " + typeid(T).name());
      eng::GameObject::Destroy(copy);
    }
    return c;
  }
  /// A copy of the template at `path` under `parent` (the scene root when null).
  static eng::GameObject* Instantiate(const std::string& path, eng::GameObject* parent = nullptr);

  /// The first component of kind T among the active descendants of `root`
  /// (itself included) whose object is named exactly `name`.
  template <class T>
  static T* GetChild(eng::GameObject* root, std::string_view name) {
    if (!root || !root->ActiveSelf()) return nullptr;
    if (root->Name() == name)
      if (T* c = ComponentOf<T>(root)) return c;
    for (std::size_t i = 0; i < root->ChildCount(); ++i)
      if (T* c = GetChild<T>(root->Child(i), name)) return c;
    return nullptr;
  }
  template <class T>
  static T* GetChild(const eng::Component* owner, std::string_view name) {
    return owner ? GetChild<T>(owner->GetGameObject(), name) : nullptr;
  }

  /// The first root object of the active scene named exactly `name`.
  static eng::GameObject* GetRootObject(std::string_view name) {
    return eng::World::FindRoot(name);
  }
  /// The first root object's component of kind T.
  template <class T>
  static T* GetRootObject() {
    for (std::size_t i = 0; i < eng::World::RootCount(); ++i)
      if (T* c = ComponentOf<T>(eng::World::RootAt(i))) return c;
    return nullptr;
  }
  /// The same among root objects whose name starts with `prefix`.
  template <class T>
  static T* GetRootObject(std::string_view prefix) {
    for (std::size_t i = 0; i < eng::World::RootCount(); ++i) {
      eng::GameObject* o = eng::World::RootAt(i);
      if (o->Name().starts_with(prefix))
        if (T* c = ComponentOf<T>(o)) return c;
    }
    return nullptr;
  }

  /// Shows the first `count` entries of `pool` (a vector of T* or
  /// eng::Ref<T>), creating the missing ones as copies of `sample` (appended,
  /// then handed to `onCreate`), and hides `sample` and every entry from
  /// `count` on. The pool never shrinks; an entry whose object was destroyed
  /// is replaced by a fresh copy.
  template <class T, class Pool, class OnCreate = std::nullptr_t>
  static void ResizePool(Pool& pool, T* sample, int count, OnCreate onCreate = nullptr) {
    if (count < 0) count = 0;
    const std::size_t n = static_cast<std::size_t>(count);
    for (std::size_t i = 0; i < n; ++i) {
      T* item = i < pool.size() ? Deref(pool[i]) : nullptr;
      if (!item) {
        if (!sample) {
          LogError("ResizePool: no sample to create pool entries from");
          break;
        }
        item = sample->template Clone<T>();  // shows a hidden sample for the copy
        if (!item) {
          LogError("ResizePool: copying the sample failed");
          break;
        }
        if (i < pool.size())
          pool[i] = item;
        else
          pool.push_back(item);
        if constexpr (std::is_same_v<OnCreate, std::nullptr_t>) {
        } else if constexpr (std::is_constructible_v<bool, const OnCreate&>) {
          if (onCreate) onCreate(item);  // an empty function or no callback at all
        } else {
          onCreate(item);
        }
      }
      item->SetVisible(true);
    }
    if (sample) sample->SetVisible(false);
    for (std::size_t i = n; i < pool.size(); ++i)
      if (T* item = Deref(pool[i])) item->SetVisible(false);
  }

  /// Restores the clock offset, the unit words and the device clock.
  static void ResetForTests();

 private:
  template <class T>
  static T* ComponentOf(eng::GameObject* o) {
    if constexpr (std::is_same_v<T, eng::GameObject>)
      return o;
    else
      return o ? o->GetComponent<T>() : nullptr;
  }
  template <class T>
  static T* Deref(T* p) {
    return p;
  }
  template <class T>
  static T* Deref(const eng::Ref<T>& r) {
    return r.Get();
  }

  static void RefreshUnitWords();

  static std::uint32_t serverDelta_;
  static int lang_;
  static std::string seconds_, minutes_, hours_, days_;
  static std::string& Builder();
};

/// Tints its own graphic with one of a set of colours: a random one when
/// created, or a chosen one later (at once or blended over time).
class ColorStorage : public eng::ComponentT<ColorStorage, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "ColorStorage";
  std::vector<eng::Color> colors;
  static auto Fields() { return std::tuple{eng::Field("colors", &ColorStorage::colors)}; }

  void Awake() override;
  /// `colors[i]`; white when `i` is outside the list.
  eng::Color GetColor(int i) const;
  /// Sets the graphic's colour to `colors[i]` (`colors[0]` when i is outside the list).
  void SetColorForce(int i);
  /// Blends the graphic's colour towards `colors[i]` over `seconds`.
  void SetColorBlend(int i, float seconds);

 private:
  const eng::Color* Pick(int i) const;
  eng::Ref<eng::Graphic> img_;
};

/// Sizes its own rect to frame a text: the text's size plus a margin, never
/// below a minimum size. Runs after the frame's updates so a text changed
/// this frame is framed before it is drawn.
class BkgResizer : public eng::ComponentT<BkgResizer, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "BkgResizer";
  eng::Ref<eng::Text> text;
  eng::Vec2 margin{0, 0};
  eng::Vec2 minSize{0, 0};
  static auto Fields() {
    return std::tuple{eng::Field("text", &BkgResizer::text),
                      eng::Field("margin", &BkgResizer::margin),
                      eng::Field("minSize", &BkgResizer::minSize)};
  }
  void LateUpdate() override;
  /// Applies the size now (also done every frame).
  void Resize();
};

void RegisterHelperComponents();

}  // namespace kelvo

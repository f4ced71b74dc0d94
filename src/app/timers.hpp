#pragma once
// Delayed callbacks and small animations. Every timer and tween of the game
// runs from one per-frame list kept by TimersManager, a persistent scene
// component, instead of one scene object or routine per animation.
//
// Ownership: tweens and sequences are made with their static Create and
// belong to the manager (or to the sequence they were added to); they are
// freed once they are done or removed, so keep an eng::Ref<T> to one, never
// a raw pointer across frames. An EasyTimer belongs to whoever holds it and
// leaves the list by itself when it is destroyed.
//
// Targets are weak references: a tween whose target has been destroyed ends
// quietly without touching it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <typeinfo>
#include <vector>

#include "app/game_component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/object.hpp"

namespace eng {
class Graphic;
class CanvasGroup;
}  // namespace eng

namespace kelvo {

class TimersManager;
class TweenSequence;

/// One entry of the manager's list: advanced once per frame until done.
class IHaveUpdate : public eng::Object {
 public:
  ~IHaveUpdate() override;
  /// Advances by `dt` scaled seconds.
  virtual void DoUpdate(float dt) = 0;
  virtual bool IsDone() const = 0;

  // Tweens come and go all through a run: their memory is recycled from
  // fixed-size blocks instead of the general heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

 private:
  friend class TimersManager;
  friend class TweenSequence;
  friend class Tween;
  enum class Owner : std::uint8_t { User, Manager, Sequence };
  Owner owner_ = Owner::User;
  bool listed_ = false;      // in the manager's pending or active list
  bool removeMark_ = false;  // set while a removal pass runs
};

/// A plain delay with a callback. Not added by itself: its holder calls
/// TimersManager::Add, and may Restart and add it again after it fired.
class EasyTimer : public IHaveUpdate {
 public:
  EasyTimer(float delay, std::function<void()> onComplete);
  /// Sets the delay again (seconds); the timer runs again once it is in the list.
  void Restart(float delay) { delay_ = delay; }
  void DoUpdate(float dt) override;
  bool IsDone() const override { return delay_ < -0.5f; }
  float Delay() const { return delay_; }

 private:
  float delay_;  // below -0.5: finished
  std::function<void()> onComplete_;
};

/// The common part of every tween: a count-down over Duration seconds with
/// a linear progress 0..1. The start values are captured by DoAlive, at the
/// first update unless called earlier.
class Tween : public IHaveUpdate {
 public:
  void DoUpdate(float dt) final;
  bool IsDone() const override { return Timer < 0; }
  /// Starts the tween now: captures the start values from the target.
  virtual void DoAlive() { isAlive_ = true; }
  bool IsAlive() const { return isAlive_; }

  float Timer;     ///< seconds left; -1 once finished
  float Duration;  ///< seconds

 protected:
  explicit Tween(float time) : Timer(time), Duration(time) {}
  /// Whether the target still exists; a tween without one ends quietly.
  virtual bool TargetAlive() const { return true; }
  /// One update at progress `t` (0..1); `finished` on the last one, where
  /// the end value is set exactly.
  virtual void Apply(float t, bool finished) {}
  /// Registers a tween made by Create with the manager, which owns it.
  template <class T>
  static T* Adopt(T* t);

  bool isAlive_ = false;
  bool ended_ = false;
};

/// Calls a callback with its argument once `time` seconds have passed.
class TweenWait final : public Tween {
 public:
  using Callback = std::function<void(eng::GameObject*)>;
  /// `arg` is handed to the callback. When an argument is given and that
  /// object is destroyed before the time is up, the wait ends without
  /// calling: pass the object the callback works on.
  static TweenWait* Create(float time, Callback cb = {}, eng::GameObject* arg = nullptr);
  static TweenWait* Create(float time, std::function<void()> cb);

 protected:
  bool TargetAlive() const override { return !hasArg_ || arg_; }
  void Apply(float t, bool finished) override;

 private:
  explicit TweenWait(float time) : Tween(time) {}
  Callback cb_;
  std::function<void()> cb0_;
  eng::Ref<eng::GameObject> arg_;
  bool hasArg_ = false;
};

/// Moves an object's world position to a point, or to another object that
/// may itself move (it ends on that object's position of the last update).
class TweenMoveTo final : public Tween {
 public:
  static TweenMoveTo* Create(float time, eng::GameObject* target, eng::GameObject* to);
  static TweenMoveTo* Create(float time, eng::GameObject* target, eng::Vec3 to);
  void DoAlive() override;

 protected:
  bool TargetAlive() const override { return static_cast<bool>(target_); }
  void Apply(float t, bool finished) override;

 private:
  explicit TweenMoveTo(float time) : Tween(time) {}
  eng::Ref<eng::GameObject> target_;
  eng::Ref<eng::GameObject> to_;
  eng::Vec3 startPos_{};
  eng::Vec3 endPos_{};
};

/// Fades a graphic (through its own cross-fade) or a group alpha.
class TweenFade final : public Tween {
 public:
  static TweenFade* Create(float time, eng::Graphic* target, float alpha);
  static TweenFade* Create(float time, eng::CanvasGroup* group, float alpha);
  void DoAlive() override;

 protected:
  bool TargetAlive() const override;
  void Apply(float t, bool finished) override;

 private:
  explicit TweenFade(float time) : Tween(time) {}
  eng::Ref<eng::Graphic> target_;
  eng::Ref<eng::CanvasGroup> targetGroup_;
  float alpha_ = 1;
  float startAlpha_ = 1;
};

/// Turns an object about its local z axis by `angle` degrees, leaving the
/// other two angles as they are at each update.
class TweenRotate final : public Tween {
 public:
  static TweenRotate* Create(float time, eng::GameObject* target, float angle);
  void DoAlive() override;

 protected:
  bool TargetAlive() const override { return static_cast<bool>(target_); }
  void Apply(float t, bool finished) override;

 private:
  explicit TweenRotate(float time) : Tween(time) {}
  eng::Ref<eng::GameObject> target_;
  float angle_ = 0;
  float startPos_ = 0;
  float endPos_ = 0;
};

/// Blends a graphic's colour (all four channels).
class TweenColor final : public Tween {
 public:
  static TweenColor* Create(float time, eng::Graphic* target, eng::Color color);
  void DoAlive() override;

 protected:
  bool TargetAlive() const override;
  void Apply(float t, bool finished) override;

 private:
  explicit TweenColor(float time) : Tween(time) {}
  eng::Ref<eng::Graphic> target_;
  eng::Color startColor_{};
  eng::Color endColor_{};
};

/// Blends an object's local scale to (scale, scale, scale).
class TweenScale final : public Tween {
 public:
  static TweenScale* Create(float time, eng::GameObject* target, float scale);
  void DoAlive() override;

 protected:
  bool TargetAlive() const override { return static_cast<bool>(target_); }
  void Apply(float t, bool finished) override;

 private:
  explicit TweenScale(float time) : Tween(time) {}
  eng::Ref<eng::GameObject> target_;
  eng::Vec3 startPos_{};
  eng::Vec3 endPos_{};
};

/// Runs tweens one after another. Each tween starts on the frame after the
/// previous one finished; time left over is not carried. A sequence with no
/// tween at the end of its first update is finished, so add its tweens in
/// the frame it is created.
class TweenSequence final : public IHaveUpdate {
 public:
  static TweenSequence* Create();
  ~TweenSequence() override;
  /// Takes the tween over from the manager; returns the sequence for chaining.
  TweenSequence& Add(Tween* tween);
  void DoUpdate(float dt) override;
  bool IsDone() const override { return head_ >= tweens_.size(); }
  std::size_t Count() const { return tweens_.size() - head_; }

 private:
  TweenSequence() = default;
  std::vector<Tween*> tweens_;  // queue: [head_, size) are waiting
  std::size_t head_ = 0;
};

/// The one list of timers and tweens, on its own persistent scene object
/// "TimersManager". All calls are main-thread only.
class TimersManager : public eng::ComponentT<TimersManager, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "TimersManager";

  /// The manager, created on first use (kept across scene loads).
  static TimersManager* Instance();
  /// Adds an item unless it is already pending or active; it gets its first
  /// update in the next manager update.
  static void Add(IHaveUpdate* item);
  /// Queues the item's removal (applied before and after each update walk).
  static void Remove(IHaveUpdate* item);
  template <class T>
  static void Remove(const eng::Ref<T>& item) {
    Remove(static_cast<IHaveUpdate*>(item.Get()));
  }
  /// Queues the removal of everything pending or active. The scene change
  /// calls it so nothing started in one scene runs in the next.
  static void RemoveAll();
  /// Queues the removal of every item whose type is exactly T (derived
  /// types do not match).
  template <class T>
  static void RemoveAllByType() {
    RemoveAllByType(typeid(T));
  }
  static void RemoveAllByType(const std::type_info& type);
  /// Destroys the manager and everything it holds.
  static void ResetForTests();

  /// One manager update with `dt` scaled seconds (the per-frame update
  /// passes the frame's scaled time).
  void Tick(float dt);
  /// Items in the active and in the pending list.
  std::size_t ActiveCount() const;
  std::size_t PendingCount() const;
  /// Whether the item is pending or active.
  static bool Contains(const IHaveUpdate* item);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  friend class IHaveUpdate;
  friend class Tween;
  friend class TweenSequence;
  static TimersManager* Existing();
  void ApplyRemovals();
  void AddItem(IHaveUpdate* item);
  /// Frees an item the manager or a sequence owns after this update.
  void Release(IHaveUpdate* item);
  void FreeReleased();
  void Forget(IHaveUpdate* item);

  std::vector<IHaveUpdate*> items_;
  std::vector<IHaveUpdate*> newItems_;
  std::vector<IHaveUpdate*> removeItems_;
  std::vector<IHaveUpdate*> released_;
  bool tearingDown_ = false;
  bool duplicate_ = false;
};

template <class T>
T* Tween::Adopt(T* t) {
  t->owner_ = Owner::Manager;
  TimersManager::Add(t);
  return t;
}

/// Registers the timers' scene components with the component registry.
void RegisterTimerComponents();

}  // namespace kelvo

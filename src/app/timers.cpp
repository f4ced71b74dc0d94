/*
 * Drives delayed callbacks and property animations from one list that Tick walks once per frame.
 * New items wait in newItems_ and removals in removeItems_, so a callback may add or remove items
 * during the walk. A Tween counts Timer down and passes its progress to the subclass's Apply; a
 * TweenSequence takes tweens out of the list and updates the front one itself. Finished or removed
 * items that the manager owns pass through released_ and are deleted at the end of Tick. An item
 * destroyed while listed blanks its own entries.
 */
#include "app/timers.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <new>

#include "app/helper.hpp"
#include "app/state_layers.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/time.hpp"
#include "platform/res/registry.hpp"
#include "platform/ui/ui.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define KELVO_TIMERS_NO_POOL 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVO_TIMERS_NO_POOL 1
#endif
#endif

namespace kelvo {
namespace {

// Blocks of a few size classes, carved from chunks that are never handed
// back: after the first tweens of a session, making and freeing tweens does
// not touch the heap. (Under AddressSanitizer the general heap is used, so
// use-after-free of a tween is still caught.)
class BlockPool {
 public:
  static constexpr std::size_t kGrain = 16;
  static constexpr std::size_t kClasses = 16;  // up to 256 bytes
  static constexpr std::size_t kBlocksPerChunk = 64;

  void* Take(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    if (!free_[c]) Grow(c);
    FreeBlock* b = free_[c];
    free_[c] = b->next;
    return b;
  }
  // The size must be the one given to Take, since it selects the free list or the heap. The
  // virtual destructor of IHaveUpdate makes delete pass the size of the real type, even through a
  // base pointer.
  void Give(void* p, std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c >= kClasses) {
      ::operator delete(p);
      return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = free_[c];
    free_[c] = b;
  }

 private:
  // The link lies in the first bytes of the free block itself, so the list needs no memory of its
  // own.
  struct FreeBlock {
    FreeBlock* next;
  };
  // Rounds up to steps of 16 bytes: 40 bytes give class 2 and 256 bytes class 15. 257 bytes give
  // 16, past the last class, so they go to the general heap.
  static std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }
  void Grow(std::size_t c) {
    std::size_t block = (c + 1) * kGrain;
    // For c = 2 a block has 48 bytes, and 64 of them need 48 * 64 / 16 = 192 Chunk units. The
    // alignment of Chunk carries over to each block because block sizes are multiples of 16.
    chunks_.push_back(std::make_unique<Chunk[]>(block * kBlocksPerChunk / sizeof(Chunk)));
    auto* base = reinterpret_cast<std::byte*>(chunks_.back().get());
    // Pushed from the last block to the first, so Take hands them out in rising address order.
    for (std::size_t i = kBlocksPerChunk; i-- > 0;) {
      auto* b = reinterpret_cast<FreeBlock*>(base + i * block);
      b->next = free_[c];
      free_[c] = b;
    }
  }
  struct alignas(kGrain) Chunk {
    std::byte bytes[kGrain];
  };
  std::array<FreeBlock*, kClasses> free_{};
  std::vector<std::unique_ptr<Chunk[]>> chunks_;
};

// Unused under AddressSanitizer, which keeps tweens on the general heap.
[[maybe_unused]] BlockPool& Pool() {
  // Never destroyed: tweens may still be freed while statics are torn down.
  static BlockPool* pool = new BlockPool();
  return *pool;
}

// Set by Awake and cleared by OnDestroy; the component itself belongs to its scene object.
eng::Ref<TimersManager> s_instance;

// Reserved in advance to avoid regrowth, not a limit: the vectors can still grow past 1024.
constexpr std::size_t kListCapacity = 1024;

}  // namespace

// --- IHaveUpdate ------------------------------------------------------------

void* IHaveUpdate::operator new(std::size_t size) {
#ifdef KELVO_TIMERS_NO_POOL
  return ::operator new(size);
#else
  return Pool().Take(size);
#endif
}

void IHaveUpdate::operator delete(void* p, std::size_t size) {
#ifdef KELVO_TIMERS_NO_POOL
  (void)size;
  ::operator delete(p);
#else
  Pool().Give(p, size);
#endif
}

IHaveUpdate::~IHaveUpdate() {
  // A holder's timer destroyed while listed must leave the lists at once.
  if (listed_)
    if (TimersManager* m = TimersManager::Existing()) m->Forget(this);
}

// --- EasyTimer ---------------------------------------------------------------

EasyTimer::EasyTimer(float delay, std::function<void()> onComplete)
    : delay_(delay), onComplete_(std::move(onComplete)) {}

void EasyTimer::DoUpdate(float dt) {
  if (delay_ < -0.5f) return;
  delay_ -= dt;
  if (delay_ < 0) {
    // Set before the callback, so a Restart made inside it lasts: the timer is no longer done when
    // Tick checks it and stays listed without another Add.
    delay_ = -1;
    if (onComplete_) onComplete_();
  }
}

// --- Tween -------------------------------------------------------------------

void Tween::DoUpdate(float dt) {
  if (ended_) return;  // a second last update would repeat its end (and a wait's callback)
  if (!TargetAlive()) {
    Timer = -1;
    ended_ = true;
    return;
  }
  // Runs before any time is taken off, unless TweenSequence::Add has already started this tween.
  if (!isAlive_) DoAlive();
  Timer -= dt;
  // A remainder under a millisecond counts as finished, so rounding does not cost one more frame.
  if (Timer < 0.001f) Timer = -1;
  bool finished = Timer < 0;
  ended_ = finished;
  // With Duration 2 and Timer 1.5 the progress is 0.25. A Duration of 0 finishes on its first
  // update and so does not reach the division.
  float t = finished ? 1.0f : eng::math::Clamp01((Duration - Timer) / Duration);
  Apply(t, finished);
}

// --- TweenWait -------------------------------------------------------------

TweenWait* TweenWait::Create(float time, Callback cb, eng::GameObject* arg) {
  auto* t = new TweenWait(time);
  t->cb_ = std::move(cb);
  t->arg_ = arg;
  // Remembered separately, because an empty arg_ alone could mean either that no argument was
  // given or that it has been destroyed.
  t->hasArg_ = arg != nullptr;
  return Adopt(t);
}

TweenWait* TweenWait::Create(float time, std::function<void()> cb) {
  auto* t = new TweenWait(time);
  t->cb0_ = std::move(cb);
  return Adopt(t);
}

void TweenWait::Apply(float, bool finished) {
  if (!finished) return;
  // Moved out first: the callback may end the scene, the manager or this wait.
  if (cb_) {
    Callback cb = std::move(cb_);
    cb_ = nullptr;
    cb(arg_.Get());
  } else if (cb0_) {
    std::function<void()> cb = std::move(cb0_);
    cb0_ = nullptr;
    cb();
  }
}

// --- TweenMoveTo -----------------------------------------------------------

TweenMoveTo* TweenMoveTo::Create(float time, eng::GameObject* target, eng::GameObject* to) {
  auto* t = new TweenMoveTo(time);
  t->target_ = target;
  t->to_ = to;
  // Taken now so there is an end point even if the destination is gone before the first update.
  if (to) t->endPos_ = to->Position();
  return Adopt(t);
}

TweenMoveTo* TweenMoveTo::Create(float time, eng::GameObject* target, eng::Vec3 to) {
  auto* t = new TweenMoveTo(time);
  t->target_ = target;
  t->endPos_ = to;
  return Adopt(t);
}

void TweenMoveTo::DoAlive() {
  Tween::DoAlive();
  if (auto* g = target_.Get()) startPos_ = g->Position();
}

void TweenMoveTo::Apply(float t, bool finished) {
  eng::GameObject* g = target_.Get();
  // A destination destroyed on the way leaves its last position as the end.
  if (auto* to = to_.Get()) endPos_ = to->Position();
  g->SetPosition(finished ? endPos_ : eng::math::Lerp(startPos_, endPos_, t));
}

// --- TweenFade -------------------------------------------------------------

TweenFade* TweenFade::Create(float time, eng::Graphic* target, float alpha) {
  auto* t = new TweenFade(time);
  t->target_ = target;
  t->alpha_ = alpha;
  return Adopt(t);
}

TweenFade* TweenFade::Create(float time, eng::CanvasGroup* group, float alpha) {
  auto* t = new TweenFade(time);
  t->targetGroup_ = group;
  t->alpha_ = alpha;
  return Adopt(t);
}

bool TweenFade::TargetAlive() const { return target_ || targetGroup_; }

void TweenFade::DoAlive() {
  Tween::DoAlive();
  // The graphic gets the whole fade in one call; after that the tween only counts the time down,
  // which is what holds back the next tween of a sequence.
  if (auto* g = target_.Get()) g->CrossFadeAlpha(alpha_, Duration);
  if (auto* grp = targetGroup_.Get()) startAlpha_ = grp->alpha;
}

void TweenFade::Apply(float t, bool finished) {
  // A graphic fades by itself from DoAlive on; only a group is driven here.
  if (auto* grp = targetGroup_.Get())
    grp->alpha = finished ? alpha_ : eng::math::Lerp(startAlpha_, alpha_, t);
}

// --- TweenRotate -----------------------------------------------------------

TweenRotate* TweenRotate::Create(float time, eng::GameObject* target, float angle) {
  auto* t = new TweenRotate(time);
  t->target_ = target;
  t->angle_ = angle;
  return Adopt(t);
}

void TweenRotate::DoAlive() {
  Tween::DoAlive();
  if (auto* g = target_.Get()) {
    startPos_ = g->LocalEulerAngles().z;
    // The end is not wrapped to 360: from 350 with angle 20 it is 370, so the blend turns the
    // short way forward instead of back towards 10.
    endPos_ = startPos_ + angle_;
  }
}

void TweenRotate::Apply(float t, bool finished) {
  eng::GameObject* g = target_.Get();
  eng::Vec3 e = g->LocalEulerAngles();
  e.z = finished ? endPos_ : eng::math::Lerp(startPos_, endPos_, t);
  g->SetLocalEulerAngles(e);
}

// --- TweenColor --------------------------------------------------------------

TweenColor* TweenColor::Create(float time, eng::Graphic* target, eng::Color color) {
  auto* t = new TweenColor(time);
  t->target_ = target;
  t->endColor_ = color;
  return Adopt(t);
}

bool TweenColor::TargetAlive() const { return static_cast<bool>(target_); }

void TweenColor::DoAlive() {
  Tween::DoAlive();
  if (auto* g = target_.Get()) startColor_ = g->color;
}

void TweenColor::Apply(float t, bool finished) {
  target_->color = finished ? endColor_ : eng::math::Lerp(startColor_, endColor_, t);
}

// --- TweenScale ------------------------------------------------------------

TweenScale* TweenScale::Create(float time, eng::GameObject* target, float scale) {
  auto* t = new TweenScale(time);
  t->target_ = target;
  t->endPos_ = {scale, scale, scale};
  return Adopt(t);
}

void TweenScale::DoAlive() {
  Tween::DoAlive();
  if (auto* g = target_.Get()) startPos_ = g->LocalScale();
}

void TweenScale::Apply(float t, bool finished) {
  target_->SetLocalScale(finished ? endPos_ : eng::math::Lerp(startPos_, endPos_, t));
}

// --- TweenSequence -----------------------------------------------------------

TweenSequence* TweenSequence::Create() {
  auto* s = new TweenSequence();
  s->tweens_.reserve(4);
  // Does by hand what Adopt does for tweens, since a sequence is not a Tween.
  s->owner_ = IHaveUpdate::Owner::Manager;
  TimersManager::Add(s);
  return s;
}

TweenSequence::~TweenSequence() {
  // Tweens before head_ have already been handed over for deletion; only the waiting ones are
  // still owned here.
  for (std::size_t i = head_; i < tweens_.size(); ++i) delete tweens_[i];
}

TweenSequence& TweenSequence::Add(Tween* tween) {
  if (!tween) return *this;
  if (tween->owner_ == IHaveUpdate::Owner::Sequence) {
    Helper::LogWarning("a tween can belong to one sequence only");
    return *this;
  }
  // Must change before the queued removal is applied: ApplyRemovals releases items owned by the
  // Manager, and would otherwise free a tween that this sequence still holds.
  tween->owner_ = IHaveUpdate::Owner::Sequence;
  tweens_.push_back(tween);
  // Only the front tween captures its start values now. Later ones do so at their first update, so
  // a second move starts from where the first one ended.
  if (Count() == 1) tween->DoAlive();
  TimersManager::Remove(tween);
  return *this;
}

void TweenSequence::DoUpdate(float dt) {
  if (IsDone()) return;
  // A copy of the pointer, since a callback run by this update may add tweens and make the vector
  // reallocate.
  Tween* front = tweens_[head_];
  front->DoUpdate(dt);
  if (front->Timer < 0) {
    // Steps past the tween before giving it up, so the destructor will not delete it a second
    // time. With a manager the deletion waits until the end of Tick, because its lists may still
    // name the tween.
    ++head_;
    if (TimersManager* m = TimersManager::Existing())
      m->Release(front);
    else
      delete front;
  }
}

// --- TimersManager -----------------------------------------------------------

TimersManager* TimersManager::Existing() { return s_instance.Get(); }

TimersManager* TimersManager::Instance() {
  if (TimersManager* m = s_instance.Get()) return m;
  eng::GameObject* go = eng::GameObject::Create("TimersManager");
  eng::GameObject::KeepAcrossScenes(go);
  return go->AddComponent<TimersManager>();  // Awake sets the instance
}

void TimersManager::Awake() {
  if (TimersManager* other = s_instance.Get(); other && other != this) {
    // Two lists would run timers twice as fast: the first one stays.
    Helper::LogWarning("a second TimersManager is ignored");
    // Makes Tick and OnDestroy return at once, so this component leaves the first manager's
    // reference alone.
    duplicate_ = true;
    SetEnabled(false);
    return;
  }
  s_instance = this;
  items_.reserve(kListCapacity);
  newItems_.reserve(kListCapacity);
  removeItems_.reserve(kListCapacity);
  released_.reserve(kListCapacity);
}

void TimersManager::Update() { Tick(eng::Time::DeltaTime()); }

void TimersManager::Add(IHaveUpdate* item) {
  if (!item) return;
  Instance()->AddItem(item);
}

void TimersManager::AddItem(IHaveUpdate* item) {
  // Keeps each item in the lists at most once, a rule ApplyRemovals relies on. A timer added again
  // from its own callback also stops here, as it stays listed until the walk is over.
  if (item->listed_) return;
  if (item->owner_ == IHaveUpdate::Owner::Sequence) {
    // Its sequence updates it; a second updater would run it twice as fast.
    Helper::LogWarning("a tween of a sequence cannot be added to the timers");
    return;
  }
  item->listed_ = true;
  newItems_.push_back(item);
}

void TimersManager::Remove(IHaveUpdate* item) {
  if (!item) return;
  // Queued without checking listed_; ApplyRemovals skips items that are not listed, and repeated
  // requests do no harm.
  if (TimersManager* m = Existing()) m->removeItems_.push_back(item);
}

// Takes in what is listed at the time of the call; an item first added afterwards is kept.
void TimersManager::RemoveAll() {
  TimersManager* m = Existing();
  if (!m) return;
  for (IHaveUpdate* i : m->newItems_)
    if (i) m->removeItems_.push_back(i);
  for (IHaveUpdate* i : m->items_)
    if (i) m->removeItems_.push_back(i);
}

// Looks only at the lists themselves: a tween already moved into a sequence is not found, though
// the sequence can be matched by its own type.
void TimersManager::RemoveAllByType(const std::type_info& type) {
  TimersManager* m = Existing();
  if (!m) return;
  for (IHaveUpdate* i : m->newItems_)
    if (i && typeid(*i) == type) m->removeItems_.push_back(i);
  for (IHaveUpdate* i : m->items_)
    if (i && typeid(*i) == type) m->removeItems_.push_back(i);
}

// Stays true after Remove until the removal is applied, and turns false for a tween that has been
// moved into a sequence.
bool TimersManager::Contains(const IHaveUpdate* item) {
  return item && item->listed_ && Existing();
}

std::size_t TimersManager::ActiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(items_.begin(), items_.end(), [](auto* i) { return i != nullptr; }));
}

std::size_t TimersManager::PendingCount() const {
  return static_cast<std::size_t>(
      std::count_if(newItems_.begin(), newItems_.end(), [](auto* i) { return i != nullptr; }));
}

void TimersManager::ApplyRemovals() {
  if (removeItems_.empty()) return;
  // An item is listed at most once (Add refuses a listed one), so marking
  // and one pass over each list removes exactly the first occurrences.
  bool any = false;
  for (IHaveUpdate* i : removeItems_)
    if (i && i->listed_) {
      i->removeMark_ = true;
      any = true;
    }
  removeItems_.clear();
  if (!any) return;
  // Also sweeps out entries blanked by Forget. Only manager-owned items are released: a user's
  // timer just leaves the list, and a sequence's tween stays with its sequence.
  auto gone = [this](IHaveUpdate* i) {
    if (!i) return true;
    if (!i->removeMark_) return false;
    i->removeMark_ = false;
    // Cleared before the item is released, so its destructor does not call Forget.
    i->listed_ = false;
    if (i->owner_ == IHaveUpdate::Owner::Manager) Release(i);
    return true;
  };
  std::erase_if(newItems_, gone);
  std::erase_if(items_, gone);
}

void TimersManager::Release(IHaveUpdate* item) { released_.push_back(item); }

void TimersManager::FreeReleased() {
  // Freed only here, after the removal passes: no list still names them.
  for (std::size_t i = 0; i < released_.size(); ++i) {
    IHaveUpdate* item = released_[i];
    released_[i] = nullptr;
    delete item;
  }
  released_.clear();
}

// Blanks entries instead of erasing them, because Tick may be walking items_ by index at this
// moment. removeItems_ is covered too, or the next removal pass would read a destroyed item.
void TimersManager::Forget(IHaveUpdate* item) {
  if (tearingDown_) return;
  for (auto* list : {&items_, &newItems_, &removeItems_})
    for (IHaveUpdate*& i : *list)
      if (i == item) i = nullptr;
  item->listed_ = false;
}

// The order matters: queued removals go first so a removed item gets no further update, then
// pending items join and are updated in this same call. Done items are swept after the walk, and
// deletion comes last.
void TimersManager::Tick(float dt) {
  if (duplicate_) return;
  ApplyRemovals();
  for (IHaveUpdate* i : newItems_)
    if (i) items_.push_back(i);
  newItems_.clear();
  // Items added during the walk wait in newItems_; removals wait in
  // removeItems_; so the walked list does not change (Forget only blanks).
  const std::size_t n = items_.size();
  for (std::size_t k = 0; k < n; ++k)
    if (IHaveUpdate* i = items_[k]) i->DoUpdate(dt);
  std::erase_if(items_, [this](IHaveUpdate* i) {
    if (!i) return true;
    if (!i->IsDone()) return false;
    i->listed_ = false;
    if (i->owner_ == IHaveUpdate::Owner::Manager) Release(i);
    return true;
  });
  ApplyRemovals();
  FreeReleased();
}

void TimersManager::OnDestroy() {
  if (duplicate_) return;
  // Cleared before anything is deleted, so destructors running below find no manager through
  // Existing.
  if (s_instance.Get() == this) s_instance.Reset();
  tearingDown_ = true;
  // Collect what the manager owns first: a sequence frees its own tweens,
  // which may still sit in a list.
  std::vector<IHaveUpdate*> owned;
  for (auto* list : {&items_, &newItems_})
    for (IHaveUpdate* i : *list)
      if (i) {
        // User-owned timers are only unlisted: they stay with their holder and can be added to a
        // later manager.
        i->listed_ = false;
        if (i->owner_ == IHaveUpdate::Owner::Manager) owned.push_back(i);
      }
  items_.clear();
  newItems_.clear();
  removeItems_.clear();
  for (IHaveUpdate* i : owned) delete i;
  FreeReleased();
  tearingDown_ = false;
}

void TimersManager::ResetForTests() {
  if (TimersManager* m = s_instance.Get()) {
    eng::GameObject* go = m->GetGameObject();
    if (go) eng::GameObject::DestroyImmediate(go);
  }
  // Also drops the reference when the manager had no game object to destroy.
  s_instance.Reset();
}

void RegisterTimerComponents() { eng::ComponentRegistry::Register<TimersManager>(); }

// kApp is the lowest game layer, so screens, services and the other game layers reset before the
// timers they may use.
const eng::ResetEntry kTimersReset{"app.timers", reset_layer::kApp, &TimersManager::ResetForTests};

}  // namespace kelvo

#pragma once
// Routines: C++20 coroutines started on a component that wait across frames.
// They are resumed by the world once per frame (after Update) and stop when
// their component's object is deactivated or destroyed.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace eng {

/// Something a routine can wait for that completes later (scene loads,
/// resource unloads). Done becomes true once and stays.
struct AsyncOperation {
  bool done = false;
  float progress = 0;
  std::function<void()> completed;  // optional, run once on completion
  void Complete() {
    if (done) return;
    done = true;
    progress = 1;
    if (completed) {
      auto cb = std::move(completed);
      cb();
    }
  }
};
using AsyncOp = std::shared_ptr<AsyncOperation>;

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until, Operation };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;     // Seconds: scaled time to reach; RealSeconds: unscaled
  long long frame = 0;  // the frame the wait began in
  std::function<bool()> pred;
  AsyncOp op;
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    bool finished = false;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      finished = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() { Destroy(); }
  Handle Release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

 private:
  void Destroy() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

/// Awaitable pieces. Use as `co_await WaitForSeconds(0.1f);`.
struct RoutineAwait {
  WaitState state;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

RoutineAwait WaitForSeconds(float seconds);          ///< scaled game time
RoutineAwait WaitForSecondsRealtime(float seconds);  ///< unscaled time
RoutineAwait WaitForNextFrame();                     ///< resumes in the next frame
RoutineAwait WaitForEndOfFrame();                    ///< after LateUpdate of this frame
RoutineAwait WaitUntil(std::function<bool()> pred);  ///< checked once per frame
RoutineAwait WaitFor(AsyncOp op);                    ///< until op->done

}  // namespace eng

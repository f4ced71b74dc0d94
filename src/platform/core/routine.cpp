/*
 * Builds the awaitables a routine waits on; on suspension the wait moves into the coroutine's
 * promise, where the world checks it before resuming.
 */
#include "platform/core/routine.hpp"

#include "platform/core/time.hpp"

namespace eng {

void RoutineAwait::await_suspend(Routine::Handle h) {
  WaitState& w = h.promise().wait;
  w = std::move(state);
  // Timed waits need a later frame than this one, so even zero seconds lasts until the next frame.
  w.frame = Time::FrameCount();
  // The duration becomes a deadline only at the co_await: 0.5 s awaited at 2.0 ends at 2.5.
  if (w.kind == WaitKind::Seconds) w.until += Time::TimeSinceStart();
  if (w.kind == WaitKind::RealSeconds) w.until += Time::UnscaledTime();
}

static RoutineAwait Make(WaitKind k, double secs = 0) {
  RoutineAwait a;
  a.state.kind = k;
  a.state.until = secs;
  return a;
}

RoutineAwait WaitForSeconds(float seconds) { return Make(WaitKind::Seconds, seconds); }
RoutineAwait WaitForSecondsRealtime(float seconds) { return Make(WaitKind::RealSeconds, seconds); }
RoutineAwait WaitForNextFrame() { return Make(WaitKind::NextFrame); }
RoutineAwait WaitForEndOfFrame() { return Make(WaitKind::EndOfFrame); }
RoutineAwait WaitUntil(std::function<bool()> pred) {
  RoutineAwait a = Make(WaitKind::Until);
  a.state.pred = std::move(pred);
  return a;
}
RoutineAwait WaitFor(AsyncOp op) {
  RoutineAwait a = Make(WaitKind::Operation);
  a.state.op = std::move(op);
  return a;
}

}  // namespace eng

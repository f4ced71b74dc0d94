/*
 * Switches components on and off and ties routines to the component that owns them, leaving the
 * lists to WorldInternal.
 */
#include "platform/core/component.hpp"

#include "platform/core/world.hpp"
#include "platform/core/world_internal.hpp"

namespace eng {

Component::~Component() {
  WorldInternal::StopRoutines(this);
  WorldInternal::UnregisterComponent(this);
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  WorldInternal::RefreshReady(this);
  // On an inactive object only the flag changes; no hook runs here.
  if (!owner_ || !owner_->ActiveInHierarchy()) return;
  if (on && !enableNotified_) {
    // Set before the hook, so an OnEnable that switches the component off again still gets its
    // OnDisable.
    enableNotified_ = true;
    OnEnable();
    if (!started_) WorldInternal::QueueStart(this);
  } else if (!on && enableNotified_) {
    enableNotified_ = false;
    OnDisable();
  }
}

void Component::StartRoutine(Routine r) {
  // Release passes ownership here: the handle must be destroyed or given to the world.
  Routine::Handle h = r.Release();
  if (!h) return;
  if (!owner_ || !owner_->ActiveInHierarchy()) {
    // Like a mobile engine: routines cannot start on inactive objects.
    h.destroy();
    return;
  }
  WorldInternal::AddRoutine(this, h);
}

void Component::StopAllRoutines() { WorldInternal::StopRoutines(this); }

}  // namespace eng

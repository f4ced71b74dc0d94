#pragma once
// The world's bookkeeping for the engine's own objects, components, templates
// and routines. Game code never includes it (tools/check_layers.sh refuses
// *_internal.hpp outside src/platform): it goes through World and GameObject.
#include <memory>

#include "platform/core/routine.hpp"

namespace eng {

class Component;
class GameObject;

struct WorldInternal {
  static void AddRoot(std::unique_ptr<GameObject> obj, bool persistent);
  static std::unique_ptr<GameObject> TakeRoot(GameObject* obj);
  static bool IsPersistentRoot(const GameObject* obj);
  static void MakePersistent(GameObject* obj);
  static void RegisterComponent(Component* c);
  static void UnregisterComponent(Component* c);
  /// Started, enabled or the object's activity changed: the update lists
  /// learn whether the component may run.
  static void RefreshReady(Component* c);
  /// Whether a listed component takes part in its phases now (the frame
  /// still checks everything; this only lets it skip the rest cheaply).
  static bool MayRun(const Component* c);
  static void QueueStart(Component* c);
  static void QueueDestroy(GameObject* obj);
  static void AddRoutine(Component* owner, Routine::Handle h);
  static void StopRoutines(Component* owner);
  static void ResumeRoutine(Routine::Handle h);
};

}  // namespace eng

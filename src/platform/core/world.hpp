#pragma once
// The world: the live scene, the objects kept across scenes, the update
// lists and the one function that runs a frame in its fixed order.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/routine.hpp"

namespace eng {

/// Hooks a backend plugs into the frame (all optional).
struct FrameHooks {
  std::function<void()> pollEvents;  ///< write Input for this frame
  /// A player other than the devices (a bot) writes Input here, after the
  /// backend's events and before anything reads them.
  std::function<void()> playerInput;
  /// The frame's input is complete (devices, script, bot): a recorder reads it.
  std::function<void()> recordInput;
  std::function<void()> uiEvents;     ///< pointer events to the canvas
  std::function<void()> pollNetwork;  ///< finish web requests, run their callbacks
  std::function<void()> triggerStep;  ///< overlap step (enter/exit events)
  std::function<void()> render;       ///< draw the frame
  std::function<void(double now)> preferencesTick;
  /// The application is pausing and may be killed: store preferences now.
  std::function<void()> preferencesFlush;
};

class World {
 public:
  // --- frame ------------------------------------------------------------
  /// Runs one whole frame with the given unscaled delta in seconds: Simulate, then Render.
  static void Step(double unscaledDelta);
  /// The frame without its drawing: input, updates, routines, structural
  /// changes and triggers. Backends that draw less often than they simulate
  /// (the window's fixed steps) call it, then Render once per shown frame.
  static void Simulate(double unscaledDelta);
  /// Draws the current state through the render hook (no simulation).
  static void Render();
  static FrameHooks& Hooks();

  // --- scenes -----------------------------------------------------------
  /// Swaps scenes at the end of the frame.
  static void LoadScene(std::string name);
  /// Completes after at least one frame; the operation reports when done.
  static AsyncOp LoadSceneAsync(std::string name);
  static const std::string& ActiveSceneName();
  /// Scene loader: builds the scene's root objects (set by the resource layer).
  static void SetSceneBuilder(std::function<bool(const std::string& name)> builder);
  /// Releases cached resources nothing references; done next frame.
  static AsyncOp UnloadUnusedAssets();
  static void SetUnusedAssetsReleaser(std::function<void()> fn);

  // --- roots and lookup ----------------------------------------------------
  static std::size_t RootCount();
  static GameObject* RootAt(std::size_t i);
  /// First root object (scene roots, then kept ones) with exactly this name.
  static GameObject* FindRoot(std::string_view name);
  static GameObject* FindRootByPrefix(std::string_view prefix);
  /// Any active object with this name (roots first, then depth-first).
  static GameObject* FindObject(std::string_view name);
  template <class T>
  static T* FindComponent(bool includeInactive = false) {
    for (std::size_t i = 0; i < RootCount(); ++i)
      if (auto* c = RootAt(i)->GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
  }

  /// Queues a platform message for a named root object; delivered to every
  /// component's OnMessage at the start of the next frame, on the main thread.
  static void SendMessage(std::string objectName, std::string method, std::string arg);

  // --- counters and tests ---------------------------------------------------
  static std::size_t LiveComponentCount();
  static std::size_t RoutineCount();
  /// Destroys everything and resets all engine state (tests start from here).
  static void Reset();
  /// Destroys every object of the active scene and the kept ones.
  static void Clear();
  static bool InFrame();

 private:
  friend struct WorldImpl;
};

}  // namespace eng

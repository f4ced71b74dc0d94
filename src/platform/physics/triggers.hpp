#pragma once
// Trigger volumes: axis-aligned boxes that report when they start and stop
// overlapping. Only detector boxes are tested against the others, so a road
// with hundreds of vehicles and one detecting player costs one test per
// vehicle instead of every pair; many detectors take a sort and a sweep
// along z.
#include <cstddef>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace eng {

/// World-space axis-aligned box.
struct Bounds {
  Vec3 center{};
  Vec3 extents{};  ///< half the size along each axis
  constexpr Vec3 Min() const { return center - extents; }
  constexpr Vec3 Max() const { return center + extents; }
  constexpr Vec3 Size() const { return extents * 2.0f; }
  /// Touching faces count as overlapping.
  constexpr bool Intersects(const Bounds& o) const {
    return Min().x <= o.Max().x && o.Min().x <= Max().x && Min().y <= o.Max().y &&
           o.Min().y <= Max().y && Min().z <= o.Max().z && o.Min().z <= Max().z;
  }
};

/// A box trigger on a scene object. `center` and `size` are in the object's
/// local space, so the box follows the object's position, rotation and
/// scale; a rotated box is reported by the axis-aligned box around it.
///
/// Contacts: the overlap step (Triggers::Step) calls OnTriggerEnter once when
/// two boxes start to overlap, then nothing until they part, when it calls
/// OnTriggerExit; each call goes to every component of both objects, with
/// the other box as argument, the detector's object first. A pair is only tested when at least one
/// box is a `detector`, and two boxes on the same object never form a pair. A box that is switched
/// off, hidden or destroyed ends its contacts without exit events: a fresh enter follows when it
/// comes back while still overlapping.
class BoxTrigger : public ComponentT<BoxTrigger> {
 public:
  static constexpr const char* kTypeName = "BoxTrigger";
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};
  bool detector = false;
  static auto Fields() {
    return std::tuple{Field("center", &BoxTrigger::center), Field("size", &BoxTrigger::size),
                      Field("detector", &BoxTrigger::detector)};
  }

  ~BoxTrigger() override;

  /// The box in world space, from the object's current transform.
  Bounds WorldBounds() const;
  /// Half the world size along each axis (the x extent is the half width).
  Vec3 Extents() const { return WorldBounds().extents; }

  void OnEnable() override;
  void OnDisable() override;

  /// A dormant box stays switched on but takes no part in the overlap step
  /// (its contacts end as if it had moved away): the game marks boxes it
  /// knows to be far from every detector, so their bounds are not computed.
  void SetDormant(bool dormant) { dormant_ = dormant; }
  bool IsDormant() const { return dormant_; }

 private:
  friend class Triggers;
  bool dormant_ = false;
  std::size_t slot_ = static_cast<std::size_t>(-1);  // index in the live list
};

class Triggers {
 public:
  /// Installs the overlap step as the world's trigger hook and registers the
  /// BoxTrigger type for template files. Call once after World::Reset.
  static void Install();
  /// One overlap step: compares the boxes' current world bounds with the
  /// contacts of the previous step and delivers exits, then enters. Steady
  /// frames allocate nothing (all buffers are kept and reused).
  static void Step();
  /// Boxes currently taking part (switched on, on active objects).
  static std::size_t LiveCount();
  /// Pairs currently in contact.
  static std::size_t ContactCount();
  /// Forgets every contact and every live box (a fresh process state).
  static void ResetForTests();

 private:
  static bool IsLive(const BoxTrigger* t);
};

}  // namespace eng

// One headless frame of a busy scene: 2,000 components with per-frame
// behaviour and 1,000 running tweens. Reports the time per frame and the heap
// allocations per frame, counted by replacing the global operator new.
// Steady frames must allocate nothing.
#include <benchmark/benchmark.h>

#include "alloc_counter.hpp"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/timers.hpp"
#include "app/widgets.hpp"
#include "platform/core/component.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/state_registry.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/ui/animation.hpp"
#include "platform/ui/ui.hpp"

namespace {

/// Scenery with behaviour of its own, as the clouds and vehicle lights have.
class Drifter : public eng::ComponentT<Drifter> {
 public:
  static constexpr const char* kTypeName = "Drifter";
  float speed = 1;
  void Update() override {
    eng::Vec3 p = Go().LocalPosition();
    p.z -= speed * eng::Time::DeltaTime();
    if (p.z < -100) p.z += 200;
    Go().SetLocalPosition(p);
  }
};

constexpr int kComponents = 2000;
constexpr int kTweens = 1000;

std::shared_ptr<eng::Sprite> Pic(int i) {
  auto s = std::make_shared<eng::Sprite>();
  s->path = "bench/frame" + std::to_string(i);
  return s;
}

/// 2,000 updating components: drifting scenery, looping sprite animations,
/// toggles and idle animations of interface elements.
struct Scene {
  std::vector<eng::GameObject*> objects;
  std::vector<eng::Image*> images;
};

Scene BuildScene() {
  Scene scene;
  eng::StateRegistry::ResetAll();
  eng::headless::HeadlessBackend::Install(1.0 / 60);
  eng::World::Hooks().uiEvents = [] { eng::EventSystem::Process(); };

  std::vector<std::shared_ptr<eng::Sprite>> frames = {Pic(0), Pic(1), Pic(2), Pic(3)};
  auto idle = eng::AnimClip::Parse(
      R"({"length": 1, "loop": true, "tracks": [{"prop": "scale", "keys": [[0, 1], [0.5, 1.1], [1, 1]]}]})",
      "bench/idle");
  eng::GameObject* canvas = eng::GameObject::Create("canvas");
  canvas->AddComponent<eng::Canvas>();
  canvas->Rect();
  int made = 0;
  for (int i = 0; made < kComponents; ++i) {
    switch (i % 4) {
      case 0: {
        eng::GameObject* o = eng::GameObject::Create("drifter" + std::to_string(i));
        o->SetLocalPosition({0, 0, static_cast<float>(i % 200) - 100});
        o->AddComponent<Drifter>()->speed = 1 + static_cast<float>(i % 7);
        scene.objects.push_back(o);
        made += 1;
        break;
      }
      case 1: {
        eng::GameObject* o = eng::GameObject::Create("sprite" + std::to_string(i), canvas);
        o->Rect();
        o->SetActive(false);
        scene.images.push_back(o->AddComponent<eng::Image>());
        scene.objects.push_back(o);
        auto* s = o->AddComponent<kelvo::AnimSprite>();
        s->Sprites = frames;
        s->Speed = 0.05f;
        o->SetActive(true);
        made += 2;  // the image fades itself every frame too
        break;
      }
      case 2: {
        eng::GameObject* o = eng::GameObject::Create("toggle" + std::to_string(i), canvas);
        o->Rect();
        o->AddComponent<kelvo::ExToggle>();
        scene.objects.push_back(o);
        made += 1;
        break;
      }
      case 3: {
        eng::GameObject* o = eng::GameObject::Create("button" + std::to_string(i), canvas);
        o->Rect();
        o->SetActive(false);
        auto* player = o->AddComponent<eng::AnimationPlayer>();
        auto* a = o->AddComponent<kelvo::Animatroller>();
        kelvo::AnimData d;
        d.Clip = idle;
        a->SetAnim(kelvo::Animatroller::Kind::Idle, d);
        a->SetTargets(player, nullptr, nullptr);
        o->SetActive(true);
        scene.objects.push_back(o);
        made += 2;
        break;
      }
    }
  }
  return scene;
}

/// Long tweens of every kind on the scene's objects, running all through
/// the measurement.
void StartLongTweens(const Scene& scene) {
  for (int i = 0; i < kTweens; ++i) {
    eng::GameObject* o = scene.objects[static_cast<std::size_t>(i) % scene.objects.size()];
    eng::Image* img = scene.images[static_cast<std::size_t>(i) % scene.images.size()];
    constexpr float kLong = 1e6f;
    switch (i % 5) {
      case 0:
        kelvo::TweenMoveTo::Create(kLong, o, eng::Vec3{0, 10, 0});
        break;
      case 1:
        kelvo::TweenScale::Create(kLong, o, 2);
        break;
      case 2:
        kelvo::TweenRotate::Create(kLong, o, 360);
        break;
      case 3:
        kelvo::TweenColor::Create(kLong, img, eng::Color::Black());
        break;
      case 4:
        kelvo::TweenWait::Create(
            kLong, [](eng::GameObject*) {}, o);
        break;
    }
  }
}

void Report(benchmark::State& state, long long allocs, long long bytes, long long frames) {
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(frames));
  state.counters["components"] = static_cast<double>(eng::World::LiveComponentCount());
  state.counters["tweens"] = static_cast<double>(kelvo::TimersManager::Instance()->ActiveCount());
}

void BM_SteadyFrame(benchmark::State& state) {
  Scene scene = BuildScene();
  StartLongTweens(scene);
  // Warm-up: starts, first updates, list growth.
  for (int i = 0; i < 120; ++i) eng::World::Step(1.0 / 60);
  long long a0 = bench::Allocations(), b0 = bench::AllocatedBytes(), frames = 0;
  for (auto _ : state) {
    eng::World::Step(1.0 / 60);
    ++frames;
  }
  Report(state, bench::Allocations() - a0, bench::AllocatedBytes() - b0, frames);
  eng::World::Reset();
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

/// Tweens that end and are replaced all the time (score labels, crash
/// spins): after warm-up their memory comes from recycled blocks.
void BM_FrameWithTweenTurnover(benchmark::State& state) {
  Scene scene = BuildScene();
  const std::vector<eng::GameObject*>& targets = scene.objects;
  static long long restarts = 0;
  struct Restarter {
    static void Start(eng::GameObject* o, int i) {
      ++restarts;
      // Staggered lengths so a share of them ends in every frame.
      float len = 0.2f + static_cast<float>(i % 30) * 0.02f;
      kelvo::TweenScale::Create(len, o, (i & 1) ? 2.0f : 0.5f);
      kelvo::TweenWait::Create(
          len, [i](eng::GameObject* go) { Start(go, i); }, o);
    }
  };
  // Two tweens per chain: a scale and the wait that starts the next round.
  for (int i = 0; i < kTweens / 2; ++i)
    Restarter::Start(targets[static_cast<std::size_t>(i) % targets.size()], i);
  for (int i = 0; i < 240; ++i) eng::World::Step(1.0 / 60);
  long long a0 = bench::Allocations(), b0 = bench::AllocatedBytes(), frames = 0, r0 = restarts;
  for (auto _ : state) {
    eng::World::Step(1.0 / 60);
    ++frames;
  }
  Report(state, bench::Allocations() - a0, bench::AllocatedBytes() - b0, frames);
  state.counters["restarts_per_frame"] =
      static_cast<double>(restarts - r0) / static_cast<double>(frames);
  eng::World::Reset();
}
BENCHMARK(BM_FrameWithTweenTurnover)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

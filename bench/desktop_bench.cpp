// Frames per second of the desktop renderer on two scenes built in code: a
// menu-like canvas over a small world, and a run with full traffic (500
// vehicles of six parts each, a bent road, rain). Prints fps, draw calls and
// heap allocations per steady frame: the game's (operator new) and every
// library's, the GL driver's included (malloc, calloc and realloc wrapped).
// Frames are not paced: each shown frame steps the world once.
// Needs a display: xvfb-run -a -s "-screen 0 1280x720x24" kelvo_desktop_bench
// (KELVO_MSAA=4 measures with multisampling on a software renderer too).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "alloc_counter.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/log.hpp"
#include "platform/core/render.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/desktop/desktop_backend.hpp"
#include "platform/res/resources.hpp"
#include "platform/ui/ui.hpp"

// Every malloc of the process, the driver's too: the executable's own
// definitions come first for every library it loads, and hand on to glibc's.
extern "C" {
void* __libc_malloc(std::size_t n);                    // NOLINT(bugprone-reserved-identifier)
void* __libc_calloc(std::size_t n, std::size_t size);  // NOLINT(bugprone-reserved-identifier)
void* __libc_realloc(void* p, std::size_t n);          // NOLINT(bugprone-reserved-identifier)
}
namespace {
std::atomic<long long> gMallocs{0};
std::atomic<long long> gMallocBytes{0};
}  // namespace
extern "C" {
void* malloc(std::size_t n) {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  gMallocBytes.fetch_add(static_cast<long long>(n), std::memory_order_relaxed);
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  gMallocBytes.fetch_add(static_cast<long long>(n) * static_cast<long long>(size),
                         std::memory_order_relaxed);
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  gMallocBytes.fetch_add(static_cast<long long>(n), std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
}

namespace {

using eng::Color;
using eng::GameObject;
using eng::Vec3;

eng::MeshRenderer* Mesh(GameObject* parent, const char* mesh, Vec3 pos, Vec3 scale, Color c) {
  auto* go = GameObject::Create(mesh, parent);
  go->SetLocalPosition(pos);
  go->SetLocalScale(scale);
  auto* mr = go->AddComponent<eng::MeshRenderer>();
  mr->mesh = mesh;
  mr->color = c;
  return mr;
}

void World(bool traffic) {
  auto* cam = GameObject::Create("Camera");
  cam->SetLocalPosition({0, 4, -9});
  cam->SetLocalEulerAngles({14, 0, 0});
  cam->AddComponent<eng::Camera>();
  GameObject::Create("Sun")->AddComponent<eng::Light>();
  Mesh(nullptr, "box", {0, -0.5f, 100}, {80, 1, 240}, {0.43f, 0.75f, 0.27f, 1});
  for (int i = 0; i < 40; ++i) {
    Mesh(nullptr, "box", {0, 0.02f, i * 6.0f}, {6, 0.05f, 5.8f}, {0.29f, 0.3f, 0.34f, 1});
    Mesh(nullptr, "box", {0, 0.05f, i * 6.0f}, {0.2f, 0.02f, 2.5f}, {0.95f, 0.95f, 0.9f, 1});
    Mesh(nullptr, "cylinder", {-6, 1.5f, i * 6.0f}, {0.4f, 1.5f, 0.4f}, {0.45f, 0.3f, 0.2f, 1});
    Mesh(nullptr, "sphere", {-6, 3.5f, i * 6.0f}, {2.5f, 2.5f, 2.5f}, {0.2f, 0.55f, 0.2f, 1});
  }
  if (!traffic) return;
  auto* bend = GameObject::Create("Bend")->AddComponent<eng::WorldBend>();
  bend->SetBend({0, 0, 0}, {-2.4f, 3.2f, 0});
  for (int v = 0; v < 500; ++v) {
    auto* car = GameObject::Create("car");
    car->SetLocalPosition({(v % 3 - 1) * 1.8f, 0.4f, 4.0f + v * 0.5f});
    Color body{0.2f + 0.15f * (v % 5), 0.3f, 0.8f - 0.1f * (v % 4), 1};
    Mesh(car, "box", {0, 0.3f, 0}, {1.4f, 0.5f, 3}, body);
    Mesh(car, "box", {0, 0.75f, -0.2f}, {1.2f, 0.45f, 1.6f}, {0.6f, 0.8f, 0.95f, 1});
    for (int w = 0; w < 4; ++w) {
      auto* wheel = Mesh(car, "cylinder", {w % 2 ? 0.7f : -0.7f, 0, w < 2 ? 1.0f : -1.0f},
                         {0.5f, 0.1f, 0.5f}, {0.1f, 0.1f, 0.1f, 1});
      wheel->GetGameObject()->SetLocalEulerAngles({0, 0, 90});
    }
  }
  auto* rain = GameObject::Create("Rain");
  rain->SetLocalPosition({0, 12, 20});
  rain->SetLocalEulerAngles({90, 0, 0});
  auto* pe = rain->AddComponent<eng::ParticleEmitter>();
  pe->rate = 300;
  pe->lifetime = 1;
  pe->speed = 12;
  pe->size = 0.12f;
  pe->boxSize = {30, 0, 40};
  pe->color = {0.8f, 0.85f, 1, 0.6f};
}

void Canvas(int images, int texts) {
  auto* root = GameObject::Create("Canvas");
  root->Rect();
  root->AddComponent<eng::Canvas>();
  for (int i = 0; i < images; ++i) {
    auto* go = GameObject::Create("img", root);
    auto& r = go->Rect();
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    const int row = i / 8, col = i % 8;
    r.anchoredPosition = {20.0f + static_cast<float>(col) * 155,
                          20.0f + static_cast<float>(row) * 110};
    r.sizeDelta = {140, 90};
    go->AddComponent<eng::Image>()->color = {0.95f, 0.7f, 0.2f, 0.9f};
  }
  for (int i = 0; i < texts; ++i) {
    auto* go = GameObject::Create("txt", root);
    auto& r = go->Rect();
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    const int row = i / 8, col = i % 8;
    r.anchoredPosition = {20.0f + static_cast<float>(col) * 155,
                          20.0f + static_cast<float>(row) * 110};
    r.sizeDelta = {140, 90};
    auto* t = go->AddComponent<eng::Text>();
    t->SetText("关卡 " + std::to_string(i + 1));
    t->fontSize = 26;
    t->outline = i % 2 == 0;
  }
}

// Every shown frame steps the world once, as fast as the machine draws: the
// clock the backend reads moves one step per look.
double gClock = 0;

void Measure(eng::desktop::DesktopBackend& b, const char* name, int frames) {
  b.Run();  // warm-up: meshes, textures, text and particle pools are made here
  auto s0 = b.Stats();
  long long a0 = bench::Allocations();
  long long m0 = gMallocs.load(), b0 = gMallocBytes.load();
  auto t0 = std::chrono::steady_clock::now();
  b.Run();
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  long long allocs = bench::Allocations() - a0;
  long long mallocs = gMallocs.load() - m0, bytes = gMallocBytes.load() - b0;
  auto s1 = b.Stats();
  double shown = static_cast<double>(s1.frames - s0.frames);
  double fps = shown / secs;
  double calls = (s1.drawCallsPerFrame * static_cast<double>(s1.frames) -
                  s0.drawCallsPerFrame * static_cast<double>(s0.frames)) /
                 shown;
  std::printf(
      "%-5s %7.1f fps  %6.1f draw calls/frame  allocations/frame (steady): %.2f game, %.1f in "
      "all (%.0f bytes)\n",
      name, fps, calls, static_cast<double>(allocs) / shown, static_cast<double>(mallocs) / shown,
      static_cast<double>(bytes) / shown);
}

}  // namespace

int main() {
  eng::Log::SetEcho(false);
  eng::Resources::SetRoot(KELVO_RESOURCE_DIR);
  eng::World::Reset();
  eng::desktop::DesktopBackend b;
  eng::desktop::DesktopConfig cfg;
  cfg.frames = 300;
  cfg.width = 1280;
  cfg.height = 720;
  cfg.clock = [] { return gClock += eng::desktop::kStepSeconds; };
  std::string err;
  if (!b.Init(cfg, &err)) {
    std::fprintf(stderr, "desktop bench: %s\n", err.c_str());
    return 1;
  }
  eng::Time::SetTargetFrameRate(-1);
  std::printf("%dx multisampling\n", b.Samples());
  World(false);
  Canvas(40, 24);
  Measure(b, "menu", cfg.frames);
  eng::World::Clear();  // keeps the backend plugged into the frame
  World(true);
  Canvas(4, 6);
  Measure(b, "run", cfg.frames);
  eng::World::Reset();
  b.Shutdown();
  return 0;
}

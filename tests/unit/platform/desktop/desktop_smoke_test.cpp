// [Desktop][Window] real frames under a private Xvfb: the world, the bend,
// the canvas and the input mapping, checked on the rendered pictures.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/core/input.hpp"
#include "platform/core/render.hpp"
#include "platform/desktop/desktop_backend.hpp"
#include "support/picture.hpp"
#include "support/world_fixture.hpp"
#include "unit/platform/desktop/xvfb.hpp"

namespace {

using kelvo_test::Near;
using kelvo_test::Picture;

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

class DesktopWindow : public kelvo_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    std::string why;
    if (!xvfb.Start(&why, Geometry())) GTEST_SKIP() << why;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // KELVO_SHOTS_DIR keeps the pictures for a look by eye.
    const char* keep = std::getenv("KELVO_SHOTS_DIR");
    keep_ = keep && *keep;
    dir = keep_ ? std::filesystem::path(keep)
                : std::filesystem::temp_directory_path() /
                      ("kelvo_desktop_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    eng::RenderSettings::Reset();
  }
  virtual const char* Geometry() const { return "1280x720x24"; }
  void TearDown() override {
    backend.Shutdown();
    WorldTest::TearDown();
    std::error_code ec;
    if (!keep_) std::filesystem::remove_all(dir, ec);
    unsetenv("SDL_AUDIODRIVER");
  }
  void Open(int frames = -1, std::string shot = {}) {
    eng::desktop::DesktopConfig cfg;
    cfg.frames = frames;
    cfg.screenshot = std::move(shot);
    std::string err;
    ASSERT_TRUE(backend.Init(cfg, &err)) << err;
  }
  // Two frames of the scene as it stands on a backend of their own (the
  // fixture's stays closed); `calls` gets the draw calls per frame.
  Picture TwoFrames(const char* shot, double* calls) {
    eng::desktop::DesktopBackend own;
    eng::desktop::DesktopConfig cfg;
    cfg.frames = 2;
    cfg.screenshot = (dir / shot).string();
    std::string err;
    Picture p;
    EXPECT_TRUE(own.Init(cfg, &err)) << err;
    own.Run();
    *calls = own.Stats().drawCallsPerFrame;
    own.Shutdown();
    EXPECT_TRUE(p.Load(cfg.screenshot)) << cfg.screenshot;
    return p;
  }
  Picture Shot(const char* name) {
    Picture p;
    std::string path = (dir / name).string();
    EXPECT_TRUE(backend.SaveScreenshot(path));
    EXPECT_TRUE(p.Load(path)) << path;
    return p;
  }
  // Grey ground under an overhead sun and magenta rain falling in one column
  // at the middle of the screen.
  static void RainScene();
  static GameObject* Camera(Vec3 pos, Vec3 rot, Color bg) {
    auto* go = GameObject::Create("Camera");
    go->SetLocalPosition(pos);
    go->SetLocalEulerAngles(rot);
    auto* cam = go->AddComponent<eng::Camera>();
    cam->background = bg;
    cam->fieldOfView = 60;
    return go;
  }
  static eng::MeshRenderer* Mesh(const char* mesh, Vec3 pos, Vec3 scale, Color c, bool lit = true) {
    auto* go = GameObject::Create(mesh);
    go->SetLocalPosition(pos);
    go->SetLocalScale(scale);
    auto* mr = go->AddComponent<eng::MeshRenderer>();
    mr->mesh = mesh;
    mr->color = c;
    mr->lit = lit;
    return mr;
  }
  static GameObject* CanvasRoot() {
    auto* root = GameObject::Create("Canvas");
    root->Rect();
    root->AddComponent<eng::Canvas>();
    return root;
  }
  // An element at a canvas rect (lower-left corner x, y; size w, h).
  static GameObject* Element(GameObject* parent, const char* name, float x, float y, float w,
                             float h) {
    auto* go = GameObject::Create(name, parent);
    auto& r = go->Rect();
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    r.anchoredPosition = {x, y};
    r.sizeDelta = {w, h};
    return go;
  }
  static eng::Image* Block(GameObject* parent, const char* name, float x, float y, float w, float h,
                           Color c) {
    auto* img = Element(parent, name, x, y, w, h)->AddComponent<eng::Image>();
    img->color = c;
    return img;
  }

  kelvo_test::XvfbSession xvfb;
  eng::desktop::DesktopBackend backend;
  std::filesystem::path dir;
  bool keep_ = false;
};

const Color kSky{0.1f, 0.1f, 0.2f, 1};

struct PauseProbe : eng::ComponentT<PauseProbe> {
  static constexpr const char* kTypeName = "PauseProbe";
  std::vector<bool> seen;
  void OnApplicationPause(bool p) override { seen.push_back(p); }
};

TEST_F(DesktopWindow, ScreenshotAfterFramesShowsTheWorldAndText) {
  Camera({0, 2, -6}, {10, 0, 0}, kSky);
  auto* sun = GameObject::Create("Sun");
  sun->SetLocalEulerAngles({50, -30, 0});
  sun->AddComponent<eng::Light>();
  Mesh("box", {0, 0, 20}, {40, 0.2f, 60}, {0.3f, 0.6f, 0.3f, 1});
  Mesh("box", {0, 1, 2}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
  Mesh("sphere", {-3, 1, 2}, {1.5f, 1.5f, 1.5f}, {0.9f, 0.9f, 0.1f, 1});
  auto* root = CanvasRoot();
  Block(root, "panel", 340, 560, 600, 120, {0.05f, 0.05f, 0.3f, 1});
  auto* label = Element(root, "txt_title", 340, 560, 600, 120)->AddComponent<eng::Text>();
  label->SetText("Kelvo 你好");
  label->fontSize = 64;
  label->color = {1, 1, 0, 1};

  std::string path = (dir / "frame.png").string();
  Open(5, path);
  backend.Run();
  EXPECT_EQ(backend.Stats().steps, 5);
  EXPECT_GE(backend.Stats().frames, 1);
  EXPECT_GT(backend.Stats().drawCallsPerFrame, 1.0);
  Picture p;
  ASSERT_TRUE(p.Load(path));
  ASSERT_EQ(p.w, 1280);
  ASSERT_EQ(p.h, 720);

  std::set<int> colours;
  for (int y = 0; y < p.h; y += 7)
    for (int x = 0; x < p.w; x += 7) {
      Color c = p.At(static_cast<float>(x), static_cast<float>(y));
      colours.insert(static_cast<int>(c.r * 15) * 256 + static_cast<int>(c.g * 15) * 16 +
                     static_cast<int>(c.b * 15));
    }
  EXPECT_GT(colours.size(), 12u) << "the picture is nearly blank";

  auto* cam = eng::Camera::Main();
  Vec3 box = cam->WorldToScreenPoint({0, 1, 2});
  Color c = p.At(box.x, box.y);
  EXPECT_GT(c.r, 0.3f);
  EXPECT_GT(c.r, 2 * c.g) << "the red box is not at its projected place";
  Vec3 ground = cam->WorldToScreenPoint({6, 0.1f, 8});
  Color g = p.At(ground.x, ground.y);
  EXPECT_GT(g.g, g.r);
  EXPECT_GT(g.g, g.b);

  int yellow =
      p.Count(340, 560, 940, 680, [](Color c) { return c.r > 0.7f && c.g > 0.7f && c.b < 0.35f; });
  EXPECT_GT(yellow, 800) << "no text pixels on the panel";
  if (backend.HasCjkFont()) {
    // The Chinese glyphs sit right of the Latin word: the right half has ink too.
    int right = p.Count(640, 560, 940, 680,
                        [](Color c) { return c.r > 0.7f && c.g > 0.7f && c.b < 0.35f; });
    EXPECT_GT(right, 300);
  }
}

TEST_F(DesktopWindow, BendMovesGeometryExactlyAsWorldBendApplySays) {
  eng::RenderSettings::fog = false;
  Camera({0, 2, 0}, {0, 0, 0}, kSky);
  const Vec3 center{0, 0, 60};
  Mesh("box", center, {3, 3, 3}, {1, 0.5f, 0, 1}, false);
  auto* bendObj = GameObject::Create("Bend");
  auto* bend = bendObj->AddComponent<eng::WorldBend>();
  Open();
  auto* cam = eng::Camera::Main();
  const Color orange{1, 0.5f, 0, 1};
  struct Case {
    Vec3 bend;
    const char* what;
  } cases[] = {{{0, 0, 0}, "flat"},
               {{2, 0, 0}, "up"},
               {{-2.4f, 0, 0}, "down"},
               {{0, 3.2f, 0}, "side"},
               {{-0.4f, -3.2f, 0}, "down and side"}};
  for (const auto& c : cases) {
    bend->SetBend({0, 0, 0}, c.bend);
    Picture p = Shot("bend.png");
    Vec3 bent = cam->WorldToScreenPoint(bend->Apply(center));
    EXPECT_TRUE(Near(p.At(bent.x, bent.y), orange)) << c.what;
    if (c.bend.SqrLength() > 0) {
      Vec3 flat = cam->WorldToScreenPoint(center);
      EXPECT_FALSE(Near(p.At(flat.x, flat.y), orange)) << c.what << ": the box did not move";
    }
  }
  // Up and sideways as the run means them: +x lifts, +y moves right.
  bend->SetBend({0, 0, 0}, {2, 0, 0});
  EXPECT_GT(bend->Apply(center).y, center.y);
  bend->SetBend({0, 0, 0}, {0, 3.2f, 0});
  EXPECT_GT(bend->Apply(center).x, center.x);
}

TEST_F(DesktopWindow, ParticlesAndBillboardSpritesDraw) {
  Camera({0, 1, -6}, {0, 0, 0}, kSky);
  auto* fx = GameObject::Create("fx");
  fx->SetLocalPosition({2.5f, 1, 2});
  auto* pe = fx->AddComponent<eng::ParticleEmitter>();
  pe->rate = 200;
  pe->spread = 1;
  pe->speed = 0.5f;
  pe->color = pe->endColor = {1, 0, 1, 1};
  auto* spriteObj = GameObject::Create("sprite");
  spriteObj->SetLocalPosition({-2.5f, 1, 2});
  spriteObj->SetLocalEulerAngles({0, 70, 0});  // turned away: the billboard still faces the camera
  auto* sr = spriteObj->AddComponent<eng::SpriteRenderer>();
  sr->sprite = eng::Resources::LoadSprite("icons/star");
  sr->billboard = true;
  Open();
  Step(30);
  Picture p = Shot("fx.png");
  int magenta =
      p.Count(640, 0, 1280, 720, [](Color c) { return c.r > 0.5f && c.b > 0.5f && c.g < 0.3f; });
  EXPECT_GT(magenta, 200) << "no particles";
  int gold =
      p.Count(0, 0, 640, 720, [](Color c) { return c.r > 0.8f && c.g > 0.6f && c.b < 0.4f; });
  EXPECT_GT(gold, 1500) << "the billboard sprite is missing or edge-on";
}

TEST_F(DesktopWindow, SkyBehindTheWorldShowsOnlyWhereNothingStandsAndUnderWhatIsSeeThrough) {
  eng::RenderSettings::fog = false;
  Camera({0, 0, 0}, {0, 0, 0}, kSky);
  Mesh("box", {-2, 0, 8}, {2, 2, 2}, {1, 0, 0, 1}, false);
  Mesh("quad", {2, 0, 8}, {2, 2, 1}, {0, 1, 0, 0.5f}, false);  // see-through, over the sky
  auto* sky = CanvasRoot();
  sky->GetComponent<eng::Canvas>()->behindWorld = true;
  Block(sky, "sky", 0, 0, 1280, 720, {0, 0, 1, 1});
  Open();
  Picture p = Shot("sky.png");
  auto* cam = eng::Camera::Main();
  Vec3 red = cam->WorldToScreenPoint({-2, 0, 8}), glass = cam->WorldToScreenPoint({2, 0, 8});
  EXPECT_TRUE(Near(p.At(red.x, red.y), {1, 0, 0, 1})) << "the sky covers the world";
  EXPECT_TRUE(Near(p.At(640, 650), {0, 0, 1, 1})) << "no sky where nothing stands";
  EXPECT_TRUE(Near(p.At(glass.x, glass.y), {0, 0.5f, 0.5f, 1}))
      << "see-through things blend with the sky, not with the clear colour";
}

// The sky leaves out the rows the ground surely covers: wherever the bend
// takes the ground's far edge, the sky (not the clear colour) shows above it.
TEST_F(DesktopWindow, SkyShowsAboveTheGroundWhereverTheBendTakesItsEdge) {
  eng::RenderSettings::fog = false;
  const Color clear{1, 0, 1, 1}, blue{0, 0, 1, 1}, green{0, 0.8f, 0, 1};
  Camera({0, 2, 0}, {4, 0, 0}, clear);
  auto* ground = Mesh("meshes/strip", {0, -1.5f, 260}, {400, 1, 600}, green, false);
  auto* sky = CanvasRoot();
  sky->GetComponent<eng::Canvas>()->behindWorld = true;
  Block(sky, "sky", 0, 0, 1280, 720, blue);
  auto* bend = GameObject::Create("Bend")->AddComponent<eng::WorldBend>();
  Open();
  // A wide ground reaches past the screen's sides to its far edge; a narrow
  // one leaves the sky beside it, and the bend swings its far part aside.
  struct Case {
    float width;
    Vec3 bend;
  } cases[] = {{400, {0, 0, 0}}, {400, {-2.4f, 0, 0}}, {400, {-1.2f, 3.2f, 0}}, {60, {0, 0, 0}},
               {60, {2, 0, 0}},  {60, {0, 3.2f, 0}},   {60, {-0.4f, -3.2f, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "width " << c.width << ", bend " << c.bend.x << ", " << c.bend.y);
    ground->Go().SetLocalScale({c.width, 1, 600});
    bend->SetBend({0, 0, -5}, c.bend);
    Picture p = Shot("sky_bend.png");
    EXPECT_EQ(p.Count(0, 0, 1280, 720, [&](Color k) { return Near(k, clear); }), 0)
        << "the clear colour shows where the sky was left out";
    EXPECT_GT(p.Count(0, 0, 1280, 720, [&](Color k) { return Near(k, blue); }), 1000);
    EXPECT_GT(p.Count(0, 0, 1280, 720, [&](Color k) { return Near(k, green); }), 1280 * 100);
  }
}

// Two lamps far apart on the screen: each pool is lit, whatever part of the
// screen and of the ground piece it falls on.
TEST_F(DesktopWindow, LocalLightsPoolOnTheGroundInTheDarkOnly) {
  eng::RenderSettings::fog = false;
  eng::RenderSettings::ambientIntensity = 0.2f;
  Camera({0, 6, -4}, {55, 0, 0}, kSky);
  auto* sunObj = GameObject::Create("Sun");
  sunObj->SetLocalEulerAngles({60, 0, 0});
  auto* sun = sunObj->AddComponent<eng::Light>();
  Mesh("box", {0, -0.1f, 10}, {30, 0.2f, 30}, {0.5f, 0.5f, 0.5f, 1});
  const Vec3 lamps[] = {{-2, 3, 4}, {4, 3, 7}};
  for (Vec3 at : lamps) {
    auto* lamp = GameObject::Create("lamp");
    lamp->SetLocalPosition(at);
    lamp->SetLocalEulerAngles({90, 0, 0});  // shining straight down
    auto* light = lamp->AddComponent<eng::PointLight>();
    light->range = 6;
    light->spotAngle = 70;
    light->intensity = 2;
  }
  Open();
  auto* cam = eng::Camera::Main();
  Vec3 away = cam->WorldToScreenPoint({1, 0, 1});
  struct Case {
    float sun;
    bool pool;
  } cases[] = {{0.2f, true}, {1.0f, false}};
  for (const auto& c : cases) {
    sun->intensity = c.sun;
    Picture p = Shot(c.pool ? "lamp_night.png" : "lamp_day.png");
    float dark = p.At(away.x, away.y).g;
    for (Vec3 at : lamps) {
      Vec3 under = cam->WorldToScreenPoint({at.x, 0, at.z});
      float lit = p.At(under.x, under.y).g;
      if (c.pool)
        EXPECT_GT(lit, dark + 0.15f)
            << "no pool of light under the lamp at " << at.x << ", " << at.z;
      else
        EXPECT_NEAR(lit, dark, 0.03f) << "a lamp lights the road in full sun";
    }
  }
}

// A low camera over a long road, as in a run: the lamp's reach starts behind
// the camera, and its pool still shows down to the bottom of the screen.
TEST_F(DesktopWindow, APoolStartingBehindTheCameraShowsToTheScreensEdge) {
  eng::RenderSettings::fog = false;
  eng::RenderSettings::ambientIntensity = 0.2f;
  Camera({0, 2, 0}, {15, 0, 0}, kSky);
  auto* sunObj = GameObject::Create("Sun");
  sunObj->SetLocalEulerAngles({60, 0, 0});
  sunObj->AddComponent<eng::Light>()->intensity = 0.2f;
  Mesh("box", {0, -0.1f, 10}, {30, 0.2f, 60}, {0.5f, 0.5f, 0.5f, 1});
  auto* lamp = GameObject::Create("lamp");
  lamp->SetLocalPosition({0, 4, 3});
  lamp->SetLocalEulerAngles({90, 0, 0});
  auto* light = lamp->AddComponent<eng::PointLight>();
  light->range = 6;
  light->spotAngle = 110;
  light->intensity = 4;
  Open();
  Picture p = Shot("lamp_behind.png");
  auto* cam = eng::Camera::Main();
  Vec3 away = cam->WorldToScreenPoint({10, 0, 25});
  float dark = p.At(away.x, away.y).g;
  // Along the screen's lowest rows, right under the middle of the view.
  for (float y : {2.0f, 10.0f, 30.0f})
    EXPECT_GT(p.At(640, y).g, dark + 0.1f) << "no lamp light " << y << " pixels over the bottom";
}

TEST_F(DesktopWindow, GlossyLitAndMatteMaterialsDrawSideBySide) {
  // Three grey tops under the sun straight above the camera in the dark:
  // a glossy one shows the sun's highlight, a lamp lights the one it reaches
  // and neither effect leaks onto the plain one beside them.
  eng::RenderSettings::fog = false;
  eng::RenderSettings::ambientIntensity = 0.2f;
  Camera({0, 12, 0}, {90, 0, 0}, kSky);
  auto* sunObj = GameObject::Create("Sun");
  sunObj->SetLocalEulerAngles({90, 0, 0});
  sunObj->AddComponent<eng::Light>()->intensity = 0.2f;
  const Color grey{0.4f, 0.4f, 0.4f, 1};
  Mesh("box", {-3, 0, 0}, {2.5f, 0.2f, 2.5f}, grey);
  Mesh("box", {0, 0, 0}, {2.5f, 0.2f, 2.5f}, grey)->gloss = 1;
  Mesh("box", {3, 0, 0}, {2.5f, 0.2f, 2.5f}, grey);
  auto* lamp = GameObject::Create("lamp");
  lamp->SetLocalPosition({3, 1.5f, 0});
  auto* light = lamp->AddComponent<eng::PointLight>();
  light->range = 2.5f;
  light->intensity = 2;
  Open();
  Picture p = Shot("materials.png");
  auto* cam = eng::Camera::Main();
  auto at = [&](float x) {
    Vec3 s = cam->WorldToScreenPoint({x, 0.1f, 0});
    return p.At(s.x, s.y).g;
  };
  float plain = at(-3), glossy = at(0), lamplit = at(3);
  EXPECT_GT(plain, 0.02f) << "the plain top is black";
  EXPECT_GT(glossy, plain + 0.1f) << "no highlight on the glossy top";
  EXPECT_GT(lamplit, plain + 0.1f) << "the lamp does not light the top it reaches";
}

// Small pieces are fogged per corner, wide ones per pixel: side by side at
// one distance from the camera they look alike. Small and tall pieces are lit
// by the local lights per corner.
TEST_F(DesktopWindow, SmallAndWidePiecesFogAlikeAndPiecesLitPerCornerTakeTheLampLight) {
  eng::RenderSettings::fog = true;
  eng::RenderSettings::fogStart = 10;
  eng::RenderSettings::fogEnd = 40;
  eng::RenderSettings::fogColor = {0, 0, 1, 1};
  Camera({0, 0, 0}, {0, 0, 0}, kSky);
  const Color red{1, 0, 0, 1};
  struct Case {
    Vec3 at, scale;
  } cases[] = {{{-2, 1, 25}, {1, 1, 1}}, {{0, -1.5f, 25}, {30, 1, 0.5f}}};
  for (const Case& c : cases) Mesh("box", c.at, c.scale, red, false);
  // In the dark, lit per corner: a small top under a long-reaching lamp, and
  // a tall block (no pool shows on it) under a lamp that reaches it only
  // just; each beside a copy out of the lamp's reach.
  auto* sunObj = GameObject::Create("Sun");
  sunObj->SetLocalEulerAngles({90, 0, 0});
  sunObj->AddComponent<eng::Light>()->intensity = 0.1f;
  eng::RenderSettings::ambientIntensity = 0.2f;
  const Color grey{0.4f, 0.4f, 0.4f, 1};
  struct Lamp {
    Vec3 lit, unlit, scale, lamp;
    float range;
  } lamps[] = {{{-2, -3, 8}, {6, -3, 8}, {1.5f, 0.2f, 1.5f}, {-2, -1.5f, 8}, 6},
               {{-4, 3, 14}, {4, 3, 14}, {2, 3, 2}, {-4, 3, 11.5f}, 5}};
  for (const Lamp& l : lamps) {
    Mesh("box", l.lit, l.scale, grey);
    Mesh("box", l.unlit, l.scale, grey);
    auto* lamp = GameObject::Create("lamp");
    lamp->SetLocalPosition(l.lamp);
    auto* light = lamp->AddComponent<eng::PointLight>();
    light->range = l.range;
    light->intensity = 3;
  }
  Open();
  Picture p = Shot("fog_small_wide.png");
  auto* cam = eng::Camera::Main();
  for (const Case& c : cases) {
    // The front face straight ahead of the camera's ray at x = -2.
    Vec3 face{-2, c.at.y, c.at.z - c.scale.z * 0.5f};
    Vec3 s = cam->WorldToScreenPoint(face);
    float f = std::clamp((face.Length() - 10) / 30, 0.0f, 1.0f);
    Color got = p.At(s.x, s.y);
    EXPECT_NEAR(got.r, 1 - f, 0.04f) << "fog on the piece " << c.scale.x << " wide";
    EXPECT_NEAR(got.b, f, 0.04f) << "fog on the piece " << c.scale.x << " wide";
  }
  for (const Lamp& l : lamps) {
    // The face towards the lamp: the top of the flat one, the front of the block.
    Vec3 face = l.scale.y < 1 ? Vec3{0, l.scale.y * 0.5f, 0} : Vec3{0, 0, -l.scale.z * 0.5f};
    auto at = [&](Vec3 c) {
      Vec3 s = cam->WorldToScreenPoint(c + face);
      return p.At(s.x, s.y).g;
    };
    EXPECT_GT(at(l.lit), at(l.unlit) + 0.1f)
        << "the lamp at " << l.lamp.x << ", " << l.lamp.y << " does not light the piece under it";
  }
}

void DesktopWindow::RainScene() {
  eng::RenderSettings::fog = false;
  Camera({0, 5, -2}, {45, 0, 0}, kSky);
  auto* sun = GameObject::Create("Sun");
  sun->SetLocalEulerAngles({90, 0, 0});  // overhead: no glare towards the camera
  sun->AddComponent<eng::Light>()->intensity = 0.8f;
  Mesh("box", {0, -0.1f, 10}, {30, 0.2f, 30}, {0.6f, 0.6f, 0.6f, 1});
  auto* rainObj = GameObject::Create("rain");
  rainObj->SetLocalPosition({0, 4, 4});
  auto* rain = rainObj->AddComponent<eng::ParticleEmitter>();
  rain->rate = 8;
  rain->speed = 0;
  rain->spread = 0;
  rain->size = 0.03f;
  rain->lifetime = 0.5f;
  rain->gravity = {0, -40, 0};
  rain->stretch = 0.06f;
  rain->color = rain->endColor = {1, 0, 1, 1};
  rain->wetness = 0.5f;
}

TEST_F(DesktopWindow, RainWetsTheGroundAndFallsInStreaks) {
  RainScene();
  Open();
  Vec3 groundAt = eng::Camera::Main()->WorldToScreenPoint({3, 0, 2});
  Picture dry = Shot("dry.png");
  Step(90);  // the ground soaks over a second or two
  Picture wet = Shot("wet.png");
  EXPECT_LT(wet.At(groundAt.x, groundAt.y).g, dry.At(groundAt.x, groundAt.y).g - 0.08f)
      << "the ground did not darken under rain";
  // Each drop is a thin streak along its fall, not a dot.
  int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
  for (int y = 0; y < wet.h; ++y)
    for (int x = 560; x < 720; ++x) {
      Color c = wet.At(static_cast<float>(x), static_cast<float>(y));
      if (c.r > c.g + 0.15f && c.b > c.g + 0.15f) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    }
  ASSERT_GE(maxX, 0) << "no rain drawn";
  EXPECT_GT(maxY - minY, 3 * (maxX - minX + 1)) << "drops are not streaks along their fall";
}

TEST_F(DesktopWindow, RainSoaksTheGroundByGameTimeHoweverOftenFramesAreDrawn) {
  RainScene();
  Open();
  Vec3 at = eng::Camera::Main()->WorldToScreenPoint({3, 0, 2});
  const float dry = Shot("soak_dry.png").At(at.x, at.y).g;
  // Two stretches of the same game time before the ground is soaked through:
  // the first drawn every step, the second every sixth step, as on a slow
  // machine. Each darkens the ground about as much.
  auto soak = [&](int stepsPerDraw, const char* shot) {
    for (int i = 1; i <= 36; ++i) {
      eng::World::Simulate(1.0 / 60);
      if (i % stepsPerDraw == 0) eng::World::Render();
    }
    return Shot(shot).At(at.x, at.y).g;
  };
  const float each = soak(1, "soak_each.png");
  const float sixth = soak(6, "soak_sixth.png");
  ASSERT_GT(dry - each, 0.04f) << "the ground did not darken under rain";
  EXPECT_NEAR(each - sixth, dry - each, 0.3f * (dry - each))
      << "dry " << dry << ", drawn every step " << each << ", then every sixth " << sixth;
}

TEST_F(DesktopWindow, MultisamplingIsAskedForAndOffWhenRefused) {
  eng::RenderSettings::fog = false;
  Camera({0, 0, 0}, {0, 0, 0}, {0, 0, 0, 1});
  auto* edge = Mesh("box", {0, 0, 6}, {3, 3, 3}, {1, 1, 1, 1}, false);
  edge->GetGameObject()->SetLocalEulerAngles({0, 0, 20});  // slanted edges
  for (const char* samples : {"4", "0"}) {
    setenv("KELVO_MSAA", samples, 1);
    Open();
    Picture p = Shot(samples[0] == '4' ? "edges_4.png" : "edges_0.png");
    const bool on = samples[0] == '4';
    // Asked for, the window has samples where the display offers them (or
    // opens plain); refused, it has none.
    if (!on) {
      EXPECT_EQ(backend.Samples(), 0);
    }
    // Either way the world is drawn; without samples every edge pixel is hard.
    EXPECT_TRUE(Near(p.At(640, 360), {1, 1, 1, 1})) << samples;
    int between = p.Count(0, 0, 1280, 720, [](Color c) { return c.r > 0.15f && c.r < 0.85f; });
    if (!on) {
      EXPECT_EQ(between, 0) << "edges blended with multisampling off";
    }
    backend.Shutdown();
  }
  unsetenv("KELVO_MSAA");
}

TEST_F(DesktopWindow, CanvasFillGreyMaskAndGroupAlpha) {
  Camera({0, 0, 0}, {0, 0, 0}, kSky);
  auto* root = CanvasRoot();
  auto* fill = Block(root, "fill", 100, 100, 200, 100, {1, 0, 0, 1});
  fill->type = eng::Image::Type::Filled;
  fill->fillAmount = 0.5f;
  auto* radial = Block(root, "radial", 100, 300, 100, 100, {0, 1, 0, 1});
  radial->type = eng::Image::Type::Filled;
  radial->fillMethod = eng::Image::FillMethod::Radial360;
  radial->fillAmount = 0.25f;  // clockwise from the bottom: the lower-left quarter
  Block(root, "grey", 400, 100, 100, 100, {0.1f, 0.9f, 0.1f, 1})->grey = true;
  auto* mask = Element(root, "mask", 600, 100, 100, 100);
  mask->AddComponent<eng::RectMask>();
  Block(mask, "inner", -100, -100, 300, 300, {0, 0, 1, 1});
  auto* group = Element(root, "group", 800, 100, 100, 100);
  group->AddComponent<eng::CanvasGroup>()->alpha = 0;
  Block(group, "hidden", 0, 0, 100, 100, {1, 1, 1, 1});
  auto* half = Element(root, "half", 1000, 100, 100, 100);
  half->AddComponent<eng::CanvasGroup>()->alpha = 0.5f;
  Block(half, "white", 0, 0, 100, 100, {1, 1, 1, 1});

  // A nine-slice button stretched wide keeps its narrow rounded ends.
  auto* btn = Block(root, "btn", 100, 500, 600, 96, {1, 1, 1, 1});
  btn->sprite = eng::Resources::LoadSprite("sprites/btn_green");
  ASSERT_TRUE(btn->sprite);
  ASSERT_GT(btn->sprite->border[0], 0);
  btn->type = eng::Image::Type::Sliced;
  // The same picture greyed out, between plain colours drawn before and after it.
  auto* off = Block(root, "off", 800, 500, 300, 96, {1, 1, 1, 1});
  off->sprite = btn->sprite;
  off->grey = true;
  Block(root, "after", 1150, 500, 50, 50, {1, 0, 1, 1});

  Open();
  Picture p = Shot("canvas.png");
  Color end = p.At(112, 548);
  EXPECT_GT(end.g, 0.65f) << "the button's end was stretched";
  EXPECT_GT(end.g, end.r);
  Color offMid = p.At(950, 548);
  EXPECT_NEAR(offMid.r, offMid.g, 0.03f) << "the greyed button kept its colour";
  EXPECT_GT(offMid.g, 0.3f);
  EXPECT_TRUE(Near(p.At(1175, 525), {1, 0, 1, 1}));
  EXPECT_TRUE(Near(p.At(101, 501), kSky)) << "the rounded corner is filled";
  EXPECT_TRUE(Near(p.At(150, 150), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(p.At(250, 150), kSky)) << "filled past its amount";
  EXPECT_TRUE(Near(p.At(125, 325), {0, 1, 0, 1}));
  EXPECT_TRUE(Near(p.At(175, 375), kSky)) << "radial fill past its quarter";
  EXPECT_TRUE(Near(p.At(175, 325), kSky));
  Color grey = p.At(450, 150);
  EXPECT_NEAR(grey.r, grey.g, 0.03f);
  EXPECT_NEAR(grey.g, grey.b, 0.03f);
  EXPECT_GT(grey.g, 0.3f);
  EXPECT_TRUE(Near(p.At(650, 150), {0, 0, 1, 1}));
  EXPECT_TRUE(Near(p.At(580, 150), kSky)) << "the mask did not clip";
  EXPECT_TRUE(Near(p.At(650, 220), kSky)) << "the mask did not clip";
  EXPECT_TRUE(Near(p.At(850, 150), kSky)) << "a group at alpha 0 still draws";
  Color mid = p.At(1050, 150);
  EXPECT_NEAR(mid.r, (1 + kSky.r) / 2, 0.05f);
}

// Pictures under an opaque one that fills the window are left out; under a
// see-through or partly transparent cover they still show.
TEST_F(DesktopWindow, CanvasLeavesOutWhatAnOpaqueFullWindowPictureCovers) {
  struct Case {
    const char* name;
    const char* coverSprite;
    float coverAlpha;
    double calls;  // the cover's own batch, plus one per layer still drawn beneath
  } cases[] = {
      {"opaque", nullptr, 1, 1},
      {"see-through", nullptr, 0.5f, 3},
      {"picture with transparent corners", "sprites/btn_green", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::World::Clear();
    Camera({0, 0, 0}, {0, 0, 0}, kSky);
    auto* root = CanvasRoot();
    Block(root, "under", 100, 100, 200, 200, {1, 0, 0, 1});
    Block(root, "button", 400, 100, 300, 96, {1, 1, 1, 1})->sprite =
        eng::Resources::LoadSprite("sprites/btn_green");
    auto* cover = Block(root, "cover", -400, -400, 2080, 1520, {0, 0, 1, c.coverAlpha});
    if (c.coverSprite) cover->sprite = eng::Resources::LoadSprite(c.coverSprite);
    double calls = 0;
    Picture p = TwoFrames("cover.png", &calls);
    EXPECT_DOUBLE_EQ(calls, c.calls);
    if (c.coverSprite) continue;  // its middle hides the layers anyway
    Color under = p.At(200, 200);
    EXPECT_EQ(under.r > 0.3f, c.coverAlpha < 1) << "red under the cover: " << under.r;
  }
}

// A see-through picture over an opaque one of the same window-filling rect
// (a sky between two hours) is one draw that looks like the two.
TEST_F(DesktopWindow, CanvasFadesAPictureOverAnOpaqueOneInOneDraw) {
  auto frame = [&](float overAlpha, bool under, double* calls) {
    eng::World::Clear();
    Camera({0, 0, 0}, {0, 0, 0}, kSky);
    auto* root = CanvasRoot();
    auto full = [&](const char* name, Color c) {
      auto* go = GameObject::Create(name, root);
      auto& r = go->Rect();
      r.anchorMin = {0, 0};
      r.anchorMax = {1, 1};
      r.sizeDelta = {0, 0};
      auto* img = go->AddComponent<eng::Image>();
      img->color = c;
      return img;
    };
    if (under) full("under", {1, 0, 0, 1});
    full("over", {1, 1, 1, overAlpha})->sprite = eng::Resources::LoadSprite("sky/sky_6");
    return TwoFrames("fade.png", calls);
  };
  double calls = 0;
  Picture sky = frame(1, false, &calls);
  Picture fade = frame(0.25f, true, &calls);
  EXPECT_DOUBLE_EQ(calls, 1);
  for (Vec2 at : {Vec2{5, 5}, Vec2{640, 360}, Vec2{1275, 715}}) {
    Color s = sky.At(at.x, at.y);
    Color want{0.75f + 0.25f * s.r, 0.25f * s.g, 0.25f * s.b, 1};
    EXPECT_TRUE(Near(fade.At(at.x, at.y), want)) << at.x << ", " << at.y;
  }
}

// The reference area stays centred with its shape kept; stretched elements
// (a dimming, a sky) grow with the root to the window's edges and corner
// anchors move to the window's corners.
struct WindowShape {
  int w, h;
  float bandX, bandY;  // the reference area's lower-left corner in window pixels
  float k;             // window pixels per canvas unit
};
class CanvasShape : public DesktopWindow, public ::testing::WithParamInterface<WindowShape> {};

TEST_P(CanvasShape, CanvasKeepsItsAspectAndItsRootCoversTheWindow) {
  const WindowShape c = GetParam();
  Camera({0, 0, 0}, {0, 0, 0}, kSky);
  GameObject* root = CanvasRoot();
  GameObject* dim = GameObject::Create("dim", root);
  dim->Rect().anchorMin = {0, 0};
  dim->Rect().anchorMax = {1, 1};
  dim->Rect().sizeDelta = {0, 0};
  dim->AddComponent<eng::Image>()->color = {0, 0, 1, 0.5f};
  // Anchored to the middle, 640 and 360 units off: the reference area's corner.
  eng::Image* band = Block(root, "band", -640, -360, 100, 100, {1, 0, 0, 1});
  band->Go().Rect().anchorMin = band->Go().Rect().anchorMax = {0.5f, 0.5f};
  GameObject* top = Element(root, "top_right", -60, -60, 60, 60);
  top->Rect().anchorMin = top->Rect().anchorMax = {1, 1};
  top->AddComponent<eng::Image>()->color = {0, 1, 0, 1};
  eng::desktop::DesktopConfig cfg;
  cfg.width = c.w;
  cfg.height = c.h;
  std::string err;
  ASSERT_TRUE(backend.Init(cfg, &err)) << err;
  Picture p = Shot("shape.png");
  if (p.w != c.w) GTEST_SKIP() << "the X server did not give the asked size";
  const Color dimmed{(kSky.r + 0) / 2, (kSky.g + 0) / 2, (kSky.b + 1) / 2, 1};
  EXPECT_TRUE(Near(p.At(c.bandX + 50 * c.k, c.bandY + 50 * c.k), {1, 0, 0, 1}));
  // Beside the reference area and in the window's corners the dimming still lies.
  const float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
  for (Vec2 at : {Vec2{3, 3}, Vec2{w - 3, 3}, Vec2{c.bandX * 0.5f + 1, h * 0.5f},
                  Vec2{w * 0.5f, c.bandY * 0.5f + 1}})
    EXPECT_TRUE(Near(p.At(at.x, at.y), dimmed)) << at.x << "," << at.y;
  EXPECT_TRUE(Near(p.At(w - 20, h - 20), {0, 1, 0, 1}));
}

INSTANTIATE_TEST_SUITE_P(Shapes, CanvasShape,
                         ::testing::Values(WindowShape{1440, 720, 80, 0, 1},
                                           WindowShape{960, 720, 0, 90, 0.75f}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

class SmallDisplay : public DesktopWindow {
  const char* Geometry() const override { return "1024x768x24"; }
};

TEST_F(SmallDisplay, TheDefaultWindowFitsTheDisplayWithItsShape) {
  Camera({0, 0, 0}, {0, 0, 0}, kSky);
  Open();
  Picture p = Shot("default.png");
  EXPECT_EQ(p.w, 1024);
  EXPECT_EQ(p.h, 576);
  int w = 0, h = 0;
  eng::desktop::DefaultWindowSize(0, 0, &w, &h);  // room unknown
  EXPECT_EQ(w * 1000 + h, 1280 * 1000 + 720);
  eng::desktop::DefaultWindowSize(2560, 1400, &w, &h);  // room to spare
  EXPECT_EQ(w * 1000 + h, 1280 * 1000 + 720);
}

TEST_F(DesktopWindow, EventsReachInput) {
  auto* probe = GameObject::Create("probe")->AddComponent<PauseProbe>();
  Open();
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
  SDL_Event e{};

  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_LEFT;
  push(e);
  e.key.keysym.sym = SDLK_LCTRL;
  push(e);
  e = {};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  e.caxis.value = 32767;
  push(e);
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  e.caxis.value = 1000;  // inside the dead zone
  push(e);
  e = {};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  push(e);
  Step();
  EXPECT_TRUE(eng::Input::GetKeyDown(eng::Key::Left));
  EXPECT_TRUE(eng::Input::GetKey(eng::Key::LeftControl));
  EXPECT_TRUE(eng::Input::GetKeyDown(eng::Key::PadA));
  EXPECT_FLOAT_EQ(eng::Input::GetAxis(eng::Axis::Horizontal), 1.0f);
  EXPECT_FLOAT_EQ(eng::Input::GetAxis(eng::Axis::Vertical), 0.0f);

  // A click inside one frame: pressed this frame, released the next; the
  // window's top-left is the screen's upper-left.
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 20;
  push(e);
  e.type = SDL_MOUSEBUTTONUP;
  push(e);
  Step();
  EXPECT_TRUE(eng::Input::PointerDown());
  EXPECT_FLOAT_EQ(eng::Input::PointerPosition().x, 100);
  EXPECT_FLOAT_EQ(eng::Input::PointerPosition().y, 700);
  ASSERT_EQ(eng::Input::TouchCount(), 1);
  EXPECT_EQ(eng::Input::GetTouch(0).phase, eng::TouchPhase::Began);
  Step();
  EXPECT_TRUE(eng::Input::PointerUp());
  EXPECT_FALSE(eng::Input::PointerHeld());

  // Losing focus pauses once, however many window events say so.
  e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(e);
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  push(e);
  Step();
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  push(e);
  Step();
  EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));

  e = {};
  e.type = SDL_QUIT;
  push(e);
  Step();
  EXPECT_TRUE(eng::Input::QuitRequested());
}

TEST(DesktopNoDisplay, InitFailsNamingTheDisplay) {
  const char* old = std::getenv("DISPLAY");
  std::string saved = old ? old : "";
  unsetenv("DISPLAY");
  const char* oldWl = std::getenv("WAYLAND_DISPLAY");
  std::string savedWl = oldWl ? oldWl : "";
  unsetenv("WAYLAND_DISPLAY");
  eng::desktop::DesktopBackend b;
  std::string err;
  EXPECT_FALSE(b.Init({}, &err));
  EXPECT_NE(err.find("display"), std::string::npos) << err;
  b.Shutdown();
  if (old) setenv("DISPLAY", saved.c_str(), 1);
  if (oldWl) setenv("WAYLAND_DISPLAY", savedWl.c_str(), 1);
}

}  // namespace

// [Run][WorldDressing] key hours, the day-time tween, sky, markers, clouds, spline.
#include <cmath>

#include "app/timers.hpp"
#include "platform/core/render.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/ui.hpp"
#include "run/run_components.hpp"
#include "run/world_dressing.hpp"
#include "support/world_fixture.hpp"

namespace {

using eng::Color;
using eng::GameObject;
using kelvo::DayTimeSettings;

// Checks how the hour of the day drives the scene's light, fog and sky, and how markers, clouds
// and the spline move or switch things. The day-time tests first create four keys, then call
// ApplyClock and read the results from the shared render settings, the sun and CurDayTime. The
// other tests build small object trees and advance them with Step or timer ticks. Objects whose
// components need their fields at start are kept inactive until those are filled.
class DressingTest : public kelvo_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    kelvo::RegisterRunComponents();
  }

  // Four keys whose values tell them apart: ambient 0.1, 0.4, 0.9, 0.6 and
  // a sun whose red channel follows the same numbers.
  void MakeKeys() {
    sun = GameObject::Create("Sun")->AddComponent<eng::Light>();
    const float values[4] = {0.1f, 0.4f, 0.9f, 0.6f};
    for (int i = 0; i < 4; ++i) {
      GameObject* g = GameObject::Create("key" + std::to_string(i * 6));
      // Inactive while the fields are filled, so the key first becomes active with its hour and
      // colours in place.
      g->SetActive(false);
      auto* k = g->AddComponent<DayTimeSettings>();
      k->Clock = i * 6;
      k->Ambient = values[i];
      k->Light = values[i];
      k->LightColor = Color(values[i], 0, 0, 1);
      k->SkyColor = Color(0, values[i], 0, 1);
      g->SetActive(true);
      keys[i] = k;
    }
  }

  eng::Light* sun = nullptr;
  // Index is hour / 6: keys[0] is midnight and keys[3] is 18.
  DayTimeSettings* keys[4] = {};
};

// One number per key feeds four outputs, so a single expected blend checks them all. Hour 20 lies
// 2 of 6 hours from 18 towards 0: 0.6 - 0.5 / 3 = 0.433.
TEST_F(DressingTest, ApplyClockBlendsTheKeysAroundTheHour) {
  MakeKeys();
  struct Case {
    float hour;
    float ambient;  // expected blend
    int rounded;
  };
  const Case cases[] = {
      {20, 0.6f + (0.1f - 0.6f) / 3, 20},  // past the last key the night wraps 18 -> 0
      {3, 0.1f + (0.4f - 0.1f) / 2, 3},
      {12, 0.9f, 12},
      {14.5f, 0.9f + (0.6f - 0.9f) * 2.5f / 6, 14},  // halfway rounds to even
      {23.6f, 0.6f + (0.1f - 0.6f) * 5.6f / 6, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    DayTimeSettings::ApplyClock(c.hour);
    EXPECT_NEAR(eng::RenderSettings::ambientIntensity, c.ambient, 1e-5);
    EXPECT_NEAR(eng::RenderSettings::ambientSky.g, c.ambient, 1e-5);
    EXPECT_NEAR(sun->intensity, c.ambient, 1e-5);
    EXPECT_NEAR(sun->color.r, c.ambient, 1e-5);
    // Only the shown hour is rounded, the blend uses the exact one: 14.5 gives 0.9 - 0.3 * 2.5 / 6
    // = 0.775 yet shows 14. 23.6 shows 24, not 0.
    EXPECT_EQ(DayTimeSettings::CurDayTime, c.rounded);
  }
}

TEST_F(DressingTest, FogColourFollowsTheHourWithTheLight) {
  MakeKeys();
  const float fog[4] = {0.1f, 0.8f, 0.7f, 0.5f};
  // Set after the keys went active and still honoured, so the blend reads the fog colour when the
  // clock is applied. The values differ from the light's, which would expose a mix-up.
  for (int i = 0; i < 4; ++i) keys[i]->FogColor = Color(0, 0, fog[i], 1);
  struct Case {
    float hour;
    float blue;
  };
  const Case cases[] = {
      {0, 0.1f}, {9, 0.8f + (0.7f - 0.8f) / 2}, {18, 0.5f}, {21, 0.5f + (0.1f - 0.5f) / 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    DayTimeSettings::ApplyClock(c.hour);
    EXPECT_NEAR(eng::RenderSettings::fogColor.b, c.blue, 1e-5);
    EXPECT_NEAR(eng::RenderSettings::fogColor.r, 0, 1e-5);
  }
}

TEST_F(DressingTest, RunScenesFadeToADarkFogAtNightAndALightOneAtNoon) {
  for (const char* scene : {"runner", "arcade"}) {
    SCOPED_TRACE(scene);
    // Clears registered state so that the first scene's keys and settings cannot colour the second
    // scene's result.
    eng::StateRegistry::ResetAll();
    eng::World::LoadScene(scene);
    Step(1);
    ASSERT_EQ(eng::World::ActiveSceneName(), scene);
    auto brightness = [](float hour) {
      DayTimeSettings::ApplyClock(hour);
      const Color c = eng::RenderSettings::fogColor;
      return c.r + c.g + c.b;
    };
    // The sums run from 0 to 3 for ordinary colours, so noon must average above 0.67 a channel and
    // night below 0.2.
    const float noon = brightness(12), dusk = brightness(18), night = brightness(0);
    EXPECT_GT(noon, 2.0f);
    EXPECT_LT(night, 0.6f);
    EXPECT_LT(dusk, noon);
    EXPECT_GT(dusk, night);
  }
}

TEST_F(DressingTest, RepeatedBlendChangesNothingUnlessForced) {
  MakeKeys();
  DayTimeSettings::ApplyClock(20);
  eng::RenderSettings::ambientIntensity = 7;  // someone else changed the light
  DayTimeSettings::ApplyClock(20.0004f);      // same keys, fraction within 0.001
  EXPECT_EQ(eng::RenderSettings::ambientIntensity, 7);
  keys[3]->Apply(keys[0], (20 - 18) / 6.0f, true);
  EXPECT_NEAR(eng::RenderSettings::ambientIntensity, 0.6f + (0.1f - 0.6f) / 3, 1e-5);
}

TEST_F(DressingTest, ApplyClockWithoutKeysOrOutOfRangeIsSafe) {
  DayTimeSettings::ApplyClock(7);  // no keys, no sky: only the hour
  EXPECT_EQ(DayTimeSettings::CurDayTime, 7);
  // Hours past the day wrap, 30 - 24 = 6, and leave one warning; the 7 above left none. NaN falls
  // back to 0.
  DayTimeSettings::ApplyClock(30);
  EXPECT_EQ(DayTimeSettings::CurDayTime, 6);
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Warning, "outside"), 1);
  DayTimeSettings::ApplyClock(NAN);
  EXPECT_EQ(DayTimeSettings::CurDayTime, 0);
}

TEST_F(DressingTest, DayTimeTweenRunsForwardThroughMidnight) {
  DayTimeSettings::ApplyClock(18);
  // Two seconds to reach 6. The start is the current hour, so the clock must be set to 18 first.
  // Going forward is 12 hours, or 6 a second: after 1.5 s it stands at 27, shown as 3.
  auto* tw = kelvo::TweenDayTime::Create(2, 6);
  tw->DoAlive();
  EXPECT_EQ(tw->StartDayTime(), 18);
  auto* tm = kelvo::TimersManager::Instance();
  tm->Tick(0);  // joins the list
  tm->Tick(1);  // half time: 18 + 12 / 2 = 24, which is 0
  EXPECT_EQ(DayTimeSettings::CurDayTime, 0);
  tm->Tick(0.5f);
  EXPECT_EQ(DayTimeSettings::CurDayTime, 3);
  tm->Tick(0.5f);
  EXPECT_EQ(DayTimeSettings::CurDayTime, 6);
  // A finished tween leaves the timer list by itself.
  EXPECT_EQ(tm->ActiveCount(), 0u);
}

TEST_F(DressingTest, SkyShowsOneImageOnKeyHoursAndBlendsTwoBetween) {
  GameObject* sky = GameObject::Create("Sky");
  sky->SetActive(false);
  // Image i stands for hour i * 6. A separate "24" lets the last quarter of the day blend upwards
  // without wrapping to "0".
  for (const char* n : {"0", "6", "12", "18", "24"})
    GameObject::Create(n, sky)->AddComponent<eng::Image>();
  sky->AddComponent<kelvo::SkyView>();
  sky->SetActive(true);
  auto* view = kelvo::SkyView::Instance();
  ASSERT_NE(view, nullptr);
  auto enabled = [&] {
    std::string s;
    for (int i = 0; i < 5; ++i) s += view->SkyImage(i)->Enabled() ? '1' : '0';
    return s;
  };
  kelvo::SkyView::SetTime(13);
  EXPECT_EQ(enabled(), "00110");
  // The later image fades in over the opaque earlier one: 13 is one hour of six past 12, so its
  // alpha is 1/6.
  EXPECT_NEAR(view->SkyImage(3)->color.a, 1.0f / 6, 1e-5);
  EXPECT_EQ(view->SkyImage(2)->color.a, 1);
  view->SkyImage(2)->color.a = 0.5f;  // key hours leave colours alone
  // 12.5 still counts as key hour 12, so one image shows and the 0.5 set by hand survives. 23.5
  // below does not count as 24 and blends by 5.5 / 6.
  kelvo::SkyView::SetTime(12.5f);
  EXPECT_EQ(enabled(), "00100");
  EXPECT_EQ(view->SkyImage(2)->color.a, 0.5f);
  kelvo::SkyView::SetTime(23.5f);
  EXPECT_EQ(enabled(), "00011");
  EXPECT_NEAR(view->SkyImage(4)->color.a, 5.5f / 6, 1e-5);
}

// Markers sit on a block and act when it brings them to z = 0. Each then hides itself, which is
// what keeps it from acting twice.
TEST_F(DressingTest, MarkersActOnceWhenReached) {
  DayTimeSettings::ApplyClock(10);
  GameObject* rain = GameObject::Create("rain");
  rain->SetActive(false);
  kelvo::RainView::SetRainFx(rain);

  GameObject* block = GameObject::Create("block");
  block->SetLocalPosition({0, 0, 0.5f});
  GameObject* time = GameObject::Create("mark_time", block);
  auto* dt = time->AddComponent<kelvo::DayTimeView>();
  dt->_time = 21;
  dt->_duration = 1;
  GameObject* wet = GameObject::Create("mark_rain", block);
  wet->AddComponent<kelvo::RainView>()->_isOn = true;

  Step(2);  // still ahead of the flyer
  EXPECT_EQ(DayTimeSettings::CurDayTime, 10);
  EXPECT_FALSE(rain->ActiveSelf());

  block->SetLocalPosition({0, 0, 0});  // reached
  Step();
  EXPECT_EQ(DayTimeSettings::CurDayTime, 21) << "the target hour shows at once";
  EXPECT_TRUE(rain->ActiveSelf());
  EXPECT_FALSE(time->ActiveSelf());
  EXPECT_FALSE(wet->ActiveSelf());

  // The tween then runs from the old hour; the hidden markers never act again.
  Step();
  EXPECT_LT(DayTimeSettings::CurDayTime, 21);
  // Switched off by hand, so a second action by the marker would show as rain coming back on.
  rain->SetActive(false);
  // At 60 frames a second, 70 frames outlast the one-second tween.
  Step(70);
  EXPECT_EQ(DayTimeSettings::CurDayTime, 21);
  EXPECT_FALSE(rain->ActiveSelf());
}

TEST_F(DressingTest, StormCloudRisesThenLightsAndFallsAfterLightsOff) {
  GameObject* cloud = GameObject::Create("cloud");
  cloud->SetActive(false);
  // Height 12 is the height the cloud returns to on Rise; activation itself drops it to
  // kHiddenHeight.
  cloud->SetLocalPosition({3, 12, 40});
  GameObject* bolt = GameObject::Create("bolt", cloud);
  bolt->AddComponent<eng::ParticleEmitter>();
  auto* view = cloud->AddComponent<kelvo::CloudView>();
  view->RiseTime = 1;
  cloud->SetActive(true);
  EXPECT_EQ(cloud->LocalPosition().y, kelvo::CloudView::kHiddenHeight);
  EXPECT_FALSE(bolt->ActiveSelf());

  view->Rise();
  // Half of the one-second rise: the cloud is moving but the bolt must wait until it is fully up.
  Step(30);
  EXPECT_GT(cloud->Position().y, kelvo::CloudView::kHiddenHeight);
  EXPECT_FALSE(bolt->ActiveSelf());
  Step(40);
  EXPECT_NEAR(cloud->Position().y, 12, 1e-4);
  EXPECT_TRUE(bolt->ActiveSelf());

  view->Fall();
  // The bolt goes out within the first frames, well before the cloud is down.
  Step(3);
  EXPECT_FALSE(bolt->ActiveSelf());
  Step(70);
  EXPECT_NEAR(cloud->Position().y, kelvo::CloudView::kHiddenHeight, 1e-4);
}

TEST_F(DressingTest, FlyCloudWrapsBetweenItsEdges) {
  GameObject* g = GameObject::Create("cloud");
  auto* c = g->AddComponent<kelvo::FlyCloud>();
  c->_speed = 60;
  c->_left = -1;
  c->_right = 1;
  g->SetLocalPosition({0.5f, 0, 0});
  Step();  // 0.5 + 1 passes the right edge
  // The cloud lands exactly on the left edge; the 0.5 it overshot is not carried over.
  EXPECT_EQ(g->LocalPosition().x, -1);
}

TEST_F(DressingTest, SplinePassesThroughItsPointsAndNeedsTwo) {
  GameObject* root = GameObject::Create("root");
  root->SetActive(false);
  GameObject* target = GameObject::Create("target", root);
  target->Rect();
  auto* sp = root->AddComponent<kelvo::LocalSpline>();
  sp->Target = target;
  sp->Points.clear();
  const eng::Vec2 pts[3] = {{0, 0}, {100, 50}, {200, 0}};
  for (auto p : pts) {
    GameObject* g = GameObject::Create("p", root);
    g->Rect().anchoredPosition = p;
    sp->Points.push_back(g);
  }
  sp->Points.push_back(nullptr);  // empty entries are skipped
  root->SetActive(true);
  // Three usable points plus a doubled first and last one make five nodes.
  ASSERT_EQ(sp->NodeCount(), 5u);
  // A time of -1 is clamped to the start of the curve.
  for (auto [t, want] :
       {std::pair{0.0f, pts[0]}, {0.5f, pts[1]}, {1.0f, pts[2]}, {-1.0f, pts[0]}}) {
    sp->SetPosition(t);
    EXPECT_NEAR(target->Rect().anchoredPosition.x, want.x, 1e-3) << t;
    EXPECT_NEAR(target->Rect().anchoredPosition.y, want.y, 1e-3) << t;
  }
  // Between nodes the curve is the Catmull-Rom blend (the doubled first node
  // gives the tangent (p1 - p0) / 2 at p0): at t = 0.25 it bows above the chord.
  eng::Vec2 q = sp->GetHermiteAtTime(0.25f);
  // t = 0.25 is halfway between the first two points, where the blend is (9 * p0 + 9 * p1 - p0 -
  // p2) / 16: x = (900 - 200) / 16 = 43.75 and y = 450 / 16 = 28.125.
  EXPECT_NEAR(q.x, 43.75f, 1e-3);
  EXPECT_NEAR(q.y, 28.125f, 1e-3);

  sp->Points.resize(1);
  // Changing Points alone does not rebuild the nodes. With one point left Setup keeps none, and
  // SetPosition then leaves the target where it was.
  sp->Setup();
  EXPECT_EQ(sp->NodeCount(), 0u);
  target->Rect().anchoredPosition = {7, 7};
  sp->SetPosition(0.5f);
  EXPECT_EQ(target->Rect().anchoredPosition.x, 7);
}

}  // namespace

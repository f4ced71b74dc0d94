/*
 * Checks Helper, ResStorage and two small components against fixture resources and the captured
 * log. The text tests run without a world, while the rest use HelperTest, which resets the
 * registered state and starts the log capture before each test. Errors counts matching error lines
 * since the test began, so the expected numbers depend on the order of calls within a test. Frames
 * and timers move only when a test calls Step or Tick, so delayed effects are checked after them.
 */
#include "app/helper.hpp"

#include <gtest/gtest.h>

#include "app/contexts.hpp"
#include "app/lang.hpp"
#include "app/timers.hpp"
#include "app/widgets.hpp"
#include "support/world_fixture.hpp"

namespace {

using kelvo::Helper;
using kelvo::ResStorage;

class HelperTest : public kelvo_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The base SetUp points the root at the game's own resources, so this has to follow it.
    eng::Resources::SetRoot(KELVO_FIXTURE_DIR "/helper");
    kelvo::RegisterWidgetComponents();
  }
  static int Errors(std::string_view part) {
    return eng::Log::CountContaining(eng::LogLevel::Error, part);
  }
};

// --- texts and numbers ---------------------------------------------------------

TEST(HelperText, ParseReadsTrailingDigits) {
  // Only digits at the end count: "a3" gives 3, "3a" gives 0. The minus in "1-2" follows a digit
  // and is no sign, so the result is 2. Values out of range stop at 2147483647 on either side of
  // zero, and a long run of leading zeros does not trigger that.
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"12", 12},
      {"-7", -7},
      {"a3", 3},
      {"3a", 0},
      {"", 0},
      {"1-2", 2},
      {"-", 0},
      {"coin 250", 250},
      {"007", 7},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647},
      {"00000000000012", 12},
  };
  for (const auto& c : cases) EXPECT_EQ(Helper::Parse(c.text), c.value) << '"' << c.text << '"';
}

TEST(HelperText, SignedRemoveAllAndDigest) {
  EXPECT_EQ(Helper::Signed(5), "+5");
  EXPECT_EQ(Helper::Signed(0), "0");
  EXPECT_EQ(Helper::Signed(-5), "-5");
  EXPECT_EQ(Helper::RemoveAll("1,000,000", ','), "1000000");
  EXPECT_EQ(Helper::RemoveAll(",,", ','), "");
  EXPECT_EQ(Helper::Md5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
  // Bytes below 0x10 keep their leading zero; UTF-8 text is digested as bytes.
  EXPECT_EQ(Helper::Md5Sum("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
  EXPECT_EQ(Helper::Md5Sum("\xe5\xa4\xa9"), "249aba763258bbe488af3e79a381d265");
  EXPECT_TRUE(Helper::IsEqual(1.0f, 1.0005f));
  EXPECT_FALSE(Helper::IsEqual(1.0f, 1.001f));
}

TEST(HelperText, DottedDeltaTime) {
  // 3725 seconds are 1 * 3600 + 2 * 60 + 5. Without needHours the hours vanish only when they are
  // zero, so 65 gives 01:05 but 3725 keeps all three parts. Hours do not roll over into days:
  // 90000 seconds give 25, and 360000 take three digits. A negative time shows as zero.
  const struct {
    long long seconds;
    bool needHours;
    const char* text;
  } cases[] = {
      {3725, true, "01:02:05"}, {90000, true, "25:00:00"},   {0, true, "00:00:00"},
      {65, false, "01:05"},     {3725, false, "01:02:05"},   {0, false, "00:00"},
      {-30, true, "00:00:00"},  {360000, true, "100:00:00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Helper::GetDottedDeltaTime(c.seconds, c.needHours), c.text)
        << c.seconds << " " << c.needHours;
}

// --- clock -----------------------------------------------------------------------

TEST_F(HelperTest, TimeStampFollowsServerClock) {
  std::uint32_t device = 1'700'000'000u;
  Helper::SetDeviceClockForTests([&] { return device; });
  EXPECT_EQ(Helper::TimeStamp(), device);  // no server answer yet

  Helper::SetServerDelta(device + 500);
  EXPECT_EQ(Helper::ServerDelta(), 500u);
  // The stored offset stays 500 while the device clock advances, so the sum is 1700000000 + 10 +
  // 500.
  device += 10;
  EXPECT_EQ(Helper::TimeStamp(), 1'700'000'510u);

  // A server behind the device clock wraps the unsigned offset but still adds up.
  Helper::SetServerDelta(device - 3600);
  // The offset is held as 2^32 - 3600 = 4294963696; adding the device time passes 2^32 and leaves
  // device - 3600.
  EXPECT_EQ(Helper::TimeStamp(), device - 3600);
}

TEST_F(HelperTest, DottedTimeSpanCountsDownToStamp) {
  const std::uint32_t now = 1'000'000u;
  Helper::SetDeviceClockForTests([&] { return now; });
  EXPECT_EQ(Helper::GetDottedTimeSpan(now + 3725), "01:02:05");
  EXPECT_EQ(Helper::GetDottedTimeSpan(now + 2 * 86400), "48:00:00");
  // A past stamp reads as zero; the bare unsigned difference would be 4294967246 seconds.
  EXPECT_EQ(Helper::GetDottedTimeSpan(now - 50), "00:00:00");
  EXPECT_EQ(Helper::GetDottedTimeSpan(now), "00:00:00");
}

TEST_F(HelperTest, ReadableDeltaTimeUsesLocalisedUnits) {
  kelvo::Lang lang;
  // Words asked for before the table exists are read again once it is loaded.
  EXPECT_EQ(Helper::GetReadableDeltaTime(65, 1), "1 ");
  // The call above got no unit word, only "1 "; loading the table now must change later results,
  // so the empty word may not be kept.
  lang.LoadFromText(R"([{"key":"day","cn":"天"},{"key":"hour","cn":"小时"},
                        {"key":"min","cn":"分"},{"key":"sec","cn":"秒"}])");
  // The count limits how many non-zero parts are written, from the largest down, and the rest is
  // cut, not rounded: 90061 seconds with count 2 stop after the hour and lose 1 minute 1 second. A
  // count of 0, or a time of zero or less, gives an empty text. Each written part ends in a space.
  const struct {
    long long seconds;
    int count;
    const char* text;
  } cases[] = {
      {86400 + 3600 + 60 + 1, 2, "1天 1小时 "},
      {65, 1, "1分 "},
      {65, 4, "1分 5秒 "},
      {86400 + 5, 2, "1天 5秒 "},  // zero parts do not use up the count
      {0, 3, ""},
      {-5, 3, ""},
      {10 * 86400 + 23 * 3600, 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Helper::GetReadableDeltaTime(c.seconds, c.count), c.text)
        << c.seconds << " " << c.count;
}

// --- resources -----------------------------------------------------------------------

TEST_F(HelperTest, ResourcesAreCachedAndMissingOnesReportedOnce) {
  auto sprite = ResStorage::GetSprite("icons/coin");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->width, 4);
  EXPECT_EQ(ResStorage::GetSprite("icons/coin"), sprite);
  auto clip = ResStorage::GetSound("sounds/click");
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length, 0.1f, 0.01f);
  EXPECT_EQ(ResStorage::GetSound("sounds/click"), clip);
  auto prefab = ResStorage::GetPrefab("templates/badge");
  ASSERT_TRUE(prefab);
  EXPECT_EQ(ResStorage::GetPrefab("templates/badge"), prefab);
  for (const auto& e : eng::Log::Captured()) ADD_FAILURE() << e.text;

  // Two passes with an expected count of 1 below show that a failed path is remembered too.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_FALSE(ResStorage::GetSprite("icons/none"));
    EXPECT_FALSE(ResStorage::GetPrefab("screens/none"));
    EXPECT_FALSE(ResStorage::GetSound("sounds/none"));
    // The path leads back to the icon loaded above, so it is refused for leaving the root, not for
    // a missing file.
    EXPECT_FALSE(ResStorage::GetSprite("../helper/icons/coin"));  // outside the resource folder
  }
  EXPECT_EQ(Errors("Invalid path for icon: [icons/none]"), 1);
  EXPECT_EQ(Errors("Invalid path for prefab: [screens/none]"), 1);
  EXPECT_EQ(Errors("Invalid path for sound: [sounds/none]"), 1);
  EXPECT_EQ(Errors("Invalid path for icon: [../helper/icons/coin]"), 1);
}

TEST_F(HelperTest, GetJsonParsesEveryTimeAndFailsSoftly) {
  eng::JSONNode table = ResStorage::GetJson("texts/table");
  EXPECT_EQ(table.GetString("name", ""), "table");
  EXPECT_EQ(table.Get("rows").Count(), 3u);
  EXPECT_EQ(eng::Log::Captured().size(), 0u);

  // A missing, an empty and a malformed file all give a None node. Reading through it returns the
  // caller's fallback and a count of 0, so callers need no check before each access.
  for (const char* path : {"texts/none", "texts/empty", "texts/broken"}) {
    eng::JSONNode n = ResStorage::GetJson(path);
    EXPECT_TRUE(n.IsNone()) << path;
    EXPECT_EQ(n.Get("name").GetString("x", "fallback"), "fallback") << path;
    EXPECT_EQ(n.Get("rows").Count(), 0u) << path;
  }
  EXPECT_EQ(Errors("Invalid path for json: [texts/none]"), 1);
  EXPECT_EQ(Errors("Invalid path for json: [texts/empty]"), 1);
  EXPECT_EQ(Errors("texts/broken"), 1);
  // Not cached: each call reads and reports again.
  ResStorage::GetJson("texts/none");
  EXPECT_EQ(Errors("Invalid path for json: [texts/none]"), 2);
}

TEST_F(HelperTest, GetJsonOfAKindRefusesOtherRoots) {
  EXPECT_TRUE(ResStorage::GetJson("texts/table", eng::JSONKind::Object).IsObject());
  EXPECT_TRUE(ResStorage::GetJson("texts/table", eng::JSONKind::Array).IsNone());
  EXPECT_EQ(Errors("texts/table is not a JSON array"), 1);
  // The text is cut off, so parsing fails. The second argument names the source in the message,
  // and the last one is added after a semicolon.
  EXPECT_TRUE(ResStorage::ParseJson("[1", "answer", eng::JSONKind::Array, "ignored").IsNone());
  EXPECT_EQ(Errors("answer is not a JSON array ("), 1);
  EXPECT_EQ(Errors("; ignored"), 1);
}

// --- scene objects ---------------------------------------------------------------------

class PoolItem : public eng::ComponentT<PoolItem, kelvo::ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "PoolItem";
};

TEST_F(HelperTest, LoadAndCloneFromTemplate) {
  eng::GameObject* parent = eng::GameObject::Create("parent");
  parent->SetLocalPosition({10, 0, 0});

  eng::Button* img = Helper::Load<eng::Button>("templates/badge", parent);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->Name(), "badge");
  EXPECT_EQ(img->Go().Parent(), parent);
  EXPECT_EQ(img->Go().LocalPosition(), (eng::Vec3{1, 2, 3}));
  EXPECT_FALSE(Helper::Load<eng::Button>("templates/none"));

  // A template without the asked kind gives nothing and leaves no stray copy.
  const std::size_t roots = eng::World::RootCount();
  EXPECT_FALSE(Helper::Load<eng::Toggle>("templates/badge"));
  EXPECT_EQ(Errors("has no component"), 1);
  // The frame gives the rejected copy time to be destroyed before the roots are counted again.
  Step();
  EXPECT_EQ(eng::World::RootCount(), roots);

  eng::GameObject* src = &img->Go();
  src->SetLocalScale({3, 3, 3});
  src->SetLocalPosition({4, 5, 6});

  eng::GameObject* beside = Helper::Clone(src);
  EXPECT_EQ(beside->Parent(), parent);
  EXPECT_EQ(beside->Position(), src->Position());
  EXPECT_EQ(beside->LocalScale(), (eng::Vec3{3, 3, 3}));

  eng::GameObject* other = eng::GameObject::Create("other");
  // Under this parent the local position (4, 5, 6) is (4, 105, 6) in the world, while the source
  // stands at (14, 5, 6).
  other->SetLocalPosition({0, 100, 0});
  eng::GameObject* moved = Helper::Clone(src, other);
  EXPECT_EQ(moved->Parent(), other);
  EXPECT_EQ(moved->LocalPosition(),
            (eng::Vec3{4, 5, 6}));  // local placement kept, world position moves
  EXPECT_EQ(Helper::Clone(src, nullptr)->Parent(), parent);

  eng::Text* label = Helper::Clone<eng::Text>(src->Find("label"), other);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->Go().Parent(), other);
  EXPECT_EQ(label->GetText(), "hi");
}

TEST_F(HelperTest, GetChildAndRootLookups) {
  eng::GameObject* root = eng::GameObject::Create("node_panel");
  eng::GameObject* a = eng::GameObject::Create("txt_a", root);
  a->AddComponent<eng::Text>();
  eng::GameObject* hidden = eng::GameObject::Create("hidden", root);
  eng::GameObject* deep = eng::GameObject::Create("txt_b", hidden);
  deep->AddComponent<eng::Text>();
  // Deactivating only this object is enough to keep txt_b, which is itself active, out of the
  // search.
  hidden->SetActive(false);
  root->AddComponent<eng::Text>();

  EXPECT_EQ(Helper::GetChild<eng::Text>(root, "txt_a"), a->GetComponent<eng::Text>());
  EXPECT_EQ(Helper::GetChild<eng::Text>(root, "node_panel"),
            root->GetComponent<eng::Text>());                // itself counts
  EXPECT_FALSE(Helper::GetChild<eng::Text>(root, "txt_b"));  // under an inactive object
  EXPECT_FALSE(Helper::GetChild<eng::Image>(root, "txt_a"));
  EXPECT_EQ(Helper::GetChild<eng::GameObject>(root, "hidden"), nullptr);

  eng::GameObject* first = eng::GameObject::Create("ContextA");
  eng::GameObject* second = eng::GameObject::Create("ContextB");
  auto* img = second->AddComponent<eng::Image>();
  // ContextA comes first but holds only a Button, so the search for an Image has to go on to
  // ContextB.
  first->AddComponent<eng::Button>();
  EXPECT_EQ(Helper::GetRootObject("ContextA"), first);
  EXPECT_EQ(Helper::GetRootObject<eng::Image>(), img);
  // Part of a name is enough: "Context" fits both roots and the Image decides. "node" fits
  // node_panel, which has no Image, so the result is null.
  EXPECT_EQ(Helper::GetRootObject<eng::Image>("Context"), img);
  EXPECT_FALSE(Helper::GetRootObject<eng::Image>("node"));
}

TEST_F(HelperTest, ResizePoolGrowsShowsAndHides) {
  eng::GameObject* list = eng::GameObject::Create("list");
  PoolItem* sample = eng::GameObject::Create("item", list)->AddComponent<PoolItem>();
  sample->SetVisible(false);

  std::vector<PoolItem*> pool;
  int created = 0;
  // The callback runs once for each new copy, already placed under the sample's parent. The sample
  // itself does not join the pool.
  Helper::ResizePool(pool, sample, 5, [&](PoolItem* p) {
    ++created;
    EXPECT_EQ(p->Go().Parent(), list);
  });
  ASSERT_EQ(pool.size(), 5u);
  EXPECT_EQ(created, 5);
  for (PoolItem* p : pool) EXPECT_TRUE(p->Visible());
  EXPECT_FALSE(sample->Visible());

  Helper::ResizePool(pool, sample, 2);
  ASSERT_EQ(pool.size(), 5u);
  for (std::size_t i = 0; i < pool.size(); ++i) EXPECT_EQ(pool[i]->Visible(), i < 2) << i;

  Helper::ResizePool(pool, sample, 4, [&](PoolItem*) { ++created; });
  EXPECT_EQ(created, 5);  // reused, nothing new
  for (std::size_t i = 0; i < pool.size(); ++i) EXPECT_EQ(pool[i]->Visible(), i < 4) << i;

  // Weak pools: a destroyed entry is replaced by a fresh copy in its slot.
  std::vector<eng::Ref<PoolItem>> refs(pool.begin(), pool.end());
  // Destroying at once empties the weak reference before the pool is resized; the vector keeps its
  // five slots.
  eng::GameObject::DestroyImmediate(&refs[1]->Go());
  Helper::ResizePool(refs, sample, 3);
  ASSERT_EQ(refs.size(), 5u);
  ASSERT_TRUE(refs[1]);
  EXPECT_TRUE(refs[1]->Visible());
  EXPECT_FALSE(refs[3]->Visible());

  std::vector<PoolItem*> empty;
  Helper::ResizePool(empty, static_cast<PoolItem*>(nullptr), 2);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(Errors("no sample"), 1);
}

// --- components ----------------------------------------------------------------------------

TEST_F(HelperTest, BkgResizerFramesItsText) {
  eng::GameObject* canvas = eng::GameObject::Create("canvas");
  canvas->Rect();
  canvas->AddComponent<eng::Canvas>();
  eng::GameObject* label = eng::GameObject::Create("txt_label", canvas);
  label->Rect().sizeDelta = {2000, 50};
  auto* text = label->AddComponent<eng::Text>();
  text->SetText("a rather long line of text");
  eng::GameObject* bkg = eng::GameObject::Create("bkg", canvas);
  bkg->Rect().sizeDelta = {1, 1};
  auto* resizer = bkg->AddComponent<kelvo::BkgResizer>();
  // Each axis takes the larger of the text's preferred size plus the margin and the minimum. Here
  // the minimum of 0 lets the text set the width, while 400 outweighs the text's height plus 10.
  resizer->margin = {20, 10};
  resizer->minSize = {0, 400};

  Step();
  EXPECT_EQ(bkg->Rect().sizeDelta, (eng::Vec2{1, 1}));  // no text set: left alone

  resizer->text = text;
  Step();
  const eng::Vec2 pref = text->PreferredSize();
  ASSERT_GT(pref.x, 0);
  EXPECT_FLOAT_EQ(bkg->Rect().sizeDelta.x, pref.x + 20);  // margin wins
  EXPECT_FLOAT_EQ(bkg->Rect().sizeDelta.y, 400);          // minimum wins

  // The frame follows the text as it changes.
  text->SetText("a");
  Step();
  EXPECT_FLOAT_EQ(bkg->Rect().sizeDelta.x, text->PreferredSize().x + 20);
  EXPECT_LT(bkg->Rect().sizeDelta.x, pref.x + 20);
}

TEST_F(HelperTest, ColorStorageTintsItsGraphic) {
  const eng::Color red{1, 0, 0}, green{0, 1, 0}, blue{0, 0, 1};
  // The random pick at creation stays within the list.
  for (int i = 0; i < 20; ++i) {
    eng::GameObject* o = eng::GameObject::Create("tint");
    // The colour is picked when the object becomes active, so the list has to be filled while it
    // is inactive.
    o->SetActive(false);
    auto* img = o->AddComponent<eng::Image>();
    auto* cs = o->AddComponent<kelvo::ColorStorage>();
    cs->colors = {red, green};
    o->SetActive(true);
    EXPECT_TRUE(img->color == red || img->color == green);
  }

  eng::GameObject* o = eng::GameObject::Create("tint");
  o->SetActive(false);
  auto* img = o->AddComponent<eng::Image>();
  auto* cs = o->AddComponent<kelvo::ColorStorage>();
  cs->colors = {red, green, blue};
  o->SetActive(true);

  cs->SetColorForce(2);
  EXPECT_EQ(img->color, blue);
  EXPECT_EQ(cs->GetColor(1), green);
  // An index outside the three colours falls back to the first; -1 then leaves it red.
  cs->SetColorForce(7);
  EXPECT_EQ(img->color, red);
  cs->SetColorForce(-1);
  EXPECT_EQ(img->color, red);

  cs->SetColorBlend(2, 0.5f);
  // The blend runs on the timers manager, and two ticks of 0.25 make up its 0.5 seconds. The end
  // colour must then be exact.
  kelvo::TimersManager::Instance()->Tick(0.25f);
  kelvo::TimersManager::Instance()->Tick(0.25f);
  EXPECT_EQ(img->color, blue);

  // Without colours or without a graphic nothing changes and nothing breaks.
  eng::GameObject* plain = eng::GameObject::Create("plain");
  auto* plainImg = plain->AddComponent<eng::Image>();
  auto* none = plain->AddComponent<kelvo::ColorStorage>();
  none->SetColorForce(0);
  none->SetColorBlend(0, 1);
  EXPECT_EQ(plainImg->color, eng::Color::White());
  auto* bare = eng::GameObject::Create("bare")->AddComponent<kelvo::ColorStorage>();
  bare->colors = {red};
  bare->SetColorForce(0);
  bare->SetColorBlend(0, 1);
  // Reading a missing index gives white and logs an error, whereas SetColorForce falls back to the
  // first colour.
  EXPECT_EQ(bare->GetColor(3), eng::Color::White());
  EXPECT_EQ(Errors("no colour 3"), 1);
}

TEST_F(HelperTest, OrdinaryLogIsSilentInPublishBuilds) {
  Helper::Log("visible");
  kelvo::LoadingContext::IsPublishBuild = true;
  Helper::Log("hidden");
  Helper::LogWarning("warned");
  Helper::LogError("failed");
  // The flag is static, so it is put back before the checks and does not leak into later tests.
  kelvo::LoadingContext::ResetForTests();
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Info, "visible"), 1);
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Info, "hidden"), 0);
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Warning, "warned"), 1);
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Error, "failed"), 1);
}

TEST_F(HelperTest, ShareScreenOffThePhoneOnlyLogs) {
  Helper::ShareScreen("look");
  EXPECT_EQ(eng::Log::CountContaining(eng::LogLevel::Warning, "sharing is not available"), 1);
  // std::tm counts years from 1900 and months from 0, so month 2 is March and the name pads it to
  // 03.
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 9;
  t.tm_min = 15;
  t.tm_sec = 2;
  EXPECT_EQ(Helper::ShareFileName(t), "tpc-2024-03-07-091502.jpg");
}

}  // namespace

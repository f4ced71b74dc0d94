/*
 * Checks text lookup by key, placeholder filling, language choice and the stored options by
 * feeding small JSON tables to a Lang and reading the results back. Lookups are static, so a test
 * first creates a Lang, then loads a table, then asks for texts. Failures show up as captured
 * error lines, which the tests count. The component tests also advance the game with Step, because
 * refreshing a label and hiding the language node happen there rather than in the call that causes
 * them.
 */
#include "app/lang.hpp"

#include <stdlib.h>

#include <optional>
#include <string>

#include "app/options.hpp"
#include "support/world_fixture.hpp"

using kelvo::Lang;
using kelvo::Localized;
using kelvo::Options;
using kelvo::SystemLanguage;

namespace {

// Sets one environment variable for the scope, restoring the old value.
class ScopedEnv {
 public:
  // The old value is copied into a string before the variable changes, because the pointer from
  // getenv need not stay valid after setenv or unsetenv.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    // Null removes the variable for the scope, which is not the same as setting it to an empty
    // text.
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the string literals used here
  // do.
  const char* name_;
  // Empty when the variable did not exist before, so the destructor removes it again instead of
  // leaving an empty value behind.
  std::optional<std::string> old_;
};

class LangTest : public kelvo_test::WorldTest {
 protected:
  static int Errors(std::string_view part) {
    return eng::Log::CountContaining(eng::LogLevel::Error, part);
  }
};

// The cn texts of the two txt_a rows differ from each other and from the en texts, so a result
// tells which row and column it came from. The txt_x row leaves out several languages.
constexpr const char* kTwoRows = R"([
  {"key": "txt_a", "ru": "а", "en": "a", "it": "a", "de": "a", "fr": "a", "cn": "甲", "jp": "ア"},
  {"key": "txt_x", "en": "x{0}", "cn": "x{0}"},
  {"key": "txt_a", "en": "second", "cn": "第二"}
])";

TEST_F(LangTest, RealTableShowsTheChineseColumn) {
  Lang* lang = Lang::Create();
  lang->Load();
  EXPECT_EQ(Errors(""), 0);
  EXPECT_EQ(Lang::Get("txt_yes"), "确定");
  EXPECT_EQ(Lang::Get("day"), "天");
  EXPECT_EQ(lang->CurLang(), SystemLanguage::Chinese);
  // A lower bound, so adding texts to the real table does not break the test.
  EXPECT_GT(Lang::GetKeys().size(), 100u);
}

TEST_F(LangTest, DuplicateKeyKeepsFirstRowAndLogsOnce) {
  Lang::Create()->LoadFromText(kTwoRows);
  EXPECT_EQ(Lang::Get("txt_a"), "甲");
  EXPECT_EQ(Errors("Lang dublicate for key: txt_a"), 1);
  // Three rows give two keys: the repeated row adds none.
  EXPECT_EQ(Lang::GetKeys(), (std::vector<std::string>{"txt_a", "txt_x"}));
}

TEST_F(LangTest, LookupsWithoutTableEmptyKeyAndMissingKey) {
  // This test has created no Lang yet, so the static calls must cope without one.
  EXPECT_EQ(Lang::Get("txt_a"), "");
  EXPECT_EQ(Lang::Get("txt_x", 5), "");
  EXPECT_TRUE(Lang::GetKeys().empty());

  Lang* lang = Lang::Create();
  // Created but not loaded: no table in use yet.
  EXPECT_EQ(lang->GetText("txt_a"), "");
  lang->LoadFromText(kTwoRows);
  // Once a table is in use, a missing key comes back as itself, while an empty key still gives an
  // empty text.
  EXPECT_EQ(Lang::Get(""), "");
  EXPECT_EQ(Lang::Get("txt_missing"), "txt_missing");
  EXPECT_EQ(Lang::Get("txt_x", 5), "x5");
  EXPECT_EQ(Lang::Get("txt_x", "yz"), "xyz");
}

TEST_F(LangTest, MissingResourceLeavesEveryTextEmpty) {
  eng::Resources::SetRoot(KELVO_FIXTURE_DIR "/no_such_folder");
  Lang::Create()->Load();
  EXPECT_EQ(Lang::Get("txt_yes"), "");
  EXPECT_EQ(Errors("lang"), 1);
}

TEST_F(LangTest, DamagedTableIsLoggedAndShowsKeys) {
  // An object instead of an array still counts as a table with no rows, so the key is echoed. A
  // missing resource gives empty texts instead.
  Lang::Create()->LoadFromText(R"({"key": "txt_a"})");
  EXPECT_EQ(Errors("not a JSON array"), 1);
  EXPECT_EQ(Lang::Get("txt_a"), "txt_a");

  // The bad row 5 is logged and skipped, and the row after it still loads.
  Lang::Create()->LoadFromText(R"([5, {"key": "txt_b", "cn": "乙"}])");
  EXPECT_EQ(Errors("not an object"), 1);
  EXPECT_EQ(Lang::Get("txt_b"), "乙");
}

TEST_F(LangTest, FormatPutsTheValueIntoPlaceholderZero) {
  // Doubled braces stand for literal ones, so "{{{0}}}" becomes "{", the value, "}". A format or
  // width after the index is accepted but has no effect. A placeholder without a value and an
  // unpaired brace stay as written.
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"x{0}", "x5"},     {"{0} of {0}", "5 of 5"}, {"{{0}}", "{0}"},
      {"{{{0}}}", "{5}"}, {"{0:D2}", "5"},          {"{0,3}", "5"},
      {"a{1}b", "a{1}b"}, {"open {", "open {"},     {"close }", "close }"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Lang::Format(c.text, "5"), c.want) << c.text;

  EXPECT_EQ(Lang::FormatArgs("{0}: level {1}", {"Park", "3"}), "Park: level 3");
  // Values are picked by index, not by position: {1} is "b", {0} is "a", and {2} has no value, so
  // it stays.
  EXPECT_EQ(Lang::FormatArgs("{1}{0}{2}", {"a", "b"}), "ba{2}");
  // This index does not fit a signed 64-bit integer; it must stay as text and not wrap round to a
  // valid index.
  EXPECT_EQ(Lang::FormatArgs("{12345678901234567890}", {"a"}), "{12345678901234567890}");
}

TEST_F(LangTest, ChoosingALanguageRecordsItButTextsStayChinese) {
  Lang* lang = Lang::Create();
  lang->LoadFromText(kTwoRows);
  lang->SetLang(SystemLanguage::English);
  EXPECT_EQ(lang->CurLang(), SystemLanguage::English);
  EXPECT_EQ(Lang::Get("txt_a"), "甲");
}

TEST_F(LangTest, LocalizedFillsOnCreationAndRefreshesOnceAfterALanguageChange) {
  Lang* lang = Lang::Create();
  lang->LoadFromText(kTwoRows);
  auto* go = eng::GameObject::Create("txt_label");
  auto* text = go->AddComponent<eng::Text>();
  auto* loc = go->AddComponent<Localized>();
  loc->Key = "txt_a";
  // The key is assigned after the component was added, so the label is filled by hand here.
  loc->Refresh();
  EXPECT_EQ(text->GetText(), "甲");

  // A refresh would overwrite this marker, so its survival shows that none ran.
  text->SetText("stale");
  Step();
  EXPECT_EQ(text->GetText(), "stale") << "no language change, no refresh";

  lang->SetLang(SystemLanguage::English);
  Step();
  EXPECT_EQ(text->GetText(), "甲");
  text->SetText("stale");
  Step();
  EXPECT_EQ(text->GetText(), "stale") << "refreshed only once per change";
}

TEST_F(LangTest, LanguageNamesAndDeviceLanguage) {
  EXPECT_EQ(kelvo::LanguageFromName("english"), SystemLanguage::English);
  EXPECT_EQ(kelvo::LanguageFromName("CHINESE"), SystemLanguage::Chinese);
  EXPECT_EQ(kelvo::LanguageFromName("Klingon"), SystemLanguage::Unknown);
  EXPECT_EQ(kelvo::LanguageName(SystemLanguage::Russian), "Russian");

  // The German case shows that LANGUAGE wins over LANG and that the first entry of its list
  // counts. Both "C" and no setting at all give English.
  struct Case {
    const char* language;
    const char* lang;
    SystemLanguage want;
  } cases[] = {
      {nullptr, "zh_CN.UTF-8", SystemLanguage::Chinese},
      {nullptr, "ja_JP", SystemLanguage::Japanese},
      {"de_DE:en", "ru_RU.UTF-8", SystemLanguage::German},
      {nullptr, "C", SystemLanguage::English},
      {nullptr, nullptr, SystemLanguage::English},
  };
  // Unset for the whole loop, so that the locale of the machine running the test cannot decide the
  // result.
  ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);
  for (const Case& c : cases) {
    ScopedEnv language("LANGUAGE", c.language), lang("LANG", c.lang);
    EXPECT_EQ(kelvo::DeviceLanguage(), c.want) << (c.lang ? c.lang : "(unset)");
  }
}

TEST_F(LangTest, OptionsStoreSwitchesAndTheLanguage) {
  Lang* lang = Lang::Create();
  lang->LoadFromText(kTwoRows);
  ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), language("LANGUAGE", nullptr),
      env("LANG", "fr_FR.UTF-8");
  Options options;
  EXPECT_EQ(Options::Instance, &options);

  // First launch: everything on, the device's language.
  options.Load(eng::JSONNode::MakeObject());
  EXPECT_TRUE(options.SoundsOn && options.MusicOn && options.NotifsOn);
  EXPECT_EQ(lang->CurLang(), SystemLanguage::French);

  eng::JSONNode stored = eng::JSONNode::MakeObject();
  // A real false and the text "False" both switch off; music is left out and so stays on.
  stored.Set("sound", false);
  stored.Set("notifs", "False");
  stored.Set("lang", "english");
  options.Load(stored);
  EXPECT_FALSE(options.SoundsOn);
  EXPECT_TRUE(options.MusicOn);
  EXPECT_FALSE(options.NotifsOn);
  EXPECT_EQ(lang->CurLang(), SystemLanguage::English);

  eng::JSONNode out = eng::JSONNode::MakeObject();
  options.Save(out);
  // Switches are written as text, and the language under its own spelling: loaded as "english",
  // saved as "English".
  EXPECT_EQ(out.ToString(),
            R"({"sound":"False","music":"True","notifs":"False","lang":"English"})");

  // A language the game does not know falls back to the device's.
  stored.Set("lang", "Klingon");
  options.Load(stored);
  EXPECT_EQ(lang->CurLang(), SystemLanguage::French);
}

}  // namespace

namespace {

// The options screen stand-in: counts refreshes.
class StatesScreen : public eng::ComponentT<StatesScreen, kelvo::GuiScreen>,
                     public kelvo::IUpdateStates {
 public:
  static constexpr const char* kTypeName = "StatesScreen";
  int updates = 0;
  void UpdateStates() override { ++updates; }
};

TEST_F(LangTest, LanguageNodePicksTheLanguageRefreshesItsParentAndHides) {
  Lang::Create();
  Lang::Instance->LoadFromText(kTwoRows);
  auto* screenGo = eng::GameObject::Create("options");
  auto* screen = screenGo->AddComponent<StatesScreen>();
  auto* nodeGo = eng::GameObject::Create("node_lang", screenGo);
  auto* node = nodeGo->AddComponent<kelvo::LangWnd>();
  node->Parent = screen;
  // The order matters: btn_close changes no language, so it expects the Russian chosen by the
  // click before it.
  struct Case {
    const char* btn;
    SystemLanguage lang;
  } cases[] = {{"btn_en", SystemLanguage::English},
               {"btn_ru", SystemLanguage::Russian},
               {"btn_close", SystemLanguage::Russian},
               {"btn_cn", SystemLanguage::Chinese}};
  int n = 0;
  for (const auto& c : cases) {
    // The pass before hid the node, so it is shown again for each click.
    nodeGo->SetActive(true);
    node->OnBtnClick(c.btn, nullptr);
    EXPECT_EQ(Lang::Instance->CurLang(), c.lang) << c.btn;
    // One refresh per click, btn_close included.
    EXPECT_EQ(screen->updates, ++n);
    Step(20);  // the node hides after its short delay
    EXPECT_FALSE(nodeGo->ActiveSelf()) << c.btn;
  }
}

}  // namespace

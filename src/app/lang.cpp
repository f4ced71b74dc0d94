/*
 * Holds the game's keyed texts and the parts that choose and show a language. Loading turns a JSON
 * array into seven maps, one per column, and points lng_ at the Chinese one; SetLang changes only
 * the recorded language. The static getters go through Lang::Instance and give empty results while
 * no Lang exists. Localized polls the recorded language and rereads its text on a change, while
 * LangWnd turns button names into SetLang calls and then saves.
 */
#include "app/lang.hpp"

#include "app/saver.hpp"
#include "app/state_layers.hpp"

#include <cstdlib>
#include <memory>

#include "app/helper.hpp"
#include "platform/json/enum_names.hpp"
#include "platform/json/json_node.hpp"
#include "platform/res/registry.hpp"
#include "platform/res/resources.hpp"
#include "platform/ui/ui.hpp"

namespace kelvo {

namespace {

// The order must match the SystemLanguage enumerators, since the index is cast to and from the
// enum. Unknown has no entry here: its value 7 lies past the end.
constexpr std::string_view kLangNames[] = {"Chinese", "English",  "French", "German",
                                           "Italian", "Japanese", "Russian"};

// Lang made by Create(); Instance may also point at one owned elsewhere.
std::unique_ptr<Lang>& OwnedLang() {
  static std::unique_ptr<Lang> owned;
  return owned;
}

// The language part of a POSIX locale text ("zh_CN.UTF-8" -> "zh").
SystemLanguage FromLocale(std::string_view locale) {
  // LANGUAGE may hold a list such as "de:fr"; cutting at the colon leaves its first entry. Without
  // a separator the whole text is the code.
  const auto cut = locale.find_first_of("_.@:");
  const std::string_view code = locale.substr(0, cut);
  struct Code {
    std::string_view code;
    SystemLanguage lang;
  };
  static constexpr Code kCodes[] = {
      {"zh", SystemLanguage::Chinese}, {"en", SystemLanguage::English},
      {"fr", SystemLanguage::French},  {"de", SystemLanguage::German},
      {"it", SystemLanguage::Italian}, {"ja", SystemLanguage::Japanese},
      {"ru", SystemLanguage::Russian}};
  for (const Code& c : kCodes)
    if (eng::EqualsNoCase(c.code, code)) return c.lang;
  return SystemLanguage::Unknown;
}

}  // namespace

std::string_view LanguageName(SystemLanguage l) {
  const auto i = static_cast<std::size_t>(l);
  return i < std::size(kLangNames) ? kLangNames[i] : std::string_view("Unknown");
}

SystemLanguage LanguageFromName(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kLangNames); ++i)
    if (eng::EqualsNoCase(kLangNames[i], name)) return static_cast<SystemLanguage>(i);
  return SystemLanguage::Unknown;
}

SystemLanguage DeviceLanguage() {
  // The first of these that is set decides, as for any program's messages;
  // "C" / "POSIX" name no language and count as unknown.
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    const SystemLanguage l = FromLocale(v);
    // A set but unrecognised variable ends the search: with LANGUAGE unset, LC_ALL "C" gives
    // English even if LANG is "ru_RU".
    return l == SystemLanguage::Unknown ? SystemLanguage::English : l;
  }
  return SystemLanguage::English;
}

Lang* Lang::Instance = nullptr;

Lang::Lang() { Instance = this; }

Lang::~Lang() {
  // Destroying an older table must not unhook a newer one that has taken over Instance.
  if (Instance == this) Instance = nullptr;
}

Lang* Lang::Create() {
  auto& owned = OwnedLang();
  owned.reset();
  owned = std::make_unique<Lang>();
  return owned.get();
}

void Lang::Load() {
  const auto text = eng::Resources::LoadText("lang");
  if (!text) {
    Helper::LogError("Lang: resource not found: lang");
    return;
  }
  LoadFromText(*text);
}

void Lang::LoadFromText(const std::string& text) {
  // A damaged table still gives a table in use, so every text shows its key
  // instead of nothing.
  const eng::JSONNode rows = ResStorage::ParseJson(text, "Lang: the table", eng::JSONKind::Array);
  for (const eng::JSONNode& row : rows.Elements()) {
    if (!row.IsObject()) {
      Helper::LogError("Lang: a row that is not an object is skipped");
      continue;
    }
    std::string key = row.GetString("key", "");
    // Each accepted row adds its key to all seven maps, so looking in one column is enough to find
    // a duplicate.
    if (ru_.count(key)) {
      Helper::LogError("Lang dublicate for key: " + key);
      continue;
    }
    // A column missing from the row is stored as an empty text, and GetText then returns that
    // instead of the key.
    ru_.emplace(key, row.GetString("ru", ""));
    en_.emplace(key, row.GetString("en", ""));
    it_.emplace(key, row.GetString("it", ""));
    de_.emplace(key, row.GetString("de", ""));
    fr_.emplace(key, row.GetString("fr", ""));
    jp_.emplace(key, row.GetString("jp", ""));
    // The key is moved only in this last insertion; an insertion placed after it would get a
    // moved-from key.
    cn_.emplace(std::move(key), row.GetString("cn", ""));
  }
  // Loading sets the recorded language back to Chinese, so a saved choice has to be applied
  // afterwards.
  curLang_ = SystemLanguage::Chinese;
  lng_ = &cn_;
}

void Lang::SetLang(SystemLanguage lang) {
  curLang_ = lang;
  // The choice is recorded, but the shown column stays Chinese. Before the
  // table is loaded there is still no table in use.
  if (lng_) lng_ = &cn_;
}

std::string Lang::GetText(std::string_view key) const {
  if (!lng_) return {};
  const auto it = lng_->find(key);
  return it == lng_->end() ? std::string(key) : it->second;
}

std::string Lang::Get(std::string_view key) {
  if (!Instance || key.empty()) return {};
  return Instance->GetText(key);
}

std::string Lang::Get(std::string_view key, int value) { return Get(key, std::to_string(value)); }

std::string Lang::Get(std::string_view key, std::string_view value) {
  if (!Instance) return {};
  return Format(Instance->GetText(key), value);
}

std::vector<std::string> Lang::GetKeys() {
  std::vector<std::string> keys;
  if (!Instance || !Instance->lng_) return keys;
  keys.reserve(Instance->lng_->size());
  for (const auto& [k, v] : *Instance->lng_) keys.push_back(k);
  return keys;
}

std::string Lang::Format(std::string_view text, std::string_view value) {
  return FormatArgs(text, {value});
}

std::string Lang::GetFormat(std::string_view key, std::initializer_list<std::string_view> values) {
  if (!Instance) return {};
  return FormatArgs(Instance->GetText(key), values);
}

std::string Lang::FormatArgs(std::string_view text,
                             std::initializer_list<std::string_view> values) {
  std::string out;
  out.reserve(text.size() + 16);
  // "{0} of {1}, {{x}}" with the values "3" and "9" becomes "3 of 9, {x}".
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c == '{') {
      const std::size_t close = text.find('}', i);
      if (close != std::string_view::npos) {
        const std::string_view item = text.substr(i + 1, close - i - 1);
        // "{0}", also with an alignment or format part ("{0,5}", "{0:D2}"):
        // the value as it is. Any other item (an index without a value, a
        // stray brace) stays in the text as written rather than throwing the
        // text away.
        const std::string_view index = item.substr(0, item.find_first_of(",:"));
        std::size_t n = 0;
        // At most three digits are accepted, so n cannot overflow. A non-digit may wrap n, but it
        // also clears digits, and n is then not used.
        bool digits = !index.empty() && index.size() < 4;
        for (char d : index) {
          digits = digits && d >= '0' && d <= '9';
          n = n * 10 + static_cast<std::size_t>(d - '0');
        }
        if (digits && n < values.size()) {
          out += values.begin()[n];
          // The loop's own step passes the closing brace. The inserted value is not scanned again,
          // so braces inside it stay as they are.
          i = close;
          continue;
        }
      }
    }
    // An item that was not replaced loses nothing: only its "{" is copied here, and the following
    // characters take their own turns.
    out += c;
  }
  return out;
}

void Lang::ResetForTests() {
  OwnedLang().reset();
  // Also covers a Lang owned elsewhere, which the line above does not destroy.
  Instance = nullptr;
}

void Localized::Awake() { Refresh(); }

void Localized::Update() {
  if (curLang_ != CurrentLang()) Refresh();
}

SystemLanguage Localized::CurrentLang() {
  return Lang::Instance ? Lang::Instance->CurLang() : SystemLanguage::Chinese;
}

void Localized::Refresh() {
  // Recorded even when the object has no text component; otherwise Update would call Refresh again
  // every frame.
  curLang_ = CurrentLang();
  if (auto* t = GetComponent<eng::Text>()) t->SetText(Lang::Get(Key));
}

void LangWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  (void)action;
  static constexpr std::pair<std::string_view, SystemLanguage> kButtons[] = {
      {"btn_cn", SystemLanguage::Chinese}, {"btn_en", SystemLanguage::English},
      {"btn_it", SystemLanguage::Italian}, {"btn_jp", SystemLanguage::Japanese},
      {"btn_fr", SystemLanguage::French},  {"btn_de", SystemLanguage::German},
      {"btn_ru", SystemLanguage::Russian}};
  for (const auto& [name, lang] : kButtons)
    if (btn == name && Lang::Instance) Lang::Instance->SetLang(lang);
  // Comes after SetLang so the parent sees the new choice; a parent without this interface is
  // passed over.
  if (auto* states = dynamic_cast<IUpdateStates*>(Parent.Get())) states->UpdateStates();
  DelayedHideNode();
  Saver::DoSave();
}

void RegisterLangComponents() {
  eng::ComponentRegistry::Register<Localized>();
  eng::ComponentRegistry::Register<LangWnd>();
}

const eng::ResetEntry kLangReset{"app.lang", reset_layer::kApp, &Lang::ResetForTests};

}  // namespace kelvo

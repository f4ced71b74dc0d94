#pragma once
// The language table: one keyed text per language column. Whatever language
// is chosen, the texts shown come from the Chinese column.
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_component.hpp"
#include "app/screens.hpp"

namespace kelvo {

/// The platform's languages the game knows.
enum class SystemLanguage { Chinese, English, French, German, Italian, Japanese, Russian, Unknown };

/// "Chinese", "English", ... (the platform's names).
std::string_view LanguageName(SystemLanguage l);
/// Case-insensitive; Unknown when the text names no language.
SystemLanguage LanguageFromName(std::string_view name);
/// The device's language (from the environment's locale); English when unknown.
SystemLanguage DeviceLanguage();

class Lang {
 public:
  Lang();
  ~Lang();
  Lang(const Lang&) = delete;
  Lang& operator=(const Lang&) = delete;
  /// The table created last.
  static Lang* Instance;
  /// Creates a table kept alive by the class itself (replacing the previous
  /// one made this way); it becomes Instance.
  static Lang* Create();

  /// Fills the tables from the "lang" resource; a missing resource leaves no
  /// table in use (every text is empty), with a logged error.
  void Load();
  /// Fills the tables from the rows of a JSON array text. A duplicate key
  /// keeps its first row (logged); a text that is no array gives an empty
  /// table in use (logged), so texts show their keys.
  void LoadFromText(const std::string& text);
  /// Records the chosen language; the texts shown stay the Chinese ones.
  void SetLang(SystemLanguage lang);
  SystemLanguage CurLang() const { return curLang_; }
  /// The text of `key` in the table in use; the key itself when missing; "" with no table.
  std::string GetText(std::string_view key) const;

  /// "" with no table or an empty key; otherwise GetText(key).
  static std::string Get(std::string_view key);
  /// The text of `key` with `value` put into its {0} placeholder; "" with no table.
  static std::string Get(std::string_view key, int value);
  static std::string Get(std::string_view key, std::string_view value);
  /// The keys of the table in use, in key order.
  static std::vector<std::string> GetKeys();
  /// Puts `value` into the {0} placeholder ("{{" and "}}" stand for braces).
  /// Other items ("{1}", a lone brace) stay as written.
  static std::string Format(std::string_view text, std::string_view value);
  /// Puts values[i] into each {i} placeholder; items beyond the values stay
  /// as written.
  static std::string FormatArgs(std::string_view text,
                                std::initializer_list<std::string_view> values);
  /// The text of `key` formatted with several values ("txt_win": set name and
  /// level number); "" with no table.
  static std::string GetFormat(std::string_view key,
                               std::initializer_list<std::string_view> values);
  /// Destroys the table made by Create and forgets Instance.
  static void ResetForTests();

 private:
  using Table = std::map<std::string, std::string, std::less<>>;
  SystemLanguage curLang_ = SystemLanguage::Chinese;
  Table ru_, en_, it_, de_, fr_, cn_, jp_;
  const Table* lng_ = nullptr;
};

/// Fills its object's text with the localised text of Key, again whenever the
/// current language changes.
class Localized : public eng::ComponentT<Localized, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "Localized";
  std::string Key;
  static auto Fields() { return std::tuple{eng::Field("key", &Localized::Key)}; }
  void Awake() override;
  void Update() override;
  /// Sets the object's text (when it has one) to Lang::Get(Key) now.
  void Refresh();

 private:
  static SystemLanguage CurrentLang();
  SystemLanguage curLang_ = SystemLanguage::Unknown;
};

/// Registers Localized.
void RegisterLangComponents();

/// A screen that shows states depending on the language (the options
/// screen); the language node asks it to refresh after a change.
class IUpdateStates {
 public:
  virtual ~IUpdateStates() = default;
  virtual void UpdateStates() = 0;
};

/// The language node: one button per language.
class LangWnd : public eng::ComponentT<LangWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "LangWnd";
  /// "btn_cn", "btn_en", "btn_it", "btn_jp", "btn_fr", "btn_de", "btn_ru" pick
  /// a language; any button then refreshes the parent, hides the node and saves.
  void OnBtnClick(const std::string& btn, ClickAction* action) override;
};

}  // namespace kelvo

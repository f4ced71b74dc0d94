#pragma once
// The language table: one keyed text per language column. Whatever language
// is chosen, the texts shown come from the Chinese column.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/ext_mono_beh.hpp"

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
  static Lang* Instance;

  /// Fills the tables from the "lang" resource.
  void Load();
  /// Fills the tables from already parsed rows (a JSON array text).
  void LoadFromText(const std::string& text);
  void SetLang(SystemLanguage lang);
  SystemLanguage CurLang() const { return curLang_; }
  /// The text of `key` in the table in use; the key itself when missing; "" with no table.
  std::string GetText(std::string_view key) const;

  static std::string Get(std::string_view key);
  static std::string Get(std::string_view key, int value);
  static std::string Get(std::string_view key, std::string_view value);
  static std::vector<std::string> GetKeys();
  /// Puts `value` into the {0} placeholder ("{{" and "}}" stand for braces).
  static std::string Format(std::string_view text, std::string_view value);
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
  void Refresh();

 private:
  SystemLanguage curLang_ = SystemLanguage::Unknown;
  bool filled_ = false;
};

}  // namespace kelvo

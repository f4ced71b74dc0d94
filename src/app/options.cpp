/*
 * Moves the switches and the language between the save tree and the game; the language is held by
 * Lang, so Load hands it over and Save asks for it back.
 */
#include "app/options.hpp"

#include "app/helper.hpp"
#include "app/lang.hpp"
#include "app/state_layers.hpp"

namespace kelvo {

Options* Options::Instance = nullptr;

Options::Options() { Instance = this; }

Options::~Options() {
  // A record created later may already have taken Instance over, and must keep it.
  if (Instance == this) Instance = nullptr;
}

void Options::Load(const eng::JSONNode& data) {
  eng::LoadContext ctx{"Options save", "options"};
  eng::ReadRecord(static_cast<OptionSwitches&>(*this), data, ctx);

  SystemLanguage lang = SystemLanguage::Unknown;
  if (data.Has("lang")) {
    const std::string name = data.GetString("lang");
    lang = LanguageFromName(name);
    if (lang == SystemLanguage::Unknown)
      Helper::LogWarning("Options: unknown language \"" + name + "\", using the device's");
  }
  // Covers both a save without "lang" and a name that was not recognised.
  if (lang == SystemLanguage::Unknown) lang = DeviceLanguage();
  if (Lang::Instance) Lang::Instance->SetLang(lang);
}

void Options::Save(eng::JSONNode& data) {
  eng::WriteRecord(static_cast<const OptionSwitches&>(*this), data);
  // With no Lang to ask, the device's language is stored instead.
  const SystemLanguage lang = Lang::Instance ? Lang::Instance->CurLang() : DeviceLanguage();
  data.Set("lang", LanguageName(lang));
}

void Options::ResetForTests() { Instance = nullptr; }

const eng::ResetEntry kOptionsReset{"app.options", reset_layer::kApp, &Options::ResetForTests};

}  // namespace kelvo

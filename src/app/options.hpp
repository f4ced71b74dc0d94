#pragma once
// The player's options: sounds, music, notifications and the chosen language.
// Stored under "options" in the save file.
#include <string>
#include <tuple>

#include "app/saver.hpp"
#include "platform/core/fields.hpp"

namespace kelvo {

/// The three switches, as stored.
struct OptionSwitches {
  bool SoundsOn = true;  // interface and game sounds
  bool MusicOn = true;   // menu and run music
  bool NotifsOn = true;  // the notifications switch of the options screen

  static auto Fields() {
    using eng::Field;
    return std::tuple{Field("sound", &OptionSwitches::SoundsOn),
                      Field("music", &OptionSwitches::MusicOn),
                      Field("notifs", &OptionSwitches::NotifsOn)};
  }
};

class Options : public IWantSave, public OptionSwitches {
 public:
  /// The options record created last.
  static Options* Instance;

  Options();
  ~Options() override;
  Options(const Options&) = delete;
  Options& operator=(const Options&) = delete;

  std::string WanterName() const override { return "options"; }
  /// Replaces every option from `data`; absent keys take their defaults and
  /// the stored language (or the device's) goes to Lang::SetLang.
  void Load(const eng::JSONNode& data) override;
  /// Writes the three switches as "True"/"False" and the current language's name.
  void Save(eng::JSONNode& data) override;

  /// Forgets Instance (the record itself belongs to its owner).
  static void ResetForTests();
};

}  // namespace kelvo

#pragma once
// The coin bank "bank_coin" and the jem bank "bank_jem": a rewarded video
// pays coins or jems a few times a day with a pause after each, and the coin
// bank exchanges jems for coins.
#include <cstdint>
#include <string>
#include <tuple>

#include "app/screens.hpp"
#include "platform/core/routine.hpp"

namespace kelvo {

/// What the two banks share: the video offer with its daily count and pause.
class BankWnd : public eng::ComponentT<BankWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "BankWnd";

  /// How the video offer stands now.
  struct VideoState {
    int left = 0;         ///< videos left today
    int allowed = 0;      ///< videos a day
    int remaining = 0;    ///< seconds of the pause still to wait (0: none)
    bool usable = false;  ///< the video button is on show
  };
  VideoState Video() const;
  /// The pause countdown as the bank shows it: "4 : 59".
  static std::string Countdown(int seconds);

  void ShowParams();
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

 protected:
  /// The video offer and its preferences; the coin bank also its exchanges.
  virtual bool IsCoinBank() const { return false; }
  const char* Sku() const { return IsCoinBank() ? "adv_coins" : "adv_jems"; }
  const char* TodayKey() const;
  const char* TimesKey() const;
  virtual void OnBuy(int n) { (void)n; }
  long long lastPaidFrame_ = -1;

 private:
  void PlayVideo();
  static void PayVideo(bool coins);
  eng::Routine Tick(int generation);
  int tickGeneration_ = 0;
};

class BankCoinsWnd : public eng::ComponentT<BankCoinsWnd, BankWnd> {
 public:
  static constexpr const char* kTypeName = "BankCoinsWnd";
  /// Jems for coins: the offer "coins" followed by n.
  void OnBuy(int n) override;

 protected:
  bool IsCoinBank() const override { return true; }
};

class BankJemWnd : public eng::ComponentT<BankJemWnd, BankWnd> {
 public:
  static constexpr const char* kTypeName = "BankJemWnd";
};

/// Registers this family's component types with the component registry.
void RegisterBankScreenComponents();

}  // namespace kelvo

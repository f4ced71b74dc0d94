#pragma once
// The achievements screen "achievements": four long-term ladders (missions
// done, arcade stars, the best endless score, videos watched), each row
// showing its current step's goal and the player's count, and offering the
// step's jems once the count reaches the goal. The ladders are configuration
// (ParamsModel::Achieve); the steps reached are PlayerModel::Achieve.
#include <array>
#include <string>

#include "app/screens.hpp"
#include "platform/ui/ui.hpp"

namespace kelvo {

class AchieveWnd : public eng::ComponentT<AchieveWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "AchieveWnd";
  static constexpr int kRows = 4;

  void OnStart() override;
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;
  /// Pays row `row`'s current step once (nothing when every step is claimed),
  /// shows the thank-you message and moves the row to its next step.
  void onReward(int row);

  /// The player's count for row `row` (0..3): missions scored above 0, arcade
  /// stars, the best endless score, videos watched.
  static int Count(int row);

 private:
  struct Row {
    eng::Ref<eng::Text> message, reward, rewardDis;
    eng::Ref<eng::Button> button;
    eng::Ref<eng::GameObject> buttonDis;
  };
  void Refresh(int row);
  std::array<Row, kRows> rows_;
  std::array<int, kRows> _nAchCount{};
};

/// How many ladders offer a reward now (the menu's badge).
int ClaimableAchievements();

void RegisterAchievementsScreenComponents();

}  // namespace kelvo

/*
 * Compares the player's progress with the reward ladders from the configuration, offers the steps
 * reached and pays them. OnStart binds the widgets of each row, OnShow refreshes the rows, and a
 * press goes through OnBtnClick to onReward, which adds the jems, advances the stored step and
 * saves. That step is the index into both Values and Rewards, and a step equal to the number of
 * goals means the ladder is finished. ClaimableAchievements applies the same test without needing
 * the screen.
 */
#include "screens/achievements_screen.hpp"

#include "app/helper.hpp"
#include "app/lang.hpp"
#include "app/saver.hpp"
#include "data/data_storage.hpp"
#include "data/levels.hpp"
#include "data/player_model.hpp"
#include "platform/res/registry.hpp"
#include "platform/store/prefs.hpp"
#include "services/ad_pacing.hpp"

namespace kelvo {

using eng::GameObject;

namespace {

// Returns null after logging. The rows then hold an empty ref, which Refresh skips, so one missing
// part does not stop the others from being filled.
template <class T>
T* Named(const eng::Component& owner, const std::string& name) {
  GameObject* o = owner.GetGameObject()->FindDeep(name, true);
  T* c = o ? o->GetComponent<T>() : nullptr;
  if (!c) Helper::LogError("achievements: no \"" + name + "\" with a " + T::kTypeName);
  return c;
}

// Row `row`'s ladder; a configuration with fewer ladders gives an empty one.
const AchieveParam* Ladder(int row) {
  // The pointer leads into DataStorage::Params itself, so it is fetched anew for each use and not
  // kept.
  const auto& all = DataStorage::Params.Achieve;
  return row >= 0 && row < static_cast<int>(all.size()) ? &all[static_cast<std::size_t>(row)]
                                                        : nullptr;
}

// The number of steps already claimed, which is also the index of the next one. The row is used as
// an index unchecked, so callers must pass a valid one.
int Step(int row) {
  return DataStorage::Player ? DataStorage::Player->Achieve[static_cast<std::size_t>(row)] : 0;
}

int Goals(const AchieveParam* ladder) {
  return ladder ? static_cast<int>(ladder->Values.size()) : 0;
}

// A ladder may list fewer rewards than goals; a step past the end of Rewards pays 0.
int RewardOf(const AchieveParam& ladder, int step) {
  const auto i = static_cast<std::size_t>(step);
  return i < ladder.Rewards.size() ? ladder.Rewards[i] : 0;
}

}  // namespace

int AchieveWnd::Count(int row) {
  PlayerModel* player = DataStorage::Player;
  if (!player) return 0;
  switch (row) {
    case 0: {
      int done = 0;
      for (const ALevelModel& m : ALevelStorage::Levels)
        done += player->GetAScores(m.Name).Scores > 0;
      return done;
    }
    case 1:
      // The star total is stored in the player model and brought up to date before it is read, so
      // asking for this count also changes the model.
      player->UpdateALevelStarsVal();
      return player->ALevelStars;
    case 2:
      return player->GetScores("arcade").Scores;
    case 3:
      return eng::Prefs::GetInt(OrvData::kVideoCount, 0);
    default:
      return 0;
  }
}

int ClaimableAchievements() {
  int n = 0;
  for (int row = 0; row < AchieveWnd::kRows; ++row) {
    const AchieveParam* ladder = Ladder(row);
    const int step = Step(row);
    // A ladder adds at most one, however many goals the count has passed: with goals 1, 5, 10,
    // step 0 and count 7 it adds 1, and again 1 after that step is claimed. A missing ladder has 0
    // goals, so the test stops before it is dereferenced.
    if (step >= 0 && step < Goals(ladder) &&
        AchieveWnd::Count(row) >= ladder->Values[static_cast<std::size_t>(step)])
      ++n;
  }
  return n;
}

void AchieveWnd::OnStart() {
  for (int i = 0; i < kRows; ++i) {
    // Widget names count from 1, rows from 0.
    const std::string n = std::to_string(i + 1);
    Row& r = rows_[static_cast<std::size_t>(i)];
    r.message = Named<eng::Text>(*this, "txt_achieve" + n);
    r.reward = Named<eng::Text>(*this, "txt_reward" + n);
    r.rewardDis = Named<eng::Text>(*this, "txt_reward" + n + "_dis");
    r.button = Named<eng::Button>(*this, "btn_achieve" + n);
    if (auto* dis = Named<eng::Image>(*this, "btn_achieve" + n + "_dis"))
      r.buttonDis = dis->GetGameObject();
  }
}

void AchieveWnd::OnShow() {
  GuiScreen::OnShow();
  for (int i = 0; i < kRows; ++i) Refresh(i);
}

void AchieveWnd::Refresh(int i) {
  Row& r = rows_[static_cast<std::size_t>(i)];
  const int count = Count(i);
  _nAchCount[static_cast<std::size_t>(i)] = count;
  const AchieveParam* ladder = Ladder(i);
  const int goals = Goals(ladder);
  const int step = Step(i);
  const std::string format = "txt_achieve_" + std::to_string(i + 1);
  bool offer = false;
  // With goals 1, 5, 10, step 1 and count 7, the message gets 2, 7 and 5, and the reward is
  // offered because 7 >= 5.
  if (step >= 0 && step < goals) {
    const int goal = ladder->Values[static_cast<std::size_t>(step)];
    const std::string reward = std::to_string(RewardOf(*ladder, step));
    if (eng::Text* t = r.message.Get())
      t->SetText(Lang::GetFormat(
          format, {std::to_string(step + 1), std::to_string(count), std::to_string(goal)}));
    if (eng::Text* t = r.reward.Get()) t->SetText(reward);
    if (eng::Text* t = r.rewardDis.Get()) t->SetText(reward);
    offer = count >= goal;
  } else {
    // Every step claimed: the last goal stays on show and nothing more is offered.
    const int last = goals > 0 ? ladder->Values.back() : 0;
    if (eng::Text* t = r.message.Get())
      t->SetText(Lang::GetFormat(
          format, {std::to_string(goals), std::to_string(count), std::to_string(last)}));
    const std::string end = Lang::Get("txt_achieve_end");
    if (eng::Text* t = r.reward.Get()) t->SetText(end);
    if (eng::Text* t = r.rewardDis.Get()) t->SetText(end);
  }
  if (eng::Button* b = r.button.Get()) {
    b->Go().SetActive(offer);
    // This lifts the block that OnBtnClick sets on the first press, if the row's next step has
    // been reached as well.
    b->interactable = offer;
  }
  if (GameObject* dis = r.buttonDis.Get()) dis->SetActive(!offer);
}

void AchieveWnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  for (int i = 0; i < kRows; ++i)
    if (btn == "btn_achieve" + std::to_string(i + 1)) {
      // Unclickable from the first press until the screen is shown again: a
      // second press would pay the next step.
      if (eng::Button* b = rows_[static_cast<std::size_t>(i)].button.Get()) {
        // The repeated press ends here and is not handed to the base screen either.
        if (!b->interactable) return;
        b->interactable = false;
      }
      onReward(i);
      return;
    }
  GuiScreen::OnBtnClick(btn, action);
}

void AchieveWnd::onReward(int row) {
  PlayerModel* player = DataStorage::Player;
  const AchieveParam* ladder = Ladder(row);
  const int step = Step(row);
  // Only the step is checked here, not the count: the caller must know that the goal is reached,
  // as the button does by being interactable only then.
  if (!player || step < 0 || step >= Goals(ladder)) return;
  player->AddJems(RewardOf(*ladder, step));
  // The message's button comes back here, and the rows are shown afresh.
  SwitchScreen("message txt_achieve_success");
  player->Achieve[static_cast<std::size_t>(row)] = step + 1;
  // Saved after both the jems and the step have changed; a save in between would keep the jems
  // with the step still open to claim.
  Saver::DoSave();
}

void RegisterAchievementsScreenComponents() { eng::ComponentRegistry::Register<AchieveWnd>(); }

}  // namespace kelvo

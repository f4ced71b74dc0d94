#pragma once
// The player's whole persistent progress: currencies, best results, task
// slots, owned flyers with their upgrade levels, achievement steps and a few
// interface flags. Stored under "player" in the save file.
//
// Catalogue records (flyers, tasks, missions) stay read-only definitions; the
// one exception is the flyer models, which carry the owned flyers' upgrades
// (see UserFlyer::UpdateParams).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/saver.hpp"
#include "data/enums.hpp"
#include "data/flyers.hpp"
#include "data/params.hpp"
#include "platform/core/fields.hpp"
#include "platform/json/json_node.hpp"

namespace kelvo {

/// Best result of one score name (a level, "arcade" or "survivel" + set).
struct LevelScores {
  std::string Name;
  float Achiev = 0.0f;  // the level achievement's value of the last stored run
  int Scores = 0;       // best score
  bool IsComplete = false;
  std::array<bool, 3> Rewarded{};  // coin reward of star 1, 2, 3 paid
  int Loose = 0;                   // continues used in the stored run
  int Coins = 0;                   // coins taken in the stored run
  int Blocks = 0;                  // arcade blocks passed in the stored run

  static auto Fields() {
    using eng::Field;
    using eng::FlagAsInt;
    return std::tuple{Field("name", &LevelScores::Name),
                      Field("achiev", &LevelScores::Achiev),
                      Field("scores", &LevelScores::Scores),
                      Field("complete", &LevelScores::IsComplete),
                      Field("r1", &LevelScores::Rewarded, 0).As<FlagAsInt>(),
                      Field("r2", &LevelScores::Rewarded, 1).As<FlagAsInt>(),
                      Field("r3", &LevelScores::Rewarded, 2).As<FlagAsInt>(),
                      Field("loose", &LevelScores::Loose),
                      Field("coins", &LevelScores::Coins),
                      Field("blocks", &LevelScores::Blocks)};
  }
};

/// Best result of one arcade mission.
struct ALevelScores {
  std::string Name;
  int Scores = 0;         // best number of stars taken
  bool Rewarded = false;  // the mission's special reward has been paid

  static auto Fields() {
    using eng::Field;
    return std::tuple{Field("name", &ALevelScores::Name), Field("scores", &ALevelScores::Scores),
                      Field("rewarded", &ALevelScores::Rewarded)};
  }
};

/// One survival task slot; type None is an empty slot.
struct UserTask {
  TaskType Type = TaskType::None;
  int Value = 0;  // target
  int Progress = 0;
  std::int64_t Timer = 0;  // time stamp (s) an emptied slot waits for; informational
  int Reward = 0;

  bool IsEmpty() const { return Type == TaskType::None; }

  static auto Fields() {
    using eng::Field;
    return std::tuple{Field("type", &UserTask::Type), Field("val", &UserTask::Value),
                      Field("progress", &UserTask::Progress), Field("timer", &UserTask::Timer),
                      Field("reward", &UserTask::Reward)};
  }
  /// "Last" counts the kinds and is no task: an edited save must not hand it to the screens.
  void OnFieldsLoaded(eng::LoadContext& ctx);
};

/// One arcade task slot; a task of type None is an empty slot.
struct UserArcadeTask {
  ArcadeTaskModel Task;    // a copy of the catalogue entry drawn for the slot
  std::int64_t Timer = 0;  // time stamp (s) from which an empty slot may be refilled
  bool IsComplete = false;

  bool IsEmpty() const { return Task.Type == ArcadeTaskType::None; }

  /// The task's own keys are left out for an empty slot.
  static auto Fields() {
    using eng::Field;
    using T = UserArcadeTask;
    return std::tuple{Field("type", &T::Task, &ArcadeTaskModel::Type),
                      Field("level", &T::Task, &ArcadeTaskModel::Level).OmitWhen(&T::Empty),
                      Field("reward", &T::Task, &ArcadeTaskModel::Reward).OmitWhen(&T::Empty),
                      Field("value", &T::Task, &ArcadeTaskModel::Value).OmitWhen(&T::Empty),
                      Field("timer", &T::Timer),
                      Field("is", &T::IsComplete)};
  }

 private:
  static bool Empty(const UserArcadeTask& t) { return t.IsEmpty(); }
};

/// An owned flyer and its upgrade levels.
struct UserFlyer {
  /// Every flyer offers at least this many upgrades.
  static constexpr std::size_t kMinUps = 5;

  std::string Id;
  // Level reached per upgradable parameter, in the order of the model's ups.
  std::vector<int> Ups = std::vector<int>(kMinUps, 0);
  /// The flyer's catalogue model (DataStorage::Bugs), set by UpdateParams; null
  /// until then or when the catalogue lacks the id. Not saved.
  FlyerModel* Params = nullptr;

  /// Points Params at the catalogue model and adds the upgrade levels into it.
  /// The model is shared, so the levels are added only once: calling this
  /// again adds only what changed since (nothing, normally).
  void UpdateParams();

  /// Ups is read over five levels 0, so a saved flyer always has at least five.
  static auto Fields() {
    using eng::Field;
    return std::tuple{Field("id", &UserFlyer::Id),
                      Field("ups", &UserFlyer::Ups).As<eng::KeepDefaultTail>()};
  }

 private:
  friend class PlayerModel;
  // Levels already added into *Params (parallel to Ups).
  std::vector<int> applied_;
};

class PlayerModel : public IWantSave {
 public:
  static constexpr int kVersion = 3;
  static constexpr int kStartCoins = 500;
  static constexpr int kTaskSlots = 3;

  std::string Vid;   // the player's identity on the game server
  std::string Name;  // the player's name on the leaderboard
  int Coins = kStartCoins;
  int Jems = 0;
  int TaskCounter = 0;  // arcade tasks rewarded so far
  int Flyer = 0;        // index into DataStorage::Flyers of the flyer taken for runs
  bool IsLeft = false;
  bool AskControll = true;
  bool ShowTapJoy = true;
  bool OffAdv = false;
  std::vector<LevelScores> Scores;
  std::vector<ALevelScores> AScores;
  std::vector<UserTask> Tasks = std::vector<UserTask>(kTaskSlots);
  std::vector<UserArcadeTask> ArcadeTasks = std::vector<UserArcadeTask>(kTaskSlots);
  std::vector<UserFlyer> Bugs;
  std::array<int, 4> Achieve{};  // step reached per achievement
  int curFlyer = 0;              // flyer on view in the shop, -1 for none; not saved
  int ALevelStars = 0;           // total arcade stars, see UpdateALevelStarsVal; not saved

  std::string WanterName() const override { return "player"; }
  /// Replaces the whole record from its save object. A record older than
  /// version 3 (or none) starts the player afresh.
  void Load(const eng::JSONNode& data) override;
  void Save(eng::JSONNode& data) override;
  bool Write(eng::FieldOut out) override;

  /// The record's keys in the order they are written.
  static auto Fields() {
    using eng::Field;
    using P = PlayerModel;
    return std::tuple{Field("ver", &P::ver_),
                      Field("vid", &P::Vid),
                      Field("name", &P::Name),
                      Field("coins", &P::Coins),
                      Field("jems", &P::Jems),
                      Field("task_counter", &P::TaskCounter),
                      Field("flyer", &P::Flyer),
                      Field("is_left", &P::IsLeft),
                      Field("ask_controll", &P::AskControll),
                      Field("show_tapjoy", &P::ShowTapJoy),
                      Field("offadv", &P::OffAdv),
                      Field("scores", &P::Scores),
                      Field("ascores", &P::AScores),
                      Field("tasks", &P::Tasks),
                      Field("atasks", &P::ArcadeTasks),
                      Field("bugs", &P::Bugs),
                      Field("achieve1", &P::Achieve, 0),
                      Field("achieve2", &P::Achieve, 1),
                      Field("achieve3", &P::Achieve, 2),
                      Field("achieve4", &P::Achieve, 3)};
  }

  // --- money ---
  /// Add or take away, and save. Sub* never goes below 0.
  void AddCoins(int value);
  void SubCoins(int value);
  void AddJems(int value);
  void SubJems(int value);
  /// Adds coins or jems without saving (the caller saves).
  void GainReward(ResType type, int value, ResPlace place);
  /// Takes coins or jems without saving and without a floor: the caller checks
  /// the balance first. `place` and `what` only describe the payment.
  void Pay(ResType type, int value, ResPlace place, std::string_view what);

  // --- results ---
  /// Keeps the best score, takes the rest of the run's values.
  void SaveScores(const std::string& levelName, int scores, float achiev, bool isComplete,
                  int loose, int coins, int blocks);
  /// The stored record, or an empty one (not added) when the name was never stored.
  LevelScores GetScores(std::string_view levelName) const;
  /// The stored record itself, or null.
  LevelScores* FindScores(std::string_view levelName);
  void SaveAScores(const std::string& levelName, int scores);
  ALevelScores GetAScores(std::string_view levelName) const;
  ALevelScores* FindAScores(std::string_view levelName);
  /// ALevelStars := stars reached over the mission catalogue.
  void UpdateALevelStarsVal();

  // --- tasks ---
  /// Fills every empty survival slot, and every empty arcade slot whose timer
  /// has passed; saves when a slot was filled.
  void UpdateTasks();

  // --- flyers ---
  /// Pays the flyer's price (coins or jems; other price types cost nothing
  /// here), adds it with all levels 0 and saves. Nothing when already owned or
  /// not in the catalogue.
  void BuyBug(const std::string& id);
  /// BuyBug without paying.
  void GetBug(const std::string& id);
  /// The owned flyer, or null.
  UserFlyer* FindBug(std::string_view id);
  /// Raises upgrade `idx` of the owned flyer by one level and its parameter by
  /// the step. Returns the new level, 0 when the flyer is not owned or the
  /// upgrade does not exist. The caller pays and saves.
  int BuyUpgrade(const std::string& id, int idx);
  /// UserFlyer::UpdateParams on every owned flyer (the loader, once the
  /// catalogue is read).
  void UpdateParams();

  // --- server ---
  /// Changes the leaderboard name; when it changed, saves and uploads the scores.
  void SetName(const std::string& name);
  /// Uploads the current run's best result when the player has a server identity.
  void SyncScores();
  /// GetScores of the current run's score name.
  LevelScores GetScoresForTop() const;

  /// The score name of a run: the level's name while a level is played, else
  /// "arcade" in arcade mode, else "survivel" + the set number.
  static std::string ScoreName(const std::string* levelName, bool isArcade, int set);

  /// Gives the score name of the run in progress (ScoreName over the run's
  /// selection). Set by the run layer; unset, the name of a run without a
  /// level in the current mode is used ("arcade" or "survivel-1").
  static std::function<std::string()> CurrentScoreName;
  /// Sends the score upload to the game server. Set by the server layer;
  /// unset, SyncScores sends nothing.
  static std::function<void(const std::string& vid, const std::string& name,
                            const LevelScores& scores)>
      ScoreUploader;

  /// Clears the two hooks above.
  static void ResetForTests();

 private:
  bool AddBug(const std::string& id, bool pay);
  bool FillSurviveSlot(UserTask& slot);
  bool FillArcadeSlot(UserArcadeTask& slot);
  bool HoldsTaskType(TaskType type) const;
  bool HoldsArcadeType(ArcadeTaskType type) const;
  bool RewardFits(int reward) const;

  int ver_ = kVersion;
};

}  // namespace kelvo

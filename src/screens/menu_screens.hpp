#pragma once
// Main menu, top currency bar, survival map and level list: the screens that
// choose what to play, the set scenery behind the level list and the row of
// the leaderboard list.
#include <array>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/screens.hpp"
#include "data/levels.hpp"
#include "data/player_model.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/math.hpp"
#include "platform/ui/ui.hpp"

namespace kelvo {

class BeeView;

/// Shows the flyer at `index` of DataStorage::Flyers on the menu stage; an
/// index outside the catalogue shows the first flyer (logged).
BeeView* ShowFlyerOnStage(int index);
/// The valid flyer index for `index` (0 with a logged error when outside).
int CheckedFlyerIndex(int index, const char* what);
/// The scene's main camera placed for the menu screens: x 0, turned down 30 degrees.
void PlaceMenuCamera();

/// The currency bar at the top of the menu screens: coins and jems (each
/// opens its bank), back and home. It places a copy of "screens/items/top"
/// under itself.
class TopPlacer : public eng::ComponentT<TopPlacer, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "TopPlacer";
  static constexpr const char* kTemplate = "screens/items/top";
  bool _showCoin = true, _showJem = true, _showBack = true, _showHome = true;
  static auto Fields() {
    return std::tuple{eng::Field("showCoin", &TopPlacer::_showCoin),
                      eng::Field("showJem", &TopPlacer::_showJem),
                      eng::Field("showBack", &TopPlacer::_showBack),
                      eng::Field("showHome", &TopPlacer::_showHome)};
  }
  /// Told after each of the bar's buttons did its part, with the button's
  /// name (the shop puts the taken flyer back on the stage).
  std::function<void(const std::string& btn)> OnClick;

  void Awake() override;
  void Update() override;

 private:
  GuiScreen* Screen() const;
  void OnBtn(const std::string& name);
  eng::Ref<eng::Text> coins_, jems_;
  int shownCoins_ = -1, shownJems_ = -1;
  bool shown_ = false;
};

/// The main menu.
class MenuWnd : public eng::ComponentT<MenuWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "MenuWnd";
  /// Settings resource with the maker's web page ("url").
  static constexpr const char* kMakerSettings = "settings/maker";

  /// The claimable achievements now (the badge's number).
  static int ClaimableAchievements();
  /// The number on the task button: survival tasks ready to claim, or free
  /// arcade task slots in arcade mode.
  static int ReadyTasks();

  void OnStart() override;
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;
};

/// One piece of a map picture, between two states set in the template.
class MapPic : public eng::ComponentT<MapPic, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "MapPic";
  int _posX0 = 0, _posY0 = 0, _posX1 = 0, _posY1 = 0;
  eng::Vec3 _scale0{1, 1, 1}, _scale1{1, 1, 1};
  float _alpha0 = 1, _alpha1 = 1;
  /// The container value below which the piece stays in state 0.
  float _zero = 0;
  static auto Fields() {
    return std::tuple{
        eng::Field("posX0", &MapPic::_posX0),   eng::Field("posY0", &MapPic::_posY0),
        eng::Field("scale0", &MapPic::_scale0), eng::Field("alpha0", &MapPic::_alpha0),
        eng::Field("posX1", &MapPic::_posX1),   eng::Field("posY1", &MapPic::_posY1),
        eng::Field("scale1", &MapPic::_scale1), eng::Field("alpha1", &MapPic::_alpha1),
        eng::Field("zero", &MapPic::_zero)};
  }
  /// Places the piece for the container value `v` (0..1).
  void Apply(float v);
  float Value() const { return _value; }

  void Awake() override;

 private:
  float _value = 0;
  eng::Ref<eng::Image> image_;
};

/// One picture of the map: its pieces follow how centred it is.
class MapPicContainer : public eng::ComponentT<MapPicContainer, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "MapPicContainer";
  float Position() const { return _value; }
  /// Writing applies the value to every piece.
  void SetPosition(float v);
  float LocalX() const;
  void SetLocalX(float x);

  void Awake() override;

 private:
  float _value = 0;
  std::vector<eng::Ref<MapPic>> _pics;
};

/// Stars and achievements of one set, on its map picture.
class SetItem : public eng::ComponentT<SetItem, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "SetItem";
  int _set = 0;
  static auto Fields() { return std::tuple{eng::Field("set", &SetItem::_set)}; }

  struct Summary {
    int stars = 0, achievs = 0, maxStars = 0, levels = 0;
  };
  /// Stars and completed achievements of the set's levels in the player's scores.
  static Summary Count(int set, const PlayerModel& player);
  void Setup();
};

/// The survival map "map": dragged pictures of the sets and the endless run.
class MapWnd : public eng::ComponentT<MapWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "MapWnd";
  float _itemsDist = 500;
  static auto Fields() { return std::tuple{eng::Field("itemsDist", &MapWnd::_itemsDist)}; }
  /// Clicks are ignored this long after a drag ends.
  static constexpr float kClickBlock = 0.1f;
  /// A press moves the map only past this share of the screen width.
  static constexpr float kDragShare = 0.05f;
  /// Pictures glide until they are this close to the centre.
  static constexpr float kSnap = 15;

  const std::vector<eng::Ref<MapPicContainer>>& Pictures() const { return _mapPics; }
  int SelectedIndex() const { return _selSet; }
  bool WasDrag() const { return _wasDrag; }
  bool Dragging() const { return _drag; }
  /// Shifts the map by `d` pictures' widths (positive: to the left).
  void Move(float d);

  void OnStart() override;
  void OnShow() override;
  void Update() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;

 private:
  int Centred() const;
  std::vector<eng::Ref<MapPicContainer>> _mapPics;
  std::vector<eng::Ref<SetItem>> _sets;
  eng::Ref<eng::GameObject> _near, _middle, _far;
  bool _drag = false, _wasDrag = false;
  float clearWasDragIn_ = -1;
  eng::Vec2 _lastMousePos;
  int _selSet = 0;
};

/// The state of one level's button in the list.
struct LevelItemState {
  bool locked = false;
  std::array<bool, 3> starShown{};
  std::array<float, 3> starFill{};
};

/// One level of the list.
class LevelItem : public eng::ComponentT<LevelItem, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "LevelItem";
  /// Both with the 0-based level index.
  std::function<void(int)> OnPlay, OnAchiev;

  /// Lock and stars of level `num` (1-based) with its stored result `own` and
  /// the previous level's `prev` (ignored for the first level).
  static LevelItemState Compute(const LevelModel& level, const LevelScores& own,
                                const LevelScores& prev, int num);
  void Setup(const LevelModel& level, int num);
  int Num() const { return _num; }
  bool Locked() const { return locked_; }

  void Awake() override;

 private:
  eng::Ref<eng::GameObject> _lock, _unlock;
  eng::Ref<eng::Button> _play, _achiev;
  int _num = 0;
  bool locked_ = false;
};

/// The level list "checkpoints" of the set GameData::Set.
class LevelsWnd : public eng::ComponentT<LevelsWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "LevelsWnd";
  /// Distance between neighbouring items and the margin at both ends (canvas units).
  float _itemStep = 250, _margin = 150;
  static auto Fields() {
    return std::tuple{eng::Field("itemStep", &LevelsWnd::_itemStep),
                      eng::Field("margin", &LevelsWnd::_margin)};
  }
  /// The list's horizontal scroll position, 0..1.
  float Pos() const;
  const std::vector<eng::Ref<LevelItem>>& Items() const { return _pool; }

  void OnLevelClick(int index);
  void OnAchievClick(int index);

  void OnStart() override;
  void OnShow() override;

 private:
  eng::Ref<LevelItem> _sample;
  std::vector<eng::Ref<LevelItem>> _pool;
  eng::Ref<eng::ScrollRect> _scroller;
  int shownSet_ = -1000;
};

/// The 3D scenery of the chosen set behind the level list.
class GuiSet : public eng::ComponentT<GuiSet, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "GuiSet";
  float _offset = 0, _size = 40, _dayTime = 12;
  /// The scenery of set n is the template at this path followed by n.
  std::string _path = "enveronment/sets/set";
  static auto Fields() {
    return std::tuple{eng::Field("offset", &GuiSet::_offset), eng::Field("size", &GuiSet::_size),
                      eng::Field("dayTime", &GuiSet::_dayTime), eng::Field("path", &GuiSet::_path)};
  }
  eng::GameObject* View() const { return _view.Get(); }

  void Start() override;
  void Update() override;

 private:
  eng::Ref<eng::GameObject> _view;
  int viewSet_ = -1000;
};

/// One row of the leaderboard list.
class MenuPlayerItem : public eng::ComponentT<MenuPlayerItem, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "MenuPlayerItem";
  void Setup(int idx, bool isAdmin);
  void SetColor(int idx);
  void HideContent(bool hide);
  int Index() const { return _idx; }
  bool IsAdmin() const { return _isAdmin; }

 private:
  int _idx = 0;
  bool _isAdmin = false;
};

/// Registers this family's component types with the component registry.
void RegisterMenuScreenComponents();

}  // namespace kelvo

#pragma once
// Screens and the per-scene screen manager: screens are created from
// templates on first use, stacked, switched by command strings
// ("name tag param") and closed by "_back_". Nodes are sub-screens of a
// screen shown and hidden by command. The manager also owns the scene's
// pool of interface sound sources.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_component.hpp"
#include "platform/core/audio.hpp"
#include "platform/ui/ui.hpp"

namespace kelvo {

class GuiScreen;
class Animatroller;

/// One screen command split into its pieces: "end_win  3" gives name
/// "end_win", tag "" and param 3. Pieces after the third are ignored.
struct ScreenArgs {
  std::string name;
  std::string tag;
  int param = 0;
};

/// Splits `args` at every single space (empty pieces count); the third
/// piece is read with the lenient parser of trailing digits.
ScreenArgs ParseScreenArgs(std::string_view args);

/// Set on a button: what a click on it does to the screen that holds it.
class ClickAction : public eng::ComponentT<ClickAction, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "ClickAction";
  std::string Action;  ///< a screen command
  std::string Node;    ///< a node command; "_back_" closes the node holding the button
  std::string Sound;   ///< a sound under "sounds/"; empty means "click"
  static auto Fields() {
    return std::tuple{eng::Field("action", &ClickAction::Action),
                      eng::Field("node", &ClickAction::Node),
                      eng::Field("sound", &ClickAction::Sound)};
  }
};

/// A list of objects that interface events of a scene hide together.
class NodeStorage : public eng::ComponentT<NodeStorage, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "NodeStorage";
  std::vector<eng::Ref<eng::GameObject>> Nodes;
  static auto Fields() { return std::tuple{eng::Field("nodes", &NodeStorage::Nodes)}; }
  /// Deactivates every existing entry.
  void HideAll();
};

/// A button that reports whether it is held down right now (steering areas).
/// It takes presses only: holding it is its whole meaning, so it never clicks.
class TouchCatcher : public eng::ComponentT<TouchCatcher, eng::Button> {
 public:
  static constexpr const char* kTypeName = "TouchCatcher";
  bool IsDown() const { return IsPressed(); }
  unsigned HandledPointerKinds() const override { return Down | Up; }
};

class UIExtensions {
 public:
  using Handler = std::function<void(eng::GameObject* sender)>;
  /// Adds a click listener to `button` calling `handler` with the button's object.
  static void SetOnClick(eng::Button* button, Handler handler);
  /// The same on the object's button, adding a button when it has none.
  static void SetOnClick(eng::GameObject* obj, Handler handler);
};

/// The screen manager of a scene; each scene's context derives from it.
class ScreenManager : public eng::ComponentT<ScreenManager, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "ScreenManager";
  /// Folder of the scene's screen templates; "screens/" is the fallback.
  std::string PrefabFolder = "screens";
  /// The scene's first screen command; empty shows nothing.
  std::string StartScreen;
  static auto Fields() {
    return std::tuple{eng::Field("prefabFolder", &ScreenManager::PrefabFolder),
                      eng::Field("startScreen", &ScreenManager::StartScreen)};
  }

  /// The manager of the scene created last (null when it is gone).
  static ScreenManager* CurManager();

  /// Applies a screen command at once: shows the named screen above the
  /// current one, or "_back_ [name]" goes back.
  void SwitchScreen(std::string_view args);
  /// Goes back one screen, or back to the screen named `toScreen`. With an
  /// empty stack the current screen is hidden and nothing is shown.
  void MoveScreenBack(std::string_view toScreen = {});
  /// The existing screen of that name, else a newly created one (null when
  /// there is no template).
  GuiScreen* GetScreen(std::string_view name);
  /// Instantiates the screen template `name` under the manager's object.
  GuiScreen* CreateScreen(std::string_view name);
  /// Whether the command leads to an over-screen. Creates the target when
  /// needed and hides it, so a full-screen target waits for the delayed switch.
  bool IsSwitchToOver(std::string_view args);

  bool IsStackEmpty() const { return _stack.empty(); }
  GuiScreen* CurScreen() const;
  /// The screens under the current one, bottom first (for inspection).
  std::vector<GuiScreen*> Stack() const;
  const std::vector<eng::Ref<GuiScreen>>& Screens() const { return _screens; }

  /// Plays "sounds/<clip>" on a free pool source after `delay` seconds. A
  /// looping clip that a pool source already holds is not restarted.
  void PlaySound(std::string_view clip, bool loop = false, float delay = 0);
  /// Stops the first pool source holding the clip of that name.
  void StopSound(std::string_view clip);
  /// The pool sources (it only grows; sources are reused in list order).
  const std::vector<eng::Ref<eng::AudioSource>>& Sounds() const { return _sounds; }

  // Hooks for the scene contexts.
  virtual void OnAwake() {}
  virtual void OnStart() {}
  /// After every switch and every move back.
  virtual void OnSwitchScreen() {}
  virtual void PlayMusic(std::string_view theme) { (void)theme; }
  virtual bool IsSoundOn() { return true; }

  /// Becomes the current manager, then OnAwake().
  void Awake() override;
  /// OnStart(), then the start screen.
  void Start() override;
  void OnDestroy() override;

  /// Told the name of every screen that becomes current (after a switch or
  /// a move back), in every scene; the log gets "screen: NAME" as well.
  static std::function<void(const std::string& name)> OnScreenShown;

  static void ResetForTests();

 private:
  void ReportShown(const GuiScreen& screen);
  std::vector<eng::Ref<GuiScreen>> _screens;
  eng::Ref<GuiScreen> _curScreen;
  std::vector<eng::Ref<GuiScreen>> _stack;
  std::vector<eng::Ref<eng::AudioSource>> _sounds;
};

/// A screen or a node of a screen.
class GuiScreen : public eng::ComponentT<GuiScreen, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "GuiScreen";
  static auto Fields() {
    return std::tuple{eng::Field("nodes", &GuiScreen::_nodes),
                      eng::Field("isOver", &GuiScreen::_isOver)};
  }

  /// The manager that was current when the screen was created.
  eng::Ref<ScreenManager> Manager;
  /// Parameters of the last command that showed the screen.
  std::string ShowTag;
  int ShowParam = 0;
  /// For a node: the screen that last showed it.
  eng::Ref<GuiScreen> Parent;

  bool IsOver() const { return _isOver; }
  /// True while a delayed switch of this screen is pending.
  bool IsWaitingSwitch() const { return _waitSwitch && switchWait_; }

  void SetShowParams(std::string tag, int param);
  /// Shows the screen; `back` keeps its nodes as they are, `isOver` skips
  /// the show animations (the screen was only covered by an over-screen).
  void Show(bool back, bool isOver);

  /// Switches from this screen: at once to an over-screen, otherwise after
  /// the hide animations.
  void SwitchScreen(std::string_view args);
  /// Plays the hide animations of the screen and its shown nodes, waits at
  /// least `minDelay` seconds, then applies `args` ("_backnode_" hides this
  /// node). Clicks are ignored meanwhile.
  void DelayedSwitch(std::string args, float minDelay);
  void DelayedMoveBack() { DelayedSwitch("_back_", 0.1f); }
  void DelayedHideNode() { DelayedSwitch("_backnode_", 0.1f); }

  /// Shows the node named by the first piece of `args`, handing it tag and param.
  void ShowNode(std::string_view args);
  /// Shows `node` with `args` as "tag param".
  void ShowNode(GuiScreen* node, std::string_view args);
  /// Plain nodes on, screen nodes off.
  void ShowNodes();
  void HideNodes();
  eng::GameObject* GetNode(std::string_view name) const;
  template <class T>
  T* GetNode() const {
    for (const auto& n : _nodes)
      if (eng::GameObject* o = n.Get())
        if (T* c = o->GetComponent<T>()) return c;
    return nullptr;
  }

  /// Starts the show animation of every animated element that is shown.
  void PlayOnShowAnims();

  /// The click entry registered on every button of the screen.
  void OnBtnClick(eng::GameObject* sender);

  // Hooks for the screens.
  virtual void OnStart() {}
  /// The meaning of a button's ClickAction; screens handle their own
  /// buttons and pass the others here.
  virtual void OnBtnClick(const std::string& btn, ClickAction* action);
  /// Makes the screen visible and draws it above its siblings.
  virtual void OnShow();
  virtual void OnHide();

  /// The creation step, at the first activation.
  void Awake() override;

 protected:
  /// Child objects shown and hidden by node commands; entries may be empty.
  std::vector<eng::Ref<eng::GameObject>> _nodes;
  /// An over-screen is drawn above the current screen without hiding it.
  bool _isOver = false;

 private:
  void CollectAnimatrollers();
  std::vector<eng::Ref<Animatroller>> _animatrollers;
  bool _waitSwitch = false;
  // The wait of the pending delayed switch; empty once it is gone, whether it
  // fired or was removed (a removed wait must not leave clicks ignored).
  eng::Ref<eng::Object> switchWait_;
};

/// Where a click on the button (or toggle) `name` of the current screen
/// lands: the centre of the topmost such object that is shown, interactable
/// and not covered, in canvas units. Otherwise false, with `why` naming what
/// the current screen shows instead.
bool FindClickTarget(std::string_view name, eng::Vec2& canvas, std::string& why);
/// FindClickTarget without the reason, for callers that only retry.
bool FindClickSpot(std::string_view name, eng::Vec2& canvas);

/// Registers the screen component types with the template loader.
void RegisterScreenComponents();

}  // namespace kelvo

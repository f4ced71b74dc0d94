#pragma once
// Menus by keyboard and controller. The arrow keys (a controller's d-pad and
// stick report the same) move a visible focus between the interactable
// buttons of the current screen in screen order, Return, Space or the A
// button press the focused one, and the B button presses the screen's back or
// close button where it has one. The pointer keeps working as before: the
// focus frame appears when a key is used and goes when the pointer is.
//
// One MenuFocus sits on a scene's canvas; it knows nothing of the game's
// screens beyond what the scene's template tells it.
#include <string>
#include <tuple>
#include <vector>

#include "app/game_component.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/math.hpp"
#include "platform/core/object.hpp"
#include "platform/ui/ui.hpp"

namespace kelvo {

class GuiScreen;

/// Marks a button as a place for the focus to start on a screen: the
/// highest priority wins, ties go to the one nearest the middle of the canvas.
class DefaultFocus : public eng::ComponentT<DefaultFocus, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "DefaultFocus";
  int priority = 0;
  static auto Fields() { return std::tuple{eng::Field("priority", &DefaultFocus::priority)}; }
};

class MenuFocus : public eng::ComponentT<MenuFocus, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "MenuFocus";
  /// Screens whose keys belong to the screen itself (the run HUD steers with
  /// the arrows); a node shown inside such a screen still takes the focus.
  std::vector<std::string> skipScreens;
  /// Nodes that never take the focus (shown while the keys still steer).
  std::vector<std::string> skipNodes;
  /// The buttons the B button presses, first match in screen order.
  std::vector<std::string> backButtons{"btn_back", "btn_close"};
  static auto Fields() {
    return std::tuple{eng::Field("skipScreens", &MenuFocus::skipScreens),
                      eng::Field("skipNodes", &MenuFocus::skipNodes),
                      eng::Field("backButtons", &MenuFocus::backButtons)};
  }

  /// The live focus of the scene (null without one).
  static MenuFocus* Current();
  /// The focused button while the focus is in use by keys, else null.
  static eng::Button* Focused();

  /// The button the focus is on (kept while the pointer is used, so the
  /// next key press continues from it); null when nothing can take it.
  eng::Button* FocusedButton() const { return focused_.Get(); }
  /// Whether the focus frame is on show (a key was used since the pointer).
  bool KeyboardMode() const { return keyboard_; }
  /// The object whose buttons take the focus: the topmost node shown inside
  /// the current screen, else the screen; null in a skipped screen.
  eng::GameObject* Scope() const { return scope_.Get(); }
  /// The buttons that can take the focus now, in screen order (rows from the
  /// top, left to right within a row).
  const std::vector<eng::Button*>& Candidates();
  eng::GameObject* Frame() const { return frame_.Get(); }

  enum class Move { Left, Right, Up, Down };
  /// Moves the focus as the key would.
  void Step(Move move);
  /// Presses the focused button as the confirm key would.
  void Press();
  /// Presses the back or close button of the scope as the B button would.
  void PressBack();

  /// Screen order of rects: indices into `rects`, rows from the top, left to
  /// right within a row; `rows` gets each entry's row number.
  static void ReadingOrder(const std::vector<eng::Rect>& rects, std::vector<int>& order,
                           std::vector<int>& rows);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  static void ResetForTests();

 private:
  struct Entry {
    eng::Button* button;
    eng::Rect rect;
    int row;
  };
  eng::GameObject* FindScope();
  bool CanTakeFocus(eng::Button* b) const;
  void Collect();
  eng::Button* PickDefault();
  void SetFocus(eng::Button* b);
  void ScrollIntoView(eng::Button* b);
  void PlaceFrame();
  void HideFrame();
  int IndexOf(const eng::Button* b) const;
  bool StickEdge(float value, bool& armed);
  /// No key and no stick edge this frame.
  bool NothingAsked() const;

  eng::Ref<eng::GameObject> scope_;
  eng::Ref<eng::Button> focused_;
  eng::Ref<eng::GameObject> frame_;
  bool keyboard_ = false;
  bool stickArmedH_ = true, stickArmedV_ = true;
  // Reused every time the candidates are gathered: no allocation once warm.
  std::vector<eng::Button*> buttons_;
  std::vector<eng::Button*> ordered_;
  std::vector<eng::Button*> found_;
  std::vector<Entry> entries_;
  std::vector<eng::Rect> rects_;
  std::vector<int> order_, rows_;
  std::vector<GuiScreen*> screens_;
};

void RegisterMenuFocusComponents();

}  // namespace kelvo

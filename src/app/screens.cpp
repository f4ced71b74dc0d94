/*
 * Runs the interface of a scene: a manager creates screens from templates, keeps a stack of those
 * left behind, and applies command strings to move between them. A button click enters its screen
 * through OnBtnClick, becomes a screen or node command, and usually passes through a delayed
 * switch that lets hide animations finish before the manager acts. The current manager is shared
 * state that a screen reads in its creation step, so the manager's Awake has to run first. Objects
 * are held through eng::Ref and looked up again at each use, since they may be destroyed in
 * between. The last part finds where a click on a named button would land.
 */
#include "app/screens.hpp"

#include <algorithm>
#include <memory>

#include "app/helper.hpp"
#include "app/resource_paths.hpp"
#include "app/state_layers.hpp"
#include "app/timers.hpp"
#include "app/widgets.hpp"
#include "platform/core/log.hpp"
#include "platform/res/prefab.hpp"
#include "platform/res/registry.hpp"
#include "platform/res/resources.hpp"
#include "platform/ui/layout.hpp"

namespace kelvo {

namespace {

eng::Ref<ScreenManager> g_curManager;

// Starts the hide animations of `anims`; returns the longest of them.
float HideAnims(const std::vector<eng::Ref<Animatroller>>& anims, float atLeast) {
  // `atLeast` is the floor of the result, so calls can be chained: with a floor of 0.1 and
  // animations of 0.3 and 0.2 the result is 0.3, which DelayedSwitch passes on as the floor for
  // its nodes.
  float longest = atLeast;
  for (const auto& a : anims)
    if (Animatroller* p = a.Get()) longest = std::max(longest, p->OnHide());
  return longest;
}

}  // namespace

// --- command grammar ---------------------------------------------------------

ScreenArgs ParseScreenArgs(std::string_view args) {
  ScreenArgs out;
  std::string_view pieces[3];
  int count = 0;
  std::string_view rest = args;
  // "shop tab 12 x" is cut into "shop", "tab" and "12"; the loop then ends at three pieces and "x"
  // is not looked at. Without a further space, substr takes the whole remainder and the loop
  // breaks, so an empty command gives one empty piece, an empty name.
  while (count < 3) {
    auto sp = rest.find(' ');
    pieces[count++] = rest.substr(0, sp);
    if (sp == std::string_view::npos) break;
    rest.remove_prefix(sp + 1);
  }
  out.name = std::string(pieces[0]);
  if (count > 1) out.tag = std::string(pieces[1]);
  if (count > 2) out.param = Helper::Parse(pieces[2]);
  return out;
}

// --- small components --------------------------------------------------------

void NodeStorage::HideAll() {
  for (auto& n : Nodes)
    if (eng::GameObject* o = n.Get()) o->SetActive(false);
}

void UIExtensions::SetOnClick(eng::Button* button, Handler handler) {
  if (!button || !handler) return;
  // The listener keeps a reference that can turn empty, not a raw pointer, so a click arriving
  // after the object has gone does not reach the handler.
  eng::Ref<eng::GameObject> sender = button->GetGameObject();
  button->AddListener([sender, h = std::move(handler)] {
    if (eng::GameObject* o = sender.Get()) h(o);
  });
}

void UIExtensions::SetOnClick(eng::GameObject* obj, Handler handler) {
  if (!obj) return;
  eng::Button* b = obj->GetComponent<eng::Button>();
  if (!b) b = obj->AddComponent<eng::Button>();
  SetOnClick(b, std::move(handler));
}

// --- ScreenManager -------------------------------------------------------------

ScreenManager* ScreenManager::CurManager() { return g_curManager.Get(); }

std::function<void(const std::string&)> ScreenManager::OnScreenShown;

void ScreenManager::ResetForTests() {
  // Drops the static state and nothing else: managers and screens that still exist are not
  // destroyed.
  g_curManager.Reset();
  OnScreenShown = nullptr;
}

void ScreenManager::ReportShown(const GuiScreen& screen) {
  // Shown without --verbose too: the screens passed are how a run reads in the log.
  eng::Log::Milestone("screen: " + screen.Name());
  if (OnScreenShown) OnScreenShown(screen.Name());
}

void ScreenManager::Awake() {
  // Set before OnAwake(), because screens created from that hook or later take their Manager from
  // CurManager().
  g_curManager = this;
  // Sources already on the object join the pool.
  std::vector<eng::AudioSource*> own;
  GetGameObject()->GetComponents(own);
  for (auto* s : own) _sounds.emplace_back(s);
  OnAwake();
}

void ScreenManager::Start() {
  OnStart();
  if (!StartScreen.empty()) SwitchScreen(StartScreen);
}

void ScreenManager::OnDestroy() {
  // Another manager may have become current in its own Awake before this one is destroyed; the
  // comparison keeps that newer one in place.
  if (g_curManager == this) g_curManager.Reset();
}

GuiScreen* ScreenManager::CurScreen() const { return _curScreen.Get(); }

std::vector<GuiScreen*> ScreenManager::Stack() const {
  std::vector<GuiScreen*> out;
  for (const auto& s : _stack)
    if (GuiScreen* g = s.Get()) out.push_back(g);
  return out;
}

void ScreenManager::SwitchScreen(std::string_view args) {
  ScreenArgs a = ParseScreenArgs(args);
  if (a.name == "_back_") {
    MoveScreenBack(a.tag);
    return;
  }
  // Looked up before anything is hidden, so a command naming a screen without a template leaves
  // the current screen and the stack as they were.
  GuiScreen* screen = GetScreen(a.name);
  if (!screen) return;
  Helper::Log("SwitchScreen: " + std::string(args));
  if (GuiScreen* cur = CurScreen()) {
    // An over-screen is drawn above the current one, which stays visible.
    if (!screen->IsOver()) cur->OnHide();
    _stack.emplace_back(cur);
  }
  // The current screen and its parameters are set before Show(), because OnShow may read the tag
  // or switch on again. A nested switch then pushes this screen onto the stack, and
  // OnSwitchScreen() runs for the inner switch before the outer one.
  _curScreen = screen;
  screen->SetShowParams(std::move(a.tag), a.param);
  // Reported first: showing may switch on to another screen at once.
  ReportShown(*screen);
  screen->Show(false, false);
  OnSwitchScreen();
}

void ScreenManager::MoveScreenBack(std::string_view toScreen) {
  GuiScreen* cur = CurScreen();
  if (!cur) return;
  bool leftOver = false;
  // Unwinds one screen per pass and at least one in total. With the stack [menu, map], an
  // over-screen on top and `toScreen` "menu", the first pass hides the over-screen and reaches
  // map; the second hides map and reaches menu. `leftOver` then describes map, the last screen
  // left, so menu plays its show animations. A name that is not in the stack empties it and ends
  // in the early return, where _curScreen still refers to the last screen hidden.
  do {
    leftOver = cur->IsOver();
    cur->OnHide();
    // Screens of the stack may have gone with their objects: skip them.
    GuiScreen* below = nullptr;
    while (!below && !_stack.empty()) {
      below = _stack.back().Get();
      _stack.pop_back();
    }
    if (!below) {
      Helper::Log("MoveScreenBack: the stack is empty");
      return;
    }
    cur = below;
    _curScreen = cur;
  } while (!toScreen.empty() && cur->Name() != toScreen);
  Helper::Log("MoveScreenBack: to " + cur->Name());
  ReportShown(*cur);
  cur->Show(true, leftOver);
  OnSwitchScreen();
}

GuiScreen* ScreenManager::GetScreen(std::string_view name) {
  // The match relies on CreateScreen naming the object after the command. An entry whose object
  // has gone is skipped, so that screen is created anew.
  for (const auto& s : _screens)
    if (GuiScreen* g = s.Get(); g && g->Name() == name) return g;
  return CreateScreen(name);
}

GuiScreen* ScreenManager::CreateScreen(std::string_view name) {
  const std::string fallback = res_path::In(res_path::kScreens, name);
  std::shared_ptr<eng::Prefab> pf;
  // The scene's own folder comes first. The default folder is left out here because the fallback
  // below covers it.
  if (!PrefabFolder.empty() && PrefabFolder != "screens")
    pf = ResStorage::GetPrefab(PrefabFolder + "/" + std::string(name));
  if (!pf) pf = ResStorage::GetPrefab(fallback);
  if (!pf || !pf->root) {
    Helper::LogError("screen not found: " + fallback);
    return nullptr;
  }
  eng::GameObject* obj = eng::Prefabs::Instantiate(*pf->root, GetGameObject());
  if (!obj) return nullptr;
  GuiScreen* screen = obj->GetComponent<GuiScreen>();
  if (!screen) {
    // By now the copy already hangs under the manager's object, so it has to be removed again
    // before giving up.
    Helper::LogError("screen template has no GuiScreen: " + fallback);
    obj->SetActive(false);
    eng::GameObject::Destroy(obj);
    return nullptr;
  }
  // GetScreen finds the screen by this name later, whatever the template's root was called. It is
  // set before activation, so the creation step already sees the final name.
  obj->SetName(std::string(name));
  obj->SetActive(true);
  _screens.emplace_back(screen);
  return screen;
}

bool ScreenManager::IsSwitchToOver(std::string_view args) {
  ScreenArgs a = ParseScreenArgs(args);
  // Going back counts as not over, so GuiScreen::SwitchScreen sends it through the delayed switch.
  if (a.name == "_back_") return false;
  GuiScreen* screen = GetScreen(a.name);
  if (!screen) return false;
  // CreateScreen leaves a new screen active, and it would otherwise be visible while the old
  // screen still plays its hide animations. An over-screen hidden here is shown again by the
  // SwitchScreen call that follows at once.
  screen->SetVisible(false);
  return screen->IsOver();
}

void ScreenManager::PlaySound(std::string_view clip, bool loop, float delay) {
  if (!IsSoundOn()) return;
  if (loop) {
    // Looks for a source already holding the clip, playing or not, so that asking again for the
    // same loop does not layer a second copy over it. `delay` counts only when the source is
    // silent.
    for (const auto& r : _sounds) {
      eng::AudioSource* s = r.Get();
      if (!s || !s->clip || s->clip->name != clip) continue;
      // The source may last have played the clip once: it loops from now on
      // (a one-shot still playing simply carries on as the loop).
      s->loop = true;
      if (!s->IsPlaying()) s->PlayDelayed(delay);
      return;
    }
  }
  auto c = ResStorage::GetSound(res_path::In(res_path::kSounds, clip));
  eng::AudioSource* src = nullptr;
  for (const auto& r : _sounds)
    if (eng::AudioSource* s = r.Get(); s && !s->IsPlaying()) {
      src = s;
      break;
    }
  // With no idle source the pool grows by one, so overlapping sounds do not cut each other off.
  if (!src) {
    src = GetGameObject()->AddComponent<eng::AudioSource>();
    _sounds.emplace_back(src);
  }
  src->Stop();
  src->clip = std::move(c);
  src->loop = loop;
  src->PlayDelayed(delay);
}

void ScreenManager::StopSound(std::string_view clip) {
  for (const auto& r : _sounds)
    if (eng::AudioSource* s = r.Get(); s && s->clip && s->clip->name == clip) {
      s->Stop();
      return;
    }
}

// --- GuiScreen -----------------------------------------------------------------

void GuiScreen::Awake() {
  Manager = ScreenManager::CurManager();
  // Plain nodes must be active for the searches below, which skip inactive children; HideNodes()
  // at the end puts them away again. OnStart() therefore runs with plain nodes on and the click
  // listeners in place. Buttons added in OnStart() or later are not wired by this step and need
  // their own SetOnClick.
  ShowNodes();
  // Screen nodes are inactive now: their buttons go to their own handler
  // when they are first shown.
  std::vector<eng::Button*> buttons;
  GetGameObject()->GetComponentsInChildren(buttons, false);
  eng::Ref<GuiScreen> self = this;
  for (eng::Button* b : buttons)
    UIExtensions::SetOnClick(b, [self](eng::GameObject* sender) {
      if (GuiScreen* s = self.Get()) s->OnBtnClick(sender);
    });
  CollectAnimatrollers();
  OnStart();
  HideNodes();
}

void GuiScreen::CollectAnimatrollers() {
  // Runs again at each showing, so elements already listed are skipped; a duplicate would have its
  // animation started twice. Entries whose object has gone stay as empty references, which the
  // loops over the list pass by.
  std::vector<Animatroller*> found;
  GetGameObject()->GetComponentsInChildren(found, false);
  for (Animatroller* a : found)
    if (std::find(_animatrollers.begin(), _animatrollers.end(), a) == _animatrollers.end())
      _animatrollers.emplace_back(a);
}

void GuiScreen::SetShowParams(std::string tag, int param) {
  ShowTag = std::move(tag);
  ShowParam = param;
}

void GuiScreen::Show(bool back, bool isOver) {
  // Nodes are hidden before OnShow(), so a screen may open its first node from that hook.
  // Animations come last, to include what the hook made visible.
  if (!back) HideNodes();
  OnShow();
  if (!isOver) PlayOnShowAnims();
}

void GuiScreen::OnShow() {
  SetVisible(true);
  GetGameObject()->SetAsLastSibling();
}

void GuiScreen::OnHide() { SetVisible(false); }

void GuiScreen::SwitchScreen(std::string_view args) {
  ScreenManager* m = Manager.Get();
  if (!m) {
    Helper::LogError("SwitchScreen \"" + std::string(args) + "\": the screen " + Name() +
                     " has no manager");
    return;
  }
  // The question has side effects (it may create the target, and hides it), so it is asked once,
  // before choosing the immediate or the delayed way.
  if (m->IsSwitchToOver(args)) {
    Helper::Log("switch to isover");
    m->SwitchScreen(args);
  } else {
    Helper::Log("delayed switch");
    DelayedSwitch(std::string(args), 0.1f);
  }
}

void GuiScreen::DelayedSwitch(std::string args, float minDelay) {
  _waitSwitch = true;
  float delay = HideAnims(_animatrollers, minDelay);
  // Shown nodes that are screens keep their own animation lists; the wait grows to the longest of
  // them, so no node is cut off halfway.
  for (const auto& n : _nodes) {
    eng::GameObject* o = n.Get();
    if (!o || !o->ActiveSelf()) continue;
    if (GuiScreen* node = o->GetComponent<GuiScreen>())
      delay = HideAnims(node->_animatrollers, delay);
  }
  eng::Ref<GuiScreen> self = this;
  // The wait names the screen's object, so it ends quietly if the screen goes first.
  switchWait_ = TweenWait::Create(
      delay,
      [self, args = std::move(args)](eng::GameObject*) {
        GuiScreen* s = self.Get();
        if (!s) return;
        // Cleared before the command is applied, so the screen accepts clicks again when it is
        // shown later. "_backnode_" is handled right here, without the manager; other commands,
        // "_back_" included, go to the manager.
        s->_waitSwitch = false;
        if (args == "_backnode_") {
          s->SetVisible(false);
        } else if (ScreenManager* m = s->Manager.Get()) {
          m->SwitchScreen(args);
        }
      },
      GetGameObject());
}

namespace {
// The steps depend on their order: tag, param and Parent are ready for OnShow(), nested nodes are
// hidden before it so that it may open one, and the animations start once the visible elements are
// known.
void ShowNodeScreen(GuiScreen& node, GuiScreen& parent, std::string tag, int param) {
  node.SetShowParams(std::move(tag), param);
  node.Parent = &parent;
  node.HideNodes();
  node.OnShow();
  node.PlayOnShowAnims();
}
}  // namespace

void GuiScreen::ShowNode(std::string_view args) {
  ScreenArgs a = ParseScreenArgs(args);
  for (const auto& n : _nodes) {
    eng::GameObject* o = n.Get();
    if (!o || o->Name() != a.name) continue;
    // Activation comes first because a node's first activation runs its Awake, which ends by
    // hiding its nodes. A plain node is just switched on and ignores tag and param; a name that
    // matches no node does nothing.
    o->SetActive(true);
    if (GuiScreen* node = o->GetComponent<GuiScreen>())
      ShowNodeScreen(*node, *this, std::move(a.tag), a.param);
    return;
  }
}

void GuiScreen::ShowNode(GuiScreen* node, std::string_view args) {
  if (!node) return;
  // A node shown by reference takes "tag param".
  ScreenArgs a = ParseScreenArgs(args);
  // The pieces shift by one place: for "gold 5" the parser's name "gold" becomes the tag and its
  // tag "5" is parsed as the param.
  node->SetVisible(true);
  ShowNodeScreen(*node, *this, std::move(a.name), Helper::Parse(a.tag));
}

void GuiScreen::ShowNodes() {
  for (const auto& n : _nodes)
    if (eng::GameObject* o = n.Get()) o->SetActive(o->GetComponent<GuiScreen>() == nullptr);
}

void GuiScreen::HideNodes() {
  for (const auto& n : _nodes)
    if (eng::GameObject* o = n.Get()) o->SetActive(false);
}

eng::GameObject* GuiScreen::GetNode(std::string_view name) const {
  for (const auto& n : _nodes)
    if (eng::GameObject* o = n.Get(); o && o->Name() == name) return o;
  return nullptr;
}

void GuiScreen::PlayOnShowAnims() {
  // Elements shown since the creation step (nodes, pooled items) join the list.
  CollectAnimatrollers();
  // The list also holds elements inside nodes that are hidden now; those are left alone until
  // their node is shown.
  for (const auto& a : _animatrollers)
    if (Animatroller* p = a.Get(); p && p->GetGameObject()->ActiveInHierarchy()) p->OnShow();
}

void GuiScreen::OnBtnClick(eng::GameObject* sender) {
  if (_waitSwitch && !switchWait_) {
    // The wait was removed before it fired (all timers dropped): nothing is
    // pending any more.
    _waitSwitch = false;
  }
  if (_waitSwitch || !sender) return;
  ClickAction* action = sender->GetComponent<ClickAction>();
  if (ScreenManager* m = Manager.Get()) {
    // A button without a ClickAction still makes the standard sound. It is started before the
    // click is acted on, since that may switch screens at once.
    if (!action || action->Sound.empty() || action->Sound == "click")
      m->PlaySound("click", false, 0);
    else
      m->PlaySound(action->Sound, false, 0);
  }
  OnBtnClick(sender->Name(), action);
}

void GuiScreen::OnBtnClick(const std::string& btn, ClickAction* action) {
  (void)btn;
  if (!action) return;
  // Action and Node can both be set. With Node "_back_" the node closes while its enclosing screen
  // runs the action; with another node name the screen command goes first and the node is shown as
  // well.
  if (!action->Action.empty()) {
    if (action->Node == "_back_") {
      // Closes this node and switches the screen that encloses it.
      DelayedSwitch("_backnode_", 0.1f);
      // The search starts at the parent, as this object is the node itself, and stops at the
      // nearest screen above. That screen uses the delayed switch directly, so even an over-screen
      // waits for the hide animations. With no enclosing screen the node just closes.
      for (eng::GameObject* p = GetGameObject()->Parent(); p; p = p->Parent())
        if (GuiScreen* s = p->GetComponent<GuiScreen>()) {
          s->DelayedSwitch(action->Action, 0.1f);
          return;
        }
      return;
    }
    SwitchScreen(action->Action);
  }
  if (action->Node.empty()) return;
  if (action->Node == "_back_")
    DelayedSwitch("_backnode_", 0.1f);
  else
    ShowNode(action->Node);
}

// --- clicks by name ------------------------------------------------------------------

namespace {

eng::GameObject* ClickableOf(eng::GameObject* o) {
  if (!o->ActiveInHierarchy()) return nullptr;
  // A disabled button does not rule the object out: an enabled toggle on the same object still
  // makes it clickable.
  if (auto* b = o->GetComponent<eng::Button>(); b && b->Enabled()) return o;
  if (auto* t = o->GetComponent<eng::Toggle>(); t && t->Enabled()) return o;
  return nullptr;
}

bool IsInteractable(eng::GameObject& o) {
  // A button, when present, decides alone; the toggle is asked only on objects without one, and
  // its canvas groups must allow input too.
  if (auto* b = o.GetComponent<eng::Button>()) return b->IsInteractable();
  auto* t = o.GetComponent<eng::Toggle>();
  return t && t->interactable && eng::CanvasGroup::Interactable(o);
}

// Depth first in drawing order: a later match draws above an earlier one.
void CollectClickables(eng::GameObject* o, std::vector<eng::GameObject*>& out) {
  // An inactive object ends the descent, since nothing below it can be shown.
  if (!o->ActiveInHierarchy()) return;
  if (ClickableOf(o)) out.push_back(o);
  for (std::size_t i = 0; i < o->ChildCount(); ++i) CollectClickables(o->Child(i), out);
}

// The last clickable named `name` in that order, or `found`.
eng::GameObject* LastClickable(eng::GameObject* o, std::string_view name, eng::GameObject* found) {
  if (!o->ActiveInHierarchy()) return found;
  if (o->Name() == name && ClickableOf(o)) found = o;
  // `found` is handed through the children, so a later match replaces an earlier one: of two shown
  // "ok" buttons, the one in the later sibling wins.
  for (std::size_t i = 0; i < o->ChildCount(); ++i) found = LastClickable(o->Child(i), name, found);
  return found;
}

bool Within(const eng::GameObject* ancestor, const eng::GameObject* o) {
  // Starts at `o` itself, so an object counts as within itself. The raycast may hit either the
  // button or something inside it, such as its label.
  for (; o; o = o->Parent())
    if (o == ancestor) return true;
  return false;
}

// `why` may be null: the reason is then not spelled out.
bool FindClickTargetIn(std::string_view name, eng::Vec2& canvas, std::string* why) {
  ScreenManager* m = ScreenManager::CurManager();
  GuiScreen* cur = m ? m->CurScreen() : nullptr;
  if (!cur || !cur->GetGameObject()->ActiveInHierarchy()) {
    if (why) *why = "no screen is shown";
    return false;
  }
  // Only the topmost match is tried; if it is blocked, an earlier button of the same name is not
  // considered. `canvas` is written on success alone.
  eng::GameObject* found = LastClickable(cur->GetGameObject(), name, nullptr);
  eng::GameObject* hit = nullptr;
  if (found && IsInteractable(*found) && found->RectOrNull()) {
    const eng::Vec2 c = eng::UILayout::WorldRect(*found).Center();
    hit = eng::EventSystem::Raycast(c);
    if (hit && Within(found, hit)) {
      canvas = c;
      return true;
    }
  }
  // Callers that only retry leave here, before the second walk over the screen and the building of
  // strings.
  if (!why) return false;
  std::string reason;
  // Repeats the tests above in the same order, so the last branch is reached only when the ray at
  // the centre hit something outside the button, or nothing.
  if (!found)
    reason = "no such button is shown";
  else if (!IsInteractable(*found))
    reason = "the button is not interactable";
  else if (!found->RectOrNull())
    reason = "the button has no rect";
  else
    reason = "the button is covered by \"" + (hit ? hit->Name() : std::string("nothing")) + "\"";
  std::vector<eng::GameObject*> all;
  CollectClickables(cur->GetGameObject(), all);
  std::string shown;
  for (eng::GameObject* o : all) {
    // Lists what could be pressed by its own state; coverage is not tested here, so a covered
    // button can still appear among the names.
    if (!IsInteractable(*o)) continue;
    if (!shown.empty()) shown += ", ";
    shown += o->Name();
  }
  *why = reason + "; screen \"" + cur->Name() + "\" shows " +
         (shown.empty() ? std::string("no buttons") : shown);
  return false;
}

}  // namespace

bool FindClickTarget(std::string_view name, eng::Vec2& canvas, std::string& why) {
  return FindClickTargetIn(name, canvas, &why);
}

bool FindClickSpot(std::string_view name, eng::Vec2& canvas) {
  return FindClickTargetIn(name, canvas, nullptr);
}

// --- registration ----------------------------------------------------------------

void RegisterScreenComponents() {
  // CreateScreen looks for a GuiScreen on the template's root, so these types have to be known to
  // the loader before the first screen is created.
  eng::ComponentRegistry::Register<ScreenManager>();
  eng::ComponentRegistry::Register<GuiScreen>();
  eng::ComponentRegistry::Register<ClickAction>();
  eng::ComponentRegistry::Register<NodeStorage>();
  eng::ComponentRegistry::Register<TouchCatcher>();
}

const eng::ResetEntry kScreensReset{"app.screens", reset_layer::kApp,
                                    &ScreenManager::ResetForTests};

}  // namespace kelvo

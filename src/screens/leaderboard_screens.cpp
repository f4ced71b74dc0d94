/*
 * Drives the leaderboard, the news screen with its two lists of pooled items, and the more-games
 * page, and sends their outgoing links through OpenUrl. The news answer and the flag that it was
 * asked for are file-level state, so a new BannersWnd shows what an earlier one received. On show,
 * the screen first draws the stored answer and then, if needed, sends the command whose callback
 * stores and draws the new one. Callbacks hold an eng::Ref and test it when they run, since the
 * object may be gone by then.
 */
#include "screens/leaderboard_screens.hpp"

#include <functional>

#include "app/helper.hpp"
#include "app/lang.hpp"
#include "app/state_layers.hpp"
#include "app/timers.hpp"
#include "data/data_storage.hpp"
#include "net/commands.hpp"
#include "net/net.hpp"
#include "net/net_settings.hpp"
#include "net/web_picture.hpp"
#include "platform/bridge/browser.hpp"
#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/net/url_encode.hpp"
#include "platform/res/registry.hpp"
#include "screens/screen_parts.hpp"
#include "services/publisher_sdk.hpp"

namespace kelvo {
namespace {

eng::JSONNode g_newsAnswer;
bool g_newsAsked = false;
std::function<void(const std::string&)> g_opener;

// Looks a part up by name and logs one message whether the object or its component is missing. It
// still returns null then, so callers must test the result or keep it in a Ref.
template <class T>
T* Part(eng::GameObject* root, std::string_view name, const char* owner) {
  eng::GameObject* o = root ? root->FindDeep(name, true) : nullptr;
  T* c = o ? o->GetComponent<T>() : nullptr;
  if (!c)
    Helper::LogError(std::string(owner) + ": the layout has no \"" + std::string(name) + "\"");
  return c;
}

// Also drops a replaced url opener, so a test has to set its opener after the reset, not before.
void ResetLeaderboardState() {
  g_newsAnswer = eng::JSONNode();
  g_newsAsked = false;
  g_opener = nullptr;
}

const eng::ResetEntry kLeaderboardReset{"screens.leaderboard", reset_layer::kScreens,
                                        &ResetLeaderboardState};

}  // namespace

void OpenUrl(const std::string& url) {
  if (g_opener) {
    g_opener(url);
    return;
  }
  eng::bridge::OpenInBrowser(url);
}

// An empty function brings the system browser back, because OpenUrl tests the opener before
// calling it.
void SetUrlOpenerForTests(std::function<void(const std::string&)> opener) {
  g_opener = std::move(opener);
}

// ----------------------------------------------------------------------------- Top100Wnd

void Top100Wnd::OnStart() {
  GuiScreen::OnStart();
  player_ = FindPart(*this, "player");
  playerSelect_ = FindPart(*this, "player_select");
  fon_ = FindPart<eng::CanvasGroup>(*this, "fon");
  black_ = FindPart(*this, "black");
  content_ = FindPart(*this, "content");
}

void Top100Wnd::Refresh() {
  SetShown(playerSelect_.Get(), false);
  SetShown(player_.Get(), false);
  for (auto& r : rows_) SetShown(r.Get(), false);
}

void Top100Wnd::OnShow() {
  GuiScreen::OnShow();
  Refresh();
  // The alpha goes back to 0 on every show, otherwise a reopened window would start at the 1 left
  // by the last fade.
  if (eng::CanvasGroup* fon = fon_.Get()) {
    fon->alpha = 0;
    TweenFade::Create(0.6f, fon, 1.0f);
  }
  eng::Ref<Top100Wnd> self(this);
  // The answer may arrive after the window is destroyed, so the callback goes through the Ref
  // instead of capturing this.
  std::make_shared<CmdLogin>([self] {
    if (Top100Wnd* w = self.Get()) w->Refresh();
  })->DoIt();
  // Counts commands sent, not answers received.
  ++loginsSent_;
}

void Top100Wnd::OnBtnClick(const std::string& btn, ClickAction* action) {
  if (btn == "btn_share") {
    Helper::ShareScreen("");
    return;
  }
  GuiScreen::OnBtnClick(btn, action);
}

// ----------------------------------------------------------------------------- NewsItem

void NewsItem::Awake() { Find(); }

// Called from both Awake and Setup, so a clone can be filled whichever runs first. The flag is set
// before the lookups, which keeps the button at one listener and logs a missing part once.
void NewsItem::Find() {
  if (found_) return;
  found_ = true;
  eng::GameObject* go = GetGameObject();
  caption_ = Part<eng::Text>(go, "txt_caption", "news item");
  desc_ = Part<eng::Text>(go, "txt_desc", "news item");
  icon_ = Part<eng::Image>(go, "icon", "news item");
  if (auto* btn = Part<eng::Button>(go, "btn_play", "news item")) {
    eng::Ref<NewsItem> self(this);
    btn->AddListener([self] {
      // Reads the address at click time, so one listener serves each entry the item is later
      // given; an entry without an address makes the click do nothing.
      if (NewsItem* n = self.Get(); n && !n->market_.empty()) OpenUrl(n->market_);
    });
  }
}

void NewsItem::Setup(const eng::JSONNode& entry) {
  Find();
  // Hidden until the new picture arrives, so a reused item doesn't show the previous entry's icon;
  // it stays hidden if there is no icon path, no base address or no sprite.
  if (eng::Image* icon = icon_.Get()) icon->SetEnabled(false);
  if (eng::Text* c = caption_.Get()) c->text = entry.GetString("title", "");
  // Without a Lang instance the English text is used.
  const bool russian = Lang::Instance && Lang::Instance->CurLang() == SystemLanguage::Russian;
  if (eng::Text* d = desc_.Get()) d->text = entry.Get("desc").GetString(russian ? "ru" : "en", "");
  market_ = entry.GetString("market", "");
  const std::string icon = entry.GetString("icon", "");
  const std::string& base = NetSettings::Get().newsAddress;
  if (icon.empty() || base.empty()) return;
  eng::Ref<eng::Image> target = icon_;
  FetchWebPicture(base + icon, [target](std::shared_ptr<eng::Sprite> sprite) {
    if (eng::Image* img = target.Get(); img && sprite) {
      img->sprite = std::move(sprite);
      img->SetEnabled(true);
    }
  });
}

// ----------------------------------------------------------------------------- OtherGameItem

void OtherGameItem::Awake() {
  ico_ = Part<eng::Image>(GetGameObject(), "ico_game", "other game item");
  if (auto* btn = GetGameObject()->GetComponentInChildren<eng::Button>(true)) {
    eng::Ref<OtherGameItem> self(this);
    btn->AddListener([self] {
      if (OtherGameItem* item = self.Get()) item->OnClick();
    });
  }
}

void OtherGameItem::Setup(std::shared_ptr<OtherGame> game) {
  game_ = std::move(game);
  Update();
}

// Compares before writing, so repeated calls change nothing while the icon stays the same. An icon
// that is set on the shared game after Setup is picked up by a later call.
void OtherGameItem::Update() {
  eng::Image* img = ico_.Get();
  if (!img) return;
  const bool has = game_ && game_->Icon;
  if (has && img->sprite != game_->Icon) img->sprite = game_->Icon;
  if (img->Enabled() != has) img->SetEnabled(has);
}

void OtherGameItem::OnClick() {
  if (!game_) return;
  OrvSDK::sendTavEvent("other_click:" + game_->Name);
  OpenUrl(game_->Url);
}

// ----------------------------------------------------------------------------- BannersWnd

void BannersWnd::OnServerResponse(const eng::JSONNode& data) { g_newsAnswer = data; }

const eng::JSONNode& BannersWnd::Answer() { return g_newsAnswer; }

void BannersWnd::OnStart() {
  GuiScreen::OnStart();
  if (auto* item = FindPart<NewsItem>(*this, "item0")) {
    template_ = item;
    item->SetVisible(false);
  }
  if (auto* game = FindPart<OtherGameItem>(*this, "game0")) {
    gameTemplate_ = game;
    game->SetVisible(false);
  }
  empty_ = FindPart(*this, "txt_empty");
}

void BannersWnd::OnShow() {
  GuiScreen::OnShow();
  Fill();
  FillOtherGames();
  // Nothing calls for the news but this screen: ask once per run when a
  // server is configured, and fill in when the answer comes.
  if (!g_newsAsked && Net::HasServer()) {
    // Set before the command starts, so reopening the screen while the answer is pending doesn't
    // send a second one.
    g_newsAsked = true;
    eng::Ref<BannersWnd> self(this);
    std::make_shared<CmdNews>([self](const eng::JSONNode& entries) {
      OnServerResponse(entries);
      // The answer is stored even when the screen is closed or gone; only the redraw needs a
      // visible screen, and the next show draws it anyway.
      if (BannersWnd* w = self.Get(); w && w->Visible()) w->Fill();
    })->DoIt();
  }
}

void BannersWnd::Fill() {
  NewsItem* tpl = template_.Get();
  const eng::JSONNode& answer = g_newsAnswer;
  const bool any = answer.IsArray() && answer.Count() > 0;
  SetShown(empty_.Get(), !any);
  if (!tpl || !answer.IsArray()) return;
  // Clones are taken from the visible template, which is hidden again after the loop.
  tpl->SetVisible(true);
  // Counts filled slots, not entries. For an object, a number and an object, the objects take
  // slots 0 and 1; if three items exist from an earlier fill, slot 2 is hidden below.
  std::size_t i = 0;
  for (const eng::JSONNode& entry : answer.Elements()) {
    if (!entry.IsObject()) continue;  // a malformed entry is left out
    NewsItem* item = i < items_.size() ? items_[i].Get() : nullptr;
    if (!item) {
      item = tpl->Clone<NewsItem>();
      if (!item) break;
      if (i < items_.size())
        items_[i] = item;
      else
        items_.emplace_back(item);
    }
    item->SetVisible(true);
    item->Setup(entry);
    ++i;
  }
  for (std::size_t k = i; k < items_.size(); ++k)
    if (NewsItem* extra = items_[k].Get()) extra->SetVisible(false);
  tpl->SetVisible(false);
}

void BannersWnd::FillOtherGames() {
  OtherGameItem* tpl = gameTemplate_.Get();
  if (!tpl) return;
  std::size_t i = 0;
  for (const auto& game : DataStorage::OtherGames) {
    // A null game takes no slot, so the shown items stay contiguous.
    if (!game) continue;
    OtherGameItem* item = i < games_.size() ? games_[i].Get() : nullptr;
    if (!item) {
      tpl->SetVisible(true);
      item = tpl->Clone<OtherGameItem>();
      tpl->SetVisible(false);
      if (!item) break;
      games_.emplace_back(item);
    }
    item->SetVisible(true);
    item->Setup(game);
    ++i;
  }
  for (std::size_t k = i; k < games_.size(); ++k)
    if (OtherGameItem* extra = games_[k].Get()) extra->SetVisible(false);
}

void BannersWnd::ResetForTests() { ResetLeaderboardState(); }

// ----------------------------------------------------------------------------- MoreGameWebView

std::string MoreGameWebView::PageUrl(const std::string& kind, int gameId,
                                     const std::string& unicode) {
  // Only the device id is encoded; kind goes in as it is. Kind "hb" and game 7 give
  // "/view/hb?type=a&gameid=7&idfa=" followed by the encoded id.
  return NetSettings::Get().moreGamesAddress + "/view/" + kind +
         "?type=a&gameid=" + std::to_string(gameId) + "&idfa=" + eng::UrlEncode(unicode);
}

MoreGameWebView* MoreGameWebView::ShowMoreView(int gameId, const std::string& unicode) {
  const eng::Vec2 screen = eng::Input::ScreenSize();
  // A square window counts as wide: 800 by 800 takes the "Hor" layout and "hb".
  const bool wide = screen.x >= screen.y;
  const std::string layout = wide ? "screens/MoreGameWebView_Hor" : "screens/MoreGameWebView_Ver";
  ScreenManager* manager = ScreenManager::CurManager();
  eng::GameObject* parent = manager ? manager->GetGameObject() : nullptr;
  auto* view = Helper::Load<MoreGameWebView>(layout, parent);
  // Without the layout no page is opened either, and the caller gets null.
  if (!view) {
    Helper::LogError("more games: the layout " + layout + " is missing");
    return nullptr;
  }
  view->GetGameObject()->SetAsLastSibling();
  view->page_ = PageUrl(wide ? "hb" : "sb", gameId, unicode);
  // No in-app web view on the desktop: the system browser shows the page.
  OpenUrl(view->page_);
  return view;
}

void MoreGameWebView::Awake() {
  eng::GameObject* go = GetGameObject();
  eng::Ref<MoreGameWebView> self(this);
  // Both buttons only close the view, as the page itself was already opened by ShowMoreView.
  for (const char* name : {"onClose", "onPlay"}) {
    if (auto* b = Part<eng::Button>(go, name, "more games"))
      b->AddListener([self] {
        if (MoreGameWebView* v = self.Get()) v->Close();
      });
  }
  if (auto* b = Part<eng::Button>(go, "onMoreGame", "more games"))
    b->AddListener([] { OpenUrl(NetSettings::Get().gamesPage); });
}

void MoreGameWebView::OnPageMessage(const std::string& path, const eng::JSONNode& args) {
  if (path != "MoreGameMessage") return;
  // All three keys must be present, although id and appid are only logged.
  if (!args.Has("id") || !args.Has("appid") || !args.Has("url")) return;
  const std::string url = args.GetString("url");
  // The page's texts are outside text.
  Helper::Log("MoreGameMessage id:" + eng::Log::Escaped(args.GetString("id")) + " appid:" +
              eng::Log::Escaped(args.GetString("appid")) + " url:" + eng::Log::Escaped(url));
  OpenUrl(url);
}

void MoreGameWebView::Close() { eng::GameObject::Destroy(GetGameObject()); }

// -----------------------------------------------------------------------------

void RegisterLeaderboardScreenComponents() {
  eng::ComponentRegistry::Register<Top100Wnd>();
  eng::ComponentRegistry::Register<NewsItem>();
  eng::ComponentRegistry::Register<OtherGameItem>();
  eng::ComponentRegistry::Register<BannersWnd>();
  eng::ComponentRegistry::Register<WaitingWnd>();
  eng::ComponentRegistry::Register<MoreGameWebView>();
}

}  // namespace kelvo

#pragma once
// The screens that reach past the game: the leaderboard "top100", the news
// "news" with the maker's other games, the lock screen "waiting" shown while
// a locking server command runs, and the publisher's more-games page.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/screens.hpp"
#include "platform/json/json_node.hpp"
#include "platform/ui/ui.hpp"

namespace kelvo {

struct OtherGame;

/// The leaderboard. It asks the server again on every show (which also
/// refreshes the game clock); rows are not shown.
class Top100Wnd : public eng::ComponentT<Top100Wnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "Top100Wnd";
  void OnStart() override;
  void OnShow() override;
  void OnBtnClick(const std::string& btn, ClickAction* action) override;
  /// Hides the player's own row and every pooled row.
  void Refresh();
  int LoginsSent() const { return loginsSent_; }

 private:
  eng::Ref<eng::GameObject> player_;
  eng::Ref<eng::GameObject> playerSelect_;
  eng::Ref<eng::CanvasGroup> fon_;
  eng::Ref<eng::GameObject> black_;
  eng::Ref<eng::GameObject> content_;
  std::vector<eng::Ref<eng::GameObject>> rows_;
  int loginsSent_ = 0;
};

/// One news entry: caption, description, picture, and a button to its page.
class NewsItem : public eng::ComponentT<NewsItem, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "NewsItem";
  void Awake() override;
  void Setup(const eng::JSONNode& entry);
  const std::string& Market() const { return market_; }

 private:
  void Find();
  eng::Ref<eng::Text> caption_;
  eng::Ref<eng::Text> desc_;
  eng::Ref<eng::Image> icon_;
  std::string market_;
  bool found_ = false;
};

/// One of the maker's other games: its icon, and a click to its store page.
class OtherGameItem : public eng::ComponentT<OtherGameItem, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "OtherGameItem";
  void Awake() override;
  void Update() override;
  void Setup(std::shared_ptr<OtherGame> game);
  void OnClick();

 private:
  eng::Ref<eng::Image> ico_;
  std::shared_ptr<OtherGame> game_;
};

/// The news screen. `Answer` is shared by every instance; the news command
/// fills it when the screen first opens with a server configured.
class BannersWnd : public eng::ComponentT<BannersWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "BannersWnd";
  static void OnServerResponse(const eng::JSONNode& data);
  static const eng::JSONNode& Answer();

  void OnStart() override;
  void OnShow() override;
  std::size_t ItemCount() const { return items_.size(); }
  NewsItem* Item(std::size_t i) const { return i < items_.size() ? items_[i].Get() : nullptr; }

  static void ResetForTests();

 private:
  void Fill();
  void FillOtherGames();
  eng::Ref<NewsItem> template_;
  std::vector<eng::Ref<NewsItem>> items_;
  eng::Ref<OtherGameItem> gameTemplate_;
  std::vector<eng::Ref<OtherGameItem>> games_;
  eng::Ref<eng::GameObject> empty_;
};

/// The lock screen over the current screen while a locking command runs.
class WaitingWnd : public eng::ComponentT<WaitingWnd, GuiScreen> {
 public:
  static constexpr const char* kTypeName = "WaitingWnd";
};

/// The publisher's more-games page. Off a phone there is no in-app web view:
/// the page opens in the system browser and the layout says so.
class MoreGameWebView : public eng::ComponentT<MoreGameWebView, ExtMonoBeh> {
 public:
  static constexpr const char* kTypeName = "MoreGameWebView";
  /// Opens the page for the publisher's game id and device id; wide windows
  /// take the "MoreGameWebView_Hor" layout and path segment "hb", tall ones
  /// "MoreGameWebView_Ver" and "sb".
  static MoreGameWebView* ShowMoreView(int gameId, const std::string& unicode);
  /// The page address of a layout ("hb" or "sb").
  static std::string PageUrl(const std::string& kind, int gameId, const std::string& unicode);
  /// A message from the page: "MoreGameMessage" with "id", "appid" and "url"
  /// opens the url; anything else is ignored.
  void OnPageMessage(const std::string& path, const eng::JSONNode& args);

  void Awake() override;
  const std::string& Page() const { return page_; }

 private:
  void Close();
  std::string page_;
};

/// Opens `url` in the system browser (http and https only); replaceable for tests.
void OpenUrl(const std::string& url);
void SetUrlOpenerForTests(std::function<void(const std::string&)> opener);

}  // namespace kelvo

namespace kelvo {

/// Registers this family's component types with the component registry.
void RegisterLeaderboardScreenComponents();

}  // namespace kelvo

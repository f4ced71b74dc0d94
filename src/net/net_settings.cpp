/*
 * Loads the server settings from one JSON text, checks them and keeps the result for the whole
 * program. Get loads on first use and returns the stored copy; Set replaces that copy and Reset
 * drops it, so that the next Get reads again.
 */
#include "net/net_settings.hpp"

#include <fstream>
#include <optional>
#include <sstream>

#include "app/helper.hpp"
#include "platform/json/json_node.hpp"
#include "platform/res/resources.hpp"
#include "platform/store/data_folder.hpp"

namespace kelvo {
namespace {

// Empty means not loaded yet, which differs from loaded without a server: a failed load is kept
// too and not tried again on each Get.
std::optional<NetSettings> g_settings;

std::optional<std::string> ReadOverride() {
  const std::string path = (eng::DataFolder::Path() / NetSettings::kOverrideFile).string();
  std::ifstream in(path, std::ios::binary);
  // A file that is missing or cannot be opened counts as no override, and Load turns to the
  // resource.
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  Helper::Log("server settings: using " + path);
  return text.str();
}

}  // namespace

NetSettings NetSettings::Load() {
  NetSettings s;
  std::optional<std::string> text = ReadOverride();
  // The two sources are not merged. A key left out of the override takes its default rather than
  // the resource's value, and a damaged override does not fall back to the resource.
  if (!text) text = eng::Resources::LoadText(kResourcePath);
  if (!text) {
    Helper::LogError(std::string("server settings: \"") + kResourcePath +
                     "\" not found, no server");
    return s;
  }
  const eng::JSONNode node =
      ResStorage::ParseJson(*text, "server settings", eng::JSONKind::Object, "no server");
  if (node.IsNone()) return s;
  // Trailing slashes are removed because BaseUrl appends "/qlv2?w=" itself. An address of slashes
  // alone becomes empty, meaning no server.
  s.address = node.GetString("address", "");
  while (!s.address.empty() && s.address.back() == '/') s.address.pop_back();
  // rfind with position 0 tests only the start of the text. The comparison is case-sensitive.
  if (!s.address.empty() && s.address.rfind("http://", 0) != 0 &&
      s.address.rfind("https://", 0) != 0) {
    Helper::LogError("server settings: the address must start with http:// or https://, no server");
    s.address.clear();
  }
  s.tokenWord = node.GetString("tokenWord", "");
  const std::int64_t number = node.GetLong("tokenNumber", 0);
  // Accepts 1 to 2,147,483,647; anything else, such as 2,147,483,648 or a negative number, becomes
  // 0 instead of being cut to 32 bits.
  s.tokenNumber = number > 0 && number <= 0x7fffffff ? static_cast<std::uint32_t>(number) : 0;
  s.scoreWord1 = node.GetString("scoreWord1", "");
  s.scoreWord2 = node.GetString("scoreWord2", "");
  s.newsAddress = node.GetString("newsAddress", "");
  s.moreGamesAddress = node.GetString("moreGamesAddress", "");
  s.gamesPage = node.GetString("gamesPage", "");
  return s;
}

const NetSettings& NetSettings::Get() {
  if (!g_settings) g_settings = Load();
  // The reference points into the stored copy: Set changes what it shows and Reset ends its life,
  // so don't hold it across either.
  return *g_settings;
}

void NetSettings::Set(NetSettings settings) { g_settings = std::move(settings); }

void NetSettings::Reset() { g_settings.reset(); }

}  // namespace kelvo

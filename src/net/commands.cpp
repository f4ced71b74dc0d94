/*
 * Turns the answers to the two list requests into a row count and a callback, and builds the score
 * upload, whose query carries the run's numbers both plain and hashed into a key.
 */
#include "net/commands.hpp"

#include "app/helper.hpp"
#include "data/player_model.hpp"
#include "platform/net/url_encode.hpp"

namespace kelvo {

void CmdLogin::OnComplete() {
  NetGetCommand::OnComplete();
  // Reset before the early returns, so an answer without rows reports 0 and not the previous
  // count.
  rowsRead_ = 0;
  if (Payload.IsNone()) return;
  const eng::JSONNode& rows = Payload.Get("top100");
  if (!rows.IsArray()) return;
  for (const eng::JSONNode& row : rows.Elements()) {
    if (row.IsObject() && row.Has("vid")) {
      (void)row.GetString("vid");
      ++rowsRead_;
    }
  }
}

void CmdNews::OnComplete() {
  NetGetCommand::OnComplete();
  const eng::JSONNode& entries = Payload.Get("news");
  if (!entries.IsArray()) {
    // A failed request adds no warning here; only a successful answer lacking the list does.
    if (Success) Helper::LogWarning("news: the answer holds no \"news\" list");
    return;
  }
  if (onEntries_) onEntries_(entries);
}

// Scores 120, loose 1, coins 30 and blocks 4 hash word1 + "120" + word2 + "1.30.4"; order and dots
// are part of the key.
std::string ScoreKey(int scores, int loose, int coins, int blocks, const NetSettings& settings) {
  std::string text = settings.scoreWord1;
  text += std::to_string(scores);
  text += settings.scoreWord2;
  text += std::to_string(loose);
  text += ".";
  text += std::to_string(coins);
  text += ".";
  text += std::to_string(blocks);
  return Net::Md5Sum(text);
}

std::string ScoreUploadParams(const std::string& vid, const std::string& name, const LevelScores& s,
                              const NetSettings& settings) {
  std::string q;
  q += "&vid=" + eng::UrlEncode(vid);
  q += "&s=" + std::to_string(s.Scores);
  q += "&l=" + std::to_string(s.Loose);
  q += "&c=" + std::to_string(s.Coins);
  q += "&b=" + std::to_string(s.Blocks);
  // Takes the same four values as the plain fields above, so both must change together.
  q += "&skey=" + ScoreKey(s.Scores, s.Loose, s.Coins, s.Blocks, settings);
  q += "&n=" + eng::UrlEncode(name);
  return q;
}

void UploadScores(const std::string& vid, const std::string& name, const LevelScores& scores) {
  if (vid.empty()) return;
  Net::Request("save", nullptr, ScoreUploadParams(vid, name, scores, NetSettings::Get()), nullptr);
}

}  // namespace kelvo

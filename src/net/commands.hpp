#pragma once
// The game's server commands: the start-up and leaderboard request "top100",
// the score upload "save" and the news request.
#include <functional>
#include <string>

#include "net/net.hpp"

namespace kelvo {

struct LevelScores;

/// "top100": sent 0.1 s after the data has loaded and on every leaderboard
/// show; its answer brings the server clock. The rows are read and dropped.
class CmdLogin : public NetGetCommand {
 public:
  explicit CmdLogin(std::function<void()> cb) : _cb(std::move(cb)) {}
  std::string GetUrl() override { return "top100"; }
  void OnComplete() override;
  /// Identities read from the last answer (for the log and tests).
  int RowsRead() const { return rowsRead_; }

 private:
  std::function<void()> _cb;  // kept, not called
  int rowsRead_ = 0;
};

/// "news": the entries of the news screen, handed to BannersWnd.
class CmdNews : public NetGetCommand {
 public:
  explicit CmdNews(std::function<void(const eng::JSONNode& entries)> onEntries)
      : onEntries_(std::move(onEntries)) {}
  std::string GetUrl() override { return "news"; }
  void OnComplete() override;

 private:
  std::function<void(const eng::JSONNode&)> onEntries_;
};

/// The score upload's query text ("&vid=...&n=..."), values percent-encoded,
/// with the score key over the plain numbers.
std::string ScoreUploadParams(const std::string& vid, const std::string& name,
                              const LevelScores& scores, const NetSettings& settings);
/// The score key: Md5 of word1, scores, word2, loose, ".", coins, ".", blocks.
std::string ScoreKey(int scores, int loose, int coins, int blocks, const NetSettings& settings);
/// Sends "save" as a direct request without callbacks; nothing without a Vid.
void UploadScores(const std::string& vid, const std::string& name, const LevelScores& scores);

}  // namespace kelvo

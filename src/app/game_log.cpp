#include "app/game_log.hpp"

#include "app/contexts.hpp"
#include "platform/core/log.hpp"

namespace kelvo {

void GameLog::Log(std::string_view text) {
  // The loading scene also switches the engine's ordinary log off; this keeps
  // a publish build quiet even before that scene has woken.
  if (LoadingContext::IsPublishBuild) return;
  eng::Log::Info(text);
}
void GameLog::LogWarning(std::string_view text) { eng::Log::Warning(text); }
void GameLog::LogError(std::string_view text) { eng::Log::Error(text); }

}  // namespace kelvo

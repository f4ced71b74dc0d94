#pragma once
// Helper: the game's shared small functions under the one name the game code
// calls them by (Helper::TimeStamp(), Helper::Log(), Helper::Clone<T>(), ...).
// Each concern has its own header; include only that one where it is enough.
#include "app/command_param.hpp"
#include "app/device_actions.hpp"
#include "app/game_clock.hpp"
#include "app/game_log.hpp"
#include "app/res_storage.hpp"
#include "app/scene_objects.hpp"
#include "app/text_format.hpp"

namespace kelvo {

struct Helper : GameLog, GameClock, CommandParam, TextFormat, DeviceActions, SceneObjects {};

}  // namespace kelvo

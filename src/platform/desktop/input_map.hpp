#pragma once
// Device input to the engine's keys and axes.
#include <SDL.h>

#include "platform/core/input.hpp"

namespace eng::desktop {

/// The engine key for a keyboard key (Key::None for keys the game ignores).
Key KeyFromKeycode(SDL_Keycode k);
/// The engine key for a controller button (Key::None when unmapped).
Key KeyFromPadButton(Uint8 button);
/// A stick value (-32768..32767) to -1..1 with a dead zone around the centre.
float StickValue(Sint16 raw);

}  // namespace eng::desktop

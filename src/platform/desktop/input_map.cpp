/*
 * Translates SDL key codes, controller buttons and raw stick readings into engine values through
 * stateless functions; unmapped input gives Key::None rather than an error.
 */
#include "platform/desktop/input_map.hpp"

#include <cmath>

namespace eng::desktop {

Key KeyFromKeycode(SDL_Keycode k) {
  switch (k) {
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_F11:
      return Key::F11;
    case SDLK_p:
      return Key::P;
    default:
      return Key::None;
  }
}

Key KeyFromPadButton(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return Key::PadA;
    case SDL_CONTROLLER_BUTTON_B:
      return Key::PadB;
    case SDL_CONTROLLER_BUTTON_X:
      return Key::PadX;
    case SDL_CONTROLLER_BUTTON_Y:
      return Key::PadY;
    case SDL_CONTROLLER_BUTTON_START:
      return Key::PadStart;
    case SDL_CONTROLLER_BUTTON_BACK:
      return Key::PadBack;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      // The d-pad shares the arrow keys' values, so code reading keys cannot tell the two apart.
      return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Key::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Key::Down;
    default:
      return Key::None;
  }
}

float StickValue(Sint16 raw) {
  // Worn sticks rest a little off centre; the dead zone keeps them still.
  constexpr float kDead = 0.15f;
  // The negative side has one more step than the positive, so each has its own divisor: -32768
  // gives exactly -1 and 32767 exactly 1.
  float v = raw < 0 ? static_cast<float>(raw) / 32768.0f : static_cast<float>(raw) / 32767.0f;
  float a = std::fabs(v);
  if (a < kDead) return 0;
  // Rescaled so the output starts from 0 at the dead zone's edge instead of jumping to 0.15: a
  // reading of 0.5 becomes 0.35 / 0.85, about 0.41.
  float s = (a - kDead) / (1 - kDead);
  return v < 0 ? -s : s;
}

}  // namespace eng::desktop

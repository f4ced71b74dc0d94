#pragma once
// Where each game layer sits in the one reset of process state
// (eng::StateRegistry): the upper layers reset first.
#include "platform/core/state_registry.hpp"

namespace kelvo::reset_layer {

inline constexpr int kApp = eng::reset_layer::kGame;
inline constexpr int kData = kApp + 100;
inline constexpr int kRun = kApp + 200;
inline constexpr int kNet = kApp + 300;
inline constexpr int kServices = kApp + 400;
inline constexpr int kScreens = kApp + 500;

}  // namespace kelvo::reset_layer

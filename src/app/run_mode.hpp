#pragma once
// The application's run mode: arcade or survival, fixed while it runs.
#include <array>
#include <string_view>

#include "platform/json/enum_names.hpp"

namespace kelvo {

enum class GameRunMode { Arcade = 0, Survive = 1 };

}  // namespace kelvo

template <>
struct eng::EnumNames<kelvo::GameRunMode> {
  static constexpr std::array<std::string_view, 2> names = {"Arcade", "Survive"};
};

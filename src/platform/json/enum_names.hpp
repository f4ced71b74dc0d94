#pragma once
// Enumeration members by name. Data files and the save file name enum
// members by their names; game code gives each enum its table once:
//
//   template <> struct eng::EnumNames<TaskType> {
//     static constexpr std::array<std::string_view, 3> names = {"Coins", "Dodges", "Distance"};
//   };
//
// Names are indexed by the enum's integer value, contiguous from 0.
#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace eng {

template <class E>
struct EnumNames;  // specialised by the code that owns E

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::names.size();
};

/// ASCII comparison without regard to case ("coins" == "Coins").
constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

/// The member's name, or "" for a value outside the table.
template <NamedEnum E>
constexpr std::string_view EnumToName(E value) {
  const auto& names = EnumNames<E>::names;
  const auto i = static_cast<std::size_t>(static_cast<std::underlying_type_t<E>>(value));
  return i < names.size() ? names[i] : std::string_view{};
}

/// The member whose name equals `text` without regard to case; `def` when none does.
template <NamedEnum E>
constexpr E EnumFromName(std::string_view text, E def) {
  const auto& names = EnumNames<E>::names;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (EqualsNoCase(names[i], text))
      return static_cast<E>(static_cast<std::underlying_type_t<E>>(i));
  return def;
}

}  // namespace eng

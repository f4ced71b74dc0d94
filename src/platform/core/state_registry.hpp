#pragma once
// One reset of every process-wide store. A module that keeps static state joins
// the registry beside that state's definition (a namespace-scope ResetEntry in its
// .cpp), so a module linked into a binary is always reset with it and nobody keeps
// a list by hand. Boot, the game binary and every test fixture call ResetAll().
#include <string>
#include <vector>

namespace eng {

/// Reset order: a higher layer resets first, because its stores may still point
/// into the layers below while they are torn down. Ties reset in name order.
namespace reset_layer {
inline constexpr int kEngine = 0;        ///< engine stores: resources, preferences, web requests
inline constexpr int kBackend = 50;      ///< the installed backend's input and clock
inline constexpr int kGame = 100;        ///< the game's layers take kGame and above
inline constexpr int kSceneTree = 1000;  ///< objects: destroyed while every store still stands
}  // namespace reset_layer

class StateRegistry {
 public:
  using ResetFn = void (*)();

  /// Joins the reset; safe during static initialisation. A second join under the
  /// same name replaces the first. Returns true (for namespace-scope joins).
  static bool Add(const char* name, int layer, ResetFn reset);
  /// Puts every store that joined back to the state of a fresh process.
  static void ResetAll();
  /// The joined names in reset order (for tests and --verbose start-up logs).
  static std::vector<std::string> Names();
};

/// Joins the registry at static initialisation: `const eng::ResetEntry kReset{"name",
/// layer, &Store::ResetForTests};` at namespace scope in the store's .cpp.
struct ResetEntry {
  ResetEntry(const char* name, int layer, StateRegistry::ResetFn reset) {
    StateRegistry::Add(name, layer, reset);
  }
};

}  // namespace eng

#pragma once
// Component types by name, so template files can create them.
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Component;

class ComponentRegistry {
 public:
  using Factory = std::unique_ptr<Component> (*)();
  template <class T>
  static void Register() {
    Add(T::kTypeName, [] { return std::unique_ptr<Component>(new T()); });
  }
  static void Add(std::string_view name, Factory f);
  static std::unique_ptr<Component> Create(std::string_view name);
  static bool Has(std::string_view name);
};

/// Registers the engine's own component types (interface, audio, rendering).
void RegisterEngineComponents();

}  // namespace eng

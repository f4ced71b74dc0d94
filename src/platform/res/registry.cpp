/*
 * Holds a single name-to-factory table that Add fills and Create and Has search; adding a name
 * again replaces its factory, and Create returns null for a name not in the table.
 */
#include "platform/res/registry.hpp"

#include <map>
#include <string>

#include "platform/core/component.hpp"

namespace eng {

static std::map<std::string, ComponentRegistry::Factory, std::less<>>& Table() {
  static std::map<std::string, ComponentRegistry::Factory, std::less<>> t;
  return t;
}

void ComponentRegistry::Add(std::string_view name, Factory f) { Table()[std::string(name)] = f; }

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view name) { return Table().count(name) > 0; }

}  // namespace eng

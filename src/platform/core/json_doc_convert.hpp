#pragma once
// A template-file value as the general JSON type: for its text in load
// messages, and for checking the template reader against the general one.
#include <nlohmann/json_fwd.hpp>

#include "platform/core/json_doc.hpp"

namespace eng {

/// The value as a general JSON tree, number kinds kept (defined in fields.cpp).
nlohmann::json ToGeneralJson(const JsonValue& v);

}  // namespace eng

#pragma once
// Content files are JSON: the one adapter between the parser and the format-neutral views that
// field tables read (engine/runtime/ContentValue.hpp).
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/runtime/ContentValue.hpp"

namespace pt {

using Json = nlohmann::json;

// A view of j; j must outlive it.
ContentValue ViewOf(const Json& j);
// Parses text; a malformed file throws ContentError with label, line and column.
Json ParseJson(std::string_view text, const std::string& label);

} // namespace pt

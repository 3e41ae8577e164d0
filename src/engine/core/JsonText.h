#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// The JSON text of a value that may hold text from the save store, the content or the network:
// bytes that are not UTF-8 become U+FFFD instead of throwing.
std::string JsonText(const nlohmann::json& value, int indent = -1);

}

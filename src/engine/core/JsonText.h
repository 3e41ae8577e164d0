#pragma once
#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// The JSON text of a value that may hold text from the save store, the content or the network:
// bytes that are not UTF-8 become U+FFFD instead of throwing.
std::string JsonText(const nlohmann::json& value, int indent = -1);

// Offset of the first bracket or brace that opens nesting level limit + 1, outside strings and
// comments; npos when the text stays within the limit. One pass over the text, before a parser
// (and every walk of its result) would recurse that deep.
size_t JsonNestingPastLimit(const std::string& text, int limit);

}

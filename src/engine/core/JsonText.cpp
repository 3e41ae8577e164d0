/*
 * Writes JSON values as text without failing on bad UTF-8, and measures bracket nesting in raw
 * text with a small state machine that uses no recursion.
 */
#include "engine/core/JsonText.h"

#include <nlohmann/json.hpp>

namespace engine {

std::string JsonText(const nlohmann::json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

size_t JsonNestingPastLimit(const std::string& text, int limit) {
    enum class In { Value, String, Escape, LineComment, BlockComment };
    In in = In::Value;
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (in) {
            case In::String:
                if (c == '\\') in = In::Escape;
                else if (c == '"') in = In::Value;
                break;
            // Skips exactly one character, so an escaped quote does not end the string.
            case In::Escape: in = In::String; break;
            case In::LineComment:
                if (c == '\n') in = In::Value;
                break;
            case In::BlockComment:
                if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
                    in = In::Value;
                    ++i;
                }
                break;
            case In::Value:
                if (c == '"') {
                    in = In::String;
                } else if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
                    in = text[i + 1] == '/' ? In::LineComment : In::BlockComment;
                    ++i;
                } else if (c == '[' || c == '{') {
                    // With limit 2, "[[[" returns 2, the offset of the third bracket.
                    if (++depth > limit) return i;
                } else if (c == ']' || c == '}') {
                    --depth;
                }
                break;
        }
    }
    return std::string::npos;
}

}

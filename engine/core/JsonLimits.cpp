/*
 * Measures nesting with a counter over raw text and with an explicit work list over built values,
 * so neither check uses more call stack as the input gets deeper.
 */
#include "engine/core/JsonLimits.h"

#include <utility>
#include <vector>

namespace eng::json_limits {

bool Check(std::string_view text, size_t maxBytes, std::string& error, size_t maxDepth) {
    // Checked first, so oversized text is refused without being scanned.
    if (text.size() > maxBytes) {
        error = "the JSON text is " + std::to_string(text.size()) + " bytes, more than the limit of " +
                std::to_string(maxBytes);
        return false;
    }
    size_t depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so in "a\"[" the inner quote does not
            // end the string and the bracket stays uncounted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 2, [[1]] passes and [[[1]]] stops at its third bracket.
            if (++depth > maxDepth) {
                error = "the JSON text nests lists and objects deeper than " + std::to_string(maxDepth) +
                        " levels";
                return false;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closing brackets at depth 0 are ignored, which keeps the unsigned counter from
            // wrapping.
            --depth;
        }
    }
    return true;
}

bool DepthWithin(const nlohmann::json& value, size_t maxDepth) {
    std::vector<std::pair<const nlohmann::json*, size_t>> todo{{&value, 0}};
    while (!todo.empty()) {
        auto [v, depth] = todo.back();
        todo.pop_back();
        if (!v->is_structured()) continue;
        // `depth` counts the enclosing containers, so the outermost list is level 1: with a limit
        // of 1, [1] passes and [[1]] fails.
        if (depth + 1 > maxDepth) return false;
        for (const auto& child : *v) todo.emplace_back(&child, depth + 1);
    }
    return true;
}

}  // namespace eng::json_limits

#pragma once
// Bounds for JSON that comes from outside (files, the automation script). The parser's
// own recursion and the memory of a parsed value grow with the nesting and the size of
// the text, so both are checked on the raw text before any parser sees it.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng::json_limits {

// Far deeper than any document of ours, far shallower than what overflows a stack.
constexpr size_t kMaxDepth = 256;

// True when `text` is at most `maxBytes` long and no array or object in it is nested
// deeper than `maxDepth` (brackets inside strings do not count); otherwise false with
// the reason in `error`. The text need not be valid JSON: the parser judges that.
bool Check(std::string_view text, size_t maxBytes, std::string& error, size_t maxDepth = kMaxDepth);

// The same nesting bound for a value that is already built, without recursion.
bool DepthWithin(const nlohmann::json& value, size_t maxDepth = kMaxDepth);

}  // namespace eng::json_limits

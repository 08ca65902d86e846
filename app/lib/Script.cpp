/*
 * Breaks a script line into a command, its raw rest and its words. ParseScriptLine trims the line,
 * cuts the command at the first blank and passes the remainder to SplitWords, whose failure is
 * recorded in the result and does not reject the line.
 */
#include "app/lib/Script.h"

namespace fen {
namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}
}  // namespace

bool SplitWords(const std::string& text, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    const size_t n = text.size();
    while (true) {
        while (i < n && IsBlank(text[i])) ++i;
        if (i >= n) return true;
        std::string word;
        bool quoted = false;
        size_t quoteStart = 0;
        for (; i < n; ++i) {
            char c = text[i];
            if (quoted) {
                if (c == '\\' && i + 1 < n && (text[i + 1] == '"' || text[i + 1] == '\\')) {
                    word += text[++i];
                } else if (c == '"') {
                    quoted = false;
                } else {
                    word += c;
                }
            } else if (c == '"') {
                quoted = true;
                quoteStart = i;
            } else if (IsBlank(c)) {
                break;
            } else {
                word += c;
            }
        }
        // The column counts from 1 within the text passed in, so for a script line it is relative
        // to `rest`: a "b reports column 3.
        if (quoted) {
            error = "unclosed quote at column " + std::to_string(quoteStart + 1);
            return false;
        }
        // A word is stored even when empty, so "" passes an empty argument.
        words.push_back(std::move(word));
    }
}

std::optional<ScriptLine> ParseScriptLine(const std::string& raw) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') return std::nullopt;
    ScriptLine out;
    size_t end = 0;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    out.command = line.substr(0, end);
    out.rest = Trim(line.substr(end));
    // A failed split may leave the words before the open quote, so they are dropped.
    if (!SplitWords(out.rest, out.args, out.wordError)) out.args.clear();
    return out;
}

}  // namespace fen

#pragma once
// One line of a driver script: a command word and its arguments.
//
// Words are separated by blanks. Double quotes keep blanks inside a word
// ("Demo_Main 1"); inside quotes, \" and \\ stand for a quote and a backslash.
// Quoted and bare parts run together as in a shell: a"b c"d is the word `ab cd`.
// Blank lines and lines whose first non-blank character is '#' hold no command.
#include <optional>
#include <string>
#include <vector>

namespace fen {

struct ScriptLine {
    std::string command;
    std::vector<std::string> args;
    // Everything after the command word, trimmed: JSON arguments are read from here,
    // so their quotes never go through the word rules.
    std::string rest;
    // Set when the words could not be split (an unclosed quote); `command` and `rest`
    // are still filled, so commands that take the raw rest keep working.
    std::string wordError;
};

// Nothing for blank and comment lines.
std::optional<ScriptLine> ParseScriptLine(const std::string& line);

// Splits words by the rules above; false and a message on an unclosed quote.
bool SplitWords(const std::string& text, std::vector<std::string>& words, std::string& error);

}  // namespace fen

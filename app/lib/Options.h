#pragma once
// Command-line options of the game binary.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fen {

enum class Language { English, ChineseSimplified };

struct Options {
    bool headless = false;
    std::optional<std::string> drive;  // script file, or "-" for standard input
    std::optional<std::string> dataDir;
    std::optional<uint64_t> seed;
    std::optional<std::string> clock;  // ISO 8601 start of the local wall clock
    std::optional<Language> language;
    std::optional<std::string> settings;
    std::optional<std::string> link;  // app-opening link delivered at launch
    bool help = false;
};

enum class ParseResult { Run, Help, Error };

// Fills `options`; on Error, `error` says which option is wrong and why.
ParseResult ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

std::string UsageText();

}  // namespace fen

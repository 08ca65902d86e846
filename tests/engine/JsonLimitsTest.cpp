// Nesting and size bounds on outside JSON, and the settings file that uses them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace {

// Nested(2) is "[[]]", the smallest valid text of that depth; 0 gives an empty string.
std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonLimits, TextIsCheckedForNestingAndSizeBeforeParsing) {
    struct Case {
        std::string text;
        size_t maxBytes;
        bool ok;
        const char* why;
    };
    // A limit of 1 << 20 bytes is far above the texts it is paired with, so those rows test
    // nesting alone. The rows of blanks test size alone, at the limit of 100 and one above it.
    const Case cases[] = {
        {Nested(256), 1 << 20, true, ""},
        {Nested(257), 1 << 20, false, "deeper than 256 levels"},
        // Objects and lists count alike: 1 + 200 + 1 + 60 levels.
        {"{\"a\":" + std::string(200, '[') + "{\"c\":" + Nested(60) + "}" + std::string(200, ']') + "}",
         1 << 20, false, "deeper than 256"},
        // Siblings do not add up.
        {"[" + Nested(200) + "," + Nested(200) + "]", 1 << 20, true, ""},
        // Brackets in texts, escaped quotes included, are not nesting.
        {"[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]", 1 << 20, true, ""},
        // Closers without openers do not buy depth for later openers.
        {std::string(300, ']') + Nested(257), 1 << 20, false, "deeper than 256"},
        {std::string(101, ' '), 100, false, "101 bytes, more than the limit of 100"},
        {std::string(100, ' '), 100, true, ""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(eng::json_limits::Check(c.text, c.maxBytes, error), c.ok) << c.text.substr(0, 40);
        // An empty `why` is found in any string, so the accepted rows put no demand on the error
        // text.
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

TEST(JsonLimits, ASettingsFileTooDeepOrTooLargeIsRefusedAndChangesNothing) {
    const auto path = std::filesystem::temp_directory_path() / ("fen_settings_" + std::to_string(::getpid()));
    // The first text is not even valid JSON, since an object cannot start with another brace, yet
    // the log must name the depth: the check comes before the parser. The second is well formed
    // and nests once, so only its 2 MiB of text can get it refused.
    const std::pair<std::string, const char*> cases[] = {
        {"{\"a\":" + std::string(100'000, '{') + std::string(100'000, '}') + "}", "deeper than 256"},
        {"{\"a\":\"" + std::string(2 << 20, 'x') + "\"}", "more than the limit"},
    };
    for (const auto& [text, why] : cases) {
        // Settings are shared by the whole process, so a value left from elsewhere could make the
        // Has check below fail.
        eng::Settings::Clear();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before LoadFile opens it.
        std::ofstream(path, std::ios::binary) << text;
        eng::LogCapture log;
        EXPECT_FALSE(eng::Settings::LoadFile(path.string()));
        EXPECT_TRUE(log.Contains(why));
        EXPECT_FALSE(eng::Settings::Has("a"));
    }
    std::ofstream(path, std::ios::binary) << R"({"save":{"key":"k"},"n":5})";
    EXPECT_TRUE(eng::Settings::LoadFile(path.string()));
    // Nested objects are reached by joining their keys with a dot, and the number below comes back
    // as text.
    EXPECT_EQ(eng::Settings::Get("save.key"), "k");
    EXPECT_EQ(eng::Settings::Get("n"), "5");
    eng::Settings::Clear();
    std::filesystem::remove(path);
}

}  // namespace

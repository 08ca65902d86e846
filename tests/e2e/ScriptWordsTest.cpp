// How a driver script line splits into a command and its words, and how the
// command line is read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lib/Options.h"
#include "app/lib/Script.h"

using fen::Language;
using fen::Options;
using fen::ParseOptions;
using fen::ParseResult;
using fen::ParseScriptLine;

namespace {

// One row of the table: the raw script text, then the command and arguments the parser must make
// of it. The arguments leave out the command word and have their quotes and escapes already
// resolved.
struct WordCase {
    std::string line;
    std::string command;
    std::vector<std::string> args;
};

TEST(ScriptWords, QuotesKeepBlanksAndRunTogetherWithBareText) {
    // Only blanks outside quotes split words. In Canvas/"Gun 3"/Icon the quotes open and close
    // inside one word, so the result is the single argument Canvas/Gun 3/Icon. An empty pair of
    // quotes still counts as one empty argument, and a trailing carriage return is dropped, so
    // lines with Windows endings parse alike.
    const std::vector<WordCase> cases = {
        {"until-scene \"Demo_Main 1\" 5", "until-scene", {"Demo_Main 1", "5"}},
        {"get \"GameManager/Player/Main Camera\"", "get", {"GameManager/Player/Main Camera"}},
        {"drag Canvas/A \"Canvas/Slot 2\"", "drag", {"Canvas/A", "Canvas/Slot 2"}},
        {"get Canvas/\"Gun 3\"/Icon", "get", {"Canvas/Gun 3/Icon"}},
        {"get \"say \\\"hi\\\"\"", "get", {"say \"hi\""}},
        {"get \"back\\\\slash\"", "get", {"back\\slash"}},
        {"get a\\b", "get", {"a\\b"}},  // a backslash outside quotes is plain text
        {"get \"\"", "get", {""}},
        {"  frames\t 3   ", "frames", {"3"}},
        {"frames 3\r", "frames", {"3"}},
        {"scene", "scene", {}},
    };
    for (const auto& c : cases) {
        auto line = ParseScriptLine(c.line);
        // Guards the dereferences below: a line without a command yields an empty result.
        ASSERT_TRUE(line) << c.line;
        EXPECT_EQ(line->command, c.command) << c.line;
        EXPECT_EQ(line->args, c.args) << c.line;
        EXPECT_TRUE(line->wordError.empty()) << c.line;
    }
}

TEST(ScriptWords, BlankAndCommentLinesHoldNoCommand) {
    // The last text shows that a comment needs no blank after its # sign.
    for (std::string text : {"", "   ", "\t\r", "# a comment", "   # indented comment", "#frames 3"})
        EXPECT_FALSE(ParseScriptLine(text)) << "[" << text << "]";
}

TEST(ScriptWords, UnclosedQuoteIsReportedWithItsColumn) {
    auto line = ParseScriptLine("get \"Canvas/Open");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->command, "get");
    // The quote is the fifth character of the line, yet the column is 1: it is counted from 1 in
    // the text after the command.
    EXPECT_NE(line->wordError.find("unclosed quote at column 1"), std::string::npos) << line->wordError;
}

TEST(ScriptWords, JsonArgumentIsTheRawRestOfTheLine) {
    // Quotes with an odd escape would not survive the word rules; the rest does.
    auto line = ParseScriptLine("set-save   {\"nick\": \"a \\\"b\", \"coins\": 5}  ");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->command, "set-save");
    // Blanks around the JSON are trimmed, while those inside it and the backslashes stay as typed.
    EXPECT_EQ(line->rest, "{\"nick\": \"a \\\"b\", \"coins\": 5}");
}

struct OptionCase {
    std::vector<std::string> args;
    ParseResult result;
    std::string errorPart;  // for errors
};

TEST(CommandLine, BadOptionsAreNamed) {
    // The seed 18446744073709551616 is 2^64, one more than 64 unsigned bits hold, and -1 must be
    // refused, not wrapped round. 2023 is no leap year, so its 29 February has the right shape but
    // is no date.
    const std::vector<OptionCase> cases = {
        {{"--frobnicate"}, ParseResult::Error, "unknown option --frobnicate"},
        {{"stray"}, ParseResult::Error, "unexpected argument \"stray\""},
        {{"--drive"}, ParseResult::Error, "--drive needs a value"},
        {{"--seed", "12x"}, ParseResult::Error, "--seed needs a whole number"},
        {{"--seed", "-1"}, ParseResult::Error, "--seed needs a whole number"},
        {{"--seed", "18446744073709551616"}, ParseResult::Error, "--seed needs a whole number"},
        {{"--language", "fr"}, ParseResult::Error, "--language takes en or zh"},
        {{"--clock", "yesterday"}, ParseResult::Error, "--clock: \"yesterday\" is not an ISO 8601"},
        {{"--clock", "2023-02-29T10:00:00"}, ParseResult::Error, "is not an ISO 8601"},
        {{"--headless=yes"}, ParseResult::Error, "--headless takes no value"},
        {{"--data-dir", ""}, ParseResult::Error, "--data-dir needs a folder"},
        {{"--help"}, ParseResult::Help, ""},
        {{"-h"}, ParseResult::Help, ""},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so nothing an earlier row stored can affect the next.
        Options o;
        std::string error;
        EXPECT_EQ(ParseOptions(c.args, o, error), c.result) << c.args[0];
        // The help rows have an empty errorPart, which is found in any string, so only their
        // result counts.
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.args[0] << ": " << error;
    }
}

TEST(CommandLine, EveryOptionReachesItsField) {
    // Covers both ways to give a value, joined with = and as the next argument, and a lone - as a
    // value. The seed is 2^64 - 1, the largest accepted, and would lose digits on a detour through
    // a double.
    Options o;
    std::string error;
    ASSERT_EQ(ParseOptions({"--headless", "--drive", "-", "--data-dir=/tmp/d", "--seed", "18446744073709551615",
                            "--clock", "2024-05-01T08:30:00", "--language", "zh", "--settings", "s.json"},
                           o, error),
              ParseResult::Run)
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.drive, "-");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.clock, "2024-05-01T08:30:00");
    EXPECT_EQ(o.language, Language::ChineseSimplified);
    EXPECT_EQ(o.settings, "s.json");
}

}  // namespace

// Amount texts: two decimals, the suffix bands K..Y with their single-precision bounds,
// the reading of table prices, and the same answers whatever the process locale.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

#include "merge/AmountFormat.h"
#include "merge/ComposeGameController.h"

namespace {

struct FormatCase {
    double money;
    const char* text;
};

const FormatCase kFormats[] = {
    {0, "0.00"},
    {999.994, "999.99"},
    {12.5, "12.50"},
    {1000, "1.00K"},
    {999999, "1000.00K"},
    {1500, "1.50K"},
    {1e6, "1.00M"},
    {2.5e9, "2.50B"},
    {999999995903.0, "1000.00B"},
    {999999999999.0, "1.00T"},  // past the float bound of "B"
    {1e15, "1.00P"},
    {1e18, "1.00E"},
    {1e21, "1000.00E"},  // the float bound of "E" lies above 10^21
    {1.1e21, "1.10Z"},
    {1e24, "1000.00Z"},
    {1.1e24, "1.10Y"},
    {1e27, "1000.00Y"},
    {-1500, "-1500.00"},  // below 1000: no suffix
};

TEST(AmountFormat, GetStringWritesTwoDecimalsInTheFirstBandThatHoldsTheValue) {
    for (const auto& c : kFormats) EXPECT_EQ(merge::GetString(c.money), c.text) << c.money;
}

struct ParseCase {
    const char* text;
    double value;
};

const ParseCase kParses[] = {
    {"250", 250},
    {"1.5K", 1500},
    {"100.00", 100},
    {"2T", 1999999991808.0},  // the single-precision trillion
    {"3.28P", 3.28 * 999999986991104.0},
    {"4.05B", 4.05e9},
    {"1.00M", 1e6},
    {" 12.5 ", 12.5},
};

TEST(AmountFormat, GetDoubleReadsTheSuffixMultiplier) {
    for (const auto& c : kParses) EXPECT_DOUBLE_EQ(merge::GetDouble(c.text), c.value) << c.text;
}

TEST(AmountFormat, TextsThatDoNotParseReadAsZero) {
    for (const char* bad : {"", "K", "abc", "1,5K", "1.5.5"}) EXPECT_EQ(merge::GetDouble(bad), 0) << bad;
}

TEST(AmountFormat, AnswersDoNotDependOnTheProcessLocale) {
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "ru_RU.UTF-8"})
        if (std::setlocale(LC_ALL, name)) {
            comma = name;
            break;
        }
    if (!comma) GTEST_SKIP() << "no comma-decimal locale installed";
    EXPECT_EQ(merge::GetString(1234.5), "1.23K");
    EXPECT_EQ(merge::GetString(12.5), "12.50");
    EXPECT_DOUBLE_EQ(merge::GetDouble("1.5K"), 1500);
    std::setlocale(LC_ALL, "C");
}

// A C++ locale with a comma decimal point, installed as the global one: streams made
// afterwards take it, so text made or read through streams would change with it.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(AmountFormat, AnswersDoNotDependOnTheGlobalStreamLocale) {
    std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    EXPECT_EQ(merge::GetString(1234.5), "1.23K");
    EXPECT_EQ(merge::GetString(999.5), "999.50");
    EXPECT_DOUBLE_EQ(merge::GetDouble("1.5K"), 1500);
    EXPECT_DOUBLE_EQ(merge::GetDouble("100.00"), 100);
    std::locale::global(before);
}

TEST(AmountFormat, HelpersWorkWithoutAMergeController) {
    ASSERT_EQ(ComposeGameController::Instance(), nullptr);
    EXPECT_EQ(ComposeGameController::GetString(1000), "1.00K");
    EXPECT_DOUBLE_EQ(ComposeGameController::GetDouble("2K"), 2000);
    for (int id : {0, 1, 49, 50}) {
        EXPECT_EQ(ComposeGameController::GetImageId(id, true), id);
        EXPECT_EQ(ComposeGameController::GetImageId(id, false), id);
    }
}

}  // namespace

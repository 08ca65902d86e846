/*
 * Pins down the exact JSON that analytics records turn into, and the conditions under which they
 * are written. Records are plain objects that take the player's level when they are constructed,
 * have their fields filled in and are then serialised in a fixed order. Most tests set the level
 * or the language through the shared fixture and compare text. The last two drive the log manager
 * component, which writes to the platform log only in the Chinese version and sets its gun variant
 * on the first frame.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "ServiceFixture.h"
#include "platform/PlatformLog.h"
#include "services/AnalyticsRecords.h"
#include "services/AppLogManager.h"

using namespace fen;
using fen::testing::ServiceFixture;

namespace {
// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
struct AnalyticsRecordsTest : ServiceFixture {};

// Wraps a record type in a function without one, so different records fit in the same table. The
// record is built when the function is called, not when the table is made, so it takes the level
// of that moment. R must be named by the caller, because it can't be deduced from a lambda.
template <class R>
std::function<std::string()> Json(std::function<void(R&)> fill) {
    return [fill] {
        R r;
        fill(r);
        return RecordJsonText(r);
    };
}
}  // namespace

TEST_F(AnalyticsRecordsTest, RecordsWriteLevFirstThenTheirFieldsInOrder) {
    // Appears as the lev of every row below, although no row sets it.
    maxGunLevel = 12;
    struct Case {
        const char* record;
        std::function<std::string()> json;
        const char* expected;
    };
    // Fields that are left alone are still written: texts as null and numbers as 0. The fresh
    // gt_end_play row shows an exception, where passed starts as "no".
    const Case cases[] = {
        {"gt_log_in", Json<gt_log_in>([](auto&) {}), R"({"lev":12})"},
        {"gt_ad_request", Json<gt_ad_request>([](auto& r) {
             r.ad_type = "激励视频";
             r.code_id = 945;
         }),
         R"({"lev":12,"ad_type":"激励视频","code_id":945})"},
        {"gt_ad_send", Json<gt_ad_send>([](auto& r) {
             // Leaves ad_type unset on purpose: it keeps its place between lev and code_id as null
             // instead of being left out.
             r.code_id = 1;
             r.ad_code = "ok";
         }),
         R"({"lev":12,"ad_type":null,"code_id":1,"ad_code":"ok"})"},
        {"gt_ad_button_show", Json<gt_ad_button_show>([](auto& r) {
             r.ad_type = "激励视频";
             r.ad_position = "购买枪械免费";
             r.ad_position_type = "解锁物品";
             r.code_id = 7;
         }),
         R"({"lev":12,"ad_type":"激励视频","ad_position":"购买枪械免费","ad_position_type":"解锁物品","code_id":7})"},
        {"gt_ad_button_click", Json<gt_ad_button_click>([](auto&) {}),
         R"({"lev":12,"ad_type":null,"ad_position":null,"ad_position_type":null,"code_id":0})"},
        {"gt_ad_show", Json<gt_ad_show>([](auto& r) { r.ad_code = "c"; }),
         R"({"lev":12,"ad_type":null,"ad_position":null,"ad_position_type":null,"code_id":0,"ad_code":"c"})"},
        {"gt_ad_show_end", Json<gt_ad_show_end>([](auto& r) { r.result = "success"; }),
         R"({"lev":12,"ad_type":null,"ad_position":null,"ad_position_type":null,"code_id":0,"result":"success"})"},
        {"gt_levelup", Json<gt_levelup>([](auto& r) {
             r.get_exp = 30;
             r.method = "合成";
             r.aflev = 4;
         }),
         R"({"lev":12,"get_exp":30,"method":"合成","aflev":4})"},
        {"gt_guide", Json<gt_guide>([](auto& r) {
             r.guide_id = 3;
             r.guide_name = "合成";
         }),
         R"({"lev":12,"guide_id":3,"guide_name":"合成"})"},
        {"gt_start_play", Json<gt_start_play>([](auto& r) {
             r.ectype_type = "闯关模式";
             r.ectype_id = 9;
         }),
         R"({"lev":12,"ectype_type":"闯关模式","ectype_id":9})"},
        {"gt_end_play (fresh)", Json<gt_end_play>([](auto&) {}),
         R"({"lev":12,"ectype_type":null,"ectype_id":0,"result":null,"duration":0,"kill_num":0,"passed":"no"})"},
        {"gt_revive", Json<gt_revive>([](auto& r) {
             // The stage id is not set here, so it is written as 0 between the two texts.
             r.ectype_type = "无尽模式";
             r.method = "视频";
         }),
         R"({"lev":12,"ectype_type":"无尽模式","ectype_id":0,"method":"视频"})"},
        {"gt_get_coins", Json<gt_get_coins>([](auto& r) {
             r.coin_type = "宝石";
             r.method = "击杀龙奖励";
             r.coin_num = 500;
             r.coin_left = 510;
         }),
         R"({"lev":12,"coin_type":"宝石","method":"击杀龙奖励","coin_num":500,"coin_left":510})"},
        {"gt_cost_coins", Json<gt_cost_coins>([](auto& r) {
             r.coin_type = "金币";
             // 3.9e12 is far above the largest 32-bit value, so 2147483647 is written instead.
             r.coin_num = SaturatingInt32(3.9e12);
             // Negative amounts within the range pass through as they are; -1 is not raised to 0.
             r.coin_left = SaturatingInt32(-1.0);
         }),
         R"({"lev":12,"coin_type":"金币","method":null,"coin_num":2147483647,"coin_left":-1})"},
        {"gt_get_item", Json<gt_get_item>([](auto& r) { r.item_num = 1; }),
         R"({"lev":12,"item_type":null,"item_name":null,"method":null,"item_num":1})"},
        {"gt_shoptrade", Json<gt_shoptrade>([](auto& r) {
             r.shop_type = "s";
             r.coin_num = 2;
         }),
         R"({"lev":12,"shop_type":"s","item_type":null,"item_name":null,"item_num":0,"coin_type":null,"coin_num":2})"},
        {"gt_button_click", Json<gt_button_click>([](auto& r) {
             r.method = "m";
             r.position = "p";
         }),
         R"({"lev":12,"method":"m","position":"p"})"},
    };
    // The serialising happens here, after the level was set, and the record name labels a failure.
    for (const auto& c : cases) EXPECT_EQ(c.json(), c.expected) << c.record;
}

TEST_F(AnalyticsRecordsTest, LevIsTakenWhenTheRecordIsMade) {
    maxGunLevel = 12;
    gt_log_in r;
    // Changing the level after construction must not alter a record that already exists, so lev
    // stays at 12.
    maxGunLevel = 13;
    EXPECT_EQ(r.lev, 12);
}

// Converting a double that does not fit into a 32-bit integer is undefined in C++, so the limits
// have to be applied before the cast.
TEST(SaturatingInt32, TruncatesTowardZeroWithinTheRange) {
    struct Case {
        double in;
        int32_t out;
    };
    // Fractions are cut off and not rounded: -125.9 gives -125. One step past either end,
    // 2147483648 or -2147483649, gives the nearest limit, as do 1e300 and minus infinity. NaN has
    // no nearest limit and becomes 0.
    const Case cases[] = {
        {125.9, 125},
        {-125.9, -125},
        {2147483646.7, 2147483646},
        {2147483648.0, std::numeric_limits<int32_t>::max()},
        {1e300, std::numeric_limits<int32_t>::max()},
        {-2147483649.0, std::numeric_limits<int32_t>::min()},
        {-std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::min()},
        {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SaturatingInt32(c.in), c.out) << c.in;
}

TEST_F(AnalyticsRecordsTest, TheSinkWritesJsonOnlyInTheChineseVersion) {
    auto* app = eng::GameObject::Create("LogManagers")->AddComponent<AppLogManager>();
    gt_guide r;
    r.guide_id = 2;
    // The language is looked at when the record is sent, so one record can serve both halves of
    // the test.
    chinese = false;
    app->CallAppLog(r);
    EXPECT_TRUE(plat::PlatformLog::Entries().empty()) << "the English version does nothing";

    chinese = true;
    app->CallAppLog(r);
    ASSERT_EQ(plat::PlatformLog::Entries().size(), 1u);
    // The entry nests the record under json next to its type name. Its lev is 1 because this test
    // leaves the level as the fixture provides it.
    EXPECT_EQ(plat::PlatformLog::Entries()[0].dump(),
              R"({"kind":"record","type":"gt_guide","json":{"lev":1,"guide_id":2,"guide_name":null}})");
}

TEST_F(AnalyticsRecordsTest, TheGunVariantIsAOnTheFirstFrameWhateverWasSetBefore) {
    auto* app = eng::GameObject::Create("LogManagers")->AddComponent<AppLogManager>();
    // The instance can be reached as soon as the component is added, before any frame has run.
    EXPECT_EQ(&AppLogManager::Instance(), app);
    // Set before the first frame, to show that the start of the component overwrites it.
    app->GunAbcVersion = "C";
    engine.StepFrames(1);
    EXPECT_EQ(app->GunAbcVersion, "A");
    // This variant is separate from the gun variant: it takes the value it is given and is not
    // forced to A.
    app->GetAb("B");
    EXPECT_EQ(app->AbVersion, "B");
    EXPECT_EQ(app->CallGetAbTest("anything"), "A");
}

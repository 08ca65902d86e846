#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ServiceFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "services/AdjustEventID.h"
#include "services/LogServerManager.h"

using namespace fen;
using fen::testing::ServiceFixture;
using Params = std::vector<std::pair<std::string, std::string>>;

namespace {

struct SenderCase {
    const char* method;
    std::function<void(LogServerManager&)> send;
    const char* key;
    Params params;
};

Params Ad(const char* label) { return {{"id", label}, {"type", "1"}}; }
Params Guide(const char* id, const char* name) { return {{"id", id}, {"name", name}}; }

const std::vector<SenderCase>& Senders() {
    static const std::vector<SenderCase> cases = {
        {"LogEnterFirst", [](auto& m) { m.LogEnterFirst(); }, "open", {}},
        {"PurchaseFailed", [](auto& m) { m.PurchaseFailed(); }, "pay_fail", {}},
        {"TX_IAP",
         [](auto& m) { m.TX_IAP("2.99", "ads_package", "去广告", "ads_package"); },
         "payment",
         {{"value", "2.99"}, {"id", "ads_package"}, {"name", "去广告"}, {"order_id", "ads_package"}}},
        {"LogTaskGet1", [](auto& m) { m.LogTaskGet1(); }, "quest_complete", Guide("1", "广告任务")},
        {"LogTaskGet2", [](auto& m) { m.LogTaskGet2(); }, "quest_complete", Guide("2", "合成任务")},
        {"LogBeginXinShou", [](auto& m) { m.LogBeginXinShou(); }, "guide_step", Guide("1", "开始战斗")},
        {"LogXinShouGuai1", [](auto& m) { m.LogXinShouGuai1(); }, "guide_step", Guide("2", "僵尸1")},
        {"LogXinShouGuai2", [](auto& m) { m.LogXinShouGuai2(); }, "guide_step", Guide("3", "僵尸2")},
        {"LogXinShouGuai3", [](auto& m) { m.LogXinShouGuai3(); }, "guide_step", Guide("4", "僵尸3")},
        {"LogJiaoChengBattle", [](auto& m) { m.LogJiaoChengBattle(); }, "guide_step", Guide("5", "完成战斗")},
        {"LogBeginXinShouCompose", [](auto& m) { m.LogBeginXinShouCompose(); }, "guide_step",
         Guide("6", "开始合成")},
        {"LogJiaoChengBuy1", [](auto& m) { m.LogJiaoChengBuy1(); }, "guide_step", Guide("7", "快捷购买")},
        {"LogXinShouCompose", [](auto& m) { m.LogXinShouCompose(); }, "guide_step", Guide("8", "合成")},
        {"LogXinShouGet2Gun", [](auto& m) { m.LogXinShouGet2Gun(); }, "guide_step", Guide("9", "领取2级枪")},
        {"LogJiaoChengCompose", [](auto& m) { m.LogJiaoChengCompose(); }, "guide_step",
         Guide("10", "全部完成")},
        {"LogQianDaoDouble", [](auto& m) { m.LogQianDaoDouble(); }, "ad", Ad("签到双倍")},
        {"LogZhuanPanFree", [](auto& m) { m.LogZhuanPanFree(); }, "ad", Ad("免费转盘")},
        {"LogLiXianDouble", [](auto& m) { m.LogLiXianDouble(); }, "ad", Ad("离线双倍")},
        {"LogKongTouFree", [](auto& m) { m.LogKongTouFree(); }, "ad", Ad("空投")},
        {"LogLevelUpDouble", [](auto& m) { m.LogLevelUpDouble(); }, "ad", Ad("升级双倍")},
        {"LogJiaSuFree", [](auto& m) { m.LogJiaSuFree(); }, "ad", Ad("加速")},
        {"LogStoreFree", [](auto& m) { m.LogStoreFree(); }, "ad", Ad("买枪")},
        {"LogReSpawn", [](auto& m) { m.LogReSpawn(); }, "ad", Ad("复活关卡")},
        {"LogEndlessReSpawn", [](auto& m) { m.LogEndlessReSpawn(); }, "ad", Ad("复活无尽")},
        {"LogBattleDouble", [](auto& m) { m.LogBattleDouble(); }, "ad", Ad("关卡三倍")},
        {"LogEndlessBattleDouble", [](auto& m) { m.LogEndlessBattleDouble(); }, "ad", Ad("无尽双倍")},
        {"LogGunUnlockFree", [](auto& m) { m.LogGunUnlockFree(); }, "ad", Ad("新枪奖励")},
        {"LogGunLevelUpFree", [](auto& m) { m.LogGunLevelUpFree(); }, "ad", Ad("买后升级枪")},
        {"LogUseDefense", [](auto& m) { m.LogUseDefense(); }, "ad", Ad("盾关卡")},
        {"LogEndlessUseDefense", [](auto& m) { m.LogEndlessUseDefense(); }, "ad", Ad("盾无尽")},
        {"LogUseJiLiGun", [](auto& m) { m.LogUseJiLiGun(); }, "ad", Ad("枪关卡")},
        {"LogEndlessUseJiLiGun", [](auto& m) { m.LogEndlessUseJiLiGun(); }, "ad", Ad("枪无尽")},
        {"LogAddTiLi", [](auto& m) { m.LogAddTiLi(); }, "ad", Ad("获得体力")},
        {"LogGetCunQianReward", [](auto& m) { m.LogGetCunQianReward(); }, "ad", Ad("金猪奖励")},
        {"LogDailyAdGift", [](auto& m) { m.LogDailyAdGift(); }, "ad", Ad("每日广告")},
    };
    return cases;
}

struct AttributionTest : ServiceFixture {
    LogServerManager* manager = nullptr;
    AttributionTest() { manager = eng::GameObject::Create("LogManagers")->AddComponent<LogServerManager>(); }
};

}  // namespace

TEST_F(AttributionTest, EverySenderSendsItsKeyWithItsParametersInOrder) {
    for (const auto& c : Senders()) {
        SCOPED_TRACE(c.method);
        size_t before = Tracked().size();
        c.send(*manager);
        ASSERT_EQ(Tracked().size(), before + 1);
        EXPECT_EQ(Tracked().back().token(), AdjustEventID::DefaultToken(c.key));
        EXPECT_EQ(Tracked().back().parameters(), c.params);
    }
}

TEST_F(AttributionTest, StageStartCarriesTheCampaignLevel) {
    nowLevel = 17;
    manager->LogStartBattle();
    ASSERT_EQ(Tracked().size(), 1u);
    EXPECT_EQ(Tracked()[0].token(), "q4hw6t");
    EXPECT_EQ(Tracked()[0].parameters(), (Params{{"id", "17"}}));
}

TEST_F(AttributionTest, StageEndReportsTimeResultAndNextStage) {
    struct Case {
        const char* what;
        std::optional<double> startedAt;  // local seconds; none without a level driver
        int value;
        Params expected;
    };
    const Case cases[] = {
        {"cleared 125.9 s after the start",
         5000.0 - 125.9,
         3,
         {{"id", "12"}, {"next_stage_id", "12"}, {"time", "125"}, {"result", "3"}}},
        {"died after 40 s",
         5000.0 - 40.0,
         0,
         {{"id", "12"}, {"next_stage_id", "121"}, {"time", "40"}, {"result", "0"}}},
        {"no level driver (tutorial battle)",
         std::nullopt,
         0,
         {{"id", "12"}, {"next_stage_id", "121"}, {"time", "0"}, {"result", "0"}}},
        {"clock set back: negative time kept",
         5000.0 + 30.5,
         3,
         {{"id", "12"}, {"next_stage_id", "12"}, {"time", "-30"}, {"result", "3"}}},
        {"absurd start saturates",
         -1e12,
         3,
         {{"id", "12"}, {"next_stage_id", "12"}, {"time", "2147483647"}, {"result", "3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        levelStart = c.startedAt;
        manager->LogMissionPassEvent("12", c.value);
        EXPECT_EQ(Tracked().back().token(), "d9jv5r");
        EXPECT_EQ(Tracked().back().parameters(), c.expected);
        EXPECT_EQ(manager->levelTime, 0);
    }
}

TEST_F(AttributionTest, TokensComeFromTheSettingsWithTheShippedDefaults) {
    const AdjustEventID::Table shipped = {
        {"ad", "p7rk2d"},
        {"deeplink", "w4jmx9"},
        {"guide_step", "t5cq7e"},
        {"item_change", "r9fu2b"},
        {"money_change", "j3vw8q"},
        {"open", "y6dk4m"},
        {"pay_fail", "e2xp7w"},
        {"payment", "u8gz3c"},
        {"quest_complete", "b5ry9k"},
        {"set_player_id", "f7mc2u"},
        {"stage_start", "q4hw6t"},
        {"stage_end", "d9jv5r"},
    };
    EXPECT_EQ(AdjustEventID::eventdic(), shipped);

    AdjustEventID::Reset();
    eng::Settings::Set("attribution.token.open", "zz11yy");
    manager->LogEnterFirst();
    EXPECT_EQ(Tracked().back().token(), "zz11yy");
    AdjustEventID::Reset();
}

TEST_F(AttributionTest, WithoutAManagerSendersStillWorkAndWarnOnce) {
    eng::Object::Destroy(manager->gameObject());
    engine.StepFrames(1);
    ASSERT_FALSE(LogServerManager::HasInstance());
    eng::LogCapture log;
    LogServerManager::Instance().LogEnterFirst();
    LogServerManager::Instance().LogTaskGet1();
    EXPECT_EQ(Tracked().size(), 2u);
    EXPECT_EQ(log.Count("used before it exists"), 1u);
}

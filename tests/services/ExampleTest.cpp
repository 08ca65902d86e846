// The second ad network's manager: its two slots, their loads and reloads, the show
// records, every close granting, and the super slot's reward going to the super panel.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "platform/SecondAdNetwork.h"
#include "services/Example.h"
#include "services/MonetisationFixture.h"

using namespace fen;
using fen::testing::MonetisationFixture;
using E = ComEventTypeEnum;

namespace {

struct ExampleTest : MonetisationFixture {
    Example* ads = nullptr;
    ExampleTest() {
        LanguageManager::isChineseVersion = true;  // the records reach the sink only then
        ads = eng::GameObject::Create("AdManagers")->AddComponent<Example>();
        engine.StepFrames(1);
    }
    void LoadBoth() {
        ads->LoadRewardAd();
        Seconds(1.3);  // the super slot's first load is one second after start-up
        ASSERT_TRUE(ads->getVideo);
        ASSERT_TRUE(ads->getSuperVideo);
    }
};

}  // namespace

TEST_F(ExampleTest, TheSuperSlotStartsLoadingOnTheFirstFrameAndTheNormalOneWaitsToBeAsked) {
    EXPECT_EQ(plat::SecondAdNetwork::loadsAsked(), 0);
    Seconds(1.1);
    EXPECT_EQ(plat::SecondAdNetwork::loadsAsked(), 1);
    engine.StepFrames(5);
    EXPECT_TRUE(ads->getSuperVideo);
    EXPECT_FALSE(ads->getVideo);
    EXPECT_EQ(plat::SecondAdNetwork::permissionRequests(), 1);

    auto requests = Records("gt_ad_request");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["code_id"], 924542350);
    EXPECT_EQ(requests[0]["ad_type"], "激励视频");
    auto sends = Records("gt_ad_send");
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0]["ad_code"], "");

    eng::LogCapture log;
    ads->LoadSuperRewardAd();  // refused while the slot holds a video
    EXPECT_TRUE(log.Contains("超级广告已经加载"));
    EXPECT_EQ(plat::SecondAdNetwork::loadsAsked(), 1);
}

TEST_F(ExampleTest, WithNothingLoadedTheButtonShowsTheTipAndOneClickRecord) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online);
        tips.clear();
        const size_t clicks = Records("gt_ad_button_click").size();
        eng::Application::SetInternetReachability(online ? eng::NetworkReachability::ViaLocalArea
                                                         : eng::NetworkReachability::NotReachable);
        ads->ShowSuperRewardAd();
        EXPECT_EQ(tips, std::vector<std::string>{online ? "广告还未就绪..." : "请检查网络"});
        EXPECT_EQ(Records("gt_ad_button_click").size(), clicks + 1);
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
        EXPECT_FALSE(ads->isPlaySuperVideo);
        EXPECT_FALSE(ads->getSuperVideo);
    }
}

TEST_F(ExampleTest, EveryCloseGrantsWhateverTheVideoDid) {
    for (const char* order : {"normal", "closed-early", "error"}) {
        SCOPED_TRACE(order);
        heard.clear();
        eng::Settings::Set("ads.second.order", order);
        ads->LoadRewardAd();
        Seconds(1.3);
        ASSERT_TRUE(ads->getVideo);
        // Keep the super slot out of the way: it would be preferred.
        ads->getSuperVideo = false;
        gm->WhitchAd = 16;
        ads->ShowRewardAd(16);
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
        EXPECT_FALSE(musicPlaying());
        engine.StepFrames(12);
        EXPECT_EQ(heard, std::vector<E>{E::DailyAdGift});
        EXPECT_EQ(AdLabels().back(), "每日广告");
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
        EXPECT_TRUE(musicPlaying());
        EXPECT_FALSE(ads->isPlayVideo);
        EXPECT_EQ(ads->rewardAd, nullptr);
    }
}

TEST_F(ExampleTest, TheSuperVideoRewardsTheSuperPanelAndNotTheSignInPanel) {
    Seconds(1.3);
    ASSERT_TRUE(ads->getSuperVideo);
    save().WatchAdTimes = 2;
    gm->WhitchAd = 1;  // as the super-reward panel asks
    ads->ShowSuperRewardAd();
    EXPECT_TRUE(ads->isPlaySuperVideo);
    EXPECT_FALSE(ads->getSuperVideo);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
    engine.StepFrames(12);
    EXPECT_EQ(heard, std::vector<E>{E::SuperRewardCallBack});
    EXPECT_EQ(AdLabels(), std::vector<std::string>{"签到双倍"});
    EXPECT_EQ(save().WatchAdTimes, 3);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_FALSE(ads->isPlaySuperVideo);

    const int loads = plat::SecondAdNetwork::loadsAsked();
    Seconds(1.1);  // the slot loads again one second after the close
    EXPECT_EQ(plat::SecondAdNetwork::loadsAsked(), loads + 1);
}

TEST_F(ExampleTest, ShowRecordsCarryThePlacementsPositionToTheEndOfTheVideo) {
    LoadBoth();
    gm->WhitchAd = 3;
    ads->ShowRewardAd(3);  // both loaded: the super video is preferred
    EXPECT_TRUE(ads->isPlaySuperVideo);
    EXPECT_TRUE(ads->getVideo);
    auto shows = Records("gt_ad_show");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0]["ad_position"], "离线收益双倍");
    EXPECT_EQ(shows[0]["ad_position_type"], "多倍奖励");
    EXPECT_EQ(shows[0]["code_id"], 923351449);
    EXPECT_EQ(shows[0]["ad_code"], "");
    engine.StepFrames(12);
    auto ends = Records("gt_ad_show_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["ad_position"], "离线收益双倍");
    EXPECT_EQ(ends[0]["code_id"], 924542350);
    EXPECT_EQ(ends[0]["result"], "success");

    // Endless runs have their own positions; code 16 names the gift row.
    gm->isWuJin = true;
    ads->ShowRewardAd(9);
    EXPECT_EQ(Records("gt_ad_show").back()["ad_position"], "无尽奖励双倍");
    engine.StepFrames(12);
    EXPECT_EQ(Records("gt_ad_show_end").back()["ad_position"], "无尽奖励双倍");
    Example::DailyAdIndex() = [] { return 4; };
    ads->ShowRewardAd(16);
    EXPECT_EQ(Records("gt_ad_button_click").back()["ad_position"], "每日礼物奖励4");
    Example::DailyAdIndex() = nullptr;
}

TEST_F(ExampleTest, AFailedLoadIsRecordedWithItsCodeAndTriedAgainEverySecond) {
    eng::Settings::Set("ads.second.fill", "load-error");
    eng::Settings::Set("ads.second.errorCode", "40025");
    Seconds(1.2);
    EXPECT_EQ(plat::SecondAdNetwork::loadsAsked(), 1);
    Seconds(3.05);
    EXPECT_EQ(plat::SecondAdNetwork::loadsAsked(), 4);
    auto sends = Records("gt_ad_send");
    ASSERT_GE(sends.size(), 3u);
    EXPECT_EQ(sends[0]["ad_code"], "40025");
    EXPECT_EQ(sends[0]["code_id"], 924542350);
    EXPECT_FALSE(ads->getSuperVideo);
}

TEST_F(ExampleTest, AReturnToTheAppShowsThePlayingVideoAgainButNeverAClosedOne) {
    LoadBoth();
    ads->getSuperVideo = false;
    eng::Settings::Set("ads.second.autoFrames", "-1");  // the player is still watching
    gm->WhitchAd = 5;
    ads->ShowRewardAd(5);
    auto video = ads->rewardAd;
    ASSERT_TRUE(video);
    engine.PostFocus(false);
    engine.PostFocus(true);
    engine.StepFrames(2);
    EXPECT_EQ(video->showCalls(), 2);  // handed to the SDK again while on screen
    ASSERT_TRUE(video->onScreen());
    video->Finish(true);
    engine.StepFrames(2);
    EXPECT_EQ(heard, std::vector<E>{E::PlayerLevelUpAdDouble});  // one close, one grant

    // The flag still says "playing" while the close is under way: nothing is re-shown.
    ads->isPlayVideo = true;
    engine.PostFocus(true);
    engine.StepFrames(2);
    EXPECT_EQ(video->showCalls(), 2);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(ExampleTest, CodeIdsComeFromTheSettings) {
    eng::Settings::Set("ads.second.normalId", "700000001");
    eng::Settings::Set("ads.second.superId", "not a number");
    auto* other = eng::GameObject::Create("Other")->AddComponent<Example>();
    EXPECT_EQ(other->id, 700000001);
    EXPECT_EQ(other->currentid, 700000001);
    EXPECT_EQ(other->superid, 924542350);
}

TEST_F(ExampleTest, AClosedVideoLeavesAPausedBattlePaused) {
    Seconds(1.3);
    ASSERT_TRUE(ads->getSuperVideo);
    GameManager::MyPauseGame();  // the pause panel was open when the player asked
    gm->WhitchAd = 1;
    ads->ShowSuperRewardAd();
    EXPECT_FALSE(musicPlaying());
    engine.StepFrames(12);
    EXPECT_EQ(heard, std::vector<E>{E::SuperRewardCallBack});
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_TRUE(musicPlaying());
    EXPECT_FALSE(GameTimeScale::AnyPause());
}

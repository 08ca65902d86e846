// The first ad network's manager: the placement table, the reward protocol in every
// order the network can report it, the pause it takes and gives back, and the
// interstitial it keeps loaded.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "platform/FirstAdNetwork.h"
#include "services/IronSourceManager.h"
#include "services/LogServerManager.h"
#include "services/MonetisationFixture.h"
#include "services/PlacementTable.h"

using namespace fen;
using fen::testing::MonetisationFixture;
using E = ComEventTypeEnum;
using L = LogServerManager;

namespace {

// Adds the manager under test to the running engine of MonetisationFixture. The base constructor
// has finished by then, so the player record, GameManager and the event listeners exist before the
// manager runs its first frame.
struct IronSourceManagerTest : MonetisationFixture {
    IronSourceManager* ads = nullptr;
    IronSourceManagerTest() {
        ads = eng::GameObject::Create("AdManagers")->AddComponent<IronSourceManager>();
        engine.StepFrames(3);  // first frame: the SDK is initialised and the handlers registered
    }
    // Asks as a panel does and lets the stand-in play the video to its end.
    void Watch(int code) {
        // WhitchAd is set as well as the argument because the close looks up the placement in
        // WhitchAd; TwoClosesWithOneRewardBetweenThemGrantOnce picks its event with that field
        // alone.
        gm->WhitchAd = code;
        gm->ShowAdVideo(code);
        // ShowAdVideo only starts the video. Its callbacks arrive in later frames, and fifteen
        // frames leave room for the reward and the close.
        engine.StepFrames(15);
    }
};

// The expected outcome of one placement code. The event is the same in both modes, while the label
// and the sender have a campaign and an endless column.
struct PlacementRow {
    int code;
    E event;
    const char* label;
    const char* endlessLabel;
    void (L::*sender)();
    void (L::*endlessSender)();
};
// Codes 8, 9, 12 and 13 differ between campaign and endless; the other rows repeat one label and
// one sender in both columns. The codes run from 1 to 16 without a gap, so 0 and 17 are the
// nearest values outside.
const PlacementRow kTable[] = {
    {1, E::SignInAdCallBack, "签到双倍", "签到双倍", &L::LogQianDaoDouble, &L::LogQianDaoDouble},
    {2, E::RotateAdCallBack, "免费转盘", "免费转盘", &L::LogZhuanPanFree, &L::LogZhuanPanFree},
    {3, E::OffLineCallBack, "离线双倍", "离线双倍", &L::LogLiXianDouble, &L::LogLiXianDouble},
    {4, E::AirDropAdGet, "空投", "空投", &L::LogKongTouFree, &L::LogKongTouFree},
    {5, E::PlayerLevelUpAdDouble, "升级双倍", "升级双倍", &L::LogLevelUpDouble, &L::LogLevelUpDouble},
    {6, E::SpeedAdCallBack, "加速", "加速", &L::LogJiaSuFree, &L::LogJiaSuFree},
    {7, E::VideoStoreSend, "买枪", "买枪", &L::LogStoreFree, &L::LogStoreFree},
    {8, E::ReSpawnAdCallBack, "复活关卡", "复活无尽", &L::LogReSpawn, &L::LogEndlessReSpawn},
    {9, E::BattleDoubleAdCallBack, "关卡三倍", "无尽双倍", &L::LogBattleDouble, &L::LogEndlessBattleDouble},
    {10, E::UnlockPanelAdCallBack, "新枪奖励", "新枪奖励", &L::LogGunUnlockFree, &L::LogGunUnlockFree},
    {11, E::BuyFreeLevelUpAdCallBack, "买后升级枪", "买后升级枪", &L::LogGunLevelUpFree,
     &L::LogGunLevelUpFree},
    {12, E::DefenseAdCallBack, "盾关卡", "盾无尽", &L::LogUseDefense, &L::LogEndlessUseDefense},
    {13, E::JiLiGunAdCallBack, "枪关卡", "枪无尽", &L::LogUseJiLiGun, &L::LogEndlessUseJiLiGun},
    {14, E::AddTiLiAdCallBack, "获得体力", "获得体力", &L::LogAddTiLi, &L::LogAddTiLi},
    {15, E::CunQianAdCallBack, "金猪奖励", "金猪奖励", &L::LogGetCunQianReward, &L::LogGetCunQianReward},
    {16, E::DailyAdGift, "每日广告", "每日广告", &L::LogDailyAdGift, &L::LogDailyAdGift},
};

}  // namespace

// Plays a video for each of the sixteen codes in both modes, then compares the placement table
// itself with the expected row. A wrong sender is therefore caught even where its label happens to
// match.
TEST_F(IronSourceManagerTest, EveryPlacementCodeBroadcastsItsEventAndSendsItsLabelInBothModes) {
    for (bool endless : {false, true}) {
        for (const PlacementRow& row : kTable) {
            SCOPED_TRACE("code " + std::to_string(row.code) + (endless ? " endless" : " campaign"));
            heard.clear();
            // The attribution log keeps growing over the whole loop, so a row is judged by the one
            // label it adds and not by the total.
            const size_t sentBefore = AdLabels().size();
            gm->isWuJin = endless;
            Watch(row.code);
            // Stops here when nothing was heard, because the next line reads heard[0]. A size of 1
            // also rules out a second event for the same close.
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_EQ(heard[0], row.event);
            auto labels = AdLabels();
            ASSERT_EQ(labels.size(), sentBefore + 1);
            EXPECT_EQ(labels.back(), endless ? row.endlessLabel : row.label);
            // Parameter 0 carries the label that AdLabels reads, so the type must follow it at
            // index 1.
            EXPECT_EQ(plat::Attribution::Tracked().back().parameters().at(1),
                      (std::pair<std::string, std::string>{"type", "1"}));

            const Placement* p = FindPlacement(row.code);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(p->sender == row.sender);
            // A null endlessSender means that the campaign sender serves both modes. Row 4
            // therefore passes whether the placement stores null or LogKongTouFree there.
            EXPECT_TRUE((p->endlessSender ? p->endlessSender : p->sender) == row.endlessSender);
        }
    }
    EXPECT_EQ(FindPlacement(0), nullptr);
    EXPECT_EQ(FindPlacement(17), nullptr);
}

// The count goes up by one for a rewarded close and stops at three. A skipped video leaves it
// alone.
TEST_F(IronSourceManagerTest, RewardedClosesCountTowardTheDailyTaskUpToThree) {
    struct Case {
        int before;
        bool rewarded;
        int after;
    };
    // 2 becomes 3 but 3 stays 3, which pins the cap at the value itself. The skipped case starts
    // from 1, below the cap, so an unchanged count there can come only from the missing reward.
    for (Case c :
         {Case{0, true, 1}, Case{1, true, 2}, Case{2, true, 3}, Case{3, true, 3}, Case{1, false, 1}}) {
        SCOPED_TRACE(std::to_string(c.before) + (c.rewarded ? " rewarded" : " skipped"));
        save().WatchAdTimes = c.before;
        eng::Settings::Set("ads.first.order", c.rewarded ? "normal" : "skipped");
        Watch(2);
        EXPECT_EQ(save().WatchAdTimes, c.after);
    }
}

// Counting the video and finding its placement are separate steps: the daily count moves although
// the lookup finds no event and no label to send.
TEST_F(IronSourceManagerTest, ACodeOutsideTheTableCountsButRewardsNothing) {
    for (int code : {0, 17, -3}) {
        SCOPED_TRACE(code);
        heard.clear();
        save().WatchAdTimes = 0;
        const size_t sent = AdLabels().size();
        Watch(code);
        EXPECT_EQ(save().WatchAdTimes, 1);
        EXPECT_TRUE(heard.empty());
        EXPECT_EQ(AdLabels().size(), sent);
        // The reward must be used up even when no placement took it. Left set, it would pay out at
        // the next close under whatever code was current then.
        EXPECT_FALSE(ads->isGetReward);
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    }
}

TEST_F(IronSourceManagerTest, EachCallbackOrderOfTheNetworkGrantsAsTheProtocolSays) {
    // Order of the network, then what the close of that video granted.
    struct Case {
        const char* order;
        size_t grantedAtOwnClose;
    };
    // In the normal order the reward comes before the close, so that close can grant. With
    // late-reward it comes after, so its own close finds nothing to pay, and a failed show grants
    // nothing either.
    for (Case c : {Case{"normal", 1}, Case{"skipped", 0}, Case{"late-reward", 0}, Case{"show-failed", 0}}) {
        SCOPED_TRACE(c.order);
        heard.clear();
        // A late reward stays set on the manager after its video. Without this reset it could be
        // paid out in a following case and spoil that count.
        ads->isGetReward = false;
        eng::Settings::Set("ads.first.order", c.order);
        Watch(3);
        EXPECT_EQ(heard.size(), c.grantedAtOwnClose);
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
        EXPECT_TRUE(musicPlaying());
        EXPECT_FALSE(plat::FirstAdNetwork::showing());
    }
}

// The reward is one flag on the manager and is not tied to a video. The rewarded callback sets it,
// and the next close pays and clears it, using the code in WhitchAd at that moment, so a reward
// earned under code 4 can pay code 6.
TEST_F(IronSourceManagerTest, ALateRewardIsSpentOnceByTheNextCloseUnderTheCodeCurrentThen) {
    eng::Settings::Set("ads.first.order", "late-reward");
    Watch(4);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(ads->isGetReward);  // arrived after its own close
    // The daily count moves with the close that pays, not with the arrival of the reward.
    EXPECT_EQ(save().WatchAdTimes, 0);

    eng::Settings::Set("ads.first.order", "skipped");
    Watch(6);  // the player skips the next one: the carried reward pays code 6
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], E::SpeedAdCallBack);
    EXPECT_EQ(AdLabels(), std::vector<std::string>{"加速"});
    EXPECT_EQ(save().WatchAdTimes, 1);

    Watch(6);  // and nothing is left for the one after
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(save().WatchAdTimes, 1);
}

// Calls the callbacks directly, with no video shown. The first close has no reward to pay, the
// second pays code 5, and the third finds the flag already cleared.
TEST_F(IronSourceManagerTest, TwoClosesWithOneRewardBetweenThemGrantOnce) {
    ads->RewardedVideoAdClosedEvent();
    ads->RewardedVideoAdRewardedEvent("DefaultRewardedVideo");
    gm->WhitchAd = 5;
    ads->RewardedVideoAdClosedEvent();
    ads->RewardedVideoAdClosedEvent();
    EXPECT_EQ(heard, std::vector<E>{E::PlayerLevelUpAdDouble});
}

TEST_F(IronSourceManagerTest, TheVideoPausesTheGameAndTheMusicAndGivesBackWhatItFound) {
    gm->WhitchAd = 1;
    gm->ShowAdVideo(1);
    // No frame has been stepped yet, so the pause must take hold inside ShowAdVideo itself.
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_FALSE(musicPlaying());
    EXPECT_TRUE(GameTimeScale::IsPausedBy(IronSourceManager::kPauseReason));
    engine.StepFrames(15);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_TRUE(musicPlaying());

    // A battle already paused behind its panel stays paused after the video.
    GameManager::MyPauseGame();
    Watch(8);
    EXPECT_EQ(heard.back(), E::ReSpawnAdCallBack);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
    // The battle's own pause is a bare time scale of 0 that AnyPause does not count. A false here
    // beside the 0 above shows that the video released its own reason without resuming the battle.
    EXPECT_FALSE(GameTimeScale::AnyPause());
}

TEST_F(IronSourceManagerTest, AFailedShowGivesTheGameBackAndSaysTheVideoIsNotReady) {
    eng::Settings::Set("ads.first.order", "show-failed");
    gm->WhitchAd = 2;
    gm->ShowAdVideo(2);
    // The failure is reported in a later frame, so right after the call the game is still paused
    // as for a normal video.
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
    engine.StepFrames(3);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_TRUE(musicPlaying());
    EXPECT_EQ(tips, std::vector<std::string>{"Advertising is Not Ready"});
    EXPECT_TRUE(heard.empty());

    // A close that the network still sends afterwards changes nothing.
    GameManager::MyPauseGame();
    // The failed show has already given its pause back. A second give-back here would write 1 over
    // the battle's 0 and set it running behind its panel.
    ads->RewardedVideoAdClosedEvent();
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f);
}

TEST_F(IronSourceManagerTest, NoVideoOrNoNetworkShowsATipInTheActiveLanguageAndPausesNothing) {
    struct Case {
        bool available, online, chinese;
        const char* tip;
    };
    // The network is checked before the video: with both missing, as in the second row, the player
    // is told about the connection.
    const Case cases[] = {
        {true, false, false, "Please Check Your Network Connection"},
        {false, false, false, "Please Check Your Network Connection"},
        {true, false, true, "请检查网络连接..."},
        {false, true, false, "Advertising is Not Ready"},
        {false, true, true, "广告未就绪..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        tips.clear();
        eng::Settings::Set("ads.first.videoAvailable", c.available ? "true" : "false");
        eng::Application::SetInternetReachability(c.online ? eng::NetworkReachability::ViaCarrier
                                                           : eng::NetworkReachability::NotReachable);
        LanguageManager::isChineseVersion = c.chinese;
        // The count covers earlier shows too, so it is compared with its value before the call. An
        // equal count means that the network was not even asked.
        const int shows = plat::FirstAdNetwork::rewardedShowsAsked();
        Watch(1);
        EXPECT_EQ(tips, std::vector<std::string>{c.tip});
        EXPECT_EQ(plat::FirstAdNetwork::rewardedShowsAsked(), shows);
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
        EXPECT_TRUE(heard.empty());
    }
}

TEST_F(IronSourceManagerTest, InterstitialsNeedOneReadyAndAdsNotRemoved) {
    Seconds(1.2);  // the first load, one second after start-up
    ASSERT_EQ(plat::FirstAdNetwork::interstitialLoadsAsked(), 1);
    // The load was only asked for so far; these frames let the answer arrive.
    engine.StepFrames(5);
    ASSERT_TRUE(plat::FirstAdNetwork::IsInterstitialReady());

    save().RemoveAds = 1;
    ads->ShowInterstitial();
    engine.StepFrames(2);
    EXPECT_FALSE(plat::FirstAdNetwork::showing());

    save().RemoveAds = 0;
    // The refused call did not use up the loaded interstitial, so this one can show it at once.
    ads->ShowInterstitial();
    EXPECT_TRUE(plat::FirstAdNetwork::showing());
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);  // an interstitial pauses nothing
    EXPECT_TRUE(musicPlaying());
    engine.StepFrames(10);
    EXPECT_FALSE(plat::FirstAdNetwork::showing());
    EXPECT_TRUE(heard.empty());

    // Not ready yet: nothing is asked of the network.
    ads->ShowInterstitial();
    // At most ten frames have passed since the close, well short of the one-second wait before a
    // reload, so no new interstitial can be ready.
    EXPECT_FALSE(plat::FirstAdNetwork::showing());
}

// One pending reload is kept, and a new trigger replaces it and starts the second again. The wait
// runs on scaled game time, so a paused game does not load.
TEST_F(IronSourceManagerTest, ReloadsWaitOneSecondOfGameTimeAndOnlyTheLastTriggerCounts) {
    ASSERT_EQ(plat::FirstAdNetwork::interstitialLoadsAsked(), 0);
    eng::Time::set_timeScale(0);
    Seconds(3);
    EXPECT_EQ(plat::FirstAdNetwork::interstitialLoadsAsked(), 0);  // game time stands still
    eng::Time::set_timeScale(1);
    Seconds(1.1);
    ASSERT_EQ(plat::FirstAdNetwork::interstitialLoadsAsked(), 1);

    ads->InterstitialAdClosedEvent();
    Seconds(0.5);
    ads->InterstitialAdShowFailedEvent({509, "no fill"});
    // Now 1.3 s after the close and 0.8 s after the failed show. Had the first trigger survived,
    // its load would have been asked for at 1.0 s.
    Seconds(0.8);
    EXPECT_EQ(plat::FirstAdNetwork::interstitialLoadsAsked(), 1);
    // This makes 1.1 s since the failed show, so its reload is due. The three further seconds
    // below show that no second one was queued behind it.
    Seconds(0.3);
    EXPECT_EQ(plat::FirstAdNetwork::interstitialLoadsAsked(), 2);
    Seconds(3);
    EXPECT_EQ(plat::FirstAdNetwork::interstitialLoadsAsked(), 2);
}

TEST_F(IronSourceManagerTest, AFailedLoadIsNotRetried) {
    // Still in time, since the first load is asked for one second after start-up. Five seconds
    // then leave room for several retries, and the count of 1 shows that none was made.
    eng::Settings::Set("ads.first.interstitial", "load-failed");
    Seconds(5);
    EXPECT_EQ(plat::FirstAdNetwork::interstitialLoadsAsked(), 1);
    EXPECT_FALSE(plat::FirstAdNetwork::IsInterstitialReady());
    ads->ShowInterstitial();
    EXPECT_FALSE(plat::FirstAdNetwork::showing());
}

TEST_F(IronSourceManagerTest, TheRunLongManagerAnswersGameManagerAndLetsGoWhenDestroyed) {
    EXPECT_EQ(IronSourceManager::Instance(), ads);
    // GameManager reaches the manager through this hook, which is filled while the manager lives.
    // After the destruction below, the same ShowAdVideo call ends in a log line.
    EXPECT_TRUE(static_cast<bool>(LaunchHooks::ShowVideo()));
    gm->WhitchAd = 7;
    gm->ShowAdVideo(7);
    ASSERT_TRUE(plat::FirstAdNetwork::showing());

    // Gone in the middle of a video: the game is not left frozen, and the close that
    // the network still sends reaches nobody.
    eng::Object::Destroy(ads->gameObject());
    // The destruction is carried out by the next frame, and the pause must be given back in that
    // same frame.
    engine.StepFrames(1);
    EXPECT_EQ(IronSourceManager::Instance(), nullptr);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_TRUE(musicPlaying());
    // As many frames as Watch uses, so the video's close has had its time to arrive before heard
    // is checked.
    engine.StepFrames(15);
    EXPECT_TRUE(heard.empty());

    eng::LogCapture log;
    gm->ShowAdVideo(7);
    EXPECT_TRUE(log.Contains("no rewarded-video manager"));
}

TEST_F(IronSourceManagerTest, TheSdkHearsWhenTheAppPausesAndResumes) {
    engine.PostPause(true);
    engine.PostPause(false);
    engine.StepFrames(1);
    std::vector<bool> told;
    // The platform log also holds entries of other kinds. Reading with a default lets those
    // without a kind or call field fall through instead of throwing.
    for (const auto& e : plat::PlatformLog::Entries())
        if (e.value("kind", "") == "ads.first" && e.value("call", "") == "onApplicationPause")
            told.push_back(e["paused"].get<bool>());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(IronSourceManagerTest, ARewardHandlerThatResumesTheBattleIsNotPausedAgain) {
    // The revive offer: the battle stands at 0 behind it, and its handler resumes.
    struct Revive {
        void On() { eng::Time::set_timeScale(1); }
    } revive;
    ComEventCenter::AddListener(E::ReSpawnAdCallBack, &revive, &Revive::On);
    GameManager::MyPauseGame();
    // The manager found the scale at 0 when the video began. If it wrote that 0 back after the
    // broadcast, it would undo the handler's 1 and leave the revived battle frozen.
    Watch(8);
    // The listener holds the address of a local object, so it must be removed before the test
    // returns.
    ComEventCenter::RemoveListener(E::ReSpawnAdCallBack, &revive, &Revive::On);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_TRUE(musicPlaying());
}

// The global game state: health, the dragon's full health, the interstitial and
// super-reward gates, the free-gift clock, the toast and the pauses of others.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "foundation/ComEventCenter.h"
#include "foundation/GameManager.h"
#include "foundation/GameTimeScale.h"
#include "foundation/LaunchHooks.h"
#include "foundation/SaveDataCom.h"

namespace {

// Drives the GameManager component through simulated time: the tests prepare saved data or replace
// platform calls in LaunchHooks, step the engine and read the manager's fields. Hooks and saved
// data belong to the whole process, so the fixture resets both around each test. Whatever the
// manager reads at start-up has to be set before Make, because Make also runs the first frame. A
// last test works on GameTimeScale alone, without a manager.
class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        LaunchHooks::Clear();
        SaveDataCom::SetInstance(SaveDataCom::GetDefaultSaveData());
    }
    void TearDown() override {
        LaunchHooks::Clear();
        SaveDataCom::ResetInstanceForTests();
    }
    GameManager* Make() {
        gm = eng::GameObject::Create("GameManager")->AddComponent<GameManager>();
        engine.StepFrames(1);
        return gm;
    }
    // Turns seconds into frames at 60 a second. Adding 0.5 rounds to the nearest frame, so a
    // product just under a whole number does not lose one: 40.5 s gives 2430.
    void Seconds(double s) { engine.StepFrames(static_cast<int>(s * 60 + 0.5)); }
    SaveDataCom& Save() { return SaveDataCom::Instance(); }

    eng::Engine engine;
    // The component belongs to its game object, so this pointer must not be used once that object
    // is destroyed.
    GameManager* gm = nullptr;
};

struct HpListener : eng::Component {
    int count = 0;
    void OnHp() { ++count; }
};

TEST_F(GameManagerTest, HealthIsClampedAndAlwaysAnnounced) {
    Make();
    EXPECT_EQ(gm->PlayerHp(), 100);
    EXPECT_EQ(eng::Time::targetFrameRate(), 60);
    auto* l = eng::GameObject::Create("hud")->AddComponent<HpListener>();
    ComEventCenter::AddListener(ComEventTypeEnum::FreshPlayerHP, l, &HpListener::OnHp);
    // The last pair repeats 42.5 to show that setting the value already held still raises the
    // event.
    const std::pair<float, float> cases[] = {{-5, 0}, {130, 100}, {42.5f, 42.5f}, {42.5f, 42.5f}};
    int n = 0;
    for (auto [in, out] : cases) {
        gm->set_PlayerHp(in);
        EXPECT_EQ(gm->PlayerHp(), out) << in;
        // EXPECT_EQ evaluates its arguments once, so n grows by one per case and each set must
        // bring exactly one announcement.
        EXPECT_EQ(l->count, ++n) << in;
    }
}

TEST_F(GameManagerTest, DragonFullHealthByGeneration) {
    // Generations 0 to 3 have their own values; an id outside them, here 4 and -1, falls back to
    // 10000.
    const std::pair<int, int> cases[] = {{0, 30000}, {1, 45000}, {2, 60000}, {3, 90000}, {4, 10000}, {-1, 10000}};
    for (auto [id, hp] : cases) EXPECT_EQ(GameManager::DragonFullHp(id), hp) << id;
    Save().DragonID = 2;
    Make();
    EXPECT_EQ(gm->MaxDragonHP, 60000);
}

TEST_F(GameManagerTest, InterstitialsAreDueAtLevelSevenThenEveryThirdLevel) {
    Make();
    struct Step {
        int level;
        bool byAdvert;
        bool due;
    };
    // Due means at least three levels past the last one: 7, then 10, then 13. Level 16 is used up
    // by an advert, so 18 is too early and 19 is due.
    const Step steps[] = {{5, false, false}, {7, false, true},  {8, false, false}, {9, false, false},
                          {10, false, true}, {13, false, true}, {15, false, false}, {16, true, false},
                          {18, false, false}, {19, false, true}};
    for (const Step& s : steps) {
        // Cleared before each step, so the flag read below comes from this step's call alone.
        gm->isInteratitial = false;
        Save().NowLevel = s.level;
        if (s.byAdvert)
            gm->CheckInteratitialAD();
        else
            gm->CheckInteratitial();
        EXPECT_EQ(gm->isInteratitial, s.due) << "level " << s.level;
    }
    // A doubled reward takes the place of the interstitial due at 16 (13 + 3) and
    // restarts the interval from there.
    EXPECT_EQ(gm->InteratitialLevel, 19);
}

TEST_F(GameManagerTest, TheSuperRewardGateReopensAHundredSecondsAfterTheLastCall) {
    Make();
    gm->canSuperReward = false;
    gm->SetCheckTime();
    Seconds(60);
    // A second call restarts the wait, so the first 60 s no longer count. The check below comes 60
    // s after this call, and the one after it at 101 s, past the hundred.
    gm->SetCheckTime();
    Seconds(60);
    EXPECT_FALSE(gm->canSuperReward);  // 120 s after the first call
    Seconds(41);
    EXPECT_TRUE(gm->canSuperReward);

    gm->canSuperReward = false;
    // A request made while the gate is closed stays pending. Once the gate opens, the next frame
    // grants the reward and closes the gate again.
    gm->SetSuperReward();
    Seconds(5);
    EXPECT_FALSE(gm->SuperReward);
    gm->canSuperReward = true;
    engine.StepFrames(1);
    EXPECT_TRUE(gm->SuperReward);
    EXPECT_FALSE(gm->canSuperReward);
}

TEST_F(GameManagerTest, FreeGiftsComeEveryTwentySecondsOnceTheTutorialIsDone) {
    Make();
    // Below gun level 4 the clock does not even run, so 30 s leave it at 0.
    Save().MaxGunLevel = 3;
    Seconds(30);
    EXPECT_EQ(gm->FreeGiftTime, 0);
    Save().MaxGunLevel = 4;
    Seconds(21);
    EXPECT_EQ(gm->freeNum, 0);  // tutorial unfinished: the clock runs, nothing is earned
    // After 21 s the clock has passed 20 and started over, which leaves about one second on it.
    EXPECT_LT(gm->FreeGiftTime, 2);
    Save().HaveComputeEnterGame = true;
    // The second left over plus 40.5 s makes about 41.5 s, enough for two rounds of 20.
    Seconds(40.5);
    EXPECT_EQ(gm->freeNum, 2);
}

TEST_F(GameManagerTest, ShowTipsHandsTheTextToTheToast) {
    std::string toast;
    LaunchHooks::SetToastText() = [&](const std::string& s) { toast = s; };
    Make();
    ComEventCenter::Broadcast(ComEventTypeEnum::ShowTips, "Need more gold");
    EXPECT_EQ(toast, "Need more gold");

    // Starts at a value that is not the code passed in, so a hook that did not run cannot look
    // like a success.
    int asked = -1;
    LaunchHooks::ShowVideo() = [&](int code) { asked = code; };
    gm->WhitchAd = 9;
    gm->ShowAdVideo(9);
    EXPECT_EQ(asked, 9);

    eng::Object::Destroy(gm->gameObject());
    // The destroy takes effect in this frame. The manager then has to be gone as the instance and
    // must have taken its own handler off the bus.
    engine.StepFrames(1);
    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_FALSE(ComEventCenter::HasEvent(ComEventTypeEnum::ShowTips));
}

TEST_F(GameManagerTest, TheSocialSdkRestoresThePauseItFound) {
    std::function<void(bool)> onHide;
    bool activated = false;
    // Reporting the SDK as not initialized sends the manager through SocialInit. That hook answers
    // at once with onInit(true), and the app must be activated in reply.
    LaunchHooks::SocialIsInitialized() = [] { return false; };
    LaunchHooks::SocialActivateApp() = [&] { activated = true; };
    LaunchHooks::SocialInit() = [&](std::function<void(bool)> onInit, std::function<void(bool)> hide) {
        // Kept so the test can play the SDK later: false hides the game and pauses it, true brings
        // it back.
        onHide = std::move(hide);
        onInit(true);
    };
    Make();
    EXPECT_TRUE(activated);
    ASSERT_TRUE(onHide);

    onHide(false);
    EXPECT_EQ(eng::Time::timeScale(), 0);
    onHide(true);
    EXPECT_EQ(eng::Time::timeScale(), 1);

    GameManager::MyPauseGame();  // the pause panel
    // Two pauses now overlap. Ending the SDK's own must not release the one held by the panel.
    onHide(false);
    onHide(true);
    EXPECT_EQ(eng::Time::timeScale(), 0);  // still paused behind its panel
    GameManager::MyResumeGame();
    EXPECT_EQ(eng::Time::timeScale(), 1);
}

TEST(GameTimeScaleTest, OverlappingPausesEndWithTheLast) {
    eng::Engine engine;
    // The time scale is static and may carry over from an earlier test, so the starting value is
    // set here.
    eng::Time::set_timeScale(1);
    GameTimeScale::Pause("video");
    GameTimeScale::Pause("social");
    // Pauses are held by name, and time runs again only when none is left, so "social" still keeps
    // the scale at 0.
    GameTimeScale::Resume("video");
    EXPECT_EQ(eng::Time::timeScale(), 0);
    GameTimeScale::Resume("social");
    EXPECT_EQ(eng::Time::timeScale(), 1);
    GameTimeScale::Resume("social");  // no pause of its own: nothing
    EXPECT_EQ(eng::Time::timeScale(), 1);
}

}  // namespace

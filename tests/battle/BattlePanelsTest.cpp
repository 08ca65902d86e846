// The battle's panels: every button of the result, pause, stage-break and minimum-level
// panels, with and without an advert, and what each leaves for the merge screen.
#include "engine/core/Transform.h"
#include "platform/PlatformLog.h"
#include "services/AppLogManager.h"
#include "services/IronSourceManager.h"
#include "tests/battle/BattleFixture.h"

namespace battle_test {
namespace {

// Adds ways to end a battle at once, a video that opens and closes on command, and a reader for
// the analytics log.
class Panels : public BattleTest {
protected:
    // A video manager that shows every video, holding the game as the real one does,
    // until the test closes it.
    void WithVideos() {
        // WhitchAd is noted at the moment of the request, which shows what the button asked for.
        // The pause uses the video manager's own reason, and only CloseVideo lifts it.
        LaunchHooks::ShowVideo() = [this](int) {
            asked.push_back(Gm().WhitchAd);
            GameTimeScale::Pause(fen::IronSourceManager::kPauseReason);
        };
    }
    // Lifts the pause first and then reports the reward, so the listeners run in a game that is no
    // longer held. Advert 8 is the revive; any other id, such as 9 for the multiply button, raises
    // the double-reward event. Without a reward no event is sent.
    void CloseVideo(bool rewarded) {
        GameTimeScale::Resume(fen::IronSourceManager::kPauseReason);
        eng::Time::set_timeScale(1);
        if (!rewarded) return;
        ComEventCenter::Broadcast(Gm().WhitchAd == 8 ? ComEventTypeEnum::ReSpawnAdCallBack
                                                     : ComEventTypeEnum::BattleDoubleAdCallBack);
    }
    // 1000 is ten times the 100 health that a revive restores, so a single call is enough.
    void Die() {
        ui->SetPlayerBlood(1000);
        engine.StepFrames(1);
    }
    // Ends the battle through the driver without a kill, so kill counts play no part in tests that
    // use it.
    void Win() {
        driver->TestVictory();
        engine.StepFrames(1);
    }
    // An empty handle counts as off. activeSelf looks at the object's own switch only, so a piece
    // can be on while its parent group is hidden.
    bool On(const eng::Handle<GameObject>& go) { return go && go->activeSelf(); }
    // The analytics sink of the run, as the loading scene leaves it.
    void WithRecords() {
        LanguageManager::isChineseVersion = true;  // the records are kept in this version only
        GameObject* sink = GameObject::Create("AppLogManager");
        GameObject::DontDestroyOnLoad(sink);
        sink->AddComponent<fen::AppLogManager>();
        // Drops what was logged up to here, so that a test sees only its own records.
        plat::PlatformLog::Clear();
    }
    // The battle's analytics records so far, one line each: the type and the fields but
    // the header and the time taken.
    static std::vector<std::string> Records() {
        // Keeps the four record types that a battle's end can leave and skips everything else in
        // the log.
        std::vector<std::string> out;
        for (const auto& e : plat::PlatformLog::Entries()) {
            const std::string type = e.value("type", "");
            if (e.value("kind", "") != "record" || (type != "gt_end_play" && type != "gt_ad_button_show" &&
                                                    type != "gt_revive" && type != "gt_guide"))
                continue;
            std::string line = type;
            // Strings are taken raw and other values dumped, so a campaign win at level 4 reads
            // "gt_end_play 闯关模式 4 success 0 no". The words follow the iteration order of the json
            // object, and the expected lines depend on it.
            for (const auto& [k, v] : e["json"].items())
                if (k != "lev" && k != "duration" && k != "code_id")
                    line += " " + (v.is_string() ? v.get<std::string>() : v.dump());
            out.push_back(line);
        }
        return out;
    }
    std::string Scene() { return eng::SceneManager::ActiveSceneName(); }
    // Advert ids in the order they were requested: 8 from the revive button, 9 from the multiply
    // button.
    std::vector<int> asked;
};

// A won level moves the save on, from 4 to 5, while ClickDouble stays false because the plain
// collect button was used.
TEST_F(Panels, VictoryCollectGoesHomeWithTheHandOver) {
    Build(4);
    // Three seconds of play, so that LevelTime has at least 3 to report at the end.
    Run(3);
    Win();
    SettleMentPanel* p = Result();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->view(), SettleMentPanel::View::Victory);
    EXPECT_EQ(p->TryAgaainnText->text(), "WIN");
    EXPECT_EQ(p->VectoryLevel->text(), "004");
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1) << "the victory view does not pause";
    Press(p->GetButton);
    engine.StepFrames(1);
    EXPECT_EQ(Scene(), "demo");
    EXPECT_TRUE(Gm().IsVictory);
    EXPECT_FALSE(Gm().ClickDouble);
    EXPECT_TRUE(Save().IsFromLevel);
    EXPECT_EQ(Save().NowLevel, 5);
    EXPECT_GE(Gm().LevelTime, 3);
}

// Presses the same button twice: the first video closes without a reward and must change nothing,
// the second pays and leaves for the merge screen with ClickDouble set.
TEST_F(Panels, TheMultiplyAdvertDoublesOnlyWhenItPays) {
    WithVideos();
    Build(4);
    Win();
    SettleMentPanel* p = Result();
    Press(p->ThreeTimeButton);
    ASSERT_EQ(asked, std::vector<int>{9});
    CloseVideo(false);
    engine.StepFrames(1);
    EXPECT_EQ(Scene(), "brinkfold") << "no reward, the panel stays";
    EXPECT_FALSE(Gm().ClickDouble);
    // p is still good here because the unpaid video left the panel open.
    Press(p->ThreeTimeButton);
    CloseVideo(true);
    engine.StepFrames(1);
    EXPECT_EQ(Scene(), "demo");
    EXPECT_TRUE(Gm().ClickDouble);
    EXPECT_TRUE(Save().IsFromLevel);
}

// Level 0 shows a word in place of the padded number, and both the diamond and the multiply button
// are switched off.
TEST_F(Panels, TheTutorialWinShowsPerfectWithoutReward) {
    Build(0);
    Win();
    SettleMentPanel* p = Result();
    EXPECT_EQ(p->VectoryLevel->text(), "Perfect");
    EXPECT_FALSE(On(p->DiamondImage));
    EXPECT_FALSE(On(p->ThreeTimeButton));
}

// Losing on the level that BossLevel names moves the boss on, here from 6 to 11. Record is changed
// before Build, since that is when it becomes the save.
TEST_F(Panels, DefeatOffersAReviveThenTheDefeatViewAndTheBossMovesOn) {
    record.BossLevel = 6;
    Build(6);
    Die();
    SettleMentPanel* p = Result();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->view(), SettleMentPanel::View::Revive);
    EXPECT_EQ(p->TryAgaainnText->text(), "TRY AGAIN");
    EXPECT_EQ(p->CurrentScoreText->text(), "Day006");
    EXPECT_TRUE(On(p->movieButton));
    EXPECT_FALSE(On(p->homeButton));
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
    // No advert can be shown: the countdown runs on in real time.
    Press(p->movieButton);
    // 4.6 seconds is 276 frames, enough for the revive countdown to run out. The time scale is 0
    // all the while, so a countdown on scaled time would never end.
    Run(4.6);
    EXPECT_EQ(p->view(), SettleMentPanel::View::Defeat);
    EXPECT_TRUE(On(p->homeButton));
    EXPECT_TRUE(On(p->restartButton));
    EXPECT_FALSE(On(p->movieButton));
    EXPECT_EQ(Save().BossLevel, 11);
    Press(p->restartButton);
    engine.StepFrames(1);
    EXPECT_EQ(Scene(), "Demo_Main 1") << "level 6's scene";
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
}

// A loss still sets IsFromLevel, so the merge screen knows a battle came before, but IsVictory is
// false and the level stays at 4.
TEST_F(Panels, DefeatHomeLeavesNoVictory) {
    Build(4);
    Die();
    Run(4.6);
    Press(Result()->homeButton);
    engine.StepFrames(1);
    EXPECT_EQ(Scene(), "demo");
    EXPECT_FALSE(Gm().IsVictory);
    EXPECT_TRUE(Save().IsFromLevel);
    EXPECT_EQ(Save().NowLevel, 4);
}

TEST_F(Panels, TheReviveVideoHoldsTheCountdownAndRevives) {
    WithVideos();
    Build(4);
    Die();
    SettleMentPanel* p = Result();
    Press(p->movieButton);
    ASSERT_EQ(asked, std::vector<int>{8});
    // Well past the 4.6 seconds that end the countdown elsewhere, so a countdown that ignored the
    // video would have moved to the defeat view by now.
    Run(8);  // a long video
    EXPECT_EQ(p->view(), SettleMentPanel::View::Revive) << "held while the video plays";
    CloseVideo(true);
    engine.StepFrames(1);
    EXPECT_EQ(p->view(), SettleMentPanel::View::Hidden);
    EXPECT_FLOAT_EQ(Gm().PlayerHp(), 100);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
    // Long enough for a countdown left over from the first death to show itself.
    Run(6);
    EXPECT_EQ(p->view(), SettleMentPanel::View::Hidden) << "the countdown does not fire afterwards";
    EXPECT_EQ(Save().NowLevel, 4);
    // A second death offers the revive again.
    Die();
    EXPECT_EQ(p->view(), SettleMentPanel::View::Revive);
}

// Each round kills, dies and revives, then compares the best count with the driver's running
// total. If the total were 5 at the first death and 9 at the second, the save must read 9; adding
// the whole total each time would give 14.
TEST_F(Panels, EndlessDeathsOfferThreeRevivesAndBookEachKillOnce) {
    WithVideos();
    Build(7, true);
    // Gives the driver time to spawn enemies, so that KillAll has something to count.
    Run(3);
    SettleMentPanel* p = nullptr;
    for (int death = 1; death <= 3; ++death) {
        KillAll();
        Die();
        p = Result();
        ASSERT_EQ(p->view(), SettleMentPanel::View::Revive) << death;
        EXPECT_EQ(Save().EndlessHighKill, driver->nowNum) << "each kill once, death " << death;
        Press(p->movieButton);
        CloseVideo(true);
        engine.StepFrames(1);
        // New enemies arrive between the deaths, so the next booking differs from the last.
        Run(2);
    }
    Die();
    EXPECT_EQ(p->view(), SettleMentPanel::View::EndlessReward) << "the fourth death";
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
    Press(p->GetButton);
    engine.StepFrames(1);
    EXPECT_EQ(Scene(), "demo");
    EXPECT_TRUE(Save().IsFromLevel);
}

// The time scale is checked right after the continue button, with no frame between: resuming takes
// effect at once.
TEST_F(Panels, PauseStopsTheGameAndItsButtonsLeaveOrResume) {
    Build(12);
    ui->PauseGame();
    engine.StepFrames(1);
    auto* pause = GameObject::FindObjectOfType<PausePanel>();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(TopPanel(), "PausePanel");
    EXPECT_EQ(pause->CurrentLevel->text(), "Day012");
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
    Press(pause->continueButton);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
    EXPECT_EQ(TopPanel(), "");
    // The second pause shows the same panel object, so the pointer found earlier is still used.
    ui->PauseGame();
    Press(pause->homeButton);
    engine.StepFrames(1);
    EXPECT_EQ(Scene(), "demo");
    EXPECT_FALSE(Gm().IsVictory);
    EXPECT_TRUE(Save().IsFromLevel);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
}

// The request is ignored once the battle is won, and the result panel stays on top.
TEST_F(Panels, NoPauseAfterTheVictory) {
    Build(12);
    Win();
    ui->PauseGame();
    EXPECT_EQ(TopPanel(), "SettleMentPanel");
}

TEST_F(Panels, PauseHomeInAnEndlessRunBooksTheKills) {
    Build(7, true);
    Run(3);
    KillAll();
    ASSERT_GT(driver->nowNum, 0);
    // Copied before the press, because the driver belongs to the scene that the home button
    // leaves.
    const int kills = driver->nowNum;
    ui->PauseGame();
    Press(GameObject::FindObjectOfType<PausePanel>()->homeButton);
    EXPECT_EQ(Save().EndlessHighKill, kills);
}

// Pushes the stage-break panel directly instead of playing up to a break. Its home button does not
// leave at once: it marks the run as won and opens the result panel in its victory view.
TEST_F(Panels, StageBreakHomeEndsTheRunWithItsReward) {
    Build(7, true);
    MonoSingleton<PanelManager>::Instance()->PushPanel(ComPanelType::EndlessPanel);
    Press(GameObject::FindObjectOfType<EndlessPanel>()->homeButton);
    EXPECT_TRUE(Gm().IsVictory);
    EXPECT_EQ(TopPanel(), "SettleMentPanel");
    EXPECT_EQ(Result()->view(), SettleMentPanel::View::Victory);
}

// These two buttons listen to OnClick, which Press does not fire, so the event is invoked by hand.
TEST_F(Panels, MinimumLevelWarning) {
    Build(12);
    auto* panels = MonoSingleton<PanelManager>::Instance();
    panels->PushPanel(ComPanelType::MinLevelPanel);
    auto* warn = GameObject::FindObjectOfType<MinLevelPanel>();
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
    UIEventListener::Get(warn->btn_continue.get())->OnClick.Invoke(warn->btn_continue.get());
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1);
    EXPECT_EQ(TopPanel(), "");
    panels->PushPanel(ComPanelType::MinLevelPanel);
    // Read just before the home button, because going home from the warning gives one stamina
    // back.
    const int stamina = Save().TiLiCount;
    UIEventListener::Get(warn->btn_home.get())->OnClick.Invoke(warn->btn_home.get());
    engine.StepFrames(1);
    EXPECT_EQ(Scene(), "demo");
    EXPECT_EQ(Save().TiLiCount, stamina + 1);
}

// Runs three battles in one test, each with its own Build, and compares whole lists, so an extra,
// missing or misplaced record fails.
TEST_F(Panels, EveryEndOfABattleLeavesItsRecords) {
    struct Case {
        const char* what;
        int level;
        bool endless, win;
        std::vector<std::string> records;
    };
    // The lines are in logging order. In both losses the revive button's record comes first and
    // the end-of-battle record only after the countdown. The endless run reports level 0 and
    // "success" even though the player died, then logs the double-reward button of its reward
    // view.
    const Case cases[] = {
        {"campaign win",
         4,
         false,
         true,
         {"gt_ad_button_show 激励视频 关卡奖励双倍 多倍奖励", "gt_end_play 闯关模式 4 success 0 no"}},
        {"campaign loss",
         6,
         false,
         false,
         {"gt_ad_button_show 激励视频 关卡复活免费 复活", "gt_end_play 闯关模式 6 fail 0 no"}},
        {"endless loss",
         7,
         true,
         false,
         {"gt_ad_button_show 激励视频 无尽复活免费 复活", "gt_end_play 无尽模式 0 success 0 no",
          "gt_ad_button_show 激励视频 无尽奖励双倍 多倍奖励"}},
    };
    // Called once, before the loop: the sink survives the scene loads, and the log is cleared for
    // each case instead.
    WithRecords();
    for (const Case& c : cases) {
        plat::PlatformLog::Clear();
        Build(c.level, c.endless);
        if (c.win)
            Win();
        else
            Die();
        Run(4.6);  // a loss's revive countdown runs out
        EXPECT_EQ(Records(), c.records) << c.what;
    }
}

// Only the last record is compared each time, so records from the buttons being shown earlier do
// not matter. Both are written during the event itself, since no frame runs before the check.
TEST_F(Panels, ReviveAndTheTutorialsCollectLeaveTheirRecords) {
    WithVideos();
    WithRecords();
    Build(4);
    Die();
    Press(Result()->movieButton);
    CloseVideo(true);
    EXPECT_EQ(Records().back(), "gt_revive 闯关模式 4 观看激励视频");
    // The tutorial battle won: collecting it is the tutorial's third step.
    Build(1);
    Win();
    Press(Result()->GetButton);
    EXPECT_EQ(Records().back(), "gt_guide 3 战斗教程完成，切换到合成界面");
}

// Stops between two steps of the animation, when the first stripe has arrived and the glow has not
// started, then runs on to the end and checks the final places and scales.
TEST_F(Panels, TheVictoryViewSlidesItsRibbonInThenGrowsGlowCrownAndTitle) {
    Build(4);
    Win();
    SettleMentPanel* p = Result();
    auto x = [](const eng::Handle<GameObject>& go) { return go->transform()->localPosition().x; };
    EXPECT_FALSE(On(p->Bg));
    Run(0.2);
    EXPECT_FLOAT_EQ(x(p->HuangTiao1), -205) << "the first stripe arrives in half a time unit";
    EXPECT_FALSE(On(p->Bg)) << "the glow waits a third of a unit after it";
    Run(1);
    // A tolerance is used because the position is the result of an animation.
    EXPECT_LT(eng::math::Distance(p->HuangTiao2->transform()->localPosition(), {4.8f, 340, 0}), 1e-3);
    for (auto [piece, scale] : {std::pair{&p->Bg, 0.8f}, {&p->HuangGuan, 0.8f}, {&p->WenZi, 0.7f}}) {
        EXPECT_TRUE(On(*piece));
        EXPECT_NEAR((*piece)->transform()->localScale().x, scale, 1e-4);
    }
    // The two stripes scroll their own materials, in opposite directions.
    ASSERT_TRUE(p->isShow);
    auto* stripe = p->HuangTiao1->GetComponent<eng::Image>();
    // Each stripe must scroll a material of its own. With one shared material both would move the
    // same way, and the template would move with them.
    EXPECT_EQ(stripe->material, p->mt1);
    EXPECT_NE(p->mt1, p->mt);
    EXPECT_LT(p->mt1->mainTextureOffset().x, 0);
    EXPECT_FLOAT_EQ(p->mt2->mainTextureOffset().x, -p->mt1->mainTextureOffset().x);
    EXPECT_EQ(p->mt->mainTextureOffset().x, 0) << "the template material stays";
    // Leaving the view puts every piece back at its start.
    p->OnExit();
    EXPECT_FALSE(p->isShow);
    EXPECT_FLOAT_EQ(x(p->HuangTiao1), -903);
    EXPECT_FALSE(On(p->WenZi));
    EXPECT_FLOAT_EQ(p->WenZi->transform()->localScale().x, 1.5f);
}

// The end positions are the same as in the victory view, but the time scale is 0 throughout, so
// the animation has to run on real time. The first run uses up the revive countdown, the second
// covers the animation.
TEST_F(Panels, TheEndlessRewardViewAnimatesWhileTheGameIsPaused) {
    Build(7, true);
    Die();
    Run(4.6);
    SettleMentPanel* p = Result();
    ASSERT_EQ(p->view(), SettleMentPanel::View::EndlessReward);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0);
    EXPECT_TRUE(p->isShow) << "the stripes scroll at once";
    Run(1.2);
    EXPECT_LT(eng::math::Distance(p->HuangTiao2->transform()->localPosition(), {4.8f, 340, 0}), 1e-3);
    EXPECT_TRUE(On(p->WenZi));
    EXPECT_NEAR(p->WenZi->transform()->localScale().x, 0.7f, 1e-4);
}

// Levels 10 and 20 each have a lesson of the same number, which starts on continue and holds the
// time scale at 0. Level 12 has none, so lessonLevel stays 0 and the game runs at 1.
TEST_F(Panels, ContinuingPastTheWarningStartsTheLessonItHeldBack) {
    struct Case {
        int level, lesson;
        float timeScale;
    };
    for (Case c : {Case{10, 10, 0}, Case{20, 20, 0}, Case{12, 0, 1}}) {
        Build(c.level);
        MonoSingleton<PanelManager>::Instance()->PushPanel(ComPanelType::MinLevelPanel);
        auto* warn = GameObject::FindObjectOfType<MinLevelPanel>();
        UIEventListener::Get(warn->btn_continue.get())->OnClick.Invoke(warn->btn_continue.get());
        EXPECT_EQ(TopPanel(), "") << "level " << c.level;
        EXPECT_EQ(ui->lessonLevel, c.lesson) << "level " << c.level;
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), c.timeScale) << "a lesson holds the battle";
        // A lesson leaves the time scale at 0, which would otherwise carry over into the next
        // case's Build.
        eng::Time::set_timeScale(1);
    }
}

}  // namespace
}  // namespace battle_test

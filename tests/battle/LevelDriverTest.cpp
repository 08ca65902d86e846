// The level driver in a small battle scene: waves and their timings, boss levels, the
// dragon roll, the victory and its delay, the spawn points, and the endless run.
#include "enemies/GroundZombies.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "tests/battle/BattleFixture.h"

namespace battle_test {
namespace {

using LevelDriver = BattleTest;

// This equals the number spawned only because the tests that use it kill nobody.
int Spawned(SpawnManager* d) { return d->LiveEnemies(); }

TEST_F(LevelDriver, TenEnemiesComeInWavesOfThreeThreeAndFourWithTheirGaps) {
    // Level 15 sits in the range of 10 to 19, where the campaign gap is a fixed 1 s with no draw,
    // so the table of times can be exact.
    Build(15);  // gaps of 1 s; wave pause 3 s
    EXPECT_EQ(driver->totalNum, 10);
    // First enemy 0.1 s in; then one a second; a 3-s pause after each wave.
    const std::pair<double, int> timeline[] = {{0.5, 1}, {1.5, 2}, {2.5, 3},  {5.5, 3},
                                               {6.5, 4}, {8.5, 6}, {11.5, 6}, {15.6, 10}};
    // The table holds absolute times, while Run takes a length. Starting at two frames of 1/60 s
    // counts those as already gone, so the first Run is 0.5 - 0.033 = 0.467 s and the second
    // exactly 1 s.
    double at = 2.0 / 60;
    // The samples also fix where the pause begins. The third enemy comes at about 2.1 s, and at
    // 5.5 s there are still three, so its own 1-s gap is waited out before the 3-s pause: 2.1 + 1
    // + 3 = 6.1 s, and the fourth is there at 6.5 s.
    for (auto [t, n] : timeline) {
        Run(t - at);
        at = t;
        EXPECT_EQ(Spawned(driver), n) << "at " << t << " s";
    }
}

TEST_F(LevelDriver, NothingSpawnsWhileTheTimeScaleIsZero) {
    Build(15);
    Run(0.5);
    ASSERT_EQ(Spawned(driver), 1);
    eng::Time::set_timeScale(0);
    // Ten seconds would be enough for several more enemies at a gap of 1 s, so an unchanged count
    // shows that the spawn waits run on scaled time.
    Run(10);
    EXPECT_EQ(Spawned(driver), 1);
    // The wait picks up where it stood instead of catching up on the ten seconds: one more scaled
    // second brings one enemy, not ten.
    eng::Time::set_timeScale(1);
    Run(1);
    EXPECT_EQ(Spawned(driver), 2);
}

TEST_F(LevelDriver, SpawnPointsFollowTheLevelAndTheLetter) {
    // Below level 20 only points 1 to 3; from 20 the letter's own list ("4,5").
    for (int level : {19, 20}) {
        Build(level);
        // Half a second is past the first enemy at 0.1 s and well before the second, so exactly
        // one spawn point can have a child.
        Run(0.5);
        std::vector<int> used;
        // InitPos counts from 0 while points are numbered from 1, hence i + 1 in the list.
        for (int i = 0; i < 5; ++i)
            if (driver->InitPos[static_cast<size_t>(i)]->childCount() > 0) used.push_back(i + 1);
        ASSERT_EQ(used.size(), 1u);
        if (level == 19)
            EXPECT_LE(used[0], 3);
        else
            EXPECT_GE(used[0], 4);
        // The boss flag overrides the letter's list: even at level 20, where A has "4,5", a boss
        // gets points 1 to 3.
        EXPECT_EQ(driver->CandidatePoints("A", true), (std::vector<int>{1, 2, 3})) << "bosses";
    }
}

TEST_F(LevelDriver, AnUnknownBehaviourClassFallsBackAndStillCounts) {
    Build(3);
    // The name is changed after Build, so only the lookup made by the direct CreateZombie call
    // below meets it.
    driver->zombieTypeName["A"] = "NoSuchZombie";
    ZombieBase* z = driver->CreateZombie("A", 1);
    ASSERT_NE(z, nullptr);
    EXPECT_NE(dynamic_cast<Normal_Walk_Zombie*>(z), nullptr);
    EXPECT_EQ(z->gameObject()->name(), "Controller");
    // Only the behaviour is replaced. The prefab still comes from the letter's type, so a wrong
    // class name does not change which model is shown.
    EXPECT_EQ(z->PrefabName, "Walker");
}

TEST_F(LevelDriver, VictoryComesTwoSecondsAfterTheLastKill) {
    // Rows are indexed from 0, so level 5 is levels[4]. With all three numbers equal the total is
    // 2 whichever of them is used.
    levels[4].levelNumber = {2, 2, 2};
    levels[4].game_wave = 1;
    Build(5);
    Run(3);
    ASSERT_EQ(Enemies().size(), 2u);
    KillAll();
    // The count, the victory flag and the saved progress all change with the last kill, before any
    // time passes. Only the panel is delayed, so leaving during the delay does not lose the level.
    EXPECT_EQ(driver->nowNum, 2);
    EXPECT_TRUE(Gm().IsVictory);
    EXPECT_EQ(Save().NowLevel, 6);
    EXPECT_EQ(Save().KillZombieNum, 2);
    // The two runs bracket the delay: nothing on top at 1.9 s, the panel at 2.1 s.
    Run(1.9);
    EXPECT_EQ(TopPanel(), "");
    Run(0.2);
    EXPECT_EQ(TopPanel(), "SettleMentPanel");
    EXPECT_EQ(driver->CounterText(), "(<size=50>2</size>/2)");
}

TEST_F(LevelDriver, BossLevelsCountTheBossAndMoveTheNextBossOn) {
    // The level is a boss level because the save's BossLevel equals the level built, so this must
    // be set before Build.
    record.BossLevel = 10;
    record.BossID = 1;
    levels[9].levelNumber = {1, 1, 1};
    levels[9].game_wave = 1;
    Build(10);
    EXPECT_TRUE(Gm().isBossLevel);
    // One enemy from the row plus the boss. Counting the boss in the total is what keeps the
    // victory back when the row is dead.
    EXPECT_EQ(driver->totalNum, 2);
    Run(1.5);
    KillAll();
    EXPECT_FALSE(Gm().IsVictory) << "the boss is still to come";
    // The two waits add up to 5 s, so 6 s leaves a second to spare.
    Run(6);  // wave pause 3 s, boss wait 2 s
    auto enemies = Enemies();
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_TRUE(enemies[0]->isBoss);
    EXPECT_EQ(enemies[0]->Info.m_level, 1);
    KillAll();
    EXPECT_TRUE(Gm().IsVictory);
    // The boss's death moves the save on by ten levels, 10 to 20, and to the next boss, 1 to 2.
    EXPECT_EQ(Save().BossLevel, 20);
    EXPECT_EQ(Save().BossID, 2);
}

TEST_F(LevelDriver, TheVictoryWaitsForTheDragonAndNeverOpensIntoANewScene) {
    levels[2].levelNumber = {1, 1, 1};
    levels[2].game_wave = 1;
    Build(3);
    // Set by hand here, without a roll: the flag alone must hold back the victory.
    driver->DragonTime = true;
    Run(0.5);
    KillAll();
    // Longer than the 2-s victory delay, so a victory that was merely late would show up.
    Run(5);
    EXPECT_FALSE(Gm().IsVictory);
    driver->DragonTime = false;  // the dragon left
    // The driver looks again every frame, so a victory held back by the dragon comes one frame
    // after the flag drops, with no further kill to trigger it.
    engine.StepFrames(1);
    EXPECT_TRUE(Gm().IsVictory);
    // The scene changes while the 2-s delay is still running; the 3 s that follow would be enough
    // for it to end.
    eng::SceneManager::LoadScene("demo");
    Run(3);
    EXPECT_EQ(TopPanel(), "") << "the delay died with its scene";
}

TEST_F(LevelDriver, TheDragonWarningFollowsTheBannerWithItsGenerationsPicture) {
    // Each sprite carries its number in its name, so the check below can tell which of the four
    // was loaded.
    for (int id = 0; id < 4; ++id)
        eng::Resources::Register<eng::Sprite>("Test/Dragon" + std::to_string(id), [id] {
            auto s = std::make_shared<eng::Sprite>();
            s->name = "dragon " + std::to_string(id);
            return s;
        });
    // The fifth dragon has no picture of its own: it shows the last one.
    for (auto [dragon, shown] : {std::pair{1, "dragon 1"}, {4, "dragon 3"}}) {
        record.DragonID = dragon;
        Build(3);
        Gm().DragonSpriteList = {"Test/Dragon0", "Test/Dragon1", "Test/Dragon2", "Test/Dragon3"};
        // The driver is handed only the root object, so it has to reach the picture through the
        // children MergeTips and Image (1). Renaming either here would break the lookup.
        GameObject* warning = GameObject::Create("DragonWarning");
        auto* picture = GameObject::Create("Image (1)", GameObject::Create("MergeTips", warning))
                            ->AddComponent<eng::Image>();
        // Hidden beforehand, so that the later checks see the driver's own switch.
        warning->SetActive(false);
        driver->DragonWarning = warning;
        driver->DragonTime = true;
        Run(1);
        EXPECT_FALSE(warning->activeSelf()) << "the banner still fades";
        // The banner has faded by 2.2 s in all, which puts the warning between 1 s and 2.2 s after
        // the start.
        Run(1.2);
        EXPECT_TRUE(warning->activeSelf());
        ASSERT_TRUE(picture->sprite) << "dragon " << dragon;
        EXPECT_EQ(picture->sprite->name, shown);
    }
}

// One call of DragonRoll: the save fields before it, the scripted draw, then whether the dragon
// comes and what the save holds afterwards.
struct RollCase {
    int level;
    bool appeared, rewarded;
    int dragonId;
    double u;  // the draw, scripted
    bool comes;
    int idAfter, hpAfter;
    bool appearedAfter;
};

TEST_F(LevelDriver, DragonRoll) {
    // Levels go in blocks of ten. At level 21 a draw of 0.99 gives 9 and brings the dragon, while
    // 0.5 gives 1 + floor(4.5) = 5 and does not. At 29 even 0.0 is enough. The flag allows one
    // dragon per block and is cleared at the block's end, here level 30.
    const RollCase cases[] = {
        {29, false, false, 1, 0.0, true, 1, 500, true},     // [9, 10): always
        {30, true, false, 1, 0.0, false, 1, 500, false},    // block end clears the flag
        {30, false, false, 1, 0.99, false, 1, 500, false},  // no roll at x0
        {21, false, false, 1, 0.99, true, 1, 500, true},    // 1 + floor(0.99 x 9) = 9
        {21, false, false, 1, 0.5, false, 1, 500, false},
        {25, true, false, 1, 0.99, false, 1, 500, true},    // one per block
        {19, false, false, 1, 0.99, false, 1, 500, false},  // before level 21
        {29, false, true, 1, 0.0, true, 2, 60000, true},    // beaten and paid: the next one
        {29, false, true, 4, 0.0, false, 4, 500, false},    // the last is beaten: none again
    };
    for (const RollCase& c : cases) {
        SaveDataCom r = SaveDataCom::GetDefaultSaveData();
        r.NowLevel = c.level;
        r.HaveDragonAppear = c.appeared;
        r.HaveGetDragonReward = c.rewarded;
        r.DragonID = c.dragonId;
        // An odd value on purpose: health left at 500 means the old dragon was kept, 60000 that a
        // second one was made.
        r.DragonHP = 500;
        // The save has to be in place before the roll, which reads its level, flags and dragon
        // from it.
        SaveDataCom::SetInstance(r);
        auto* d = GameObject::Create("Driver")->AddComponent<SpawnManager>();
        d->DragonObj = GameObject::Create("Dragon");
        d->DragonObj->SetActive(false);
        eng::Random::Script({c.u});
        d->DragonRoll();
        // Some cases make no draw, for example at level 30. Clearing the script keeps their unused
        // value from reaching the next case.
        eng::Random::Script({});
        std::string label = "level " + std::to_string(c.level) + " u " + std::to_string(c.u);
        EXPECT_EQ(d->DragonTime, c.comes) << label;
        EXPECT_EQ(d->DragonObj->activeSelf(), c.comes) << label;
        EXPECT_EQ(Save().DragonID, c.idAfter) << label;
        EXPECT_EQ(Save().DragonHP, c.hpAfter) << label;
        EXPECT_EQ(Save().HaveDragonAppear, c.appearedAfter) << label;
        eng::Object::Destroy(d->DragonObj.get());
        eng::Object::Destroy(d->gameObject());
        // Destroyed objects go at the end of a frame, so one is stepped before the next driver is
        // made.
        engine.StepFrames(1);
    }
}

// ------------------------------------------------------------------ endless runs

class EndlessRun : public BattleTest {
protected:
    // The base set-up comes first because the loop below rewrites the rows already in place.
    void SetUp() override {
        BattleTest::SetUp();
        // Two endless rows (55 and 56) of two enemies in one wave.
        for (auto& row : levels) {
            row.levelNumber = {2, 2, 2};
            row.game_wave = 1;
        }
    }
    // Hides the base Build so that the tests here cannot forget the endless flag.
    void Build(int level) {
        BattleTest::Build(level, true);
        ui->isDefense = true;  // the walkers strike the line all minute long
    }
    std::string Timer() { return ui->EndlessTimeObj->Find("Text")->GetComponent<eng::Text>()->text(); }
};

TEST_F(EndlessRun, StageThreeDividesTheGapsAndMultipliesTheEnemies) {
    record.EndlessStage = 3;
    Build(7);
    // At 2.2 s only the first enemy, due at 2.1 s, is out.
    Run(2.2);  // the stage starts 2 s in; first enemy 0.1 s after
    auto enemies = Enemies();
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_EQ(enemies[0]->Info.m_hpIndex, 3);
    EXPECT_EQ(enemies[0]->Info.m_atkIndex, 3);
    // The first minute reads 60 seconds and not 01:00, and 59.8 s left still shows as 60.
    EXPECT_EQ(Timer(), "00:60");
    // Now 2.7 s in: the divided gap of 0.5 s puts the second enemy at 2.6 s. Undivided, it would
    // come at 3.6 s.
    Run(0.5);
    EXPECT_EQ(Enemies().size(), 2u) << "gap 1.5 / 3 s";
    EXPECT_EQ(driver->CounterText(), "(<size=50>0</size>)") << "no kill number out of a full/total pair";
}

TEST_F(EndlessRun, TheTimerStopsTheRowsAndTheBreakWaitsForAClearField) {
    levels.resize(200);  // rows 55 to 146: more than a minute of rows
    // The added rows are copies of row 55 (index 54). game_level is set again to index + 1, or
    // every copy would claim to be row 55.
    for (size_t i = 110; i < levels.size(); ++i) {
        levels[i] = levels[54];
        levels[i].game_level = static_cast<int>(i) + 1;
    }
    record.EndlessStage = 1;
    Build(7);
    Run(2.5 + 50);
    EXPECT_EQ(Timer(), "00:10");
    // 62.7 s in all, just past the 2-s start plus the minute.
    Run(10.2);
    EXPECT_EQ(Timer(), "00:00");
    // Enemies already out stay when the time ends. Their number is taken now, and ten more seconds
    // must not raise it.
    int standing = static_cast<int>(Enemies().size());
    Run(10);
    EXPECT_EQ(static_cast<int>(Enemies().size()), standing) << "no row starts after the time is up";
    EXPECT_EQ(TopPanel(), "");
    KillAll();
    Run(1);
    EXPECT_EQ(TopPanel(), "") << "the corpses still lie on the field";
    Run(3.5);  // a corpse is cleared 4 s after the death
    ASSERT_EQ(TopPanel(), "EndlessPanel");
    // Kept to show that the kill count is carried over the stage break.
    const int kills = driver->nowNum;
    // Continue: the next stage, and the count goes on.
    Press(GameObject::FindObjectOfType<EndlessPanel>()->continueButton);
    EXPECT_EQ(Save().EndlessStage, 2);
    // Covers the 2-s start of the new stage and its first spawn 0.1 s later.
    Run(3);
    ASSERT_FALSE(Enemies().empty());
    EXPECT_EQ(Enemies()[0]->Info.m_hpIndex, 2);
    KillAll();
    EXPECT_GT(driver->nowNum, kills);
}

TEST_F(EndlessRun, GoldenZombiesPayAndTheLastRowWinsWithoutAStageBreak) {
    record.EndlessStage = 6;  // a golden zombie after every row
    Build(7);
    // Killing everything each half second keeps the rows coming. The cap of 40 rounds, 20 s, ends
    // the loop if the last row is never reached, and also stays well inside the stage's minute.
    for (int i = 0; i < 40 && !driver->isTotalLevel; ++i) {
        Run(0.5);
        KillAll();
    }
    ASSERT_TRUE(driver->isTotalLevel);
    engine.StepFrames(1);
    EXPECT_TRUE(Gm().IsVictory);
    EXPECT_EQ(Gm().EndlessDiamondReward, 2) << "one golden zombie per row, two rows";
    // Longer than the 60-s stage minute: a timer still running would open the stage break over the
    // settlement.
    Run(70);
    EXPECT_EQ(TopPanel(), "SettleMentPanel") << "the stage timer stopped with the victory";
    // A stack of one also rules out a second panel hidden under the top one.
    EXPECT_EQ(MonoSingleton<PanelManager>::Instance()->StackSize(), 1u);
}

}  // namespace
}  // namespace battle_test

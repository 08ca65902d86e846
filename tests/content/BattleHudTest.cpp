// The battle HUD in the real battle scene, with its real widgets and the real tables:
// health and the damage flash, the skills with their adverts, lessons and gates, the
// crosshair, the pop-ups and arrows, and the pet wolf.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/BattleTutorials.h"
#include "battle/HitPopUps.h"
#include "battle/PetWolfMagic.h"
#include "battle/Sniper.h"
#include "battle/SpawnManager.h"
#include "battle/UIManager.h"
#include "content/scenes/Scenes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/ComAudio.h"
#include "foundation/GetAssetData.h"
#include "platform/Attribution.h"
#include "services/AppLogManager.h"
#include "tests/battle/BattleFixture.h"

namespace {

using eng::GameObject;

// A tick is 100 ns, so a moment ten seconds ago lies 100,000,000 ticks back.
constexpr int64_t kTicksPerSecond = 10'000'000;

// Shared base for the tests in the real scenes. A test edits `record`, then calls Enter, which
// installs it and loads the battlefield. Edits made later have to go through Save(), since the
// set-up has read the record by then.
class HudBattle : public battle_test::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        fen::content::RegisterBattleScenes();
        // Takes the place of the advert player: it notes the code and grants nothing. A test that
        // wants the reward broadcasts the matching callback itself.
        LaunchHooks::ShowVideo() = [this](int code) { videos.push_back(code); };
        // Defaults that keep the gates open: a gun strong enough for the levels used here, a
        // finished tutorial and the three sign-ins that unlock the pet.
        record.SelectGun = record.MaxGunLevel = 30;
        record.XinShouLevel = 1;
        record.SignPetWolfDay = 3;
        plat::Attribution::Clear();
    }
    // The stand-in scenes the battle fixture registered must not outlive these tests.
    void TearDown() override {
        BattleTest::TearDown();
        eng::SceneManager::Clear();
    }

    // The real battlefield at `level`, after its first frames; `quiet` stops the waves.
    void Enter(int level, bool endless = false, bool quiet = true) {
        // The order matters: the record is installed before the load, because the scene reads it
        // while it sets itself up, and the endless flag needs the GameManager that RunLongObjects
        // creates.
        record.NowLevel = level;
        SaveDataCom::SetInstance(record);
        RunLongObjects();
        Gm().isWuJin = endless;
        eng::SceneManager::LoadScene("brinkfold");
        engine.StepFrames(2);
        ui = UIManager::GetInstance();
        // A fatal assertion leaves only this helper; the calling test goes on after it.
        ASSERT_NE(ui, nullptr);
        if (quiet)
            if (SpawnManager* d = SpawnManager::instance()) d->StopAllCoroutines();
    }
    // The objects the loading scene leaves for the whole run, once.
    void RunLongObjects() {
        // Enter runs several times in some tests, and these objects survive a scene load, so a
        // second set is never made.
        if (GameManager::Instance()) return;
        GameObject::Create("Audio", battle_test::CreateRunLongObjects())->AddComponent<ComAudio>();
        engine.StepFrames(1);
    }
    GameObject* Hud(const std::string& path) {
        return GameObject::FindByPath("GameManager/Canvas/MainUI/" + path);
    }
    // Asks for activeInHierarchy, so an active widget under a hidden parent does not count as
    // shown. Neither does a path that finds nothing.
    bool Shown(const std::string& path) {
        GameObject* go = Hud(path);
        return go && go->activeInHierarchy();
    }
    // A real finger down and up on the middle of `go`: the object that took the press.
    std::string Tap(GameObject* go) {
        if (!go) return "(none)";
        const eng::Vec2 p = eng::ui::RectOf(go)->ScreenCenter();
        eng::Input::FingerDown(0, p);
        engine.StepFrames(1);
        auto got = eng::EventSystem::current().ReceiverOf(0, true);
        eng::Input::FingerUp(0, p);
        engine.StepFrames(1);
        return got.value_or("");
    }
    int Tracked(const std::string& token) {
        int n = 0;
        for (const auto& e : plat::Attribution::Tracked()) n += e.token() == token;
        return n;
    }
    // Counts from index `from` of the call log, so a test can note the log's size first and look
    // only at what its own action played.
    int Sounds(AudioType t, size_t from) {
        int n = 0;
        const auto& calls = ComAudio::Calls();
        for (size_t i = from; i < calls.size(); ++i) n += calls[i].call == "PlaySound" && calls[i].type == t;
        return n;
    }
    // The list of requested panels grows over the whole test; tests that loop compare with a count
    // taken before.
    int Asked(ComPanelType t) {
        int n = 0;
        for (ComPanelType a : PanelManager::Asked()) n += a == t;
        return n;
    }

public:
    // Public because the tests pass &HudBattle::OnTip to the event centre: from a derived test
    // class, a pointer to a protected member could not be formed through the base's name.
    void OnTip(std::string t) { tips.push_back(t); }

protected:
    std::vector<int> videos;
    std::vector<std::string> tips;
};

// ------------------------------------------------------------------ health and damage

TEST_F(HudBattle, BlowsLowerTheHealthAndOnlyTheOneThatReachesZeroHandsOver) {
    // Health stops at zero, so 20 less 30 shows "0" and not "-10", and a fraction stays in the
    // text, as in "76.5".
    struct Case {
        float start;
        std::vector<float> blows;
        float hp;
        const char* text;
        int panels;
    };
    const Case cases[] = {
        {100, {15}, 85, "85", 0},
        {100, {23.5f}, 76.5f, "76.5", 0},
        {20, {30}, 0, "0", 1},
        {10, {20, 20}, 0, "0", 1},  // two blows in one frame: the second only sounds
    };
    for (const Case& c : cases) {
        Enter(11);
        Gm().set_PlayerHp(c.start);
        // Panels, tracked events and sounds all add up across the rows, so each row measures its
        // own difference from these three counts.
        const int before = Asked(ComPanelType::SettleMentPanel);
        const int ends = Tracked("d9jv5r");
        const size_t sounds = ComAudio::Calls().size();
        for (float b : c.blows) ui->SetPlayerBlood(b);
        engine.StepFrames(1);
        EXPECT_FLOAT_EQ(Gm().PlayerHp(), c.hp) << c.text;
        EXPECT_FLOAT_EQ(ui->PlayerBlood->fillAmount(), c.hp / 100) << c.text;
        EXPECT_EQ(ui->PlayerBloodText->text(), c.text);
        EXPECT_EQ(Asked(ComPanelType::SettleMentPanel) - before, c.panels) << c.text;
        EXPECT_EQ(Tracked("d9jv5r") - ends, c.panels) << "one stage_end per death";
        // A blow plays one of two hit sounds, so only their sum is fixed. In the last row it is 2,
        // although the player was dead after the first blow.
        EXPECT_EQ(Sounds(AudioType::PlayerHit1, sounds) + Sounds(AudioType::PlayerHit2, sounds),
                  static_cast<int>(c.blows.size()));
        EXPECT_EQ(Sounds(AudioType::Fail, sounds), c.panels);
    }
}

TEST_F(HudBattle, ARevivedPlayerHandsOverAgainAtTheNextDeath) {
    Enter(11);
    ui->SetPlayerBlood(100);
    // The player is already at zero here, so this blow must not hand over a second time.
    ui->SetPlayerBlood(5);
    EXPECT_EQ(Asked(ComPanelType::SettleMentPanel), 1);
    // Raising the health is all it takes to arm the hand-over again; without that the second death
    // would go unreported.
    Gm().set_PlayerHp(100);  // the revive
    ui->SetPlayerBlood(100);
    EXPECT_EQ(Asked(ComPanelType::SettleMentPanel), 2);
}

TEST_F(HudBattle, TheFlashStartsAtEightTenthsAndEachBlowRestartsItsFade) {
    Enter(11);
    auto* flash = ui->DamagePanel->GetComponent<PlayerDamageAnim>();
    ASSERT_NE(flash, nullptr);
    eng::Image* a = flash->damage_Image.get();
    eng::Image* b = flash->damage_Image2.get();
    ASSERT_TRUE(a && b);
    ui->Flash(1, 0.39607844f, 0.1764706f, 0.2f);  // the alpha asked for is not used
    engine.StepFrames(1);
    // One frame of the fade has already run, hence the tolerance: 0.8 over four seconds loses
    // about 0.003 a frame.
    EXPECT_NEAR(a->color().a, 0.8f, 0.02f);
    EXPECT_NEAR(a->color().g, 0.39607844f, 1e-5f);
    EXPECT_NEAR(b->color().a, 0.8f, 0.02f);
    Run(1);
    ui->Flash(1, 0.39607844f, 0.1764706f, 0.8f);
    engine.StepFrames(1);
    EXPECT_NEAR(a->color().a, 0.8f, 0.02f) << "the second blow restarts the fade";
    // 4.5 s after the first blow but 3.5 s after the second. Something is still visible only if
    // the second blow restarted the fade; the 0.6 s that follow carry it past its four seconds.
    Run(3.5);
    EXPECT_GT(a->color().a, 0.0f) << "four seconds from the second blow, not the first";
    Run(0.6);
    EXPECT_FLOAT_EQ(a->color().a, 0.0f);
    EXPECT_FLOAT_EQ(b->color().a, 0.0f);
}

TEST_F(HudBattle, ButtonsOfTheHudTakeTheirOwnTouches) {
    record.MuteVibrate = true;
    Enter(22);
    EXPECT_TRUE(Shown("ShakeButtonOpen")) << "vibration muted: the button that turns it on";
    EXPECT_FALSE(Shown("ShakeButtonStop"));
    EXPECT_EQ(Tap(Hud("ShakeButtonOpen")), "GameManager/Canvas/MainUI/ShakeButtonOpen");
    EXPECT_FALSE(Save().MuteVibrate);
    EXPECT_TRUE(Shown("ShakeButtonStop"));
    int reloads = 0;
    // The lambda holds a reference to the local counter, so it is valid only while this test runs.
    ui->manualReload = [&] { ++reloads; };
    EXPECT_EQ(Tap(Hud("ReloadBullet")), "GameManager/Canvas/MainUI/ReloadBullet");
    EXPECT_EQ(reloads, 1);
    ui->SetCurrentBulletCount(7);
    ui->SetAllBulletCount(30);
    EXPECT_EQ(ui->CurrentBulletCount->text(), "7");
    EXPECT_EQ(ui->AllBulletCount->text(), "/30");
    // The pause button comes last, since the panel it opens ends up on top of the HUD.
    EXPECT_EQ(Tap(Hud("btn_Pause")), "GameManager/Canvas/MainUI/btn_Pause");
    EXPECT_EQ(TopPanel(), "PausePanel");
}

TEST_F(HudBattle, ThePauseButtonOpensNothingOnceTheLevelIsWon) {
    Enter(11);
    // Set by hand, as no wave is fought here. PauseGame has to ask for no panel at all, not open
    // one and close it again.
    Gm().IsVictory = true;
    ui->PauseGame();
    EXPECT_EQ(Asked(ComPanelType::PausePanel), 0);
}

TEST_F(HudBattle, BarrelsShowOnEveryFourthLevelAndLevelTwoOnly) {
    struct Case {
        int level;
        bool endless;
        bool shown;
    };
    // 8 is a multiple of four and 2 is the exception, so both show barrels. 9 is neither, and
    // endless mode shows none even on level 8.
    for (const Case& c :
         {Case{8, false, true}, Case{2, false, true}, Case{9, false, false}, Case{8, true, false}}) {
        Enter(c.level, c.endless);
        int on = 0;
        for (auto& b : ui->OilDrumList) on += b && b->activeSelf();
        // The battlefield holds two barrels: a draw of 2 to 5 shows both.
        EXPECT_EQ(on, c.shown ? static_cast<int>(ui->OilDrumList.size()) : 0) << c.level;
    }
}

TEST_F(HudBattle, TheBarrelDrawNeverTakesTheLastBarrelWhileOthersAreLeft) {
    // Level 9 draws no barrels on entry, so the list can be swapped for six made-up drums before
    // the first draw.
    Enter(9);
    std::vector<GameObject*> barrels;
    for (int i = 0; i < 6; ++i) {
        barrels.push_back(GameObject::Create("Drum" + std::to_string(i)));
        barrels.back()->SetActive(false);
    }
    ui->OilDrumList.assign(barrels.begin(), barrels.end());
    // The save is moved to a barrel level without loading it, so that the direct calls to
    // ShowOilDrum below pass its level rule.
    Save().NowLevel = 8;
    // The draw is random, so one round proves little; forty make a wrong bound or a drawn sixth
    // barrel likely to show.
    for (int round = 0; round < 40; ++round) {
        for (GameObject* b : barrels) b->SetActive(false);
        ui->ShowOilDrum();
        int on = 0;
        for (GameObject* b : barrels) on += b->activeSelf();
        EXPECT_GE(on, 2);
        EXPECT_LE(on, 5);
        EXPECT_FALSE(barrels[5]->activeSelf()) << "the sixth of six is never drawn";
    }
}

// ------------------------------------------------------------------ skills and gates

TEST_F(HudBattle, SkillPanelsFollowTheLevelInEveryMode) {
    // The super gun appears in the rows from level 11 on and the shield at 22, in the campaign and
    // in endless mode alike. The lesson levels 10 and 20 are left out because they freeze the
    // battle, which the last checks of the loop rule out here.
    struct Case {
        int level;
        bool endless;
        bool jili, defense;
    };
    for (const Case& c :
         {Case{9, false, false, false}, Case{11, false, true, false}, Case{22, false, true, true},
          Case{9, true, false, false}, Case{12, true, true, false}, Case{22, true, true, true}}) {
        Enter(c.level, c.endless);
        EXPECT_EQ(Shown("JiLiPanel"), c.jili) << c.level << (c.endless ? " endless" : "");
        EXPECT_EQ(Shown("DefensePanel"), c.defense) << c.level << (c.endless ? " endless" : "");
        EXPECT_FALSE(Shown("MaskImage"));
        EXPECT_EQ(eng::Time::timeScale(), 1);
    }
}

TEST_F(HudBattle, SuperGunAndShieldCostAVideoOutsideTheirLessonLevels) {
    Enter(22);
    EXPECT_EQ(Tap(Hud("JiLiPanel/JiLiBtn")), "GameManager/Canvas/MainUI/JiLiPanel/JiLiBtn");
    EXPECT_EQ(Tap(Hud("DefensePanel/Btn_UseDefense")),
              "GameManager/Canvas/MainUI/DefensePanel/Btn_UseDefense");
    // The codes arrive in the order of the taps: 13 for the super gun, 12 for the shield. WhitchAd
    // keeps only the latest of them.
    EXPECT_EQ(videos, (std::vector<int>{13, 12}));
    EXPECT_EQ(Gm().WhitchAd, 12);
    EXPECT_FALSE(ui->isAutoFire);
    EXPECT_FALSE(ui->isDefense);
    // Stands for a video watched to its end. Until these events arrive the taps have changed
    // nothing, as the two checks before show.
    ComEventCenter::Broadcast(ComEventTypeEnum::JiLiGunAdCallBack);
    ComEventCenter::Broadcast(ComEventTypeEnum::DefenseAdCallBack);
    EXPECT_TRUE(ui->isClickJiLi && ui->isAutoFire);
    EXPECT_TRUE(ui->isDefense);
    EXPECT_TRUE(ui->DefenseObj->activeSelf());
    EXPECT_FALSE(Shown("JiLiPanel/JiLiBtn"));
    // The one-second delay, the 15 s of effect and a tenth to get past the edge.
    Run(1 + 15 + 0.1);
    EXPECT_FALSE(ui->isAutoFire) << "15 s after the 1-s delay";
    EXPECT_FALSE(ui->isDefense);
    EXPECT_FALSE(Shown("JiLiPanel")) << "cooling down";
    // The cooldown takes another 15 s, after which the panels return with their buttons ready.
    Run(15.1);
    EXPECT_TRUE(Shown("JiLiPanel"));
    EXPECT_TRUE(Shown("JiLiPanel/JiLiBtn"));
    EXPECT_TRUE(Shown("DefensePanel"));
}

TEST_F(HudBattle, TheShieldFadesFromBrownToDarkRed) {
    Enter(22);
    // Calls the reward directly, since the advert does not matter for the colour.
    ui->DefenseCallback();
    auto* r = ui->DefenseObj->GetComponent<eng::MeshRenderer>();
    auto colour = [&] { return r->sharedMaterial()->GetColor("_HighlightColor"); };
    EXPECT_NEAR(colour().g, 0.3137255f, 1e-4f);
    // One second of delay and half of the 15 s, so green must be at half its starting value, about
    // 0.157.
    Run(1 + 7.5);
    EXPECT_NEAR(colour().g, 0.3137255f / 2, 0.02f);
    // 16.5 s in all, past the end at 16 s, so the final colour must hold and not run on below
    // zero.
    Run(8);
    EXPECT_NEAR(colour().r, 0.47058824f, 1e-3f);
    EXPECT_NEAR(colour().g, 0.0f, 1e-3f);
}

TEST_F(HudBattle, LessonLevelsFreezeTheBattleAndTheirSkillIsFree) {
    struct Case {
        int level;
        const char* button;
        float span;
    };
    for (const Case& c : {Case{10, "JiLiPanel/JiLiBtn", 25}, Case{20, "DefensePanel/Btn_UseDefense", 25}}) {
        // The list is kept between the rows, so it is emptied for the check that the lesson asks
        // for no video.
        videos.clear();
        Enter(c.level);
        EXPECT_EQ(eng::Time::timeScale(), 0) << c.level;
        EXPECT_TRUE(Shown("MaskImage"));
        EXPECT_TRUE(Shown("MaskImage/FingerSpace/Finger"));
        EXPECT_TRUE(Shown("MaskImage/TipText"));
        {
            // The hand's press lands on the button it teaches.
            const eng::Vec3 press = c.level == 10 ? eng::Vec3{418, 132, 0} : eng::Vec3{425, 416, 0};
            // The point is given in the hand's own space. Turned into world space, it must lie
            // between the button's lower left corner, 0, and its upper right corner, 2.
            const eng::Vec3 at = Hud("MaskImage/FingerSpace")->transform()->TransformPoint(press);
            const auto corners = eng::ui::RectOf(Hud(c.button))->WorldCorners();
            EXPECT_TRUE(at.x > corners[0].x && at.x < corners[2].x && at.y > corners[0].y &&
                        at.y < corners[2].y)
                << c.button << ": the press at " << at.x << ", " << at.y;
        }
        GameObject* panel = c.level == 10 ? ui->JiLiPanel.get() : ui->DefensePanel.get();
        EXPECT_FALSE(panel->Find("ad")->activeSelf()) << "the press is free";
        // The time scale is 0 at this point, so the tap also shows that touches are handled while
        // the battle stands still. The skill's button must take it although the mask covers the
        // screen.
        EXPECT_EQ(Tap(Hud(c.button)), std::string("GameManager/Canvas/MainUI/") + c.button)
            << "above the mask";
        EXPECT_EQ(eng::Time::timeScale(), 1);
        EXPECT_FALSE(Shown("MaskImage"));
        EXPECT_FALSE(Shown("MaskImage/FingerSpace/Finger")) << "the hand goes with the mask";
        EXPECT_FALSE(Shown("MaskImage/TipText")) << "and so does the tip";
        EXPECT_TRUE(videos.empty()) << "no video on the lesson level";
        const bool on = c.level == 10 ? ui->isAutoFire : ui->isDefense;
        EXPECT_TRUE(on);
        // 25 s after the tap: the one-second delay and 24 s of the effect, so it must still be on.
        // The next 1.2 s make 26.2 s and pass its end at 26 s.
        Run(1 + c.span - 1);
        EXPECT_TRUE(c.level == 10 ? ui->isAutoFire : ui->isDefense) << "25 s on the lesson level";
        Run(1.2);
        EXPECT_FALSE(c.level == 10 ? ui->isAutoFire : ui->isDefense);
    }
}

TEST_F(HudBattle, AWeakGunOpensTheWarningAndNoLessonAndALevelWithoutARowSkipsTheGate) {
    record.SelectGun = 0;  // below every level's minimum
    // Level 10 would normally start the super gun lesson; the warning about the gun takes its
    // place.
    Enter(10);
    EXPECT_EQ(Asked(ComPanelType::MinLevelPanel), 1);
    EXPECT_FALSE(Shown("MaskImage")) << "no lesson behind the warning";
    // A level beyond the table: no warning, no lesson, the set-up goes on.
    record.SelectGun = 0;
    Enter(500);
    // Still 1, because the count runs over the whole test: the level without a row added no second
    // warning.
    EXPECT_EQ(Asked(ComPanelType::MinLevelPanel), 1);
    EXPECT_TRUE(Shown("JiLiPanel"));
    EXPECT_TRUE(Shown("DefensePanel"));
}

TEST_F(HudBattle, ThePetWaitsItsSavedCooldownAndIsLockedWithoutThreeSignIns) {
    struct Case {
        int days;
        double summonedSecondsAgo;  // -1: never
        bool lock, button, cover;
        const char* text;
    };
    const Case cases[] = {
        {2, -1, true, false, false, ""},
        {3, -1, false, true, false, ""},
        // Summoned 100 s before the battle's first frame (a few frames after this read).
        {3, 99.95, false, false, true, "03:20"},
        {3, 301, false, true, false, ""},
    };
    // Exactly one of lock, button and cover is visible per row. Two sign-ins lock the pet whatever
    // the cooldown says, and a cooldown older than 300 s counts as over.
    for (const Case& c : cases) {
        record.SignPetWolfDay = c.days;
        const int64_t now = eng::DateTime::Now().Ticks();
        record.PetUseCdTicks =
            c.summonedSecondsAgo < 0 ? 0 : now - static_cast<int64_t>(c.summonedSecondsAgo * kTicksPerSecond);
        Enter(11);
        EXPECT_TRUE(Shown("PetPanel"));
        EXPECT_EQ(Shown("PetPanel/PetLock"), c.lock) << c.summonedSecondsAgo;
        EXPECT_EQ(Shown("PetPanel/PetBtn"), c.button) << c.summonedSecondsAgo;
        EXPECT_EQ(Shown("PetPanel/PetCd"), c.cover) << c.summonedSecondsAgo;
        if (c.cover) {
            // Of the 300 s, 100 have gone by, so 200 remain: "03:20" on the text and two thirds of
            // the cover.
            EXPECT_EQ(ui->PetCDText->text(), c.text);
            EXPECT_NEAR(ui->PetCd->fillAmount(), 200.0f / 300, 0.01f);
        }
    }
}

TEST_F(HudBattle, TappingTheLockOrTheCoverSaysWhy) {
    // The cast gives the listener the same class as the member pointer; `this` alone has the type
    // of the generated test class.
    ComEventCenter::AddListener(ComEventTypeEnum::ShowTips, static_cast<HudBattle*>(this), &HudBattle::OnTip);
    record.SignPetWolfDay = 1;
    Enter(11);
    EXPECT_EQ(Tap(Hud("PetPanel/PetLock")), "GameManager/Canvas/MainUI/PetPanel/PetLock");
    record.SignPetWolfDay = 3;
    // Ten seconds into the five minutes, so the cover lies over the button on the second entry.
    record.PetUseCdTicks = eng::DateTime::Now().Ticks() - 10 * kTicksPerSecond;
    Enter(11);
    EXPECT_EQ(Tap(Hud("PetPanel/PetCd")), "GameManager/Canvas/MainUI/PetPanel/PetCd");
    EXPECT_EQ(tips, (std::vector<std::string>{"Continuous Login Unlock", "Not Ready"}));
}

TEST_F(HudBattle, ASummonedPetFightsThenCoolsDownForFiveMinutes) {
    Enter(11);
    EXPECT_EQ(Tap(Hud("PetPanel/PetBtn")), "GameManager/Canvas/MainUI/PetPanel/PetBtn");
    // The save holds the moment of the summon itself, so the cooldown can be worked out again
    // after a reload. Two seconds allow for the frames of the tap.
    EXPECT_NEAR(static_cast<double>(Save().PetUseCdTicks), static_cast<double>(eng::DateTime::Now().Ticks()),
                2.0 * kTicksPerSecond);
    auto* pet = GameObject::FindObjectOfType<PetWolfMagic>();
    PetWolfMagic* normal = nullptr;
    // The scene holds pets of more than one type, and the first one found need not be the
    // signed-in wolf, so it is picked by its type.
    for (PetWolfMagic* p : GameObject::FindObjectsOfType<PetWolfMagic>())
        if (p->PetType == PetWolfMagic::PetWolfMagicType::NormalSigned) normal = p;
    ASSERT_TRUE(pet && normal);
    EXPECT_TRUE(normal->is_summoned);
    EXPECT_TRUE(Shown("PetPanel/PetSlide"));
    // The shown countdown begins at 05:00 only when the pet's time is over, although the saved
    // moment is that of the summon.
    Run(26.1);
    EXPECT_TRUE(Shown("PetPanel/PetCd"));
    EXPECT_EQ(ui->PetCDText->text(), "05:00");
    EXPECT_FALSE(normal->is_summoned) << "the wolf went home after 25 s";
    Run(150);
    EXPECT_NE(ui->PetCDText->text(), "05:00");
    // The shown countdown takes a second off after each frame past a full second, so
    // its 300 steps take a little longer than 300 s.
    Run(160);
    EXPECT_TRUE(Shown("PetPanel/PetBtn"));
    EXPECT_FALSE(Shown("PetPanel/PetCd"));
}

// The choice is written to the save as 1 or 0, and the two buttons replace each other, so a tap on
// either leads to the other.
TEST_F(HudBattle, TheSpecialPetToggleSendsItOutAndCallsItBack) {
    record.SpPetLavaNound = 1;
    Enter(11);
    EXPECT_TRUE(Shown("SpPetPanel/SpPetBtn"));
    EXPECT_EQ(Tap(Hud("SpPetPanel/SpPetBtn")), "GameManager/Canvas/MainUI/SpPetPanel/SpPetBtn");
    EXPECT_EQ(Save().SpPetUseState, 1);
    EXPECT_TRUE(Shown("SpPetPanel/SpPetBackBtn"));
    EXPECT_EQ(Tap(Hud("SpPetPanel/SpPetBackBtn")), "GameManager/Canvas/MainUI/SpPetPanel/SpPetBackBtn");
    EXPECT_EQ(Save().SpPetUseState, 0);
    EXPECT_TRUE(Shown("SpPetPanel/SpPetBtn"));
}

TEST_F(HudBattle, PanelsPulseToDrawTheEye) {
    Enter(22);
    // Pulses may have run during the entry, so only the difference counts.
    const int start = ui->pulses;
    Run(3.1);
    EXPECT_EQ(ui->pulses - start, 2) << "super gun and pet at 3 s";
    Run(0.6);
    EXPECT_EQ(ui->pulses - start, 3) << "the shield first at 3.6 s";
    // Despite its name this hides all three panels, the shield's and the pet's as well.
    ui->HideJiLiBtn();
    EXPECT_FALSE(Shown("JiLiPanel") || Shown("DefensePanel") || Shown("PetPanel"));
}

// ------------------------------------------------------------------ crosshair

// The crosshair tests call the operations the weapon controller calls, with the
// controller itself switched off.
void Unarmed(UIManager* ui) {
    if (auto* s = ui->Player->GetComponent<Sniper>()) s->set_enabled(false);
}

// The arms rest at 28. A kick leaves them at 52 for gun 12 and at 40 for gun 3, but the super gun
// gives 52 whichever gun is equipped.
TEST_F(HudBattle, AKickThrowsTheArmsOutAndTheyReturnOnceWhenTheTargetIsLost) {
    struct Case {
        int gun;
        bool super;
        float settle;  // where the arms stay after the kick
    };
    for (const Case& c : {Case{12, false, 52}, Case{3, false, 40}, Case{3, true, 52}}) {
        record.SelectGun = c.gun;
        Enter(11);
        Unarmed(ui);
        ui->isAutoFire = c.super;
        GameObject* up = ui->NoAimer->child(0);
        ui->SetAimerScale();
        engine.StepFrames(1);
        EXPECT_TRUE(ui->AimIsShake);
        // Long enough for the kick to finish, so the arms are measured at rest and not on their
        // way.
        Run(0.6);
        EXPECT_NEAR(up->transform()->localPosition().y, c.settle, 0.5f) << c.gun;
        EXPECT_TRUE(ui->AimIsShake) << "the arms stay out until a return";
        ui->isAutoFire = false;
        // Two losses in a row: the first starts the return, the second must not disturb it, or the
        // arms would miss their place at 28.
        ui->SetAimerColor(false, false);
        ui->SetAimerColor(false, false);  // a second loss starts no new move
        Run(0.6);
        EXPECT_NEAR(up->transform()->localPosition().y, 28, 0.01f);
        EXPECT_FALSE(ui->AimIsShake);
        EXPECT_EQ(ui->Bai[0]->color(), eng::Color::White());
    }
}

TEST_F(HudBattle, CrosshairFormsByGunKind) {
    Enter(11);
    Unarmed(ui);
    std::string kind;
    // Reads the local string by reference, so the test changes guns just by assigning to `kind`.
    ui->weaponKind = [&] { return kind; };
    kind = "冲锋枪";
    ui->SetAimerColor(true, false);
    Run(0.3);
    EXPECT_TRUE(ui->NoAimer->activeSelf());
    EXPECT_FALSE(ui->AimerTaiQi->activeSelf());
    EXPECT_EQ(ui->Bai[2]->color(), eng::Color::Red());
    kind = "霰弹枪";
    ui->SetSanDanAimerScale();
    EXPECT_FALSE(ui->NoAimer->activeSelf());
    Run(0.03);
    // With the 0.03 s before, this covers the short kick and the return of 0.7 s.
    Run(0.8);
    EXPECT_NEAR(ui->SanDanNoAimer->child(1)->transform()->localPosition().x, 36, 0.5f)
        << "back to rest in 0.7 s";
    kind = "狙击枪";
    ui->SetAimerColor(true, false);
    EXPECT_FALSE(ui->NoAimer->activeSelf());
    EXPECT_FALSE(ui->SanDanNoAimer->activeSelf());
    ui->SetJvJiAim(true);
    EXPECT_TRUE(ui->JvJiAim->activeSelf());
    EXPECT_FALSE(ui->AimerTaiQi->activeSelf());
    // Leaving the scope brings the lifted sight back, while opening it had hidden that sight: the
    // two never show together here.
    ui->SetJvJiAim(false);
    EXPECT_TRUE(ui->AimerTaiQi->activeSelf());
    kind = "火箭筒";
    // Turns the lifted rule on while the rocket launcher is held. The rule is looked at again each
    // frame, so it spares this gun for as long as it is the kind and takes effect one frame after
    // the change below.
    ui->SetAimIsTaiQi();
    ui->SetAimerForRPG(false);
    engine.StepFrames(2);
    EXPECT_TRUE(ui->NoAimer->activeSelf()) << "the lifted rule leaves the rocket's sight";
    kind = "冲锋枪";
    engine.StepFrames(1);
    EXPECT_TRUE(ui->AimerTaiQi->activeSelf()) << "lifted finger: the lifted sight";
}

TEST_F(HudBattle, TheFifthSegmentHasNoHolderInVariantC) {
    // The variant lives in a global object and is read when the scene sets itself up, so it is
    // chosen before Enter. Going back to "A" below checks the other branch and leaves that value
    // for later tests.
    fen::AppLogManager::Instance().GunAbcVersion = "C";
    Enter(11);
    EXPECT_FALSE(ui->Bai[4]->transform()->parent()->gameObject()->activeSelf());
    EXPECT_FALSE(ui->SanDanBai[4]->transform()->parent()->gameObject()->activeSelf());
    fen::AppLogManager::Instance().GunAbcVersion = "A";
    Enter(11);
    EXPECT_TRUE(ui->Bai[4]->transform()->parent()->gameObject()->activeSelf());
}

// ------------------------------------------------------------------ pop-ups

TEST_F(HudBattle, TheHeadshotPopUpGrowsSettlesAndHides) {
    Enter(11);
    // The B key raises the headshot pop-up, which spares the test a real kill.
    eng::Input::KeyDown("B");
    engine.StepFrames(1);
    eng::Input::KeyUp("B");
    EXPECT_TRUE(ui->BaoTou->activeSelf());
    Run(0.2);
    EXPECT_NEAR(ui->BaoTou->transform()->localScale().x, 0.6f, 0.01f);
    // 0.75 s after the key: the pop-up has settled at 0.6 and must be gone by now.
    Run(0.55);
    EXPECT_FALSE(ui->BaoTou->activeSelf());
}

TEST_F(HudBattle, StreakPopUpsTakeTheFiveSlotsWithoutRepeatingOne) {
    Enter(11);
    std::vector<eng::Vec3> seen;
    for (int i = 0; i < 5; ++i) {
        // Hidden before every call, because a pop-up that is still showing would bring out a copy
        // instead of moving to a new slot.
        ui->LianSha[0]->SetActive(false);
        ui->ShowLianSha(0);
        seen.push_back(ui->LianSha[0]->transform()->localPosition());
    }
    // Slots 3 and 5 are the same point: the five draws hold (250, 194) twice.
    int twice = 0;
    // Exact comparison works because the positions are set from the list and not computed. Drawing
    // all five slots without a repeat must give the doubled point exactly twice.
    for (const auto& p : seen) twice += p == eng::Vec3{250, 194, 0};
    EXPECT_EQ(twice, 2);
    EXPECT_EQ(ui->LianShaPosList.size(), 5u) << "refilled after the fifth";
    ui->ShowLianSha(3);
    EXPECT_EQ(ui->LianShaPosList.size(), 5u) << "level 3 has its own places";
    ui->ShowLianSha(5);
    ui->ShowLianSha(5);
    EXPECT_EQ(ui->extraPopUps, 1) << "a second level 5 while the first shows: a copy";
    // After this both are gone: the original is only hidden, while the copy can no longer be
    // found.
    Run(1.6);
    EXPECT_FALSE(ui->LianSha[5]->activeSelf());
    EXPECT_EQ(GameObject::FindByName("8kill(Clone)"), nullptr);
}

// ------------------------------------------------------------------ arrows

TEST(ArrowRule, PlacesClampsAndNeverGivesNaN) {
    using Frame = TestArrow::Frame;
    const eng::Vec3 f{0, 0, 1}, up{0, 1, 0}, right{1, 0, 0};
    const eng::Vec2 size{720, 1280};
    // The half extents an off-screen arrow is held to: half of 720 x 1280 is 360 x 640, less the
    // margin of 20 gives 340 x 620.
    const float sw = 340, sh = 620;
    struct Case {
        const char* what;
        // The way from the camera to the target, so all zeros means a target at the camera, which
        // has no direction to point in.
        eng::Vec3 to;
        eng::Vec2 screen;
        bool onScreen, moved;
        eng::Vec3 pos;
    };
    const Case cases[] = {
        {"in view", {2, 1, 20}, {400, 700}, true, true, {400, 700, 0}},
        {"straight below, off screen", {0, -30, 5}, {360, -900}, false, true, {0, -sh, 0}},
        {"right at 90 degrees", {30, 0, 5}, {1900, 640}, false, false, {0, 0, 0}},
        {"behind, inside the margins", {1, 1, -20}, {300, 600}, false, true, {0, 0, 0}},
        {"at the camera", {0, 0, 0}, {360, 640}, false, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Frame fr{f, up, right, c.to, c.screen, size};
        TestArrow::Placement p = TestArrow::Place(fr, sw, sh, 20);
        EXPECT_EQ(p.onScreen, c.onScreen) << c.what;
        // `moved` false means that no position could be worked out: a target exactly to the side
        // or at the camera. The numbers must be finite even then, since NaN in a transform would
        // spread.
        EXPECT_EQ(p.moved, c.moved) << c.what;
        EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.angle))
            << c.what;
        // The name is made a std::string to compare its text and not its address. The target
        // behind the camera has no exact position here and is held only to the bounds below.
        if (c.moved && c.what != std::string("behind, inside the margins"))
            EXPECT_EQ(p.position, c.pos) << c.what;
        if (!c.onScreen && c.moved) {
            EXPECT_LE(std::abs(p.position.x), sw + 0.01f) << c.what;
            EXPECT_LE(std::abs(p.position.y), sh + 0.01f) << c.what;
        }
    }
    // Left of the centre the arrow sits on the left, turned the positive way.
    TestArrow::Placement left =
        TestArrow::Place(Frame{f, up, right, {-10, 20, 1}, {-400, 2000}, size}, sw, sh, 20);
    EXPECT_LT(left.position.x, 0);
    EXPECT_GT(left.angle, 0);
    // 10 of 20 gives 1.5. For 0 of 0 the division would yield NaN, so the size has to fall back to
    // 1.
    EXPECT_FLOAT_EQ(TestArrow::SizeFor(10, 20), 1.5f);
    EXPECT_FLOAT_EQ(TestArrow::SizeFor(0, 0), 1.0f) << "an enemy that started at the camera";
}

TEST_F(HudBattle, SpawnedEnemiesGetAnArrowInTheirLevelColour) {
    // The last argument leaves the waves running, because this test needs enemies that the driver
    // itself has spawned.
    Enter(11, false, false);
    Run(4);
    SpawnManager::instance()->StopAllCoroutines();
    std::vector<TestArrow*> arrows = GameObject::FindObjectsOfType<TestArrow>();
    // Without this an empty list would pass the loop below unchecked.
    ASSERT_FALSE(arrows.empty());
    for (TestArrow* a : arrows) {
        ASSERT_TRUE(a->target);
        ZombieBase* z = nullptr;
        // The target may be any part of the enemy, so the search climbs from it until a parent has
        // a ZombieBase somewhere below, inactive ones included.
        for (GameObject* up = a->target.get(); up && !z; up = up->parent())
            z = up->GetComponentInChildren<ZombieBase>(true);
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(a->gameObject()->GetComponent<eng::Graphic>()->color(),
                  SpawnManager::GetArrowColor(z->Info.m_level));
        EXPECT_TRUE(std::isfinite(a->transform()->localPosition().x));
    }
    KillAll();
    Run(1);
    // The same pointers are used after the kill: arrows return to the pool and are switched off,
    // so they can be checked again.
    for (TestArrow* a : arrows)
        if (a) EXPECT_FALSE(a->gameObject()->activeSelf()) << "back in the pool once its enemy is gone";
}

// Arrows read remembered layouts and poses: when the camera moves, they follow in that
// same frame.
TEST_F(HudBattle, ArrowsAndEnemyCanvasesFollowTheCameraInTheSameFrame) {
    Enter(11, false, false);
    Run(4);
    SpawnManager::instance()->StopAllCoroutines();
    eng::Time::set_timeScale(0);  // the enemies stand still; the arrows still run
    engine.StepFrames(1);
    eng::Camera* cam = eng::Camera::main();
    ASSERT_NE(cam, nullptr);
    auto follow = [&](const char* when) {
        SCOPED_TRACE(when);
        eng::Transform* eye = cam->transform();
        int inView = 0;
        for (TestArrow* a : GameObject::FindObjectsOfType<TestArrow>()) {
            if (!a->gameObject()->activeInHierarchy() || !a->target) continue;
            const eng::Vec3 target = a->target->transform()->position();
            const eng::Vec3 sp = cam->WorldToScreenPoint(target);
            const float m = a->devValue;
            // Leaves out targets behind the camera or within the arrow's margin of an edge. Those
            // arrows are held at the border and do not sit on the target's screen point.
            if (glm::dot(eye->forward(), target - eye->position()) < 0 || sp.x < m || sp.y < m ||
                sp.x > cam->pixelWidth() - m || sp.y > cam->pixelHeight() - m)
                continue;
            ++inView;
            const eng::Vec3 at = a->transform()->position();
            EXPECT_NEAR(at.x, sp.x, 0.01f);
            EXPECT_NEAR(at.y, sp.y, 0.01f);
        }
        // Guards against an empty pass: if the camera move pushed every target out of view, the
        // comparisons above would not run at all.
        EXPECT_GT(inView, 0);
    };
    follow("before the camera moves");
    // Only one frame follows the move. An arrow placed from last frame's camera would be off by
    // the whole shift, far more than the 0.01 allowed.
    cam->transform()->Translate({1.5f, 0.5f, 0}, eng::Space::World);
    engine.StepFrames(1);
    follow("the frame the camera moved");
    cam->transform()->Rotate({0, -6, 0}, eng::Space::World);
    engine.StepFrames(1);
    follow("the frame the camera turned");
    // The time scale is global, so it is set back for whatever runs next.
    eng::Time::set_timeScale(1);
}

// ------------------------------------------------------------------ pet wolf

// An enemy that stands where it is put and keeps the health it is given.
class StillEnemy : public ZombieBase {
public:
    // Empty on purpose, so that the usual first-frame set-up cannot replace the health a test has
    // given.
    void OnFirstFrame() override {}
    // Skips the spawning phase, so the enemy counts as a moving one at once; the empty MoveUpdate
    // then keeps it in place.
    void SpawnUpdate() override { state = ZombieState::Move; }
    void MoveUpdate() override {}
};

class PetWolf : public HudBattle {
protected:
    PetWolfMagic* Wolf() {
        for (PetWolfMagic* p : GameObject::FindObjectsOfType<PetWolfMagic>())
            if (p->PetType == PetWolfMagic::PetWolfMagicType::NormalSigned) return p;
        return nullptr;
    }
    // An enemy standing at `z` under spawn point 1.
    ZombieBase* Enemy(float x, float z, float hp, const std::string& name = "Walker") {
        GameObject* root = GameObject::Create(name);
        // Parented first and placed afterwards: the parent is taken without keeping the world
        // position, so a position set earlier would shift with the spawn point.
        root->SetParent(SpawnManager::instance()->InitPos[0].get(), false);
        root->transform()->set_position({x, 0, z});
        auto* e = root->AddComponent<StillEnemy>();
        // The name matters to the wolf, which passes over an enemy called "Bat".
        e->PrefabName = name;
        e->Info.m_hp = hp;
        return e;
    }
};

TEST_F(PetWolf, PetLevelAndBiteComeFromTheHighestGun) {
    Enter(11);
    EXPECT_EQ(PetWolfMagic::PetLevel(1), 1);
    EXPECT_EQ(PetWolfMagic::PetLevel(4), 1);
    // The pet is three levels below the highest gun and never below 1: 20 gives 17, while 4 and 1
    // both give 1.
    EXPECT_EQ(PetWolfMagic::PetLevel(20), 17);
    const auto& rows = GetAssetData::Instance()->gunTypePool->gunTypeDatas;
    // Levels count from 1 and rows from 0, so level 17 reads row 16. A level past the table takes
    // the last row.
    EXPECT_FLOAT_EQ(PetWolfMagic::BiteDamage(17), rows[16].attack);
    EXPECT_FLOAT_EQ(PetWolfMagic::BiteDamage(999), rows.back().attack) << "a level without a row";
}

TEST_F(PetWolf, RunsToTheNearestLiveEnemyBitesItAndLetsGoOfTheDead) {
    Enter(11);
    // Splash damage leaves an enemy at exactly 0 for a moment before it dies.
    ZombieBase* corpse = Enemy(-2, 8, 0);
    // Switched off so that its own update cannot carry out the death and remove it; it has to stay
    // as a nearer but dead candidate.
    corpse->set_enabled(false);
    engine.StepFrames(1);
    // At a depth of 7 the bat stands before the walker at 14, so a choice by distance alone would
    // take it.
    ZombieBase* bat = Enemy(-1, 7, 50, "Bat");
    ZombieBase* far = Enemy(4, 30, 1e6f);
    ZombieBase* near = Enemy(2, 14, 1e6f);
    (void)corpse;
    (void)bat;
    PetWolfMagic* wolf = Wolf();
    ASSERT_NE(wolf, nullptr);
    battle::SummonPet();
    Run(0.1);
    EXPECT_EQ(wolf->m_target.get(), near->gameObject()) << "nearest live one; no corpse, no bat";
    Run(3);
    EXPECT_EQ(wolf->m_state, PetWolfMagic::PetWolfMagicState::Attack);
    EXPECT_GT(wolf->bites, 0);
    // Every bite takes exactly the attack, without the head's multiple, and the far enemy stays
    // untouched while the near one lives.
    EXPECT_FLOAT_EQ(near->Info.m_hp, 1e6f - wolf->bites * wolf->m_attack_damage) << "body bites only";
    EXPECT_FLOAT_EQ(far->Info.m_hp, 1e6f);
    const float before = far->Info.m_hp;
    // The kill is made by hand, since bites would take far too long to wear down a million health.
    near->Info.m_hp = 0;
    Run(4);
    EXPECT_EQ(wolf->m_target.get(), far->gameObject()) << "the next one after a kill";
    EXPECT_LT(far->Info.m_hp, before);
}

TEST_F(PetWolf, IdlesWithNoEnemyAndGoesHomeAfterItsTime) {
    Enter(11);
    PetWolfMagic* wolf = Wolf();
    ASSERT_NE(wolf, nullptr);
    const eng::Vec3 home = wolf->transform()->position();
    battle::SummonPet();
    Run(3);
    EXPECT_EQ(wolf->m_state, PetWolfMagic::PetWolfMagicState::Idle);
    // Placed 3 s after the summon, so an idle wolf must notice it by itself. Its health is high
    // enough to last until the wolf leaves.
    Enemy(0, 20, 100000);
    Run(10);
    EXPECT_EQ(wolf->m_state, PetWolfMagic::PetWolfMagicState::Attack);
    // 3 + 10 + 12.5 = 25.5 s since the summon, just past the wolf's 25 s, with the enemy still
    // alive in front of it.
    Run(12.5);
    EXPECT_EQ(wolf->m_state, PetWolfMagic::PetWolfMagicState::BackHome) << "25 s, even mid-bite";
    Run(4);
    EXPECT_EQ(wolf->m_state, PetWolfMagic::PetWolfMagicState::None);
    EXPECT_TRUE(eng::math::Approximately(wolf->transform()->position(), home));
    Gm().IsVictory = true;
    // A second summon, with the sturdy enemy still standing: only the won level keeps the wolf
    // from taking it as a target.
    battle::SummonPet();
    Run(2);
    EXPECT_EQ(wolf->m_target.get(), nullptr) << "no target once the level is won";
}

TEST_F(PetWolf, WithoutALevelDriverTheWolfIdles) {
    Enter(11);
    PetWolfMagic* wolf = Wolf();
    Enemy(0, 12, 100);
    // The enemy is made before this, as it needs the driver's spawn point. Afterwards the wolf has
    // no driver to ask and must fall back to idling instead of using a null one.
    eng::Object::Destroy(SpawnManager::instance()->gameObject());
    engine.StepFrames(1);
    battle::SummonPet();
    Run(2);
    EXPECT_EQ(wolf->m_state, PetWolfMagic::PetWolfMagicState::Idle);
}

}  // namespace

// ------------------------------------------------------------------ tutorial battle

namespace {

// Base for the tests in the tutorial scene. EnterLesson finds the lesson, the pointing hand and
// the swipe lesson; the tests then move things on with Run and Kill instead of shooting.
class TutorialBattle : public HudBattle {
protected:
    void EnterLesson(int nowLevel = 0, int xinShou = 0) {
        record.HaveComputeEnterGame = false;
        record.XinShouLevel = xinShou;
        record.NowLevel = nowLevel;
        SaveDataCom::SetInstance(record);
        RunLongObjects();
        eng::SceneManager::LoadScene("Leve1");
        engine.StepFrames(3);
        lesson = GameObject::FindObjectOfType<XinShouLevel>();
        hand = TutorialPanelForZhanDou::GetInstance();
        swipe = TutorialForLevel2::GetInstance();
        // `hand` is not required here, since a lesson already won may come without it; tests that
        // use it check for themselves.
        ASSERT_TRUE(lesson && swipe);
        // The lessons are driven here, not by the rig's gun firing at what it meets.
        if (auto* s = GameObject::FindObjectOfType<Sniper>()) s->set_enabled(false);
    }
    // Gives null for a zombie that has not come yet, which the tests use to see when one arrives.
    ZombieBase* Zombie(int i) {
        GameObject* g = GameObject::FindByPath("World/LessonZombies/Guai" + std::to_string(i));
        return g ? g->GetComponentInChildren<ZombieBase>() : nullptr;
    }
    void Kill(int i) {
        ZombieBase* z = Zombie(i);
        ASSERT_NE(z, nullptr) << "zombie " << i;
        // Emptying the health is enough: the frame that follows lets the zombie and the lesson
        // notice the death.
        z->Info.m_hp = 0;
        engine.StepFrames(1);
    }
    XinShouLevel* lesson = nullptr;
    TutorialPanelForZhanDou* hand = nullptr;
    TutorialForLevel2* swipe = nullptr;
};

TEST_F(TutorialBattle, ThreeZombiesOneAfterAnotherThenTheLessonIsWon) {
    EnterLesson();
    EXPECT_EQ(SpawnManager::instance(), nullptr) << "no waves in the lesson";
    GameObject* rig = GameObject::FindByPath("GameManager");
    GameObject* banner = rig ? rig->Find("Canvas/MainUI/LevelImage") : nullptr;
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->activeSelf()) << "no day banner without a level driver to fade it";
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->TargetIndex, 1);
    Run(0.5);  // zombie 1 walks in
    Kill(1);
    EXPECT_EQ(hand->TargetIndex, 2) << "the hand moves on at once";
    // 0.7 s is still inside the pause of 0.8 s, and the next 0.3 s bring it to 1 s, so both sides
    // of the moment are checked.
    Run(0.7);
    EXPECT_EQ(Zombie(2), nullptr) << "zombie 2 waits 0.8 s";
    Run(0.3);
    ASSERT_NE(Zombie(2), nullptr);
    Run(0.5);
    Kill(2);
    Run(1.1);
    EXPECT_EQ(hand->TargetIndex, 3);
    Run(0.5);
    Kill(3);
    EXPECT_EQ(hand->TargetIndex, 4);
    EXPECT_TRUE(hand->Cool->activeSelf());
    EXPECT_FALSE(hand->Step1Obj->activeSelf());
    // The progress is saved with the third kill and not with the result panel, which comes two
    // seconds later.
    EXPECT_EQ(Save().NowLevel, 1);
    EXPECT_EQ(Save().XinShouLevel, 1);
    EXPECT_TRUE(Gm().IsVictory);
    Run(1.9);
    EXPECT_EQ(Asked(ComPanelType::SettleMentPanel), 0);
    Run(0.2);
    EXPECT_EQ(Asked(ComPanelType::SettleMentPanel), 1) << "the result 2 s after the third kill";
}

TEST_F(TutorialBattle, WinningTheLessonAgainNeverSkipsACampaignLevel) {
    // The lesson is played with level 3 already reached. Winning the first time sets NowLevel to
    // 1; here it must neither fall back to 1 nor go up to 4.
    EnterLesson(3, 1);
    EXPECT_FALSE(hand && hand->gameObject()->activeSelf()) << "a won lesson hides its hand";
    for (int i = 1; i <= 3; ++i) {
        // Covers the pause before the next zombie as well as its way in, so Kill finds it.
        Run(1);
        Kill(i);
    }
    EXPECT_EQ(Save().NowLevel, 3);
}

TEST_F(TutorialBattle, TheHandHidesUnderAFingerAndStartsOverWhenItIsLifted) {
    EnterLesson();
    Run(0.5);
    const int cycles = hand->cycles;
    // False hides the hand and true brings it back. Only the change back to true starts a new
    // demonstration, so repeating it every frame would do no harm.
    hand->FingerState(false);
    EXPECT_FALSE(hand->Finger1->activeSelf());
    EXPECT_EQ(hand->Finger1->transform()->localScale().x, 0.6f);
    hand->FingerState(true);
    EXPECT_TRUE(hand->Finger1->activeSelf());
    EXPECT_EQ(hand->cycles, cycles + 1) << "the demonstration starts again from the crosshair";
    hand->FingerState(true);
    EXPECT_EQ(hand->cycles, cycles + 1) << "once per lift";
}

TEST_F(TutorialBattle, ThePracticeZombieComesBackUntilTheLessonIsLeft) {
    EnterLesson();
    bool faked = false;
    // The hook is static and holds a reference to the local `faked`, so it has to be cleared at
    // the end of the test, before that variable is gone.
    TutorialForLevel2::TouchOnScreen() = [&](bool on) { faked = on; };
    Run(1.2);
    EXPECT_TRUE(faked) << "the ring step acts as a finger on the screen";
    ASSERT_TRUE(swipe->Guai);
    ASSERT_TRUE(swipe->zombiebase);
    swipe->zombiebase->Info.m_hp = 0;
    engine.StepFrames(2);
    EXPECT_FALSE(swipe->Guai) << "removed once dead";
    Run(1.1);
    EXPECT_TRUE(swipe->Guai) << "a new one a second later";
    // The first zombie and its replacement. The same count is checked again at the end to show
    // that no third one came.
    EXPECT_EQ(swipe->practiceZombies, 2);
    swipe->StartGame();
    engine.StepFrames(2);
    EXPECT_FALSE(swipe->Guai);
    EXPECT_FALSE(faked);
    // Six seconds are well beyond the one-second return of the practice zombie, so a routine still
    // running after StartGame would give itself away.
    Run(6);
    EXPECT_FALSE(faked) << "after the start the demonstration fakes no finger";
    EXPECT_EQ(swipe->practiceZombies, 2);
    TutorialForLevel2::TouchOnScreen() = nullptr;
}

}  // namespace

// The weapon rules without a scene: gun kinds, the angle clamp, the touch panel's truth
// table, the scope's steps and the kill streak's windows and badges.
#include <gtest/gtest.h>

#include <vector>

#include "battle/WeaponRules.h"

namespace {

using namespace weapon;

// The same id can change kind with the variant: 45 is a sniper in A and a shotgun in C, while 7,
// 20 and 50 become plain rifles in C. Ids without a special kind, such as 1, 48 and 51, come out
// as kRifle.
TEST(WeaponRules, GunIdsMapToTheirKindsPerVariant) {
    struct Case {
        int id;
        bool variantC;
        // A reference, so each kind must be a std::string that outlives the table; a temporary
        // bound here would dangle.
        const std::string& kind;
    };
    const std::vector<Case> cases = {
        {7, false, kDualPistols}, {8, false, kShotgun}, {16, false, kShotgun}, {23, false, kShotgun},
        {20, false, kSniper},     {34, false, kSniper}, {45, false, kSniper},  {41, false, kGrenade},
        {49, false, kGrenade},    {50, false, kRocket}, {1, false, kRifle},    {48, false, kRifle},
        {3, true, kShotgun},      {45, true, kShotgun}, {28, true, kShotgun},  {7, true, kRifle},
        {50, true, kRifle},       {20, true, kRifle},   {51, false, kRifle},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KindOfGun(c.id, c.variantC), c.kind) << c.id << (c.variantC ? " C" : " A");
}

// Angles above 180 lose a full turn before the clamp: 350 becomes -10 and stays, 200 becomes -160
// and stops at -30. Exactly 180 is not folded, so it stops at the upper bound, and a negative
// input such as -40 is clamped as it is.
TEST(WeaponRules, ClampAngleFoldsAnglesAbove180BeforeClamping) {
    struct Case {
        float angle, min, max, expected;
    };
    for (const Case& c : std::vector<Case>{{350, -20, 20, -10},
                                           {10, -20, 20, 10},
                                           {30, -15, 20, 20},
                                           {200, -30, 30, -30},
                                           {180, -30, 30, 30},
                                           {-40, -18, 18, -18},
                                           {345, -15, 20, -15}})
        EXPECT_FLOAT_EQ(ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

// One finger or two rest the panel. On the way up, two fingers are the special case: a sniper
// lifts, but another gun lifts only when both touches ended together. Counts of 0, 1, 3 and 4 lift
// in the rows below.
TEST(WeaponRules, TouchPanelDownAndUpFollowTheTouchCount) {
    for (int n = 0; n <= 4; ++n) EXPECT_EQ(TouchRestsOnDown(n), n == 1 || n == 2) << n;
    struct Case {
        int touches;
        bool sniper, bothEnded, lifts;
    };
    const std::vector<Case> cases = {
        {0, false, false, true},  // a cancelled touch lifts too
        {1, false, false, true}, {1, true, false, true},  {2, true, false, true}, {2, false, false, false},
        {2, false, true, true},  {3, false, false, true}, {4, true, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TouchLiftsOnUp(c.touches, c.sniper, c.bothEnded), c.lifts)
            << c.touches << " touches, sniper " << c.sniper << ", both ended " << c.bothEnded;
}

TEST(WeaponRules, ScopeStepsStopOneStepShortOfTheirBounds) {
    const float dt = 1.0f / 60;
    float fov = 70;
    std::vector<float> in;
    // Each step starts from the previous result. A frame of 1/60 s takes off 10, so the views are
    // 60, 50, 40, 30, 20 and 10, and a seventh step would give 0, below the bound.
    for (int i = 0; i < 10; ++i) in.push_back(fov = ZoomInStep(fov, 70, dt));
    EXPECT_FLOAT_EQ(in[0], 60);
    // 70 / 8 = 8.75: the last step inside the range is 10, and the view stays there.
    EXPECT_FLOAT_EQ(in[5], 10);
    EXPECT_FLOAT_EQ(in[9], 10);
    bool arrived = false;
    std::vector<float> out;
    // Six steps of 10 lead from 10 back to 70. All six must run for out[5] to exist, so arrival
    // may not be reported before the sixth.
    for (int i = 0; i < 7 && !arrived; ++i) out.push_back(fov = ZoomOutStep(fov, 70, dt, arrived));
    EXPECT_TRUE(arrived);
    EXPECT_FLOAT_EQ(out[5], 70) << "the sixth step reaches the bound exactly";
    ZoomOutStep(65, 70, dt, arrived);
    EXPECT_TRUE(arrived) << "a step that would pass the start value leaves the view where it is";
}

// Every kill counted by Tick takes 0.3 off a window that starts at 3, as long as the window is
// still above 1.5.
TEST(WeaponRules, StreakWindowShrinksInSinglePrecision) {
    KillStreak s;
    const float dt = 1.0f / 60;
    std::vector<float> windows;
    for (int kill = 0; kill < 7; ++kill) {
        s.Kill();
        EXPECT_EQ(s.Tick(dt), kill + 1);
        windows.push_back(s.LianShaIntervalTime);
    }
    const float expected[] = {2.7f, 2.4f, 2.1f, 1.8f, 1.5000002f, 1.2000003f, 1.2000003f};
    for (size_t i = 0; i < windows.size(); ++i)
        EXPECT_NEAR(windows[i], expected[i], 1e-6) << "kill " << i + 1;
    // Single precision leaves the fifth window just above 1.5, so the sixth kill shrinks it once more.
    EXPECT_GT(windows[4], 1.5f);
    // The window is about 1.2 after the sixth kill, already below 1.5, so the seventh leaves it
    // alone.
    EXPECT_EQ(windows[5], windows[6]);
}

// Kill only notes that something died; the following Tick counts it, which is why two calls before
// one Tick add a single kill.
TEST(WeaponRules, AKillAfterTheWindowEndsTheStreakAndSeveralInOneFrameCountOnce) {
    KillStreak s;
    s.Kill();
    s.Kill();
    EXPECT_EQ(s.Tick(0.1f), 1) << "two kills in one frame are one";
    EXPECT_EQ(s.Tick(0.1f), 0);
    // Twenty-five ticks of 0.1 s, with the one before them, make 2.6 s without a kill.
    for (int i = 0; i < 25; ++i) EXPECT_EQ(s.Tick(0.1f), 0);
    EXPECT_TRUE(s.LianShaStart) << "2.6 s after the counted kill, inside the window of 2.7 s";
    // The next kill is counted 2.8 s after the first: past the window.
    s.Kill();
    // 2.6 s and 0.2 s make 2.8 s, past 2.7 s. The waiting kill is used up in ending the streak, so
    // Tick returns 0 and both the count and the window go back to their starting values.
    EXPECT_EQ(s.Tick(0.2f), 0);
    EXPECT_FALSE(s.LianShaStart) << "the streak ended";
    EXPECT_EQ(s.LianShaCount, 0);
    EXPECT_FLOAT_EQ(s.LianShaIntervalTime, 3);
    s.Kill();
    EXPECT_EQ(s.Tick(0.1f), 1) << "the next kill starts a new streak";
}

// From three kills on, the badge is the count less 3, held at 5: 4 gives 1, 7 gives 4 and 10 gives
// 5. In Chinese badge 0 belongs to first blood, so a count of 3 shows nothing there.
TEST(WeaponRules, BadgesByCountLanguageAndFirstBlood) {
    struct Case {
        int count;
        bool chinese, tutorialDone;
        int badge;
    };
    const std::vector<Case> cases = {
        {1, true, true, 0},   {1, false, true, -1}, {1, true, false, -1}, {2, true, true, -1},
        {2, false, true, -1}, {3, false, true, 0},  {3, true, true, -1},  {4, false, true, 1},
        {7, true, true, 4},   {8, false, true, 5},  {10, true, true, 5},
    };
    for (const Case& c : cases) {
        // StreakBadge takes the flag by reference and clears it when first blood is given, so each
        // row needs a fresh one.
        bool firstBlood = true;
        EXPECT_EQ(StreakBadge(c.count, c.chinese, c.tutorialDone, firstBlood), c.badge) << c.count;
    }
    bool firstBlood = true;
    EXPECT_EQ(StreakBadge(1, true, true, firstBlood), 0);
    EXPECT_FALSE(firstBlood);
    EXPECT_EQ(StreakBadge(1, true, true, firstBlood), -1) << "first blood once per battle";
}

}  // namespace

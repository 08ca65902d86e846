// The developer tools and legacy gun helpers, where a scene carries them.
#include "battle/BattleDebug.h"
#include "tests/battle/WeaponFixture.h"

namespace weapon_test {
namespace {

// The fourth string, "[Z9,1]", yields no line. A1 appears in the first and third strings without
// failing, because names are compared only within one string.
TEST(TestLevelCheck, ListsEveryItemAndStopsAtADuplicateName) {
    std::vector<std::string> lines;
    EXPECT_TRUE(TestLevel::Check({{"[A1,0.5/B2,1]", "[C1,1]", "[A1,1]", "[Z9,1]"}}, lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"0  A1  0.5", "0  B2  1", "0  C1  1", "0  A1  1"}))
        << "the first three strings only, each with a fresh set of names";
    lines.clear();
    // Here A1 repeats inside one string. Three items go in but only two lines come out, so C1 is
    // not reached.
    EXPECT_FALSE(TestLevel::Check({{"[A1,0.5/A1,1]", "[C1,1]"}}, lines));
    EXPECT_EQ(lines.size(), 2u) << "the duplicate stops the check";
}

TEST_F(WeaponTest, AutoFireTellsABodyPartAndKeepsItsFlagOnATracer) {
    Build();
    GameObject* eye = GameObject::Create("Eye");
    eye->AddComponent<AutoFire>();
    GameObject* part = Part(nullptr, "Target", {0, 0, 10});
    // The flag is static and may carry a value from elsewhere; clearing it first means the true
    // below was set by this run.
    AutoFire::m_IsEnemy = false;
    eng::Input::FingerDown(0, {1, 1});
    Arm({});
    EXPECT_TRUE(AutoFire::m_IsEnemy);
    // The object loses its tag along with its name. The later step changes only the name to "Wall"
    // and the flag drops, which shows that the tracer's name is what kept it.
    part->set_name("Bullet_Prefab_NoRig");
    part->set_tag("Untagged");
    engine.StepFrames(1);
    EXPECT_TRUE(AutoFire::m_IsEnemy) << "a tracer leaves the flag as it was";
    part->set_name("Wall");
    engine.StepFrames(1);
    EXPECT_FALSE(AutoFire::m_IsEnemy);
}

// The check on `cam` shows that the component did find the camera, so the unchanged position is
// not just the result of having nothing to move.
TEST_F(WeaponTest, ShakeCameraNeverMovesTheCamera) {
    Build();
    const Vec3 before = camera->transform()->localPosition();
    auto* shake = GameObject::Create("Shaker")->AddComponent<ShakeCamera>();
    engine.StepFrames(1);
    shake->SetShake(1);
    engine.StepFrames(10);
    EXPECT_EQ(shake->cam.get(), camera);
    EXPECT_EQ(camera->transform()->localPosition(), before);
}

TEST_F(WeaponTest, HuangJinGunStopsAtTheEndOfAShortList) {
    Build();
    auto* gold = GameObject::Create("Gold")->AddComponent<HuangJinGun>();
    gold->ShowGunList = {GameObject::Create("A"), GameObject::Create("B")};
    gold->GameGunList = {GameObject::Create("C")};
    // Gun 3 lies past the end of both lists, which hold two objects and one.
    Save().SelectGun = 3;
    gold->SetGoldGun();  // lists shorter than the equipped gun: no crash
    EXPECT_TRUE(gold->collected.empty());
}

}  // namespace
}  // namespace weapon_test

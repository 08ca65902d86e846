// The zombie book: its list of every kind in the driver's order and the four dragons, the
// kill counts (-1 never met), the names, the ring of entries and its slide, the models'
// silhouettes and poses, dragging a model round, the sticky touch after a tap, and the
// way home.
#include <memory>

#include "battle/SpawnManager.h"
#include "enemies/BookManager.h"
#include "enemies/Boss_Base_Zombie.h"
#include "enemies/Creatures.h"
#include "enemies/Dragon_Boss_Zombie.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/Text.h"
#include "foundation/LanguageManager.h"
#include "tests/enemies/BigEnemyFixture.h"

namespace enemies_test {
namespace {

using Type = ZombieModeType;

// Zombies and bosses show their id in three digits, 12 as 012. Animals show no number whatever
// their id. Dragon ids start at 0, so the shown number is one higher: id 2 reads 003.
TEST(BookNames, EachKindReadsAsTheBookNamesIt) {
    struct Case {
        Type type;
        const char* name;
        int id;
        const char* en;
        const char* zh;
    } cases[] = {
        {Type::ZOMBIE_MODE_TYPE_NOMAL, "ZombieA", 1, "Nomal Zombie.001", "普通感染者.001"},
        {Type::ZOMBIE_MODE_TYPE_BOSS, "Butcher", 12, "Boss Zombie.012", "突变感染者.012"},
        {Type::ZOMBIE_MODE_TYPE_ANIMAL, "Bat", 2, "Biochemical Bat", "生化蝙蝠"},
        {Type::ZOMBIE_MODE_TYPE_ANIMAL, "Spider", 1, "Biochemical Spider", "生化蜘蛛"},
        {Type::ZOMBIE_MODE_TYPE_ANIMAL, "Toad", 4, "Biochemical Toad", "生化"},
        {Type::ZOMBIE_MODE_TYPE_SPECIAL, "Dragon", 2, "Invading dragons.003", "入侵的巨龙.003"},
    };
    for (const Case& c : cases) {
        BookInfo e;
        e.Type = c.type;
        e.Name = c.name;
        e.Id = c.id;
        EXPECT_EQ(book::NameText(e, false), c.en);
        EXPECT_EQ(book::NameText(e, true), c.zh);
    }
}

// Short counts are filled up with zeros and longer ones are not cut. Wrap has to bring negative
// positions back into the list: -9 in a list of 8 is 7, where the plain C++ remainder would give
// -1.
TEST(BookNames, CountsHaveFiveDigitsAndPositionsWrapBothWays) {
    EXPECT_EQ(book::CountText(0), "00000");
    EXPECT_EQ(book::CountText(12), "00012");
    EXPECT_EQ(book::CountText(123456), "123456");
    EXPECT_EQ(book::Wrap(-1, 8), 7);
    EXPECT_EQ(book::Wrap(-9, 8), 7);
    EXPECT_EQ(book::Wrap(8, 8), 0);
}

// A ground model with its holder and animator, a boss, a creature and the dragon: what
// the book instantiates, small.
GameObject* Ground(GameObject* p, const char* name) {
    GameObject* root = GameObject::Create(name, p);
    auto* m = root->AddComponent<ZombieManager>();
    GameObject* controller = GameObject::Create("Controller", root);
    m->Controller = controller;
    GameObject* body = GameObject::Create("Body", controller);
    // Starts hidden, so a later test can see the book switch it on after 0.2 s.
    body->AddComponent<eng::MeshRenderer>()->set_enabled(false);
    // The animator has no controller, so its current state has an empty name, which the silhouette
    // test relies on.
    m->ZombieAnimator = body->AddComponent<eng::Animator>();
    m->ZombieCanvas = GameObject::Create("ZombieCanvas", root);
    return root;
}
GameObject* Boss(GameObject* p) {
    GameObject* root = GameObject::Create("Butcher", p);
    root->AddComponent<eng::Animator>();
    root->AddComponent<Boss_Base_Zombie>();
    GameObject::Create("Body", root)->AddComponent<eng::MeshRenderer>();
    GameObject::Create("Arrow", GameObject::Create("Canvas", root));
    return root;
}
GameObject* Creature(GameObject* p) {
    GameObject* root = GameObject::Create("Bat", p);
    // The creature gets real clips because the tap is checked by its Attack state; without a
    // controller there would be nothing to see.
    auto clips = std::make_shared<eng::AnimatorController>("TestBat");
    clips->Trigger("Attack");
    clips->State("Fly", 1, true);
    clips->State("Attack", 1);
    clips->AnyState("Attack").When("Attack");
    root->AddComponent<eng::Animator>()->set_runtimeAnimatorController(clips);
    root->AddComponent<Bat_Zombie>();
    GameObject::Create("Canvas", root);
    return root;
}
GameObject* Dragon(GameObject* p) {
    GameObject* root = GameObject::Create("Dragon", p);
    auto* d = root->AddComponent<Dragon_Boss_Zombie>();
    // Four materials with distinct names, one for each dragon entry, so a test can tell by the
    // name which colouring an entry was given.
    for (int i = 0; i < 4; ++i) {
        auto m = std::make_shared<eng::Material>("Standard");
        m->name = "Skin" + std::to_string(i);
        d->matList.push_back(m);
    }
    GameObject::Create("Body", root)->AddComponent<eng::MeshRenderer>();
    return root;
}

class ZombieBook : public BigEnemyTest {
protected:
    void SetUp() override {
        BigEnemyTest::SetUp();
        // Book mode must be on before a model is built, as enemies would otherwise load stats and
        // begin to spawn as in battle.
        gm->isBook = true;
        LanguageManager::isChineseVersion = false;
        eng::Resources::RegisterTemplate("Prefabs/ZombieA",
                                         [](GameObject* p) { return Ground(p, "ZombieA"); });
        eng::Resources::RegisterTemplate("Prefabs/ZombieB",
                                         [](GameObject* p) { return Ground(p, "ZombieB"); });
        eng::Resources::RegisterTemplate("Prefabs/Butcher", Boss);
        eng::Resources::RegisterTemplate("Prefabs/Bat", Creature);
        eng::Resources::RegisterTemplate("Prefabs/Dragon", Dragon);
        eng::SceneManager::Register("demo", [] { GameObject::Create("Merge"); });
        driver = GameObject::Create("SpawnManager")->AddComponent<SpawnManager>();
        driver->set_enabled(false);
        // The book takes its entries from these lists, so their contents and order fix the indices
        // used throughout: 0 and 1 ground zombies, 2 the boss, 3 the bat, 4 to 7 the dragons.
        driver->APrefeb = {"ZombieA", "ZombieB"};
        driver->BPrefeb = {"Butcher"};
        driver->CPrefeb = {"Bat"};
        Save().SetBookKillCount("ZombieA", 0);
        // The later value replaces the 0 written above, so the first entry shows 00012.
        Save().SetBookKillCount("ZombieA", 12);
        Save().SetBookKillCount("Butcher", 0);
        Save().SetBookKillCount("Bat", 0);
        // Dragons are stored under their name and id, so this marks the third one as met. ZombieB
        // and the other dragons get no record and therefore count as never met, -1.
        Save().SetBookKillCount("Dragon2", 0);
    }
    // Builds the book by hand. Its fields are wired before the two frames at the end, because the
    // book reads the driver's lists and makes its first selection there.
    BookManager* Open() {
        GameObject* root = GameObject::Create("BookManager");
        auto* b = root->AddComponent<BookManager>();
        b->m_spawn_manager = driver;
        b->ZombieList = GameObject::Create("ZombieList", root);
        b->KillMessage = GameObject::Create("KillMessage", root)->AddComponent<eng::Text>();
        b->KillNum = GameObject::Create("KillNum", root)->AddComponent<eng::Text>();
        b->GroupInfo = GameObject::Create("GroupInfo", root);
        b->GroupLock = GameObject::Create("GroupLock", root);
        b->black_material = std::make_shared<eng::Material>("Standard");
        // Named so that Material can recognise the silhouette.
        b->black_material->name = "Silhouette";
        engine.StepFrames(2);
        return b;
    }
    // One place takes 0.6 s, so a second is enough for a single step but not for a longer slide.
    void SlideDone() { Run(1); }
    // An entry's root can exist before its model does, so a root without children gives null just
    // as a missing root does.
    GameObject* ModelOf(BookManager* b, int entry) {
        GameObject* root = b->m_book_list[static_cast<size_t>(entry)].Trans.get();
        return root && root->childCount() ? root->child(0) : nullptr;
    }
    // Searches inactive objects too, since a model may be built while its entry is switched off.
    // No material gives an empty name, which differs from the silhouette's as well.
    std::string Material(GameObject* model) {
        auto m = model->GetComponentInChildren<eng::MeshRenderer>(true)->sharedMaterial();
        return m ? m->name : "";
    }
    SpawnManager* driver = nullptr;
};

TEST_F(ZombieBook, ListsEveryKindInTheDriversOrderThenFourDragonsWithTheirCounts) {
    auto* b = Open();
    struct Row {
        const char* name;
        Type type;
        int id, kills;
    } rows[] = {
        {"ZombieA", Type::ZOMBIE_MODE_TYPE_NOMAL, 1, 12},  {"ZombieB", Type::ZOMBIE_MODE_TYPE_NOMAL, 2, -1},
        {"Butcher", Type::ZOMBIE_MODE_TYPE_BOSS, 1, 0},    {"Bat", Type::ZOMBIE_MODE_TYPE_ANIMAL, 1, 0},
        {"Dragon", Type::ZOMBIE_MODE_TYPE_SPECIAL, 0, -1}, {"Dragon", Type::ZOMBIE_MODE_TYPE_SPECIAL, 1, -1},
        {"Dragon", Type::ZOMBIE_MODE_TYPE_SPECIAL, 2, 0},  {"Dragon", Type::ZOMBIE_MODE_TYPE_SPECIAL, 3, -1},
    };
    // Stops the test on a wrong size, as the loop would otherwise read past the end of the list.
    ASSERT_EQ(b->m_book_list.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const BookInfo& e = b->m_book_list[i];
        EXPECT_EQ(e.Index, static_cast<int>(i));
        EXPECT_EQ(e.Name, rows[i].name) << i;
        EXPECT_EQ(e.Type, rows[i].type) << i;
        // Ids start again with each list: the boss and the bat are both 1 although they stand
        // third and fourth. The dragons count from 0.
        EXPECT_EQ(e.Id, rows[i].id) << i;
        EXPECT_EQ(e.KillCount, rows[i].kills) << i;
    }
    EXPECT_EQ(b->m_cur_select, 0);
    EXPECT_FALSE(b->is_move) << "the first selection settles at once";
    EXPECT_EQ(b->KillMessage->text(), "Nomal Zombie.001");
    EXPECT_EQ(b->KillNum->text(), "00012");
    EXPECT_FALSE(b->GroupLock->activeSelf());
}

TEST_F(ZombieBook, TheRingShowsTheDragonsLeftOfTheFirstZombieAndBuildsModelsAsTheyNear) {
    // With eight entries and three places to either side, one entry is left over: 4, which lies
    // four places away in both directions.
    auto* b = Open();
    // The window of seven around entry 0: entries 5, 6, 7, 0, 1, 2, 3; entry 4 is not built.
    EXPECT_EQ(ModelOf(b, 4), nullptr);
    for (int e : {5, 6, 7, 0, 1, 2, 3}) EXPECT_NE(ModelOf(b, e), nullptr) << e;
    EXPECT_TRUE(b->m_book_list[7].Trans->activeSelf()) << "the last dragon stands left of the first";
    EXPECT_FALSE(b->m_book_list[5].Trans->activeSelf()) << "three places away: off";
    // Entry 7 stands at -1 and not at +7 on the row, one step of 3 units to the left. The place
    // follows from the way round the ring, not from the index.
    EXPECT_FLOAT_EQ(b->m_book_list[7].Trans->transform()->localPosition().x, -3);
    b->ClickLeft();
    // The selection itself is not wrapped: it goes on to -1, and Wrap(-1, 8) = 7 gives the entry.
    // Code that indexes the list with it has to wrap first.
    EXPECT_EQ(b->m_cur_select, -1);
    EXPECT_EQ(b->KillMessage->text(), "Invading dragons.004");
    EXPECT_TRUE(b->GroupLock->activeSelf()) << "the fourth dragon was never met";
    EXPECT_FALSE(b->KillNum->gameObject()->activeSelf());
    // The window now runs from -4 to 2, that is entries 4, 5, 6, 7, 0, 1 and 2.
    EXPECT_NE(ModelOf(b, 4), nullptr) << "now within three places";
}

TEST_F(ZombieBook, ASlideTakesASecondAndAHalfOfAStepAndIgnoresTheButtonsMeanwhile) {
    auto* b = Open();
    b->ClickRight();
    EXPECT_TRUE(b->is_move);
    EXPECT_FALSE(b->GroupInfo->activeSelf());
    b->ClickRight();  // ignored while sliding
    Run(0.3);
    EXPECT_TRUE(b->is_move);
    // Brings the total to 0.7 s, just past the 0.6 s a step needs. Had the second click counted,
    // the slide would be longer or the selection would have ended at 2.
    Run(0.4);
    EXPECT_FALSE(b->is_move) << "3 units at 5 a second: 0.6 s";
    EXPECT_EQ(b->m_cur_select, 1);
    EXPECT_TRUE(b->GroupInfo->activeSelf());
    // The list as a whole moves left by one step, while the entries change just their depth: the
    // selected one comes forward to 0 and the one left behind goes back to 3.
    EXPECT_FLOAT_EQ(b->ZombieList->transform()->localPosition().x, -3);
    EXPECT_FLOAT_EQ(b->m_book_list[1].Trans->transform()->localPosition().z, 0) << "in front";
    EXPECT_FLOAT_EQ(b->m_book_list[0].Trans->transform()->localPosition().z, 3) << "back in the row";
}

TEST_F(ZombieBook, ANeverMetKindIsASilhouetteThatFacesTheCameraAndIgnoresTaps) {
    auto* b = Open();
    EXPECT_EQ(Material(ModelOf(b, 1)), "Silhouette") << "ZombieB was never met";
    EXPECT_NE(Material(ModelOf(b, 0)), "Silhouette");
    EXPECT_EQ(Material(ModelOf(b, 6)), "Skin2") << "the third dragon in its own colouring";
    b->ClickRight();
    SlideDone();
    // The component that poses a ground model is found among its children, not on its root.
    auto* mode = ModelOf(b, 1)->GetComponentInChildren<NormalZombieMode>();
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->is_need_Look_at);
    // Set by hand in place of the press on the model area, which in these tests has no widget to
    // report it. The finger itself then goes through the input as usual.
    b->isPointDown = true;
    eng::Input::FingerDown(0, {300, 600});
    engine.StepFrames(1);
    eng::Input::FingerUp(0, {300, 600});
    engine.StepFrames(2);
    EXPECT_EQ(mode->Ani->GetCurrentAnimatorStateInfo(0).name, "") << "no controller state was asked for";
}

TEST_F(ZombieBook, AMetKindStopsFacingTheCameraAndActsOnATap) {
    auto* b = Open();
    // Three places are 9 units, at 5 a second 1.8 s, so the wait is 2 s and SlideDone would be too
    // short.
    b->SetSelectZombie(3);  // the bat, met with no kills: a slide of three places
    Run(2);
    EXPECT_EQ(b->KillMessage->text(), "Biochemical Bat");
    EXPECT_EQ(b->KillNum->text(), "00000");
    auto* bat = ModelOf(b, 3)->GetComponent<Bat_Zombie>();
    EXPECT_FALSE(bat->is_need_Look_at) << "free to be spun";
    EXPECT_EQ(bat->Info.m_type, "H");
    b->isPointDown = true;
    eng::Input::FingerDown(0, {300, 600});
    engine.StepFrames(1);
    eng::Animator* anim = bat->gameObject()->GetComponent<eng::Animator>();
    EXPECT_NE(anim->GetCurrentAnimatorStateInfo(0).name, "Attack") << "a press alone does nothing";
    // The attack belongs to the release: until then the press could still turn into a drag.
    eng::Input::FingerUp(0, {300, 600});
    engine.StepFrames(2);
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "Attack") << "the tap attacks";
    EXPECT_TRUE(b->isPointDown && b->bInTouch) << "a tap leaves the touch followed";
}

TEST_F(ZombieBook, ADragSpinsTheModelByItsPointerTravelAndAPressAfterATapContinuesIt) {
    auto* b = Open();
    SlideDone();
    eng::Transform* root = b->m_book_list[0].Trans->transform();
    b->isPointDown = true;
    eng::Input::FingerDown(0, {300, 600});
    engine.StepFrames(1);
    // Too small a movement must not count as a drag, or an unsteady finger could never tap.
    eng::Input::FingerMove(0, {300.005f, 600});  // 0.005 px: still a tap
    engine.StepFrames(1);
    EXPECT_FALSE(b->Dragged);
    eng::Input::FingerMove(0, {330, 600});
    // This frame just turns the touch into a drag. The angle is read after it, so the measured
    // turn belongs to the next movement alone.
    engine.StepFrames(1);  // becomes a drag
    ASSERT_TRUE(b->Dragged);
    const float before = eng::math::ToEuler(root->rotation()).y;
    eng::Input::FingerMove(0, {360, 600});
    engine.StepFrames(1);
    // The difference is brought into one turn, since the angles may lie on either side of the jump
    // at 360 degrees.
    const float turned = eng::math::ClampAngle(eng::math::ToEuler(root->rotation()).y - before);
    // 30 pixels in one frame give -50 x 30 / 60 = -25 degrees: moving to the right turns the model
    // the negative way.
    EXPECT_NEAR(turned, -50 * 30 * (1 / 60.0f), 0.05f) << "-50 x dx x frame time degrees";
    eng::Input::FingerUp(0, {360, 600});
    engine.StepFrames(1);
    EXPECT_FALSE(b->isPointDown || b->Dragged || b->bInTouch) << "a drag's release ends the touch";
    // A tap, then a press elsewhere (the model area not touched) still spins the model.
    b->isPointDown = true;
    eng::Input::FingerDown(0, {100, 100});
    engine.StepFrames(1);
    eng::Input::FingerUp(0, {100, 100});
    engine.StepFrames(1);
    // isPointDown is not set again here. The tap left it on, so this press is followed even though
    // it did not begin on the model.
    eng::Input::FingerDown(0, {500, 100});
    engine.StepFrames(1);
    const float at = eng::math::ToEuler(root->rotation()).y;
    eng::Input::FingerMove(0, {520, 100});
    engine.StepFrames(1);
    EXPECT_TRUE(b->Dragged);
    EXPECT_NE(eng::math::ToEuler(root->rotation()).y, at);
}

TEST_F(ZombieBook, TheBookPosesItsModelsWithoutBattleAndTheHomeButtonGoesToTheMergeScreen) {
    auto* b = Open();
    auto* boss = ModelOf(b, 2)->GetComponent<Boss_Base_Zombie>();
    // The template sets neither isBoss nor a level, so both values come from the book.
    EXPECT_TRUE(boss->isBoss);
    EXPECT_EQ(boss->Info.m_level, 1);
    EXPECT_FLOAT_EQ(boss->Info.m_hp, 0) << "no stats in the book";
    EXPECT_FALSE(ModelOf(b, 2)->Find("Canvas/Arrow")->activeSelf());
    auto* ground = ModelOf(b, 0);
    EXPECT_FALSE(ground->GetComponent<ZombieManager>()->ZombieCanvas->activeSelf());
    // Ground models stay hidden for their first 0.2 s; together with the frames run by Open, this
    // wait gets past that.
    Run(0.3);
    EXPECT_TRUE(ground->Find("Controller/Body")->GetComponent<eng::MeshRenderer>()->enabled())
        << "shown after 0.2 s";
    auto* dragon = ModelOf(b, 7)->GetComponent<Dragon_Boss_Zombie>();
    EXPECT_EQ(dragon->state, DragonState::Idle);
    EXPECT_FLOAT_EQ(dragon->transform()->localScale().x, 0.3f);
    // Longer than an attack would need to reach the player; the unchanged health shows that posing
    // models do not fight.
    Run(3);
    EXPECT_FLOAT_EQ(PlayerHp(), 100);
    b->ClickHome();
    // The change of scene is not looked for until frames have run, as loading is not expected to
    // finish within the click itself.
    engine.StepFrames(2);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), "demo");
}

}  // namespace
}  // namespace enemies_test

// The gun-assembly puzzle: which levels open it and with which set, the drops that are
// refused, the hit test's strict edges, completion with the hand-over, the variants that
// hand over nothing, and the opening panel at the battle's start.
#include <gtest/gtest.h>

#include "battle/GunAssembly.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/GameManager.h"
#include "foundation/SaveDataCom.h"
#include "services/AppLogManager.h"

namespace {

using eng::GameObject;
using eng::Vec2;

// Of the levels listed, those ending in 1 from 11 on are bonus levels and alternate between the
// sets: 11 gives dg, 21 gives ak, 31 gives dg again.
TEST(GunAssemblyRules, BonusLevelsAndTheirSetsAndGuns) {
    struct Case {
        int level;
        bool bonus;
        const char* set;
    } levels[] = {{1, false, "ak"}, {11, true, "dg"}, {12, false, "dg"},
                  {21, true, "ak"}, {31, true, "dg"}, {41, true, "ak"}};
    for (const Case& c : levels) {
        EXPECT_EQ(gun_assembly::IsBonusLevel(c.level), c.bonus) << c.level;
        // The set is compared for bonus levels only, so the names beside levels 1 and 12 are not
        // checked.
        if (c.bonus) EXPECT_EQ(gun_assembly::SetFor(c.level), c.set) << c.level;
    }
    // The gun depends on both the variant and the set. An id of 0 means that the variant hands
    // over no gun.
    struct Gun {
        const char* variant;
        const char* set;
        int id;
    } guns[] = {{"A", "dg", 9},  {"A", "ak", 31}, {"C", "dg", 8},
                {"C", "ak", 32}, {"B", "dg", 0},  {"D", "ak", 0}};
    for (const Gun& g : guns) EXPECT_EQ(gun_assembly::GunFor(g.variant, g.set), g.id) << g.variant << g.set;
}

// panel / BG / ak / {Base (Place1), Stock (Place2), Scope}: the scope goes onto the stock,
// then the stock onto the base.
struct GunAssemblyTest : ::testing::Test {
    eng::Engine engine;
    GameObject *panel, *set, *base, *stock, *scope, *place1, *place2, *ownGun;
    testdrag *baseDrag, *stockDrag, *scopeDrag;
    // The id last passed to the hand-over hook; 0 means that it has not been called.
    int handedOver = 0;
    SaveDataCom record_;

    // Builds the camera with the player's own gun below it, then the panel with its three parts,
    // and links the parts into a chain that can be completed in one order only.
    void SetUp() override {
        GameObject* cam = GameObject::Create("Main Camera", GameObject::Create("Player"));
        cam->set_tag("MainCamera");
        cam->AddComponent<eng::Camera>();
        ownGun = GameObject::Create("Gun", GameObject::Create("GunRoot", cam));
        GameObject* canvas = eng::ui::CreateUIObject("Canvas");
        canvas->AddComponent<eng::Canvas>();
        panel = eng::ui::CreateUIObject("ComposeGunPanel", canvas);
        eng::ui::RectOf(panel)->Stretch();
        panel->AddComponent<eng::CanvasGroup>();
        GameObject* bg = UI("BG", panel, {0, 0}, {600, 600});
        set = UI("ak", bg, {0, 0}, {600, 600});
        auto shine = std::make_shared<eng::Material>("UI/Shine");
        base = UI("Base", set, {0, -100}, {300, 100});
        stock = UI("Stock", set, {-200, 200}, {150, 80});
        scope = UI("Scope", set, {200, 200}, {100, 50});
        place1 = Place("Place1", base, {100, 0});
        place2 = Place("Place2", stock, {0, 30});
        baseDrag = Part(base, shine);
        stockDrag = Part(stock, shine);
        scopeDrag = Part(scope, shine);
        // needCompose lists the parts that must arrive first, and canCompose is the place a part
        // may go to. The scope waits for nothing, so it goes first; that frees the stock, which
        // completes the base. The base has no place to go to.
        baseDrag->needCompose = {stock};
        stockDrag->needCompose = {scope};
        stockDrag->canCompose = place1;
        scopeDrag->canCompose = place2;
        // Takes the place of the real hand-over and reports success. It captures this fixture, so
        // TearDown has to remove it.
        gun_assembly::ShowGunHook() = [this](GameObject*, int id) {
            handedOver = id;
            return true;
        };
        fen::AppLogManager::Instance().GunAbcVersion = "A";
        // One frame lets the components start before a test drags anything.
        engine.StepFrames(1);
    }
    // The variant lives in a shared manager that outlasts the test, so a test that switched to B
    // must not pass it on.
    void TearDown() override {
        gun_assembly::ShowGunHook() = nullptr;
        fen::AppLogManager::Instance().GunAbcVersion = "A";
    }
    // Anchors the object at its parent's centre, so pos is an offset from there.
    static GameObject* UI(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
        GameObject* go = eng::ui::CreateUIObject(name, parent);
        eng::ui::RectOf(go)->Place({0.5f, 0.5f}, pos, size);
        return go;
    }
    // The box has the same 60 x 40 size as the rectangle, which puts its edges 30 and 20 from the
    // centre. The path has a single point, the place itself, so a part accepted here ends exactly
    // on it.
    static GameObject* Place(const std::string& name, GameObject* parent, Vec2 pos) {
        GameObject* go = UI(name, parent, pos, {60, 40});
        go->set_layer(eng::Layers::IgnoreRaycast);
        go->AddComponent<eng::BoxCollider>()->set_size({60, 40, 1});
        auto* drop = go->AddComponent<testdrop>();
        drop->waytrans = {go->transform()};
        return go;
    }
    // All parts are given the same shine material, yet each must flash on its own; a test checks
    // that their materials differ.
    static testdrag* Part(GameObject* go, std::shared_ptr<eng::Material> shine) {
        go->AddComponent<eng::Image>();
        auto* d = go->AddComponent<testdrag>();
        d->shineMat = std::move(shine);
        return d;
    }
    // Takes world x and y as the pointer position, so dropping at ScreenOf(place) aims at the
    // exact centre of that place.
    static Vec2 ScreenOf(GameObject* go) {
        return {go->transform()->position().x, go->transform()->position().y};
    }
    // A drag of `part` ending at `at`.
    void Drop(testdrag* part, Vec2 at) {
        // Grabs the part at its own centre and calls the three handlers in the order in which a
        // real drag raises them, with one move between start and end.
        eng::PointerEventData e;
        e.position = ScreenOf(part->gameObject());
        part->OnBeginDrag(e);
        e.position = at;
        part->OnDrag(e);
        part->OnEndDrag(e);
    }
    void Run(double s) { engine.StepFrames(static_cast<int>(s * 60 + 0.5)); }
};

// Covers three reasons for a refusal: a part still waiting for another, a part with no place to
// go, and a miss.
TEST_F(GunAssemblyTest, RefusedDropsGoBackAndTheBaseNeverMoves) {
    // The sibling index is kept along with the position, since a refused part must also return to
    // its old drawing order.
    eng::Vec3 stockHome = stock->transform()->position();
    int stockIndex = stock->siblingIndex();
    // The stock still waits for its scope: dropped exactly on its place, it goes back.
    Drop(stockDrag, ScreenOf(place1));
    EXPECT_EQ(stock->transform()->position(), stockHome);
    EXPECT_EQ(stock->siblingIndex(), stockIndex);
    // Still one entry: a refused stock must not be ticked off the base's list.
    EXPECT_EQ(baseDrag->needCompose.size(), 1u);

    eng::Vec3 baseHome = base->transform()->position();
    Drop(baseDrag, {10, 10});
    EXPECT_EQ(base->transform()->position(), baseHome);

    // The place's box is 60 x 40: its very edge is a miss, just inside is a hit.
    Vec2 c = ScreenOf(place2);
    // Half of 60 x 40 is 30 x 20, so offsets of exactly 30 or 20 are on the edge and miss, while
    // 29.5 and 19.5 are just inside.
    auto* box = place2->GetComponent<eng::BoxCollider>();
    EXPECT_FALSE(scopeDrag->CheckHit(box, {c.x + 30, c.y}));
    EXPECT_FALSE(scopeDrag->CheckHit(box, {c.x, c.y - 20}));
    EXPECT_TRUE(scopeDrag->CheckHit(box, {c.x + 29.5f, c.y + 19.5f}));
    // The scope waits for no other part, so only the miss can refuse this drop.
    Drop(scopeDrag, {c.x + 30, c.y});
    EXPECT_FALSE(scopeDrag->locked);
}

// Follows one whole assembly: the scope frees the stock, the stock completes the base, the gun is
// handed over and the panel closes.
TEST_F(GunAssemblyTest, TheCompletedSetFliesVanishesAndHandsOverItsGun) {
    Drop(scopeDrag, ScreenOf(place2));
    EXPECT_TRUE(scopeDrag->locked);
    EXPECT_TRUE(stockDrag->IsReady());
    // Gives the scope time to fly along its path before its position is read.
    Run(0.4);
    EXPECT_TRUE(place2->GetComponent<testdrop>()->t);
    EXPECT_EQ(ScreenOf(scope), ScreenOf(place2)) << "held on the last path point";
    // The placed part and its receiver flashed.
    Drop(stockDrag, ScreenOf(place1));
    // Each flashes once: up to the shine colour 0.25 s after the drop, back down by 0.45 s.
    float peakPlaced = 0, peakBase = 0;
    // The colour rises and falls again within these 30 frames (0.5 s), so the highest value is
    // collected frame by frame; a single look at the end would find it dark.
    for (int i = 0; i < 30; ++i) {
        engine.StepFrames(1);
        peakPlaced = std::max(peakPlaced, stockDrag->material->GetColor("_TintColor").r);
        peakBase = std::max(peakBase, baseDrag->material->GetColor("_TintColor").r);
    }
    EXPECT_GT(peakPlaced, 0.7f);
    EXPECT_GT(peakBase, 0.7f);
    EXPECT_LT(stockDrag->material->GetColor("_TintColor").r, 0.01f);
    EXPECT_NE(stockDrag->material, baseDrag->material);
    EXPECT_TRUE(baseDrag->locked);
    EXPECT_EQ(handedOver, 0);
    // Adds up to 0.8 s since the drop, just past the 0.75 s of delay and growth. At 0.5 s the id
    // was still 0.
    Run(0.3);  // 0.25 s delay + 0.5 s growth from the drop
    EXPECT_EQ(handedOver, 31) << "variant A, set ak";
    EXPECT_TRUE(panel->activeSelf());
    // At about 1.4 s since the drop the panel has gone too; at 0.8 s it was still open.
    Run(0.6);
    EXPECT_FALSE(panel->activeSelf());
}

// With variant B the hook must not be called, and the player's gun comes back instead. The gun is
// switched off first so that its return can be seen.
TEST_F(GunAssemblyTest, AVariantWithoutAPropGunGivesTheOwnGunBack) {
    fen::AppLogManager::Instance().GunAbcVersion = "B";
    ownGun->SetActive(false);
    Drop(scopeDrag, ScreenOf(place2));
    Run(0.4);
    Drop(stockDrag, ScreenOf(place1));
    Run(1.0);
    EXPECT_EQ(handedOver, 0);
    EXPECT_TRUE(ownGun->activeSelf());
}

// SetUp makes a single camera, and the assertion guards that premise. The event camera passed is
// null, and the centre of the place still counts as a hit.
TEST_F(GunAssemblyTest, HitTestWithFewerThanTwoCamerasUsesThePointerCamera) {
    ASSERT_EQ(eng::Camera::allCamerasCount(), 1);
    Vec2 c = ScreenOf(place2);
    EXPECT_TRUE(scopeDrag->CheckHit(place2->GetComponent<eng::BoxCollider>(), c, nullptr));
}

// Plays the opening twice: with the flag set at level 21 the panel shows ak and hides dg, and
// without it at level 12 the panel closes itself.
TEST_F(GunAssemblyTest, TheOpeningShowsTheLevelsSetOnlyWhenTheFlagIsSet) {
    record_ = SaveDataCom::GetDefaultSaveData();
    for (auto [flag, level] : {std::pair{true, 21}, {false, 12}}) {
        record_.NowLevel = level;
        SaveDataCom::SetInstance(record_);
        GameObject* gmObject = GameObject::Create("GameManager");
        auto* gm = gmObject->AddComponent<GameManager>();
        gm->isComposeGun = flag;
        GameObject* p = eng::ui::CreateUIObject("ComposeGunPanel");
        GameObject* bg = GameObject::Create("BG", p);
        GameObject* dg = GameObject::Create("dg", bg);
        GameObject* ak = GameObject::Create("ak", bg);
        // BG is assigned before the first frame, so it is in place when the component starts.
        p->AddComponent<ComposeGunOpening>()->BG = bg;
        engine.StepFrames(1);
        EXPECT_EQ(p->activeSelf(), flag) << level;
        if (flag) {
            EXPECT_TRUE(ak->activeSelf());
            EXPECT_FALSE(dg->activeSelf());
        }
        // Both objects are removed and a frame is run, so the next round begins without the
        // previous panel and game manager.
        eng::Object::Destroy(p);
        eng::Object::Destroy(gmObject);
        engine.StepFrames(1);
    }
    // This fixture's TearDown does not touch the save, so the test that installed one resets it
    // itself.
    SaveDataCom::ResetInstanceForTests();
}

}  // namespace

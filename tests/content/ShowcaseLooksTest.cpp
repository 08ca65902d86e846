// The merge screen's showcase as the game builds it: the main camera outlines whichever gun
// the showcase shows, composited into every frame, and the tilt that turns the stand leaves
// a level one as it was while the showcase still turns and fires its gun.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/BattleModule.h"
#include "battle/RenderHelpers.h"
#include "content/Content.h"
#include "enemies/EnemiesModule.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/RenderLog.h"
#include "engine/scene3d/RenderSystem.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "foundation/FoundationModule.h"
#include "foundation/SaveDataCom.h"
#include "merge/DisplayManager.h"
#include "merge/MergeModule.h"
#include "panels/PanelsModule.h"
#include "services/ServicesModule.h"

namespace {

using eng::GameObject;

class ShowcaseLooks : public ::testing::Test {
protected:
    void SetUp() override {
        // What the game registers before its first scene.
        RegisterFoundation();
        fen::RegisterServices();
        RegisterMerge();
        RegisterBattle();
        RegisterEnemies();
        RegisterPanels();
        fen::content::RegisterAll();
        record = SaveDataCom::GetDefaultSaveData();
        record.HaveComputeEnterGame = true;
        record.MaxGunLevel = 12;
        record.SelectGun = 6;
    }
    void TearDown() override {
        eng::Input::SetAcceleration({0, 0, 0});
        SaveDataCom::ResetInstanceForTests();
    }
    // From the loading scene into the merge screen, as a start of the game goes.
    void IntoMergeScreen() {
        SaveDataCom::SetInstance(record);
        eng::SceneManager::LoadScene("start");
        for (int i = 0; i < 600 && eng::SceneManager::ActiveSceneName() != "demo"; ++i) engine.StepFrames(1);
        ASSERT_EQ(eng::SceneManager::ActiveSceneName(), "demo");
        engine.StepFrames(10);
        display = GameObject::FindByPath("Display");
        ASSERT_NE(display, nullptr);
        showcase = display->GetComponent<DisplayManager>();
        ASSERT_NE(showcase, nullptr);
    }
    // The mesh filters the outline must draw: those of the model shown now.
    int ShownMeshes() const {
        return static_cast<int>(display->GetComponentsInChildren<eng::MeshFilter>().size());
    }

    eng::Engine engine;
    SaveDataCom record;
    GameObject* display = nullptr;
    DisplayManager* showcase = nullptr;
};

TEST_F(ShowcaseLooks, TheMainCameraOutlinesWhicheverGunTheShowcaseShowsEveryFrame) {
    IntoMergeScreen();
    GameObject* camObject = GameObject::FindByPath("Main Camera");
    ASSERT_NE(camObject, nullptr);
    auto* outline = camObject->GetComponent<DrawOutline3>();
    ASSERT_NE(outline, nullptr);
    ASSERT_TRUE(outline->targets);
    ASSERT_EQ(outline->targets->size(), 1u);
    EXPECT_EQ((*outline->targets)[0].get(), display);
    // The mask camera is the effect's own: the frame never draws it onto the screen.
    eng::Camera* mask = outline->additionalCamera.get();
    ASSERT_NE(mask, nullptr);
    EXPECT_FALSE(mask->isActiveAndEnabled());
    for (eng::Camera* c : eng::RenderSystem::Get().Cameras()) EXPECT_NE(c, mask);

    // Each frame: the mask camera is handed the shown model's meshes where they stand, and
    // the mask is composited over the camera's image once.
    int maskRenders = 0;
    std::vector<std::string> misdrawn;
    eng::RenderSystem::Get().immediateRenderer = [&](eng::Camera& c,
                                                     const std::vector<eng::DrawItem>& items) {
        if (&c != mask) return;
        ++maskRenders;
        auto filters = display->GetComponentsInChildren<eng::MeshFilter>();
        if (items.size() != filters.size()) misdrawn.push_back(std::to_string(items.size()) + " meshes");
        for (const auto& item : items) {
            bool found = false;
            for (auto* f : filters)
                found |= item.mesh == f->sharedMesh && item.world == f->transform()->localToWorldMatrix();
            if (!found) misdrawn.push_back(item.mesh ? item.mesh->name : "no mesh");
        }
    };
    auto expectOutlined = [&](const std::string& gun) {
        ASSERT_GT(ShownMeshes(), 0) << gun;
        eng::RenderLog::Clear();
        maskRenders = 0;
        misdrawn.clear();
        engine.StepFrames(3);
        int composites = 0;
        for (const auto& r : eng::RenderLog::Records(eng::RenderRecord::Kind::Blit))
            composites += r.detail == "Outline/Composite" && r.subject == "OutlineMask";
        EXPECT_EQ(composites, 3) << gun;
        EXPECT_EQ(maskRenders, 3) << gun;
        EXPECT_TRUE(misdrawn.empty()) << gun << ": " << misdrawn.size() << " wrong draws, first "
                                      << (misdrawn.empty() ? "" : misdrawn[0]);
    };
    expectOutlined("the equipped gun");
    const int first = ShownMeshes();
    showcase->ShowItem(12);
    engine.StepFrames(1);
    ASSERT_NE(ShownMeshes(), first) << "the two guns should be built of different parts";
    expectOutlined("the gun shown next");
    EXPECT_EQ(outline->targetMaterial->GetColor("_Color"), outline->outlineColor);
    eng::RenderSystem::Get().immediateRenderer = nullptr;
}

TEST_F(ShowcaseLooks, ALevelStandStaysAsItWasWhileTheGunTurnsAndFiresAndATiltTurnsIt) {
    IntoMergeScreen();
    auto* tilt = display->GetComponent<GravityAnimation>();
    ASSERT_NE(tilt, nullptr);
    EXPECT_EQ(tilt->tager.get(), display->transform());
    eng::Transform* stand = display->transform();
    const eng::Vec3 at = stand->localPosition(), size = stand->localScale();
    const eng::Quat turn = stand->localRotation();
    GameObject* gun = showcase->go.get();
    ASSERT_NE(gun, nullptr);
    const eng::Quat gunBefore = gun->transform()->rotation();

    // A tap on the model area fires the gun; the showcase's own turn goes on meanwhile.
    GameObject* area = GameObject::FindByPath("Canvas/ModelArea");
    ASSERT_NE(area, nullptr);
    const eng::Vec2 p = eng::ui::RectOf(area)->ScreenCenter();
    eng::Input::FingerDown(0, p);
    engine.StepFrames(1);
    eng::Input::FingerUp(0, p);
    bool fired = false;
    for (int i = 0; i < 30 && !fired; ++i) {
        engine.StepFrames(1);
        fired = gun->GetComponent<eng::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Fire");
    }
    EXPECT_TRUE(fired) << "the tap fires the shown gun";
    engine.StepFrames(60);
    EXPECT_LT(std::abs(glm::dot(gunBefore, gun->transform()->rotation())), 0.9999f) << "the gun turns";
    EXPECT_EQ(stand->localPosition(), at);
    EXPECT_EQ(stand->localScale(), size);
    EXPECT_EQ(stand->localRotation(), turn) << "no tilt, no turn of the stand";

    // Tilted to the right, the stand turns about its upright; level again, it turns back.
    eng::Input::SetAcceleration({0.5f, 0, 0});
    engine.StepFrames(60);
    const float yaw = eng::math::ClampAngle(eng::math::ToEuler(stand->localRotation()).y);
    EXPECT_NEAR(yaw, -0.5f * tilt->setUp.maxturnSpeed, 1.0f);
    EXPECT_EQ(stand->localPosition(), at) << "the stand turns, it does not slide";
    eng::Input::SetAcceleration({0, 0, 0});
    engine.StepFrames(120);
    EXPECT_NEAR(eng::math::ClampAngle(eng::math::ToEuler(stand->localRotation()).y), 0, 0.1f);
}

}  // namespace

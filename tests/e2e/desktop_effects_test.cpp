// The game's shader effects on the desktop backend: the quick-buy button's light sweep
// compared between moments of its run, the shine of a placed gun part, and an enemy's
// planar shadow that goes when the death flag is set.
#include <gtest/gtest.h>

#include <filesystem>

#include "battle/RenderHelpers.h"
#include "content/art/Art.h"
#include "desktop_window.h"
#include "engine/backends/sdl/DesktopBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "merge/SetFlowTexMaterial.h"

using namespace eng;
using Shot = desktop_test::Image;
using desktop_test::Area;
using desktop_test::Region;

namespace {

struct DesktopEffectsTest : desktop_test::WindowTest {
    void SetUp() override {
        OpenWindow("fen_desktop_fx", false, [] {
            Resources::ClearCache();
            fen::art::RegisterArt();
        });
    }
    // A button picture spanning [x0, x1] x [y0, y1] on a canvas.
    GameObject* Button(float x0, float y0, float x1, float y1) {
        GameObject* canvas = ui::CreateUIObject("Canvas");
        canvas->AddComponent<eng::Canvas>();
        GameObject* go = ui::CreateUIObject("Button", canvas);
        auto* rt = ui::RectOf(go);
        rt->set_pivot({0, 0});
        rt->Place({0, 0}, {x0, y0}, {x1 - x0, y1 - y0});
        rt->set_pivot({0, 0});
        rt->set_anchoredPosition({x0, y0});
        auto* img = go->AddComponent<eng::Image>();
        img->sprite = Resources::Load<Sprite>("Art/ButtonBlue");
        return go;
    }
    // Brightness of a region: the mean of its red and green.
    static float Light(const Shot& img, Region r) {
        auto s = desktop_test::Measure(img, r.x, r.y, r.w, r.h);
        return (s.mean[0] + s.mean[1]) / 2;
    }
    // Pixels of the region lit near white (the blue button never is), and their mean column.
    static int Lit(const Shot& img, Region r, float* column = nullptr) {
        int n = 0;
        double sum = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const uint8_t* p = img.at(x, y);
                if (p[0] > 200 && p[1] > 200) ++n, sum += x;
            }
        if (column) *column = n ? static_cast<float>(sum / n) : -1;
        return n;
    }
    // Pixels darker than the ground by a clear margin.
    static int Dark(const Shot& img, Region r) {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const uint8_t* p = img.at(x, y);
                n += p[0] + p[1] + p[2] < 330;
            }
        return n;
    }
};

TEST_F(DesktopEffectsTest, TheLightSweepCrossesTheButtonDuringItsRun) {
    GameObject* button = Button(60, 500, 660, 700);
    auto* sweep = button->AddComponent<SetFlowTexMaterial>();
    // The first pass starts with the first frame: moveTime 0 to 1 in 1 s, then back.
    const Region face = Area(60, 500, 660, 700), middle = Area(310, 540, 410, 660);
    engine->StepFrames(2);
    Shot before = Shoot("sweep_start.png");
    engine->StepFrames(14);  // a quarter of the way
    Shot early = Shoot("sweep_left.png");
    engine->StepFrames(15);  // half way
    Shot mid = Shoot("sweep_middle.png");
    float earlyColumn = 0, midColumn = 0;
    EXPECT_LT(Lit(before, face), 50) << "the stripes start beyond the left edge";
    EXPECT_GT(Lit(early, face, &earlyColumn), 2000);
    EXPECT_GT(Lit(mid, face, &midColumn), 2000);
    EXPECT_GT(midColumn, earlyColumn + 80) << "the light moves from left to right";
    EXPECT_GT(desktop_test::Differing(early, mid, middle.x, middle.y, middle.w, middle.h), 500);

    // Unaffordable: the sweep is rewound and paused, and the button shows no light.
    sweep->canBuy = false;
    engine->StepFrames(30);
    Shot idle = Shoot("sweep_off.png");
    EXPECT_LT(desktop_test::Differing(before, idle, middle.x, middle.y, middle.w, middle.h), 50);
}

TEST_F(DesktopEffectsTest, ThePartShineLightsTheImageWhileItsTintIsUp) {
    GameObject* part = Button(200, 400, 520, 600);
    auto* img = part->GetComponent<eng::Image>();
    img->material = std::make_shared<Material>("UI/Shine");
    img->material->SetColor("_TintColor", Color::Clear());
    engine->StepFrames(1);
    Shot plain = Shoot("shine_off.png");
    img->material->SetColor("_TintColor", {0.78431374f, 0.78431374f, 0.78431374f, 1});
    engine->StepFrames(1);
    Shot lit = Shoot("shine_on.png");
    const Region r = Area(260, 450, 460, 550);
    EXPECT_GT(Light(lit, r), Light(plain, r) + 60);
}

TEST_F(DesktopEffectsTest, AnEnemyCastsAShadowOnTheGroundUntilItDies) {
    GameObject* cg = GameObject::Create("Main Camera");
    cg->set_tag("MainCamera");
    auto* cam = cg->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.2f, 0.3f, 0.5f, 1};
    cg->transform()->set_position({0, 6, -6});
    cg->transform()->set_eulerAngles({40, 0, 0});
    GameObject* sun = GameObject::Create("Directional light");
    sun->AddComponent<eng::Light>();
    sun->transform()->set_eulerAngles({60, 30, 0});
    auto block = [](const std::string& name, Vec3 at, Vec3 size, Color c, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->set_localPosition(at);
        go->transform()->set_localScale(size);
        go->AddComponent<MeshFilter>()->sharedMesh = primitives::Get(PrimitiveType::Box);
        auto m = std::make_shared<Material>();
        m->set_color(c);
        go->AddComponent<MeshRenderer>()->set_sharedMaterial(m);
        return go;
    };
    block("Ground", {0, -0.5f, 4}, {30, 1, 30}, {0.6f, 0.7f, 0.4f, 1});
    GameObject* zombie = GameObject::Create("Zombie");
    zombie->transform()->set_position({0, 0, 2});
    block("Body", {0, 1, 0}, {0.8f, 1.4f, 0.5f}, {0.4f, 0.3f, 0.45f, 1}, zombie);
    block("Head", {0, 2, 0}, {0.5f, 0.5f, 0.5f}, {0.55f, 0.7f, 0.45f, 1}, zombie);
    render_helpers::CastShadow(*zombie);
    engine->StepFrames(3);
    Shot withShadow = Shoot("shadow_on.png");
    render_helpers::HideShadow(*zombie);
    engine->StepFrames(2);
    Shot dead = Shoot("shadow_off.png");
    // The light falls forward and to the right: the shadow lies on the ground beside and
    // beyond the enemy's feet.
    const Region ground = Area(0, 0, 720, 1180);
    EXPECT_GT(Dark(withShadow, ground), Dark(dead, ground) + 1500) << "the shadow darkens the ground";
    EXPECT_LT(Dark(dead, Area(420, 700, 720, 800)), 50) << "no shadow once dead";
}

}  // namespace

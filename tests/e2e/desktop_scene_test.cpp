// The 3D scene as the desktop backend draws it: cameras, culling masks, viewports,
// mesh renderers with their materials, particles, lines and broken meshes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "desktop_window.h"
#include "engine/backends/sdl/DesktopBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/ParticleSystem.h"
#include "engine/scene3d/RenderSystem.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace eng;

namespace {

struct DesktopSceneTest : desktop_test::WindowTest {
    Camera* cam = nullptr;
    Light* sun = nullptr;

    void SetUp() override {
        OpenWindow("fen_desktop_scene", false);
        if (IsSkipped() || HasFatalFailure()) return;
        GameObject* cg = GameObject::Create("Main Camera");
        cg->set_tag("MainCamera");
        cam = cg->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = {0, 0, 0, 1};
        cg->transform()->set_position({0, 0, -5});
        GameObject* light = GameObject::Create("Directional light");
        sun = light->AddComponent<Light>();
        light->transform()->set_eulerAngles({30, 0, 0});
    }
    Light* Sun(Color c) {
        GameObject* go = GameObject::Create("Coloured light");
        go->transform()->set_eulerAngles({30, 0, 0});
        auto* l = go->AddComponent<Light>();
        l->color = c;
        l->intensity = 1.5f;
        return l;
    }
    MeshRenderer* Cube(Vec3 at, Color c, float size = 1) {
        GameObject* go = GameObject::Create("Cube");
        go->transform()->set_position(at);
        go->transform()->set_localScale(Vec3(size));
        go->AddComponent<MeshFilter>()->sharedMesh = primitives::Get(PrimitiveType::Box);
        auto* r = go->AddComponent<MeshRenderer>();
        auto m = std::make_shared<Material>();
        m->set_color(c);
        r->set_sharedMaterial(m);
        return r;
    }
    desktop_test::Image Shoot() {
        engine->StepFrames(1);
        return WindowTest::Shoot("shot.png");
    }
    // Mean colour of a square around the frame's centre (image rows top-down).
    desktop_test::Stats Centre(const desktop_test::Image& img, int half = 40) {
        return desktop_test::Measure(img, 360 - half, 640 - half, 2 * half, 2 * half);
    }
};

}  // namespace

TEST_F(DesktopSceneTest, ACubeInViewShowsItsMaterialColourUntilHiddenByLayerOrRenderer) {
    MeshRenderer* r = Cube({0, 0, 0}, {0.1f, 0.9f, 0.2f, 1});
    auto shown = Centre(Shoot());
    EXPECT_GT(shown.mean[1], 100) << "the green cube should fill the centre";
    EXPECT_LT(shown.mean[0], 60);

    r->gameObject()->set_layer(9);
    cam->cullingMask = ~(1u << 9);
    EXPECT_LT(Centre(Shoot()).mean[1], 5) << "a layer outside the culling mask is not drawn";
    cam->cullingMask = 0xFFFFFFFFu;
    r->set_enabled(false);
    EXPECT_LT(Centre(Shoot()).mean[1], 5) << "a disabled renderer is not drawn";
    r->set_enabled(true);
    r->gameObject()->transform()->set_position({0, 0, -10});  // behind the camera
    EXPECT_LT(Centre(Shoot()).mean[1], 5);
}

// Cubes of one mesh go to the renderer together; each keeps its own colour and place,
// and one switched off or made see-through in the middle of the row changes only its own
// part of the picture.
TEST_F(DesktopSceneTest, CubesOfOneMeshKeepTheirColoursWhenOneInTheMiddleChanges) {
    const Color colours[] = {{0.9f, 0.1f, 0.1f, 1},
                             {0.1f, 0.9f, 0.1f, 1},
                             {0.1f, 0.1f, 0.9f, 1},
                             {0.9f, 0.9f, 0.1f, 1},
                             {0.9f, 0.1f, 0.9f, 1}};
    std::vector<MeshRenderer*> row;
    for (int i = 0; i < 5; ++i) row.push_back(Cube({(i - 2) * 0.6f, 0, 0}, colours[i], 0.4f));
    const desktop_test::Image all = Shoot();
    // A square around cube i's middle, in image rows top-down.
    auto square = [&](int i) {
        Vec3 p = cam->WorldToScreenPoint({(i - 2) * 0.6f, 0, 0});
        return desktop_test::Region{static_cast<int>(p.x) - 8, 1280 - static_cast<int>(p.y) - 8, 16, 16};
    };
    auto middleOf = [&](const desktop_test::Image& img, int i) {
        desktop_test::Region r = square(i);
        return desktop_test::Measure(img, r.x, r.y, r.w, r.h);
    };
    for (int i = 0; i < 5; ++i) {
        auto m = middleOf(all, i);
        SCOPED_TRACE(i);
        EXPECT_GT(m.mean[0] + m.mean[1] + m.mean[2], 60) << "each cube is drawn";
        const float want[3] = {colours[i].r, colours[i].g, colours[i].b};
        for (int c = 0; c < 3; ++c)
            if (want[c] < 0.5f) EXPECT_LT(m.mean[c], 40) << "channel " << c << " of cube " << i;
    }
    const struct {
        const char* how;
        std::function<void(MeshRenderer&)> change, undo;
    } cases[] = {
        {"switched off", [](MeshRenderer& r) { r.set_enabled(false); },
         [](MeshRenderer& r) { r.set_enabled(true); }},
        {"its object deactivated", [](MeshRenderer& r) { r.gameObject()->SetActive(false); },
         [](MeshRenderer& r) { r.gameObject()->SetActive(true); }},
        {"see-through",
         [](MeshRenderer& r) {
             r.sharedMaterial()->set_color({0.1f, 0.1f, 0.9f, 0.3f});
         },
         [](MeshRenderer& r) {
             r.sharedMaterial()->set_color({0.1f, 0.1f, 0.9f, 1});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        c.change(*row[2]);
        const desktop_test::Image changed = Shoot();
        auto middle = middleOf(changed, 2);
        EXPECT_LT(middle.mean[2], 0.6f * middleOf(all, 2).mean[2]) << "the middle cube changed";
        for (int i : {0, 1, 3, 4}) {
            desktop_test::Region r = square(i);
            EXPECT_EQ(desktop_test::Differing(all, changed, r.x, r.y, r.w, r.h, 0), 0)
                << "cube " << i << " changed with the middle one";
        }
        c.undo(*row[2]);
        EXPECT_EQ(desktop_test::Differing(all, Shoot(), 0, 0, 720, 1280, 0), 0) << "back as it was";
    }
}

// Lights are kept in a list as they switch on and off; one gone by any way must stop
// lighting, and one made later must start.
TEST_F(DesktopSceneTest, OnlyTheLightsSwitchedOnLightTheScene) {
    Cube({0, 0, 0}, {0.8f, 0.8f, 0.8f, 1});
    GameObject::Destroy(sun->gameObject());
    engine->StepFrames(1);
    const struct {
        const char* how;
        std::function<void(Light&)> off;
    } cases[] = {
        {"disabled", [](Light& l) { l.set_enabled(false); }},
        {"its object deactivated", [](Light& l) { l.gameObject()->SetActive(false); }},
        {"destroyed", [](Light& l) { GameObject::Destroy(l.gameObject()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Light* red = Sun({1, 0, 0, 1});
        auto lit = Centre(Shoot());
        EXPECT_GT(lit.mean[0], lit.mean[2] + 60) << "the red light should tint the cube";
        c.off(*red);
        engine->StepFrames(1);
        auto off = Centre(Shoot());
        EXPECT_LT(off.mean[0], off.mean[2] + 20) << "a light switched off still lights the cube";
    }
    Light* blue = Sun({0, 0, 1, 1});
    auto lit = Centre(Shoot());
    EXPECT_GT(lit.mean[2], lit.mean[0] + 60) << "a light made later should light the cube";
    GameObject::Destroy(blue->gameObject());
}

TEST_F(DesktopSceneTest, CamerasDrawByDepthIntoTheirViewports) {
    Cube({0, 0, 0}, {0.9f, 0.1f, 0.1f, 1});
    // A second camera above the first draws only the lower half, cleared to blue.
    GameObject* g = GameObject::Create("Second");
    auto* second = g->AddComponent<Camera>();
    second->depth = 1;
    second->rect = {0, 0, 1, 0.5f};
    second->clearFlags = CameraClearFlags::SolidColor;
    second->backgroundColor = {0, 0, 1, 1};
    g->transform()->set_position({0, 0, -5});
    g->transform()->set_eulerAngles({0, 180, 0});  // looking away from the cube
    auto img = Shoot();
    auto top = desktop_test::Measure(img, 0, 0, 720, 100),
         bottom = desktop_test::Measure(img, 0, 1180, 720, 100);
    EXPECT_LT(top.mean[2], 5) << "the upper half keeps the first camera's black";
    EXPECT_GT(bottom.mean[2], 240) << "the lower half is the second camera's";
}

TEST_F(DesktopSceneTest, ParticlesAndLinesAreDrawn) {
    auto* ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    ps->startSize = 1.5f;
    ps->startSpeed = 0;
    ps->startColor = {1, 1, 0, 1};
    ps->emissionRate = 0;
    ps->Emit(3);
    auto withParticles = Centre(Shoot(), 20);
    EXPECT_GT(withParticles.mean[0], 100);
    ps->Clear();

    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{-3, 0, 0}, {3, 0, 0}});
    line->startWidth = line->endWidth = 0.5f;
    auto m = std::make_shared<Material>("Unlit/Color");
    m->set_color({0, 1, 1, 1});
    line->set_sharedMaterial(m);
    auto img = Shoot();
    auto mid = desktop_test::Measure(img, 100, 630, 520, 20);
    EXPECT_GT(mid.mean[1], 200);
    EXPECT_GT(mid.mean[2], 200);
}

TEST_F(DesktopSceneTest, AMeshWithAnIndexPastItsVerticesIsSkippedWithAWarning) {
    auto bad = std::make_shared<Mesh>();
    bad->vertices = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
    bad->triangles = {0, 1, 7};
    GameObject* go = GameObject::Create("Broken");
    go->AddComponent<MeshFilter>()->sharedMesh = bad;
    go->AddComponent<MeshRenderer>()->set_sharedMaterial(std::make_shared<Material>());
    Cube({0, 0, 0}, {0.9f, 0.1f, 0.1f, 1}, 0.5f);
    LogCapture log;
    auto img = Shoot();
    EXPECT_GT(Centre(img, 10).mean[0], 100) << "the rest of the scene still draws";
    EXPECT_TRUE(log.Contains("not drawn"));
    // Fixed in place, the mesh draws again.
    bad->triangles = {0, 1, 2};
    Shoot();
    EXPECT_EQ(log.Count("not drawn"), 1u);
}

TEST_F(DesktopSceneTest, AWorldSpaceCanvasIsSeenThroughTheCamera) {
    GameObject* canvas = ui::CreateUIObject("HealthBar");
    auto* cv = canvas->AddComponent<Canvas>();
    cv->renderMode = RenderMode::WorldSpace;
    auto* rt = ui::RectOf(canvas);
    rt->set_sizeDelta({2, 1});  // two metres by one, centred on the canvas's position
    rt->set_position({0, 0, 0});
    GameObject* bar = ui::CreateUIObject("Fill", canvas);
    ui::RectOf(bar)->Stretch();
    bar->AddComponent<Image>()->set_color({1, 0, 0, 1});
    auto seen = Centre(Shoot(), 20);
    EXPECT_GT(seen.mean[0], 200) << "the bar faces the camera five metres away";
    // Two metres across at five metres with a 60 degree view: about a third of the frame's height.
    auto img = Shoot();
    int red = 0;
    for (int x = 0; x < 720; ++x) red += img.at(x, 640)[0] > 200;
    EXPECT_NEAR(red, 2 * 1280 / (2 * 5 * std::tan(glm::radians(30.0f))), 20);
    rt->set_position({0, 0, -10});  // behind the camera
    EXPECT_LT(Centre(Shoot(), 20).mean[0], 5);
}

// The 3D scene as the desktop backend draws it: cameras, culling masks, viewports,
// mesh renderers with their materials, particles, lines and broken meshes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "desktop_window.h"
#include "engine/backends/sdl/DesktopBackend.h"
#include "engine/backends/sdl/Renderer.h"
#include "engine/backends/sdl/SceneDrawer.h"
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

// Every coarser level of a round shape keeps its size: the same box around it, every
// vertex on the true surface, and a larger outline error the coarser it is.
TEST(RoundShapeDetail, CoarserLevelsKeepTheShapesSizeWithFewerTriangles) {
    for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder}) {
        SCOPED_TRACE(static_cast<int>(type));
        const auto finest = primitives::Get(type);
        const auto& levels = primitives::DetailLevels(finest.get());
        ASSERT_EQ(levels.size(), 3u);
        EXPECT_EQ(levels[0].mesh, finest);
        for (size_t i = 1; i < levels.size(); ++i) {
            const Mesh& m = *levels[i].mesh;
            EXPECT_TRUE(m.Validate());
            EXPECT_LT(m.triangles.size(), levels[i - 1].mesh->triangles.size());
            EXPECT_GT(levels[i].edgeError, levels[i - 1].edgeError);
            const Bounds a = m.bounds(), b = finest->bounds();
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(a.min()[k], b.min()[k], 1e-5f);
                EXPECT_NEAR(a.max()[k], b.max()[k], 1e-5f);
            }
            for (const Vec3& v : m.vertices) {
                const float around = std::sqrt(v.x * v.x + v.z * v.z);
                if (type == PrimitiveType::Cylinder) {
                    // On the side, or the centre of a cap.
                    EXPECT_TRUE(std::abs(around - 0.5f) < 1e-5f || around < 1e-6f) << around;
                } else {
                    // From the centre of a sphere, or the straight middle of a capsule's axis.
                    const float half = type == PrimitiveType::Capsule ? 0.5f : 0.0f;
                    const float off = std::max(std::abs(v.y) - half, 0.0f);
                    EXPECT_NEAR(std::sqrt(around * around + off * off), 0.5f, 1e-5f);
                }
            }
        }
    }
    EXPECT_TRUE(primitives::DetailLevels(primitives::Get(PrimitiveType::Box).get()).empty());
    EXPECT_TRUE(primitives::DetailLevels(primitives::Sphere().get()).empty()) << "a mesh of its own";
}

// The level a round part is drawn at follows the pixels its radius covers: the coarsest one
// whose outline error stays within a pixel; anything but the engine's shared round shapes,
// and a part reaching the camera, are drawn as they are.
TEST(RoundShapeDetail, TheCoarseMeshIsChosenOnlyWhereItsOutlineStaysWithinAPixel) {
    const Mat4 viewProj = glm::perspectiveLH_NO(glm::radians(60.0f), 720.0f / 1280.0f, 0.1f, 100.0f) *
                          glm::lookAtLH(Vec3(0), Vec3(0, 0, 1), Vec3(0, 1, 0));
    const float focal = 640 / std::tan(glm::radians(30.0f));  // pixels per metre at 1 m
    const auto sphere = primitives::Get(PrimitiveType::Sphere);
    const auto& levels = primitives::DetailLevels(sphere.get());
    const float coarsestUpTo = 1 / levels[2].edgeError, middleUpTo = 1 / levels[1].edgeError;
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        float scale;
        float radiusPixels;  // at the part's nearest point (centre less its reach)
        int level;           // -1: the mesh itself
    };
    const auto capsule = primitives::Get(PrimitiveType::Capsule),
               cylinder = primitives::Get(PrimitiveType::Cylinder);
    const auto own = std::make_shared<Mesh>(*sphere);
    const std::vector<Case> cases = {
        {"close sphere", sphere, 1, 120, 0},
        {"just over the middle level's limit", sphere, 1, middleUpTo * 1.05f, 0},
        {"just within the middle level's limit", sphere, 1, middleUpTo * 0.95f, 1},
        {"just over the coarsest level's limit", sphere, 0.2f, coarsestUpTo * 1.05f, 1},
        {"just within the coarsest level's limit", sphere, 0.2f, coarsestUpTo * 0.95f, 2},
        {"a large sphere far away", sphere, 10, 60, 0},
        {"small capsule", capsule, 0.3f, 5, 2},
        {"small cylinder", cylinder, 0.3f, 5, 2},
        {"the content's own sphere", own, 0.2f, 3, -1},
        {"a box", primitives::Get(PrimitiveType::Box), 0.2f, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& shape = primitives::DetailLevels(c.mesh.get());
        const float radius = 0.5f * c.scale, reach = shape.empty() ? radius : shape[0].reach * c.scale;
        const float distance = reach + radius * focal / c.radiusPixels;
        const Mat4 model = glm::scale(glm::translate(Mat4(1), Vec3(0.3f, -0.2f, distance)), Vec3(c.scale));
        const auto chosen = sdl::MeshForScreenSize(c.mesh, model, viewProj, 720, 1280, 1.0f);
        EXPECT_EQ(chosen, c.level < 0 ? c.mesh : shape[c.level].mesh);
    }
    // Reaching behind the camera: no depth to size it by.
    const Mat4 around = glm::scale(glm::translate(Mat4(1), Vec3(0, 0, 0.2f)), Vec3(0.2f));
    EXPECT_EQ(sdl::MeshForScreenSize(sphere, around, viewProj, 720, 1280, 1.0f), sphere);
}

// On screen: a close round part looks exactly as before, a small one is drawn with fewer
// triangles and looks the same but for a few edge pixels, and its shadow is made of the
// same mesh as its body. Each is compared with the same shape as a mesh of its own, which
// is never coarsened.
TEST_F(DesktopSceneTest, RoundPartsAreDrawnCoarserOnlyWhereSmallAndTheirShadowsFollow) {
    struct Case {
        PrimitiveType type;
        float scale;
        bool small;
    };
    const std::vector<Case> cases = {
        {PrimitiveType::Sphere, 1.2f, false},   {PrimitiveType::Capsule, 0.8f, false},
        {PrimitiveType::Cylinder, 0.8f, false}, {PrimitiveType::Sphere, 0.05f, true},
        {PrimitiveType::Capsule, 0.04f, true},  {PrimitiveType::Cylinder, 0.04f, true},
    };
    GameObject* go = GameObject::Create("Round part");
    go->transform()->set_eulerAngles({20, 30, 10});
    auto* filter = go->AddComponent<MeshFilter>();
    auto* r = go->AddComponent<MeshRenderer>();
    auto mat = std::make_shared<Material>();
    mat->set_color({0.9f, 0.6f, 0.2f, 1});
    // Cast along the light onto a plane just below the part, where the camera sees it.
    mat->SetVector("_ShadowProjDir", {0.2f, -1, 0.3f, 0});
    mat->SetVector("_ShadowPlane", {0, 1, 0, 0.9f});
    r->set_sharedMaterial(mat);
    const auto& stats = static_cast<sdl::DesktopBackend&>(engine->backend()).renderer().stats();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + (c.small ? " small" : " close"));
        go->transform()->set_localScale(Vec3(c.scale));
        const std::string name = "round_" + std::to_string(&c - cases.data());
        filter->sharedMesh = primitives::Get(c.type);
        engine->StepFrames(1);
        const desktop_test::Image shared = WindowTest::Shoot(name + "_shared.png");
        const int triangles = stats.triangles, shadowTriangles = stats.shadowTriangles;
        filter->sharedMesh = std::make_shared<Mesh>(*primitives::Get(c.type));
        engine->StepFrames(1);
        const desktop_test::Image own = WindowTest::Shoot(name + "_own.png");
        // Every triangle of the full mesh but those collapsed at a pole, which cover no pixel.
        const Mesh& whole = *primitives::Get(c.type);
        int full = 0;
        for (size_t t = 0; t + 2 < whole.triangles.size(); t += 3) {
            const Vec3 &a = whole.vertices[whole.triangles[t]], &b = whole.vertices[whole.triangles[t + 1]],
                       &d = whole.vertices[whole.triangles[t + 2]];
            full += glm::distance(a, b) > 1e-6f && glm::distance(b, d) > 1e-6f && glm::distance(d, a) > 1e-6f;
        }
        if (c.type != PrimitiveType::Cylinder)
            EXPECT_LT(full, static_cast<int>(whole.triangles.size() / 3)) << "a round end has a pole";
        EXPECT_EQ(stats.triangles, full);
        EXPECT_EQ(stats.shadowTriangles, full);
        EXPECT_EQ(shadowTriangles, triangles) << "the shadow is drawn from the body's mesh";
        if (!c.small) {
            EXPECT_EQ(triangles, full);
            EXPECT_EQ(desktop_test::Differing(shared, own, 0, 0, own.width, own.height, 0), 0);
            continue;
        }
        EXPECT_LE(triangles, full / 2);
        // The outline moves by at most a pixel: the pixels covered by one picture only are no
        // more than the ring of edge pixels of the part. Inside, the light is spread over
        // fewer vertices, so a shade may move a little (some ten levels a channel at most)
        // but the part keeps its colour.
        auto covers = [](const desktop_test::Image& img, int x, int y) {
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) return false;
            const uint8_t* p = img.at(x, y);
            return p[0] + p[1] + p[2] > 60;  // brighter than the black background
        };
        int edge = 0, moved = 0;
        double sum[2] = {0, 0}, area = 0;
        for (int y = 0; y < own.height; ++y)
            for (int x = 0; x < own.width; ++x) {
                const bool in = covers(own, x, y);
                moved += in != covers(shared, x, y);
                if (!in) continue;
                edge += !covers(own, x - 1, y) || !covers(own, x + 1, y) || !covers(own, x, y - 1) ||
                        !covers(own, x, y + 1);
                ++area;
                sum[0] += own.at(x, y)[0] + own.at(x, y)[1];
                sum[1] += shared.at(x, y)[0] + shared.at(x, y)[1];
            }
        ASSERT_GT(area, 50) << "the part is in view";
        EXPECT_LE(moved, edge);
        EXPECT_NEAR(sum[1] / area, sum[0] / area, 24);
    }
}

// The desktop backend on a private virtual display: what it draws, how it maps the
// mouse and the window onto the game, and how it paces frames.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>

#include "desktop_display.h"
#include "engine/backends/sdl/DesktopBackend.h"
#include "engine/backends/sdl/Renderer.h"
#include "engine/backends/sdl/ShaderEffects.h"
#include "engine/backends/sdl/TextEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

using namespace eng;
using namespace eng::sdl;
using desktop_test::Image;

namespace {

struct Cube {
    std::vector<Vec3> positions, normals;
    std::vector<uint32_t> indices;
    Cube() {
        const Vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const Vec3& f : n) {
            Vec3 u = std::abs(f.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
            Vec3 v = glm::cross(f, u);
            uint32_t b = static_cast<uint32_t>(positions.size());
            for (Vec2 c : {Vec2(-1, -1), Vec2(-1, 1), Vec2(1, 1), Vec2(1, -1)}) {
                positions.push_back(0.5f * (f + c.x * u + c.y * v));
                normals.push_back(f);
            }
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
    }
};

// The cube in red.
// A camera 12 units above the ground's origin looking straight down onto a light grey
// background, for the shadow tests.
CameraPass LookingDownOnTheGround() {
    CameraPass cam;
    cam.background = {0.8f, 0.8f, 0.8f, 1};
    cam.view = glm::lookAtLH(Vec3(0, 12, 0), Vec3(0, 0, 0), Vec3(0, 0, 1));
    cam.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 720.0f / 1280.0f, 0.1f, 100.0f);
    return cam;
}

MeshDraw CubeDraw(const std::shared_ptr<Cube>& cube, const Mat4& model, float alpha = 1) {
    MeshDraw d;
    d.mesh.owner = cube;
    d.mesh.positions = cube->positions.data();
    d.mesh.normals = cube->normals.data();
    d.mesh.vertexCount = cube->positions.size();
    d.mesh.indices = cube->indices.data();
    d.mesh.indexCount = cube->indices.size();
    d.model = model;
    d.color = {0.9f, 0.2f, 0.2f, alpha};
    return d;
}

// A perspective view of the portrait frame from `eye`, lit by one white light.
CameraPass LookingAt(Vec3 eye, Vec3 target) {
    CameraPass cam;
    cam.background = {0.10f, 0.12f, 0.20f, 1};
    cam.view = glm::lookAtLH(eye, target, Vec3(0, 1, 0));
    cam.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 720.0f / 1280.0f, 0.1f, 100.0f);
    cam.lights.push_back({{0.3f, -1, 0.5f}, Color::White(), 1});
    return cam;
}

void Rect(Vec2 (&c)[4], float x0, float y0, float x1, float y1) {
    c[0] = {x0, y0};
    c[1] = {x0, y1};
    c[2] = {x1, y1};
    c[3] = {x1, y0};
}

// What the test scene shows; each switch changes one part of the picture.
struct TestScene {
    bool cube = true;
    bool chinese = true;
    bool english = true;
    float radialFill = 0.75f;
};

void DrawScene(Renderer& r, const TestScene& scene, const std::shared_ptr<Cube>& cube) {
    CameraPass cam = LookingAt(Vec3(0, 2, -6), Vec3(0, 0, 0));
    r.BeginCamera(cam);
    if (scene.cube)
        r.DrawMesh(CubeDraw(cube, glm::rotate(glm::scale(Mat4(1), Vec3(2)), 0.6f, Vec3(0, 1, 0))));
    std::vector<Particle> dots;
    for (int i = 0; i < 10; ++i) dots.push_back({{-2.0f + i * 0.1f, 2.2f, 0}, 0.3f, {1, 0.9f, 0.2f, 1}, 0});
    r.DrawParticles(dots, {}, false);
    r.EndCamera();

    ImageDraw panel;
    Rect(panel.corners, 40, 900, 680, 1240);
    panel.color = {0.3f, 0.3f, 0.35f, 1};
    r.DrawImage(panel);
    ImageDraw button;
    Rect(button.corners, 60, 60, 340, 180);
    button.color = {0.2f, 0.8f, 0.3f, 1};
    r.DrawImage(button);
    ImageDraw radial;
    Rect(radial.corners, 420, 40, 660, 280);
    radial.color = {1, 0.5f, 0.1f, 1};
    radial.fill = FillMethod::Radial360;
    radial.fillAmount = scene.radialFill;
    radial.fillOrigin = 2;
    r.DrawImage(radial);
    if (scene.english) {
        TextDraw t;
        Rect(t.corners, 60, 1100, 660, 1220);
        t.runs = {{"Fenrally ", 48, Color::White()}, {"123", 48, {1, 1, 1, 1}}};
        t.alignment = TextAnchor::MiddleCenter;
        r.DrawText(t);
    }
    if (scene.chinese) {
        TextDraw t;
        Rect(t.corners, 60, 950, 660, 1070);
        t.runs = {{"合成升级", 48, Color::White()}};
        t.font = "NotoSansHans-Regular";
        t.alignment = TextAnchor::MiddleCenter;
        r.DrawText(t);
    }
}

// Image rows run top-down; the scene is laid out in canvas pixels from the bottom.
struct Region {
    int x, y, w, h;
};
Region Canvas(float x0, float y0, float x1, float y1) {
    return {static_cast<int>(x0), static_cast<int>(1280 - y1), static_cast<int>(x1 - x0),
            static_cast<int>(y1 - y0)};
}
desktop_test::Stats Measure(const Image& img, Region r) {
    return desktop_test::Measure(img, r.x, r.y, r.w, r.h);
}
int Differing(const Image& a, const Image& b, Region r, int tolerance = 24) {
    return desktop_test::Differing(a, b, r.x, r.y, r.w, r.h, tolerance);
}

class DesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display_ = new desktop_test::VirtualDisplay;
        ok_ = display_->Start();
        // No sound card on a test machine: the mixer's own silent output keeps the paths alive.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    void SetUp() override {
        if (!ok_) GTEST_SKIP() << "Xvfb is not available";
        DesktopOptions o;
        o.windowWidth = 360;
        o.windowHeight = 640;
        auto b = CreateDesktopBackend(o);
        ASSERT_TRUE(b) << "no window on the virtual display";
        desktop = static_cast<DesktopBackend*>(b.get());
        engine.SetBackend(std::move(b));
        // FEN_DESKTOP_SHOTS keeps the screenshots in that folder for a look by eye.
        const char* keep = std::getenv("FEN_DESKTOP_SHOTS");
        keepShots = keep && *keep;
        dir = keepShots
                  ? std::filesystem::path(keep)
                  : std::filesystem::temp_directory_path() / ("fen_desktop_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        if (!keepShots && !dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    Image Shoot(const std::string& name) {
        std::string path = (dir / name).string(), error;
        EXPECT_TRUE(engine.backend().Screenshot(path, error)) << error;
        Image img;
        EXPECT_TRUE(desktop_test::ReadPng(path, img)) << path;
        return img;
    }
    void Push(SDL_Event e) { SDL_PushEvent(&e); }
    SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    SDL_Event Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    }

    static inline desktop_test::VirtualDisplay* display_ = nullptr;
    static inline bool ok_ = false;
    Engine engine;
    DesktopBackend* desktop = nullptr;
    std::filesystem::path dir;
    bool keepShots = false;
};

}  // namespace

TEST_F(DesktopTest, SceneWithUiTextAndMeshesIsDrawnAndChangesWhereTheSceneChanges) {
    auto cube = std::make_shared<Cube>();
    TestScene scene;
    desktop->AddDrawer(0, [&](Renderer& r, Engine&) { DrawScene(r, scene, cube); });
    engine.StepFrames(1);
    Image full = Shoot("full.png");
    ASSERT_EQ(full.width, 720);
    ASSERT_EQ(full.height, 1280);

    auto all = desktop_test::Measure(full, 0, 0, 720, 1280);
    EXPECT_GT(all.distinct, 20) << "the frame is close to blank";
    EXPECT_GT(all.variance, 100);

    Region cubeArea = Canvas(300, 560, 420, 720);
    auto c = Measure(full, cubeArea);
    EXPECT_GT(c.mean[0], c.mean[2] + 40) << "the lit red cube should fill the middle";
    auto english = Measure(full, Canvas(60, 1100, 660, 1220));
    auto chinese = Measure(full, Canvas(60, 950, 660, 1070));
    EXPECT_GT(english.bright, 300) << "English glyphs missing";
    EXPECT_GT(chinese.bright, 300) << "Chinese glyphs missing";
    auto button = Measure(full, Canvas(80, 80, 320, 160));
    EXPECT_GT(button.mean[1], 150);
    EXPECT_LT(button.variance, 5) << "a plain image is one colour";

    scene.chinese = false;
    engine.StepFrames(1);
    Image noChinese = Shoot("no_chinese.png");
    EXPECT_GT(Differing(full, noChinese, Canvas(60, 950, 660, 1070)), 300);
    EXPECT_EQ(Differing(full, noChinese, Canvas(60, 1100, 660, 1220)), 0);
    EXPECT_EQ(Differing(full, noChinese, cubeArea), 0);

    scene.cube = false;
    engine.StepFrames(1);
    Image noCube = Shoot("no_cube.png");
    EXPECT_GT(Differing(noChinese, noCube, cubeArea), (120 * 160) / 2);
    EXPECT_EQ(Differing(noChinese, noCube, Canvas(60, 1100, 660, 1220)), 0);
}

// A closed, opaque mesh is drawn without its far side, which its near side always hides:
// each case draws the same cube once as it is and once with one triangle doubled (no
// longer a surface closed one way round, so drawn from both sides), and the two pictures
// must agree, whatever the model's mirroring; where the camera is inside, or the surface
// open or see-through, both sides are drawn.
TEST_F(DesktopTest, ClosedOpaqueMeshesLeaveOutTheirHiddenFarSideAndLookTheSame) {
    struct Case {
        const char* name;
        Mat4 model;
        float alpha;
        Vec3 eye;
        bool oneSided;
    };
    const Mat4 turned = glm::rotate(glm::scale(Mat4(1), Vec3(2)), 0.6f, Vec3(0, 1, 0));
    const std::vector<Case> cases = {
        {"closed cube", turned, 1, {0, 2, -6}, true},
        {"mirrored in x", glm::scale(turned, Vec3(-1, 1, 1)), 1, {0, 2, -6}, true},
        {"mirrored in two axes", glm::scale(turned, Vec3(-1, -1, 1)), 1, {0, 2, -6}, true},
        {"see-through", turned, 0.5f, {0, 2, -6}, false},
        {"camera inside", glm::scale(Mat4(1), Vec3(20)), 1, {0.5f, 1, -2}, false},
        {"cut by the near plane", turned, 1, {0, 0.2f, -1.05f}, false},
    };
    auto closed = std::make_shared<Cube>();
    auto doubled = std::make_shared<Cube>(*closed);
    doubled->indices.insert(doubled->indices.end(), closed->indices.begin(), closed->indices.begin() + 3);
    const Case* now = &cases[0];
    std::shared_ptr<Cube> shown = closed;
    desktop->AddDrawer(0, [&](Renderer& r, Engine&) {
        CameraPass cam = LookingAt(now->eye, Vec3(0, 0, 0));
        r.BeginCamera(cam);
        r.DrawMesh(CubeDraw(shown, now->model, now->alpha));
        r.EndCamera();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        now = &c;
        shown = closed;
        engine.StepFrames(1);
        EXPECT_EQ(desktop->renderer().stats().oneSidedMeshes, c.oneSided ? 1 : 0);
        if (c.alpha < 1) continue;  // a doubled see-through triangle shows darker
        Image one = Shoot("one.png");
        shown = doubled;
        engine.StepFrames(1);
        EXPECT_EQ(desktop->renderer().stats().oneSidedMeshes, 0);
        Image both = Shoot("both.png");
        EXPECT_LT(Differing(one, both, Canvas(0, 0, 720, 1280)), 20);
        auto all = Measure(one, Canvas(0, 0, 720, 1280));
        EXPECT_GT(all.mean[0], all.mean[2] + 5) << "the red cube is in view";
    }
}

// Mesh draws of one camera pass are gathered and drawn together where they share mesh,
// texture and state. The scene is drawn in one pass and again with every draw in a pass
// of its own (nothing to gather): the two pictures must be the same pixel for pixel. The
// cubes differ in colour, emission, mirroring, lighting and texture; a second mesh comes
// between them; a see-through cube in front of later opaque ones keeps its place (drawn
// later, the ones behind it would show through); and a texture and a mesh whose data
// change between two of their draws show the old data on the first.
TEST_F(DesktopTest, MeshDrawsGatheredIntoOneCallLookAsIfEachWereDrawnAlone) {
    auto cube = std::make_shared<Cube>();
    auto open = std::make_shared<Cube>(*cube);  // one face left out: drawn from both sides
    open->indices.resize(open->indices.size() - 6);
    std::vector<Vec2> uvs;
    for (size_t i = 0; i < cube->positions.size(); ++i)
        uvs.push_back({i % 4 < 2 ? 0.f : 1.f, i % 4 % 3 ? 1.f : 0.f});
    auto texturedCube = std::make_shared<Cube>(*cube);
    auto checker = [](uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> px(4 * 4 * 4);
        for (int i = 0; i < 16; ++i) {
            const bool lit = ((i % 4) + (i / 4)) % 2;
            px[i * 4] = lit ? r : 30, px[i * 4 + 1] = lit ? g : 30, px[i * 4 + 2] = lit ? b : 30,
                   px[i * 4 + 3] = 255;
        }
        return px;
    };
    const std::vector<uint8_t> greenChecks = checker(60, 255, 60), redChecks = checker(255, 60, 60);
    auto pictureOwner = std::make_shared<int>(0);
    auto at = [](float x, float y, float z) {
        return glm::scale(glm::rotate(glm::translate(Mat4(1), Vec3(x, y, z)), 0.5f, Vec3(0.3f, 1, 0)),
                          Vec3(0.8f));
    };
    auto coloured = [&](std::shared_ptr<Cube> mesh, const Mat4& model, Color c) {
        MeshDraw d = CubeDraw(mesh, model);
        d.color = c;
        return d;
    };
    auto textured = [&](const Mat4& model, const std::vector<uint8_t>& pixels, uint64_t version) {
        MeshDraw d = coloured(texturedCube, model, Color::White());
        d.mesh.uvs = uvs.data();
        d.texture = {pictureOwner, 4, 4, pixels.data(), version};
        d.texture.smooth = false;
        return d;
    };
    // One owner whose data change between its two draws: a whole cube, then an open one.
    auto changing = std::make_shared<int>(0);
    auto changingDraw = [&](const Cube& shape, uint64_t version, const Mat4& model) {
        MeshDraw d = coloured(cube, model, {0.8f, 0.8f, 0.3f, 1});
        d.mesh.owner = changing;
        d.mesh.version = version;
        d.mesh.indices = shape.indices.data();
        d.mesh.indexCount = shape.indices.size();
        return d;
    };

    std::vector<MeshDraw> all;
    all.push_back(coloured(cube, at(-1.65f, 2.2f, 0), {0.9f, 0.2f, 0.2f, 1}));
    all.push_back(coloured(cube, at(-0.55f, 2.2f, 0), {0.2f, 0.9f, 0.2f, 1}));
    all.push_back(coloured(open, at(0.55f, 2.2f, 0), {0.9f, 0.9f, 0.2f, 1}));
    all.push_back(coloured(cube, at(1.65f, 2.2f, 0), {0.2f, 0.2f, 0.9f, 1}));
    MeshDraw glowing = coloured(cube, at(-1.65f, 1, 0), {0.3f, 0.3f, 0.3f, 1});
    glowing.emission = {1, 0.5f, 0, 0.6f};
    all.push_back(glowing);
    all.push_back(coloured(cube, glm::scale(at(-0.55f, 1, 0), Vec3(-1, 1, 1)), {0.9f, 0.5f, 0.9f, 1}));
    MeshDraw flat = coloured(cube, at(0.55f, 1, 0), {0.5f, 0.9f, 0.9f, 1});
    flat.unlit = true;
    all.push_back(flat);
    all.push_back(textured(at(1.65f, 1, 0), greenChecks, 1));
    // In front of the two cubes drawn after it, which it half covers.
    all.push_back(
        coloured(cube, glm::scale(at(-1.1f, -0.4f, -1.5f), Vec3(1.6f, 0.8f, 0.3f)), {1, 1, 1, 0.5f}));
    all.push_back(coloured(cube, at(-1.65f, -0.3f, 0), {0.9f, 0.6f, 0.1f, 1}));
    all.push_back(coloured(open, at(-0.55f, -0.3f, 0), {0.1f, 0.6f, 0.9f, 1}));
    all.push_back(textured(at(0.55f, -0.3f, 0), redChecks, 2));
    all.push_back(changingDraw(*cube, 1, at(1.65f, -0.3f, 0)));
    all.push_back(changingDraw(*open, 2, at(1.65f, -1.5f, 0)));

    bool alone = false;
    desktop->AddDrawer(0, [&](Renderer& r, Engine&) {
        CameraPass cam = LookingAt(Vec3(0, 1, -7), Vec3(0, 0.5f, 0));
        r.BeginCamera(cam);
        for (const MeshDraw& d : all) {
            if (alone && &d != &all.front()) {
                r.EndCamera();
                cam.clearColor = cam.clearDepth = false;
                r.BeginCamera(cam);
            }
            r.DrawMesh(d);
        }
        r.EndCamera();
    });
    engine.StepFrames(1);
    const int gathered = desktop->renderer().stats().drawCalls;
    Image together = Shoot("together.png");
    alone = true;
    engine.StepFrames(1);
    EXPECT_EQ(desktop->renderer().stats().drawCalls, static_cast<int>(all.size()));
    Image apart = Shoot("apart.png");
    EXPECT_LT(gathered, static_cast<int>(all.size())) << "equal cubes should share a call";
    EXPECT_EQ(Differing(together, apart, Canvas(0, 0, 720, 1280), 0), 0);
    // The two textured cubes show their own pictures, the later one's red checks.
    auto green = Measure(together, Canvas(560, 700, 680, 800)),
         red = Measure(together, Canvas(390, 540, 470, 620));
    EXPECT_GT(green.mean[1], green.mean[0] + 40);
    EXPECT_GT(red.mean[0], red.mean[1] + 40);
}

// Planar shadows of a pass are drawn together too: seen from above, with the light
// straight down, each cube's shadow is its square on the ground. Shadows that do not
// overlap look as they do drawn one at a time, each with its own strength; two that
// overlap, of different meshes, darken the ground where they meet once, like either alone;
// and so do the two faces of an open mesh.
TEST_F(DesktopTest, ShadowsDrawnTogetherDarkenEachPixelOnceAndLookAsIfDrawnAlone) {
    auto cube = std::make_shared<Cube>();
    auto open = std::make_shared<Cube>(*cube);
    open->indices.resize(open->indices.size() - 6);
    CameraPass cam = LookingDownOnTheGround();
    // The image pixel (rows top-down) showing a point of the ground.
    auto pixel = [&](float x, float z) {
        Vec4 p = cam.projection * cam.view * Vec4(x, 0, z, 1);
        return std::pair<int, int>{static_cast<int>((p.x / p.w + 1) * 360),
                                   static_cast<int>((1 - p.y / p.w) * 640)};
    };
    struct Caster {
        std::shared_ptr<Cube> mesh;
        Vec3 at;
        float strength;
    };
    // Order and meshes interleaved, so that shadows of one mesh are not neighbours.
    const std::vector<Caster> casters = {
        {cube, {-2, 1, 2}, 0.7f},      // A
        {open, {2, 1, 2}, 0.4f},       // B, both faces drawn
        {open, {-0.3f, 1, -2}, 0.6f},  // C1 and C2 overlap
        {cube, {0.3f, 1, -2}, 0.6f},
    };
    bool alone = false;
    desktop->AddDrawer(0, [&](Renderer& r, Engine&) {
        r.BeginCamera(cam);
        for (const Caster& c : casters) {
            ShadowDraw d;
            d.mesh = CubeDraw(c.mesh, Mat4(1)).mesh;
            d.model = glm::translate(Mat4(1), c.at);
            d.direction = {0, -1, 0, 0};
            d.plane = {0, 1, 0, 0};
            d.worldPos = {c.at.x, 0, c.at.z, 0};
            d.fade = {100, 1, c.strength, 0};  // full strength all over
            r.effects().AddShadow(d);
            if (alone) r.effects().DrawShadows(r);
        }
        r.effects().DrawShadows(r);
        r.EndCamera();
    });
    engine.StepFrames(1);
    Image together = Shoot("shadows_together.png");
    alone = true;
    engine.StepFrames(1);
    Image apart = Shoot("shadows_apart.png");
    auto grey = [](const Image& img, std::pair<int, int> p) {
        return static_cast<int>(img.at(p.first, p.second)[0]);
    };
    const int ground = grey(together, pixel(0, 4));
    EXPECT_GT(ground, 190);
    for (Vec3 at : {casters[0].at, casters[1].at}) {
        auto [x, y] = pixel(at.x, at.z);
        EXPECT_EQ(desktop_test::Differing(together, apart, x - 30, y - 30, 60, 60, 0), 0) << at.x;
    }
    const int a = grey(together, pixel(-2, 2)), b = grey(together, pixel(2, 2));
    EXPECT_NEAR(a, ground * 0.3, 3) << "A at its own strength";
    EXPECT_NEAR(b, ground * 0.6, 3) << "B at its own strength, once";
    const int left = grey(together, pixel(-0.65f, -2)), both = grey(together, pixel(0, -2)),
              right = grey(together, pixel(0.65f, -2));
    EXPECT_NEAR(left, ground * 0.4, 3);
    EXPECT_EQ(both, left) << "where two shadows meet the ground is darkened once";
    EXPECT_EQ(right, left);
}

// The stencil that keeps a shadow pass from darkening a pixel twice is cleared with the
// camera's depth, so a pass that follows another on the same target must still clear it:
// each pass darkens the spot once more, whether it runs in the same camera or in a later
// camera that keeps what is drawn.
TEST_F(DesktopTest, EachShadowPassDarkensItsPixelsOnceMore) {
    auto cube = std::make_shared<Cube>();
    CameraPass cam = LookingDownOnTheGround();
    CameraPass keeping = cam;
    keeping.clearColor = keeping.clearDepth = false;
    auto shadow = [&](Renderer& r) {
        ShadowDraw d;
        d.mesh = CubeDraw(cube, Mat4(1)).mesh;
        d.model = glm::translate(Mat4(1), Vec3(0, 1, 0));
        d.direction = {0, -1, 0, 0};
        d.plane = {0, 1, 0, 0};
        d.worldPos = {0, 0, 0, 0};
        d.fade = {100, 1, 0.5f, 0};  // half strength all over
        r.effects().AddShadow(d);
        r.effects().DrawShadows(r);
    };
    struct Case {
        const char* name;
        bool secondCamera;
    };
    bool secondCamera = false;
    desktop->AddDrawer(0, [&](Renderer& r, Engine&) {
        r.BeginCamera(cam);
        shadow(r);
        if (secondCamera) {
            r.EndCamera();
            r.BeginCamera(keeping);
        }
        shadow(r);
        r.EndCamera();
    });
    for (const Case& c : {Case{"a second pass in the same camera", false},
                          Case{"a pass in a later camera that keeps the depth", true}}) {
        SCOPED_TRACE(c.name);
        secondCamera = c.secondCamera;
        engine.StepFrames(1);
        Image img = Shoot("shadow_twice.png");
        // The middle of the image shows the cube's foot; a corner the bare ground.
        const int ground = img.at(20, 20)[0], twice = img.at(img.width / 2, img.height / 2)[0];
        EXPECT_GT(ground, 190);
        EXPECT_NEAR(twice, ground * 0.25, 3);
    }
}

// Mesh draws wholly outside the view are left out before they reach GL. Each case draws a
// cube in the middle and a second one placed against a side of the view: one just beyond a
// side, behind the camera or past the far plane is left out and the frame is the same, pixel
// for pixel, as the frame without it; one partly inside, or around the camera, is drawn.
TEST_F(DesktopTest, MeshesOutsideTheViewAreLeftOutAndTheFrameStaysTheSame) {
    struct Case {
        const char* name;
        Mat4 model;
        bool culled;
    };
    auto at = [](float x, float y, float z) { return glm::translate(Mat4(1), Vec3(x, y, z)); };
    // From (0, 0, -6) the view's sides at the cube's far face (6.5 m) are 2.11 m out across
    // and 3.75 m up: a unit cube at 2.65 clears the side by 4 cm.
    const std::vector<Case> cases = {
        {"just beyond the right side", at(2.65f, 0, 0), true},
        {"just beyond the left side", at(-2.65f, 0, 0), true},
        {"just above the top", at(0, 4.3f, 0), true},
        {"behind the camera", at(0, 0, -8), true},
        {"past the far plane", at(0, 0, 95), true},
        {"partly inside at the right", at(2.3f, 0, 0), false},
        {"partly inside at the top", at(0, 4.0f, 0), false},
        {"around the camera", glm::scale(at(0, 0, -6), Vec3(4)), false},
    };
    auto cube = std::make_shared<Cube>();
    const Case* now = nullptr;
    desktop->AddDrawer(0, [&](Renderer& r, Engine&) {
        r.BeginCamera(LookingAt(Vec3(0, 0, -6), Vec3(0, 0, 0)));
        r.DrawMesh(CubeDraw(cube, glm::rotate(Mat4(1), 0.6f, Vec3(0, 1, 0))));
        if (now) {
            MeshDraw d = CubeDraw(cube, now->model);
            d.color = {0.2f, 0.9f, 0.3f, 1};
            r.DrawMesh(d);
        }
        r.EndCamera();
    });
    engine.StepFrames(1);
    EXPECT_EQ(desktop->renderer().stats().culledMeshes, 0);
    const Image alone = Shoot("alone.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        now = &c;
        engine.StepFrames(1);
        EXPECT_EQ(desktop->renderer().stats().culledMeshes, c.culled ? 1 : 0);
        const int differing = Differing(alone, Shoot("with.png"), Canvas(0, 0, 720, 1280), 0);
        if (c.culled)
            EXPECT_EQ(differing, 0);
        else
            EXPECT_GT(differing, 100);
    }
}

// A camera drawing into a texture culls against its own view, not the frame's.
TEST_F(DesktopTest, ACameraIntoATextureCullsAgainstItsOwnView) {
    auto cube = std::make_shared<Cube>();
    bool intoTexture = false, behindFrameCamera = false;
    desktop->AddDrawer(0, [&](Renderer& r, Engine&) {
        CameraPass frame = LookingAt(Vec3(0, 0, -6), Vec3(0, 0, 0));
        r.BeginCamera(frame);
        r.EndCamera();
        CameraPass texture = LookingAt(Vec3(0, 0, 6), Vec3(0, 0, 20));  // looking away
        texture.target = 1;
        texture.targetWidth = texture.targetHeight = 64;
        r.BeginCamera(texture);
        intoTexture = r.DrawMesh(CubeDraw(cube, glm::translate(Mat4(1), Vec3(0, 0, 10))));
        behindFrameCamera = r.DrawMesh(CubeDraw(cube, Mat4(1)));
        r.EndCamera();
    });
    engine.StepFrames(1);
    EXPECT_TRUE(intoTexture) << "in front of the texture's camera, behind the frame's";
    EXPECT_FALSE(behindFrameCamera) << "in front of the frame's camera, behind the texture's";
    EXPECT_EQ(desktop->renderer().stats().culledMeshes, 1);
}

// A part outside the view may throw its shadow into it, so a shadow is tested on its own,
// flattened as it is drawn. Seen from above, with the light slanting down at 45 degrees, a
// cube above the camera (left out itself) throws its shadow into the middle of the view;
// a shadow thrown past the view's side is left out and changes nothing.
TEST_F(DesktopTest, AShadowIsKeptWhereItFallsInTheViewWhateverItsMeshDoes) {
    auto cube = std::make_shared<Cube>();
    CameraPass cam = LookingDownOnTheGround();
    std::vector<Vec3> casters;
    desktop->AddDrawer(0, [&](Renderer& r, Engine&) {
        r.BeginCamera(cam);
        for (Vec3 p : casters) {
            MeshDraw d = CubeDraw(cube, glm::translate(Mat4(1), p));
            r.DrawMesh(d);
            ShadowDraw s;
            s.mesh = d.mesh;
            s.model = d.model;
            s.direction = {1, -1, 0, 0};
            s.plane = {0, 1, 0, 0};
            s.worldPos = {p.x + p.y, 0, p.z, 0};  // where the shadow lands
            s.fade = {100, 1, 0.7f, 0};           // full strength all over
            r.effects().AddShadow(s);
        }
        r.effects().DrawShadows(r);
        r.EndCamera();
    });
    engine.StepFrames(1);
    const Image empty = Shoot("empty.png");
    const FrameStats& stats = desktop->renderer().stats();

    casters = {{-14, 14, 0}};  // above the camera; its shadow lands at the origin
    engine.StepFrames(1);
    EXPECT_EQ(stats.culledMeshes, 1);
    EXPECT_EQ(stats.culledShadows, 0);
    const Image thrown = Shoot("thrown.png");
    const int ground = thrown.at(360, 100)[0], shade = thrown.at(360, 640)[0];
    EXPECT_GT(ground, 190);
    EXPECT_NEAR(shade, ground * 0.3, 3) << "the shadow of a part out of view still shows";

    casters = {{20, 14, 0}};  // its shadow lands 34 m out, far past the side
    engine.StepFrames(1);
    EXPECT_EQ(stats.culledMeshes, 1);
    EXPECT_EQ(stats.culledShadows, 1);
    EXPECT_EQ(stats.shadowTriangles, 0);
    EXPECT_EQ(Differing(empty, Shoot("past.png"), Canvas(0, 0, 720, 1280), 0), 0);
}

// The view test itself, on points through a plain perspective: a hull is out only when all
// of its points lie beyond the same side.
TEST(ViewCulling, AHullIsOutsideOnlyWhenAllOfItLiesBeyondOneSide) {
    const Mat4 clip = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 1.0f, 10.0f);
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        bool outside;
    };
    const float nan = std::nanf("");
    const std::vector<Case> cases = {
        {"beyond the right side", {{6, 0, 5}, {8, 1, 6}}, true},
        {"beyond the bottom", {{0, -6, 5}, {1, -9, 8}}, true},
        {"before the near plane", {{0, 0, 0.5f}, {0.2f, 0.1f, 0.9f}}, true},
        {"behind the camera", {{0, 0, -3}, {5, 5, -1}}, true},
        {"past the far plane", {{0, 0, 10.5f}, {1, 1, 12}}, true},
        {"inside", {{0, 0, 5}}, false},
        {"straddling the right side", {{4, 0, 5}, {6, 0, 5}}, false},
        {"beyond two different sides", {{6, 0, 5}, {-6, 0, 5}}, false},  // it spans the view
        {"on the right side", {{5, 0, 5}, {7, 0, 5}}, false},
        {"not a number", {{nan, 0, 5}, {8, 0, 5}}, false},
        {"no points", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutsideView(clip, c.points.data(), c.points.size()), c.outside) << c.name;
    EXPECT_TRUE(BoxOutsideView(clip, {5.5f, -1, 4}, {7, 1, 5}));
    EXPECT_FALSE(BoxOutsideView(clip, {4.5f, -1, 4}, {7, 1, 5})) << "its near corners are inside";
}

TEST_F(DesktopTest, RadialFillCoversItsShareOfTheImage) {
    // Fill amounts as the game sets them, with the share of the square they must cover.
    const std::vector<std::pair<float, double>> cases = {
        {0.0f, 0.0}, {0.25f, 0.25}, {0.5f, 0.5}, {0.75f, 0.75}, {1.0f, 1.0}};
    auto cube = std::make_shared<Cube>();
    TestScene scene;
    desktop->AddDrawer(0, [&](Renderer& r, Engine&) { DrawScene(r, scene, cube); });
    Region square = Canvas(420, 40, 660, 280);
    for (auto [fill, share] : cases) {
        scene.radialFill = fill;
        engine.StepFrames(1);
        Image img = Shoot("radial.png");
        int orange = 0;
        for (int y = square.y; y < square.y + square.h; ++y)
            for (int x = square.x; x < square.x + square.w; ++x) {
                const uint8_t* p = img.at(x, y);
                if (p[0] > 200 && p[1] > 100 && p[1] < 160 && p[2] < 60) ++orange;
            }
        EXPECT_NEAR(orange / double(square.w * square.h), share, 0.02) << "fill " << fill;
    }
}

TEST_F(DesktopTest, ChineseTextInTheEnglishFontFallsBackToTheChineseFace) {
    desktop->AddDrawer(0, [&](Renderer& r, Engine&) {
        TextDraw t;
        Rect(t.corners, 0, 600, 720, 700);
        t.runs = {{"金币", 60, Color::White()}};
        r.DrawText(t);
    });
    engine.StepFrames(1);
    Image img = Shoot("fallback.png");
    EXPECT_GT(Measure(img, Canvas(0, 600, 720, 700)).bright, 300);
}

// The glyph atlas is sent to GL in the bands that changed. A text drawn in the first
// frame must look the same after later frames add glyphs beside and below its own, and
// after the atlas fills up and is emptied and refilled.
TEST_F(DesktopTest, TextsStayWholeWhileLaterFramesAddGlyphsAndRefillTheAtlas) {
    int frame = 0;
    desktop->AddDrawer(0, [&](Renderer& r, Engine&) {
        TextDraw first;
        Rect(first.corners, 0, 1100, 720, 1200);
        first.runs = {{"Fenrally 42", 60, Color::White()}};
        r.DrawText(first);
        if (frame >= 1) {
            // New sizes put new glyphs on the same shelf and on shelves below.
            for (int k = 0; k < 4; ++k) {
                TextDraw more;
                Rect(more.corners, 0, 300 + 150 * k, 720, 440 + 150 * k);
                more.runs = {{"Wave " + std::to_string(frame * 10 + k), 70 + frame * 7 + k, Color::White()}};
                r.DrawText(more);
            }
        }
        if (frame >= 2) {
            // Thousands of large Chinese glyphs overflow the atlas: it is emptied and refilled
            // within this frame; only the last of these texts shows, at the bottom.
            for (int k = 0; k < 12; ++k) {
                std::u32string block;
                std::string utf8;
                for (int c = 0; c < 60; ++c) {
                    char32_t cp = 0x4E00 + (frame * 12 + k) * 60 + c;
                    utf8 += static_cast<char>(0xE0 | (cp >> 12));
                    utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                    utf8 += static_cast<char>(0x80 | (cp & 0x3F));
                }
                TextDraw crowd;
                Rect(crowd.corners, 0, 0, 720, 200);
                crowd.runs = {{utf8, 96, k == 11 ? Color::White() : Color::Clear()}};
                crowd.font = "NotoSansHans-Regular";
                r.DrawText(crowd);
            }
        }
    });
    engine.StepFrames(1);
    Image alone = Shoot("atlas_first.png");
    const Region top = Canvas(0, 1100, 720, 1200);
    ASSERT_GT(Measure(alone, top).bright, 300) << "the first text is missing";
    frame = 1;
    engine.StepFrames(1);
    Image added = Shoot("atlas_added.png");
    EXPECT_EQ(Differing(alone, added, top), 0) << "glyphs added later spoiled an earlier text";
    for (int k = 0; k < 4; ++k)
        EXPECT_GT(Measure(added, Canvas(0, 300 + 150 * k, 720, 440 + 150 * k)).bright, 300) << "text " << k;
    frame = 2;
    engine.StepFrames(1);
    Image refilled = Shoot("atlas_refilled.png");
    EXPECT_EQ(Differing(alone, refilled, top), 0) << "the refilled atlas lost the first text";
    EXPECT_GT(Measure(refilled, Canvas(0, 0, 720, 200)).bright, 300)
        << "the text after the refill is missing";
    frame = 1;
    engine.StepFrames(1);
    EXPECT_EQ(Differing(added, Shoot("atlas_again.png"), Canvas(0, 300, 720, 1200)), 0)
        << "texts drawn again from the refilled atlas differ";
}

namespace {

// A picture of `w` x `h` pixels in its own owner, every pixel a colour of its own.
struct Picture {
    std::shared_ptr<std::vector<uint8_t>> pixels;
    int w, h;
    Picture(int width, int height, int seed)
        : pixels(std::make_shared<std::vector<uint8_t>>()), w(width), h(height) {
        pixels->resize(static_cast<size_t>(w) * h * 4);
        for (int i = 0; i < w * h; ++i) {
            uint8_t* p = &(*pixels)[i * 4];
            p[0] = static_cast<uint8_t>(37 * i + seed * 71), p[1] = static_cast<uint8_t>(91 * i + seed * 13),
            p[2] = static_cast<uint8_t>(53 * (i / w) + seed * 29),
            p[3] = static_cast<uint8_t>(i % 3 ? 255 : 160);
        }
    }
    TextureView view(bool bottomUp = false, bool smooth = true) const {
        TextureView v{pixels, w, h, pixels->data(), 1, bottomUp};
        v.smooth = smooth;
        return v;
    }
};

ImageDraw PictureAt(float x0, float y0, float x1, float y1, const TextureView& v,
                    Vec4 uvRect = {0, 0, 1, 1}) {
    ImageDraw d;
    Rect(d.corners, x0, y0, x1, y1);
    d.texture = v;
    d.uvRect = uvRect;
    d.color = Color::White();
    return d;
}

}  // namespace

// UI pictures share one texture with the glyphs, so that quads of different pictures go in
// one draw. Drawn magnified, so filtering between a picture's pixels and at its edges shows,
// the frame must look as it does with every picture in a texture of its own: sprites cut from
// one sheet (their neighbours on the sheet blend in at their edges), pictures stored either
// way up, nine-slices, fills, a tinted plain rectangle, texts between them (what is drawn
// over what is kept), and the pictures that keep their own texture: one that repeats, one
// sampled nearest, one too large for the atlas.
TEST_F(DesktopTest, UiPicturesSharingOneTextureLookAsIfEachHadItsOwn) {
    const Picture sheet(16, 8, 1), odd(5, 7, 2), panel(12, 12, 3), tile(6, 4, 4), pixels(4, 4, 5),
        large(600, 40, 6);
    bool atlas = true;
    desktop->AddDrawer(0, [&](Renderer& r, Engine&) {
        r.SetUiAtlas(atlas);
        r.DrawImage(PictureAt(10, 1100, 330, 1260, sheet.view(), {0, 0, 0.5f, 1}));
        r.DrawImage(PictureAt(350, 1100, 670, 1260, sheet.view(), {0.5f, 0.25f, 0.5f, 0.5f}));
        r.DrawImage(PictureAt(10, 900, 210, 1080, odd.view(true)));
        ImageDraw sliced = PictureAt(230, 900, 700, 1080, panel.view());
        sliced.border = {4, 3, 4, 5};
        sliced.borderScale = 6;
        r.DrawImage(sliced);
        TextDraw label;
        Rect(label.corners, 0, 860, 720, 1000);
        label.runs = {{"Wave 12 合成", 64, {1, 1, 0.6f, 1}}};
        label.alignment = TextAnchor::MiddleCenter;
        r.DrawText(label);
        ImageDraw radial = PictureAt(20, 600, 300, 860, odd.view());
        radial.fill = FillMethod::Radial360;
        radial.fillAmount = 0.6f;
        radial.color = {1, 0.8f, 0.8f, 0.9f};
        r.DrawImage(radial);
        ImageDraw plain;
        Rect(plain.corners, 200, 700, 500, 760);
        plain.color = {0.2f, 0.5f, 1, 0.7f};
        r.DrawImage(plain);
        ImageDraw repeated = PictureAt(320, 560, 700, 840, tile.view());
        repeated.textureTransform = {2.5f, 1.5f, 0.3f, 0.1f};
        r.DrawImage(repeated);
        r.DrawImage(PictureAt(20, 300, 300, 560, pixels.view(false, false)));
        r.DrawImage(PictureAt(320, 300, 700, 360, large.view()));
        ImageDraw filled = PictureAt(320, 380, 700, 540, sheet.view(), {0.25f, 0, 0.5f, 1});
        filled.fill = FillMethod::Horizontal;
        filled.fillAmount = 0.7f;
        r.DrawImage(filled);
        TextDraw over;
        Rect(over.corners, 0, 100, 720, 280);
        over.runs = {{"Fenrally", 96, Color::White()}};
        r.DrawText(over);
        r.DrawImage(PictureAt(100, 150, 620, 200, odd.view()));  // over the text
    });
    atlas = false;
    engine.StepFrames(1);
    const int ownDraws = desktop->renderer().stats().uiDrawCalls;
    Image own = Shoot("pictures_own.png");
    atlas = true;
    engine.StepFrames(1);
    // One draw, broken only by the three pictures with their own textures: five in all.
    EXPECT_EQ(desktop->renderer().stats().uiDrawCalls, 5) << "own textures: " << ownDraws;
    EXPECT_GE(ownDraws, 12);
    Image shared = Shoot("pictures_shared.png");
    // Texture coordinates moved into the shared texture round differently at a few pixels,
    // by a step or two of a channel.
    EXPECT_EQ(Differing(own, shared, Canvas(0, 0, 720, 1280), 6), 0);
    EXPECT_GT(Measure(shared, Canvas(10, 1100, 330, 1260)).distinct, 40)
        << "the sheet is magnified and filtered";
    engine.StepFrames(1);  // the pictures already placed
    EXPECT_EQ(Differing(shared, Shoot("pictures_again.png"), Canvas(0, 0, 720, 1280), 0), 0);
}

// More pictures in one frame than the atlas holds: it is emptied once and refilled, the
// rest keep textures of their own, and every picture still shows as it is, frame after frame.
TEST_F(DesktopTest, UiPicturesOverflowingTheAtlasStillShowAsTheyAre) {
    std::vector<Picture> pictures;
    for (int i = 0; i < 22; ++i) pictures.emplace_back(500, 500, i);
    bool atlas = true;
    desktop->AddDrawer(0, [&](Renderer& r, Engine&) {
        r.SetUiAtlas(atlas);
        for (size_t i = 0; i < pictures.size(); ++i) {
            const float x = 20 + (i % 5) * 140.0f, y = 20 + (i / 5) * 140.0f;
            r.DrawImage(PictureAt(x, y, x + 120, y + 120, pictures[i].view(), {0.4f, 0.4f, 0.02f, 0.02f}));
        }
    });
    atlas = false;
    engine.StepFrames(1);
    Image own = Shoot("overflow_own.png");
    atlas = true;
    for (int frame = 0; frame < 3; ++frame) {
        engine.StepFrames(1);
        EXPECT_EQ(Differing(own, Shoot("overflow_shared.png"), Canvas(0, 0, 720, 1280), 6), 0)
            << "frame " << frame;
    }
}

namespace {

// The glyphs of a text as laid out: where each goes and its pixels in the atlas.
struct LaidOut {
    std::vector<std::pair<Vec2, Vec2>> boxes;
    std::vector<std::vector<uint8_t>> bitmaps;
};

LaidOut LayOut(TextEngine& engine, int size) {
    TextDraw d;
    d.runs = {{"Kills 1234 合", size, Color::White()}, {" x9", size, Color::White(), true}};
    std::vector<GlyphQuad> quads;
    bool reset = false;
    engine.Layout(d, 700, 300, quads, reset);
    LaidOut out;
    const auto& atlas = engine.atlas();
    constexpr float S = TextEngine::kAtlasSize;
    for (const GlyphQuad& q : quads) {
        out.boxes.push_back({q.min, q.max});
        std::vector<uint8_t> bitmap;
        const int x0 = static_cast<int>(std::lround(q.uvMin.x * S)),
                  x1 = static_cast<int>(std::lround(q.uvMax.x * S));
        const int y0 = static_cast<int>(std::lround(q.uvMin.y * S)),
                  y1 = static_cast<int>(std::lround(q.uvMax.y * S));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                bitmap.push_back(atlas[(static_cast<size_t>(y) * TextEngine::kAtlasSize + x) * 4 + 3]);
        out.bitmaps.push_back(std::move(bitmap));
    }
    return out;
}

}  // namespace

// The kill counter's pulse sets another font size every frame. Each face is opened once per
// style and resized, so a size change costs no opening, what stays open is bounded whatever
// the sizes, and a text laid out after many changes (or by a face first opened at another
// size) is the one a fresh engine lays out.
TEST(DesktopText, SizesChangingEveryFrameKeepOneFacePerStyleAndLayOutTheSame) {
    TextEngine fresh;
    if (!fresh.available() || FindFace(FaceKind::Latin).file.empty() ||
        FindFace(FaceKind::Chinese).file.empty())
        GTEST_SKIP() << "the faces are not installed";
    const LaidOut expected = LayOut(fresh, 57);
    ASSERT_GE(expected.boxes.size(), 10u);

    TextEngine pulsing;
    LayOut(pulsing, 90);  // its faces opened at another size
    EXPECT_EQ(LayOut(pulsing, 57).bitmaps, expected.bitmaps) << "a face resized to 57 draws other glyphs";
    for (int frame = 0; frame < 400; ++frame) LayOut(pulsing, 12 + (frame * 37) % 180);
    const LaidOut again = LayOut(pulsing, 57);
    EXPECT_EQ(again.boxes, expected.boxes);
    EXPECT_EQ(again.bitmaps, expected.bitmaps);
    // Latin and Chinese, each plain and bold.
    EXPECT_LE(pulsing.openFaces(), 4u);
}

TEST_F(DesktopTest, TextWrapsAtTheRectangleAndRunsKeepTheirColours) {
    Renderer& r = desktop->renderer();
    std::vector<TextRun> words = {{"merge the guns and fight the horde", 32, Color::White()}};
    Vec2 one = r.MeasureText(words, "", 0, false);
    Vec2 wrapped = r.MeasureText(words, "", 200, true);
    EXPECT_GT(wrapped.y, one.y * 2.5f) << "a narrow box needs several lines";
    EXPECT_LE(wrapped.x, 200.5f);
    // Chinese has no spaces: lines break between characters.
    std::vector<TextRun> hanzi = {{"合成更强的武器打败僵尸", 32, Color::White()}};
    Vec2 h = r.MeasureText(hanzi, "NotoSansHans-Regular", 150, true);
    EXPECT_LE(h.x, 150.5f);
    EXPECT_GT(h.y, r.MeasureText(hanzi, "NotoSansHans-Regular", 0, false).y * 2.5f);
    // Bold runs are drawn heavier, and so take more room.
    sdl::TextRun bold{"merge the guns", 32, Color::White()};
    bold.bold = true;
    EXPECT_GT(r.MeasureText({bold}, "", 0, false).x,
              r.MeasureText({{"merge the guns", 32, Color::White()}}, "", 0, false).x);
    // A bigger run makes a taller line.
    Vec2 big = r.MeasureText({{"a", 20, Color::White()}, {"b", 60, Color::White()}}, "", 0, false);
    EXPECT_GT(big.y, r.MeasureText({{"ab", 20, Color::White()}}, "", 0, false).y * 2);

    desktop->AddDrawer(0, [&](Renderer& rr, Engine&) {
        TextDraw t;
        Rect(t.corners, 0, 600, 720, 700);
        t.runs = {{"RRRR", 60, {1, 0, 0, 1}}, {"GGGG", 60, {0, 1, 0, 1}}};
        rr.DrawText(t);
    });
    engine.StepFrames(1);
    Image img = Shoot("runs.png");
    int red = 0, green = 0;
    for (int y = 580; y < 680; ++y)
        for (int x = 0; x < 720; ++x) {
            const uint8_t* p = img.at(x, y);
            if (p[0] > 200 && p[1] < 60) ++red;
            if (p[1] > 200 && p[0] < 60) ++green;
        }
    EXPECT_GT(red, 200);
    EXPECT_GT(green, 200);
}

TEST_F(DesktopTest, MouseIsFingerZeroInCanvasPixelsFromTheBottomLeft) {
    // The window is 360 x 640: half the logical size.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 180, 320));
    engine.StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 360, 1);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 640, 1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    Push(Mouse(SDL_MOUSEMOTION, 10, 630));
    engine.StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 20, 1);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 20, 1);

    Push(Mouse(SDL_MOUSEBUTTONUP, 10, 630));
    engine.StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    engine.StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(DesktopTest, PressOnTheBlackBarsIsNoTouchAndAWideWindowIsLetterBoxed) {
    SDL_Window* w = SDL_GetWindowFromID(1);
    if (!w) w = SDL_GL_GetCurrentWindow();
    ASSERT_TRUE(w);
    SDL_SetWindowSize(w, 720, 640);  // bars of 180 pixels left and right
    engine.StepFrames(1);
    int ww = 0, wh = 0;
    desktop->windowSize(ww, wh);
    if (ww != 720) GTEST_SKIP() << "the window manager kept the window size";
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 90, 320));
    engine.StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 360, 320));
    engine.StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 360, 1);
}

// A window exactly the frame's size is drawn into directly (no copy of the frame each
// frame), where the driver keeps the window's buffer across swaps; the picture, full-screen
// passes and screenshots are those of the off-screen frame.
TEST_F(DesktopTest, AWindowOfTheFrameSizeIsDrawnIntoDirectlyWithTheSamePicture) {
    auto cube = std::make_shared<Cube>();
    TestScene scene;
    desktop->AddDrawer(0, [&](Renderer& r, Engine&) {
        DrawScene(r, scene, cube);
        FullScreenPass tint;
        tint.color = {0.2f, 0.4f, 1.0f, 0.3f};
        r.DrawPass(tint);  // reads back what is drawn so far
        ImageDraw over;
        Rect(over.corners, 500, 500, 700, 700);
        over.color = {1, 1, 0, 1};
        r.DrawImage(over);
    });
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    ASSERT_TRUE(w);
    engine.StepFrames(1);
    EXPECT_FALSE(desktop->renderer().drawsIntoWindow()) << "a smaller window shows a scaled copy";
    Image copied = Shoot("copied.png");
    // The off-screen frame is left holding another picture, which no later shot may show.
    scene.cube = false;
    engine.StepFrames(1);
    scene.cube = true;
    SDL_SetWindowSize(w, 720, 1280);
    engine.StepFrames(2);
    int ww = 0, wh = 0;
    desktop->windowSize(ww, wh);
    if (ww != 720 || wh != 1280) GTEST_SKIP() << "the window manager kept the window size";
    const std::string gl = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (gl.find("llvmpipe") != std::string::npos)
        EXPECT_TRUE(desktop->renderer().drawsIntoWindow())
            << "the software rasteriser keeps the window's frame";
    else if (!desktop->renderer().drawsIntoWindow())
        GTEST_SKIP() << gl << " does not keep the window's frame across swaps";
    Image direct = Shoot("direct.png");
    auto all = desktop_test::Measure(direct, 0, 0, 720, 1280);
    EXPECT_GT(all.distinct, 20) << "the screenshot of the window is close to blank";
    // The window's buffers have formats of their own: a few rounding steps apart at most.
    EXPECT_LT(Differing(copied, direct, Canvas(0, 0, 720, 1280)), 720 * 1280 / 1000);
    auto yellow = Measure(direct, Canvas(520, 520, 680, 680));
    EXPECT_GT(yellow.mean[0], 200) << "what is drawn after the pass shows over it";
    EXPECT_LT(yellow.mean[2], 60);
    SDL_SetWindowSize(w, 360, 640);
    engine.StepFrames(2);
    EXPECT_FALSE(desktop->renderer().drawsIntoWindow());
    EXPECT_EQ(Differing(copied, Shoot("copied_again.png"), Canvas(0, 0, 720, 1280), 0), 0);
}

TEST(DesktopLetterbox, FitsThePortraitFrameAndMapsPointsBack) {
    struct Case {
        int ww, wh;
        Letterbox expect;
    };
    const Case cases[] = {
        {720, 1280, {0, 0, 720, 1280}},    {450, 800, {0, 0, 450, 800}},
        {1000, 1280, {140, 0, 720, 1280}},  // wide: bars left and right
        {720, 1500, {0, 110, 720, 1280}},   // tall: bars above and below
        {1920, 1080, {656, 0, 608, 1080}},
    };
    for (const auto& c : cases) {
        Letterbox lb = Letterbox::Fit(c.ww, c.wh);
        EXPECT_EQ(lb.x, c.expect.x) << c.ww << "x" << c.wh;
        EXPECT_EQ(lb.y, c.expect.y) << c.ww << "x" << c.wh;
        EXPECT_EQ(lb.width, c.expect.width) << c.ww << "x" << c.wh;
        EXPECT_EQ(lb.height, c.expect.height) << c.ww << "x" << c.wh;
        Vec2 p;
        // The frame's top-left corner in the window is the canvas point (0, 1280).
        ASSERT_TRUE(lb.ToCanvas({float(lb.x), float(lb.y)}, p));
        EXPECT_NEAR(p.x, 0, 0.01);
        EXPECT_NEAR(p.y, 1280, 0.01);
        ASSERT_TRUE(lb.ToCanvas({float(lb.x + lb.width), float(lb.y + lb.height)}, p));
        EXPECT_NEAR(p.x, 720, 0.01);
        EXPECT_NEAR(p.y, 0, 0.01);
    }
    Vec2 p;
    EXPECT_FALSE(Letterbox::Fit(1000, 1280).ToCanvas({10, 640}, p));
    EXPECT_FALSE(Letterbox::Fit(0, 0).ToCanvas({0, 0}, p));
}

namespace {
struct Notes : Component {
    std::vector<std::string>* out = nullptr;
    void OnApplicationFocus(bool f) override { out->push_back(f ? "focus" : "blur"); }
    void OnApplicationPause(bool p) override { out->push_back(p ? "pause" : "resume"); }
    void OnApplicationQuit() override { out->push_back("quit"); }
};
}  // namespace

TEST_F(DesktopTest, FocusMinimiseAndCloseBecomeApplicationNotifications) {
    std::vector<std::string> notes;
    GameObject::Create("n")->AddComponent<Notes>()->out = &notes;
    engine.StepFrames(2);
    notes.clear();
    Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(Window(SDL_WINDOWEVENT_MINIMIZED));
    engine.StepFrames(1);
    Push(Window(SDL_WINDOWEVENT_RESTORED));
    Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    engine.StepFrames(1);
    EXPECT_EQ(notes, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    // A restore without a minimise before it is no resume.
    notes.clear();
    Push(Window(SDL_WINDOWEVENT_RESTORED));
    engine.StepFrames(1);
    EXPECT_TRUE(notes.empty());

    SDL_Event q{};
    q.type = SDL_QUIT;
    Push(q);
    engine.StepFrames(1);
    EXPECT_TRUE(engine.hasQuit());
    EXPECT_EQ(notes, (std::vector<std::string>{"quit"}));
}

TEST_F(DesktopTest, KeysReachInputByName) {
    const std::vector<std::pair<SDL_Keycode, std::string>> keys = {
        {SDLK_b, "B"}, {SDLK_h, "H"}, {SDLK_1, "1"}, {SDLK_SPACE, "Space"}, {SDLK_ESCAPE, "Escape"}};
    for (const auto& [code, name] : keys) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        Push(e);
        engine.StepFrames(1);
        EXPECT_TRUE(Input::GetKeyDown(name)) << name;
        e.type = SDL_KEYUP;
        Push(e);
        engine.StepFrames(1);
        EXPECT_FALSE(Input::GetKey(name)) << name;
    }
    EXPECT_EQ(Input::acceleration(), Vec3(0, 0, 0));
}

TEST_F(DesktopTest, PaceSleepsToTheTargetInsteadOfSpinning) {
    auto cpu = [] {
        rusage u{};
        getrusage(RUSAGE_THREAD, &u);
        return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
    };
    engine.backend().Pace(0);
    double cpuBefore = cpu();
    double total = 0;
    for (int i = 0; i < 5; ++i) total += engine.backend().Pace(1.0 / 30);
    double cpuUsed = cpu() - cpuBefore;
    EXPECT_GE(total, 5 * (1.0 / 30) * 0.9);
    EXPECT_LT(cpuUsed, total * 0.25) << "pacing burns the processor";
}

TEST_F(DesktopTest, ScreenshotToAnUnwritablePlaceFailsWithAReason) {
    engine.StepFrames(1);
    std::string error;
    EXPECT_FALSE(engine.backend().Screenshot("/nonexistent-folder/x.png", error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

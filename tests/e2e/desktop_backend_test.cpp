// The desktop backend on a private virtual display: what it draws, how it maps the
// mouse and the window onto the game, and how it paces frames.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>

#include "desktop_display.h"
#include "engine/backends/sdl/DesktopBackend.h"
#include "engine/backends/sdl/Renderer.h"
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
    CameraPass cam;
    cam.background = {0.10f, 0.12f, 0.20f, 1};
    cam.view = glm::lookAtLH(Vec3(0, 2, -6), Vec3(0, 0, 0), Vec3(0, 1, 0));
    cam.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 720.0f / 1280.0f, 0.1f, 100.0f);
    cam.lights.push_back({{0.3f, -1, 0.5f}, Color::White(), 1});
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
        CameraPass cam;
        cam.background = {0.10f, 0.12f, 0.20f, 1};
        cam.view = glm::lookAtLH(now->eye, Vec3(0, 0, 0), Vec3(0, 1, 0));
        cam.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 720.0f / 1280.0f, 0.1f, 100.0f);
        cam.lights.push_back({{0.3f, -1, 0.5f}, Color::White(), 1});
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

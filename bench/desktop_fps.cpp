// Frames per second of the desktop renderer under the software rasteriser (Mesa's
// llvmpipe with 4 rasteriser threads on a virtual display), in the 720 x 1280 frame.
// BM_BattleFrame is the campaign battle itself: the battle scene with 60 live enemies,
// its HUD and physics, each frame run and drawn whole; the goal is 60 frames a second.
// The other two rows draw a fixed picture of 60 animated composite models, 200 UI images
// and 50 texts: BM_GameFrame runs the whole engine frame, BM_DesktopFrame hands the
// renderer the draw data the engine made for the same frames, recorded beforehand, so
// the gap between them is the engine's own work. The run ends by comparing a frame of
// each of those rows. Starts its own Xvfb when no display is set. FEN_BENCH_SHOTS=DIR
// keeps a frame of each row as PNG there (battle.png, game.png, plain.png), to compare
// the pictures of two builds.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "bench/BattleSetup.h"
#include "content/art/Art.h"
#include "content/art/Models.h"
#include "enemies/ZombieBase.h"
#include "engine/backends/sdl/DesktopBackend.h"
#include "engine/backends/sdl/Renderer.h"
#include "engine/backends/sdl/SceneDrawer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/RenderSystem.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "foundation/SaveDataCom.h"

using namespace eng;
using namespace eng::sdl;

namespace {

pid_t g_xvfb = -1;

bool EnsureDisplay() {
    if (std::getenv("DISPLAY")) return true;
    int fds[2];
    if (pipe(fds) != 0) return false;
    g_xvfb = fork();
    if (g_xvfb == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1400x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

// Walks a composite model in place, as the animator would.
struct Walker : Component {
    ModelPose* pose = nullptr;
    float phase = 0;
    void Update() override {
        phase += 1.0f / 60;
        if (pose) pose->Apply("walk", phase - static_cast<int>(phase));
    }
};

std::unique_ptr<Backend> OpenWindow(benchmark::State& state) {
    if (!EnsureDisplay()) {
        state.SkipWithError("no display and no Xvfb");
        return nullptr;
    }
    DesktopOptions o;
    o.windowWidth = 720;
    o.windowHeight = 1280;
    o.audio = false;
    auto backend = CreateDesktopBackend(o);
    if (!backend) state.SkipWithError("no OpenGL window");
    return backend;
}

// The window, handed to the engine; null (the row skipped) without one.
DesktopBackend* OpenWindowFor(Engine& engine, benchmark::State& state) {
    auto backend = OpenWindow(state);
    if (!backend) return nullptr;
    auto* desktop = static_cast<DesktopBackend*>(backend.get());
    engine.SetBackend(std::move(backend));
    return desktop;
}

// Frames a second and what the renderer drew in the last one.
void FrameCounters(benchmark::State& state, DesktopBackend& desktop) {
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = desktop.renderer().stats().triangles;
    state.counters["shadowTriangles"] = desktop.renderer().stats().shadowTriangles;
    state.counters["drawCalls"] = desktop.renderer().stats().drawCalls;
    state.counters["uiDraws"] = desktop.renderer().stats().uiDrawCalls;
    state.counters["oneSided"] = desktop.renderer().stats().oneSidedMeshes;
    state.counters["culled"] = desktop.renderer().stats().culledMeshes;
    state.counters["culledShadows"] = desktop.renderer().stats().culledShadows;
}

// The picture, built from the engine's own objects: composite models under a camera,
// UI images and texts on a canvas.
std::vector<Text*> BuildScene() {
    Resources::ClearCache();
    fen::art::RegisterArt();
    GameObject* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    camGo->transform()->set_position({0, 6, -14});
    camGo->transform()->LookAt({0, 1, 6});
    GameObject::Create("Directional light")
        ->AddComponent<Light>()
        ->transform()
        ->set_eulerAngles({50, -30, 0});
    const char* kinds[] = {"Normal_Walk_Zombie", "Normal_Run_Zombie", "Crawl_Normal_Zombie",
                           "Shield_Zombie",      "FallZombie",        "FlyZombie",
                           "JumpZombie",         "Crawl_Run_Zombie"};
    for (int i = 0; i < 60; ++i) {
        GameObject* z =
            BuildCompositeModel("Zombie", fen::art::ZombieParts(kinds[i % 8], fen::art::TableColor("green")));
        z->transform()->set_position({(i % 6) * 2.0f - 5, 0, (i / 6) * 2.0f});
        auto* w = z->AddComponent<Walker>();
        w->pose = z->GetComponent<ModelPose>();
        w->phase = i * 0.13f;
    }
    GameObject* canvas = ui::CreateUIObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    auto place = [&](float x, float y, float w, float h) {
        GameObject* go = ui::CreateUIObject("item", canvas);
        auto* rt = ui::RectOf(go);
        rt->Place({0, 0}, {x, y}, {w, h});
        rt->set_pivot({0, 0});
        rt->set_anchoredPosition({x, y});
        return go;
    };
    for (int i = 0; i < 200; ++i) {
        auto* img = place((i % 10) * 72.0f, (i / 10) * 64.0f, 64, 64)->AddComponent<eng::Image>();
        img->sprite = Resources::Load<Sprite>("ComResources/Gun/" + std::to_string(i % 20 + 1));
    }
    std::vector<Text*> texts;
    for (int i = 0; i < 50; ++i) {
        auto* t = place((i % 5) * 144.0f, 700 + (i / 5) * 56.0f, 140, 50)->AddComponent<Text>();
        t->fontSize = 26;
        t->alignment = eng::TextAnchor::MiddleCenter;
        if (i % 2 == 0) t->font = Resources::Load<Font>("NotoSansHans-Regular");
        texts.push_back(t);
    }
    return texts;
}

// What the game changes every frame besides the walk: levels and counts in the texts.
void SetTexts(const std::vector<Text*>& texts, int frame) {
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i]->set_text(i % 2 ? "Lv <color=#F2C94C>" + std::to_string(frame % 50 + 1) + "</color>"
                                 : "合成 " + std::to_string(i * 37));
}

// Writes the frame as NAME.png into FEN_BENCH_SHOTS's folder, when it is set.
void KeepShot(DesktopBackend& desktop, const char* name) {
    const char* dir = std::getenv("FEN_BENCH_SHOTS");
    if (!dir || !*dir) return;
    std::string error;
    if (!desktop.Screenshot(std::string(dir) + "/" + name + ".png", error))
        std::printf("%s\n", error.c_str());
}

// The frame of each row that is kept and compared.
constexpr int kComparedFrame = 5;
constexpr int kBattleShotFrame = 30;

// The campaign battle at level 25 in "brinkfold", its waves replaced by 60 enemies at
// once, the shield up so that the crowd at the line cannot end the battle.
void BM_BattleFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    DesktopBackend* desktop = OpenWindowFor(engine, state);
    if (!desktop) return;
    if (std::string missing = bench::StartCrowdedBattle(engine); !missing.empty()) {
        state.SkipWithError(missing.c_str());
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        engine.Step(1.0 / 60);
        glFinish();
        if (++frame == kBattleShotFrame) KeepShot(*desktop, "battle");
    }
    FrameCounters(state, *desktop);
    // Counted once at the end: a walk of the whole scene is no part of the frame.
    state.counters["enemies"] = static_cast<int>(GameObject::FindObjectsOfType<ZombieBase>().size());
    SaveDataCom::ResetInstanceForTests();
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// One frame of each row, kept for the comparison at the end.
std::vector<uint8_t> g_gamePixels, g_plainPixels;

std::vector<uint8_t> ReadPixels(DesktopBackend& desktop) {
    int w = 0, h = 0;
    return desktop.renderer().ReadFrame(w, h);
}

// One whole engine frame each time.
void BM_GameFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    DesktopBackend* desktop = OpenWindowFor(engine, state);
    if (!desktop) return;
    std::vector<Text*> texts = BuildScene();
    int frame = 0;
    for (auto _ : state) {
        SetTexts(texts, ++frame);
        engine.Step(1.0 / 60);
        glFinish();
        if (frame == kComparedFrame && g_gamePixels.empty()) {
            g_gamePixels = ReadPixels(*desktop);
            KeepShot(*desktop, "game");
        }
    }
    FrameCounters(state, *desktop);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// ---- the same frames as plain draw data -------------------------------------------

struct PlainFrame {
    CameraPass camera;
    std::vector<MeshDraw> meshes;
    std::vector<ImageDraw> images;
    std::vector<TextDraw> texts;
};

// The walk repeats every 60 frames and the texts every 50: 300 frames hold every picture.
constexpr int kRecordedFrames = 300;

PlainFrame Capture() {
    PlainFrame f;
    Camera* cam = RenderSystem::Get().Cameras().front();
    f.camera.view = cam->glViewMatrix();
    f.camera.projection = cam->glProjectionMatrix();
    f.camera.background = cam->backgroundColor;
    f.camera.viewport = cam->rect;
    for (Light* l : GameObject::FindObjectsOfType<Light>())
        f.camera.lights.push_back({l->transform()->forward(), l->color, l->intensity});
    for (const DrawItem& item : RenderSystem::Get().CollectDrawItems(*cam)) {
        if (item.kind != DrawItem::Kind::Mesh || !item.mesh) continue;
        // The round parts at the level of detail the engine's frame draws them at.
        const std::shared_ptr<Mesh> shown = sdl::MeshForScreenSize(
            item.mesh, item.world, f.camera.projection * f.camera.view, static_cast<float>(cam->pixelWidth()),
            static_cast<float>(cam->pixelHeight()));
        const Mesh& m = *shown;
        MeshDraw d;
        d.mesh.owner = shown;
        d.mesh.positions = m.vertices.data();
        d.mesh.normals = m.normals.size() == m.vertices.size() ? m.normals.data() : nullptr;
        d.mesh.uvs = m.uv.size() == m.vertices.size() ? m.uv.data() : nullptr;
        d.mesh.vertexCount = m.vertices.size();
        d.mesh.indices = reinterpret_cast<const uint32_t*>(m.triangles.data());
        d.mesh.indexCount = m.triangles.size() - m.triangles.size() % 3;
        d.model = item.world;
        auto mat = item.materials.empty() ? nullptr : item.materials[0];
        d.color = mat && mat->HasProperty("_Color") ? mat->color() : Color::White();
        f.meshes.push_back(d);
    }
    for (const ui::DrawItem& it : ui::CollectDrawList()) {
        if (auto* img = dynamic_cast<Image*>(it.graphic)) {
            ImageDraw d;
            std::copy(it.corners.begin(), it.corners.end(), d.corners);
            d.color = it.color;
            if (const auto& sp = img->sprite) {
                if (const auto& tex = sp->texture) {
                    d.texture = {tex, tex->width, tex->height, tex->rgba.data(), tex->version, true};
                    d.uvRect = {sp->rect.x / tex->width, sp->rect.y / tex->height,
                                sp->rect.width / tex->width, sp->rect.height / tex->height};
                }
            }
            f.images.push_back(d);
        } else if (auto* text = dynamic_cast<Text*>(it.graphic)) {
            TextDraw d;
            std::copy(it.corners.begin(), it.corners.end(), d.corners);
            for (const auto& run : text->runs())
                d.runs.push_back(
                    {run.text, run.size > 0 ? run.size : text->fontSize, run.color, run.bold, run.italic});
            d.font = text->font ? text->font->name : "";
            d.alignment = static_cast<sdl::TextAnchor>(static_cast<int>(text->alignment));
            d.lineSpacing = text->lineSpacing;
            float scale = glm::length(Vec3(it.localToScreen[0]));
            d.scale = scale > 0 ? scale : 1;
            if (!d.runs.empty()) f.texts.push_back(d);
        }
    }
    return f;
}

// Runs the engine's frames without a window and keeps what each would have drawn.
std::vector<PlainFrame> RecordFrames() {
    Engine engine;
    std::vector<Text*> texts = BuildScene();
    std::vector<PlainFrame> frames;
    for (int frame = 1; frame <= kRecordedFrames; ++frame) {
        SetTexts(texts, frame);
        engine.Step(1.0 / 60);
        ApplyPoses();  // as the desktop backend does before it draws
        frames.push_back(Capture());
    }
    return frames;
}

// The renderer alone, fed the recorded draw data.
void BM_DesktopFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    const std::vector<PlainFrame> frames = RecordFrames();
    Engine engine;  // empty: its own layers draw nothing
    DesktopBackend* desktop = OpenWindowFor(engine, state);
    if (!desktop) return;
    size_t index = 0;
    desktop->AddDrawer(0, [&](sdl::Renderer& r, Engine&) {
        const PlainFrame& f = frames[index % frames.size()];
        r.BeginCamera(f.camera);
        for (const MeshDraw& d : f.meshes) r.DrawMesh(d);
        r.EndCamera();
        for (const ImageDraw& d : f.images) r.DrawImage(d);
        for (const TextDraw& d : f.texts) r.DrawText(d);
    });
    for (auto _ : state) {
        engine.backend().Render(engine);
        glFinish();
        if (++index == kComparedFrame && g_plainPixels.empty()) {
            g_plainPixels = ReadPixels(*desktop);
            KeepShot(*desktop, "plain");
        }
    }
    FrameCounters(state, *desktop);
}
BENCHMARK(BM_DesktopFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// How far apart the two rows' pictures are: channel values off by more than 2.
void ReportSamePicture() {
    if (g_gamePixels.empty() || g_plainPixels.empty()) return;
    if (g_gamePixels.size() != g_plainPixels.size()) {
        std::printf("the rows drew frames of different sizes\n");
        return;
    }
    size_t off = 0;
    for (size_t i = 0; i < g_gamePixels.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(g_gamePixels[i + c]) - int(g_plainPixels[i + c])) > 2) {
                ++off;
                break;
            }
    std::printf("frame %d of both rows: %zu of %zu pixels differ\n", kComparedFrame, off,
                g_gamePixels.size() / 4);
}

}  // namespace

int main(int argc, char** argv) {
    // The software rasteriser's threads, as the frame-rate goal is stated; a caller may
    // set its own count.
    setenv("LP_NUM_THREADS", "4", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReportSamePicture();
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
    }
    return 0;
}

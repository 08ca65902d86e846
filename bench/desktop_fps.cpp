// Frames per second of the desktop renderer under the software rasteriser (Mesa's
// llvmpipe on a virtual display): 60 animated composite models, 200 UI images and 50
// texts in the 720 x 1280 frame. Starts its own Xvfb when no display is set.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "content/art/Art.h"
#include "content/art/Models.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/RenderSystem.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/backends/sdl/DesktopBackend.h"
#include "engine/backends/sdl/Renderer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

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

struct MeshData {
    std::vector<Vec3> positions, normals;
    std::vector<uint32_t> indices;
    MeshView View(const std::shared_ptr<MeshData>& self) const {
        MeshView v;
        v.owner = self;
        v.positions = positions.data();
        v.normals = normals.data();
        v.vertexCount = positions.size();
        v.indices = indices.data();
        v.indexCount = indices.size();
        return v;
    }
};

std::shared_ptr<MeshData> MakeCube() {
    auto m = std::make_shared<MeshData>();
    const Vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& f : n) {
        Vec3 u = std::abs(f.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        Vec3 v = glm::cross(f, u);
        uint32_t b = static_cast<uint32_t>(m->positions.size());
        for (Vec2 c : {Vec2(-1, -1), Vec2(-1, 1), Vec2(1, 1), Vec2(1, -1)}) {
            m->positions.push_back(0.5f * (f + c.x * u + c.y * v));
            m->normals.push_back(f);
        }
        m->indices.insert(m->indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    return m;
}

std::shared_ptr<MeshData> MakeSphere(int rings = 12, int segments = 16) {
    auto m = std::make_shared<MeshData>();
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            float th = static_cast<float>(M_PI) * r / rings, ph = 2 * static_cast<float>(M_PI) * s / segments;
            Vec3 p{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
            m->positions.push_back(p * 0.5f);
            m->normals.push_back(p);
        }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = r * (segments + 1) + s, b = a + segments + 1;
            m->indices.insert(m->indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return m;
}

// One figure: torso, head, two arms, two legs; limbs swing with time.
void DrawFigure(sdl::Renderer& r, const std::shared_ptr<MeshData>& cube, const std::shared_ptr<MeshData>& sphere, Vec3 at,
                float t, Color skin) {
    Mat4 root = glm::translate(Mat4(1), at);
    auto part = [&](const std::shared_ptr<MeshData>& mesh, Mat4 m, Color c) {
        MeshDraw d;
        d.mesh = mesh->View(mesh);
        d.model = root * m;
        d.color = c;
        r.DrawMesh(d);
    };
    float swing = std::sin(t * 4) * 0.6f;
    part(cube, glm::scale(glm::translate(Mat4(1), {0, 1.1f, 0}), {0.6f, 0.8f, 0.35f}), {0.3f, 0.4f, 0.3f, 1});
    part(sphere, glm::scale(glm::translate(Mat4(1), {0, 1.75f, 0}), Vec3(0.45f)), skin);
    for (int side : {-1, 1}) {
        Mat4 arm = glm::rotate(glm::translate(Mat4(1), {side * 0.42f, 1.45f, 0}), swing * side, Vec3(1, 0, 0));
        part(cube, glm::scale(glm::translate(arm, {0, -0.35f, 0}), {0.18f, 0.7f, 0.18f}), skin);
        Mat4 leg = glm::rotate(glm::translate(Mat4(1), {side * 0.17f, 0.7f, 0}), -swing * side, Vec3(1, 0, 0));
        part(cube, glm::scale(glm::translate(leg, {0, -0.35f, 0}), {0.22f, 0.7f, 0.22f}), {0.25f, 0.25f, 0.4f, 1});
    }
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

// The same picture built from the engine's own objects, one whole engine frame each time:
// composite models under a camera, UI images and texts on a canvas.
void BM_GameFrame(benchmark::State& state) {
    if (!EnsureDisplay()) {
        state.SkipWithError("no display and no Xvfb");
        return;
    }
    Log::SetQuiet(true);
    Engine engine;
    Resources::ClearCache();
    fen::art::RegisterArt();
    DesktopOptions o;
    o.windowWidth = 720;
    o.windowHeight = 1280;
    o.audio = false;
    auto backend = CreateDesktopBackend(o);
    if (!backend) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    auto* desktop = static_cast<DesktopBackend*>(backend.get());
    engine.SetBackend(std::move(backend));

    GameObject* camGo = GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    camGo->transform()->set_position({0, 6, -14});
    camGo->transform()->LookAt({0, 1, 6});
    GameObject::Create("Directional light")->AddComponent<Light>()->transform()->set_eulerAngles({50, -30, 0});
    const char* kinds[] = {"Normal_Walk_Zombie", "Normal_Run_Zombie", "Crawl_Normal_Zombie", "Shield_Zombie",
                           "FallZombie",         "FlyZombie",         "JumpZombie",          "Crawl_Run_Zombie"};
    for (int i = 0; i < 60; ++i) {
        GameObject* z = BuildCompositeModel("Zombie", fen::art::ZombieParts(kinds[i % 8], fen::art::TableColor("green")));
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
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < texts.size(); ++i)
            texts[i]->set_text(i % 2 ? "Lv <color=#F2C94C>" + std::to_string(frame % 50 + 1) + "</color>"
                                     : "合成 " + std::to_string(i * 37));
        engine.Step(1.0 / 60);
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = desktop->renderer().stats().triangles;
    state.counters["drawCalls"] = desktop->renderer().stats().drawCalls;
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The renderer alone, fed plain draw data.
void BM_DesktopFrame(benchmark::State& state) {
    if (!EnsureDisplay()) {
        state.SkipWithError("no display and no Xvfb");
        return;
    }
    Log::SetQuiet(true);
    Engine engine;
    DesktopOptions o;
    o.windowWidth = 720;
    o.windowHeight = 1280;
    o.audio = false;
    auto backend = CreateDesktopBackend(o);
    if (!backend) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    auto* desktop = static_cast<DesktopBackend*>(backend.get());
    engine.SetBackend(std::move(backend));

    auto cube = MakeCube(), sphere = MakeSphere();
    std::vector<std::shared_ptr<fen::art::Picture>> icons;
    for (int level = 1; level <= 20; ++level) icons.push_back(fen::art::GunIcon(level, level % 2 == 0));
    float t = 0;
    int frame = 0;
    desktop->AddDrawer(0, [&](sdl::Renderer& r, Engine&) {
        CameraPass cam;
        cam.background = {0.2f, 0.25f, 0.3f, 1};
        cam.view = glm::lookAtLH(Vec3(0, 6, -14), Vec3(0, 1, 6), Vec3(0, 1, 0));
        cam.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 720.0f / 1280.0f, 0.1f, 200.0f);
        cam.lights.push_back({{0.3f, -1, 0.4f}, Color::White(), 1.2f});
        r.BeginCamera(cam);
        for (int i = 0; i < 60; ++i) {
            Vec3 at{(i % 6) * 2.0f - 5, 0, (i / 6) * 2.0f};
            DrawFigure(r, cube, sphere, at, t + i * 0.3f, {0.5f + (i % 3) * 0.15f, 0.7f, 0.45f, 1});
        }
        r.EndCamera();
        for (int i = 0; i < 200; ++i) {
            ImageDraw d;
            float x = (i % 10) * 72.0f, y = (i / 10) * 64.0f;
            d.corners[0] = {x, y};
            d.corners[1] = {x, y + 64};
            d.corners[2] = {x + 64, y + 64};
            d.corners[3] = {x + 64, y};
            const auto& p = icons[i % icons.size()];
            d.texture = {p, p->width, p->height, p->rgba.data(), p->version};
            if (i % 7 == 0) {
                d.fill = FillMethod::Radial360;
                d.fillAmount = 0.5f + 0.5f * std::sin(t + i);
            }
            r.DrawImage(d);
        }
        for (int i = 0; i < 50; ++i) {
            TextDraw d;
            float x = (i % 5) * 144.0f, y = 700 + (i / 5) * 56.0f;
            d.corners[0] = {x, y};
            d.corners[1] = {x, y + 50};
            d.corners[2] = {x + 140, y + 50};
            d.corners[3] = {x + 140, y};
            std::string label = i % 2 ? "Lv " + std::to_string(frame % 50 + 1) : "合成 " + std::to_string(i * 37);
            d.runs = {{label, 26, Color::White()}};
            d.font = i % 2 ? "" : "NotoSansHans-Regular";
            d.alignment = sdl::TextAnchor::MiddleCenter;
            r.DrawText(d);
        }
    });
    for (auto _ : state) {
        t += 1.0f / 60;
        ++frame;
        engine.backend().Render(engine);
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = desktop->renderer().stats().triangles;
    state.counters["drawCalls"] = desktop->renderer().stats().drawCalls;
}
BENCHMARK(BM_DesktopFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
    }
    return 0;
}

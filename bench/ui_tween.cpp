// Tween frames of the kinds the merge screen and its panels run, and a hit test over
// 500 UI objects.
//
// The screen frame holds a steady mix: 1,000 looping moves, pulses, spins and colour
// swings that never end, plus 24 short tweens started every frame (pops that chain a
// settle on completion, fades that hide their image when done, panel slides, fill bars
// and counters through a setter), each with callbacks, so about 24 complete every frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace eng;

namespace {

constexpr int kLooping = 1000;
constexpr int kStartsPerFrame = 24;

struct Screen {
    std::vector<RectTransform*> items;
    std::vector<Image*> images;
    long completions = 0, updates = 0, steps = 0;
    int counter = 0;
};

void BuildScreen(Screen& s) {
    GameObject* canvas = ui::CreateUIObject("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < kLooping; ++i) {
        GameObject* go = ui::CreateUIObject("item" + std::to_string(i), canvas);
        auto* rt = ui::RectOf(go);
        rt->Place({0, 0}, {float(i % 10) * 72, float(i / 10 % 20) * 64}, {64, 64});
        auto* img = go->AddComponent<Image>();
        s.items.push_back(rt);
        s.images.push_back(img);
        switch (i % 4) {
            case 0:  // the board's idle bob
                tween::MoveLocalY(rt, rt->localPosition().y + 6, 0.8f).SetLoops(-1, LoopType::Yoyo);
                break;
            case 1:  // a box's pulse
                tween::Scale(rt, 1.1f, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
                break;
            case 2:  // a spinning shine
                tween::RotateLocal(rt, {0, 0, 90}, 1.0f)
                    .SetEase(Ease::Linear)
                    .SetLoops(-1, LoopType::Incremental);
                break;
            default:  // a glowing frame
                tween::Color(img, Color(1, 0.8f, 0.2f, 1), 0.6f)
                    .SetLoops(-1, LoopType::Yoyo)
                    .OnStepComplete([&s] { ++s.steps; });
                break;
        }
    }
}

// The short tweens of one frame: what taps, merges and panels start.
void StartShortTweens(Screen& s, int frame) {
    for (int k = 0; k < kStartsPerFrame; ++k) {
        int i = (frame * kStartsPerFrame + k) % kLooping;
        RectTransform* rt = s.items[i];
        Image* img = s.images[i];
        switch (k % 6) {
            case 0:  // a merge pop that settles back when done
                tween::Scale(rt, 1.2f, 0.1f)
                    .SetEase(Ease::OutQuad)
                    .SetLink(rt->gameObject())
                    .OnComplete([&s, rt] {
                        ++s.completions;
                        tween::Scale(rt, 1.0f, 0.2f).SetEase(Ease::Linear).OnComplete([&s] {
                            ++s.completions;
                        });
                    });
                break;
            case 1:  // a fade that hides its image at the end
                tween::Fade(img, 0.0f, 0.3f).OnComplete([&s, img] {
                    ++s.completions;
                    Color c = img->color();
                    c.a = 1;
                    img->set_color(c);
                });
                break;
            case 2:  // a panel slide
                tween::MoveLocalX(rt, rt->localPosition().x + 188, 0.2f).OnComplete([&s] {
                    ++s.completions;
                });
                break;
            case 3:  // a colour flash
                tween::Color(img, Color(1, 0.3f, 0.3f, 1), 0.15f)
                    .SetLoops(2, LoopType::Yoyo)
                    .OnComplete([&s] { ++s.completions; });
                break;
            case 4:  // a progress bar
                tween::Fill(img, 1.0f, 0.4f).OnUpdate([&s] { ++s.updates; }).OnComplete([&s] {
                    ++s.completions;
                });
                break;
            default:  // a coin counter through a setter
                tween::To([&s] { return s.counter; }, [&s](int v) { s.counter = v; }, s.counter + 100, 0.5f)
                    .SetTarget(rt)
                    .OnComplete([&s] { ++s.completions; });
                break;
        }
    }
}

void BM_MergeScreenTweenFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    Screen s;
    BuildScreen(s);
    int frame = 0;
    // Until the short tweens reach their steady count.
    for (; frame < 60; ++frame) {
        StartShortTweens(s, frame);
        engine.Step(1.0 / 60);
    }
    s.completions = s.updates = s.steps = 0;
    for (auto _ : state) {
        StartShortTweens(s, frame++);
        engine.Step(1.0 / 60);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["completions_per_frame"] = s.completions / frames;
    state.counters["loop_steps_per_frame"] = s.steps / frames;
    state.counters["starts_per_frame"] = kStartsPerFrame;
}
BENCHMARK(BM_MergeScreenTweenFrame)->Unit(benchmark::kMicrosecond);

void BM_HitTestOver500Objects(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    GameObject* canvas = ui::CreateUIObject("Canvas");
    canvas->AddComponent<Canvas>();
    // Rows of panels with an icon each: 250 panels, 250 icons.
    for (int i = 0; i < 250; ++i) {
        GameObject* panel = ui::CreateUIObject("panel", canvas);
        auto* rt = ui::RectOf(panel);
        rt->Place({0, 0}, {float(i % 10) * 72, float(i / 10) * 51}, {70, 50});
        panel->AddComponent<Image>();
        GameObject* icon = ui::CreateUIObject("icon", panel);
        ui::RectOf(icon)->set_sizeDelta({30, 30});
        icon->AddComponent<Image>();
    }
    Vec2 p{360, 640};
    for (auto _ : state) {
        auto hit = ui::Raycast(p);
        benchmark::DoNotOptimize(hit);
        p.x = p.x > 700 ? 10 : p.x + 13;
    }
}
BENCHMARK(BM_HitTestOver500Objects);

}  // namespace

BENCHMARK_MAIN();

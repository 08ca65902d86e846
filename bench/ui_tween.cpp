// A frame with 1,000 running tweens, and a hit test over 500 UI objects.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace eng;

static void BM_FrameWith1000Tweens(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    std::vector<Transform*> objects;
    for (int i = 0; i < 1000; ++i) {
        Transform* t = GameObject::Create("t" + std::to_string(i))->transform();
        tween::MoveLocal(t, {float(i), 1, 2}, 1e6f).SetLoops(-1, LoopType::Yoyo);
        objects.push_back(t);
    }
    engine.StepFrames(1);
    for (auto _ : state) engine.StepFrames(1);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Tweens);

static void BM_HitTestOver500Objects(benchmark::State& state) {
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

BENCHMARK_MAIN();

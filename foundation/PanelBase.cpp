#include "foundation/PanelBase.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace {
constexpr float kBack = 1.70158f;
float BackOut(float t) {
    t -= 1;
    return t * t * ((kBack + 1) * t + kBack) + 1;
}
float BackIn(float t) { return t * t * ((kBack + 1) * t - kBack); }
}  // namespace

void PanelBase::OnEnter() {
    transform()->set_localScale({0, 0, 0});
    ScaleTo(1, true);
}

void PanelBase::OnExit() { ScaleTo(0, false); }

void PanelBase::ScaleTo(float to, bool easeOut) {
    StopCoroutine("PanelScale");
    if (!gameObject()->activeInHierarchy()) {
        transform()->set_localScale({to, to, to});
        return;
    }
    StartCoroutine(ScaleRoutine(transform()->localScale().x, to, easeOut), "PanelScale");
}

eng::Routine PanelBase::ScaleRoutine(float from, float to, bool easeOut) {
    float elapsed = 0;
    while (elapsed < kScaleSeconds) {
        co_await eng::NextFrame();
        elapsed += eng::Time::deltaTime();
        float t = std::min(elapsed / kScaleSeconds, 1.0f);
        float k = easeOut ? BackOut(t) : BackIn(t);
        float s = from + (to - from) * k;
        transform()->set_localScale({s, s, s});
    }
}

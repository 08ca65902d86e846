/*
 * Plays a pop-up's three effects in turn, with Stop as the common reset before each play and on
 * leaving.
 */
#include "panels/PopEffects.h"

#include "engine/tween/Tweens.h"
#include "panels/PanelKit.h"

namespace panels {

void PopEffects::Play(eng::Object* owner, float second, float third) {
    Stop();
    Shown(effect1.get(), true);
    // The timers write through pointers to this object's fields, so it must stay at the same
    // address while they run.
    auto timer = [this, owner](float* value, float seconds, eng::Handle<eng::GameObject> effect) {
        *value = 0;
        return eng::tween::To([value] { return *value; }, [value](float v) { *value = v; }, 1.0f, seconds)
            .SetLink(owner)
            .OnComplete([effect] { Shown(effect.get(), true); });
    };
    t1 = timer(&temp, second, effect2);
    t2 = timer(&temp1, third, effect3);
}

void PopEffects::Stop() {
    t1.Kill();
    t2.Kill();
    temp = temp1 = 0;
    for (auto* e : {&effect1, &effect2, &effect3}) Shown(e->get(), false);
}

}  // namespace panels

#pragma once
// The three arrival effects of a pop-up panel: the first switched on at once, the second
// and third when two value timers (`temp`, `temp1` toward 1) have run; all three off and
// the timers killed when the panel is left.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace panels {

struct PopEffects {
    eng::Handle<eng::GameObject> effect1, effect2, effect3;
    float temp = 0, temp1 = 0;
    eng::TweenHandle t1, t2;

    // `owner` is the panel; the timers die with it.
    void Play(eng::Object* owner, float second, float third);
    void Stop();
};

}  // namespace panels

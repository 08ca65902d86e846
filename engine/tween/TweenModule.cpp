/*
 * Registers a hook that updates the tween manager in the engine's Tweens phase.
 */
#include "engine/tween/TweenModule.h"

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

namespace eng::tween {
void Install(Engine& engine) {
    engine.AddHook(Phase::Tweens, [] { TweenManager::Get().Update(); });
}
}  // namespace eng::tween

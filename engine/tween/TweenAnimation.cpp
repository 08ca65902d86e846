/*
 * Builds one tween from the component's fields the first time it is needed, then steers it through
 * the handle it keeps. Start, Play and Restart create it on demand, while Pause and Rewind leave
 * it unmade and only note that it should begin paused. The tween is linked to the component's game
 * object, so it also dies with that object.
 */
#include "engine/tween/TweenAnimation.h"

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace eng {

void TweenAnimation::Start() {
    if (!created_) Create();
}

void TweenAnimation::Create() {
    // Set before the tween is built, so a kind with nothing to animate logs once and is not tried
    // again.
    created_ = true;
    Transform* t = transform();
    Vec3 v3(endValue);
    switch (kind) {
        case Kind::LocalMove:
            handle_ = tween::MoveLocal(t, v3, duration);
            break;
        case Kind::AnchorPos:
            handle_ = tween::AnchorPos(ui::RectOf(gameObject()), Vec2(endValue), duration);
            break;
        case Kind::LocalRotate:
            // The end angles are used as given, so a turn from 0 to 720 makes two full rounds.
            handle_ = tween::RotateLocal(t, v3, duration, RotateMode::FastBeyond360);
            break;
        case Kind::Scale:
            handle_ = tween::Scale(t, v3, duration);
            break;
        case Kind::Color:
            handle_ = tween::Color(GetComponent<Graphic>(), {endValue.x, endValue.y, endValue.z, endValue.w},
                                   duration);
            break;
        case Kind::Fade:
            handle_ = tween::Fade(GetComponent<Graphic>(), endValue.x, duration);
            break;
        case Kind::CanvasGroupFade:
            handle_ = tween::Fade(GetComponent<CanvasGroup>(), endValue.x, duration);
            break;
        case Kind::Fill:
            handle_ = tween::Fill(GetComponent<Image>(), endValue.x, duration);
            break;
    }
    if (!handle_) {
        Log::Error("tween animation on \"" + gameObject()->Path() + "\" has nothing to animate");
        return;
    }
    handle_.SetDelay(delay)
        .SetEase(ease)
        .SetLoops(loops, loopType)
        .SetRelative(relative)
        .SetUpdate(unscaledTime)
        .SetAutoKill(autoKill)
        .SetLink(gameObject());
    if (!autoPlay || pausedEarly_) handle_.Pause();
}

void TweenAnimation::Pause() {
    if (!created_) {
        pausedEarly_ = true;
        return;
    }
    handle_.Pause();
}

void TweenAnimation::Rewind() {
    if (!created_) {
        pausedEarly_ = true;
        return;
    }
    handle_.Rewind();
}

void TweenAnimation::Restart() {
    pausedEarly_ = false;
    if (!created_) {
        Create();
        // Create leaves the tween paused when autoPlay is off, so an explicit restart has to play
        // it.
        handle_.Play();
        return;
    }
    handle_.Restart();
}

void TweenAnimation::Play() {
    pausedEarly_ = false;
    if (!created_) Create();
    handle_.Play();
}

}  // namespace eng

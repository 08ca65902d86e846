#pragma once
// A tween set up on an object in a scene or template (the content decides its fields),
// made when the object first runs and kept for Restart, Pause and Play.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace eng {

class TweenAnimation : public Component {
public:
    enum class Kind { LocalMove, AnchorPos, LocalRotate, Scale, Color, Fade, CanvasGroupFade, Fill };
    Kind kind = Kind::Scale;
    // The end value: xyz for moves, turns and scales, rgba for colours, x for single values.
    Vec4 endValue{1, 1, 1, 1};
    float duration = 1;
    float delay = 0;
    Ease ease = tween::kDefaultEase;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool relative = false;
    bool unscaledTime = false;
    bool autoPlay = true;
    bool autoKill = false;

    void Start() override;
    void OnDestroy() override { handle_.Kill(); }

    // The tween is made on the first frame (or by the first of these calls that needs it);
    // a pause asked for before that is kept.
    void Restart();  // from the start values
    void Pause();
    void Play();
    void Rewind();
    void Kill() { handle_.Kill(); }
    const TweenHandle& handle() const { return handle_; }

private:
    void Create();
    TweenHandle handle_;
    bool created_ = false;
    bool pausedEarly_ = false;
};

}  // namespace eng

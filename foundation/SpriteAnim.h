#pragma once
// A flip-book on a UI image: shows each frame for `Speed` seconds, holds the last one
// for `TimeSpan` seconds, then starts again. Restarts from the first frame whenever it
// is enabled; runs in game time.
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"

class SpriteAnim : public eng::Component {
public:
    eng::Handle<eng::Image> image;  // empty: the image of this object, taken on enable
    std::vector<std::shared_ptr<eng::Sprite>> animationSprites;
    float Speed = 0.03f;
    float TimeSpan = 10.0f;

    int AnimationAmount() const { return static_cast<int>(animationSprites.size()); }
    void PlayAnimation();

    void OnEnable() override { PlayAnimation(); }
    void OnDisable() override;

private:
    eng::Routine FlipBook();
    eng::RoutineHandle running_;
};

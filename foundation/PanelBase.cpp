/*
 * Starts the default scale tweens and returns at once, without waiting for them to finish.
 */
#include "foundation/PanelBase.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

void PanelBase::OnEnter() {
    transform()->set_localScale({0, 0, 0});
    eng::tween::Scale(transform(), 1.0f, kScaleSeconds).SetEase(eng::Ease::OutBack);
}

void PanelBase::OnExit() { eng::tween::Scale(transform(), 0.0f, kScaleSeconds).SetEase(eng::Ease::InBack); }

#pragma once
// Base of every pop-up panel. The manager calls OnEnter when the panel opens,
// OnPause when another opens over it, OnResume when that one closes and OnExit when
// it closes. By default a panel grows from scale 0 on enter (0.2 s, back ease-out)
// and shrinks to 0 on exit (0.2 s, back ease-in); it stays active at scale 0.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class PanelBase : public eng::Component {
public:
    virtual void OnEnter();
    virtual void OnPause() {}
    virtual void OnResume() {}
    virtual void OnExit();

    // Colours that panels use for texts and buttons.
    eng::Color color_Green{53 / 255.0f, 201 / 255.0f, 89 / 255.0f, 1};
    eng::Color color_Grey{150 / 255.0f, 150 / 255.0f, 150 / 255.0f, 1};
    eng::Color color_Orange{255 / 255.0f, 194 / 255.0f, 0, 1};
    eng::Color color_Blue{102 / 255.0f, 204 / 255.0f, 255 / 255.0f, 1};
    eng::Color color_Red{255 / 255.0f, 77 / 255.0f, 0, 1};

    static constexpr float kScaleSeconds = 0.2f;
};

#pragma once
// Drives a shine across a UI material: every `Rate` seconds of game time a period
// begins with "_angle" at 0; during its first half the value falls from 1 towards 0.5,
// then it stays until the period ends.
#include <memory>

#include "engine/core/Object.h"
#include "engine/scene3d/Material.h"

class UILightControl : public eng::Component {
public:
    std::shared_ptr<eng::Material> mat;
    float Rate = 1.0f;
    float NextTime = 0.0f;
    float angle = 0.0f;

    void Update() override;
};

#pragma once
// The active-ragdoll side of a ground zombie, on its body object ("Controller"): a shot that hits a muscle
// while the zombie lives jolts the figure away from the shot and lets it settle back. Once dead the puppet's
// muscles fall as rigid bodies and the relay pushes the one hit (the engine's MuscleHit).
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class MuscleHit;
}

class ZombieRagdoll : public eng::Component {
public:
    void Start() override;
    void Update() override;

    // The jolt now: a lean in degrees about the body's x (backwards when positive) and z.
    eng::Vec3 recoil() const { return recoil_; }
    // Starts a jolt for a push of `force` on a muscle `height` units above the feet.
    void Jolt(const eng::Vec3& force, float height);

private:
    std::vector<eng::Handle<eng::MuscleHit>> muscles_;
    std::vector<size_t> seen_;
    eng::Vec3 recoil_{0, 0, 0};
};

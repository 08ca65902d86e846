#include "enemies/Ragdoll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/packages/Puppet.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

void ZombieRagdoll::Start() {
    for (eng::MuscleHit* m : gameObject()->GetComponentsInChildren<eng::MuscleHit>(true)) {
        muscles_.emplace_back(m);
        seen_.push_back(m->calls().size());
    }
}

void ZombieRagdoll::Jolt(const eng::Vec3& force, float height) {
    // The push in the body's own frame: forward pushes lean it back, sideways ones tip it.
    const eng::Vec3 local = glm::inverse(transform()->rotation()) * eng::math::Normalize(force);
    const float strength = std::clamp(0.4f + height * 0.4f, 0.4f, 1.2f);
    recoil_.x = std::clamp(recoil_.x - local.z * 18 * strength, -30.0f, 30.0f);
    recoil_.z = std::clamp(recoil_.z - local.x * 18 * strength, -30.0f, 30.0f);
}

void ZombieRagdoll::Update() {
    for (size_t i = 0; i < muscles_.size(); ++i) {
        eng::MuscleHit* m = muscles_[i].get();
        if (!m) continue;
        const auto& calls = m->calls();
        // The relay keeps the last 64 calls: a count that fell means it dropped old ones.
        const size_t first = calls.size() >= seen_[i] ? seen_[i] : 0;
        for (size_t k = first; k < calls.size(); ++k)
            Jolt(calls[k].force, calls[k].position.y - transform()->position().y);
        seen_[i] = calls.size();
    }
    if (recoil_ == eng::Vec3(0)) return;
    // Settles back within about a quarter of a second.
    const float keep = std::exp(-12.0f * eng::Time::deltaTime());
    recoil_ *= keep;
    if (glm::length(recoil_) < 0.05f) recoil_ = eng::Vec3(0);
}

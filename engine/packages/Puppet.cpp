/*
 * Switches a character's muscle bodies from animation to free fall on death, and logs hits on
 * single muscles.
 */
#include "engine/packages/Puppet.h"

#include "engine/physics/Physics.h"

namespace eng {

std::vector<Rigidbody*> Puppet::muscles() const {
    std::vector<Rigidbody*> out;
    for (Rigidbody* rb : gameObject()->GetComponentsInChildren<Rigidbody>(true))
        if (rb->gameObject() != gameObject()) out.push_back(rb);
    return out;
}

void Puppet::set_state(State s) {
    if (s == state_) return;
    state_ = s;
    // The mode counts only at the moment of dying. Leaving Dead does not make the muscles
    // kinematic again.
    if (s != State::Dead || mode_ != Mode::Active || !ragdollOnDeath) return;
    for (Rigidbody* rb : muscles()) {
        rb->set_isKinematic(false);
        rb->set_useGravity(true);
        rb->set_constraints(None);
    }
}

void Puppet::DisableMuscleColliders() {
    for (Rigidbody* rb : muscles())
        for (Collider* c : rb->gameObject()->GetComponents<Collider>()) c->set_enabled(false);
}

void MuscleHit::Hit(float unpin, const Vec3& force, const Vec3& position) {
    calls_.push_back({unpin, force, position});
    // Keeps the newest 64 hits: the 65th pushes out the oldest.
    if (calls_.size() > 64) calls_.erase(calls_.begin());
    if (auto* rb = GetComponent<Rigidbody>())
        if (!rb->isKinematic()) rb->AddForce(force, ForceMode::Force);
}

}  // namespace eng

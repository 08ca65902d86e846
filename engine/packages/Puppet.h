#pragma once
// The active-ragdoll stand-in: a puppet over a character's body-part rigid bodies
// (its muscles). Alive, the muscles follow the animation as kinematic bodies; once
// dead, in Active mode, they turn dynamic and fall.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Rigidbody;

class Puppet : public Component {
public:
    enum class Mode { Active, Kinematic, Disabled };
    enum class State { Alive, Dead, Frozen };

    Mode mode() const { return mode_; }
    void set_mode(Mode m) { mode_ = m; }
    State state() const { return state_; }
    // Setting Dead again while dead changes nothing.
    void set_state(State s);

    // Switches off every collider on the muscles.
    void DisableMuscleColliders();

    // The scaling helper of the puppet: on or off, and the scale it holds the body at.
    bool puppetScaleEnabled = true;
    float masterScale = 1;

    // Whether dying lets the muscles fall as rigid bodies.
    bool ragdollOnDeath = true;

    // Rigid bodies below the puppet's object (the puppet's own object excluded).
    std::vector<Rigidbody*> muscles() const;

private:
    Mode mode_ = Mode::Active;
    State state_ = State::Alive;
};

// A relay on one muscle's rigid body: what a shot tells the ragdoll.
class MuscleHit : public Component {
public:
    struct Call {
        float unpin;
        Vec3 force;
        Vec3 position;
    };
    // Records the hit; a dynamic muscle also gets the force for one physics step.
    void Hit(float unpin, const Vec3& force, const Vec3& position);
    const std::vector<Call>& calls() const { return calls_; }

private:
    std::vector<Call> calls_;
};

}  // namespace eng

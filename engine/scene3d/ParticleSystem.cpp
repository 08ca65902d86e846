/*
 * Emits, moves and fades particles on the CPU. An enabled ParticleSystem registers itself with the
 * ParticleSystems service, whose Tick calls Simulate on each active one; Simulate moves what is
 * already out before it emits more. Stopping only ends emission unless a clear is asked for, while
 * pausing freezes the particles too.
 */
#include "engine/scene3d/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace eng {

template <class F>
void ParticleSystem::ForAll(bool withChildren, F fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    for (auto* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) fn(*p);
}

float ParticleSystem::Random01() {
    // Per-system generator so headless runs repeat exactly.
    if (seed_ == 0) seed_ = InstanceId() * 0x9E3779B97F4A7C15ull + 1;
    // Xorshift maps zero to zero for good, so the seed must not be 0 when it gets here.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 7;
    seed_ ^= seed_ << 17;
    // The top 24 bits are as many as a float holds exactly, so the result stays below 1.
    return static_cast<float>(seed_ >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::Play(bool withChildren) {
    ForAll(withChildren, [](ParticleSystem& p) {
        if (!p.playing_) {
            p.time_ = 0;
            p.emitDebt_ = 0;
        }
        p.playing_ = true;
        p.paused_ = false;
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForAll(withChildren, [clear](ParticleSystem& p) {
        p.playing_ = false;
        p.paused_ = false;
        if (clear) p.particles_.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForAll(withChildren, [](ParticleSystem& p) {
        if (p.playing_) p.paused_ = true;
        p.playing_ = false;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForAll(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
    Transform* t = transform();
    Vec3 origin = t->position();
    Quat rot = t->rotation();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        float yaw = (Random01() * 2 - 1) * spreadDegrees;
        float pitch = (Random01() * 2 - 1) * spreadDegrees;
        Vec3 dir = rot * (math::FromEuler({pitch, yaw, 0}) * math::Forward());
        // The floor on lifetime keeps Simulate's division by it away from zero.
        particles_.push_back(
            {origin, dir * startSpeed, startSize, startColor, 0, std::max(startLifetime, 1e-3f)});
    }
}

void ParticleSystem::Simulate(float dt) {
    // Written as a negation so that a NaN dt is turned away as well.
    if (!(dt > 0) || paused_) return;
    Vec3 g(0, -9.81f * gravityModifier, 0);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        float left = 1 - p.age / p.lifetime;
        // Full alpha for the first half of life, then a straight fade: at age 0.75 of a lifetime
        // of 1, left is 0.25 and alpha is half of startColor's.
        p.color.a = startColor.a * std::clamp(left * 2, 0.0f, 1.0f);
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) return;
    time_ += dt;
    if (!loop && time_ >= duration) {
        playing_ = false;
        return;
    }
    // Carries the fraction between frames: 10 per second at dt 0.05 adds 0.5, so one particle
    // comes every second step. The whole part is taken off even when Emit stops at maxParticles,
    // so a full system saves up no burst.
    emitDebt_ += emissionRate * dt;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= n;
    Emit(n);
}

void ParticleSystem::OnEnable() {
    Engine::Get().Service<ParticleSystems>().Add(this);
    if (playOnAwake) {
        playing_ = false;
        Play(false);
    }
}

void ParticleSystem::OnDisable() {
    if (Engine* e = Engine::TryGet()) e->Service<ParticleSystems>().Remove(this);
    playing_ = paused_ = false;
    particles_.clear();
}

void ParticleSystems::Add(ParticleSystem* p) {
    for (auto& h : systems_)
        if (h.get() == p) return;
    systems_.emplace_back(p);
}

void ParticleSystems::Remove(ParticleSystem* p) {
    // Sweeps out handles whose system is already gone along with p.
    systems_.erase(std::remove_if(systems_.begin(), systems_.end(),
                                  [p](const Handle<ParticleSystem>& h) { return !h || h.get() == p; }),
                   systems_.end());
}

void ParticleSystems::Tick(float dt) {
    auto list = systems_;
    for (auto& h : list)
        if (ParticleSystem* p = h.get())
            if (p->isActiveAndEnabled()) p->Simulate(dt);
}

}  // namespace eng

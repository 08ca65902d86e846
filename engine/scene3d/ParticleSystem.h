#pragma once
// A small particle system: emits billboards from its object, moves and ages them in
// scaled time. The desktop backend draws `particles()` as camera-facing quads.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene3d/Material.h"

namespace eng {

class ParticleSystem : public Component {
public:
    struct Particle {
        Vec3 position;  // world space
        Vec3 velocity;
        float size;
        Color color;
        float age;
        float lifetime;
    };

    // Main settings.
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;  // also: restart whenever the object is switched on again
    float startLifetime = 1;
    float startSpeed = 5;
    float startSize = 0.2f;
    Color startColor = Color::White();
    float gravityModifier = 0;
    float spreadDegrees = 25;  // cone around the object's forward
    int maxParticles = 1000;
    float emissionRate = 10;  // per second while playing
    std::shared_ptr<Material> material;

    // With children: every system below this object too.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    // Stopped and every particle gone.
    bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances by dt seconds (the frame does this in scaled time).
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    template <class F>
    void ForAll(bool withChildren, F fn);
    float Random01();
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    float emitDebt_ = 0;
    uint64_t seed_ = 0;
};

class ParticleSystems : public EngineService {
public:
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);
    void Tick(float dt);
    const std::vector<Handle<ParticleSystem>>& all() const { return systems_; }

private:
    std::vector<Handle<ParticleSystem>> systems_;
};

}  // namespace eng

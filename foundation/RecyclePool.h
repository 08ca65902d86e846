#pragma once
// Returns a pooled particle effect to the battle pool (ObjectPool) once every particle
// system of its object and children has stopped; with none, on its first frame.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/scene3d/ParticleSystem.h"

class RecyclePool : public eng::Component {
public:
    std::vector<eng::Handle<eng::ParticleSystem>> particleSystems;  // gathered on the first frame

    void Start() override;
    void Update() override;
};

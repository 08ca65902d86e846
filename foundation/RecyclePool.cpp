/*
 * Polls the gathered particle systems each frame and hands the object to ObjectPool when none is
 * running.
 */
#include "foundation/RecyclePool.h"

#include "foundation/ObjectPool.h"

void RecyclePool::Start() {
    for (auto* ps : gameObject()->GetComponentsInChildren<eng::ParticleSystem>(true))
        particleSystems.emplace_back(ps);
}

void RecyclePool::Update() {
    // A destroyed system counts as stopped.
    for (auto& h : particleSystems)
        if (eng::ParticleSystem* ps = h.get(); ps && !ps->isStopped()) return;
    if (ObjectPool* pool = ObjectPool::Instance()) pool->RecycleObj(gameObject());
}

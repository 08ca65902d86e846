/*
 * Makes the enemy classes creatable by name through the engine's component registry, then installs
 * the driver commands for enemies and bosses.
 */
#include "enemies/EnemiesModule.h"

#include "enemies/BossCommands.h"
#include "enemies/Creatures.h"
#include "enemies/EnemyCommands.h"
#include "enemies/GroundZombies.h"
#include "enemies/InitDragonFire.h"
#include "enemies/StuntZombies.h"
#include "enemies/ZombieBase.h"
#include "engine/core/TypeName.h"

namespace {
// Registers T only if the name is still free, so a repeated call changes nothing and an earlier
// entry keeps its factory. The lambda needs no captures, since T is fixed for each instantiation.
template <class T>
void Kind(const char* name) {
    if (!eng::ComponentRegistry::Has(name))
        eng::ComponentRegistry::Register(
            name, [](eng::GameObject& go) -> eng::Component* { return go.AddComponent<T>(); });
}
}  // namespace

void RegisterEnemies() {
    Kind<Normal_Walk_Zombie>("Normal_Walk_Zombie");
    Kind<Normal_Run_Zombie>("Normal_Run_Zombie");
    Kind<Crawl_Normal_Zombie>("Crawl_Normal_Zombie");
    Kind<Crawl_Run_Zombie>("Crawl_Run_Zombie");
    Kind<Shield_Zombie>("Shield_Zombie");
    Kind<FallZombie>("FallZombie");
    Kind<FlyZombie>("FlyZombie");
    Kind<JumpZombie>("JumpZombie");
    Kind<GuideZombie>("GuideZombie");
    Kind<Spider_Zombie>("Spider_Zombie");
    Kind<Bat_Zombie>("Bat_Zombie");
    Kind<Wolf_Zombie>("Wolf_Zombie");
    Kind<InitDragonFire>("InitDragonFire");
    Kind<HitCollider>("HitCollider");
    InstallEnemyCommands();
    InstallBossCommands();
}

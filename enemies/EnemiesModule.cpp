#include "enemies/EnemiesModule.h"

#include "enemies/EnemyCommands.h"
#include "enemies/ZombieBase.h"
#include "engine/core/TypeName.h"

void RegisterEnemies() {
    for (const char* name : kGroundZombieClasses)
        if (!eng::ComponentRegistry::Has(name))
            eng::ComponentRegistry::Register(name, [](eng::GameObject& go) -> eng::Component* {
                return go.AddComponent<StandInZombie>();
            });
    RegisterEnemyCommands();
}

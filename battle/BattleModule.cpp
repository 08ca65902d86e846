#include "battle/BattleModule.h"

#include "battle/SpawnManager.h"
#include "battle/UIManager.h"
#include "battle/ZombieBase.h"
#include "engine/core/TypeName.h"

void RegisterBattle() {
    for (const char* name : kGroundZombieClasses)
        if (!eng::ComponentRegistry::Has(name))
            eng::ComponentRegistry::Register(name, [](eng::GameObject& go) -> eng::Component* {
                return go.AddComponent<StandInZombie>();
            });
    // The HUD before the driver: the driver's first frame asks the HUD for its parts.
    eng::ExecutionOrder::Set(typeid(UIManager), -20);
    eng::ExecutionOrder::Set(typeid(SpawnManager), -10);
}

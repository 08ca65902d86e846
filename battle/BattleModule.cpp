#include "battle/BattleModule.h"

#include "battle/ShootText.h"
#include "battle/Sniper.h"
#include "battle/SpawnManager.h"
#include "battle/UIManager.h"
#include "engine/core/TypeName.h"

void RegisterBattle() {
    // The HUD before the driver: the driver's first frame asks the HUD for its parts.
    eng::ExecutionOrder::Set(typeid(UIManager), -20);
    eng::ExecutionOrder::Set(typeid(SpawnManager), -10);
    RegisterWeapons();
    InstallBattleEffects();
}

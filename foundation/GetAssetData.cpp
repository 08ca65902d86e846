/*
 * Loads the shooter tables when the component is created and offers it as the current loader until
 * it is destroyed. Readers share the tables through the pointers held here.
 */
#include "foundation/GetAssetData.h"

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Single.h"
#include "foundation/TableAssets.h"

void GetAssetData::Awake() {
    // The loader is published before its tables are filled, so anything reaching it from within
    // the loads below would still find null fields.
    eng::Single<GetAssetData>::Set(this);
    TableAssets::Install();
    using eng::Resources;
    zombieTypePool = Resources::Load<ZombieTypePool>("Data/zombieTypePool");
    zombieLevelPool = Resources::Load<ZombieLevelPool>("Data/zombieLevelPool");
    gameLevelPool = Resources::Load<GameLevelPool>("Data/gameLevelPool");
    gunTypePool = Resources::Load<GunTypePool>("Data/GunTypePool");
    gunTypePool2 = Resources::Load<GunTypePool2>("Data/GunTypePool2");
    gunTypePool3 = Resources::Load<GunTypePool3>("Data/GunTypePool3");
    gameSettingPool = Resources::Load<GameSettingPool>("Data/GameSettingPool");
    bossLevelPool = Resources::Load<BossLevelPool>("Data/BossLevelPool");
}

void GetAssetData::OnDestroy() { eng::Single<GetAssetData>::Release(this); }

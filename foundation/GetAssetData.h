#pragma once
// The scene's loader of the shooter tables. Every scene that reads them carries one;
// it must be created before the components that read the tables on creation or on
// their first frame. A table whose asset is missing leaves its field null.
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Single.h"
#include "foundation/ShooterTables.h"

class GetAssetData : public eng::Component {
public:
    // Creation order that puts the loader before every reader of a scene (registered
    // with eng::ExecutionOrder by RegisterFoundation).
    static constexpr int kExecutionOrder = -1000;

    // The newest live loader, or null (never a destroyed one).
    static GetAssetData* Instance() { return eng::Single<GetAssetData>::Get(); }

    std::shared_ptr<const ZombieTypePool> zombieTypePool;
    std::shared_ptr<const ZombieLevelPool> zombieLevelPool;
    std::shared_ptr<const GameLevelPool> gameLevelPool;
    std::shared_ptr<const GunTypePool> gunTypePool;
    std::shared_ptr<const GunTypePool2> gunTypePool2;
    std::shared_ptr<const GunTypePool3> gunTypePool3;
    std::shared_ptr<const GameSettingPool> gameSettingPool;
    std::shared_ptr<const BossLevelPool> bossLevelPool;
    std::shared_ptr<const Zombies> asset;  // set and read by nothing

    void Awake() override;
    void OnDestroy() override;

private:
};

#include "foundation/GetAssetData.h"

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeName.h"
#include "foundation/TableAssets.h"

eng::Handle<GetAssetData> GetAssetData::instance_;

namespace {
// The holder is created before every reader of its scene.
const bool kOrderSet = [] {
    eng::ExecutionOrder::Set(typeid(GetAssetData), GetAssetData::kExecutionOrder);
    return true;
}();
}  // namespace

void GetAssetData::Awake() {
    instance_ = eng::Handle<GetAssetData>(this);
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

void GetAssetData::OnDestroy() {
    if (instance_.get() == this) instance_.reset();
}

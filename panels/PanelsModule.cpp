/*
 * Gives the level-up and super-reward panels their engine execution order, each from its own
 * class's kExecutionOrder constant.
 */
#include "panels/PanelsModule.h"

#include "engine/core/TypeName.h"
#include "panels/LevelUpPanel.h"
#include "panels/SuperRewardPanel.h"

void RegisterPanels() {
    eng::ExecutionOrder::Set(typeid(panels::LevelUpPanel), panels::LevelUpPanel::kExecutionOrder);
    eng::ExecutionOrder::Set(typeid(panels::SuperRewardPanel), panels::SuperRewardPanel::kExecutionOrder);
}

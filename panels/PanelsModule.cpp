#include "panels/PanelsModule.h"

#include "engine/core/TypeName.h"
#include "panels/LevelUpPanel.h"

void RegisterPanels() {
    eng::ExecutionOrder::Set(typeid(panels::LevelUpPanel), panels::LevelUpPanel::kExecutionOrder);
}

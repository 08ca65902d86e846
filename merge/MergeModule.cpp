#include "merge/MergeModule.h"

#include <optional>

#include "engine/core/TypeName.h"
#include "foundation/LaunchHooks.h"
#include "merge/BowsManager.h"
#include "merge/ComposeGameController.h"
#include "merge/DisplayManager.h"
#include "merge/SpacesManager.h"

void RegisterMerge() {
    // The merge scene's set-up order: the controller (tables, repaired record), then the
    // spaces, then the units that stand on them, then everything that shows the record.
    eng::ExecutionOrder::Set(typeid(ComposeGameController), -300);
    eng::ExecutionOrder::Set(typeid(CompoundInterface::SpacesManager), -200);
    eng::ExecutionOrder::Set(typeid(CompoundInterface::BowsManager), -100);
    eng::ExecutionOrder::Set(typeid(DisplayManager), -50);
    LaunchHooks::MergeTutorialStep() = []() -> std::optional<int> {
        if (ComposeGameController* merge = ComposeGameController::Instance()) return merge->NowStep;
        return std::nullopt;
    };
}

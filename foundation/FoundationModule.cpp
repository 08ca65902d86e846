/*
 * Sets the table loader's creation order and hooks the engine reset, so that static state left by
 * one engine run does not carry over into the next.
 */
#include "foundation/FoundationModule.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeName.h"
#include "foundation/GetAssetData.h"
#include "foundation/LanguageManager.h"
#include "foundation/SaveManagerCom.h"
#include "foundation/ShowFPS.h"

void RegisterFoundation() {
    // Without this flag, a second call would add another reset callback.
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The shooter tables' holder is created before every reader of its scene.
    eng::ExecutionOrder::Set(typeid(GetAssetData), GetAssetData::kExecutionOrder);
    eng::Engine::OnReset([] {
        ShowFPS::needSave = true;
        SaveManagerCom::ClearRunState();
        LanguageManager::isChineseVersion = false;
        LanguageManager::font.reset();
        LanguageManager::fontxi.reset();
    });
}

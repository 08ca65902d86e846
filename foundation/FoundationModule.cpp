#include "foundation/FoundationModule.h"

#include "engine/core/Engine.h"
#include "foundation/LanguageManager.h"
#include "foundation/SaveManagerCom.h"
#include "foundation/ShowFPS.h"

void RegisterFoundation() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    eng::Engine::OnReset([] {
        ShowFPS::needSave = true;
        SaveManagerCom::ClearRunState();
        LanguageManager::isChineseVersion = false;
        LanguageManager::font.reset();
        LanguageManager::fontxi.reset();
    });
}

#include "foundation/LanguageManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "foundation/AppPaths.h"
#include "services/ServiceLinks.h"

bool LanguageManager::isChineseVersion = false;
std::string LanguageManager::font;
std::string LanguageManager::fontxi;

namespace {
const bool kReset = [] {
    eng::Engine::OnReset([] {
        LanguageManager::isChineseVersion = false;
        LanguageManager::font.clear();
        LanguageManager::fontxi.clear();
    });
    return true;
}();
}  // namespace

void LanguageManager::Awake() {
    isChineseVersion = IsChineseLanguage(SystemLanguage());
    font = kChineseFont;
    fontxi = kChineseFont;
    fen::ServiceLinks::Get().isChineseVersion = [] { return LanguageManager::isChineseVersion; };
    eng::Log::Info(std::string("language: ") + (isChineseVersion ? "Simplified Chinese" : "English"));
}

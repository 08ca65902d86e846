#include "foundation/LanguageManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/App.h"

bool LanguageManager::isChineseVersion = false;
std::shared_ptr<eng::Font> LanguageManager::font;
std::shared_ptr<eng::Font> LanguageManager::fontxi;

void LanguageManager::Awake() {
    isChineseVersion = IsChineseLanguage(eng::Application::systemLanguage());
    // Fonts are assets by name; the backend finds the file behind it.
    font = eng::Font::Named(kChineseFont);
    fontxi = font;
    eng::Log::Info(std::string("language: ") + (isChineseVersion ? "Simplified Chinese" : "English"));
}

#pragma once
// Chooses once, at start, between Simplified Chinese and English, and holds the
// Chinese font. Only a device language named "ChineseSimplified" gives Chinese.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Sprite.h"

class LanguageManager : public eng::Component {
public:
    static bool isChineseVersion;
    static constexpr const char* kChineseFont = "NotoSansHans-Regular";
    // The Chinese font (font and fontxi are the same resource).
    static std::shared_ptr<eng::Font> font;
    static std::shared_ptr<eng::Font> fontxi;

    static bool IsChineseLanguage(const std::string& systemLanguage) { return systemLanguage == "ChineseSimplified"; }

    void Awake() override;
};

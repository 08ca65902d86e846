#pragma once
// Chooses once, at start, between Simplified Chinese and English, and holds the
// Chinese font. Only a device language named "ChineseSimplified" gives Chinese.
#include <string>

#include "engine/core/Object.h"

class LanguageManager : public eng::Component {
public:
    static bool isChineseVersion;
    static constexpr const char* kChineseFont = "NotoSansHans-Regular";
    // The Chinese font's resource path (font and fontxi are the same font).
    static std::string font;
    static std::string fontxi;

    static bool IsChineseLanguage(const std::string& systemLanguage) { return systemLanguage == "ChineseSimplified"; }

    void Awake() override;
};

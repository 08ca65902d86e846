#pragma once
// The builders every pop-up panel template shares: the language's texts and font, framed
// pictures that keep their corners at any size, captions and buttons centred on their
// parent.
#include <string>

#include "content/UiParts.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "foundation/LanguageManager.h"

namespace fen::content::panel {

inline const eng::Color kInk(1, 1, 1, 1);
inline const eng::Color kGold(1, 0.84f, 0.2f, 1);
inline const eng::Color kWindow(0.13f, 0.16f, 0.26f, 1);

inline bool Zh() { return LanguageManager::isChineseVersion; }
inline std::string L(const char* en, const char* zh) { return Zh() ? zh : en; }

// A picture of the art `art`; framed art (windows, rows, buttons) keeps its corners.
inline eng::Image* Pic(eng::GameObject* go, const std::string& art, eng::Color color = eng::Color::White(),
                       bool touch = false) {
    auto* img = go->AddComponent<eng::Image>();
    if (!art.empty()) img->sprite = Art(art);
    if (img->sprite && img->sprite->border != eng::Vec4(0, 0, 0, 0)) img->type = eng::Image::Type::Sliced;
    img->set_color(color);
    img->raycastTarget = touch;
    return img;
}

// A caption centred on `parent` at `pos`, in the font of the language.
inline eng::Text* Txt(eng::GameObject* parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size,
                      int fontSize, const std::string& text, eng::Color color = kInk,
                      eng::TextAnchor align = eng::TextAnchor::MiddleCenter) {
    eng::GameObject* go = UI(name, parent, {0.5f, 0.5f}, pos, size);
    auto* t = go->AddComponent<eng::Text>();
    t->font = eng::Resources::Load<eng::Font>(Zh() ? "NotoSansHans-Regular" : "DejaVuSans");
    t->fontSize = fontSize;
    t->alignment = align;
    t->raycastTarget = false;
    t->set_color(color);
    t->set_text(text);
    return t;
}

// A button picture that takes touches, with a caption named "Text".
inline eng::GameObject* Btn(const std::string& name, eng::GameObject* parent, eng::Vec2 pos, eng::Vec2 size,
                            const std::string& art, const std::string& caption, int fontSize = 26) {
    eng::GameObject* go = UI(name, parent, {0.5f, 0.5f}, pos, size);
    Pic(go, art, eng::Color::White(), true);
    if (!caption.empty()) Txt(go, "Text", {0, 0}, size, fontSize, caption);
    return go;
}

}  // namespace fen::content::panel

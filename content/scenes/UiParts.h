/*
 * Builds in-code UI from three inline helpers, each returning what it made so that the caller can
 * go on adjusting it. Picture dresses an object that already exists, while Label makes its own
 * child through UI and puts the text there.
 */
#pragma once
// The small UI pieces the scenes built in code lay out with: a placed object, a picture
// from the procedural art, a caption.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace fen::content::ui {

inline eng::GameObject* UI(const std::string& name, eng::GameObject* parent, eng::Vec2 anchor, eng::Vec2 pos,
                           eng::Vec2 size) {
    eng::GameObject* go = eng::ui::CreateUIObject(name, parent);
    eng::ui::RectOf(go)->Place(anchor, pos, size);
    return go;
}

inline eng::Image* Picture(eng::GameObject* go, const std::string& art,
                           eng::Color color = eng::Color::White(), bool touch = true) {
    auto* img = go->AddComponent<eng::Image>();
    // An empty name loads nothing and leaves the sprite unset, so the image is a plain block of
    // `color`, as used for dimmed backdrops.
    if (!art.empty()) img->sprite = eng::Resources::Load<eng::Sprite>("Art/" + art);
    img->set_color(color);
    img->raycastTarget = touch;
    return img;
}

inline eng::Text* Label(eng::GameObject* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                        eng::Vec2 size, int fontSize, const std::string& text,
                        eng::Color color = eng::Color::White()) {
    eng::GameObject* go = UI(name, parent, anchor, pos, size);
    auto* t = go->AddComponent<eng::Text>();
    t->font = eng::Resources::Load<eng::Font>("DejaVuSans");
    t->fontSize = fontSize;
    t->alignment = eng::TextAnchor::MiddleCenter;
    // Captions never take touches, so a label over a button leaves the press to the picture
    // beneath it.
    t->raycastTarget = false;
    t->set_color(color);
    t->set_text(text);
    return t;
}

}  // namespace fen::content::ui

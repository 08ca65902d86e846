#pragma once
// Small builders shared by the content that lays out UI in code (the merge HUD, the
// battle scenes, the panel templates): a picture of the game's flat art by name, a
// placed UI object, a picture component and a caption.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace fen::content {

// "Art/<name>" from the art atlas.
inline std::shared_ptr<eng::Sprite> Art(const std::string& name) {
    return eng::Resources::Load<eng::Sprite>("Art/" + name);
}

// A UI object under `parent` whose anchors and pivot both sit at `anchor`, placed at
// `pos` with `size`.
inline eng::GameObject* UI(const std::string& name, eng::GameObject* parent, eng::Vec2 anchor, eng::Vec2 pos,
                           eng::Vec2 size) {
    eng::GameObject* go = eng::ui::CreateUIObject(name, parent);
    eng::ui::RectOf(go)->Place(anchor, pos, size);
    return go;
}

// A picture of the art `art` (none when empty) on `go`; `touch` makes it take pointer events.
inline eng::Image* Picture(eng::GameObject* go, const std::string& art,
                           eng::Color color = eng::Color::White(), bool touch = true) {
    auto* img = go->AddComponent<eng::Image>();
    if (!art.empty()) img->sprite = Art(art);
    img->set_color(color);
    img->raycastTarget = touch;
    return img;
}

// A centred caption in the game's font on a new object under `parent`; it takes no touches.
inline eng::Text* Label(eng::GameObject* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                        eng::Vec2 size, int fontSize, const std::string& text,
                        eng::Color color = eng::Color::White()) {
    eng::GameObject* go = UI(name, parent, anchor, pos, size);
    auto* t = go->AddComponent<eng::Text>();
    t->font = eng::Resources::Load<eng::Font>("DejaVuSans");
    t->fontSize = fontSize;
    t->alignment = eng::TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    t->set_color(color);
    t->set_text(text);
    return t;
}

}  // namespace fen::content

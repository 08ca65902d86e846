/*
 * Animates child pictures in two ways. Sparkles starts its tweens when the object is switched on
 * and kills them when it is switched off, so a restart does not compete with old tweens.
 * ScrollingStripe keeps no motion of its own: each LateUpdate places the tiles from the current
 * offset.
 */
#include "panels/Effects.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace panels {

void Sparkles::OnEnable() {
    const auto& kids = gameObject()->children();
    const int n = static_cast<int>(kids.size());
    for (int i = 0; i < n; ++i) {
        eng::GameObject* kid = kids[static_cast<size_t>(i)];
        auto* rt = eng::ui::RectOf(kid);
        if (!rt) continue;
        // With 4 children and no turn, child 1 points to 90 degrees and flies 0.7 * 170 = 119
        // units straight up.
        const float a =
            (turn + 360.0f * static_cast<float>(i) / static_cast<float>(n)) * 3.14159265f / 180.0f;
        // Every other sparkle flies a little less far, so the burst is not a ring.
        const float reach = radius * (i % 2 == 0 ? 1.0f : 0.7f);
        rt->set_anchoredPosition({0, 0});
        kid->transform()->set_localScale({0, 0, 0});
        eng::tween::AnchorPos(rt, {reach * std::cos(a), reach * std::sin(a)}, duration)
            .SetEase(eng::Ease::OutCubic)
            .SetLink(this);
        eng::tween::Scale(kid->transform(), 1.0f, duration * 0.4f).SetEase(eng::Ease::OutBack).SetLink(this);
        if (auto* g = kid->GetComponent<eng::Graphic>()) {
            eng::Color c = g->color();
            c.a = 1;
            g->set_color(c);
            // Full brightness holds for the first half: at 0.8 s the fade starts after 0.4 s.
            eng::tween::Fade(g, 0.0f, duration * 0.5f).SetDelay(duration * 0.5f).SetLink(this);
        }
    }
}

void Sparkles::OnDisable() {
    for (eng::GameObject* kid : gameObject()->children()) {
        eng::tween::Kill(kid->transform());
        eng::tween::Kill(eng::ui::RectOf(kid));
        if (auto* g = kid->GetComponent<eng::Graphic>()) eng::tween::Kill(g);
    }
}

float ScrollingStripe::TileX(int i, float offset, float width, float pitch) {
    if (width <= 0) return 0;
    float x = std::fmod(static_cast<float>(i) * pitch + offset * width, width);
    // fmod keeps the sign of its dividend, so a negative offset needs one width added to land in
    // range.
    if (x < 0) x += width;
    // Shifts to centred coordinates. For tile 8, offset 0.25, width 1080 and pitch 120: 960 + 270
    // wraps to 150, giving x = -330.
    return x - width / 2 + pitch / 2;
}

void ScrollingStripe::LateUpdate() {
    const auto& kids = gameObject()->children();
    for (size_t i = 0; i < kids.size(); ++i)
        if (auto* rt = eng::ui::RectOf(kids[i]))
            rt->set_anchoredPosition({TileX(static_cast<int>(i), offset, width, pitch), 0});
}

}  // namespace panels

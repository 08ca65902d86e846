#include "engine/ui/UIModule.h"

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace eng::ui {

namespace {
nlohmann::json ColorJson(const Color& c) { return {c.r, c.g, c.b, c.a}; }

void InspectUI(GameObject& go, nlohmann::json& out) {
    auto* rt = RectOf(&go);
    if (!rt) return;
    Vec3 s = rt->localScale();
    out["scale"] = {s.x, s.y, s.z};
    if (auto* t = go.GetComponent<Text>()) {
        out["text"] = t->text();
        out["color"] = ColorJson(t->color());
    }
    if (auto* img = go.GetComponent<Image>()) {
        out["sprite"] = img->sprite ? nlohmann::json(img->sprite->name) : nlohmann::json(nullptr);
        out["color"] = ColorJson(img->color());
        out["fill"] = img->fillAmount();
    } else if (auto* g = go.GetComponent<Graphic>(); g && !out.contains("color")) {
        out["color"] = ColorJson(g->color());
    }
    if (auto* sl = go.GetComponent<Slider>())
        out["value"] = sl->value();
    else if (auto* tg = go.GetComponent<Toggle>())
        out["value"] = tg->isOn();
    else if (auto* dd = go.GetComponent<Dropdown>())
        out["value"] = dd->value();
}
}  // namespace

void Install(Engine& engine) {
    engine.AddHook(Phase::Input, [] { EventSystem::current().Process(); });
    engine.AddHook(Phase::LateUpdate, [] { ApplyLayouts(); });
    Automation::AddLocator([](GameObject& go) -> std::optional<Vec2> {
        auto* rt = RectOf(&go);
        if (!rt) return std::nullopt;
        // World-space canvases are on screen only through a camera; leave them to its locator.
        auto* cv = go.GetComponentInParent<Canvas>(true);
        if (cv && cv->rootCanvas()->renderMode == RenderMode::WorldSpace) return std::nullopt;
        return rt->ScreenCenter();
    });
    Automation::AddInspector(InspectUI);
    Automation::SetReceiverSource(
        [](int fingerId, bool down) { return EventSystem::current().ReceiverOf(fingerId, down); });
}

}  // namespace eng::ui

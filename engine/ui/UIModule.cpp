/*
 * Connects the UI to the engine's frame and to the automation driver. Each frame the input step
 * runs the event system, and the late-update step places the layout groups. The driver gets a
 * locator for an object's screen point, an inspector that adds UI fields to an object's JSON, the
 * touch-grid command, and a source that tells which object receives a finger. Locator and command
 * both turn away objects on world-space canvases, because they use world x and y directly as
 * screen pixels.
 */
#include "engine/ui/UIModule.h"

#include <exception>
#include <string>
#include <vector>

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

// Objects without a rect transform leave the output untouched.
void InspectUI(GameObject& go, nlohmann::json& out) {
    auto* rt = RectOf(&go);
    if (!rt) return;
    Vec3 s = rt->localScale();
    out["scale"] = {s.x, s.y, s.z};
    // Where the rectangle lies on an overlay canvas: left, bottom, width, height in pixels.
    auto corners = rt->WorldCorners();
    // Takes the extremes of all four corners, since rotation or a negative scale can put any of
    // them lowest or leftmost. A 100 x 100 square turned by 45 degrees reports about 141 x 141.
    Vec2 lo{corners[0]}, hi{corners[0]};
    for (const auto& c : corners) {
        lo = glm::min(lo, Vec2(c));
        hi = glm::max(hi, Vec2(c));
    }
    out["rect"] = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    if (auto* t = go.GetComponent<Text>()) {
        out["text"] = t->text();
        out["color"] = ColorJson(t->color());
        out["font"] = t->font ? nlohmann::json(t->font->name) : nlohmann::json(nullptr);
    }
    if (auto* img = go.GetComponent<Image>()) {
        out["sprite"] = img->sprite ? nlohmann::json(img->sprite->name) : nlohmann::json(nullptr);
        out["color"] = ColorJson(img->color());
        out["fill"] = img->fillAmount();
    } else if (auto* g = go.GetComponent<Graphic>(); g && !out.contains("color")) {
        // Reached when there is no image; a text has already written its colour above, and that
        // one is kept.
        out["color"] = ColorJson(g->color());
    }
    if (auto* sl = go.GetComponent<Slider>())
        out["value"] = sl->value();
    else if (auto* tg = go.GetComponent<Toggle>())
        out["value"] = tg->isOn();
    else if (auto* dd = go.GetComponent<Dropdown>())
        out["value"] = dd->value();
}
// `touch-grid PATH [N]`: who a finger going down would reach at N x N points spread
// evenly over the object's rectangle (3 by default), without touching anything. A
// button that something drawn above it covers, even in part, shows there.
bool TouchGrid(const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
    if (args.empty() || args.size() > 2) {
        error = "usage: touch-grid PATH [N]";
        return false;
    }
    int n = 3;
    if (args.size() == 2) {
        try {
            n = std::stoi(args[1]);
        } catch (const std::exception&) {
            // Zero falls through to the range check, so unreadable and out-of-range numbers share
            // one message.
            n = 0;
        }
        if (n < 1 || n > 9) {
            error = "touch-grid: N is a whole number from 1 to 9, not \"" + args[1] + "\"";
            return false;
        }
    }
    GameObject* go = GameObject::FindByPath(args[0]);
    auto* rt = go ? RectOf(go) : nullptr;
    // An unknown path leaves the rect transform null too, so the test stops before it uses the
    // null object.
    if (!rt || !go->activeInHierarchy()) {
        error = "touch-grid: no active UI object at \"" + args[0] + "\"";
        return false;
    }
    auto* cv = go->GetComponentInParent<Canvas>(true);
    if (cv && cv->rootCanvas()->renderMode == RenderMode::WorldSpace) {
        error = "touch-grid: \"" + args[0] + "\" is on a world-space canvas";
        return false;
    }
    const Rect r = rt->rect();
    nlohmann::json points = nlohmann::json::array();
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Samples the middle of each cell, so no point lies on the border: with N = 3 and a
            // width of 90 they are 15, 45 and 75 from the left edge.
            Vec2 local{r.x + r.width * (i + 0.5f) / n, r.y + r.height * (j + 0.5f) / n};
            // The rectangle is relative to the pivot; the transform adds position, rotation and
            // scale, so the grid follows a turned object.
            Vec3 w = rt->TransformPoint(Vec3(local, 0));
            GameObject* press = DownReceiverAt({w.x, w.y});
            // Points are listed from the bottom row up, left to right, with a null hit where
            // nothing would take the press.
            points.push_back(
                {{"point", {w.x, w.y}}, {"hit", press ? nlohmann::json(press->Path()) : nullptr}});
        }
    answer["path"] = go->Path();
    answer["points"] = std::move(points);
    return true;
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
        // An object under no canvas at all is still located.
        if (cv && cv->rootCanvas()->renderMode == RenderMode::WorldSpace) return std::nullopt;
        return rt->ScreenCenter();
    });
    Automation::AddInspector(InspectUI);
    Automation::AddCommand("touch-grid", TouchGrid);
    Automation::SetReceiverSource(
        [](int fingerId, bool down) { return EventSystem::current().ReceiverOf(fingerId, down); });
}

}  // namespace eng::ui

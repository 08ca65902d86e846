/*
 * Builds a modal sheet out of UI objects and runs its two clocks. Open lays out the canvas,
 * backdrop, texts and buttons; the caller may then start a countdown, an automatic answer or both,
 * and Update advances them. Buttons and clocks share closed_: once Close has set it, none of them
 * calls back. A clock's callback may itself close the sheet, so it is moved out of its field
 * before it runs.
 */
#include "platform/StandInSheet.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace plat {
namespace {
eng::Text* AddText(eng::GameObject* parent, const std::string& name, const std::string& text, int size,
                   eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 box) {
    eng::GameObject* go = eng::ui::CreateUIObject(name, parent);
    static_cast<eng::RectTransform*>(go->transform())->Place(anchor, pos, box);
    auto* t = go->AddComponent<eng::Text>();
    t->set_text(text);
    t->fontSize = size;
    t->alignment = eng::TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return t;
}
}  // namespace

StandInSheet* StandInSheet::Open(const std::string& objectName, const std::string& title,
                                 const std::string& detail, std::vector<SheetButton> buttons) {
    eng::GameObject* root = eng::ui::CreateUIObject(objectName);
    eng::GameObject::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<eng::Canvas>();
    canvas->sortingOrder = kSortingOrder;
    canvas->overrideSorting = true;
    auto* sheet = root->AddComponent<StandInSheet>();

    eng::GameObject* panel = eng::ui::CreateUIObject("Panel", root);
    static_cast<eng::RectTransform*>(panel->transform())->Stretch();
    auto* back = panel->AddComponent<eng::Image>();
    back->set_color(eng::Color{0.05f, 0.05f, 0.08f, 0.94f});  // takes every touch meant for the game

    AddText(panel, "Title", title, 44, {0.5f, 0.65f}, {0, 0}, {660, 120});
    sheet->detail_ =
        eng::Handle<eng::Text>(AddText(panel, "Detail", detail, 36, {0.5f, 0.5f}, {0, 0}, {660, 100}));

    // Centres the row: two buttons take 2 * 260 + 40 = 560, which puts their centres at -150 and
    // 150. The empty case is kept apart because size() - 1 is unsigned and would wrap round.
    const float width = 260, gap = 40;
    const float total = buttons.size() * width + (buttons.empty() ? 0 : (buttons.size() - 1) * gap);
    float x = -total / 2 + width / 2;
    for (auto& b : buttons) {
        eng::GameObject* go = eng::ui::CreateUIObject(b.name, panel);
        static_cast<eng::RectTransform*>(go->transform())->Place({0.5f, 0.3f}, {x, 0}, {width, 110});
        auto* img = go->AddComponent<eng::Image>();
        img->set_color(eng::Color{0.25f, 0.55f, 0.95f, 1});
        auto* button = go->AddComponent<eng::Button>();
        button->targetGraphic = eng::Handle<eng::Graphic>(img);
        AddText(go, "Label", b.label, 36, {0.5f, 0.5f}, {0, 0}, {width, 110});
        // The listener keeps a handle, not the raw pointer, so that it can tell when the sheet is
        // gone.
        eng::Handle<StandInSheet> h(sheet);
        button->onClick.AddListener([h, fn = std::move(b.onClick)] {
            if (h && !h->closed() && fn) fn();
        });
        x += width + gap;
    }
    return sheet;
}

// Zero seconds end at the next Update; a negative value never starts, as Update counts only from
// zero up. Rounding up shows 3 while 2.1 seconds are left.
void StandInSheet::StartCountdown(float seconds, std::string doneText, std::function<void()> onEnd) {
    countdownLeft_ = seconds;
    countdownDone_ = false;
    doneText_ = std::move(doneText);
    onCountdownEnd_ = std::move(onEnd);
    SetDetail("Reward in " + std::to_string(static_cast<int>(std::ceil(seconds))));
}

// Both 0 and 1 fire at the next Update, because the count goes up before it is compared. A second
// call starts the count afresh with the new callback.
void StandInSheet::ResolveAfterFrames(int frames, std::function<void()> fn) {
    autoFrames_ = frames;
    framesShown_ = 0;
    onAuto_ = std::move(fn);
}

void StandInSheet::SetDetail(const std::string& text) {
    if (auto* t = detail_.get()) t->set_text(text);
}

void StandInSheet::Close() {
    if (closed_) return;
    closed_ = true;
    onAuto_ = nullptr;
    onCountdownEnd_ = nullptr;
    eng::Object::Destroy(gameObject());
}

void StandInSheet::Update() {
    if (closed_) return;
    // The video runs while the game stands at time scale 0: real time only.
    if (countdownLeft_ >= 0 && !countdownDone_) {
        countdownLeft_ -= eng::Time::unscaledDeltaTime();
        if (countdownLeft_ <= 0) {
            countdownDone_ = true;
            SetDetail(doneText_);
            // Moved to a local first: fn may call Close, which clears the field, and a function
            // must not be destroyed while it runs.
            if (auto fn = std::move(onCountdownEnd_)) fn();
        } else {
            SetDetail("Reward in " + std::to_string(static_cast<int>(std::ceil(countdownLeft_))));
        }
    }
    if (closed_) return;
    if (autoFrames_ >= 0 && ++framesShown_ >= autoFrames_ && onAuto_) {
        auto fn = std::move(onAuto_);
        // A moved-from std::function has no defined content, so it is emptied by hand; the test of
        // onAuto_ then stops a second call.
        onAuto_ = nullptr;
        fn();
    }
}

}  // namespace plat

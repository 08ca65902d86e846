#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"

namespace eng {

void ui::LogListenerFailure(const char* what) { Log::Error(std::string("UI event listener failed: ") + what); }

bool Selectable::IsInteractable() const {
    return interactable && ui::GroupStateOf(gameObject()).interactable;
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsInteractable() || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

void Button::OnSubmit(PointerEventData&) {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

void Toggle::set_isOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    if (auto* g = graphic.get()) g->gameObject()->SetActive(on);
    onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsInteractable() || !isActiveAndEnabled()) return;
    set_isOn(!isOn_);
}

void Toggle::OnSubmit(PointerEventData&) {
    if (IsInteractable() && isActiveAndEnabled()) set_isOn(!isOn_);
}

float Slider::Clamp(float v) const {
    if (std::isnan(v)) v = min_;
    v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::set_minValue(float v) {
    min_ = v;
    set_value(value_);
}

void Slider::set_maxValue(float v) {
    max_ = v;
    set_value(value_);
}

void Slider::set_value(float v) {
    float c = Clamp(v);
    bool changed = c != value_;
    value_ = c;
    UpdateVisuals();
    if (changed) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::set_normalizedValue(float v) { set_value(min_ + (max_ - min_) * v); }

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    if (auto* f = fillRect.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        if (reverse)
            lo[axis] = 1 - n;
        else
            hi[axis] = n;
        f->set_anchorMin(lo);
        f->set_anchorMax(hi);
    }
    if (auto* h = handleRect.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        lo[axis] = hi[axis] = reverse ? 1 - n : n;
        h->set_anchorMin(lo);
        h->set_anchorMax(hi);
    }
}

void Dropdown::set_value(int v) {
    int before = value_;
    SetValueWithoutNotify(v);
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int v) {
    int n = static_cast<int>(options.size());
    value_ = n == 0 ? 0 : std::clamp(v, 0, n - 1);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts) options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (auto* t = captionText.get())
        t->set_text(value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[value_].text : "");
}

void HorizontalLayoutGroup::SetLayoutHorizontal() {
    auto* self = ui::RectOf(gameObject());
    if (!self) return;
    std::vector<RectTransform*> kids;
    for (GameObject* c : gameObject()->children())
        if (c->activeSelf())
            if (auto* rt = ui::RectOf(c)) kids.push_back(rt);
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());
    Rect r = self->rect();
    float total = 0;
    for (auto* k : kids) total += k->rect().width;
    if (!kids.empty()) total += spacing * float(kids.size() - 1);
    int a = static_cast<int>(childAlignment);
    int col = a % 3, row = a / 3;  // row 0 upper, 1 middle, 2 lower
    float innerLeft = r.x + paddingLeft, innerRight = r.x + r.width - paddingRight;
    float innerBottom = r.y + paddingBottom, innerTop = r.y + r.height - paddingTop;
    float x = col == 0 ? innerLeft : col == 1 ? (innerLeft + innerRight - total) * 0.5f : innerRight - total;
    for (auto* k : kids) {
        Rect kr = k->rect();
        float y = row == 0   ? innerTop - kr.height * (1 - k->pivot().y)
                  : row == 1 ? (innerBottom + innerTop) * 0.5f + kr.height * (k->pivot().y - 0.5f)
                             : innerBottom + kr.height * k->pivot().y;
        // Anchored at the parent's pivot so the placement does not depend on the anchors.
        k->set_anchorMin(self->pivot());
        k->set_anchorMax(self->pivot());
        k->set_sizeDelta(kr.size());
        k->set_localPosition({x + kr.width * k->pivot().x, y, k->localPosition().z});
        x += kr.width + spacing;
    }
}

void ui::ApplyLayouts() {
    for (auto* g : GameObject::FindObjectsOfType<HorizontalLayoutGroup>())
        if (g->enabled()) g->SetLayoutHorizontal();
}

}  // namespace eng

/*
 * Implements how the controls change state and how layout groups place their children. Pointer and
 * submit handlers check that the control may act, then go through the same setters or events as
 * code does. Setters store the new value and refresh what is shown before they notify, so
 * listeners see the finished state. Layout groups collect active children, work out bottom-left
 * corners in the parent's pivot-based space and pass them to one placing helper; all enabled
 * groups run in a single pass.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"

namespace eng {

void ui::LogListenerFailure(const char* what) {
    Log::Error(std::string("UI event listener failed: ") + what);
}

bool Selectable::IsInteractable() const {
    return interactable && ui::GroupStateOf(gameObject()).interactable;
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button == InputButton::Left && IsInteractable()) pressed_ = true;
}

// Clears without any check, so a control made non-interactable while held does not stay pressed.
void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left || !IsInteractable() || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

void Button::OnSubmit(PointerEventData&) {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

void Toggle::set_isOn(bool on) {
    // Writing the same value ends here, which also stops a listener that writes the value back
    // from looping.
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
    // Clamping would let NaN through, so it becomes the minimum. The bounds are sorted below
    // because they are set one at a time and may be reversed, which std::clamp does not allow.
    if (std::isnan(v)) v = min_;
    v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::set_minValue(float v) {
    min_ = v;
    // Fits the value to the new bound, and notifies if it had to move: a value of 0 becomes 5 when
    // the range turns into 5 to 10.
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
    // Runs even when the value stays, since a new bound alone moves the handle: 5 sits at 0.5 of 0
    // to 10 but at 0.25 of 0 to 20.
    UpdateVisuals();
    if (changed) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // Equal bounds would divide by zero; such a slider counts as empty.
    if (max_ == min_) return 0;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::set_normalizedValue(float v) { set_value(min_ + (max_ - min_) * v); }

// Works through anchors, so fill and handle follow their parent's size without another call. At
// 0.25 a left-to-right fill spans 0 to 0.25 of the width, a right-to-left one 0.75 to 1.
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
        // Both anchors meet on the sliding axis, so the handle's length there is its own size
        // delta; across it the anchors span the parent.
        lo[axis] = hi[axis] = reverse ? 1 - n : n;
        h->set_anchorMin(lo);
        h->set_anchorMax(hi);
    }
}

void Dropdown::set_value(int v) {
    int before = value_;
    SetValueWithoutNotify(v);
    // Compares after clamping: with three options and 2 chosen, asking for 9 gives 2 again and
    // notifies nobody.
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int v) {
    int n = static_cast<int>(options.size());
    // Without options the upper limit would be -1, below the lower one, so that case is split off.
    value_ = n == 0 ? 0 : std::clamp(v, 0, n - 1);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts) options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // Resets the choice without notifying listeners.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (auto* t = captionText.get())
        t->set_text(value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[value_].text : "");
}

// Looks at direct children only and keeps their order; those without a rect transform are skipped.
std::vector<RectTransform*> LayoutGroup::ActiveChildren() const {
    std::vector<RectTransform*> kids;
    for (size_t i = 0; i < gameObject()->childCount(); ++i) {
        GameObject* c = gameObject()->child(i);
        if (c->activeSelf())
            if (auto* rt = ui::RectOf(c)) kids.push_back(rt);
    }
    return kids;
}

namespace {
// Puts a child's rectangle with its bottom-left corner at `corner` in the parent's space,
// anchored at the parent's pivot so the result does not depend on the child's anchors.
void PlaceChild(RectTransform* parent, RectTransform* k, Vec2 corner, Vec2 size) {
    // Anchors come first: once they coincide, the size delta is the whole size, and the position
    // is converted against them. A 100 x 50 child with a centred pivot and its corner at (10, 20)
    // gets its pivot at (60, 45).
    k->set_anchorMin(parent->pivot());
    k->set_anchorMax(parent->pivot());
    k->set_sizeDelta(size);
    k->set_localPosition(
        {corner.x + size.x * k->pivot().x, corner.y + size.y * k->pivot().y, k->localPosition().z});
}
}  // namespace

void HorizontalLayoutGroup::Line(int axis) {
    auto* self = ui::RectOf(gameObject());
    if (!self) return;
    auto kids = ActiveChildren();
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());
    Rect r = self->rect();
    Vec2 lo{r.x + paddingLeft, r.y + paddingBottom},
        hi{r.x + r.width - paddingRight, r.y + r.height - paddingTop};
    // The anchor values run row by row in threes: MiddleRight is 5, so 5 % 3 = 2 gives x = 1 and 5
    // / 3 = 1 gives y = 0.5.
    int a = static_cast<int>(childAlignment);
    // Alignment along x: 0 left, 0.5 centre, 1 right; along y: 0 bottom ... 1 top.
    Vec2 align{(a % 3) * 0.5f, 1 - (a / 3) * 0.5f};
    float total = 0;
    for (auto* k : kids) total += k->rect().size()[axis];
    // Gaps lie only between children: three of 100 with spacing 10 take 320, so centred in 400 the
    // row starts 40 in.
    if (!kids.empty()) total += spacing * float(kids.size() - 1);
    int cross = 1 - axis;
    // A row runs left to right, a column top to bottom.
    float cursor =
        axis == 0 ? lo.x + (hi.x - lo.x - total) * align.x : hi.y - (hi.y - lo.y - total) * (1 - align.y);
    for (auto* k : kids) {
        Vec2 size = k->rect().size();
        Vec2 corner;
        if (axis == 0) {
            corner.x = cursor;
            cursor += size.x + spacing;
        } else {
            // In a column the cursor marks the top edge, so the height comes off before the corner
            // is taken.
            cursor -= size.y;
            corner.y = cursor;
            cursor -= spacing;
        }
        // Across the line each child is aligned by its own size; a centred one that is too large
        // sticks out equally on both sides.
        corner[cross] = lo[cross] + (hi[cross] - lo[cross] - size[cross]) * align[cross];
        PlaceChild(self, k, corner, size);
    }
}

void GridLayoutGroup::Arrange() {
    auto* self = ui::RectOf(gameObject());
    if (!self) return;
    auto kids = ActiveChildren();
    Rect r = self->rect();
    float innerW = r.width - paddingLeft - paddingRight;
    int cols = constraintCount;
    // n cells have n - 1 gaps, so one extra spacing is added to the width before dividing: 320
    // with cells of 100 and spacing 10 gives 330 / 110 = 3.
    if (cols <= 0)
        cols = std::max(1, int(std::floor((innerW + spacing.x) / std::max(1e-3f, cellSize.x + spacing.x))));
    // No more columns than children, so a short single row is aligned by its real width; at least
    // one, because the count is a divisor below.
    cols = std::max(1, std::min(cols, std::max(1, int(kids.size()))));
    // Rounds up: 7 children in 3 columns need 3 rows.
    int rows = kids.empty() ? 0 : int((kids.size() + cols - 1) / cols);
    Vec2 block{cols * cellSize.x + (cols - 1) * spacing.x,
               rows * cellSize.y + std::max(0, rows - 1) * spacing.y};
    int a = static_cast<int>(childAlignment);
    Vec2 align{(a % 3) * 0.5f, 1 - (a / 3) * 0.5f};
    float left = r.x + paddingLeft + (innerW - block.x) * align.x;
    float innerH = r.height - paddingTop - paddingBottom;
    float top = r.y + r.height - paddingTop - (innerH - block.y) * (1 - align.y);
    for (size_t i = 0; i < kids.size(); ++i) {
        int c = int(i) % cols, row = int(i) / cols;
        // Rows go down while y points up. With 3 columns, cells of 100 and no spacing, child 4 is
        // in column 1 of row 1, at left + 100 and top - 200.
        Vec2 corner{left + c * (cellSize.x + spacing.x), top - cellSize.y - row * (cellSize.y + spacing.y)};
        PlaceChild(self, kids[i], corner, cellSize);
    }
}

void ui::ApplyLayouts() {
    for (auto* g : GameObject::FindObjectsOfType<LayoutGroup>())
        if (g->enabled()) g->Arrange();
}

}  // namespace eng

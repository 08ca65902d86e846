#include "panels/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace panels {

void ScrollList::OnDrag(eng::PointerEventData& e) {
    auto* rt = content ? eng::ui::RectOf(content.get()) : nullptr;
    auto* view = eng::ui::RectOf(gameObject());
    if (!rt || !view) return;
    int rows = 0;
    for (auto* child : content->children())
        if (child->activeSelf()) ++rows;
    const float max = std::max(0.0f, rows * rowPitch - view->sizeDelta().y);
    rt->set_anchoredPosition(
        {rt->anchoredPosition().x, std::clamp(rt->anchoredPosition().y + e.delta.y, 0.0f, max)});
}

void ScrollList::LateUpdate() {
    auto* view = eng::ui::RectOf(gameObject());
    if (!content || !view) return;
    const float top = view->position().y + view->sizeDelta().y / 2 + 6;
    const float bottom = view->position().y - view->sizeDelta().y / 2 - 6;
    for (auto* child : content->children()) {
        auto* rt = eng::ui::RectOf(child);
        if (!rt) continue;
        const float half = rt->sizeDelta().y / 2;
        const float y = rt->position().y;
        const bool inside = y + half <= top && y - half >= bottom;
        auto* group = child->GetComponent<eng::CanvasGroup>();
        if (!group) group = child->AddComponent<eng::CanvasGroup>();
        group->alpha = inside ? 1.0f : 0.0f;
        group->blocksRaycasts = inside;
    }
}

}  // namespace panels

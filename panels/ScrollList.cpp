/*
 * Scrolls a column of rows by dragging and hides the rows that cross the viewport's edge. OnDrag
 * only moves the content; LateUpdate then judges each row by its position in that frame, so rows
 * moved by other code are handled too.
 */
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
    // Hidden rows take no space. Five active rows at 234 in a view 900 high allow 1170 - 900 =
    // 270; a list shorter than the view gets 0 and cannot move.
    const float max = std::max(0.0f, rows * rowPitch - view->sizeDelta().y);
    rt->set_anchoredPosition(
        {rt->anchoredPosition().x, std::clamp(rt->anchoredPosition().y + e.delta.y, 0.0f, max)});
}

void ScrollList::LateUpdate() {
    auto* view = eng::ui::RectOf(gameObject());
    if (!content || !view) return;
    // Edges from the world corners: rows and viewport may have any pivot (the rows hang
    // from their top edge).
    const auto viewCorners = view->WorldCorners();
    // Six units of slack keep a row that sits on the edge visible.
    const float top = viewCorners[1].y + 6;
    const float bottom = viewCorners[0].y - 6;
    for (auto* child : content->children()) {
        auto* rt = eng::ui::RectOf(child);
        if (!rt) continue;
        const auto corners = rt->WorldCorners();
        const bool inside = corners[1].y <= top && corners[0].y >= bottom;
        auto* group = child->GetComponent<eng::CanvasGroup>();
        if (!group) group = child->AddComponent<eng::CanvasGroup>();
        group->alpha = inside ? 1.0f : 0.0f;
        group->blocksRaycasts = inside;
    }
}

}  // namespace panels

#pragma once
// A list that scrolls by dragging: the content's anchored y follows the finger within
// [0, content height - viewport height], and rows that do not lie wholly inside the
// viewport are neither drawn nor touched (the engine has no clipping masks).
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace panels {

class ScrollList : public eng::Component, public eng::IBeginDragHandler, public eng::IDragHandler {
public:
    eng::Handle<eng::GameObject> content;
    float rowPitch = 234;  // distance between row centres

    void OnBeginDrag(eng::PointerEventData&) override {}
    void OnDrag(eng::PointerEventData& e) override;
    void LateUpdate() override;
};

}  // namespace panels

#pragma once
// Lesson overlays: a dark cover with a round hole that follows a point in the scene
// (Guide, with EventPermeate handing its touches to the control under the hole), and two
// covers with a rectangular hole over a UI control that also decide which touches they
// block (GuideMask, HollowOutMask).
#include <array>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace eng {
class Canvas;
class Image;
class Material;
class RectTransform;
class Transform;
}  // namespace eng

class EventPermeate : public eng::Component,
                      public eng::IPointerDownHandler,
                      public eng::IPointerUpHandler,
                      public eng::IPointerClickHandler {
public:
    void OnPointerDown(eng::PointerEventData& e) override;
    void OnPointerUp(eng::PointerEventData& e) override;
    void OnPointerClick(eng::PointerEventData& e) override;

    eng::Handle<eng::GameObject> target;

private:
    // `target` lies under the pointer (below the overlay itself).
    bool TargetUnder(const eng::PointerEventData& e) const;
};

class Guide : public eng::Component {
public:
    void Awake() override;
    void LateUpdate() override;
    void MoveQuan();

    eng::Handle<eng::Image> target;
    std::shared_ptr<eng::Material> material;
    std::shared_ptr<eng::Material> mt;
    float diameter = 0;
    float current = 0;
    std::array<eng::Vec3, 4> corners{};
    eng::Handle<eng::Canvas> canvas;
    eng::Vec2 size{0, 0};
    eng::Handle<eng::Transform> zombie1, zombie;
    bool isMove = false, isTwo = false;

private:
    eng::Vec2 CanvasPoint(const eng::Vec3& world) const;
};

class GuideMask : public eng::MeshGraphic {
public:
    void Awake() override;
    void Update() override;

    eng::Handle<eng::RectTransform> TargetItem;
    bool IsRaycast = false;
    eng::Vec2 targetMin{0, 0}, targetMax{0, 0};

protected:
    void OnPopulateMesh(eng::UIMesh& mesh) override;
};

class HollowOutMask : public eng::MeshGraphic {
public:
    void Awake() override;
    void SetTarget(eng::RectTransform* target);
    // Times the cover was rebuilt for a changed hole (tests read it).
    int redraws() const { return redraws_; }

    eng::Handle<eng::RectTransform> _target;
    eng::Vec3 _targetMin{0, 0, 0}, _targetMax{0, 0, 0};
    bool _canRefresh = true;
    eng::Handle<eng::Transform> _cacheTrans;

protected:
    void OnPopulateMesh(eng::UIMesh& mesh) override;

private:
    void Refresh();
    int redraws_ = 0;
};

// Lesson overlays: the covers' meshes (the hollow cover leaves no gap), which touches they
// block, the hand-through to the control under the hole, and the round hole's radius.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/TutorialOverlays.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {

using eng::GameObject;
using eng::Vec2;

// Lays controls and covers on a 720 by 1280 canvas and judges a cover by the area its triangles
// fill and by whether it claims a touch at a given point. Control takes offsets from the middle
// while touches are in screen pixels from a corner, so the two differ by (360, 640). Some results
// are read straight after a call, and others only after a frame, once the component has looked at
// its target. The later tests check the calls passed on to a control and the values written to a
// material.
struct OverlayTest : ::testing::Test {
    eng::Engine engine;
    GameObject* canvas = nullptr;
    void SetUp() override {
        GameObject* rig = GameObject::Create("GameManager");
        canvas = eng::ui::CreateUIObject("Canvas", rig);
        canvas->AddComponent<eng::Canvas>();
    }
    // A control of `size` at `pos` from the screen's middle.
    GameObject* Control(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
        GameObject* go = eng::ui::CreateUIObject(name, parent ? parent : canvas);
        eng::ui::RectOf(go)->Place({0.5f, 0.5f}, pos, size);
        // Guide takes its target as an Image, so a plain rectangle would not do for that test.
        go->AddComponent<eng::Image>();
        return go;
    }
    template <class Mask>
    Mask* Cover() {
        GameObject* go = eng::ui::CreateUIObject("Cover", canvas);
        // Stretched over the whole canvas, so a cover without a hole fills 720 x 1280 = 921600.
        eng::ui::RectOf(go)->Stretch();
        return go->AddComponent<Mask>();
    }
    static bool Hits(const eng::Graphic* g, Vec2 screen) {
        // True means the graphic takes the touch, false that it lets the touch through to what
        // lies below.
        return g->IsRaycastLocationValid(screen, nullptr);
    }
};

// The area the cover's triangles fill.
float Area(const eng::UIMesh& m) {
    float total = 0;
    // Stops before an incomplete last triple, and an empty mesh gives 0.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        auto a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
             c = m.vertices[m.indices[i + 2]].position;
        // Half the cross product of two edges: (0, 0), (4, 0), (0, 3) gives |4 x 3 - 0| / 2 = 6.
        // The absolute value makes the winding irrelevant. Overlapping triangles count twice, so
        // an overlap shows up as too much area and a gap as too little.
        total += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return total;
}

TEST_F(OverlayTest, HollowCoverFillsEverythingButTheHoleAndRedrawsOnlyOnChange) {
    GameObject* button = Control("Button", {100, 200}, {200, 100});
    auto* mask = Cover<HollowOutMask>();
    EXPECT_FLOAT_EQ(Area(mask->mesh()), 720.0f * 1280) << "no target: the whole rectangle";
    mask->SetTarget(eng::ui::RectOf(button));
    const eng::UIMesh& m = mask->mesh();
    // Four outer corners and four of the hole; the 24 indices make 8 triangles for the ring
    // between them.
    EXPECT_EQ(m.vertices.size(), 8u);
    EXPECT_EQ(m.indices.size(), 24u);
    EXPECT_FLOAT_EQ(Area(m), 720.0f * 1280 - 200 * 100);
    // The first, targetless mesh is not counted, so the count starts with the first change of
    // target.
    EXPECT_EQ(mask->redraws(), 1);
    mask->SetTarget(eng::ui::RectOf(button));
    EXPECT_EQ(mask->redraws(), 1) << "the same target again draws nothing new";

    // Touches: through the hole, blocked elsewhere; a full cover blocks everything.
    Vec2 inHole{360 + 100, 640 + 200}, outside{100, 100};
    // The point (460, 840) is the button's centre, while (100, 100) lies at (-260, -540) from the
    // middle, well outside it.
    EXPECT_FALSE(Hits(mask, inHole));
    EXPECT_TRUE(Hits(mask, outside));
    mask->SetTarget(nullptr);
    EXPECT_TRUE(Hits(mask, inHole));
    // Clearing the target is a change too, so it adds one redraw to the earlier one.
    EXPECT_EQ(mask->redraws(), 2);
}

TEST_F(OverlayTest, GuideMaskFollowsItsTargetAndItsRaycastSwitch) {
    GameObject* button = Control("Button", {0, 0}, {100, 100});
    auto* mask = Cover<GuideMask>();
    mask->TargetItem = eng::ui::RectOf(button);
    // TargetItem is a plain field, so the mask needs a frame to work out the corners from it.
    engine.StepFrames(1);
    EXPECT_EQ(mask->targetMin, Vec2(-50, -50));
    EXPECT_EQ(mask->targetMax, Vec2(50, 50));
    EXPECT_FLOAT_EQ(Area(mask->mesh()), 720.0f * 1280 - 100 * 100);
    Vec2 hole{360, 640}, away{50, 50};
    // Without the switch it blocks everywhere, hole or not.
    EXPECT_TRUE(Hits(mask, hole));
    EXPECT_TRUE(Hits(mask, away));
    // No frame is stepped after this, so the switch has to act on the very next touch.
    mask->IsRaycast = true;
    EXPECT_FALSE(Hits(mask, hole));
    EXPECT_TRUE(Hits(mask, away));
    // The target switched off: the hole closes on the next frame and every touch is blocked.
    button->SetActive(false);
    // The touch is blocked before any frame has passed, so the touch test must not wait for the
    // corners to be cleared.
    EXPECT_TRUE(Hits(mask, hole));
    engine.StepFrames(1);
    EXPECT_EQ(mask->targetMin, Vec2(0, 0));
    EXPECT_EQ(mask->targetMax, Vec2(0, 0));
    EXPECT_FLOAT_EQ(Area(mask->mesh()), 720.0f * 1280);
}

// Records which of its handlers ran, in order.
struct Recorder : eng::Component,
                  eng::IPointerDownHandler,
                  eng::IPointerUpHandler,
                  eng::IPointerClickHandler,
                  eng::ISubmitHandler {
    std::vector<std::string> calls;
    void OnPointerDown(eng::PointerEventData&) override { calls.push_back("down"); }
    void OnPointerUp(eng::PointerEventData&) override { calls.push_back("up"); }
    void OnPointerClick(eng::PointerEventData&) override { calls.push_back("click"); }
    void OnSubmit(eng::PointerEventData&) override { calls.push_back("submit"); }
};

TEST_F(OverlayTest, ThePermeatingOverlayHandsTouchesOnlyToItsTarget) {
    GameObject* button = Control("Button", {0, 0}, {100, 100});
    auto* rec = button->AddComponent<Recorder>();
    GameObject* overlayObject = Control("Overlay", {0, 0}, {720, 1280});
    auto* overlay = overlayObject->AddComponent<EventPermeate>();
    overlay->target = button;
    engine.StepFrames(1);
    eng::PointerEventData on, off;
    on.position = {360, 640};
    off.position = {40, 40};
    // The touch at (40, 40) goes first and misses the button, which spans 310 to 410 across and
    // 590 to 690 up. Anything it passed on would stand at the head of the list.
    for (auto* e : {&off, &on}) {
        overlay->OnPointerDown(*e);
        overlay->OnPointerUp(*e);
        overlay->OnPointerClick(*e);
    }
    // A single click reaches the target as two calls, submit and then click, and the order is part
    // of the check.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"down", "up", "submit", "click"}));
}

TEST_F(OverlayTest, TheRoundHoleUncoversTheScreenFirstThenClosesToItsTarget) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->set_tag("MainCamera");
    cam->AddComponent<eng::Camera>();
    GameObject* zombie = GameObject::Create("Zombie");
    zombie->transform()->set_position({0, 0, 10});
    GameObject* button = Control("Button", {0, 0}, {120, 160});
    auto material = std::make_shared<eng::Material>("UI/Guide");
    Guide* guide = nullptr;
    // The fields are filled inside the builder, so Guide finds them when it wakes: mt and the
    // overlay's target are checked below before any frame has run.
    eng::Build([&] {
        GameObject* go = Control("Hand", {0, 0}, {720, 1280});
        go->AddComponent<EventPermeate>();
        guide = go->AddComponent<Guide>();
        guide->target = button->GetComponent<eng::Image>();
        guide->material = material;
        guide->zombie1 = zombie->transform();
        return go;
    });
    ASSERT_TRUE(guide->mt);
    // With a copy, the radius and centre written for this guide do not leak into the shared
    // material.
    EXPECT_NE(guide->mt, material) << "its own copy";
    EXPECT_EQ(guide->gameObject()->GetComponent<eng::Image>()->material, guide->mt);
    EXPECT_EQ(guide->gameObject()->GetComponent<EventPermeate>()->target.get(), button);
    // Half the screen's diagonal from the middle; the final radius is half the target's.
    EXPECT_NEAR(guide->mt->GetFloat("_Silder"), std::hypot(360.0f, 640.0f), 0.01f);
    // Despite its name, the field holds a radius: the diagonal of 120 by 160 is 200, and half of
    // that is 100.
    EXPECT_NEAR(guide->diameter, std::hypot(120.0f, 160.0f) / 2, 0.01f);
    engine.StepFrames(1);
    // One frame takes the radius from about 734 down to its final 100.
    EXPECT_NEAR(guide->mt->GetFloat("_Silder"), 100, 0.01f);
    // The hole sits one unit above the zombie, in pixels from the screen's middle.
    eng::Vec4 centre = guide->mt->GetVector("_Center");
    EXPECT_NEAR(centre.x, 0, 0.5f);
    // Only the sign is checked, since the exact height in pixels depends on the camera's view.
    EXPECT_GT(centre.y, 0);
}

}  // namespace

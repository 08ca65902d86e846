/*
 * Checks UI rectangles, draw order, hit testing, pointer events and widgets by building small
 * object trees and comparing what can be read back with values worked out by hand. A shared
 * fixture owns the engine, makes canvases and boxes placed in screen pixels, and feeds finger
 * input followed by a stepped frame, so events are dispatched before a test looks at the result.
 * Small handler components append "object.event" names to one global list, and tests compare whole
 * lists, so a missing, extra or misplaced event fails. Many tests are tables of cases; in some of
 * them each step builds on the scene the earlier steps left, so their rows cannot be reordered
 * freely.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

using namespace eng;

namespace {

// Global because handlers sit on different objects and must share one timeline: the order of
// entries is the order of dispatch. It outlives a single test, so the fixture has to empty it
// before each one.
std::vector<std::string> g_events;

// Records every pointer event it gets as "<object>.<event>".
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
    void Log(const char* what) { g_events.push_back(gameObject()->name() + "." + what); }
    void OnPointerDown(PointerEventData&) override { Log("Down"); }
    void OnPointerUp(PointerEventData&) override { Log("Up"); }
    void OnPointerClick(PointerEventData&) override { Log("Click"); }
    void OnBeginDrag(PointerEventData&) override { Log("BeginDrag"); }
    void OnDrag(PointerEventData&) override { Log("Drag"); }
    void OnEndDrag(PointerEventData&) override { Log("EndDrag"); }
};

// Handles the click but not the press. That gap is the point: a press on it goes on to an ancestor
// with a down handler, so press and click can end up with different objects.
struct ClickOnly : Component, IPointerClickHandler {
    void OnPointerClick(PointerEventData&) override { g_events.push_back(gameObject()->name() + ".Click"); }
};

// Keeps the name of the dragged object rather than a pointer, so a test can check it after the
// event is over. A drop without a dragged object is tolerated and does not dereference null.
struct DropZone : Component, IDropHandler {
    std::string dragged;
    void OnDrop(PointerEventData& e) override {
        dragged = e.pointerDrag ? e.pointerDrag->name() : "";
        g_events.push_back(gameObject()->name() + ".Drop");
    }
};

struct Hover : Component, IPointerEnterHandler, IPointerExitHandler {
    void OnPointerEnter(PointerEventData&) override { g_events.push_back(gameObject()->name() + ".Enter"); }
    void OnPointerExit(PointerEventData&) override { g_events.push_back(gameObject()->name() + ".Exit"); }
};

// Stores the camera that came with the last press. Null is a meaningful result here, so a test
// that expects null has to put another value in first; otherwise an event that never arrived would
// look like a pass.
struct CameraProbe : Component, IPointerDownHandler {
    const Component* camera = nullptr;
    void OnPointerDown(PointerEventData& e) override { camera = e.pressEventCamera.get(); }
};

// A custom graphic: one triangle per `corners` value, rebuilt only when marked dirty.
struct Fan : MeshGraphic {
    int corners = 1;
    int builds = 0;
    void OnPopulateMesh(UIMesh& m) override {
        // Counts real rebuilds, which lets a test tell a remembered mesh from one that was built
        // again with the same content.
        ++builds;
        for (int i = 0; i < corners; ++i) {
            // Indices are relative to the whole mesh, so the base is read before this triangle's
            // vertices are added. With corners = 3 the bases are 0, 3 and 6, giving nine vertices
            // and nine indices.
            int b = static_cast<int>(m.vertices.size());
            m.AddVert({{0, 0, 0}, color(), {0, 0}});
            m.AddVert({{10, float(i), 0}, color(), {0, 0}});
            m.AddVert({{0, 10, 0}, color(), {0, 0}});
            m.AddTriangle(b, b + 2, b + 1);  // either winding is drawn
        }
    }
};

// Throws in the middle of event dispatch, to check that one failing handler stops neither the
// other handlers on the object nor the later release.
struct Thrower : Component, IPointerDownHandler {
    void OnPointerDown(PointerEventData&) override { throw std::runtime_error("handler blew up"); }
};

// googletest makes a new fixture object for each test, so every test starts with its own engine
// and none of the objects of the test before it.
struct UiTest : ::testing::Test {
    Engine engine;
    void SetUp() override { g_events.clear(); }

    // Creates the canvas object without a parent, so it is a root canvas. Canvases with equal
    // order are told apart by their place in the hierarchy, so the order of calls matters when the
    // default order is used.
    GameObject* MakeCanvas(const std::string& name, int order = 0) {
        GameObject* go = ui::CreateUIObject(name);
        go->AddComponent<Canvas>()->sortingOrder = order;
        return go;
    }
    // An image centred at `center` (screen pixels, the canvas covers the screen) of `size`.
    GameObject* Box(const std::string& name, GameObject* parent, Vec2 center, Vec2 size) {
        GameObject* go = ui::CreateUIObject(name, parent);
        auto* rt = ui::RectOf(go);
        rt->Place({0, 0}, {0, 0}, size);
        // A position is that of the pivot, so the pivot must be centred before the position is
        // set; only then is `center` the middle of the box. The world position is set last, which
        // makes the result independent of where the parent lies.
        rt->set_pivot({0.5f, 0.5f});
        rt->set_position(Vec3(center, 0));
        go->AddComponent<Image>();
        return go;
    }
    // Input is only queued by the finger call; the stepped frame is what turns it into events.
    // Tests that want several inputs in one frame must call Input directly instead of using these
    // helpers.
    void Down(Vec2 p, int id = 0) {
        Input::FingerDown(id, p);
        engine.StepFrames(1);
    }
    void MoveTo(Vec2 p, int id = 0) {
        Input::FingerMove(id, p);
        engine.StepFrames(1);
    }
    void Up(Vec2 p, int id = 0) {
        Input::FingerUp(id, p);
        engine.StepFrames(1);
    }
    // Uses two frames, one for the press and one for the release at the same point, so the pointer
    // does not move and no drag can start.
    void Tap(Vec2 p, int id = 0) {
        Down(p, id);
        Up(p, id);
    }
    // Asks for the hit directly, without feeding input or stepping a frame, so it leaves no events
    // behind and sees scene changes made just before the call.
    std::string TopAt(Vec2 p) {
        auto hit = ui::Raycast(p);
        return hit.isValid() ? hit.gameObject->name() : "";
    }
};

// ---- Rect transforms ----

TEST_F(UiTest, RectTransformPlacesByAnchorsPivotAndSize) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Rect expectLocal;
        Vec2 expectBottomLeft;  // screen
    };
    // Parent: 200 x 100 centred at (360, 640), so its corners are (260, 590) - (460, 690).
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 20},
         {50, 40},
         {-25, -20, 50, 40},
         {345, 640}},
        {"stretched with margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {-90, -40, 180, 80},
         {270, 600}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10}, {0, 0, 10, 10}, {265, 595}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {30, 30}, {-30, -30, 30, 30}, {430, 660}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 12}, {-100, 0, 200, 12}, {260, 590}},
    };
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* parent = Box("Parent", canvas, {360, 640}, {200, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = ui::CreateUIObject(c.name, parent);
        auto* rt = ui::RectOf(go);
        rt->set_anchorMin(c.anchorMin);
        rt->set_anchorMax(c.anchorMax);
        rt->set_pivot(c.pivot);
        rt->set_anchoredPosition(c.anchored);
        rt->set_sizeDelta(c.sizeDelta);
        // The local rectangle is measured from the pivot, not from the parent, so a pivot at the
        // top right gives negative x and y: -30, -30 for a 30 x 30 box.
        EXPECT_EQ(rt->rect(), c.expectLocal);
        // Corner 0 is the bottom left and corner 2 the one diagonally opposite. Checking these two
        // fixes both place and size, since nothing in this tree is turned or scaled.
        auto corners = rt->WorldCorners();
        EXPECT_FLOAT_EQ(corners[0].x, c.expectBottomLeft.x);
        EXPECT_FLOAT_EQ(corners[0].y, c.expectBottomLeft.y);
        EXPECT_FLOAT_EQ(corners[2].x, c.expectBottomLeft.x + c.expectLocal.width);
        EXPECT_FLOAT_EQ(corners[2].y, c.expectBottomLeft.y + c.expectLocal.height);
        // The local position and the anchored position describe the same place.
        Vec3 lp = rt->localPosition();
        // With the anchors unchanged, the two positions differ by a constant offset, so moving one
        // by (3, -4) must move the other by exactly as much. This is done last because it moves
        // the object the earlier checks looked at.
        rt->set_localPosition(lp + Vec3(3, -4, 0));
        EXPECT_FLOAT_EQ(rt->anchoredPosition().x, c.anchored.x + 3);
        EXPECT_FLOAT_EQ(rt->anchoredPosition().y, c.anchored.y - 4);
    }
}

// Rectangles and world poses of UI objects are remembered between reads. Whatever
// changes a rectangle or a pose (here or on any object above) must show in the very
// next read: a tree whose reads were all remembered before the change reads the same
// as a tree built afresh with the same settings.
namespace {
// Holds only what can be set on an object, never results such as the computed rectangle or world
// matrices. That way a tree rebuilt from it cannot inherit a stale remembered value from the tree
// it was taken from.
struct LayoutNode {
    std::string name;
    bool rect = false;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta;
    Vec3 anchored, localPosition, localScale;
    Quat localRotation;
    std::vector<LayoutNode> children;
};

// Walks the tree from the top and copies transform settings only; other components, such as the
// Canvas, are left out. Children keep their order, which the later comparison by index depends on.
LayoutNode Snapshot(GameObject* go) {
    LayoutNode n;
    n.name = go->name();
    Transform* t = go->transform();
    if (auto* rt = ui::RectOf(go)) {
        n.rect = true;
        n.anchorMin = rt->anchorMin();
        n.anchorMax = rt->anchorMax();
        n.pivot = rt->pivot();
        n.sizeDelta = rt->sizeDelta();
        n.anchored = rt->anchoredPosition3D();
    }
    n.localPosition = t->localPosition();
    n.localScale = t->localScale();
    n.localRotation = t->localRotation();
    for (GameObject* c : go->children()) n.children.push_back(Snapshot(c));
    return n;
}

// Creates a parent before its children and applies the settings in a fixed order. Rect objects are
// placed by anchored position, with depth included, and plain ones by local position; the local
// position recorded for a rect object is not needed, because it follows from the anchors.
GameObject* Rebuild(const LayoutNode& n, GameObject* parent) {
    GameObject* go = n.rect ? ui::CreateUIObject(n.name, parent) : GameObject::Create(n.name, parent);
    if (auto* rt = ui::RectOf(go)) {
        rt->set_anchorMin(n.anchorMin);
        rt->set_anchorMax(n.anchorMax);
        rt->set_pivot(n.pivot);
        rt->set_sizeDelta(n.sizeDelta);
        rt->set_anchoredPosition3D(n.anchored);
    } else {
        go->transform()->set_localPosition(n.localPosition);
    }
    go->transform()->set_localScale(n.localScale);
    go->transform()->set_localRotation(n.localRotation);
    for (const LayoutNode& c : n.children) Rebuild(c, go);
    return go;
}

// Lists each parent before its children, in sibling order. Two trees of the same shape therefore
// give lists whose entries match by index, and walking a list backwards reaches children before
// their parents.
void Flatten(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (GameObject* c : go->children()) Flatten(c, out);
}

// Every remembered read of one object.
struct LayoutReads {
    Mat4 world, inverse;
    Rect rect;
    Vec3 position;
    Quat rotation;
    uint64_t version;
};
// Serves two purposes: called before a change it makes the object remember all these values, and
// called afterwards it gives the values to compare. Plain objects have no rectangle and report a
// default one, so both trees still agree for them.
LayoutReads Read(GameObject* go) {
    Transform* t = go->transform();
    auto* rt = ui::RectOf(go);
    return {t->localToWorldMatrix(), t->worldToLocalMatrix(), rt ? rt->rect() : Rect{},
            t->position(),           t->rotation(),           t->worldVersion()};
}
}  // namespace

TEST_F(UiTest, RememberedLayoutFollowsEveryChangeAtOnce) {
    // carrier (plain, like an enemy) > canvas (world space) > panel > bar > fill > tip
    // (plain), and beside the panel a plain slot with a badge stretched over it, and a
    // spare rectangle to move things under.
    auto build = [](const std::string& root) {
        GameObject* carrier = GameObject::Create(root);
        carrier->transform()->set_localPosition({3, 1, -2});
        GameObject* canvas = ui::CreateUIObject("canvas", carrier);
        canvas->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
        ui::RectOf(canvas)->Place({0.5f, 0.5f}, {0, 0}, {160, 60});
        // Shrinks the 160 x 60 canvas to 1.6 x 0.6 world units. The scale also means that a stale
        // matrix in the canvas would show up in every object below it.
        canvas->transform()->set_localScale(Vec3(0.01f));
        GameObject* panel = ui::CreateUIObject("panel", canvas);
        auto* p = ui::RectOf(panel);
        p->Stretch();
        // Negative values are insets on a stretched rectangle: 160 - 20 by 60 - 10 makes the panel
        // 140 x 50. The bar below it is then 140 - 8 = 132 wide, and the fill takes half of that,
        // 66. One resized ancestor therefore changes a whole chain of sizes.
        p->set_sizeDelta({-20, -10});
        p->set_pivot({0.25f, 0.75f});
        GameObject* bar = ui::CreateUIObject("bar", panel);
        auto* b = ui::RectOf(bar);
        b->set_anchorMin({0, 0.5f});
        b->set_anchorMax({1, 0.5f});
        b->set_pivot({0, 0.5f});
        b->set_sizeDelta({-8, 14});
        GameObject* fill = ui::CreateUIObject("fill", bar);
        auto* f = ui::RectOf(fill);
        f->set_anchorMin({0, 0});
        f->set_anchorMax({0.5f, 1});
        f->set_sizeDelta({0, 0});
        f->set_pivot({1, 0.5f});
        GameObject::Create("tip", fill)->transform()->set_localPosition({1, 2, 0});
        GameObject* slot = GameObject::Create("slot", canvas);
        slot->transform()->set_localPosition({5, 5, 0});
        GameObject* badge = ui::CreateUIObject("badge", slot);
        ui::RectOf(badge)->Stretch();
        ui::RectOf(badge)->set_sizeDelta({4, 4});
        GameObject* spare = ui::CreateUIObject("spare", canvas);
        ui::RectOf(spare)->Place({1, 0}, {-30, 12}, {40, 24});
        return carrier;
    };
    // Looks objects up by path at the moment of the change, so the cases need no pointers into a
    // tree that does not exist yet when the table is written.
    auto rectOf = [](GameObject* root, const char* path) { return ui::RectOf(root->Find(path)); };
    struct Case {
        const char* name;
        std::function<void(GameObject*)> change;
    };
    const Case cases[] = {
        {"carrier moved",
         [](GameObject* r) {
             r->transform()->Translate({1, -2, 0.5f});
         }},
        {"carrier turned",
         [](GameObject* r) {
             r->transform()->Rotate({0, 30, 0});
         }},
        {"canvas resized",
         [&](GameObject* r) {
             rectOf(r, "canvas")->set_sizeDelta({200, 90});
         }},
        {"canvas moved",
         [&](GameObject* r) {
             rectOf(r, "canvas")->set_anchoredPosition3D({0, 1, 0.5f});
         }},
        {"canvas scaled", [&](GameObject* r) { rectOf(r, "canvas")->set_localScale(Vec3(0.02f)); }},
        {"panel resized",
         [&](GameObject* r) {
             rectOf(r, "canvas/panel")->set_sizeDelta({-40, 6});
         }},
        {"panel re-anchored",
         [&](GameObject* r) {
             rectOf(r, "canvas/panel")->set_anchorMin({0.5f, 0.2f});
         }},
        {"panel pivot",
         [&](GameObject* r) {
             rectOf(r, "canvas/panel")->set_pivot({1, 0});
         }},
        {"panel moved",
         [&](GameObject* r) {
             rectOf(r, "canvas/panel")->set_anchoredPosition({7, -3});
         }},
        {"panel local position",
         [&](GameObject* r) {
             rectOf(r, "canvas/panel")->set_localPosition({-6, 4, 1});
         }},
        {"panel world position",
         [&](GameObject* r) {
             rectOf(r, "canvas/panel")->set_position({2, 2, -1});
         }},
        {"panel scaled",
         [&](GameObject* r) {
             rectOf(r, "canvas/panel")->set_localScale({2, 0.5f, 1});
         }},
        {"panel turned",
         [&](GameObject* r) {
             rectOf(r, "canvas/panel")->Rotate({0, 0, 40});
         }},
        {"panel placed",
         [&](GameObject* r) {
             rectOf(r, "canvas/panel")->Place({1, 1}, {-5, -5}, {90, 30});
         }},
        {"panel sized on one axis",
         [&](GameObject* r) {
             // Goes through a call that works out sizeDelta from a wanted size, a different route
             // to the same settings as the plain setters, so it must also make the remembered
             // values give way.
             rectOf(r, "canvas/panel")->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 12);
         }},
        {"bar stretched", [&](GameObject* r) { rectOf(r, "canvas/panel/bar")->Stretch(); }},
        {"fill grown like a slider",
         [&](GameObject* r) {
             rectOf(r, "canvas/panel/bar/fill")->set_anchorMax({0.9f, 1});
         }},
        {"bar moved under the spare, staying put",
         [](GameObject* r) { r->Find("canvas/panel/bar")->SetParent(r->Find("canvas/spare"), true); }},
        {"bar moved under the spare",
         [](GameObject* r) { r->Find("canvas/panel/bar")->SetParent(r->Find("canvas/spare"), false); }},
        {"bar moved under the plain slot",
         [](GameObject* r) { r->Find("canvas/panel/bar")->SetParent(r->Find("canvas/slot"), false); }},
        {"slot gains a rect transform",
         [](GameObject* r) { r->Find("canvas/slot")->AddComponent<RectTransform>(); }},
        {"panel loses its rect transform",
         [](GameObject* r) { r->Find("canvas/panel")->AddComponent<Transform>(); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a tree of its own, so changes do not add up and a failure points at one
        // kind of change. The numbered root name shows up in the traced path.
        GameObject* root = build("tree" + std::to_string(n++));
        std::vector<GameObject*> nodes;
        Flatten(root, nodes);
        std::vector<LayoutReads> before;
        // Without these reads nothing would be remembered yet, and the test would pass even if a
        // change failed to reach the remembered values.
        for (GameObject* go : nodes) before.push_back(Read(go));  // everything remembered
        c.change(root);
        // The copy is taken after the change, from settings alone, so it stands for the right
        // answer without a hand-written result for each case.
        GameObject* fresh = Rebuild(Snapshot(root), nullptr);
        std::vector<GameObject*> expected;
        Flatten(fresh, expected);
        std::vector<GameObject*> after;
        // Flattened again because reparenting changes the order: once the bar hangs under the
        // spare, it no longer follows the panel. The list made earlier would then not line up with
        // the copy by index.
        Flatten(root, after);
        ASSERT_EQ(after.size(), expected.size());
        // Deepest first, so each read has to bring its parents up to date itself.
        for (size_t i = after.size(); i-- > 0;) {
            SCOPED_TRACE(after[i]->Path());
            const LayoutReads got = Read(after[i]);
            const LayoutReads want = Read(expected[i]);
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row)
                    EXPECT_NEAR(got.world[col][row], want.world[col][row], 1e-4f);
            EXPECT_NEAR(got.rect.x, want.rect.x, 1e-4f);
            EXPECT_NEAR(got.rect.y, want.rect.y, 1e-4f);
            EXPECT_NEAR(got.rect.width, want.rect.width, 1e-4f);
            EXPECT_NEAR(got.rect.height, want.rect.height, 1e-4f);
            EXPECT_NEAR(glm::length(got.position - want.position), 0, 1e-4f);
            // A quaternion and its negative describe the same turn, so the sign of the dot product
            // is ignored; a value near 1 means equal rotations.
            EXPECT_NEAR(std::abs(glm::dot(got.rotation, want.rotation)), 1, 1e-5f);
            // Systems that mirror poses (physics, cameras) see the change by its version.
            const auto was = std::find(nodes.begin(), nodes.end(), after[i]) - nodes.begin();
            // The earlier reading is found by object, not by index, as the order may differ now.
            // No case creates or destroys an object, so the search finds an entry each time.
            const LayoutReads& old = before[static_cast<size_t>(was)];
            // The rule runs one way: a changed matrix must come with a changed version, while a
            // new version with an equal matrix is allowed. Missing a change would leave mirrors
            // out of date; an extra version only costs them work.
            if (got.world != old.world) {
                EXPECT_NE(got.version, old.version);
            }
        }
    }
}

// The logical screen is 720 x 1280 and the canvas pivot is its middle, hence the rectangle
// starting at (-360, -640). With that pivot at world (360, 640), world x runs from 0 to 720, which
// is what lets the other tests give box positions in pixels.
TEST_F(UiTest, RootCanvasCoversTheLogicalScreenSoWorldPositionIsScreenPixels) {
    GameObject* canvas = MakeCanvas("Canvas");
    auto* rt = ui::RectOf(canvas);
    EXPECT_EQ(rt->rect(), (Rect{-360, -640, 720, 1280}));
    GameObject* box = Box("Box", canvas, {100, 200}, {10, 10});
    EXPECT_FLOAT_EQ(ui::RectOf(box)->ScreenCenter().x, 100);
    EXPECT_FLOAT_EQ(ui::RectOf(box)->ScreenCenter().y, 200);
}

// The 100 x 50 box doubles to 200 x 100 and then stands upright, covering x 310 to 410 and y 540
// to 740. The point (360, 740) is 100 above the centre; turning back by 90 degrees gives (100, 0),
// and undoing the scale gives (50, 0), the middle of the box's short right edge.
TEST_F(UiTest, ScreenPointToLocalPointFollowsScaleAndRotation) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* box = Box("Box", canvas, {360, 640}, {100, 50});
    auto* rt = ui::RectOf(box);
    rt->set_localScale({2, 2, 1});
    rt->set_localEulerAngles({0, 0, 90});  // the long side now runs up the screen
    Vec2 local;
    ASSERT_TRUE(ui::ScreenPointToLocalPointInRectangle(rt, {360, 740}, nullptr, local));
    EXPECT_NEAR(local.x, 50, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);
    EXPECT_TRUE(ui::RectangleContainsScreenPoint(rt, {360, 739}));
    EXPECT_FALSE(ui::RectangleContainsScreenPoint(rt, {460, 640}));  // outside the short side
    EXPECT_TRUE(ui::RectangleContainsScreenPoint(rt, {409, 640}));
    Vec3 world;
    ASSERT_TRUE(ui::ScreenPointToWorldPointInRectangle(rt, {300, 700}, nullptr, world));
    EXPECT_TRUE(math::Approximately(world, {300, 700, 0}));
    // Bounds of the turned box in its parent's space: 100 x 200 about the centre.
    Rect b = ui::RelativeRectBounds(ui::RectOf(canvas), rt);
    EXPECT_NEAR(b.width, 100, 1e-3);
    EXPECT_NEAR(b.height, 200, 1e-3);
    EXPECT_NEAR(b.x, -50, 1e-3);
}

// ---- Draw order and hit testing ----

struct HitScene {
    // Canvas "Low" (order 0): "Back" full screen, "Front" over its left half, and a nested
    // canvas overriding to order 5 with "Badge". Canvas "High" (order 1): "Popup" in the
    // middle, inside a canvas group; "Ghost" is not a raycast target; "Holed" lets touches
    // through on its left half.
    GameObject *low, *high, *back, *front, *badge, *popup, *ghost, *holed, *groupObj;
    CanvasGroup* group;
};

// Takes the fixture so it can use its canvas and box helpers. Boxes take screen positions whatever
// their parent, so the numbers here can be compared directly even for nested ones.
HitScene BuildHitScene(UiTest& t) {
    HitScene s;
    s.low = t.MakeCanvas("Low", 0);
    s.high = t.MakeCanvas("High", 1);
    s.back = t.Box("Back", s.low, {360, 640}, {720, 1280});
    s.front = t.Box("Front", s.low, {180, 640}, {360, 1280});
    GameObject* nested = ui::CreateUIObject("Nested", s.front);
    auto* nc = nested->AddComponent<Canvas>();
    // Lets the nested canvas use its own order. Without it the canvas would draw as part of the
    // one it sits in, and the order 5 below would not lift Badge above the popup.
    nc->overrideSorting = true;
    nc->sortingOrder = 5;
    s.badge = t.Box("Badge", nested, {300, 640}, {40, 40});
    s.groupObj = ui::CreateUIObject("Group", s.high);
    ui::RectOf(s.groupObj)->Stretch();
    s.group = s.groupObj->AddComponent<CanvasGroup>();
    s.popup = t.Box("Popup", s.groupObj, {360, 640}, {200, 200});
    s.ghost = t.Box("Ghost", s.high, {360, 900}, {100, 100});
    // Affects touches only: the ghost still appears in the draw list, as the draw order test
    // expects.
    s.ghost->GetComponent<Image>()->raycastTarget = false;
    s.holed = t.Box("Holed", s.high, {360, 200}, {200, 100});
    // The filter gets the point in screen pixels. The box spans x 260 to 460, so the limit of 360
    // splits it in the middle.
    s.holed->GetComponent<Image>()->SetTouchFilter([](Vec2 p) { return p.x >= 360; });
    return s;
}

TEST_F(UiTest, TopMostTargetFollowsCanvasOrderThenHierarchy) {
    HitScene s = BuildHitScene(*this);
    struct Case {
        Vec2 point;
        const char* top;
    };
    const Case cases[] = {
        {{600, 100}, "Back"},   // only the back
        {{100, 100}, "Front"},  // later sibling over the back
        {{300, 640}, "Badge"},  // nested override canvas (5) over the higher canvas (1)
        {{400, 640}, "Popup"},  // canvas order 1 over order 0
        {{400, 900}, "Back"},   // not a raycast target: the touch falls through
        {{300, 200}, "Front"},  // the touch filter lets it through
        {{400, 200}, "Holed"},
    };
    for (const Case& c : cases) EXPECT_EQ(TopAt(c.point), c.top) << c.point.x << "," << c.point.y;

    // A canvas group that stops blocking makes its whole subtree transparent to touches.
    s.group->blocksRaycasts = false;
    // Popup was the only target of the higher canvas here, and x = 400 lies outside Front, which
    // ends at 360, so the touch falls to Back.
    EXPECT_EQ(TopAt({400, 640}), "Back");
    s.group->blocksRaycasts = true;
    // Reordering the canvases swaps who is on top.
    s.high->GetComponent<Canvas>()->sortingOrder = -1;
    // At order -1 the whole higher canvas lies below Back, which fills the screen and so hides
    // Popup from touches. Badge keeps its own order and stays on top.
    EXPECT_EQ(TopAt({400, 640}), "Back");
    EXPECT_EQ(TopAt({300, 640}), "Badge");
    // Switched-off objects are neither drawn nor hit.
    s.badge->SetActive(false);
    // The higher canvas is still at order -1 at this point, so the next target under Badge is
    // Front, not Popup.
    EXPECT_EQ(TopAt({300, 640}), "Front");
}

// The list runs from bottom to top: order 0, then 1, then the nested canvas at 5, even though
// Badge sits deep inside the first canvas. Popup's own alpha of 0.8 times the group's 0.5 gives
// 0.4 in the colour.
TEST_F(UiTest, DrawListIsInDrawOrderWithGroupAlphaMultipliedIn) {
    HitScene s = BuildHitScene(*this);
    s.group->alpha = 0.5f;
    s.popup->GetComponent<Image>()->set_color({1, 0, 0, 0.8f});
    std::vector<std::string> names;
    for (auto& it : ui::CollectDrawList()) {
        names.push_back(it.object->name());
        if (it.object == s.popup) {
            EXPECT_FLOAT_EQ(it.color.a, 0.4f);
            EXPECT_FLOAT_EQ(it.groupAlpha, 0.5f);
            EXPECT_FLOAT_EQ(it.bounds.x, 260);
            EXPECT_FLOAT_EQ(it.bounds.width, 200);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Back", "Front", "Popup", "Ghost", "Holed", "Badge"}));
}

// The draw list finds its root canvases among the canvases alone, not by walking the
// scene; every change to the scene shows in the very next list.
TEST_F(UiTest, DrawListFollowsCanvasesAsTheSceneChanges) {
    auto names = [] {
        std::string out;
        for (auto& it : ui::CollectDrawList()) out += (out.empty() ? "" : " ") + it.object->name();
        return out;
    };
    GameObject* a = MakeCanvas("A");
    Box("a", a, {100, 100}, {10, 10});
    GameObject* b = MakeCanvas("B");
    Box("b", b, {100, 100}, {10, 10});
    // A canvas under plain objects is a root canvas too.
    GameObject* holder = GameObject::Create("Holder");
    GameObject* c = ui::CreateUIObject("C", GameObject::Create("Inner", holder));
    c->AddComponent<Canvas>();
    Box("c", c, {100, 100}, {10, 10});
    EXPECT_EQ(names(), "a b c");

    struct Step {
        const char* what;
        std::function<void()> change;
        const char* drawn;
    };
    // Filled in by the "made switched off" step and used by the one after it. The steps capture it
    // by reference, so they see the object that is created long after the table itself.
    GameObject* late = nullptr;
    const Step steps[] = {
        {"object switched off", [&] { b->SetActive(false); }, "a c"},
        {"object switched on", [&] { b->SetActive(true); }, "a b c"},
        {"plain ancestor switched off", [&] { holder->SetActive(false); }, "a b"},
        {"plain ancestor switched on", [&] { holder->SetActive(true); }, "a b c"},
        {"canvas disabled", [&] { a->GetComponent<Canvas>()->set_enabled(false); }, "b c"},
        {"canvas enabled", [&] { a->GetComponent<Canvas>()->set_enabled(true); }, "a b c"},
        {"moved first among the roots", [&] { holder->SetAsFirstSibling(); }, "c a b"},
        // Under another canvas it draws as part of that one, after its earlier children.
        {"put under another canvas", [&] { b->SetParent(a); }, "c a b"},
        {"a child moved after it", [&] { a->Find("a")->SetAsLastSibling(); }, "c b a"},
        {"taken out again", [&] { b->SetParent(nullptr); }, "c a b"},
        // The kept-alive scene draws after the active one.
        {"kept alive across loads", [&] { GameObject::DontDestroyOnLoad(holder); }, "a b c"},
        // A second canvas on an object draws nothing twice.
        {"second canvas on one object", [&] { a->AddComponent<Canvas>(); }, "a b c"},
        {"made switched off",
         [&] {
             // The canvas is added while its parent is already off, so it has never been active.
             // It must stay out of the list now and still be found once the parent is switched on.
             GameObject* parent = GameObject::Create("Parent");
             parent->SetActive(false);
             late = ui::CreateUIObject("Late", parent);
             late->AddComponent<Canvas>();
             Box("late", late, {100, 100}, {10, 10});
         },
         "a b c"},
        {"switched on after", [&] { late->parent()->SetActive(true); }, "a b late c"},
        {"destroyed",
         [&] {
             Object::Destroy(b);
             engine.StepFrames(1);
         },
         "a late c"},
    };
    // Steps work on one scene, and each expected list includes the effect of all the steps before
    // it: "a late c" lacks b only because the last step destroyed it.
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(names(), step.drawn) << step.what;
    }
}

// Canvas groups on plain objects above a root canvas fade its items too; drawing asks only
// the objects that hold a group, and every change shows in the next list.
TEST_F(UiTest, GroupsAboveARootCanvasFadeItAsTheyComeAndGo) {
    GameObject* top = GameObject::Create("Top");
    GameObject* mid = GameObject::Create("Mid", top);
    GameObject* canvas = ui::CreateUIObject("Canvas", mid);
    canvas->AddComponent<Canvas>();
    Box("item", canvas, {100, 100}, {10, 10});
    // Returns -1 unless exactly one item is drawn. No step expects a negative alpha, so a lost or
    // doubled item fails the comparison instead of reading past the list.
    auto alpha = [] {
        auto list = ui::CollectDrawList();
        return list.size() == 1 ? list[0].groupAlpha : -1.0f;
    };
    CanvasGroup* upper = top->AddComponent<CanvasGroup>();
    upper->alpha = 0.5f;
    // Null until the second step adds the group; the following steps dereference it, so that step
    // has to come before them.
    CanvasGroup* lower = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
        float alpha;
    };
    // Alphas multiply up the tree: 0.5 x 0.4 = 0.2. Ignoring the parents leaves 0.4, and disabling
    // the nearer group also switches off its ignoring, so the upper 0.5 counts again. In the last
    // step the canvas leaves the nearer group, and the upper one is already gone, which leaves 1.
    const Step steps[] = {
        {"a group two objects up", [] {}, 0.5f},
        {"another one nearer", [&] { (lower = mid->AddComponent<CanvasGroup>())->alpha = 0.4f; }, 0.2f},
        {"the nearer one ignores those above", [&] { lower->ignoreParentGroups = true; }, 0.4f},
        {"and is disabled", [&] { lower->set_enabled(false); }, 0.5f},
        {"enabled again", [&] { lower->set_enabled(true); }, 0.4f},
        {"it minds those above again", [&] { lower->ignoreParentGroups = false; }, 0.2f},
        {"the upper one destroyed",
         [&] {
             Object::Destroy(upper);
             engine.StepFrames(1);
         },
         0.4f},
        {"the canvas moved out from under the group", [&] { canvas->SetParent(top); }, 1.0f},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_FLOAT_EQ(alpha(), step.alpha) << step.what;
    }
}

// All four boxes cover the point (300, 640). Canvas order sorts them first, 5 then 1 then 0, and
// within the lowest canvas the later sibling Front comes before Back.
TEST_F(UiTest, RaycastAllListsEveryTargetUnderThePointerTopFirst) {
    BuildHitScene(*this);
    std::vector<std::string> names;
    for (auto& r : EventSystem::current().RaycastAll({300, 640})) names.push_back(r.gameObject->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Badge", "Popup", "Front", "Back"}));
}

// ---- Pointer events ----

TEST_F(UiTest, ClickNeedsDownAndUpOnTheSameObjectWithoutDrag) {
    GameObject* canvas = MakeCanvas("Canvas");
    Box("A", canvas, {100, 100}, {100, 100})->AddComponent<Recorder>();
    Box("B", canvas, {300, 100}, {100, 100})->AddComponent<Recorder>();
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // down at the first point, moves, up at the last
        std::vector<std::string> expect;
    };
    // The wobble strays about 5.8 pixels and stays a tap, while 20 pixels starts a drag. Once a
    // drag has begun the click is lost, even if the finger returns to where it started. Begin and
    // first drag come in the same frame, and the object pressed keeps getting the events when the
    // finger is released over another one.
    const std::vector<Case> cases = {
        {"tap", {{100, 100}, {100, 100}}, {"A.Down", "A.Up", "A.Click"}},
        {"small wobble stays a tap", {{100, 100}, {105, 103}, {104, 100}}, {"A.Down", "A.Up", "A.Click"}},
        {"released elsewhere",
         {{100, 100}, {300, 100}},
         {"A.Down", "A.BeginDrag", "A.Drag", "A.Up", "A.EndDrag"}},
        {"dragged back to itself",
         {{100, 100}, {120, 100}, {100, 100}},
         {"A.Down", "A.BeginDrag", "A.Drag", "A.Drag", "A.Up", "A.EndDrag"}},
        {"press on nothing", {{600, 600}, {100, 100}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_events.clear();
        Down(c.path.front());
        // Moves through the inner points only; the last point is passed to the release. A
        // two-point path therefore has no move, and in "released elsewhere" the drag starts from
        // the release position itself.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) MoveTo(c.path[i]);
        Up(c.path.back());
        EXPECT_EQ(g_events, c.expect);
    }
}

// The icon covers x 335 to 385 and the label 350 to 370, so the three taps hit the row, the icon
// and the label. Down and click look for their handlers separately: on the label the press settles
// on the row while the click would belong to the label, so neither gets a click.
TEST_F(UiTest, EventsBubbleToTheNearestAncestorWithAHandler) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* row = Box("Row", canvas, {360, 640}, {400, 100});
    row->AddComponent<Recorder>();
    GameObject* icon = Box("Icon", row, {360, 640}, {50, 50});
    GameObject* label = Box("Label", icon, {360, 640}, {20, 20});
    label->AddComponent<ClickOnly>();
    Tap({200, 640});  // on the row only
    Tap({380, 660});  // on the icon: no handler there, the row takes it
    Tap({360, 640});  // on the label: down/up go to the row, the click has no matching press
    EXPECT_EQ(g_events, (std::vector<std::string>{"Row.Down", "Row.Up", "Row.Click", "Row.Down", "Row.Up",
                                                  "Row.Click", "Row.Down", "Row.Up"}));
    (void)icon;
}

TEST_F(UiTest, DragAndDropBetweenTwoObjects) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* unit = Box("Unit", canvas, {100, 100}, {80, 80});
    unit->AddComponent<Recorder>();
    GameObject* slot = Box("Slot", canvas, {500, 500}, {120, 120});
    auto* zone = slot->AddComponent<DropZone>();
    // A child of the slot covers the drop point, so the zone gets the drop only if the event
    // climbs from the object that was hit.
    GameObject* slotPic = Box("SlotPicture", slot, {500, 500}, {60, 60});  // the hit; the drop bubbles up
    // The image that follows the finger must not swallow the drop.
    GameObject* follower = Box("Follower", canvas, {500, 500}, {80, 80});
    // The follower is the last sibling and covers the drop point, so as a raycast target it would
    // be the top hit, and its ancestors do not include the slot.
    follower->GetComponent<Image>()->raycastTarget = false;

    Down({100, 100});
    MoveTo({105, 100});  // under the threshold: no drag yet
    MoveTo({300, 300});
    MoveTo({500, 500});
    // The release is at the same point as the last move, so it adds no third drag event. The drop
    // comes before the end of the drag, which means a handler for the end can already see what the
    // drop did.
    Up({500, 500});
    EXPECT_EQ(g_events, (std::vector<std::string>{"Unit.Down", "Unit.BeginDrag", "Unit.Drag", "Unit.Drag",
                                                  "Unit.Up", "Slot.Drop", "Unit.EndDrag"}));
    EXPECT_EQ(zone->dragged, "Unit");
    (void)slotPic;
}

TEST_F(UiTest, DownAndUpFedInOneFrameStillClick) {
    GameObject* canvas = MakeCanvas("Canvas");
    Box("A", canvas, {100, 100}, {100, 100})->AddComponent<Recorder>();
    // Both inputs wait for the same frame and must be played in order. If only the final state of
    // the finger were looked at, a tap this quick would leave no trace.
    Input::FingerDown(0, {100, 100});
    Input::FingerUp(0, {100, 100});
    engine.StepFrames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"A.Down", "A.Up", "A.Click"}));
}

TEST_F(UiTest, WorldSpaceCanvasesTakeNoTouches) {
    GameObject* bar = ui::CreateUIObject("HealthCanvas");
    bar->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    ui::RectOf(bar)->set_sizeDelta({2, 0.3f});
    bar->AddComponent<Image>();
    // Places the bar so that its world coordinates, if wrongly taken as screen pixels, would put
    // it under the point (1, 1) tested next.
    ui::RectOf(bar)->set_position({1, 1, 5});
    EXPECT_EQ(TopAt({1, 1}), "");
    ASSERT_EQ(ui::CollectDrawList().size(), 1u);
    EXPECT_TRUE(ui::CollectDrawList()[0].worldSpace);
    EXPECT_FALSE(Automation::ScreenPointOf(*bar).has_value());  // a camera's locator answers for it
}

TEST_F(UiTest, PressesOnACameraCanvasCarryItsCamera) {
    GameObject* camObj = GameObject::Create("UICamera");
    auto* cam = camObj->AddComponent<Recorder>();  // stands in for the camera component
    GameObject* canvas = MakeCanvas("Canvas");
    auto* cv = canvas->GetComponent<Canvas>();
    cv->renderMode = RenderMode::ScreenSpaceCamera;
    cv->worldCamera = cam;
    auto* probe = Box("Part", canvas, {360, 640}, {100, 100})->AddComponent<CameraProbe>();
    GameObject* overlay = MakeCanvas("Overlay", 1);
    auto* overlayProbe = Box("Button", overlay, {100, 100}, {100, 100})->AddComponent<CameraProbe>();
    // Set beforehand to a value the overlay press must overwrite with null. Without it, the check
    // below would also pass if the press never arrived.
    overlayProbe->camera = cam;
    Tap({360, 640});
    Tap({100, 100});
    EXPECT_EQ(probe->camera, cam);
    EXPECT_EQ(overlayProbe->camera, nullptr);

    // Overlay canvases lie over camera canvases whatever their sorting orders.
    cv->sortingOrder = 50;
    Box("Cover", overlay, {360, 640}, {20, 20});
    EXPECT_EQ(TopAt({360, 640}), "Cover");
}

TEST_F(UiTest, ToggleAndDropdownReportChanges) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* sw = Box("Switch", canvas, {100, 100}, {80, 40});
    auto* toggle = sw->AddComponent<Toggle>();
    std::vector<bool> states;
    toggle->onValueChanged.AddListener([&](bool on) { states.push_back(on); });
    Tap({100, 100});
    Tap({100, 100});
    // Changes the state silently: the list of reported states must still end with the second tap.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(states, (std::vector<bool>{true, false}));

    auto* dd = ui::CreateUIObject("Picker", canvas)->AddComponent<Dropdown>();
    auto* caption = ui::CreateUIObject("Label", dd->gameObject())->AddComponent<Text>();
    dd->captionText = caption;
    dd->AddOptions({"A", "C"});
    std::vector<int> picks;
    dd->onValueChanged.AddListener([&](int v) { picks.push_back(v); });
    // From the first option, 1 is a change. 5 is clamped to 1, the last of two options, so nothing
    // is reported, and -2 is clamped to 0, which is reported. The caption follows the final value.
    dd->set_value(1);
    dd->set_value(5);  // clamped to the last option: no change
    dd->set_value(-2);
    EXPECT_EQ(picks, (std::vector<int>{1, 0}));
    EXPECT_EQ(caption->text(), "A");
}

// The object left is told before the object entered. Lifting the finger also counts as leaving,
// since a touch that has ended hovers over nothing.
TEST_F(UiTest, EnterAndExitFollowTheFinger) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* a = Box("A", canvas, {100, 100}, {100, 100});
    a->AddComponent<Hover>();
    Box("B", canvas, {300, 100}, {100, 100})->AddComponent<Hover>();
    Down({100, 100});
    MoveTo({300, 100});
    Up({300, 100});
    EXPECT_EQ(g_events, (std::vector<std::string>{"A.Enter", "A.Exit", "B.Enter", "B.Exit"}));
}

TEST_F(UiTest, EachFingerIsItsOwnPointer) {
    GameObject* canvas = MakeCanvas("Canvas");
    Box("A", canvas, {100, 100}, {100, 100})->AddComponent<Recorder>();
    Box("B", canvas, {300, 100}, {100, 100})->AddComponent<Recorder>();
    Down({100, 100}, 0);
    // A full tap by the second finger happens while the first is still down. The first finger must
    // keep its own press, so its release still gives a click on A.
    Tap({300, 100}, 1);
    EXPECT_TRUE(EventSystem::current().PointerData(0) != nullptr);
    Up({100, 100}, 0);
    EXPECT_EQ(g_events, (std::vector<std::string>{"A.Down", "B.Down", "B.Up", "B.Click", "A.Up", "A.Click"}));
}

TEST_F(UiTest, ButtonSelectsItselfBeforeItsClickListenersRun) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* row = Box("Row", canvas, {360, 640}, {200, 80});
    auto* button = row->AddComponent<Button>();
    Box("Icon", row, {330, 640}, {30, 30});
    std::vector<std::string> seen;
    // Refills the listeners the way a list that is redrawn would. Removing the old ones each time
    // must leave exactly one, so a single tap adds one entry to `seen` and not three.
    for (int refill = 0; refill < 3; ++refill) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([&] {
            GameObject* sel = EventSystem::current().currentSelectedGameObject();
            seen.push_back(sel ? sel->name() : "none");
        });
    }
    Tap({330, 640});  // on the icon, a child of the button
    EXPECT_EQ(seen, (std::vector<std::string>{"Row"}));
    // A press elsewhere changes the selection.
    Tap({10, 10});
    EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), nullptr);
}

TEST_F(UiTest, ButtonInsideAPanelWithADownHandlerStillClicks) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = Box("Panel", canvas, {360, 640}, {400, 400});
    panel->AddComponent<Recorder>();
    GameObject* close = Box("Close", panel, {500, 800}, {60, 60});
    int clicks = 0;
    close->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    // The button takes the press itself although it has no Recorder, so the panel hears nothing of
    // this tap. All the panel events checked below come from the second tap, which misses the
    // button.
    Tap({500, 800});
    Tap({300, 600});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Panel.Down", "Panel.Up", "Panel.Click"}));
}

// Of four taps only the first may click. Each obstacle is removed before the next is set up, so
// the group, the button and the inactive object are each tested alone.
TEST_F(UiTest, NonInteractableButtonsAndInactiveObjectsGetNoClicks) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* box = Box("Box", canvas, {360, 640}, {200, 80});
    auto* group = box->AddComponent<CanvasGroup>();
    auto* button = box->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Tap({360, 640});
    group->interactable = false;
    Tap({360, 640});
    group->interactable = true;
    button->interactable = false;
    Tap({360, 640});
    button->interactable = true;
    box->SetActive(false);
    Tap({360, 640});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, AHandlerThatThrowsIsLoggedAndTheReleaseStillArrives) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* box = Box("Box", canvas, {360, 640}, {200, 80});
    box->AddComponent<Thrower>();
    box->AddComponent<Recorder>();
    // Must exist before the tap, because it is the tap that makes the handler throw and the
    // message get logged.
    LogCapture log;
    Tap({360, 640});
    EXPECT_TRUE(log.Contains("handler blew up"));
    EXPECT_EQ(g_events, (std::vector<std::string>{"Box.Down", "Box.Up", "Box.Click"}));
}

TEST_F(UiTest, PressedObjectDestroyedBeforeReleaseIsSkipped) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* box = Box("Box", canvas, {360, 640}, {200, 80});
    box->AddComponent<Recorder>();
    Down({360, 640});
    Object::Destroy(box);
    // Steps a frame between the destruction and the release, so the pointer still has a press on
    // record whose object has gone. Neither the release nor the click may be sent to it.
    engine.StepFrames(1);
    Up({360, 640});
    EXPECT_EQ(g_events, (std::vector<std::string>{"Box.Down"}));
}

TEST_F(UiTest, EventsSentToAChosenObjectReachOnlyItsOwnHandlers) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* parent = Box("Parent", canvas, {360, 640}, {200, 200});
    parent->AddComponent<Recorder>();
    GameObject* target = Box("Target", parent, {360, 640}, {50, 50});
    auto* b = target->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(ui::SendPointerDown(target));  // the button's own press, not the parent's
    EXPECT_TRUE(ui::SendPointerDown(parent));
    GameObject* plain = Box("Plain", parent, {300, 640}, {10, 10});
    // Plain has no handler while its parent does. The false result shows that a directly sent
    // event does not climb the tree, unlike one that comes from a touch.
    EXPECT_FALSE(ui::SendPointerDown(plain));
    EXPECT_TRUE(ui::SendClick(target));  // submit, then click
    // Both clicks come from the single send above, which triggers the button once by submit and
    // once by click. The two presses sent earlier add none.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Parent.Down"}));
}

// ---- Widgets ----

TEST_F(UiTest, FillAmountIsClampedToZeroOne) {
    struct Case {
        float in, out;
    };
    // NaN needs its own case because each ordered comparison with it is false, so a clamp made of
    // plain comparisons could let it through. The value just over 1 checks that small rounding
    // errors are cut off too.
    const Case cases[] = {{-0.5f, 0}, {0, 0},   {0.25f, 0.25f}, {1, 1},        {1.0001f, 1},
                          {7, 1},     {NAN, 0}, {INFINITY, 1},  {-INFINITY, 0}};
    GameObject* go = ui::CreateUIObject("Fill");
    auto* img = go->AddComponent<Image>();
    for (const Case& c : cases) {
        img->set_fillAmount(c.in);
        EXPECT_EQ(img->fillAmount(), c.out) << c.in;
    }
}

TEST_F(UiTest, FilledImagesCoverTheirShareOfTheRectangleFromTheirOrigin) {
    using M = Image::FillMethod;
    struct Case {
        const char* name;
        M method;
        int origin;
        bool clockwise;
        float fill;
        float area;     // share of the rectangle covered
        Vec2 centroid;  // where the covered part's centre lies, rectangle from -50 to 50
    };
    // An eighth, clockwise from the bottom, is the triangle (0, 0), (0, -50), (-50, -50). Its
    // centre is the mean of the corners, (-50/3, -100/3), and its area of 1250 is 0.125 of the
    // 10000 in the whole square.
    const Case cases[] = {
        {"horizontal from the left", M::Horizontal, 0, true, 0.3f, 0.3f, {-35, 0}},
        {"horizontal from the right", M::Horizontal, 1, true, 0.5f, 0.5f, {25, 0}},
        {"vertical from the bottom", M::Vertical, 0, true, 0.25f, 0.25f, {0, -37.5f}},
        {"vertical from the top", M::Vertical, 1, true, 1, 1, {0, 0}},
        {"radial 360 from the bottom, clockwise", M::Radial360, 0, true, 0.25f, 0.25f, {-25, -25}},
        {"radial 360 from the bottom, counter-clockwise", M::Radial360, 0, false, 0.25f, 0.25f, {25, -25}},
        {"radial 360 from the top, half", M::Radial360, 2, true, 0.5f, 0.5f, {25, 0}},
        {"radial 360 one eighth", M::Radial360, 0, true, 0.125f, 0.125f, {-50.0f / 3, -100.0f / 3}},
        {"radial 360 full", M::Radial360, 3, true, 1, 1, {0, 0}},
        {"radial 90 from bottom-left, half", M::Radial90, 0, true, 0.5f, 0.5f, {-50.0f / 3, 50.0f / 3}},
        {"radial 180 from the bottom, half", M::Radial180, 0, true, 0.5f, 0.5f, {-25, 0}},
        {"empty", M::Radial360, 0, true, 0, 0, {0, 0}},
    };
    GameObject* go = ui::CreateUIObject("Gauge");
    auto* img = go->AddComponent<Image>();
    img->type = Image::Type::Filled;
    const Rect r{-50, -50, 100, 100};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->set_fillAmount(c.fill);
        UIMesh mesh;
        ui::BuildImageMesh(*img, r, mesh);
        // Measures the mesh by area and centre of mass instead of comparing vertices, so the way
        // the shape is cut into triangles does not matter. Area alone would not notice a fill that
        // starts on the wrong side; the centre does.
        float area = 0;
        Vec2 weighted{0, 0};
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            Vec2 a(mesh.vertices[mesh.indices[i]].position), b(mesh.vertices[mesh.indices[i + 1]].position),
                d(mesh.vertices[mesh.indices[i + 2]].position);
            // Half the cross product of two edges is the area of the triangle. Its sign depends on
            // the winding, and the absolute value keeps triangles of opposite winding from
            // cancelling out.
            float t = std::fabs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) * 0.5f;
            area += t;
            // Each triangle's centre counts in proportion to its area; dividing by the total
            // afterwards gives the centre of the whole shape.
            weighted += (a + b + d) / 3.0f * t;
        }
        EXPECT_NEAR(area / 10000, c.area, 1e-4f);
        // The empty case has no area to divide by and therefore no centre; the area check above
        // has already covered it.
        if (area > 0) {
            EXPECT_NEAR(weighted.x / area, c.centroid.x, 1e-2f);
            EXPECT_NEAR(weighted.y / area, c.centroid.y, 1e-2f);
        }
    }
}

TEST_F(UiTest, SlicedImageKeepsItsBordersAtSpriteSize) {
    GameObject* go = ui::CreateUIObject("Panel");
    auto* img = go->AddComponent<Image>();
    img->type = Image::Type::Sliced;
    img->sprite = Sprite::Make("panel", 30, 30);
    img->sprite->border = {10, 10, 10, 10};
    UIMesh mesh;
    ui::BuildImageMesh(*img, {0, 0, 200, 100}, mesh);
    // Nine quads with four vertices each, so neighbours do not share any. The corners stay 10 x 10
    // while the middle grows to 180 x 80, which is what keeps a frame from looking stretched.
    ASSERT_EQ(mesh.vertices.size(), 36u);  // nine quads
    // The first quad is the bottom-left corner: 10 x 10 units over the first third of the texture.
    EXPECT_EQ(Vec2(mesh.vertices[2].position), Vec2(10, 10));
    EXPECT_NEAR(mesh.vertices[2].uv.x, 1.0f / 3, 1e-6f);
}

TEST_F(UiTest, SliderClampsItsValueAndStretchesItsFill) {
    GameObject* go = ui::CreateUIObject("Slider");
    GameObject* fill = ui::CreateUIObject("Fill", go);
    auto* s = go->AddComponent<Slider>();
    // The link has to be in place before the value is set, because the fill is checked right after
    // the first change. The slider moves the fill's right anchor, so 0.25 means a quarter of the
    // parent's width at any size.
    s->fillRect = ui::RectOf(fill);
    std::vector<float> changes;
    s->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
    s->set_value(0.25f);
    EXPECT_FLOAT_EQ(ui::RectOf(fill)->anchorMax().x, 0.25f);
    // The range starts out as 0 to 1, so 3 is reported as 1 and -1 as 0: listeners get the clamped
    // value, not the one passed in.
    s->set_value(3);
    s->set_value(-1);
    s->set_value(-2);  // already at the minimum: no change to report
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 1, 0}));
    s->set_maxValue(300);
    s->set_value(150);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.5f);
}

TEST_F(UiTest, CustomMeshRebuildsOnlyWhenMarkedDirty) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* go = ui::CreateUIObject("GuideMask", canvas);
    auto* fan = go->AddComponent<Fan>();
    EXPECT_EQ(fan->mesh().indices.size(), 3u);
    // A second read without a change must hand back the remembered mesh, which the build count of
    // 1 confirms.
    fan->mesh();
    EXPECT_EQ(fan->builds, 1);
    uint64_t v = fan->meshVersion();
    fan->corners = 3;
    // Changing `corners` alone goes unnoticed, so the graphic has to be told. The rebuild happens
    // on the next read, and the version goes up with it, so whoever keeps a copy of the mesh can
    // tell that it is out of date.
    fan->SetVerticesDirty();
    EXPECT_EQ(fan->mesh().indices.size(), 9u);
    EXPECT_GT(fan->meshVersion(), v);
    auto list = ui::CollectDrawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].graphic, fan);
}

TEST_F(UiTest, NativeSizeFollowsTheSprite) {
    GameObject* go = ui::CreateUIObject("Icon");
    auto* img = go->AddComponent<Image>();
    img->sprite = Sprite::Make("gun_12", 160, 120);
    img->SetNativeSize();
    EXPECT_EQ(ui::RectOf(go)->rect().size(), Vec2(160, 120));
}

TEST_F(UiTest, RichTextSplitsIntoRuns) {
    const Color w = Color::White();
    Color green, white;
    Color::FromHex("#35FF00", green);
    Color::FromHex("#FFFFFF", white);
    struct Case {
        std::string text;
        std::vector<TextRun> runs;
    };
    // Size 0 means that no size tag applies. Tags nest: in "a<size=20>b</size>c" inside a colour,
    // b gets the colour and size 20, and c goes back to size 0 but keeps the colour. A closing tag
    // that does not match the one last opened becomes text and takes the style in force, as in
    // "x</color>" at size 80.
    const std::vector<Case> cases = {
        {"plain", {{"plain", w, 0}}},
        {"(<size=80>3</size>/10)", {{"(", w, 0}, {"3", w, 80}, {"/10)", w, 0}}},
        {"<color=#35FF00>「第</color><color=#FFFFFF>5</color>", {{"「第", green, 0}, {"5", white, 0}}},
        {"<color=#35FF00>a<size=20>b</size>c</color>", {{"a", green, 0}, {"b", green, 20}, {"c", green, 0}}},
        {"<b>x</b>y", {{"x", w, 0, true}, {"y", w, 0}}},
        // Tags we do not understand, or that do not close what is open, stay as text.
        {"a<u>b</u>", {{"a<u>b</u>", w, 0}}},
        {"<size=80>x</color>", {{"x</color>", w, 80}}},
        {"<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", w, 0}}},
        {"<size=abc>1", {{"<size=abc>1", w, 0}}},
        {"1 < 2 > 0", {{"1 < 2 > 0", w, 0}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::ParseRichText(c.text, w), c.runs) << c.text;
    EXPECT_EQ(ui::StripRichText("(<size=80>3</size>/10)"), "(3/10)");
}

TEST_F(UiTest, TextRunsFollowTheTextAndRichTextSwitch) {
    GameObject* go = ui::CreateUIObject("Label");
    auto* t = go->AddComponent<Text>();
    t->set_text("<size=80>7</size>");
    ASSERT_EQ(t->runs().size(), 1u);
    EXPECT_EQ(t->runs()[0].size, 80);
    // The text is not set again here, so the runs remembered from the read above would be wrong.
    // The next read has to notice the switch and give the tags back as plain text.
    t->supportRichText = false;
    EXPECT_EQ(t->runs()[0].text, "<size=80>7</size>");
}

TEST_F(UiTest, HorizontalLayoutLinesUpActiveChildrenAfterLateUpdate) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* row = Box("Digits", canvas, {360, 640}, {300, 50});
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = 10;
    std::vector<GameObject*> digits;
    for (int i = 0; i < 3; ++i) digits.push_back(Box("D" + std::to_string(i), row, {0, 0}, {20, 40}));
    // Switched off before the layout runs, so the middle digit takes neither width nor spacing. If
    // it still counted, the row would be 80 wide and the outer digits would sit at 330 and 390.
    digits[1]->SetActive(false);
    engine.StepFrames(1);
    // Two of 20 px with 10 between: 50 px centred on 360.
    EXPECT_FLOAT_EQ(ui::RectOf(digits[0])->ScreenCenter().x, 345);
    EXPECT_FLOAT_EQ(ui::RectOf(digits[2])->ScreenCenter().x, 375);
    EXPECT_FLOAT_EQ(ui::RectOf(digits[2])->ScreenCenter().y, 640);
}

TEST_F(UiTest, ColumnsAndGridsFillFromTheTopLeft) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* list = Box("List", canvas, {360, 640}, {200, 300});  // top edge at 790
    auto* column = list->AddComponent<VerticalLayoutGroup>();
    column->spacing = 5;
    column->paddingTop = 10;
    GameObject* a = Box("A", list, {0, 0}, {100, 50});
    GameObject* b = Box("B", list, {0, 0}, {60, 20});
    GameObject* grid = Box("Grid", canvas, {360, 200}, {300, 200});  // top-left corner (210, 300)
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {0, 10};
    g->childAlignment = TextAnchor::UpperLeft;
    std::vector<GameObject*> cells;
    for (int i = 0; i < 4; ++i) cells.push_back(Box("C" + std::to_string(i), grid, {0, 0}, {1, 1}));
    // Layout is applied during the frame, so the boxes hold their starting positions until this
    // step. The column begins 10 below 790: A is 50 high with its centre at 755, and after a gap
    // of 5 B starts at 725 and centres at 715. The grid fits three cells of 100 into 300, so the
    // fourth starts a new row at 300 - 50 - 10 = 240, centred at 215.
    engine.StepFrames(1);
    EXPECT_EQ(ui::RectOf(a)->ScreenCenter(), Vec2(360, 755));
    EXPECT_EQ(ui::RectOf(b)->ScreenCenter(), Vec2(360, 715));
    EXPECT_EQ(ui::RectOf(cells[0])->ScreenCenter(), Vec2(260, 275));
    EXPECT_EQ(ui::RectOf(cells[2])->ScreenCenter(), Vec2(460, 275));
    EXPECT_EQ(ui::RectOf(cells[3])->ScreenCenter(), Vec2(260, 215));
    // The cells were made 1 x 1; unlike the column, whose children keep their own height, the grid
    // also sets the size.
    EXPECT_EQ(ui::RectOf(cells[3])->rect().size(), Vec2(100, 50));
}

TEST_F(UiTest, AutomationFindsAndReadsUIObjects) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* box = Box("Bar", canvas, {200, 300}, {100, 20});
    auto* img = box->GetComponent<Image>();
    img->sprite = Sprite::Make("bar", 4, 4);
    img->set_fillAmount(0.5f);
    auto p = Automation::ScreenPointOf(*box);
    ASSERT_TRUE(p.has_value());
    EXPECT_FLOAT_EQ(p->x, 200);
    EXPECT_FLOAT_EQ(p->y, 300);
    nlohmann::json j = nlohmann::json::object();
    Automation::Inspect(*box, j);
    EXPECT_EQ(j["sprite"], "bar");
    // 0.5 has an exact binary form, so the float from the image equals the double written here
    // without a tolerance. A value such as 0.3 would not.
    EXPECT_EQ(j["fill"], 0.5);
    EXPECT_EQ(j["scale"], nlohmann::json({1.0, 1.0, 1.0}));
}

}  // namespace

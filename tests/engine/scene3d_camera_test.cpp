/*
 * Checks the camera's projection maths and what depends on it: picking rays, draw lists, post
 * effects and mouse hover. The fixture builds an engine with a 720 x 1280 screen and one tagged
 * camera at the origin, so expected pixels can be worked out by hand from a 60 degree vertical
 * field of view. The tests then change the pose, target or mask and compare the camera's answers
 * with those numbers, with a second camera or with the render log. Rendering, hover and the end of
 * destroyed objects depend on stepped frames, so those tests call StepFrames before they look.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Automation.h"
#include "engine/core/Backend.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/MouseHover.h"
#include "engine/scene3d/RenderLog.h"
#include "engine/scene3d/RenderSystem.h"
#include "engine/scene3d/Renderer.h"

using namespace eng;

namespace {
// The tangent of half the 60 degree field of view. At depth 1 the visible area reaches this far
// above and below the centre, and at depth 10 it reaches 5.77.
constexpr float kTan30 = 0.57735027f;

// Compares the distance between the points, not each component. A NaN in either vector makes the
// comparison false, so a broken projection fails the check.
bool Near(const Vec3& a, const Vec3& b, float tol = 1e-4f) { return glm::length(a - b) < tol; }

// GoogleTest builds a new fixture for each test, so cameras and objects made in one test don't
// reach the next.
struct CameraTest : ::testing::Test {
    Engine engine;
    Camera* cam = nullptr;
    void SetUp() override {
        // The screen centre is pixel (360, 640) and the aspect is 0.5625. The expected values
        // below rest on this size, the field of view and the near plane.
        engine.backend().SetScreenSize(720, 1280);
        auto* go = GameObject::Create("Main Camera");
        // Camera::main() finds this camera by its tag. The other cameras made in these tests are
        // untagged, so it is the only candidate.
        go->set_tag("MainCamera");
        cam = go->AddComponent<Camera>();
        cam->fieldOfView = 60;
        cam->nearClipPlane = 0.3f;
    }
};
}  // namespace

TEST_F(CameraTest, ScreenPointRaysGoThroughTheRightPixels) {
    // The field of view is vertical, so the horizontal half extent is the vertical one times the
    // aspect: 0.577 x 0.5625 = 0.325 at depth 1.
    const float aspect = 720.0f / 1280.0f;
    struct Case {
        Vec3 pixel;
        Vec3 direction;  // before normalising
    };
    // Pixel y counts up from the bottom, so y = 1280 looks up and y = 0 looks down. In the last
    // row 60 of the 360 pixels in half the width give a sixth of the half extent.
    const Case cases[] = {
        {{360, 640, 0}, {0, 0, 1}},
        {{360, 1280, 0}, {0, kTan30, 1}},
        {{360, 0, 0}, {0, -kTan30, 1}},
        {{720, 640, 0}, {kTan30 * aspect, 0, 1}},
        {{0, 0, 0}, {-kTan30 * aspect, -kTan30, 1}},
        {{300, 640, 0}, {-kTan30 * aspect * 60.0f / 360.0f, 0, 1}},  // 60 px left of the centre
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixel.x << "," << c.pixel.y);
        Ray r = cam->ScreenPointToRay(c.pixel);
        Vec3 d = glm::normalize(c.direction);
        EXPECT_TRUE(Near(r.direction, d));
        // The ray starts on the near plane and maps back onto its pixel.
        EXPECT_NEAR(r.origin.z, 0.3f, 1e-4f);
        // A point anywhere along the ray projects to the same pixel, so the distance of 10 is
        // arbitrary. The tolerance here is in pixels, hence larger than the one for directions.
        Vec3 back = cam->WorldToScreenPoint(r.GetPoint(10));
        EXPECT_NEAR(back.x, c.pixel.x, 1e-2f);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-2f);
    }

    // Turned to look down +x and moved: the centre ray follows.
    cam->transform()->set_position({1, 2, 3});
    // A yaw of 90 turns +z into +x. The near plane then lies 0.3 along x, which is why the origin
    // is expected at 1 + 0.3 while y and z keep the camera's position.
    cam->transform()->set_eulerAngles({0, 90, 0});
    Ray r = cam->ScreenPointToRay({360, 640, 0});
    EXPECT_TRUE(Near(r.direction, {1, 0, 0}));
    EXPECT_TRUE(Near(r.origin, {1.3f, 2, 3}));
    // Pitched down 30 degrees (x rotation is nose down): the top of the screen is level.
    cam->transform()->set_eulerAngles({30, 0, 0});
    // The top edge looks 30 degrees above the view axis, which cancels the 30 degrees of pitch.
    EXPECT_TRUE(Near(cam->ScreenPointToRay({360, 1280, 0}).direction, {0, 0, 1}));
}

TEST_F(CameraTest, WorldAndViewportPointsMapBothWays) {
    // With the camera at z = -5, the points at z = 5 are at depth 10. That depth is the z of a
    // viewport or screen point, in world units.
    cam->transform()->set_position({0, 1, -5});
    struct Case {
        Vec3 world;
        Vec3 viewport;
    };
    // Centre, top edge and left edge. At depth 10 the left edge is 5.77 x 0.5625 = 3.25 units from
    // the axis.
    const Case cases[] = {
        {{0, 1, 5}, {0.5f, 0.5f, 10}},
        {{0, 1 + kTan30 * 10, 5}, {0.5f, 1, 10}},
        {{-kTan30 * 10 * 720 / 1280.0f, 1, 5}, {0, 0.5f, 10}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Near(cam->WorldToViewportPoint(c.world), c.viewport, 1e-3f));
        EXPECT_TRUE(Near(cam->ViewportToWorldPoint(c.viewport), c.world, 1e-3f));
    }
    EXPECT_TRUE(Near(cam->WorldToScreenPoint({0, 1, 5}), {360, 640, 10}, 1e-2f));
    // The point is 5 units behind the camera. Callers can tell by the negative z, since x and y
    // alone don't show it.
    EXPECT_LT(cam->WorldToViewportPoint({0, 1, -10}).z, 0);  // behind the camera

    // A texture target sets the pixel size.
    cam->targetTexture = std::make_shared<RenderTexture>(1080, 600);
    EXPECT_EQ(cam->pixelWidth(), 1080);
    // The same world point now lands in the middle of the 1080 x 600 texture, so its pixel is half
    // of each texture side.
    EXPECT_TRUE(Near(cam->WorldToScreenPoint({0, 1, 5}), {540, 300, 10}, 1e-2f));
}

TEST_F(CameraTest, ProjectionFollowsEveryChangeAtOnce) {
    // The camera keeps its matrices between calls: after each change its answers must
    // match a camera that never projected anything before.
    auto* parent = GameObject::Create("Rig");
    cam->gameObject()->SetParent(parent);
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The changes add up, and their order matters. The screen size must change before a target
    // texture replaces it as the source of the pixel size, and the orthographic size has an effect
    // only once the camera is orthographic.
    const Case cases[] = {
        {"moved",
         [&] {
             cam->transform()->set_position({1, 2, -4});
         }},
        {"turned",
         [&] {
             cam->transform()->set_eulerAngles({10, 20, 0});
         }},
        {"parent moved",
         [&] {
             parent->transform()->set_position({0, -1, 2});
         }},
        {"field of view", [&] { cam->fieldOfView = 40; }},
        {"clip planes", [&] { cam->nearClipPlane = 1, cam->farClipPlane = 50; }},
        {"viewport",
         [&] {
             cam->rect = {0, 0, 0.5f, 1};
         }},
        {"screen size", [&] { engine.backend().SetScreenSize(1280, 720); }},
        {"target texture", [&] { cam->targetTexture = std::make_shared<RenderTexture>(300, 900); }},
        {"orthographic", [&] { cam->orthographic = true; }},
        {"orthographic size", [&] { cam->orthographicSize = 2; }},
    };
    const Vec3 point{0.5f, 1.5f, 6};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Asking before the change fills the kept matrices. Without this a stale one could not
        // show up afterwards.
        const Vec3 before = cam->WorldToScreenPoint(point);
        const Mat4 projectionBefore = cam->projectionMatrix();
        c.change();
        auto* fresh = GameObject::Create("Fresh")->AddComponent<Camera>();
        // The new object has no parent, so for the view matrices to agree the copy must carry over
        // the camera's world pose as well as its settings.
        fresh->CopyFrom(cam);
        const Vec3 after = cam->WorldToScreenPoint(point);
        EXPECT_TRUE(Near(after, fresh->WorldToScreenPoint(point)));
        // Guards against a case that changes nothing. Moving the camera leaves the projection
        // matrix alone but shifts the point, while new clip planes leave the point alone but alter
        // the matrix.
        EXPECT_TRUE(after != before || cam->projectionMatrix() != projectionBefore);
        EXPECT_EQ(cam->projectionMatrix(), fresh->projectionMatrix());
        EXPECT_TRUE(Near(Vec3(cam->worldToCameraMatrix() * Vec4(point, 1)),
                         Vec3(fresh->worldToCameraMatrix() * Vec4(point, 1))));
        Object::Destroy(fresh->gameObject());
    }
}

TEST_F(CameraTest, OpenGlMatricesDrawWhereTheGameMathsLooks) {
    cam->transform()->set_position({2, 3, -4});
    cam->transform()->set_eulerAngles({10, 20, 5});
    for (Vec3 p : {Vec3(0, 0, 5), Vec3(3, 4, 10), Vec3(-2, 1, 2)}) {
        Vec4 a = cam->projectionMatrix() * cam->worldToCameraMatrix() * Vec4(p, 1);
        Vec4 b = cam->glProjectionMatrix() * cam->glViewMatrix() * Vec4(p, 1);
        // The two matrix pairs may use different axis conventions, so only their products are
        // compared. Dividing by w gives the position that is drawn, depth included.
        EXPECT_TRUE(Near(Vec3(a) / a.w, Vec3(b) / b.w, 1e-4f));
        Vec3 vp = cam->WorldToViewportPoint(p);
        // Clip space runs from -1 to 1 and the viewport from 0 to 1, so an x of 0 must come out as
        // 0.5.
        EXPECT_NEAR(vp.x, (b.x / b.w + 1) / 2, 1e-4f);
    }
}

TEST_F(CameraTest, ScreenRayHitsTheObjectUnderThePixel) {
    auto* target = GameObject::Create("Target");
    target->set_tag("Target");
    target->transform()->set_position({0, 0, 10});
    target->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay({360, 640, 0}), hit, 100));
    EXPECT_EQ(hit.gameObject()->tag(), "Target");
    // At depth 10, 100 pixels are 100 / 360 x 3.25 = 0.9 units, which is past the side of the
    // default box.
    EXPECT_FALSE(Physics::Raycast(cam->ScreenPointToRay({360 + 100, 640, 0}), hit, 100));

    // The automation locator finds drawable or hittable objects in front of the camera.
    auto pt = Automation::ScreenPointOf(*target);
    ASSERT_TRUE(pt.has_value());
    EXPECT_NEAR(pt->x, 360, 1e-2f);
    EXPECT_NEAR(pt->y, 640, 1e-2f);
    nlohmann::json info;
    Automation::Inspect(*target, info);
    EXPECT_EQ(info["layer"], 0);
    EXPECT_EQ(info["worldPosition"][2], 10.0f);
    target->transform()->set_position({0, 0, -10});
    EXPECT_FALSE(Automation::ScreenPointOf(*target).has_value());
    // This object stands where the target was found, but it has neither renderer nor collider, so
    // the locator gives no point.
    auto* bare = GameObject::Create("Empty");
    bare->transform()->set_position({0, 0, 10});
    EXPECT_FALSE(Automation::ScreenPointOf(*bare).has_value());
}

TEST_F(CameraTest, MainCameraAndCameraOrder) {
    auto* ui = GameObject::Create("UICamera")->AddComponent<Camera>();
    ui->depth = 1;
    auto* under = GameObject::Create("Background")->AddComponent<Camera>();
    under->depth = -1;
    // The cameras were created in the order main, UI, background. The expected order differs from
    // that, so it shows a sort by rising depth.
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], under);
    EXPECT_EQ(all[1], cam);
    EXPECT_EQ(all[2], ui);
    EXPECT_EQ(Camera::main(), cam);

    auto* extra = GameObject::Create("Outline")->AddComponent<Camera>();
    cam->cullingMask = ~0x10000u;
    extra->CopyFrom(cam);
    EXPECT_EQ(extra->cullingMask, ~0x10000u);
    EXPECT_EQ(extra->fieldOfView, 60);

    cam->set_enabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    cam->set_enabled(true);
    Object::Destroy(cam->gameObject());
    // Destroyed objects go away when a frame is stepped. The three cameras left are the UI,
    // background and outline ones, and none of them has the tag.
    engine.StepFrames(1);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCamerasCount(), 3);
}

TEST_F(CameraTest, DrawListsFollowCullingMasksAndQueuedDrawsGoToTheirCamera) {
    auto make = [](const std::string& name, int layer) {
        auto* go = GameObject::Create(name);
        go->set_layer(layer);
        go->AddComponent<MeshFilter>()->sharedMesh = primitives::Get(PrimitiveType::Box);
        go->AddComponent<MeshRenderer>()->set_sharedMaterial(std::make_shared<Material>("Standard"));
        return go;
    };
    make("Zombie", Layers::Charactor);
    auto* scoped = make("Barrier", Layers::ScopeHidden);
    auto* off = make("Off", 0);
    off->GetComponent<MeshRenderer>()->set_enabled(false);

    // A draw queued through Graphics::DrawMesh has no renderer behind it, so its null pointer is
    // turned into a fixed word.
    auto names = [](const std::vector<DrawItem>& items) {
        std::vector<std::string> out;
        for (auto& i : items) out.push_back(i.renderer ? i.renderer->gameObject()->name() : "queued");
        return out;
    };
    auto& rs = RenderSystem::Get();
    EXPECT_EQ(names(rs.CollectDrawItems(*cam)), (std::vector<std::string>{"Zombie", "Barrier"}));
    // Clears bit 16, the layer of "Barrier". "Off" was missing from the first list too, because
    // its renderer is disabled.
    cam->cullingMask &= ~0x10000u;
    EXPECT_EQ(names(rs.CollectDrawItems(*cam)), (std::vector<std::string>{"Zombie"}));
    // glm matrices are stored by column, so column 3 holds the translation.
    EXPECT_TRUE(Near(Vec3(rs.CollectDrawItems(*cam)[0].world[3]), Vec3(0)));
    (void)scoped;

    auto* outline = GameObject::Create("OutlineCamera")->AddComponent<Camera>();
    outline->cullingMask = LayerMask::GetMask({"PostEffect"});
    outline->targetTexture = std::make_shared<RenderTexture>(1080, 600);
    outline->targetTexture->Create();
    // The last argument ties the draw to one camera, so it must show in the outline camera's list
    // and stay out of the main camera's.
    Graphics::DrawMesh(primitives::Get(PrimitiveType::Sphere), Mat4(1), std::make_shared<Material>("Outline"),
                       Layers::PostEffect, outline);
    EXPECT_EQ(names(rs.CollectDrawItems(*outline)), (std::vector<std::string>{"queued"}));
    EXPECT_EQ(names(rs.CollectDrawItems(*cam)), (std::vector<std::string>{"Zombie"}));
    RenderLog::Clear();
    // Renders outside a frame, which the log marks as "immediate". It also uses up the queued
    // draw.
    outline->Render();
    EXPECT_TRUE(rs.CollectDrawItems(*outline).empty());  // consumed by that render
    auto renders = RenderLog::Records(RenderRecord::Kind::CameraRender);
    ASSERT_EQ(renders.size(), 1u);
    EXPECT_EQ(renders[0].camera, "OutlineCamera");
    EXPECT_EQ(renders[0].destination, outline->targetTexture->name);
    EXPECT_EQ(renders[0].detail, "immediate");

    // A frame renders every camera in depth order.
    RenderLog::Clear();
    engine.StepFrames(1);
    renders = RenderLog::Records(RenderRecord::Kind::CameraRender);
    ASSERT_EQ(renders.size(), 2u);
    EXPECT_EQ(renders[0].camera, "Main Camera");
}

TEST_F(CameraTest, PostEffectsChainFromSourceToDestinationAndDieWithTheirOwner) {
    struct Effect : Component {};
    auto* owner = cam->gameObject()->AddComponent<Effect>();
    std::vector<std::string> seen;
    auto blur = std::make_shared<Material>("Hidden/Blur");
    // A null destination means the screen. The callback belongs to the owner component and ends
    // with it, while the one added below has no owner and stays.
    cam->AddPostEffect(owner, [&](RenderTexture* src, RenderTexture* dst) {
        seen.push_back(std::string("outline:") + (dst ? dst->name : "screen"));
        Graphics::Blit(src, dst, blur.get(), 0);
    });
    cam->AddPostEffect(nullptr, [&](RenderTexture* src, RenderTexture* dst) {
        seen.push_back(std::string("final:") + src->name + ">" + (dst ? dst->name : "screen"));
    });
    RenderLog::Clear();
    engine.StepFrames(1);
    ASSERT_EQ(seen.size(), 2u);
    // The first effect reads the camera's image and writes to a second one, which the last effect
    // reads before it goes to the screen. Only the first effect blits, so one blit is logged.
    EXPECT_EQ(seen[0], "outline:Main Camera image 2");
    EXPECT_EQ(seen[1], "final:Main Camera image 2>screen");
    auto blits = RenderLog::Records(RenderRecord::Kind::Blit);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].subject, "Main Camera image");
    EXPECT_EQ(blits[0].detail, "Hidden/Blur#0");

    Object::Destroy(owner);
    engine.StepFrames(1);
    // The frame that removes the owner may still run its effect, so the calls are cleared and the
    // next frame is checked.
    seen.clear();
    engine.StepFrames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"final:Main Camera image>screen"}));
}

TEST_F(CameraTest, PointerHoverOverColliderBeginsAndEndsOnce) {
    struct Hover : Component, MouseHoverHandler {
        std::vector<std::string> calls;
        void OnMouseEnter() override { calls.push_back("enter"); }
        void OnMouseExit() override { calls.push_back("exit"); }
    };
    auto* pet = GameObject::Create("Pet");
    pet->transform()->set_position({0, 0, 10});
    // At depth 10 the box covers 1 unit either side of the axis. Pixel (10, 10) looks about 3.2
    // units to the left there and misses it, while the centre pixel hits.
    pet->AddComponent<BoxCollider>()->set_size({2, 2, 2});
    auto* hover = pet->AddComponent<Hover>();
    Input::SetMousePosition({10, 10});
    engine.StepFrames(2);
    EXPECT_TRUE(hover->calls.empty());
    Input::SetMousePosition({360, 640});
    // Three frames over the box must still give a single enter, since the calls mark changes and
    // not frames.
    engine.StepFrames(3);
    EXPECT_EQ(hover->calls, (std::vector<std::string>{"enter"}));
    Input::SetMousePosition({10, 10});
    engine.StepFrames(2);
    EXPECT_EQ(hover->calls, (std::vector<std::string>{"enter", "exit"}));
}

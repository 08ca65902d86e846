// Render helpers: the planar-shadow feeders' material writes (and their silence without a
// light or a renderer), the death flag, the outline effect's pass-through and composite,
// the tilt parallax's axis pairs and the depth-texture switch.
#include <gtest/gtest.h>

#include "battle/RenderHelpers.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/RenderLog.h"
#include "engine/scene3d/Renderer.h"

namespace {

using eng::GameObject;
using eng::Vec3;
using eng::Vec4;

struct RenderHelpersTest : ::testing::Test {
    // gtest builds the fixture anew for each test, so each one gets its own engine.
    eng::Engine engine;

    // A drawable box. Each part gets a separate material, so the tests can spoil one part and see
    // whether the other is still right.
    static GameObject* Part(const std::string& name, GameObject* parent, Vec3 at, Vec3 scale = Vec3(1)) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->set_localPosition(at);
        go->transform()->set_localScale(scale);
        go->AddComponent<eng::MeshFilter>()->sharedMesh = eng::primitives::Get(eng::PrimitiveType::Box);
        go->AddComponent<eng::MeshRenderer>()->set_sharedMaterial(
            std::make_shared<eng::Material>("Standard"));
        return go;
    }
    static GameObject* Sun() {
        GameObject* sun = GameObject::Create("Directional light");
        // Unrotated, the light points along +z; 90 degrees about x turns that to (0, -1, 0), the
        // direction expected below.
        sun->transform()->set_eulerAngles({90, 0, 0});  // straight down
        sun->AddComponent<eng::Light>();
        return sun;
    }
    // A zombie of two parts at `at` under the sun, its shadow cast and fed for two frames.
    struct Shadowed {
        GameObject *model, *body, *head;
    };
    // The light and both parts exist before the shadow is cast, and two frames then let the
    // feeders start and write their values once.
    Shadowed ShadowedZombie(Vec3 at) {
        Sun();
        GameObject* model = GameObject::Create("Zombie");
        model->transform()->set_position(at);
        Shadowed z{model, Part("Body", model, {0, 1, 0}), Part("Head", model, {0, 2, 0})};
        render_helpers::CastShadow(*model);
        engine.StepFrames(2);
        return z;
    }
};

// Compares with a small tolerance, because directions that come out of a rotation are not exact in
// float.
void ExpectVec(const Vec4& got, const Vec4& want) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << "component " << i;
}

TEST_F(RenderHelpersTest, ShadowFeedersWriteEveryPartsMaterialAndTheDeathFlagHidesTheShadow) {
    auto [model, body, head] = ShadowedZombie({2, 1, 5});
    for (GameObject* part : {body, head}) {
        auto m = part->GetComponent<eng::MeshRenderer>()->material();
        // The position is the model's and not the part's: the parts stand at heights 2 and 3, yet
        // both materials hold (2, 1, 5).
        ExpectVec(m->GetVector(shadow_props::kWorldPos), {2, 1, 5, 0});
        ExpectVec(m->GetVector(shadow_props::kProjDir), {0, -1, 0, 0});
        // An upward normal and the height of the plane: the model's y of 1 plus 0.1.
        ExpectVec(m->GetVector(shadow_props::kPlane), {0, 1, 0, 1.1f});
        ExpectVec(m->GetVector(shadow_props::kFade), {0, 1.5f, 0.7f, 0});
    }
    // Hiding sets the projection direction to zero and leaves the feeder running. The two frames
    // after it show that the feeder does not write the light's direction back.
    render_helpers::HideShadow(*model);
    model->transform()->set_position({3, 1, 5});
    engine.StepFrames(2);
    auto m = body->GetComponent<eng::MeshRenderer>()->material();
    ExpectVec(m->GetVector(shadow_props::kProjDir), {0, 0, 0, 0});
    ExpectVec(m->GetVector(shadow_props::kWorldPos), {3, 1, 5, 0});  // still fed every frame
}

TEST_F(RenderHelpersTest, AStandingFeederPutsBackWhatAnotherWriterChanged) {
    auto [model, body, head] = ShadowedZombie({2, 0, 5});
    // The body stands still; something else scribbles over one part's shadow.
    auto scribbled = body->GetComponent<eng::MeshRenderer>()->material();
    // Both values are spoiled while the model and the light stand still, so a feeder that wrote
    // only on its own changes would leave them wrong.
    scribbled->SetVector(shadow_props::kWorldPos, {9, 9, 9, 0});
    scribbled->SetVector(shadow_props::kProjDir, {0, 0, 0, 0});
    engine.StepFrames(1);
    ExpectVec(scribbled->GetVector(shadow_props::kWorldPos), {2, 0, 5, 0});
    ExpectVec(scribbled->GetVector(shadow_props::kProjDir), {0, -1, 0, 0});
    // A change of its own reaches every part, also one nobody touched.
    model->transform()->set_position({4, 0, 5});
    // One frame is enough for a move to reach both parts.
    engine.StepFrames(1);
    for (GameObject* part : {body, head})
        ExpectVec(part->GetComponent<eng::MeshRenderer>()->material()->GetVector(shadow_props::kWorldPos),
                  {4, 0, 5, 0});
}

TEST_F(RenderHelpersTest, AWalkingFeederPutsBackWhatAnotherWriterChangedAndFollowsTheLight) {
    auto [model, body, head] = ShadowedZombie({2, 0, 5});
    // The materials are fetched once and kept for the whole walk, so the checks also show that the
    // feeder writes into them and does not replace them.
    auto bodyMat = body->GetComponent<eng::MeshRenderer>()->material();
    auto headMat = head->GetComponent<eng::MeshRenderer>()->material();
    // Walking, the feeder writes the moved values; a value it has no reason to rewrite
    // (the fade, the light's direction) that someone else changed must come back too.
    for (int step = 1; step <= 3; ++step) {
        // Each part is spoiled in a different value, so a check of only one part or one value
        // would not pass.
        if (step == 2) {
            headMat->SetVector(shadow_props::kFade, {1, 1, 1, 1});
            bodyMat->SetVector(shadow_props::kProjDir, {1, 0, 0, 0});
        }
        // At step 2 the model stands at (4, 1, 5), and the plane must follow at 1 + 0.1 = 1.1.
        model->transform()->set_position({2.0f + step, 0.5f * step, 5});
        engine.StepFrames(1);
        for (auto& m : {bodyMat, headMat}) {
            ExpectVec(m->GetVector(shadow_props::kWorldPos), {2.0f + step, 0.5f * step, 5, 0});
            ExpectVec(m->GetVector(shadow_props::kPlane), {0, 1, 0, 0.5f * step + 0.1f});
            ExpectVec(m->GetVector(shadow_props::kProjDir), {0, -1, 0, 0});
            ExpectVec(m->GetVector(shadow_props::kFade), {0, 1.5f, 0.7f, 0});
        }
    }
    // The light turns while the body stands: every part follows it.
    GameObject::FindByName("Directional light")->transform()->set_eulerAngles({0, 0, 0});
    // With its rotation at zero the light points along +z, so the direction becomes (0, 0, 1)
    // although the body did not move.
    engine.StepFrames(1);
    for (auto& m : {bodyMat, headMat}) ExpectVec(m->GetVector(shadow_props::kProjDir), {0, 0, 1, 0});
}

TEST_F(RenderHelpersTest, RigidFeederPutsThePlaneAtTheFootOfItsOwnRenderer) {
    Sun();
    // A box one unit high, scaled by 2 and centred at y = 3, reaches from 2 to 4, so its foot and
    // the plane are at 2. Unlike the other feeder, this one adds no 0.1.
    GameObject* crate = Part("Crate", nullptr, {0, 3, 0}, {1, 2, 1});
    crate->AddComponent<UpdateMeshShader>();
    engine.StepFrames(2);
    ExpectVec(crate->GetComponent<eng::MeshRenderer>()->material()->GetVector(shadow_props::kPlane),
              {0, 1, 0, 2});
}

TEST_F(RenderHelpersTest, WithoutALightOrAnOwnRendererTheFeedersDoNothing) {
    GameObject* a = Part("A", nullptr, {0, 0, 0});
    a->AddComponent<UpdateShader>();
    GameObject* b = Part("B", nullptr, {0, 0, 0});
    b->AddComponent<UpdateMeshShader>();
    // A light, but the rigid feeder's object draws nothing itself: only its child does.
    GameObject* holder = GameObject::Create("Holder");
    GameObject* child = Part("Child", holder, {0, 0, 0});
    engine.StepFrames(2);
    // The property is missing altogether, which shows that nothing was written, not even a
    // default.
    EXPECT_FALSE(a->GetComponent<eng::MeshRenderer>()->material()->HasProperty(shadow_props::kProjDir));
    EXPECT_FALSE(b->GetComponent<eng::MeshRenderer>()->material()->HasProperty(shadow_props::kProjDir));
    // The checks without a light have to come before this line, since from here on the first two
    // objects have one as well.
    Sun();
    holder->AddComponent<UpdateMeshShader>();
    engine.StepFrames(2);
    // The rigid feeder looks for a renderer on its own object only and does not reach down to the
    // child.
    EXPECT_FALSE(child->GetComponent<eng::MeshRenderer>()->material()->HasProperty(shadow_props::kPlane));
}

TEST_F(RenderHelpersTest, OutlinePassesTheImageThroughWithoutTargetsAndCompositesWithThem) {
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->set_tag("MainCamera");
    camObject->AddComponent<eng::Camera>();
    GameObject* extraObject = GameObject::Create("OutlineCamera");
    auto* extra = extraObject->AddComponent<eng::Camera>();
    // Switched off, this camera draws nothing by itself, so any render of it in the log was asked
    // for by the outline effect.
    extra->set_enabled(false);
    auto* outline = camObject->AddComponent<DrawOutline3>();
    outline->targetShader = "Outline/Composite";
    outline->drawOccupied = "Outline/Mask";
    outline->additionalCamera = extra;
    engine.StepFrames(2);
    // The log is cleared after the start-up frames, so the counts below are those of a single
    // frame.
    eng::RenderLog::Clear();
    engine.StepFrames(1);
    auto blits = eng::RenderLog::Records(eng::RenderRecord::Kind::Blit);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].detail, "") << "a plain copy";
    // Only the main camera has drawn: without a target list the effect does not render its second
    // camera.
    EXPECT_TRUE(eng::RenderLog::Records(eng::RenderRecord::Kind::CameraRender).size() == 1u);

    // The list itself is the switch. It is empty by default, and making one turns the composite
    // on.
    outline->targets = std::make_unique<std::vector<eng::Handle<GameObject>>>();
    GameObject* gone = GameObject::Create("Gone");
    outline->targets->emplace_back(gone);
    // The only target is already destroyed when the effect runs. The list then holds a dead
    // handle, which must not stop the frame or the composite.
    eng::Object::Destroy(gone);
    engine.StepFrames(1);
    eng::RenderLog::Clear();
    engine.StepFrames(1);
    blits = eng::RenderLog::Records(eng::RenderRecord::Kind::Blit);
    // Still one copy per frame: the composite takes the place of the plain one and does not come
    // on top of it.
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].subject, "OutlineMask");
    EXPECT_EQ(blits[0].detail, "Outline/Composite");
    // Among the frame's camera renders there must be one by the second camera into the mask, which
    // is what the composite then reads.
    bool extraRendered = false;
    for (const auto& r : eng::RenderLog::Records(eng::RenderRecord::Kind::CameraRender))
        extraRendered |= r.camera == "OutlineCamera" && r.destination == "OutlineMask";
    EXPECT_TRUE(extraRendered);
    auto mat = outline->targetMaterial;
    ASSERT_TRUE(mat);
    // The test sets no colour, width or iterations, so these are the effect's own defaults.
    EXPECT_EQ(mat->GetColor("_Color"), eng::Color(0, 1, 0, 1));
    EXPECT_EQ(mat->GetFloat("_Width"), 4);
    EXPECT_EQ(mat->GetFloat("_Iterations"), 1);
    EXPECT_TRUE(mat->GetTexture("_SceneTex"));
    // Exactly one layer bit is set, so the second camera sees nothing outside PostEffect.
    EXPECT_EQ(extra->cullingMask, 1u << eng::LayerMask::NameToLayer("PostEffect"));
}

TEST_F(RenderHelpersTest, TiltParallaxFollowsItsAxisPairs) {
    using A = GravityAnimation::MotionAxial;
    // The same value on each axis, so whichever one a pair reads, the angle is not zero.
    eng::Input::SetAcceleration({0.5f, 0.5f, 0.5f});
    // The chosen axes, then what is expected: turn is a change of the y angle, tilt of the x
    // angle, and moves says whether the shown object left its start.
    struct Case {
        A first, second;
        bool turn, tilt, moves;
    } cases[] = {
        {A::y, A::None, true, false, true},
        {A::x, A::None, false, true, true},
        {A::x, A::y, true, true, true},
        {A::None, A::x, false, false, true},  // no pair: no angle, still moves towards the targets
        {A::None, A::None, false, false, false},
    };
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create("Tilt");
        GameObject* shown = GameObject::Create("Shown");
        // Starts away from the origin, so that the pull towards targets of zero shows as a change
        // of position even when no angle is set.
        shown->transform()->set_localPosition({1, 1, 1});
        auto* g = go->AddComponent<GravityAnimation>();
        g->tager = shown->transform();
        g->motionAxial1 = c.first;
        g->motionAxial2 = c.second;
        engine.StepFrames(1);
        EXPECT_EQ(g->m_tagerTransform.y != 0, c.turn);
        EXPECT_EQ(g->m_tagerTransform.x != 0, c.tilt);
        EXPECT_EQ(shown->transform()->localPosition() != Vec3(1, 1, 1), c.moves);
        eng::Object::Destroy(go);
        eng::Object::Destroy(shown);
        engine.StepFrames(1);
    }
    // The input is global and outlives the engine of this test, so it is put back to level.
    eng::Input::SetAcceleration({0, 0, 0});
}

TEST_F(RenderHelpersTest, DepthSwitchKeepsTheOtherModeBits) {
    GameObject* go = GameObject::Create("Cam");
    auto* cam = go->AddComponent<eng::Camera>();
    // Set before the component is added. A plain assignment in the switch would wipe this bit,
    // while adding its own bit keeps it.
    cam->depthTextureMode = eng::DepthTextureMotionVectors;
    go->AddComponent<TestFanghuzhao>();
    // No frame has been stepped, so the bit is set as soon as the component is added.
    EXPECT_EQ(cam->depthTextureMode, eng::DepthTextureMotionVectors | eng::DepthTextureDepth);
}

}  // namespace

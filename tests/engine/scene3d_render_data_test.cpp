/*
 * Checks the data the renderer works from: materials and their versions, the render log, meshes,
 * particles, tints, posed models and the draw list. Most tests build a small scene, change one
 * thing and read the result back through RenderSystem::CollectDrawItems or RenderLog::Records, so
 * no picture is needed. Material writes go to the same log as blits and draws, which is why tests
 * clear it before they count. Destroyed components vanish after a stepped frame, while other
 * changes must show in the next draw list at once. Posing takes two steps: an Animator moves its
 * time on, then ApplyPoses writes the part transforms.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/packages/Highlighter.h"
#include "engine/packages/Puppet.h"
#include "engine/physics/Physics.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/ParticleSystem.h"
#include "engine/scene3d/RenderLog.h"
#include "engine/scene3d/RenderSystem.h"
#include "engine/scene3d/Renderer.h"

using namespace eng;

namespace {
// Holds an engine but no camera, so a test that reads a draw list makes its own.
struct RenderDataTest : ::testing::Test {
    Engine engine;
};

// Makes a box that shows up in draw lists, which takes both a filter with a mesh and an enabled
// renderer. The material is shared, so two objects given the same pointer see each other's changes
// until one asks for its own instance.
GameObject* Drawn(const std::string& name, std::shared_ptr<Material> mat) {
    auto* go = GameObject::Create(name);
    go->AddComponent<MeshFilter>()->sharedMesh = primitives::Get(PrimitiveType::Box);
    go->AddComponent<MeshRenderer>()->set_sharedMaterial(std::move(mat));
    return go;
}
}  // namespace

TEST_F(RenderDataTest, MaterialWritesThroughAnInstanceStayWithThatRenderer) {
    auto gold = std::make_shared<Material>("Standard");
    gold->name = "gold";
    gold->set_color(Color::Red());
    auto* a = Drawn("A", gold)->GetComponent<MeshRenderer>();
    auto* b = Drawn("B", gold)->GetComponent<MeshRenderer>();

    // The first call to material() clones the shared material for this renderer, and later calls
    // return that clone. From here on, A no longer draws with "gold".
    a->material()->SetColor("_HighlightColor", Color::White());
    a->material()->set_mainTextureOffset({0.5f, 0});
    EXPECT_EQ(a->material()->name, "gold (Instance)");
    EXPECT_EQ(a->material(), a->material());  // one instance, made once
    EXPECT_EQ(b->sharedMaterial(), gold);
    EXPECT_FALSE(gold->HasProperty("_HighlightColor"));
    EXPECT_EQ(gold->mainTextureOffset(), Vec2(0));
    EXPECT_EQ(a->material()->color(), Color::Red());  // copied from the shared one

    // Written after the clone was made, so B sees it through the shared material and A does not. A
    // float that was never set reads as 0.
    gold->SetFloat("_OpenLine", 1);
    EXPECT_EQ(b->sharedMaterial()->GetFloat("_OpenLine"), 1);
    EXPECT_EQ(a->material()->GetFloat("_OpenLine"), 0);

    // A copied material has its own properties, so the 2 written to the copy leaves the 1 in the
    // original.
    Material copy(*gold);
    copy.SetFloat("_OpenLine", 2);
    EXPECT_EQ(gold->GetFloat("_OpenLine"), 1);
    EXPECT_EQ(copy.shaderName, "Standard");
}

// The render log's material writes, oldest first: property names only.
std::vector<std::string> WritesOf(const std::string& material) {
    // Matches on the name stored in the record, so two materials with the same name would be
    // mixed. The tests give theirs distinct names for this reason.
    std::vector<std::string> out;
    for (const RenderRecord& r : RenderLog::Records(RenderRecord::Kind::MaterialWrite))
        if (r.subject == material) out.push_back(r.detail);
    return out;
}

TEST_F(RenderDataTest, OnlyWritesThatChangeAValueAreRecordedAndMoveTheVersion) {
    Material m("Standard");
    m.name = "skin";
    RenderLog::Clear();
    m.SetVector("_WorldPos", {1, 2, 3, 0});
    const uint64_t written = m.version();
    m.SetVector("_WorldPos", {1, 2, 3, 0});  // same value
    m.SetColor("_Color", Color::Red());
    m.SetColor("_Color", Color::Red());
    m.SetFloat("_Power", 0.5f);
    m.SetFloat("_Power", 0.5f);
    m.SetVector(Material::PropertyToID("_WorldPos"), {1, 2, 4, 0});  // by id, changed
    // Seven writes leave four records: each repeat of an equal value is dropped, and the last
    // write counts because z went from 3 to 4.
    EXPECT_EQ(WritesOf("skin"), (std::vector<std::string>{"_WorldPos", "_Color", "_Power", "_WorldPos"}));
    EXPECT_EQ(m.GetVector("_WorldPos"), Vec4(1, 2, 4, 0));
    EXPECT_NE(m.version(), written);

    // A version names the properties: an unchanged write keeps it, a copy shares it until
    // either side changes, and any change (offset and scale too) moves it.
    const uint64_t now = m.version();
    m.SetColor("_Color", Color::Red());
    EXPECT_EQ(m.version(), now);
    Material copy(m);
    EXPECT_EQ(copy.version(), now);
    copy.set_mainTextureOffset({0.25f, 0});
    EXPECT_NE(copy.version(), now);
    EXPECT_EQ(m.version(), now);
    Material other("Standard");
    // Copying the properties takes over the version as well, so equal versions can stand for equal
    // properties across separate materials.
    other.CopyPropertiesFromMaterial(m);
    EXPECT_EQ(other.version(), now);
    EXPECT_EQ(other.GetColor("_Color"), Color::Red());

    // The same texture set again is recorded: it may hold a new picture.
    auto tex = std::make_shared<Texture>();
    RenderLog::Clear();
    m.SetTexture("_MainTex", tex);
    m.SetTexture("_MainTex", tex);
    EXPECT_EQ(WritesOf("skin").size(), 2u);

    // Names nobody set read as absent, by name and by id.
    EXPECT_FALSE(m.HasProperty("_NeverSetAnywhere"));
    EXPECT_EQ(m.GetFloat("_NeverSetAnywhere"), 0);
    // A default PropertyId stands for no property, so asking for it must give false and not match
    // something that was set.
    EXPECT_FALSE(m.HasProperty(PropertyId{}));
    EXPECT_EQ(Material::PropertyToID("_Power"), Material::PropertyToID(std::string("_Power")));
    EXPECT_EQ(Material::PropertyName(Material::PropertyToID("_Power")), "_Power");
}

TEST_F(RenderDataTest, VectorsWrittenTogetherStoreAndRecordAsOneWriteEach) {
    // The same writes, one call each and all in one call, more than one call's worth of
    // records among them: values, records and whether the version moved must agree.
    const PropertyId a = Material::PropertyToID("_WorldPos"), b = Material::PropertyToID("_ShadowPlane");
    // The list covers a first write, an unknown id, a repeat and, at its end, a real change to a
    // property written earlier in the same call.
    std::vector<Material::VectorWrite> writes{{a, {1, 2, 3, 0}},
                                              {b, {0, 1, 0, 2}},
                                              {PropertyId{}, {5, 5, 5, 5}},
                                              {a, {1, 2, 3, 0}}};  // unchanged, then an unknown id
    // The first of these writes is all zeros. It still counts as a change because the property was
    // absent before, so ten records come from this loop.
    for (int i = 0; i < 10; ++i)
        writes.push_back({Material::PropertyToID("_Extra" + std::to_string(i)), {float(i), 0, 0, 0}});
    writes.push_back({a, {7, 2, 3, 0}});
    Material one("Standard"), together("Standard");
    one.name = "one by one";
    together.name = "together";
    RenderLog::Clear();
    // The single calls give the reference result that the grouped call must match in content and
    // order.
    for (const auto& w : writes) one.SetVector(w.prop, w.value);
    const uint64_t before = together.version();
    together.SetVectors(writes);
    EXPECT_EQ(WritesOf("together"), WritesOf("one by one"));
    // Of 15 writes the unknown id and the repeated vector leave no record: 2 from the start, 10
    // extras and the final change make 13.
    EXPECT_EQ(WritesOf("together").size(), 13u);
    for (const auto& w : writes) EXPECT_EQ(together.GetVector(w.prop), one.GetVector(w.prop));
    EXPECT_NE(together.version(), before);
    const uint64_t written = together.version();
    // These are the values the two properties hold now, 7 and not 1 for the first, so the call
    // must leave both version and log alone.
    const Material::VectorWrite same[] = {{a, {7, 2, 3, 0}}, {b, {0, 1, 0, 2}}};
    together.SetVectors(same);  // nothing new
    EXPECT_EQ(together.version(), written);
    EXPECT_EQ(WritesOf("together").size(), 13u);
}

TEST_F(RenderDataTest, AFullRenderLogKeepsTheNewestRecordsOldestFirst) {
    RenderLog::Clear();
    const size_t extra = 3;
    // Three more records than the log holds, so t0, t1 and t2 must be pushed out and t3 becomes
    // the oldest.
    for (size_t i = 0; i < RenderLog::kKeep + extra; ++i)
        RenderLog::Record(RenderRecord::Kind::Blit, "", "t" + std::to_string(i), "", "");
    auto all = RenderLog::Records();
    ASSERT_EQ(all.size(), RenderLog::kKeep);
    EXPECT_EQ(all.front().subject, "t" + std::to_string(extra));
    EXPECT_EQ(all.back().subject, "t" + std::to_string(RenderLog::kKeep + extra - 1));
    // Checks each position, because a log that wraps round could have the right ends and still be
    // out of order where it wraps.
    for (size_t i = 1; i < all.size(); ++i)
        ASSERT_EQ(all[i].subject, "t" + std::to_string(extra + i)) << "record " << i;
    // Clearing a full log must also reset where reading starts, or the single new record would
    // come back with old ones.
    RenderLog::Clear();
    RenderLog::Record(RenderRecord::Kind::Blit, "", "after", "", "");
    all = RenderLog::Records();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].subject, "after");
}

TEST_F(RenderDataTest, RenderLogReadsBackEveryTextAfterManyDistinctNames) {
    // Far more distinct names than the log keeps, in all four texts, through one reused
    // buffer: every kept record must still read back as it was written.
    RenderLog::Clear();
    const size_t total = RenderLog::kKeep * 12;
    std::string text;
    for (size_t i = 0; i < total; ++i) {
        // The buffer is overwritten on each pass, so the log has to keep its own copy of the
        // characters and not a pointer to them.
        text = "camera" + std::to_string(i);
        const std::string subject = "subject" + std::to_string(i), target = "target" + std::to_string(i);
        // Even records have no target and every third has no detail, so empty texts are mixed with
        // full ones. The details repeat after 50 values, while the other texts are new each time.
        RenderLog::Record(RenderRecord::Kind::MeshDraw, text, subject, i % 2 ? target : "",
                          i % 3 ? "detail" + std::to_string(i % 50) : "");
    }
    const auto all = RenderLog::Records();
    ASSERT_EQ(all.size(), RenderLog::kKeep);
    for (size_t k = 0; k < all.size(); ++k) {
        // The oldest record kept is number total - kKeep, which is 11 x kKeep here. Counting up
        // from it gives the number of each later one.
        const size_t i = total - RenderLog::kKeep + k;
        ASSERT_EQ(all[k].camera, "camera" + std::to_string(i)) << "record " << k;
        ASSERT_EQ(all[k].subject, "subject" + std::to_string(i));
        ASSERT_EQ(all[k].destination, i % 2 ? "target" + std::to_string(i) : "");
        ASSERT_EQ(all[k].detail, i % 3 ? "detail" + std::to_string(i % 50) : "");
    }
    EXPECT_EQ(RenderLog::Records(RenderRecord::Kind::MeshDraw).size(), RenderLog::kKeep);
    EXPECT_TRUE(RenderLog::Records(RenderRecord::Kind::Blit).empty());
}

TEST_F(RenderDataTest, AMaterialsWritesRecordItsNameAsItIsAtEachWrite) {
    // A material remembers where the log keeps its name: a rename and the log's table
    // being compacted by many other names must each still read back the name the
    // material had at that write.
    Material m("Standard");
    m.name = "skin of a walker";
    RenderLog::Clear();
    m.SetFloat("_Power", 1);
    // Both names have 16 characters, so the string can keep its buffer and its length. A material
    // that compared only those would log the old name.
    m.name = "skin of a runner";  // the same length, in place
    m.SetFloat("_Power", 2);
    m.name = "hide";
    m.SetColor("_Color", Color::Red());
    std::vector<std::string> names;
    for (const RenderRecord& r : RenderLog::Records(RenderRecord::Kind::MaterialWrite))
        names.push_back(r.subject + "/" + r.detail);
    EXPECT_EQ(names, (std::vector<std::string>{"skin of a walker/_Power", "skin of a runner/_Power",
                                               "hide/_Color"}));

    // Enough new names to push the material's own name out of the log, so a remembered place for
    // "hide" can no longer be relied on.
    for (size_t i = 0; i < RenderLog::kKeep * 12; ++i)
        RenderLog::Record(RenderRecord::Kind::Blit, "", "texture" + std::to_string(i), "", "");
    // These two writes must store the name again. They are the newest records, right after the
    // last texture.
    m.SetFloat("_Power", 3);
    m.SetVector("_WorldPos", {1, 0, 0, 0});
    auto last = RenderLog::Records();
    ASSERT_GE(last.size(), 2u);
    EXPECT_EQ(last[last.size() - 2].subject + "/" + last[last.size() - 2].detail, "hide/_Power");
    EXPECT_EQ(last.back().subject + "/" + last.back().detail, "hide/_WorldPos");
    EXPECT_EQ(last[last.size() - 3].subject, "texture" + std::to_string(RenderLog::kKeep * 12 - 1));
}

// Uses no fixture, because it needs two engines one after the other and a material that is older
// than both.
TEST(RenderLogTest, AMaterialOutlivingAnEngineRecordsItsNameInTheNextOnesLog) {
    Material m("Standard");
    m.name = "kept";
    {
        Engine first;
        // Makes the material remember a place in the first engine's log, which ends with this
        // block.
        m.SetFloat("_Power", 1);
        for (int i = 0; i < 5; ++i)
            RenderLog::Record(RenderRecord::Kind::Blit, "", "t" + std::to_string(i), "", "");
    }
    Engine second;
    m.SetFloat("_Power", 2);
    const auto all = RenderLog::Records();
    // The second engine starts with an empty log, so only the write made under it is there, and
    // its name must not come from the old place.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].subject + "/" + all[0].detail, "kept/_Power");
}

TEST_F(RenderDataTest, PrimitiveMeshesAreWellFormedAndSizedAsDocumented) {
    struct Case {
        PrimitiveType type;
        Vec3 size;
    };
    // Capsule and cylinder are two units tall. Plane and quad are flat, so their size is 0 on y
    // and on z.
    const Case cases[] = {{PrimitiveType::Box, {1, 1, 1}},     {PrimitiveType::Sphere, {1, 1, 1}},
                          {PrimitiveType::Capsule, {1, 2, 1}}, {PrimitiveType::Cylinder, {1, 2, 1}},
                          {PrimitiveType::Plane, {10, 0, 10}}, {PrimitiveType::Quad, {1, 1, 0}}};
    for (auto& c : cases) {
        auto m = primitives::Get(c.type);
        SCOPED_TRACE(m->name);
        EXPECT_TRUE(m->Validate());
        // Normals and texture coordinates are looked up with the vertex index, so these arrays
        // must have the same length as the vertices.
        EXPECT_EQ(m->normals.size(), m->vertices.size());
        EXPECT_EQ(m->uv.size(), m->vertices.size());
        EXPECT_TRUE(math::Approximately(m->bounds().size(), c.size) ||
                    glm::length(m->bounds().size() - c.size) < 1e-3f);
    }
    // One vertex, but the triangle also asks for 1 and 2. Validate must return false and log the
    // reason, so the capture is set up before the call.
    Mesh broken;
    broken.vertices = {{0, 0, 0}};
    broken.triangles = {0, 1, 2};
    LogCapture log;
    EXPECT_FALSE(broken.Validate());
    EXPECT_TRUE(log.Contains("out of range"));
}

TEST_F(RenderDataTest, RendererBoundsFollowTheObject) {
    auto* go = Drawn("Strip", std::make_shared<Material>());
    go->transform()->set_position({0, 0, 20});
    go->transform()->set_localScale({8, 1, 2});
    Bounds b = go->GetComponent<MeshRenderer>()->bounds();
    // The box is one unit wide, so its world size equals the scale and its centre the position.
    EXPECT_TRUE(math::Approximately(b.center, Vec3(0, 0, 20)));
    EXPECT_TRUE(math::Approximately(b.size(), Vec3(8, 1, 2)));
}

TEST_F(RenderDataTest, ParticleSystemsPlayEmitStopAndRestartWhenSwitchedOn) {
    auto* fx = GameObject::Create("Blood");
    auto* child = GameObject::Create("Drops", fx);
    auto* ps = fx->AddComponent<ParticleSystem>();
    // With no steady emission, the particles counted below come from Emit alone.
    ps->emissionRate = 0;
    ps->startLifetime = 0.5f;
    auto* drops = child->AddComponent<ParticleSystem>();
    drops->playOnAwake = false;  // from the next switch-on: this one has begun already
    EXPECT_TRUE(drops->isPlaying());
    drops->Stop(false, true);
    drops->emissionRate = 0;
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(drops->isPlaying());

    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), 5);
    // Six frames are enough to see movement but still well within the half second of life.
    engine.StepFrames(6);
    Vec3 moved = ps->particles()[0].position;
    EXPECT_GT(glm::length(moved), 0.1f);
    engine.StepFrames(30);  // past their lifetime
    EXPECT_EQ(ps->particleCount(), 0);

    // Starting the parent also starts the system on the child object, and Stop reaches it in the
    // same way.
    ps->Play();  // with children
    EXPECT_TRUE(drops->isPlaying());
    ps->Stop();
    EXPECT_TRUE(ps->isStopped());
    EXPECT_TRUE(drops->isStopped());

    ps->emissionRate = 60;
    fx->SetActive(false);
    // Switching on starts a system again only if playOnAwake is set. The parent runs, while the
    // child has it off and stays stopped.
    fx->SetActive(true);  // a reused pool object starts over
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(drops->isPlaying());
    engine.StepFrames(30);
    // Thirty frames are half a second, so 60 particles a second give about 30. That is also their
    // lifetime, and the margin of 2 allows for births and deaths at either end.
    EXPECT_NEAR(ps->particleCount(), 30, 2);
    // At time scale 0 frames still run, but particles are neither added nor aged, so the count
    // must hold for 30 more frames.
    Time::set_timeScale(0);
    engine.StepFrames(1);
    int frozen = ps->particleCount();
    engine.StepFrames(30);
    EXPECT_EQ(ps->particleCount(), frozen);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RenderDataTest, LineRendererKeepsItsPointsAndRefusesBadIndexes) {
    auto* go = GameObject::Create("Tracer");
    auto* line = go->AddComponent<LineRenderer>();
    line->set_positionCount(2);
    line->SetPosition(0, {0, 0, 0});
    line->SetPosition(1, {0, 0, 5});
    LogCapture log;
    // With two points the highest index is 1. Index 2 must be logged and ignored, not grow the
    // line, and the points already set stay as they were.
    line->SetPosition(2, {1, 1, 1});
    EXPECT_TRUE(log.Contains("SetPosition"));
    EXPECT_EQ(line->GetPosition(1), Vec3(0, 0, 5));
    // In local space the stored points move with the object: (0, 0, 5) at position (1, 0, 0) gives
    // (1, 0, 5).
    line->useWorldSpace = false;
    go->transform()->set_position({1, 0, 0});
    EXPECT_EQ(line->WorldPositions()[1], Vec3(1, 0, 5));
}

TEST_F(RenderDataTest, HighlighterTintsItsObjectsInTheDrawList) {
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    auto* pet = Drawn("Pet", std::make_shared<Material>());
    auto* part = Drawn("Leg", std::make_shared<Material>());
    part->SetParent(pet);
    auto* h = pet->AddComponent<Highlighter>();

    auto tints = [&] {
        std::vector<bool> out;
        for (auto& item : RenderSystem::Get().CollectDrawItems(*cam)) out.push_back(item.tinted);
        return out;
    };
    EXPECT_EQ(tints(), (std::vector<bool>{false, false}));
    // The glow sits on the pet alone, yet the leg is tinted too because it is a child of it.
    h->ConstantOn(Color::Red());
    EXPECT_EQ(tints(), (std::vector<bool>{true, true}));

    Color c;
    // Two flashes a second make a period of 0.5. The colour starts at the first one and has
    // reached the second by 0.25, so green has gone from 0 to 1.
    h->FlashingOn(Color::Red(), Color::White(), 2);
    ASSERT_TRUE(h->TintAt(0, c));
    EXPECT_EQ(c, Color::Red());
    ASSERT_TRUE(h->TintAt(0.25, c));  // half a period at 2 Hz
    EXPECT_NEAR(c.g, 1, 1e-5f);
    // Flashing lies over the constant glow and doesn't replace it. Once both are off, TintAt
    // returns false.
    h->FlashingOff();
    ASSERT_TRUE(h->TintAt(0.25, c));  // the constant glow is still on
    EXPECT_EQ(c, Color::Red());
    h->ConstantOff();
    EXPECT_FALSE(h->TintAt(0, c));
}

// A mesh renderer draws its object's first mesh filter's mesh, whatever happens to the
// filter between frames.
TEST_F(RenderDataTest, AMeshRendererDrawsWhatItsMeshFilterHoldsNow) {
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    GameObject* go = Drawn("Crate", std::make_shared<Material>());
    // The crate is the only object with a renderer, so item 0 is its draw. An empty list becomes
    // null, which lets the cases below compare one value.
    auto drawn = [&]() -> std::shared_ptr<Mesh> {
        auto items = RenderSystem::Get().CollectDrawItems(*cam);
        return items.empty() ? nullptr : items[0].mesh;
    };
    const auto box = primitives::Get(PrimitiveType::Box), ball = primitives::Get(PrimitiveType::Sphere);
    EXPECT_EQ(drawn(), box);
    // No frame is stepped between this change and the next draw list, so the renderer must not
    // rely on a mesh it read earlier.
    go->GetComponent<MeshFilter>()->sharedMesh = ball;
    EXPECT_EQ(drawn(), ball) << "a new mesh in the filter";
    go->GetComponent<MeshFilter>()->sharedMesh = nullptr;
    EXPECT_EQ(drawn(), nullptr) << "an empty filter draws nothing";
    Object::Destroy(go->GetComponent<MeshFilter>());
    // Destroy takes effect with the frame. After it the renderer has no filter at all, which must
    // give an empty list and not a stale mesh.
    engine.StepFrames(1);
    EXPECT_EQ(drawn(), nullptr) << "no filter";
    // The renderer is now older than its filter, so it has to look for a filter again instead of
    // only when it was created.
    go->AddComponent<MeshFilter>()->sharedMesh = box;
    EXPECT_EQ(drawn(), box) << "a filter added later";
}

// Drawing asks only the tints there are; each change shows in the next draw list. A part
// takes the colour of the nearest object above it (itself first) whose tint is on now.
TEST_F(RenderDataTest, PartsTakeTheNearestTintThatIsOnAsTintsComeAndGo) {
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    GameObject* body = Drawn("Body", std::make_shared<Material>());
    GameObject* arm = Drawn("Arm", std::make_shared<Material>());
    arm->SetParent(body);
    GameObject* hand = Drawn("Hand", std::make_shared<Material>());
    hand->SetParent(arm);
    GameObject* loose = Drawn("Loose", std::make_shared<Material>());
    auto* bodyGlow = body->AddComponent<Highlighter>();
    bodyGlow->ConstantOn(Color::Red());
    // Filled in by the second step below. Later steps use the pointer, so they can't be moved in
    // front of that one.
    Highlighter* armGlow = nullptr;

    // What each part is tinted with, in draw order: "-" for none, else "r", "g" or "b".
    auto tints = [&] {
        std::string out;
        for (auto& item : RenderSystem::Get().CollectDrawItems(*cam)) {
            char c = '-';
            // Takes the first channel above one half, red before green. This works because the
            // steps use pure colours; white would read as "r".
            if (item.tinted) c = item.tint.r > 0.5f ? 'r' : item.tint.g > 0.5f ? 'g' : 'b';
            out += c;
        }
        return out;
    };
    // A change to the scene and the letters expected right after it.
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* tints;  // Body, Arm, Hand, Loose
    };
    // Each step starts from the scene the one before left behind, so the expected letters depend
    // on the order.
    const Step steps[] = {
        {"the body's glow covers its parts", [] {}, "rrr-"},
        {"a glow added on the arm",
         [&] {
             (armGlow = arm->AddComponent<Highlighter>())->ConstantOn(Color{0, 1, 0, 1});
         },
         "rgg-"},
        {"the arm's glow off: the body's shows through", [&] { armGlow->ConstantOff(); }, "rrr-"},
        {"on again",
         [&] {
             armGlow->ConstantOn(Color{0, 1, 0, 1});
         },
         "rgg-"},
        {"the arm's glow disabled", [&] { armGlow->set_enabled(false); }, "rrr-"},
        {"enabled", [&] { armGlow->set_enabled(true); }, "rgg-"},
        {"a part moved under the glowing arm", [&] { loose->SetParent(arm); }, "rggg"},
        {"and out again", [&] { loose->SetParent(nullptr); }, "rgg-"},
        {"the body's glow off", [&] { bodyGlow->Off(); }, "-gg-"},
        {"the arm's glow destroyed",
         [&] {
             // The frame is needed for the component to be gone. The body's glow was turned off
             // one step earlier, so no part is left with a tint.
             Object::Destroy(armGlow);
             engine.StepFrames(1);
         },
         "----"},
        {"a second glow on the body after one that is off",
         [&] {
             // The body now has two highlighters. The first is off and is passed over, so the blue
             // one counts until the first is on again.
             body->AddComponent<Highlighter>()->ConstantOn(Color{0, 0, 1, 1});
         },
         "bbb-"},
        {"the first one on again comes first", [&] { bodyGlow->ConstantOn(Color::Red()); }, "rrr-"},
    };
    for (const Step& step : steps) {
        // The draw list is read straight after the change. Only the step that destroys a glow runs
        // a frame, so the others must be seen without one.
        step.change();
        EXPECT_EQ(tints(), step.tints) << step.what;
    }
}

TEST_F(RenderDataTest, DeadPuppetDropsItsMusclesAndHitsAreRelayed) {
    auto* zombie = GameObject::Create("Zombie");
    // Added before the parts exist, so the puppet has to find its bodies later than its own
    // creation.
    auto* puppet = zombie->AddComponent<Puppet>();
    std::vector<GameObject*> parts;
    for (int i = 0; i < 3; ++i) {
        auto* p = GameObject::Create("Part" + std::to_string(i), zombie);
        // The parts start at heights 1, 2 and 3.
        p->transform()->set_localPosition({0, 1.0f + i, 0});
        p->set_tag(i == 2 ? "HeadTarget" : "Target");
        p->AddComponent<SphereCollider>()->set_radius(0.3f);
        p->AddComponent<Rigidbody>()->set_isKinematic(true);
        p->AddComponent<MuscleHit>();
        parts.push_back(p);
    }
    engine.StepFrames(10);
    EXPECT_NEAR(parts[0]->transform()->position().y, 1.0f, 1e-5f);  // kinematic: held by the animation

    parts[2]->GetComponent<MuscleHit>()->Hit(0.1f, {0, 0, 10000}, {0, 3, 0});
    ASSERT_EQ(parts[2]->GetComponent<MuscleHit>()->calls().size(), 1u);
    EXPECT_EQ(parts[2]->GetComponent<MuscleHit>()->calls()[0].unpin, 0.1f);

    puppet->set_mode(Puppet::Mode::Active);
    puppet->set_state(Puppet::State::Dead);
    // Setting the same state again must be harmless: the three muscles are still listed after it.
    puppet->set_state(Puppet::State::Dead);
    EXPECT_EQ(puppet->muscles().size(), 3u);
    // Death makes the bodies non-kinematic, so gravity takes over. The lowest part must then drop
    // by more than half a unit within 30 frames.
    for (auto* rb : puppet->muscles()) EXPECT_FALSE(rb->isKinematic());
    engine.StepFrames(30);
    EXPECT_LT(parts[0]->transform()->position().y, 0.5f);

    puppet->DisableMuscleColliders();
    RaycastHit hit;
    // The ray starts 5 units in front of the part and is aimed at its centre. It would hit the
    // sphere if the collider were still on.
    EXPECT_FALSE(Physics::Raycast(parts[1]->transform()->position() - Vec3(0, 0, 5), {0, 0, 1}, hit, 10));
}

TEST_F(RenderDataTest, CompositeModelsPoseAfterTheirAnimatorsMotion) {
    // Each part names its parent, and an empty name puts it directly under the model. The head is
    // therefore found as "Body/Head" and the legs by their own names.
    auto* model = BuildCompositeModel(
        "Walker",
        {
            {"Body", "", PrimitiveType::Box, {0, 1, 0}, {}, {0.6f, 0.8f, 0.3f}, Color::White(), "body"},
            {"Head",
             "Body",
             PrimitiveType::Sphere,
             {0, 0.7f, 0},
             {},
             {0.5f, 0.5f, 0.5f},
             Color::White(),
             "head"},
            {"LegL",
             "",
             PrimitiveType::Capsule,
             {-0.2f, 0.4f, 0},
             {},
             {0.2f, 0.4f, 0.2f},
             Color::White(),
             "legL"},
            {"LegR",
             "",
             PrimitiveType::Capsule,
             {0.2f, 0.4f, 0},
             {},
             {0.2f, 0.4f, 0.2f},
             Color::White(),
             "legR"},
        });
    ASSERT_NE(model->Find("Body/Head"), nullptr);
    EXPECT_NE(model->Find("LegL")->GetComponent<MeshRenderer>(), nullptr);
    auto ctrl = std::make_shared<AnimatorController>("Walker");
    ctrl->State("Walk", 1, true).Motion("walk");
    auto* anim = model->AddComponent<Animator>();
    anim->set_runtimeAnimatorController(ctrl);
    // Only moves the animator's time on. The legs turn when ApplyPoses runs, so the order of the
    // two calls matters.
    anim->Update(0.25f);  // a quarter step: legs at full swing
    ApplyPoses();
    Vec3 left = model->Find("LegL")->transform()->localEulerAngles();
    Vec3 right = model->Find("LegR")->transform()->localEulerAngles();
    EXPECT_NEAR(left.x, 25, 1e-2f);
    // The legs swing in opposite directions. Euler angles read back between 0 and 360, so -25
    // appears as 335.
    EXPECT_NEAR(right.x, 335, 1e-2f);
    // An empty motion name puts the parts back to the pose they were built in.
    model->GetComponent<ModelPose>()->Apply("", 0);  // rest pose
    EXPECT_NEAR(model->Find("LegL")->transform()->localEulerAngles().x, 0, 1e-3f);
}

TEST_F(RenderDataTest, DrawListCarriesLinesParticlesTrailsAndSkinnedStandIns) {
    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    auto* line = GameObject::Create("Trajectory")->AddComponent<LineRenderer>();
    line->set_positionCount(2);
    auto* fx = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    fx->Emit(3);
    // The trail has had no time to collect points, yet it still gets an item in the list.
    GameObject::Create("Tracer")->AddComponent<TrailRenderer>();
    auto* skin = GameObject::Create("Body")->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = primitives::Get(PrimitiveType::Capsule);
    GameObject::Create("NoMesh")->AddComponent<MeshRenderer>();  // nothing to draw

    std::vector<DrawItem::Kind> kinds;
    for (auto& item : RenderSystem::Get().CollectDrawItems(*cam)) kinds.push_back(item.kind);
    using K = DrawItem::Kind;
    // Particles come last although their object was created second, while the other kinds keep the
    // order of creation. The renderer without a mesh adds nothing.
    EXPECT_EQ(kinds, (std::vector<K>{K::Line, K::Trail, K::Mesh, K::Particles}));

    Mesh baked;
    skin->BakeMesh(baked);
    // Baking fills the caller's mesh with a vertex for each one in the shared mesh.
    EXPECT_EQ(baked.vertices.size(), skin->sharedMesh->vertices.size());
}

// Posing finds the models however they came and went: built switched off, destroyed,
// or after the others.
TEST_F(RenderDataTest, PosingReachesModelsSwitchedOnLaterAndSkipsGoneOnes) {
    auto ctrl = std::make_shared<AnimatorController>("Walker");
    ctrl->State("Walk", 1, true).Motion("walk");
    const std::vector<ModelPart> legs = {
        {"LegL", "", PrimitiveType::Box, {-0.2f, 0.4f, 0}, {}, {0.2f, 0.8f, 0.2f}, Color::White(), "legL"}};
    // Moves the animator to full swing but leaves the leg as built, so a leg that has turned
    // proves that ApplyPoses reached the model.
    auto build = [&](const std::string& name, GameObject* parent) {
        GameObject* m = BuildCompositeModel(name, legs, parent);
        auto* a = m->AddComponent<Animator>();
        a->set_runtimeAnimatorController(ctrl);
        a->Update(0.25f);
        return m;
    };
    auto swing = [](GameObject* m) { return m->Find("LegL")->transform()->localEulerAngles().x; };
    GameObject* off = GameObject::Create("Pool");
    // Switched off before the model is built under it, so that model has not been active by the
    // time of the first posing.
    off->SetActive(false);
    GameObject* pooled = build("Pooled", off);
    GameObject* gone = build("Gone", nullptr);
    GameObject* later = build("Later", nullptr);
    // The model already existed when it is destroyed, so posing has to cope with one that has
    // gone. The one built after it must still be reached.
    Object::Destroy(gone);
    engine.StepFrames(1);
    ApplyPoses();
    // The half degree of tolerance leaves room for the frame stepped since the animator was set.
    EXPECT_NEAR(swing(later), 25, 0.5f);
    EXPECT_NEAR(swing(pooled), 0, 1e-3f);  // switched off: left alone
    off->SetActive(true);
    pooled->GetComponent<Animator>()->Update(0.25f);  // it restarted when switched on
    ApplyPoses();
    EXPECT_NEAR(swing(pooled), 25, 0.5f);
}

// A model poses after the nearest animator on it or above it, as that changes.
TEST_F(RenderDataTest, PosingFollowsTheNearestAnimator) {
    // Both controllers use the same state name and differ only in the motion, so the angle of the
    // arm tells which animator was followed.
    auto controller = [](const char* motion) {
        auto c = std::make_shared<AnimatorController>(motion);
        c->State("Only", 1, true).Motion(motion);
        return c;
    };
    const std::vector<ModelPart> arm = {
        {"ArmR", "", PrimitiveType::Box, {0.4f, 1, 0}, {}, {0.2f, 0.6f, 0.2f}, Color::White(), "armR"}};
    GameObject* rider = GameObject::Create("Rider");
    auto* outer = rider->AddComponent<Animator>();
    outer->set_runtimeAnimatorController(controller("walk"));
    outer->Update(0.25f);  // arm forward by 25
    // Built under the rider and without an animator of its own, so it has to follow the one above
    // it.
    GameObject* model = BuildCompositeModel("Model", arm, rider);
    // Poses before it reads, so each check sees the effect of the change just made.
    auto swing = [&] {
        ApplyPoses();
        return model->Find("ArmR")->transform()->localEulerAngles().x;
    };
    EXPECT_NEAR(swing(), 25, 0.5f);

    auto* own = model->AddComponent<Animator>();
    own->set_runtimeAnimatorController(controller("attack"));
    own->Update(0.1f);  // arm raised by 100 x sin(0.1 pi)
    // 100 x sin(18 degrees) is 30.9. The arm turns the negative way, which reads back as 329.1.
    EXPECT_NEAR(swing(), 360 - 30.9f, 0.5f);

    Object::Destroy(own);
    engine.StepFrames(1);
    // Puts the outer animator back to a quarter of its motion, because the frame needed to remove
    // the inner one may have moved it on.
    outer->Play("Only", 0, 0.25f);
    EXPECT_NEAR(swing(), 25, 0.5f);

    model->SetParent(nullptr);
    // The arm still holds its last pose of 25, so it is set to 0 by hand. If it stays there,
    // ApplyPoses wrote nothing to it.
    model->Find("ArmR")->transform()->set_localEulerAngles({0, 0, 0});
    EXPECT_NEAR(swing(), 0, 1e-3f);  // no animator left: not posed
}

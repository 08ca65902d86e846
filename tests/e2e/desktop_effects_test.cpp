// The game's shader effects on the desktop backend: the quick-buy button's light sweep
// compared between moments of its run, the shine of a placed gun part, an enemy's planar
// shadow that goes when the death flag is set, the outline around its targets and around the
// merge screen's showcase gun, and pictures whose material scrolls or scales their texture.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/lib/App.h"
#include "battle/RenderHelpers.h"
#include "content/art/Art.h"
#include "desktop_window.h"
#include "engine/backends/sdl/DesktopBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "foundation/SaveDataCom.h"
#include "merge/DisplayManager.h"
#include "merge/SetFlowTexMaterial.h"

using namespace eng;
using Shot = desktop_test::Image;
using desktop_test::Area;
using desktop_test::Region;

namespace {

struct DesktopEffectsTest : desktop_test::WindowTest {
    void SetUp() override {
        OpenWindow("fen_desktop_fx", false, [] {
            Resources::ClearCache();
            fen::art::RegisterArt();
        });
    }
    // A picture spanning [x0, x1] x [y0, y1] on a canvas of its own.
    static eng::Image* PictureAt(const std::string& name, float x0, float y0, float x1, float y1) {
        GameObject* canvas = ui::CreateUIObject("Canvas");
        canvas->AddComponent<eng::Canvas>();
        GameObject* go = ui::CreateUIObject(name, canvas);
        auto* rt = ui::RectOf(go);
        rt->set_pivot({0, 0});
        rt->Place({0, 0}, {x0, y0}, {x1 - x0, y1 - y0});
        rt->set_pivot({0, 0});
        rt->set_anchoredPosition({x0, y0});
        return go->AddComponent<eng::Image>();
    }
    // A button picture spanning [x0, x1] x [y0, y1] on a canvas.
    GameObject* Button(float x0, float y0, float x1, float y1) {
        auto* img = PictureAt("Button", x0, y0, x1, y1);
        img->sprite = Resources::Load<Sprite>("Art/ButtonBlue");
        return img->gameObject();
    }
    // Brightness of a region: the mean of its red and green.
    static float Light(const Shot& img, Region r) {
        auto s = desktop_test::Measure(img, r.x, r.y, r.w, r.h);
        return (s.mean[0] + s.mean[1]) / 2;
    }
    // Pixels of the region lit near white (the blue button never is), and their mean column.
    static int Lit(const Shot& img, Region r, float* column = nullptr) {
        int n = 0;
        double sum = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const uint8_t* p = img.at(x, y);
                if (p[0] > 200 && p[1] > 200) ++n, sum += x;
            }
        if (column) *column = n ? static_cast<float>(sum / n) : -1;
        return n;
    }
    // A box of `size` at `at` in one colour.
    static GameObject* Block(const std::string& name, Vec3 at, Vec3 size, Color c,
                             GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->set_localPosition(at);
        go->transform()->set_localScale(size);
        go->AddComponent<MeshFilter>()->sharedMesh = primitives::Get(PrimitiveType::Box);
        auto m = std::make_shared<Material>();
        m->set_color(c);
        go->AddComponent<MeshRenderer>()->set_sharedMaterial(m);
        return go;
    }
    // Pixels darker than the ground by a clear margin.
    static int Dark(const Shot& img, Region r) {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const uint8_t* p = img.at(x, y);
                n += p[0] + p[1] + p[2] < 330;
            }
        return n;
    }
};

TEST_F(DesktopEffectsTest, TheLightSweepCrossesTheButtonDuringItsRun) {
    GameObject* button = Button(60, 500, 660, 700);
    auto* sweep = button->AddComponent<SetFlowTexMaterial>();
    // The first pass starts with the first frame: moveTime 0 to 1 in 1 s, then back.
    const Region face = Area(60, 500, 660, 700), middle = Area(310, 540, 410, 660);
    engine->StepFrames(2);
    Shot before = Shoot("sweep_start.png");
    engine->StepFrames(14);  // a quarter of the way
    Shot early = Shoot("sweep_left.png");
    engine->StepFrames(15);  // half way
    Shot mid = Shoot("sweep_middle.png");
    float earlyColumn = 0, midColumn = 0;
    EXPECT_LT(Lit(before, face), 50) << "the stripes start beyond the left edge";
    EXPECT_GT(Lit(early, face, &earlyColumn), 2000);
    EXPECT_GT(Lit(mid, face, &midColumn), 2000);
    EXPECT_GT(midColumn, earlyColumn + 80) << "the light moves from left to right";
    EXPECT_GT(desktop_test::Differing(early, mid, middle.x, middle.y, middle.w, middle.h), 500);

    // Unaffordable: the sweep is rewound and paused, and the button shows no light.
    sweep->canBuy = false;
    engine->StepFrames(30);
    Shot idle = Shoot("sweep_off.png");
    EXPECT_LT(desktop_test::Differing(before, idle, middle.x, middle.y, middle.w, middle.h), 50);
}

TEST_F(DesktopEffectsTest, ThePartShineLightsTheImageWhileItsTintIsUp) {
    GameObject* part = Button(200, 400, 520, 600);
    auto* img = part->GetComponent<eng::Image>();
    img->material = std::make_shared<Material>("UI/Shine");
    img->material->SetColor("_TintColor", Color::Clear());
    engine->StepFrames(1);
    Shot plain = Shoot("shine_off.png");
    img->material->SetColor("_TintColor", {0.78431374f, 0.78431374f, 0.78431374f, 1});
    engine->StepFrames(1);
    Shot lit = Shoot("shine_on.png");
    const Region r = Area(260, 450, 460, 550);
    EXPECT_GT(Light(lit, r), Light(plain, r) + 60);
}

TEST_F(DesktopEffectsTest, AnEnemyCastsAShadowOnTheGroundUntilItDies) {
    GameObject* cg = GameObject::Create("Main Camera");
    cg->set_tag("MainCamera");
    auto* cam = cg->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.2f, 0.3f, 0.5f, 1};
    cg->transform()->set_position({0, 6, -6});
    cg->transform()->set_eulerAngles({40, 0, 0});
    GameObject* sun = GameObject::Create("Directional light");
    sun->AddComponent<eng::Light>();
    sun->transform()->set_eulerAngles({60, 30, 0});
    Block("Ground", {0, -0.5f, 4}, {30, 1, 30}, {0.6f, 0.7f, 0.4f, 1});
    GameObject* zombie = GameObject::Create("Zombie");
    zombie->transform()->set_position({0, 0, 2});
    Block("Body", {0, 1, 0}, {0.8f, 1.4f, 0.5f}, {0.4f, 0.3f, 0.45f, 1}, zombie);
    Block("Head", {0, 2, 0}, {0.5f, 0.5f, 0.5f}, {0.55f, 0.7f, 0.45f, 1}, zombie);
    render_helpers::CastShadow(*zombie);
    engine->StepFrames(3);
    Shot withShadow = Shoot("shadow_on.png");
    render_helpers::HideShadow(*zombie);
    engine->StepFrames(2);
    Shot dead = Shoot("shadow_off.png");
    // The light falls forward and to the right: the shadow lies on the ground beside and
    // beyond the enemy's feet.
    const Region ground = Area(0, 0, 720, 1180);
    EXPECT_GT(Dark(withShadow, ground), Dark(dead, ground) + 1500) << "the shadow darkens the ground";
    EXPECT_LT(Dark(dead, Area(420, 700, 720, 800)), 50) << "no shadow once dead";
}

// ------------------------------------------------------------------ outline

// A camera looking at a box on a grey field, with the outline effect on it and its extra
// camera (switched off: the effect renders it itself).
struct OutlineScene {
    Camera* camera = nullptr;
    GameObject* target = nullptr;
    DrawOutline3* outline = nullptr;
    Region box{};   // the box's rectangle on the screen, image rows top-down
    int right = 0;  // the first column wholly right of the box

    OutlineScene() {
        GameObject* cg = GameObject::Create("Main Camera");
        cg->set_tag("MainCamera");
        camera = cg->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0.45f, 0.45f, 0.5f, 1};
        cg->transform()->set_position({0, 0, -8});
        target = DesktopEffectsTest::Block("Target", {0, 0, 0}, {2, 3, 0.01f}, {0.7f, 0.2f, 0.2f, 1});
        // The box faces the camera square on: its screen rectangle is its front face's.
        Vec3 lo = camera->WorldToScreenPoint({-1, -1.5f, 0}), hi = camera->WorldToScreenPoint({1, 1.5f, 0});
        box = Area(lo.x, lo.y, hi.x, hi.y);
        right = static_cast<int>(std::ceil(hi.x));
        GameObject* extra = GameObject::Create("OutlineCamera");
        auto* extraCamera = extra->AddComponent<Camera>();
        extraCamera->set_enabled(false);
        outline = cg->AddComponent<DrawOutline3>();
        outline->targetShader = "Outline/Composite";
        outline->drawOccupied = "Outline/Mask";
        outline->additionalCamera = extraCamera;
    }
    void Outline(std::initializer_list<GameObject*> targets) {
        outline->targets = std::make_unique<std::vector<Handle<GameObject>>>();
        for (GameObject* t : targets) outline->targets->emplace_back(t);
    }
};

// Pixels of `r` near `c` (each channel within 40).
int Near(const Shot& img, Region r, Color c) {
    int n = 0;
    for (int y = std::max(0, r.y); y < r.y + r.h && y < img.height; ++y)
        for (int x = std::max(0, r.x); x < r.x + r.w && x < img.width; ++x) {
            const uint8_t* p = img.at(x, y);
            n += std::abs(p[0] - c.r * 255) < 40 && std::abs(p[1] - c.g * 255) < 40 &&
                 std::abs(p[2] - c.b * 255) < 40;
        }
    return n;
}

Region Grown(Region r, int by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

TEST_F(DesktopEffectsTest, TheOutlineRingsItsTargetsOnlyWhileItHasSome) {
    OutlineScene scene;
    const Region box = scene.box;
    ASSERT_GT(box.w, 60);
    ASSERT_GT(box.h, 100);
    const Color green{0, 1, 0, 1};
    engine->StepFrames(2);
    Shot plain = Shoot("outline_none.png");  // no targets array: the image passes through
    EXPECT_EQ(Near(plain, Grown(box, 10), green), 0);

    scene.Outline({scene.target});
    engine->StepFrames(2);
    Shot lined = Shoot("outline_on.png");
    // A band of the default 4 pixels on every side, hugging the box on this tall screen
    // (the mask is drawn wide and only its middle matches the view).
    const Region sides[] = {{box.x - 5, box.y + 20, 5, box.h - 40},
                            {box.x + box.w, box.y + 20, 5, box.h - 40},
                            {box.x + 20, box.y - 5, box.w - 40, 5},
                            {box.x + 20, box.y + box.h, box.w - 40, 5}};
    for (const Region& side : sides)
        EXPECT_GT(Near(lined, side, green), side.w * side.h / 2) << "side at " << side.x << "," << side.y;
    // The box itself and whatever lies beyond the band are drawn as without the outline.
    const Region inside = Grown(box, -3);
    EXPECT_LT(desktop_test::Differing(plain, lined, inside.x, inside.y, inside.w, inside.h), 10);
    EXPECT_EQ(Near(lined, {0, 0, 720, box.y - 10}, green), 0);
    EXPECT_EQ(Near(lined, {0, box.y + box.h + 10, 720, 1280 - box.y - box.h - 10}, green), 0);
    EXPECT_EQ(Near(lined, {0, 0, box.x - 10, 1280}, green), 0);
    EXPECT_EQ(Near(lined, {box.x + box.w + 10, 0, 720 - box.x - box.w - 10, 1280}, green), 0);

    // Targets that are all gone: the mask is empty, and so is the outline.
    GameObject* gone = GameObject::Create("Gone");
    scene.Outline({gone});
    Object::Destroy(gone);
    engine->StepFrames(2);
    Shot empty = Shoot("outline_gone.png");
    EXPECT_EQ(Near(empty, Grown(box, 10), green), 0);
    EXPECT_LT(desktop_test::Differing(plain, empty, 0, 0, 720, 1280), 10);
}

TEST_F(DesktopEffectsTest, TheOutlineTakesItsColourWidthAndIterationsFromTheEffect) {
    OutlineScene scene;
    scene.Outline({scene.target});
    struct Case {
        Color color;
        int width, iterations;
        bool solidToItsEdge;  // more rings soften the outer part
    } cases[] = {{{1, 0, 1, 1}, 3, 1, true}, {{1, 1, 0, 1}, 12, 1, true}, {{0, 1, 1, 1}, 12, 4, false}};
    const Region& box = scene.box;
    const int row = box.y + box.h / 2, edge = scene.right;
    for (const Case& c : cases) {
        scene.outline->outlineColor = c.color;
        scene.outline->outlineWidth = c.width;
        scene.outline->iterations = c.iterations;
        engine->StepFrames(2);
        Shot img = Shoot("outline_" + std::to_string(c.width) + "_" + std::to_string(c.iterations) + ".png");
        // Distance of a pixel's colour from the outline's, and from the grey field's.
        auto from = [&](int x, Color want) {
            const uint8_t* p = img.at(x, row);
            return std::abs(p[0] / 255.0f - want.r) + std::abs(p[1] / 255.0f - want.g) +
                   std::abs(p[2] / 255.0f - want.b);
        };
        const Color field = scene.camera->backgroundColor;
        int reach = 0;  // how far right of the box the colour tints the field, middle row
        for (int x = edge; x < edge + 40; ++x)
            if (from(x, field) > 0.15f) reach = x - edge + 1;
        EXPECT_GE(reach, c.width - 2) << "width " << c.width;
        EXPECT_LE(reach, c.width + 3) << "width " << c.width;
        // (The mask is coarser than the view: the column at the box's edge is half lit.)
        EXPECT_LT(from(edge + 1, c.color), 0.2f) << "the outline's own colour next to the box";
        EXPECT_EQ(from(edge + c.width - 2, c.color) < 0.2f, c.solidToItsEdge) << "width " << c.width;
    }
}

// The merge screen as the game builds it: its gun outlined, then the same frame without.
struct DesktopShowcaseTest : desktop_test::WindowTest {
    void SetUp() override {
        OpenWindow("fen_desktop_showcase", false, [] {
            fen::RegisterGame();
            SaveDataCom record = SaveDataCom::GetDefaultSaveData();
            record.HaveComputeEnterGame = true;
            record.MaxGunLevel = record.SelectGun = 31;
            SaveDataCom::SetInstance(record);
        });
    }
    void TearDown() override {
        WindowTest::TearDown();
        SaveDataCom::ResetInstanceForTests();
    }
};

TEST_F(DesktopShowcaseTest, TheShowcaseGunIsRingedInGoldHuggingItsSilhouetteAndNothingElseChanges) {
    SceneManager::LoadScene("start");
    for (int i = 0; i < 600 && SceneManager::ActiveSceneName() != "demo"; ++i) engine->StepFrames(1);
    ASSERT_EQ(SceneManager::ActiveSceneName(), "demo");
    engine->StepFrames(20);
    auto* showcase = DisplayManager::Instance();
    ASSERT_NE(showcase, nullptr);
    showcase->tween.Kill();  // a still gun, so that two frames show it alike
    auto* outline = GameObject::FindByPath("Main Camera")->GetComponent<DrawOutline3>();
    ASSERT_NE(outline, nullptr);
    engine->StepFrames(2);
    Shot lined = Shoot("showcase_outlined.png");
    outline->targets.reset();
    engine->StepFrames(2);
    Shot plain = Shoot("showcase_plain.png");

    // The gun's rectangle on the screen, from its parts' bounds.
    Camera* cam = Camera::main();
    Vec3 lo(1e9f), hi(-1e9f);
    for (Renderer* r : showcase->gameObject()->GetComponentsInChildren<Renderer>()) {
        const Bounds b = r->bounds();
        for (int k = 0; k < 8; ++k) {
            Vec3 corner{k & 1 ? b.max().x : b.min().x, k & 2 ? b.max().y : b.min().y,
                        k & 4 ? b.max().z : b.min().z};
            Vec3 p = cam->WorldToScreenPoint(corner);
            lo = glm::min(lo, p), hi = glm::max(hi, p);
        }
    }
    const Region box = Area(lo.x, lo.y, hi.x, hi.y);
    ASSERT_GT(box.w, 60);
    const Region around = Grown(box, 40);
    const Color bg = cam->backgroundColor;
    auto isGun = [&](int x, int y) {
        const uint8_t* p = plain.at(x, y);
        return std::abs(p[0] - bg.r * 255) + std::abs(p[1] - bg.g * 255) + std::abs(p[2] - bg.b * 255) > 24;
    };
    auto notGun = [&](int x, int y) { return !isGun(x, y); };
    auto inRing = [&](int x, int y) {
        const uint8_t *a = plain.at(x, y), *b = lined.at(x, y);
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 12;
    };
    // Whether `test` holds for a pixel within `r` of (x, y).
    auto near = [&](int x, int y, int r, auto test) {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (test(x + dx, y + dy)) return true;
        return false;
    };
    int ring = 0, ringOff = 0, ringOnGun = 0, edges = 0, edgesRinged = 0;
    double red = 0, blue = 0;
    for (int y = around.y; y < around.y + around.h; ++y)
        for (int x = around.x; x < around.x + around.w; ++x) {
            if (inRing(x, y)) {
                ++ring;
                red += lined.at(x, y)[0], blue += lined.at(x, y)[2];
                ringOff += !near(x, y, outline->outlineWidth + 2, isGun);
                ringOnGun += !near(x, y, 2, notGun);
            }
            if (isGun(x, y) && near(x, y, 1, notGun)) {
                ++edges;
                edgesRinged += near(x, y, 3, inRing);
            }
        }
    ASSERT_GT(ring, 300) << "no outline around the gun";
    EXPECT_GT(red / ring, blue / ring + 60) << "a warm gold";
    EXPECT_LT(ringOff, ring / 50) << "ring pixels away from the gun: the mask does not line up";
    EXPECT_LT(ringOnGun, ring / 50) << "ring pixels over the gun itself";
    EXPECT_GT(edgesRinged, edges * 8 / 10) << "the ring goes all round the gun";
    EXPECT_EQ(desktop_test::Differing(plain, lined, 0, 0, 720, around.y), 0) << "above the showcase";
    EXPECT_EQ(desktop_test::Differing(plain, lined, 0, around.y + around.h, 720, 1280 - around.y - around.h),
              0)
        << "below the showcase";
}

// ------------------------------------------------------------------ texture offset and scale

// A picture on a canvas with its own sprite: a 64 x 8 strip whose left half is red and right
// half blue; `atlas` puts the strip in the middle of a larger green texture.
struct StripPicture {
    Image* image = nullptr;
    static constexpr float kX0 = 104, kX1 = 616, kY0 = 600, kY1 = 680;  // 512 x 80 canvas pixels

    explicit StripPicture(bool atlas) {
        const int pad = atlas ? 16 : 0, w = 64 + 2 * pad, h = 8 + 2 * pad;
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                bool inStrip = x >= pad && x < pad + 64 && y >= pad && y < pad + 8;
                bool left = x - pad < 32;
                p[0] = inStrip && left ? 255 : 0;
                p[1] = inStrip ? 0 : 255;
                p[2] = inStrip && !left ? 255 : 0;
                p[3] = 255;
            }
        auto sprite = Sprite::Make("Strip", w, h, std::move(rgba));
        sprite->rect = {static_cast<float>(pad), static_cast<float>(pad), 64, 8};
        image = DesktopEffectsTest::PictureAt("Strip", kX0, kY0, kX1, kY1);
        image->sprite = sprite;
    }
    // 'r', 'b' or 'g' (or '?') at a fraction of the picture's width, on its middle row.
    static char ColourAt(const Shot& img, float s) {
        const uint8_t* p =
            img.at(static_cast<int>(kX0 + s * (kX1 - kX0)), static_cast<int>(1280 - (kY0 + kY1) / 2));
        if (p[0] > 200 && p[1] < 60 && p[2] < 60) return 'r';
        if (p[2] > 200 && p[0] < 60 && p[1] < 60) return 'b';
        if (p[1] > 200 && p[0] < 60 && p[2] < 60) return 'g';
        return '?';
    }
};

TEST_F(DesktopEffectsTest, APictureRepeatsItsTextureUnderTheMaterialsOffsetAndScale) {
    struct Case {
        const char* name;
        Vec2 offset, scale;
        bool atlas;
        const char* colours;  // at 0.1, 0.3, 0.6, 0.9 of the width
    } cases[] = {
        {"as drawn", {0, 0}, {1, 1}, false, "rrbb"},
        {"a quarter on", {0.25f, 0}, {1, 1}, false, "rbbr"},  // the left end comes round again
        {"a quarter back", {-0.25f, 0}, {1, 1}, false, "brrb"},
        {"a whole turn", {3, 0}, {1, 1}, false, "rrbb"},
        {"twice over", {0, 0}, {2, 1}, false, "rbrb"},
        {"inside its atlas part", {0.25f, 0}, {1, 1}, true, "rbbr"},  // never the green around it
    };
    for (const Case& c : cases) {
        StripPicture strip(c.atlas);
        auto mat = std::make_shared<Material>("UI/Default");
        mat->set_mainTextureOffset(c.offset);
        mat->set_mainTextureScale(c.scale);
        strip.image->material = mat;
        engine->StepFrames(1);
        Shot img = Shoot(std::string("strip_") + c.name + ".png");
        std::string got;
        for (float s : {0.1f, 0.3f, 0.6f, 0.9f}) got += StripPicture::ColourAt(img, s);
        EXPECT_EQ(got, c.colours) << c.name;
        Object::Destroy(strip.image->gameObject()->parent());
        engine->StepFrames(1);
    }
}

TEST_F(DesktopEffectsTest, AScrollingPictureMovesBetweenMomentsAndOthersStayAsTheyWere) {
    StripPicture scrolled(false);
    auto mat = std::make_shared<Material>("UI/Default");
    scrolled.image->material = mat;
    Button(104, 300, 616, 420);  // a picture without a material
    const Region strip = Area(StripPicture::kX0, StripPicture::kY0, StripPicture::kX1, StripPicture::kY1),
                 button = Area(104, 300, 616, 420);
    engine->StepFrames(1);
    Shot at0 = Shoot("scroll_0.png");
    // As the victory banner's stripes do: the offset moves a little every frame.
    for (int i = 0; i < 20; ++i) {
        mat->set_mainTextureOffset({-0.006f * (i + 1), 0});
        engine->StepFrames(1);
    }
    Shot at20 = Shoot("scroll_20.png");
    EXPECT_GT(desktop_test::Differing(at0, at20, strip.x, strip.y, strip.w, strip.h), 3000);
    EXPECT_EQ(desktop_test::Differing(at0, at20, button.x, button.y, button.w, button.h), 0);
    // The red-blue boundary moved right, by 0.12 of the width.
    EXPECT_EQ(StripPicture::ColourAt(at0, 0.55f), 'b');
    EXPECT_EQ(StripPicture::ColourAt(at20, 0.55f), 'r');
}

}  // namespace

// Real UI objects (canvases, images, texts) drawn by the desktop backend, taps through the
// window reaching buttons, and sound sources playing through the mixer.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "content/art/Art.h"
#include "desktop_window.h"
#include "engine/audio/Audio.h"
#include "engine/backends/sdl/DesktopBackend.h"
#include "engine/backends/sdl/SdlAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/scene3d/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

using namespace eng;
using Shot = desktop_test::Image;

namespace {

struct Region {
    int x, y, w, h;
};
Region Area(float x0, float y0, float x1, float y1) {
    return {int(x0), int(1280 - y1), int(x1 - x0), int(y1 - y0)};
}
int Differing(const Shot& a, const Shot& b, Region r) {
    return desktop_test::Differing(a, b, r.x, r.y, r.w, r.h);
}
desktop_test::Stats Measure(const Shot& img, Region r) {
    return desktop_test::Measure(img, r.x, r.y, r.w, r.h);
}

struct DesktopUiTest : desktop_test::WindowTest {
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        OpenWindow("fen_desktop_ui", true, [] {
            Resources::ClearCache();
            fen::art::RegisterArt();
        });
    }
    GameObject* Canvas(const std::string& name, int order = 0) {
        GameObject* go = ui::CreateUIObject(name);
        go->AddComponent<eng::Canvas>()->sortingOrder = order;
        return go;
    }
    // A UI object whose rectangle spans [x0, x1] x [y0, y1] in canvas pixels.
    GameObject* Place(const std::string& name, GameObject* parent, float x0, float y0, float x1, float y1) {
        GameObject* go = ui::CreateUIObject(name, parent);
        auto* rt = ui::RectOf(go);
        rt->Place({0, 0}, {x0, y0}, {x1 - x0, y1 - y0});
        rt->set_pivot({0, 0});
        rt->set_anchoredPosition({x0, y0});
        return go;
    }
    eng::Image* Picture(GameObject* parent, const std::string& path, float x0, float y0, float x1, float y1) {
        auto* img = Place(path, parent, x0, y0, x1, y1)->AddComponent<eng::Image>();
        img->sprite = Resources::Load<Sprite>(path);
        return img;
    }
    Text* Label(GameObject* parent, const std::string& text, float x0, float y0, float x1, float y1) {
        auto* t = Place("label", parent, x0, y0, x1, y1)->AddComponent<Text>();
        t->set_text(text);
        t->fontSize = 44;
        t->alignment = TextAnchor::MiddleCenter;
        return t;
    }
};

// Pixels in a region close to a colour.
int Near(const Shot& img, Region r, int R, int G, int B, int tolerance = 40) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const uint8_t* p = img.at(x, y);
            n += std::abs(p[0] - R) + std::abs(p[1] - G) + std::abs(p[2] - B) < tolerance;
        }
    return n;
}

}  // namespace

TEST_F(DesktopUiTest, CanvasesImagesAndTextsInBothLanguagesAreDrawnInOrder) {
    GameObject* root = Canvas("Canvas");
    auto* bg = Picture(root, "Art/Panel", 20, 20, 700, 1260);
    bg->type = eng::Image::Type::Sliced;
    Picture(root, "ComResources/Gun/25", 40, 1000, 296, 1256);
    Picture(root, "ComResources/Gun2/25", 420, 1000, 676, 1256);
    auto* bar = Picture(root, "Art/BarFill", 60, 900, 660, 950);
    bar->type = eng::Image::Type::Filled;
    bar->fillMethod = eng::Image::FillMethod::Horizontal;
    bar->set_fillAmount(0.5f);
    Text* english = Label(root, "Level <color=#FF3030>25</color>", 40, 760, 680, 860);
    Text* chinese = Label(root, "第<size=60>25</size>关", 40, 620, 680, 740);
    chinese->font = Resources::Load<Font>("NotoSansHans-Regular");
    // A second canvas above the first covers the lower part.
    GameObject* top = Canvas("Overlay", 5);
    Place("cover", top, 0, 0, 720, 200)->AddComponent<eng::Image>()->set_color({0.1f, 0.6f, 1, 1});

    engine->StepFrames(1);
    Shot a = Shoot("ui_a.png");
    EXPECT_GT(desktop_test::Measure(a, 0, 0, 720, 1280).distinct, 50);
    // Each icon draws its own picture, and the two styles differ.
    EXPECT_GT(Measure(a, Area(40, 1000, 296, 1256)).variance, 300);
    auto left = Measure(a, Area(40, 1000, 296, 1256)), right = Measure(a, Area(420, 1000, 676, 1256));
    EXPECT_GT(std::abs(left.mean[0] - right.mean[0]) + std::abs(left.mean[1] - right.mean[1]), 10);
    // The bar is filled from the left up to half its width.
    EXPECT_GT(Measure(a, Area(80, 910, 340, 940)).mean[1], 130) << "the filled half is green";
    EXPECT_LT(Measure(a, Area(380, 910, 640, 940)).mean[1], 100) << "the empty half shows the panel";
    // Rich text keeps its colours; the Chinese text comes out in glyphs.
    EXPECT_GT(Near(a, Area(40, 760, 680, 860), 255, 48, 48, 90), 100) << "the red run is missing";
    EXPECT_GT(Measure(a, Area(40, 760, 680, 860)).bright, 200);
    EXPECT_GT(Measure(a, Area(40, 620, 680, 740)).bright, 200);
    // The overlay canvas is drawn last.
    EXPECT_GT(Near(a, Area(0, 0, 720, 200), 26, 153, 255, 30), 720 * 200 * 9 / 10);

    chinese->set_text("第<size=60>26</size>关");
    english->set_color({1, 1, 0, 1});
    engine->StepFrames(1);
    Shot b = Shoot("ui_b.png");
    EXPECT_GT(Differing(a, b, Area(40, 620, 680, 740)), 50);
    EXPECT_GT(Differing(a, b, Area(40, 760, 680, 860)), 200);
    EXPECT_EQ(Differing(a, b, Area(40, 1000, 680, 1256)), 0) << "what did not change stays the same";
}

// Laid-out texts are kept from frame to frame; when the glyph atlas fills up and is emptied,
// a kept text must be laid out again rather than read glyphs that are no longer there.
TEST_F(DesktopUiTest, AKeptTextIsDrawnRightAfterTheGlyphAtlasIsEmptied) {
    GameObject* root = Canvas("Canvas");
    Label(root, "Level 25 ok", 40, 1100, 680, 1200);
    // Forty large Chinese glyphs take most of the atlas, forty others more than is left.
    auto glyphs = [](uint32_t first) {
        std::string out;
        for (uint32_t cp = first; cp < first + 40 * 3; cp += 3)
            out += {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
        return out;
    };
    Text* big = Label(root, glyphs(0x5000), 0, 0, 720, 1000);
    big->font = Resources::Load<Font>("NotoSansHans-Regular");
    big->fontSize = 200;
    big->set_color({1, 1, 1, 0});  // laid out, never seen
    engine->StepFrames(1);
    Shot before = Shoot("kept_before.png");
    EXPECT_GT(Measure(before, Area(40, 1100, 680, 1200)).bright, 200);

    big->set_text(glyphs(0x6000));  // the atlas runs out while these are laid out
    engine->StepFrames(2);
    Shot after = Shoot("kept_after.png");
    EXPECT_EQ(Differing(before, after, Area(40, 1100, 680, 1200)), 0);
}

TEST_F(DesktopUiTest, TheLessonOverlayDarkensAllButItsHole) {
    GameObject* root = Canvas("Canvas");
    Place("under", root, 0, 0, 720, 1280)->AddComponent<eng::Image>()->set_color({1, 0, 0, 1});
    auto* overlay = Place("overlay", root, 0, 0, 720, 1280)->AddComponent<eng::Image>();
    overlay->set_color({0, 0, 0, 0.9f});
    overlay->material = std::make_shared<Material>("UI/Guide");
    overlay->material->SetFloat("_Silder", 100);
    overlay->material->SetVector("_Center", {-160, 240, 0, 0});  // pixels from the screen's middle
    engine->StepFrames(1);
    Shot img = Shoot("hole.png");
    // The hole's centre is canvas (200, 880); the red below shows there, dimmed elsewhere.
    EXPECT_GT(Measure(img, Area(180, 860, 220, 900)).mean[0], 240);
    EXPECT_LT(Measure(img, Area(180, 600, 220, 640)).mean[0], 40);
    EXPECT_LT(Measure(img, Area(520, 860, 560, 900)).mean[0], 40);
    // The hole closes with its radius.
    overlay->material->SetFloat("_Silder", 0);
    engine->StepFrames(1);
    EXPECT_LT(Measure(Shoot("closed.png"), Area(180, 860, 220, 900)).mean[0], 40);
}

TEST_F(DesktopUiTest, AClickInTheWindowPressesTheButtonUnderIt) {
    GameObject* root = Canvas("Canvas");
    auto* img = Picture(root, "Art/ButtonGreen", 400, 100, 700, 300);
    int clicks = 0;
    img->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    engine->StepFrames(1);
    // Canvas (550, 200) is window (275, 540) at half size, top-left origin.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 275;
        e.button.y = 540;
        SDL_PushEvent(&e);
        engine->StepFrames(1);
    }
    EXPECT_EQ(clicks, 1);
    // A click elsewhere does nothing.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 40;
        e.button.y = 540;
        SDL_PushEvent(&e);
        engine->StepFrames(1);
    }
    EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopUiTest, SourcesPlayThroughTheMixerAndKeepTheirPlayheads) {
    auto* device = dynamic_cast<sdl::SdlAudioDevice*>(&Audio::device());
    ASSERT_TRUE(device) << "the desktop backend installs the mixer as the audio device";
    if (device->silent()) GTEST_SKIP() << "no dummy audio driver";
    auto* go = GameObject::Create("speaker");
    auto* src = go->AddComponent<AudioSource>();
    src->clip = Resources::Load<AudioClip>("ComResources/Audio/Click");
    ASSERT_TRUE(src->clip);
    src->Play();
    engine->StepFrames(1);
    EXPECT_TRUE(src->isPlaying());
    engine->StepFrames(10);  // longer than the click
    EXPECT_FALSE(src->isPlaying());

    src->clip = Resources::Load<AudioClip>("ComResources/Audio/Drop");
    src->Play();
    src->set_loop(true);  // switched on after the start: keeps going past its end
    engine->StepFrames(30);
    EXPECT_TRUE(src->isPlaying());
    src->set_loop(false);
    engine->StepFrames(30);
    EXPECT_FALSE(src->isPlaying());
    src->PlayOneShot(Resources::Load<AudioClip>("ComResources/Audio/Click"));
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}

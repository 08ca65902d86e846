/*
 * Builds one scene that displays the generated icons, models and interface pieces, one page at a
 * time. The page number lives in g_page: SetGalleryPage writes it, and BuildGallery, the builder
 * registered for the scene, reads it to pick a page function. The page functions lay out their
 * content in a 720 by 1280 space with y growing upwards, through the small helpers Place, Picture
 * and Label. The driver command checks its argument and stores the page before it loads the scene,
 * because the builder reads the number while it runs.
 */
#include "content/art/Gallery.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "content/art/Art.h"
#include "content/art/Guns.h"
#include "content/art/Models.h"
#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/ParticleSystem.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace fen::art {

namespace {

using eng::Vec3;
// Read at build time, so changing it does nothing to a page already on screen.
int g_page = 0;

// (x0, y0) is the lower left corner. The pivot moves to that corner after rt->Place, so
// anchoredPosition is written again to hold for the new pivot.
eng::GameObject* Place(const std::string& name, eng::GameObject* parent, float x0, float y0, float w,
                       float h) {
    eng::GameObject* go = eng::ui::CreateUIObject(name, parent);
    auto* rt = eng::ui::RectOf(go);
    rt->Place({0, 0}, {x0, y0}, {w, h});
    rt->set_pivot({0, 0});
    rt->set_anchoredPosition({x0, y0});
    return go;
}

eng::Image* Picture(eng::GameObject* parent, const std::string& path, float x, float y, float w, float h) {
    auto* img = Place(path, parent, x, y, w, h)->AddComponent<eng::Image>();
    img->sprite = eng::Resources::Load<eng::Sprite>(path);
    // Callers that stretch a picture, such as the page panel and the button, must switch this off
    // again.
    img->preserveAspect = true;
    return img;
}

eng::Text* Label(eng::GameObject* parent, const std::string& name, const std::string& text, float x, float y,
                 float w, float h, int size, bool chinese) {
    auto* t = Place(name, parent, x, y, w, h)->AddComponent<eng::Text>();
    t->set_text(text);
    t->fontSize = size;
    t->alignment = eng::TextAnchor::MiddleCenter;
    // Other labels keep the font a new Text starts with.
    if (chinese) t->font = eng::Resources::Load<eng::Font>("NotoSansHans-Regular");
    return t;
}

// The main camera over the page's background colour, and a sun from `sun`.
eng::Camera* CameraAndLight(Vec3 sun) {
    eng::GameObject* camGo = eng::GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    auto* cam = camGo->AddComponent<eng::Camera>();
    cam->clearFlags = eng::CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.16f, 0.2f, 0.28f, 1};
    eng::GameObject* lightGo = eng::GameObject::Create("Directional light");
    lightGo->AddComponent<eng::Light>()->intensity = 1.2f;
    lightGo->transform()->set_eulerAngles(sun);
    return cam;
}

// The models: every zombie kind in front, the boss and the creatures behind.
void BuildModels() {
    eng::Camera* cam = CameraAndLight({50, -30, 0});
    cam->transform()->set_position({0, 6, -15});
    cam->transform()->LookAt({0, 1.8f, 2});

    const char* kinds[] = {"Normal_Walk_Zombie", "Normal_Run_Zombie", "Crawl_Normal_Zombie",
                           "Shield_Zombie",      "FallZombie",        "FlyZombie",
                           "JumpZombie",         "Crawl_Run_Zombie"};
    const char* colors[] = {"white", "green", "blue", "purple", "orange", "gold", "white", "green"};
    // Two rows of four: i = 5 gives x = -2.7 + 1 * 1.8 = -0.9 and z = -1. kinds and colors are
    // read by the same index, so a new kind needs a colour beside it and a higher loop bound.
    for (int i = 0; i < 8; ++i) {
        auto* z = eng::BuildCompositeModel(kinds[i], ZombieParts(kinds[i], TableColor(colors[i])));
        z->transform()->set_position({-2.7f + (i % 4) * 1.8f, 0, i < 4 ? -4.0f : -1.0f});
        z->transform()->set_eulerAngles({0, 180, 0});  // facing the camera
    }
    auto* boss = eng::BuildCompositeModel("Boss", BossParts(TableColor("orange")));
    boss->transform()->set_position({-3.0f, 0, 3.5f});
    boss->transform()->set_eulerAngles({0, 180, 0});
    const char* creatures[] = {"Spider", "Bat", "Wolf", "地龙", "Dragon"};
    // One spot per creature, in the same order. Larger z is farther from the camera at z = -15, so
    // the Dragon stands farthest back.
    const Vec3 at[] = {{-0.6f, 0, 2}, {0.9f, 0, 2}, {2.6f, 0, 2}, {1.0f, 0, 5}, {-0.5f, 0, 10}};
    for (int i = 0; i < 5; ++i) {
        auto* c = eng::BuildCompositeModel(creatures[i], CreatureParts(creatures[i]));
        c->transform()->set_position(at[i]);
        c->transform()->set_eulerAngles({0, 200, 0});
    }
    auto* sparks = eng::GameObject::Create("Sparks")->AddComponent<eng::ParticleSystem>();
    sparks->transform()->set_position({3.0f, 0.2f, 5});
    // Turns local +z to point straight up.
    sparks->transform()->set_eulerAngles({-90, 0, 0});
    sparks->startColor = {1, 0.8f, 0.3f, 1};
    sparks->emissionRate = 60;
    sparks->startSize = 0.25f;
    // A burst at once, so the page has particles before the emission rate has had time to supply
    // them.
    sparks->Emit(40);
}

eng::GameObject* Canvas() {
    eng::GameObject* canvas = eng::ui::CreateUIObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    return canvas;
}

void Titles(eng::GameObject* canvas, const std::string& english, const std::string& chinese) {
    // Two labels, because a Text has one font and just the Chinese title asks for another.
    Label(canvas, "Title", "Fenrally <color=#F2C94C>" + english + "</color>", 0, 1180, 720, 80, 48, false);
    Label(canvas, "TitleZh", chinese, 0, 1110, 720, 70, 44, true);
}

// Where unit `level` sits on the pages of all fifty: seven across, eight rows down.
eng::Vec2 UnitCell(int level) {
    // Levels count from 1. Level 9 gives i = 8, column 1 and row 1, so (110, 864); level 50 starts
    // the eighth row at (10, 108). The division i / 7 has to stay in integers, or the rows would
    // slope.
    int i = level - 1;
    return {10 + (i % 7) * 100.0f, 990 - (i / 7) * 126.0f};
}

// Every unit of one variant, with its level and kind under it.
void BuildUnits(bool variantC) {
    eng::GameObject* canvas = Canvas();
    auto* bg = Picture(canvas, "Art/Panel", 0, 0, 720, 1280);
    bg->type = eng::Image::Type::Sliced;
    // Keeping the aspect would stop the panel from stretching freely to 720 by 1280.
    bg->preserveAspect = false;
    Titles(canvas, variantC ? "units C" : "units A", variantC ? "全部五十把枪 C" : "全部五十把枪 A");
    for (int level = 1; level <= kLevels; ++level) {
        eng::Vec2 at = UnitCell(level);
        std::string path =
            std::string(variantC ? "ComResources/Gun/" : "ComResources/Gun2/") + std::to_string(level);
        // The 88 wide icon with 6 on both sides fills the 100 wide cell. It starts at 32, right
        // above the name, and ends at 120 of the 126 row height.
        Picture(canvas, path, at.x + 6, at.y + 32, 88, 88);
        Label(canvas, "Name" + std::to_string(level),
              std::to_string(level) + " " + KindName(KindOf(level, variantC)), at.x, at.y, 100, 32, 12,
              false);
    }
}

// Every showcase model of variant "A", turned to show its right side, on the same grid.
void BuildGunModels() {
    eng::Camera* cam = CameraAndLight({40, -30, 0});
    cam->orthographic = true;
    cam->orthographicSize = 6.4f;  // 100 screen pixels to the unit
    // Centring the view on (3.6, 6.4) puts world (0, 0) at the lower left corner of the page, so
    // canvas positions divided by 100 are world positions.
    cam->transform()->set_position({3.6f, 6.4f, -10});
    eng::GameObject* canvas = Canvas();
    Titles(canvas, "gun models", "展示模型");
    for (int level = 1; level <= kLevels; ++level) {
        eng::Vec2 at = UnitCell(level);
        GunModel model = GunModelOf(level, false);
        auto* g = eng::BuildCompositeModel("Gun" + std::to_string(level), model.parts);
        // The middle of the icon area in the cell: 50 is half the cell width, 76 is the name's 32
        // plus half of 88. Level 1 at (10, 990) lands on (0.6, 10.66).
        g->transform()->set_position({(at.x + 50) / 100, (at.y + 76) / 100, 0});
        g->transform()->set_eulerAngles({15, 70, 0});
        g->transform()->set_localScale(eng::Vec3(0.8f));
        Label(canvas, "Name" + std::to_string(level),
              std::to_string(level) + " " + KindName(KindOf(level, false)), at.x, at.y, 100, 32, 12, false);
    }
}

// The gift boxes and the interface pieces.
void BuildPieces() {
    eng::GameObject* canvas = Canvas();
    auto* bg = Picture(canvas, "Art/Panel", 0, 0, 720, 1280);
    bg->type = eng::Image::Type::Sliced;
    bg->preserveAspect = false;
    Titles(canvas, "art", "美术图鉴");
    for (int kind = 1; kind <= 5; ++kind)
        Picture(canvas, "ComResources/2DPrefabs/Box" + std::to_string(kind), 40 + (kind - 1) * 130.0f, 900,
                120, 120);
    const auto& names = NamedPictures();
    // Six to a row, downwards from y = 760. The sixth row sits at 220; a seventh would sit at 112,
    // level with the button that spans 60 to 170, so the layout holds 36 names.
    for (size_t i = 0; i < names.size(); ++i)
        Picture(canvas, "Art/" + names[i], 40 + (i % 6) * 108.0f, 760 - (i / 6) * 108.0f, 88, 88);
    auto* button = Picture(canvas, "Art/ButtonGreen", 200, 60, 320, 110);
    button->type = eng::Image::Type::Sliced;
    button->preserveAspect = false;
    Label(button->gameObject(), "Label", "Back 返回", 0, 0, 320, 100, 36, true);
}

void BuildGallery() {
    switch (g_page) {
        case 0:
            BuildUnits(false);
            break;
        case 1:
            BuildUnits(true);
            break;
        case 2: {
            BuildModels();
            Titles(Canvas(), "models", "僵尸与武器");
            break;
        }
        case 3:
            BuildGunModels();
            break;
        // Page 4. A new page needs its own case here and a larger kGalleryPages, since
        // SetGalleryPage clamps to that count.
        default:
            BuildPieces();
            break;
    }
}

}  // namespace

void SetGalleryPage(int page) { g_page = std::clamp(page, 0, kGalleryPages - 1); }

void RegisterGallery() {
    eng::SceneManager::Register(kGalleryScene, BuildGallery);
    eng::Automation::AddCommand(
        "gallery", [](const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
            // Without an argument the command shows page 0, not the page last shown.
            int page = 0;
            if (!args.empty()) {
                const std::string& a = args[0];
                auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), page);
                // from_chars stops at the first character it can't use, so "2x" parses as 2;
                // comparing end with the end of the text rejects it. An empty text or a number too
                // big for int is caught through ec. On rejection g_page keeps its value.
                if (ec != std::errc() || end != a.data() + a.size() || page < 0 || page >= kGalleryPages) {
                    error = "gallery takes a page from 0 to " + std::to_string(kGalleryPages - 1) +
                            ", not \"" + a + "\"";
                    return false;
                }
            }
            SetGalleryPage(page);
            eng::SceneManager::LoadScene(kGalleryScene);
            answer["scene"] = kGalleryScene;
            answer["page"] = page;
            return true;
        });
}

}  // namespace fen::art

// The battle's effect templates and the pieces a battle scene gets from them: the floating
// damage number's frame and its image digits, the coin-burst effect, and the gun-assembly
// panel of bonus levels with its two gun sets.
#include "content/templates/BattleEffects.h"

#include <string>
#include <vector>

#include "battle/GunAssembly.h"
#include "battle/ShootText.h"
#include "content/UiParts.h"
#include "enemies/ZombieBase.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Automation.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace fen::content {
namespace {

using eng::Color;
using eng::GameObject;
using eng::Vec2;

// ------------------------------------------------------------------ damage numbers

GameObject* BuildShootTextFrame(GameObject* parent) {
    GameObject* frame = UI("ShootText_Pure", parent, {0.5f, 0.5f}, {0, 0}, {240, 90});
    // The number floats over the battle, so it must not catch touches meant for aiming.
    frame->AddComponent<eng::CanvasGroup>()->blocksRaycasts = false;
    auto* row = frame->AddComponent<eng::HorizontalLayoutGroup>();
    // With no spacing, the gap between characters comes from the cell sizes in BuildGlyph alone.
    row->spacing = 0;
    auto* animator = frame->AddComponent<eng::Animator>();
    animator->set_runtimeAnimatorController(
        eng::Resources::Load<eng::AnimatorController>("AniController/ShootText"));
    frame->AddComponent<ShootTextComponent>();
    return frame;
}

// One character of a number: its picture is the glyph, outlined so it reads over any scene.
GameObject* BuildGlyph(GameObject* parent, const std::string& name, const std::string& glyph, bool burst) {
    // Wide enough that the digits stand apart even while the number shrinks as it fades.
    const Vec2 size = burst ? Vec2(54, 72) : Vec2(42, 56);
    // Cell width limits how many characters fit the 240-wide frame at full scale: four burst cells
    // take 216 and five take 270, while five normal cells take 210.
    GameObject* cell = UI(name, parent, {0.5f, 0.5f}, {0, 0}, size);
    eng::Text* text = Label(cell, "Text", {0.5f, 0.5f}, {0, 0}, size, burst ? 64 : 48, glyph);
    text->fontStyle = eng::FontStyle::Bold;
    auto* outline = text->gameObject()->AddComponent<eng::Shadow>();
    outline->effectColor = Color(0, 0, 0, 0.85f);
    outline->effectDistance = {3, -3};
    return cell;
}

// Registers 25 templates for damage numbers: the frame, and for each of the two styles ten digits,
// a plus and a minus. Names are put together from style and character, as in
// "Prefabs/Burst_NumberImage_7" or "Prefabs/Normal_operator_plus", so a change to a style or
// postfix here must be matched wherever the paths are built.
void RegisterShootText() {
    eng::AnimatorController::Register("ShootText", [] {
        auto c = std::make_shared<eng::AnimatorController>("ShootText");
        // The integer picks the animation from whichever state is current: 1 goes to Normal, 2 to
        // Burst. No transition leads back to Idle.
        c->Int("state");
        c->State("Idle", 1);
        c->State("Normal", 0.3f);
        c->State("Burst", 0.3f);
        c->AnyState("Normal").When("state", eng::ConditionMode::Equals, 1);
        c->AnyState("Burst").When("state", eng::ConditionMode::Equals, 2);
        return c;
    });
    eng::Resources::RegisterTemplate("Prefabs/ShootText_Pure", BuildShootTextFrame);
    for (const char* style : {"Normal", "Burst"}) {
        const bool burst = std::string(style) == "Burst";
        for (int d = 0; d <= 9; ++d) {
            std::string name = std::string(style) + "_NumberImage_" + std::to_string(d);
            // Captured by value because the template is built long after this loop's locals are
            // gone.
            eng::Resources::RegisterTemplate("Prefabs/" + name, [name, d, burst](GameObject* p) {
                return BuildGlyph(p, name, std::to_string(d), burst);
            });
        }
        for (auto [postfix, glyph] : {std::pair{"_operator_plus", "+"}, {"_operator_minus", "-"}}) {
            std::string name = std::string(style) + postfix;
            // The init capture copies the glyph into a string the lambda owns; before C++20 a
            // structured binding could not be captured by name.
            eng::Resources::RegisterTemplate("Prefabs/" + name,
                                             [name, g = std::string(glyph), burst](GameObject* p) {
                                                 return BuildGlyph(p, name, g, burst);
                                             });
        }
    }
    // The flash where a battle coin vanishes; back to the pool by its own clock.
    eng::Resources::RegisterTemplate("Prefabs/金币结算",
                                     [](GameObject* p) { return GameObject::Create("金币结算", p); });
}

// ------------------------------------------------------------------ gun assembly

struct PartSpec {
    // Becomes the part's object name, and is what another part's `onto` is matched against, so it
    // must be unique within a set.
    const char* name;
    Vec2 home;  // loose position, from the set's middle
    // Also the size of the ghost that marks the drop place.
    Vec2 size;
    Color color;
    const char* onto;  // the receiving part ("" for the base)
    // Chosen so that the parts touch: the ak Stock is 170 wide and sits at -245, so its right edge
    // is at -160, exactly the left edge of the 320-wide Body.
    Vec2 place;        // the drop place, from the receiving part's middle
};

// Each set: the base first, then parts in the order they may be placed; a part listed as
// receiving must be complete before it goes on.
const std::vector<PartSpec>& SetParts(const std::string& set) {
    static const std::vector<PartSpec> dg = {
        {"Body", {0, 60}, {300, 96}, {0.3f, 0.32f, 0.36f, 1}, "", {0, 0}},
        {"Barrel", {-210, -260}, {230, 34}, {0.18f, 0.18f, 0.2f, 1}, "Body", {262, 18}},
        {"Scope", {210, -260}, {150, 40}, {0.12f, 0.35f, 0.45f, 1}, "Barrel", {0, 40}},
        {"Grip", {0, -380}, {64, 110}, {0.45f, 0.3f, 0.18f, 1}, "Body", {-70, -100}},
    };
    static const std::vector<PartSpec> ak = {
        {"Body", {0, 60}, {320, 90}, {0.35f, 0.3f, 0.25f, 1}, "", {0, 0}},
        {"Stock", {-220, -260}, {170, 70}, {0.55f, 0.35f, 0.2f, 1}, "Body", {-245, -6}},
        {"Barrel", {200, -260}, {220, 30}, {0.2f, 0.2f, 0.22f, 1}, "Body", {270, 20}},
        {"Mag", {0, -380}, {56, 120}, {0.25f, 0.22f, 0.2f, 1}, "Body", {50, -105}},
    };
    // Every name other than "dg" gets the ak parts.
    return set == "dg" ? dg : ak;
}

// Works in two passes: all the loose parts first, then the drop places, since a place is a child
// of its receiving part and links two parts that must both exist. `name` both names the set's
// object and selects its table.
GameObject* BuildSet(GameObject* bg, const std::string& name) {
    GameObject* set = UI(name, bg, {0.5f, 0.5f}, {0, 0}, {640, 900});
    auto shine = std::make_shared<eng::Material>("UI/Shine");
    shine->name = "GunPartShine";
    // One material is shared by every part of the set, so a colour set on it shows on all of them;
    // it starts fully transparent.
    shine->SetColor(gun_assembly::kShineProperty, Color::Clear());
    const auto& parts = SetParts(name);
    std::vector<GameObject*> made;
    for (const PartSpec& p : parts) {
        GameObject* part = UI(p.name, set, {0.5f, 0.5f}, p.home, p.size);
        Picture(part, "Panel", p.color, true);
        part->AddComponent<testdrag>()->shineMat = shine;
        // Kept in table order, so made[i] is the object for parts[i] in the second pass.
        made.push_back(part);
    }
    auto find = [&](const std::string& n) -> GameObject* {
        for (GameObject* g : made)
            if (g->name() == n) return g;
        return nullptr;
    };
    // Starts at 1 because the base has no receiving part. A part whose `onto` matches no name is
    // skipped and stays without a drop place.
    for (size_t i = 1; i < parts.size(); ++i) {
        const PartSpec& p = parts[i];
        GameObject* receiver = find(p.onto);
        if (!receiver) continue;
        // As a child of the receiver, the place moves along when that part is dragged.
        GameObject* place = UI(std::string("Place_") + p.name, receiver, {0.5f, 0.5f}, p.place, p.size);
        // A faint ghost of the part; it ignores touches so that it cannot take the drag from the
        // parts.
        Picture(place, "Panel", Color(1, 1, 1, 0.18f), false);
        place->set_layer(eng::Layers::IgnoreRaycast);
        // The box reaches 20 units past the ghost on each side, which makes the drop forgiving:
        // the 150 by 40 Scope gets a 190 by 80 target.
        place->AddComponent<eng::BoxCollider>()->set_size({p.size.x + 40, p.size.y + 40, 1});
        GameObject* way = UI("Way", place, {0.5f, 0.5f}, {0, 70}, {4, 4});
        auto* drop = place->AddComponent<testdrop>();
        // Order matters: first the point 70 units above the place, then the place itself.
        drop->waytrans = {way->transform(), place->transform()};
        auto* drag = made[i]->GetComponent<testdrag>();
        drag->canCompose = place;
        // The link runs both ways: the part knows its place, and the receiver lists the parts it
        // needs. In dg, Body lists Barrel and Grip, while Barrel lists Scope.
        receiver->GetComponent<testdrag>()->needCompose.emplace_back(made[i]);
    }
    return set;
}

// `hit PATH|nearest DAMAGE [head]`: a shot's hit on an enemy, for scripts and tests that
// need a hit without aiming a gun.
void InstallHitCommand() {
    // Makes a repeated registration harmless: the command is added once.
    if (eng::Automation::FindCommand("hit")) return;
    eng::Automation::AddCommand(
        "hit", [](const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
            if (args.size() < 2) {
                error = "hit needs PATH (or nearest) and DAMAGE";
                return false;
            }
            float damage = 0;
            try {
                // std::stof throws on text that is no number and on values out of a float's range;
                // both end in the error below instead of leaving the command.
                damage = std::stof(args[1]);
            } catch (const std::exception&) {
                error = "hit: DAMAGE must be a number";
                return false;
            }
            const bool head = args.size() > 2 && args[2] == "head";
            ZombieBase* enemy = nullptr;
            // Measures from the main camera and passes over dead enemies. Without a camera nothing
            // is picked, and the command fails with the error below.
            if (args[0] == "nearest") {
                eng::Camera* cam = eng::Camera::main();
                float best = 1e30f;
                for (ZombieBase* z : GameObject::FindObjectsOfType<ZombieBase>()) {
                    if (z->dead() || !cam) continue;
                    float d = glm::length(z->transform()->position() - cam->transform()->position());
                    if (d < best) best = d, enemy = z;
                }
            } else if (GameObject* go = GameObject::FindByPath(args[0])) {
                // The behaviour may sit on a child, as with the lesson zombie's "Controller", so
                // the path can name the enemy's root.
                enemy = go->GetComponentInChildren<ZombieBase>();
            }
            if (!enemy) {
                error = "hit: no live enemy at " + args[0];
                return false;
            }
            enemy->Hit(damage, head);
            answer["path"] = enemy->gameObject()->Path();
            // Read after the hit, so a script sees the health as the hit left it.
            answer["hp"] = enemy->Info.m_hp;
            return true;
        });
}

}  // namespace

// Must run before a battle asks for these templates, which are only built when instantiated.
void RegisterBattleEffects() {
    RegisterShootText();
    InstallHitCommand();
}

GameObject* AddGunAssemblyPanel(GameObject* hudCanvas) {
    GameObject* panel = eng::ui::CreateUIObject("ComposeGunPanel", hudCanvas);
    eng::ui::RectOf(panel)->Stretch();
    // No art, just a dark sheet over the whole canvas; it takes touches, so the HUD below gets
    // none while the panel is up.
    Picture(panel, "", Color(0, 0, 0, 0.72f), true);
    panel->AddComponent<eng::CanvasGroup>();
    Label(panel, "Title", {0.5f, 1}, {0, -190}, {660, 80}, 46, "ASSEMBLE YOUR GUN",
          Color(1, 0.85f, 0.25f, 1));
    Label(panel, "Hint", {0.5f, 1}, {0, -250}, {660, 50}, 26, "Drag each part onto its place");
    GameObject* bg = UI("BG", panel, {0.5f, 0.5f}, {0, -40}, {640, 900});
    // Both sets are built at the same spot and left switched on here; dg is the first child of BG
    // and ak the second.
    BuildSet(bg, "dg");
    BuildSet(bg, "ak");
    panel->AddComponent<ComposeGunOpening>()->BG = bg;
    return panel;
}

}  // namespace fen::content

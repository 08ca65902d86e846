#include "content/templates/Bosses.h"

#include <memory>

#include "content/UiParts.h"
#include "content/art/Models.h"
#include "enemies/Boss_Base_Zombie.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

namespace fen::content {
namespace {

using eng::GameObject;
using eng::Vec3;

constexpr const char* kBossController = "Boss_Zombie_Controller";

struct BossLook {
    const char* model;  // template and book name
    eng::Color clothes;
    float scale;
};

// One look per boss kind, in the order of BossKinds().
const BossLook kBossLooks[] = {
    {"ArmourOrcish", {0.35f, 0.45f, 0.3f, 1}, 1.15f},  {"BarbarianGiant", {0.55f, 0.35f, 0.2f, 1}, 1.3f},
    {"Butcher", {0.6f, 0.15f, 0.15f, 1}, 1.2f},        {"Dwarf", {0.45f, 0.3f, 0.55f, 1}, 0.95f},
    {"ElementalGolem", {0.2f, 0.5f, 0.7f, 1}, 1.35f},  {"FortGolem", {0.5f, 0.5f, 0.5f, 1}, 1.4f},
    {"MechanicalGolem", {0.6f, 0.55f, 0.3f, 1}, 1.3f}, {"MutantGuy", {0.3f, 0.6f, 0.25f, 1}, 1.15f},
    {"Orcish", {0.25f, 0.4f, 0.2f, 1}, 1.1f},          {"Pigman", {0.85f, 0.55f, 0.6f, 1}, 1.1f},
    {"RedDemon", {0.75f, 0.1f, 0.1f, 1}, 1.25f},       {"Slayer", {0.15f, 0.15f, 0.2f, 1}, 1.2f},
};

std::shared_ptr<eng::AnimatorController> BossController() {
    auto c = std::make_shared<eng::AnimatorController>(kBossController);
    for (const char* t : {"Attack", "Hurt", "Provocative", "Death", "Idle"}) c->Trigger(t);
    c->Bool("Run");
    for (const char* f : {"AtkRandom", "RamdonSuffer", "RandomProvocative"}) c->Float(f);
    c->State("Idle", 1.2f, true).Motion("idle");
    c->State("Run", 1.0f, true).Motion("walk");
    // The blow lands half-way through the swing.
    c->State("Attack", 1.2f).Motion("attack").Event(0.5f, "NewHitPlayerShakeCameraEvent");
    c->State("Suffer", 0.5f).Motion("hit");
    c->State("Provocative", 1.5f).Motion("hit");
    c->State("Death", 1.5f).Motion("die");
    c->SetEntry("Idle");
    c->AnyState("Death").When("Death");
    c->AnyState("Attack").When("Attack");
    c->AnyState("Suffer").When("Hurt");
    c->AnyState("Provocative").When("Provocative");
    c->AnyState("Idle").When("Idle");
    c->Transition("Idle", "Run").When("Run");
    c->Transition("Run", "Idle").When("Run", eng::ConditionMode::IfNot);
    for (const char* s : {"Attack", "Suffer", "Provocative"}) c->Transition(s, "Idle").ExitTime(1);
    return c;
}

// The world-space info canvas of a creature or boss: health bar and level text under
// "ZombieInfo" (shown by hits), and the anchor of the HUD's off-screen arrow.
GameObject* InfoCanvas(GameObject* root, float height) {
    GameObject* canvasObject = eng::ui::CreateUIObject("Canvas", root);
    auto* canvas = canvasObject->AddComponent<eng::Canvas>();
    canvas->renderMode = eng::RenderMode::WorldSpace;
    eng::ui::RectOf(canvasObject)->Place({0.5f, 0.5f}, {0, 0}, {240, 60});
    canvasObject->transform()->set_localPosition({0, height, 0});
    canvasObject->transform()->set_localScale({0.01f, 0.01f, 0.01f});
    GameObject* info = UI("ZombieInfo", canvasObject, {0.5f, 0.5f}, {0, 0}, {240, 60});
    GameObject* bg = UI("background", info, {0.5f, 0.5f}, {0, -10}, {220, 24});
    Picture(bg, "", eng::Color(0.1f, 0.05f, 0.05f, 0.85f), false);
    GameObject* sliderObject = UI("Slider", bg, {0.5f, 0.5f}, {0, 0}, {214, 18});
    GameObject* fill = UI("Fill", sliderObject, {0, 0.5f}, {0, 0}, {214, 18});
    Picture(fill, "", eng::Color(0.85f, 0.1f, 0.1f, 1), false);
    auto* slider = sliderObject->AddComponent<eng::Slider>();
    slider->fillRect = eng::ui::RectOf(fill);
    slider->set_value(1);
    Label(info, "Level", {0.5f, 0.5f}, {0, 18}, {220, 28}, 22, "BOSS");
    info->SetActive(false);
    GameObject* arrow = UI("Arrow", canvasObject, {0.5f, 0.5f}, {0, 40}, {30, 30});
    Picture(arrow, "Circle", eng::Color(1, 1, 1, 0), false);
    return canvasObject;
}

// A boss: the behaviour, animator, voice, body and head colliders on a kinematic body,
// the model, "AimArea" and the info canvas.
GameObject* BuildBoss(GameObject* parent, size_t kind) {
    const BossLook& look = kBossLooks[kind];
    GameObject* root = GameObject::Create(look.model, parent);
    root->set_tag("AnimalZombie");
    root->set_layer(eng::Layers::Ragdoll);
    const float h = 3.2f * look.scale;
    auto* box = root->AddComponent<eng::BoxCollider>();
    box->set_size({1.6f * look.scale, h * 0.8f, 1.2f * look.scale});
    box->set_center({0, h * 0.4f, 0});
    root->AddComponent<eng::Rigidbody>()->set_isKinematic(true);
    root->AddComponent<eng::AudioSource>();
    auto* anim = root->AddComponent<eng::Animator>();
    anim->set_runtimeAnimatorController(
        eng::Resources::Load<eng::AnimatorController>(std::string("AniController/") + kBossController));
    BossKinds()[kind].add(*root);
    GameObject* model = eng::BuildCompositeModel("Model", art::BossParts(look.clothes), root);
    model->transform()->set_localScale(Vec3(look.scale));
    GameObject* head = GameObject::Create("Head", root);
    head->set_tag("HeadTarget");
    head->set_layer(eng::Layers::Ragdoll);
    head->transform()->set_localPosition({0, h * 0.86f, 0});
    head->AddComponent<eng::BoxCollider>()->set_size(Vec3(0.7f * look.scale));
    GameObject::Create("AimArea", root)->transform()->set_localPosition({0, h * 0.5f, 0});
    InfoCanvas(root, h + 0.5f);
    return root;
}

}  // namespace

const std::vector<std::string>& BossTemplateNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const BossLook& l : kBossLooks) v.push_back(l.model);
        return v;
    }();
    return names;
}

void RegisterBossTemplates() {
    eng::AnimatorController::Register(kBossController, BossController);
    for (size_t i = 0; i < std::size(kBossLooks); ++i)
        eng::Resources::RegisterTemplate(std::string("Prefabs/") + kBossLooks[i].model,
                                         [i](GameObject* p) { return BuildBoss(p, i); });
}

}  // namespace fen::content

/*
 * Builds the battle's large enemies, namely twelve walking bosses, a worm and a dragon, and the
 * zombie book screen, all from code. RegisterBossTemplates ties names to builder functions; the
 * builders then load their animator controllers as "AniController/" plus the registered name, so
 * it has to run before anything is built. The walking bosses share one builder and one controller,
 * and an index picks both their look and their behaviour. The worm and the dragon have builders of
 * their own, with clip events that are answered by components on the same object as the animator.
 * BuildDragonObject puts a sleeping dragon and the way points into a world and hands them to the
 * spawn manager.
 */
#include "content/templates/Bosses.h"

#include <memory>

#include "battle/SpawnManager.h"
#include "content/UiParts.h"
#include "content/art/Models.h"
#include "enemies/BookManager.h"
#include "enemies/Boss_Base_Zombie.h"
#include "enemies/Cylinder_Boss.h"
#include "enemies/Dragon_Boss_Zombie.h"
#include "enemies/InitDragonFire.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Mesh.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "merge/DisplayManager.h"

namespace fen::content {
namespace {

using eng::GameObject;
using eng::Vec3;

// Used bare to register the controller and behind "AniController/" to load it.
constexpr const char* kBossController = "Boss_Zombie_Controller";

struct BossLook {
    const char* model;  // template and book name
    // Handed to art::BossParts, the only thing that sets one boss's model apart from another's
    // besides the scale.
    eng::Color clothes;
    // Multiplies the model and, separately, the colliders and heights in BuildBoss.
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

// One-off actions are triggers that can break into any state; running is a switch that holds for
// as long as it is set.
std::shared_ptr<eng::AnimatorController> BossController() {
    auto c = std::make_shared<eng::AnimatorController>(kBossController);
    for (const char* t : {"Attack", "Hurt", "Provocative", "Death", "Idle"}) c->Trigger(t);
    c->Bool("Run");
    for (const char* f : {"AtkRandom", "RamdonSuffer", "RandomProvocative"}) c->Float(f);
    c->State("Idle", 1.2f, true).Motion("idle");
    c->State("Run", 1.0f, true).Motion("walk");
    // The blow lands half-way through the swing.
    c->State("Attack", 1.2f).Motion("attack").Event(0.5f, "NewHitPlayerShakeCameraEvent");
    // Entered by the trigger "Hurt": the state and its trigger have different names.
    c->State("Suffer", 0.5f).Motion("hit");
    c->State("Provocative", 1.5f).Motion("hit");
    c->State("Death", 1.5f).Motion("die");
    c->SetEntry("Idle");
    // "Death" is left out of the timed returns below, so a dead boss doesn't get up when its clip
    // ends.
    c->AnyState("Death").When("Death");
    c->AnyState("Attack").When("Attack");
    c->AnyState("Suffer").When("Hurt");
    c->AnyState("Provocative").When("Provocative");
    c->AnyState("Idle").When("Idle");
    // "Run" can be entered only from "Idle". A boss hit while running goes to "Suffer", then
    // "Idle", and runs on from there because the switch is still set.
    c->Transition("Idle", "Run").When("Run");
    c->Transition("Run", "Idle").When("Run", eng::ConditionMode::IfNot);
    for (const char* s : {"Attack", "Suffer", "Provocative"}) c->Transition(s, "Idle").ExitTime(1);
    return c;
}

// The world-space info canvas of a creature or boss: health bar and level text under
// "ZombieInfo" (shown by hits), and the anchor of the HUD's off-screen arrow.
GameObject* InfoCanvas(GameObject* root, float height) {
    // `root` is the creature and `height` the canvas's place above its feet, in the root's units.
    GameObject* canvasObject = eng::ui::CreateUIObject("Canvas", root);
    auto* canvas = canvasObject->AddComponent<eng::Canvas>();
    canvas->renderMode = eng::RenderMode::WorldSpace;
    eng::ui::RectOf(canvasObject)->Place({0.5f, 0.5f}, {0, 0}, {240, 60});
    canvasObject->transform()->set_localPosition({0, height, 0});
    // Turns interface units into world units: 240 by 60 becomes 2.4 by 0.6.
    canvasObject->transform()->set_localScale({0.01f, 0.01f, 0.01f});
    GameObject* info = UI("ZombieInfo", canvasObject, {0.5f, 0.5f}, {0, 0}, {240, 60});
    GameObject* bg = UI("background", info, {0.5f, 0.5f}, {0, -10}, {220, 24});
    Picture(bg, "", eng::Color(0.1f, 0.05f, 0.05f, 0.85f), false);
    // Three units smaller than the background on each side, which leaves a dark rim around the
    // bar.
    GameObject* sliderObject = UI("Slider", bg, {0.5f, 0.5f}, {0, 0}, {214, 18});
    // The slider's anchors give the fill its whole size: no size beyond them.
    GameObject* fill = UI("Fill", sliderObject, {0, 0.5f}, {0, 0}, {0, 0});
    Picture(fill, "", eng::Color(0.85f, 0.1f, 0.1f, 1), false);
    auto* slider = sliderObject->AddComponent<eng::Slider>();
    slider->fillRect = eng::ui::RectOf(fill);
    slider->set_value(1);
    Label(info, "Level", {0.5f, 0.5f}, {0, 18}, {220, 28}, 22, "BOSS");
    // Only the bar and the text are hidden. "Arrow" below hangs from the canvas, not from
    // "ZombieInfo", so it stays active the whole time.
    info->SetActive(false);
    GameObject* arrow = UI("Arrow", canvasObject, {0.5f, 0.5f}, {0, 40}, {12, 12});
    // Fully transparent and no touch target: it marks a place and shows nothing.
    Picture(arrow, "Circle", eng::Color(1, 1, 1, 0), false);
    return canvasObject;
}

// A boss: the behaviour, animator, voice, body and head colliders on a kinematic body,
// the model, "AimArea" and the info canvas.
GameObject* BuildBoss(GameObject* parent, size_t kind) {
    // `kind` indexes kBossLooks here and BossKinds() below without a check, so the two lists have
    // to keep the same order, and a boss is added to or removed from both at once.
    const BossLook& look = kBossLooks[kind];
    GameObject* root = GameObject::Create(look.model, parent);
    root->set_tag("AnimalZombie");
    root->set_layer(eng::Layers::Ragdoll);
    // The boss's height; the other heights derive from it. At scale 1.25 it is 4: the body box
    // reaches from the ground to 3.2, the head is centred at 3.44 and the info canvas hangs at
    // 4.5.
    const float h = 3.2f * look.scale;
    auto* box = root->AddComponent<eng::BoxCollider>();
    box->set_size({1.6f * look.scale, h * 0.8f, 1.2f * look.scale});
    box->set_center({0, h * 0.4f, 0});
    // Kinematic: the boss is moved by its scripts, yet its colliders can still be hit.
    root->AddComponent<eng::Rigidbody>()->set_isKinematic(true);
    root->AddComponent<eng::AudioSource>();
    auto* anim = root->AddComponent<eng::Animator>();
    anim->set_runtimeAnimatorController(
        eng::Resources::Load<eng::AnimatorController>(std::string("AniController/") + kBossController));
    // Adds the behaviour of this kind. The collider, body, voice and animator are on the root by
    // now, but the model, "Head", "AimArea" and the canvas are not, so the behaviour can't count
    // on those at the moment it is added.
    BossKinds()[kind].add(*root);
    root->AddComponent<NewZombieAnimEvent>();
    GameObject* model = eng::BuildCompositeModel("Model", art::BossParts(look.clothes), root);
    // The root keeps scale 1, which is why the colliders multiply by look.scale themselves.
    // Scaling the root instead would apply it twice.
    model->transform()->set_localScale(Vec3(look.scale));
    // Hangs from the root, not from the model, so the head's hit box stays in place while the
    // model's parts swing.
    GameObject* head = GameObject::Create("Head", root);
    head->set_tag("HeadTarget");
    head->set_layer(eng::Layers::Ragdoll);
    head->transform()->set_localPosition({0, h * 0.86f, 0});
    head->AddComponent<eng::BoxCollider>()->set_size(Vec3(0.7f * look.scale));
    // Half-way up the boss.
    GameObject::Create("AimArea", root)->transform()->set_localPosition({0, h * 0.5f, 0});
    InfoCanvas(root, h + 0.5f);
    return root;
}

// ------------------------------------------------------------------ the worm

constexpr const char* kWormName = "地龙";

// A controller that plays one clip and then rests. It names no entry state, unlike the others
// here, so the clip's state has to stay the first one added.
std::shared_ptr<eng::AnimatorController> OneShot(const std::string& name, const std::string& state,
                                                 float length, const std::string& motion) {
    auto c = std::make_shared<eng::AnimatorController>(name);
    c->State(state, length).Motion(motion);
    // A looping state without a motion or a way out: once there, the animator stays and the clip
    // isn't repeated.
    c->State("Done", 1, true);
    c->Transition(state, "Done").ExitTime(1);
    return c;
}

// The fighting group: its attack clip carries both variants' events, each marked with
// its variant (1: "AttackType" 0, the blow at point 0; 2: "AttackType" 1, the ball).
std::shared_ptr<eng::AnimatorController> WormFightController() {
    auto c = std::make_shared<eng::AnimatorController>("Cylinder_Fight_Controller");
    for (const char* t : {"Attack", "Hurt", "Death"}) c->Trigger(t);
    c->Float("AttackType");
    c->State("Idle", 1.2f, true).Motion("idle");
    // The fractions come to these times in the 1.6 s clip: the blow at 0.8 s for variant 1, the
    // ball at 0.48 s and its "StartAttack" at 0.96 s for variant 2. The ball has to be made before
    // it is sent off, so keep those two in this order.
    c->State("Attack", 1.6f)
        .Motion("attack")
        .Event(0.5f, "CylinderHitPlayerShakeCameraEvent", 1)
        .Event(0.3f, "InitCylinderFire", 2)
        .Event(0.6f, "StartAttack", 2);
    c->State("Hurt", 0.6f).Motion("hit");
    c->State("Death", 1.5f).Motion("die");
    c->SetEntry("Idle");
    c->AnyState("Death").When("Death");
    c->AnyState("Attack").When("Attack");
    // "Hurt" can break into an attack, and events the clip hasn't reached by then are not raised:
    // a hit after 0.3 s costs the worm its blow.
    c->AnyState("Hurt").When("Hurt");
    // "Attack" and "Hurt" return to "Idle" by themselves; "Death" has no such way back.
    c->Transition("Attack", "Idle").ExitTime(1);
    c->Transition("Hurt", "Idle").ExitTime(1);
    return c;
}

// The worm standing out of the ground, `rise` metres of it.
std::vector<eng::ModelPart> WormParts(float rise) {
    using P = eng::PrimitiveType;
    const eng::Color skin = art::TableColor("orange");
    const eng::Color body{0.55f, 0.43f, 0.3f, 1};
    std::vector<eng::ModelPart> v;
    // The number of segments is fixed, so a larger `rise` spreads them further apart instead of
    // adding more.
    const int n = 7;
    for (int i = 0; i < n; ++i) {
        // The centre of each equal slice of the height. For a rise of 6.5 the lowest segment sits
        // at about 0.46 and the top one at about 6.04.
        const float y = rise * (i + 0.5f) / n;
        // Tapers from 1.5 at the ground to 0.9 at the head, while z grows by 0.12 a segment so
        // that the worm leans forward.
        const float r = 1.5f - 0.1f * i;
        // The top segment gets the bright skin and the role "head", the one below it "body", and
        // the rest have no role. The roles go by position, so they stay right if `n` changes.
        v.push_back(art::Part("Segment" + std::to_string(i), P::Sphere, {0, y, 0.12f * i}, Vec3(r),
                              i == n - 1 ? skin : body,
                              i == n - 1   ? "head"
                              : i == n - 2 ? "body"
                                           : ""));
    }
    // Placed ahead of the head segment, whose centre is at z 0.72.
    v.push_back(art::Part("Jaw", P::Box, {0, rise - 0.1f, 1.3f}, {0.9f, 0.3f, 0.6f}, {0.3f, 0.1f, 0.1f, 1}));
    // Centred on the ground, so only its upper half shows, as the earth around the hole.
    v.push_back(art::Part("Mound", P::Sphere, {0, 0, 0}, {3.2f, 0.6f, 3.2f}, {0.35f, 0.27f, 0.18f, 1}));
    return v;
}

// Each group has an animator and a model of its own, so one can be shown without the others.
// `controller` is the bare registered name; the folder is added here.
GameObject* WormGroup(GameObject* root, const std::string& name, float rise, const std::string& controller) {
    GameObject* group = GameObject::Create(name, root);
    group->AddComponent<eng::Animator>()->set_runtimeAnimatorController(
        eng::Resources::Load<eng::AnimatorController>("AniController/" + controller));
    eng::BuildCompositeModel("Model", WormParts(rise), group);
    return group;
}

// The worm: its behaviour, voice and body on the root; the emerging, burrowing and
// fighting groups; the fighting group's head collider, muzzle and clip receivers.
GameObject* BuildWorm(GameObject* parent) {
    GameObject* root = GameObject::Create(kWormName, parent);
    root->set_tag("AnimalZombie");
    root->set_layer(eng::Layers::Ragdoll);
    auto* box = root->AddComponent<eng::BoxCollider>();
    // Covers the worm from the ground to a height of 6. It belongs to the root, so it doesn't
    // depend on which group is showing.
    box->set_size({2.6f, 6, 2.6f});
    box->set_center({0, 3, 0});
    root->AddComponent<eng::Rigidbody>()->set_isKinematic(true);
    root->AddComponent<eng::AudioSource>();
    auto* worm = root->AddComponent<Cylinder_Boss>();
    // The groups differ in how far the worm stands out of the ground: 3.5 coming up, 2.5 going
    // down and 6.5 when fighting.
    worm->Group_Out = WormGroup(root, "Group_Out", 3.5f, "Cylinder_Out_Controller");
    worm->Group_Back = WormGroup(root, "Group_Back", 2.5f, "Cylinder_Back_Controller");
    GameObject* fight = WormGroup(root, "Group_Fight", 6.5f, "Cylinder_Fight_Controller");
    worm->Group_Fight = fight;
    // A child of the fighting group, so the head can be hit only while that group is active. Its
    // position fits a rise of 6.5 and has to move along if that changes.
    GameObject* head = GameObject::Create("Head", fight);
    head->set_tag("HeadTarget");
    head->set_layer(eng::Layers::Ragdoll);
    head->transform()->set_localPosition({0, 6.2f, 0.8f});
    head->AddComponent<eng::BoxCollider>()->set_size(Vec3(1.4f));
    GameObject* muzzle = GameObject::Create("Muzzle", fight);
    // Just ahead of the jaw, whose front is at z 1.6, so a ball starts outside the model.
    muzzle->transform()->set_localPosition({0, 6.4f, 1.8f});
    // On the group and not on the root, because the group's animator raises the clip events. It is
    // the same component that the dragon uses.
    fight->AddComponent<InitDragonFire>()->DragonFire = muzzle;
    fight->AddComponent<CylinderBlowEvent>();
    GameObject::Create("AimArea", root)->transform()->set_localPosition({0, 4, 0});
    // Clear of the head's box, whose top is at 6.9.
    InfoCanvas(root, 7.6f);
    return root;
}

// ------------------------------------------------------------------ the dragon

constexpr const char* kDragonController = "Dragon_Controller";
// Sizes the table of skins and bounds the loop that fills the dragon's matList, so the two can't
// drift apart.
constexpr int kDragonIds = 5;
// The dragons' colourings, by dragon id.
const eng::Color kDragonSkins[kDragonIds] = {{0.69f, 0.23f, 0.18f, 1},
                                             {0.2f, 0.45f, 0.25f, 1},
                                             {0.2f, 0.3f, 0.65f, 1},
                                             {0.35f, 0.2f, 0.5f, 1},
                                             {0.15f, 0.15f, 0.18f, 1}};

// The dragon opens in the air, so "fly" is the entry state. Landing, attacks and death are
// triggers that work from any state.
std::shared_ptr<eng::AnimatorController> DragonController() {
    auto c = std::make_shared<eng::AnimatorController>(kDragonController);
    for (const char* t :
         {"Idle", "landing", "fly", "Die", "Attack", "Attack1", "Attack2", "Attack3", "Attack4", "Attack5"})
        c->Trigger(t);
    c->Bool("Run");
    c->State("fly", 1.0f, true).Motion("fly");
    c->State("idle1", 1.0f, true).Motion("idle");
    c->State("run", 1.0f, true).Motion("walk");
    // Three fire balls and two blows: each clip raises its event once. A clip lasts 3 s, so
    // the twenty seconds on the ground hold about seven attacks.
    for (int i = 1; i <= 5; ++i)
        c->State("Attack" + std::to_string(i), 3.0f)
            .Motion("attack")
            .Event(0.55f, i <= 3 ? "InitFire" : "ShakeCamera");
    c->State("die", 2.0f).Motion("die");
    c->SetEntry("fly");
    c->AnyState("die").When("Die");
    c->AnyState("fly").When("fly");
    // Both "landing" and "Idle" lead to "idle1": there is no clip for touching down.
    c->AnyState("idle1").When("landing");
    c->AnyState("idle1").When("Idle");
    for (int i = 1; i <= 5; ++i) c->AnyState("Attack" + std::to_string(i)).When("Attack" + std::to_string(i));
    // The plain "Attack" trigger plays the first attack, a fire ball.
    c->AnyState("Attack1").When("Attack");
    // An attack returns to "idle1" after its 3 s, having raised its event at 0.55, or 1.65 s.
    // "die" gets no return.
    for (int i = 1; i <= 5; ++i) c->Transition("Attack" + std::to_string(i), "idle1").ExitTime(1);
    c->Transition("idle1", "run").When("Run");
    c->Transition("run", "idle1").When("Run", eng::ConditionMode::IfNot);
    return c;
}

// Makes a new material on each call; the name tells them apart at run time.
std::shared_ptr<eng::Material> Coloured(const std::string& name, eng::Color c) {
    auto m = std::make_shared<eng::Material>("Standard");
    m->name = name;
    m->set_color(c);
    return m;
}

// The dragon: its component, animator and clip receiver on the root, the model whose
// first part (the body) carries the hit collider, and the muzzle in front of the head.
GameObject* BuildDragon(GameObject* parent) {
    GameObject* root = GameObject::Create("Dragon", parent);
    auto* anim = root->AddComponent<eng::Animator>();
    anim->set_runtimeAnimatorController(
        eng::Resources::Load<eng::AnimatorController>(std::string("AniController/") + kDragonController));
    auto* dragon = root->AddComponent<Dragon_Boss_Zombie>();
    // The component gets its animator here directly.
    dragon->ani = anim;
    // A skin's place in the list is its dragon id, so the order has to follow kDragonSkins.
    for (int i = 0; i < kDragonIds; ++i)
        dragon->matList.push_back(Coloured("Dragon" + std::to_string(i), kDragonSkins[i]));
    GameObject* model = eng::BuildCompositeModel("Model", art::CreatureParts("Dragon"), root);
    model->transform()->set_localScale(Vec3(2.6f));
    // Relies on art::CreatureParts listing the body first. With another part in front, the tag,
    // the layer and the collider would end up on the wrong piece.
    GameObject* body = model->child(0);
    body->set_tag("Dragon");
    body->set_layer(eng::Layers::Ragdoll);
    // Lies below the scaled model, so the collider grows with its factor of 2.6.
    body->AddComponent<eng::BoxCollider>();
    body->AddComponent<eng::Rigidbody>()->set_isKinematic(true);
    GameObject* muzzle = GameObject::Create("DragonFire", root);
    // A child of the unscaled root: the numbers are final world-size distances and are not
    // multiplied by the model's 2.6.
    muzzle->transform()->set_localPosition({0, 9, 6.5f});
    root->AddComponent<InitDragonFire>()->DragonFire = muzzle;
    return root;
}

// Only a coloured ball: it has no collider and no behaviour of its own, so whoever creates it has
// to move it and remove it.
GameObject* BuildFlare(GameObject* parent) {
    GameObject* flare = GameObject::Create("DragonFlare", parent);
    flare->AddComponent<eng::MeshFilter>()->sharedMesh = eng::primitives::Get(eng::PrimitiveType::Sphere);
    flare->AddComponent<eng::MeshRenderer>()->set_sharedMaterial(Coloured("DragonFlare", {1, 0.8f, 0.3f, 1}));
    return flare;
}

// ------------------------------------------------------------------ the zombie book

// The ground models' book poses.
std::shared_ptr<eng::AnimatorController> NormalModeController() {
    // Here even walking is a trigger, since a model in the book just shows a pose. "Move" loops
    // until another trigger comes, while "Attack" and "Roar" return to "Idle" by themselves.
    auto c = std::make_shared<eng::AnimatorController>("Normal_Zombie_Mode_Controller");
    for (const char* t : {"Attack", "Move", "Roar", "Idle"}) c->Trigger(t);
    for (const char* f : {"AtkRandom", "RandomRun", "RoarRandom"}) c->Float(f);
    c->State("Idle", 1.2f, true).Motion("idle");
    c->State("Move", 1.0f, true).Motion("walk");
    c->State("Attack", 1.1f).Motion("attack");
    c->State("Roar", 1.6f).Motion("hit");
    c->SetEntry("Idle");
    c->AnyState("Attack").When("Attack");
    c->AnyState("Move").When("Move");
    c->AnyState("Roar").When("Roar");
    c->AnyState("Idle").When("Idle");
    c->Transition("Attack", "Idle").ExitTime(1);
    c->Transition("Roar", "Idle").ExitTime(1);
    return c;
}

// Returns the button's object, not its Button component. The caption fills the same area as the
// picture, and the picture is the touch target.
GameObject* BookButton(GameObject* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                       eng::Vec2 size, const std::string& art, const std::string& caption) {
    GameObject* b = UI(name, parent, anchor, pos, size);
    Picture(b, art, eng::Color::White(), true);
    b->AddComponent<eng::Button>();
    Label(b, "Caption", {0.5f, 0.5f}, {0, 0}, size, 44, caption);
    return b;
}

// The book: its own camera over the row (the battle's rig is switched off), the scrolling
// cordon under the front place, the row's parent, and its canvas with the info and lock
// groups, the arrows, the home button and the model area that follows presses.
GameObject* BuildBook(GameObject* parent) {
    GameObject* root = GameObject::Create("BookManager", parent);
    // Added before its objects exist; the fields are filled in further down, so the component must
    // not need them while it is being added.
    auto* book = root->AddComponent<BookManager>();
    GameObject* cam = GameObject::Create("Book Camera", root);
    // Carries the main camera's tag, so a lookup by that tag finds this one while the rig is off.
    cam->set_tag("MainCamera");
    // With the 8 degree tilt the view's centre meets the row, 11 units away, at a height of about
    // 2: 3.6 less 11 times tan 8.
    cam->transform()->set_localPosition({0, 3.6f, -11});
    cam->transform()->set_localEulerAngles({8, 0, 0});
    auto* camera = cam->AddComponent<eng::Camera>();
    camera->clearFlags = eng::CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.12f, 0.13f, 0.17f, 1};
    camera->fieldOfView = 60;
    // Drawn after cameras of lower depth, so the book covers them.
    camera->depth = 5;
    GameObject* cordon = GameObject::Create("Cordon", root);
    // Half its thickness of 0.04, so the strip lies on the ground with its underside at 0.
    cordon->transform()->set_localPosition({0, 0.02f, 0});
    cordon->transform()->set_localScale({14, 0.04f, 2.2f});
    cordon->AddComponent<eng::MeshFilter>()->sharedMesh = eng::primitives::Get(eng::PrimitiveType::Box);
    // A material of its own, so changes to the cordon's look touch nothing else.
    auto stripe = std::make_shared<eng::Material>("Standard");
    stripe->set_color({0.9f, 0.75f, 0.1f, 1});
    cordon->AddComponent<eng::MeshRenderer>()->set_sharedMaterial(stripe);
    book->Cordon = cordon;
    // Left empty here; it gives the row of models one common parent.
    book->ZombieList = GameObject::Create("ZombieList", root);
    auto black = std::make_shared<eng::Material>("Standard");
    black->name = "Silhouette";
    black->set_color({0.02f, 0.02f, 0.03f, 1});
    // Nearly black but not quite, for showing a model as a silhouette.
    book->black_material = black;

    GameObject* canvasObject = eng::ui::CreateUIObject("BookCanvas", root);
    auto* canvas = canvasObject->AddComponent<eng::Canvas>();
    // Gives this canvas an order of its own, above canvases with a lower one.
    canvas->overrideSorting = true;
    canvas->sortingOrder = 2;
    eng::ui::RectOf(canvasObject)->Stretch();
    // Presses on the model area start a touch of the selected model.
    GameObject* area = UI("ModelArea", canvasObject, {0.5f, 0.5f}, {0, 60}, {720, 900});
    // Invisible, but it has to be a touch target or no press would arrive. The area is created
    // before the buttons, which lie above it for that reason and keep their own touches.
    Picture(area, "", eng::Color(0, 0, 0, 0), true);
    area->AddComponent<Clickable>();
    GameObject* info = UI("GroupInfo", canvasObject, {0.5f, 0}, {0, 260}, {600, 180});
    Picture(info, "Panel", eng::Color(0.1f, 0.1f, 0.15f, 0.85f), false);
    // Both texts start empty; the component keeps the labels to fill them in.
    book->KillMessage = Label(info, "KillMessage", {0.5f, 1}, {0, -15}, {580, 70}, 44, "");
    book->KillNum = Label(info, "KillNum", {0.5f, 0}, {0, 15}, {580, 70}, 52, "", {1, 0.85f, 0.2f, 1});
    // Has the same place and size as "KillNum", so only one of the two should show at a time. As a
    // child of "GroupInfo" it also disappears along with it.
    GameObject* lock = UI("GroupLock", info, {0.5f, 0}, {0, 15}, {580, 70});
    Label(lock, "Text", {0.5f, 0.5f}, {0, 0}, {580, 70}, 44, "LOCKED", {0.7f, 0.7f, 0.75f, 1});
    book->GroupInfo = info;
    book->GroupLock = lock;
    book->LeftButton =
        BookButton(canvasObject, "LeftButton", {0, 0.5f}, {80, 60}, {120, 160}, "ButtonBlue", "<");
    book->RightButton =
        BookButton(canvasObject, "RightButton", {1, 0.5f}, {-80, 60}, {120, 160}, "ButtonBlue", ">");
    // The three button fields hold objects; the Button component has to be fetched from them.
    book->BackHome = BookButton(canvasObject, "BackHome", {0, 1}, {110, -80}, {180, 90}, "ButtonRed", "HOME");
    Label(canvasObject, "Title", {0.5f, 1}, {0, -190}, {420, 80}, 52, "ZOMBIE BOOK");
    return root;
}

}  // namespace

// Fills DragonWay, DragonObj and CylinderWay of `driver` and returns the dragon, which is the same
// object as DragonObj. `world` becomes the parent of all three.
GameObject* BuildDragonObject(GameObject* world, SpawnManager& driver) {
    // The way: the fly-in's start (0), approach (1), landing (2) and exit (3).
    GameObject* way = GameObject::Create("DragonWay", world);
    const Vec3 points[] = {{-34, 24, 70}, {-14, 16, 44}, {0, 0.2f, 26}, {36, 26, 70}};
    // The points are told apart by their order under the parent, so the table's order is part of
    // the contract. The count of 4 is written out and has to change with the table.
    for (int i = 0; i < 4; ++i)
        GameObject::Create("Point" + std::to_string(i), way)->transform()->set_position(points[i]);
    driver.DragonWay = way;
    GameObject* dragon = BuildDragon(world);
    // The dragon waits at the start of its fly-in.
    dragon->transform()->set_position(points[0]);
    // Built in advance but switched off, so it neither shows nor acts until something activates
    // it.
    dragon->SetActive(false);
    driver.DragonObj = dragon;
    // The worm's emerge points: 0 close to the line, 1 to 3 further out.
    GameObject* cylinder = GameObject::Create("CylinderWay", world);
    // All at height 0, since the worm's model and collider are built upwards from the ground.
    const Vec3 holes[] = {{0, 0, 13}, {-7, 0, 24}, {7, 0, 24}, {0, 0, 32}};
    for (int i = 0; i < 4; ++i)
        GameObject::Create("Point" + std::to_string(i), cylinder)->transform()->set_position(holes[i]);
    driver.CylinderWay = cylinder;
    return dragon;
}

// Thirteen names: the bosses in the order of kBossLooks, then the worm. Each one, with "Prefabs/"
// in front, is a template registered below. The dragon is not among them.
const std::vector<std::string>& BossTemplateNames() {
    // Built once, on the first call; callers get a reference to the same list, which lives until
    // the program ends.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const BossLook& l : kBossLooks) v.push_back(l.model);
        v.push_back(kWormName);
        return v;
    }();
    return names;
}

// Run it once at start-up, before any of these templates is asked for. A controller that a builder
// loads has to be registered here under the same name.
void RegisterBossTemplates() {
    eng::AnimatorController::Register(kBossController, BossController);
    eng::AnimatorController::Register(kDragonController, DragonController);
    eng::AnimatorController::Register("Normal_Zombie_Mode_Controller", NormalModeController);
    eng::Resources::RegisterTemplate("Prefabs/BookManager", BuildBook);
    // OneShot takes arguments and the registry wants a function without any, hence the small
    // wrappers around it.
    eng::AnimatorController::Register(
        "Cylinder_Out_Controller", [] { return OneShot("Cylinder_Out_Controller", "Out", 1.2f, "attack"); });
    eng::AnimatorController::Register(
        "Cylinder_Back_Controller", [] { return OneShot("Cylinder_Back_Controller", "Back", 1.0f, "die"); });
    eng::AnimatorController::Register("Cylinder_Fight_Controller", WormFightController);
    eng::Resources::RegisterTemplate(std::string("Prefabs/") + kWormName, BuildWorm);
    eng::Resources::RegisterTemplate("Prefabs/Dragon", BuildDragon);
    eng::Resources::RegisterTemplate("Prefabs/DragonFlare", BuildFlare);
    // The builder keeps `i` by value because it runs long after the loop has ended. The index, not
    // the name, is what leads BuildBoss to both the look and the behaviour.
    for (size_t i = 0; i < std::size(kBossLooks); ++i)
        eng::Resources::RegisterTemplate(std::string("Prefabs/") + kBossLooks[i].model,
                                         [i](GameObject* p) { return BuildBoss(p, i); });
}

}  // namespace fen::content

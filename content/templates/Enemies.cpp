// The enemies as the battle meets them. A ground model is a figure of primitive parts
// (every limb a muscle with its own collider and rigid body), its animator, and every
// prop a kind may switch on: the shield, the parachute, the balloon and the pogo stick.
// What tells the kinds apart is their controller: each names its states so that the
// figure walks, runs, crawls, hangs under a canopy, floats or bounces, and the props
// follow the same states. The creatures are their own shapes.
#include "content/templates/Enemies.h"

#include <cmath>
#include <string>

#include "battle/RenderHelpers.h"
#include "battle/ShootText.h"
#include "battle/SplashDamage.h"
#include "content/UiParts.h"
#include "content/art/Models.h"
#include "content/art/Painter.h"
#include "enemies/Creatures.h"
#include "enemies/InitDragonFire.h"
#include "enemies/Ragdoll.h"
#include "enemies/ZombieBase.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Mesh.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/packages/Puppet.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/ParticleSystem.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "foundation/ObjectPool.h"

namespace fen::content {
namespace {

using eng::AnimatorController;
using eng::ConditionMode;
using eng::GameObject;
using eng::Vec3;
namespace palette = art::palette;

// ------------------------------------------------------------------ controllers

using Ctl = std::shared_ptr<AnimatorController>;

// Ground controllers share this parameter set, even where a controller tests only part of it:
// Carried declares Pachu and Defend but has no transition that reads them. Bat, Wolf and Spider
// declare their own.
Ctl Base(const std::string& name) {
    auto c = std::make_shared<AnimatorController>(name);
    c->Int("Pachu").Float("Random").Float("AtkRandom").Float("RoarRandom").Bool("Roar").Bool("Defend");
    c->Trigger("Attack").Trigger("Move");
    return c;
}

// The attack and the stand between blows; "Move" walks on (`walk`, or `walkOn` once roared).
void Attacks(AnimatorController& c, const std::string& prefix, const std::string& walk,
             const std::string& walkOn) {
    // The prefix keeps the pose as well as the name. With "Crawl" the states become CrawlAttack
    // and CrawlStand, and StatePose lays down a figure whose state name begins with "Crawl", so a
    // crawler stays on the ground while it strikes.
    c.State(prefix + "Attack", 1.1f).Motion("attack").Event(0.45f, "HitPlayerEvent");
    c.State(prefix + "Stand", 1.0f, true).Motion("idle");
    // Entered from any state, so a blow can also start in the middle of a walk or a roar. The
    // attack then falls through to the looping stand, which is left by the next Attack or Move.
    c.AnyState(prefix + "Attack").When("Attack").Duration(0.1f);
    c.Transition(prefix + "Attack", prefix + "Stand").ExitTime(1);
    // For Upright, Move leads to the plain gait before the roar and to the "On" gait after it.
    // Going back to the plain gait with Roar still set would start the roar a second time.
    c.AnyState(walk).When("Move").When("Roar", ConditionMode::IfNot).Duration(0.15f);
    if (walkOn != walk) c.AnyState(walkOn).When("Move").When("Roar").Duration(0.15f);
}

// Walker and runner: in by walking (Pachu 2) or out of the ground (Pachu 1), one roar.
Ctl Upright(const std::string& name, const std::string& gait, const std::string& motion) {
    Ctl c = Base(name);
    // Start waits for Pachu: 1 leads to Emerge, 2 straight to the gait. With another value neither
    // transition fires, and the figure stays here until an Attack or a Move takes it out.
    c->State("Start", 0.05f);
    c->State("Emerge", 2.0f).Motion("idle");
    c->State(gait, 1.0f, true).Motion(motion);
    c->State("Roar", 1.6f).Motion("hit");
    // Same motion as the plain gait, but a state of its own with no transition to Roar. StatePose
    // compares exact names, so "RunOn" has to be listed there beside "Run" for the lean to survive
    // the roar.
    c->State(gait + "On", 1.0f, true).Motion(motion);
    c->Transition("Start", "Emerge").When("Pachu", ConditionMode::Equals, 1);
    c->Transition("Start", gait).When("Pachu", ConditionMode::Equals, 2);
    c->Transition("Emerge", gait).ExitTime(1).Duration(0.2f);
    // "Roar" stays set: the walk after the roar has no way back into it.
    c->Transition(gait, "Roar").When("Roar").Duration(0.15f);
    c->Transition("Roar", gait + "On").ExitTime(1).Duration(0.2f);
    Attacks(*c, "", gait, gait + "On");
    return c;
}

// Apart from Start, the state names here begin with "Crawl", which is what makes StatePose lie the
// figure down. CrawlEmerge also matches the emerging case, so the figure rises out of the ground
// already lying. The motion may be "run", yet the state is still called "Crawl", so the runner's
// lean is not added.
Ctl Crawler(const std::string& name, const std::string& motion) {
    Ctl c = Base(name);
    c->State("Start", 0.05f);
    c->State("CrawlEmerge", 2.0f).Motion("idle");
    c->State("Crawl", 1.0f, true).Motion(motion);
    c->Transition("Start", "CrawlEmerge").When("Pachu", ConditionMode::Equals, 1);
    c->Transition("Start", "Crawl").When("Pachu", ConditionMode::Equals, 2);
    c->Transition("CrawlEmerge", "Crawl").ExitTime(1).Duration(0.2f);
    Attacks(*c, "Crawl", "Crawl", "Crawl");
    return c;
}

Ctl Shield() {
    Ctl c = Base("Shield_Controller");
    c->State("Walk", 1.2f, true).Motion("walk");
    c->State("Defend", 1.0f, true).Motion("idle");
    // Defend is a flag and not a trigger: the guard holds as long as it is set. After an attack
    // the figure comes back through Stand and Walk, and from Walk it returns to the guard if the
    // flag is still set.
    c->Transition("Walk", "Defend").When("Defend").Duration(0.15f);
    c->Transition("Defend", "Walk").When("Defend", ConditionMode::IfNot).Duration(0.15f);
    Attacks(*c, "", "Walk", "Walk");
    return c;
}

// One looping state the kind lives in (falling, floating, bouncing), then its walk.
Ctl Carried(const std::string& name, const std::string& state, const std::string& motion) {
    // The state name matters more than the motion. The three kinds built here pass "idle", and
    // their visible movement comes from StatePose, which knows "Fall", "Float" and "Jump" by name.
    // The state has no exit of its own: only Attack leaves it, and Move leads back.
    Ctl c = Base(name);
    c->State(state, 1.0f, true).Motion(motion);
    Attacks(*c, "", state, state);
    return c;
}

Ctl Walk() {
    Ctl c = Base("WalkController");
    // Plays once as the landing, then passes into the walk by itself, with no parameter needed.
    c->State("Land", 0.5f).Motion("hit");
    c->State("Walk", 1.0f, true).Motion("walk");
    c->Transition("Land", "Walk").ExitTime(1).Duration(0.15f);
    Attacks(*c, "", "Walk", "Walk");
    return c;
}

// The bat has no stand and no Move: after a blow it drops straight back into flying. Its attack
// raises NewHitPlayerEvent, where the ground kinds raise HitPlayerEvent.
Ctl Bat() {
    auto c = std::make_shared<AnimatorController>("Bat");
    c->Trigger("Attack").Trigger("Death");
    c->State("Fly", 0.5f, true).Motion("fly");
    c->State("Attack", 0.8f).Motion("attack").Event(0.5f, "NewHitPlayerEvent");
    c->State("Death", 1.0f).Motion("die");
    c->AnyState("Attack").When("Attack").Duration(0.05f);
    c->Transition("Attack", "Fly").ExitTime(1);
    c->AnyState("Death").When("Death");
    return c;
}

// Roar is a trigger here, not the flag of the ground controllers, and it turns the walk into a
// run. The two hit triggers play the same motion but end differently: Hit goes back to Walk, Hit2
// to Stand, so the caller has to pick the one that fits what the wolf was doing.
Ctl Wolf() {
    auto c = std::make_shared<AnimatorController>("Wolf");
    c->Trigger("Attack").Trigger("Hit").Trigger("Hit2").Trigger("Roar").Trigger("Die");
    c->Bool("IsEnter").Float("AtkRandom");
    c->State("Walk", 1.0f, true).Motion("walk");
    c->State("Run", 0.6f, true).Motion("run");
    c->State("Hit", 0.4f).Motion("hit");
    c->State("Hit2", 0.4f).Motion("hit");
    c->State("Roar", 1.2f).Motion("attack");
    c->State("Stand", 1.0f, true).Motion("idle");
    c->State("Attack", 0.9f).Motion("attack").Event(0.5f, "NewHitPlayerEvent");
    c->State("Die", 1.0f).Motion("die");
    c->AnyState("Die").When("Die");
    c->AnyState("Attack").When("Attack").Duration(0.05f);
    c->Transition("Attack", "Stand").ExitTime(1);
    c->AnyState("Hit").When("Hit");
    // A wolf hit while running resumes at a walk, and needs another Roar to run again. If IsEnter
    // is already set, Walk passes on to Stand at once.
    c->Transition("Hit", "Walk").ExitTime(1);
    c->AnyState("Hit2").When("Hit2");
    c->Transition("Hit2", "Stand").ExitTime(1);
    c->Transition("Walk", "Roar").When("Roar");
    c->Transition("Run", "Roar").When("Roar");
    c->Transition("Roar", "Run").ExitTime(1);
    // IsEnter ends the approach from either gait. Stand has no transition back to Walk or Run, so
    // from there the wolf moves on only through Attack, a hit or Die.
    c->Transition("Walk", "Stand").When("IsEnter");
    c->Transition("Run", "Stand").When("IsEnter");
    return c;
}

Ctl Spider() {
    auto c = std::make_shared<AnimatorController>("Spider");
    c->Trigger("Attack").Trigger("Die").Bool("Walk");
    c->State("Crawl", 0.6f, true).Motion("walk");
    // One state carries both halves of the shot: InitSpiderPrison comes first, then StartAttack.
    // Their order has to be kept if the times are changed.
    c->State("Attack", 1.6f).Motion("attack").Event(0.3f, "InitSpiderPrison").Event(0.7f, "StartAttack");
    c->State("Idle", 1.0f, true).Motion("idle");
    c->State("Die", 1.0f).Motion("die");
    c->AnyState("Attack").When("Attack");
    c->Transition("Attack", "Idle").ExitTime(1);
    // After an attack the spider rests in Idle until Walk is set. Crawl has no transition back to
    // Idle, so the crawl ends through Attack or Die.
    c->Transition("Idle", "Crawl").When("Walk");
    c->AnyState("Die").When("Die");
    return c;
}

// Registers factories, not finished controllers: each one is built when its function is called.
// BuildCreature loads its controller by the name given here, while BuildGround assigns none, so
// the ground figures and their props get theirs after they are built.
void RegisterControllers() {
    auto reg = [](const std::string& name, std::function<Ctl()> f) {
        AnimatorController::Register(name, std::move(f));
    };
    reg("Normal_Walk_Controller", [] { return Upright("Normal_Walk_Controller", "Walk", "walk"); });
    reg("Normal_Run_Controller", [] { return Upright("Normal_Run_Controller", "Run", "run"); });
    reg("Crawl_Normal_Controller", [] { return Crawler("Crawl_Normal_Controller", "walk"); });
    reg("Crawl_Run_Controller", [] { return Crawler("Crawl_Run_Controller", "run"); });
    reg("Shield_Controller", Shield);
    reg("FallController", [] { return Carried("FallController", "Fall", "idle"); });
    reg("WalkController", Walk);
    reg("FlyController", [] { return Carried("FlyController", "Float", "idle"); });
    reg("JumpController", [] { return Carried("JumpController", "Jump", "idle"); });
    reg("Bat", Bat);
    reg("Wolf", Wolf);
    reg("Spider", Spider);
}

// ------------------------------------------------------------------ posture

// What a state does to the whole figure or prop, on top of the limbs' motion: crawlers
// lie down, the emerging rise out of the ground, the pogo bounces, the runner leans,
// the shield comes up for the guard, a canopy and a balloon sway. Shots jolt the
// figure through the body's ragdoll relay.
class StatePose : public eng::Component {
public:
    // The builder sets the kind after adding the component, so Awake must not depend on it; it is
    // read in LateUpdate.
    enum class Kind { Figure, Shield, Canopy, Balloon, Pogo };
    Kind kind = Kind::Figure;

    // Remembers the pose the part was built with. LateUpdate sets rest plus offset afresh each
    // time instead of adding to the current pose, so nothing drifts. BuildGround therefore places
    // a prop before it adds this component.
    void Awake() override {
        rest_ = transform()->localPosition();
        restRot_ = transform()->localRotation();
    }
    void LateUpdate() override {
        // Looked up on first use and kept; while none is found the search is repeated. The figure
        // finds the animator on "Model" above it. A prop is a child of the body, beside "Model",
        // so it has to carry an animator of its own, and that one's state is what it follows.
        eng::Animator* a = animator_.get();
        if (!a) {
            a = gameObject()->GetComponentInParent<eng::Animator>();
            animator_ = a;
            ragdoll_ = gameObject()->GetComponentInParent<ZombieRagdoll>();
        }
        // A dead body is the ragdoll's: nothing may move its parts any more.
        if (!a || !a->isActiveAndEnabled()) return;
        const eng::AnimatorStateInfo s = a->GetCurrentAnimatorStateInfo(0);
        const float t = s.normalizedTime;
        // For looping states only the fraction counts: a normalized time of 2.25 gives a phase of
        // 0.25. One-shot states use t itself, clamped to 1, so that they hold their end pose
        // instead of starting over.
        const float phase = t - std::floor(t);
        Vec3 offset(0), euler(0);
        const std::string& n = s.name;
        switch (kind) {
            case Kind::Figure:
                // A search limited to position 0 is a prefix test: it matches Crawl, CrawlEmerge,
                // CrawlAttack and CrawlStand.
                if (n.rfind("Crawl", 0) == 0) {
                    euler.x = 72;
                    offset.z = -0.5f;
                }
                // Starts 1.9 below the rest height and is up before the state ends. At t = 0.5 the
                // offset is -1.9 * (1 - 0.65) = -0.665; it reaches 0 at t of about 0.77, roughly
                // 1.5 s into the 2 s state.
                if (n == "Emerge" || n == "CrawlEmerge") offset.y = -1.9f * (1 - std::min(1.0f, t * 1.3f));
                if (n == "Run" || n == "RunOn") euler.x += 14;
                // The absolute sine gives two hops per cycle, 0.55 high at phases 0.25 and 0.75
                // and on the ground at 0 and 0.5. The pogo case below repeats the formula, so
                // change both together or the figure and its stick come apart.
                if (n == "Jump") offset.y = 0.55f * std::abs(std::sin(phase * 6.2831853f));
                // Half a sine over the state: upright at the start, 18 degrees back at t = 0.5,
                // upright again at t = 1, so the walk that follows begins without a jerk.
                if (n == "Roar") euler.x -= 18 * std::sin(std::min(1.0f, t) * 3.14159f);
                if (n == "Fall") euler.z = 6 * std::sin(phase * 6.2831853f);
                if (n == "Float") offset.y = 0.12f * std::sin(phase * 6.2831853f);
                // Added on top of the state's own tilt, and only for the figure: the props do not
                // take the jolt. The twist about y is left out.
                if (ZombieRagdoll* r = ragdoll_.get()) euler += Vec3(r->recoil().x, 0, r->recoil().z);
                break;
            case Kind::Shield:
                if (n == "Defend") offset = {0, 0.45f, 0.1f};
                break;
            case Kind::Canopy:
                euler.z = 8 * std::sin(phase * 6.2831853f);
                break;
            case Kind::Balloon:
                euler.x = 6 * std::sin(phase * 6.2831853f);
                break;
            case Kind::Pogo:
                if (n == "Jump") offset.y = 0.55f * std::abs(std::sin(phase * 6.2831853f));
                break;
        }
        // A canopy and a balloon rise off on their own once let go: they only sway here.
        if (kind != Kind::Canopy && kind != Kind::Balloon) transform()->set_localPosition(rest_ + offset);
        // The tilt is applied in the frame of the rest rotation, so a part built at an angle sways
        // about its own axes. With no tilt the stored rotation is set back exactly.
        transform()->set_localRotation(euler == Vec3(0) ? restRot_ : restRot_ * eng::math::FromEuler(euler));
    }

private:
    Vec3 rest_{0};
    eng::Quat restRot_{1, 0, 0, 0};
    eng::Handle<eng::Animator> animator_;
    eng::Handle<ZombieRagdoll> ragdoll_;
};

// The pooled ground-shatter: a burst of clods that goes back to the pool when it is done.
class ShatterFx : public eng::Component {
public:
    // Runs each time the pooled object is switched on. Clear drops what is left of the previous
    // use, and Emit supplies the whole burst, because BuildShatter sets the emission rate to 0.
    void OnEnable() override {
        if (auto* p = GetComponent<eng::ParticleSystem>()) {
            p->Clear();
            p->Play();
            p->Emit(24);
        }
        // The 1.5 s must outlast the clods' lifetime of 1 s set in BuildShatter, or the burst is
        // cut off in the air. Without a pool the object simply stays where it is.
        Invoke(
            [this] {
                if (ObjectPool* pool = ObjectPool::GetInstance()) pool->RecycleObj(gameObject());
            },
            1.5f, "Recycle");
    }
};

// ------------------------------------------------------------------ pieces

std::shared_ptr<eng::Material> Paint(eng::Color c, const std::string& name) {
    // A new material for every call, so recolouring one piece leaves the others alone even when
    // they share a colour.
    auto m = std::make_shared<eng::Material>("Standard");
    m->name = name;
    m->set_color(c);
    return m;
}

// Makes the visible shape only, with no collider; a caller that needs one adds it. The scale sits
// on the object itself, so children are placed and sized in the parent's scaled space.
GameObject* Piece(GameObject* parent, const std::string& name, eng::PrimitiveType shape, Vec3 pos, Vec3 scale,
                  eng::Color c, Vec3 euler = Vec3(0)) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(pos);
    go->transform()->set_localEulerAngles(euler);
    go->transform()->set_localScale(scale);
    go->AddComponent<eng::MeshFilter>()->sharedMesh = eng::primitives::Get(shape);
    go->AddComponent<eng::MeshRenderer>()->set_sharedMaterial(Paint(c, name));
    return go;
}

// A world-space info canvas: the health panel (hidden until a hit) and the arrow anchor.
GameObject* InfoCanvas(GameObject* parent, const std::string& name, float height) {
    GameObject* canvas = eng::ui::CreateUIObject(name, parent);
    eng::ui::RectOf(canvas)->Place({0.5f, 0.5f}, {0, 0}, {160, 60});
    canvas->transform()->set_localPosition({0, height, 0});
    // Turns layout units into world units: the 160 by 60 canvas becomes 1.6 by 0.6. A scale on the
    // parent multiplies this and the height as well.
    canvas->transform()->set_localScale(Vec3(0.01f));
    canvas->AddComponent<eng::Canvas>()->renderMode = eng::RenderMode::WorldSpace;
    GameObject* info = UI("ZombieInfo", canvas, {0.5f, 0.5f}, {0, 0}, {150, 44});
    GameObject* bg = UI("background", info, {0.5f, 0.5f}, {0, -8}, {140, 18});
    Picture(bg, "", eng::Color(0.1f, 0.1f, 0.1f, 0.85f), false);
    GameObject* slider = UI("Slider", bg, {0.5f, 0.5f}, {0, 0}, {136, 14});
    // The slider's anchors give the fill its whole size: no size beyond them.
    GameObject* fill = UI("Fill", slider, {0, 0.5f}, {0, 0}, {0, 0});
    Picture(fill, "", eng::Color(0.85f, 0.1f, 0.1f, 1), false);
    auto* s = slider->AddComponent<eng::Slider>();
    s->fillRect = eng::ui::RectOf(fill);
    s->set_value(1);
    Label(info, "Level", {0.5f, 0.5f}, {0, 14}, {150, 24}, 20, "");
    info->SetActive(false);
    // A child of the canvas and not of ZombieInfo, so hiding the health panel leaves the arrow
    // showing.
    GameObject* arrow = UI("Arrow", canvas, {0.5f, 0.5f}, {0, 30}, {16, 16});
    Picture(UI("Marker", arrow, {0.5f, 0.5f}, {0, 0}, {16, 16}), "Circle", eng::Color::White(), false);
    return canvas;
}

// Gives a figure part a muscle: a collider of its shape, a kinematic rigid body and the
// muscle-hit relay, on the layer "Ragdoll" with the shot tag.
void Muscle(GameObject* part, const std::string& tag, bool sphere) {
    part->set_tag(tag);
    // AddEnemyBattlefield switches off this layer's collisions with itself and with the walking
    // bodies. The limbs overlap their own walker's capsule, so on another layer they would push
    // against it.
    part->set_layer(eng::Layers::Ragdoll);
    if (sphere)
        part->AddComponent<eng::SphereCollider>();
    else
        part->AddComponent<eng::BoxCollider>();
    auto* rb = part->AddComponent<eng::Rigidbody>();
    // While kinematic, a limb follows the figure's transforms and ignores gravity. It can fall
    // only once this is switched off.
    rb->set_isKinematic(true);
    rb->set_mass(8);
    part->AddComponent<eng::MuscleHit>();
}

struct Look {
    eng::Color clothes;
    bool women;
    // Scales the figure, the capsule and the aim point together. The props keep one size and place
    // for all three looks.
    float bulk;
};

// Nests root, "Controller" (the physical body), "Model" (the animator) and "Figure" (the limbs).
// The manager on the root receives its animator, puppet, body and canvas here.
GameObject* BuildGround(GameObject* parent, const std::string& name, const Look& look) {
    GameObject* root = GameObject::Create(name, parent);
    auto* m = root->AddComponent<ZombieManager>();
    m->source = root->AddComponent<eng::AudioSource>();
    m->isWomen = look.women;

    GameObject* body = GameObject::Create("Controller", root);
    body->set_tag("Zombie");
    body->set_layer(eng::Layers::Charactor);
    auto* rb = body->AddComponent<eng::Rigidbody>();
    rb->set_mass(60);
    // Keeps the capsule upright when it is pushed; otherwise it would topple like any other rigid
    // body.
    rb->set_freezeRotation(true);
    auto* cap = body->AddComponent<eng::CapsuleCollider>();
    // The centre is half the height, so the capsule's foot stays at y = 0 for any bulk: at 1.12
    // the height is 2.128 and the centre 1.064.
    cap->set_center({0, 0.95f * look.bulk, 0});
    cap->set_radius(0.35f * look.bulk);
    cap->set_height(1.9f * look.bulk);
    body->AddComponent<ZombieRagdoll>();
    body->AddComponent<ShootTextProController>();
    m->Controller = body;
    GameObject* aim = GameObject::Create("AimArea", body);
    aim->transform()->set_localPosition({0, 1.6f * look.bulk, 0});

    GameObject* model = GameObject::Create("Model", body);
    m->ZombieAnimator = model->AddComponent<eng::Animator>();
    model->AddComponent<ZombieAnimEvent>();
    m->ZombiePuppet = model->AddComponent<eng::Puppet>();
    GameObject* figure =
        eng::BuildCompositeModel("Figure", art::ZombieParts("Normal_Walk_Zombie", look.clothes), model);
    figure->transform()->set_localScale(Vec3(look.bulk));
    // Sits on the figure, below the body. Hops, leans and the rise from the ground move the limbs
    // and their colliders, while the walking capsule stays where it is.
    figure->AddComponent<StatePose>();
    render_helpers::CastShadow(*body);
    // The names must exist among the parts from art::ZombieParts: Muscle uses the result of Find
    // without a null check, so a part renamed there has to be renamed here.
    for (const char* part : {"Body", "ArmL", "ArmR", "LegL", "LegR"})
        Muscle(figure->Find(part), "Target", false);
    // The head gets a tag of its own, which lets a hit on it be told from a hit on the body or a
    // limb.
    Muscle(figure->Find("Head"), "HeadTarget", true);
    if (look.women) {
        // Long hair marks the female voice set.
        GameObject* hair = Piece(figure, "Hair", eng::PrimitiveType::Box, {0, 1.62f, -0.12f},
                                 {0.44f, 0.5f, 0.16f}, palette::Hex(0x5a3a22));
        (void)hair;
    }
    // The figure starts unseen, and its renderers have to be enabled before it shows. This runs
    // after the hair is added, so that it is covered too, and before the props, which are hidden
    // by switching off their objects instead.
    for (eng::Renderer* r : figure->GetComponentsInChildren<eng::Renderer>(true)) r->set_enabled(false);

    // The props every kind may switch on.
    GameObject* shield = Piece(body, "shield", eng::PrimitiveType::Box, {0, 1.05f, 0.42f},
                               {0.95f, 1.25f, 0.08f}, palette::Hex(0x8a93a3));
    // Measured in the shield's scaled space: 0.6 * 0.08 puts the knob 0.048 in front of the
    // centre, and the odd-looking scale comes out nearly round, about 0.24 by 0.25 by 0.2.
    Piece(shield, "Knob", eng::PrimitiveType::Sphere, {0, 0, 0.6f}, {0.25f, 0.2f, 2.5f},
          palette::Hex(0x59606e));
    Piece(shield, "Band", eng::PrimitiveType::Box, {0, 0.3f, 0.55f}, {1.02f, 0.08f, 1.2f},
          palette::Hex(0xc0392b));
    shield->set_tag("Ragdoll");
    shield->set_layer(eng::Layers::Ragdoll);
    shield->AddComponent<eng::MeshCollider>()->set_sharedMesh(eng::primitives::Get(eng::PrimitiveType::Box));
    shield->AddComponent<eng::BoxCollider>()->set_enabled(false);
    shield->AddComponent<eng::Rigidbody>()->set_isKinematic(true);
    // Needed by the StatePose below: neither the body nor the root has an animator, so without
    // this one the shield would never come up.
    shield->AddComponent<eng::Animator>();
    shield->AddComponent<StatePose>()->kind = StatePose::Kind::Shield;
    shield->SetActive(false);

    GameObject* chute = GameObject::Create("Parachute", body);
    chute->transform()->set_localPosition({0, 2.9f, 0});
    chute->AddComponent<eng::Animator>();
    chute->AddComponent<StatePose>()->kind = StatePose::Kind::Canopy;
    Piece(chute, "Canopy", eng::PrimitiveType::Sphere, {0, 0.3f, 0}, {2.4f, 0.8f, 2.4f},
          palette::Hex(0xf2994a));
    Piece(chute, "Stripe", eng::PrimitiveType::Sphere, {0, 0.34f, 0}, {0.9f, 0.82f, 2.42f},
          palette::Hex(0xf7f7f7));
    for (int i = 0; i < 4; ++i) {
        // Walks the four corners: i = 0 gives (-0.7, 0.6), 1 gives (0.7, 0.6), 2 and 3 the same
        // with z negative. The tilts take their signs from the corner, so each line leans outwards
        // towards the canopy, by 19.6 degrees about z and 16.8 about x.
        const float sx = i % 2 ? 0.7f : -0.7f, sz = i < 2 ? 0.6f : -0.6f;
        Piece(chute, "Line" + std::to_string(i), eng::PrimitiveType::Cylinder, {sx * 0.6f, -0.55f, sz * 0.6f},
              {0.025f, 0.75f, 0.025f}, palette::Hex(0xdddddd), {sz * 28, 0, -sx * 28});
    }
    chute->SetActive(false);

    GameObject* balloon = GameObject::Create("balloon", body);
    balloon->transform()->set_localPosition({0.25f, 2.5f, 0});
    balloon->AddComponent<eng::Animator>();
    balloon->AddComponent<StatePose>()->kind = StatePose::Kind::Balloon;
    Piece(balloon, "Bubble", eng::PrimitiveType::Sphere, {0, 1.1f, 0}, {1.1f, 1.3f, 1.1f},
          palette::Hex(0xeb3b5a));
    Piece(balloon, "Shine", eng::PrimitiveType::Sphere, {-0.25f, 1.35f, 0.4f}, Vec3(0.22f),
          palette::Hex(0xffc0cb));
    Piece(balloon, "String", eng::PrimitiveType::Cylinder, {0, 0.2f, 0}, {0.02f, 0.45f, 0.02f},
          palette::Hex(0xeeeeee));
    balloon->SetActive(false);

    GameObject* pogo = GameObject::Create("bounce", body);
    pogo->AddComponent<eng::Animator>();
    pogo->AddComponent<StatePose>()->kind = StatePose::Kind::Pogo;
    Piece(pogo, "Pole", eng::PrimitiveType::Cylinder, {0, 0.55f, 0.22f}, {0.07f, 0.6f, 0.07f},
          palette::Hex(0x2d9cdb));
    Piece(pogo, "Handle", eng::PrimitiveType::Box, {0, 1.12f, 0.22f}, {0.6f, 0.06f, 0.06f},
          palette::Hex(0x222222));
    Piece(pogo, "Pegs", eng::PrimitiveType::Box, {0, 0.18f, 0.22f}, {0.55f, 0.05f, 0.12f},
          palette::Hex(0x222222));
    Piece(pogo, "Spring", eng::PrimitiveType::Cylinder, {0, 0.06f, 0.22f}, {0.16f, 0.07f, 0.16f},
          palette::Hex(0xf2c94c));
    // Spans y from -0.05 to 1.15, the stick from spring to handle. It starts disabled on a
    // kinematic body, so the pogo neither collides nor falls while it is ridden.
    auto* pogoCap = pogo->AddComponent<eng::CapsuleCollider>();
    pogoCap->set_center({0, 0.55f, 0.22f});
    pogoCap->set_radius(0.1f);
    pogoCap->set_height(1.2f);
    pogoCap->set_enabled(false);
    pogo->AddComponent<eng::Rigidbody>()->set_isKinematic(true);
    pogo->set_layer(eng::Layers::Ragdoll);
    pogo->SetActive(false);

    // Hangs from the root beside "Controller", so the body's movement does not carry it along
    // through the hierarchy.
    m->ZombieCanvas = InfoCanvas(root, "ZombieCanvas", 2.3f);
    return root;
}

// A creature: its behaviour, animator and body on the root, the model below.
template <class Kind>
GameObject* BuildCreature(GameObject* parent, const std::string& name, const std::string& controller,
                          Vec3 box, float boxY, float canvasY, bool kinematic) {
    // The name does more than label the object: it selects the parts from art::CreatureParts and
    // decides isBat, so it must match both.
    GameObject* root = GameObject::Create(name, parent);
    root->set_tag("AnimalZombie");
    root->set_layer(eng::Layers::Ragdoll);
    auto* rb = root->AddComponent<eng::Rigidbody>();
    rb->set_isKinematic(kinematic);
    rb->set_freezeRotation(true);
    // Gravity is the opposite of kinematic. The bat and the wolf are kinematic and have to be
    // moved by code; the spider is a dynamic body that falls and rests on its box.
    rb->set_useGravity(!kinematic);
    auto* col = root->AddComponent<eng::BoxCollider>();
    col->set_size(box);
    col->set_center({0, boxY, 0});
    root->AddComponent<eng::Animator>()->set_runtimeAnimatorController(
        eng::Resources::Load<AnimatorController>("AniController/" + controller));
    eng::BuildCompositeModel("Model", art::CreatureParts(name), root);
    GameObject* aim = GameObject::Create("AimArea", root);
    aim->transform()->set_localPosition({0, boxY, 0});
    InfoCanvas(root, "Canvas", canvasY);
    root->AddComponent<ShootTextProController>()->isBat = name == "Bat";
    // Added last, when the animator, the collider, AimArea and the canvas are already in place.
    // What BuildBat, BuildWolf and BuildSpider add afterwards is not there yet at this point.
    root->AddComponent<Kind>();
    return root;
}

GameObject* BuildBat(GameObject* parent) {
    GameObject* root = BuildCreature<Bat_Zombie>(parent, "Bat", "Bat", {1.4f, 0.6f, 0.6f}, 1.6f, 2.3f, true);
    root->AddComponent<eng::AudioSource>();
    root->AddComponent<NewZombieAnimEvent>();
    return root;
}

GameObject* BuildWolf(GameObject* parent) {
    GameObject* root =
        BuildCreature<Wolf_Zombie>(parent, "Wolf", "Wolf", {0.6f, 0.9f, 1.6f}, 0.6f, 1.6f, true);
    root->AddComponent<eng::AudioSource>();
    root->AddComponent<NewZombieAnimEvent>();
    return root;
}

GameObject* BuildSpider(GameObject* parent) {
    GameObject* root =
        BuildCreature<Spider_Zombie>(parent, "Spider", "Spider", {1.4f, 0.6f, 1.3f}, 0.4f, 1.3f, false);
    // Enlarges the finished creature with everything under it: the box grows from 1.4 by 0.6 by
    // 1.3 to 2.24 by 0.96 by 2.08, and the canvas rises from 1.3 to 2.08.
    root->transform()->set_localScale(Vec3(1.6f));
    root->AddComponent<InitDragonFire>();
    GameObject* muzzle = GameObject::Create("InitPrisonPos", root);
    // Just ahead of the collider: the box ends at z = 0.65 and the muzzle is at 0.7, both before
    // the scale of 1.6.
    muzzle->transform()->set_localPosition({0, 0.6f, 0.7f});
    root->GetComponent<Spider_Zombie>()->InitPrisonPos = muzzle;
    return root;
}

GameObject* BuildSpiderBall(GameObject* parent) {
    GameObject* ball = Piece(parent, "SpiderPrison", eng::PrimitiveType::Sphere, Vec3(0), Vec3(0.7f),
                             palette::Hex(0xe8f5e0));
    Piece(ball, "Web", eng::PrimitiveType::Sphere, Vec3(0), {1.05f, 0.25f, 1.05f}, palette::Hex(0x7bd36b));
    Piece(ball, "Web2", eng::PrimitiveType::Sphere, Vec3(0), {0.25f, 1.05f, 1.05f}, palette::Hex(0x7bd36b));
    // Disabled at first, so a new ball does not fly until the component is enabled.
    ball->AddComponent<MyMissile>()->set_enabled(false);
    return ball;
}

GameObject* BuildShatter(GameObject* parent) {
    GameObject* fx = GameObject::Create("震碎", parent);
    // Turns the local z axis upwards, so the cone of clods bursts out of the ground.
    fx->transform()->set_localEulerAngles({-90, 0, 0});
    auto* p = fx->AddComponent<eng::ParticleSystem>();
    p->loop = false;
    p->duration = 0.2f;
    p->emissionRate = 0;
    p->startLifetime = 1.0f;
    p->startSpeed = 4;
    p->startSize = 0.25f;
    p->startColor = palette::Hex(0x6b4f32);
    p->gravityModifier = 1.2f;
    p->spreadDegrees = 60;
    p->material = Paint(palette::Hex(0x6b4f32), "Clods");
    // Added after the particle settings, because its OnEnable emits the burst and needs them in
    // place.
    fx->AddComponent<ShatterFx>();
    return fx;
}

}  // namespace

void RegisterEnemyTemplates() {
    // Comes first because the creature builders load their controllers by name as soon as a
    // template is built.
    RegisterControllers();
    const Look looks[] = {{palette::Hex(0x4f7a3a), false, 1.0f},
                          {palette::Hex(0x6a4c93), false, 1.12f},
                          {palette::Hex(0xb5651d), true, 0.92f}};
    const char* names[] = {"ZombieA", "ZombieB", "ZombieC"};
    for (int i = 0; i < 3; ++i) {
        // Copied for the lambda to capture by value: the arrays are local and gone by the time a
        // template is built.
        Look look = looks[i];
        std::string name = names[i];
        eng::Resources::RegisterTemplate("Prefabs/" + name,
                                         [look, name](GameObject* p) { return BuildGround(p, name, look); });
    }
    eng::Resources::RegisterTemplate("Prefabs/Bat", BuildBat);
    eng::Resources::RegisterTemplate("Prefabs/Wolf", BuildWolf);
    eng::Resources::RegisterTemplate("Prefabs/Spider", BuildSpider);
    eng::Resources::RegisterTemplate("Prefabs/SpiderPrison", BuildSpiderBall);
    eng::Resources::RegisterTemplate("Prefabs/震碎", BuildShatter);
}

void AddEnemyBattlefield(GameObject* world, float lineZ) {
    GameObject* floor = GameObject::Create("Floor", world);
    floor->set_layer(eng::Layers::Floor);
    // Centre -5 and height 10 put the top of the floor at y = 0. In z it reaches from -20 to 100.
    floor->transform()->set_position({0, -5, 40});
    floor->AddComponent<eng::BoxCollider>()->set_size({80, 10, 120});  // thick: nothing sinks through
    // The barrier the walkers run into: as wide as the field, taller than any zombie.
    GameObject* line = GameObject::Create("HitCollider", world);
    line->set_layer(eng::Layers::JingJieXian);
    // With a depth of 3 the barrier covers z from lineZ - 2.7 to lineZ + 0.3. A walker of radius
    // 0.35 coming from larger z is stopped with its centre at about lineZ + 0.65. It stands on the
    // floor and is 4 high.
    line->transform()->set_position({0, 2, lineZ - 1.2f});
    line->AddComponent<eng::BoxCollider>()->set_size({40, 4, 3});
    line->AddComponent<HitCollider>();
    // Limbs, shields and creatures are shot at, not pushed about: nothing on the layer
    // "Ragdoll" collides with the walking bodies or with itself, only with the floor and
    // the scenery (a dead body's limbs fall through each other onto the ground).
    eng::Physics::IgnoreLayerCollision(eng::Layers::Ragdoll, eng::Layers::Ragdoll);
    // These pairs are set for whole layers in Physics, not for `world`, so they hold for any
    // object put on the layers later.
    eng::Physics::IgnoreLayerCollision(eng::Layers::Ragdoll, eng::Layers::Charactor);
    // The walkers crowd the line without shoving each other over it or into the ground.
    eng::Physics::IgnoreLayerCollision(eng::Layers::Charactor, eng::Layers::Charactor);
    // The spawn strips (triggers on "Ignore Raycast") are only read for their width: the
    // enemies standing up in them and the limbs falling there need no pairs with them.
    eng::Physics::IgnoreLayerCollision(eng::Layers::IgnoreRaycast, eng::Layers::Charactor);
    eng::Physics::IgnoreLayerCollision(eng::Layers::IgnoreRaycast, eng::Layers::Ragdoll);
}

}  // namespace fen::content

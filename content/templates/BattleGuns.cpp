// The battle guns: one template per gun id (1 to 50, the super gun 51) in both model
// folders, "NewGunsPrefab/" (every variant but "C") and "GunsPrefab/" (variant "C"),
// each with the look of its unit (content/art/Guns.h), fire points, muzzles, tracer
// placements, casing points, sounds and an animator whose "Fire" and "Reload" clips
// carry the gun's events. Also the pooled shot effects, the grenade and rocket blasts,
// and the weapon side of a battle scene: the controller on the rig and the touch panel.
#include "content/templates/BattleGuns.h"

#include <cmath>
#include <string>

#include "battle/GunBehaviour.h"
#include "battle/Sniper.h"
#include "battle/SplashDamage.h"
#include "battle/WeaponRules.h"
#include "content/UiParts.h"
#include "content/art/Guns.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Mesh.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/packages/Puppet.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/ParticleSystem.h"
#include "engine/scene3d/RenderSystem.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace fen::content {
namespace {

using eng::Color;
using eng::GameObject;
using eng::Vec3;

// ------------------------------------------------------------------ clips per kind

// Clip lengths (seconds) and when each barrel fires within the "Fire" clip.
struct Clips {
    // Suffix of the controller's name. RegisterBattleGuns registers "BattleGun" + name and
    // BuildGun loads by the same string, so a changed name carries through both by itself, as long
    // as each kind keeps a name of its own.
    const char* name;
    float fire, reload;
    // Adds a second "OpenFire" halfway through "Fire", with argument 1 for the second barrel.
    bool twoBarrels;
};

// An unmatched kind falls through to the rifle's clips, which is also how the rifle itself gets
// them: a new kind without a line here will quietly move like a rifle.
Clips ClipsOf(const std::string& kind) {
    if (kind == weapon::kDualPistols) return {"DualPistols", 0.16f, 1.0f, true};
    if (kind == weapon::kShotgun) return {"Shotgun", 0.45f, 1.5f, false};
    if (kind == weapon::kSniper) return {"Sniper", 0.8f, 1.6f, false};
    if (kind == weapon::kGrenade) return {"Grenade", 0.5f, 1.4f, false};
    if (kind == weapon::kRocket) return {"Rocket", 0.6f, 1.0f, false};
    return {"Rifle", 0.08f, 1.2f, false};
}

// The gun controller: "Idle", "Aim" (the sight up), "Fire" (played from its start for
// each shot) and "Reload", steered by the bool switches the weapon controller sets.
std::shared_ptr<eng::AnimatorController> GunController(const std::string& kind) {
    const Clips c = ClipsOf(kind);
    auto ctl = std::make_shared<eng::AnimatorController>(std::string("BattleGun") + c.name);
    // The conditions below find these switches by their exact spelling, "Idel" included, so a
    // switch has to be renamed here, in its transitions and wherever it is set, all together.
    for (const char* b : {"GunSightBool", "CancelBool", "FireToReload", "ReloadToFire", "ReloadToIdel",
                          "IdelToReload", "FireToIdel", "FireToAim", "FireLast", "AimToFire", "ReloadToAim"})
        ctl->Bool(b);
    // "Idle" and "Aim" play the same motion; they are kept apart so that a reload or a shot can
    // return to the right one.
    ctl->State("Idle", 1, true).Motion("idle");
    ctl->State("Aim", 1, true).Motion("idle");
    auto& fire = ctl->State("Fire", c.fire, false).Motion("attack");
    // Event times are fractions of the clip, not seconds. The twin pistols' "Fire" lasts 0.16 s,
    // so their second barrel at 0.5 goes off 0.08 s after the first.
    fire.Event(0, "SetIsFire", 0).Event(0, "OpenFire", 0).Event(0.02f, "PlaySound", 0);
    if (c.twoBarrels) fire.Event(0.5f, "OpenFire", 1);
    if (kind == weapon::kSniper)
        fire.Event(0, "SetJvJiOpen", 0).Event(0.6f, "PlaySound", 3).Event(1, "SetJvJiOpen", 1);
    // The rocket's switch goes to 0 with the shot and comes back to 1 only at the end of "Reload",
    // so it stays 0 for the whole time between a shot and a finished reload.
    if (kind == weapon::kRocket) fire.Event(0, "SetHuoJianTong", 0);
    auto& reload = ctl->State("Reload", c.reload, false).Motion("hit");
    // "SetIsReload" is raised with 1 at the start and with 0 at the very end, so the reload counts
    // as running for the full clip. For the rifle's 1.2 s the second sound falls at 0.96 s.
    reload.Event(0, "SetIsReload", 1).Event(0.05f, "PlaySound", 1).Event(0.8f, "PlaySound", 3);
    if (kind == weapon::kSniper) reload.Event(0, "SetJvJiOpen", 0).Event(1, "SetJvJiOpen", 1);
    if (kind == weapon::kRocket) reload.Event(1, "SetHuoJianTong", 1);
    reload.Event(1, "SetIsReload", 0);
    ctl->SetEntry("Idle");
    // "FireToReload" can break into any state, while "IdelToReload" works from "Idle" alone.
    ctl->AnyState("Reload").When("FireToReload");
    ctl->Transition("Idle", "Reload").When("IdelToReload");
    // "ReloadToAim" has no exit time and so cuts the reload short, whereas "ReloadToFire" and
    // "ReloadToIdel" wait for the clip to finish, and with it for the events at its end.
    ctl->Transition("Reload", "Aim").When("ReloadToAim");
    ctl->Transition("Reload", "Aim").When("ReloadToFire").ExitTime(1);
    ctl->Transition("Reload", "Idle").When("ReloadToIdel").ExitTime(1);
    ctl->Transition("Idle", "Aim").When("GunSightBool");
    ctl->Transition("Aim", "Idle").When("GunSightBool", eng::ConditionMode::IfNot);
    // The two ways out of "Fire" test the same switch for opposite values, so one of them applies
    // whenever the clip ends and the gun can't get stuck in "Fire".
    ctl->Transition("Fire", "Aim").When("GunSightBool").ExitTime(1);
    ctl->Transition("Fire", "Idle").When("GunSightBool", eng::ConditionMode::IfNot).ExitTime(1);
    return ctl;
}

// ------------------------------------------------------------------ sounds

std::shared_ptr<eng::AudioClip> Sound(const std::string& name, float length, float pitch, float noise) {
    // Samples per second, one channel: the shot's 0.18 s come to about 3969 samples.
    constexpr int kRate = 22050;
    std::vector<float> s(static_cast<size_t>(length * kRate));
    // The seed depends only on the length of the name, so a sound is the same on every run. Names
    // of equal length, such as "GunFire" and "GunBolt", share one noise sequence and differ by
    // pitch, length and mix.
    uint32_t seed = 0x9e3779b9u ^ static_cast<uint32_t>(name.size() * 2654435761u);
    for (size_t i = 0; i < s.size(); ++i) {
        // A linear congruential step; the overflow of the unsigned product is intended. The low
        // bits of such a generator are weak, so the noise below is taken from the upper 24.
        seed = seed * 1664525u + 1013904223u;
        const float t = static_cast<float>(i) / kRate;
        // Scaled by the length, so any sound has faded to exp(-9), about 0.0001, at its end and
        // stops without a click.
        const float env = std::exp(-t * 9 / length);
        // The upper 24 bits run from 0 to 16777215; divided by 8388608 and less 1 they give noise
        // from -1 to just under 1.
        const float white = (static_cast<float>(seed >> 8) / 8388608.0f) - 1;
        // `noise` is the share of noise against tone and has to stay within 0 to 1 to keep the sum
        // in range. The bracket bends the phase so that the tone slides from `pitch` down to zero
        // at the end: the shot starts at 140 Hz and is at 70 Hz halfway.
        s[i] =
            env * (noise * white + (1 - noise) * std::sin(6.2831853f * pitch * t * (1 - 0.5f * t / length)));
    }
    return eng::AudioClip::FromSamples(name, std::move(s), kRate);
}

// The three paths are the ones BuildGun loads, so they have to be registered before the first gun
// is built.
void RegisterSounds() {
    eng::Resources::Register<eng::AudioClip>("Sounds/Guns/Fire",
                                             [] { return Sound("GunFire", 0.18f, 140, 0.8f); });
    eng::Resources::Register<eng::AudioClip>("Sounds/Guns/Reload",
                                             [] { return Sound("GunReload", 0.25f, 900, 0.4f); });
    eng::Resources::Register<eng::AudioClip>("Sounds/Guns/Bolt",
                                             [] { return Sound("GunBolt", 0.12f, 1500, 0.5f); });
}

// ------------------------------------------------------------------ guns

GameObject* Point(const std::string& name, GameObject* parent, Vec3 at) {
    // `at` is in the parent's space and the point keeps the parent's rotation, so a fire point
    // looks the way the gun does.
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localPosition(at);
    return go;
}

// A burst of light at a muzzle, played by the weapon controller at each shot.
GameObject* Flash(GameObject* parent) {
    GameObject* go = GameObject::Create("Flash", parent);
    auto* ps = go->AddComponent<eng::ParticleSystem>();
    ps->loop = false;
    // Off, or the flash would go off as soon as the gun appears instead of with a shot.
    ps->playOnAwake = false;
    ps->duration = 0.05f;
    ps->startLifetime = 0.06f;
    ps->startSpeed = 1.5f;
    ps->startSize = 0.09f;
    ps->startColor = Color(1, 0.85f, 0.3f, 1);
    // With a duration of 0.05 s this makes about 30 particles a shot.
    ps->emissionRate = 600;
    return go;
}

// The model scale in first person: the unit models are about 1.2 units long.
constexpr float kHeld = 0.3f;

// Builds "<id>" > "Gun", which carries the behaviour, sound source and animator, with the scaled
// model and the points below it. The super gun ignores `variantC` and is the same in both folders.
GameObject* BuildGun(GameObject* parent, int id, bool variantC) {
    GameObject* root = GameObject::Create(std::to_string(id), parent);
    GameObject* gunObject = GameObject::Create("Gun", root);
    const bool super = id == weapon::kSuperGunId;
    const int look = super ? 40 : id;  // the super gun: a golden long rifle
    // KindOfGun is not asked about the super gun, which is a rifle by decree. The kind decides the
    // clips, the points' flashes and the numbers below.
    const std::string kind = super ? weapon::kRifle : weapon::KindOfGun(id, variantC);
    // The model tells how many muzzles there are, and the loop below follows it.
    art::GunModel model = art::GunModelOf(look, variantC && !super);
    if (super)
        for (auto& part : model.parts)
            if (part.name != "Barrel") part.color = Color(1.0f, 0.78f, 0.2f, 1);
    GameObject* shape = eng::BuildCompositeModel("Shape", model.parts, gunObject);
    // Only the shape is scaled, not the "Gun" object. The points are its siblings, so their
    // positions have to be multiplied by kHeld by hand to stay on the barrel.
    shape->transform()->set_localScale(Vec3(kHeld));
    auto* gun = gunObject->AddComponent<GunBehaviour>();
    gun->CurrentWeapenType = kind;
    // Casings leave beside the gun's body: only x follows the muzzle, while height and depth are
    // fixed. A muzzle at x 0 gives (0.08, 0.05, 0).
    const Vec3 ejection{0.08f, 0.05f, 0.0f};
    // At most two barrels are wired. With a single muzzle the second set of fields is left as
    // GunBehaviour made it, so readers of FirePoint2 and the like have to allow for that.
    for (size_t i = 0; i < model.muzzles.size() && i < 2; ++i) {
        const Vec3 muzzle = model.muzzles[i] * kHeld;
        const std::string n = i == 0 ? "" : "2";
        GameObject* fire = Point("FirePoint" + n, gunObject, muzzle);
        GameObject* kaiHuo = Point("KaiHuo" + n, gunObject, muzzle);
        // The twin pistols bring their own flashes; every other gun gets one from the
        // weapon controller.
        if (kind == weapon::kDualPistols) Flash(kaiHuo);
        // Sits exactly on the fire point and moves with it.
        GameObject* bullet = Point("Bullet" + n, fire, {0, 0, 0});
        GameObject* casing =
            Point("DanKePos" + n, gunObject, Vec3(muzzle.x + ejection.x, ejection.y, ejection.z));
        (i == 0 ? gun->FirePoint : gun->FirePoint2) = fire;
        (i == 0 ? gun->KaiHuo : gun->KaiHuo2) = kaiHuo;
        (i == 0 ? gun->Bullet : gun->Bullet2) = bullet;
        (i == 0 ? gun->DanKePos : gun->DanKePos2) = casing;
    }
    // Template numbers, for variants "B" and "D" (which read no table) and the tutorial.
    gun->BulletCount = kind == weapon::kRocket    ? 1
                       : kind == weapon::kSniper  ? 5
                       : kind == weapon::kShotgun ? 8
                                                  : 30;
    // Rises by 4 with each id: 14 for gun 1, 210 for gun 50 and 214 for the super gun.
    gun->Attack = 10.0f + id * 4;
    gun->ShotRange = kind == weapon::kSniper ? 90 : 50;
    gun->shotSpeed = kind == weapon::kSniper ? 1.0f : kind == weapon::kShotgun ? 0.6f : 0.1f;
    // These four are the same for every gun, whatever its id or kind.
    gun->JiLiBulletCount = 1000;
    gun->JiLishotSpeed = 0.08f;
    gun->JiLiShotRange = 60;
    gun->JiLiAttack = 300;
    gun->FireSound = eng::Resources::Load<eng::AudioClip>("Sounds/Guns/Fire");
    gun->ReloadSound = eng::Resources::Load<eng::AudioClip>("Sounds/Guns/Reload");
    gun->BlotSound = eng::Resources::Load<eng::AudioClip>("Sounds/Guns/Bolt");
    // The source stays silent when the gun appears.
    gunObject->AddComponent<eng::AudioSource>()->playOnAwake = false;
    auto* animator = gunObject->AddComponent<eng::Animator>();
    // Registered as "BattleGun...", loaded with "AniController/" in front. The name comes from the
    // kind, so the guns of one kind ask for the same controller.
    animator->set_runtimeAnimatorController(eng::Resources::Load<eng::AnimatorController>(
        std::string("AniController/BattleGun") + ClipsOf(kind).name));
    return root;
}

// ------------------------------------------------------------------ shot effects

std::shared_ptr<eng::Material> Lit(Color c) {
    // A new material on each call, so recolouring one object leaves the others alone.
    auto m = std::make_shared<eng::Material>("Standard");
    m->SetColor("_Color", c);
    return m;
}

// Mesh and renderer only: with no collider, these pieces can't stop a shot or push anything. The
// mesh is shared between them, the material is not.
GameObject* Bit(GameObject* parent, const std::string& name, eng::PrimitiveType shape, Vec3 scale, Color c) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->set_localScale(scale);
    go->AddComponent<eng::MeshFilter>()->sharedMesh = eng::primitives::Get(shape);
    go->AddComponent<eng::MeshRenderer>()->set_sharedMaterial(Lit(c));
    return go;
}

// Unlike Flash, a burst plays by itself as soon as it appears: about 32 particles within 0.08 s.
GameObject* Burst(GameObject* parent, const std::string& name, Color c, float size, float speed, float life) {
    GameObject* go = GameObject::Create(name, parent);
    auto* ps = go->AddComponent<eng::ParticleSystem>();
    ps->loop = false;
    ps->playOnAwake = true;
    ps->duration = 0.08f;
    ps->startLifetime = life;
    ps->startSpeed = speed;
    ps->startSize = size;
    ps->startColor = c;
    ps->spreadDegrees = 60;
    ps->emissionRate = 400;
    // The last particle is born at 0.08 s and gone at 0.08 + `life`, so the object returns only
    // when nothing is left to see. For a life of 0.35 s that is 0.43 s against a return at 0.55 s.
    go->AddComponent<PoolTimedReturn>()->seconds = life + 0.2f;
    return go;
}

// A thin box whose long side is z, so whoever places it has to turn its forward axis along the
// shot.
GameObject* Tracer(GameObject* parent) {
    GameObject* go =
        Bit(parent, "子弹拖尾", eng::PrimitiveType::Box, {0.03f, 0.03f, 0.9f}, Color(1, 0.9f, 0.45f, 1));
    go->AddComponent<PoolTimedReturn>()->seconds = 0.12f;
    return go;
}

// The quarter turn is on the child, which leaves the root's own rotation free for whoever throws
// the casing.
GameObject* Casing(GameObject* parent) {
    GameObject* go = GameObject::Create("Small_Casing_Prefab", parent);
    Bit(go, "Brass", eng::PrimitiveType::Cylinder, {0.03f, 0.05f, 0.03f}, Color(0.85f, 0.65f, 0.2f, 1))
        ->transform()
        ->set_localEulerAngles({0, 0, 90});
    go->AddComponent<PoolTimedReturn>()->seconds = 0.4f;
    return go;
}

// A blast whose splash damage the battle's explosion component deals when it starts.
GameObject* Blast(GameObject* parent, const std::string& name, float size) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<LiuDanEffect>();
    auto* ps = go->AddComponent<eng::ParticleSystem>();
    ps->loop = false;
    ps->duration = 0.15f;
    ps->startLifetime = 0.6f;
    // `size` scales the speed and the particles but not the times: at 1.6 the speed is 9.6 and the
    // particle size 0.96.
    ps->startSpeed = 6 * size;
    ps->startSize = 0.6f * size;
    ps->startColor = Color(1, 0.55f, 0.15f, 1);
    ps->spreadDegrees = 180;
    ps->emissionRate = 500;
    // A blast is destroyed, not returned to a pool like the bursts. The last particle is gone
    // after 0.75 s, well before the 2 s are over.
    eng::Object::Destroy(go, 2.0f);
    return go;
}

// The first to register a path keeps it, so a different look has to be registered before
// RegisterBattleGuns runs.
void RegisterTemplate(const std::string& path, eng::TemplateBuilder build) {
    // Another part of the battle may bring its own look for a shared effect.
    if (!eng::Resources::HasTemplate(path)) eng::Resources::RegisterTemplate(path, std::move(build));
}

}  // namespace

// Call it before a battle scene is built: the guns load their sounds and controllers by the names
// registered here.
void RegisterBattleGuns() {
    RegisterSounds();
    for (const std::string& kind : {weapon::kRifle, weapon::kDualPistols, weapon::kShotgun, weapon::kSniper,
                                    weapon::kGrenade, weapon::kRocket})
        eng::AnimatorController::Register(std::string("BattleGun") + ClipsOf(kind).name,
                                          [kind] { return GunController(kind); });
    // 102 templates, 51 in each folder. The builders run later, so they take `id` and `variantC`
    // by value; references would outlive the loop.
    for (int id = 1; id <= weapon::kSuperGunId; ++id)
        for (bool variantC : {false, true})
            eng::Resources::RegisterTemplate(
                std::string(variantC ? "GunsPrefab/" : "NewGunsPrefab/") + std::to_string(id),
                [id, variantC](GameObject* p) { return BuildGun(p, id, variantC); });
    RegisterTemplate("Prefabs/子弹拖尾", Tracer);
    RegisterTemplate("Prefabs/Small_Casing_Prefab", Casing);
    // The colour is a dark red, whatever the name says; the green one is "GreenExplode".
    RegisterTemplate("Prefabs/GreenBlood", [](GameObject* p) {
        return Burst(p, "GreenBlood", Color(0.75f, 0.05f, 0.05f, 1), 0.12f, 3, 0.35f);
    });
    RegisterTemplate("Prefabs/GreenExplode", [](GameObject* p) {
        return Burst(p, "GreenExplode", Color(0.35f, 0.8f, 0.2f, 1), 0.08f, 5, 0.25f);
    });
    RegisterTemplate("Prefabs/PlaneExplose", [](GameObject* p) {
        return Burst(p, "PlaneExplose", Color(1, 0.95f, 0.6f, 1), 0.06f, 6, 0.2f);
    });
    RegisterTemplate("Prefabs/爆炸", [](GameObject* p) { return Blast(p, "爆炸", 1); });
    RegisterTemplate("Prefabs/HuoJianTongEffect",
                     [](GameObject* p) { return Blast(p, "HuoJianTongEffect", 1.6f); });
}

// Both objects are used without a check, so neither may be null. They also have to be different
// objects, since the head is told apart by its pointer and each one gets its own set of
// components.
void ShootableParts(GameObject* body, GameObject* head) {
    for (GameObject* part : {body, head}) {
        part->set_tag(part == head ? "HeadTarget" : "Target");
        part->set_layer(eng::Layers::Charactor);
        part->AddComponent<eng::BoxCollider>();
        // Kinematic, so the parts stay where their owner puts them and physics neither drops nor
        // pushes them.
        part->AddComponent<eng::Rigidbody>()->set_isKinematic(true);
        part->AddComponent<eng::MuscleHit>();
    }
}

// Needs the rig and the world objects it looks up by path to exist already. `canvas` may be null,
// and then the weapon controller is set up without a touch panel.
void AddBattleWeapons(GameObject* player, GameObject* canvas) {
    using eng::Layers;
    // The gun sits low and to the right of the view, close enough that the camera must
    // see nearer than its default.
    if (GameObject* root = player->Find("Main Camera/GunRoot")) {
        // In the camera's space: a little right, below the centre line and 0.42 ahead.
        root->transform()->set_localPosition({0.1f, -0.13f, 0.42f});
        root->transform()->set_localEulerAngles({0, -4, 0});
    }
    if (GameObject* cam = player->Find("Main Camera"))
        if (auto* camera = cam->GetComponent<eng::Camera>()) camera->nearClipPlane = 0.05f;
    auto* sniper = player->AddComponent<Sniper>();
    // Shots meet the enemies' limbs, creatures, shields, the dragon and its fireballs
    // (Ragdoll) and the barrels; the bodies' own capsules (Charactor) let them through.
    const uint32_t targets = (1u << Layers::Ragdoll) | (1u << Layers::OilDrum);
    // The masks hold one bit per layer, so layers are joined with "or".
    const uint32_t scenery = (1u << Layers::Default) | (1u << Layers::Floor);
    // This mask leaves out the scenery, while the next two include it, so that a rocket can also
    // meet the floor or a wall.
    sniper->CanFirelayer = targets;
    sniper->layer = targets | scenery;
    sniper->HuoJianTongFireLayer = targets | scenery;
    sniper->Yup = 25;
    sniper->Ydown = -20;
    sniper->Xleft = -35;
    sniper->Xright = 35;
    // Assigned even when nothing is found, unlike the two below, which keep the controller's own
    // value if their object is missing.
    sniper->BulletPool = GameObject::FindByPath("BulletPool");
    if (GameObject* far = GameObject::FindByPath("NullTargetPoint")) sniper->NullTargetPoint = far;
    if (GameObject* cordon = GameObject::FindByPath("World/Cordon")) sniper->Cordon = cordon;
    if (!canvas) return;
    // Under everything else of the HUD: its buttons take their touches first.
    GameObject* panel = eng::ui::CreateUIObject("TouchPanel", canvas);
    eng::ui::RectOf(panel)->Stretch();
    // Fully transparent but still a touch target, which is what the last argument asks for:
    // without it the panel would receive nothing.
    Picture(panel, "", Color(0, 0, 0, 0), true);
    panel->AddComponent<SniperTouchPanel>();
    panel->SetAsFirstSibling();
}

}  // namespace fen::content

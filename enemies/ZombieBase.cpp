/*
 * Runs an enemy's life in battle as a state machine and connects it to its model, health canvas,
 * sounds and battle counters. Start reads stats and wires references through OnFirstFrame; after
 * that Update faces the camera, refreshes the canvas and calls the handler of the current state.
 * Spawn leads to Move through a coroutine, the HitCollider barrier switches between Move and
 * Enter, and health at or below zero leads to Die. Animation event receivers call back into
 * mHitPlayer to deal the damage. Subclasses change single states by overriding the handlers.
 */
#include "enemies/ZombieBase.h"

#include <cmath>

#include "battle/RenderHelpers.h"
#include "battle/ShootText.h"
#include "battle/SpawnManager.h"
#include "battle/UIManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "engine/packages/Puppet.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/ComAudio.h"
#include "foundation/GameManager.h"
#include "foundation/GetAssetData.h"
#include "foundation/SaveDataCom.h"

const char* const kGroundZombieClasses[8] = {"Normal_Walk_Zombie", "Normal_Run_Zombie", "Crawl_Normal_Zombie",
                                             "Crawl_Run_Zombie",   "FallZombie",        "FlyZombie",
                                             "JumpZombie",         "Shield_Zombie"};

// Channels run from 0 to 1; the float divisor matters, since 188 / 255 in integers would be 0
// instead of about 0.74.
const eng::Color ZombieBase::levelColor[7] = {
    {1, 1, 1, 1},
    {18 / 255.0f, 1, 0, 1},
    {0, 188 / 255.0f, 1, 1},
    {198 / 255.0f, 0, 1, 1},
    {1, 130 / 255.0f, 0, 1},
    {1, 215 / 255.0f, 0, 1},
    {1, 0, 0, 1},
};

// Tries the named class, then the walking zombie, then StandInZombie, so an unknown name in the
// data still yields an enemy that can fight.
ZombieBase* AddZombieBehaviour(eng::GameObject& go, const std::string& name) {
    if (eng::ComponentRegistry::Has(name))
        if (auto* z = dynamic_cast<ZombieBase*>(eng::ComponentRegistry::Add(go, name))) return z;
    eng::Log::Error("enemy behaviour class \"" + name + "\" is unknown; the walking zombie stands in");
    auto* z = dynamic_cast<ZombieBase*>(eng::ComponentRegistry::Add(go, "Normal_Walk_Zombie"));
    return z ? z : go.AddComponent<StandInZombie>();
}

namespace {

bool IsBook() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->isBook;
}

bool Below(eng::GameObject* go, eng::GameObject* ancestor) {
    // The search starts at the parent, so an object does not count as below itself, and null is
    // below nothing.
    for (eng::GameObject* g = go ? go->parent() : nullptr; g; g = g->parent())
        if (g == ancestor) return true;
    return false;
}

eng::Transform* CameraTransform() {
    eng::Camera* cam = eng::Camera::main();
    return cam ? cam->transform() : nullptr;
}

}  // namespace

std::function<void(ZombieBase&, const ShootTextRequest&)>& ZombieBase::ShootTextSink() {
    // One sink is shared by the zombies. It is empty until someone assigns it, which is why
    // HitEffectText tests it before calling.
    static std::function<void(ZombieBase&, const ShootTextRequest&)> sink;
    return sink;
}

eng::Vec3 ZombieBase::CameraPosition() {
    eng::Transform* t = CameraTransform();
    // Without a main camera the world origin stands in, so distance calculations keep working.
    return t ? t->position() : eng::Vec3{0, 0, 0};
}

// ------------------------------------------------------------------ the frame

void ZombieBase::Start() {
    render_helpers::CastShadow(*gameObject());
    OnFirstFrame();
    // Set last, because Update and TakeHit do nothing before it; neither can then see missing
    // stats or an unwired canvas.
    started_ = true;
}

void ZombieBase::OnFirstFrame() {
    // This starting distance is the reference by which KeepCanvas later scales the health canvas.
    distance = eng::math::Distance(transform()->position(), CameraPosition());
    Init();
}

void ZombieBase::Update() {
    if (!started_) return;
    // Facing comes before the book check, so a zombie shown there still turns but runs no battle
    // logic.
    if (is_need_Look_at) LookAtTarget(CameraTransform());
    if (IsBook()) return;
    KeepCanvas();
    // Tested before the switch, so DieUpdate runs in the same frame. The state test keeps later
    // frames from counting the kill again.
    if (Info.m_hp <= 0 && state != ZombieState::Die) {
        state = ZombieState::Die;
        SaveDataCom& save = SaveDataCom::Instance();
        save.KillZombieNum += 1;
        save.SetBookKillCount(PrefabName, 1);
    }
    switch (state) {
        case ZombieState::Spawn:
            SpawnUpdate();
            break;
        case ZombieState::Move:
            MoveUpdate();
            break;
        case ZombieState::Die:
            DieUpdate();
            break;
        case ZombieState::Enter:
            EnterUpdate();
            break;
        case ZombieState::Hurt:
            HurtUpdate();
            break;
        case ZombieState::Provocative:
            ProvocativeUpdate();
            break;
        case ZombieState::Back:
            BackUpdate();
            break;
        default:
            break;
    }
}

namespace {
constexpr float kFacingSlack = 0.05f;  // degrees
}  // namespace

// Turns the body about its own up axis only, so it never tilts toward a higher or lower target.
// Example with up (0,1,0), forward (0,0,1) and a target along (1,0,0): the cross product is
// (0,-1,0), which is not up, so the angle stays +90 and forward turns onto +x.
void ZombieBase::LookAtTarget(eng::Transform* target) {
    if (!target) return;
    eng::Transform* t = transform();
    // Sixty walkers turn every frame: read the pose once.
    const eng::Quat rotation = t->rotation();
    const eng::Vec3 up = rotation * eng::math::Up();
    eng::Vec3 d = target->position() - t->position();
    if (eng::math::Approximately(d, eng::Vec3(0))) return;
    // Removes the part of the direction along up. If nothing remains, the target is straight above
    // or below and gives no heading.
    d -= up * glm::dot(d, up);
    if (eng::math::Approximately(d, eng::Vec3(0))) return;
    const eng::Vec3 forward = rotation * eng::math::Forward();
    const eng::Vec3 axis = eng::math::Normalize(glm::cross(d, forward));
    // Parallel directions give no axis to turn about, so the rotation is left alone.
    if (eng::math::Approximately(axis, eng::Vec3(0))) return;
    float angle = eng::math::Angle(d, forward);
    // A turn of a few hundredths of a degree cannot be seen (a shaking camera asks for
    // them often), yet it would move the whole body, every part's pose and its
    // physics every frame a walker stands at the line.
    if (angle < kFacingSlack) return;
    // Both vectors are perpendicular to up, so the axis points either along up or against it, and
    // that decides the sign of the turn.
    if (eng::math::Approximately(axis, up)) angle = -angle;
    t->set_rotation(eng::math::AngleAxis(angle, up) * rotation);
}

void ZombieBase::KeepCanvas() {
    const float maxhp = Info.m_maxhp;
    // Guards the division: a maximum of zero shows an empty bar.
    if (eng::Slider* s = HPslider.get()) s->set_value(maxhp != 0 ? Info.m_hp / maxhp : 0);
    if (eng::GameObject* c = EnemyCanvas.get()) {
        eng::Transform* ct = c->transform();
        const eng::Vec3 at = transform()->position();
        // A canvas that does not ride on the walking object is carried along above it.
        if (!Below(c, gameObject())) ct->set_position(at + canvasOffset_);
        const eng::Vec3 cam = CameraPosition();
        const eng::Vec3 to = cam - ct->position();
        if (!eng::math::Approximately(to, eng::Vec3(0))) ct->set_rotation(eng::math::LookRotation(to));
        // At the starting distance the scale is 0.01, at half of it 0.006, and it never falls
        // below 0.002, so a near enemy's canvas shrinks without vanishing. A zero reference
        // distance would divide by zero, so the scale is then left as it is.
        if (distance > 0) {
            const float d = eng::math::Distance(at, cam);
            ct->set_localScale(eng::Vec3(0.01f * (d / distance * 0.8f + 0.2f)));
        }
    }
    // The info panel hides once mtime reaches mtimeSpan. TakeHit resets the timer, so steady fire
    // keeps the panel open.
    if (!isHit) return;
    if (mtime < mtimeSpan) {
        mtime += eng::Time::deltaTime();
        return;
    }
    isHit = false;
    if (eng::GameObject* info = InfoPanel()) info->SetActive(false);
}

// ------------------------------------------------------------------ stats and wiring

namespace {
const ZombieLevelData kLevelFallback{1, "white", 100, 5, 1, 2};
const ZombieTypeData kTypeFallback{0, "Normal_Walk_Zombie", 1, "A", "0", 1, 1, 1};

// Returns the first match, so a duplicate row further down is ignored. The pointer leads into the
// table itself and holds only while that vector is unchanged.
template <class Row, class Pred>
const Row* FindRow(const std::vector<Row>& rows, Pred pred) {
    for (const Row& r : rows)
        if (pred(r)) return &r;
    return nullptr;
}
}  // namespace

// Fills Info from one level row and one type row. A boss reads the boss level table if there is
// one and otherwise the ordinary one; m_level, m_type and the two index factors must be set
// beforehand.
void ZombieBase::ReadStats() {
    GetAssetData* data = GetAssetData::Instance();
    const std::vector<ZombieLevelData>* levels = nullptr;
    if (data && isBoss && data->bossLevelPool)
        levels = &data->bossLevelPool->bossLevelDatas;
    else if (data && data->zombieLevelPool)
        levels = &data->zombieLevelPool->zombieLevelDatas;
    const std::vector<ZombieTypeData>* types =
        data && data->zombieTypePool ? &data->zombieTypePool->zombieTypeDatas : nullptr;

    const ZombieLevelData* L =
        levels ? FindRow(*levels, [&](const ZombieLevelData& r) { return r.level == Info.m_level; })
               : nullptr;
    if (!L) {
        // The first row of the table, or the built-in one when the table is missing or empty, so L
        // is never null below.
        L = levels && !levels->empty() ? &levels->front() : &kLevelFallback;
        eng::Log::Error("enemy " + PrefabName + ": no zombie level row " + std::to_string(Info.m_level) +
                        "; level " + std::to_string(L->level) + " stands in");
    }
    const ZombieTypeData* T =
        types ? FindRow(*types, [&](const ZombieTypeData& r) { return r.name == Info.m_type; }) : nullptr;
    if (!T) {
        T = types && !types->empty() ? &types->front() : &kTypeFallback;
        eng::Log::Error("enemy " + PrefabName + ": no zombie type row \"" + Info.m_type + "\"; type \"" +
                        T->name + "\" stands in");
    }
    // Level value times type factor times index: 100 health with factor 1.5 and index 2 gives 300.
    // Current health starts at the maximum.
    Info.m_maxhp = Info.m_hp = L->hp * T->hpFac * static_cast<float>(Info.m_hpIndex);
    Info.m_moveSpeed = T->speed;
    // Damage loses its fraction: 5 x 1.5 x 1 is 7.5 and becomes 7.
    Info.m_damage = std::trunc(T->atkFac * L->atk * static_cast<float>(Info.m_atkIndex));
    Info.m_atkSpan = T->atkSpanFac * L->atkspan;
    Info.m_scale = L->scale;
    // The attack timer starts full, so the first attack comes as soon as the enemy enters its
    // attack state rather than one span later.
    atktime = Info.m_atkSpan;
}

void ZombieBase::Init() {
    // The stats come first because Wire passes the scale on to the puppet, and the tint comes last
    // because it needs the canvas that Wire finds.
    ReadStats();
    Wire(true);
    if (SpawnManager::instance()) TintMarkers(SpawnManager::GetArrowColor(Info.m_level));
}

// Collects the references the other methods use; each may stay empty, and the users check for
// that. With scalePuppet false, neither the puppet's scale nor isWomen is taken over.
void ZombieBase::Wire(bool scalePuppet) {
    if (UIManager* ui = UIManager::GetInstance()) {
        MainUI = ui->gameObject();
        damage_Image = ui->DamagePanel;
    }
    eng::GameObject* parent = gameObject()->parent();
    manager = parent ? parent->GetComponent<ZombieManager>() : nullptr;
    if (!manager) eng::Log::Warning("enemy " + gameObject()->name() + ": no ZombieManager on its parent");
    // The holder's canvas wins; the component's own one serves when there is no holder or it has
    // none.
    EnemyCanvas = manager && manager->ZombieCanvas ? manager->ZombieCanvas : canvas;
    if (eng::GameObject* c = EnemyCanvas.get())
        if (eng::GameObject* s = c->Find("ZombieInfo/background/Slider"))
            HPslider = s->GetComponent<eng::Slider>();
    if (manager) {
        Ani = manager->ZombieAnimator;
        // Applies the controller a subclass loaded in Awake, so AniController has to be set before
        // the first frame; without one the animator keeps its own.
        if (Ani && AniController) Ani->set_runtimeAnimatorController(AniController);
        puppet = manager->ZombiePuppet;
        source = manager->source;
        if (scalePuppet) isWomen = manager->isWomen;
    }
    if (eng::Puppet* p = puppet.get(); p && scalePuppet) {
        // Scaling is on only for the appearance; SetStateToMove switches it off again.
        p->puppetScaleEnabled = true;
        p->masterScale = Info.m_scale;
    }
    if (eng::GameObject* c = EnemyCanvas.get()) {
        // The canvas sits 0.2 above the top of the capsule, or 2.2 above the position when there
        // is no capsule. The difference is stored so KeepCanvas can carry the canvas along.
        eng::Vec3 top = transform()->position() + eng::Vec3{0, 2.2f, 0};
        if (auto* cap = GetComponent<eng::CapsuleCollider>()) {
            const eng::Bounds b = cap->bounds();
            top = b.center + eng::Vec3{0, b.extents.y + 0.2f, 0};
        }
        canvasOffset_ = top - transform()->position();
        c->transform()->set_position(top);
    }
}

void ZombieBase::TintMarkers(const eng::Color& c) {
    eng::GameObject* canvasObject = EnemyCanvas.get();
    if (!canvasObject) return;
    // Inactive children are searched too, so hidden markers already have the right colour when
    // they appear.
    if (eng::GameObject* arrow = canvasObject->Find("Arrow"))
        for (eng::Image* img : arrow->GetComponentsInChildren<eng::Image>(true)) img->set_color(c);
    if (eng::GameObject* info = canvasObject->Find("ZombieInfo"))
        if (eng::Text* text = info->GetComponentInChildren<eng::Text>(true)) text->set_color(c);
}

eng::GameObject* ZombieBase::InfoPanel() const {
    eng::GameObject* c = EnemyCanvas.get();
    return c ? c->Find("ZombieInfo") : nullptr;
}

eng::GameObject* ZombieBase::Body() const {
    eng::GameObject* go = gameObject();
    // When the behaviour sits on the "Controller" child, the parent is the whole enemy. Destroying
    // only the child would leave the rest of the model behind.
    if (go->name() == "Controller" && go->parent()) return go->parent();
    return go;
}

// ------------------------------------------------------------------ appearance and walk

void ZombieBase::SpawnUpdate() {
    // The Spawn state lasts many frames, but the coroutine and the voice must start only once.
    if (!isOnce) return;
    isOnce = false;
    StartCoroutine(AniSpawn(), "AniSpawn");
    const int voice = eng::Random::Range(0, 3);
    if (!isWomen)
        PlaySound(voice == 0   ? AudioType::ZombieSpawn1
                  : voice == 1 ? AudioType::ZombieSpawn2
                               : AudioType::ZombieSpawn3);
}

eng::Routine ZombieBase::AniSpawn() {
    co_await eng::WaitForSeconds(0.5f);
    ShowBody();
    if (eng::Puppet* p = puppet.get()) p->set_mode(eng::Puppet::Mode::Active);
    SetStateToMove();
}

void ZombieBase::SetStateToMove() {
    if (eng::Puppet* p = puppet.get())
        if (p->puppetScaleEnabled) p->puppetScaleEnabled = false;
    // Leaves only the Spawn state, so an enemy killed during the appearance wait is not set
    // walking again.
    if (state == ZombieState::Spawn) state = ZombieState::Move;
}

void ZombieBase::MoveUpdate() {
    // Normalising leaves only the direction of the position, so the step length does not depend on
    // it: at speed 2 and 0.02 s it is 0.04.
    MoveSelf(eng::math::Normalize(transform()->position()) * Info.m_moveSpeed * eng::Time::deltaTime());
}

void ZombieBase::MoveSelf(const eng::Vec3& v) { transform()->Translate(v, eng::Space::Self); }

void ZombieBase::ShowBody() {
    // Inactive children are included, so parts switched on later are not left invisible.
    for (eng::Renderer* r : gameObject()->GetComponentsInChildren<eng::Renderer>(true)) r->set_enabled(true);
}

// Works through the puppet only: on makes it active, off disables its muscle colliders, and
// without a puppet nothing happens.
void ZombieBase::SetCollider(bool on) {
    eng::Puppet* p = puppet.get();
    if (!p) return;
    if (on)
        p->set_mode(eng::Puppet::Mode::Active);
    else
        p->DisableMuscleColliders();
}

// ------------------------------------------------------------------ attack

void ZombieBase::EnterUpdate() {
    if (AttackDue()) Trigger("Attack");
}

bool ZombieBase::AttackDue() {
    atktime += eng::Time::deltaTime();
    // Strictly greater: with a span of 2 and frames of 0.5 s, a timer starting at 0 fires at 2.5,
    // not at 2. The excess is dropped, not carried into the next span.
    if (atktime <= Info.m_atkSpan) return false;
    atktime = 0;
    return true;
}

void ZombieBase::GoBackMove() { Trigger("Move"); }

void ZombieBase::Trigger(const std::string& name) {
    if (eng::Animator* a = Ani.get()) a->SetTrigger(name);
}

void ZombieBase::mHitPlayer() {
    UIManager* ui = UIManager::GetInstance();
    // A raised shield stops both the damage and the red flash, but the attack sound below still
    // plays.
    if (ui && !ui->isDefense) {
        ui->SetPlayerBlood(Info.m_damage);
        eng::GameObject* panel = damage_Image ? damage_Image.get() : ui->DamagePanel.get();
        if (auto* flash = panel ? panel->GetComponent<PlayerDamageAnim>() : nullptr)
            flash->PlayDamagedEffect(1, 101 / 255.0f, 45 / 255.0f, 0.8f);
    }
    const bool second = eng::Random::Range(0, 2) == 1;
    if (isWomen)
        PlaySound(second ? AudioType::ZombieAtkw2 : AudioType::ZombieAtkw1);
    else
        PlaySound(second ? AudioType::ZombieAtk2 : AudioType::ZombieAtk1);
}

// ------------------------------------------------------------------ hits

void ZombieBase::Hit(float damage, bool isHead) {
    // A hit refused before the first frame also stays silent.
    if (TakeHit(damage, isHead)) PlaySound(AudioType::ZombieHit);
}

bool ZombieBase::TakeHit(float damage, bool isHead) {
    if (!started_) return false;  // no stats and no canvas yet; the first frame would undo it anyway
    // Tripled before it is used, so the health loss and the number shown agree: 20 to the head
    // takes and shows 60.
    if (isHead) damage *= 3;
    // Health may go below zero. The state is not changed here; the next Update sees the value and
    // starts the death.
    Info.m_hp -= damage;
    HitEffectText(damage, isHead, isHead ? 1.2f : 0.8f);
    if (eng::GameObject* info = InfoPanel()) info->SetActive(true);
    isHit = true;
    mtime = 0;
    return true;
}

void ZombieBase::HitEffectText(float damage, bool isHead, float scale) {
    ShootTextRequest r;
    r.rightParabola = eng::Random::Range(0, 2) == 1;
    r.content = HitText(damage);
    r.color = isHead ? eng::Color{1, 0, 0, 1} : eng::Color::White();
    r.scale = scale;
    // Stored even when no sink is set, so the last request can still be read from the zombie.
    lastShootText = r;
    if (auto& sink = ShootTextSink()) sink(*this, r);
}

void ZombieBase::PlayHitRagdollSound() {
    PlaySound(eng::Random::Range(0, 2) == 0 ? AudioType::RagdollHit1 : AudioType::RagdollHit2);
}

void ZombieBase::PlaySound(AudioType type) {
    if (ComAudio* audio = ComAudio::instance()) audio->PlaySound(type, source.get());
}

// ------------------------------------------------------------------ death

void ZombieBase::CountBattleKill() {
    if (SpawnManager* driver = SpawnManager::instance()) {
        driver->nowNum += 1;
        driver->UpdateTextNum();
    }
}

void ZombieBase::DieUpdate() {
    // Repeated each frame while dead; the part after the isOnce2 check runs a single time.
    if (eng::Puppet* p = puppet.get()) p->set_state(eng::Puppet::State::Dead);
    if (!isOnce2) return;
    isOnce2 = false;
    if (eng::GameObject* c = EnemyCanvas.get()) c->SetActive(false);
    CountBattleKill();
    if (eng::GameObject* aim = gameObject()->Find("AimArea")) aim->SetActive(false);
    // A running animator would go on posing the body against the falling puppet.
    if (eng::Animator* a = Ani.get()) a->set_enabled(false);
    StartCoroutine(AniDie(), "AniDie");
    if (eng::Random::Range(0, 2) == 0) PlaySound(AudioType::ZombieDie);
}

eng::Routine ZombieBase::AniDie() {
    // The reward is given before the wait, so it counts at once and not when the body disappears.
    if (Info.m_level == 1000) {
        UIManager* ui = UIManager::GetInstance();
        if (ui && ui->DiamandObj) ui->DiamandObj->SetActive(true);
        if (GameManager* gm = GameManager::Instance()) gm->EndlessDiamondReward += 1;
    }
    co_await eng::WaitForSeconds(3.5f);
    render_helpers::HideShadow(*gameObject());
    // The body goes 4 seconds after death: 3.5 waited and 0.5 of delay. In that last half second
    // the muscle colliders are already off.
    eng::Object::Destroy(Body(), 0.5f);
    SetCollider(false);
}

void ZombieBase::DelayDie() {
    if (auto* rb = GetComponent<eng::Rigidbody>()) rb->set_freezeRotation(false);
    // Sets the state without touching health. Update's health check then finds the state already
    // Die and skips the save data's kill count, while DieUpdate still adds to the battle count.
    Invoke([this] { state = ZombieState::Die; }, 1.0f, "DelayDie");
}

// ------------------------------------------------------------------ animator helpers

bool ZombieBase::InState(const std::string& name) const {
    eng::Animator* a = Ani.get();
    return a && a->GetCurrentAnimatorStateInfo(0).IsName(name);
}

float ZombieBase::CurrentClipLength() const {
    eng::Animator* a = Ani.get();
    // Zero means there is no animator, so callers that wait on this length get no clip time.
    return a ? a->GetCurrentAnimatorStateInfo(0).length : 0;
}

// Waits for the state to begin and then to end; if it never begins, the routine stays in the first
// wait. The name is taken by value because the coroutine outlives the caller's argument.
eng::Routine ZombieBase::WaitForState(std::string name) {
    co_await eng::WaitUntil([this, name] { return InState(name); });
    co_await eng::WaitUntil([this, name] { return !InState(name); });
}

// ------------------------------------------------------------------ holder, barrier, events

ZombieBase* ZombieManager::EnemyOf(eng::GameObject* part) {
    // Goes up from the part that was hit to the enemy's holder, then down to its Controller, so
    // any body part leads to the one behaviour. Null at any step gives null.
    ZombieManager* m = part ? part->GetComponentInParent<ZombieManager>(true) : nullptr;
    eng::GameObject* c = m ? m->Controller.get() : nullptr;
    return c ? c->GetComponent<ZombieBase>() : nullptr;
}

namespace {
ZombieBase* WalkerOf(eng::GameObject* other) {
    if (!other || other->tag() != "Zombie") return nullptr;
    ZombieBase* z = other->GetComponent<ZombieBase>();
    // A dying enemy is filtered out, so touching or leaving the barrier cannot bring it back to
    // Enter or Move.
    return z && z->state != ZombieBase::ZombieState::Die ? z : nullptr;
}
}  // namespace

void HitCollider::Begin(eng::GameObject* other) {
    if (ZombieBase* z = WalkerOf(other)) z->state = ZombieBase::ZombieState::Enter;
}

void HitCollider::End(eng::GameObject* other) {
    ZombieBase* z = WalkerOf(other);
    if (!z) return;
    z->GoBackMove();
    z->state = ZombieBase::ZombieState::Move;
    // Refills the attack timer, so an enemy that comes back to the barrier strikes without waiting
    // a full span.
    z->atktime = z->Info.m_atkSpan;
}

// Collisions and triggers share the same two handlers, so the barrier works with either kind of
// collider.
void HitCollider::OnCollisionEnter(const eng::Collision& c) { Begin(c.gameObject); }
void HitCollider::OnCollisionExit(const eng::Collision& c) { End(c.gameObject); }
void HitCollider::OnTriggerEnter(eng::Collider& other) { Begin(other.gameObject()); }
void HitCollider::OnTriggerExit(eng::Collider& other) { End(other.gameObject()); }

void ZombieAnimEvent::Awake() {
    eng::AnimationEvents::Register(this, "HitPlayerEvent",
                                   [this](const eng::AnimationEvent&) { HitPlayerEvent(); });
}

void ZombieAnimEvent::LateUpdate() {
    // Runs after the animation has posed the object and pins it back to its parent, so motion in
    // the clip cannot carry the model away from the walking body. The quaternion is the identity,
    // with w first.
    transform()->set_localPosition({0, 0, 0});
    transform()->set_localRotation(eng::Quat(1, 0, 0, 0));
}

void ZombieAnimEvent::HitPlayerEvent() {
    if (IsBook()) return;
    eng::GameObject* parent = gameObject()->parent();
    // The animated model is a child, so the behaviour is looked up on its parent.
    if (ZombieBase* z = parent ? parent->GetComponent<ZombieBase>() : nullptr) z->mHitPlayer();
}

void NewZombieAnimEvent::Awake() {
    eng::AnimationEvents::Register(this, "NewHitPlayerEvent",
                                   [this](const eng::AnimationEvent&) { NewHitPlayerEvent(); });
    eng::AnimationEvents::Register(this, "NewHitPlayerShakeCameraEvent",
                                   [this](const eng::AnimationEvent&) { NewHitPlayerShakeCameraEvent(); });
    eng::AnimationEvents::Register(
        this, "CylinderHitPlayerShakeCameraEvent",
        [this](const eng::AnimationEvent&) { CylinderHitPlayerShakeCameraEvent(); });
}

void NewZombieAnimEvent::ShakeCamera() {
    eng::Camera* cam = eng::Camera::main();
    // The shake is skipped when there is no main camera or it has no animator.
    if (auto* a = cam ? cam->GetComponent<eng::Animator>() : nullptr) a->SetTrigger("CameraShakeTrigger");
}

void NewZombieAnimEvent::NewHitPlayerEvent() {
    if (IsBook()) return;
    // Here the behaviour is expected on the same object as the receiver, not on the parent.
    if (ZombieBase* z = GetComponent<ZombieBase>()) z->mHitPlayer();
}

void NewZombieAnimEvent::NewHitPlayerShakeCameraEvent() {
    // Needed although NewHitPlayerEvent checks too: its early return would not stop the shake that
    // follows.
    if (IsBook()) return;
    NewHitPlayerEvent();
    ShakeCamera();
}

void NewZombieAnimEvent::CylinderHitPlayerShakeCameraEvent() {
    if (IsBook()) return;
    // The worm variant looks for the behaviour on the parent; the camera shakes even when none is
    // found there.
    eng::GameObject* parent = gameObject()->parent();
    if (ZombieBase* z = parent ? parent->GetComponent<ZombieBase>() : nullptr) z->mHitPlayer();
    ShakeCamera();
}

// ------------------------------------------------------------------ stand-in

void StandInZombie::MoveUpdate() {
    // Compares the distance to the camera itself, so it starts attacking without touching a
    // barrier, and it takes no further step in that frame.
    if (eng::math::Distance(transform()->position(), CameraPosition()) <= stopDistance) {
        state = ZombieState::Enter;
        return;
    }
    ZombieBase::MoveUpdate();
}

void StandInZombie::EnterUpdate() {
    // Deals the damage directly when the timer is due, so it needs no attack clip or animation
    // event.
    if (AttackDue()) mHitPlayer();
}

// The weapon controller's creation, frame order, touch panel, drag aiming, scope and lift
// reset.
#include <algorithm>
#include <cmath>

#include "battle/AutoFirePos.h"
#include "battle/GunBehaviour.h"
#include "battle/Sniper.h"
#include "battle/SpawnManager.h"
#include "battle/SplashDamage.h"
#include "enemies/BookManager.h"
#include "battle/UIManager.h"
#include "enemies/ZombieBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/Renderer.h"
#include "engine/tween/Tweens.h"
#include "foundation/GameManager.h"
#include "foundation/SaveDataCom.h"
#include "foundation/UIEventListener.h"
#include "services/AppLogManager.h"

namespace {

constexpr uint32_t kScopeLayerBit = 1u << 16;  // what the scope hides while zoomed
// Starting bound of the nearest-enemy search. The comparison is strict, so an enemy at exactly 100
// units does not count as found.
constexpr float kAutoAimReach = 100;

eng::Vec3 AsVec3(eng::Vec2 p) { return {p.x, p.y, 0}; }

}  // namespace

void Sniper::Awake() {
    jc = plat::DeviceBridge::Class();
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->isBook) return;
    // The zombie book takes the battle's place: no gun, no battle.
    eng::GameObject* parent = gameObject()->parent();
    eng::GameObject* book = eng::Instantiate("Prefabs/BookManager");
    if (book && parent) book->transform()->set_position(parent->transform()->position());
    if (auto* pages = book ? book->GetComponent<BookManager>() : nullptr)
        pages->m_spawn_manager = parent ? parent->GetComponentInChildren<SpawnManager>(true) : nullptr;
    // Done last, because the book's position and its SpawnManager are both read from the parent
    // first. The rig hangs below this parent and goes inactive with it.
    if (parent) parent->SetActive(false);
}

void Sniper::Start() {
    // The HUD asks the controller for the kind in hand (its crosshair) and for the
    // reload button's manual reload.
    if (UIManager* ui = UIManager::GetInstance()) {
        // The HUD keeps these callbacks and may outlive the controller, so they hold a handle
        // instead of `this`. Once the controller is gone the kind reads as an empty string and the
        // reload request does nothing.
        eng::Handle<Sniper> self(this);
        ui->weaponKind = [self] { return self ? self->CurrentWeapenType : std::string(); };
        ui->manualReload = [self] {
            if (self) self->ChangeBullet();
        };
    }
    // Light2 is brightened only together with Light1; a missing Light1 leaves both as the scene
    // set them.
    if (fen::AppLogManager::Instance().GunAbcVersion == "A" && Light1) {
        Light1->intensity = 1.5f;
        if (Light2) Light2->intensity = 1.5f;
    }
    gunRoot = gameObject()->Find("Main Camera/GunRoot");
    if (!gunRoot) gunRoot = gameObject()->Find("GunRoot");
    InitGun();
    GameManager* gm = GameManager::Instance();
    // A missing GameManager counts as not isWuJin, so the level number alone then decides whether
    // these objects are hidden.
    if (!(gm && gm->isWuJin) && SaveDataCom::Instance().NowLevel <= 1)
        for (auto& o : SceneObj)
            if (o) o->SetActive(false);
    // The rest value that both zoom steps work from. It is taken before any zoom; read during one,
    // it would make the narrowed view the new normal. Without a main camera it stays at 60.
    if (eng::Camera* cam = eng::Camera::main()) initFOV = cam->fieldOfView;
}

void Sniper::OnApplicationFocus(bool focus) {
    // A finger cannot rest on a screen the game no longer has.
    if (!focus) touchOnScreen = false;
}

// Steps 1 to 6 run in every frame. A resting finger returns at the end of step 7, so steps 8 and 9
// run only in frames without one.
void Sniper::Update() {
    const float dt = eng::Time::deltaTime();
    // 1. The super gun comes and goes with the HUD's skill.
    const bool jiLi = hud_.isClickJiLi();
    // isChangeGun works as an edge latch: true while the normal gun is out. It makes the swap run
    // once when the skill starts and the recovery once when it ends, not in each frame between.
    if (jiLi && isChangeGun) {
        isChangeGun = false;
        ChangeGun();
    } else if (!jiLi && !isChangeGun) {
        isChangeGun = true;
        RecoverGun();
    }
    // 2. The aim rays, from pixel points with the origin at the bottom-left.
    if (eng::Camera* cam = eng::Camera::main()) {
        // Integer halves, so a width of 1081 gives 540. The four side rays stand 60 pixels left,
        // right, below and above the centre, which makes their angle depend on the resolution.
        const int w = cam->pixelWidth() / 2, h = cam->pixelHeight() / 2;
        const auto at = [cam](int x, int y) {
            return cam->ScreenPointToRay({static_cast<float>(x), static_cast<float>(y), 0});
        };
        ray = at(w, h);
        ray1 = at(w - 60, h);
        ray2 = at(w + 60, h);
        ray3 = at(w, h - 60);
        ray4 = at(w, h + 60);
    }
    // 3. The kill-streak clock.
    if (LianSha.LianShaStart)
        if (int count = LianSha.Tick(dt)) ShowLianSha(count);
    // 4. The defence line scrolls.
    m_offset -= m_speed * dt;
    // The offset goes to the shared material, so other renderers using that material scroll too.
    if (Cordon)
        if (auto* r = Cordon->GetComponent<eng::MeshRenderer>(); r && r->sharedMaterial())
            r->sharedMaterial()->set_mainTextureOffset({m_offset, 0});
    // 5. An empty magazine reloads.
    if (bulletCount <= 0) Reload();
    // 6. A reload whose clip has ended finishes; otherwise the cool-down runs.
    GunBehaviour* gun = gunBehaviour.get();
    // isReload1 is cleared before test() so that one finished reload is completed once. The
    // cool-down does not advance in that frame.
    if (gun && gun->isReload == 0 && isReload1) {
        isReload1 = false;
        test();
    } else {
        CoolDown(dt);
    }
    GameManager* gm = GameManager::Instance();
    // Without a GameManager the health counts as 100, which keeps the sniper branches below open.
    const float hp = gm ? gm->PlayerHp() : 100;
    // 7. A resting finger aims and fires.
    if (touchOnScreen) {
        // Aiming comes before the reload check, so the view still turns during a manual reload
        // while firing is held back.
        MoveView();
        if (isClickChangeBullet) return;
        if (hud_.isAutoFire()) {
            FireStyle1();
        } else if (Is(weapon::kSniper) && hp > 0) {
            // Remembers that the sniper rifle was held, so that the first frame without a finger
            // can fire it in step 8.
            jvjistate = true;
            if (gunBehaviour && gunBehaviour->JvJiOpenAim == 1) {
                ZoomInView();
                hud_.SetJvJiAim(true);
            } else {
                ZoomOutView();
                hud_.SetJvJiAim(false);
            }
        } else {
            if (Is(weapon::kRocket) && gunBehaviour && gunBehaviour->HuoJianTongFire == 1)
                HuoJianTongAim = true;
            FireStyle2();
        }
        return;
    }
    // 8. Lifting the finger fires the sniper rifle and the armed rocket.
    if (Is(weapon::kSniper) && jvjistate && hp > 0) {
        // Cleared whether or not the shot follows: a lift before the gun reports JvJiOpenAim 1 is
        // used up without firing.
        jvjistate = false;
        if (gunBehaviour && gunBehaviour->JvJiOpenAim == 1) JvJiFireStyle();
    } else if (Is(weapon::kRocket) && HuoJianTongAim) {
        HuoJianTongAim = false;
        FireHuoJianTong();
    }
    // 9. The lift reset.
    if (isInit) TaiQi();
}

void Sniper::OnTouchPanelDown(eng::GameObject*) {
    // Assigned outright: a down event that the rule refuses also clears an earlier true.
    // OnTouchPanelUp can only clear the flag.
    touchOnScreen = weapon::TouchRestsOnDown(eng::Input::touchCount());
}

void Sniper::OnTouchPanelUp(eng::GameObject*) {
    const int n = eng::Input::touchCount();
    bool bothEnded = false;
    if (n == 2)
        bothEnded = eng::Input::GetTouch(0).phase == eng::TouchPhase::Ended &&
                    eng::Input::GetTouch(1).phase == eng::TouchPhase::Ended;
    if (weapon::TouchLiftsOnUp(n, Is(weapon::kSniper), bothEnded)) touchOnScreen = false;
}

// Turns the rig by half the finger's travel and leaves oldPos at the midpoint. A drag of 100
// pixels to the right gives 50 * 0.2 = 10 degrees of yaw at the default MouseSliding; dragging up
// lowers the pitch angle.
void Sniper::TurnStep(eng::Vec3& oldPos, const eng::Vec3& newPos) {
    const eng::Vec3 mid = (oldPos + newPos) * 0.5f;
    oldPos = mid;
    eng::Transform* t = transform();
    eng::Vec3 e = t->localEulerAngles() + eng::Vec3(-(newPos.y - mid.y), newPos.x - mid.x, 0) * MouseSliding;
    const bool tutorial = SaveDataCom::Instance().XinShouLevel == 0;
    // While XinShouLevel is 0 the fixed limits replace the fields; yaw then stays within 18
    // degrees either way instead of the default 30.
    const float pitch = weapon::ClampAngle(e.x, tutorial ? -15.0f : Ydown, tutorial ? 20.0f : Yup);
    const float yaw = weapon::ClampAngle(e.y, tutorial ? -18.0f : Xleft, tutorial ? 18.0f : Xright);
    // oldPos has moved on even when turning is barred, so travel made meanwhile is not saved up
    // for a jump once canMove is true again.
    if (canMove) t->set_localEulerAngles({pitch, yaw, e.z});
}

// Returns the controller to idle: it ends this component's coroutines, sets the gun's animation
// flags back, drops a manual reload, and sets the magazine to allBulletCount with the HUD kept in
// step.
void Sniper::ResetTouches() {
    StopAllCoroutines();
    phase_ = Phase::Idle;
    if (GunBehaviour* g = gunBehaviour.get()) {
        g->FireToReload(false);
        g->IdelToReload(false);
        g->ReloadToIdel(true);
        g->isFir = 1;
    }
    isClickChangeBullet = false;
    bulletCount = allBulletCount;
    hud_.SetCurrentBulletCount(bulletCount);
}

void Sniper::MoveView() {
    // This saved flag chooses who aims. Whether the gun fires by itself is a separate question,
    // which Update puts to the HUD.
    if (SaveDataCom::Instance().isAutoFire) {
        AutoAim();
        return;
    }
    const int n = eng::Input::touchCount();
    using eng::TouchPhase;
    if (n == 1) {
        const eng::Touch t = eng::Input::GetTouch(0);
        // Both positions start at the new finger, otherwise the distance from the previous touch
        // would turn the view at once.
        if (t.phase == TouchPhase::Began) oldMousePosition = newMousePosition = AsVec3(t.position);
        if (t.phase == TouchPhase::Moved) newMousePosition = AsVec3(t.position);
        if (newMousePosition != oldMousePosition) TurnStep(oldMousePosition, newMousePosition);
        // TurnStep left the old position at the midpoint. Moving it up to the new one drops the
        // other half, so a finger that stops also stops the view.
        if (t.phase != TouchPhase::Canceled) oldMousePosition = newMousePosition;
    } else if (n == 2) {
        const eng::Touch a = eng::Input::GetTouch(0), b = eng::Input::GetTouch(1);
        if (a.phase == TouchPhase::Began)
            oldMousePosition = newMousePosition = AsVec3(a.position);
        else if (b.phase == TouchPhase::Began)
            oldMousePosition1 = newMousePosition1 = AsVec3(b.position);
        // Both moved positions are read, so two fingers moving together cancel out and
        // only a single moving finger turns the view.
        if (a.phase == TouchPhase::Moved) newMousePosition = AsVec3(a.position);
        if (b.phase == TouchPhase::Moved) newMousePosition1 = AsVec3(b.position);
        const bool firstMoved = newMousePosition != oldMousePosition;
        const bool secondMoved = newMousePosition1 != oldMousePosition1;
        if (firstMoved && !secondMoved) TurnStep(oldMousePosition, newMousePosition);
        if (secondMoved && !firstMoved) TurnStep(oldMousePosition1, newMousePosition1);
        // Both pairs advance even when neither finger turned the view, so travel made while both
        // moved is discarded and not applied when one of them rests.
        if (a.phase != TouchPhase::Canceled && b.phase != TouchPhase::Canceled) {
            oldMousePosition = newMousePosition;
            oldMousePosition1 = newMousePosition1;
        }
    } else {
        // Reached with no touch or with three and more.
        ResetTouches();
    }
}

// Works in two stages across frames: a call without a target only picks one and returns, and later
// calls turn the rig towards it until it is lost. Enemies come first, then an unexploded dragon
// fire, then the dragon.
void Sniper::AutoAim() {
    eng::Transform* rig = transform();
    if (!isFind && !isFindDragonFire && !isFindDragon) {
        EnemyPos.clear();
        for (ZombieBase* z : eng::GameObject::FindObjectsOfType<ZombieBase>()) EnemyPos.emplace_back(z);
        float nearest = kAutoAimReach;
        bool found = false;
        for (size_t i = 0; i < EnemyPos.size(); ++i) {
            ZombieBase* z = EnemyPos[i].get();
            if (!z || z->state == ZombieBase::ZombieState::Die) continue;
            const float dist = glm::length(z->transform()->position() - rig->position());
            if (dist < nearest) {
                nearest = dist;
                result = static_cast<int>(i);
                found = true;
            }
        }
        // The kept index may belong to a list that was longer; never reach past this one.
        if (!found && (result < 0 || result >= static_cast<int>(EnemyPos.size()))) result = 0;
        // The list decides here, not `found`: while it holds an entry, the dragon and its fire are
        // not looked for. A kept index of 7 with three enemies has become 0 by now.
        if (!EnemyPos.empty()) {
            target = EnemyPos[static_cast<size_t>(result)];
            isFind = true;
        } else {
            for (eng::GameObject* fx : eng::GameObject::FindGameObjectsWithTag("FX")) {
                auto* ball = fx->GetComponent<ExplodingProjectile>();
                // The first match is taken, not the nearest.
                if (fx->name() == "DragonFire(Clone)" && ball && !ball->isExplode) {
                    targetDragonFire = fx;
                    isFindDragonFire = true;
                    break;
                }
            }
            if (!isFindDragonFire)
                if (eng::GameObject* dragon = eng::GameObject::FindWithTag("Dragon")) {
                    DragonObj = dragon;
                    isFindDragon = true;
                }
        }
        return;
    }
    GameManager* gm = GameManager::Instance();
    // Climbs from the object through its parents to the first AutoFirePos with a Head, and falls
    // back to the object's own position.
    const auto headOf = [](eng::GameObject* go) -> eng::Vec3 {
        for (eng::GameObject* at = go; at; at = at->parent())
            if (auto* marker = at->GetComponent<AutoFirePos>(); marker && marker->Head)
                return marker->Head->transform()->position();
        return go->transform()->position();
    };
    if (isFind) {
        ZombieBase* z = target.get();
        if (!EnemyPos.empty() && !(gm && gm->IsVictory) && z) {
            eng::tween::LookAt(rig, headOf(z->gameObject()), 0.5f);
            // Letting go of a target without health makes the next call search again.
            if (z->Info.m_hp <= 0) {
                isFind = false;
                result = 0;
            }
        } else {
            isFind = false;
        }
    } else if (isFindDragonFire) {
        eng::GameObject* fx = targetDragonFire.get();
        auto* ball = fx ? fx->GetComponent<ExplodingProjectile>() : nullptr;
        if (ball && !ball->isExplode)
            eng::tween::LookAt(rig, headOf(fx), 0.5f);
        else
            isFindDragonFire = false;
    } else if (isFindDragon) {
        eng::GameObject* dragon = DragonObj.get();
        // Without a driver, only the dragon's existence and active state count.
        SpawnManager* driver = SpawnManager::instance();
        // Until the dragon's own behaviour tells it has left or died, its flight decides.
        const bool gone = !dragon || !dragon->activeInHierarchy() || (driver && !driver->DragonTime);
        if (!gone)
            eng::tween::LookAt(rig, dragon->transform()->position() + eng::Vec3(0, 6, 0), 0.5f);
        else
            isFindDragon = false;
    }
}

void Sniper::ZoomInView() {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return;
    // Tells ZoomOutView that there are a hidden layer and a slowed clock to restore.
    temp_B = true;
    cam->cullingMask &= ~kScopeLayerBit;
    cam->fieldOfView = weapon::ZoomInStep(cam->fieldOfView, initFOV, eng::Time::deltaTime());
    // Slow time, but never wake a paused game.
    if (eng::Time::timeScale() != 0) eng::Time::set_timeScale(0.5f);
}

void Sniper::ZoomOutView() {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return;
    bool arrived = false;
    cam->fieldOfView = weapon::ZoomOutStep(cam->fieldOfView, initFOV, eng::Time::deltaTime(), arrived);
    // The layer and the clock wait until the view is fully back, and are restored once per zoom.
    // Without the temp_B test, the repeated calls from TaiQi would keep overwriting a time scale
    // set elsewhere, such as a pause.
    if (!arrived || !temp_B) return;
    cam->cullingMask |= kScopeLayerBit;
    GameManager* gm = GameManager::Instance();
    // With the player dead, leaving the scope stops time instead of resuming it.
    eng::Time::set_timeScale(gm && gm->PlayerHp() <= 0 ? 0.0f : 1.0f);
    temp_B = false;
}

void Sniper::TaiQi() {
    if (Is(weapon::kSniper)) {
        ZoomOutView();
        hud_.SetJvJiAim(false);
    }
    isFire = true;
    hud_.SetAimIsTaiQi();
    phase_ = Phase::Idle;
    if (GunBehaviour* g = gunBehaviour.get()) {
        g->ReloadToFire(false);
        if (isClickChangeBullet) g->ReloadToIdel(true);
        g->CancelAimBool(true);
        g->AimToFire(false);
        g->FireToIdel(true);
        g->FireLast(false);
        g->AimBool();
    }
    if (!d.expired()) StopCoroutine(d);
    // Step 5 of Update checked the magazine before the lift shot of step 8, so it is checked again
    // here. Both checks can call Reload in one frame.
    if (bulletCount <= 0) Reload();
}

void SniperTouchPanel::Awake() {
    auto* relay = UIEventListener::Get(gameObject());
    const auto controller = [] {
        // Looked up at each event and not cached, so a rig that is absent or replaced is handled:
        // without a controller the event is dropped.
        eng::GameObject* rig = eng::GameObject::FindByPath("GameManager/Player");
        return rig ? rig->GetComponent<Sniper>() : nullptr;
    };
    relay->OnMouseDown.Add(this, [controller](eng::GameObject* panel) {
        if (Sniper* s = controller()) s->OnTouchPanelDown(panel);
    });
    relay->OnMouseUp.Add(this, [controller](eng::GameObject* panel) {
        if (Sniper* s = controller()) s->OnTouchPanelUp(panel);
    });
}

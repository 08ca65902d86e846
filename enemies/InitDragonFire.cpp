/*
 * Turns named animation events into projectiles, hits and camera shakes, and does nothing on such
 * an event while the game manager's isBook is set. Awake binds the handlers, and EventApplies
 * filters out events meant for another attack variant. The prison ball takes two events: one that
 * runs Prepare, which fetches and aims a pooled ball, then StartAttack, which enables its missile.
 * Those steps share prisonBall and isReadyToFire, so a ball counts as held only between them, and
 * ReturnReadyBall undoes a preparation that was not launched.
 */
#include "enemies/InitDragonFire.h"

#include <cmath>

#include "battle/SplashDamage.h"
#include "enemies/BossKit.h"
#include "enemies/Creatures.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Camera.h"
#include "foundation/GameManager.h"
#include "foundation/ObjectPool.h"
#include "foundation/SaveDataCom.h"

namespace {
bool IsBook() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->isBook;
}
}  // namespace

// AttackType is a float parameter, so it is rounded before the comparison: 0.98 becomes 1 and
// matches an event argument of 2. Without an animator there is nothing to filter by, and the event
// passes.
bool InitDragonFire::EventApplies(const eng::AnimationEvent& e, const eng::Animator* animator) {
    if (e.intParameter <= 0 || !animator) return true;
    return static_cast<int>(std::lround(animator->GetFloat("AttackType"))) == e.intParameter - 1;
}

void InitDragonFire::Awake() {
    auto bind = [this](const char* name, void (InitDragonFire::*fn)()) {
        eng::AnimationEvents::Register(this, name, [this, fn](const eng::AnimationEvent& e) {
            // The animator is looked up when the event fires, so the filter sees the variant
            // playing at that moment.
            if (EventApplies(e, GetComponent<eng::Animator>())) (this->*fn)();
        });
    };
    bind("InitFire", &InitDragonFire::InitFire);
    bind("ShakeCamera", &InitDragonFire::ShakeCamera);
    bind("InitSpiderPrison", &InitDragonFire::InitSpiderPrison);
    bind("InitCylinderFire", &InitDragonFire::InitCylinderFire);
    bind("StartAttack", &InitDragonFire::StartAttack);
}

void InitDragonFire::InitFire() {
    if (IsBook()) return;
    const int id = SaveDataCom::Instance().DragonID;
    eng::GameObject* ball = eng::Instantiate("Prefabs/DragonFire" + std::to_string(id));
    if (!ball) return;  // the loader logged the missing template
    eng::GameObject* muzzle = DragonFire.get();
    // The ball already exists here, so leaving without a muzzle has to destroy it first.
    if (!muzzle) {
        eng::Log::Error("InitDragonFire: the fire ball has no muzzle");
        eng::Object::Destroy(ball);
        return;
    }
    // The flare is optional: if its prefab cannot be made, the ball still flies. Its pose is local
    // to the muzzle, its parent.
    if (eng::GameObject* flare = eng::Instantiate("Prefabs/DragonFlare", muzzle)) {
        flare->transform()->set_localPosition({0, 0, -0.03f});
        flare->transform()->set_localEulerAngles({0, -90, 0});
        flare->transform()->set_localScale({0.2f, 0.2f, 0.2f});
        flare->SetActive(true);
    }
    ball->transform()->set_position(muzzle->transform()->position());
    if (auto* p = ball->GetComponent<ExplodingProjectile>()) p->ForceForward = muzzle->transform()->forward();
}

void InitDragonFire::ShakeCamera() {
    if (IsBook()) return;
    bosskit::ShakeCamera();
    bosskit::HurtPlayer(static_cast<float>(SaveDataCom::Instance().DragonID * 10 + 10));
}

void InitDragonFire::Prepare(const char* ball, const eng::Vec3& at, bool fromSpider,
                             eng::Component* thrower) {
    ObjectPool* pool = ObjectPool::GetInstance();
    eng::GameObject* go = pool ? pool->GetObj(ball) : nullptr;
    if (!go) return;
    auto* missile = go->GetComponent<MyMissile>();
    if (!missile) {
        eng::Log::Error(std::string("InitDragonFire: the ball ") + ball + " carries no MyMissile");
        pool->RecycleObj(go);
        return;
    }
    // Runs only once the new ball has proved usable, so a failed fetch leaves an earlier ready
    // ball untouched. It must also come before the two fields are set below, because it clears
    // both.
    ReturnReadyBall();  // a second prepare before the launch: the first ball goes back
    go->transform()->set_position(at);
    eng::Camera* cam = eng::Camera::main();
    missile->target = cam ? cam->gameObject() : nullptr;
    // A null thrower stays null through the cast, so a worm that was not found simply leaves the
    // missile without an owner.
    auto* z = dynamic_cast<ZombieBase*>(thrower);
    if (fromSpider)
        missile->spider = z;
    else
        missile->cylinder = z;
    prisonBall = go;
    isReadyToFire = true;
}

void InitDragonFire::InitSpiderPrison() {
    if (IsBook()) return;
    auto* spider = GetComponent<Spider_Zombie>();
    if (!spider) {
        eng::Log::Error("InitDragonFire: InitSpiderPrison on an object without a spider");
        return;
    }
    eng::GameObject* muzzle = spider->InitPrisonPos.get();
    Prepare("SpiderPrison", muzzle ? muzzle->transform()->position() : transform()->position(), true, spider);
}

void InitDragonFire::InitCylinderFire() {
    if (IsBook()) return;
    // The worm's behaviour is sought on the parent, unlike the spider's, which sits on this same
    // object.
    eng::GameObject* parent = gameObject()->parent();
    auto* worm = parent ? parent->GetComponent<ZombieBase>() : nullptr;
    eng::GameObject* muzzle = DragonFire.get();
    Prepare("CylinderPrison", muzzle ? muzzle->transform()->position() : transform()->position(), false,
            worm);
}

void InitDragonFire::StartAttack() {
    if (IsBook()) return;
    eng::GameObject* ball = prisonBall.get();
    if (!isReadyToFire || !ball) return;
    // Clearing the flag makes a repeated event harmless and marks the ball as launched, so
    // ReturnReadyBall will not recycle it in flight.
    isReadyToFire = false;
    if (auto* missile = ball->GetComponent<MyMissile>()) missile->set_enabled(true);
}

void InitDragonFire::ReturnReadyBall() {
    // Only a ball still waiting goes back to the pool; one already launched is merely forgotten.
    if (isReadyToFire)
        if (eng::GameObject* ball = prisonBall.get())
            if (ObjectPool* pool = ObjectPool::GetInstance()) pool->RecycleObj(ball);
    isReadyToFire = false;
    prisonBall = {};
}

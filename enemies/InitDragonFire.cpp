#include "enemies/InitDragonFire.h"

#include "battle/SplashDamage.h"
#include "enemies/Creatures.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/Camera.h"
#include "foundation/GameManager.h"
#include "foundation/ObjectPool.h"

namespace {
bool IsBook() {
    GameManager* gm = GameManager::Instance();
    return gm && gm->isBook;
}
}  // namespace

void InitDragonFire::Awake() {
    eng::AnimationEvents::Register(this, "InitSpiderPrison",
                                   [this](const eng::AnimationEvent&) { InitSpiderPrison(); });
    eng::AnimationEvents::Register(this, "InitCylinderFire",
                                   [this](const eng::AnimationEvent&) { InitCylinderFire(); });
    eng::AnimationEvents::Register(this, "StartAttack",
                                   [this](const eng::AnimationEvent&) { StartAttack(); });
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
    ReturnReadyBall();  // a second prepare before the launch: the first ball goes back
    go->transform()->set_position(at);
    eng::Camera* cam = eng::Camera::main();
    missile->target = cam ? cam->gameObject() : nullptr;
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
    isReadyToFire = false;
    if (auto* missile = ball->GetComponent<MyMissile>()) missile->set_enabled(true);
}

void InitDragonFire::ReturnReadyBall() {
    if (isReadyToFire)
        if (eng::GameObject* ball = prisonBall.get())
            if (ObjectPool* pool = ObjectPool::GetInstance()) pool->RecycleObj(ball);
    isReadyToFire = false;
    prisonBall = {};
}

/*
 * Keeps one gun model on show, spins it slowly, and turns pointer input into either a hand turn or
 * a burst of fire. A press on Clickable just raises a flag; DisplayManager::Update polls the
 * pointer from there, tells a drag from a tap by movement, and passes a tap to Click, which calls
 * Fire on the active model. ShowItem switches models and keeps loaded ones for reuse.
 * GunBehaviourToShow times the shots in its own Update, with the interval and length that BurstFor
 * gives for the level and variant.
 */
#include "merge/DisplayManager.h"

#include <algorithm>

#include "enemies/BookManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Single.h"
#include "engine/core/Transform.h"
#include "engine/scene3d/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "foundation/ComEventCenter.h"
#include "foundation/GameManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/ComposeGameController.h"
#include "services/AppLogManager.h"

namespace {
bool PointerHeld() { return eng::Input::GetMouseButton(0); }
bool PointerReleased() { return eng::Input::GetMouseButtonUp(0); }
eng::Vec3 PointerPosition() {
    eng::Vec2 p = eng::Input::mousePosition();
    return {p.x, p.y, 0};
}
}  // namespace

void DisplayManager::Awake() { eng::Single<DisplayManager>::Set(this); }

void DisplayManager::OnDestroy() { eng::Single<DisplayManager>::Release(this); }

void DisplayManager::Start() {
    if (PointLight && fen::AppLogManager::Instance().GunAbcVersion == "A") PointLight->intensity = 1.3f;
    events_.Add(ComEventTypeEnum::Set3DItem, this, &DisplayManager::ShowItem);
    ShowItem(SaveDataCom::Instance().SelectGun);
}

// Replaces the running spin with an endless one of 10 degrees a second from the angles given:
// starting at y 40 it reaches 50 after one second and 60 after two. Passing the current angles
// lets the model carry on from where a drag left it.
void DisplayManager::StartTurn(const eng::Vec3& fromEuler, bool world) {
    tween.Kill();
    if (!go) return;
    eng::Vec3 to = fromEuler + eng::Vec3(0, 10, 0);
    tween = (world ? eng::tween::Rotate(go->transform(), to, 1, eng::RotateMode::FastBeyond360)
                   : eng::tween::RotateLocal(go->transform(), to, 1, eng::RotateMode::FastBeyond360))
                .SetEase(eng::Ease::Linear)
                .SetLoops(-1, eng::LoopType::Incremental);
}

void DisplayManager::ShowItem(int id) {
    eng::Log::Info("3D" + std::to_string(id));
    eng::GameObject* model = nullptr;
    // Loaded models stay in the list with their level as name, so going back to a level loads
    // nothing. The handle test passes over models that were destroyed.
    for (const auto& h : DisplayShowList)
        if (h && h->name() == std::to_string(id)) model = h.get();
    if (!model) {
        std::string path = std::string(fen::AppLogManager::Instance().GunAbcVersion == "C"
                                           ? "ComResources/New3DItemCaiZhi/"
                                           : "ComResources/New3DItemCaiZhi2/") +
                           std::to_string(ComposeGameController::GetImageId(id, true));
        // Tested before anything changes, so a missing template leaves go, the spin and CurrentId
        // as they were.
        if (!eng::Resources::HasTemplate(path)) {
            eng::Log::Error("showcase: no model \"" + path + "\"; the current one stays");
            return;
        }
        model = eng::Instantiate(path, gameObject());
        if (!model) return;
        // This name is the key the search above compares; without it the same level would be
        // instantiated again.
        model->set_name(std::to_string(id));
        DisplayShowList.emplace_back(model);
    }
    if (go && go.get() != model) go->SetActive(false);
    go = model;
    tween.Kill();
    model->transform()->set_localEulerAngles({0, 0, -30});
    StartTurn({0, 0, -30}, false);
    model->SetActive(true);
    CurrentId = id;
}

// The first held frame stores the start position. Once the pointer is more than 0.01 away the
// press becomes a drag and startFingerPos returns to zero, which here means not set. The next
// frame therefore just stores a position, and turning begins with the one after.
void DisplayManager::Update() {
    if (isPointDown && PointerHeld()) {
        if (CurrentId > SaveDataCom::Instance().MaxGunLevel) return;  // a locked model stays as it is
        tween.Kill();
        if (Dragged) {
            nowFingerPos = PointerPosition();
            if (startFingerPos != eng::Vec3(0, 0, 0)) offset = nowFingerPos - startFingerPos;
            // Turns about the world's up axis, whatever the model's tilt. A move of 20 to the
            // right in a frame of 0.016 seconds gives -3.2 degrees.
            if (go)
                go->transform()->Rotate({0, -offset.x * 10 * eng::Time::deltaTime(), 0}, eng::Space::World);
            startFingerPos = nowFingerPos;
        } else if (bInTouch) {
            if (glm::length(PointerPosition() - startFingerPos) > 0.01f) {
                Dragged = true;
                startFingerPos = {0, 0, 0};
            }
        } else {
            bInTouch = true;
            startFingerPos = PointerPosition();
            Dragged = false;
        }
    }
    if (PointerReleased()) {
        if (!Dragged) {
            // The touch marks stay set: a later press anywhere counts as a touch of the model.
            if (isPointDown) Click();
            return;
        }
        nowFingerPos = startFingerPos = offset = {0, 0, 0};
        if (go) StartTurn(go->transform()->eulerAngles(), true);
        isPointDown = Dragged = bInTouch = false;
    }
}

// ShowItem hides the previous model, so the first active child with a gun is the one on show. The
// spin is restarted at the end because Update killed it during the press.
void DisplayManager::Click() {
    if (CurrentId <= 50) {
        for (eng::GameObject* child : gameObject()->children()) {
            if (!child->activeInHierarchy()) continue;
            if (auto* gun = child->GetComponent<GunBehaviourToShow>()) {
                gun->Fire(CurrentId);
                break;
            }
        }
    }
    if (go) StartTurn(go->transform()->eulerAngles(), true);
}

void DisplayManager::ResetStart() {
    if (CurrentId >= 50 || !go) return;
    if (auto* gun = go->GetComponent<GunBehaviourToShow>()) gun->ResetStartState();
}

void Clickable::OnPointerDown(eng::PointerEventData&) {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->isBook) {  // the zombie book's model area
        if (BookManager* book = BookManager::Instance()) book->isPointDown = true;
        return;
    }
    if (DisplayManager* d = DisplayManager::Instance()) d->isPointDown = true;
}

// A length of 0 ends the burst the first time Update finds a shot due, while 0.3 lets shots
// repeat. Level 8, for example, gets 0.1 and 0 in variant C but 0.05 and 0.3 otherwise.
void GunBehaviourToShow::BurstFor(const std::string& variant, int level, float& speed, float& length) {
    auto in = [level](std::initializer_list<int> set) {
        return std::find(set.begin(), set.end(), level) != set.end();
    };
    if (variant == "C") {
        if (in({1, 2, 4, 5, 8})) {
            speed = 0.1f, length = 0;
        } else if (in({3, 6, 10, 28})) {
            speed = 0.05f, length = 0;
        } else {
            speed = 0.05f, length = 0.3f;
        }
        return;
    }
    // Levels 8 and 10 have to be tested before the range 1 to 11, which would otherwise take them.
    if (in({8, 10})) {
        speed = 0.05f, length = 0.3f;
    } else if (level >= 1 && level <= 11) {
        speed = 0.1f, length = 0;
    } else if (in({16, 42, 43, 44, 45})) {
        speed = 0.05f, length = 0;
    } else {
        speed = 0.05f, length = 0.3f;
    }
}

// Restarts the length clock but leaves shotTimer alone, so time already counted toward the next
// shot is kept.
void GunBehaviourToShow::Fire(int id) {
    if (id > SaveDataCom::Instance().MaxGunLevel) return;
    BurstFor(fen::AppLogManager::Instance().GunAbcVersion, id, shotSpeed, shotAllTime1);
    shotAllTime = 0;
    isShotJiShi = true;
}

void GunBehaviourToShow::ResetStartState() {
    if (auto* anim = GetComponent<eng::Animator>()) {
        // The zero-length update applies the pose at once instead of on the animator's next frame.
        anim->Play("FireStart", 0, 0);
        anim->Update(0);
    }
}

void GunBehaviourToShow::Start() {
    auto flash = [](eng::GameObject* at) -> eng::GameObject* {
        if (!at || !eng::Resources::HasTemplate("Prefabs/QiangKouToShow")) return nullptr;
        eng::GameObject* copy = eng::Instantiate("Prefabs/QiangKouToShow", at);
        if (!copy) return nullptr;
        copy->transform()->set_localPosition({0, 0, 0});
        copy->transform()->set_localRotation(eng::Quat(1, 0, 0, 0));
        copy->transform()->set_localScale({1, 1, 1});
        return copy;
    };
    KaiHuoEffect = flash(FirePoint.get());
    if (FirePoint2) KaiHuoEffect2 = flash(FirePoint2.get());
}

void GunBehaviourToShow::Update() {
    if (!isShotJiShi) return;
    float dt = eng::Time::deltaTime();
    shotTimer += dt;
    shotAllTime += dt;
    // A shot needs both the interval and the end of the current clip; while the clip still plays,
    // shotTimer keeps growing and the test repeats each frame. The end of the burst is checked in
    // here too, so it falls on a frame when a shot is due.
    if (shotTimer > shotSpeed) {
        auto* anim = GetComponent<eng::Animator>();
        bool clipEnded = !anim || anim->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1;
        if (clipEnded) {
            if (anim) anim->Play("Fire", 0, 0);
            for (auto* fx : {KaiHuoEffect.get(), KaiHuoEffect2.get()})
                if (fx)
                    if (auto* ps = fx->GetComponentInChildren<eng::ParticleSystem>(true)) ps->Play();
            shotTimer = 0;
            const SaveDataCom& save = SaveDataCom::Instance();
            if (!save.MuteEffect && audiosource && FireSound) {
                audiosource->clip = FireSound;
                audiosource->set_pitch(1);
                audiosource->set_volume(save.EffectVolume);
                audiosource->PlayOneShot(FireSound);
            }
        }
        if (shotAllTime > shotAllTime1) {
            shotAllTime = 0;
            isShotJiShi = false;
        }
    }
}

// Scaled by frame time, so speed is in degrees a second: 30 makes a full turn in 12 seconds.
void RotateBow::Update() { transform()->Rotate({0, speed * eng::Time::deltaTime(), 0}, eng::Space::Self); }

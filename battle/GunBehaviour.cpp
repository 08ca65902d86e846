/*
 * Drives one gun model: its numbers, its animator switches and what its clips trigger. Awake loads
 * the numbers and registers the clip events, and Start finds the sound source and the player. A
 * shot takes two steps: isHaveAim is a request that Update turns into isCanShot and the "Fire"
 * clip, and the clip's OpenFire event then releases the shot through the Sniper on the player.
 * Reload state and sounds arrive by the same events, so their timing lies in the clips.
 */
#include "battle/GunBehaviour.h"

#include <algorithm>

#include "battle/Sniper.h"
#include "battle/WeaponRules.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "foundation/SaveDataCom.h"
#include "foundation/ShooterTables.h"
#include "services/AppLogManager.h"

void GunBehaviour::TakeRow(const GunTypeData& row) {
    BulletCount = row.bulletCount;
    shotSpeed = row.speed;
    ShotRange = row.range;
    Attack = row.attack;
}

void GunBehaviour::Awake() {
    SaveDataCom& save = SaveDataCom::Instance();
    const std::string variant = fen::AppLogManager::Instance().GunAbcVersion;
    const bool tableVariant = variant == "A" || variant == "C";
    // Until the save's XinShouLevel is 1, or in other variants, the gun keeps the numbers and kind
    // set on its template.
    if (save.XinShouLevel == 1 && tableVariant) {
        // A missing row keeps the template's numbers (the lookup logs it).
        if (const GunTypeData* row = weapon::GunRow(variant, save.SelectGun, "the equipped gun"))
            TakeRow(*row);
        CurrentWeapenType = weapon::KindOfGun(save.SelectGun, variant == "C");
    }
    gunAnimator = gameObject()->GetComponent<eng::Animator>();
    if (tableVariant) {
        // Level 0 uses row 1; otherwise the best gun level counts, capped at 50, so a MaxGunLevel
        // of 63 reads row 50. The super gun gets three times that row's attack: 20 would become
        // 60.
        const int k = save.NowLevel == 0 ? 1 : std::min(save.MaxGunLevel, 50);
        if (const GunTypeData* row = weapon::GunRow(variant, k, "the super gun's attack"))
            JiLiAttack = 3 * row->attack;
        // Magazine, speed and range come from the super gun's own row, but not the attack, which
        // was set from the row above.
        if (const GunTypeData* row = weapon::GunRow(variant, weapon::kSuperGunRow, "the super gun")) {
            JiLiBulletCount = row->bulletCount;
            JiLishotSpeed = row->speed;
            JiLiShotRange = row->range;
        }
    }
    // One handler serves all six names, and the last branch takes whatever is left. A name added
    // to this list needs its own branch, or it would end up in SetHuoJianTong.
    for (const char* name :
         {"OpenFire", "SetIsReload", "PlaySound", "SetIsFire", "SetJvJiOpen", "SetHuoJianTong"}) {
        const std::string event = name;
        eng::AnimationEvents::Register(this, event, [this, event](const eng::AnimationEvent& e) {
            const int i = e.intParameter;
            if (event == "OpenFire")
                OpenFire(i);
            else if (event == "SetIsReload")
                SetIsReload(i);
            else if (event == "PlaySound")
                PlaySound(i);
            else if (event == "SetIsFire")
                SetIsFire(i);
            else if (event == "SetJvJiOpen")
                SetJvJiOpen(i);
            else
                SetHuoJianTong(i);
        });
    }
}

// The handlers captured a raw `this`, so they must go before the object does.
void GunBehaviour::OnDestroy() { eng::AnimationEvents::Unregister(this); }

void GunBehaviour::Start() {
    // Clears the parent's own offset and turn, so the model sits exactly where its holder is.
    if (eng::GameObject* parent = gameObject()->parent()) {
        parent->transform()->set_localPosition({0, 0, 0});
        parent->transform()->set_localEulerAngles({0, 0, 0});
    }
    if (auto* source = gameObject()->GetComponent<eng::AudioSource>()) {
        source->playOnAwake = false;
        audiosource = source;
    }
    Player = eng::GameObject::FindByPath("GameManager/Player");
}

void GunBehaviour::Update() {
    // A request made while the gun is inactive is not lost; it waits until the object is active
    // again.
    if (!isHaveAim || !gameObject()->activeInHierarchy()) return;
    // Opened before the clip plays, because the clip's OpenFire event is ignored while this is
    // false. Clearing isHaveAim next makes each request play the clip once.
    isCanShot = true;
    isHaveAim = false;
    // The rocket launcher's model plays its clip when the finger lifts instead.
    eng::GameObject* parent = gameObject()->parent();
    // The launcher leaves only after isCanShot is set, so its later clip can still release a shot.
    if (parent && parent->name() == "50(Clone)") return;
    if (gunAnimator) gunAnimator->Play("Fire", 0, 0);
}

// Without an animator every switch below is silently ignored.
void GunBehaviour::Switch(const char* parameter, bool on) {
    if (gunAnimator) gunAnimator->SetBool(parameter, on);
}

// Aim1 and AimBool are the on and off of one parameter, GunSightBool.
void GunBehaviour::Aim1() { Switch("GunSightBool", true); }
void GunBehaviour::AimBool() { Switch("GunSightBool", false); }
void GunBehaviour::CancelAimBool(bool b) { Switch("CancelBool", b); }
void GunBehaviour::FireToReload(bool b) { Switch("FireToReload", b); }
void GunBehaviour::ReloadToFire(bool b) { Switch("ReloadToFire", b); }
void GunBehaviour::ReloadToIdel(bool b) { Switch("ReloadToIdel", b); }
void GunBehaviour::IdelToReload(bool b) { Switch("IdelToReload", b); }
void GunBehaviour::FireToIdel(bool b) { Switch("FireToIdel", b); }
void GunBehaviour::FireToAim(bool b) { Switch("FireToAim", b); }
void GunBehaviour::FireLast(bool b) { Switch("FireLast", b); }
void GunBehaviour::AimToFire(bool b) { Switch("AimToFire", b); }
void GunBehaviour::ReloadToAim(bool b) { Switch("ReloadToAim", b); }

// Asks the animator's layer 0 for the state itself, independent of isReload, which the clip events
// set.
bool GunBehaviour::InReloadState() const {
    return gunAnimator && gunAnimator->GetCurrentAnimatorStateInfo(0).IsName("Reload");
}

void GunBehaviour::OpenFire(int i) {
    // A release before the first request of this gun is the clip running on its own.
    if (!isCanShot) return;
    isHaveAim = false;
    eng::GameObject* rig = eng::GameObject::FindByPath("GameManager/Player");
    Sniper* sniper = rig ? rig->GetComponent<Sniper>() : nullptr;
    if (!sniper) {
        eng::Log::Warning(
            "GunBehaviour: a shot was released with no weapon controller on GameManager/Player");
        return;
    }
    // The event's number is passed on as it is, but only 1 also kicks the crosshair.
    sniper->AutoFires(i);
    if (i == 1) sniper->Hud().SetAimerScale();
}

void GunBehaviour::SetIsReload(int i) {
    // The field follows every event, while the Sniper's isReload1 is only ever raised here, never
    // lowered.
    isReload = i;
    if (i != 1) return;
    // An event may come before Start has filled Player, so the path is searched as a fallback.
    eng::GameObject* rig = Player ? Player.get() : eng::GameObject::FindByPath("GameManager/Player");
    if (Sniper* sniper = rig ? rig->GetComponent<Sniper>() : nullptr) sniper->isReload1 = true;
}

void GunBehaviour::PlaySound(int i) {
    SaveDataCom& save = SaveDataCom::Instance();
    eng::AudioSource* source = audiosource.get();
    if (save.MuteEffect || !source) return;
    // Read from the save for every sound, so a changed setting counts from the next one.
    source->set_volume(save.EffectVolume);
    switch (i) {
        case 1: {
            // The reload sound becomes the source's clip, whereas cases 2 and 3 use PlayOneShot
            // and leave that clip in place.
            source->clip = ReloadSound;
            source->set_loop(false);
            // Only variant C fits the reload sound to the gun. Pitch also changes the length: a 2
            // second sound at 0.4 lasts 5 seconds, at 1.2 about 1.7. Guns not listed play at 1.
            if (fen::AppLogManager::Instance().GunAbcVersion == "C") {
                float pitch = 1;
                switch (save.SelectGun) {
                    case 5:
                    case 20:
                        pitch = 1.2f;
                        break;
                    case 9:
                    case 30:
                        pitch = 0.6f;
                        break;
                    case 10:
                    case 11:
                    case 14:
                        pitch = 0.7f;
                        break;
                    case 6:
                    case 13:
                    case 18:
                        pitch = 0.4f;
                        break;
                    case 15:
                    case 23:
                        pitch = 0.45f;
                        break;
                    default:
                        break;
                }
                source->set_pitch(pitch);
            }
            source->Play();
            break;
        }
        case 2:
            // Pitch belongs to the source, so without this reset a shot after a slowed reload
            // would sound at the reload's pitch.
            source->set_pitch(1);
            if (FireSound) source->PlayOneShot(FireSound);
            break;
        case 3:
            source->set_pitch(1);
            if (BlotSound) source->PlayOneShot(BlotSound);
            break;
        // Any other number plays nothing and returns the source to a neutral state: no clip,
        // normal pitch, no loop.
        default:
            source->clip = nullptr;
            source->set_pitch(1);
            source->set_loop(false);
            break;
    }
}

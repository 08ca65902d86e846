#pragma once
// The component of every battle gun (the player's guns 1 to 50, the super gun 51 and the
// tutorial guns). When created it takes its numbers from the gun table of the current
// presentation variant ("A": GunTypePool3, "C": GunTypePool2; "B" and "D" keep the
// template's) and works out the super gun's numbers. It steers the gun's animator through
// named bool switches and receives the clips' events: the "Fire" clip releases shots
// (OpenFire), the "Reload" clip marks its start and end (SetIsReload).
//
// The template's layout: the root "N(Clone)" sits under "GunRoot"; this component, the
// animator and the audio source are on the root's child, so the first frame zeroes the
// root's local pose.
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace eng {
class Animator;
class AudioClip;
class AudioSource;
}  // namespace eng
struct GunTypeData;

class GunBehaviour : public eng::Component {
public:
    eng::Handle<eng::GameObject> FirePoint, FirePoint2, KaiHuo, KaiHuo2, Bullet, Bullet2, DanKePos, DanKePos2;
    int BulletCount = 30;
    float Attack = 10;
    float ShotRange = 50;
    float shotSpeed = 0.05f;
    std::string CurrentWeapenType;
    int JiLiBulletCount = 0;
    float JiLishotSpeed = 0, JiLiShotRange = 0, JiLiAttack = 0;
    std::shared_ptr<eng::AudioClip> ReloadSound, FireSound, BlotSound;
    eng::Handle<eng::Animator> gunAnimator;
    eng::Handle<eng::AudioSource> audiosource;
    eng::Handle<eng::GameObject> Player;

    int isReload = 0;
    int isFir = 0;
    int JvJiOpenAim = 1;
    int HuoJianTongFire = 1;
    bool isHaveAim = false;
    bool isCanShot = false;

    void Awake() override;
    void Start() override;
    // The release step: a requested shot plays "Fire" on the gun's next frame.
    void Update() override;
    void OnDestroy() override;

    // The animation switches.
    void Aim1();
    void AimBool();
    void CancelAimBool(bool b);
    void FireToReload(bool b);
    void ReloadToFire(bool b);
    void ReloadToIdel(bool b);
    void IdelToReload(bool b);
    void FireToIdel(bool b);
    void FireToAim(bool b);
    void FireLast(bool b);
    void AimToFire(bool b);
    void ReloadToAim(bool b);

    // The clip events.
    void OpenFire(int i);
    void SetIsReload(int i);
    void PlaySound(int i);
    void SetIsFire(int i) { isFir = i; }
    void SetJvJiOpen(int a) { JvJiOpenAim = a; }
    void SetHuoJianTong(int a) { HuoJianTongFire = a; }
    int GetIsReload() const { return isReload; }
    int GetIsFire() const { return isFir; }
    int GetJvJiOpen() const { return JvJiOpenAim; }
    int GetHuoJianTong() const { return HuoJianTongFire; }

    // The gun's animator is in its "Reload" state on layer 0.
    bool InReloadState() const;

private:
    void Switch(const char* parameter, bool on);
    void TakeRow(const GunTypeData& row);
};

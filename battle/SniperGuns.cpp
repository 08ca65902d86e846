// The weapon controller's guns: the gun set-up, the super gun and the prop gun, the
// magazine and its reload, the kill-streak badges and the pet summons.
#include <algorithm>

#include "battle/GunBehaviour.h"
#include "battle/PetWolfMagic.h"
#include "battle/Sniper.h"
#include "battle/UIManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Automation.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "engine/scene3d/Camera.h"
#include "engine/tween/Tweens.h"
#include "foundation/GameManager.h"
#include "foundation/LanguageManager.h"
#include "foundation/ObjectPool.h"
#include "foundation/SaveDataCom.h"
#include "foundation/ShooterTables.h"
#include "services/AppLogManager.h"
#include "services/LogServerManager.h"

namespace {

// Also the magazine of the super gun, which ChangeGun fills with the same number.
constexpr int kTutorialMagazine = 1000;

const std::string& Variant() { return fen::AppLogManager::Instance().GunAbcVersion; }

// A gun model id that names a template: ids outside 1..51 (a damaged save) fall back to
// the nearest one, logged.
int ModelId(int id) {
    // For example, id 0 becomes 1 and id 60 becomes 51, each with an error in the log.
    const int clamped = std::clamp(id, 1, weapon::kSuperGunId);
    if (clamped != id)
        eng::Log::Error("Sniper: there is no gun model " + std::to_string(id) + "; gun " +
                        std::to_string(clamped) + " is used");
    return clamped;
}

// The local pose is reset after the change of parent, so nothing remains of the pose the object
// had under its former one.
void PlaceAt(eng::GameObject* go, eng::GameObject* parent) {
    go->SetParent(parent, false);
    go->transform()->set_localPosition({0, 0, 0});
    go->transform()->set_localRotation(eng::Quat(1, 0, 0, 0));
    go->transform()->set_localScale(eng::Vec3(1));
}

}  // namespace

// The search includes inactive objects, so the player's own gun is found even while ChangeGun has
// hidden it.
GunBehaviour* Sniper::OwnGun() const {
    return CurrentGun ? CurrentGun->GetComponentInChildren<GunBehaviour>(true) : nullptr;
}

// Takes over the muzzle, the tracer placement and the flash anchor of a gun. If it has no second
// barrel, the second-barrel fields keep their former values.
void Sniper::TakeBarrels(GunBehaviour& gun, bool second) {
    bulletMessage = gun.Bullet;
    firePoint = gun.FirePoint;
    FireTeXiao2 = gun.KaiHuo;
    if (second && gun.FirePoint2) {
        firePoint2 = gun.FirePoint2;
        bulletMessage2 = gun.Bullet2;
        FireTeXiao1 = gun.KaiHuo2;
    }
}

// FireTeXiao2 must already point at the new gun. With makeNew a fresh effect is made and the
// former one stays where it was; without it the one effect moves from gun to gun. MuzzleFlash
// later plays the first child of this anchor.
void Sniper::PlaceMuzzleFlash(bool makeNew) {
    if (!FireTeXiao2) return;
    if (makeNew || !KaiHuoEffect) KaiHuoEffect = eng::Instantiate("Prefabs/QiangKouToShow");
    if (KaiHuoEffect) PlaceAt(KaiHuoEffect.get(), FireTeXiao2.get());
}

// Creates the player's gun under gunRoot, copies its numbers to the controller and fills the
// magazine. If the root or the template is missing it returns early, before isInit is set.
void Sniper::InitGun() {
    const SaveDataCom& save = SaveDataCom::Instance();
    const bool variantC = Variant() == "C";
    // Kept as a member because ChangeGun and ShowGun load their templates from the same folder.
    path = variantC ? "GunsPrefab/" : "NewGunsPrefab/";
    if (!gunRoot) {
        eng::Log::Error("Sniper: the rig has no GunRoot; no gun is set up");
        return;
    }
    const bool tutorialDone = save.XinShouLevel == 1;
    // The selected gun is capped by the highest level reached: with SelectGun 20 and MaxGunLevel
    // 12, gun 12 is loaded. During the tutorial the saved choice is ignored.
    const int id = tutorialDone ? ModelId(std::min(save.SelectGun, save.MaxGunLevel)) : (variantC ? 19 : 14);
    CurrentGun = eng::Instantiate(path + std::to_string(id), gunRoot.get());
    GunBehaviour* gun = OwnGun();
    if (!gun) {
        eng::Log::Error("Sniper: the gun template " + path + std::to_string(id) +
                        " is missing or has no gun component");
        return;
    }
    if (tutorialDone) {
        CurrentWeapenType = gun->CurrentWeapenType;
        shotRange = gun->ShotRange;
        time2 = gun->shotSpeed;
        bulletAttack = gun->Attack;
    } else {
        shotRange = 50;
        // Written to the gun instance as well, so the magazine size read below, and again by
        // RecoverGun, is the tutorial's.
        gun->BulletCount = kTutorialMagazine;
        bulletAttack = 10;
        time2 = 0.1f;
        CurrentWeapenType.clear();
    }
    bulletMessage = gun->Bullet;
    firePoint = gun->FirePoint;
    allBulletCount = gun->BulletCount;
    FireTeXiao2 = gun->KaiHuo;
    // Dual pistols get no flash effect here, which is why ChangeGun has to ask for a new one when
    // it replaces them.
    if (!Is(weapon::kDualPistols)) PlaceMuzzleFlash(true);
    gunBehaviour = gunRoot->GetComponentInChildren<GunBehaviour>(true);
    if (gunBehaviour && gunBehaviour->FirePoint2) {
        firePoint2 = gunBehaviour->FirePoint2;
        bulletMessage2 = gunBehaviour->Bullet2;
        FireTeXiao1 = gunBehaviour->KaiHuo2;
    }
    if (Is(weapon::kSniper)) MouseSliding = 0.1f;
    isInit = true;
    hud_.SetAllBulletCount(allBulletCount);
    bulletCount = allBulletCount;
    hud_.SetCurrentBulletCount(bulletCount);
    GameManager* gm = GameManager::Instance();
    // While a gun is being composed the set-up is finished as usual, but the first model under the
    // root is hidden.
    if (gm && gm->isComposeGun && !gunRoot->children().empty()) gunRoot->children().front()->SetActive(false);
}

// Swaps in the super gun: the player's own gun is hidden, not destroyed, and RecoverGun brings it
// back. The magazine, interval, barrels, attack and range are all replaced.
void Sniper::ChangeGun() {
    MouseSliding = 0.2f;
    hud_.SetAimTaiQiShow();
    if (CurrentGun) CurrentGun->SetActive(false);
    // The instance is made once. RecoverGun only hides it, so a later call shows it again and puts
    // it back under gunRoot.
    if (!DaoJuGun) {
        DaoJuGun = eng::Instantiate(path + std::to_string(weapon::kSuperGunId), gunRoot.get());
    } else {
        DaoJuGun->SetActive(true);
        if (gunRoot) DaoJuGun->SetParent(gunRoot.get(), false);
    }
    GunBehaviour* super = DaoJuGun ? DaoJuGun->GetComponentInChildren<GunBehaviour>(true) : nullptr;
    // The magazine, barrels and attack have not been touched yet, so showing the old gun again is
    // enough to keep it usable.
    if (!super) {
        eng::Log::Error("Sniper: the super gun template " + path + "51 is missing; the gun in hand stays");
        if (CurrentGun) CurrentGun->SetActive(true);
        return;
    }
    bulletCount = allBulletCount = kTutorialMagazine;
    // The interval comes from the gun still in hand, so it must be read before gunBehaviour is
    // pointed at the super gun below. Attack and range come from the super gun.
    if (gunBehaviour) time2 = gunBehaviour->JiLishotSpeed;
    bulletMessage = super->Bullet;
    firePoint = super->FirePoint;
    bulletAttack = super->JiLiAttack;
    shotRange = super->JiLiShotRange;
    FireTeXiao2 = super->KaiHuo;
    // The kind must be tested before the next line turns it into a rifle: only dual pistols need a
    // new effect, other guns pass theirs on.
    PlaceMuzzleFlash(Is(weapon::kDualPistols));
    CurrentWeapenType = weapon::kRifle;
    gunBehaviour = super;
    hud_.SetCurrentBulletCount(bulletCount);
    hud_.SetAllBulletCount(allBulletCount);
}

// Undoes ChangeGun or ShowGun. The numbers are read afresh from the player's own gun, so it
// returns with a full magazine and not with the count it had before.
void Sniper::RecoverGun() {
    const SaveDataCom& save = SaveDataCom::Instance();
    // Derived again from the saved gun id, because the gun being put away has overwritten the
    // kind.
    CurrentWeapenType = weapon::KindOfGun(save.SelectGun, Variant() == "C");
    if (Is(weapon::kShotgun)) hud_.SetAimerColor(true, false);
    if (Is(weapon::kSniper)) MouseSliding = 0.1f;
    if (DaoJuGun) DaoJuGun->SetActive(false);
    if (CurrentGun) CurrentGun->SetActive(true);
    GunBehaviour* own = OwnGun();
    if (!own) return;
    bulletCount = allBulletCount = own->BulletCount;
    time2 = own->shotSpeed;
    bulletAttack = own->Attack;
    shotRange = own->ShotRange;
    TakeBarrels(*own, true);
    if (!Is(weapon::kDualPistols)) PlaceMuzzleFlash(false);
    gunBehaviour = own;
    // A reload flag left from before the swap would make InReloadClip hold back every new request.
    own->SetIsReload(0);
    hud_.SetCurrentBulletCount(bulletCount);
    hud_.SetAllBulletCount(allBulletCount);
    if (Is(weapon::kRocket)) own->HuoJianTongFire = 1;
}

// Puts a prop gun in hand, in variants A and C only. The numbers come from the gun tables instead
// of the template, and a row that is not found leaves the previous ones in force.
void Sniper::ShowGun(int id) {
    const std::string& variant = Variant();
    if (variant != "A" && variant != "C") return;
    hud_.SetAimTaiQiShow();
    if (!DaoJuGun) {
        DaoJuGun = eng::Instantiate(path + std::to_string(ModelId(id)), gunRoot.get());
    } else {
        DaoJuGun->SetActive(true);
        if (gunRoot) DaoJuGun->SetParent(gunRoot.get(), false);
    }
    GunBehaviour* prop = DaoJuGun ? DaoJuGun->GetComponentInChildren<GunBehaviour>(true) : nullptr;
    if (!prop) {
        eng::Log::Error("Sniper: the prop gun " + std::to_string(id) + " has no template");
        return;
    }
    bulletMessage = prop->Bullet;
    firePoint = prop->FirePoint;
    const int maxLevel = SaveDataCom::Instance().MaxGunLevel;
    if (variant == "A") {
        FireTeXiao2 = prop->KaiHuo;
        PlaceMuzzleFlash(true);
        CurrentWeapenType = weapon::KindOfGun(id, false);
        if (const GunTypeData* row = weapon::GunRowA(id, "the prop gun")) {
            bulletCount = allBulletCount = row->bulletCount;
            time2 = row->speed;
            shotRange = row->range;
        }
        // The attack follows the player's progress and not the prop gun: three times that of the
        // gun at MaxGunLevel. If that row has attack 20, the prop gun hits for 60.
        if (const GunTypeData* row = weapon::GunRowA(maxLevel, "the prop gun's attack"))
            bulletAttack = 3 * row->attack;
    } else {
        // Variant "C" reads the rows one below; a row that is not there keeps the numbers.
        if (const GunTypeData* row = weapon::GunRow("C", id - 1, "the prop gun")) {
            bulletCount = allBulletCount = row->bulletCount;
            time2 = row->speed;
            shotRange = row->range;
        }
        if (const GunTypeData* row = weapon::GunRowA(maxLevel - 1, "the prop gun's attack"))
            bulletAttack = 3 * row->attack;
        CurrentWeapenType = weapon::KindOfGun(id, true);
    }
    gunBehaviour = prop;
    hud_.SetCurrentBulletCount(bulletCount);
    hud_.SetAllBulletCount(allBulletCount);
}

void Sniper::ShowLianSha(int count) {
    const int badge = weapon::StreakBadge(count, LanguageManager::isChineseVersion,
                                          SaveDataCom::Instance().HaveComputeEnterGame, LianSha.isFirstBlood);
    // A negative badge means that this count earns none; the level of the last badge then stays as
    // it was.
    if (badge < 0) return;
    LianSha.LianShaLevel = badge;
    hud_.ShowLianSha(badge);
}

void Sniper::SummonPet() {
    fen::LogServerManager::Instance().LogSummonPet();
    if (!PetWolfObj) return;
    PetWolfObj->SetActive(true);
    if (auto* pet = PetWolfObj->GetComponent<PetWolfMagic>()) {
        pet->PetType = PetWolfMagic::PetWolfMagicType::NormalSigned;
        pet->SetSpaw();
    }
}

// Works as a switch. A stored state other than 0 becomes 0 and sends the pet home; 0 becomes 1 and
// calls it out. The old state is read first because the save is changed before the pet is told,
// and it changes even if there is no pet object.
void Sniper::SummonSpPet() {
    fen::LogServerManager::Instance().LogSummonSpPet();
    SaveDataCom& save = SaveDataCom::Instance();
    const bool home = save.SpPetUseState != 0;
    save.SpPetUseState = home ? 0 : 1;
    if (!PetSpWolfObj) return;
    PetSpWolfObj->SetActive(true);
    if (auto* pet = PetSpWolfObj->GetComponent<PetWolfMagic>()) {
        pet->PetType = PetWolfMagic::PetWolfMagicType::SpStore;
        if (home)
            pet->SetBackHome();
        else
            pet->SetSpaw();
    }
}

// Only begins the reload. The HUD shows 0 at once, while bulletCount keeps its value until test()
// refills it.
void Sniper::Reload() {
    if (!Is(weapon::kRocket)) hud_.SetAimerColor(false, true);
    hud_.SetCurrentBulletCount(0);
    phase_ = Phase::Reload;
    if (GunBehaviour* g = gunBehaviour.get()) {
        // The competing transitions are lowered before FireToReload is raised, so that the
        // animator has just the reload to follow.
        g->FireLast(false);
        g->FireToIdel(false);
        g->FireToAim(false);
        g->ReloadToIdel(false);
        g->FireToReload(true);
    }
}

// Finishes a reload, whatever its name suggests: it clears the reload flags, refills the magazine,
// ends a hand reload and returns the phase to Idle.
void Sniper::test() {
    if (GunBehaviour* g = gunBehaviour.get()) {
        g->FireToReload(false);
        g->IdelToReload(false);
        // If a finger is still on the screen the gun goes straight back to firing; otherwise it
        // comes to rest.
        if (!touchOnScreen) {
            g->ReloadToIdel(true);
        } else {
            g->ReloadToFire(true);
            g->FireToIdel(false);
        }
        // While this is 1, AimStep does not start DelayFire.
        g->isFir = 1;
    }
    phase_ = Phase::Idle;
    isClickChangeBullet = false;
    isFire = true;
    bulletCount = allBulletCount;
    // Ready on the next frame for any shot interval up to 5 s.
    time1 = 5;
    hud_.SetCurrentBulletCount(bulletCount);
}

// The hand reload. It is ignored with more than two fingers down or while the gun is already
// reloading. isClickChangeBullet stays set until test() clears it and keeps DelayFire from
// resetting the phase meanwhile.
void Sniper::ChangeBullet() {
    if (eng::Input::touchCount() > 2) return;
    if (gunBehaviour && gunBehaviour->InReloadState()) return;
    isClickChangeBullet = true;
    // A hand reload can start from rest, so the way out of the idle state is opened as well as the
    // one Reload opens from firing.
    if (gunBehaviour) gunBehaviour->IdelToReload(true);
    Reload();
    isFire = true;
    time1 = 5;
}

void Sniper::PlayerDie() {
    if (gunRoot) gunRoot->SetActive(false);
    if (eng::Camera* cam = eng::Camera::main()) eng::tween::RotateLocal(cam->transform(), {-40, 0, 0}, 1);
}

void Sniper::ChangeShowLei() {
    if (gunRoot) gunRoot->SetActive(false);
}

// Pooled objects are switched on again and again, so the countdown restarts with each activation
// instead of once in the object's life.
void PoolTimedReturn::OnEnable() { left_ = seconds; }

void PoolTimedReturn::Update() {
    left_ -= eng::Time::deltaTime();
    if (left_ > 0) return;
    // With no pool to take it back, the object is merely switched off, which still removes it from
    // view.
    if (ObjectPool* pool = ObjectPool::Instance())
        pool->RecycleObj(gameObject());
    else
        gameObject()->SetActive(false);
}

void RegisterWeapons() {
    static bool inspected = false;  // the automation hooks outlive engines
    if (inspected) return;
    inspected = true;
    // `super-gun true|false`: the super-gun skill on or off, as the HUD's skill sets it.
    eng::Automation::AddCommand(
        "super-gun", [](const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
            UIManager* ui = UIManager::GetInstance();
            // Only the exact words are accepted; anything else returns an error and leaves the
            // skill as it was.
            if (args.size() != 1 || (args[0] != "true" && args[0] != "false")) {
                error = "super-gun takes true or false";
                return false;
            }
            if (!ui) {
                error = "super-gun: no battle HUD in this scene";
                return false;
            }
            ui->isClickJiLi = args[0] == "true";
            answer["superGun"] = ui->isClickJiLi;
            return true;
        });
    // What a script can read of the weapon controller: `get GameManager/Player`.
    eng::Automation::AddInspector([](eng::GameObject& go, nlohmann::json& out) {
        // The inspector is offered every object and adds nothing to those without a Sniper. The
        // phase goes out as the enum's number, so reordering Phase changes what scripts read; the
        // separate reloading entry does not depend on that order.
        Sniper* s = go.GetComponent<Sniper>();
        if (!s) return;
        out["weapon"] = {{"kind", s->CurrentWeapenType},
                         {"bulletCount", s->bulletCount},
                         {"allBulletCount", s->allBulletCount},
                         {"phase", static_cast<int>(s->CurrentPhase())},
                         {"touchOnScreen", s->touchOnScreen},
                         {"reloading", s->CurrentPhase() == Sniper::Phase::Reload},
                         {"streak", s->LianSha.LianShaCount},
                         {"attack", s->bulletAttack},
                         {"range", s->shotRange},
                         {"interval", s->time2}};
    });
}

/*
 * Independent components for trying out guns, hits, level data and damage numbers in a battle
 * scene. Some poll the input in Update and act on the frame a key or button goes down; others look
 * up their handles in Awake or Start and then wait for calls to their public methods. Handles are
 * tested before they are used, so a missing scene reference skips the step that needs it. The
 * components share no state with each other.
 */
#include "battle/BattleDebug.h"

#include <set>

#include "battle/GunBehaviour.h"
#include "battle/LevelString.h"
#include "battle/ShootText.h"
#include "enemies/ZombieBase.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/packages/Puppet.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/ParticleSystem.h"
#include "engine/scene3d/Renderer.h"
#include "foundation/GetAssetData.h"
#include "foundation/SaveDataCom.h"
#include "foundation/ShooterTables.h"

void ShiQiang::Update() {
    eng::Animator* a = gunAnimator.get();
    if (!a) return;
    // The three keys are tested separately, so several can act in one frame and the later block
    // wins: with A and R together, FireToIdel ends false. The switches hold their values until
    // another key changes them, which is why F also clears what A and R set.
    if (eng::Input::GetKeyDown("F")) {
        a->SetBool("FireToReload", false);
        a->SetBool("ReloadToFire", true);
        a->SetBool("GunSightBool", true);
        a->SetBool("AimToFire", true);
        a->SetBool("FireToIdel", false);
    }
    if (eng::Input::GetKeyDown("A") || eng::Input::GetKeyDown("R")) {
        a->SetBool("GunSightBool", false);
        a->SetBool("AimToFire", false);
        a->SetBool("FireLast", false);
    }
    if (eng::Input::GetKeyDown("A")) a->SetBool("FireToIdel", true);
    if (eng::Input::GetKeyDown("R")) {
        a->SetBool("FireToIdel", false);
        a->SetBool("FireToReload", true);
        a->SetBool("ReloadToFire", false);
    }
}

void ShootRaycast::Update() {
    eng::Camera* cam = eng::Camera::main();
    if (!cam || !eng::Input::GetMouseButtonDown(0)) return;
    const eng::Vec2 m = eng::Input::mousePosition();
    const eng::Ray r = cam->ScreenPointToRay({m.x, m.y, 0});
    eng::RaycastHit hit;
    if (!eng::Physics::Raycast(r, hit, 100, layers)) return;
    eng::Rigidbody* rb = hit.rigidbody();
    // The ray may meet scenery or a body without a hit relay; such a click ends here with no blood
    // and no push.
    auto* relay = rb ? rb->gameObject()->GetComponent<eng::MuscleHit>() : nullptr;
    if (!relay) return;
    relay->Hit(unpin, r.direction * force, hit.point);
    if (eng::ParticleSystem* ps = blood.get()) {
        ps->transform()->set_position(hit.point);
        // Faces the burst back along the ray, towards the shooter.
        ps->transform()->set_rotation(eng::math::LookRotation(-r.direction));
        ps->Emit(5);
    }
    // The body that was hit is a part of the enemy, so the enemy is searched for among its
    // parents. The push follows the enemy's own backward direction and not the ray.
    if (ZombieBase* z = rb->gameObject()->GetComponentInParent<ZombieBase>())
        if (auto* body = z->gameObject()->GetComponent<eng::Rigidbody>())
            body->AddForce(-z->transform()->forward(), eng::ForceMode::Impulse);
}

// Splits each string at '/', strips the brackets and cuts each item at its first comma:
// "[A,3]/[B,5]" in row 0 gives "0  A  3" and "0  B  5". Names must be unique within one string,
// but may recur in another string of the same row. Lines gathered before a duplicate stay in
// `lines`, followed by the message about it.
bool TestLevel::Check(const std::vector<std::vector<std::string>>& levelStrings,
                      std::vector<std::string>& lines) {
    for (size_t row = 0; row < levelStrings.size(); ++row)
        for (size_t s = 0; s < levelStrings[row].size() && s < 3; ++s) {
            std::set<std::string> names;  // a fresh map per string
            std::string text = levelStrings[row][s];
            size_t start = 0;
            // With <=, an empty string or the end after a trailing '/' is still read as one item
            // with an empty name, so "//" counts as a duplicate.
            while (start <= text.size()) {
                size_t end = text.find('/', start);
                std::string item =
                    text.substr(start, end == std::string::npos ? std::string::npos : end - start);
                std::string clean;
                for (char c : item)
                    if (c != '[' && c != ']') clean += c;
                const size_t comma = clean.find(',');
                const std::string name = clean.substr(0, comma);
                const std::string threshold = comma == std::string::npos ? "" : clean.substr(comma + 1);
                if (!names.insert(name).second) {
                    lines.push_back("TestLevel: row " + std::to_string(row) + " names " + name + " twice");
                    return false;
                }
                lines.push_back(std::to_string(row) + "  " + name + "  " + threshold);
                if (end == std::string::npos) break;
                start = end + 1;
            }
        }
    return true;
}

void TestLevel::Update() {
    if (!eng::Input::GetKeyDown("X")) return;
    GetAssetData* data = GetAssetData::Instance();
    if (!data || !data->gameLevelPool) return;
    std::vector<std::vector<std::string>> strings;
    for (const GameLevelData& row : data->gameLevelPool->gameLevelDatas) strings.push_back(row.leveldata);
    std::vector<std::string> lines;
    const bool whole = Check(strings, lines);
    for (const std::string& l : lines) eng::Log::Error(l);
    if (!whole) eng::Log::Error("TestLevel: the check stopped at a duplicate item");
}

void TestShootTextPro::Update() {
    auto* texts = gameObject()->GetComponent<ShootTextProController>();
    if (!texts) return;
    // The delay and the style change as a pair. If both keys go down in one frame, 1 wins.
    if (eng::Input::GetKeyDown("1")) {
        texts->set_DelayMoveTime(0.4f);
        texts->textAnimationType = TextAnimationType::Burst;
    } else if (eng::Input::GetKeyDown("2")) {
        texts->set_DelayMoveTime(0);
        texts->textAnimationType = TextAnimationType::Normal;
    }
}

void AutoFire::Update() {
    if (!eng::Input::GetMouseButton(0)) return;
    eng::RaycastHit hit;
    const eng::Vec3 from = transform()->position(), dir = transform()->forward();
    if (!eng::Physics::Raycast(from, dir, hit, 10000)) return;
    eng::Log::Info("AutoFire: red line to " + hit.gameObject()->name());
    if (hit.gameObject()->name() == "Bullet_Prefab_NoRig") return;
    // The flag is static, so one value serves all instances. It keeps its last value while the
    // button is up, when the ray meets nothing and when it meets the tracer skipped above.
    m_IsEnemy = hit.gameObject()->CompareTag("Target");
}

void distancetest::Start() {
    if (!pos1 || !pos2) return;
    const float d = glm::length(pos1->transform()->position() - pos2->transform()->position());
    eng::Log::Error("distance " + std::to_string(d));
}

// The GunBehaviour is searched for in the whole scene, while the sound source and animation must
// sit on this object.
void Gun::Start() {
    gunBehaviour = eng::GameObject::FindObjectOfType<GunBehaviour>();
    source = gameObject()->GetComponent<eng::AudioSource>();
    animation = gameObject()->GetComponent<eng::Animation>();
}

void Gun::ReloadBullet() {
    if (animation) animation->Play(reload);
}

void Gun::Fire() {
    if (animation) animation->Play(fire);
}

void GunsManager::Start() {
    collection_ = eng::Resources::Load<GunsCollection>("Data/GunsCollection");
    takeGunOutSound = gameObject()->GetComponent<eng::AudioSource>();
    gunBehaviour = gameObject()->GetComponent<GunBehaviour>();
    // The first active child becomes both current and previous, so ChangeGun() has a gun to return
    // to before any switch was made.
    for (eng::GameObject* c : gameObject()->children())
        if (c->activeSelf()) {
            currentGun = previousGun = c;
            break;
        }
}

// The gun's position among its siblings, counted from 0, is its row in the collection. The guns
// must therefore stand in the collection's order, and reordering them changes the row found. The
// gun is returned even when no row is.
eng::GameObject* GunsManager::GetCurrentGun(const GunData*& currentGunData) const {
    currentGunData = nullptr;
    eng::GameObject* gun = currentGun.get();
    if (gun && collection_ && gun->parent()) {
        const auto& siblings = gun->parent()->children();
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i] == gun) currentGunData = collection_->GetGunData(static_cast<int>(i));
    }
    return gun;
}

void GunsManager::ChangeGun(eng::GameObject* gun) {
    previousGun = currentGun;
    currentGun = gun;
    // Off comes before on because both handles may name the same gun; in the other order it would
    // end up switched off. A null gun just puts the current one away.
    if (previousGun) previousGun->SetActive(false);
    if (currentGun) currentGun->SetActive(true);
    if (takeGunOutSound) takeGunOutSound->Play();
}

// Swaps the two guns: with A current and B previous, B becomes current and A previous, so a second
// call goes back.
void GunsManager::ChangeGun() { ChangeGun(previousGun.get()); }

void ChangeGunManager::Start() { gunsParent = gameObject()->Find("Camera"); }

void ChangeGunManager::ChangeGun(eng::GameObject* targetGun) {
    if (!gunsParent || !targetGun) return;
    for (eng::GameObject* c : gunsParent->children()) c->SetActive(false);
    targetGun->SetActive(true);
    // Moved only after the loop, so the list of children is not reordered while it is being
    // walked.
    targetGun->SetAsFirstSibling();
}

void GunListAction::OpenGunList() { gameObject()->SetActive(true); }

void GunListAction::CloseGunList() {
    if (gunListPanelAnim) gunListPanelAnim->SetTrigger("CloseGunList");
    // The panel stays active while its closing animation plays; the routine switches it off at the
    // end.
    StartCoroutine(Close(), "CloseGunList");
}

eng::Routine GunListAction::Close() {
    // Wait while the closing state is still before its end, then the delay.
    while (gunListPanelAnim && gunListPanelAnim->GetCurrentAnimatorStateInfo(0).normalizedTime < 1)
        co_await eng::NextFrame();
    // A normalized time of 1 means the state has played through once. Without an animator the loop
    // is skipped and only this delay passes.
    co_await eng::WaitForSeconds(delayTime);
    gameObject()->SetActive(false);
}

// SelectGun acts as a count: 3 collects the renderers of entries 0, 1 and 2 from both lists, and 0
// collects nothing. If a list is too short, a warning is logged and the renderers found so far are
// kept. `collected` holds plain pointers, so it must not be used after those objects are
// destroyed.
void HuangJinGun::SetGoldGun() {
    collected.clear();
    const int n = SaveDataCom::Instance().SelectGun;
    for (int i = 0; i < n; ++i) {
        // Both lists must reach the equipped gun; a short list ends the collection.
        if (i >= static_cast<int>(ShowGunList.size()) || i >= static_cast<int>(GameGunList.size())) {
            eng::Log::Warning("HuangJinGun: the gun lists end before gun " + std::to_string(n));
            return;
        }
        // Empty entries are skipped; passing true asks for inactive renderers as well.
        for (auto* list : {&ShowGunList, &GameGunList})
            if (eng::GameObject* g = (*list)[static_cast<size_t>(i)].get())
                for (eng::MeshRenderer* r : g->GetComponentsInChildren<eng::MeshRenderer>(true))
                    collected.push_back(r);
    }
}

void InstantiateLevel::InstantiateNewLevel(const std::string& levelTemplate) {
    // The old copy goes first, even if the new template then yields no object.
    if (made_) eng::Object::Destroy(made_.get());
    eng::GameObject* copy = eng::Instantiate(levelTemplate);
    eng::GameObject* player = eng::GameObject::FindByName("Player");
    const eng::Vec3 p = player ? player->transform()->position() : eng::Vec3(0);
    // Only x and z follow the player, and the height is always 0: a player at (2, 1, 40) puts the
    // copy at (2, 0, 55). Without a player it lands at (0, 0, 15).
    if (copy) copy->transform()->set_position({p.x, 0, p.z + 15});
    made_ = copy;
}

void ShakeCamera::Awake() {
    if (eng::GameObject* go = eng::GameObject::FindByPath("GameManager/Player/Main Camera"))
        cam = go->GetComponent<eng::Camera>();
    rect = {0, 0, 1, 1};
}

// Overwrites the values from the header, so frameTime and shakeDelta set on the component before
// Start are lost.
void ShakeCamera::Start() {
    shakeFps = 1;
    frameTime = 0.03f;
    shakeDelta = 0.005f;
}

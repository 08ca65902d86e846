#include "enemies/ZombieBase.h"

#include "battle/RenderHelpers.h"
#include "battle/ShootText.h"
#include "battle/SpawnManager.h"
#include "battle/UIManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "foundation/GameManager.h"
#include "foundation/GetAssetData.h"
#include "foundation/SaveDataCom.h"

const char* const kGroundZombieClasses[8] = {"Normal_Walk_Zombie", "Normal_Run_Zombie", "Crawl_Normal_Zombie",
                                             "Crawl_Run_Zombie",   "FallZombie",        "FlyZombie",
                                             "JumpZombie",         "Shield_Zombie"};

ZombieBase* AddZombieBehaviour(eng::GameObject& go, const std::string& name) {
    if (!eng::ComponentRegistry::Has(name)) {
        eng::Log::Error("enemy behaviour class \"" + name + "\" is unknown; the walking zombie stands in");
        return go.AddComponent<StandInZombie>();
    }
    auto* z = dynamic_cast<ZombieBase*>(eng::ComponentRegistry::Add(go, name));
    if (z) return z;
    eng::Log::Error("enemy behaviour class \"" + name + "\" is not an enemy; the walking zombie stands in");
    return go.AddComponent<StandInZombie>();
}

eng::GameObject* ZombieBase::Body() const {
    eng::GameObject* go = gameObject();
    // A ground model's behaviour sits on its child "Controller": the model root is the body.
    if (go->name() == "Controller" && go->parent()) return go->parent();
    return go;
}

void ZombieBase::ReadStats() {
    GetAssetData* data = GetAssetData::Instance();
    float hp = 100, atk = 5;
    if (data && isBoss && data->bossLevelPool) {
        for (const auto& row : data->bossLevelPool->bossLevelDatas)
            if (row.level == Info.m_level) hp = row.hp, atk = row.atk;
    } else if (data && data->zombieLevelPool) {
        const int level = Info.m_level == 1000 ? 1 : Info.m_level;
        for (const auto& row : data->zombieLevelPool->zombieLevelDatas)
            if (row.level == level) hp = row.hp, atk = row.atk;
    }
    Info.m_maxhp = Info.m_hp = hp * static_cast<float>(Info.m_hpIndex);
    Info.m_damage = atk * static_cast<float>(Info.m_atkIndex);
}

void ZombieBase::Start() {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->isBook) return;
    ReadStats();
    state = ZombieState::Move;
    render_helpers::CastShadow(*Body());
}

void ZombieBase::Hit(float damage, bool isHead) {
    const float dealt = isHead ? damage * 3 : damage;
    Info.m_hp -= dealt;
    ShowHitNumber(*gameObject(), dealt, isHead, isHead ? 1.2f : 0.8f);
}

void ZombieBase::Update() {
    GameManager* gm = GameManager::Instance();
    if (dead_ || (gm && gm->isBook)) return;
    if (Info.m_hp <= 0) {
        Die();
        return;
    }
    Live();
}

void ZombieBase::Die() {
    dead_ = true;
    state = ZombieState::Die;
    SaveDataCom& save = SaveDataCom::Instance();
    save.KillZombieNum += 1;
    save.SetBookKillCount(PrefabName, 1);
    if (Info.m_level == 1000) {
        if (GameManager* gm = GameManager::Instance()) gm->EndlessDiamondReward += 1;
        if (UIManager* ui = UIManager::GetInstance())
            if (ui->DiamandObj) ui->DiamandObj->SetActive(true);
    }
    if (SpawnManager* driver = SpawnManager::instance()) {
        driver->nowNum += 1;
        driver->UpdateTextNum();
    }
    if (canvas) canvas->SetActive(false);
    eng::GameObject* body = Body();
    render_helpers::HideShadow(*body);
    // Off the spawn point at once, so the endless stage end sees a clear field.
    body->SetParent(nullptr, true);
    eng::Object::Destroy(body, 0.5f);
}

void StandInZombie::Live() {
    eng::Transform* t = Body()->transform();
    eng::Vec3 p = t->position();
    if (p.z > stopZ) {
        p.z = std::max(stopZ, p.z - speed * eng::Time::deltaTime());
        t->set_position(p);
        return;
    }
    attackClock_ += eng::Time::deltaTime();
    if (attackClock_ < attackSpan) return;
    attackClock_ = 0;
    UIManager* ui = UIManager::GetInstance();
    if (!ui || ui->isDefense) return;
    ui->SetPlayerBlood(Info.m_damage);
    ui->Flash(1, 0.39607844f, 0.1764706f, 0.8f);
}

// Driver commands that act on the battle's enemies as the weapon does: list them, hit one
// through its Hit (the only way a shot damages an enemy), and shoot the dragon as a shot
// on its collider does.
#include "enemies/EnemyCommands.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "enemies/Dragon_Boss_Zombie.h"
#include "enemies/ZombieBase.h"
#include "engine/core/Automation.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "foundation/SaveDataCom.h"

namespace {

using nlohmann::json;

bool ParseFloat(const std::string& text, float& out) {
    try {
        size_t used = 0;
        out = std::stof(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

ZombieBase* EnemyAt(const std::string& path) {
    eng::GameObject* go = eng::GameObject::FindByPath(path);
    if (!go) return nullptr;
    if (auto* z = go->GetComponent<ZombieBase>()) return z;
    return go->GetComponentInChildren<ZombieBase>(true);
}

bool Enemies(const std::vector<std::string>&, json& answer, std::string&) {
    json list = json::array();
    for (ZombieBase* z : eng::GameObject::FindObjectsOfType<ZombieBase>()) {
        const eng::Vec3 p = z->transform()->position();
        list.push_back({{"path", z->gameObject()->Path()},
                        {"kind", z->TypeName()},
                        {"prefab", z->PrefabName},
                        {"boss", z->isBoss},
                        {"state", static_cast<int>(z->state)},
                        {"hp", z->Info.m_hp},
                        {"maxhp", z->Info.m_maxhp},
                        {"position", json::array({p.x, p.y, p.z})}});
    }
    answer["enemies"] = std::move(list);
    return true;
}

bool HitEnemy(const std::vector<std::string>& args, json& answer, std::string& error) {
    float damage = 0;
    if (args.size() < 2 || args.size() > 3 || !ParseFloat(args[1], damage) ||
        (args.size() == 3 && args[2] != "head")) {
        error = "hit-enemy needs PATH DAMAGE [head]";
        return false;
    }
    ZombieBase* z = EnemyAt(args[0]);
    if (!z) {
        error = "hit-enemy: no enemy at " + args[0];
        return false;
    }
    // The weapon skips dead enemies.
    if (z->state != ZombieBase::ZombieState::Die) z->Hit(damage, args.size() == 3);
    answer["hp"] = z->Info.m_hp;
    answer["state"] = static_cast<int>(z->state);
    return true;
}

// Shots on the dragon's collider: each takes the gun's level off the saved health.
bool HitDragon(const std::vector<std::string>& args, json& answer, std::string& error) {
    float shots = 1;
    if (args.size() > 1 || (args.size() == 1 && (!ParseFloat(args[0], shots) || shots < 1))) {
        error = "hit-dragon takes an optional number of shots";
        return false;
    }
    Dragon_Boss_Zombie* dragon = eng::GameObject::FindObjectOfType<Dragon_Boss_Zombie>();
    if (!dragon || !dragon->gameObject()->activeInHierarchy()) {
        error = "hit-dragon: no dragon flies";
        return false;
    }
    SaveDataCom& save = SaveDataCom::Instance();
    for (int i = 0; i < static_cast<int>(shots); ++i) {
        save.DragonHP -= save.SelectGun;
        dragon->HitEffectText(static_cast<float>(save.SelectGun), false);
    }
    answer["DragonHP"] = save.DragonHP;
    answer["state"] = static_cast<int>(dragon->state);
    return true;
}

}  // namespace

void RegisterEnemyCommands() {
    eng::Automation::AddCommand("enemies", Enemies);
    eng::Automation::AddCommand("hit-enemy", HitEnemy);
    eng::Automation::AddCommand("hit-dragon", HitDragon);
}

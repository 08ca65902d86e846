/*
 * Registers an automation command that fires shots at the dragon by lowering the saved health
 * directly and calling its hit effect, then answers with the health left and the dragon's state.
 */
#include "enemies/BossCommands.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "enemies/Dragon_Boss_Zombie.h"
#include "engine/core/Automation.h"
#include "engine/core/Object.h"
#include "foundation/SaveDataCom.h"

namespace {

// Each shot on the dragon's collider takes the gun's level off the saved health.
bool HitDragon(const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
    int shots = 1;
    try {
        size_t used = 0;
        if (args.size() == 1) shots = std::stoi(args[0], &used);
        // stoi stops at the first character that is no digit, so "3x" parses as 3 with used at 1;
        // comparing used with the length rejects it. The throw shares the usage error with stoi's
        // own failures.
        if (args.size() > 1 || (args.size() == 1 && used != args[0].size()) || shots < 1 || shots > 1000000)
            throw std::invalid_argument("shots");
    } catch (const std::exception&) {
        error = "usage: hit-dragon [SHOTS]";
        return false;
    }
    Dragon_Boss_Zombie* dragon = eng::GameObject::FindObjectOfType<Dragon_Boss_Zombie>();
    if (!dragon || !dragon->gameObject()->activeInHierarchy()) {
        error = "hit-dragon: no dragon in this battle";
        return false;
    }
    SaveDataCom& save = SaveDataCom::Instance();
    for (int i = 0; i < shots; ++i) {
        save.DragonHP -= save.SelectGun;
        dragon->HitEffectText(static_cast<float>(save.SelectGun), false);
    }
    answer["DragonHP"] = save.DragonHP;
    answer["state"] = static_cast<int>(dragon->state);
    return true;
}

}  // namespace

void InstallBossCommands() {
    // Looked up first, so a second call does not add the command again.
    if (!eng::Automation::FindCommand("hit-dragon")) eng::Automation::AddCommand("hit-dragon", HitDragon);
}

// The driver's way to end a battle for scripts: `battle-result victory|defeat` acts on
// the running level battle, victory as the test key M does, defeat through the HUD's
// player damage.
#include <string>

#include "battle/SpawnManager.h"
#include "battle/UIManager.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Automation.h"
#include "foundation/GameManager.h"

namespace fen::content {
namespace {

void InstallCommand() {
    if (eng::Automation::FindCommand("battle-result")) return;
    eng::Automation::AddCommand("battle-result", [](const std::vector<std::string>& args,
                                                    nlohmann::json& answer, std::string& error) {
        if (args.empty() || (args[0] != "victory" && args[0] != "defeat")) {
            error = "battle-result needs victory or defeat";
            return false;
        }
        SpawnManager* driver = SpawnManager::instance();
        UIManager* ui = UIManager::GetInstance();
        if (driver && ui) {
            if (!driver->started()) {
                error = "battle-result: the battle has not had its first frame yet";
                return false;
            }
            if (args.size() > 1) {
                error = "battle-result takes only victory or defeat in a real battle";
                return false;
            }
            GameManager* gm = GameManager::Instance();
            if (args[0] == "victory")
                driver->TestVictory();
            else
                ui->SetPlayerBlood(gm ? gm->PlayerHp() : 100);
            answer["victory"] = args[0] == "victory";
            answer["result_panel"] = true;  // the player leaves through the panel
            return true;
        }
        error = "battle-result: no level battle is running";
        return false;
    });
}

}  // namespace

void RegisterBattleResultCommand() { InstallCommand(); }

}  // namespace fen::content

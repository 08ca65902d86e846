// The driver's way to end a battle, and the stand-in for the battles that are not built
// yet (the tutorial battle "Leve1"): a scene whose one object
// waits for a result, leaves the flags a finished battle leaves, and goes home to "demo".
//
// `battle-result victory|defeat` acts on the real battle when one runs: victory as the
// test key M does, defeat through the HUD's player damage. In a stand-in the result
// comes from the same command (with `[double] [diamonds N]`), or from the setting
// "battle.placeholderResult" ("victory" or "defeat", applied on the first frame).
#include <optional>
#include <string>

#include "battle/SpawnManager.h"
#include "battle/UIManager.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Automation.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "foundation/GameManager.h"
#include "foundation/GetAssetData.h"
#include "foundation/LoadSceneManager.h"
#include "foundation/SaveDataCom.h"

namespace fen::content {
namespace {

struct Result {
    bool victory = false;
    bool doubled = false;
    int diamonds = 0;  // endless runs: golden zombies' diamonds
};

std::optional<Result>& Pending() {
    static std::optional<Result> pending;
    return pending;
}

// The flags a battle leaves behind when it ends and the player goes home.
void Finish(const Result& r) {
    GameManager* gm = GameManager::Instance();
    SaveDataCom& save = SaveDataCom::Instance();
    const std::string scene = eng::SceneManager::ActiveSceneName();
    if (gm && gm->isBook) {
        LoadSceneManager::LoadImmediately(LoadSceneManager::ComposeScene);
        return;
    }
    if (gm) {
        gm->IsVictory = r.victory;
        gm->ClickDouble = r.doubled;
        if (gm->isWuJin) gm->EndlessDiamondReward = r.diamonds;
    }
    if (r.victory && !(gm && gm->isWuJin)) {
        if (scene == LoadSceneManager::TutorialScene) {
            if (save.NowLevel == 0) save.NowLevel = 1;
            save.XinShouLevel = 1;
        } else {
            save.NowLevel += 1;
        }
    }
    save.IsFromLevel = true;
    LoadSceneManager::LoadImmediately(LoadSceneManager::ComposeScene);
}

class BattlePlaceholder : public eng::Component {
public:
    void Start() override {
        // A battle clears the last outcome when it starts.
        if (GameManager* gm = GameManager::Instance()) {
            gm->IsVictory = false;
            gm->ClickDouble = false;
        }
        std::string preset = eng::Settings::Get("battle.placeholderResult");
        if (preset == "victory" || preset == "defeat") Pending() = Result{preset == "victory", false, 0};
    }
    void Update() override {
        if (!Pending()) return;
        Result r = *Pending();
        Pending().reset();
        Finish(r);
    }
};

const char* const kBattleScenes[] = {"Leve1",   "brinkfold", "Demo_Main 1", "Demo_Main 2", "Demo_Main 3",
                                     "westren", "westren 1", "westren 2",   "newScene"};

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
        Result r;
        r.victory = args[0] == "victory";
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "double") {
                r.doubled = true;
            } else if (args[i] == "diamonds" && i + 1 < args.size()) {
                try {
                    r.diamonds = std::stoi(args[++i]);
                } catch (const std::exception&) {
                    error = "battle-result: diamonds needs a whole number";
                    return false;
                }
            } else {
                error = "battle-result: unknown word " + args[i];
                return false;
            }
        }
        Pending() = r;
        answer["victory"] = r.victory;
        answer["double"] = r.doubled;
        answer["diamonds"] = r.diamonds;
        return true;
    });
}

}  // namespace

void BuildBattleStandIn() {
    // Every battle scene carries its own holder of the shooter tables.
    eng::GameObject::Create("GetAssetData")->AddComponent<GetAssetData>();
    eng::GameObject::Create("BattlePlaceholder")->AddComponent<BattlePlaceholder>();
}

void RegisterBattlePlaceholders() {
    for (const char* name : kBattleScenes)
        if (!eng::SceneManager::Has(name)) eng::SceneManager::Register(name, BuildBattleStandIn);
    for (int level = 1; level <= 200; ++level) {
        std::string name = LoadSceneManager::GameScene(level);
        if (!name.empty() && !eng::SceneManager::Has(name))
            eng::SceneManager::Register(name, BuildBattleStandIn);
    }
    InstallCommand();
}

}  // namespace fen::content

/*
 * Builds in code the scene that the battle tests play, together with the fixture they derive from.
 * Builder functions registered under resource paths produce the enemies and panels, and SetUp
 * registers them beside the modules and fills the default tables. Build then installs the save
 * record, registers a scene whose callback wires the HUD and the driver, loads it and steps the
 * first frames. A test therefore changes record, levels or settings before it calls Build, and
 * afterwards acts through driver, ui and the helpers. TearDown clears static state that would
 * otherwise reach the next test.
 */
#pragma once
// A battle scene small enough to read: the level driver with five spawn points, the HUD
// with its panel parent, a ground-zombie template and a boss template, and the four
// battle panels with the controls their buttons need. Tables are set on the driver
// before its first frame, so each test states the level rows it plays.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "battle/BattleModule.h"
#include "battle/BattlePanels.h"
#include "battle/SpawnManager.h"
#include "battle/UIManager.h"
#include "enemies/EnemiesModule.h"
#include "enemies/ZombieBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/scene3d/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/ComEventCenter.h"
#include "foundation/FoundationModule.h"
#include "foundation/GameManager.h"
#include "foundation/GameTimeScale.h"
#include "foundation/LanguageManager.h"
#include "foundation/LaunchHooks.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "foundation/UIEventListener.h"
#include "services/ServicesModule.h"

namespace battle_test {

using eng::GameObject;

// The object gets no button component: Press reaches it through its UIEventListener. Plain pieces
// such as the stripes and the glow are made with it too.
inline GameObject* Button(GameObject* parent, const std::string& name) {
    return eng::ui::CreateUIObject(name, parent);
}

// The walker is only a tree with Controller and ZombieCanvas/Arrow; no zombie component is added
// here. The boss builder adds StandInZombie itself and hangs its Arrow under Canvas instead.
inline GameObject* BuildGround(GameObject* parent) {
    GameObject* root = GameObject::Create("Walker", parent);
    GameObject::Create("Controller", root);
    GameObject::Create("Arrow", GameObject::Create("ZombieCanvas", root));
    return root;
}
inline GameObject* BuildBoss(GameObject* parent) {
    GameObject* root = GameObject::Create("Boss", parent);
    root->AddComponent<StandInZombie>();
    GameObject::Create("Arrow", GameObject::Create("Canvas", root));
    return root;
}
// Every handle set here is one the panel or a test reaches for. CommonCon holds the buttons of the
// revive and defeat views, Vectory those of the victory view and the animated pieces.
inline GameObject* BuildResult(GameObject* parent) {
    GameObject* root = eng::ui::CreateUIObject("SettleMentPanel", parent);
    auto* p = root->AddComponent<SettleMentPanel>();
    p->CommonCon = eng::ui::CreateUIObject("CommonCon", root);
    p->Vectory = eng::ui::CreateUIObject("Vectory", root);
    // Each pair is the address of a handle and the name of the object to put in it. Only the first
    // element spells out std::pair: it fixes the element type for the bare braces that follow, so
    // keep it first.
    for (auto [h, n] : {std::pair{&p->restartButton, "restartButton"},
                        {&p->movieButton, "movieButton"},
                        {&p->homeButton, "homeButton"},
                        {&p->SKIP, "SKIP"}})
        *h = Button(p->CommonCon.get(), n);
    for (auto [h, n] : {std::pair{&p->NextLevel, "NextLevel"},
                        {&p->GetButton, "GetButton"},
                        {&p->ThreeTimeButton, "ThreeTimeButton"},
                        {&p->DiamondImage, "DiamondImage"}})
        *h = Button(p->Vectory.get(), n);
    p->TryAgaainnText = eng::ui::CreateUIObject("Title", root)->AddComponent<eng::Text>();
    p->CurrentScoreText = eng::ui::CreateUIObject("Score", root)->AddComponent<eng::Text>();
    p->VectoryLevel = eng::ui::CreateUIObject("VectoryLevel", root)->AddComponent<eng::Text>();
    p->DiamondCount = eng::ui::CreateUIObject("DiamondCount", root)->AddComponent<eng::Text>();
    p->countDownSlider = eng::ui::CreateUIObject("Slider", root)->AddComponent<eng::Slider>();
    for (auto [h, n] : {std::pair{&p->HuangTiao1, "HuangTiao1"},
                        {&p->HuangTiao2, "HuangTiao2"},
                        {&p->Bg, "Bg"},
                        {&p->HuangGuan, "HuangGuan"},
                        {&p->WenZi, "WenZi"}})
        *h = Button(p->Vectory.get(), n);
    // The stripes need an Image because the running view gives each of them its own material to
    // scroll.
    p->HuangTiao1->AddComponent<eng::Image>();
    p->HuangTiao2->AddComponent<eng::Image>();
    // The template material: mt1 and mt2 are separate from it, and its own texture offset must
    // stay at zero.
    p->mt = std::make_shared<eng::Material>("UI/Default");
    return root;
}
// One builder for the three panels that offer a home and a continue button. MinLevelPanel names
// its handles differently, and if constexpr drops the branch that does not fit P; a plain if would
// not compile.
template <class P>
GameObject* BuildTwo(GameObject* parent, const char* name, const char* home, const char* cont) {
    GameObject* root = eng::ui::CreateUIObject(name, parent);
    auto* p = root->AddComponent<P>();
    if constexpr (std::is_same_v<P, MinLevelPanel>) {
        p->btn_home = Button(root, home);
        p->btn_continue = Button(root, cont);
    } else {
        p->homeButton = Button(root, home);
        p->continueButton = Button(root, cont);
    }
    if constexpr (std::is_same_v<P, PausePanel>)
        p->CurrentLevel = eng::ui::CreateUIObject("CurrentLevel", root)->AddComponent<eng::Text>();
    return root;
}

// The objects the loading scene leaves for the whole run: GameManager and PanelManager.
// Returns the game manager's object.
inline GameObject* CreateRunLongObjects() {
    GameObject* root = GameObject::Create("GameRoot");
    // Both objects must survive scene loads: tests read the game manager after the battle has
    // given way to another scene, and a second Build in the same test reuses it.
    GameObject::DontDestroyOnLoad(root);
    root->AddComponent<GameManager>();
    GameObject* pm = GameObject::Create("PanelManager");
    GameObject::DontDestroyOnLoad(pm);
    pm->AddComponent<PanelManager>();
    return root;
}

// GoogleTest makes a new fixture object for each test, so the engine and the tables start afresh,
// and TearDown still runs while the engine is alive.
class BattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFoundation();
        fen::RegisterServices();
        RegisterBattle();
        RegisterEnemies();
        // Static, and WithRecords turns it on, so it is put back before every test. The texts
        // checked by the tests, such as WIN and TRY AGAIN, belong to this setting.
        LanguageManager::isChineseVersion = false;
        record = SaveDataCom::GetDefaultSaveData();
        record.HaveComputeEnterGame = true;
        eng::Resources::RegisterTemplate("Prefabs/Walker", BuildGround);
        eng::Resources::RegisterTemplate("Prefabs/Boss", BuildBoss);
        eng::Resources::RegisterTemplate("Panels/T/SettleMentPanel", BuildResult);
        eng::Resources::RegisterTemplate("Panels/T/PausePanel", [](GameObject* p) {
            return BuildTwo<PausePanel>(p, "PausePanel", "homeButton", "continueButton");
        });
        eng::Resources::RegisterTemplate("Panels/T/EndlessPanel", [](GameObject* p) {
            return BuildTwo<EndlessPanel>(p, "EndlessPanel", "homeButton", "continueButton");
        });
        eng::Resources::RegisterTemplate("Panels/T/MinLevelPanel", [](GameObject* p) {
            return BuildTwo<MinLevelPanel>(p, "MinLevelPanel", "btn_home", "btn_continue");
        });
        // Destinations for the panels' buttons. One object is enough, because the tests only ask
        // which scene became active.
        for (const char* scene : {"demo", "Demo_Main 1"})
            eng::SceneManager::Register(scene, [] { GameObject::Create("Elsewhere"); });
        // One row per level 1..rows; every level string draws the letter A.
        for (int level = 1; level <= 110; ++level)
            levels.push_back({level, 3, "", 0, {10, 10, 10}, {"[A1,1]", "[A1,1]", "[A1,1]"}, 0});
        settings = {{1.0f, 3.0f, 2.0f, 0.3f, 0.3f, 0}, {2.0f, 0, 0, 0, 0, 0}};
    }
    // The video hook may hold a lambda that captured this fixture, so it must go before the object
    // does. Pause reasons, event listeners and the save instance are static as well and are
    // dropped with it.
    void TearDown() override {
        LaunchHooks::ShowVideo() = nullptr;
        GameTimeScale::Clear();
        ComEventCenter::Clear();
        SaveDataCom::ResetInstanceForTests();
    }

    // Builds the battle at `nowLevel` and runs its first frames.
    void Build(int nowLevel, bool endless = false, const std::string& scene = "brinkfold") {
        record.NowLevel = nowLevel;
        // Installed before the scene loads, so whatever reads the save during start-up already
        // sees nowLevel.
        SaveDataCom::SetInstance(record);
        // The run-long objects, as the loading scene leaves them.
        if (!GameManager::Instance()) {
            // Only the first Build of a test comes here; later ones find the surviving manager.
            CreateRunLongObjects();
            engine.StepFrames(1);
        }
        GameManager::Instance()->isWuJin = endless;
        // The callback runs when the scene is loaded and reads the tables from the fixture at that
        // moment. It also sets ui and driver again, so after a second Build they point into the
        // new battle.
        eng::SceneManager::Register(scene, [this] {
            GameObject* rig = GameObject::Create("GameManager");
            GameObject* canvas = eng::ui::CreateUIObject("Canvas", rig);
            canvas->AddComponent<eng::Canvas>();
            ui = canvas->AddComponent<UIManager>();
            // These paths must match the templates registered in SetUp.
            for (const char* p : {"SettleMentPanel", "PausePanel", "EndlessPanel", "MinLevelPanel"})
                ui->PanelList.push_back(std::string("Panels/T/") + p);
            ui->ArrowPool = eng::ui::CreateUIObject("ArrowPool", canvas);
            GameObject* timer = eng::ui::CreateUIObject("EndlessTimeObj", canvas);
            timer->SetActive(false);
            eng::ui::CreateUIObject("Text", timer)->AddComponent<eng::Text>();
            ui->EndlessTimeObj = timer;
            eng::ui::CreateUIObject("PopUpWindows", canvas);
            driver = GameObject::Create("SpawnManager", rig)->AddComponent<SpawnManager>();
            // The points stand in a row at x = 0, 10, 20, 30 and 40, all at z = 80; InitPos3 (i =
            // 2) is at (20, 0, 80).
            for (int i = 0; i < 5; ++i) {
                GameObject* point = GameObject::Create("InitPos" + std::to_string(i + 1), rig);
                point->transform()->set_position({i * 10.0f, 0, 80});
                point->AddComponent<eng::BoxCollider>()->set_size({4, 1, 1});
                driver->InitPos[static_cast<size_t>(i)] = point;
            }
            driver->APrefeb = {"Walker"};
            driver->BPrefeb = {"Boss"};
            driver->gameLevelDatas = levels;
            driver->gameSettingDatas = settings;
            driver->zombieTypeDatas = {{1, "Normal_Walk_Zombie", 1, "A", "4,5", 1, 1, 1}};
            driver->DragonObj = GameObject::Create("DragonObj");
            driver->DragonObj->SetActive(false);
        });
        eng::SceneManager::LoadScene(scene);
        engine.StepFrames(2);
    }

    // Runs frames for `seconds` of real time (60 frames a second).
    void Run(double seconds) { engine.StepFrames(static_cast<int>(seconds * 60 + 0.5)); }
    std::vector<ZombieBase*> Enemies() { return GameObject::FindObjectsOfType<ZombieBase>(); }
    // Sets the health to zero and leaves the rest to the frames, so the deaths pass through the
    // enemies' own updates and are counted in driver->nowNum.
    void KillAll() {
        for (ZombieBase* z : Enemies()) z->Info.m_hp = 0;
        engine.StepFrames(2);  // the enemies die, then the driver counts
    }
    // Gives an empty string when no panel is open. Panels made from a template carry a "(Clone)"
    // suffix, which is cut off; without one, find returns npos and the whole name is kept.
    std::string TopPanel() {
        PanelBase* p = MonoSingleton<PanelManager>::Instance()->GetPopPeek();
        if (!p) return "";
        std::string name = p->gameObject()->name();
        return name.substr(0, name.find("(Clone)"));
    }
    SettleMentPanel* Result() { return GameObject::FindObjectOfType<SettleMentPanel>(); }
    // Fires OnMouseDown, so it does not serve controls that listen to OnClick. The ASSERT leaves
    // only this function: after a missing button the test itself runs on.
    void Press(const eng::Handle<GameObject>& button) {
        ASSERT_TRUE(button) << "no such button";
        UIEventListener::Get(button.get())->OnMouseDown.Invoke(button.get());
    }
    // The live save that the game changes, whereas record is the starting state that Build
    // installs.
    SaveDataCom& Save() { return SaveDataCom::Instance(); }
    GameManager& Gm() { return *GameManager::Instance(); }

    eng::Engine engine;
    SaveDataCom record;
    std::vector<GameLevelData> levels;
    std::vector<GameSettingData> settings;
    // Null until Build. The object belongs to the battle scene, so copy what you need from it
    // before a button leads to another scene.
    SpawnManager* driver = nullptr;
    UIManager* ui = nullptr;
};

}  // namespace battle_test

// The battle HUD: "GameManager/Canvas" with its UIManager, "MainUI" and every piece the
// level driver and the panels steer, and "PopUpWindows" above them for the battle's panels.
#include "content/scenes/BattleHud.h"

#include "battle/SpawnManager.h"
#include "battle/UIManager.h"
#include "content/UiParts.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/UIEventListener.h"

namespace fen::content {
namespace {

using eng::GameObject;

// The pause button of the HUD.
class PauseButton : public eng::Component {
public:
    void Start() override {
        UIEventListener::Get(gameObject())->OnMouseDown.Add(this, [](GameObject*) {
            if (UIManager* ui = UIManager::GetInstance()) ui->PauseGame();
        });
    }
};

}  // namespace

void BuildBattleHud(GameObject* rig, GameObject* player, SpawnManager* driver) {
    GameObject* canvasObject = eng::ui::CreateUIObject("Canvas", rig);
    canvasObject->AddComponent<eng::Canvas>();
    auto* ui = canvasObject->AddComponent<UIManager>();
    for (const char* panel : {"SettleMentPanel", "PausePanel", "EndlessPanel", "MinLevelPanel"})
        ui->PanelList.push_back(std::string("Panels/Battle/") + panel);
    GameObject* mainUi = UI("MainUI", canvasObject, {0.5f, 0.5f}, {0, 0}, {720, 1280});
    eng::ui::RectOf(mainUi)->Stretch();
    GameObject* corpse = UI("Corpse", mainUi, {0.5f, 1}, {20, -70}, {300, 80});
    GameObject* bg = UI("bg", corpse, {0.5f, 0.5f}, {0, 0}, {300, 80});
    Picture(bg, "Panel", eng::Color(0, 0, 0, 0.5f), false);
    GameObject* message = UI("CorpseMessage", bg, {0.5f, 0.5f}, {0, 0}, {300, 80});
    driver->nowNumberText = Label(message, "number", {0.5f, 0.5f}, {0, 0}, {290, 70}, 40, "");
    GameObject* hp = UI("Blood", mainUi, {0, 1}, {85, -70}, {140, 70});
    Picture(hp, "Panel", eng::Color(0.5f, 0.05f, 0.05f, 0.7f), false);
    ui->HpText = Label(hp, "Text", {0.5f, 0.5f}, {0, 0}, {140, 70}, 36, "100");
    GameObject* pause = UI("btn_Pause", mainUi, {1, 1}, {-70, -70}, {90, 90});
    Picture(pause, "ButtonBlue", eng::Color::White(), true);
    Label(pause, "Caption", {0.5f, 0.5f}, {0, 0}, {90, 90}, 40, "II");
    pause->AddComponent<PauseButton>();
    GameObject* skills = UI("JiLiButtons", mainUi, {0, 0}, {100, 200}, {120, 120});
    ui->JiLiButtons = skills;
    GameObject* timer = UI("EndlessTimeObj", mainUi, {0.5f, 1}, {0, -150}, {240, 60});
    Label(timer, "Text", {0.5f, 0.5f}, {0, 0}, {240, 60}, 40, "00:60");
    timer->SetActive(false);
    ui->EndlessTimeObj = timer;
    GameObject* diamonds = UI("DiamandObj", mainUi, {1, 1}, {-70, -170}, {60, 60});
    Picture(diamonds, "Diamond", eng::Color::White(), false);
    diamonds->SetActive(false);
    ui->DiamandObj = diamonds;
    // The arrows wait here unseen until the HUD's off-screen markers steer them.
    GameObject* arrows = UI("ArrowPool", mainUi, {0.5f, 0.5f}, {0, 0}, {10, 10});
    arrows->SetActive(false);
    ui->ArrowPool = arrows;
    GameObject* banner = UI("LevelImage", mainUi, {0.5f, 0.5f}, {0, 250}, {560, 140});
    driver->LevelImage = Picture(banner, "Panel", eng::Color(0, 0, 0, 1), false);
    driver->LevelInfo = Label(banner, "LevelInfo", {0.5f, 0.5f}, {0, 0}, {540, 120}, 70, "");
    GameObject* warning = UI("DragonWarning", mainUi, {0.5f, 0.5f}, {0, 100}, {500, 120});
    Picture(warning, "ButtonRed", eng::Color::White(), false);
    GameObject* tips = UI("MergeTips", warning, {0.5f, 0.5f}, {0, 0}, {500, 120});
    Picture(UI("Image (1)", tips, {0, 0.5f}, {60, 0}, {100, 100}), "", eng::Color::White(), false);
    Label(tips, "Text", {0.5f, 0.5f}, {40, 0}, {380, 100}, 40, "DRAGON!");
    warning->SetActive(false);
    driver->DragonWarning = warning;
    GameObject* damage = UI("DamagePanel", mainUi, {0.5f, 0.5f}, {0, 0}, {720, 1280});
    eng::ui::RectOf(damage)->Stretch();
    Picture(damage, "", eng::Color(1, 0, 0, 0), false);
    damage->AddComponent<PlayerDamageAnim>();
    ui->DamagePanel = damage;
    ui->Player = player;
    // The panels draw and take touches above the whole HUD.
    GameObject* popUps = eng::ui::CreateUIObject("PopUpWindows", canvasObject);
    eng::ui::RectOf(popUps)->Stretch();
    auto* popUpCanvas = popUps->AddComponent<eng::Canvas>();
    popUpCanvas->overrideSorting = true;
    popUpCanvas->sortingOrder = kPopUpSortingOrder;
    AddChineseVersions(canvasObject);
}

}  // namespace fen::content

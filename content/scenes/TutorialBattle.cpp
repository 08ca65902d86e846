// The first battle, "Leve1": the campaign battlefield and HUD without a level driver,
// three lesson zombies placed in the scene (the lesson driver shows them one after
// another), the hand lesson on the HUD, and the swipe lesson with its practice zombie
// "Prefabs/XinShouGuai" off to the right, which comes back after every kill until the
// lesson's start button is pressed.
#include "content/scenes/TutorialBattle.h"

#include <string>

#include "battle/BattleTutorials.h"
#include "battle/UIManager.h"
#include "content/UiParts.h"
#include "enemies/StuntZombies.h"
#include "enemies/ZombieBase.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace fen::content {
namespace {

using eng::Color;
using eng::GameObject;
using eng::Vec3;

// The lesson and practice zombie: the first ground model with the tutorial behaviour.
// The model is switched off while the behaviour goes on, so it sees `first` (the first
// lesson zombie walks in; the others rise from the ground) when it wakes.
GameObject* BuildGuideZombie(GameObject* parent, bool first) {
    GameObject* root = eng::Instantiate("Prefabs/ZombieA", parent);
    if (!root) {
        eng::Log::Error("Prefabs/XinShouGuai: no ground model to dress");
        root = GameObject::Create("XinShouGuai", parent);
    }
    root->set_name("XinShouGuai");
    root->SetActive(false);
    GameObject* controller = root->Find("Controller");
    if (!controller) controller = GameObject::Create("Controller", root);
    ZombieBase* z = AddZombieBehaviour(*controller, "GuideZombie");
    if (auto* guide = dynamic_cast<GuideZombie*>(z)) guide->isFirst = first;
    root->transform()->set_localEulerAngles({0, 180, 0});
    root->SetActive(true);
    return root;
}

// A lesson zombie's place: the zombie rises there when the lesson driver switches the
// place on (a ragdoll made ahead, switched off, would not wake where it stands). The
// first one walks in; the others rise from the ground.
class LessonZombieSlot : public eng::Component {
public:
    bool first = false;
    void OnEnable() override {
        // On the frame after: the battlefield's floor is in the physics world by then.
        if (gameObject()->childCount() == 0) Invoke([this] { Rise(); }, 0, "Rise");
    }

private:
    void Rise() {
        if (gameObject()->childCount() == 0) BuildGuideZombie(gameObject(), first);
    }
};

GameObject* Decoration(GameObject* parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size,
                       const std::string& art, Color color = Color::White()) {
    GameObject* go = UI(name, parent, {0.5f, 0.5f}, pos, size);
    Picture(go, art, color, false);
    return go;
}

void BuildHandLesson(GameObject* mainUi, GameObject* const (&guai)[3]) {
    GameObject* root = UI("TutorialPanelForZhanDou", mainUi, {0.5f, 0.5f}, {0, 0}, {720, 1280});
    eng::ui::RectOf(root)->Stretch();
    auto* lesson = root->AddComponent<TutorialPanelForZhanDou>();
    // The first child is the lesson's overlay; it lets every touch through to the battle.
    GameObject* overlay = UI("Guide", root, {0.5f, 0.5f}, {0, 0}, {720, 1280});
    eng::ui::RectOf(overlay)->Stretch();
    Picture(overlay, "", Color(0, 0, 0, 0.25f), false);
    GameObject* step1 = UI("Step1", root, {0.5f, 0}, {0, 330}, {640, 110});
    Picture(step1, "Panel", Color(0, 0, 0, 0.55f), false);
    lesson->Tip = Label(step1, "Tip", {0.5f, 0.5f}, {0, 0}, {620, 100}, 34,
                        "Hold to aim and shoot the zombie!", Color(1, 0.92f, 0.4f, 1));
    lesson->Step1Obj = step1;
    GameObject* step2 = UI("Step2", root, {0.5f, 0}, {0, 330}, {640, 110});
    Label(step2, "Tip", {0.5f, 0.5f}, {0, 0}, {620, 100}, 34, "Swipe to turn", Color(1, 0.92f, 0.4f, 1));
    step2->SetActive(false);
    lesson->Step2Obj = step2;
    GameObject* cool = Decoration(root, "Cool", {0, 200}, {360, 120}, "ButtonYellow");
    Label(cool, "Text", {0.5f, 0.5f}, {0, 0}, {360, 120}, 56, "GREAT!", Color(0.5f, 0.2f, 0.05f, 1));
    cool->SetActive(false);
    lesson->Cool = cool;
    lesson->JianTouLeft =
        Decoration(root, "JianTouLeft", {-200, 0}, {60, 60}, "Circle", Color(1, 0.9f, 0.3f, 1));
    lesson->JianTouRight =
        Decoration(root, "JianTouRight", {200, 0}, {60, 60}, "Circle", Color(1, 0.9f, 0.3f, 1));
    GameObject* finger = UI("Finger1", root, {0.5f, 0.5f}, {0, 0}, {110, 110});
    lesson->ShouZhi = Picture(finger, "HandUp", Color::White(), false);
    eng::ui::RectOf(finger)->set_pivot({0.3f, 0.9f});
    lesson->Finger1 = finger;
    GameObject* ring = Decoration(finger, "Quan1", {-18, 45}, {60, 60}, "Circle", Color(1, 1, 1, 0.6f));
    ring->SetActive(false);
    lesson->Quan1 = ring;
    GameObject* finger2 = Decoration(root, "Finger2", {0, -200}, {110, 110}, "HandUp");
    finger2->SetActive(false);
    lesson->Finger2 = finger2;
    GameObject* ring2 = UI("Quan2", root, {0.5f, 0.5f}, {0, -200}, {80, 80});
    Decoration(ring2, "Image", {0, 0}, {80, 80}, "Circle", Color(1, 1, 1, 0.6f));
    ring2->SetActive(false);
    lesson->Quan2 = ring2;
    if (UIManager* ui = mainUi->parent() ? mainUi->parent()->GetComponent<UIManager>() : nullptr)
        if (ui->AimerTaiQi) lesson->Aim = ui->AimerTaiQi->parent();
    lesson->Target1 = guai[0];
    lesson->Target2 = guai[1];
    lesson->Target3 = guai[2];
}

void BuildSwipeLesson(GameObject* mainUi, GameObject* world, GameObject* player, GameObject* first) {
    GameObject* root = UI("TutorialForLevel2", mainUi, {0.5f, 0}, {0, 560}, {720, 300});
    auto* lesson = root->AddComponent<TutorialForLevel2>();
    GameObject* tip1 = UI("Tip1", root, {0.5f, 0.5f}, {0, 110}, {560, 70});
    Label(tip1, "Text", {0.5f, 0.5f}, {0, 0}, {560, 70}, 34, "Swipe to look around",
          Color(0.7f, 0.95f, 1, 1));
    tip1->transform()->set_localScale({0, 0, 0});
    lesson->Tip1 = tip1;
    GameObject* tip2 = UI("Tip2", root, {0.5f, 0.5f}, {0, 110}, {560, 70});
    Label(tip2, "Text", {0.5f, 0.5f}, {0, 0}, {560, 70}, 34, "Shoot the practice zombie",
          Color(1, 0.6f, 0.4f, 1));
    tip2->SetActive(false);
    lesson->Tip2 = tip2;
    GameObject* arrow = UI("JianTou", root, {0.5f, 0.5f}, {0, 30}, {300, 24});
    eng::Image* bar = Picture(arrow, "White", Color(0.7f, 0.95f, 1, 0.8f), false);
    bar->type = eng::Image::Type::Filled;
    bar->fillMethod = eng::Image::FillMethod::Horizontal;
    bar->set_fillAmount(0);
    lesson->JianTou = bar;
    GameObject* hand = Decoration(root, "Finger", {-120, -20}, {100, 100}, "HandUp");
    lesson->Finger = hand;
    GameObject* ring = Decoration(hand, "Quan", {-14, 40}, {50, 50}, "Circle", Color(1, 1, 1, 0.6f));
    ring->SetActive(false);
    lesson->Quan = ring;
    GameObject* end = UI("Target", root, {0.5f, 0.5f}, {140, -20}, {10, 10});
    lesson->Target = end;
    GameObject* start = UI("StartBtn", root, {0.5f, 0.5f}, {0, -110}, {240, 80});
    Picture(start, "ButtonGreen", Color::White(), true);
    Label(start, "Caption", {0.5f, 0.5f}, {0, 0}, {240, 80}, 32, "START");
    lesson->StartBtn = start;
    GameObject* parent = GameObject::Create("GuaiParent", world);
    parent->transform()->set_position({3.32f, 1.02f, 23.7f});
    lesson->GuaiParent = parent;
    lesson->Player = player;
    lesson->Guai1 = first;
}

}  // namespace

void RegisterTutorialBattleTemplates() {
    eng::Resources::RegisterTemplate("Prefabs/XinShouGuai",
                                     [](GameObject* parent) { return BuildGuideZombie(parent, false); });
}

void BuildTutorialBattle(GameObject* rig, GameObject* player, GameObject* driverObject) {
    // The lesson has no waves: its zombies stand in the scene. Nor has it a day to
    // announce: the banner is the level driver's, which goes with it.
    if (GameObject* banner = rig->Find("Canvas/MainUI/LevelImage")) banner->SetActive(false);
    if (driverObject) {
        driverObject->SetActive(false);
        eng::Object::Destroy(driverObject);
    }
    GameObject* world = GameObject::FindByName("World");
    if (!world) world = GameObject::Create("World");
    GameObject* holder = GameObject::Create("LessonZombies", world);
    // On the left of the view: the swipe lesson's demonstration turns the view right,
    // onto its practice zombie, and fires at what the crosshair meets on the way.
    const Vec3 at[3] = {{-3.4f, 0, 16}, {-2.5f, 0, 20}, {-6, 0, 24}};
    GameObject* guai[3] = {};
    for (int i = 0; i < 3; ++i) {
        guai[i] = GameObject::Create("Guai" + std::to_string(i + 1), holder);
        guai[i]->transform()->set_position(at[i]);
        guai[i]->SetActive(false);
        guai[i]->AddComponent<LessonZombieSlot>()->first = i == 0;
    }
    auto* driver = GameObject::Create("XinShouLevel")->AddComponent<XinShouLevel>();
    driver->Guai1 = guai[0];
    driver->Guai2 = guai[1];
    driver->Guai3 = guai[2];
    GameObject* mainUi = rig ? rig->Find("Canvas/MainUI") : nullptr;
    if (!mainUi) {
        eng::Log::Error("Leve1: no HUD to hold the lessons");
        return;
    }
    BuildHandLesson(mainUi, guai);
    BuildSwipeLesson(mainUi, world, player, guai[0]);
}

}  // namespace fen::content

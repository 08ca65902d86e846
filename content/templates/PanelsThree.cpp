// The merge tutorial's panel is a full-screen object on a canvas of its own under the
// HUD's lifted buttons (sorting order 3): its steps' dimmed backdrops take every touch
// but the lifted button's. The other panels take every touch outside their windows and
// leave the band of the showcase open, where the 3D gun and the show wolf are drawn.
#include "content/templates/PanelsThree.h"

#include <utility>

#include "content/UiParts.h"
#include "content/art/Models.h"
#include "content/templates/PanelParts.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/Audio.h"
#include "engine/core/Resources.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/ComPanelType.h"
#include "merge/ComposeUIManager.h"
#include "panels/Effects.h"
#include "panels/GunSelectPanel.h"
#include "panels/PetPanels.h"
#include "panels/SuperRewardPanel.h"
#include "panels/TutorialPanel.h"

namespace fen::content {
namespace {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

using panel::Btn;
using panel::kGold;
using panel::kWindow;
using panel::L;
using panel::Pic;
using panel::Txt;

// Builds five panels in code and registers each under a path, so that loading the path runs its
// builder with a parent object. A builder makes a root with its own canvas, adds the panel's
// component to it, then hangs windows, texts and buttons below and stores them in the component's
// fields, through which the panel reaches them. Registration and the path list walk one table, so
// they cannot disagree. The pet builders also load an animator controller by name, which is
// registered along with the templates and so must be there before a pet panel is built. The idle
// hint stands outside the table and is attached directly to existing objects.
constexpr int kTutorialOrder = 3;
// Above the tutorial's 3 and the idle hint's 2, so an open panel covers both.
constexpr int kPanelOrder = 20;
// Used both to register the controller and, behind a folder prefix, to load it in PetStage; one
// constant keeps the two names the same.
constexpr const char* kWolfController = "PetShowWolf";

// A negative alpha in `dim` means no backdrop at all, which the tutorial asks for because its
// steps bring their own. An alpha of 0 would still create the picture, and with it something that
// takes touches.
GameObject* Root(GameObject* parent, const std::string& name, int order, Color dim) {
    GameObject* root = eng::ui::CreateUIObject(name, parent);
    eng::ui::RectOf(root)->Stretch();
    auto* canvas = root->AddComponent<eng::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = order;
    if (dim.a >= 0) Pic(root, "White", dim, true);
    return root;
}

// Places are measured from the window's middle, so the title's height follows from the size: a
// window 600 high puts it at 300 - 46 = 254. An empty title creates no text object.
GameObject* Window(GameObject* root, Vec2 pos, Vec2 size, const std::string& title) {
    GameObject* window = UI("Window", root, {0.5f, 0.5f}, pos, size);
    Pic(window, "Panel", kWindow, true);
    if (!title.empty()) Txt(window, "Title", {0, size.y / 2 - 46}, {size.x - 140, 56}, 36, title, kGold);
    return window;
}

// `size` must be the size given to Window, as the corner is worked out from it. A centre 44 in
// from both edges leaves 12 units round the 64-unit button; in a 640 by 600 window it sits at
// (276, 256).
GameObject* CornerClose(GameObject* window, Vec2 size) {
    return Btn("btn_Close", window, {size.x / 2 - 44, size.y / 2 - 44}, {64, 64}, "ButtonRed", "X", 30);
}

// Three bursts of sparkles, one after another in the shows.
void Sparkles(GameObject* parent, Vec2 pos, eng::Handle<GameObject>* fields[3]) {
    // One colour for each burst, picked by the same index as its field.
    const Color colours[] = {kGold, Color(1, 1, 1, 1), Color(1, 0.62f, 0.3f, 1)};
    for (int k = 0; k < 3; ++k) {
        GameObject* burst =
            UI("PlayerLevelUpParticle" + std::to_string(k + 1), parent, {0.5f, 0.5f}, pos, {10, 10});
        auto* s = burst->AddComponent<panels::Sparkles>();
        // The bursts get radii of 150, 200 and 250 and turns of 0, 22.5 and 45 degrees, so they do
        // not lie on top of each other.
        s->radius = 150.0f + 50.0f * static_cast<float>(k);
        s->turn = 22.5f * static_cast<float>(k);
        // The wider the burst, the smaller its sparks: sides of 30, 26 and 22 units.
        for (int i = 0; i < 8; ++i)
            Pic(UI("Spark" + std::to_string(i), burst, {0.5f, 0.5f}, {0, 0}, {30 - 4.0f * k, 30 - 4.0f * k}),
                "Star", colours[k]);
        // Each burst starts off; the panel reaches it through the handle written to `fields[k]`.
        burst->SetActive(false);
        *fields[k] = burst;
    }
}

// ---------------------------------------------------------------- merge tutorial

// A hand whose fingertip is its pivot, at `pos` inside a point-sized holder at `at`
// (screen pixels from the bottom left), so the finger's local positions are the holder's;
// the holder's scale sizes the finger's moves to the board, `turn` points the hand.
GameObject* Finger(GameObject* step, const std::string& name, Vec2 at, Vec3 pos, float scale,
                   float holderScale = 1, float turn = 0) {
    // With no size of its own, the holder's corners and middle are one point, so the finger's
    // centre anchor falls exactly on `at`.
    GameObject* holder = UI(name + "Root", step, {0, 0}, at, {0, 0});
    // This scale also shrinks the finger itself, so a finger's final size is the product of both
    // scales.
    holder->transform()->set_localScale(Vec3(holderScale));
    GameObject* finger = UI(name, holder, {0.5f, 0.5f}, {0, 0}, {300, 300});
    // The tip is 59 across and 12 down in a picture of 128. Pivots count upwards from the bottom,
    // hence the 1 - 12/128, about 0.91. Scaling and turning happen round this point, so the tip
    // stays on its target whatever the hand's size or angle.
    eng::ui::RectOf(finger)->set_pivot({59.0f / 128.0f, 1 - 12.0f / 128.0f});
    Pic(finger, "", Color::White(), false)->sprite = eng::Resources::Load<eng::Sprite>("01");
    finger->transform()->set_localPosition(pos);
    finger->transform()->set_localScale(Vec3(scale));
    finger->transform()->set_localEulerAngles({0, 0, turn});
    return finger;
}

// A step's hint: a dimmed backdrop that takes touches (none for the drag step) and its text.
GameObject* StepObj(GameObject* root, const std::string& name, bool blocks, Vec2 tipPos,
                    const std::string& tip, eng::Handle<eng::Text>& field) {
    // The step comes back switched off, with its hint text handed out through `field`. Callers add
    // the finger afterwards, which draws it over the backdrop and the bubble.
    GameObject* step = eng::ui::CreateUIObject(name, root);
    eng::ui::RectOf(step)->Stretch();
    // This is the step's first picture, so everything else in the step is drawn over the dimming.
    // Without it, touches go through to the board, which dragging a gun needs.
    if (blocks) Pic(step, "White", Color(0, 0, 0, 0.6f), true);
    GameObject* bubble = UI("Bubble", step, {0, 0}, tipPos, {460, 90});
    Pic(bubble, "Panel", Color(0.1f, 0.12f, 0.2f, 0.9f), false);
    field = Txt(bubble, "Tip", {0, 0}, {440, 80}, 28, tip, kGold);
    step->SetActive(false);
    return step;
}

// Every step is built at once and left off, so the panel only has to switch between ready objects.
// The root has no backdrop, so with all steps off it blocks nothing itself.
GameObject* BuildTutorialPanel(GameObject* parent) {
    GameObject* root = Root(parent, "TutorialPanel", kTutorialOrder, Color(0, 0, 0, -1));
    auto* panel = root->AddComponent<panels::TutorialPanel>();
    // The start button is at (240, 182) on the screen, the quick buy at (540, 77) (its top
    // edge at 140), the board's first two spaces at (117, 458) and (279, 458).
    panel->Step1Obj = StepObj(root, "Step1Obj", true, {130, 300},
                              L("Tap START to fight!", "点击开始进入战斗!"), panel->Tip1);
    // The holder and the finger's own position add up to the start button: 17 + 223 = 240 across
    // and 143 + 39 = 182 up. If the button moves, this sum has to follow it.
    panel->Finger1 = Finger(panel->Step1Obj.get(), "Finger1", {17, 143}, {223, 39, 0}, 0.3f);
    // Fingers 2 and 5 point down at the quick buy and bob onto it.
    panel->Step2Obj =
        StepObj(root, "Step2Obj", true, {250, 400}, L("Tap to buy a gun", "点击快捷购买枪械"), panel->Tip2);
    // Half a turn makes the hand point down. Its tip rests at 210, which is 70 above the button's
    // top edge at 140.
    panel->Finger2 = Finger(panel->Step2Obj.get(), "Finger2", {540, 210}, {0, 0, 0}, 0.45f, 1, 180);
    // The drag finger's 330 steps are one space of the board.
    panel->Step3Obj = StepObj(root, "Step3Obj", false, {130, 720},
                              L("Drag a gun onto the same gun", "拖拽合成高级枪械"), panel->Tip3);
    // The two spaces are 279 - 117 = 162 apart, so a move of 330 in the holder covers 162 on the
    // screen. The hand shrinks with it: 0.9 * 162 / 330 is about 0.44, close to the 0.45 of the
    // other two board hints.
    panel->Finger3 = Finger(panel->Step3Obj.get(), "Finger3", {117, 440}, {0, 0, 0}, 0.9f, 162.0f / 330.0f);
    // There is no fourth step object: this one follows the third and takes the fourth tip.
    panel->Step5Obj =
        StepObj(root, "Step5Obj", true, {250, 400}, L("Buy one more gun", "再次购买枪械"), panel->Tip4);
    panel->Finger5 = Finger(panel->Step5Obj.get(), "Finger5", {540, 210}, {0, 0, 0}, 0.45f, 1, 180);
    // A frame round the two spaces to merge, under the backdrop until the drag step.
    GameObject* frame = UI("Image4", root, {0, 0}, {198, 458}, {340, 180});
    eng::ui::RectOf(frame)->set_pivot({0.5f, 0.5f});
    auto* frameCanvas = frame->AddComponent<eng::Canvas>();
    frameCanvas->overrideSorting = true;
    // Without its own canvas the frame would be drawn at the root's order, together with the
    // steps. One less puts it beneath their backdrops.
    frameCanvas->sortingOrder = kTutorialOrder - 1;
    panel->Image4 = Pic(frame, "Panel", Color(1, 0.84f, 0.2f, 0.35f), false);
    return root;
}

// ---------------------------------------------------------------- gun selector

GameObject* BuildSelectPanel(GameObject* parent) {
    GameObject* root = Root(parent, "New3DSelectPanel", kPanelOrder, Color(0, 0, 0, 0.25f));
    auto* panel = root->AddComponent<panels::New3DSelectPanel>();
    // Shared by Window and CornerClose, which must agree on it.
    const Vec2 size{640, 600};
    // Under the showcase's band, so its 3D gun shows above the window.
    GameObject* window = Window(root, {0, -250}, size, L("CHOOSE YOUR GUN", "选择枪械"));
    panel->btn_Close = CornerClose(window, size);
    // Only a point for the cards to hang from; its small size does not clip or frame them.
    GameObject* content = UI("Content", window, {0.5f, 0.5f}, {0, 80}, {10, 10});
    panel->Content = content;
    GameObject* card = UI("Item", content, {0.5f, 0.5f}, {0, 0}, {100, 100});
    Pic(card, "Panel", Color(0.2f, 0.24f, 0.36f, 1), false);
    GameObject* icon = UI("m_Icon", card, {0.5f, 0.5f}, {0, 0}, {86, 86});
    Pic(icon, "", Color::White(), false);
    GameObject* lock = UI("Lock", card, {0.5f, 0.5f}, {0, 0}, {120, 120});
    Pic(lock, "Lock", Color::White(), false);
    // The card is left off and handed over as `Item`, together with `Content`, its parent.
    card->SetActive(false);
    panel->Item = card;
    GameObject* mask = UI("LevelMask", window, {0.5f, 0.5f}, {-140, 150}, {64, 64});
    panel->LevelMask = Pic(mask, "Badge0", Color::White(), false);
    panel->text_Level = Txt(mask, "text_Level", {0, 0}, {64, 64}, 28, "1");
    panel->text_Name = Txt(window, "text_Name", {0, -50}, {480, 50}, 32, "", kGold);
    GameObject* chosen = UI("choose", window, {0.5f, 0.5f}, {140, 150}, {64, 64});
    Pic(chosen, "Star", Color::White(), false);
    panel->choose = chosen;
    // These three texts lie on the same spot and all start on, so the panel has to leave at most
    // one of them showing.
    panel->HaveSelectTips = Txt(window, "HaveSelectTips", {0, -110}, {480, 44}, 26, L("Equipped", "已装备"));
    panel->LockedTips = Txt(window, "LockedTips", {0, -110}, {480, 44}, 26, L("Merge to unlock", "合成解锁"));
    panel->QiDaiTips = Txt(window, "QiDaiTips", {0, -110}, {480, 44}, 26, L("Coming soon", "敬请期待"));
    panel->btn_Left = Btn("btn_Left", window, {-230, 80}, {90, 110}, "ButtonBlue", "<", 44);
    panel->btn_Right = Btn("btn_Right", window, {230, 80}, {90, 110}, "ButtonBlue", ">", 44);
    panel->btn_Select =
        Btn("btn_Select", window, {0, -200}, {260, 86}, "ButtonWhite", L("EQUIP", "装备"), 30);
    // The label is looked up by its name in the button, and the shadow is skipped if no such child
    // exists. The offset throws it 2 units right and 2 down.
    if (GameObject* text = panel->btn_Select->Find("Text")) {
        auto* shadow = text->AddComponent<eng::Shadow>();
        shadow->effectDistance = {2, -2};
    }
    return root;
}

// ---------------------------------------------------------------- super reward

GameObject* BuildSuperRewardPanel(GameObject* parent) {
    GameObject* root = Root(parent, "SuperRewardPanel", kPanelOrder, Color(0, 0, 0, 0.55f));
    auto* panel = root->AddComponent<panels::SuperRewardPanel>();
    const Vec2 size{620, 660};
    GameObject* window = Window(root, {0, 0}, size, L("SUPER REWARD", "超级奖励"));
    panel->btn_Close = CornerClose(window, size);
    // The centres are -201, -67, 67 and 201, even about the middle. Pictures 120 wide at a step of
    // 134 leave gaps of 14.
    for (int i = 0; i < 4; ++i) {
        GameObject* g =
            UI("GunImage" + std::to_string(i), window, {0.5f, 0.5f}, {-201 + 134.0f * i, 150}, {120, 120});
        Pic(g, "Panel", Color(0.95f, 0.75f, 0.2f, 1), false);
        // Only the inner icon is stored, in order from left to right, so index i in the list is
        // the i-th gun; the golden plate behind it stays as built.
        panel->GunImage.emplace_back(
            Pic(UI("Icon", g, {0.5f, 0.5f}, {0, 0}, {104, 104}), "", Color::White(), false));
    }
    GameObject* mask = UI("GunLevelImage", window, {0.5f, 0.5f}, {-240, 230}, {56, 56});
    panel->GunLevelImage = Pic(mask, "Badge0", Color::White(), false);
    panel->GunLevelText = Txt(mask, "GunLevelText", {0, 0}, {56, 56}, 26, "1");
    Txt(window, "Golden", {0, 60}, {500, 40}, 24, L("x4 golden guns", "黄金枪 x4"), kGold);
    // Makes one reward row and returns just its number text, which the caller stores. Rows 250
    // wide at -135 and 135 leave a gap of 20 in the middle.
    auto amount = [&](const char* name, const char* icon, float x) {
        GameObject* row = UI(std::string(name) + "Row", window, {0.5f, 0.5f}, {x, -40}, {250, 80});
        Pic(row, "Panel", Color(0.2f, 0.24f, 0.36f, 1), false);
        Pic(UI("Icon", row, {0.5f, 0.5f}, {-80, 0}, {56, 56}), icon, Color::White(), false);
        return Txt(row, name, {30, 0}, {170, 60}, 32, "0", kGold);
    };
    panel->CoinNum = amount("CoinNum", "Coin", -135);
    panel->DiamondNum = amount("DiamondNum", "Diamond", 135);
    // Both buttons take the same place and size: one asks for a video, the other is free. Only one
    // should be on at a time, or the later one covers the first.
    panel->btn_Get =
        Btn("btn_Get", window, {0, -200}, {300, 90}, "ButtonGreen", L("WATCH VIDEO", "观看视频"), 28);
    panel->btn_Get2 =
        Btn("btn_Get2", window, {0, -200}, {300, 90}, "ButtonGreen", L("FREE GET", "免费领取"), 28);
    return root;
}

// ---------------------------------------------------------------- pet panels

// The show wolf on a stage of its own far from the merge scene's camera, seen by a
// camera that draws it into the showcase's band; both go with the panel's root.
panels::PetShowPanel* PetStage(GameObject* root, panels::PetShowPanel* panel, Vec3 start) {
    // The stage has no parent, so neither switching the panel's root off nor destroying it would
    // reach the stage by itself. StageLink below carries both over.
    GameObject* stage = GameObject::Create("PetStage", nullptr);
    stage->transform()->set_position({5000, 0, 0});
    GameObject* camObj = GameObject::Create("PetCamera", stage);
    // Set against the wolves' starting places: {30, -30, 548} is at the same x, 60 lower and 258
    // further along z. Moving the camera means checking both pet panels.
    camObj->transform()->set_localPosition({30, 30, 290});
    camObj->transform()->set_localEulerAngles({4, 0, 0});
    auto* cam = camObj->AddComponent<eng::Camera>();
    // Its band covers the showcase's gun while the wolf is shown.
    cam->clearFlags = eng::CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0.12f, 0.16f, 0.24f, 1);
    cam->depth = 5;
    cam->farClipPlane = 2000;
    // Fractions of the screen: from 10% to 90% across and from 56% to 80% up.
    cam->rect = {0.1f, 0.56f, 0.8f, 0.24f};
    GameObject* wolf = GameObject::Create("Wolf", stage);
    wolf->transform()->set_localPosition(start);
    wolf->transform()->set_localEulerAngles({0, 235, 0});
    GameObject* model = eng::BuildCompositeModel("Model", art::CreatureParts("Wolf"), wolf);
    // The scale sits on the model alone, so the wolf object that carries the animator, sound and
    // body keeps a scale of 1 and its positions stay in stage units.
    model->transform()->set_localScale(Vec3(100));
    auto* anim = wolf->AddComponent<eng::Animator>();
    anim->set_runtimeAnimatorController(
        eng::Resources::Load<eng::AnimatorController>(std::string("AniController/") + kWolfController));
    wolf->AddComponent<eng::AudioSource>();
    // Without this the body would fall out of the camera's view once the wolf is switched on.
    wolf->AddComponent<eng::Rigidbody>()->set_useGravity(false);
    // Hidden until the panel shows it; the panel holds the wolf by its animator.
    wolf->SetActive(false);
    panel->Anim_Pet_Wolf = anim;
    // The stage lives and shows with the panel.
    struct StageLink : eng::Component {
        // Fetched anew and checked on each use, as the stage may be destroyed before the panel.
        eng::Handle<GameObject> stage;
        void OnEnable() override { Set(true); }
        void OnDisable() override { Set(false); }
        // A panel can also be hidden by shrinking its root while it stays active, when no
        // OnDisable comes. At a scale of 0.01 or less the stage goes off, or its camera would go
        // on painting the band.
        void Update() override { Set(transform()->localScale().x > 0.01f); }
        void OnDestroy() override {
            if (GameObject* s = stage.get()) GameObject::Destroy(s);
        }
        // Changes the stage only when its state differs, since Update calls this every frame.
        void Set(bool on) {
            if (GameObject* s = stage.get())
                if (s->activeSelf() != on) s->SetActive(on);
        }
    };
    // Should OnEnable run inside AddComponent, the handle is still empty then and Set does
    // nothing.
    root->AddComponent<StageLink>()->stage = stage;
    return panel;
}

// A pet panel: its dimmed root, its component with the show wolf's stage, its window under
// the showcase's band and the window's close button.
constexpr Vec2 kPetWindow{640, 560};

// `P` must derive from PetShowPanel, which PetStage fills in, and have a `btn_Close`. The root is
// not returned, as callers get it from the panel's gameObject().
template <class P>
std::pair<P*, GameObject*> PetShell(GameObject* parent, const std::string& name, const std::string& title,
                                    Vec3 wolfStart) {
    GameObject* root = Root(parent, name, kPanelOrder, Color(0, 0, 0, 0.3f));
    auto* panel = root->AddComponent<P>();
    PetStage(root, panel, wolfStart);
    // Centred at -260 and 560 high, the window reaches from -540 up to 20, just past the middle of
    // the screen.
    GameObject* window = Window(root, {0, -260}, kPetWindow, title);
    panel->btn_Close = CornerClose(window, kPetWindow);
    return {panel, window};
}

GameObject* BuildPetRewardPanel(GameObject* parent) {
    auto [panel, window] = PetShell<panels::PetRewardPanel>(parent, "PetRewardPanel",
                                                            L("PET SIGN-IN", "宠物签到"), {30, -30, 548});
    GameObject* root = panel->gameObject();
    // Pointers to the fields let one loop fill all three days; both lists must stay in day order.
    eng::Handle<GameObject>* groups[] = {&panel->Group_Day_1, &panel->Group_Day_2, &panel->Group_Day_3};
    eng::Handle<GameObject>* masks[] = {&panel->Mask_day_1, &panel->Mask_day_2, &panel->Mask_day_3};
    for (int k = 0; k < 3; ++k) {
        GameObject* day = UI("Group_Day_" + std::to_string(k + 1), window, {0.5f, 0.5f},
                             {-190 + 190.0f * k, 80}, {160, 170});
        Pic(day, "Panel", Color(0.2f, 0.24f, 0.36f, 1), false);
        // Chinese wraps the number, as in 第1天, while English only puts a word before it, so the
        // suffix is empty there.
        Txt(day, "Day", {0, 55}, {150, 40}, 26,
            L("Day ", "第") + std::to_string(k + 1) + (panel::Zh() ? "天" : ""));
        Pic(UI("Icon", day, {0.5f, 0.5f}, {0, -15}, {80, 80}), "Star", Color::White(), false);
        GameObject* done = UI("Signed", day, {0.5f, 0.5f}, {40, -45}, {56, 56});
        Pic(done, "ButtonGreen", Color::White(), false);
        Txt(done, "Text", {0, 0}, {56, 56}, 30, "OK");
        // Ten units larger than the day's card both ways, so the highlight shows 5 units beyond
        // each edge.
        GameObject* cur = UI("cur", day, {0.5f, 0.5f}, {0, 0}, {170, 180});
        Pic(cur, "Panel", Color(1, 0.84f, 0.2f, 0.35f), false);
        // A sibling of the day, not its child, so either can be switched without the other. Made
        // after the card, it is drawn over it and everything on it.
        GameObject* mask = UI("Mask_day_" + std::to_string(k + 1), window, {0.5f, 0.5f},
                              {-190 + 190.0f * k, 80}, {160, 170});
        Pic(mask, "White", Color(0, 0, 0, 0.45f), false);
        *groups[k] = day;
        *masks[k] = mask;
    }
    panel->Txt_SignHint = Txt(window, "Txt_SignHint", {0, -60}, {560, 40}, 24,
                              L("Sign in 3 days in a row to get the wolf", "连续签到3天获得战狼"));
    panel->Txt_SignedHint =
        Txt(window, "Txt_SignedHint", {0, -100}, {560, 40}, 22, L("Signed today", "今日已签到"), kGold);
    // On the same spot as `Txt_SignHint`, so the two must take turns.
    panel->Txt_GetHint = Txt(window, "Txt_GetHint", {0, -60}, {560, 40}, 26,
                             L("The wolf fights beside you!", "战狼已解锁!"), kGold);
    panel->btn_Ok = Btn("btn_Ok", window, {0, -190}, {240, 84}, "ButtonGreen", L("OK", "确定"), 30);
    eng::Handle<GameObject>* sparks[] = {&panel->PlayerLevelUpParticle1, &panel->PlayerLevelUpParticle2,
                                         &panel->PlayerLevelUpParticle3};
    // The bursts hang from the root, not the window: they belong up by the wolf, well above the
    // window's top edge at 20.
    Sparkles(root, {0, 290}, sparks);
    return root;
}

// Two groups fill the same area of the window, the offer and the thanks. Each button sits inside
// its group, so switching the groups swaps texts and buttons together; the offer is on at first.
GameObject* BuildPetBuyRewardPanel(GameObject* parent) {
    auto [panel, window] = PetShell<panels::PetBuyRewardPanel>(parent, "PetBuyRewardPanel",
                                                               L("LAVA HOUND", "熔岩猎犬"), {16, -73, 568});
    GameObject* root = panel->gameObject();
    GameObject* buy = UI("Group_Buy", window, {0.5f, 0.5f}, {0, 0}, {600, 400});
    Txt(buy, "Desc", {0, 80}, {560, 80}, 24,
        L("A fire hound that fights beside you in every battle", "在每场战斗中与你并肩作战的熔岩猎犬"));
    // The price is part of the label in both languages, so a new price means changing both texts.
    panel->btn_Buy =
        Btn("btn_Buy", buy, {0, -40}, {280, 90}, "ButtonGreen", L("BUY $6.99", "购买 $6.99"), 30);
    panel->Group_Buy = buy;
    GameObject* got = UI("Group_Get", window, {0.5f, 0.5f}, {0, 0}, {600, 400});
    Txt(got, "Owned", {0, 60}, {560, 60}, 30, L("The hound is yours!", "熔岩猎犬已拥有!"), kGold);
    panel->btn_Ok = Btn("btn_Ok", got, {0, -80}, {240, 84}, "ButtonGreen", L("OK", "确定"), 30);
    got->SetActive(false);
    panel->Group_Get = got;
    eng::Handle<GameObject>* sparks[] = {&panel->PlayerLevelUpParticle1, &panel->PlayerLevelUpParticle2,
                                         &panel->PlayerLevelUpParticle3};
    Sparkles(root, {0, 290}, sparks);
    return root;
}

// Pairs a panel type with the function that builds it.
struct Entry {
    ComPanelType type;
    GameObject* (*build)(GameObject*);
};

// A row here is all a new panel needs to be both registered and listed.
const Entry kPanels[] = {
    {ComPanelType::TutorialPanel, BuildTutorialPanel},
    {ComPanelType::New3DSelectPanel, BuildSelectPanel},
    {ComPanelType::SuperRewardPanel, BuildSuperRewardPanel},
    {ComPanelType::PetRewardPanel, BuildPetRewardPanel},
    {ComPanelType::PetBuyRewardPanel, BuildPetBuyRewardPanel},
};

// The one place where paths are put together, so the registered and the listed ones match.
std::string PathOf(ComPanelType type) { return std::string("Panels/") + ToString(type); }

}  // namespace

void RegisterPanelsThreeTemplates() {
    for (const Entry& e : kPanels) eng::Resources::RegisterTemplate(PathOf(e.type), e.build);
    // Registered as a function that makes a new controller on each call.
    eng::AnimatorController::Register(kWolfController, [] {
        auto c = std::make_shared<eng::AnimatorController>();
        c->Trigger("Get");
        c->State("Idle", 1.0f, true);
        c->State("Get", 1.2f);
        // The trigger and the state share a name but are separate: firing the trigger enters the
        // state from wherever the animator is.
        c->AnyState("Get").When("Get");
        // An exit time of 1 is the end of the clip, so the move plays through once and falls back
        // to the looping idle without another trigger.
        c->Transition("Get", "Idle").ExitTime(1.0f);
        return c;
    });
}

// Paths come out in the table's order.
std::vector<std::string> PanelsThreeTemplatePaths() {
    std::vector<std::string> paths;
    for (const Entry& e : kPanels) paths.push_back(PathOf(e.type));
    return paths;
}

// The component goes on `units` and its pictures on a layer under `canvas`. If either is null
// nothing is created, so there is never half a hint.
void AttachIdleHint(GameObject* canvas, GameObject* units) {
    if (!canvas || !units) return;
    GameObject* layer = eng::ui::CreateUIObject("IdleHint", canvas);
    eng::ui::RectOf(layer)->Stretch();
    auto* c = layer->AddComponent<eng::Canvas>();
    c->overrideSorting = true;
    // One below the tutorial, whose dimmed steps therefore cover the hint.
    c->sortingOrder = 2;
    auto* hint = units->AddComponent<panels::ZhiyinAnim>();
    GameObject* hand = UI("Hand", layer, {0, 0}, {0, 0}, {110, 110});
    // The same fingertip pivot as in Finger, so placing the hand places its tip.
    eng::ui::RectOf(hand)->set_pivot({59.0f / 128.0f, 1 - 12.0f / 128.0f});
    Pic(hand, "", Color::White(), false)->sprite = eng::Resources::Load<eng::Sprite>("01");
    hand->SetActive(false);
    hint->shouTr = hand->transform();
    // The tip lands at (540, 100), inside the quick buy button, whose centre is at 77 and top edge
    // at 140.
    GameObject* buy = UI("zhiyinBuy", layer, {0, 0}, {540, 100}, {110, 110});
    eng::ui::RectOf(buy)->set_pivot({59.0f / 128.0f, 1 - 12.0f / 128.0f});
    Pic(buy, "", Color::White(), false)->sprite = eng::Resources::Load<eng::Sprite>("02");
    buy->SetActive(false);
    hint->zhiyinBuy = buy;
    // The button is linked only if the HUD already exists at this moment; otherwise the field
    // keeps its default, so attach the hint after the HUD is made.
    if (ComposeUIManager* hud = ComposeUIManager::Find()) hint->btn_Dragon = hud->btn_Dragon;
}

}  // namespace fen::content

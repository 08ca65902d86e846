/*
 * Builds a whole merge screen inside a test and drives it as a player would. SetUp registers the
 * templates, BuildScene installs the save record and loads a scene whose builder creates the
 * board, the game state and the HUD, and the helpers at the end then press buttons, step frames
 * and read the result. Whatever a test puts into `record`, `armSuperReward`, `freeNum` or
 * `beforeStart` has to be there before BuildScene, because the builder uses it during loading.
 * GameManager outlives a scene load, so a second BuildScene in one test acts as a return to the
 * screen within the same run.
 */
#pragma once
// The merge scene of MergeFixture.h with what the HUD and the deliveries need besides:
// the global game state, gift-box templates like the game's, a panel template for every
// panel type (each records that it opened), and optionally the HUD "Canvas/Compose"
// with every widget it refers to.
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/GameManager.h"
#include "foundation/GetAssetData.h"
#include "foundation/UIEventListener.h"
#include "merge/BoxScript.h"
#include "merge/ComposeRules.h"
#include "merge/ComposeUIManager.h"
#include "tests/merge/MergeFixture.h"

namespace merge_test {

// The tree is root, then Image, then Wings. BoxScript is attached last, so both children and the
// Button exist by the time it joins the object.
inline eng::GameObject* BuildTestBox(eng::GameObject* parent, int kind) {
    auto* root = eng::ui::CreateUIObject("Box" + std::to_string(kind), parent);
    root->AddComponent<eng::Canvas>();
    auto* image = eng::ui::CreateUIObject("Image", root);
    image->AddComponent<eng::Image>();
    image->AddComponent<eng::Button>();
    auto* wings = eng::ui::CreateUIObject("Wings", image);
    wings->AddComponent<eng::Image>();
    root->AddComponent<BoxScript>();
    return root;
}

class HudSceneTest : public MergeSceneTest {
protected:
    // Tests that loop over cases call this again by hand for each case. The record is edited after
    // the base SetUp, so the base cannot overwrite these values.
    void SetUp() override {
        MergeSceneTest::SetUp();
        // `kind` is captured by value because the template runs long after the loop has ended.
        for (int kind = 1; kind <= 5; ++kind)
            eng::Resources::RegisterTemplate("ComResources/2DPrefabs/Box" + std::to_string(kind),
                                             [kind](eng::GameObject* p) { return BuildTestBox(p, kind); });
        // The path is built from the same ToString names as the PanelList in BuildScene, so each
        // listed path finds a template. The object takes the panel type's name, which is what lets
        // a test tell which panel opened.
        for (int t = 0; t < kComPanelTypeCount; ++t) {
            std::string name = ToString(static_cast<ComPanelType>(t));
            eng::Resources::RegisterTemplate("Panels/" + name, [name](eng::GameObject* parent) {
                auto* go = eng::GameObject::Create(name, parent);
                go->AddComponent<RecordingPanel>();
                return go;
            });
        }
        // The tutorial counts as done by default; a test of the tutorial sets this to false before
        // BuildScene.
        record.HaveComputeEnterGame = true;
        // With the last opening set to this moment, the record describes no absence for offline
        // income to reward.
        record.LastOpenGameTime = eng::WallClock::Now();
        // The hook is static and captures `this`, so it must not outlive the fixture; TearDown
        // clears it.
        ComposeUIManager::ShowInterstitialHook() = [this] { ++interstitials; };
    }
    void TearDown() override {
        ComposeUIManager::ShowInterstitialHook() = nullptr;
        MergeSceneTest::TearDown();
    }

    // Loads "demo" with the board, the game state and (when `withHud`) the HUD.
    void BuildScene(bool withHud = true) {
        // The record is installed before the load, so components already find it when they start.
        SaveDataCom::SetInstance(record);
        eng::SceneManager::Register("demo", [this, withHud] {
            BuildObjects(true);
            // The game state lives for the run, as the loading scene's does.
            gm = GameManager::Instance();
            // On a second build the surviving manager is reused, and flags such as isWuJin keep
            // their values unless beforeStart rewrites them.
            if (!gm) {
                auto* root = eng::GameObject::Create("GameManager");
                eng::GameObject::DontDestroyOnLoad(root);
                gm = root->AddComponent<GameManager>();
            }
            // These two are assigned on every build, even to a manager that survived from an
            // earlier one.
            gm->canSuperReward = armSuperReward;
            gm->freeNum = freeNum;
            // Runs after the two assignments above, so it can override them, and before the HUD
            // exists, so the HUD's first frame sees the result.
            if (beforeStart) beforeStart(gm);
            eng::GameObject::Create("GetAssetData")->AddComponent<GetAssetData>();
            std::vector<std::string> all;
            for (int t = 0; t < kComPanelTypeCount; ++t)
                all.push_back(std::string("Panels/") + ToString(static_cast<ComPanelType>(t)));
            controller->PanelList = all;
            // Comes last because BuildHud copies the controller's PanelList, which has just been
            // filled.
            if (withHud) BuildHud(recycle->parent());
        });
        eng::SceneManager::LoadScene("demo");
        heard.Listen();
        // A few frames let the components start, so tests can assert as soon as BuildScene
        // returns.
        engine.StepFrames(3);
    }

    // Pass `image` as false for an object that gets another component instead, as TextOf does, or
    // that only marks a position.
    eng::GameObject* Widget(eng::GameObject* parent, const std::string& name, bool image = true) {
        auto* go = eng::ui::CreateUIObject(name, parent);
        if (image) go->AddComponent<eng::Image>();
        return go;
    }
    eng::Text* TextOf(eng::GameObject* parent, const std::string& name) {
        return Widget(parent, name, false)->AddComponent<eng::Text>();
    }

    // Has to run inside the scene builder: the fields are filled before the HUD component gets its
    // first frame.
    void BuildHud(eng::GameObject* canvas) {
        auto* compose = eng::ui::CreateUIObject("Compose", canvas);
        hud = compose->AddComponent<ComposeUIManager>();
        hud->PanelList = controller->PanelList;
        hud->text_Gold = TextOf(compose, "text_Gold");
        hud->text_Diamond = TextOf(compose, "text_Diamond");
        hud->DiamondDisplay = Widget(compose, "DiamondDisplay");
        hud->text_GoldSecond = TextOf(compose, "text_GoldSecond");
        hud->text_Income = TextOf(compose, "text_Income");
        hud->text_Speed = TextOf(compose, "text_Speed");
        hud->text_Level = TextOf(compose, "text_Level");
        hud->text_SpeedButton = TextOf(compose, "text_SpeedButton");
        hud->LevelSlider = Widget(compose, "LevelSlider")->AddComponent<eng::Slider>();
        hud->redPoint1 = Widget(compose, "redPoint1");
        hud->redPoint2 = Widget(compose, "redPoint2");
        // Paired by index with `names` below, 25 entries each. A new button goes at the same
        // position in both, or the fields after it receive objects with the wrong names.
        eng::Handle<eng::GameObject>* buttons[] = {
            &hud->btn_Menu,         &hud->btn_MenuClose, &hud->btn_RotateWheel,  &hud->btn_Gift,
            &hud->btn_Change,       &hud->btn_Start,     &hud->btn_StartEndless, &hud->btn_Book,
            &hud->btn_DistanceRace, &hud->btn_Double,    &hud->btn_Buy,          &hud->btn_Shop,
            &hud->btn_Setting,      &hud->btn_SignIn,    &hud->btn_DailyAD,      &hud->btn_Mission,
            &hud->btn_Charts,       &hud->btn_Airdrop,   &hud->btn_AddTiLi,      &hud->btn_CunQian,
            &hud->btn_Dragon,       &hud->btn_SpPet,     &hud->btn_GoldStore,    &hud->btn_DiamonStore,
            &hud->btn_NoAds};
        const char* names[] = {
            "btn_Menu",    "btn_MenuClose",    "btn_RotateWheel", "btn_Gift",         "btn_Change",
            "btn_Start",   "btn_StartEndless", "btn_Book",        "btn_DistanceRace", "btn_Double",
            "btn_Buy",     "btn_Shop",         "btn_Setting",     "btn_SignIn",       "btn_DailyAD",
            "btn_Mission", "btn_Charts",       "btn_Airdrop",     "btn_AddTiLi",      "btn_CunQian",
            "btn_Dragon",  "btn_SpPet",        "btn_GoldStore",   "btn_DiamonStore",  "btn_NoAds"};
        for (size_t i = 0; i < std::size(names); ++i) *buttons[i] = Widget(compose, names[i]);
        for (const char* c : {"1", "2", "3", "Free"}) Widget(hud->btn_RotateWheel.get(), c);
        Widget(hud->btn_Shop.get(), "Free");
        // Makes six children: "Icon" at index 0, then "Child1" to "Child5", so child(5) is
        // "Child5".
        for (int i = 0; i < 6; ++i)
            Widget(hud->btn_Dragon.get(), i == 0 ? "Icon" : "Child" + std::to_string(i));
        // Starts hidden so that a test can see the dragon button's release show it.
        hud->btn_Dragon->child(5)->SetActive(false);
        for (const char* c : {"Image (1)", "Image (2)", "Image_Buy"}) Widget(hud->btn_Buy.get(), c);
        TextOf(hud->btn_Buy.get(), "Name");
        // This "Text" sits under LevelBg and is a different object from the price label "Text"
        // directly under the button, made next.
        TextOf(Widget(hud->btn_Buy.get(), "LevelBg"), "Text");
        hud->text_BuyMoney = TextOf(hud->btn_Buy.get(), "Text");
        hud->LastPosObj = Widget(compose, "LastPosObj", false);
        // The air-drop button is placed 600 units to the left of this object, which gives its
        // flight a distance to cover.
        hud->LastPosObj->transform()->set_localPosition({300, 0, 0});
        hud->btn_Airdrop->transform()->set_localPosition({-300, 0, 0});
        hud->btn_Airdrop->SetActive(false);
        hud->text_NowGameLevel = TextOf(compose, "text_NowGameLevel");
        hud->text_NowGameLevelForZh = TextOf(compose, "text_NowGameLevelForZh");
        hud->StartImage = Widget(compose, "StartImage");
        // Widget has already added the Image, so it is fetched here rather than added a second
        // time.
        hud->image_DragonHP = Widget(compose, "image_DragonHP")->GetComponent<eng::Image>();
        hud->TiLiText = TextOf(compose, "TiLiText");
        hud->LastTime = TextOf(compose, "LastTime");
        hud->TiLiDisplay = Widget(compose, "TiLiDisplay");
        hud->TiLiTweenImage = Widget(compose, "TiLiTweenImage");
        hud->TiLiTweenText = TextOf(compose, "TiLiTweenText");
        hud->DisableEndless = Widget(compose, "DisableEndless");
        hud->EndlessTime = TextOf(compose, "EndlessTime");
        hud->EndlessImage = Widget(compose, "EndlessImage");
        hud->Endless_en.push_back(eng::Handle<eng::GameObject>(Widget(compose, "Endless_en")));
        hud->HighKill = TextOf(compose, "HighKill");
        hud->KillNumText = TextOf(compose, "KillNumText");
        hud->CunQianImage = Widget(compose, "CunQianImage")->GetComponent<eng::Image>();
        hud->CunQianMovieImage = Widget(compose, "CunQianMovieImage");
        hud->KillRewardNumText = TextOf(compose, "KillRewardNumText");
    }

    // A press (or release) on a HUD button, as the pointer would deliver it.
    void Press(const eng::Handle<eng::GameObject>& button, bool up = false) {
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_TRUE(button);
        auto* l = button->GetComponent<UIEventListener>();
        ASSERT_NE(l, nullptr) << button->name() << " is not wired";
        (up ? l->OnMouseUp : l->OnMouseDown).Invoke(button.get());
    }
    void Seconds(double s) {
        // Converts at 60 frames per second and rounds to the nearest frame: 2.2 s gives 132
        // frames, 0.3 s gives 18.
        int frames = static_cast<int>(s * 60 + 0.5);
        engine.StepFrames(frames);
    }
    // Looks at the direct children of `bows` only and keeps their order.
    std::vector<BoxScript*> Boxes() {
        std::vector<BoxScript*> out;
        for (eng::GameObject* child : bows->gameObject()->children())
            if (auto* b = child->GetComponent<BoxScript>()) out.push_back(b);
        return out;
    }
    // A prefix match, so a top name with something after the panel's name still passes, while an
    // empty one fails.
    bool TopIs(const std::string& name) { return TopPanel().rfind(name, 0) == 0; }
    // Marks the space named `index` free, as a sale would.
    void FreeSpace(int index) {
        // Changes only the flag on the space; the saved board is not touched here.
        SpaceAt(index)->GetComponent<CompoundInterface::DroppableSpace>()->isOccupied = false;
    }

    // Null until BuildScene has run, like `hud`, which also stays null when the scene is built
    // without a HUD.
    GameManager* gm = nullptr;
    ComposeUIManager* hud = nullptr;
    // SetUp does not reset this, so a test that loops over cases zeroes it itself.
    int interstitials = 0;
    bool armSuperReward = false;
    int freeNum = 0;
    // Sets the run-long flags a battle leaves behind, before the HUD's first frame.
    std::function<void(GameManager*)> beforeStart;
};

}  // namespace merge_test

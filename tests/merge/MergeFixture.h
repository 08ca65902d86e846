/*
 * Prepares a default save record, a fixed clock and object templates before each test, then turns
 * the record into a running scene when the test calls Build. A test edits `record` first, calls
 * Build, and from then on reads and changes the live data through Save(). Announcements from the
 * event centre collect in `heard`, which tests clear after Build when the start-up ones would
 * disturb a count. Build may be called repeatedly in one test, and the scene pointers then refer
 * to the newest scene. TearDown clears the shared state that would otherwise reach the next test.
 */
#pragma once
// A merge scene built the way the game builds it, small enough to read: the controller,
// the spaces' container, the units' container, the sell button, the car and a panel
// stack with a few recording panels. The real English tables of variant A are used.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/ComEventCenter.h"
#include "foundation/FoundationModule.h"
#include "foundation/LanguageManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "foundation/TableAssets.h"
#include "foundation/TableLookup.h"
#include "merge/BowsManager.h"
#include "merge/ComposeGameController.h"
#include "merge/Draggable.h"
#include "merge/Droppable.h"
#include "merge/MergeModule.h"
#include "merge/SpacesManager.h"
#include "services/ServicesModule.h"

namespace merge_test {

// Records what the merge game announces.
struct Heard {
    int coins = 0, diamonds = 0, revenue = 0, income = 0, speed = 0, addSpace = 0, resetSpacePos = 0;
    // Each entry is the bar's fill, as a fraction of the experience needed, and whether a level
    // was gained.
    std::vector<std::pair<float, bool>> exp;
    std::vector<bool> redPoint;
    std::vector<int> shown3D;
    std::vector<std::string> tips;
    void OnCoins() { ++coins; }
    void OnDiamonds() { ++diamonds; }
    void OnRevenue() { ++revenue; }
    void OnIncome() { ++income; }
    void OnSpeed() { ++speed; }
    void OnAddSpace() { ++addSpace; }
    void OnResetSpacePos() { ++resetSpacePos; }
    void OnExp(float v, bool up) { exp.emplace_back(v, up); }
    void OnRed(bool on) { redPoint.push_back(on); }
    void On3D(int level) { shown3D.push_back(level); }
    void OnTips(std::string t) { tips.push_back(t); }
    // Guards against registering twice when a test builds several scenes, so one announcement is
    // counted once.
    bool listening = false;
    void Listen() {
        if (listening) return;
        listening = true;
        ComEventCenter::AddListener(ComEventTypeEnum::FreshCoins, this, &Heard::OnCoins);
        ComEventCenter::AddListener(ComEventTypeEnum::FreshDiamond, this, &Heard::OnDiamonds);
        ComEventCenter::AddListener(ComEventTypeEnum::FreshRevenue, this, &Heard::OnRevenue);
        ComEventCenter::AddListener(ComEventTypeEnum::FreshIncome, this, &Heard::OnIncome);
        ComEventCenter::AddListener(ComEventTypeEnum::FreshSpeed, this, &Heard::OnSpeed);
        ComEventCenter::AddListener(ComEventTypeEnum::AddSpace, this, &Heard::OnAddSpace);
        ComEventCenter::AddListener(ComEventTypeEnum::ResetSpacePos, this, &Heard::OnResetSpacePos);
        ComEventCenter::AddListener(ComEventTypeEnum::FreshExp, this, &Heard::OnExp);
        ComEventCenter::AddListener(ComEventTypeEnum::setRedPoint, this, &Heard::OnRed);
        ComEventCenter::AddListener(ComEventTypeEnum::Set3DItem, this, &Heard::On3D);
        ComEventCenter::AddListener(ComEventTypeEnum::ShowTips, this, &Heard::OnTips);
    }
    // Empties the records but keeps the listening flag, because the event centre still holds this
    // object. Losing the flag would let the next Build register it again.
    void Clear() {
        bool was = listening;
        *this = Heard();
        listening = was;
    }
};

// The two halves start hidden, so a resting unit shows only its picture. The children are made
// before the components are added, so they are there for any lookup. A unit is both Draggable and
// Droppable because it can be carried and can receive another unit.
inline eng::GameObject* BuildUnit(eng::GameObject* parent) {
    auto* unit = eng::ui::CreateUIObject("Unit", parent);
    auto* picture = eng::ui::CreateUIObject("Image", unit);
    picture->AddComponent<eng::Image>();
    for (const char* half : {"Left", "Right"}) {
        auto* h = eng::ui::CreateUIObject(half, unit);
        h->AddComponent<eng::Image>();
        h->SetActive(false);
    }
    unit->AddComponent<CompoundInterface::Draggable>();
    unit->AddComponent<CompoundInterface::Droppable>();
    return unit;
}

inline eng::GameObject* BuildSpace(eng::GameObject* parent) {
    auto* space = eng::ui::CreateUIObject("Space", parent);
    space->AddComponent<eng::Image>();
    space->AddComponent<CompoundInterface::DroppableSpace>();
    return space;
}

// Adds nothing to PanelBase. A test recognises the open panel by its object's name, through
// TopPanel.
struct RecordingPanel : PanelBase {};

class MergeSceneTest : public ::testing::Test {
protected:
    // The same key must be used for registering the template and for the manager that creates
    // copies from it.
    static constexpr const char* kUnit = "Test/Unit";
    static constexpr const char* kSpace = "Test/Space";

    void SetUp() override {
        RegisterFoundation();
        fen::RegisterServices();
        RegisterMerge();
        TableAssets::Install();
        LanguageManager::isChineseVersion = false;
        eng::WallClock::SetUtcOffsetMinutes(0);
        // Noon leaves twelve hours to midnight on either side, so stepped frames do not turn the
        // day by accident. Day rules compare against this date unless a test moves the clock.
        eng::WallClock::Set(eng::DateTime(2024, 5, 6, 12, 0, 0, eng::DateTimeKind::Local));
        record = SaveDataCom::GetDefaultSaveData();
        eng::Resources::RegisterTemplate(kUnit, BuildUnit);
        eng::Resources::RegisterTemplate(kSpace, BuildSpace);
        for (ComPanelType t : {ComPanelType::RewardPanel, ComPanelType::UnlockPanel,
                               ComPanelType::PetRewardPanel, ComPanelType::OfflinePanel})
            eng::Resources::RegisterTemplate(std::string("Panels/") + ToString(t),
                                             [t](eng::GameObject* parent) {
                                                 // The object takes the panel type's name, and its
                                                 // copies appear as, for example,
                                                 // "RewardPanel(Clone)", which the tests compare
                                                 // with.
                                                 auto* go = eng::GameObject::Create(ToString(t), parent);
                                                 go->AddComponent<RecordingPanel>();
                                                 return go;
                                             });
    }
    void TearDown() override {
        // The listeners point into `heard`, a member of this fixture, so they must go before the
        // fixture is destroyed.
        ComEventCenter::Clear();
        SaveDataCom::ResetInstanceForTests();
        tables::ResetReports();
    }

    // Installs `record` and loads the scene "demo"; the first frames run the set-up.
    void Build(bool withBoard = true) {
        // The record is installed before the scene loads, because the scene's objects read it
        // while they set up.
        SaveDataCom::SetInstance(record);
        // Registered anew on each call, since the builder carries this call's `withBoard`.
        eng::SceneManager::Register("demo", [this, withBoard] { BuildObjects(withBoard); });
        eng::SceneManager::LoadScene("demo");
        // Listening starts before the first frames, so what the start-up announces is heard too.
        // The red point tests depend on this.
        heard.Listen();
        engine.StepFrames(3);
    }
    void BuildObjects(bool withBoard) {
        eng::GameObject::Create("PanelManager")->AddComponent<PanelManager>();
        auto* controllerObject = eng::GameObject::Create("ComposeGameController");
        controller = controllerObject->AddComponent<ComposeGameController>();
        // These paths must match the templates registered in SetUp. A test that empties the list
        // makes every panel fail to open.
        controller->PanelList = {"Panels/RewardPanel", "Panels/UnlockPanel", "Panels/PetRewardPanel",
                                 "Panels/OfflinePanel"};
        auto* canvas = eng::ui::CreateUIObject("Canvas");
        canvas->AddComponent<eng::Canvas>();
        eng::ui::CreateUIObject("PopUpWindows", canvas);
        // Without the board, `spaces`, `bows`, `recycle` and `car` are not assigned, so UnitOn,
        // SpaceAt and Units may be used only after a Build with it.
        if (withBoard) {
            auto* spacesObject = eng::ui::CreateUIObject("Spaces", canvas);
            // 650 is the width the board has at player levels 1 to 3; higher levels widen it.
            eng::ui::RectOf(spacesObject)->set_sizeDelta({650, 440});
            spaces = spacesObject->AddComponent<CompoundInterface::SpacesManager>();
            spaces->spacePrefab = kSpace;
            auto* bowsObject = eng::ui::CreateUIObject("Bows", canvas);
            bows = bowsObject->AddComponent<CompoundInterface::BowsManager>();
            bows->unitTemplate = kUnit;
            auto* drag = eng::ui::CreateUIObject("Image_Drag", bowsObject);
            bows->Image_Drag = drag->AddComponent<eng::Image>();
            drag->SetActive(false);
            recycle = eng::ui::CreateUIObject("RecycleButton", canvas);
            controller->recyleButtonImage = recycle->AddComponent<eng::Image>();
            recycle->AddComponent<CompoundInterface::Droppable>();
            car = eng::ui::CreateUIObject("CarBg", canvas);
            car->AddComponent<eng::Image>();
            car->AddComponent<CompoundInterface::Droppable>();
            auto* waiting = eng::ui::CreateUIObject("WaitToDesPool", canvas);
            controller->WaitToDesPool = waiting;
        }
    }

    SaveDataCom& Save() { return SaveDataCom::Instance(); }
    // Returns a copy, so a board read earlier can be compared after a change. The list must be
    // present, which the repair at scene start sees to.
    std::vector<int32_t> Board() { return *Save().SpaceUseList; }
    // The unit standing on the space named `index`.
    CompoundInterface::Draggable* UnitOn(int index) {
        for (eng::GameObject* child : bows->gameObject()->children())
            if (auto* d = child->GetComponent<CompoundInterface::Draggable>())
                if (CompoundInterface::SpaceIndex(d->currentOccupiedSpace.get()) == index && !d->merging())
                    return d;
        return nullptr;
    }
    eng::GameObject* SpaceAt(int index) { return spaces->SpaceAt(index); }
    // Runs the frames of `seconds` in steps of 0.05 s.
    void Wait(float seconds) {
        // The time adds up in float, so a long wait may come out one step longer or shorter. Zero
        // runs no frame.
        for (float t = 0; t < seconds; t += 0.05f) engine.Step(0.05);
    }
    // Counts merging units as well, unlike UnitOn, but not the drag picture, which is a child
    // without a Draggable.
    size_t Units() {
        size_t n = 0;
        for (eng::GameObject* c : bows->gameObject()->children())
            if (c->GetComponent<CompoundInterface::Draggable>()) ++n;
        return n;
    }
    std::string TopPanel() {
        PanelBase* p = PanelManager::Instance()->GetPopPeek();
        return p ? p->gameObject()->name() : "";
    }
    static std::vector<int32_t> Spaces(std::initializer_list<int32_t> first) {
        std::vector<int32_t> v(first);
        // Twelve is the full board and -1 an empty space: Spaces({0}) is one level-1 unit followed
        // by eleven empty spaces. More than twelve values would be cut.
        v.resize(12, -1);
        return v;
    }

    eng::Engine engine;
    Heard heard;
    SaveDataCom record;
    // The scene owns these objects; the fixture only points at them, and the next Build replaces
    // the pointers.
    ComposeGameController* controller = nullptr;
    CompoundInterface::SpacesManager* spaces = nullptr;
    CompoundInterface::BowsManager* bows = nullptr;
    eng::GameObject* recycle = nullptr;
    eng::GameObject* car = nullptr;
};

}  // namespace merge_test

/*
 * Prepares the process-wide state that advert and purchase tests touch, records what the game
 * broadcasts, and clears it all up again. Settings, constants, service links and the player record
 * are static and outlive a test, so the constructor resets them before it creates objects that
 * read them. Tests then step the engine and compare heard, tips and the attribution log with what
 * they expect. The destructor removes the listeners first and deletes the data folder last, after
 * pending saves are written.
 */
#pragma once
// A running engine with the game's side of adverts and purchases: a fresh player
// record in a private data folder, GameManager, the sound service playing the merge
// music, and a listener on every rewarded-placement event and on ShowTips. The SDK
// stand-ins resolve by themselves after a few frames (headless).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "foundation/ComAudio.h"
#include "foundation/ComEventCenter.h"
#include "foundation/FoundationModule.h"
#include "foundation/GameManager.h"
#include "foundation/GameTimeScale.h"
#include "foundation/GetConst.h"
#include "foundation/IOHelper.h"
#include "foundation/LanguageManager.h"
#include "foundation/LaunchHooks.h"
#include "foundation/SaveDataCom.h"
#include "foundation/SaveManagerCom.h"
#include "platform/Attribution.h"
#include "platform/PlatformLog.h"
#include "services/AdjustEventID.h"
#include "services/ServiceLinks.h"
#include "services/ServicesModule.h"

namespace fen::testing {

// Every event a rewarded close can broadcast.
inline const ComEventTypeEnum kRewardEvents[] = {
    ComEventTypeEnum::SignInAdCallBack,         ComEventTypeEnum::RotateAdCallBack,
    ComEventTypeEnum::OffLineCallBack,          ComEventTypeEnum::AirDropAdGet,
    ComEventTypeEnum::PlayerLevelUpAdDouble,    ComEventTypeEnum::SpeedAdCallBack,
    ComEventTypeEnum::VideoStoreSend,           ComEventTypeEnum::ReSpawnAdCallBack,
    ComEventTypeEnum::BattleDoubleAdCallBack,   ComEventTypeEnum::UnlockPanelAdCallBack,
    ComEventTypeEnum::BuyFreeLevelUpAdCallBack, ComEventTypeEnum::DefenseAdCallBack,
    ComEventTypeEnum::JiLiGunAdCallBack,        ComEventTypeEnum::PetAdCallBack,
    ComEventTypeEnum::AddTiLiAdCallBack,        ComEventTypeEnum::CunQianAdCallBack,
    ComEventTypeEnum::SuperRewardCallBack,      ComEventTypeEnum::DailyAdGift,
};

struct MonetisationFixture : ::testing::Test {
    // Declared first, so it is constructed before the other members and destroyed after them. The
    // destructor body still runs with a live engine.
    eng::Engine engine;
    std::filesystem::path dir;
    GameManager* gm = nullptr;
    ComAudio* audio = nullptr;
    std::vector<ComEventTypeEnum> heard;  // reward events in the order broadcast
    std::vector<std::string> tips;
    // One undo step for each listener added, run by the destructor. A listener added without its
    // step would stay registered with a dead fixture.
    std::vector<std::function<void()>> removals;

    MonetisationFixture() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite, test name and process id together keep tests that run in parallel processes out
        // of each other's folders.
        dir =
            std::filesystem::temp_directory_path() / ("fen_money_" + std::string(info->test_suite_name()) +
                                                      "_" + info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        eng::Settings::Clear();
        eng::Application::SetPersistentDataPath(dir.string());
        GetConst::Reset();
        IOHelper::CreateDirectory(GetConst::SAVEDATA_DIRECTORY());
        ServiceLinks::Reset();
        RegisterFoundation();
        RegisterServices();
        LanguageManager::isChineseVersion = false;
        SaveDataCom::SetInstance(SaveDataCom::GetDefaultSaveData());

        eng::Resources::ClearCache();
        // Must be registered before ChangeBgm below asks for its clip. A made-up clip of 60
        // seconds answers for whatever name follows the prefix, so no audio file is needed.
        eng::Resources::RegisterPrefix<eng::AudioClip>("ComResources/Audio/", [](const std::string& name) {
            return std::make_shared<eng::AudioClip>(name, 60.0f);
        });
        auto* root = eng::GameObject::Create("GameRoot");
        gm = eng::GameObject::Create("GameManager", root)->AddComponent<GameManager>();
        audio = eng::GameObject::Create("Audio", root)->AddComponent<ComAudio>();
        audio->ChangeBgm(AudioType::BGM, true);

        // The list includes events that no code from 1 to 16 should send, such as PetAdCallBack,
        // so a wrong broadcast shows up in heard instead of passing unnoticed.
        for (ComEventTypeEnum e : kRewardEvents) Listen(e);
        ComEventCenter::AddListener(ComEventTypeEnum::ShowTips,
                                    EventCallBack<std::string>(this, &MonetisationFixture::OnTip));
        // The removal builds a second EventCallBack from the same object and method, so it names
        // the same listener as the one added above.
        removals.push_back([this] {
            ComEventCenter::RemoveListener(ComEventTypeEnum::ShowTips,
                                           EventCallBack<std::string>(this, &MonetisationFixture::OnTip));
        });
    }
    ~MonetisationFixture() override {
        // The removal steps hold raw pointers to the ears, which are members and still exist while
        // this body runs.
        for (auto& r : removals) r();
        LanguageManager::isChineseVersion = false;
        SaveDataCom::ResetInstanceForTests();
        SaveManagerCom::WaitForWrites();  // before the folder goes
        GetConst::Reset();
        eng::Settings::Clear();
        std::error_code ec;
        // The error_code form reports a failure instead of throwing, and an exception leaving a
        // destructor would end the test process.
        std::filesystem::remove_all(dir, ec);
    }

    // The broadcast passes no argument that tells which event it was, so one small object per
    // event remembers it and adds it to heard.
    struct Ear {
        MonetisationFixture* f;
        ComEventTypeEnum e;
        void On() { f->heard.push_back(e); }
    };
    // Held by pointer so that an Ear keeps its address when the vector grows; the event centre was
    // given that address.
    std::vector<std::unique_ptr<Ear>> ears;
    void Listen(ComEventTypeEnum e) {
        ears.push_back(std::make_unique<Ear>(Ear{this, e}));
        Ear* ear = ears.back().get();
        ComEventCenter::AddListener(e, ear, &Ear::On);
        removals.push_back([e, ear] { ComEventCenter::RemoveListener(e, ear, &Ear::On); });
    }
    void OnTip(std::string text) { tips.push_back(text); }

    SaveDataCom& save() { return SaveDataCom::Instance(); }
    // False when there is no music source at all, as well as when it is paused or stopped.
    bool musicPlaying() {
        auto* s = audio->bgm.get();
        return s && s->isPlaying();
    }

    // The "ad" attribution events sent so far: their "id" labels in order.
    std::vector<std::string> AdLabels() const { return LabelsOf("ad"); }
    // An event without parameters gives an empty label instead of being left out, so the size of
    // the result is also the number of events sent for that key.
    static std::vector<std::string> LabelsOf(const std::string& key) {
        std::vector<std::string> out;
        for (const auto& e : plat::Attribution::Tracked())
            if (e.token() == AdjustEventID::Token(key))
                out.push_back(e.parameters().empty() ? "" : e.parameters()[0].second);
        return out;
    }
    static size_t CountOf(const std::string& key) {
        size_t n = 0;
        for (const auto& e : plat::Attribution::Tracked())
            if (e.token() == AdjustEventID::Token(key)) ++n;
        return n;
    }
    // Analytics records of one type handed to the sink (Chinese version only).
    static std::vector<nlohmann::ordered_json> Records(const std::string& type) {
        // Entries without a kind or type field read as empty text and are passed over instead of
        // throwing.
        std::vector<nlohmann::ordered_json> out;
        for (const auto& e : plat::PlatformLog::Entries())
            if (e.value("kind", "") == "record" && e.value("type", "") == type) out.push_back(e["json"]);
        return out;
    }
    // Steps frames at 60 to the second and rounds to the nearest, so 1.2 gives 72. The frames run
    // even at time scale 0, when game time stands still.
    void Seconds(double s) { engine.StepFrames(static_cast<int>(s * 60.0 + 0.5)); }
};

}  // namespace fen::testing

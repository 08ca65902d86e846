#include "foundation/SaveManagerCom.h"

#include <functional>
#include <vector>

#include "engine/core/Automation.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "foundation/GameManager.h"
#include "foundation/GetConst.h"
#include "foundation/IOHelper.h"
#include "foundation/LaunchHooks.h"
#include "foundation/SaveDataCom.h"
#include "foundation/SaveDataJson.h"
#include "foundation/ShowFPS.h"

namespace {

// Work that must follow every component's handler of this frame's notifications.
struct AfterNotifications : eng::EngineService {
    std::vector<std::function<void()>> pending;
    AfterNotifications() {
        eng::Engine::Get().AddHook(eng::Phase::Notifications, [this] {
            auto work = std::move(pending);
            pending.clear();
            for (auto& fn : work) fn();
        });
    }
};

// Set by the quit-time deletion of an unfinished tutorial: the run writes no more.
bool g_writesClosed = false;

void DeleteSaveFile() {
    const std::string& path = GetConst::SAVEDATA_FILENAME();
    if (IOHelper::IsFileExists(path)) IOHelper::DeleteFile(path);
}

// The automation driver reads the record as the file would hold it and sets members by name.
void RegisterSaveAccess() {
    eng::Automation::SetSaveAccess(
        [] { return nlohmann::json::parse(save_json::Write(SaveDataCom::Instance())); },
        [](const nlohmann::json& members, std::string& error) {
            return save_json::SetMembers(SaveDataCom::Instance(), members, error);
        });
}

// A file left by an interrupted tutorial counts as no file: the tutorial starts over.
bool FileHoldsUnfinishedTutorial(const std::string& path) {
    try {
        std::string text = IOHelper::ReadAllText(path);
        if (text.empty()) return false;
        return save_json::HasUnfinishedTutorial(IOHelper::RijndaelDecrypt(text, IOHelper::SaveKey()));
    } catch (const std::exception&) {
        return false;  // unreadable files are the record's first access to deal with
    }
}

}  // namespace

void SaveManagerCom::Save() {
    if (g_writesClosed) {
        eng::Log::Info("save skipped: the unfinished tutorial's file was deleted at quit");
        return;
    }
    try {
        IOHelper::SetData(GetConst::SAVEDATA_FILENAME(), SaveDataCom::Instance());
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("the save record could not be written: ") + e.what());
    }
}

void SaveManagerCom::ClearRunState() { g_writesClosed = false; }

void SaveManagerCom::Awake() {
    try {
        IOHelper::CreateDirectory(GetConst::SAVEDATA_DIRECTORY());
        const std::string& path = GetConst::SAVEDATA_FILENAME();
        bool exists = IOHelper::IsFileExists(path);
        if (exists && FileHoldsUnfinishedTutorial(path)) {
            eng::Log::Info("the save file holds an unfinished tutorial; the tutorial starts over");
            exists = false;
        }
        if (!exists) IOHelper::SetData(path, SaveDataCom::GetDefaultSaveData());
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("the first-start save file could not be written: ") + e.what());
    }
    RegisterSaveAccess();
    if (auto& started = LaunchHooks::SaveDriverStarted()) started();
}

void SaveManagerCom::Update() {
    timer += eng::Time::deltaTime();
    if (timer >= timer1) {
        timer = 0;
        Save();
    }
}

void SaveManagerCom::OnApplicationFocus(bool focus) {
    SaveDataCom& save = SaveDataCom::Instance();
    GameManager* gm = GameManager::Instance();
    if (!focus && gm && gm->isLoaded) {
        save.LastOpenGameTime = eng::DateTime::Now();
        eng::Log::Info("focus lost: LastOpenGameTime " + save.LastOpenGameTime.ToIso8601());
    }
    if (!ShowFPS::needSave) return;
    if (save.HaveComputeEnterGame) {
        Save();
        return;
    }
    isAutoSave = false;
    DeleteAfterNotification();
}

void SaveManagerCom::OnApplicationPause(bool) {
    // Other handlers may write the record on pause; during the tutorial the file
    // must still be gone afterwards.
    if (!ShowFPS::needSave || SaveDataCom::Instance().HaveComputeEnterGame) return;
    isAutoSave = false;
    DeleteAfterNotification();
}

void SaveManagerCom::DeleteAfterNotification() {
    eng::Engine::Get().Service<AfterNotifications>().pending.push_back([] {
        if (SaveDataCom::HasInstance() && SaveDataCom::Instance().HaveComputeEnterGame) return;
        DeleteSaveFile();
    });
}

void SaveManagerCom::OnApplicationQuit() {
    SaveDataCom& save = SaveDataCom::Instance();
    save.LastOpenGameTime = eng::DateTime::Now();
    eng::Log::Info("quit: LastOpenGameTime " + save.LastOpenGameTime.ToIso8601());
    if (!ShowFPS::needSave) return;
    std::optional<int> step;
    if (auto& source = LaunchHooks::MergeTutorialStep()) step = source();
    if (step && *step == 5) {
        save.HaveComputeEnterGame = true;
        save.EndlessAddTime = eng::DateTime::Now().AddSeconds(kEndlessLockSeconds);
        if (auto& finished = LaunchHooks::TutorialFinished()) finished();
        Save();
    } else if (!save.HaveComputeEnterGame) {
        isAutoSave = false;
        DeleteSaveFile();
        // Handlers that run later in the quit (objects destroyed with the scene) must
        // not bring the file back.
        g_writesClosed = true;
    } else {
        Save();
    }
}

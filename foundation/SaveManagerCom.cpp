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
#include "foundation/SaveWriter.h"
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
// The number of the first write handed over with the tutorial finished (0: none yet).
uint64_t g_firstFinishedWrite = 0;

// The tutorial rule removes the file, and the backup too when it was left by the same
// unfinished tutorial (it would otherwise bring that tutorial back).
void DeleteSaveFile() {
    if (!IOHelper::SaveKeyUsable()) return;
    const std::string& path = GetConst::SAVEDATA_FILENAME();
    if (IOHelper::IsFileExists(path)) IOHelper::DeleteFile(path);
    const std::string backup = GetConst::SAVEDATA_BACKUP();
    if (!IOHelper::IsFileExists(backup)) return;
    bool unfinished = false;
    try {
        IOHelper::GetData(backup, &unfinished);
    } catch (const std::exception&) {
        return;  // not a record: recovery never restores it anyway
    }
    if (unfinished) IOHelper::DeleteFile(backup);
}

// The automation driver reads the record as the file would hold it and sets members by name.
void RegisterSaveAccess() {
    eng::Automation::SetSaveAccess(
        [] { return nlohmann::json::parse(save_json::Write(SaveDataCom::Instance())); },
        [](const nlohmann::json& members, std::string& error) {
            return save_json::SetMembers(SaveDataCom::Instance(), members, error);
        });
}

}  // namespace

uint64_t SaveManagerCom::Save() {
    if (g_writesClosed) {
        eng::Log::Info("save skipped: the unfinished tutorial's file was deleted at quit");
        return 0;
    }
    const SaveDataCom& record = SaveDataCom::Instance();
    if (!IOHelper::SaveKeyUsable()) return 0;
    const uint64_t number =
        save_writer::Queue(GetConst::SAVEDATA_FILENAME(), save_json::Write(record), IOHelper::SaveKey());
    if (record.HaveComputeEnterGame && g_firstFinishedWrite == 0) g_firstFinishedWrite = number;
    return number;
}

void SaveManagerCom::WaitForWrites() { save_writer::Wait(); }

bool SaveManagerCom::Written(uint64_t number) { return number != 0 && save_writer::LastWritten() >= number; }

uint64_t SaveManagerCom::FirstWriteAfterTutorial() { return g_firstFinishedWrite; }

void SaveManagerCom::ClearRunState() {
    // The end of every run waits for its last write.
    save_writer::Wait();
    g_writesClosed = false;
    g_firstFinishedWrite = 0;
    IOHelper::ClearRunState();
}

void SaveManagerCom::Awake() {
    try {
        IOHelper::CreateDirectory(GetConst::SAVEDATA_DIRECTORY());
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("the save folder could not be made: ") + e.what());
    }
    SaveDataCom::LoadAtLaunch();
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

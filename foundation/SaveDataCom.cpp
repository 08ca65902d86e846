#include "foundation/SaveDataCom.h"

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "foundation/GetConst.h"
#include "foundation/IOHelper.h"
#include "foundation/SaveDataJson.h"

namespace {

std::optional<SaveDataCom>& Stored() {
    static std::optional<SaveDataCom> record;
    static const bool registered = [] {
        eng::Engine::OnReset([] { Stored().reset(); });
        return true;
    }();
    (void)registered;
    return record;
}

// What one read of a save file found. The file is read and decoded once.
struct FileRead {
    enum Kind { Missing, Empty, Unreadable, UnfinishedTutorial, Good } kind = Missing;
    std::optional<SaveDataCom> record;
    std::string error;
};

FileRead ReadFile(const std::string& path) {
    FileRead f;
    if (!IOHelper::IsFileExists(path)) return f;
    try {
        bool unfinished = false;
        f.record = IOHelper::GetData(path, &unfinished);
        f.kind = !f.record ? FileRead::Empty : unfinished ? FileRead::UnfinishedTutorial : FileRead::Good;
    } catch (const std::exception& e) {
        f.kind = FileRead::Unreadable;
        f.error = e.what();
    }
    return f;
}

// Puts the record in use under the file's name, leaving the backup as it is: until the
// rename at the end of this write the next start still finds the backup.
void WriteRecovered(const SaveDataCom& record) {
    try {
        IOHelper::SetData(GetConst::SAVEDATA_FILENAME(), record, false);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("the recovered save record could not be written: ") + e.what());
    }
}

// No usable record under the file's name. What the player had is copied aside (never
// moved: the file stays where it is until the recovered record replaces it), then the
// backup of the last good write is taken, or else the first-start record. A backup left
// in the middle of the tutorial is never restored: the tutorial starts over.
SaveDataCom Recover(const FileRead& file) {
    const std::string& path = GetConst::SAVEDATA_FILENAME();
    if (file.kind == FileRead::Missing) eng::Log::Warning("there is no save file \"" + path + "\"");
    if (file.kind == FileRead::Empty) eng::Log::Error("the save file \"" + path + "\" is empty");
    if (file.kind == FileRead::Unreadable)
        eng::Log::Error("the save file \"" + path + "\" cannot be read: " + file.error);
    if (file.kind == FileRead::Empty || file.kind == FileRead::Unreadable) {
        std::string text;
        if (eng::files::ReadAll(path, text) && eng::files::WriteAtomic(GetConst::SAVEDATA_BAD(), text))
            eng::Log::Warning("the unreadable save file was kept as \"" + GetConst::SAVEDATA_BAD() + "\"");
        else
            eng::Log::Error("the unreadable save file could not be kept aside");
    }
    const std::string backup = GetConst::SAVEDATA_BACKUP();
    FileRead b = ReadFile(backup);
    switch (b.kind) {
        case FileRead::Good:
            eng::Log::Warning("the save record was restored from \"" + backup + "\"");
            WriteRecovered(*b.record);
            return std::move(*b.record);
        case FileRead::UnfinishedTutorial:
            eng::Log::Info("the save backup \"" + backup +
                           "\" holds an unfinished tutorial; it is not restored");
            break;
        case FileRead::Empty:
            eng::Log::Error("the save backup \"" + backup + "\" is empty");
            break;
        case FileRead::Unreadable:
            eng::Log::Error("the save backup \"" + backup + "\" cannot be read: " + b.error);
            break;
        case FileRead::Missing:
            break;
    }
    eng::Log::Warning("the game starts from the first-start record");
    SaveDataCom fresh = SaveDataCom::GetDefaultSaveData();
    WriteRecovered(fresh);
    return fresh;
}

// The record when the key cannot open any file: played from memory, nothing touched.
SaveDataCom& WithoutFiles(std::optional<SaveDataCom>& stored) {
    stored = SaveDataCom::GetDefaultSaveData();
    return *stored;
}

}  // namespace

SaveDataCom& SaveDataCom::Instance() {
    auto& stored = Stored();
    if (stored) return *stored;
    if (!IOHelper::SaveKeyUsable()) return WithoutFiles(stored);
    FileRead file = ReadFile(GetConst::SAVEDATA_FILENAME());
    if (file.kind == FileRead::Good || file.kind == FileRead::UnfinishedTutorial)
        stored = std::move(*file.record);
    else
        stored = Recover(file);
    return *stored;
}

SaveDataCom& SaveDataCom::LoadAtLaunch() {
    auto& stored = Stored();
    if (stored) return *stored;
    if (!IOHelper::SaveKeyUsable()) return WithoutFiles(stored);
    FileRead file = ReadFile(GetConst::SAVEDATA_FILENAME());
    if (file.kind == FileRead::Good) {
        stored = std::move(*file.record);
        return *stored;
    }
    if (file.kind == FileRead::UnfinishedTutorial) {
        // Counts as no file: the tutorial starts over, and is not kept aside as damage.
        eng::Log::Info("the save file holds an unfinished tutorial; the tutorial starts over");
        file.kind = FileRead::Missing;
    }
    stored = Recover(file);
    return *stored;
}

bool SaveDataCom::HasInstance() { return Stored().has_value(); }
void SaveDataCom::ResetInstanceForTests() { Stored().reset(); }
void SaveDataCom::SetInstance(SaveDataCom record) { Stored() = std::move(record); }

SaveDataCom SaveDataCom::GetDefaultSaveData() {
    SaveDataCom d;
    const eng::DateTime never = NeverDate();
    d.MuteVibrate = false;
    d.MuteBgm = false;
    d.MuteEffect = false;
    d.BgmVolume = 1;
    d.EffectVolume = 1;
    d.isAutoFire = false;
    d.CoinsNum = 20000;
    d.DiamondNum = 0;
    d.IncomeForSecond = 0;
    d.speed = 1;
    d.income = 1;
    d.LastSpeedTime = 0;
    d.LastIncomeTime = 0;
    d.Card1Level = 1;
    d.Card2Level = 1;
    d.PlayerLevel = 1;
    d.PlayerExp = 0;
    d.MaxGunLevel = 1;
    d.SelectGun = 1;
    d.NowRandomGun = 1;
    d.MergeTimes = 0;
    d.NeedSendGunNum = 0;
    d.NeedSendGoldenGunNum = 0;
    d.SuperRewardGunLevel = 0;
    d.LastSignInDay = never;
    d.SignInTimes = 0;
    d.LastGetVideoRewardDay = never;
    d.HaveGetWatchAdReward = false;
    d.WatchAdTimes = 0;
    d.LastGetMergeRewardDay = never;
    d.HaveGetMergeReward = false;
    d.LastGetDailyRewardDay = never;
    d.AdGiftIndex = 1;
    d.RotateTimes = 3;
    d.RotateAddTime = never;
    d.LastGetCunQianRewardDay = never;
    d.CunQianRewardTimes = 3;
    d.KillZombieNum = 0;
    d.LastOpenGameTime = never;
    d.TiLiCount = 15;
    d.TiLiAddTime = never;
    d.TiLiFreeTime = 4;
    d.LastGetTiLiRewardDay = never;
    d.AddTiLiCount = 0;
    d.HaveComputeEnterGame = false;
    d.XinShouLevel = 0;
    d.NowLevel = 0;
    d.StartLevelTime = never;
    d.IsFromLevel = false;
    d.EndlessStage = 1;
    d.EndlessHighKill = 0;
    d.EndlessAddTime = never;
    d.BossID = 1;
    d.BossLevel = 10;
    d.DragonHP = 30000;
    d.DragonID = 0;
    d.HaveGetDragonReward = false;
    d.HaveDragonAppear = false;
    d.SignPetWolfDay = 0;
    d.LastSignWolfDay = never;
    d.PetUseCdTicks = 0;
    d.SpPetUseState = 0;
    d.SpPetLavaNound = 0;
    d.RemoveAds = 0;
    d.DeepLinkUri = "";
    d.BookZombieKillCount = TextIntMap{};
    d.OnlineTimeLog = fen::OnlineTimeLogdata{0, 0, std::make_shared<std::vector<fen::TimeLogEntry>>()};
    return d;
}

void SaveDataCom::SetBookKillCount(const std::string& name, int num) {
    if (!BookZombieKillCount) {
        // The merge screen creates the map for a record without one; a kill counted
        // before that must not be lost or crash.
        BookZombieKillCount = TextIntMap{};
    }
    (*BookZombieKillCount)[name] += num;
}

int SaveDataCom::GetBookKillCount(const std::string& name) const {
    if (!BookZombieKillCount) return -1;
    const int* v = BookZombieKillCount->Find(name);
    return v ? *v : -1;
}

void SaveDataCom::ResetSignPet() {
    SignPetWolfDay = 0;
    LastSignWolfDay = NeverDate();
}

bool SaveDataCom::operator==(const SaveDataCom& o) const {
    return save_json::Write(*this) == save_json::Write(o);
}

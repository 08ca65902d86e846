#include "foundation/SaveDataCom.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "foundation/GetConst.h"
#include "foundation/IOHelper.h"
#include "foundation/SaveDataJson.h"

#include "engine/core/Files.h"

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

void WriteRecovered(const SaveDataCom& record) {
    try {
        IOHelper::SetData(GetConst::SAVEDATA_FILENAME(), record);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("the recovered save record could not be written: ") + e.what());
    }
}

// The first access found no usable record: keep the unreadable file aside, then take
// the backup of the last good write, or else the first-start record.
SaveDataCom Recover() {
    const std::string& path = GetConst::SAVEDATA_FILENAME();
    if (IOHelper::IsFileExists(path)) {
        IOHelper::DeleteFile(GetConst::SAVEDATA_BAD());
        if (!eng::files::Rename(path, GetConst::SAVEDATA_BAD()))
            eng::Log::Error("the unreadable save file could not be kept aside");
        else
            eng::Log::Warning("the unreadable save file was kept as \"" + GetConst::SAVEDATA_BAD() + "\"");
    }
    const std::string backup = GetConst::SAVEDATA_BACKUP();
    if (IOHelper::IsFileExists(backup)) {
        try {
            if (auto r = IOHelper::GetData(backup)) {
                eng::Log::Warning("the save record was restored from \"" + backup + "\"");
                WriteRecovered(*r);
                return std::move(*r);
            }
            eng::Log::Error("the save backup \"" + backup + "\" is empty");
        } catch (const std::exception& e) {
            eng::Log::Error("the save backup \"" + backup + "\" cannot be read: " + e.what());
        }
    }
    eng::Log::Warning("the game starts from the first-start record");
    SaveDataCom fresh = SaveDataCom::GetDefaultSaveData();
    WriteRecovered(fresh);
    return fresh;
}

}  // namespace


SaveDataCom& SaveDataCom::Instance() {
    auto& stored = Stored();
    if (stored) return *stored;
    const std::string& path = GetConst::SAVEDATA_FILENAME();
    try {
        if (auto r = IOHelper::GetData(path)) {
            stored = std::move(*r);
            return *stored;
        }
        eng::Log::Error("the save file \"" + path + "\" is empty");
    } catch (const SaveKeyError& e) {
        // The file may be perfectly good: leave it alone and play from the first-start
        // record in memory (the writes fail the same way, so nothing is overwritten).
        eng::Log::Error(e.what());
        stored = GetDefaultSaveData();
        return *stored;
    } catch (const std::exception& e) {
        eng::Log::Error("the save file \"" + path + "\" cannot be read: " + e.what());
    }
    stored = Recover();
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

bool SaveDataCom::operator==(const SaveDataCom& o) const { return save_json::Write(*this) == save_json::Write(o); }

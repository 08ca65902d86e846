#pragma once
// The whole persistent player state. One record per run, reached through
// SaveDataCom::Instance(); all game code reads and changes its members in place
// and SaveManagerCom writes it whole. Members are saved under their own names.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "foundation/OnlineTimeLogdata.h"
#include "foundation/TextIntMap.h"

class SaveDataCom {
public:
    // The run's record. The first access reads the save file; a file that is empty,
    // missing or undecodable is recovered from the backup or else the first-start
    // record, which is written at once, so a record always exists and is on disk. A
    // damaged file is copied to "ComSave.bad" first. With an unusable save key the run
    // plays the first-start record and touches no file. Later accesses never re-read.
    static SaveDataCom& Instance();
    // The launch's first access (the save driver's): as Instance(), except that a file
    // left in the middle of the tutorial counts as no file, so the tutorial starts over.
    static SaveDataCom& LoadAtLaunch();
    static bool HasInstance();
    // The record of the first start.
    static SaveDataCom GetDefaultSaveData();

    // Adds `num` to the kill count of `name`, creating the entry with `num`.
    void SetBookKillCount(const std::string& name, int num);
    // The kill count of `name`, or -1 for an enemy never met.
    int GetBookKillCount(const std::string& name) const;
    void ResetSignPet();

    // Equal when the save file would hold the same text.
    bool operator==(const SaveDataCom& o) const;

    // Settings
    bool MuteVibrate = false;
    bool MuteBgm = false;
    bool MuteEffect = false;
    float BgmVolume = 0;
    float EffectVolume = 0;
    bool isAutoFire = false;
    // Currencies and income
    double CoinsNum = 0;
    int32_t DiamondNum = 0;
    double IncomeForSecond = 0;
    float speed = 0;
    float income = 0;
    float LastSpeedTime = 0;
    float LastIncomeTime = 0;
    int32_t Card1Level = 0;
    int32_t Card2Level = 0;
    std::optional<std::vector<double>> BeiList;
    // Merge progress
    int32_t PlayerLevel = 0;
    int32_t PlayerExp = 0;
    int32_t MaxGunLevel = 0;
    int32_t SelectGun = 0;
    int32_t NowRandomGun = 0;
    int32_t MergeTimes = 0;
    int32_t NeedSendGunNum = 0;
    int32_t NeedSendGoldenGunNum = 0;
    int32_t SuperRewardGunLevel = 0;
    std::optional<std::vector<int32_t>> SpaceUseList;
    std::optional<std::vector<int32_t>> AchievementNumList;
    std::optional<std::vector<int32_t>> AchievementGetList;
    // Dated daily rewards and their counters
    eng::DateTime LastSignInDay;
    int32_t SignInTimes = 0;
    eng::DateTime LastGetVideoRewardDay;
    bool HaveGetWatchAdReward = false;
    int32_t WatchAdTimes = 0;
    eng::DateTime LastGetMergeRewardDay;
    bool HaveGetMergeReward = false;
    eng::DateTime LastGetDailyRewardDay;
    int32_t AdGiftIndex = 0;
    int32_t RotateTimes = 0;
    eng::DateTime RotateAddTime;
    eng::DateTime LastGetCunQianRewardDay;
    int32_t CunQianRewardTimes = 0;
    int32_t KillZombieNum = 0;
    eng::DateTime LastOpenGameTime;
    // Stamina
    int32_t TiLiCount = 0;
    eng::DateTime TiLiAddTime;
    int32_t TiLiFreeTime = 0;
    eng::DateTime LastGetTiLiRewardDay;
    int32_t AddTiLiCount = 0;
    // Tutorials
    bool HaveComputeEnterGame = false;
    int32_t XinShouLevel = 0;
    // Campaign, endless mode and bosses
    int32_t NowLevel = 0;
    eng::DateTime StartLevelTime;
    bool IsFromLevel = false;
    int32_t EndlessStage = 0;
    int32_t EndlessHighKill = 0;
    eng::DateTime EndlessAddTime;
    int32_t BossID = 0;
    int32_t BossLevel = 0;
    // Dragon and pets
    int32_t DragonHP = 0;
    int32_t DragonID = 0;
    bool HaveGetDragonReward = false;
    bool HaveDragonAppear = false;
    int32_t SignPetWolfDay = 0;
    eng::DateTime LastSignWolfDay;
    int64_t PetUseCdTicks = 0;  // clock ticks (100 ns since 1 January of year 1)
    int64_t SpPetUseState = 0;
    int32_t SpPetLavaNound = 0;
    // Shop and links
    int32_t RemoveAds = 0;
    std::string DeepLinkUri;

    // Fields
    std::optional<TextIntMap> BookZombieKillCount;
    fen::OnlineTimeLogdata OnlineTimeLog;

    // The date that stands for "never" in every daily rule.
    static eng::DateTime NeverDate() {
        return eng::DateTime(2019, 1, 1, 0, 0, 0, eng::DateTimeKind::Unspecified);
    }

    // Tests: forget the run's record so the next access reads the file again.
    static void ResetInstanceForTests();
    // Installs a record as the run's record (the save driver's recovery path and tests).
    static void SetInstance(SaveDataCom record);
};

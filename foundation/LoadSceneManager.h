#pragma once
// Scene changes, the battle scene of each campaign level and the short two-language
// texts that the game shows as tips.
#include <string>

class LoadSceneManager {
public:
    static constexpr const char* StartScene = "start";
    static constexpr const char* ComposeScene = "demo";
    static constexpr const char* TutorialScene = "Leve1";

    static void LoadImmediately(const std::string& name);
    // The battle scene of the current campaign level (SaveDataCom::NowLevel).
    static std::string GameScene();
    static std::string GameScene(int level);
    static bool IsOdd(int n);

    // Each gives the Chinese text in the Chinese version, else the English one.
    static std::string GetNoSpace();
    static std::string GetNoGold();
    static std::string GetNoDiamond();
    static std::string GetNoTiLi();
    static std::string GetCunQianNoAchieve();
    static std::string GetCunQianNoTimes();
    static std::string GetMaxLevel();
    static std::string GetComingSoon();
    static std::string GetWaitReward();
    static std::string GetNoFreeTimes();
    static std::string SummonNoFreeTimes();
    static std::string SummonLock();
    static std::string IapFail();
    static std::string UnlockAfter();
};

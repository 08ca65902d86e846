/*
 * Maps a campaign level to its battle scene, passes scene changes to the engine and serves the
 * fixed tip texts. Each tip getter sends its constant pair through Pick, which reads
 * LanguageManager::isChineseVersion at the time of the call. That flag starts as false, so a tip
 * requested before LanguageManager::Awake has run comes out in English.
 */
#include "foundation/LoadSceneManager.h"

#include "engine/core/Scene.h"
#include "foundation/LanguageManager.h"
#include "foundation/SaveDataCom.h"

namespace {

// Both members point to string literals, which last for the whole run; Pick copies the chosen one
// into a string of its own.
struct Tip {
    const char* zh;
    const char* en;
};
std::string Pick(const Tip& t) { return LanguageManager::isChineseVersion ? t.zh : t.en; }

const Tip kNoSpace{"空间已满，请先合成或回收", "The space is full, please synthesize or recycle the gun first."};
const Tip kNoGold{"需要更多金币", "Need more gold"};
const Tip kNoDiamond{"需要更多钻石", "Need more diamond"};
const Tip kNoTiLi{"需要更多体力", "Need more energy"};
// The number is written into both texts and not filled in from a table, so the two must be edited
// together.
const Tip kCunQianNoAchieve{"需要击杀300个感染者", "Need Kill 300 Zombies"};
const Tip kCunQianNoTimes{"无奖励次数", "No Reward Times"};
const Tip kMaxLevel{"已达等级上限", "Has Reached Max Level"};
const Tip kComingSoon{"敬请期待", "Coming soon!"};
const Tip kWaitReward{"请稍等", "Please Wait for Reward"};
const Tip kNoFreeTimes{"没有免费次数", "No Free Times"};
const Tip kSummonNoFreeTimes{"还没有准备好", "Not Ready"};
const Tip kSummonLock{"连续登录解锁", "Continuous Login Unlock"};
const Tip kIapFail{"购买失败，请重试", "The purchase failed. Please try again"};
const Tip kUnlockAfter{"解锁7级枪后开放", "Open after unlocking level 7 gun"};

// Levels 21 on play one scene per block of ten, in this cycle.
const char* const kCycle[8] = {"westren",   "newScene",    "Demo_Main 2", "westren 1",
                               "Demo_Main 3", "westren 2", "brinkfold",   "Demo_Main 1"};

}  // namespace

void LoadSceneManager::LoadImmediately(const std::string& name) { eng::SceneManager::LoadScene(name); }

std::string LoadSceneManager::GameScene() { return GameScene(SaveDataCom::Instance().NowLevel); }

std::string LoadSceneManager::GameScene(int n) {
    // The first twenty levels change scene every five levels; zero and negative levels also end up
    // here.
    if (n <= 5) return "brinkfold";
    if (n <= 10) return "Demo_Main 1";
    if (n <= 15) return "westren";
    if (n <= 20) return "newScene";
    // Level 21 gives (20 / 10) % 8 = 2, so the cycle is entered at its third name, "Demo_Main 2",
    // which holds through level 30. Level 80 gives 7, the last name, and level 81 wraps round to
    // 0. Since n is at least 21 here, the index cannot be negative.
    return kCycle[((n - 1) / 10) % 8];
}

// Compared with 0 and not with 1, because the remainder of a negative odd number is -1 in C++.
bool LoadSceneManager::IsOdd(int n) { return n % 2 != 0; }

std::string LoadSceneManager::GetNoSpace() { return Pick(kNoSpace); }
std::string LoadSceneManager::GetNoGold() { return Pick(kNoGold); }
std::string LoadSceneManager::GetNoDiamond() { return Pick(kNoDiamond); }
std::string LoadSceneManager::GetNoTiLi() { return Pick(kNoTiLi); }
std::string LoadSceneManager::GetCunQianNoAchieve() { return Pick(kCunQianNoAchieve); }
std::string LoadSceneManager::GetCunQianNoTimes() { return Pick(kCunQianNoTimes); }
std::string LoadSceneManager::GetMaxLevel() { return Pick(kMaxLevel); }
std::string LoadSceneManager::GetComingSoon() { return Pick(kComingSoon); }
std::string LoadSceneManager::GetWaitReward() { return Pick(kWaitReward); }
std::string LoadSceneManager::GetNoFreeTimes() { return Pick(kNoFreeTimes); }
std::string LoadSceneManager::SummonNoFreeTimes() { return Pick(kSummonNoFreeTimes); }
std::string LoadSceneManager::SummonLock() { return Pick(kSummonLock); }
std::string LoadSceneManager::IapFail() { return Pick(kIapFail); }
std::string LoadSceneManager::UnlockAfter() { return Pick(kUnlockAfter); }

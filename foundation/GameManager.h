#pragma once
// The run's cross-scene state: the mode and outcome of battles, the player's health,
// the rewarded-video placement being asked for, the interstitial and super-reward
// gates, the free-gift clock and the dragon's full health; and three services: the
// toast (event ShowTips), rewarded videos and pausing. Created in the loading scene
// under a root that survives scene loads; reached through GameManager::Instance().
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "foundation/EventRegistrations.h"

class GameManager : public eng::Component {
public:
    // The live component, or null (none created yet, or destroyed).
    static GameManager* Instance();

    float PlayerHp() const { return currentHp; }
    // Stores the value clamped to 0..100 and always broadcasts FreshPlayerHP.
    void set_PlayerHp(float value);

    void ShowTips(std::string str);
    void ShowAdVideo(int i);
    static void MyPauseGame();
    static void MyResumeGame();
    void CheckInteratitial();
    void CheckInteratitialAD();
    void SetCheckTime();
    void SetSuperReward();

    // Full health of a dragon generation.
    static int DragonFullHp(int dragonId);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    float currentHp = 100;
    bool IsVictory = false;
    bool ClickDouble = false;
    int WhitchAd = 0;
    bool isLoaded = false;
    bool isWuJin = false;
    bool isBook = false;
    bool isComposeGun = false;
    bool isBossLevel = false;
    int LevelTime = 0;
    bool isGetOfflineGun = false;
    int MaxDragonHP = 10000;
    int EndlessDiamondReward = 0;
    bool SuperReward = false;
    bool canSuperReward = true;
    eng::RoutineHandle WaitCheck;
    int InteratitialLevel = 0;
    bool isInteratitial = false;
    float FreeGiftTime = 0;
    int freeNum = 0;
    bool isHasPet = false;
    std::vector<std::string> DragonSpriteList;  // one warning picture per dragon generation (resource paths)

private:
    eng::Routine CheckTime();
    eng::Routine WaitSuperReward();
    EventRegistrations events_;
};

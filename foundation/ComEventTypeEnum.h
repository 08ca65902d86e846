#pragma once
// The game's events. Each has one handler signature (see ComEventCenter.h).
enum class ComEventTypeEnum {
    FreshDiamond,               // ()
    FreshCoins,                 // ()
    FreshExp,                   // (float value, bool levelUp)
    FreshIncome,                // ()
    FreshSpeed,                 // ()
    FreshSpeedTime,             // ()
    FreshRevenue,               // ()
    FreshBuyGun,                // ()
    FreshTiLi,                  // ()
    AddSpace,                   // ()
    DailyAdGift,                // ()
    ResetSpacePos,              // ()
    OpenAirDrop,                // ()
    Set3DItem,                  // (int level)
    AddItemNeedObj,             // (int id, GameObject* space)
    AddItem,                    // (int id, int box)
    AddItemWithBox,             // (int id, GameObject* space, int box)
    ResetDrag,                  // ()
    ChangeBuyButtonSprite,      // (bool affordable)
    addRewardParPanel,          // (int coinsOrDiamonds)
    setRedPoint,                // (bool show)
    FreshPlayerHP,              // ()
    FreshStoreCanBuy,           // ()
    ShowTips,                   // (std::string text)
    SignInAdCallBack,           // () rewarded placement 1
    RotateAdCallBack,           // () 2
    OffLineCallBack,            // () 3
    AirDropAdGet,               // () 4
    PlayerLevelUpAdDouble,      // () 5
    SpeedAdCallBack,            // () 6
    VideoStoreSend,             // () 7
    ReSpawnAdCallBack,          // () 8
    BattleDoubleAdCallBack,     // () 9
    UnlockPanelAdCallBack,      // () 10
    BuyFreeLevelUpAdCallBack,   // () 11
    DefenseAdCallBack,          // () 12
    JiLiGunAdCallBack,          // () 13
    PetAdCallBack,              // ()
    AddTiLiAdCallBack,          // () 14
    CunQianAdCallBack,          // () 15
    SuperRewardCallBack,        // ()
    IAP_Reward_Lava_Hound,      // ()
};

inline constexpr int kComEventTypeCount = 42;

// The member's name ("ShowTips").
const char* ToString(ComEventTypeEnum e);

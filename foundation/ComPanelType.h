#pragma once
// The panels that open by type. A member's name is also the name of its template.
enum class ComPanelType {
    RotateWheelPanel,
    SpeedPanel,
    StorePanel,
    LevelUpPanel,
    TimePropPanel,
    SignInPanel,
    ChartsPanel,
    MissionPanel,
    AirDropPanel,
    PlayerLevelPanel,
    SelectPanel,
    SettingPanel,
    UnlockPanel,
    OfflinePanel,
    RewardPanel,
    TutorialPanel,
    SettleMentPanel,
    PausePanel,
    TipsPanel,
    New3DSelectPanel,
    RewardTipsPanel,
    RatePanel,
    MinLevelPanel,
    AddTiLiPanel,
    DailyADPanel,
    SuperRewardPanel,
    EndlessPanel,
    PetRewardPanel,
    PigPanel,
    PetBuyRewardPanel,
    PurchasePanel,
};

inline constexpr int kComPanelTypeCount = 31;

const char* ToString(ComPanelType type);

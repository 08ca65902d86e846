/*
 * Turns a panel type into its name through a table indexed by the enumerator's numeric value;
 * values outside the table give "?".
 */
#include "foundation/ComPanelType.h"

namespace {
// The order must follow the enum, because position is the only link: SpeedPanel has value 1 and
// reads kNames[1].
const char* const kNames[kComPanelTypeCount] = {
    "RotateWheelPanel", "SpeedPanel",       "StorePanel",      "LevelUpPanel",   "TimePropPanel",
    "SignInPanel",      "ChartsPanel",      "MissionPanel",    "AirDropPanel",   "PlayerLevelPanel",
    "SelectPanel",      "SettingPanel",     "UnlockPanel",     "OfflinePanel",   "RewardPanel",
    "TutorialPanel",    "SettleMentPanel",  "PausePanel",      "TipsPanel",      "New3DSelectPanel",
    "RewardTipsPanel",  "RatePanel",        "MinLevelPanel",   "AddTiLiPanel",   "DailyADPanel",
    "SuperRewardPanel", "EndlessPanel",     "PetRewardPanel",  "PigPanel",       "PetBuyRewardPanel",
    "PurchasePanel",
};
}  // namespace

const char* ToString(ComPanelType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < kComPanelTypeCount ? kNames[i] : "?";
}

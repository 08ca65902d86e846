/*
 * Shows the award for the player's current level and pays it once or twice over. On entry SetData
 * finds the level's table row, lays out the award and stores diamondNum and coins, which Pay reads
 * later. The Get button pays at once, while the advert button only asks for a video and payment
 * follows through the PlayerLevelUpAdDouble event. SetData must therefore have run before either
 * payment.
 */
#include "panels/PlayerLevelPanel.h"

#include "engine/core/Transform.h"
#include "foundation/ComEventCenter.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/ComposeGameController.h"
#include "panels/PanelKit.h"

namespace panels {

void PlayerLevelPanel::Start() {
    OnDown(btn_Get.get(), this, [this] { ClickGet(); });
    OnDown(btn_Ad.get(), this, [this] { ClickDouble(); });
    events_.Add(ComEventTypeEnum::PlayerLevelUpAdDouble, this, &PlayerLevelPanel::DoubleCallBack);
}

void PlayerLevelPanel::OnEnter() {
    PanelBase::OnEnter();
    // Looked up on the first entry only; texts already assigned are kept, and the others are
    // searched for by child name.
    if (!found_) {
        found_ = true;
        if (ComposeGameController* c = ComposeGameController::Instance())
            PlayerLevelData = c->PlayerLevelData;
        if (!text_Gold) text_Gold = TextAt(coinsAward.get(), "CoinsText");
        if (!text_Diamond) text_Diamond = TextAt(diamondAward.get(), "DiamondText");
        if (!text_Space) text_Space = TextAt(spaceAward.get(), "SpaceText");
    }
    SetData();
    effects.Play(this, 0.5f, 1.0f);
    Sound(AudioType::LevelUp);
    AdButtonShown("人物升级双倍", "多倍奖励");
}

void PlayerLevelPanel::SetData() {
    const int level = SaveDataCom::Instance().PlayerLevel;
    SetText(text_Level.get(), "Lv." + std::to_string(level));
    // Used when the table is missing or has no row for this level, so row is never null below.
    static const CompoundInterface::PlayerLevelInfo kNoRow{};
    const CompoundInterface::PlayerLevelInfo* row = &kNoRow;
    if (PlayerLevelData)
        for (const auto& r : PlayerLevelData->playerLevelDatas)
            if (r.playerLevel == level) {
                row = &r;
                break;
            }
    // Switched off and on again, so each text plays its appearance anew.
    auto restart = [](eng::Text* t, const std::string& s) {
        if (!t) return;
        t->set_text(s);
        t->gameObject()->SetActive(false);
        t->gameObject()->SetActive(true);
    };
    restart(text_Gold.get(), "+" + row->levelUpReward);
    restart(text_Diamond.get(), "+" + std::to_string(row->rewardDiamond));
    SetText(text_Space.get(), "+1");
    // Level 9 still gets a space, level 10 gets coins instead. The space is granted here, as the
    // panel is shown and not when Get is pressed, so each extra call to SetData would grant
    // another.
    if (level < kLastSpaceLevel) {
        ComEventCenter::Broadcast(ComEventTypeEnum::AddSpace);
        Shown(coinsAward.get(), false);
        const bool diamonds = row->rewardDiamond != 0;
        Shown(diamondAward.get(), diamonds);
        // Without diamonds there is nothing to double at these levels, so the advert button is
        // hidden and the space award moves from x -139 to the centre.
        Shown(btn_Ad.get(), diamonds);
        Shown(spaceAward.get(), true);
        if (eng::GameObject* space = spaceAward.get()) {
            eng::Vec3 p = space->transform()->localPosition();
            space->transform()->set_localPosition({diamonds ? -139.0f : 0.0f, p.y, 0});
        }
        // Clears the amount of an earlier opening, so Pay skips its coin part.
        coins = 0;
    } else {
        Shown(spaceAward.get(), false);
        Shown(diamondAward.get(), true);
        Shown(coinsAward.get(), true);
        Shown(btn_Ad.get(), true);
        // An empty reward text counts as 0 and isn't parsed.
        coins = row->levelUpReward.empty() ? 0 : ComposeGameController::GetDouble(row->levelUpReward);
    }
    Shown(btn_Get.get(), true);
    diamondNum = row->rewardDiamond;
}

void PlayerLevelPanel::ClickGet() {
    Pay(1);
    Sound(AudioType::Medal);
    if (fen::LogServerManager* logs = Logs()) logs->LogLevelUpGet();
}

// Nothing is paid here; DoubleCallBack pays when the event arrives.
void PlayerLevelPanel::ClickDouble() { AskVideo(kVideoCode); }

void PlayerLevelPanel::DoubleCallBack() { Pay(2); }

// The coin award shown from level 10 is paid with the diamonds, and doubled with them;
// the diamonds' fly-in is the only one.
void PlayerLevelPanel::Pay(int times) {
    // The panel closes before the controller is checked, so it goes away even when there is nobody
    // to credit.
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel();
    ComposeGameController* c = ComposeGameController::Instance();
    if (!c) return;
    // A row of 5 diamonds pays 5 for Get and 10 after the video.
    const int diamonds = times * diamondNum;
    c->AddDiamond(diamonds);
    // The balance is read after AddDiamond, so the record carries what the player holds once paid.
    CoinsRecord(true, "宝石", "人物升级奖励", diamonds, SaveDataCom::Instance().DiamondNum);
    if (coins > 0) {
        const double amount = times * coins;
        c->AddCoins(amount);
        // Amounts are doubles that can pass the int range; Whole caps them for the record, while
        // the credit above keeps the full value.
        CoinsRecord(true, "金币", "人物升级奖励", Whole(amount), Whole(SaveDataCom::Instance().CoinsNum));
        if (eng::Text* label = c->GoldAddText.get()) {
            label->set_text("+" + ComposeGameController::GetString(amount));
            label->gameObject()->SetActive(true);
        }
    }
}

// Stops the effect timers, so none switches on an effect after the panel is left.
void PlayerLevelPanel::OnExit() {
    PanelBase::OnExit();
    effects.Stop();
}

}  // namespace panels

#include "battle/UIManager.h"

#include <algorithm>
#include <cmath>

#include "battle/SpawnManager.h"
#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/AudioType.h"
#include "foundation/ComAudio.h"
#include "foundation/ComPanelType.h"
#include "foundation/GameManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "services/LogServerManager.h"

void PlayerDamageAnim::PlayDamagedEffect(float r, float g, float b, float a) {
    ++played;
    alpha_ = a;
    if (auto* img = gameObject()->GetComponent<eng::Graphic>()) img->set_color({r, g, b, a});
}

void PlayerDamageAnim::Update() {
    if (alpha_ <= 0) return;
    alpha_ = std::max(0.0f, alpha_ - eng::Time::deltaTime() * 2);
    if (auto* img = gameObject()->GetComponent<eng::Graphic>()) {
        eng::Color c = img->color();
        c.a = alpha_;
        img->set_color(c);
    }
}

void UIManager::Awake() {
    eng::Single<UIManager>::Set(this);
    PanelManager::BattlePanelList = []() -> const PanelManager::TemplateList* {
        UIManager* ui = UIManager::GetInstance();
        return ui ? &ui->PanelList : nullptr;
    };
    // The stack starts empty in every battle (the last scene's panels are gone).
    MonoSingleton<PanelManager>::Instance()->ClearAll();
}

void UIManager::OnDestroy() { eng::Single<UIManager>::Release(this); }

void UIManager::Update() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (gm->PlayerHp() > 0) dead_ = false;  // a revive restored the health
    if (HpText) HpText->set_text(std::to_string(static_cast<int>(std::ceil(gm->PlayerHp()))));
}

void UIManager::SetPlayerBlood(float damage) {
    GameManager* gm = GameManager::Instance();
    if (!gm || dead_) return;
    gm->set_PlayerHp(std::max(0.0f, gm->PlayerHp() - damage));
    if (gm->PlayerHp() > 0) return;
    dead_ = true;
    SpawnManager* driver = SpawnManager::instance();
    if (driver && !driver->isWuJin && fen::LogServerManager::HasInstance())
        fen::LogServerManager::Instance().LogMissionPassEvent(
            std::to_string(SaveDataCom::Instance().NowLevel), 0);
    ClickSettleMentPanel();
}

void UIManager::ClickSettleMentPanel() {
    if (ComAudio* audio = ComAudio::instance()) audio->PlaySound(AudioType::Click);
    MonoSingleton<PanelManager>::Instance()->PushPanel(ComPanelType::SettleMentPanel);
}

void UIManager::HideJiLiBtn() {
    if (JiLiButtons) JiLiButtons->SetActive(false);
}

void UIManager::PauseGame() {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->IsVictory) return;
    MonoSingleton<PanelManager>::Instance()->PushPanel(ComPanelType::PausePanel);
}

void UIManager::Flash(float r, float g, float b, float a) {
    if (!DamagePanel) return;
    if (auto* anim = DamagePanel->GetComponent<PlayerDamageAnim>()) anim->PlayDamagedEffect(r, g, b, a);
}

#pragma once
// The battle HUD, as far as the level driver and the panels need it: the player's
// health (SetPlayerBlood, with the death hand-over to the result panel), the shield
// flag, the damage flash, the parents of the enemies' arrows, the endless timer and
// diamond objects, the skill buttons, the pause button and the battle's panel list.
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Single.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

// The full-screen flash played after every blow the player takes.
class PlayerDamageAnim : public eng::Component {
public:
    void PlayDamagedEffect(float r, float g, float b, float a);
    void Update() override;
    int played = 0;

private:
    float alpha_ = 0;
};

class UIManager : public eng::Component {
public:
    static UIManager* GetInstance() { return eng::Single<UIManager>::Get(); }
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // One blow: the health falls by `damage` (never below 0); reaching 0 hands the
    // battle to the result panel once (again after a revive restored the health).
    void SetPlayerBlood(float damage);
    // Plays the click and opens the result panel.
    void ClickSettleMentPanel();
    void HideJiLiBtn();
    // The pause button: no pause once the battle is won.
    void PauseGame();
    // The shared damage flash (on DamagePanel), when the scene has one.
    void Flash(float r, float g, float b, float a);

    bool isDefense = false;
    bool isClickJiLi = false;
    bool isAutoFire = false;
    eng::Handle<eng::GameObject> DamagePanel, Player, ArrowPool, EndlessTimeObj, DiamandObj, JiLiButtons;
    eng::Handle<eng::Text> HpText;
    std::vector<std::string> PanelList;

private:
    bool dead_ = false;
};

#pragma once
// The reward fly-in and the prize banner of the merge screen.
//
// RewardPanel: coin or diamond icons burst from the panel's centre and fly one after
// another into the HUD's counter. Diamonds are credited here, icon by icon as each
// flight ends; coins were credited by the granter and the icons only refresh the
// counter. Every run of the fly-in owns its icons and its amounts, so a second grant
// while one runs flies alongside it and both credit in full. What a run still owes is
// credited at once when it is cut short: the panel destroyed with its scene, focus lost
// or the app quitting (before the save driver writes), or a caller asking for it.
//
// RewardTipsPanel: the prize of the lucky wheel or the air drop on two sliding stripes
// for about two seconds; then it closes itself.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/PanelBase.h"

namespace panels {

class RewardPanel : public PanelBase {
public:
    static constexpr int kExecutionOrder = -400;  // focus and quit before the save driver

    eng::Handle<eng::GameObject> Coins;    // the coin icon, template of the flying coins
    eng::Handle<eng::GameObject> Diamond;  // the diamond icon
    std::string CoinsIconTemplate = "Panels/Items/FlyCoin";
    std::string DiamondIconTemplate = "Panels/Items/FlyDiamond";
    eng::Handle<eng::GameObject> image;  // Coins or Diamond of the latest run

    // One fly-in, from its burst to its pop.
    struct Run {
        bool coins = false;
        int perIcon = 0;
        int remainder = 0;
        int icons = 0;
        int arrived = 0;
        int owed = 0;  // diamonds not yet credited
        bool alreadyCredited = false;
        bool done = false;  // the routine has ended
        std::vector<eng::Handle<eng::GameObject>> FlyPool;
    };
    // Runs still flying, oldest first.
    const std::vector<std::shared_ptr<Run>>& runs() const { return runs_; }
    // Diamonds the running fly-ins still owe.
    int Owed() const;
    // Credits at once what every running fly-in still owes; its icons add nothing further.
    void CreditOwed(const char* why);
    // Every live fly-in panel does so (purchase grants, the HUD's own focus handling).
    static void CreditAllOwed(const char* why);
    // The next diamond fly-in shows an amount that is already on the record.
    static void ShowCreditedDiamonds(int d);

    void Awake() override;
    void OnEnter() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focus) override;
    void OnApplicationQuit() override;

private:
    eng::Routine Fly(std::shared_ptr<Run> run);
    eng::Routine waitToFly(std::shared_ptr<Run> run);
    void Arrive(const std::shared_ptr<Run>& run);
    void Finish(const std::shared_ptr<Run>& run);
    std::vector<std::shared_ptr<Run>> runs_;
    static bool& nextAlreadyCredited();
};

class RewardTipsPanel : public PanelBase {
public:
    eng::Handle<eng::GameObject> HuangTiao1, HuangTiao2;
    eng::Handle<eng::Image> rewardImage;
    eng::Handle<eng::Text> rewardText;
    bool isShow = false;
    float m_offset = 0;
    float m_speed = 0.3f;

    void Start() override;
    void Update() override;
    void OnEnter() override;
    void OnExit() override;
};

}  // namespace panels

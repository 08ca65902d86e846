#pragma once
// The two daily-reward panels of the merge screen.
//
// SignInPanel: a seven-day diamond sign-in, one claim per calendar day, doubled by a
// rewarded advert (placement 1). Missed days do not break the cycle; after the seventh
// claim it starts again at day 1 (at the panel's next set-up).
//
// DailyADPanel: a ladder of advert gifts (placement 16), taken strictly in order, one
// advert each; the merge controller starts it again on the first merge-scene start of
// a new day.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "foundation/EventRegistrations.h"
#include "foundation/MergeTables.h"
#include "foundation/PanelBase.h"

namespace panels {

class SignInPanel : public PanelBase {
public:
    eng::Handle<eng::GameObject> btn_Close, btn_SignIn, btn_Double;
    eng::Handle<eng::Text> text_Welcome;
    eng::Handle<eng::GameObject> SignInPool;
    std::vector<eng::Handle<eng::Transform>> SignInItem;
    std::shared_ptr<const CompoundInterface::SignInPool> signinpool;
    bool CanSignIn = false;

    void Start() override;
    void OnEnter() override;

    void TotalInit();
    void ComputeTime();
    void SignIn();
    void Double();
    void CallBack();
    void Close();

private:
    void Claim(int factor);
    void Init(eng::GameObject* slot, int id);
    void Mark(int id, const char* child, bool on);
    EventRegistrations events_;
};

class DailyADPanel : public PanelBase {
public:
    enum class eDailyAdRewardType { Gun = 0, Gold = 1, Diamond = 2 };
    using OnInitCompleted = std::function<void(eng::GameObject* go, int totalCount, int index, bool isNew)>;

    static int _AdIndex;

    eng::Handle<eng::GameObject> btn_Close;
    eng::Handle<eng::GameObject> _btnAd, _btnGray;
    std::shared_ptr<eng::Sprite> _SpriteGold, _SpriteDiamond;
    eng::Handle<eng::GameObject> _Grid;
    std::string RowTemplate = "Panels/Items/DailyADItem";  // what a missing row is made from
    std::shared_ptr<const CompoundInterface::DailyADPool> dailyADPool;

    void Awake() override;
    void Start() override;
    void OnEnter() override;

    void InitGrid();
    void FillGrid(eng::GameObject* parent, int count, const OnInitCompleted& init);
    void InitAdItem(eng::GameObject* go, int totalCount, int index, bool isNew);
    void OnAdClick(eng::GameObject* button);
    void TryPlayAd();
    void DailyGiftReward();
    void Close();

private:
    eng::Routine waitToSetPos();
    EventRegistrations events_;
};

}  // namespace panels

#pragma once
// The pet panels of the merge screen: PetRewardPanel, the three-day pet sign-in (three
// sign-ins on consecutive days unlock the sign-in wolf for battle, a missed day starts
// the count again), and PetBuyRewardPanel, the special pet sold as "lava_hound_package".
// Both show the wolf; once the pet is the player's it plays "Get" and walks to its show
// place while the three level-up sparkles come on one after another.
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "foundation/EventRegistrations.h"
#include "foundation/PanelBase.h"

namespace panels {

class PetShowPanel : public PanelBase {
public:
    static constexpr float PET_SHOW_GET_POS_MOVE_SPEED = 1.2f;
    static constexpr float kArrive = 10;

    eng::Handle<eng::GameObject> btn_Close, btn_Ok;
    eng::Handle<eng::Animator> Anim_Pet_Wolf;
    // The level-up sparkles over the board, switched on at 0, 0.5 and 1 s of the show.
    eng::Handle<eng::GameObject> PlayerLevelUpParticle1, PlayerLevelUpParticle2, PlayerLevelUpParticle3;
    eng::TweenHandle t1, t2;
    float temp = 0, temp1 = 0;
    eng::RoutineHandle moveImm;

    void OnExit() override;
    void Close();

protected:
    // Makes the show wolf a model that only plays animations.
    void PrepareWolf();
    void ShowGet(float getSeconds, eng::Vec3 target, bool restartFirstParticle);
    eng::Routine MoveToNewPostion(float getSeconds, eng::Vec3 target);
};

class PetRewardPanel : public PetShowPanel {
public:
    static constexpr int PET_UNLOCK_LEVEL = 0;
    static constexpr float kGetSeconds = 3.55f;
    static constexpr eng::Vec3 kShowPos{30, -30, 530};

    eng::Handle<eng::GameObject> Group_Day_1, Group_Day_2, Group_Day_3;
    eng::Handle<eng::Text> Txt_SignHint, Txt_GetHint, Txt_SignedHint;
    eng::Handle<eng::GameObject> Mask_day_1, Mask_day_2, Mask_day_3;

    void Start() override;
    void ShowUI();
    void SignOn();
};

class PetBuyRewardPanel : public PetShowPanel {
public:
    static constexpr float kGetSeconds = 3.32f;
    static constexpr eng::Vec3 kShowPos{16, -73, 550};
    static constexpr const char* kProduct = "lava_hound_package";

    eng::Handle<eng::GameObject> btn_Buy, Group_Buy, Group_Get;

    void Start() override;
    void OnEnter() override;
    void ShowUI();
    void Buy();
    void BuyCallBack();

private:
    void Prepare();
    bool prepared_ = false;
    bool waiting_ = false;
    EventRegistrations events_;
};

}  // namespace panels

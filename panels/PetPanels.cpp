/*
 * Runs the two pet panels on a shared base that owns the wolf, its walk and the sparkle timers.
 * Each panel wires its buttons and calls PrepareWolf, then its ShowUI reads the save and calls
 * ShowGet once the pet is earned or bought. ShowGet starts one coroutine and two timers side by
 * side, and OnExit ends them and clears their state. The sign-in panel changes the save itself,
 * while the purchase panel waits for an event and then reads the save again.
 */
#include "panels/PetPanels.h"

#include <glm/geometric.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "foundation/ComAudio.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/ComposeUIManager.h"
#include "panels/GuideRules.h"
#include "panels/PanelKit.h"
#include "services/IAPManager.h"

namespace panels {

// ---------------------------------------------------------------- the wolf show

void PetShowPanel::Close() {
    Sound(AudioType::Click);
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel(false);
}

void PetShowPanel::PrepareWolf() {
    eng::Animator* anim = Anim_Pet_Wolf.get();
    if (!anim) return;
    eng::GameObject* wolf = anim->gameObject();
    // A kinematic body isn't moved by gravity or collisions, so the walk alone sets the wolf's
    // position.
    if (auto* body = wolf->GetComponent<eng::Rigidbody>()) body->set_isKinematic(true);
    wolf->SetActive(true);
}

// Starts the walk and the sparkles together. The handle is kept in moveImm so that OnExit can stop
// a walk still under way.
void PetShowPanel::ShowGet(float getSeconds, eng::Vec3 target, bool restartFirstParticle) {
    moveImm = StartCoroutine(MoveToNewPostion(getSeconds, target), "MoveToNewPostion");
    // Switching off first makes the next line a real change, which restarts a sparkle that was
    // already on.
    if (restartFirstParticle) Shown(PlayerLevelUpParticle1.get(), false);
    Shown(PlayerLevelUpParticle1.get(), true);
    // Timers from an earlier call are dropped, so they can't switch on a sparkle ahead of the new
    // ones.
    t1.Kill();
    t2.Kill();
    // The tweened value itself isn't displayed; the tween serves as a half-second delay, tied to
    // this panel by SetLink.
    t1 = eng::tween::To([this] { return temp; }, [this](float v) { temp = v; }, 1.0f, 0.5f)
             .SetLink(this)
             .OnComplete([this] { Shown(PlayerLevelUpParticle2.get(), true); });
    t2 = eng::tween::To([this] { return temp1; }, [this](float v) { temp1 = v; }, 1.0f, 1.0f)
             .SetLink(this)
             .OnComplete([this] { Shown(PlayerLevelUpParticle3.get(), true); });
}

eng::Routine PetShowPanel::MoveToNewPostion(float getSeconds, eng::Vec3 target) {
    eng::Animator* anim = Anim_Pet_Wolf.get();
    if (!anim) co_return;
    if (ComAudio* audio = ComAudio::instance())
        if (auto* source = anim->gameObject()->GetComponent<eng::AudioSource>())
            audio->PlaySound(AudioType::WolfGet, source);
    co_await eng::WaitForSeconds(0.2f);
    // The handle is read again after each wait, because the wolf may have been destroyed while the
    // coroutine was suspended.
    if ((anim = Anim_Pet_Wolf.get())) anim->SetTrigger("Get");
    // Gives the "Get" animation its time before the walk begins: 3.55 s for the sign-in wolf, 3.32
    // s for the bought pet.
    co_await eng::WaitForSeconds(getSeconds);
    // The target and the stop distance are local to the wolf's parent, the step is in
    // world units; the template keeps that parent unrotated at scale 1, so they agree.
    while ((anim = Anim_Pet_Wolf.get())) {
        eng::Transform* t = anim->transform();
        const eng::Vec3 local = t->localPosition();
        // Within 10 units the wolf is set exactly on the target. This also keeps normalize from
        // getting a zero vector when it already stands there.
        if (glm::distance(local, target) < kArrive) {
            t->set_localPosition(target);
            break;
        }
        // Scaled by the frame time, so the speed is 1.2 units a second at any frame rate, about
        // 0.02 units a frame at 60 frames a second.
        t->set_position(t->position() + glm::normalize(target - local) * PET_SHOW_GET_POS_MOVE_SPEED *
                                            eng::Time::deltaTime());
        co_await eng::NextFrame();
    }
    moveImm.reset();
}

// Returns the show to its starting state, so the next opening begins with the sparkles off and
// both timer values at 0.
void PetShowPanel::OnExit() {
    PanelBase::OnExit();
    Shown(PlayerLevelUpParticle1.get(), false);
    Shown(PlayerLevelUpParticle2.get(), false);
    Shown(PlayerLevelUpParticle3.get(), false);
    t1.Kill();
    t2.Kill();
    temp = 0;
    temp1 = 0;
    if (eng::IsRunning(moveImm)) StopCoroutine(moveImm);
    moveImm.reset();
}

// ---------------------------------------------------------------- pet sign-in

void PetRewardPanel::Start() {
    OnDown(btn_Close.get(), this, [this] { Close(); });
    OnDown(btn_Ok.get(), this, [this] { Close(); });
    PrepareWolf();
    SaveDataCom& save = SaveDataCom::Instance();
    // Must come before SignOn, which overwrites LastSignWolfDay with the present time and would
    // hide a missed day.
    if (PetRunBroken(save.LastSignWolfDay, eng::WallClock::Now())) {
        save.ResetSignPet();
        eng::Log::Error("reset sign pet wolf");
    }
    ShowUI();
    SignOn();
}

// Adds a day on each call without comparing dates. The date is written before ShowUI, so the panel
// then counts today as signed.
void PetRewardPanel::SignOn() {
    SaveDataCom& save = SaveDataCom::Instance();
    save.LastSignWolfDay = eng::WallClock::Now();
    save.SignPetWolfDay += 1;
    ShowUI();
}

void PetRewardPanel::ShowUI() {
    const SaveDataCom& save = SaveDataCom::Instance();
    const int n = save.SignPetWolfDay;
    const bool signedToday = SameDate(save.LastSignWolfDay, eng::WallClock::Now());
    eng::GameObject* groups[] = {Group_Day_1.get(), Group_Day_2.get(), Group_Day_3.get()};
    eng::GameObject* masks[] = {Mask_day_1.get(), Mask_day_2.get(), Mask_day_3.get()};
    for (int k = 1; k <= 3; ++k) {
        const PetDayMark mark = PetDay(k, n, signedToday);
        // A missing day group is skipped together with its two markers; its mask is still set
        // below.
        if (eng::GameObject* g = groups[k - 1]) {
            Shown(g->Find("Signed"), mark.signedDay);
            Shown(g->Find("cur"), mark.current);
        }
        Shown(masks[k - 1], mark.masked);
    }
    auto show = [](const eng::Handle<eng::Text>& t, bool on) {
        if (t) t->gameObject()->SetActive(on);
    };
    // From the third sign-in on, the wolf show replaces the sign-in hints. Before that the signed
    // hint appears only when today's sign-in is stored.
    if (n >= 3) {
        show(Txt_GetHint, true);
        show(Txt_SignHint, false);
        show(Txt_SignedHint, false);
        ShowGet(kGetSeconds, kShowPos, false);
    } else {
        show(Txt_GetHint, false);
        show(Txt_SignHint, true);
        show(Txt_SignedHint, signedToday);
    }
}

// ---------------------------------------------------------------- special pet

void PetBuyRewardPanel::Prepare() {
    // Start and OnEnter both call this, so whichever runs first does the setup. The flag stops the
    // buttons from being wired twice, which would run each action twice per press.
    if (prepared_) return;
    prepared_ = true;
    OnDown(btn_Close.get(), this, [this] { Close(); });
    OnDown(btn_Ok.get(), this, [this] { Close(); });
    OnDown(btn_Buy.get(), this, [this] { Buy(); });
    PrepareWolf();
}

void PetBuyRewardPanel::Start() { Prepare(); }

void PetBuyRewardPanel::OnEnter() {
    PanelBase::OnEnter();
    Prepare();
    // Comes on whether or not the pet is owned, which is why ShowUI asks ShowGet to restart it.
    Shown(PlayerLevelUpParticle1.get(), true);
    ShowUI();
}

void PetBuyRewardPanel::ShowUI() {
    if (SaveDataCom::Instance().SpPetLavaNound == 1) {
        Shown(Group_Get.get(), true);
        Shown(Group_Buy.get(), false);
        ShowGet(kGetSeconds, kShowPos, true);
    } else {
        Shown(Group_Get.get(), false);
        Shown(Group_Buy.get(), true);
    }
}

void PetBuyRewardPanel::Buy() {
    // Listens before the request goes out, so that even an immediate answer is heard. The flag
    // keeps repeated presses from adding the listener again.
    if (!waiting_) {
        events_.Add(ComEventTypeEnum::IAP_Reward_Lava_Hound, this, &PetBuyRewardPanel::BuyCallBack);
        waiting_ = true;
    }
    // A purchase hook, when set, takes the place of the store service. With neither present the
    // request is only logged and the listener stays registered.
    if (ComposeUIManager::BuyProductHook())
        ComposeUIManager::BuyProductHook()(kProduct);
    else if (fen::IAPManager* store = fen::IAPManager::Instance())
        store->BuyProductID(kProduct);
    else
        eng::Log::Info("store: no store is running; lava_hound_package not bought");
}

// ShowUI reads ownership from the save, so the save must hold the purchase before this event is
// sent. Afterwards the listener is removed, and the next Buy adds it again.
void PetBuyRewardPanel::BuyCallBack() {
    ShowUI();
    if (waiting_) {
        waiting_ = false;
        events_.Remove(ComEventTypeEnum::IAP_Reward_Lava_Hound, this, &PetBuyRewardPanel::BuyCallBack);
    }
}

}  // namespace panels

/*
 * Plays the reward fly-in and the sliding prize banner. A caller puts the amount and kind of
 * reward into ComposeGameController and pushes the panel; OnEnter copies them into a Run, Fly
 * spawns the icons, waitToFly sends them to the counter, and Arrive books one share per icon. The
 * list runs_ ties this together: CreditOwed can empty the debts in it at any moment, and Finish
 * removes runs that are over. The banner reads lastReward instead, slides its parts in and pops
 * itself through a tween.
 */
#include "panels/RewardPanel.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "foundation/ComAudio.h"
#include "foundation/ComEventCenter.h"
#include "foundation/CompoundInterfaceObjectPool.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/ComposeGameController.h"
#include "panels/Effects.h"
#include "panels/PanelKit.h"
#include "panels/PanelRules.h"
#include "services/Saturate.h"

namespace panels {

namespace {
// The sum is formed in double, where two ints cannot overflow, and only then narrowed. The
// broadcast follows the write so that listeners read the new balance.
void Credit(int amount) {
    SaveDataCom& save = SaveDataCom::Instance();
    save.DiamondNum = fen::SaturatingInt32(static_cast<double>(save.DiamondNum) + amount);
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshDiamond);
}
}  // namespace

// Carries one bit from ShowCreditedDiamonds to OnEnter, which takes no arguments. It is true only
// during that PushPanel call, so OnEnter has to run before PushPanel returns.
bool& RewardPanel::nextAlreadyCredited() {
    static bool flag = false;
    return flag;
}

void RewardPanel::ShowCreditedDiamonds(int d) {
    ComposeGameController* c = ComposeGameController::Instance();
    PanelManager* pm = PanelManager::Instance();
    if (!c || !pm || d <= 0) return;
    c->DiamondRealCount = d;
    c->AddDiamondCount = std::min(d, 10);
    // OnEnter takes the coin branch when this is 1, so a value left by an earlier coin reward
    // would show the wrong icons.
    c->isCoins = 0;
    nextAlreadyCredited() = true;
    pm->PushPanel(ComPanelType::RewardPanel);
    nextAlreadyCredited() = false;
}

void RewardPanel::Awake() {
    // Made with the scene's first grant, at scale 0 until it opens.
    transform()->set_localScale({0, 0, 0});
}

// Coin runs and already credited runs add 0 here, because their debt is never set above zero.
int RewardPanel::Owed() const {
    int owed = 0;
    for (const auto& run : runs_) owed += run->owed;
    return owed;
}

// Each debt is set to zero as it is summed, so an icon that lands later finds nothing left to pay
// and no diamond is counted twice. The icons themselves keep flying.
void RewardPanel::CreditOwed(const char* why) {
    int owed = 0;
    for (auto& run : runs_) {
        owed += run->owed;
        run->owed = 0;
    }
    // Makes repeated calls harmless: a focus loss followed by a quit logs and broadcasts once,
    // unless a new run has started in between.
    if (owed <= 0) return;
    eng::Log::Info(std::string("reward fly-in cut short (") + why + "): " + std::to_string(owed) +
                   " diamonds credited at once");
    Credit(owed);
}

void RewardPanel::CreditAllOwed(const char* why) {
    PanelManager* pm = PanelManager::Instance();
    if (!pm) return;
    // The cast also yields null when GetUI returns null or a panel of another type, and then
    // nothing is owed.
    if (auto* panel = dynamic_cast<RewardPanel*>(pm->GetUI(ComPanelType::RewardPanel)))
        panel->CreditOwed(why);
}

void RewardPanel::OnDestroy() { CreditOwed("the panel closed with its scene"); }

void RewardPanel::OnApplicationFocus(bool focus) {
    if (!focus) CreditOwed("focus lost");
}

void RewardPanel::OnApplicationQuit() { CreditOwed("quit"); }

void RewardPanel::OnEnter() {
    transform()->set_localScale({1, 1, 1});
    auto run = std::make_shared<Run>();
    // Copied into the run because the shared flag is cleared again as soon as the push returns.
    run->alreadyCredited = nextAlreadyCredited();
    ComposeGameController* c = ComposeGameController::Instance();
    run->coins = c && c->isCoins == 1;
    if (run->coins) {
        run->icons = 10;
    } else {
        const int d = c ? c->DiamondRealCount : 0;
        FlySplit split = SplitDiamonds(d);
        run->icons = c ? std::min(c->AddDiamondCount, split.icons) : 0;
        run->perIcon = split.perIcon;
        run->remainder = split.remainder;
        // A run that is already credited starts with no debt, so its icons fly for show only. The
        // lower bound of 0 also keeps the range in Arrive's clamp valid.
        run->owed = run->alreadyCredited ? 0 : std::max(d, 0);
        if (c && c->DiamondAddText) {
            c->DiamondAddText->set_text("+" + std::to_string(d));
            c->DiamondAddText->gameObject()->SetActive(true);
        }
        if (d > 10) eng::Log::Error("diamond" + std::to_string(split.perIcon));
    }
    // The run joins the list before its routine starts, so Owed and CreditOwed see the whole debt
    // from the outset.
    runs_.push_back(run);
    StartCoroutine(Fly(run));
}

// Takes the shared pointer by value, so the routine keeps its run alive across every wait.
eng::Routine RewardPanel::Fly(std::shared_ptr<Run> run) {
    eng::GameObject* img = run->coins ? Coins.get() : Diamond.get();
    image = eng::Handle<eng::GameObject>(img);
    const std::string key = run->coins ? "金币物体" : "钻石物体";
    const std::string& iconTemplate = run->coins ? CoinsIconTemplate : DiamondIconTemplate;
    for (int i = 0; i < run->icons; ++i) {
        auto* pool = CompoundInterface::ObjectPool::Instance();
        eng::GameObject* copy = nullptr;
        if (pool && img)
            copy = pool->CreateObject(key, iconTemplate,
                                      img->parent() ? img->parent()->transform() : transform(), 0);
        if (copy) {
            // Each copy starts on the template's own position and scatters by up to 150 units on
            // either axis, which makes the burst.
            eng::Vec3 at = img->transform()->localPosition();
            copy->transform()->set_localPosition(at);
            const float x = static_cast<float>(eng::Random::Range(-150, 150));
            const float y = static_cast<float>(eng::Random::Range(-150, 150));
            eng::tween::MoveLocal(copy->transform(), at + eng::Vec3(x, y, 0), 0.2f);
            copy->transform()->set_localScale({1, 1, 1});
            copy->SetActive(true);
        }
        // A failed copy is stored too. waitToFly makes one arrival per entry, so leaving it out
        // would lose that icon's share.
        run->FlyPool.emplace_back(copy);
        co_await eng::WaitForSeconds(0.04f);
    }
    co_await waitToFly(run);
}

eng::Routine RewardPanel::waitToFly(std::shared_ptr<Run> run) {
    co_await eng::WaitForSeconds(0.1f);
    ComposeGameController* c = ComposeGameController::Instance();
    eng::Transform* dest = c ? (run->coins ? c->coinsImage.get() : c->diamondImage.get()) : nullptr;
    // The panel may be gone when a flight ends, so the callback tests this handle before it calls
    // Arrive.
    eng::Handle<RewardPanel> self(this);
    for (auto& icon : run->FlyPool) {
        eng::GameObject* go = icon.get();
        if (go && dest) {
            eng::tween::Move(go->transform(), dest->position(), 0.5f)
                .SetEase(eng::Ease::InQuart)
                .OnComplete([self, run] {
                    if (self) self->Arrive(run);
                });
        } else {
            // Nothing to fly (an icon gone, or no counter): the share still arrives.
            Arrive(run);
        }
        co_await eng::WaitForSeconds(0.06f);
    }
    // Waits about 25 frames' worth of time at the current frame rate. At 60 frames a second that
    // is 0.42 s, and with the 0.06 s above it comes to 0.48 s, slightly less than the 0.5 s
    // flight, so the last share can arrive after this routine has finished.
    co_await eng::WaitForSeconds(25 * eng::Time::deltaTime());
    for (auto& icon : run->FlyPool)
        if (eng::GameObject* go = icon.get()) go->SetActive(false);
    run->FlyPool.clear();
    if (c && dest) {
        const std::string& particle = run->coins ? c->CoinsParticle : c->DiamondParticle;
        if (!particle.empty()) c->CloneParToPlay(run->coins ? "金币" : "钻石", particle, 2, dest->position());
    }
    // Has to precede the label check: the run may stay in runs_ until its last icon lands, and
    // without its done mark it would count itself as a diamond run still showing.
    Finish(run);
    // The "+" label goes with the last diamond run that showed it.
    const bool diamondsLeft =
        std::any_of(runs_.begin(), runs_.end(), [](const auto& r) { return !r->coins && !r->done; });
    if (c && c->DiamondAddText && !run->coins && !diamondsLeft)
        c->DiamondAddText->gameObject()->SetActive(false);
    // One pop for each run, matching the one OnEnter that began it.
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel(false);
}

// The last icon also brings the remainder. With 23 diamonds split into 10 icons of 2 and a
// remainder of 3, nine arrivals pay 18 and the tenth pays 5. The clamp to the open debt turns the
// amount into 0 once CreditOwed has paid it.
void RewardPanel::Arrive(const std::shared_ptr<Run>& run) {
    run->arrived += 1;
    if (run->coins) {
        ComEventCenter::Broadcast(ComEventTypeEnum::FreshCoins);
    } else {
        int amount = run->perIcon + (run->arrived == run->icons ? run->remainder : 0);
        amount = std::clamp(amount, 0, run->owed);
        run->owed -= amount;
        Credit(amount);
    }
    // Null means sweep only: this arrival may be the last thing a finished run was waiting for.
    Finish(nullptr);
}

// Called from both ends of a run, since either the routine or the last arrival can come last.
// Erasing drops only the list's reference; callers hold their own shared pointer.
void RewardPanel::Finish(const std::shared_ptr<Run>& run) {
    if (run) run->done = true;
    // A run is over once its routine has ended and every share has arrived.
    std::erase_if(runs_, [](const std::shared_ptr<Run>& r) { return r->done && r->arrived >= r->icons; });
}

// ---------------------------------------------------------------- banner

void RewardTipsPanel::Start() {
    // Each stripe carries its own scrolling pattern (the per-panel copies of one
    // material); Update moves them by the offset.
}

// The offset falls by m_speed per second and is not reset on opening, so the pattern continues
// from where it stopped.
void RewardTipsPanel::Update() {
    if (!isShow) return;
    m_offset -= m_speed * eng::Time::deltaTime();
    // The two stripes scroll in opposite directions.
    if (HuangTiao1)
        if (auto* s = HuangTiao1->GetComponent<ScrollingStripe>()) s->offset = m_offset;
    if (HuangTiao2)
        if (auto* s = HuangTiao2->GetComponent<ScrollingStripe>()) s->offset = -m_offset;
}

// An invalid row is logged and gives an empty prize text, but the banner still plays and closes,
// so the panel cannot stay open for lack of data.
void RewardTipsPanel::OnEnter() {
    ComposeGameController* c = ComposeGameController::Instance();
    const int row = c ? c->lastReward : 0;
    std::string prize;
    if (c && c->LuckyWheelPool && row >= 0 &&
        row < static_cast<int>(c->LuckyWheelPool->luckyWheelDatas.size()))
        prize = c->LuckyWheelPool->luckyWheelDatas[row].prize;
    else
        eng::Log::Error("reward banner: no wheel row " + std::to_string(row));
    SetText(rewardText.get(), prize);
    if (eng::Image* img = rewardImage.get()) {
        if (c && row >= 0 && row < static_cast<int>(c->RewardIconList.size()))
            img->sprite = c->RewardIconList[row];
        img->SetNativeSize();
        const float h = img->sprite ? img->sprite->rect.height : 0;
        // Brings every icon to a height of 150: a sprite 300 high gets scale 0.5. A missing sprite
        // or a height of 0 keeps scale 1 and avoids the division.
        const float s = h > 0 ? 150.0f / h : 1.0f;
        img->transform()->set_localScale({s, s, s});
    }
    Sound(AudioType::LevelUp);
    transform()->set_localScale({1, 1, 1});
    // The closing tween flattens this parent to a Y scale of 0, so it must be restored on each
    // opening or the stripes stay invisible.
    eng::GameObject* stripes = HuangTiao1 ? HuangTiao1->parent() : nullptr;
    if (stripes) stripes->transform()->set_localScale({1, 1, 1});
    auto place = [](eng::GameObject* go, float x) -> eng::RectTransform* {
        auto* rt = go ? eng::ui::RectOf(go) : nullptr;
        if (rt) rt->set_anchoredPosition({x, 0});
        return rt;
    };
    // The start positions are set before the tweens are made, because after an earlier showing the
    // parts still rest at their end positions.
    auto* t1 = place(HuangTiao1.get(), -1080);
    auto* t2 = place(HuangTiao2.get(), 1080);
    auto* ti = place(rewardImage ? rewardImage->gameObject() : nullptr, 734);
    auto* tt = place(rewardText ? rewardText->gameObject() : nullptr, -903);
    isShow = true;
    if (t1) eng::tween::AnchorPosX(t1, 0, 0.2f);
    if (t2) eng::tween::AnchorPosX(t2, 0, 0.2f).SetDelay(0.1f);
    if (tt) eng::tween::AnchorPosX(tt, -178, 0.5f).SetEase(eng::Ease::OutExpo);
    if (ti) eng::tween::AnchorPosX(ti, 300, 0.5f).SetDelay(0.1f).SetEase(eng::Ease::OutExpo);
    eng::Handle<RewardTipsPanel> self(this);
    auto close = [self] {
        if (!self) return;
        if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel(false);
    };
    // Both branches close after 1.8 s: a 1.5 s delay plus 0.3 s of flattening, or an empty value
    // tween of the same length when there are no stripes to animate.
    if (stripes)
        eng::tween::ScaleY(stripes->transform(), 0, 0.3f)
            .SetDelay(1.5f)
            .SetEase(eng::Ease::InOutQuint)
            .OnComplete(close);
    else
        eng::tween::To([] { return 0.0f; }, [](float) {}, 1.0f, 1.8f).SetLink(this).OnComplete(close);
}

// Clearing isReward stops the wheel panel from opening this banner again for the same prize.
void RewardTipsPanel::OnExit() {
    transform()->set_localScale({0, 0, 0});
    if (ComposeGameController* c = ComposeGameController::Instance()) c->isReward = false;
    isShow = false;
}

}  // namespace panels

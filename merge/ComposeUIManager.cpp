/*
 * Drives the merge screen's HUD: it shows the counters, opens panels from buttons, slides the side
 * menu and flies the air-drop button. Broadcast events bound in RegisterEvents trigger the
 * refreshes, and the coin, diamond, income and speed handlers read their figures from SaveDataCom
 * at that moment. Buttons are bound from one table in WireButtons, and many of their handlers do
 * nothing until the tutorial is finished. The air drop runs in a cycle with the controller: its
 * broadcast starts the flight here, and closing the button restarts its countdown.
 */
#include "merge/ComposeUIManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/ComAudio.h"
#include "foundation/ComEventCenter.h"
#include "foundation/GameManager.h"
#include "foundation/LanguageManager.h"
#include "foundation/LoadSceneManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "foundation/TableLookup.h"
#include "foundation/UIEventListener.h"
#include "merge/ComposeGameController.h"
#include "merge/ComposeRules.h"
#include "merge/DisplayManager.h"
#include "services/IAPManager.h"
#include "services/LogServerManager.h"

using eng::GameObject;

namespace {

// Takes the null test off the callers, so a widget the scene leaves out is skipped instead of
// stopping a refresh halfway.
void SetShown(const eng::Handle<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
void SetText(const eng::Handle<eng::Text>& t, const std::string& s) {
    if (t) t->set_text(s);
}
bool TutorialDone() { return SaveDataCom::Instance().HaveComputeEnterGame; }
// Instance() returns a reference and so cannot say that there is no logger; asking HasInstance
// first gives callers a null they can test.
fen::LogServerManager* Logs() {
    return fen::LogServerManager::HasInstance() ? &fen::LogServerManager::Instance() : nullptr;
}

}  // namespace

// The lookup goes by scene path on each call and nothing is cached, so renaming or moving
// Canvas/Compose makes it return null. Callers have to test the result.
ComposeUIManager* ComposeUIManager::Find() {
    GameObject* go = GameObject::FindByPath("Canvas/Compose");
    return go ? go->GetComponent<ComposeUIManager>() : nullptr;
}

// Returns a reference so that outside code can assign the hook. The static is shared by the whole
// program, outlives any one HUD and stays empty until it is set.
std::function<void()>& ComposeUIManager::ShowInterstitialHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<void(const std::string&)>& ComposeUIManager::BuyProductHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

// The controller has to be registered before this runs. Otherwise an error is logged and the panel
// list and recycle image are not handed over, though the game is still marked as loaded.
void ComposeUIManager::Awake() {
    eng::Log::SetInfoEnabled(true);
    if (ComposeGameController* c = ComposeGameController::Instance()) {
        // A scene may give these to the controller itself; an empty one here takes nothing away.
        if (!PanelList.empty()) c->PanelList = PanelList;
        if (recyleButtonImage) c->recyleButtonImage = recyleButtonImage;
    } else {
        eng::Log::Error("merge HUD: no merge controller registered when the HUD was created");
    }
    if (GameManager* gm = GameManager::Instance()) gm->isLoaded = true;
}

void ComposeUIManager::Start() { FirstFrame(); }

void ComposeUIManager::OnDestroy() {
    // Unsubscribing comes first, so that broadcasts made during the rest of the teardown no longer
    // reach this HUD.
    events_.RemoveAll();
    // The dragon's diamonds are never lost to a scene change in the middle of the flight.
    if (dragonPending_) CreditDragonReward();
    DragonCredited();
}

void ComposeUIManager::PlayClick() {
    if (ComAudio* a = ComAudio::instance()) a->PlaySound(AudioType::Click);
}

void ComposeUIManager::OpenPanel(ComPanelType type) {
    if (PanelManager* pm = PanelManager::Instance()) pm->PushPanel(type, false);
}

void ComposeUIManager::Update() {
    // The two tickers are switched by their own flags, so either can run without the other and
    // neither costs anything while its flag is off.
    if (UpdateTimeText) StaminaTick();
    if (UpdateEndlessTimeText) EndlessTick();
}

void ComposeUIManager::OnApplicationFocus(bool focus) {
    if (!focus) {
        // Closing the app in the middle of the dragon's flight keeps its diamonds.
        if (dragonPending_) CreditDragonReward();
        DragonCredited();
        return;
    }
    eng::Log::Info("resettili");
    // Time may have passed without any frames while the app was in the background, so the stamina
    // is recounted on return instead of being left to the tick.
    StaminaRecount();
}

// ---------------------------------------------------------------- counters

void ComposeUIManager::FreshCoins() {
    SetText(text_Gold, ComposeGameController::GetString(SaveDataCom::Instance().CoinsNum));
    if (text_Gold) {
        eng::Transform* t = text_Gold->transform();
        // Ends a pulse still running from an earlier refresh, so that quick coin changes do not
        // stack tweens on one transform. The new pulse starts from whatever scale was reached and
        // still finishes at 1.
        eng::tween::Kill(t);
        eng::tween::Scale(t, vec12, 0.1f).SetEase(eng::Ease::OutQuad).OnComplete([t] {
            eng::tween::Scale(t, eng::Vec3(1, 1, 1), 0.08f).SetEase(eng::Ease::Linear);
        });
    }
    // Sent after every coin refresh, even when the label is missing, because what the player can
    // afford may have changed.
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshStoreCanBuy);
}

void ComposeUIManager::FreshDiamond() {
    int now = SaveDataCom::Instance().DiamondNum;
    SetText(text_Diamond, std::to_string(now));
    // Only a gain after the tutorial pulses; spending just changes the number.
    if (TutorialDone() && LastDiamondCount < now && text_Diamond) {
        eng::Transform* t = text_Diamond->transform();
        // The last callback runs about 0.4 s later, so it captures a handle to the display and not
        // this HUD, and tests it before use.
        eng::Handle<GameObject> display = DiamondDisplay;
        eng::tween::Kill(t);
        eng::tween::Scale(t, vec12, 0.2f).SetEase(eng::Ease::OutQuad).OnComplete([t, display] {
            eng::tween::Scale(t, eng::Vec3(1, 1, 1), 0.2f).SetEase(eng::Ease::Linear).OnComplete([display] {
                if (!display) return;
                if (auto* canvas = display->GetComponent<eng::Canvas>()) {
                    canvas->overrideSorting = true;
                    canvas->sortingOrder = 1;
                }
            });
        });
    }
    // Stored on every path, so that the next comparison is with the latest count: going from 50 to
    // 30 does not pulse, and from 30 to 40 does.
    LastDiamondCount = now;
}

void ComposeUIManager::FreshRevenue() {
    SaveDataCom& save = SaveDataCom::Instance();
    double sum = 0;
    if (save.SpaceUseList && bowsPool)
        for (int id : *save.SpaceUseList) {
            // -1 marks a space without a unit. An id that has no table row adds nothing either, so
            // one bad id does not spoil the sum.
            if (id == -1) continue;
            if (const auto* row = tables::RowAt(bowsPool->allBows, id, "BowsPool"))
                sum += row->profitPerSecond;
        }
    float factor = save.income;
    if (save.Card1Level != 1 && !card1List.empty()) {
        // The index is the card level less one, held to 8 and to the end of the list. With a sum
        // of 200, income 1 and a discount of 50 at that index, the factor is 1.5 and the total
        // 300.
        int i = std::clamp(std::min(save.Card1Level - 1, 8), 0, static_cast<int>(card1List.size()) - 1);
        factor += card1List[static_cast<size_t>(i)].discount * 0.01f;
    }
    totalMoney = sum * factor;
    // The total is kept in three places, here, in the controller and in the save, so a change to
    // the formula belongs above this point to keep them equal.
    if (ComposeGameController* c = ComposeGameController::Instance()) c->TotalMoney = totalMoney;
    save.IncomeForSecond = totalMoney;
    SetText(text_GoldSecond, ComposeGameController::GetString(totalMoney) + "/s");
}

void ComposeUIManager::FreshIncome() {
    SaveDataCom& save = SaveDataCom::Instance();
    double value = save.income * 100.0;
    if (save.Card1Level != 1) {
        int shown = save.Card1Level - 2;
        if (shown >= 0 && shown < static_cast<int>(card1List.size()))
            value = save.income * 100.0 + card1List[static_cast<size_t>(shown)].discount;
        else
            eng::Log::Warning("merge HUD: no income card at index " + std::to_string(shown));
        if (!card1List.empty()) {
            int logged =
                std::clamp(std::min(save.Card1Level - 1, 8), 0, static_cast<int>(card1List.size()) - 1);
            eng::Log::Info(std::to_string(card1List[static_cast<size_t>(logged)].discount));
        }
    }
    std::string head = LanguageManager::isChineseVersion ? "收益×" : "income×";
    // The value is a percentage rounded half to even: income 1.5 at card level 1 shows 150%, and
    // 162.5 shows 162%.
    SetText(text_Income, head + std::to_string(compose::RoundHalfEven(value)) + "%");
}

void ComposeUIManager::FreshSpeedy() {
    std::string head = LanguageManager::isChineseVersion ? "速度×" : "speed×";
    SetText(text_Speed,
            head + std::to_string(compose::RoundHalfEven(SaveDataCom::Instance().speed * 100.0)) + "%");
}

void ComposeUIManager::FreshExpSlider(float value, bool levelUp) {
    if (LevelSlider) LevelSlider->set_value(value);
    // The wheel's lock is checked again with each experience change, so a newly reached unit level
    // shows without an event of its own.
    UnlockRotate();
    if (levelUp) SetText(text_Level, std::to_string(SaveDataCom::Instance().PlayerLevel));
}

void ComposeUIManager::FreshSpeedTime() {
    // Two running copies would both write the label, so the old one is stopped by name before a
    // new one starts.
    StopCoroutine("SetSpeedButtonShow");
    StartCoroutine(SetSpeedButtonShow(), "SetSpeedButtonShow");
}

eng::Routine ComposeUIManager::SetSpeedButtonShow() {
    SaveDataCom& save = SaveDataCom::Instance();
    if (!(save.LastSpeedTime > 0)) {
        SetText(text_SpeedButton, "x2");
        co_await eng::NextFrame();
        co_return;
    }
    while (true) {
        if (save.LastSpeedTime <= 0) {
            SetText(text_SpeedButton, "×2");
            co_return;
        }
        // The fraction is cut off, so 125.8 s shows 02:05. Minutes are not carried into hours:
        // 3700 s shows 61:40. This routine only displays LastSpeedTime and does not lower it.
        int whole = static_cast<int>(save.LastSpeedTime);
        SetText(text_SpeedButton, compose::TwoDigits(whole / 60) + ":" + compose::TwoDigits(whole % 60));
        co_await eng::NextFrame();
    }
}

void ComposeUIManager::SetRedPoint(bool Open) {
    SetShown(redPoint1, Open);
    SetShown(redPoint2, Open);
}

void ComposeUIManager::UnlockRotate() {
    if (!btn_RotateWheel) return;
    SaveDataCom& save = SaveDataCom::Instance();
    // Unit level 7 is the same limit that OnRotateWheel tests, so the look and the click have to
    // change together.
    bool open = save.MaxGunLevel >= 7;
    eng::Color tint = open ? eng::Color::White() : eng::Color(0.5f, 0.5f, 0.5f, 1);
    for (const char* name : {"1", "2", "3"})
        if (GameObject* c = btn_RotateWheel->Find(name))
            if (auto* img = c->GetComponent<eng::Image>()) img->set_color(tint);
    if (auto* text = btn_RotateWheel->GetComponentInChildren<eng::Text>(true)) text->set_color(tint);
    if (GameObject* two = btn_RotateWheel->Find("2"))
        if (auto* anim = two->GetComponent<eng::TweenAnimation>()) open ? anim->Play() : anim->Pause();
    GameObject* wheelFree = btn_RotateWheel->Find("Free");
    GameObject* shopFree = btn_Shop ? btn_Shop->Find("Free") : nullptr;
    // The wheel's badge also needs a spin left, while the shop's badge follows the unit level
    // alone.
    if (wheelFree) wheelFree->SetActive(open && save.RotateTimes > 0);
    if (shopFree) shopFree->SetActive(open);
}

void ComposeUIManager::SetDailyAd() {
    int index = SaveDataCom::Instance().AdGiftIndex;
    eng::Log::Info(std::to_string(index));
    // Index 8 and above hides the button. Nothing here shows it again, so a lower index later does
    // not bring it back.
    if (index >= 8) {
        eng::Log::Info("111");
        SetShown(btn_DailyAD, false);
    }
}

void ComposeUIManager::CheckSpPetButton() {
    SetShown(btn_SpPet, SaveDataCom::Instance().SpPetLavaNound != 1);
}

void ComposeUIManager::OpenRewardPanel(int i) {
    // Set before the push, so that the value is in place by the time the panel opens.
    if (ComposeGameController* c = ComposeGameController::Instance()) c->isCoins = i;
    OpenPanel(ComPanelType::RewardPanel);
}

void ComposeUIManager::ClickTest() {
    SetShown(DisableEndless, false);
    SetShown(btn_StartEndless, true);
}

void ComposeUIManager::SetButtonBuy(int num) {
    if (!btn_Buy) return;
    if (auto* canvas = btn_Buy->GetComponent<eng::Canvas>()) {
        canvas->overrideSorting = true;
        canvas->sortingOrder = num;
    }
}

// ---------------------------------------------------------------- side menu

void ComposeUIManager::ClickMenu() {
    // MenuIsOpen is set while a slide is running, in either direction, and isOpen tells which side
    // the menu is on. Both must be clear to open it.
    if (!TutorialDone() || MenuIsOpen || isOpen || !btn_Menu) return;
    MenuIsOpen = isOpen = true;
    eng::Handle<ComposeUIManager> self(this);
    eng::Transform* t = btn_Menu->transform();
    // The target is relative to the present position, which is why a second slide is refused until
    // this one ends: closing halfway, at +94, would leave the menu at -94. The handle covers a HUD
    // destroyed during the slide.
    eng::tween::MoveLocalX(t, t->localPosition().x + 188, 0.2f).OnComplete([self] {
        if (self) self->MenuIsOpen = false;
    });
    SetShown(btn_MenuClose, true);
    if (btn_MenuClose)
        if (auto* img = btn_MenuClose->GetComponent<eng::Image>())
            eng::tween::Fade(img, 80.0f / 255.0f, 0.2f);
    PlayClick();
}

void ComposeUIManager::CloseMenu() {
    // Panel handlers call this without knowing the menu's state, so a closed or sliding menu must
    // make it do nothing.
    if (!TutorialDone() || MenuIsOpen || !isOpen || !btn_Menu) return;
    MenuIsOpen = true;
    isOpen = false;
    eng::Handle<ComposeUIManager> self(this);
    eng::Transform* t = btn_Menu->transform();
    eng::tween::MoveLocalX(t, t->localPosition().x - 188, 0.2f).OnComplete([self] {
        if (!self) return;
        // The backdrop is hidden only when the slide ends; doing it at once would cut off its
        // fade, which takes the same 0.2 s.
        SetShown(self->btn_MenuClose, false);
        self->MenuIsOpen = false;
    });
    if (btn_MenuClose)
        if (auto* img = btn_MenuClose->GetComponent<eng::Image>()) eng::tween::Fade(img, 0.0f, 0.2f);
    PlayClick();
}

// ---------------------------------------------------------------- buttons

void ComposeUIManager::Wire(GameObject* button, bool onUp, void (ComposeUIManager::*handler)()) {
    if (!button) return;
    UIEventListener* l = UIEventListener::Get(button);
    auto& ev = onUp ? l->OnMouseUp : l->OnMouseDown;
    // The pressed object is dropped, so a handler bound to two buttons, as OnGift is, cannot tell
    // which one was used.
    ev.Add(this, [this, handler](GameObject*) { (this->*handler)(); });
}

// Each row holds the address of a handle field, so the reference is read when the loop reaches it.
// The flag picks release over press. A missing button is logged and skipped, and the remaining
// rows are still bound.
void ComposeUIManager::WireButtons() {
    struct Row {
        eng::Handle<GameObject>* button;
        bool onUp;
        void (ComposeUIManager::*handler)();
    };
    const Row rows[] = {
        {&btn_Menu, false, &ComposeUIManager::ClickMenu},
        {&btn_MenuClose, false, &ComposeUIManager::CloseMenu},
        {&btn_RotateWheel, false, &ComposeUIManager::OnRotateWheel},
        {&btn_Change, false, &ComposeUIManager::OnChange},
        {&btn_Start, false, &ComposeUIManager::ClickStartGame},
        {&btn_StartEndless, false, &ComposeUIManager::ClickEndlessMode},
        {&btn_Book, false, &ComposeUIManager::ClickBookMode},
        {&btn_DistanceRace, false, &ComposeUIManager::Nothing},
        {&btn_Double, false, &ComposeUIManager::OnDouble},
        {&btn_Buy, false, &ComposeUIManager::ClickBuy},
        {&btn_Shop, false, &ComposeUIManager::OnShop},
        {&btn_Gift, false, &ComposeUIManager::OnGift},
        {&btn_Setting, false, &ComposeUIManager::OnSetting},
        {&btn_SignIn, false, &ComposeUIManager::OnSignIn},
        {&btn_DailyAD, false, &ComposeUIManager::OnDailyAD},
        {&btn_Mission, false, &ComposeUIManager::OnMission},
        {&btn_Charts, false, &ComposeUIManager::OnCharts},
        {&btn_Airdrop, false, &ComposeUIManager::OnAirdrop},
        {&btn_AddTiLi, false, &ComposeUIManager::OnAddTiLi},
        {&btn_CunQian, false, &ComposeUIManager::GetCunQianReward},
        {&btn_Dragon, true, &ComposeUIManager::OnDragon},
        {&btn_SpPet, true, &ComposeUIManager::OnSpPet},
        {&btn_GoldStore, true, &ComposeUIManager::OnGift},
        {&btn_DiamonStore, true, &ComposeUIManager::OnDiamonStore},
        {&btn_NoAds, true, &ComposeUIManager::OnNoAds},
    };
    for (const Row& r : rows) {
        if (!*r.button) {
            eng::Log::Warning("merge HUD: a button reference is missing");
            continue;
        }
        Wire(r.button->get(), r.onUp, r.handler);
    }
}

void ComposeUIManager::OnRotateWheel() {
    // A locked wheel answers with a tip where other buttons stay silent: unit level 6 gets the
    // tip, and level 7 opens the panel.
    if (!TutorialDone() || SaveDataCom::Instance().MaxGunLevel < 7) {
        ComEventCenter::Broadcast(ComEventTypeEnum::ShowTips, LoadSceneManager::UnlockAfter());
        return;
    }
    OpenPanel(ComPanelType::RotateWheelPanel);
    PlayClick();
    if (auto* l = Logs()) l->LogZhuanPan();
}

void ComposeUIManager::OnChange() {
    if (!TutorialDone()) return;
    // The display is reset before the selection panel is pushed; if it is not in the scene, the
    // panel opens all the same.
    if (GameObject* display = GameObject::FindByPath("Display"))
        if (auto* d = display->GetComponent<DisplayManager>()) d->ResetStart();
    OpenPanel(ComPanelType::New3DSelectPanel);
    PlayClick();
    if (auto* l = Logs()) l->LogChangeGunOpen();
}

void ComposeUIManager::OnDouble() {
    if (!TutorialDone()) return;
    OpenPanel(ComPanelType::SpeedPanel);
    PlayClick();
    if (auto* l = Logs()) l->LogJiaSuOpen();
}

void ComposeUIManager::OnShop() {
    if (!TutorialDone()) return;
    OpenPanel(ComPanelType::StorePanel);
    PlayClick();
    if (auto* l = Logs()) l->LogStoreOpen();
}

void ComposeUIManager::OnGift() {
    if (!TutorialDone()) return;
    OpenPanel(ComPanelType::TimePropPanel);
    PlayClick();
    if (auto* l = Logs()) l->LogTimeOpen();
}

void ComposeUIManager::OnSetting() {
    if (!TutorialDone()) return;
    PlayClick();
    OpenPanel(ComPanelType::SettingPanel);
    // Settings can be opened with the side menu out, so the menu is slid back; if it is already
    // closed, the call changes nothing.
    CloseMenu();
    if (auto* l = Logs()) l->LogSettingOpen();
}

void ComposeUIManager::OnSignIn() {
    if (!TutorialDone()) return;
    PlayClick();
    OpenPanel(ComPanelType::SignInPanel);
    CloseMenu();
    if (auto* l = Logs()) l->LogQianDao();
}

void ComposeUIManager::OnDailyAD() {
    if (!TutorialDone()) return;
    PlayClick();
    OpenPanel(ComPanelType::DailyADPanel);
    CloseMenu();
}

void ComposeUIManager::OnMission() {
    if (!TutorialDone()) return;
    PlayClick();
    OpenPanel(ComPanelType::MissionPanel);
    CloseMenu();
    if (auto* l = Logs()) l->LogTaskOpen();
}

void ComposeUIManager::OnCharts() {
    if (!TutorialDone()) return;
    PlayClick();
    OpenPanel(ComPanelType::ChartsPanel);
    CloseMenu();
}

void ComposeUIManager::OnAirdrop() {
    if (!TutorialDone()) return;
    PlayClick();
    OpenPanel(ComPanelType::AirDropPanel);
    // Only the button is hidden. The 20-second wait begun by AirdropMove goes on, and its
    // CloseAirDrop is what starts the next countdown.
    SetShown(btn_Airdrop, false);
    if (auto* l = Logs()) l->LogKongTouOpen();
}

void ComposeUIManager::OnAddTiLi() {
    OpenPanel(ComPanelType::AddTiLiPanel);
    if (auto* l = Logs()) l->LogOpenTiLi();
}

void ComposeUIManager::OnDragon() {
    if (btn_Dragon)
        if (GameObject* info = btn_Dragon->child(5)) info->SetActive(true);
    if (auto* l = Logs()) l->LogDragonInfo();
}

void ComposeUIManager::OnSpPet() {
    OpenPanel(ComPanelType::PetBuyRewardPanel);
    if (auto* l = Logs()) l->LogSpPetInfo();
}

void ComposeUIManager::OnDiamonStore() { OpenPanel(ComPanelType::PurchasePanel); }

void ComposeUIManager::OnNoAds() {
    // An assigned hook takes the purchase in place of the store. With neither present the press is
    // only logged.
    if (BuyProductHook())
        BuyProductHook()("ads_package");
    else if (fen::IAPManager* store = fen::IAPManager::Instance())
        store->BuyProductID("ads_package");
    else
        eng::Log::Info("store: no store is running; ads_package not bought");
}

// ---------------------------------------------------------------- events

void ComposeUIManager::RegisterEvents() {
    using E = ComEventTypeEnum;
    // events_ gathers the subscriptions so that OnDestroy can drop them in one call. FreshExp,
    // addRewardParPanel and setRedPoint pass arguments on, so their broadcasts have to send the
    // types those handlers take.
    events_.Add(E::FreshDiamond, this, &ComposeUIManager::FreshDiamond);
    events_.Add(E::FreshCoins, this, &ComposeUIManager::FreshCoins);
    events_.Add(E::FreshExp, this, &ComposeUIManager::FreshExpSlider);
    events_.Add(E::FreshIncome, this, &ComposeUIManager::FreshIncome);
    events_.Add(E::FreshSpeed, this, &ComposeUIManager::FreshSpeedy);
    events_.Add(E::OpenAirDrop, this, &ComposeUIManager::AirdropMove);
    events_.Add(E::FreshSpeedTime, this, &ComposeUIManager::FreshSpeedTime);
    events_.Add(E::FreshRevenue, this, &ComposeUIManager::FreshRevenue);
    events_.Add(E::FreshBuyGun, this, &ComposeUIManager::FreshBuyItem);
    events_.Add(E::FreshTiLi, this, &ComposeUIManager::PlayAddTiLiTween);
    events_.Add(E::ChangeBuyButtonSprite, this, &ComposeUIManager::ChangeBuySprite);
    events_.Add(E::addRewardParPanel, this, &ComposeUIManager::OpenRewardPanel);
    events_.Add(E::setRedPoint, this, &ComposeUIManager::SetRedPoint);
}

// ---------------------------------------------------------------- air drop

void ComposeUIManager::AirdropMove() {
    if (!btn_Airdrop) return;
    eng::Transform* t = btn_Airdrop->transform();
    // Each flight begins at the same point, wherever the last one was stopped; the old tween is
    // killed below so that two do not pull the button at once.
    t->set_localPosition(AirdropInitPos);
    btn_Airdrop->SetActive(true);
    AirMovetween.Kill();
    // Ten passes of 3 s make 30 s of movement, longer than the 20 s until the button closes, so it
    // does not come to rest in view.
    AirMovetween = eng::tween::MoveLocalX(t, AirdropLastPos.x, 3.0f)
                       .SetEase(eng::Ease::Linear)
                       .SetLoops(10, eng::LoopType::Yoyo);
    StartCoroutine(waitToCloseAirbutton(), "waitToCloseAirbutton");
}

eng::Routine ComposeUIManager::waitToCloseAirbutton() {
    co_await eng::WaitForSeconds(20.0f);
    CloseAirDrop();
}

void ComposeUIManager::CloseAirDrop() {
    SetShown(btn_Airdrop, false);
    if (ComposeGameController* c = ComposeGameController::Instance()) {
        // Set before the restart, because the countdown begins from this field: left at 0, it
        // would skip the wait and offer the next air drop at once unless a super reward were
        // pending.
        c->FreshAirDropTime = 60;
        c->OutWaitToAirDrop();
    }
}

#pragma once
// The merge HUD on "Canvas/Compose" of the merge scene: the counters, the buttons that
// open the merge screen's panels, the start buttons of the battles and the settlement of
// a finished battle on its first frame, the stamina clock, the endless lock, the
// piggy-bank gauge, the air-drop button and the quick-buy button. Other code finds it by
// its scene path. It lives exactly as long as the merge scene.
//
// Split over ComposeUIManager.cpp (life cycle, counters, buttons), ...Battle.cpp (start
// and settlement), ...Clocks.cpp (stamina, endless, piggy bank) and ...QuickBuy.cpp.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "foundation/ComPanelType.h"
#include "foundation/EventRegistrations.h"
#include "foundation/MergeTables.h"

namespace eng {
class Image;
class Slider;
class Sprite;
class Text;
class TweenAnimation;
}  // namespace eng

class ComposeUIManager : public eng::Component {
public:
    // The HUD at "Canvas/Compose", or null.
    static ComposeUIManager* Find();
    // Replace the interstitial request (IronSourceManager::ShowInterstitial) and the
    // store purchase (IAPManager::BuyProductID), for tests; empty uses the services.
    static std::function<void()>& ShowInterstitialHook();
    static std::function<void(const std::string&)>& BuyProductHook();

    // ---- counters ----
    eng::Handle<eng::Text> text_Gold, text_Diamond, text_GoldSecond, text_Income, text_Speed, text_Level,
        text_SpeedButton;
    eng::Handle<eng::GameObject> DiamondDisplay, redPoint1, redPoint2;
    eng::Handle<eng::Slider> LevelSlider;
    // ---- buttons ----
    eng::Handle<eng::GameObject> btn_Menu, btn_MenuClose, btn_RotateWheel, btn_Gift, btn_Change, btn_Start,
        btn_StartEndless, btn_Book, btn_DistanceRace, btn_Double, btn_Buy, btn_Shop, btn_Setting, btn_SignIn,
        btn_DailyAD, btn_Mission, btn_Charts, btn_Airdrop, btn_AddTiLi, btn_CunQian, btn_Dragon, btn_SpPet,
        btn_GoldStore, btn_DiamonStore, btn_NoAds;
    eng::Handle<eng::GameObject> LastPosObj;
    // ---- hand-over to the controller ----
    std::vector<std::string> PanelList;
    eng::Handle<eng::Image> recyleButtonImage;
    // ---- battle start and return ----
    eng::Handle<eng::Text> text_NowGameLevel, text_NowGameLevelForZh;
    eng::Handle<eng::GameObject> StartImage;
    eng::Handle<eng::Image> image_DragonHP;
    std::vector<std::shared_ptr<eng::Sprite>> DragonIcon;
    // ---- stamina, endless, piggy bank ----
    eng::Handle<eng::Text> TiLiText, LastTime, TiLiTweenText, EndlessTime, HighKill, KillNumText,
        KillRewardNumText;
    eng::Handle<eng::GameObject> TiLiDisplay, TiLiTweenImage, DisableEndless, EndlessImage, CunQianMovieImage;
    std::vector<eng::Handle<eng::GameObject>> Endless_en;
    eng::Handle<eng::Image> CunQianImage;
    // ---- quick buy ----
    eng::Handle<eng::Text> text_BuyMoney, text_Name, text_Lv, text_Coins;
    eng::Handle<eng::Image> Icon;
    std::shared_ptr<eng::Sprite> Grey_sprite, Blue_sprite;

    // ---- state ----
    int LastDiamondCount = 0;
    std::shared_ptr<const CompoundInterface::BuffCardPool> cardPool;
    std::shared_ptr<const CompoundInterface::BowsPool> bowsPool;
    std::shared_ptr<const CompoundInterface::QuickBuyPool> quickPool;
    std::vector<CompoundInterface::BuffCard> card1List;
    eng::Vec3 AirdropInitPos{0, 0, 0}, AirdropLastPos{0, 0, 0};
    eng::TimeSpan m_timeSpan;
    bool UpdateTimeText = false;
    int totalsecond = 300;
    float time = 0;
    bool isClickFire = false;
    eng::TimeSpan m_EndlesstimeSpan;
    bool UpdateEndlessTimeText = false;
    float Endlesstime = 0;
    float TimeInLevel = 0;
    bool MenuIsOpen = false;
    bool isOpen = false;
    eng::Vec3 vec12{1.2f, 1.2f, 1.2f};
    eng::TweenHandle tw1;
    float f_temp = 0;
    double biNum[5] = {19.644020080566406, 9.330883979797363, 4.432157516479492, 2.105268955230713, 1.0};
    double totalMoney = 0;
    eng::TweenHandle AirMovetween;

    // ---- life cycle ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focus) override;
    void OnDestroy() override;

    // ---- counters and widgets ----
    void FreshCoins();
    void FreshDiamond();
    void FreshRevenue();
    void FreshIncome();
    void FreshSpeedy();
    void FreshExpSlider(float value, bool levelUp);
    void FreshSpeedTime();
    void SetRedPoint(bool Open);
    void UnlockRotate();
    void SetDailyAd();
    void CheckSpPetButton();
    void OpenRewardPanel(int i);
    void OpenPanel(ComPanelType type);
    void ClickMenu();
    void CloseMenu();
    void AirdropMove();
    void CloseAirDrop();
    void ClickTest();
    void SetButtonBuy(int num);
    void ClickStartDis() {}
    void ChangeAddContent() {}
    void CostTiLi(int) {}

    // ---- battle start and return ----
    void ClickStartGame();
    void ClickEndlessMode();
    void ClickBookMode();
    void GoGameScene(const std::string& mode);
    void GetDragonReward();

    // ---- stamina, endless, piggy bank ----
    void StaminaRecount();
    void ResetTiLiTimes();
    void PlayAddTiLiTween();
    void SetTiLiDisplay(bool b);
    void CheckEndlessMode();
    void CheckCunQianGuan();
    void GetCunQianReward();

    // ---- quick buy ----
    void GetItem();
    void GetFreshItem();
    void FreshBuyItem();
    void ClickBuy();
    void ChangeBuySprite(bool Big);
    void Buy_btnAnim();
    // p(id): the coin price of a unit id now.
    double UnitPrice(int id) const;

    // The dragon reward's diamonds have been credited (seen by tests and focus/quit).
    bool dragonRewardPending() const { return dragonPending_; }

private:
    // The first frame, in the order the settlement needs.
    void FirstFrame();
    void Settle();
    void PayBattleTime();
    void WireButtons();
    void RegisterEvents();
    void Wire(eng::GameObject* button, bool onUp, void (ComposeUIManager::*handler)());
    void PlayClick();
    void StartTween(const std::string& text, const std::string& mode);
    void CreditDragonReward();
    // The 500 have arrived: the flag is set and saved (once).
    bool DragonCredited();
    eng::Routine WaitDragonCredit();
    void StaminaTick();
    void EndlessTick();
    eng::Routine SetSpeedButtonShow();
    eng::Routine waitToCloseAirbutton();

    // The side-menu and panel buttons.
    void OnRotateWheel();
    void OnChange();
    void OnDouble();
    void OnShop();
    void OnGift();
    void OnSetting();
    void OnSignIn();
    void OnDailyAD();
    void OnMission();
    void OnCharts();
    void OnAirdrop();
    void OnAddTiLi();
    void OnDragon();
    void OnSpPet();
    void OnDiamonStore();
    void OnNoAds();
    void Nothing() {}

    // Once per run of the application (cleared with the engine).
    static bool& firstSuperRewardArmed();

    EventRegistrations events_;
    bool dragonPending_ = false;         // the reward animation runs
    bool dragonAwaitingCredit_ = false;  // the 500 were granted, not yet credited
    int64_t dragonTarget_ = 0;
};

#pragma once
// The controller of the merge scene "demo": prepares the scene when it starts, owns
// every change of coins and diamonds, runs the income tick and the speed-up and
// income-boost countdowns, the card bonus and price discount, player experience and
// level, the daily resets, the sign-in red point, the pet offer and the focus handler.
// The board, the merge HUD and the merge screen's panels hand values to each other
// through its fields. It lives exactly as long as the merge scene.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/scene3d/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "foundation/MergeTables.h"
#include "foundation/MonoSingleton.h"
#include "foundation/TableAssets.h"

class SaveDataCom;
namespace eng {
class ParticleSystem;
}
namespace CompoundInterface {
class SpacesManager;
class BowsManager;
}  // namespace CompoundInterface

class ComposeGameController : public MonoSingleton<ComposeGameController> {
public:
    // The controller of the current merge scene; null in any other scene (nothing is
    // created on demand, unlike other singletons). The latest controller created wins,
    // and it stays through quit (the save driver asks it for the tutorial step then).
    static ComposeGameController* Instance() { return eng::Single<ComposeGameController>::Get(); }

    // ---- scene references ----
    std::shared_ptr<eng::Material> liuguang;
    eng::Handle<eng::GameObject> ParticlePool;
    eng::Handle<eng::GameObject> WaitToDesPool;
    eng::Handle<eng::Transform> coinsImage;
    eng::Handle<eng::Transform> diamondImage;
    eng::Handle<eng::Text> GoldAddText;
    eng::Handle<eng::Text> DiamondAddText;
    eng::Handle<eng::Image> recyleButtonImage;
    std::vector<std::string> PanelList;  // panel template paths
    std::vector<std::shared_ptr<eng::Sprite>> RewardIconList;
    std::vector<std::shared_ptr<eng::Sprite>> GunLevelMask;  // five frames by level band
    // Particle templates (resource paths) and the coin rain, a scene object.
    std::string ComposeParticle, OpenBoxParticle, RecoverParticle, DiamondParticle, CoinsParticle,
        FreshMoneyParticle;
    eng::Handle<eng::GameObject> DropCoinsParticle;

    // ---- managers ----
    eng::Handle<CompoundInterface::SpacesManager> spacesManager;
    eng::Handle<CompoundInterface::BowsManager> bowsManager;
    eng::Handle<eng::GameObject> UIInstance;  // the merge HUD's object "Canvas/Compose"

    // ---- the fourteen merge tables (null when an asset is missing) ----
    std::shared_ptr<const CompoundInterface::BowsPool> bowsPool;
    std::shared_ptr<const CompoundInterface::SignInPool> SignInPool;
    std::shared_ptr<const CompoundInterface::AirDropPool> AirDropPool;
    std::shared_ptr<const CompoundInterface::FreeGiftPool> FreeGiftPool;
    std::shared_ptr<const CompoundInterface::BuffCardPool> BuffCardPool;
    std::shared_ptr<const CompoundInterface::QuickBuyPool> QuickBuyPool;
    std::shared_ptr<const CompoundInterface::TimeItemPool> TimeItemPool;
    std::shared_ptr<const CompoundInterface::LuckyWheelPool> LuckyWheelPool;
    std::shared_ptr<const CompoundInterface::AchievementPool> AchievementPool;
    std::shared_ptr<const CompoundInterface::FreeLevelUpPool> FreeLevelUpPool;
    std::shared_ptr<const CompoundInterface::PlayerLevelData> PlayerLevelData;
    std::shared_ptr<const CompoundInterface::DailyMissionPool> DailyMissionPool;
    std::shared_ptr<const CompoundInterface::OfflineIncomePool> OfflineIncomePool;
    std::shared_ptr<const CompoundInterface::DailyADPool> DailyADPool;

    // ---- derived values ----
    std::vector<std::shared_ptr<eng::Sprite>> Sprite_Gun;  // index = unit id
    std::vector<CompoundInterface::BuffCard> card1List;    // income cards in table order
    float Discount = 1;
    double TotalMoney = 0;
    double nowBuyMoney = 0;
    int NowMaxExp = 0;
    int NowStep = 1;

    // ---- timers ----
    float AddMoneytime = 0;
    float FreeGiftTime = 0;
    float redPointTime = 30;
    bool isOpenRed = false;

    // ---- hand-over fields ----
    int LeftId = 0, RightId = 0;
    eng::Handle<eng::GameObject> occuedSpace;
    bool isStoreBuy = false;
    int isCoins = 0;  // 1 coins, 0 diamonds
    int AddDiamondCount = 0;
    int DiamondRealCount = 0;
    int lastReward = 0;
    bool isReward = false;
    double offlineMoney = 0;
    bool is_show_offline = false;
    bool isFirst = false;
    float FreshAirDropTime = 60;
    bool gun1 = false, gun4 = false, gun5 = false;

    // ---- amounts (free of any live controller) ----
    static std::string GetString(double money);
    static double GetDouble(const std::string& money);
    static int GetImageId(int index, bool isModel);
    // The sprite paths of the unit pictures, level 1 to 50, in the presentation style
    // of the current variant. The scene start loads them all; the loader paints them
    // beforehand so that the first frame of the merge screen does not.
    static std::vector<std::string> UnitPicturePaths();
    // "A" tables for variant "A", "C" for every other; "CH"/"EN" by the language.
    static std::string TableSuffix();

    // ---- economy ----
    void AddCoins(double coin);
    void AddDiamond(int diamond);
    void ChangeSpeed(float num);
    void StartSpeedTime();
    void StopSpeedTime();
    void StartIncomeTime();
    void StopIncomeTime();
    void GetFreshDiscount();
    // The board's base income per second (card bonus included past the first card).
    double FreshRevenue() const;
    // What the HUD shows and stores as income per second: base sum x (income + bonus).
    double ComputeTotalMoney() const;
    // The payout of one income tick.
    double TickAmount() const;
    std::shared_ptr<eng::Sprite> GetGunLevelMask(int ID) const;
    // A pooled copy of a particle template under ParticlePool at `pos`, switched on.
    eng::ParticleSystem* CloneParToPlay(const std::string& name, const std::string& origin, float time,
                                        const eng::Vec3& pos);
    void PlayDropJinbi(bool IsOpen);
    void InitPool();
    // Logs every gap in the tables this screen relies on; returns how many were found.
    int ValidateTables() const;
    // The scene-start repair of the save record: list padding and range repairs.
    void RepairSaveLists(SaveDataCom& save) const;
    // Range repairs of single values that index tables and lists.
    void RepairSaveValues(SaveDataCom& save) const;

    // ---- player level, daily resets, focus ----
    void GetMaxExp();
    void AddExp(int exp);
    void ResetMission();
    void ResetDailyAD();
    void ComputeTime();
    void CheckShowPetPanel();
    void RefreshADstate();

    // Hooks of the deliveries and offline income, owned by their own components.
    void ComputeOfflineTime();
    void AddFreeGuns();

    // Test operations bound to no shipped control.
    void testBtn();
    void testguanggao();
    void ChangeLevel(const std::string& str);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override {}
    void OnApplicationFocus(bool focus) override;

private:
    float IncomeCardBonus() const;  // single precision; 0 without income cards
    eng::Routine ShowTime();
    eng::Routine IncomeUpdate();

public:
    // ---- deliveries, super box, offline gift units and air drop
    //      (ComposeGameControllerDeliveries.cpp) ----
    void Add4Guns();
    void Add5Guns();
    // Re-arms the super-box routine (stopping a running one).
    void SuperReward();
    eng::GameObject* CreateSuperBox();
    // Restarts the air-drop countdown; callers set FreshAirDropTime first.
    void OutWaitToAirDrop();
    eng::RoutineHandle SuperRewardC;

private:
    eng::Routine waittogivefree();
    eng::Routine waitToAdd4Guns();
    eng::Routine waitToAdd5Guns();
    eng::Routine waitSuperReward();
    eng::Routine CheckOfflineGun();
    eng::Routine waitToAirDrop();
};

#pragma once
// The merge screen's shop. The unit page lists the 50 unit kinds, each offered for
// coins, for diamonds, for a rewarded advert (placement 7) or locked, by the quick-buy
// row of the highest unit level; the card page sells the income and discount card
// ladders for coins. A bought unit is dropped by the board in a gift box (AddItem, box
// kind 1); the store only checks for a free space and takes the payment. Everything it
// changes lives in the save record.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Sprite.h"
#include "foundation/EventRegistrations.h"
#include "foundation/MergeTables.h"
#include "foundation/PanelBase.h"

namespace panels {

class StorePanel : public PanelBase {
public:
    // ---- set in the template ----
    eng::Handle<eng::GameObject> btn_Close, btn_Weapon, btn_Privilege, WeaponPanel, PrivilegePanel;
    std::string WeaponItem = "Panels/Items/WeaponItem";        // unit row template
    std::string PrivilegeItem = "Panels/Items/PrivilegeItem";  // card row template
    std::shared_ptr<eng::Sprite> Card2Sprite;
    eng::Handle<eng::GameObject> weaponContent, privilegeContent;

    // ---- run time ----
    std::shared_ptr<const CompoundInterface::BowsPool> bowsPool;
    std::shared_ptr<const CompoundInterface::BuffCardPool> buffCardPool;
    std::shared_ptr<const CompoundInterface::QuickBuyPool> quickBuyPool;
    std::vector<CompoundInterface::BuffCard> buff1CardPool, buff2CardPool;
    std::vector<eng::Handle<eng::GameObject>> weaponList;
    std::vector<eng::Handle<eng::GameObject>> card1Rows, card2Rows;  // by ladder index
    int WhitchPanel = 1;
    bool startt = false;
    int adNum = 0;
    std::vector<eng::Handle<eng::GameObject>> NeedSetToLast1, NeedSetToLast2, CantBuy1, CantBuy2;
    eng::Handle<eng::GameObject> NeedSetto2;

    void Start() override;
    void OnEnter() override;
    void OnExit() override { PanelBase::OnExit(); }

    // The coin price of unit id i now.
    double Price(int i) const;
    void ChangePanel(int n);
    void Close();
    void btnClick(int i);
    void BuyCard1(int j);
    void BuyCard2(int j);
    void CallBack();
    void FreshStoreCanBuy();
    void FreshWeapon();

private:
    void BuildWeaponRows();
    void SetBuffStore();
    void SetBadge(eng::GameObject* row);
    void ApplyOffer(eng::GameObject* row, int i, bool complete);
    void SetPriceText(eng::GameObject* row, int i);
    void SetCanbuy(int ladder);
    void BuyCard(int ladder, int j);
    eng::Routine waitToSetPos();
    EventRegistrations events_;
};

}  // namespace panels

/*
 * Builds two lists of rows from the game's tables and sells from them. Start takes the tables from
 * the controller, splits the cards into two ladders and creates the rows; later calls update those
 * rows in place. The offer image visible in a row's button decides what btnClick charges, so
 * ApplyOffer's drawing is also the state of the sale. Payment goes through the controller and the
 * unit leaves as an AddItem event, while advert purchases finish later in CallBack. A discount
 * card changes unit prices, so buying one redraws the unit rows too.
 */
#include "panels/StorePanel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/LoadSceneManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/AmountFormat.h"
#include "merge/ComposeGameController.h"
#include "merge/SpacesManager.h"
#include "panels/PanelKit.h"
#include "panels/PanelRules.h"

namespace panels {

namespace {

// An upper limit: a shorter unit table gives fewer rows.
constexpr int kUnitRows = 50;

// The result may be null, so callers test it before use.
ComposeGameController* Controller() { return ComposeGameController::Instance(); }

// Without a controller or a spaces manager the board counts as full, and btnClick then refuses the
// sale.
bool BoardHasSpace() {
    ComposeGameController* c = Controller();
    return c && c->spacesManager && !c->spacesManager->GetUnoccupied().empty();
}

// A missing row or child counts as not shown.
bool ShownChild(eng::GameObject* row, const char* path) {
    eng::GameObject* go = row ? row->Find(path) : nullptr;
    return go && go->activeSelf();
}

// BuildWeaponRows names each row after its unit index, so "7" gives 7. A null row, or a name
// std::stoi rejects or finds too large, gives -1, which btnClick ignores.
int RowIndex(eng::GameObject* row) {
    if (!row) return -1;
    try {
        return std::stoi(row->name());
    } catch (...) {
        return -1;
    }
}

void ItemRecord(const std::string& name, const std::string& method) {
    fen::gt_get_item r;
    r.item_type = std::string("枪械");
    r.item_name = name;
    r.item_num = 1;
    r.method = method;
    AppLog(r);
}

void ShopRecord(const std::string& itemType, const std::string& itemName, const std::string& coinType,
                int coins) {
    fen::gt_shoptrade r;
    r.shop_type = std::string("商店");
    r.item_type = itemType;
    r.item_name = itemName;
    r.item_num = 1;
    r.coin_type = coinType;
    r.coin_num = coins;
    AppLog(r);
}

}  // namespace

// Combines three factors through StorePrice: the unit's table price, its own multiplier from
// BeiList and the controller's discount. A missing multiplier or controller counts as 1. An index
// outside the table returns 0, so callers must check the range first or the unit would look free.
double StorePanel::Price(int i) const {
    ComposeGameController* c = Controller();
    SaveDataCom& save = SaveDataCom::Instance();
    if (!bowsPool || i < 0 || i >= static_cast<int>(bowsPool->allBows.size())) return 0;
    double bei = 1.0;
    if (save.BeiList && i < static_cast<int>(save.BeiList->size()))
        bei = (*save.BeiList)[static_cast<size_t>(i)];
    return StorePrice(bowsPool->allBows[i].planePrice, bei, c ? c->Discount : 1.0f);
}

void StorePanel::Start() {
    ComposeGameController* c = Controller();
    if (c) {
        bowsPool = c->bowsPool;
        buffCardPool = c->BuffCardPool;
        quickBuyPool = c->QuickBuyPool;
    }
    // The ladders are filled before BuildWeaponRows runs, because SetBadge looks up the discount
    // in buff2CardPool for every unit row.
    buff1CardPool.clear();
    buff2CardPool.clear();
    if (buffCardPool)
        for (const auto& card : buffCardPool->allCards) {
            // The card1 field names the ladder, and cards with other values are left out. Table
            // order is kept, so a card's position in its vector is the ladder index used by
            // BuyCard and SetCanbuy.
            if (card.card1 == 1) buff1CardPool.push_back(card);
            if (card.card1 == 2) buff2CardPool.push_back(card);
        }
    OnDown(btn_Close.get(), this, [this] { Close(); });
    OnDown(btn_Weapon.get(), this, [this] { ChangePanel(1); });
    OnDown(btn_Privilege.get(), this, [this] { ChangePanel(2); });
    events_.Add(ComEventTypeEnum::VideoStoreSend, this, &StorePanel::CallBack);
    events_.Add(ComEventTypeEnum::FreshStoreCanBuy, this, &StorePanel::FreshStoreCanBuy);
    Shown(PrivilegePanel.get(), false);
    BuildWeaponRows();
    SetBuffStore();
}

// ---------------------------------------------------------------- unit rows

void StorePanel::BuildWeaponRows() {
    ComposeGameController* c = Controller();
    SaveDataCom& save = SaveDataCom::Instance();
    weaponList.clear();
    if (!weaponContent || !bowsPool) {
        eng::Log::Error("store: no unit list or no unit table");
        return;
    }
    const int rows = std::min<int>(kUnitRows, static_cast<int>(bowsPool->allBows.size()));
    for (int i = 0; i < rows; ++i) {
        eng::GameObject* row = eng::Instantiate(WeaponItem, weaponContent.get());
        // Stops instead of skipping, so that weaponList has no gap: list position, row name and
        // unit index must stay the same number.
        if (!row) return;
        row->transform()->set_localScale({1, 1, 1});
        row->set_name(std::to_string(i));
        row->SetActive(true);
        const auto& bow = bowsPool->allBows[i];
        SetText(TextAt(row, "ItemName"), bow.name);
        if (eng::GameObject* icon = row->Find("Icon"))
            if (auto* img = icon->GetComponent<eng::Image>()) {
                if (c && i < static_cast<int>(c->Sprite_Gun.size())) img->sprite = c->Sprite_Gun[i];
                img->set_color(eng::Color::White());
            }
        SetText(TextAt(row, "ID"), std::to_string(bow.level));
        if (eng::GameObject* frame = row->Find("IDBG"))
            if (auto* img = frame->GetComponent<eng::Image>(); img && c) img->sprite = c->GetGunLevelMask(i);
        if (eng::GameObject* button = row->Find("BuyButton")) {
            // The click finds its unit through the row's name at the time of the click. If the
            // handle no longer yields a row, RowIndex returns -1 and nothing is sold.
            eng::Handle<eng::GameObject> rowHandle(row);
            OnButtonClick(button, [this, rowHandle] { btnClick(RowIndex(rowHandle.get())); });
            Tint(button, color_Green);
        }
        weaponList.emplace_back(row);
        SetBadge(row);
        // With complete false, the "Unlocked" child is hidden by no offer and AdButtonShown is not
        // called; FreshWeapon passes true on later refreshes.
        ApplyOffer(row, i, false);
    }
    (void)save;
}

// Shows the discount now in force on a unit row. Card level 1 means that no discount card has been
// bought yet, since the card on sale has index level - 1, here 0; the badge is then hidden. If no
// card matches a higher level, the badge stays visible with its former text and an error is
// logged.
void StorePanel::SetBadge(eng::GameObject* row) {
    eng::GameObject* badge = row ? row->Find("DiscountBg") : nullptr;
    if (!badge) return;
    const CompoundInterface::BuffCard* card = BadgeCard(buff2CardPool, SaveDataCom::Instance().Card2Level);
    if (SaveDataCom::Instance().Card2Level == 1) {
        badge->SetActive(false);
        return;
    }
    badge->SetActive(true);
    if (card)
        SetText(TextAt(badge, "Text"), PercentText(card->discount));
    else
        eng::Log::Error("store: no discount card for the badge at card level " +
                        std::to_string(SaveDataCom::Instance().Card2Level));
}

void StorePanel::SetPriceText(eng::GameObject* row, int i) {
    SetText(TextAt(row, "BuyButton/CoinsImage/BuyMoneyText"), merge::GetString(Price(i)));
}

// Draws a row from the answer of StoreOffer, which depends on the unit index, the highest unit
// level and the quick-buy table. It must run again whenever the highest level may have changed.
void StorePanel::ApplyOffer(eng::GameObject* row, int i, bool complete) {
    if (!row) return;
    SaveDataCom& save = SaveDataCom::Instance();
    eng::GameObject* button = row->Find("BuyButton");
    eng::GameObject* coins = row->Find("BuyButton/CoinsImage");
    eng::GameObject* diamonds = row->Find("BuyButton/DiamondImage");
    eng::GameObject* free = row->Find("BuyButton/FreeImage");
    eng::GameObject* locked = row->Find("Unlocked");
    const Offer offer = StoreOffer(i, save.MaxGunLevel, quickBuyPool.get());
    // Turns on one of the three offer images and turns the other two off. btnClick relies on this:
    // it tests coins, then diamonds, then advert, and would charge the wrong currency if an old
    // image stayed visible.
    auto show = [&](eng::GameObject* which) {
        Shown(coins, which == coins);
        Shown(diamonds, which == diamonds);
        Shown(free, which == free);
        if (complete) Shown(locked, false);
        Shown(button, true);
    };
    switch (offer) {
        case Offer::Coins:
            // No tint is set for a coin offer; FreshStoreCanBuy chooses grey or green from the
            // balance.
            show(coins);
            SetPriceText(row, i);
            break;
        case Offer::Diamonds:
            show(diamonds);
            if (bowsPool && i < static_cast<int>(bowsPool->allBows.size()))
                SetText(TextAt(row, "BuyButton/DiamondImage/BuyDiamondText"),
                        std::to_string(bowsPool->allBows[i].diamondPrice));
            Tint(button, color_Blue);
            break;
        case Offer::Advert:
            show(free);
            Tint(button, color_Orange);
            if (complete) AdButtonShown("购买枪械免费", "解锁物品");
            break;
        case Offer::Locked:
            Shown(button, false);
            Shown(locked, true);
            break;
        // The button and lock keep their current look; only the icon colour below is updated.
        case Offer::Unnamed:
            break;
    }
    // Units not reached yet appear as black silhouettes. Index i is level i + 1: with a highest
    // level of 8, index 7 is in colour and index 8 is black.
    if (eng::GameObject* icon = row->Find("Icon"))
        if (auto* img = icon->GetComponent<eng::Image>())
            img->set_color(i + 1 > save.MaxGunLevel ? eng::Color(0, 0, 0, 1) : eng::Color::White());
}

// Runs on every opening after the first and after a discount card is bought, as both can change
// offers, prices and badges.
void StorePanel::FreshWeapon() {
    for (size_t i = 0; i < weaponList.size(); ++i) {
        eng::GameObject* row = weaponList[i].get();
        if (!row) continue;
        SetBadge(row);
        ApplyOffer(row, static_cast<int>(i), true);
        // Written for every row, whatever its offer, because the label belongs to the coin image
        // and is hidden along with it.
        SetPriceText(row, static_cast<int>(i));
    }
}

// Recolours the buttons when the balance may have changed. It does nothing while the panel is
// scaled to zero or the unit page is hidden, which includes the short wait in waitToSetPos. A
// balance equal to the price gives green, matching btnClick, which accepts that amount.
void StorePanel::FreshStoreCanBuy() {
    if (transform()->localScale().x == 0 || !WeaponPanel || !WeaponPanel->activeSelf()) return;
    const double coinsNum = SaveDataCom::Instance().CoinsNum;
    for (size_t i = 0; i < weaponList.size(); ++i) {
        eng::GameObject* row = weaponList[i].get();
        if (!row) continue;
        eng::GameObject* button = row->Find("BuyButton");
        if (ShownChild(row, "BuyButton/FreeImage"))
            Tint(button, color_Red);
        else if (ShownChild(row, "BuyButton/CoinsImage"))
            Tint(button, coinsNum < Price(static_cast<int>(i)) ? color_Grey : color_Green);
    }
}

// Sells unit i by the offer its row shows. Funds and board space are both checked before any
// payment, so a refused click leaves the save record unchanged. The bound on weaponList also
// covers the table access below, since BuildWeaponRows never makes more rows than the table has
// units.
void StorePanel::btnClick(int i) {
    if (i < 0 || i >= static_cast<int>(weaponList.size())) return;
    eng::GameObject* row = weaponList[i].get();
    ComposeGameController* c = Controller();
    SaveDataCom& save = SaveDataCom::Instance();
    if (!row || !c || !bowsPool) return;
    const auto& bow = bowsPool->allBows[i];
    if (ShownChild(row, "BuyButton/CoinsImage")) {
        // Kept in a local because the multiplier is raised further down: calling Price again for
        // the shop record would report the next price, not the one paid.
        const double price = Price(i);
        if (save.CoinsNum < price) return;
        if (!BoardHasSpace()) {
            Tip(LoadSceneManager::GetNoSpace());
            return;
        }
        c->AddCoins(-price);
        CoinsRecord(false, "金币", "商城购买枪械", Whole(price), Whole(save.CoinsNum));
        ItemRecord(std::to_string(i) + "级枪", "金币购买");
        Sound(AudioType::StoreBuy);
        // Each coin purchase makes the next one of the same unit dearer. With a coefficient of 1.1
        // the multiplier goes from 1 to 1.1, then to 1.21. Diamond and advert purchases leave it
        // alone. The label is rewritten right after so that it shows the new price.
        if (save.BeiList && i < static_cast<int>(save.BeiList->size()))
            (*save.BeiList)[static_cast<size_t>(i)] *= bow.planePriceCoefficient;
        SetPriceText(row, i);
        ComEventCenter::Broadcast(ComEventTypeEnum::AddItem, i, 1);
        ComEventCenter::Broadcast(ComEventTypeEnum::FreshBuyGun);
        if (auto* l = Logs()) l->LogStoreBuyCoins();
        ShopRecord("枪械", "枪械" + std::to_string(i), "金币", Whole(price));
    } else if (ShownChild(row, "BuyButton/DiamondImage")) {
        // Diamond prices come straight from the table, with neither multiplier nor discount.
        if (save.DiamondNum < bow.diamondPrice) {
            Tip(LoadSceneManager::GetNoDiamond());
            return;
        }
        if (!BoardHasSpace()) {
            Tip(LoadSceneManager::GetNoSpace());
            return;
        }
        c->AddDiamond(-bow.diamondPrice);
        CoinsRecord(false, "宝石", "购买枪械", bow.diamondPrice, save.DiamondNum);
        ItemRecord(std::to_string(i) + "级枪", "钻石购买");
        Sound(AudioType::StoreBuy);
        ComEventCenter::Broadcast(ComEventTypeEnum::AddItem, i, 1);
        ComEventCenter::Broadcast(ComEventTypeEnum::FreshBuyGun);
        if (auto* l = Logs()) l->LogStoreBuyDiamond();
        ShopRecord("枪械", "枪械" + std::to_string(i), "钻石", bow.diamondPrice);
    } else if (ShownChild(row, "BuyButton/FreeImage")) {
        if (!BoardHasSpace()) {
            Tip(LoadSceneManager::GetNoSpace());
            return;
        }
        // CallBack receives no argument, so the chosen unit has to be stored before the video is
        // requested.
        adNum = i;
        AskVideo(7);
    }
}

// Second half of an advert purchase, run by the VideoStoreSend event. It delivers the unit held in
// adNum, takes no payment and records a price of 0.
void StorePanel::CallBack() {
    Sound(AudioType::StoreBuy);
    ComEventCenter::Broadcast(ComEventTypeEnum::AddItem, adNum, 1);
    ComEventCenter::Broadcast(ComEventTypeEnum::FreshBuyGun);
    ShopRecord("枪械", "枪械" + std::to_string(adNum), "广告", 0);
    ItemRecord(std::to_string(adNum) + "级枪", "广告免费");
}

// ---------------------------------------------------------------- card rows

void StorePanel::SetBuffStore() {
    // Puts both ladders into one list and then reorders it. Each row is named after its ladder
    // index because SetCanbuy finds the next card by that name. The three state markers are all
    // hidden first, so that the switch leaves just the fitting one visible.
    SaveDataCom& save = SaveDataCom::Instance();
    if (!privilegeContent) return;
    card1Rows.clear();
    card2Rows.clear();
    for (int ladder = 1; ladder <= 2; ++ladder) {
        const auto& cards = ladder == 1 ? buff1CardPool : buff2CardPool;
        const int level = ladder == 1 ? save.Card1Level : save.Card2Level;
        for (int j = 0; j < static_cast<int>(cards.size()); ++j) {
            eng::GameObject* row = eng::Instantiate(PrivilegeItem, privilegeContent.get());
            if (!row) return;
            row->transform()->set_localScale({1, 1, 1});
            row->set_name(std::to_string(j));
            row->SetActive(true);
            const auto& card = cards[j];
            SetText(TextAt(row, "ItemName"), card.name);
            SetText(TextAt(row, "DescText"), card.description);
            SetText(TextAt(row, "Icon/Text"), PercentText(card.discount));
            if (ladder == 2)
                if (eng::GameObject* icon = row->Find("Icon"))
                    if (auto* img = icon->GetComponent<eng::Image>(); img && Card2Sprite)
                        img->sprite = Card2Sprite;
            Shown(row->Find("HaveBuyText"), false);
            Shown(row->Find("CantBuy"), false);
            Shown(row->Find("BuyButton"), false);
            switch (CardRowState(j, level)) {
                case CardState::Bought:
                    Shown(row->Find("HaveBuyText"), true);
                    (ladder == 1 ? NeedSetToLast1 : NeedSetToLast2).emplace_back(row);
                    break;
                case CardState::Current:
                    Shown(row->Find("BuyButton"), true);
                    OnButtonClick(row->Find("BuyButton"),
                                  [this, ladder, j] { ladder == 1 ? BuyCard1(j) : BuyCard2(j); });
                    SetText(TextAt(row, "BuyButton/CoinsImage/BuyMoneyText"), card.price);
                    // Remembered so that it can be moved up once all rows exist.
                    if (ladder == 2) NeedSetto2 = eng::Handle<eng::GameObject>(row);
                    break;
                case CardState::Locked:
                    Shown(row->Find("CantBuy"), true);
                    (ladder == 1 ? CantBuy1 : CantBuy2).emplace_back(row);
                    break;
            }
            (ladder == 1 ? card1Rows : card2Rows).emplace_back(row);
        }
    }
    // Bought income cards go to the end first and bought discount cards after them, so the list
    // ends with the two groups in that order. BuyCard keeps this order later.
    for (auto& row : NeedSetToLast1)
        if (row) row->SetAsLastSibling();
    for (auto& row : NeedSetToLast2)
        if (row) row->SetAsLastSibling();
    // Must follow the moves above, since sending rows to the end shifts the positions of the
    // others.
    if (NeedSetto2) NeedSetto2->SetSiblingIndex(2);
}

void StorePanel::BuyCard1(int j) { BuyCard(1, j); }
void StorePanel::BuyCard2(int j) { BuyCard(2, j); }

// Buys card j of a ladder, raises the saved level and opens the next card. The range, controller
// and balance checks all come before the payment.
void StorePanel::BuyCard(int ladder, int j) {
    const auto& cards = ladder == 1 ? buff1CardPool : buff2CardPool;
    auto& rows = ladder == 1 ? card1Rows : card2Rows;
    if (j < 0 || j >= static_cast<int>(cards.size()) || j >= static_cast<int>(rows.size())) return;
    ComposeGameController* c = Controller();
    SaveDataCom& save = SaveDataCom::Instance();
    if (!c) return;
    // Card prices are stored as text in the table and have to be parsed before they can be
    // compared with the balance.
    const double p = merge::GetDouble(cards[j].price);
    if (save.CoinsNum < p) {
        Tip(LoadSceneManager::GetNoGold());
        Sound(AudioType::BuyFail);
        return;
    }
    c->AddCoins(-p);
    CoinsRecord(false, "金币", ladder == 1 ? "购买收入卡" : "购买打折卡", Whole(p), Whole(save.CoinsNum));
    Sound(AudioType::StoreBuy);
    ShopRecord("增益卡", std::string(ladder == 1 ? "收入卡" : "打折卡") + std::to_string(j), "金币",
               Whole(p));
    (ladder == 1 ? save.Card1Level : save.Card2Level) += 1;
    eng::GameObject* row = rows[j].get();
    if (row) {
        Shown(row->Find("BuyButton"), false);
        Shown(row->Find("HaveBuyText"), true);
        (ladder == 1 ? NeedSetToLast1 : NeedSetToLast2).emplace_back(row);
    }
    if (ladder == 1) {
        ComEventCenter::Broadcast(ComEventTypeEnum::FreshIncome);
        ComEventCenter::Broadcast(ComEventTypeEnum::FreshRevenue);
        if (row) {
            // A bought income card belongs just before the first bought discount card, so the one
            // with the lowest position is searched for.
            eng::GameObject* firstBought2 = nullptr;
            for (auto& r : NeedSetToLast2)
                if (r && (!firstBought2 || r->siblingIndex() < firstBought2->siblingIndex()))
                    firstBought2 = r.get();
            // Taking the row out of its old place moves later rows up by one, hence the
            // correction. With the row at 1 and the first bought discount card at 6, the target is
            // 5 and the discount card stays at 6. A row that comes from behind needs no
            // correction.
            if (firstBought2)
                row->SetSiblingIndex(
                    std::max(firstBought2->siblingIndex() -
                                 (row->siblingIndex() < firstBought2->siblingIndex() ? 1 : 0),
                             0));
            else
                row->SetAsLastSibling();
        }
    } else if (row) {
        row->SetAsLastSibling();
    }
    // Has to run after the level was raised, because it works out the next card from the saved
    // level.
    SetCanbuy(ladder);
    if (ladder == 2) {
        // Refreshed before FreshWeapon, whose prices read the controller's Discount; in the other
        // order the rows would be drawn with the value from before the purchase.
        c->GetFreshDiscount();
        ComEventCenter::Broadcast(ComEventTypeEnum::FreshBuyGun);
        FreshWeapon();
    }
    if (auto* l = Logs()) ladder == 1 ? l->LogCardBuyBuff() : l->LogCardBuySell();
}

// Turns the next locked row of a ladder into the one on sale. Buying card 0 raises the level from
// 1 to 2, so the row named "1" is opened with the price of cards[1]. After the last card no row
// matches and nothing changes.
void StorePanel::SetCanbuy(int ladder) {
    SaveDataCom& save = SaveDataCom::Instance();
    const int level = ladder == 1 ? save.Card1Level : save.Card2Level;
    const auto& cards = ladder == 1 ? buff1CardPool : buff2CardPool;
    const std::string key = std::to_string(level - 1);
    for (auto& handle : ladder == 1 ? CantBuy1 : CantBuy2) {
        eng::GameObject* row = handle.get();
        // This is a substring test, so the key "1" also fits "10". Locked rows were added in
        // ascending order and the first hit ends the loop, so "1" is reached before "10"; keep
        // that order.
        if (!row || row->name().find(key) == std::string::npos) continue;
        const int j = level - 1;
        if (j < 0 || j >= static_cast<int>(cards.size())) return;
        OnButtonClick(row->Find("BuyButton"), [this, ladder, j] { ladder == 1 ? BuyCard1(j) : BuyCard2(j); });
        SetText(TextAt(row, "BuyButton/CoinsImage/BuyMoneyText"), cards[j].price);
        Shown(row->Find("BuyButton"), true);
        Shown(row->Find("CantBuy"), false);
        // Income and discount cards get different places near the top; 2 is also the place
        // SetBuffStore gives the discount card on sale.
        row->SetSiblingIndex(ladder == 1 ? 1 : 2);
        return;
    }
}

// ---------------------------------------------------------------- pages, opening, closing

void StorePanel::ChangePanel(int n) {
    // Kept because waitToSetPos reads it to decide which page to show at the next opening. 1 is
    // the unit page; other values show the cards.
    WhitchPanel = n;
    Shown(WeaponPanel.get(), n == 1);
    Shown(PrivilegePanel.get(), n != 1);
    Tint(btn_Weapon.get(), n == 1 ? color_Green : color_Grey);
    Tint(btn_Privilege.get(), n == 1 ? color_Grey : color_Green);
    Sound(AudioType::Click);
    if (n == 2)
        if (auto* l = Logs()) l->LogCardOpen();
}

void StorePanel::OnEnter() {
    PanelBase::OnEnter();
    // The first opening skips the refresh, as its rows are built by Start.
    if (startt) FreshWeapon();
    startt = true;
    StartCoroutine(waitToSetPos());
}

// Hides the filled pages, waits 0.22 s, then shows the chosen page and sets both scroll positions:
// the cards at the top, the units at an offset that depends on the highest level. Close leaves
// both pages hidden, so this routine is also what brings one back.
eng::Routine StorePanel::waitToSetPos() {
    if (weaponContent && !weaponList.empty()) Shown(WeaponPanel.get(), false);
    if (privilegeContent && !card1Rows.empty()) Shown(PrivilegePanel.get(), false);
    co_await eng::WaitForSeconds(0.22f);
    Shown(WeaponPanel.get(), WhitchPanel == 1);
    Shown(PrivilegePanel.get(), WhitchPanel != 1);
    if (auto* rt = privilegeContent ? eng::ui::RectOf(privilegeContent.get()) : nullptr)
        rt->set_anchoredPosition({rt->anchoredPosition().x, 0});
    if (auto* rt = weaponContent ? eng::ui::RectOf(weaponContent.get()) : nullptr)
        rt->set_anchoredPosition(
            {rt->anchoredPosition().x, StoreScroll(SaveDataCom::Instance().MaxGunLevel, quickBuyPool.get())});
}

void StorePanel::Close() {
    Shown(WeaponPanel.get(), false);
    Shown(PrivilegePanel.get(), false);
    Sound(AudioType::Click);
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel(false);
}

}  // namespace panels

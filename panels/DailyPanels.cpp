/*
 * Runs two reward panels whose progress lives in the shared save data: a sign-in counter with the
 * date of the last claim, and the id of the next video gift. A click on a video button pays
 * nothing itself. It asks for the video through AskVideo, and the payout starts when the matching
 * event reaches the handler that Start registered. The payout moves the saved progress on and then
 * redraws the marks or rows from it. DailyADPanel keeps the clicked row in the static _AdIndex
 * between click and event.
 */
#include "panels/DailyPanels.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/GameManager.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/AmountFormat.h"
#include "merge/ComposeGameController.h"
#include "merge/ComposeUIManager.h"
#include "merge/DailyRule.h"
#include "panels/PanelKit.h"
#include "panels/PanelRules.h"
#include "services/Example.h"

namespace panels {

namespace {
void Pop() {
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel(false);
}

// The air-drop row of the highest unit level, clamped into the table.
const CompoundInterface::AirDropData* AirDropRow() {
    ComposeGameController* c = ComposeGameController::Instance();
    if (!c || !c->AirDropPool || c->AirDropPool->airDropDatas.empty()) return nullptr;
    const auto& rows = c->AirDropPool->airDropDatas;
    // Levels count from 1 and rows from 0, so level 1 reads row 0. With 40 rows, level 55 gives 54
    // and is held at 39; level 0 gives -1 and is held at 0. The empty check above has to come
    // first, because clamp needs an upper bound that is not below the lower one.
    int i = std::clamp(SaveDataCom::Instance().MaxGunLevel - 1, 0, static_cast<int>(rows.size()) - 1);
    return &rows[i];
}
}  // namespace

// ---------------------------------------------------------------- sign-in

void SignInPanel::Start() {
    // The table must be set before TotalInit below, which writes the diamond amounts into the
    // slots from it.
    if (ComposeGameController* c = ComposeGameController::Instance()) signinpool = c->SignInPool;
    OnDown(btn_Close.get(), this, [this] { Close(); });
    OnDown(btn_SignIn.get(), this, [this] { SignIn(); });
    OnDown(btn_Double.get(), this, [this] { Double(); });
    events_.Add(ComEventTypeEnum::SignInAdCallBack, this, &SignInPanel::CallBack);
    TotalInit();
}

void SignInPanel::TotalInit() {
    SaveDataCom& save = SaveDataCom::Instance();
    ComputeTime();
    // A finished week wraps before the slots are marked: a saved 7 becomes 0, so SignInSlot judges
    // them for a new round and slot 0 is the next to claim.
    if (save.SignInTimes >= 7) save.SignInTimes = 0;
    // Rebuilt from empty so that the list index stays equal to the child index, which Mark relies
    // on.
    SignInItem.clear();
    if (!SignInPool) return;
    for (size_t i = 0; i < SignInPool->childCount(); ++i) {
        eng::GameObject* slot = SignInPool->child(i);
        SignInItem.emplace_back(slot->transform());
        Init(slot, static_cast<int>(i));
        const SlotMark mark = SignInSlot(static_cast<int>(i), save.SignInTimes);
        Shown(slot->Find("Kuang"), mark == SlotMark::Framed);
        Shown(slot->Find("Mask"), mark == SlotMark::Masked);
    }
}

// The id counts from 0, so slot 0 reads "DAY 1". A slot past the end of the table keeps the
// diamond text it has.
void SignInPanel::Init(eng::GameObject* slot, int id) {
    SetText(TextAt(slot, "DayText"), "DAY " + std::to_string(id + 1));
    if (signinpool && id < static_cast<int>(signinpool->signInDatas.size()))
        SetText(TextAt(slot, "DiamondText"), "x" + std::to_string(signinpool->signInDatas[id].rewarddiamond));
}

// Ids without a slot are ignored, so Claim can mark by day number even when the pool holds fewer
// children than the table has rows.
void SignInPanel::Mark(int id, const char* child, bool on) {
    if (id < 0 || id >= static_cast<int>(SignInItem.size()) || !SignInItem[id]) return;
    Shown(SignInItem[id]->gameObject()->Find(child), on);
}

// Decides from the saved date whether today is still open, then shows either the claim buttons or
// the welcome text. It has to run again after LastSignInDay changes, or CanSignIn would stay true
// and let the same day be claimed twice.
void SignInPanel::ComputeTime() {
    CanSignIn = merge::IsEarlierDay(SaveDataCom::Instance().LastSignInDay, eng::DateTime::Now());
    Shown(btn_SignIn.get(), CanSignIn);
    Shown(btn_Double.get(), CanSignIn);
    if (text_Welcome) text_Welcome->gameObject()->SetActive(!CanSignIn);
}

void SignInPanel::SignIn() {
    if (CanSignIn) Claim(1);
}

void SignInPanel::Double() {
    // Nothing is saved here. The claim waits for SignInAdCallBack, which leads to CallBack and the
    // factor 2.
    if (CanSignIn) AskVideo(1);
}

void SignInPanel::CallBack() { Claim(2); }

// Pays the row of the current count times the factor: a row of 20 diamonds gives 20 for a plain
// claim and 40 after a video. The day is copied first because the counter moves on halfway
// through, while the mask belongs to the slot just claimed.
void SignInPanel::Claim(int factor) {
    SaveDataCom& save = SaveDataCom::Instance();
    const int day = save.SignInTimes;
    // A day without a row stops here, before anything is paid or saved, so the counter and the
    // date stay as they were.
    if (!signinpool || day < 0 || day >= static_cast<int>(signinpool->signInDatas.size())) {
        eng::Log::Error("sign-in: no table row for day " + std::to_string(day + 1));
        return;
    }
    const int d = factor * signinpool->signInDatas[day].rewarddiamond;
    if (ComposeGameController* c = ComposeGameController::Instance()) c->AddDiamond(d);
    CoinsRecord(true, "宝石", factor == 1 ? "签到单倍奖励" : "签到双倍奖励", d, save.DiamondNum);
    Mark(day, "Mask", true);
    Mark(day, "Kuang", false);
    save.SignInTimes = NextSignInTimes(save.SignInTimes);
    // Must be stored before ComputeTime runs below, which compares this date with today to hide
    // the claim buttons.
    save.LastSignInDay = eng::DateTime::Now();
    ComEventCenter::Broadcast(ComEventTypeEnum::setRedPoint, false);
    // Frames the next slot while there is one: a count of 3 frames slot 3, the fourth day, and a
    // count of 7 frames none.
    if (save.SignInTimes <= 6) Mark(save.SignInTimes, "Kuang", true);
    if (factor == 1) {
        ComputeTime();
        Sound(AudioType::Medal);
        if (auto* l = Logs()) l->LogQianDaoClick();
    } else {
        Sound(AudioType::Medal);
        ComputeTime();
    }
}

void SignInPanel::OnEnter() {
    PanelBase::OnEnter();
    AdButtonShown("签到奖励双倍", "多倍奖励");
}

void SignInPanel::Close() {
    Sound(AudioType::Click);
    Pop();
}

// ---------------------------------------------------------------- daily advert gifts

int DailyADPanel::_AdIndex = 1;

void DailyADPanel::Awake() {
    if (ComposeGameController* c = ComposeGameController::Instance()) dailyADPool = c->DailyADPool;
    // The function captures no panel, because the index is static; it can therefore still be
    // called after this panel is gone.
    fen::Example::DailyAdIndex() = [] { return DailyADPanel::_AdIndex; };
}

void DailyADPanel::Start() {
    OnDown(btn_Close.get(), this, [this] { Close(); });
    events_.Add(ComEventTypeEnum::DailyAdGift, this, &DailyADPanel::DailyGiftReward);
}

void DailyADPanel::OnEnter() {
    PanelBase::OnEnter();
    InitGrid();
    StartCoroutine(waitToSetPos());
    AdButtonShown("每日礼物" + std::to_string(_AdIndex), "每日任务");
}

// Resets the grid's vertical position after a short wait and keeps its x. The grid is looked up
// after the wait, not carried across it.
eng::Routine DailyADPanel::waitToSetPos() {
    co_await eng::WaitForSeconds(0.22f);
    if (auto* rt = _Grid ? eng::ui::RectOf(_Grid.get()) : nullptr)
        rt->set_anchoredPosition({rt->anchoredPosition().x, 0});
}

void DailyADPanel::InitGrid() {
    const int count = dailyADPool ? static_cast<int>(dailyADPool->DailyADDatas.size()) : 0;
    FillGrid(_Grid.get(), count, [this](eng::GameObject* go, int total, int index, bool isNew) {
        InitAdItem(go, total, index, isNew);
    });
}

// Fits the children of the parent to the wanted number of rows. With 2 children and 5 rows, both
// children are reused with isNew false and three clones follow with indices 2 to 4 and isNew true;
// with 1 row the second child is hidden. A parent without children is left alone.
void DailyADPanel::FillGrid(eng::GameObject* parent, int count, const OnInitCompleted& init) {
    if (!parent || parent->childCount() == 0) return;
    int k = 0;
    const int existing = static_cast<int>(parent->childCount());
    for (int p = 0; p < existing; ++p) {
        eng::GameObject* child = parent->child(p);
        if (p < count) {
            child->SetActive(true);
            init(child, count, k++, false);
        } else {
            child->SetActive(false);
        }
    }
    for (int p = existing; p < count; ++p) {
        eng::GameObject* clone = eng::Instantiate(RowTemplate, parent);
        // A failed clone ends the filling, and the rows made so far stay.
        if (!clone) return;
        init(clone, count, k++, true);
    }
}

void DailyADPanel::InitAdItem(eng::GameObject* go, int, int index, bool isNew) {
    if (!go || !dailyADPool || index < 0 || index >= static_cast<int>(dailyADPool->DailyADDatas.size()))
        return;
    const auto& row = dailyADPool->DailyADDatas[index];
    const int position = go->siblingIndex();
    ComposeGameController* c = ComposeGameController::Instance();
    // A reused row at position 2 or later skips this block and keeps the texts, picture and click
    // handler it has; just its button state is refreshed below.
    if (isNew || position == 0 || position == 1) {
        SetText(TextAt(go, "Index/Text"), std::to_string(row.id));
        // OnAdClick reads this name back as the table index, so a row must not be renamed:
        // position 3 is named "3" and leads to DailyADDatas[3].
        go->set_name(std::to_string(position));
        if (eng::GameObject* ad = go->Find("ADBtn")) {
            ad->SetActive(true);
            if (auto* img = ad->GetComponent<eng::Image>()) img->set_color(color_Red);
            // The click comes long after this call has ended, so the handler holds a handle and
            // resolves it then.
            eng::Handle<eng::GameObject> button(ad);
            OnButtonClick(ad, [this, button] { OnAdClick(button.get()); });
        }
        eng::GameObject* pictureObject = go->Find("RewardImage");
        auto* picture = pictureObject ? pictureObject->GetComponent<eng::Image>() : nullptr;
        auto* rect = pictureObject ? eng::ui::RectOf(pictureObject) : nullptr;
        eng::Text* count = TextAt(go, "RewardCount");
        if (row.item == "Gun") {
            const auto* air = AirDropRow();
            const int level = air ? air->randomLevel1 : 1;
            // Level 7 shows Sprite_Gun[6]; a level outside the list leaves the picture unchanged.
            if (picture && c && level >= 1 && level <= static_cast<int>(c->Sprite_Gun.size()))
                picture->sprite = c->Sprite_Gun[level - 1];
            if (rect) rect->set_sizeDelta({200, 200});
            SetText(count, "x" + std::to_string(row.number));
            if (count) count->set_color(eng::Color(17 / 255.0f, 231 / 255.0f, 24 / 255.0f, 1));
        } else if (row.item == "Gold") {
            if (picture) picture->sprite = _SpriteGold;
            if (rect) rect->set_sizeDelta({160, 120});
            // The amount follows from the income at the time of drawing; DailyGiftReward works it
            // out again when it pays.
            SetText(count, "x" + merge::GetString(GoldGift(c ? c->TotalMoney : 0, row.number)));
            if (count) count->set_color(eng::Color(1, 218 / 255.0f, 0, 1));
        } else if (row.item == "Diamond") {
            if (picture) picture->sprite = _SpriteDiamond;
            if (rect) rect->set_sizeDelta({160, 100});
            SetText(count, "x" + std::to_string(row.number));
            if (count) count->set_color(eng::Color(1, 180 / 255.0f, 0, 1));
        } else {
            eng::Log::Error("daily gifts: row " + std::to_string(row.id) +
                            " names no gift kind: " + row.item);
        }
    }
    // Runs for reused rows too, which is how a refill after a payout hands the active button to
    // the next row. Each button belongs to a different state, so no two show together.
    const GiftState state = GiftRowState(row.id, SaveDataCom::Instance().AdGiftIndex);
    Shown(go->Find("ADBtn"), state == GiftState::Current);
    Shown(go->Find("ADBtnUsed"), state == GiftState::Taken);
    Shown(go->Find("ADBtnLock"), state == GiftState::Locked);
}

// Stores what the payout will need before the video is asked for, since DailyGiftReward takes no
// argument and finds its row through _AdIndex.
void DailyADPanel::OnAdClick(eng::GameObject* button) {
    if (!button) return;
    if (GameManager* gm = GameManager::Instance()) gm->WhitchAd = 16;
    _btnAd = eng::Handle<eng::GameObject>(button);
    eng::GameObject* row = button->parent();
    _btnGray = eng::Handle<eng::GameObject>(row ? row->Find("ADBtnUsed") : nullptr);
    try {
        _AdIndex = row ? std::stoi(row->name()) : _AdIndex;
    } catch (...) {
        eng::Log::Error("daily gifts: a row is not named by its position");
    }
    TryPlayAd();
}

void DailyADPanel::TryPlayAd() { AskVideo(16); }

void DailyADPanel::DailyGiftReward() {
    SaveDataCom& save = SaveDataCom::Instance();
    ComposeGameController* c = ComposeGameController::Instance();
    if (!dailyADPool || _AdIndex < 0 || _AdIndex >= static_cast<int>(dailyADPool->DailyADDatas.size())) {
        eng::Log::Error("daily gifts: no table row " + std::to_string(_AdIndex));
        return;
    }
    const auto& row = dailyADPool->DailyADDatas[_AdIndex];
    // Progress moves forward and not back: paying id 3 while the index is 3 sets it to 4, but an
    // index already at 6 stays, and so does the saved date.
    if (!(row.id < save.AdGiftIndex)) {
        save.AdGiftIndex = row.id + 1;
        save.LastGetDailyRewardDay = eng::DateTime::Now();
    }
    if (row.item == "Gun") {
        // The units are added to the saved debt before the controller is told, so without a
        // controller they remain owed in the save.
        save.NeedSendGunNum += row.number;
        fen::gt_get_item r;
        r.item_type = std::string("枪械");
        const auto* air = AirDropRow();
        r.item_name = std::to_string(air ? air->randomLevel2 : 1) + "级枪";
        r.method = std::string("每日奖励给枪");
        r.item_num = row.number;
        AppLog(r);
        if (c) c->Add4Guns();
    } else if (row.item == "Gold") {
        const double amount = GoldGift(c ? c->TotalMoney : 0, row.number);
        CoinsRecord(true, "金币", "每日礼物", Whole(amount), Whole(save.CoinsNum));
        if (c) c->AddCoins(amount);
        ComEventCenter::Broadcast(ComEventTypeEnum::addRewardParPanel, 1);
    } else if (row.item == "Diamond") {
        CoinsRecord(true, "宝石", "每日礼物", row.number, save.DiamondNum);
        if (c) c->AddDiamond(row.number);
    }
    // Redraws from the new AdGiftIndex, so the paid row turns to taken.
    InitGrid();
}

void DailyADPanel::Close() {
    Sound(AudioType::Click);
    // Climbs from the panel's parent to the nearest ancestor with a ComposeUIManager below it and
    // refreshes that one. This comes before Pop, while the panel is still in its place in the
    // tree.
    for (eng::GameObject* g = gameObject()->parent(); g; g = g->parent())
        if (auto* hud = g->GetComponentInChildren<ComposeUIManager>(true)) {
            hud->SetDailyAd();
            break;
        }
    Pop();
}

}  // namespace panels

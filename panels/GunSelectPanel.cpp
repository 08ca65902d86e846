/*
 * Browses gun levels one at a time and equips the one on view. num_Select is the level being
 * viewed, counted from 1, while the table rows and the gun sprites are indexed from 0, so level 1
 * reads row 0. Entering and both arrows set num_Select and go through ShowItem, which draws the
 * model and the card and leaves the texts and button state to SetContent. Select is the one step
 * here that writes the saved gun; browsing alone leaves the save as it was.
 */
#include "panels/GunSelectPanel.h"

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Widgets.h"
#include "foundation/ComEventCenter.h"
#include "foundation/PanelManager.h"
#include "foundation/SaveDataCom.h"
#include "merge/ComposeGameController.h"
#include "merge/DisplayManager.h"
#include "panels/GuideRules.h"
#include "panels/PanelKit.h"

namespace panels {
namespace {

const eng::Color kGreenShadow(0.101960786f, 0.38431373f, 0.17254902f, 1);
const eng::Color kGreyShadow(0.44313726f, 0.4117647f, 0.4117647f, 1);

void ShowTip(const eng::Handle<eng::Text>& tip, bool on) {
    if (tip) tip->gameObject()->SetActive(on);
}

void ShowModel(int level) {
    if (DisplayManager* display = DisplayManager::Instance()) display->ShowItem(level);
}

}  // namespace

void New3DSelectPanel::Awake() {
    if (ComposeGameController* c = ComposeGameController::Instance()) bowsPool = c->bowsPool;
}

void New3DSelectPanel::Start() {
    OnDown(btn_Close.get(), this, [this] { Close(); });
    OnDown(btn_Select.get(), this, [this] { Select(); });
    OnDown(btn_Left.get(), this, [this] { ShowPreItem(); });
    OnDown(btn_Right.get(), this, [this] { ShowNextItem(); });
}

int New3DSelectPanel::Rows() const { return bowsPool ? static_cast<int>(bowsPool->allBows.size()) : 0; }

void New3DSelectPanel::OnEnter() {
    PanelBase::OnEnter();
    // Awake gets no table if the controller did not exist yet, so each entry tries again until one
    // is held. Without a table Rows() is 0 and the name and level stay blank.
    if (!bowsPool)
        if (ComposeGameController* c = ComposeGameController::Instance()) bowsPool = c->bowsPool;
    // Browsing restarts from the equipped gun, whatever level was on view at the last visit.
    num_Select = SaveDataCom::Instance().SelectGun;
    ShowItem(num_Select);
}

void New3DSelectPanel::Close() {
    Sound(AudioType::Click);
    if (PanelManager* pm = PanelManager::Instance()) pm->PopPanel(false);
}

void New3DSelectPanel::ShowNextItem() {
    num_Select = NextLevel(num_Select, Rows());
    ShowItem(num_Select);
}

void New3DSelectPanel::ShowPreItem() {
    num_Select = PreviousLevel(num_Select, Rows());
    ShowItem(num_Select);
}

void New3DSelectPanel::ShowItem(int level) {
    ShowModel(level);
    SetContent(level - 1);
    eng::GameObject* card = Item.get();
    if (!card) return;
    card->set_name(std::to_string(level));
    if (Content) card->SetParent(Content.get(), false);
    card->transform()->set_localScale(eng::Vec3(2.0f));
    eng::GameObject* lock = card->Find("Lock");
    if (lock) lock->transform()->set_localScale(eng::Vec3(0.4f));
    if (Content) card->SetSiblingIndex(CardSiblingIndex(static_cast<int>(Content->childCount())));
    // MaxGunLevel itself is open: with a value of 5, level 5 shows in full colour and level 6 is
    // tinted black with the lock on.
    const bool locked = SaveDataCom::Instance().MaxGunLevel < level;
    Shown(lock, locked);
    if (eng::GameObject* icon = card->Find("m_Icon")) {
        if (auto* g = icon->GetComponent<eng::Graphic>())
            g->set_color(locked ? eng::Color::Black() : eng::Color::White());
        ComposeGameController* c = ComposeGameController::Instance();
        auto* image = icon->GetComponent<eng::Image>();
        // Checked against the sprite list's own size, not the table's; a level beyond it keeps the
        // icon's previous sprite.
        if (image && c && level >= 1 && level <= static_cast<int>(c->Sprite_Gun.size()))
            image->sprite = c->Sprite_Gun[static_cast<size_t>(level - 1)];
    }
    card->SetActive(true);
    eng::Vec3 p = card->transform()->localPosition();
    card->transform()->set_localPosition({p.x, p.y, -1});
}

void New3DSelectPanel::SetSelectButton(bool green, bool shown) {
    eng::GameObject* b = btn_Select.get();
    if (!b) return;
    if (auto* image = b->GetComponent<eng::Image>()) image->set_color(green ? color_Green : color_Grey);
    for (auto* shadow : b->GetComponentsInChildren<eng::Shadow>(true))
        shadow->effectColor = green ? kGreenShadow : kGreyShadow;
    b->SetActive(shown);
}

void New3DSelectPanel::SetContent(int id) {
    // With no table or an index outside it, row stays null, and the texts are blanked instead of
    // still naming the previous gun.
    const CompoundInterface::Bow* row =
        bowsPool && id >= 0 && id < Rows() ? &bowsPool->allBows[static_cast<size_t>(id)] : nullptr;
    if (!row) eng::Log::Error("gun selector: no unit row " + std::to_string(id));
    SetText(text_Name.get(), row ? row->name : "");
    SetText(text_Level.get(), row ? std::to_string(row->level) : "");
    ComposeGameController* c = ComposeGameController::Instance();
    if (LevelMask && c) LevelMask->sprite = c->GetGunLevelMask(id);
    const SaveDataCom& save = SaveDataCom::Instance();
    const int level = id + 1;
    // One case drives everything below, so button and tips cannot disagree: Open gives a green
    // button, Selected hides it and shows the choose mark, Locked and Coming keep it grey with
    // their own tips.
    const SelectCase look = SelectLook(level, save.SelectGun, save.MaxGunLevel);
    SetSelectButton(look == SelectCase::Open, look != SelectCase::Selected);
    ShowTip(HaveSelectTips, look == SelectCase::Selected);
    ShowTip(LockedTips, look == SelectCase::Locked);
    ShowTip(QiDaiTips, look == SelectCase::Coming);
    Shown(choose.get(), look == SelectCase::Selected);
}

void New3DSelectPanel::Select() {
    SaveDataCom& save = SaveDataCom::Instance();
    if (num_Select == save.SelectGun) return;
    if (save.MaxGunLevel < num_Select) return;
    // Saved before the broadcast, so a listener that reads SelectGun finds the new gun.
    save.SelectGun = num_Select;
    Shown(btn_Select.get(), false);
    Shown(choose.get(), true);
    ShowTip(HaveSelectTips, true);
    ComEventCenter::Broadcast(ComEventTypeEnum::Set3DItem, static_cast<int>(save.SelectGun));
    Close();
}

void New3DSelectPanel::OnExit() {
    PanelBase::OnExit();
    // The showcase goes back to the equipped gun once the panel has gone, browsed or not.
    back_.Kill();
    float dummy = 0;
    // The tween moves nothing: the getter is constant and the setter drops its value, leaving a
    // 0.1 second timer. SelectGun is read when it ends, so a gun equipped just before closing is
    // the one shown.
    back_ = eng::tween::To([dummy] { return dummy; }, [](float) {}, 1.0f, 0.1f).SetLink(this).OnComplete([] {
        ShowModel(SaveDataCom::Instance().SelectGun);
    });
}

}  // namespace panels

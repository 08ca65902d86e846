#include "battle/WeaponHud.h"

#include "battle/UIManager.h"
#include "engine/ui/Text.h"
#include "foundation/SaveDataCom.h"

namespace {

constexpr size_t kKeptCalls = 256;

// The HUD's object of that name, searched below the battle HUD's canvas.
eng::GameObject* HudPart(eng::GameObject* under, const std::string& name) {
    if (!under) return nullptr;
    for (eng::GameObject* c : under->children()) {
        if (c->name() == name) return c;
        if (eng::GameObject* deeper = HudPart(c, name)) return deeper;
    }
    return nullptr;
}

eng::GameObject* HudPart(const std::string& name) {
    UIManager* ui = UIManager::GetInstance();
    return ui ? HudPart(ui->gameObject(), name) : nullptr;
}

void Show(const std::string& label, const std::string& text) {
    eng::GameObject* go = HudPart(label);
    if (eng::Text* t = go ? go->GetComponent<eng::Text>() : nullptr) t->set_text(text);
}

const char* Bool(bool b) { return b ? "true" : "false"; }

}  // namespace

void WeaponHud::Note(std::string call) {
    if (calls.size() >= kKeptCalls) calls.erase(calls.begin(), calls.begin() + kKeptCalls / 2);
    calls.push_back(std::move(call));
}

void WeaponHud::SetCurrentBulletCount(int i) { Show("CurrentBulletCount", std::to_string(i)); }
void WeaponHud::SetAllBulletCount(int i) { Show("AllBulletCount", "/" + std::to_string(i)); }

void WeaponHud::SetAimerColor(bool onTarget, bool isReload) {
    Note(std::string("SetAimerColor(") + Bool(onTarget) + "," + Bool(isReload) + ")");
}
void WeaponHud::SetAimerScale() { Note("SetAimerScale"); }
void WeaponHud::SetAimerForRPG(int a) { Note("SetAimerForRPG(" + std::to_string(a) + ")"); }
void WeaponHud::SetSanDanAimerScale() { Note("SetSanDanAimerScale"); }
void WeaponHud::SetAimIsTaiQi() {
    // Sent every frame the finger is off; one note for a run of them.
    if (calls.empty() || calls.back() != "SetAimIsTaiQi") Note("SetAimIsTaiQi");
}
void WeaponHud::SetAimTaiQiShow() { Note("SetAimTaiQiShow"); }
void WeaponHud::ShowBaoTou() { Note("ShowBaoTou"); }
void WeaponHud::ShowLianSha(int level) { Note("ShowLianSha(" + std::to_string(level) + ")"); }

void WeaponHud::SetJvJiAim(bool on) {
    if (eng::GameObject* overlay = HudPart("JvJiAim"); overlay && overlay->activeSelf() != on)
        overlay->SetActive(on);
}

bool WeaponHud::isClickJiLi() const {
    UIManager* ui = UIManager::GetInstance();
    return ui && ui->isClickJiLi;
}

bool WeaponHud::isAutoFire() const {
    UIManager* ui = UIManager::GetInstance();
    return ui && ui->isAutoFire;
}

bool WeaponHud::GetShake() const { return !SaveDataCom::Instance().MuteVibrate; }

/*
 * Forwards the weapon controller's calls to the current battle HUD and answers its questions about
 * skill flags and vibration. The HUD is looked up afresh on every call, so no pointer outlives a
 * scene, and without a HUD the call has no visible effect. Most crosshair and pop-up calls are
 * noted as text before they are forwarded, so the record grows even when no HUD exists.
 */
#include "battle/WeaponHud.h"

#include "battle/UIManager.h"
#include "foundation/SaveDataCom.h"

namespace {

constexpr size_t kKeptCalls = 256;

const char* Bool(bool b) { return b ? "true" : "false"; }

}  // namespace

// When 256 entries are held, the oldest 128 are dropped at once and the new one becomes the 129th.
// Cutting half in one go keeps the costly front erase rare.
void WeaponHud::Note(std::string call) {
    if (calls.size() >= kKeptCalls) calls.erase(calls.begin(), calls.begin() + kKeptCalls / 2);
    calls.push_back(std::move(call));
}

void WeaponHud::SetCurrentBulletCount(int i) {
    if (UIManager* ui = UIManager::GetInstance()) ui->SetCurrentBulletCount(i);
}

void WeaponHud::SetAllBulletCount(int i) {
    if (UIManager* ui = UIManager::GetInstance()) ui->SetAllBulletCount(i);
}

void WeaponHud::SetAimerColor(bool onTarget, bool isReload) {
    Note(std::string("SetAimerColor(") + Bool(onTarget) + "," + Bool(isReload) + ")");
    if (UIManager* ui = UIManager::GetInstance()) ui->SetAimerColor(onTarget, isReload);
}

void WeaponHud::SetAimerScale() {
    Note("SetAimerScale");
    if (UIManager* ui = UIManager::GetInstance()) ui->SetAimerScale();
}

// Any non-zero `a` means fired to the HUD, while the note keeps the number itself.
void WeaponHud::SetAimerForRPG(int a) {
    Note("SetAimerForRPG(" + std::to_string(a) + ")");
    if (UIManager* ui = UIManager::GetInstance()) ui->SetAimerForRPG(a != 0);
}

void WeaponHud::SetSanDanAimerScale() {
    Note("SetSanDanAimerScale");
    if (UIManager* ui = UIManager::GetInstance()) ui->SetSanDanAimerScale();
}

void WeaponHud::SetAimIsTaiQi() {
    // Sent every frame the finger is off; one note for a run of them.
    if (calls.empty() || calls.back() != "SetAimIsTaiQi") Note("SetAimIsTaiQi");
    if (UIManager* ui = UIManager::GetInstance()) ui->SetAimIsTaiQi();
}

void WeaponHud::SetAimTaiQiShow() {
    Note("SetAimTaiQiShow");
    if (UIManager* ui = UIManager::GetInstance()) ui->SetAimTaiQiShow();
}

void WeaponHud::ShowBaoTou() {
    Note("ShowBaoTou");
    if (UIManager* ui = UIManager::GetInstance()) ui->ShowBaoTou();
}

void WeaponHud::ShowLianSha(int level) {
    Note("ShowLianSha(" + std::to_string(level) + ")");
    if (UIManager* ui = UIManager::GetInstance()) ui->ShowLianSha(level);
}

// Like the two bullet counts, this is forwarded without a note.
void WeaponHud::SetJvJiAim(bool on) {
    if (UIManager* ui = UIManager::GetInstance()) ui->SetJvJiAim(on);
}

bool WeaponHud::isClickJiLi() const {
    UIManager* ui = UIManager::GetInstance();
    return ui && ui->isClickJiLi;
}

bool WeaponHud::isAutoFire() const {
    UIManager* ui = UIManager::GetInstance();
    return ui && ui->isAutoFire;
}

bool WeaponHud::GetShake() const {
    UIManager* ui = UIManager::GetInstance();
    // Without a HUD the saved switch is read directly, which gives the same answer the HUD would.
    return ui ? ui->GetShake() : !SaveDataCom::Instance().MuteVibrate;
}

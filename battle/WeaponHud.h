#pragma once
// What the weapon controller tells the battle HUD (UIManager): the magazine count and
// size, the crosshair's colour and kicks, the scope overlay, the headshot and kill-streak
// pop-ups, and whether vibration is allowed. Nothing here fails when the scene has no
// HUD. The crosshair and pop-up calls are also kept in `calls`, for tests to read.
#include <string>
#include <vector>

class WeaponHud {
public:
    void SetCurrentBulletCount(int i);
    void SetAllBulletCount(int i);
    void SetAimerColor(bool onTarget, bool isReload);
    void SetAimerScale();
    void SetAimerForRPG(int a);
    void SetSanDanAimerScale();
    void SetJvJiAim(bool on);
    void SetAimIsTaiQi();
    void SetAimTaiQiShow();
    void ShowBaoTou();
    void ShowLianSha(int level);

    // The super-gun skill flags of the HUD (false without a HUD).
    bool isClickJiLi() const;
    bool isAutoFire() const;
    // Vibration is on (the saved switch MuteVibrate is off).
    bool GetShake() const;

    // Every call above but the counts, in order ("SetAimerColor(true,false)", ...), the
    // latest 256.
    std::vector<std::string> calls;

private:
    void Note(std::string call);
};

#pragma once
// Two small panels of the merge screen.
//
// AddTiLiPanel: stamina +5 for a rewarded video (placement 14, four a calendar day) or
// +10 for 20 diamonds (no daily limit); the HUD then plays its refill and recounts.
//
// SettingPanel: the music, sound-effect and vibration switches, kept in the save record
// and applied at once; the restore-purchases group stays hidden.
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "foundation/EventRegistrations.h"
#include "foundation/PanelBase.h"

namespace panels {

class AddTiLiPanel : public PanelBase {
public:
    static constexpr int kVideoCode = 14;
    static constexpr int kVideoPoints = 5;
    static constexpr int kDiamondPoints = 10;
    static constexpr int kPrice = 20;
    static constexpr int kDailyVideos = 4;

    eng::Handle<eng::GameObject> ZuanShiBtn, AdBtn, CloseBtn;
    eng::Handle<eng::Text> FreeTimeText;

    void Start() override;
    void OnEnter() override;

    void ComputeTime();
    void ClickAdBtn();
    void TiLiCallback();
    void ClickZuanShi();
    void Close();

private:
    EventRegistrations events_;
};

class SettingPanel : public PanelBase {
public:
    eng::Handle<eng::GameObject> btn_Close, btn_Sound, btn_FX, btn_Vibrate, btn_Restore;
    eng::Handle<eng::GameObject> Group_Restore;
    eng::Handle<eng::Text> text_Status;
    eng::Color Color_Green{86 / 255.0f, 189 / 255.0f, 73 / 255.0f, 1};
    eng::Color Color_Grey{178 / 255.0f, 178 / 255.0f, 178 / 255.0f, 1};
    int index = 0;
    eng::Handle<eng::GameObject> onObj, offObj, onObj2, offObj2, onObj3, offObj3;

    void Start() override;

    void SetInitPos();
    static void ChangeSound(eng::GameObject* on, eng::GameObject* off, bool open);
    void ClickMusic();
    void ClickFX();
    void ClickVibrate();
    void ClickRestore();
    void Close();
};

}  // namespace panels

#pragma once
// What the SDK stand-ins put on the screen: a full-screen sheet above the game (its own
// canvas with a very high sort order, so it covers every panel and takes every touch),
// with a title, a detail line and a row of buttons. An advert is a sheet with a
// countdown in real time; a purchase is a confirmation sheet. Built from engine/ui
// widgets, so a headless run has the same objects and the driver can tap them.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace plat {

struct SheetButton {
    std::string name;   // object name ("Close", "Buy", "Cancel")
    std::string label;  // text on it
    std::function<void()> onClick;
};

class StandInSheet : public eng::Component {
public:
    static constexpr int kSortingOrder = 30000;

    // Opens a sheet at the root of the running scene, kept across scene loads.
    static StandInSheet* Open(const std::string& objectName, const std::string& title,
                              const std::string& detail, std::vector<SheetButton> buttons);

    // Counts `seconds` of real time down in the detail line ("Reward in 3"); at zero
    // it writes `doneText` there and calls `onEnd` once.
    void StartCountdown(float seconds, std::string doneText, std::function<void()> onEnd);
    // After `frames` frames (negative: never) calls `fn` once, unless closed before.
    void ResolveAfterFrames(int frames, std::function<void()> fn);
    void SetDetail(const std::string& text);
    bool countdownDone() const { return countdownDone_; }
    // Removes the sheet (at the end of the frame); later button presses and timers do nothing.
    void Close();
    bool closed() const { return closed_; }

    void Update() override;

private:
    eng::Handle<eng::Text> detail_;
    float countdownLeft_ = -1;
    bool countdownDone_ = false;
    std::string doneText_;
    std::function<void()> onCountdownEnd_;
    int autoFrames_ = -1;
    int framesShown_ = 0;
    std::function<void()> onAuto_;
    bool closed_ = false;
};

}  // namespace plat

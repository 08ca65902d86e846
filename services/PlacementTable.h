#pragma once
// The rewarded-video placements: the contract between a panel that asks for a video
// and the ad managers that tell it the reward was earned. An asker writes its code
// into GameManager.WhitchAd and calls GameManager.ShowAdVideo; when the video closes
// with a reward the manager broadcasts the code's event (the asker's handler grants)
// and sends the code's "ad" attribution event.
#include "foundation/ComEventTypeEnum.h"

namespace fen {

class LogServerManager;

struct Placement {
    int code;
    ComEventTypeEnum event;
    const char* label;         // attribution label ("id" of the "ad" event)
    const char* endlessLabel;  // during an endless run; null = the same label
    void (LogServerManager::*sender)();
    void (LogServerManager::*endlessSender)();  // null = the same sender
};

// The row of a code 1 to 16, or null.
const Placement* FindPlacement(int code);

// Sends the code's "ad" attribution event (the endless sender while `endless`);
// nothing for a code outside the table.
void SendPlacementAttribution(int code, bool endless);

// The close of a rewarded video that earned its reward, shared by both networks:
// WatchAdTimes one up (at most 3), then the event of GameManager.WhitchAd (or
// `eventOverride` when given) and its attribution event. A handler that throws is
// logged; the close goes on.
void GrantRewardedClose(const ComEventTypeEnum* eventOverride = nullptr);

}  // namespace fen

#pragma once
// Small helpers the merge screen's panels share: shown and text setters that accept a
// missing object, the click sound, analytics and log-server access that skip quietly
// when the service is not running, and the pointer-down wiring of fixed buttons.
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "foundation/AudioType.h"
#include "foundation/ComEventCenter.h"
#include "services/AnalyticsRecords.h"
#include "services/AppLogManager.h"
#include "services/LogServerManager.h"

namespace eng {
class Text;
}

namespace panels {

void Shown(eng::GameObject* go, bool on);
void SetText(eng::Text* text, const std::string& s);
// The text of a child ("" path: the object itself); null when it has none.
eng::Text* TextAt(eng::GameObject* root, const std::string& path);
// Colours the picture on `go`.
void Tint(eng::GameObject* go, const eng::Color& color);
void Sound(AudioType type);
void Tip(const std::string& text);
// The running log server, or null.
fen::LogServerManager* Logs();
template <class R>
void AppLog(const R& record) {
    if (fen::AppLogManager::HasInstance()) fen::AppLogManager::Instance().CallAppLog(record);
}
// gt_ad_button_show of a rewarded-video button, with the second network's current id.
void AdButtonShown(const std::string& position, const std::string& positionType);
void CoinsRecord(bool got, const std::string& type, const std::string& method, int num, int left);
// The whole part of an amount as a record carries it: truncated, saturated to 32 bits.
int Whole(double v);
// Pointer-down on a fixed button, owned by `owner` (dropped with it).
void OnDown(eng::GameObject* button, const eng::Component* owner, std::function<void()> fn);
// A completed click on a fixed button (the rate prompt).
void OnClickUp(eng::GameObject* button, const eng::Component* owner, std::function<void()> fn);
// The button widget's own click, replacing whatever it had (rows built at run time).
void OnButtonClick(eng::GameObject* button, std::function<void()> fn);
// Asks for rewarded placement `code`.
void AskVideo(int code);
// The UI's language.
bool Chinese();
inline const std::string& Lang(const std::string& en, const std::string& zh) { return Chinese() ? zh : en; }

}  // namespace panels

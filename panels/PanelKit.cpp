/*
 * Small helpers the panels share for visibility, text, tint, sound, input, videos and analytics
 * records. Those that take an object accept null and do nothing, so callers can pass the result of
 * a handle or a Find straight in. Sound, Logs and AskVideo first check that their manager exists.
 */
#include "panels/PanelKit.h"

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/ComAudio.h"
#include "foundation/GameManager.h"
#include "foundation/LanguageManager.h"
#include "foundation/UIEventListener.h"
#include "services/Example.h"
#include "services/Saturate.h"

namespace panels {

void Shown(eng::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void SetText(eng::Text* text, const std::string& s) {
    if (text) text->set_text(s);
}

// An empty path means root itself. A missing step or component gives null, which SetText accepts.
eng::Text* TextAt(eng::GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    eng::GameObject* go = path.empty() ? root : root->Find(path);
    return go ? go->GetComponent<eng::Text>() : nullptr;
}

void Tint(eng::GameObject* go, const eng::Color& color) {
    if (!go) return;
    if (auto* img = go->GetComponent<eng::Image>()) img->set_color(color);
}

void Sound(AudioType type) {
    if (ComAudio* audio = ComAudio::instance()) audio->PlaySound(type);
}

void Tip(const std::string& text) { ComEventCenter::Broadcast(ComEventTypeEnum::ShowTips, text); }

fen::LogServerManager* Logs() {
    // HasInstance is asked before Instance is touched; callers must test the result for null.
    return fen::LogServerManager::HasInstance() ? &fen::LogServerManager::Instance() : nullptr;
}

void AdButtonShown(const std::string& position, const std::string& positionType) {
    fen::gt_ad_button_show r;
    r.ad_type = std::string("激励视频");
    r.ad_position = position;
    r.ad_position_type = positionType;
    fen::Example* second = fen::Example::Instance();
    if (second) r.code_id = second->currentid;  // no second network: no id to report
    AppLog(r);
}

void CoinsRecord(bool got, const std::string& type, const std::string& method, int num, int left) {
    // The two record types have the same fields, so one generic lambda fills and sends either.
    auto fill = [&](auto& r) {
        r.coin_type = type;
        r.method = method;
        r.coin_num = num;
        r.coin_left = left;
        AppLog(r);
    };
    if (got) {
        fen::gt_get_coins r;
        fill(r);
    } else {
        fen::gt_cost_coins r;
        fill(r);
    }
}

// Goes through SaturatingInt32 because a plain cast of a double beyond the int range is undefined
// in C++.
int Whole(double v) { return fen::SaturatingInt32(v); }

// Acts on the press, not the release. Handlers are added to those already there, so panels
// register in Start; doing it on each entry would stack them.
void OnDown(eng::GameObject* button, const eng::Component* owner, std::function<void()> fn) {
    if (!button) return;
    UIEventListener::Get(button)->OnMouseDown.Add(owner, [fn](eng::GameObject*) { fn(); });
}

void OnClickUp(eng::GameObject* button, const eng::Component* owner, std::function<void()> fn) {
    if (!button) return;
    UIEventListener::Get(button)->OnClick.Add(owner, [fn](eng::GameObject*) { fn(); });
}

void OnButtonClick(eng::GameObject* button, std::function<void()> fn) {
    if (!button) return;
    auto* b = button->GetComponent<eng::Button>();
    if (!b) b = button->AddComponent<eng::Button>();
    // Unlike OnDown this replaces: a button wired twice runs only the latest fn.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(std::move(fn));
}

void AskVideo(int code) {
    if (GameManager* gm = GameManager::Instance()) {
        // Set before the request, so the placement is already known if an answer comes during the
        // call.
        gm->WhitchAd = code;
        gm->ShowAdVideo(code);
    } else {
        eng::Log::Warning("no game state: placement " + std::to_string(code) + " cannot ask for a video");
    }
}

bool Chinese() { return LanguageManager::isChineseVersion; }

}  // namespace panels

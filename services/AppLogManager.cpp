/*
 * Holds the gun variant and passes typed records to the platform's event log. CallAppLog in the
 * header drops records outside the Chinese version; otherwise it shortens the type name, makes the
 * JSON and calls Deliver. The variant is fixed at "A" by Start.
 */
#include "services/AppLogManager.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Single.h"

namespace fen {
std::string AppLogManager::_AppID;
std::string AppLogManager::_Channel;
bool AppLogManager::_IsDebug = false;
int AppLogManager::_UriConfig = 0;
bool AppLogManager::_IsOpenHeartBeat = false;

AppLogManager::AppLogManager() {
    eng::Single<AppLogManager>::SetUnlessStandIn(this);
    // These are static members, so each construction overwrites them from the settings.
    _AppID = eng::Settings::Get("applog.appId", "");
    _Channel = eng::Settings::Get("applog.channel", "GooglePlay");
}

AppLogManager::~AppLogManager() { eng::Single<AppLogManager>::Release(this); }

AppLogManager& AppLogManager::Instance() {
    return eng::Single<AppLogManager>::StandIn(
        "AppLogManager used before it exists; the gun variant stays \"A\"");
}

bool AppLogManager::HasInstance() { return eng::Single<AppLogManager>::Get() != nullptr; }

void AppLogManager::Start() {
    GunAbcVersion = "A";
    eng::Log::Info("GunAbcVersion " + GunAbcVersion + " channel " + _Channel);
}

void AppLogManager::InitOver() { eng::Log::Info("Applog初始化成功"); }

std::string AppLogManager::CallGetAbTest(const std::string& /*m_key*/) { return "A"; }

void AppLogManager::GetAb(const std::string& key) { AbVersion = key; }

// Keeps what follows the last "::". In "fen::gt_ad_show" it is found at 3, so the text from 5 on,
// "gt_ad_show", is returned; a name without "::" comes back whole.
std::string AppLogManager::RecordTypeName(const std::string& full) {
    auto p = full.rfind("::");
    return p == std::string::npos ? full : full.substr(p + 2);
}

void AppLogManager::Deliver(const std::string& type, const nlohmann::ordered_json& json) {
    nlohmann::ordered_json entry;
    entry["kind"] = "record";
    entry["type"] = type;
    entry["json"] = json;
    plat::PlatformLog::Record(std::move(entry));
}

}  // namespace fen

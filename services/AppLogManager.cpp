#include "services/AppLogManager.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace fen {
namespace {
eng::Handle<AppLogManager>& Live() {
    static eng::Handle<AppLogManager> h;
    return h;
}
std::unique_ptr<AppLogManager>& Detached() {
    static std::unique_ptr<AppLogManager> d;
    return d;
}
bool g_makingDetached = false;

const bool g_resetHooked = [] {
    eng::Engine::OnReset([] {
        Live().reset();
        Detached().reset();
    });
    return true;
}();
}  // namespace

std::string AppLogManager::_AppID;
std::string AppLogManager::_Channel;
bool AppLogManager::_IsDebug = false;
int AppLogManager::_UriConfig = 0;
bool AppLogManager::_IsOpenHeartBeat = false;

AppLogManager::AppLogManager() {
    if (!g_makingDetached) Live() = eng::Handle<AppLogManager>(this);
    _AppID = eng::Settings::Get("applog.appId", "");
    _Channel = eng::Settings::Get("applog.channel", "GooglePlay");
}

AppLogManager::~AppLogManager() {
    if (Live().get() == this) Live().reset();
}

AppLogManager& AppLogManager::Instance() {
    if (auto* m = Live().get()) return *m;
    auto& d = Detached();
    if (!d) {
        eng::Log::Warning("AppLogManager used before it exists; the gun variant stays \"A\"");
        g_makingDetached = true;
        d = std::make_unique<AppLogManager>();
        g_makingDetached = false;
    }
    return *d;
}

bool AppLogManager::HasInstance() { return static_cast<bool>(Live()); }

void AppLogManager::Start() {
    GunAbcVersion = "A";
    eng::Log::Info("GunAbcVersion " + GunAbcVersion + " channel " + _Channel);
}

void AppLogManager::InitOver() { eng::Log::Info("Applog初始化成功"); }

std::string AppLogManager::CallGetAbTest(const std::string& /*m_key*/) { return "A"; }

void AppLogManager::GetAb(const std::string& key) { AbVersion = key; }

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

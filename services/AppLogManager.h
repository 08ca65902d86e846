#pragma once
// The sink of the typed analytics records and the holder of the game-wide gun
// presentation variant. Records go nowhere in the English version; in the Chinese
// version their JSON text is made and handed to the platform's local event log (the
// stand-in for an analytics receiver), so a run can be checked afterwards.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/TypeName.h"
#include "platform/PlatformLog.h"
#include "services/AnalyticsRecords.h"
#include "services/ServiceLinks.h"

namespace fen {

// Settings of the outside analytics SDK, as the game carries them; nothing builds one.
struct AppLogInitData {
    std::string AppID;
    std::string Channel;
    int UriConfig = 0;
    bool IsDebug = false;
    bool IsOpenHeartBeat = false;
    int PlayerLevel = 0;
};

class AppLogManager : public eng::Component {
public:
    AppLogManager();
    ~AppLogManager() override;

    // The live manager; without one, a detached stand-in holding the defaults ("A").
    static AppLogManager& Instance();
    static bool HasInstance();

    // Readers compare with "A" or "C" only; "B" and "D" take the "neither" branch.
    std::string GunAbcVersion = "A";
    std::string AbVersion = "A";  // read by nothing

    // Outside SDK settings; only _Channel is used (the start-up log line).
    static std::string _AppID;
    static std::string _Channel;
    static bool _IsDebug;
    static int _UriConfig;
    static bool _IsOpenHeartBeat;

    template <class T>
    void CallAppLog(const T& s) {
        if (!ServiceLinks::Get().isChineseVersion()) return;
        Deliver(RecordTypeName(eng::TypeNameOf(typeid(T))), RecordToJson(s));
    }

    void InitOver();
    std::string CallGetAbTest(const std::string& m_key);
    void GetAb(const std::string& key);

    void Start() override;

private:
    static std::string RecordTypeName(const std::string& full);
    static void Deliver(const std::string& type, const nlohmann::ordered_json& json);
};

}  // namespace fen

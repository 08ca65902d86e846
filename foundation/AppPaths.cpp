#include "foundation/AppPaths.h"

#include "engine/core/Settings.h"

// Until the engine's application service answers these, the settings do: the
// driver's --data-dir and --language fill them.
std::string PersistentDataPath() { return eng::Settings::Get("app.dataDir", "."); }
std::string SystemLanguage() { return eng::Settings::Get("app.systemLanguage", "English"); }

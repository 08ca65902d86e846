#pragma once
// What the command line and the driver set on the engine's services: the persistent
// data folder, the system language, the settings file and the local wall clock.
// The rest of app/ goes through these functions only.
#include <optional>
#include <string>

#include "app/lib/Options.h"

namespace fen {

bool ApplySettingsFile(const std::string& path, std::string& error);
// The persistent data folder (`--data-dir` when given), created when missing.
bool ApplyDataDir(const std::optional<std::string>& dir, std::string& error);
void ApplyLanguage(Language language);

// The local wall clock, as the game reads it.
bool IsValidClockText(const std::string& iso8601, std::string& error);
bool SetWallClock(const std::string& iso8601, std::string& error);
bool AdvanceWallClock(double seconds, std::string& error);
std::string WallClockText();

}  // namespace fen

/*
 * Vibration requests only raise a process-wide count, shared by all instances, and are recorded in
 * the platform log with their caller; Reset zeroes the count and leaves the log alone.
 */
#include "platform/DeviceBridge.h"

#include "platform/PlatformLog.h"

namespace plat {

namespace {
int g_vibrations = 0;
}

DeviceBridge::Instance DeviceBridge::GetInstance(const std::string& callerName) const {
    return Instance(callerName);
}

void DeviceBridge::Instance::SetVibrator(const std::vector<int64_t>& pattern, int repeat) const {
    ++g_vibrations;
    PlatformLog::RecordCall("bridge", "SetVibrator",
                            {{"caller", caller_}, {"pattern", pattern}, {"repeat", repeat}});
}

int DeviceBridge::vibrations() { return g_vibrations; }
void DeviceBridge::Reset() { g_vibrations = 0; }

}  // namespace plat

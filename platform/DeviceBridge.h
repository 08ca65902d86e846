#pragma once
// Stand-in for the makers' device bridge, a Java class on the phone reached by its name
// "com.brasswick.plugin.Bridge": a static GetInstance with the calling object's name,
// then SetVibrator with a pattern (milliseconds: wait, vibrate, wait...) and a repeat
// index (-1: no repeat). On the desktop nothing vibrates; each call is written to the
// platform log ({"kind":"bridge","call":"SetVibrator",...}).
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class DeviceBridge {
public:
    static constexpr const char* kClassName = "com.brasswick.plugin.Bridge";

    // What GetInstance returns: the bridge bound to its caller.
    class Instance {
    public:
        explicit Instance(std::string caller) : caller_(std::move(caller)) {}
        void SetVibrator(const std::vector<int64_t>& pattern, int repeat) const;
        const std::string& caller() const { return caller_; }

    private:
        std::string caller_;
    };

    // The class handle the game takes when its weapon controller is created.
    static DeviceBridge Class() { return {}; }
    Instance GetInstance(const std::string& callerName) const;
    // SetVibrator calls since start (or the last Reset).
    static int vibrations();
    static void Reset();
};

}  // namespace plat

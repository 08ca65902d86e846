#pragma once
// The static instance of a run-long service manager. Callers that come before the
// manager exists (or after it is gone) get a detached stand-in instead of a crash,
// with one warning; the stand-in is never registered as the live manager.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"

namespace fen {

template <class T>
class ManagerInstance {
public:
    // From the manager's constructor and destructor.
    static void Register(T* manager) {
        HookReset();
        if (!makingDetached_) live_ = eng::Handle<T>(manager);
    }
    static void Unregister(T* manager) {
        if (live_.get() == manager) live_.reset();
    }

    static T& Get(const std::string& warningWhenDetached) {
        if (T* m = live_.get()) return *m;
        if (!detached_) {
            eng::Log::Warning(warningWhenDetached);
            makingDetached_ = true;
            detached_ = std::make_unique<T>();
            makingDetached_ = false;
        }
        return *detached_;
    }
    static bool Has() { return static_cast<bool>(live_); }

private:
    static void HookReset() {
        static const bool hooked = [] {
            eng::Engine::OnReset([] {
                live_.reset();
                detached_.reset();
            });
            return true;
        }();
        (void)hooked;
    }
    static inline eng::Handle<T> live_;
    static inline std::unique_ptr<T> detached_;
    static inline bool makingDetached_ = false;
};

}  // namespace fen

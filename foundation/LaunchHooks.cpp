/*
 * Keeps the hooks as members of one shared object and hands out references to them, so a provider
 * assigns through the same accessor that a caller later reads. No accessor tests or runs its hook:
 * the caller has to check it first, because calling an empty std::function throws
 * std::bad_function_call.
 */
#include "foundation/LaunchHooks.h"

namespace {
struct All {
    std::function<void(int)> showVideo;
    std::function<bool()> socialIsInitialized;
    std::function<void()> socialActivateApp;
    std::function<void(std::function<void(bool)>, std::function<void(bool)>)> socialInit;
    std::function<void(const std::string&)> setToastText;
    std::function<std::optional<int>()> mergeTutorialStep;
    std::function<void()> loaderEntered, loaderFinished, saveDriverStarted, tutorialFinished;
    std::function<void(const std::string&)> setAbVersion, setGunVersion;
};
// Built on the first call, so code that registers a hook while other source files are still
// initialising their globals finds a constructed object.
All& A() {
    static All a;
    return a;
}
}  // namespace

std::function<void(int)>& LaunchHooks::ShowVideo() { return A().showVideo; }
std::function<bool()>& LaunchHooks::SocialIsInitialized() { return A().socialIsInitialized; }
std::function<void()>& LaunchHooks::SocialActivateApp() { return A().socialActivateApp; }
std::function<void(std::function<void(bool)>, std::function<void(bool)>)>& LaunchHooks::SocialInit() {
    return A().socialInit;
}
std::function<void(const std::string&)>& LaunchHooks::SetToastText() { return A().setToastText; }
std::function<std::optional<int>()>& LaunchHooks::MergeTutorialStep() { return A().mergeTutorialStep; }
std::function<void()>& LaunchHooks::LoaderEntered() { return A().loaderEntered; }
std::function<void()>& LaunchHooks::LoaderFinished() { return A().loaderFinished; }
std::function<void(const std::string&)>& LaunchHooks::SetAbVersion() { return A().setAbVersion; }
std::function<void(const std::string&)>& LaunchHooks::SetGunVersion() { return A().setGunVersion; }
std::function<void()>& LaunchHooks::SaveDriverStarted() { return A().saveDriverStarted; }
std::function<void()>& LaunchHooks::TutorialFinished() { return A().tutorialFinished; }
// Assigns a fresh object over the old one, which empties the hooks but leaves references handed
// out earlier valid.
void LaunchHooks::Clear() { A() = All{}; }

#pragma once
// Calls from the foundation into parts of the game built elsewhere (adverts, the
// social SDK, the toast panel, the merge controller). Each is filled in by the code
// that provides it, usually when its file's component is created; an empty hook
// means that code is not in this build, and the foundation goes on without it.
#include <functional>
#include <optional>
#include <string>

struct LaunchHooks {
    // The first ad network's manager: show a rewarded video (IronSourceManager::ShowVideo).
    static std::function<void(int code)>& ShowVideo();

    // The social SDK: whether it is initialised, report the app activation, and
    // initialise it with a completion callback and a hide/show callback (argument:
    // the game is shown).
    static std::function<bool()>& SocialIsInitialized();
    static std::function<void()>& SocialActivateApp();
    static std::function<void(std::function<void(bool ok)> onInit, std::function<void(bool isGameShown)> onHide)>&
    SocialInit();

    // The text of the next toast (TipsPanel::tipsStr).
    static std::function<void(const std::string&)>& SetToastText();

    // Replaces the save driver's question to the merge controller for its tutorial step
    // (ComposeGameController::NowStep; none when no merge controller exists). Tests.
    static std::function<std::optional<int>()>& MergeTutorialStep();

    static void Clear();
};

#pragma once
// Calls from the foundation into parts of the game above it (adverts, the social SDK,
// the toast panel, the analytics services, the merge controller). Each is filled in by
// the code that provides it: when its component is created, or by its layer's
// registration (RegisterServices, RegisterMerge); an empty hook means that code is not
// in this build, and the foundation goes on without it.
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

    // The save driver's question to the merge controller for its tutorial step
    // (ComposeGameController::NowStep; none when no merge controller exists).
    static std::function<std::optional<int>()>& MergeTutorialStep();

    // The analytics services (LogServerManager, AppLogManager): the loader was entered;
    // the loader let the merge scene in (sent every frame until it replaces the loader);
    // the debug picker chose the A/B variant or the gun variant.
    static std::function<void()>& LoaderEntered();
    static std::function<void()>& LoaderFinished();
    static std::function<void(const std::string&)>& SetAbVersion();
    static std::function<void(const std::string&)>& SetGunVersion();
    // The save driver started (the online-time log begins) and the merge tutorial was
    // finished at quit.
    static std::function<void()>& SaveDriverStarted();
    static std::function<void()>& TutorialFinished();

    static void Clear();
};

#pragma once
// Stand-in for the social SDK: the game initialises it with a completion callback and
// a hide/show callback, asks whether it is initialised and reports the app activation.
// Every call goes to the platform log ({"kind":"social","call":...}); callbacks arrive
// on the main thread through the engine's queue, never inside the call. What the SDK
// does is set in the settings (read when asked):
//   social.initOk   true | false   whether the initialisation succeeds (true)
// On the phone the SDK hides the game behind its own screens; here the driver command
// `social hide|show` does it.
#include <functional>

namespace plat {

class SocialSdk {
public:
    using InitCallback = std::function<void(bool ok)>;
    using HideCallback = std::function<void(bool isGameShown)>;

    // Starts the initialisation; `onInit` hears the outcome on the next frame, and
    // `onHide` every later hide or show of the game.
    static void Init(InitCallback onInit, HideCallback onHide);
    static bool IsInitialized();
    static void ActivateApp();

    // The SDK hides (false) or shows (true) the game. Nothing reaches the game before
    // it was initialised.
    static void SetGameShown(bool shown);
    // Offers the driver command `social hide|show` (Init does this too).
    static void InstallCommand();
    static void Reset();
};

}  // namespace plat

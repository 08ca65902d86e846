#pragma once
// The one road by which the SDK stand-ins answer the game: every callback goes through
// the engine's main-thread queue (eng::Engine::Post), which the frame loop drains at the
// start of a frame, so the game never hears from an SDK in the middle of its own code.
#include <functional>
#include <string>

namespace plat {

// Runs `fn` on the main thread `frames` frames from now (0 and 1 both mean the next
// frame's queue). Frames count whatever the time scale is, as an SDK's own clock would.
void PostAfterFrames(int frames, std::function<void()> fn);

// Frames an overlay waits before it resolves by itself: the setting `key` when given;
// otherwise a few frames when the run is headless and never (-1: the player closes it)
// on the desktop.
int AutoResolveFrames(const std::string& key);

// Applies the setting "network.reachable" (true by default) to the device's reachability.
void ApplyNetworkSetting();

// The driver commands `ads KEY VALUE`, `store KEY VALUE` and `network on|off` (settings
// "ads.KEY" and "store.KEY", and the device's reachability). Installed by each stand-in.
void InstallStandInCommands();

}  // namespace plat

#pragma once
// Pauses taken for a reason of one's own (a video playing, the game hidden by an
// outside SDK). Each pauser names itself; the time scale is 0 while any of them holds
// a pause, and when the last lets go the scale found by the first comes back. So a
// pause panel that had already stopped the game stays stopped when a video closes.
// Plain writers (MyPauseGame/MyResumeGame, the pause panel) still set the scale
// directly.
#include <string>

class GameTimeScale {
public:
    static void Pause(const std::string& who);
    // Ends `who`'s pause; nothing when `who` holds none.
    static void Resume(const std::string& who);
    static bool IsPausedBy(const std::string& who);
    static bool AnyPause();
    static void Clear();
};

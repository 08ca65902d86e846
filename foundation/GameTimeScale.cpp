/*
 * Tracks pauses as a list of names and touches the time scale only when that list starts or stops
 * being empty, apart from writing 0 on each new pause. With a scale of 1, if A and B pause and A
 * resumes, the scale stays 0; when B resumes it returns to 1.
 */
#include "foundation/GameTimeScale.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {
struct State {
    std::vector<std::string> holders;
    float found = 1;
};
State& S() {
    static State s;
    // A static initialiser runs once, so the reset callback is registered a single time, on first
    // use.
    static const bool reset = [] {
        eng::Engine::OnReset([] { GameTimeScale::Clear(); });
        return true;
    }();
    (void)reset;
    return s;
}
}  // namespace

void GameTimeScale::Pause(const std::string& who) {
    State& s = S();
    // Pauses are not counted per name: pausing twice still needs one Resume.
    if (std::find(s.holders.begin(), s.holders.end(), who) != s.holders.end()) return;
    // Must come before the scale is set to 0, or that 0 would be what Resume restores.
    if (s.holders.empty()) s.found = eng::Time::timeScale();
    s.holders.push_back(who);
    eng::Time::set_timeScale(0);
}

void GameTimeScale::Resume(const std::string& who) {
    State& s = S();
    auto it = std::find(s.holders.begin(), s.holders.end(), who);
    if (it == s.holders.end()) {
        eng::Log::Info("time scale: " + who + " resumes without a pause of its own; the scale stays");
        return;
    }
    s.holders.erase(it);
    if (s.holders.empty()) eng::Time::set_timeScale(s.found);
}

bool GameTimeScale::IsPausedBy(const std::string& who) {
    const State& s = S();
    return std::find(s.holders.begin(), s.holders.end(), who) != s.holders.end();
}

bool GameTimeScale::AnyPause() { return !S().holders.empty(); }

// Forgets the holders without writing the time scale.
void GameTimeScale::Clear() { S() = State{}; }

/*
 * Turns events fed between frames into a state that stays steady for a whole frame. The feeding
 * calls for fingers and keys only queue; BeginFrame takes the queue over, updates touches, mouse
 * and keys from it, and the queries read the result. Acceleration and a directly set mouse
 * position skip the queue and are visible at once. Everything lives in one shared state without a
 * lock, so feeding and reading belong on one thread.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <map>

namespace eng {
namespace {
struct State {
    std::vector<Input::FingerEvent> fed;      // waiting for the next frame
    std::vector<Input::FingerEvent> frame;    // this frame's events
    std::vector<Touch> touches;
    std::map<int, Vec2> down;                 // fingers held, by id
    std::set<std::string> keysHeld, keysFed, keysUpFed, keysDown;
    Vec2 mouse{0, 0};
    bool mouseDown = false, mouseUp = false, mouseHeld = false;
    Vec3 accel{0, 0, 0};
};
State& S() {
    static State s;
    return s;
}
}  // namespace

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int i) {
    auto& t = S().touches;
    // An index out of range gives a default Touch, whose phase reads Began, so callers should
    // check touchCount first.
    return (i >= 0 && i < static_cast<int>(t.size())) ? t[i] : Touch{};
}
const std::vector<Touch>& Input::touches() { return S().touches; }
// Only button 0 is backed by state; other buttons read as not pressed.
bool Input::GetMouseButtonDown(int b) { return b == 0 && S().mouseDown; }
bool Input::GetMouseButton(int b) { return b == 0 && S().mouseHeld; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && S().mouseUp; }
Vec2 Input::mousePosition() { return S().mouse; }
bool Input::GetKeyDown(const std::string& k) { return S().keysDown.count(k) > 0; }
bool Input::GetKey(const std::string& k) { return S().keysHeld.count(k) > 0; }
Vec3 Input::acceleration() { return S().accel; }

void Input::FingerDown(int id, Vec2 p) { S().fed.push_back({id, p, TouchPhase::Began}); }
void Input::FingerMove(int id, Vec2 p) { S().fed.push_back({id, p, TouchPhase::Moved}); }
void Input::FingerUp(int id, Vec2 p) { S().fed.push_back({id, p, TouchPhase::Ended}); }
void Input::KeyDown(const std::string& k) { S().keysFed.insert(k); }
void Input::KeyUp(const std::string& k) { S().keysUpFed.insert(k); }
void Input::SetAcceleration(Vec3 a) { S().accel = a; }
void Input::SetMousePosition(Vec2 p) { S().mouse = p; }

void Input::BeginFrame() {
    State& s = S();
    // The swapped-in events stay readable through FrameEvents until the next BeginFrame.
    s.frame.swap(s.fed);
    s.fed.clear();
    s.mouseDown = s.mouseUp = false;
    // Touches that ended last frame are gone now; the rest are stationary until they move.
    std::vector<Touch> next;
    for (auto& t : s.touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = {0, 0};
            next.push_back(t);
        }
    s.touches.swap(next);
    for (auto& e : s.frame) {
        auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](auto& t) { return t.fingerId == e.fingerId; });
        // A finger that goes down while its id is still listed restarts that entry in place, so an
        // id appears only once in `touches`.
        if (e.phase == TouchPhase::Began) {
            Touch t{e.fingerId, e.position, {0, 0}, TouchPhase::Began};
            if (it != s.touches.end())
                *it = t;
            else
                s.touches.push_back(t);
            s.down[e.fingerId] = e.position;
        } else if (it != s.touches.end()) {
            it->deltaPosition = e.position - it->position;
            it->position = e.position;
            if (e.phase == TouchPhase::Ended) {
                it->phase = TouchPhase::Ended;
                // The ended touch itself stays listed for this frame, so readers can see the
                // release; the next BeginFrame drops it.
                s.down.erase(e.fingerId);
            } else if (it->phase != TouchPhase::Began) {
                // A finger that goes down and moves within one frame keeps Began, or readers would
                // miss the press. Going down and up within one frame shows as Ended.
                it->phase = TouchPhase::Moved;
            }
        }
        // This runs even when no touch matched, so a lone move of finger 0 still moves the mouse.
        // A press and release in one frame sets both mouseDown and mouseUp and leaves mouseHeld
        // false.
        if (e.fingerId == 0) {
            s.mouse = e.position;
            if (e.phase == TouchPhase::Began) s.mouseDown = s.mouseHeld = true;
            if (e.phase == TouchPhase::Ended) {
                s.mouseUp = true;
                s.mouseHeld = false;
            }
        }
    }
    s.keysDown = s.keysFed;
    for (auto& k : s.keysFed) s.keysHeld.insert(k);
    // Releases are applied after presses, so a key tapped between two frames reads true from
    // GetKeyDown and false from GetKey.
    for (auto& k : s.keysUpFed) s.keysHeld.erase(k);
    s.keysFed.clear();
    s.keysUpFed.clear();
}

// Also discards events still waiting for the next frame.
void Input::Reset() { S() = State{}; }

const std::vector<Input::FingerEvent>& Input::FrameEvents() { return S().frame; }

}  // namespace eng

#pragma once
// Input state for the current frame: touches, the mouse as touch 0, keys and the
// accelerometer. Backends and the automation driver feed it; game code reads it.
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};  // pixels, bottom-left origin
    Vec2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Game-side queries.
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition();
    static bool GetKeyDown(const std::string& key);  // "B", "H", "Space", "1"...
    static bool GetKey(const std::string& key);
    static Vec3 acceleration();

    // Feeding side: call between frames; the state becomes visible in the next frame.
    // A finger goes down, moves and goes up; the mouse button 0 follows finger 0.
    static void FingerDown(int fingerId, Vec2 position);
    static void FingerMove(int fingerId, Vec2 position);
    static void FingerUp(int fingerId, Vec2 position);
    static void KeyDown(const std::string& key);
    static void KeyUp(const std::string& key);
    static void SetAcceleration(Vec3 a);
    static void SetMousePosition(Vec2 p);

    // Called by the frame loop at the start of each frame: applies what was fed.
    static void BeginFrame();
    static void Reset();

    // Fingers that went down, moved or went up this frame, for the pointer system.
    struct FingerEvent {
        int fingerId;
        Vec2 position;
        TouchPhase phase;
    };
    static const std::vector<FingerEvent>& FrameEvents();
};

}  // namespace eng

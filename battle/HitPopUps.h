#pragma once
// The streak pop-up's animation (LianSha) and the off-screen arrow (TestArrow) that
// points from the screen's edge at an enemy out of view, or sits on it in view.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Transform;
}

class LianSha : public eng::Component {
public:
    void Awake() override;
    void OnEnable() override;

    eng::Handle<eng::GameObject> c, b, a, a1;
    eng::Vec3 big{1.6f, 1.6f, 0}, middle{1.4f, 1.4f, 0}, small{0, 0, 0};
    int plays = 0;
};

class TestArrow : public eng::Component {
public:
    // Steers the arrow `arrow` at the enemy marker `target` (the spawner's set-up).
    static void Attach(eng::GameObject* arrow, eng::GameObject* target);

    void Start() override;
    void Update() override;

    // One frame of the arrow's rule with the camera's axes and the target's screen
    // point given; the arrow's local position and z angle come out. Never NaN.
    struct Frame {
        eng::Vec3 forward, up, right;  // the camera's axes (world)
        eng::Vec3 toTarget;            // target - camera (world)
        eng::Vec2 screen;              // the target's screen point (pixels)
        eng::Vec2 screenSize;          // pixels
    };
    struct Placement {
        bool onScreen = false;
        bool moved = false;  // false: the position stays (angle 0 or 90)
        eng::Vec3 position;  // screen point when on screen, HUD-centred local point otherwise
        float angle = 0;     // the turn about z, degrees
    };
    static Placement Place(const Frame& f, float showWidth, float showHeight, float devValue);
    // 1 + (1 - d / dis) on every axis; 1 when the first distance was 0.
    static float SizeFor(float d, float dis);

    eng::Handle<eng::GameObject> target;
    eng::Handle<eng::GameObject> self;  // the main camera
    float devValue = 20;
    float showWidth = 0, showHeight = 0, dis = 0;
    eng::Quat originRot{1, 0, 0, 0};
    float direction = 0;
    eng::Vec3 u{0, 0, 0};
};

#pragma once
// Thrown paths: the ribbon mesh along a list of points, the arc maths every lobbed thing
// shares, and the editor-placed components that draw or follow an arc (the grenade's
// ribbon, the curved line with its running marker, the two aim previews, the flight to
// the camera and the test missile).
//
// The maths in `trajectory` is pure and guarded: a gravity that does not pull down, or a
// zero denominator, gives a zero velocity or slope instead of a NaN. Projectiles should
// call these; `PhysicsUtil::GetParabolaNextPosition` also feeds the test missile's trail
// and creates one when there is none.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Mesh.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"

namespace eng {
class LineRenderer;
class Material;
class MeshFilter;
class Transform;
}  // namespace eng

namespace trajectory {

// The launch velocity that lifts a body from `from` to an apex `height` above the higher
// end and brings it down on `to` under `gravity` (negative: pulling down). Zero when
// gravity does not pull down or the flight would take no time.
eng::Vec3 LaunchVelocity(const eng::Vec3& from, const eng::Vec3& to, float height, float gravity);
// Where a body launched at `position` with `velocity` is after `time` under `gravity` (y).
eng::Vec3 PositionAt(const eng::Vec3& position, const eng::Vec3& velocity, float gravity, float time);
// The constant velocity plus a growing pull `g` that carries a body from `a` to `b` in
// exactly `time` seconds. Zero for a time of zero or less.
eng::Vec3 FlightVelocity(const eng::Vec3& a, const eng::Vec3& b, float time, float g);
// The quadratic Bezier point at t between p0 and p2 with control p1.
eng::Vec3 QuadraticPoint(const eng::Vec3& p0, const eng::Vec3& p1, const eng::Vec3& p2, float t);
// The slope of an aim arc along `forward`: its rise over its horizontal run (0 when the
// forward has no horizontal part).
float ArcSlope(const eng::Vec3& forward);
// The point of the arc y = a z^2 + b z at horizontal distance z from `origin` along the
// horizontal part of `forward`.
eng::Vec3 ArcPoint(const eng::Vec3& origin, const eng::Vec3& forward, float a, float b, float z);

}  // namespace trajectory

// A vertical ribbon through a line of points: two vertices per point, `Width` above and
// below, texture u running 0..(N-1)/N along it. No points: an empty mesh.
class MeshData {
public:
    MeshData(const std::vector<eng::Vec3>& line, float width);
    std::shared_ptr<eng::Mesh> CreateMesh() const;

    eng::Vec3 Up{0, 1, 0};
    float Width = 0;
    std::vector<eng::Vec3> Line;
    std::vector<eng::Vec3> vertices;
    std::vector<eng::Vec2> uvs;
    std::vector<int> triangles;
    int vertexIndex = 0;
    int triangleIndex = 0;
};

class PhysicsUtil {
public:
    static eng::Vec3 GetParabolaInitVelocity(const eng::Vec3& from, const eng::Vec3& to, float height,
                                             float gravity) {
        return trajectory::LaunchVelocity(from, to, height, gravity);
    }
    // The next position, and `PointsCount` trail samples of the arc up to it for the test
    // missile (created when there is none).
    static eng::Vec3 GetParabolaNextPosition(const eng::Vec3& position, const eng::Vec3& velocity,
                                             float gravity, float time);
};

// A grenade's arc, simulated once on its first frame and drawn as a ribbon.
class ShouLei : public eng::Component {
public:
    void Start() override;
    void Update() override;

    eng::Handle<eng::MeshFilter> TrackRender;
    int PointsCount = 100;
    std::vector<eng::Vec3> Points;
    eng::Vec3 velocity{0, 0, 0};
    float Gravity = 9.8f;
    float Interval = 0.1f;
    float Width = 1;

private:
    bool built_ = false;
};

// A curved line between two ends with a marker running along it and a scrolling texture.
class DrawRender : public eng::Component {
public:
    void Start() override;
    void Update() override;

    std::vector<eng::Handle<eng::Transform>> controlPoints;
    eng::Handle<eng::LineRenderer> lineRenderer;
    float centerPoint = 0.1f;
    eng::Handle<eng::GameObject> sphere;
    int layerOrder = 0;
    int _segmentNum = 20;
    float m_offset = 0;
    float m_speed = 0.5f;
    float speed = 10;
    float length = 0;
};

// An aim arc sampled by markers up to the first thing it meets.
class ParabolaRay : public eng::Component {
public:
    void Start() override;
    void Update() override;

    float a = 0;
    float b = 0;
    float k = 0;
    eng::Handle<eng::LineRenderer> line;
    int density = 0;
    float space = 5;
    eng::Handle<eng::GameObject> sphere;
    std::vector<eng::Handle<eng::GameObject>> points;
    eng::Vec3 prevPoint{0, 0, 0};

private:
    void DrawLine(const eng::Vec3& hit);
};

// An aim arc of dashed line segments with a marker where it lands. The space key throws a
// debug capsule along it.
class parabola : public eng::Component {
public:
    void Start() override;
    void FixedUpdate() override;

    // The arc point at time t after launch.
    eng::Vec3 ArcPoint(float t) const;

    eng::Handle<eng::Transform> player;
    eng::Handle<eng::Transform> target;
    eng::Handle<eng::GameObject> Bullseye;
    uint32_t HitLayer = eng::LayerMask::DefaultRaycastLayers;
    std::shared_ptr<eng::Material> LineMaterial;
    float segmentBreak = 0;
    float startVelocity = 0;
    float segmentwidth = 0.1f;
    float arcDuration = 3;
    float arcTimeOffset = 0, currentTimeOffset = 0, currentTime = 0, hitTime = 0;
    float launchAngle = 0, velocityX = 0, velocityY = 0;
    bool IsMove = false;
    bool IsUseGravity = false;
    int segmentCount = 40;
    std::vector<eng::Handle<eng::LineRenderer>> LineRendererList;
    eng::RaycastHit hitInfo;
    eng::Handle<eng::GameObject> bullet;
    eng::Vec3 arcSpeed{0, 0, 0};
    eng::Vec3 currentAngle{0, 0, 0};
    static bool Pointer;

private:
    eng::Vec3 gravity() const;
    void Throw();
    void MoveBullet(float step);
    void DrawArc();
};

// Flies its object from `pointA` to the main camera in `time` seconds along a parabola.
class MyParabola : public eng::Component {
public:
    void Start() override;
    void FixedUpdate() override;

    float time = 3;
    eng::Handle<eng::Transform> pointA;
    eng::Handle<eng::Transform> pointB;
    float g = -10;
    eng::Vec3 speed{0, 0, 0};
    eng::Vec3 Gravity{0, 0, 0};
    float dTime = 0;
};

// A test missile on a parabola to its target, trailing a ribbon. Without a target it
// does nothing.
class MissileTest : public eng::Component {
public:
    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

    static MissileTest* GetInstance();

    eng::Handle<eng::Transform> target;
    float hight = 16;
    float gravity = -9.8f;
    eng::Vec3 end{0, 0, 0}, position{0, 0, 0}, velocity{0, 0, 0}, pos{0, 0, 0};
    int PointsCount = 100;
    std::vector<eng::Vec3> Points;

private:
    bool armed_ = false;
    static eng::Handle<MissileTest> instance_;
};

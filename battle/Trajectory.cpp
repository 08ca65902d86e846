/*
 * Computes constant-gravity arcs in closed form and uses them to move objects, place markers and
 * lay out lines and ribbons. The `trajectory` functions keep no state; the components below feed
 * them their own fields and write the results to transforms, line renderers or a `MeshData`
 * ribbon. Two pieces of state are shared between objects: `parabola::Pointer`, and the
 * `MissileTest` instance whose `Points` list grows whenever `PhysicsUtil::GetParabolaNextPosition`
 * is called. In `parabola` the order of steps matters, because `MoveBullet` and `ArcPoint` read
 * the `arcSpeed` that `DrawArc` stores.
 */
#include "battle/Trajectory.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/scene3d/Camera.h"
#include "engine/scene3d/Material.h"
#include "engine/scene3d/Renderer.h"

using eng::Vec3;

namespace trajectory {

// Splits the flight at the apex: t1 is the rise from `from`, t2 the fall to `to`, both from t =
// sqrt(-2h / gravity). With level ends 20 apart, height 5 and gravity -10, k is 0.2 and each leg
// takes 1 s, so the result is 10 across and 10 up.
Vec3 LaunchVelocity(const Vec3& from, const Vec3& to, float height, float gravity) {
    // The negated test also turns away NaN, which a plain `gravity >= 0` would let through to the
    // division.
    if (!(gravity < 0)) return Vec3(0);
    float apex = std::max(from.y, to.y) + height;
    float k = -2 / gravity;
    // An apex below an end (a negative height) has no real rise time: that leg takes none.
    float t1 = std::sqrt(std::max(0.0f, k * (apex - from.y)));
    float t2 = std::sqrt(std::max(0.0f, k * (apex - to.y)));
    float total = t1 + t2;
    if (!(total > 0)) return Vec3(0);
    return {(to.x - from.x) / total, -t1 * gravity, (to.z - from.z) / total};
}

// Gravity acts on y alone, and the closed form gives the same point whether the time is covered in
// one step or several.
Vec3 PositionAt(const Vec3& position, const Vec3& velocity, float gravity, float time) {
    return position + velocity * time + Vec3(0, gravity * time * time / 2, 0);
}

// Solves `PositionAt` for the velocity, so the pull is paid for in advance by the -g * time / 2
// term. Between level points with time 3 and g -10 the y part is 15: 15 * 3 - 5 * 9 brings the
// body back to its starting height.
Vec3 FlightVelocity(const Vec3& a, const Vec3& b, float time, float g) {
    if (!(time > 0)) return Vec3(0);
    Vec3 d = b - a;
    return {d.x / time, d.y / time - g * time / 2, d.z / time};
}

// The weights sum to 1, so the curve starts at p0 and ends at p2 but is merely drawn towards p1.
// At t = 0.5 they are 0.25, 0.5 and 0.25.
Vec3 QuadraticPoint(const Vec3& p0, const Vec3& p1, const Vec3& p2, float t) {
    float u = 1 - t;
    return u * u * p0 + 2 * u * t * p1 + t * t * p2;
}

// A forward of (0, -0.6, 0.8) gives -0.75. Looking straight up or down has no run, and 0 is
// returned to avoid the division.
float ArcSlope(const Vec3& forward) {
    float run = std::sqrt(forward.x * forward.x + forward.z * forward.z);
    if (!(run > 0)) return 0;
    return forward.y / run;
}

// `z` is a distance over the ground, not a world coordinate, so the forward is flattened and
// normalised first; otherwise a steep aim would shorten the spacing. The height is then set from
// the curve alone.
Vec3 ArcPoint(const Vec3& origin, const Vec3& forward, float a, float b, float z) {
    Vec3 flat = eng::math::Normalize(Vec3(forward.x, 0, forward.z));
    Vec3 p = origin + flat * z;
    p.y = a * z * z + b * z + origin.y;
    return p;
}

}  // namespace trajectory

// `width` is the half height of the ribbon, since it is applied both above and below the line.
// Point i owns vertices i and i + n, so three points give 6 vertices and 12 indices.
MeshData::MeshData(const std::vector<Vec3>& line, float width) : Width(width), Line(line) {
    const int n = static_cast<int>(line.size());
    // Without this return, 6 * n - 6 would wrap to a huge unsigned size for an empty line. A
    // single point passes and yields two vertices with no triangles.
    if (n == 0) return;
    vertices.assign(2 * static_cast<size_t>(n), Vec3(0));
    uvs.assign(2 * static_cast<size_t>(n), eng::Vec2(0));
    triangles.assign(6 * static_cast<size_t>(n) - 6, 0);
    for (int i = 0; i < n; ++i) {
        const int v = vertexIndex;
        vertices[v] = line[i] + Up * width;
        vertices[v + n] = line[i] - Up * width;
        float u = static_cast<float>(i) / static_cast<float>(n);
        uvs[v] = {u, 0};
        uvs[v + n] = {u, 1};
        // The last point has no successor to join to. For n = 3 and i = 0 the two triangles are
        // (0, 4, 3) and (4, 0, 1), which share the diagonal 0-4.
        if (i < n - 1) {
            for (int idx : {v, v + n + 1, v + n, v + n + 1, v, v + 1}) triangles[triangleIndex++] = idx;
        }
        ++vertexIndex;
    }
}

std::shared_ptr<eng::Mesh> MeshData::CreateMesh() const {
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = "Ribbon";
    mesh->vertices = vertices;
    mesh->uv = uvs;
    mesh->triangles = triangles;
    mesh->RecalculateNormals();
    return mesh;
}

// Has a side effect besides its result: the samples are appended to the missile's `Points`,
// whoever the caller is. The returned position doesn't depend on the missile, so it is still right
// when `GetInstance` gives null during shutdown.
Vec3 PhysicsUtil::GetParabolaNextPosition(const Vec3& position, const Vec3& velocity, float gravity,
                                          float time) {
    if (MissileTest* missile = MissileTest::GetInstance()) {
        // Starting at 1 leaves out the start point, which the previous step already added as its
        // last sample; i equal to `PointsCount` gives the returned position itself.
        for (int i = 1; i <= missile->PointsCount; ++i) {
            float t = time * static_cast<float>(i) / static_cast<float>(missile->PointsCount);
            missile->Points.push_back(trajectory::PositionAt(position, velocity, gravity, t));
        }
    }
    return trajectory::PositionAt(position, velocity, gravity, time);
}

// --- ShouLei ---

void ShouLei::Start() {
    eng::Transform* tr = transform();
    for (int i = 0; i < PointsCount; ++i) {
        Points.push_back(tr->position());
        // `Gravity` is a positive number here, hence the minus sign. The velocity changes before
        // the move, so with the defaults and no starting velocity the first step already drops
        // 0.98 * 0.1 = 0.098.
        velocity += Vec3(0, -Gravity, 0) * Interval;
        tr->set_position(tr->position() + velocity * Interval);
    }
}

void ShouLei::Update() {
    // The points never change after the first frame, so one ribbon serves every frame.
    if (built_ || !TrackRender) return;
    // Not reached while `TrackRender` is unset, so a filter assigned later still gets its ribbon.
    TrackRender->set_mesh(MeshData(Points, Width).CreateMesh());
    built_ = true;
}

// --- DrawRender ---

void DrawRender::Start() {
    if (!lineRenderer) lineRenderer = gameObject()->GetComponent<eng::LineRenderer>();
    if (lineRenderer) lineRenderer->sortingOrder = layerOrder;
}

void DrawRender::Update() {
    if (!lineRenderer || controlPoints.size() < 2 || !controlPoints[0] || !controlPoints[1]) return;
    Vec3 p0 = controlPoints[0]->position();
    Vec3 p2 = controlPoints[1]->position();
    // The control point is raised by `centerPoint`, but the curve rises by half of that at its
    // middle: 0.05 for the default 0.1.
    Vec3 p1 = (p0 + p2) / 2.0f + Vec3(0, centerPoint, 0);
    for (int i = 1; i <= _segmentNum; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(_segmentNum);
        // The count grows along with the loop so that index i - 1 exists when it is written. The
        // samples begin at t = 1 / `_segmentNum`, so the first point lies slightly past p0 and the
        // last is exactly p2.
        lineRenderer->set_positionCount(i);
        lineRenderer->SetPosition(i - 1, trajectory::QuadraticPoint(p0, p1, p2, t));
    }
    // `length` is a fractional index into the line's points, cut down to a whole one; the bounds
    // test covers a line with fewer points than expected.
    int at = static_cast<int>(length);
    if (sphere && at >= 0 && at < lineRenderer->positionCount())
        sphere->transform()->set_localPosition(lineRenderer->GetPosition(at));
    m_offset -= m_speed * eng::Time::deltaTime();
    if (auto mat = lineRenderer->sharedMaterial()) mat->set_mainTextureOffset({m_offset, 0});
    // Clamped to the last index, so the marker stops at the end and does not wrap. With 20 points
    // and speed 10 it arrives after 1.9 s.
    length =
        std::min(length + eng::Time::deltaTime() * speed, static_cast<float>(std::max(0, _segmentNum - 1)));
}

// --- ParabolaRay ---

void ParabolaRay::Start() {
    for (int i = 0; i < density; ++i) {
        eng::GameObject* marker = nullptr;
        if (sphere) {
            // The marker takes its name and layer from `sphere`; nothing else is copied here.
            marker = eng::GameObject::Create(sphere->name() + " (Clone)");
            marker->set_layer(sphere->layer());
        } else {
            marker = eng::GameObject::Create("Marker");
        }
        points.emplace_back(marker);
    }
    // One position more than there are samples: `DrawLine` fills 0 to density - 1 from the arc and
    // puts the landing point in the last.
    if (line) line->set_positionCount(density + 1);
    prevPoint = transform()->position();
}

// Walks the arc in steps of `space`, casting a ray from each sample to the next, and stops at the
// first hit. `b` is refreshed from the current aim while `a`, the curvature, is taken from the
// field as set.
void ParabolaRay::Update() {
    eng::Transform* tr = transform();
    Vec3 forward = tr->forward();
    b = trajectory::ArcSlope(forward);
    for (int i = 0; i < density; ++i) {
        Vec3 p = trajectory::ArcPoint(tr->position(), forward, a, b, space * static_cast<float>(i));
        // `density` may have been raised since `Start` made the markers, so the index is checked
        // against the list.
        if (i < static_cast<int>(points.size()) && points[i]) points[i]->transform()->set_position(p);
        Vec3 towards = p - prevPoint;
        float distance = glm::length(towards);
        eng::RaycastHit hit;
        // The first sample is the origin itself, which can equal `prevPoint`; a zero length would
        // leave the ray without a direction.
        if (distance > 0 && eng::Physics::Raycast(prevPoint, towards, hit, distance)) {
            DrawLine(hit.point);
            // The next frame's first ray must start at the origin again, not at the last sample
            // before the hit.
            prevPoint = tr->position();
            return;
        }
        prevPoint = p;
    }
}

// Spreads `density` samples evenly over the horizontal distance to the hit: 10 units with a
// density of 20 puts them 0.5 apart. Division by `density` holds because the caller is inside a
// loop that runs only when it is above zero.
void ParabolaRay::DrawLine(const Vec3& hit) {
    eng::Transform* tr = transform();
    Vec3 origin = tr->position();
    float d = glm::length(Vec3(hit.x - origin.x, 0, hit.z - origin.z));
    // Keeps the hit's x and z but takes world height 0, for the line's end and for `sphere`.
    Vec3 ground(hit.x, 0, hit.z);
    if (line) {
        for (int j = 0; j < density; ++j)
            line->SetPosition(j,
                              trajectory::ArcPoint(origin, tr->forward(), a, b,
                                                   d / static_cast<float>(density) * static_cast<float>(j)));
        line->SetPosition(density, ground);
    }
    if (sphere) sphere->transform()->set_position(ground);
}

// --- parabola ---

bool parabola::Pointer = false;

void parabola::Start() {
    if (!target) {
        if (eng::GameObject* found = eng::GameObject::FindByName("Target")) {
            target = found->transform();
            Bullseye = found;
        }
    }
    // Hidden until `DrawArc` finds a landing point and switches it on.
    if (Bullseye) Bullseye->SetActive(false);
    eng::GameObject* arc = player ? player->gameObject()->Find("Arc") : nullptr;
    if (!arc) {
        eng::Log::Warning("parabola: the launch point has no child \"Arc\"; the arc is not drawn");
        // `LineRendererList` stays empty, so `DrawArc` still looks for the landing point and moves
        // `Bullseye` but has no dashes to set.
        return;
    }
    for (int i = 0; i < segmentCount; ++i) {
        eng::GameObject* seg = eng::GameObject::Create("Arc_" + std::to_string(i), arc);
        auto* lr = seg->AddComponent<eng::LineRenderer>();
        lr->startWidth = lr->endWidth = segmentwidth;
        if (LineMaterial) lr->set_sharedMaterial(LineMaterial);
        lr->castShadows = lr->receiveShadows = false;
        lr->useLightProbes = lr->useReflectionProbes = false;
        lr->set_enabled(false);
        LineRendererList.emplace_back(lr);
    }
}

// With `IsUseGravity` off the arc becomes a straight line along the aim.
Vec3 parabola::gravity() const { return IsUseGravity ? eng::Physics::gravity() : Vec3(0); }

Vec3 parabola::ArcPoint(float t) const {
    Vec3 origin = player ? player->position() : Vec3(0);
    return origin + arcSpeed * t + 0.5f * t * t * gravity();
}

void parabola::Throw() {
    if (!player) return;
    // At most one thrown capsule exists at a time; a new throw replaces the old one.
    if (bullet) eng::Object::Destroy(bullet.get());
    currentTime = eng::Time::time();
    eng::GameObject* capsule = eng::GameObject::Create("Capsule");
    capsule->AddComponent<eng::MeshFilter>()->sharedMesh = eng::primitives::Get(eng::PrimitiveType::Capsule);
    capsule->AddComponent<eng::MeshRenderer>();
    capsule->transform()->set_localScale(Vec3(0.3f));
    capsule->transform()->set_position(player->position());
    capsule->transform()->set_rotation(player->rotation());
    bullet = capsule;
    float x = player->eulerAngles().x;
    // Euler angles run from 0 to 360, so a tilt reading 330 becomes 30.
    launchAngle = x > 180 ? 360 - x : x;
    IsMove = !IsMove;
}

void parabola::MoveBullet(float step) {
    if (!bullet || !player) return;
    velocityX = glm::length(arcSpeed);
    // The vertical speed is worked out afresh from the launch time rather than accumulated. With
    // `startVelocity` 10, a 30 degree launch and gravity -9.8 it is 5 at launch and -4.8 one
    // second later.
    velocityY =
        startVelocity * std::sin(glm::radians(launchAngle)) + (eng::Time::time() - currentTime) * gravity().y;
    eng::Transform* b = bullet->transform();
    Vec3 flat = eng::math::Normalize(Vec3(player->forward().x, 0, player->forward().z));
    b->set_position(b->position() + (flat * velocityX + Vec3(0, velocityY, 0)) * step);
    Vec3 e = b->eulerAngles();
    // At the top of the flight `velocityY` can be zero; 90 is the limit of the arctangent and
    // avoids the division.
    float pitch = velocityY != 0 ? glm::degrees(std::atan(velocityX / velocityY)) : 90.0f;
    b->set_eulerAngles({pitch, e.y, e.z});
    // The caller runs this only while `IsMove` is set, so the flip here always stops the capsule.
    if (Bullseye && glm::length(b->position() - Bullseye->transform()->position()) < 0.1f) IsMove = !IsMove;
}

void parabola::DrawArc() {
    if (!player) return;
    arcSpeed = player->forward() * startVelocity;
    const float segTime = segmentCount > 0 ? arcDuration / static_cast<float>(segmentCount) : 0;
    float now = eng::Time::time();
    // The dashes crawl forward at a fifth of real time. Once the offset passes one dash plus its
    // gap it returns to 0, where the pattern looks the same, so the motion appears endless. With 3
    // s over 40 segments and no gap, a cycle lasts 0.075 / 0.2 = 0.375 s.
    currentTimeOffset = (now - arcTimeOffset) * 0.2f;
    if (currentTimeOffset > segTime + segmentBreak) {
        currentTimeOffset = 0;
        arcTimeOffset = now;
    }
    // The largest float means no hit, which leaves the whole arc visible.
    hitTime = std::numeric_limits<float>::max();
    Pointer = false;
    for (int i = 0; i < segmentCount; ++i) {
        float s = segTime * static_cast<float>(i);
        Vec3 a = ArcPoint(s), b = ArcPoint(s + segTime);
        float stepLength = glm::length(b - a);
        if (eng::Physics::Linecast(a, b, hitInfo, HitLayer)) {
            if (Bullseye) {
                Bullseye->transform()->set_position(hitInfo.point + Vec3(0, 0.1f, 0));
                Bullseye->SetActive(true);
            }
            Pointer = true;
            // Places the hit within its segment by the share of the chord covered. For segment 10
            // of 0.075 s, a hit halfway gives 0.75 + 0.0375 = 0.7875.
            hitTime = s + (stepLength > 0 ? segTime * (hitInfo.distance / stepLength) : 0);
            break;
        }
    }
    // With no gap, dashes of 0.075 s, offset 0 and a hit at 0.1, dash 0 shows because the next
    // starts at 0.075, and dash 1 is hidden because its next starts at 0.15.
    float s = currentTimeOffset;
    for (size_t n = 0; n < LineRendererList.size(); ++n) {
        float next = s + segTime + segmentBreak;
        eng::LineRenderer* lr = LineRendererList[n].get();
        // A destroyed segment still uses up its slot in time, so those after it keep their places.
        if (!lr) {
            s = next;
            continue;
        }
        // A segment shows while the one after it starts before the hit; from the first that
        // does not, the rest of the arc is beyond the landing point.
        if (next > hitTime) {
            for (size_t m = n; m < LineRendererList.size(); ++m)
                if (auto* rest = LineRendererList[m].get()) rest->set_enabled(false);
            break;
        }
        lr->set_positionCount(2);
        lr->SetPosition(0, ArcPoint(s));
        lr->SetPosition(1, ArcPoint(s + segTime));
        lr->set_enabled(true);
        s = next;
    }
}

// `DrawArc` runs last, so `MoveBullet` uses the `arcSpeed` of the previous step.
void parabola::FixedUpdate() {
    if (eng::Input::GetKeyDown("Space")) Throw();
    if (IsMove) MoveBullet(eng::Time::deltaTime());
    DrawArc();
}

// --- MyParabola ---

void MyParabola::Start() {
    // The main camera, when there is one, replaces any `pointB` that was already set.
    if (eng::Camera* cam = eng::Camera::main()) pointB = cam->transform();
    if (!pointA || !pointB) {
        eng::Log::Warning("MyParabola on " + gameObject()->name() + ": no start point or no main camera");
        return;
    }
    transform()->set_position(pointA->position());
    speed = trajectory::FlightVelocity(pointA->position(), pointB->position(), time, g);
    Gravity = Vec3(0);
}

void MyParabola::FixedUpdate() {
    float step = eng::Time::deltaTime();
    dTime += step;
    // `Gravity` holds the speed gained so far, not an acceleration: after 3 s at -10 it is -30.
    // `speed` stays constant, and the two moves together make the curve.
    Gravity = Vec3(0, g * dTime, 0);
    transform()->Translate(speed * step);
    transform()->Translate(Gravity * step);
}

// --- MissileTest ---

eng::Handle<MissileTest> MissileTest::instance_;

void MissileTest::Awake() { instance_ = this; }

void MissileTest::OnDestroy() {
    // A later instance may have taken the slot in `Awake`, and destroying an older one must not
    // clear it.
    if (instance_.get() == this) instance_.reset();
}

MissileTest* MissileTest::GetInstance() {
    if (MissileTest* m = instance_.get()) return m;
    auto* engine = eng::Engine::TryGet();
    // Objects must not be created while the engine is shutting down, so callers have to accept
    // null.
    if (!engine || engine->quitting()) return nullptr;
    return eng::GameObject::Create("MissileTest")->AddComponent<MissileTest>();
}

void MissileTest::Start() {
    if (!target) return;
    // Set here and nowhere else, so a target assigned after `Start` doesn't launch the missile. An
    // instance created by `GetInstance` has no target yet and stays idle, just collecting samples.
    armed_ = true;
    pos = position = transform()->position();
    end = target->position();
    velocity = PhysicsUtil::GetParabolaInitVelocity(position, end, hight, gravity);
    transform()->LookAt(trajectory::PositionAt(position, velocity, gravity, eng::Time::deltaTime()));
    auto* filter = gameObject()->GetComponent<eng::MeshFilter>();
    if (filter) filter->set_mesh(MeshData(Points, 5).CreateMesh());
}

void MissileTest::Update() {
    if (!armed_ || !target) return;
    float dt = eng::Time::deltaTime();
    // The position step needs the velocity from the start of the frame, as `PositionAt` already
    // includes the gravity of this step. Updating the velocity first would count that pull twice.
    position = PhysicsUtil::GetParabolaNextPosition(position, velocity, gravity, dt);
    velocity.y += dt * gravity;
    transform()->set_position(position);
    Vec3 ahead = trajectory::PositionAt(position, velocity, gravity, dt);
    // Looking at its own position would give no direction, which happens when the frame time is
    // zero.
    if (ahead != position) transform()->LookAt(ahead);
    if (position.y <= target->position().y) set_enabled(false);
}

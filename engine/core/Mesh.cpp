/*
 * Builds the primitive shapes as triangle meshes, with the normals, bounds and index checks that
 * meshes need. Flat shapes are put together from AddQuad, which is given its normals; round ones
 * are a profile of (radius, y) points that Lathe turns around y, after which RecalculateNormals
 * derives the normals from the triangles. Get keeps one shared mesh per primitive type, and
 * DetailLevels recognises those instances by address and lists coarser versions of them. Winding
 * is clockwise from outside throughout, and the normals depend on it.
 */
#include "engine/core/Mesh.h"

#include <cmath>
#include <map>

#include "engine/core/Log.h"

namespace eng {
namespace {
constexpr float kPi = 3.14159265358979f;

// Each quad gets four vertices of its own, so neighbouring faces share none and the edges between
// them stay hard.
void AddQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    // a b c d counter-clockwise seen from the outside in a right-handed view, which is
    // clockwise in our left-handed one: the front face.
    int base = static_cast<int>(m.vertices.size());
    for (const Vec3& v : {a, b, c, d}) {
        m.vertices.push_back(v);
        m.normals.push_back(n);
    }
    m.uv.insert(m.uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // Both triangles start at `a` and split the quad along the a-c diagonal, keeping the winding
    // of the corners.
    m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution around y from a profile of (radius, y) points, bottom to top.
std::shared_ptr<Mesh> Lathe(const std::string& name, const std::vector<Vec2>& profile, int segments,
                            bool capEnds) {
    // `profile` needs at least two points and `segments` at least 1, as rows - 1 and `segments`
    // are divisors below.
    auto m = std::make_shared<Mesh>();
    m->name = name;
    int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        // The first column is repeated at s == segments, so that u can run from 0 to a full 1
        // instead of jumping back across the last strip.
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            Vec3 p(std::cos(a) * profile[r].x, profile[r].y, std::sin(a) * profile[r].x);
            m->vertices.push_back(p);
            m->uv.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / (rows - 1)});
            m->normals.push_back(Vec3(0));
        }
    }
    // Vertices per row, the repeated one included: with 16 segments w is 17, and column s of row r
    // is vertex r * 17 + s.
    int w = segments + 1;
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            int i0 = r * w + s, i1 = i0 + 1, i2 = i0 + w, i3 = i2 + 1;
            m->triangles.insert(m->triangles.end(), {i0, i2, i1, i1, i2, i3});
        }
    // Caps get a centre and a ring of their own rather than the side's end rows. Shared vertices
    // would blend the two directions and round off the rim.
    if (capEnds) {
        for (int end = 0; end < 2; ++end) {
            float y = profile[end ? rows - 1 : 0].y, rad = profile[end ? rows - 1 : 0].x;
            int centre = static_cast<int>(m->vertices.size());
            m->vertices.push_back({0, y, 0});
            m->normals.push_back({0, end ? 1.0f : -1.0f, 0});
            m->uv.push_back({0.5f, 0.5f});
            int ring = static_cast<int>(m->vertices.size());
            for (int s = 0; s <= segments; ++s) {
                float a = 2 * kPi * s / segments;
                m->vertices.push_back({std::cos(a) * rad, y, std::sin(a) * rad});
                m->normals.push_back({0, end ? 1.0f : -1.0f, 0});
                m->uv.push_back({0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
            }
            for (int s = 0; s < segments; ++s) {
                // The bottom and top caps face opposite ways, so one of them has to run round the
                // ring in reverse to stay clockwise from outside.
                if (end)
                    m->triangles.insert(m->triangles.end(), {centre, ring + s + 1, ring + s});
                else
                    m->triangles.insert(m->triangles.end(), {centre, ring + s, ring + s + 1});
            }
        }
    }
    // Replaces all the normals pushed above, which until here just keep the array as long as the
    // vertices.
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}
}  // namespace

Bounds Mesh::bounds() const {
    Bounds b;
    if (vertices.empty()) return b;
    // Starting from a vertex rather than from a default box keeps the origin out of the result
    // when the mesh lies away from it. The whole list is walked on each call.
    Vec3 lo = vertices[0], hi = vertices[0];
    for (auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    b.SetMinMax(lo, hi);
    return b;
}

// Sums the face normals at each vertex, then normalizes. The cross product is as long as twice the
// triangle's area, so large faces weigh more. Vertices shared by several triangles come out
// smooth, and one that no valid triangle uses keeps a zero normal.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3(0));
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // A triangle with a bad index is skipped here without a message; Validate is what reports
        // it.
        if (a < 0 || b < 0 || c < 0 || a >= (int)vertices.size() || b >= (int)vertices.size() ||
            c >= (int)vertices.size())
            continue;
        // Clockwise winding in a left-handed frame: (b - a) x (c - a) points outwards.
        Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) n = math::Normalize(n);
}

// Empties the geometry but keeps `name` and `subMeshCount`.
void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    triangles.clear();
}

// Stops at the first problem, so the log names one bad index at most. The lengths of `normals` and
// `uv` are not compared with the vertices, and an empty mesh passes.
bool Mesh::Validate() const {
    if (triangles.size() % 3 != 0) {
        Log::Error("Mesh \"" + name + "\": triangle list is not a multiple of three");
        return false;
    }
    for (int i : triangles)
        if (i < 0 || i >= static_cast<int>(vertices.size())) {
            Log::Error("Mesh \"" + name + "\": triangle index " + std::to_string(i) + " is out of range");
            return false;
        }
    return true;
}

namespace primitives {

std::shared_ptr<Mesh> Box(const Vec3& size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cube";
    Vec3 h = size * 0.5f;
    // Scales corner signs by the half size, so each face below can be written in terms of -1 and
    // 1.
    auto P = [&](float x, float y, float z) { return Vec3(x * h.x, y * h.y, z * h.z); };
    AddQuad(*m, P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1), {0, 0, -1});  // front (-z)
    AddQuad(*m, P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1), P(-1, -1, 1), {0, 0, 1});       // back
    AddQuad(*m, P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1), P(-1, -1, -1), {-1, 0, 0});  // left
    AddQuad(*m, P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1), {1, 0, 0});       // right
    AddQuad(*m, P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1), {0, 1, 0});       // top
    AddQuad(*m, P(-1, -1, 1), P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), {0, -1, 0});  // bottom
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
    std::vector<Vec2> profile;
    for (int r = 0; r <= rings; ++r) {
        // Latitude from the south pole to the north pole. With 12 rings a step is 15 degrees, and
        // row 6 is the equator at full radius.
        float a = -kPi / 2 + kPi * r / rings;
        profile.push_back({std::cos(a) * radius, std::sin(a) * radius});
    }
    auto m = Lathe("Sphere", profile, segments, false);
    return m;
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int capRings) {
    // Height of each half-sphere's centre above or below the origin: radius 0.5 and height 2 give
    // 0.5. A height under twice the radius gives 0, which leaves a sphere.
    float half = std::max(height * 0.5f - radius, 0.0f);
    std::vector<Vec2> profile;
    // `capRings` is a divisor in both loops.
    capRings = std::max(capRings, 1);
    for (int r = 0; r <= capRings; ++r) {
        float a = -kPi / 2 + (kPi / 2) * r / capRings;
        profile.push_back({std::cos(a) * radius, -half + std::sin(a) * radius});
    }
    // The rim is added again at +half. The strip between the two rim rows is the straight side of
    // the capsule.
    for (int r = 0; r <= capRings; ++r) {
        float a = (kPi / 2) * r / capRings;
        profile.push_back({std::cos(a) * radius, half + std::sin(a) * radius});
    }
    return Lathe("Capsule", profile, segments, false);
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    // Two profile points suffice for the side, as it is straight; Lathe closes both ends.
    return Lathe("Cylinder", {{radius, -height * 0.5f}, {radius, height * 0.5f}}, segments, true);
}

std::shared_ptr<Mesh> Plane(float size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    float h = size * 0.5f;
    AddQuad(*m, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {0, 1, 0});
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Quad(float size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    float h = size * 0.5f;
    AddQuad(*m, {-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}, {0, 0, -1});
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Get(PrimitiveType type) {
    static std::map<PrimitiveType, std::shared_ptr<Mesh>> cache;
    // A missing type is inserted as a null slot and filled below. Later calls return the same
    // mesh, so a change made through one pointer shows for all its holders.
    auto& slot = cache[type];
    if (!slot) {
        switch (type) {
            case PrimitiveType::Box:
                slot = Box();
                break;
            case PrimitiveType::Sphere:
                slot = Sphere();
                break;
            case PrimitiveType::Capsule:
                slot = Capsule();
                break;
            case PrimitiveType::Cylinder:
                slot = Cylinder();
                break;
            case PrimitiveType::Plane:
                slot = Plane();
                break;
            case PrimitiveType::Quad:
                slot = Quad();
                break;
        }
    }
    return slot;
}

const std::vector<DetailLevel>& DetailLevels(const Mesh* mesh) {
    // How far a chord of `step` radians falls inside its circle, as a share of the radius.
    auto sagitta = [](float step) { return 1 - std::cos(step * 0.5f); };
    struct Shape {
        const Mesh* finest;
        std::vector<DetailLevel> levels;
    };
    // Built once, on the first call. It holds the coarser meshes alive and keeps the returned
    // references valid.
    static const std::vector<Shape> shapes = [&] {
        std::vector<Shape> out;
        auto sphere = [&](std::shared_ptr<Mesh> m, int segments, int rings) {
            // The wider step decides the error. For 16 segments and 12 rings that is 22.5 degrees
            // around, giving 1 - cos(11.25 degrees), about 0.019.
            return DetailLevel{std::move(m), std::max(sagitta(2 * kPi / segments), sagitta(kPi / rings)),
                               0.5f, 0.5f};
        };
        auto capsule = [&](std::shared_ptr<Mesh> m, int segments, int capRings) {
            return DetailLevel{
                std::move(m), std::max(sagitta(2 * kPi / segments), sagitta(kPi / 2 / capRings)), 0.5f, 1.0f};
        };
        auto cylinder = [&](std::shared_ptr<Mesh> m, int segments) {
            // The farthest point is on a cap's rim, 0.5 out and 1 up: sqrt(0.25 + 1).
            return DetailLevel{std::move(m), sagitta(2 * kPi / segments), 0.5f, std::sqrt(1.25f)};
        };
        auto s = Get(PrimitiveType::Sphere), c = Get(PrimitiveType::Capsule),
             y = Get(PrimitiveType::Cylinder);
        // The counts given for the shared mesh repeat the default arguments of Sphere, as those
        // below do for Capsule and Cylinder. Change them together, or `edgeError` will describe
        // another mesh.
        out.push_back(
            {s.get(),
             {sphere(s, 16, 12), sphere(Sphere(0.5f, 12, 8), 12, 8), sphere(Sphere(0.5f, 8, 6), 8, 6)}});
        out.push_back({c.get(),
                       {capsule(c, 16, 6), capsule(Capsule(0.5f, 2.0f, 12, 4), 12, 4),
                        capsule(Capsule(0.5f, 2.0f, 8, 3), 8, 3)}});
        out.push_back({y.get(),
                       {cylinder(y, 16), cylinder(Cylinder(0.5f, 2.0f, 12), 12),
                        cylinder(Cylinder(0.5f, 2.0f, 8), 8)}});
        return out;
    }();
    static const std::vector<DetailLevel> none;
    // Matched by address, so a separately built sphere of the same size gets the empty list.
    for (const Shape& shape : shapes)
        if (shape.finest == mesh) return shape.levels;
    return none;
}

}  // namespace primitives
}  // namespace eng

#pragma once
// Triangle meshes and the primitive shapes the game's stand-in models are made of.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Mesh {
public:
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv;
    std::vector<int> triangles;  // three indices per triangle, clockwise seen from outside
    int subMeshCount = 1;

    // Local-space box around the vertices (always current).
    Bounds bounds() const;
    void RecalculateBounds() {}
    void RecalculateNormals();
    void Clear();
    // False (and a log line) when an index points past the vertices.
    bool Validate() const;
};

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

namespace primitives {
// All centred on the origin. Sizes as the usual unit primitives: a 1 m box, a sphere
// of diameter 1, a capsule and cylinder 2 m tall and 1 m wide along y, a 10 m plane
// facing up, a 1 m quad facing -z (towards a camera looking down +z).
std::shared_ptr<Mesh> Box(const Vec3& size = Vec3(1));
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 12);
// `capRings`: rows of each half-sphere end, from its rim to its pole.
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16, int capRings = 6);
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 16);
std::shared_ptr<Mesh> Plane(float size = 10.0f);
std::shared_ptr<Mesh> Quad(float size = 1.0f);
// Shared instances of the default-sized shapes.
std::shared_ptr<Mesh> Get(PrimitiveType type);

// A round shape at one level of detail. Every level's vertices lie on the true surface, so
// its outline falls inside the true one by at most `edgeError` times the radius (the sagitta
// of its widest step around or along the shape).
struct DetailLevel {
    std::shared_ptr<Mesh> mesh;
    float edgeError = 0;
    float radius = 0;  // of the round part, about y
    float reach = 0;   // from the centre to the farthest point of the shape
};
// The levels of a shared round shape (Get of a sphere, capsule or cylinder), finest (that
// mesh itself) first, each coarser one of the same radius and height; empty for any other
// mesh, the content's own included.
const std::vector<DetailLevel>& DetailLevels(const Mesh* mesh);
}  // namespace primitives

}  // namespace eng

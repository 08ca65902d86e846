#pragma once
// The recording render interface: what the 3D side asked to draw, kept as records so
// render helpers can be checked without a GPU. The desktop backend draws from the
// same calls; headless, the records are all there is.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct RenderRecord {
    enum class Kind {
        CameraRender,
        PostEffect,
        Blit,
        MeshDraw,
        CreateTexture,
        ReleaseTexture,
        MaterialWrite
    };
    Kind kind = Kind::CameraRender;
    uint64_t frame = 0;
    std::string camera;       // camera object name
    std::string subject;      // texture, material or mesh name
    std::string destination;  // target texture name, "" for the screen
    std::string detail;       // property name, "immediate", material of a blit...
};

class RenderLog {
public:
    static constexpr size_t kKeep = 4096;  // older records are dropped
    // A full log reuses its oldest record in place, so a steady stream of records (a
    // battle's material writes) costs no allocation once the texts have been seen.
    static void Record(RenderRecord::Kind kind, std::string_view camera, std::string_view subject,
                       std::string_view destination, std::string_view detail);
    // Oldest first.
    static std::vector<RenderRecord> Records();
    static std::vector<RenderRecord> Records(RenderRecord::Kind kind);
    static void Clear();
};

}  // namespace eng

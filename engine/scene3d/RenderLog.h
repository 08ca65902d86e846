#pragma once
// The recording render interface: what the 3D side asked to draw, kept as records so
// render helpers can be checked without a GPU. The desktop backend draws from the
// same calls; headless, the records are all there is.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct PropertyId;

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

// Where the log keeps a text that one writer records again and again (a material's
// name), so that recording it needs no lookup. Starts empty; the log fills it in.
struct RenderLogText {
    uint64_t table = 0;  // the log's table of texts the id belongs to; 0: none yet
    uint32_t id = 0;
};

class RenderLog {
public:
    static constexpr size_t kKeep = 4096;  // older records are dropped
    // A full log reuses its oldest record in place, so a steady stream of records (a
    // battle's material writes) costs no allocation once the texts have been seen.
    static void Record(RenderRecord::Kind kind, std::string_view camera, std::string_view subject,
                       std::string_view destination, std::string_view detail);
    // A material's writes of `properties`, one record each in order: `kept` remembers the
    // material's name for its next write and is checked against `material`, so a renamed
    // material records its new name.
    static void RecordMaterialWrites(std::string_view material, RenderLogText& kept,
                                     std::span<const PropertyId> properties);
    // Oldest first.
    static std::vector<RenderRecord> Records();
    static std::vector<RenderRecord> Records(RenderRecord::Kind kind);
    static void Clear();
};

}  // namespace eng

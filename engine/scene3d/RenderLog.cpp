#include "engine/scene3d/RenderLog.h"

#include "engine/core/Engine.h"

namespace eng {
namespace {
struct RenderLogService : EngineService {
    std::vector<RenderRecord> ring;  // grows to kKeep, then wraps around
    size_t oldest = 0;               // where the next record goes once the ring is full
};
RenderLogService* Service() {
    Engine* e = Engine::TryGet();
    return e ? &e->Service<RenderLogService>() : nullptr;
}
}  // namespace

void RenderLog::Record(RenderRecord::Kind kind, std::string_view camera, std::string_view subject,
                       std::string_view destination, std::string_view detail) {
    auto* s = Service();
    if (!s) return;
    RenderRecord* r = nullptr;
    if (s->ring.size() < kKeep) {
        r = &s->ring.emplace_back();
    } else {
        r = &s->ring[s->oldest];
        s->oldest = (s->oldest + 1) % kKeep;
    }
    r->kind = kind;
    r->frame = Engine::Get().frameCount;
    r->camera.assign(camera);
    r->subject.assign(subject);
    r->destination.assign(destination);
    r->detail.assign(detail);
}

std::vector<RenderRecord> RenderLog::Records() {
    auto* s = Service();
    if (!s) return {};
    std::vector<RenderRecord> out;
    out.reserve(s->ring.size());
    const auto from = s->ring.begin() + static_cast<std::ptrdiff_t>(s->oldest);
    out.insert(out.end(), from, s->ring.end());
    out.insert(out.end(), s->ring.begin(), from);
    return out;
}

std::vector<RenderRecord> RenderLog::Records(RenderRecord::Kind kind) {
    std::vector<RenderRecord> out;
    for (auto& r : Records())
        if (r.kind == kind) out.push_back(r);
    return out;
}

void RenderLog::Clear() {
    if (auto* s = Service()) {
        s->ring.clear();
        s->oldest = 0;
    }
}

}  // namespace eng

#include "engine/scene3d/RenderLog.h"

#include "engine/core/Engine.h"

namespace eng {
namespace {
struct RenderLogService : EngineService {
    std::deque<RenderRecord> records;
};
RenderLogService* Service() {
    Engine* e = Engine::TryGet();
    return e ? &e->Service<RenderLogService>() : nullptr;
}
}  // namespace

void RenderLog::Record(RenderRecord::Kind kind, const std::string& camera, const std::string& subject,
                       const std::string& destination, const std::string& detail) {
    auto* s = Service();
    if (!s) return;
    RenderRecord r;
    r.kind = kind;
    r.frame = Engine::Get().frameCount;
    r.camera = camera;
    r.subject = subject;
    r.destination = destination;
    r.detail = detail;
    s->records.push_back(std::move(r));
    while (s->records.size() > kKeep) s->records.pop_front();
}

std::vector<RenderRecord> RenderLog::Records() {
    auto* s = Service();
    return s ? std::vector<RenderRecord>(s->records.begin(), s->records.end()) : std::vector<RenderRecord>{};
}

std::vector<RenderRecord> RenderLog::Records(RenderRecord::Kind kind) {
    std::vector<RenderRecord> out;
    for (auto& r : Records())
        if (r.kind == kind) out.push_back(r);
    return out;
}

void RenderLog::Clear() {
    if (auto* s = Service()) s->records.clear();
}

}  // namespace eng

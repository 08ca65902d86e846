#include "engine/scene3d/RenderLog.h"

#include <cstring>
#include <functional>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/scene3d/Material.h"

namespace eng {
namespace {
// A record keeps its four texts as ids into a shared table of every text seen: a
// battle writes thousands of records a second with a few dozen distinct names, so
// storing each name once keeps a record a few words long and a write free of copies.
struct StoredRecord {
    RenderRecord::Kind kind;
    uint64_t frame;
    uint32_t camera, subject, destination, detail;
};

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Each table of texts has a number of its own for the run (a new log, or one that
// compacted), so a writer's remembered id is never read against another table.
uint64_t g_lastTable = 0;

struct RenderLogService : EngineService {
    uint64_t table = ++g_lastTable;
    std::vector<StoredRecord> ring;  // grows to kKeep, then wraps around
    size_t oldest = 0;               // where the next record goes once the ring is full

    std::vector<std::string> texts{std::string()};  // id 0 is ""
    std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>> ids;
    // The text id of each material property, by property id; 0: not looked up yet.
    std::vector<uint32_t> propertyTexts;

    // Callers mostly pass the same long-lived strings (a material's name, a property's
    // name), so a text is first looked for by where it lies; the hit is confirmed by
    // its contents, so a string freed and reused at the same address cannot mislead.
    struct Seen {
        const char* data = nullptr;
        size_t size = 0;
        uint32_t id = 0;
    };
    // A battle writes to a few hundred materials, each with its own name.
    static constexpr int kSeenBits = 12;
    Seen seen[size_t{1} << kSeenBits];

    uint32_t Intern(std::string_view text) {
        if (text.empty()) return 0;
        Seen& slot =
            seen[(reinterpret_cast<uintptr_t>(text.data()) * 0x9E3779B97F4A7C15ull) >> (64 - kSeenBits)];
        if (slot.data == text.data() && slot.size == text.size() &&
            std::memcmp(texts[slot.id].data(), text.data(), text.size()) == 0)
            return slot.id;
        uint32_t id;
        if (auto it = ids.find(text); it != ids.end()) {
            id = it->second;
        } else {
            id = static_cast<uint32_t>(texts.size());
            texts.emplace_back(text);
            ids.emplace(texts.back(), id);
        }
        slot = {text.data(), text.size(), id};
        return id;
    }

    // Many distinct texts (generated texture names) would grow the table without end:
    // once it is large, only the texts the kept records still use stay (at most four a
    // record, so a compaction frees at least half the table).
    static constexpr size_t kMaxTexts = 8 * RenderLog::kKeep;
    void Compact() {
        std::vector<std::string> kept{std::string()};
        std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>> keptIds;
        auto keep = [&](uint32_t& id) {
            if (id == 0) return;
            auto [it, fresh] = keptIds.try_emplace(texts[id], static_cast<uint32_t>(kept.size()));
            if (fresh) kept.push_back(texts[id]);
            id = it->second;
        };
        for (auto& r : ring) {
            keep(r.camera);
            keep(r.subject);
            keep(r.destination);
            keep(r.detail);
        }
        texts = std::move(kept);
        ids = std::move(keptIds);
        for (auto& s : seen) s = {};
        propertyTexts.clear();
        table = ++g_lastTable;
    }

    uint32_t Kept(std::string_view text, RenderLogText& kept) {
        if (kept.table == table && texts[kept.id] == text) return kept.id;
        kept = {table, Intern(text)};
        return kept.id;
    }

    uint32_t PropertyText(PropertyId property) {
        if (property.value < 0) return 0;
        const auto at = static_cast<size_t>(property.value);
        if (at >= propertyTexts.size()) propertyTexts.resize(at + 1, 0);
        uint32_t& id = propertyTexts[at];
        if (id == 0) id = Intern(Material::PropertyName(property));
        return id;
    }

    void Add(const StoredRecord& r) {
        if (ring.size() < RenderLog::kKeep) {
            ring.push_back(r);
        } else {
            ring[oldest] = r;
            oldest = (oldest + 1) % RenderLog::kKeep;
        }
    }

    RenderRecord Expand(const StoredRecord& r) const {
        RenderRecord out;
        out.kind = r.kind;
        out.frame = r.frame;
        out.camera = texts[r.camera];
        out.subject = texts[r.subject];
        out.destination = texts[r.destination];
        out.detail = texts[r.detail];
        return out;
    }
};
RenderLogService* Service() {
    Engine* e = Engine::TryGet();
    return e ? &e->Service<RenderLogService>() : nullptr;
}

template <class Keep>
std::vector<RenderRecord> Collect(const RenderLogService& s, Keep keep) {
    std::vector<RenderRecord> out;
    auto add = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (keep(s.ring[i])) out.push_back(s.Expand(s.ring[i]));
    };
    add(s.oldest, s.ring.size());
    add(0, s.oldest);
    return out;
}
}  // namespace

void RenderLog::Record(RenderRecord::Kind kind, std::string_view camera, std::string_view subject,
                       std::string_view destination, std::string_view detail) {
    auto* s = Service();
    if (!s) return;
    // Compact before interning: it renumbers the texts.
    if (s->texts.size() + 4 > RenderLogService::kMaxTexts) s->Compact();
    const StoredRecord r{kind,
                         Engine::Get().frameCount,
                         s->Intern(camera),
                         s->Intern(subject),
                         s->Intern(destination),
                         s->Intern(detail)};
    s->Add(r);
}

void RenderLog::RecordMaterialWrites(std::string_view material, RenderLogText& kept,
                                     std::span<const PropertyId> properties) {
    Engine* e = Engine::TryGet();
    if (!e) return;
    auto& s = e->Service<RenderLogService>();
    if (s.texts.size() + 1 + properties.size() > RenderLogService::kMaxTexts) s.Compact();
    const uint32_t subject = s.Kept(material, kept);
    for (PropertyId property : properties)
        s.Add({RenderRecord::Kind::MaterialWrite, e->frameCount, 0, subject, 0, s.PropertyText(property)});
}

std::vector<RenderRecord> RenderLog::Records() {
    auto* s = Service();
    if (!s) return {};
    return Collect(*s, [](const StoredRecord&) { return true; });
}

std::vector<RenderRecord> RenderLog::Records(RenderRecord::Kind kind) {
    auto* s = Service();
    if (!s) return {};
    return Collect(*s, [kind](const StoredRecord& r) { return r.kind == kind; });
}

void RenderLog::Clear() {
    if (auto* s = Service()) {
        s->ring.clear();
        s->oldest = 0;
    }
}

}  // namespace eng

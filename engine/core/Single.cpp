#include "engine/core/Single.h"

#include <unordered_map>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng::single {
namespace {
using Table = std::unordered_map<std::type_index, std::unique_ptr<Slot>>;
Table& Slots() {
    static Table slots;
    return slots;
}

// Every slot goes with the engine. A stand-in's destructor may look its slot up again
// (and find none); whatever it makes meanwhile goes in the next round.
void DropAll() {
    while (!Slots().empty()) {
        Table gone = std::exchange(Slots(), Table{});
        gone.clear();
    }
}
}  // namespace

Slot* Find(std::type_index type) {
    auto it = Slots().find(type);
    return it == Slots().end() ? nullptr : it->second.get();
}

Slot& Get(std::type_index type, const std::function<std::unique_ptr<Slot>()>& make) {
    static const bool hooked = [] {
        Engine::OnReset(DropAll);
        return true;
    }();
    (void)hooked;
    auto it = Slots().find(type);
    if (it == Slots().end()) it = Slots().emplace(type, make()).first;
    return *it->second;
}

void Warn(const std::string& warning) { Log::Warning(warning); }

}  // namespace eng::single

/*
 * Keeps one process-wide table of callbacks and routes the static calls to the matching entry.
 * Locators and inspectors accumulate in registration order, while the save, events and receiver
 * slots and each command name hold just the latest callback. A query on an empty slot gets a null
 * json, an empty array, no value or an error text, so callers need not check first.
 */
#include "engine/core/Automation.h"

#include <map>

namespace eng {
namespace {
struct Hooks {
    std::vector<Automation::Locator> locators;
    std::vector<Automation::Inspector> inspectors;
    Automation::SaveGetter saveGet;
    Automation::SaveSetter saveSet;
    Automation::EventsSource events;
    Automation::ReceiverSource receivers;
    std::map<std::string, Automation::Command> commands;
};
// Built on the first call, so a hook can be registered even from another file's static
// initializer.
Hooks& H() {
    static Hooks h;
    return h;
}
}  // namespace

void Automation::AddLocator(Locator fn) { H().locators.push_back(std::move(fn)); }

std::optional<Vec2> Automation::ScreenPointOf(GameObject& go) {
    // The first locator that returns a point wins; later ones are not asked.
    for (auto& l : H().locators)
        if (auto p = l(go)) return p;
    return std::nullopt;
}

void Automation::AddInspector(Inspector fn) { H().inspectors.push_back(std::move(fn)); }
void Automation::Inspect(GameObject& go, nlohmann::json& out) {
    for (auto& i : H().inspectors) i(go, out);
}

void Automation::SetReceiverSource(ReceiverSource fn) { H().receivers = std::move(fn); }
std::optional<std::string> Automation::ReceiverOf(int fingerId, bool down) {
    return H().receivers ? H().receivers(fingerId, down) : std::nullopt;
}

void Automation::SetSaveAccess(SaveGetter get, SaveSetter set) {
    H().saveGet = std::move(get);
    H().saveSet = std::move(set);
}
bool Automation::HasSaveAccess() { return static_cast<bool>(H().saveGet); }
nlohmann::json Automation::GetSave() { return H().saveGet ? H().saveGet() : nlohmann::json(); }
bool Automation::SetSave(const nlohmann::json& m, std::string& error) {
    if (!H().saveSet) {
        error = "no player record in this build";
        return false;
    }
    return H().saveSet(m, error);
}

void Automation::SetEventsSource(EventsSource fn) { H().events = std::move(fn); }
bool Automation::HasEventsSource() { return static_cast<bool>(H().events); }
nlohmann::json Automation::Events() { return H().events ? H().events() : nlohmann::json::array(); }

void Automation::AddCommand(const std::string& name, Command fn) { H().commands[name] = std::move(fn); }
// The pointer refers into the map: adding other commands leaves it valid, but Clear() ends it.
const Automation::Command* Automation::FindCommand(const std::string& name) {
    auto it = H().commands.find(name);
    return it == H().commands.end() ? nullptr : &it->second;
}

void Automation::Clear() { H() = Hooks{}; }

}  // namespace eng

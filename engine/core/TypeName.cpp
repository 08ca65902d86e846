/*
 * Turns runtime types into readable names, builds components from text names, and decides the
 * order in which types get their calls. Factories and priorities sit in process-wide tables, which
 * start empty and fill through the registration and setter calls. World asks for a priority once,
 * when a component registers, so a setting made later reaches only components registered after it.
 */
#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>

#include "engine/core/Log.h"

namespace eng {

std::string TypeNameOf(const std::type_info& t) {
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status),
                                             std::free);
    std::string name = (status == 0 && d) ? d.get() : t.name();
    // Only a leading prefix is cut: "eng::Transform" becomes "Transform".
    if (name.rfind("eng::", 0) == 0) name = name.substr(5);
    return name;
}

namespace {
std::map<std::string, ComponentRegistry::Factory>& Factories() {
    static std::map<std::string, ComponentRegistry::Factory> f;
    return f;
}
std::unordered_map<std::type_index, int>& Priorities() {
    static std::unordered_map<std::type_index, int> p;
    return p;
}
std::unordered_map<std::string, int>& NamedPriorities() {
    static std::unordered_map<std::string, int> p;
    return p;
}
// Holds answers found by name, zeros included, so a type is demangled once until a setter clears
// the table.
std::unordered_map<std::type_index, int>& Cached() {
    static std::unordered_map<std::type_index, int> p;
    return p;
}
}  // namespace

void ComponentRegistry::Register(const std::string& name, Factory f) { Factories()[name] = std::move(f); }
bool ComponentRegistry::Has(const std::string& name) { return Factories().count(name) > 0; }

Component* ComponentRegistry::Add(GameObject& go, const std::string& name) {
    auto it = Factories().find(name);
    if (it == Factories().end()) {
        Log::Error("no component class named \"" + name + "\"");
        return nullptr;
    }
    return it->second(go);
}

void ExecutionOrder::Set(std::type_index type, int priority) {
    Priorities()[type] = priority;
    Cached().clear();
}
void ExecutionOrder::SetByName(const std::string& typeName, int priority) {
    NamedPriorities()[typeName] = priority;
    Cached().clear();
}
// A priority set by type beats one set by name; with neither, the result is 0.
int ExecutionOrder::Of(const std::type_info& type) {
    auto it = Priorities().find(std::type_index(type));
    if (it != Priorities().end()) return it->second;
    auto c = Cached().find(std::type_index(type));
    if (c != Cached().end()) return c->second;
    auto n = NamedPriorities().find(TypeNameOf(type));
    int p = n != NamedPriorities().end() ? n->second : 0;
    Cached()[std::type_index(type)] = p;
    return p;
}

}  // namespace eng

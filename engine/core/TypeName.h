#pragma once
// Printable type names and the class-name registry that builds components from text.
#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace eng {

class Component;
class GameObject;

// The demangled name of a type, without the "eng::" prefix of engine types.
std::string TypeNameOf(const std::type_info& t);

// Builds a component from its class name (enemy behaviours named in table cells).
class ComponentRegistry {
public:
    using Factory = std::function<Component*(GameObject&)>;
    static void Register(const std::string& name, Factory f);
    static bool Has(const std::string& name);
    // Adds the named component to the object; null (and one log line) when the name is unknown.
    static Component* Add(GameObject& go, const std::string& name);
};

// Per-type priority for creation, first-frame, per-frame, late and notification calls
// (lower runs first; ties go by creation order).
class ExecutionOrder {
public:
    static void Set(std::type_index type, int priority);
    static void SetByName(const std::string& typeName, int priority);
    static int Of(const std::type_info& type);
};

}  // namespace eng

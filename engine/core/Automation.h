#pragma once
// Hooks through which the automation driver reads and steers the game without
// knowing its classes. Engine systems and game code register what they can answer.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace eng {

class GameObject;

class Automation {
public:
    // Screen point (pixels, bottom-left origin) a finger would touch to hit the object,
    // or nothing when this locator does not know the object. Asked in order of registration.
    using Locator = std::function<std::optional<Vec2>(GameObject&)>;
    static void AddLocator(Locator fn);
    static std::optional<Vec2> ScreenPointOf(GameObject& go);

    // Adds what a component knows about its object to the `get` answer ("text", "fill"...).
    using Inspector = std::function<void(GameObject&, nlohmann::json&)>;
    static void AddInspector(Inspector fn);
    static void Inspect(GameObject& go, nlohmann::json& out);

    // The scene path of the object that took a finger's last down (`down`) or up in
    // the frame that just ran, or nothing when that event reached no handler. Answers
    // the driver's "hit", so a script can tell a tap that reached its button from one
    // that something drawn above swallowed. A path, not the object: the handler may
    // have destroyed what it ran on.
    using ReceiverSource = std::function<std::optional<std::string>(int fingerId, bool down)>;
    static void SetReceiverSource(ReceiverSource fn);
    static std::optional<std::string> ReceiverOf(int fingerId, bool down);

    // The player record, as the save file would hold it, and a partial update of it.
    using SaveGetter = std::function<nlohmann::json()>;
    using SaveSetter = std::function<bool(const nlohmann::json&, std::string& error)>;
    static void SetSaveAccess(SaveGetter get, SaveSetter set);
    static bool HasSaveAccess();
    static nlohmann::json GetSave();
    static bool SetSave(const nlohmann::json& members, std::string& error);

    // Analytics records and attribution events recorded so far.
    using EventsSource = std::function<nlohmann::json()>;
    static void SetEventsSource(EventsSource fn);
    static bool HasEventsSource();
    static nlohmann::json Events();

    // Named extra commands a subsystem offers to scripts ("link URL" and the like).
    using Command = std::function<bool(const std::vector<std::string>& args, nlohmann::json& answer,
                                       std::string& error)>;
    static void AddCommand(const std::string& name, Command fn);
    static const Command* FindCommand(const std::string& name);

    static void Clear();
};

}  // namespace eng

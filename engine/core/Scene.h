#pragma once
// Scenes: registered by name with a builder function, loaded now or in the background.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    std::vector<GameObject*> roots() const;
    size_t rootCount() const { return roots_.size(); }

private:
    friend class GameObject;
    friend class World;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// The handle of a background load. Progress climbs to 0.9 and stays there until
// activation is allowed; the scene then replaces the current one on a later frame.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;

private:
    friend class World;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
    bool activationSeen_ = false;
};

using SceneBuilder = std::function<void()>;

class SceneManager {
public:
    // Builders create the scene's objects with GameObject::Create and friends.
    static void Register(const std::string& name, SceneBuilder builder);
    static bool Has(const std::string& name);
    // Replaces the current scene at the end of this frame; the caller's code keeps running.
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static std::string ActiveSceneName();
    static void Clear();  // forget every registered builder (tests)
};

}  // namespace eng

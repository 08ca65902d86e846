#pragma once
// The older clip player some debug guns use: named clips played one at a time.
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

class Animation : public Component {
public:
    struct Clip {
        std::string name;
        float length = 1;
        bool loop = false;
    };
    void AddClip(const std::string& name, float length, bool loop = false);
    bool HasClip(const std::string& name) const;
    // Starts a clip from its beginning; false (and a log line) for an unknown name.
    bool Play(const std::string& name);
    void Stop();
    bool isPlaying() const { return !playing_.empty(); }
    bool IsPlaying(const std::string& name) const { return playing_ == name; }
    float time() const { return time_; }
    // Advances by dt; a clip that is not looping stops at its end.
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Clip> clips_;
    std::string playing_;
    float time_ = 0;
};

}  // namespace eng

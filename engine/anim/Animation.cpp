/*
 * Plays one named clip at a time by keeping its name and its elapsed seconds. While enabled the
 * component is registered with AnimatorSystem, whose Tick calls Advance; an empty playing_ means
 * stopped.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"

namespace eng {

void Animation::AddClip(const std::string& name, float length, bool loop) {
    for (auto& c : clips_)
        if (c.name == name) {
            c.length = length;
            c.loop = loop;
            return;
        }
    clips_.push_back({name, length, loop});
}

bool Animation::HasClip(const std::string& name) const {
    return std::any_of(clips_.begin(), clips_.end(), [&](const Clip& c) { return c.name == name; });
}

bool Animation::Play(const std::string& name) {
    if (!HasClip(name)) {
        Log::Warning("Animation.Play: no clip \"" + name + "\" on \"" +
                     (gameObject() ? gameObject()->Path() : std::string("?")) + "\"");
        return false;
    }
    playing_ = name;
    time_ = 0;
    return true;
}

void Animation::Stop() {
    playing_.clear();
    time_ = 0;
}

// A one-shot clip of length 0.5 at 0.4 stops on a frame of 0.2 and its time returns to 0. A
// looping clip's time_ is not wrapped and grows past its length.
void Animation::Advance(float dt) {
    if (playing_.empty() || !(dt > 0)) return;
    time_ += dt;
    for (auto& c : clips_)
        if (c.name == playing_ && !c.loop && time_ >= c.length) Stop();
}

void Animation::OnEnable() { Engine::Get().Service<AnimatorSystem>().Add(this); }

void Animation::OnDisable() {
    if (Engine* e = Engine::TryGet()) e->Service<AnimatorSystem>().Remove(this);
    Stop();
}

}  // namespace eng

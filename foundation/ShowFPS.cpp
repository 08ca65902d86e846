/*
 * Two frame counters share the helper Count, and each passes in its own fields, so they measure
 * independently. Start takes the first time stamp, then every Update adds a frame and rewrites the
 * label with the latest average. DeleteSave stands apart from the counting and shows the new
 * switch state on a child object's label.
 */
#include "foundation/ShowFPS.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "foundation/GetConst.h"
#include "foundation/IOHelper.h"
#include "foundation/MyShowFPS.h"

bool ShowFPS::needSave = true;

namespace {
// One step of a counter: counts the frame and, every interval of real time, turns
// the count into frames per second.
void Count(float& lastInterval, int& frames, float& fps, float interval, eng::Text* text) {
    ++frames;
    float now = eng::Time::realtimeSinceStartup();
    if (now >= lastInterval + interval) {
        // Divides by the time that really passed, not by the nominal interval: 31 frames in 0.52 s
        // give 59.62.
        fps = frames / (now - lastInterval);
        frames = 0;
        lastInterval = now;
    }
    if (!text) return;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(fps));
    text->set_text(buf);
}
}  // namespace

void ShowFPS::Start() {
    lastInterval = eng::Time::realtimeSinceStartup();
    frames = 0;
}

void ShowFPS::Update() { Count(lastInterval, frames, fps, updateInterval, fpsText.get()); }

void ShowFPS::DeleteSave() {
    const std::string& path = GetConst::SAVEDATA_FILENAME();
    if (IOHelper::IsFileExists(path)) IOHelper::DeleteFile(path);
    needSave = !needSave;
    const std::string flag = needSave ? "True" : "False";
    eng::Log::Info("debug: save file deleted, focus and quit saving " + flag);
    if (eng::GameObject* child = gameObject()->child(0))
        if (auto* label = child->GetComponent<eng::Text>()) label->set_text(flag);
}

void MyShowFPS::Awake() {
    // Climbs to the topmost parent, so the whole tree holding the counter is what gets kept across
    // scene loads.
    eng::GameObject* root = gameObject();
    while (root->parent()) root = root->parent();
    eng::GameObject::DontDestroyOnLoad(root);
}

void MyShowFPS::Start() {
    lastInterval = eng::Time::realtimeSinceStartup();
    frames = 0;
}

void MyShowFPS::Update() { Count(lastInterval, frames, fps, updateInterval, fpsText.get()); }

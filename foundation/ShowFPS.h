#pragma once
// Debug frame-rate counter. Its static switch needSave turns the save driver's focus
// and quit handling on and off; DeleteSave (a debug button) deletes the save file and
// flips the switch. Not bound in shipped scenes.
#include <string>

#include "engine/core/Object.h"

class ShowFPS : public eng::Component {
public:
    static bool needSave;

    void Start() override;
    void Update() override;
    void DeleteSave();

    float updateInterval = 0.5f;
    std::string fpsText;  // what the counter's text shows
    float lastInterval = 0;
    int frames = 0;
    float fps = 0;
};

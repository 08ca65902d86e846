#pragma once
// Debug frame-rate counter. Its static switch needSave turns the save driver's focus
// and quit handling on and off; DeleteSave (a debug button) deletes the save file and
// flips the switch. Not bound in shipped scenes.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

class ShowFPS : public eng::Component {
public:
    static bool needSave;

    void Start() override;
    void Update() override;
    void DeleteSave();

    float updateInterval = 0.5f;
    eng::Handle<eng::Text> fpsText;
    float lastInterval = 0;
    int frames = 0;
    float fps = 0;
};

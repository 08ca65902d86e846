#pragma once
// A second debug frame-rate counter; its root object survives scene loads.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

class MyShowFPS : public eng::Component {
public:
    void Awake() override;
    void Start() override;
    void Update() override;

    float updateInterval = 0.5f;
    eng::Handle<eng::Text> fpsText;
    float lastInterval = 0;
    int frames = 0;
    float fps = 0;
};

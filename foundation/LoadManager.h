#pragma once
// The loader of the loading scene: loads the merge scene "demo" in the background
// with its activation held, shows a percent counter that climbs one step per frame
// behind the load, and lets the merge scene in once the counter reaches 100.
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"

class LoadManager : public eng::Component {
public:
    void Start() override;
    void Update() override;

    // Debug picker controls.
    void OnValueChange(int index);
    void OnValueChange2(int index);
    void LoadAbVersion(const std::string& version);
    // Kept for the scenes that name them; nothing in the game calls them.
    void ShowProgressBar(int id);
    void SetLoadingPercentage(float) {}

    // The counter's text: (value + nowProcess/100 x (1 - value)) x 100 with two decimals and "%".
    static std::string ProgressText(float value, int nowProcess);

    eng::Handle<eng::Text> ProgressSliderText;
    std::shared_ptr<eng::AsyncOperation> _async;
    int nowProcess = 0;
    float value = 0;
    bool DebugTest = false;
    eng::Handle<eng::GameObject> DebugTestObj;

    static constexpr const char* kMergeScene = "demo";

private:
    eng::Routine LoadScene();
    eng::Routine LoadAssets();
};

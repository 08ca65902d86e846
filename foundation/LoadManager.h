#pragma once
// The loader of the loading scene: loads the merge scene "demo" in the background
// with its activation held, shows a percent counter that climbs one step per frame
// behind the load, and lets the merge scene in once the counter reaches 100.
// While the counter climbs it also paints the pictures the merge scene shows at its
// start, one per frame, into the resource cache; the counter waits at 99 for the last.
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
    // Sprite paths to paint before the merge scene opens (asked once the load starts,
    // so a variant picked meanwhile is followed); none when empty.
    std::function<std::vector<std::string>()> picturesToPaint;
    // Paths not painted yet.
    size_t picturesLeft() const { return toPaint_.size() - painted_; }

    static constexpr const char* kMergeScene = "demo";

private:
    eng::Routine LoadScene();
    eng::Routine LoadAssets();
    void PaintNextPicture();
    std::vector<std::string> toPaint_;
    size_t painted_ = 0;
    bool listAsked_ = false;
};

/*
 * Drives the passage from the loading scene to the merge scene. Start either shows the debug
 * picker or goes through LoadAbVersion to the LoadScene coroutine, which fills _async; until that
 * is set, Update does nothing. After that each Update paints at most one picture, moves nowProcess
 * at most one step towards its target, rewrites the text and, at 100, releases the held scene.
 */
#include "foundation/LoadManager.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Sprite.h"
#include "foundation/LaunchHooks.h"

namespace {
template <class Hook, class... A>
void Call(Hook& hook, A&&... args) {
    if (hook) hook(std::forward<A>(args)...);
}
}  // namespace

std::string LoadManager::ProgressText(float value, int nowProcess) {
    // value is the share shown as done from the outset and nowProcess fills the rest: value 0.2
    // with nowProcess 50 gives (0.2 + 0.5 x 0.8) x 100, shown as "60.00%".
    float shown = (value + nowProcess / 100.0f * (1 - value)) * 100;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f%%", static_cast<double>(shown));
    return buf;
}

void LoadManager::Start() {
    if (eng::Text* t = ProgressSliderText.get()) t->set_text(ProgressText(value, nowProcess));
    if (DebugTest) {
        if (eng::GameObject* picker = DebugTestObj.get()) picker->SetActive(true);
        // Leaves _async null, so the counter stands still until LoadAbVersion or ShowProgressBar
        // starts the load.
        return;
    }
    LoadAbVersion("");
}

void LoadManager::LoadAbVersion(const std::string&) {
    Call(LaunchHooks::LoaderEntered());
    StartCoroutine(LoadScene(), "LoadScene");
}

eng::Routine LoadManager::LoadScene() {
    _async = eng::SceneManager::LoadSceneAsync(kMergeScene);
    if (!_async) co_return;
    // Set before the first wait, so the scene cannot open ahead of the counter.
    _async->allowSceneActivation = false;
    co_await eng::WaitUntil([this] { return _async->isDone(); });
}

eng::Routine LoadManager::LoadAssets() {
    if (_async) co_await eng::WaitUntil([this] { return _async->isDone(); });
}

void LoadManager::ShowProgressBar(int) { StartCoroutine(LoadScene(), "LoadScene"); }

void LoadManager::Update() {
    if (!_async) return;
    // The engine holds a load with activation held back at 0.9.
    PaintNextPicture();
    const float progress = _async->progress();
    int target = progress < 0.9f ? static_cast<int>(progress * 100) : 100;
    // Relies on PaintNextPicture having run earlier in this frame: before the list is fetched,
    // picturesLeft() is 0 and the cap would not apply.
    if (picturesLeft() > 0) target = std::min(target, 99);
    if (nowProcess < target) ++nowProcess;
    if (eng::Text* t = ProgressSliderText.get()) t->set_text(ProgressText(value, nowProcess));
    if (nowProcess == 100) {
        // Repeats every frame until the merge scene has replaced this one.
        _async->allowSceneActivation = true;
        Call(LaunchHooks::LoaderFinished());
    }
}

void LoadManager::PaintNextPicture() {
    // A flag rather than an empty list marks the request as made, so an empty answer is not asked
    // for again every frame.
    if (!listAsked_) {
        listAsked_ = true;
        if (picturesToPaint) toPaint_ = picturesToPaint();
    }
    if (painted_ >= toPaint_.size()) return;
    // Painted once into the resource cache, where the merge scene's start finds it (a
    // missing path is logged by the cache).
    eng::Resources::Load<eng::Sprite>(toPaint_[painted_++]);
}

void LoadManager::OnValueChange(int index) {
    if (index == 0) Call(LaunchHooks::SetAbVersion(), "A");
    if (index == 1) Call(LaunchHooks::SetAbVersion(), "B");
}

void LoadManager::OnValueChange2(int index) {
    static const char* const kVariants[4] = {"A", "B", "C", "D"};
    if (index >= 0 && index < 4) Call(LaunchHooks::SetGunVersion(), kVariants[index]);
}

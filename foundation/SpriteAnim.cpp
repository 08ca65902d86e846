/*
 * Runs one endless routine per component; PlayAnimation stops the previous one first, so two never
 * write the same image.
 */
#include "foundation/SpriteAnim.h"

void SpriteAnim::PlayAnimation() {
    if (!image) image = eng::Handle<eng::Image>(GetComponent<eng::Image>());
    StopCoroutine(running_);
    running_ = StartCoroutine(FlipBook());
}

void SpriteAnim::OnDisable() {
    // A disabled component keeps its routines; this one must not run on.
    StopCoroutine(running_);
    running_.reset();
}

eng::Routine SpriteAnim::FlipBook() {
    gameObject()->SetActive(true);
    while (true) {
        for (size_t i = 0; i < animationSprites.size(); ++i) {
            if (eng::Image* img = image.get()) img->sprite = animationSprites[i];
            co_await eng::WaitForSeconds(Speed);
        }
        // With an empty sprite list the inner loop never suspends, and this wait alone hands
        // control back.
        co_await eng::WaitForSeconds(TimeSpan);
    }
}

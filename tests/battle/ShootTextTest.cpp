// Damage numbers: the text filter and the queue limit, the digits and style each request
// builds, colour, hold, drift, fade and destruction, the spawn pacing, and the hits that
// show nothing (no collider) or saturate (huge damage).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/ShootText.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/scene3d/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using eng::GameObject;

// Stands in for the number prefab with the parts the component works on: the canvas group for the
// fade and an animator for the style.
GameObject* Frame(GameObject* parent) {
    GameObject* go = eng::ui::CreateUIObject("ShootText_Pure", parent);
    eng::ui::RectOf(go)->set_sizeDelta({100, 40});
    go->AddComponent<eng::CanvasGroup>();
    auto controller = std::make_shared<eng::AnimatorController>("ShootText");
    // The style is passed on as this integer, and the tests read it back under the same name.
    controller->Int("state");
    controller->State("Idle", 1);
    go->AddComponent<eng::Animator>()->set_runtimeAnimatorController(controller);
    go->AddComponent<ShootTextComponent>();
    return go;
}

struct ShootTextTest : ::testing::Test {
    eng::Engine engine;
    GameObject* enemy = nullptr;
    ShootTextProController* emitter = nullptr;

    void SetUp() override {
        eng::Resources::RegisterTemplate("Prefabs/ShootText_Pure", Frame);
        for (const char* style : {"Normal", "Burst"})
            for (int d = 0; d <= 9; ++d) {
                std::string name = std::string(style) + "_NumberImage_" + std::to_string(d);
                // The name is captured by value, because the template is called long after this
                // turn of the loop has ended.
                eng::Resources::RegisterTemplate("Prefabs/" + name, [name](GameObject* p) {
                    GameObject* digit = eng::ui::CreateUIObject(name, p);
                    eng::ui::RectOf(digit)->set_sizeDelta({30, 40});
                    GameObject* text = eng::ui::CreateUIObject("Text", digit);
                    eng::ui::RectOf(text)->set_sizeDelta({30, 40});
                    text->AddComponent<eng::Text>();
                    // A second text under another name, there to show that the tint reaches only
                    // the child called Text.
                    GameObject* shade = eng::ui::CreateUIObject("Shade", digit);
                    shade->AddComponent<eng::Text>();
                    return digit;
                });
            }
        GameObject* cam = GameObject::Create("Main Camera");
        // The number is placed by projecting a world point to the screen, and the camera for that
        // is found through this tag.
        cam->set_tag("MainCamera");
        cam->AddComponent<eng::Camera>();
        eng::ui::CreateUIObject("Canvas")->AddComponent<eng::Canvas>();
        enemy = GameObject::Create("Zombie");
        // Straight in front of the camera at the origin, so the enemy's centre falls on the middle
        // of the view, 0.5. The collider, two high, reaches one unit above it.
        enemy->transform()->set_position({0, 0, 10});
        enemy->AddComponent<eng::BoxCollider>()->set_size({1, 2, 1});
        emitter = enemy->AddComponent<ShootTextProController>();
        engine.StepFrames(1);
    }

    // Handles whose number has been destroyed are skipped, so callers never get a dead pointer.
    std::vector<ShootTextComponent*> Live() {
        std::vector<ShootTextComponent*> out;
        for (auto& h : emitter->handleShootTextGroup)
            if (h) out.push_back(h.get());
        return out;
    }
    // Runs until the first queued number exists (the interval may still be counting down).
    ShootTextComponent* FirstNumber() {
        // Twenty frames of 1/60 s are 0.33 s, longer than the starting wait of 0.2 s. If nothing
        // appears the result is null, which callers must check.
        for (int i = 0; i < 20 && Live().empty(); ++i) engine.StepFrames(1);
        return Live().empty() ? nullptr : Live().front();
    }
    // The names come in child order, which is the order of the digits on the screen.
    static std::vector<std::string> Digits(ShootTextComponent* t) {
        std::vector<std::string> names;
        for (GameObject* c : t->gameObject()->children()) names.push_back(c->name());
        return names;
    }
};

TEST_F(ShootTextTest, OnlyASignAndDigitsAreAcceptedAndTheSignIsNotShown) {
    struct Case {
        const char* content;
        bool accepted;
        std::vector<std::string> digits;
    } cases[] = {
        {"-35", true, {"Burst_NumberImage_3(Clone)", "Burst_NumberImage_5(Clone)"}},
        {"+", true, {}},
        {"35", false, {}},
        {"-3.5", false, {}},
        {"", false, {}},
        {"--5", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // A new capture for each case, so a message from an earlier one cannot count.
        eng::LogCapture log;
        emitter->CreatShootText(c.content, TextAnimationType::Burst, TextMoveType::None, 5, 0, 0,
                                enemy->transform(), eng::Color::White(), 1);
        EXPECT_EQ(log.Contains("飘字数据不合法"), !c.accepted);
        // The check happens before any frame is stepped, while an accepted request is still in the
        // queue and no number has been built.
        EXPECT_EQ(emitter->waitShootTextGroup.size(), c.accepted ? 1u : 0u);
        if (!c.accepted) continue;
        ShootTextComponent* t = FirstNumber();
        ASSERT_NE(t, nullptr);
        // The sign only makes the text valid and is not drawn, so a lone "+" gives a number object
        // with no digits.
        EXPECT_EQ(Digits(t), c.digits);
        EXPECT_EQ(t->gameObject()->parent()->name(), "Canvas");
        // Cleared away before the next case, or FirstNumber would return the old number at once.
        for (ShootTextComponent* n : Live()) eng::Object::Destroy(n->gameObject());
        engine.StepFrames(1);
    }
}

TEST_F(ShootTextTest, TheTwentyFirstWaitingRequestIsDropped) {
    eng::LogCapture log;
    // No frame is stepped in the loop, so nothing leaves the queue: twenty requests stay and the
    // last is refused with one message.
    for (int i = 0; i < 21; ++i) emitter->CreatShootText("-1", enemy->transform(), eng::Color::White(), 1);
    EXPECT_EQ(emitter->waitShootTextGroup.size(), 20u);
    EXPECT_EQ(log.Count("数量过多不能添加!!!"), 1u);
}

TEST_F(ShootTextTest, StyleNamesTheDigitsAndTheAnimatorState) {
    struct Case {
        TextAnimationType style;
        const char* digit;
        int state;
    } cases[] = {
        {TextAnimationType::None, "Normal_NumberImage_7(Clone)", 2},
        {TextAnimationType::Normal, "Normal_NumberImage_7(Clone)", 1},
        {TextAnimationType::Burst, "Burst_NumberImage_7(Clone)", 2},
    };
    for (const Case& c : cases) {
        emitter->CreatShootText("-7", c.style, TextMoveType::None, 5, 0, 0, enemy->transform(),
                                eng::Color::White(), 1);
        ShootTextComponent* t = FirstNumber();
        ASSERT_NE(t, nullptr);
        // The state is read one frame after the number appears, when its component has had time to
        // start.
        engine.StepFrames(1);
        EXPECT_EQ(Digits(t), std::vector<std::string>{c.digit});
        EXPECT_EQ(t->animator->GetInteger("state"), c.state);
        eng::Object::Destroy(t->gameObject());
        engine.StepFrames(1);
    }
}

TEST_F(ShootTextTest, HoldsThenDriftsAndFadesThenIsDestroyedAndOnlyTextIsTinted) {
    // A hold of 0.3 s and a fade of 1 s put the end at about 1.3 s after birth; the checks at
    // 0.25, 0.8, 1.25 and 1.45 s fall on either side of each change.
    emitter->CreatShootText("-12", TextAnimationType::Normal, TextMoveType::RightUp, 0.3f, 0, 0,
                            enemy->transform(), eng::Color::Red(), 1);
    ShootTextComponent* t = FirstNumber();
    ASSERT_NE(t, nullptr);
    // The handle turns empty when the number is destroyed, whereas t would then point at freed
    // memory. The last checks therefore use only the handle.
    eng::Handle<ShootTextComponent> number(t);
    const double born = eng::Time::time();
    engine.StepFrames(1);
    GameObject* digit = t->gameObject()->child(0);
    EXPECT_EQ(digit->Find("Text")->GetComponent<eng::Text>()->color(), eng::Color::Red());
    EXPECT_EQ(digit->Find("Shade")->GetComponent<eng::Text>()->color(), eng::Color::White());

    // Standing still at full alpha and size for the hold.
    while (eng::Time::time() - born < 0.25) engine.StepFrames(1);
    EXPECT_FALSE(t->isMove);
    EXPECT_FLOAT_EQ(t->canvasGroup->alpha, 1);
    EXPECT_EQ(t->xMoveOffeset, 0);
    EXPECT_EQ(eng::ui::RectOf(digit)->sizeDelta(), eng::Vec2(30, 40));
    // The number is pinned at the top of the collider: above the enemy's centre.
    EXPECT_GT(t->rectTransform->anchorMin().y, 0.5f);

    while (eng::Time::time() - born < 0.8) engine.StepFrames(1);
    // 0.5 s into the fade: alpha must lie strictly between 0 and 1, while the number drifts right
    // and up and its digits shrink.
    EXPECT_TRUE(t->isMove);
    EXPECT_LT(t->canvasGroup->alpha, 1);
    EXPECT_GT(t->canvasGroup->alpha, 0);
    EXPECT_GT(t->xMoveOffeset, 0);
    EXPECT_GT(t->yMoveOffeset, 0);
    EXPECT_LT(eng::ui::RectOf(digit)->sizeDelta().x, 30);

    while (eng::Time::time() - born < 1.25) engine.StepFrames(1);
    EXPECT_TRUE(number) << "still fading just before hold + life";
    while (eng::Time::time() - born < 1.45) engine.StepFrames(1);
    EXPECT_FALSE(number) << "destroyed once faded";
    // The emitter also drops its entry, so dead handles do not pile up during a long fight.
    EXPECT_TRUE(emitter->handleShootTextGroup.empty());
}

TEST_F(ShootTextTest, ABacklogDrainsAboutOneANumberPerFrame) {
    // Fifteen stay under the queue limit of 20, so none is refused and the numbers below come from
    // the pacing alone.
    for (int i = 0; i < 15; ++i) emitter->CreatShootText("-1", enemy->transform(), eng::Color::White(), 1);
    ASSERT_NE(FirstNumber(), nullptr);  // the first spawn waits out the starting 0.2 s
    engine.StepFrames(10);
    // At the normal interval of 0.05 s ten frames make three more; speeding up makes far more.
    EXPECT_GE(emitter->handleShootTextGroup.size(), 8u);
    // Checked from the other end as well: the queue itself must have shrunk from 15 to below 10.
    EXPECT_LT(emitter->waitShootTextGroup.size(), 10u);
}

TEST_F(ShootTextTest, HitTextsSaturateAndATargetWithoutAColliderShowsNothing) {
    // The fraction is cut off, not rounded: 7.9 shows as 7.
    EXPECT_EQ(HitText(7.9f), "-7");
    // Converting a float beyond the range of int is undefined in C++, so the value is held at the
    // largest int, and infinity takes the same way.
    EXPECT_EQ(HitText(1e20f), "-2147483647");
    EXPECT_EQ(HitText(std::numeric_limits<float>::infinity()), "-2147483647");
    // NaN is not comparable with a limit and needs a case of its own; it shows as zero.
    EXPECT_EQ(HitText(std::nanf("")), "-0");

    // A target without a collider has nowhere to pin a number: nothing is made.
    GameObject* ghost = GameObject::Create("Ghost");
    emitter->CreatShootText("-10", ghost->transform(), eng::Color::White(), 0.8f);
    // Half a second, well past the starting wait, so the request has had its turn.
    engine.StepFrames(30);
    EXPECT_TRUE(emitter->handleShootTextGroup.empty());
    // The request is taken off the queue even though it shows nothing; left there, it would block
    // those behind it.
    EXPECT_TRUE(emitter->waitShootTextGroup.empty());
}

}  // namespace

// The buy button's light sweep: its shader values, its material only while it plays,
// and no sweep while the unit is unaffordable.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/scene3d/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "merge/SetFlowTexMaterial.h"

namespace {

struct Sweep : ::testing::Test {
    eng::Engine engine;
    eng::Image* image = nullptr;
    SetFlowTexMaterial* sweep = nullptr;
    void SetUp() override {
        auto* go = eng::ui::CreateUIObject("Image (2)");
        image = go->AddComponent<eng::Image>();
        auto sprite = std::make_shared<eng::Sprite>();
        sprite->textureSize = {200, 100};
        sprite->rect = {50, 25, 100, 50};
        image->sprite = sprite;
        sweep = go->AddComponent<SetFlowTexMaterial>();
        engine.StepFrames(1);
    }
    void Seconds(double s) { engine.StepFrames(static_cast<int>(s * 60 + 0.5)); }
};

TEST_F(Sweep, AnAtlasSpriteMapsToItsPartOfTheTexture) {
    EXPECT_FLOAT_EQ(sweep->widthRate, 0.5f);
    EXPECT_FLOAT_EQ(sweep->heightRate, 0.5f);
    EXPECT_FLOAT_EQ(sweep->xOffsetRate, 0.25f);
    EXPECT_FLOAT_EQ(sweep->yOffsetRate, 0.25f);
}

TEST_F(Sweep, SetShaderKeepsSlantAndLengthInRange) {
    struct Case {
        float skew, length, skewAfter, lengthAfter;
    } cases[] = {{-1, -1, 0, 0}, {2, 0.9f, 1, 0.5f}, {0.3f, 0.2f, 0.3f, 0.2f}};
    for (const Case& c : cases) {
        sweep->skewRadio = c.skew;
        sweep->length = c.length;
        sweep->SetShader();
        EXPECT_FLOAT_EQ(sweep->skewRadio, c.skewAfter);
        EXPECT_FLOAT_EQ(sweep->length, c.lengthAfter);
    }
}

TEST_F(Sweep, TheMaterialIsOnTheImageOnlyWhileASweepPlays) {
    // The first sweep plays at once: 2 s there and back, then 0.5 s of fading out.
    EXPECT_EQ(image->material, sweep->imageMat);
    Seconds(2.7);
    EXPECT_EQ(image->material, nullptr);
    Seconds(1.5);  // the next one 4 s after the start
    EXPECT_EQ(image->material, sweep->imageMat);
}

TEST_F(Sweep, NoSweepWhileUnaffordable) {
    Seconds(2.7);
    sweep->canBuy = false;
    Seconds(9);
    EXPECT_EQ(image->material, nullptr);
    EXPECT_FLOAT_EQ(sweep->moveTime, 0);
    sweep->canBuy = true;
    bool swept = false;
    for (int frame = 0; frame < 4 * 60 + 6 && !swept; ++frame) {
        engine.StepFrames(1);
        swept = image->material == sweep->imageMat;
    }
    EXPECT_TRUE(swept) << "the sweep resumes within 4 s";
}

}  // namespace

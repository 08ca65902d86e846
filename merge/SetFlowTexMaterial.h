#pragma once
// The light sweep over an image (the quick-buy button's shine): a material of its own
// carries twelve shader properties, and a sweep runs every 4 s while `canBuy` holds.
// The material is put on the image only while a sweep plays.
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace eng {
class Graphic;
class Image;
class Material;
}  // namespace eng

class SetFlowTexMaterial : public eng::Component {
public:
    // The shader's property names, in the order SetShader writes them.
    static const char* const kProperties[12];

    float widthRate = 1, heightRate = 1;
    float xOffsetRate = 0, yOffsetRate = 0;
    std::string shader = "UI/FlowLight";
    eng::Color color{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    float power = 0.55f;
    float speed = 5;
    float largeWidth = 0.003f, littleWidth = 0.0003f;
    float length = 0.1f;     // kept within 0..0.5
    float skewRadio = 0.2f;  // kept within 0..1
    float moveTime = 0;
    eng::Handle<eng::Graphic> maskableGraphic;
    eng::Handle<eng::Image> image;
    std::shared_ptr<eng::Material> imageMat;
    bool canBuy = true;
    float time = 0;
    eng::TweenHandle tw;

    void SetShader();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void PutMaterial(bool on);
};

/*
 * Animates a light sweep by tweening moveTime and copying the fields into a private material on
 * each tween update. Awake builds the material, Start builds a reusable tween, and Update restarts
 * that tween on a timer. The tween's callbacks put the material on the image when play begins and
 * take it off after a short closing sweep. They hold a handle instead of a raw pointer, so a
 * callback that runs after the component is gone does nothing.
 */
#include "merge/SetFlowTexMaterial.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/scene3d/Material.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

const char* const SetFlowTexMaterial::kProperties[12] = {
    "_FlowlightColor",  "_Power",    "_MoveSpeed", "_LargeWidth", "_LittleWidth", "_SkewRadio",
    "_Lengthlitandlar", "_MoveTime", "_WidthRate", "_HeightRate", "_XOffset",     "_YOffset"};

void SetFlowTexMaterial::Awake() {
    auto* g = gameObject()->GetComponent<eng::Graphic>();
    maskableGraphic = eng::Handle<eng::Graphic>(g);
    auto* img = dynamic_cast<eng::Image*>(g);
    image = eng::Handle<eng::Image>(img);
    if (!img) return;
    imageMat = std::make_shared<eng::Material>(shader);
    // The rates are the sprite's place in its texture as fractions: a sprite 64 wide in a texture
    // 256 wide gives widthRate 0.25. Without a sprite, or with an empty texture, the defaults
    // describe the whole texture.
    if (img->sprite && img->sprite->textureSize.x > 0 && img->sprite->textureSize.y > 0) {
        const auto& s = *img->sprite;
        widthRate = s.rect.width / s.textureSize.x;
        heightRate = s.rect.height / s.textureSize.y;
        xOffsetRate = s.rect.x / s.textureSize.x;
        yOffsetRate = s.rect.y / s.textureSize.y;
    }
    img->material = nullptr;
}

void SetFlowTexMaterial::PutMaterial(bool on) {
    if (image) image->material = on ? imageMat : nullptr;
}

// The clamped values are written back to the fields. The values array must keep the order of
// kProperties from index 1 on, since index 0 is the colour and is set separately.
void SetFlowTexMaterial::SetShader() {
    skewRadio = std::clamp(skewRadio, 0.0f, 1.0f);
    length = std::clamp(length, 0.0f, 0.5f);
    if (!imageMat) return;
    imageMat->SetColor(kProperties[0], color);
    const float values[11] = {power,    speed,     largeWidth, littleWidth, skewRadio,  length,
                              moveTime, widthRate, heightRate, xOffsetRate, yOffsetRate};
    for (int i = 0; i < 11; ++i) imageMat->SetFloat(kProperties[i + 1], values[i]);
}

void SetFlowTexMaterial::Start() {
    SetShader();
    eng::Handle<SetFlowTexMaterial> self(this);
    // Two yoyo loops of 1 s take moveTime to 1 and back to 0. Auto-kill is off because Update
    // restarts this same tween after it has completed.
    tw = eng::tween::To([self] { return self ? self->moveTime : 0.0f; },
                        [self](float v) {
                            if (self) self->moveTime = v;
                        },
                        1.0f, 1.0f)
             .SetLoops(2, eng::LoopType::Yoyo)
             .SetAutoKill(false)
             .SetLink(this)
             .OnPlay([self] {
                 if (self) self->PutMaterial(true);
             })
             .OnUpdate([self] {
                 if (self) self->SetShader();
             })
             .OnComplete([self] {
                 if (!self) return;
                 // The closing part lasts 0.5 s: the colour fades out while moveTime runs to 1.
                 // The fade has no update callback of its own; its alpha reaches the material
                 // through the SetShader call of the tween beside it. Sweep and closing part take
                 // 2.5 s, which fits within the 4 s interval.
                 eng::tween::FadeTo([self] { return self ? self->color : eng::Color(); },
                                    [self](eng::Color c) {
                                        if (self) self->color = c;
                                    },
                                    0.0f, 0.5f)
                     .SetEase(eng::Ease::OutCubic)
                     .SetLink(self.get())
                     .OnComplete([self] {
                         // Later sweeps start from this alpha, about 0.59, not from the opaque
                         // colour the field begins with.
                         if (self) self->color.a = 150.0f / 255.0f;
                     });
                 eng::tween::To([self] { return self ? self->moveTime : 0.0f; },
                                [self](float v) {
                                    if (self) self->moveTime = v;
                                },
                                1.0f, 0.5f)
                     .SetLink(self.get())
                     .OnUpdate([self] {
                         if (self) self->SetShader();
                     })
                     .OnComplete([self] {
                         if (self) self->PutMaterial(false);
                     });
             });
}

// The timer advances only while canBuy holds and keeps its value otherwise: paused at 3 s, it
// needs just over 1 s more once canBuy returns.
void SetFlowTexMaterial::Update() {
    if (!canBuy) {
        tw.Rewind();
        tw.Pause();
        return;
    }
    time += eng::Time::deltaTime();
    if (time > 4) {
        tw.Restart();
        time = 0;
    }
}

void SetFlowTexMaterial::OnDisable() { PutMaterial(false); }

// The tween survives its own completion, so it is ended explicitly before the material is
// released.
void SetFlowTexMaterial::OnDestroy() {
    tw.Kill();
    PutMaterial(false);
    imageMat.reset();
}

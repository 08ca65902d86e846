#pragma once
// Switches one text or picture widget to its Chinese version on its first frame (in
// the English version nothing changes): the Chinese text (an empty one keeps the
// text), size and font, or the Chinese picture; isShow false hides the widget.
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

class CnTransfer : public eng::Component {
public:
    void Awake() override;
    void Start() override;

    std::string cnString;
    int fontSize = 60;
    bool isXi = false;
    std::shared_ptr<eng::Sprite> cnSprite;
    bool setNativeSize = false;
    bool isShow = true;

    eng::Handle<eng::Text> text;
    eng::Handle<eng::Image> image;
};

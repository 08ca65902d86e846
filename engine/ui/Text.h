#pragma once
// UI text with the rich-text tags the game writes: <color=#RRGGBB[AA]>, <size=N>, <b>, <i>.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace eng {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// One stretch of text drawn with the same look. A size of 0 means the text's own size.
struct TextRun {
    std::string text;
    Color color = Color::White();
    int size = 0;
    bool bold = false;
    bool italic = false;
    bool operator==(const TextRun&) const = default;
};

namespace ui {
// Splits rich text into runs over the base colour. A tag that is not understood, or a
// closing tag that does not match the open one, stays in the text as written. Runs with
// the same look are merged; empty runs are dropped.
std::vector<TextRun> ParseRichText(const std::string& text, Color baseColor);
// The text without the tags that ParseRichText understands.
std::string StripRichText(const std::string& text);
}  // namespace ui

class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    void set_text(const std::string& t) {
        if (t != text_) {
            text_ = t;
            runsDirty_ = true;
        }
    }
    void set_color(const Color& c) override {
        Graphic::set_color(c);
        runsDirty_ = true;
    }
    std::shared_ptr<Font> font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool supportRichText = true;

    // The text split into runs (one plain run when rich text is off).
    const std::vector<TextRun>& runs() const;

private:
    std::string text_;
    mutable std::vector<TextRun> runs_;
    mutable bool runsDirty_ = true;
    mutable bool richAtParse_ = true;
};

}  // namespace eng

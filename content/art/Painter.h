#pragma once
// Shapes painted by signed distance (negative inside, in pixels), so every edge is
// anti-aliased the same way at any picture size. Coordinates run from the top-left.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/art/Picture.h"

namespace fen::art {

// A shape is its distance at every pixel centre, worked out once per picture size;
// combining shapes combines those fields, so deep unions stay cheap.
class Shape {
public:
    Shape() = default;
    explicit Shape(std::function<float(float x, float y)> distance);
    using Combiner = std::function<void(int w, int h, std::vector<float>& out)>;
    static Shape Combined(Combiner combine);
    const std::vector<float>& Field(int w, int h) const;
    explicit operator bool() const { return node_ != nullptr; }

private:
    struct Node {
        std::function<float(float, float)> distance;
        Combiner combine;
        int w = 0, h = 0;
        std::vector<float> field;
    };
    std::shared_ptr<Node> node_;
};

namespace shape {
Shape Circle(float cx, float cy, float r);
Shape Box(float x0, float y0, float x1, float y1, float radius = 0);
// A thick line with round ends.
Shape Segment(float ax, float ay, float bx, float by, float halfWidth);
// A closed polygon; points in either winding.
Shape Polygon(std::vector<eng::Vec2> points);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape cut);
Shape Ring(float cx, float cy, float r, float halfWidth);
// Grows (positive) or shrinks a shape by `by` pixels.
Shape Grow(Shape s, float by);
}  // namespace shape

class Painter {
public:
    Painter(int width, int height);
    void Fill(const Shape& s, eng::Color c);
    // Colour from `top` to `bottom` over the rows [y0, y1].
    void FillGradient(const Shape& s, eng::Color top, eng::Color bottom, float y0, float y1);
    // A band of `width` pixels centred on the shape's edge.
    void Stroke(const Shape& s, float width, eng::Color c);
    // Soft glow outside the shape, fading over `radius` pixels.
    void Glow(const Shape& s, float radius, eng::Color c);
    // Digits and a few signs in a blocky face with a dark outline; (x, y) is the top-left.
    void Number(const std::string& text, float x, float y, float cell, eng::Color fill, eng::Color outline);
    static float NumberWidth(const std::string& text, float cell);
    std::shared_ptr<Picture> Finish(eng::Vec4 border = {0, 0, 0, 0});

private:
    void Blend(int x, int y, eng::Color c, float coverage);
    int w_, h_;
    std::vector<float> px_;  // straight RGBA in 0..1
};

// Colours by name and by tier.
namespace palette {
eng::Color Hex(unsigned rgb, float alpha = 1);
eng::Color Tier(int tier);  // 0..9, from grey to gold
eng::Color Lighter(eng::Color c, float k);
eng::Color Darker(eng::Color c, float k);
inline eng::Color Ink() { return Hex(0x1d2330); }
}  // namespace palette

}  // namespace fen::art

// Gift boxes and interface pieces (the unit icons are in Guns.cpp).
#include <algorithm>
#include <cmath>
#include <map>

#include "content/art/Art.h"
#include "content/art/Painter.h"

namespace fen::art {

using eng::Color;
using eng::Vec2;
using namespace shape;
using palette::Darker;
using palette::Hex;
using palette::Lighter;

namespace {

// Coordinates below are canvas pixels with y growing downwards. GiftBox's shapes are written for
// this size, so another value would crop them or leave a margin instead of scaling them.
constexpr int kIcon = 128;

}  // namespace

// Returns null outside 1..5, so callers must be ready for no picture. The colour tables count from
// 0: kind 3 takes entry 2, a purple body with a yellow ribbon.
std::shared_ptr<Picture> GiftBox(int kind) {
    if (kind < 1 || kind > 5) return nullptr;
    static const unsigned kBody[5] = {0xb7794b, 0x2f80ed, 0x9b51e0, 0xf2c94c, 0xeb5757};
    static const unsigned kRibbon[5] = {0x5cb85c, 0xf2c94c, 0xf2c94c, 0xeb5757, 0xffffff};
    Color body = Hex(kBody[kind - 1]), ribbon = Hex(kRibbon[kind - 1]);
    Painter p(kIcon, kIcon);
    // The lid reaches down to y 60 while the box starts at 54, so the six shared rows leave no gap
    // between them.
    Shape box = Box(20, 54, 108, 118, 8), lid = Box(14, 40, 114, 60, 6);
    Shape bow = Union(Union(Circle(50, 30, 12), Circle(78, 30, 12)), Circle(64, 36, 7));
    Shape all = Union(Union(box, lid), bow);
    // The glow has to go down first: it colours pixels outside the silhouette, and the ink outline
    // then covers its inner three pixels.
    if (kind == 4) p.Glow(all, 10, Hex(0xfff2a8, 0.9f));
    // The outline is the whole silhouette grown by 3 and painted beneath the colours. Painted
    // later, it would cover them.
    p.Fill(Grow(all, 3), palette::Ink());
    p.FillGradient(box, Lighter(body, 0.1f), Darker(body, 0.3f), 54, 118);
    p.FillGradient(lid, Lighter(body, 0.35f), body, 40, 60);
    // The ribbon runs from the lid's top to the bottom of the box, so it must follow both
    // gradients.
    p.Fill(Box(56, 40, 72, 118), ribbon);
    p.Fill(bow, ribbon);
    p.Fill(Circle(50, 30, 5), Darker(ribbon, 0.3f));
    p.Fill(Circle(78, 30, 5), Darker(ribbon, 0.3f));
    p.Fill(Box(18, 44, 110, 47, 1), Color{1, 1, 1, 0.3f});
    return p.Finish();
}

namespace {

// Stacks four layers from back to front. The dark plate ends at y 94 and the face at 86, which
// leaves an eight pixel lip that gives the button its depth.
std::shared_ptr<Picture> Button(unsigned rgb) {
    Color c = Hex(rgb);
    Painter p(96, 96);
    p.Fill(Box(2, 8, 94, 94, 20), Darker(c, 0.45f));  // the button's edge below it
    p.FillGradient(Box(2, 2, 94, 86, 20), Lighter(c, 0.3f), c, 2, 86);
    p.Fill(Box(12, 8, 84, 22, 8), Color{1, 1, 1, 0.25f});
    p.Stroke(Box(2, 2, 94, 86, 20), 2, Darker(c, 0.3f));
    // The 28 pixel border contains the rounded corners, whose curves end 22 pixels in (inset 2
    // plus radius 20). A larger radius needs a larger border, or stretching the middle would
    // distort the curves.
    return p.Finish({28, 28, 28, 28});
}

// Each radius shrinks by the amount its box is inset: 26 at 0, 22 at 4, 16 at 10. The corners
// therefore share one centre, (26, 26), and the bands keep an even width around the bends.
std::shared_ptr<Picture> Panel() {
    Painter p(128, 128);
    p.Fill(Box(0, 0, 128, 128, 26), palette::Ink());
    p.FillGradient(Box(4, 4, 124, 124, 22), Hex(0x3a4a6b), Hex(0x26314a), 4, 124);
    p.Stroke(Box(10, 10, 118, 118, 16), 2, Hex(0x6b7fa8, 0.8f));
    return p.Finish({36, 36, 36, 36});
}

// The face sits two pixels higher than the dark disc behind it, so the rim is 1 pixel thick at the
// top and 5 at the bottom, like a coin seen slightly from above.
std::shared_ptr<Picture> Coin() {
    Painter p(64, 64);
    p.Fill(Circle(32, 32, 30), Hex(0x9c6b12));
    p.FillGradient(Circle(32, 30, 27), Hex(0xffe58a), Hex(0xf2a91e), 3, 57);
    p.Stroke(Circle(32, 30, 20), 3, Hex(0xd08a10));
    p.Fill(Box(28, 18, 36, 42, 3), Hex(0xd08a10));
    return p.Finish();
}

std::shared_ptr<Picture> Diamond() {
    Painter p(64, 64);
    Shape gem = Polygon({{14, 22}, {24, 10}, {40, 10}, {50, 22}, {32, 56}});
    p.Fill(Grow(gem, 2.5f), Hex(0x0d4a66));
    p.FillGradient(gem, Hex(0xb8f3ff), Hex(0x23a6d5), 10, 56);
    // The two translucent triangles are facets laid over the gradient. They reuse the gem's own
    // corner points, so a change to the outline must be repeated here.
    p.Fill(Polygon({{14, 22}, {50, 22}, {32, 56}}), Hex(0x3cc4ec, 0.6f));
    p.Fill(Polygon({{24, 10}, {32, 22}, {40, 10}}), Hex(0xffffff, 0.6f));
    return p.Finish();
}

std::shared_ptr<Picture> Energy() {
    Painter p(64, 64);
    Shape bolt = Polygon({{36, 4}, {14, 36}, {30, 36}, {24, 60}, {50, 24}, {34, 24}});
    p.Fill(Grow(bolt, 3), Hex(0x7a4a00));
    p.FillGradient(bolt, Hex(0xfff3a0), Hex(0xffb300), 4, 60);
    return p.Finish();
}

// Track and fill share one canvas size and border, so the two pictures line up when laid over each
// other. The track's radius of 12 is half its height and gives fully round ends.
std::shared_ptr<Picture> Bar(bool fill) {
    Painter p(64, 24);
    if (fill) {
        p.FillGradient(Box(0, 0, 64, 24, 11), Hex(0x8ef07a), Hex(0x2fa84f), 0, 24);
        p.Fill(Box(6, 3, 58, 8, 3), Color{1, 1, 1, 0.35f});
    } else {
        p.Fill(Box(0, 0, 64, 24, 12), palette::Ink());
        p.Fill(Box(2, 2, 62, 22, 10), Hex(0x3b4252));
    }
    return p.Finish({12, 11, 12, 11});
}

std::shared_ptr<Picture> Crosshair() {
    Painter p(128, 128);
    // The bars cover distances 24 to 56 from the centre and so cross the ring at 34, leaving the
    // space around the dot open.
    Shape marks = Union(Ring(64, 64, 34, 2.5f), Circle(64, 64, 3.5f));
    marks = Union(marks, Union(Box(62, 8, 66, 40), Box(62, 88, 66, 120)));
    marks = Union(marks, Union(Box(8, 62, 40, 66), Box(88, 62, 120, 66)));
    // The dark copy, two pixels larger, keeps the white marks readable against a bright
    // background.
    p.Fill(Grow(marks, 2), Hex(0x000000, 0.6f));
    p.Fill(marks, Hex(0xffffff));
    return p.Finish();
}

// Ten corners, 36 degrees apart, alternate between the full radius and 0.45 of it. The first angle
// is -90 degrees, which points up because y grows downwards.
Shape StarShape(float cx, float cy, float r) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        float a = static_cast<float>(-M_PI / 2 + i * M_PI / 5);
        float rr = i % 2 ? r * 0.45f : r;
        pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    return Polygon(pts);
}

std::shared_ptr<Picture> Star(bool lit) {
    Painter p(64, 64);
    // A five-pointed star reaches less far below its centre than above it. With radius 29 around y
    // 34 it spans about 5 to 57, which looks centred on the 64 pixel canvas.
    Shape s = StarShape(32, 34, 29);
    p.Fill(Grow(s, 2.5f), palette::Ink());
    if (lit)
        p.FillGradient(s, Hex(0xfff3a0), Hex(0xf2a91e), 4, 60);
    else
        p.Fill(s, Hex(0x59606e));
    return p.Finish();
}

std::shared_ptr<Picture> Lock() {
    Painter p(64, 64);
    // Both boxes end at y 40, so the cut leaves an arch open at the bottom with legs 7 pixels
    // wide. The body starts at y 28 and must be painted later to hide the leg ends.
    Shape shackle = Subtract(Box(18, 6, 46, 40, 14), Box(25, 13, 39, 40, 8));
    Shape body = Box(12, 28, 52, 60, 6);
    p.Fill(Grow(Union(shackle, body), 2.5f), palette::Ink());
    p.Fill(shackle, Hex(0xb8bec8));
    p.FillGradient(body, Hex(0xf2c94c), Hex(0xc9961a), 28, 60);
    p.Fill(Box(29, 38, 35, 52, 3), palette::Ink());
    return p.Finish();
}

std::shared_ptr<Picture> Hand(bool pressing) {
    Painter p(128, 128);
    // Pressing moves just the fingertip and its nail down by 10 pixels. The finger's lower end
    // stays at y 70 inside the palm, so the finger looks shorter and the rest of the hand does not
    // jump between the two pictures.
    float lift = pressing ? 10 : 0;
    Shape finger = Box(50, 10 + lift, 68, 70, 9);
    Shape palm = Box(38, 56, 94, 116, 18);
    Shape knuckles = Union(Box(68, 50, 82, 80, 7), Box(82, 56, 94, 84, 6));
    Shape thumb = Segment(40, 92, 24, 70, 8);
    Shape hand = Union(Union(finger, palm), Union(knuckles, thumb));
    // The ring is centred on the finger's axis, x 59, and painted before the hand, which covers
    // the part behind the finger.
    if (pressing) p.Stroke(Circle(59, 12, 14), 4, Hex(0xffffff, 0.8f));
    p.Fill(Grow(hand, 3), palette::Ink());
    p.FillGradient(hand, Hex(0xffe0c4), Hex(0xf0b48a), 10, 116);
    p.Fill(Box(54, 14 + lift, 64, 24 + lift, 4), Hex(0xffffff, 0.55f));  // nail
    return p.Finish();
}

std::shared_ptr<Picture> Plain(bool round) {
    Painter p(64, 64);
    // The radius of 31 leaves a one pixel margin, so the circle's smoothed edge is not cut off by
    // the canvas.
    p.Fill(round ? Circle(32, 32, 31) : Box(0, 0, 64, 64), Hex(0xffffff));
    return p.Finish();
}

std::shared_ptr<Picture> Piggy() {
    Painter p(64, 64);
    Shape body = Circle(30, 36, 21);
    Shape snout = Box(46, 30, 60, 44, 6);
    Shape ear = Polygon({{16, 20}, {22, 6}, {30, 18}});
    Shape legs = Union(Box(16, 48, 24, 60, 3), Box(34, 48, 42, 60, 3));
    // Joining the parts before painting gives a single outline around the pig, with no ink lines
    // where legs, ear and snout meet the body.
    Shape pig = Union(Union(body, snout), Union(ear, legs));
    p.Fill(Grow(pig, 2.5f), palette::Ink());
    p.FillGradient(pig, Hex(0xffc2d4), Hex(0xf07aa0), 6, 60);
    p.Fill(Box(22, 16, 38, 20, 2), palette::Ink());  // the coin slot
    p.Fill(Circle(51, 37, 1.8f), Hex(0xa8456a));
    p.Fill(Circle(56, 37, 1.8f), Hex(0xa8456a));
    p.Fill(Circle(38, 30, 2.4f), palette::Ink());  // eye
    // The coin comes last, with a rim of its own, and shares x 30 with the slot so that it appears
    // to drop in.
    Shape coin = Circle(30, 9, 7);
    p.Fill(Grow(coin, 1.5f), Hex(0x9c6b12));
    p.FillGradient(coin, Hex(0xffe58a), Hex(0xf2a91e), 2, 16);
    return p.Finish();
}

// A pair of feathered wings, spread to both sides of a box between them.
std::shared_ptr<Picture> Wings() {
    Painter p(200, 70);
    Shape wings;
    for (int side = 0; side < 2; ++side) {
        // Mirrors x around the middle of the 200 pixel canvas for the second wing: 78 becomes 122.
        auto X = [side](float x) { return side ? 200 - x : x; };
        for (int f = 0; f < 4; ++f) {
            float tip = 8 + f * 14, y = 14 + f * 11;
            // Starts from an empty shape, which Union accepts by returning the other operand. From
            // the top feather down, tips move inwards (x 8, 22, 36, 50) and half widths shrink
            // from 9 to 5.4.
            wings = Union(wings, Segment(X(78), 34 + f * 4, X(tip), y, 9 - f * 1.2f));
        }
    }
    p.Fill(Grow(wings, 2.5f), palette::Ink());
    p.FillGradient(wings, Hex(0xffffff), Hex(0xc9dcf2), 4, 66);
    for (int side = 0; side < 2; ++side)
        for (int f = 0; f < 3; ++f) {
            float x0 = side ? 200 - 70 + f * 12 : 70 - f * 12;
            p.Fill(Segment(x0, 30 + f * 6, side ? x0 + 26 : x0 - 26, 22 + f * 10, 1), Hex(0x9fb6d4));
        }
    return p.Finish();
}

// The frame of a unit's level number, by band: grey, green, blue, purple, gold.
std::shared_ptr<Picture> LevelBadge(int band) {
    static const unsigned kRim[5] = {0xaeb6c2, 0x5cd65c, 0x4aa3ff, 0xc17bff, 0xffd34d};
    // Out-of-range bands take the nearest colour, so -1 is grey and 9 is gold.
    Color rim = Hex(kRim[std::clamp(band, 0, 4)]);
    Painter p(64, 64);
    std::vector<Vec2> pts;
    for (int i = 0; i < 6; ++i) {
        // Starting at 30 degrees puts corners at the top and bottom, y 3 and 61, which are also
        // the ends of the rim's gradient.
        float a = static_cast<float>(M_PI / 6 + i * M_PI / 3);
        pts.push_back({32 + 29 * std::cos(a), 32 + 29 * std::sin(a)});
    }
    Shape hex = Polygon(pts);
    // Of the glow's four pixels the ink outline hides the inner two, so just a thin halo shows.
    if (band >= 3) p.Glow(hex, 4, Color{rim.r, rim.g, rim.b, 0.7f});
    p.Fill(Grow(hex, 2), palette::Ink());
    p.FillGradient(hex, Lighter(rim, 0.3f), Darker(rim, 0.2f), 3, 61);
    // A negative growth shrinks the hexagon, leaving a five pixel rim around the dark field.
    p.FillGradient(Grow(hex, -5), Hex(0x2a3346), Hex(0x151a26), 8, 56);
    return p.Finish();
}

using Maker = std::shared_ptr<Picture> (*)();
// The table is built on the first call and holds painters, not pictures. The lambdas must stay
// free of captures to convert to the plain function pointer Maker.
const std::map<std::string, Maker>& Makers() {
    static const std::map<std::string, Maker> m = {
        {"ButtonGreen", [] { return Button(0x4cc25a); }},
        {"ButtonBlue", [] { return Button(0x3d8bf2); }},
        {"ButtonYellow", [] { return Button(0xf6c343); }},
        {"ButtonRed", [] { return Button(0xee5a5a); }},
        {"ButtonGrey", [] { return Button(0x8a93a3); }},
        // Tinted at run time (panel buttons whose colour tells their state).
        {"ButtonWhite", [] { return Button(0xf2f2f2); }},
        {"Panel", Panel},
        {"Coin", Coin},
        {"Diamond", Diamond},
        {"Energy", Energy},
        {"BarBack", [] { return Bar(false); }},
        {"BarFill", [] { return Bar(true); }},
        {"Crosshair", Crosshair},
        {"Star", [] { return Star(true); }},
        {"StarEmpty", [] { return Star(false); }},
        {"Lock", Lock},
        {"HandUp", [] { return Hand(false); }},
        {"HandDown", [] { return Hand(true); }},
        {"White", [] { return Plain(false); }},
        {"Circle", [] { return Plain(true); }},
        {"Piggy", Piggy},
        {"Wings", Wings},
        {"Badge0", [] { return LevelBadge(0); }},
        {"Badge1", [] { return LevelBadge(1); }},
        {"Badge2", [] { return LevelBadge(2); }},
        {"Badge3", [] { return LevelBadge(3); }},
        {"Badge4", [] { return LevelBadge(4); }},
    };
    return m;
}

}  // namespace

// Paints a new picture on each successful call, so a caller that wants to share one must keep the
// pointer. Names are case-sensitive, and an unknown one gives null.
std::shared_ptr<Picture> Named(const std::string& name) {
    auto it = Makers().find(name);
    return it == Makers().end() ? nullptr : it->second();
}

// The list is copied from the map's keys once, so it is in sorted order, and the reference stays
// valid for later calls.
const std::vector<std::string>& NamedPictures() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (auto& [k, f] : Makers()) v.push_back(k);
        return v;
    }();
    return names;
}

}  // namespace fen::art

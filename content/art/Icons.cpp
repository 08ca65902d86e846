// Unit icons, gift boxes and interface pieces.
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

constexpr int kIcon = 128;

// The parts of a gun pointing right, drawn in a 128 x 128 design space and placed by
// scaling about (cx, cy). Later tiers add parts, so the silhouette alone tells levels apart.
struct GunShape {
    Shape body, dark, light;  // main parts, darker parts, highlights
    Shape all;
};

struct Place {
    float k, cx, cy;
    float X(float x) const { return cx + (x - cx) * k; }
    float Y(float y) const { return cy + (y - cy) * k; }
    Shape B(float x0, float y0, float x1, float y1, float r = 0) const {
        return Box(X(x0), Y(y0), X(x1), Y(y1), r * k);
    }
    Shape C(float x, float y, float r) const { return Circle(X(x), Y(y), r * k); }
    Shape P(std::vector<Vec2> pts) const {
        for (auto& p : pts) p = {X(p.x), Y(p.y)};
        return Polygon(std::move(pts));
    }
};

GunShape BuildGun(int level, const Place& at) {
    int tier = (level - 1) / 5, step = (level - 1) % 5;
    float barrel = 18 + 3.0f * step + (tier >= 4 ? 8 : 0);
    float end = 86 + barrel;
    GunShape g;
    g.body = Union(at.B(30, 44, 86, 64, 5), at.B(84, 48, end, 56, 2));
    g.dark = at.P({{40, 62}, {54, 62}, {48, 90}, {34, 90}});  // grip
    if (tier >= 1) {
        float len = 80 + tier * 1.2f;
        g.dark =
            Union(g.dark, tier >= 7 ? at.C(70, 76, 11) : at.P({{62, 62}, {72, 62}, {77, len}, {67, len}}));
    }
    if (tier >= 2) g.body = Union(g.body, at.P({{31, 46}, {10, 49}, {8, 66}, {31, 61}}));  // stock
    if (tier >= 3) {
        g.dark = Union(g.dark, at.B(46, 31, 78, 40, 3));  // scope
        g.dark = Union(g.dark, Union(at.B(54, 38, 58, 46), at.B(66, 38, 70, 46)));
    }
    if (tier >= 5) g.dark = Union(g.dark, at.B(end - 8, 45, end + 2, 59, 2));               // muzzle brake
    if (tier >= 6) g.body = Union(g.body, at.B(86, 56, end - 6, 62, 2));                    // second barrel
    if (tier >= 8) g.dark = Union(g.dark, at.P({{44, 44}, {56, 22}, {62, 22}, {58, 44}}));  // fin
    g.light = at.B(34, 46, 82, 50, 2);
    g.all = Union(g.body, g.dark);
    return g;
}

}  // namespace

std::shared_ptr<Picture> GunIcon(int level, bool badge) {
    level = std::clamp(level, 1, kLevels);
    int tier = (level - 1) / 5, step = (level - 1) % 5;
    float t = (level - 1) / float(kLevels - 1);
    Color body = Lighter(palette::Tier(tier), step * 0.06f);
    Painter p(kIcon, kIcon);
    float k = badge ? 0.6f + 0.25f * t : 0.75f + 0.25f * t;
    GunShape g = BuildGun(level, Place{k, 64, 60});
    Shape all = g.all, bodyS = g.body, dark = g.dark, light = g.light;
    if (badge) {
        Shape disc = Circle(64, 64, 60);
        p.FillGradient(disc, Lighter(body, 0.25f), Darker(body, 0.35f), 4, 124);
        p.Stroke(Circle(64, 64, 57), 4, Lighter(body, 0.6f));
        p.Fill(Grow(all, 3), palette::Ink());
        p.FillGradient(bodyS, Hex(0xffffff), Hex(0xd9dde3), 30, 90);
        p.Fill(dark, Hex(0xb8bec8));
        p.Number(std::to_string(level), 64 - Painter::NumberWidth(std::to_string(level), 4.5f) / 2, 92, 4.5f,
                 Hex(0xffffff), palette::Ink());
        return p.Finish();
    }
    if (tier >= 8) p.Glow(all, 9, Color{body.r, body.g, body.b, 0.6f});
    p.Fill(Grow(all, 3), palette::Ink());
    p.FillGradient(bodyS, Lighter(body, 0.3f), Darker(body, 0.2f), 36, 66);
    p.Fill(dark, Darker(body, 0.45f));
    p.Fill(light, Color{1, 1, 1, 0.35f});
    std::string n = std::to_string(level);
    p.Number(n, 122 - Painter::NumberWidth(n, 5), 94, 5, Hex(0xffffff), palette::Ink());
    return p.Finish();
}

std::shared_ptr<Picture> GiftBox(int kind) {
    if (kind < 1 || kind > 5) return nullptr;
    static const unsigned kBody[5] = {0xb7794b, 0x2f80ed, 0x9b51e0, 0xf2c94c, 0xeb5757};
    static const unsigned kRibbon[5] = {0x5cb85c, 0xf2c94c, 0xf2c94c, 0xeb5757, 0xffffff};
    Color body = Hex(kBody[kind - 1]), ribbon = Hex(kRibbon[kind - 1]);
    Painter p(kIcon, kIcon);
    Shape box = Box(20, 54, 108, 118, 8), lid = Box(14, 40, 114, 60, 6);
    Shape bow = Union(Union(Circle(50, 30, 12), Circle(78, 30, 12)), Circle(64, 36, 7));
    Shape all = Union(Union(box, lid), bow);
    if (kind == 4) p.Glow(all, 10, Hex(0xfff2a8, 0.9f));
    p.Fill(Grow(all, 3), palette::Ink());
    p.FillGradient(box, Lighter(body, 0.1f), Darker(body, 0.3f), 54, 118);
    p.FillGradient(lid, Lighter(body, 0.35f), body, 40, 60);
    p.Fill(Box(56, 40, 72, 118), ribbon);
    p.Fill(bow, ribbon);
    p.Fill(Circle(50, 30, 5), Darker(ribbon, 0.3f));
    p.Fill(Circle(78, 30, 5), Darker(ribbon, 0.3f));
    p.Fill(Box(18, 44, 110, 47, 1), Color{1, 1, 1, 0.3f});
    return p.Finish();
}

namespace {

std::shared_ptr<Picture> Button(unsigned rgb) {
    Color c = Hex(rgb);
    Painter p(96, 96);
    p.Fill(Box(2, 8, 94, 94, 20), Darker(c, 0.45f));  // the button's edge below it
    p.FillGradient(Box(2, 2, 94, 86, 20), Lighter(c, 0.3f), c, 2, 86);
    p.Fill(Box(12, 8, 84, 22, 8), Color{1, 1, 1, 0.25f});
    p.Stroke(Box(2, 2, 94, 86, 20), 2, Darker(c, 0.3f));
    return p.Finish({28, 28, 28, 28});
}

std::shared_ptr<Picture> Panel() {
    Painter p(128, 128);
    p.Fill(Box(0, 0, 128, 128, 26), palette::Ink());
    p.FillGradient(Box(4, 4, 124, 124, 22), Hex(0x3a4a6b), Hex(0x26314a), 4, 124);
    p.Stroke(Box(10, 10, 118, 118, 16), 2, Hex(0x6b7fa8, 0.8f));
    return p.Finish({36, 36, 36, 36});
}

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
    Shape marks = Union(Ring(64, 64, 34, 2.5f), Circle(64, 64, 3.5f));
    marks = Union(marks, Union(Box(62, 8, 66, 40), Box(62, 88, 66, 120)));
    marks = Union(marks, Union(Box(8, 62, 40, 66), Box(88, 62, 120, 66)));
    p.Fill(Grow(marks, 2), Hex(0x000000, 0.6f));
    p.Fill(marks, Hex(0xffffff));
    return p.Finish();
}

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
    float lift = pressing ? 10 : 0;
    Shape finger = Box(50, 10 + lift, 68, 70, 9);
    Shape palm = Box(38, 56, 94, 116, 18);
    Shape knuckles = Union(Box(68, 50, 82, 80, 7), Box(82, 56, 94, 84, 6));
    Shape thumb = Segment(40, 92, 24, 70, 8);
    Shape hand = Union(Union(finger, palm), Union(knuckles, thumb));
    if (pressing) p.Stroke(Circle(59, 12, 14), 4, Hex(0xffffff, 0.8f));
    p.Fill(Grow(hand, 3), palette::Ink());
    p.FillGradient(hand, Hex(0xffe0c4), Hex(0xf0b48a), 10, 116);
    p.Fill(Box(54, 14 + lift, 64, 24 + lift, 4), Hex(0xffffff, 0.55f));  // nail
    return p.Finish();
}

std::shared_ptr<Picture> Plain(bool round) {
    Painter p(64, 64);
    p.Fill(round ? Circle(32, 32, 31) : Box(0, 0, 64, 64), Hex(0xffffff));
    return p.Finish();
}

using Maker = std::shared_ptr<Picture> (*)();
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
    };
    return m;
}

}  // namespace

std::shared_ptr<Picture> Named(const std::string& name) {
    auto it = Makers().find(name);
    return it == Makers().end() ? nullptr : it->second();
}

const std::vector<std::string>& NamedPictures() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (auto& [k, f] : Makers()) v.push_back(k);
        return v;
    }();
    return names;
}

}  // namespace fen::art

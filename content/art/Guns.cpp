// The guns of the 50 units: kinds by level, looks by level, icons and showcase models.
#include "content/art/Guns.h"

#include <algorithm>
#include <cmath>

#include "content/art/Models.h"
#include "content/art/Painter.h"

namespace fen::art {

using eng::Color;
using eng::ModelPart;
using eng::PrimitiveType;
using eng::Vec2;
using eng::Vec3;
using namespace shape;
using palette::Darker;
using palette::Hex;
using palette::Lighter;

// The level functions clamp to 1..50. LookOf indexes its ten materials by (level - 1) / 5, so
// raising this alone would let level 51 read row 10, past the end of the table.
constexpr int kGunLevels = 50;

// The variant decides first: C has shotguns and rifles alone, while A spreads six kinds over the
// levels. Level 45 is thus a Shotgun in C and a Sniper in A. Levels outside 1..50 get the kind of
// the nearest end.
GunKind KindOf(int level, bool variantC) {
    level = std::clamp(level, 1, kGunLevels);
    if (variantC) {
        for (int id : {3, 6, 10, 28, 45})
            if (level == id) return GunKind::Shotgun;
        return GunKind::Rifle;
    }
    switch (level) {
        case 7:
            return GunKind::DualPistols;
        case 8:
        case 16:
        case 23:
            return GunKind::Shotgun;
        case 20:
        case 34:
        case 42:
        case 43:
        case 44:
        case 45:
            return GunKind::Sniper;
        case 41:
        case 49:
            return GunKind::GrenadeLauncher;
        case 50:
            return GunKind::RocketLauncher;
        default:
            return GunKind::Rifle;
    }
}

const char* KindName(GunKind kind) {
    switch (kind) {
        case GunKind::Rifle:
            return "Rifle";
        case GunKind::DualPistols:
            return "Dual Pistols";
        case GunKind::Shotgun:
            return "Shotgun";
        case GunKind::Sniper:
            return "Sniper";
        case GunKind::GrenadeLauncher:
            return "Grenade Launcher";
        case GunKind::RocketLauncher:
            return "Rocket Launcher";
    }
    return "Rifle";
}

GunLook LookOf(int level) {
    level = std::clamp(level, 1, kGunLevels);
    GunLook l;
    l.tier = (level - 1) / 5;
    l.step = (level - 1) % 5;
    // Materials climb from plain iron and wood to gold and a prism finish.
    struct Material {
        unsigned body, furniture, metal, accent;
    };
    // Row order is tier order.
    static const Material kMaterials[10] = {
        {0x8d949e, 0x8b5a2b, 0x4a4f57, 0xc9ced6},  // iron and walnut
        {0x6f8f3a, 0x4b5a2c, 0x3a4030, 0xb9d77a},  // field olive
        {0xc9a46a, 0x8c6d3f, 0x4d4234, 0xf3ddb0},  // desert tan
        {0xe3edf5, 0x5b7fa6, 0x3c4e63, 0x7fd6ff},  // arctic white
        {0xb9c8dc, 0x2d3a4d, 0x5d6c82, 0x3d8bf2},  // polished chrome
        {0x8e44ad, 0x3b1f4d, 0x2c2233, 0xe6b3ff},  // royal purple
        {0xc63a2d, 0x1f1f23, 0x2b2b30, 0xffa08f},  // crimson
        {0xcd7f32, 0x5a3a1a, 0x6b4422, 0xffd7a0},  // engraved bronze
        {0xf2c94c, 0x26262b, 0x8a6d1f, 0xff4d6d},  // gold with rubies
        {0x7ff3ff, 0x1c1236, 0x3a2a6b, 0xff7ae0},  // prism
    };
    const Material& m = kMaterials[l.tier];
    // The body alone brightens within a block, by 0 to 0.2; the other colours hold still for five
    // levels.
    l.body = Lighter(Hex(m.body), 0.05f * l.step);
    l.furniture = Hex(m.furniture);
    l.metal = Hex(m.metal);
    l.accent = Hex(m.accent);
    // Levels 36 and up.
    l.glow = l.tier >= 7;
    return l;
}

// ------------------------------------------------------------------ the icon

namespace {

// A gun pointing right in a 128 x 128 design space, placed by scaling about the centre.
struct Place {
    // With no offset, (cx, cy) is the point that stays put while k scales the rest. dx and dy are
    // added before scaling, so they are in design units. With k = 0.9 and cx = 64, x = 104 becomes
    // 64 + 40 * 0.9 = 100. Radii and half widths go through k as well, or corners and legs would
    // look thicker on a smaller gun. y grows downwards.
    float k = 1, cx = 64, cy = 64, dx = 0, dy = 0;
    float X(float x) const { return cx + (x + dx - cx) * k; }
    float Y(float y) const { return cy + (y + dy - cy) * k; }
    Vec2 At(Vec2 p) const { return {X(p.x), Y(p.y)}; }
    Shape B(float x0, float y0, float x1, float y1, float r = 0) const {
        return Box(X(x0), Y(y0), X(x1), Y(y1), r * k);
    }
    Shape C(float x, float y, float r) const { return Circle(X(x), Y(y), r * k); }
    Shape S(float ax, float ay, float bx, float by, float hw) const {
        return Segment(X(ax), Y(ay), X(bx), Y(by), hw * k);
    }
    Shape P(std::vector<Vec2> pts) const {
        for (auto& p : pts) p = At(p);
        return Polygon(std::move(pts));
    }
};

// The parts by material, and where attachments go (design space).
struct Gun2D {
    // The shapes are already placed, in pixels, while the attachment points and the gradient rows
    // stay in design space and must go through a Place when used. Parts of one material merge into
    // one Shape, so that GunIcon can fill them with one gradient.
    Shape body, furniture, metal, accent, light;
    Vec2 sight{60, 50}, muzzle{108, 55}, under{90, 62};
    float top = 40, bottom = 86;  // rows of the body gradient
};

// A material's first Add joins onto an empty Shape.
void Add(Shape& to, Shape s) { to = Union(std::move(to), std::move(s)); }

Gun2D Rifle(const GunLook& l, const Place& at) {
    Gun2D g;
    // Two tiers, or ten levels, share a silhouette: levels 1 to 10 are family 0, levels 41 to 50
    // family 4.
    int family = l.tier / 2;  // carbine, assault, battle, heavy, energy
    // The barrel lengthens from 104 to 112 over a block. g.muzzle is set from the same value, so
    // the brake follows it.
    float end = 104 + 2.0f * l.step;
    Add(g.body, at.B(34, 50, 84, 64, 3));
    Add(g.light, at.B(37, 52, 81, 54.5f, 1));
    Add(g.metal, at.B(82, 53, end, 58, 1));
    Add(g.furniture, at.P({{44, 62}, {55, 62}, {51, 84}, {40, 84}}));  // grip
    Add(g.metal, at.B(50, 63, 62, 70, 3));                             // trigger guard
    switch (family) {
        case 0:
            Add(g.furniture, at.P({{35, 52}, {10, 55}, {8, 72}, {20, 72}, {35, 63}}));  // wooden stock
            Add(g.furniture, at.B(70, 51, 96, 62, 3));                                  // handguard
            Add(g.metal, at.B(60, 63, 68, 82));                                         // straight magazine
            break;
        case 1:
            // The inner outline is cut out of the outer one, which leaves a thin frame.
            Add(g.body, Subtract(at.P({{35, 51}, {10, 52}, {10, 70}, {35, 63}}),
                                 at.P({{30, 55}, {15, 56}, {15, 65}, {30, 61}})));  // skeleton stock
            Add(g.metal, at.P({{58, 63}, {68, 63}, {75, 85}, {65, 88}}));           // curved magazine
            Add(g.furniture, at.B(76, 51, 98, 61, 2));
            break;
        case 2:
            Add(g.body, at.P({{35, 50}, {12, 50}, {10, 70}, {35, 63}}));
            Add(g.metal, at.B(58, 63, 70, 86, 2));
            Add(g.metal, at.B(46, 40, 76, 48, 3));  // scope
            Add(g.metal, Union(at.B(52, 46, 56, 51), at.B(66, 46, 70, 51)));
            // The top edge of the scope, so that the red dot sits on it and not inside it.
            g.sight = {61, 40};
            break;
        case 3:
            Add(g.body, at.P({{35, 50}, {12, 48}, {8, 72}, {35, 63}}));
            Add(g.metal, at.C(64, 76, 11));  // drum
            // Shows over the drum because GunIcon fills accent after metal.
            Add(g.accent, at.C(64, 76, 4));
            Add(g.metal, Union(at.S(92, 60, 86, 86, 2), at.S(92, 60, 100, 86, 2)));  // bipod
            Add(g.furniture, at.B(72, 50, 100, 62, 3));
            break;
        default:
            Add(g.body, at.P({{35, 49}, {14, 46}, {8, 60}, {14, 72}, {35, 64}}));
            Add(g.body, at.B(80, 49, 100, 62, 6));   // shroud
            Add(g.accent, at.B(58, 63, 70, 78, 3));  // power cell
            // Bars 2.5 wide at x = 84, 89.5 and 95, inside the shroud that spans 80 to 100.
            for (int i = 0; i < 3; ++i) Add(g.accent, at.B(84 + i * 5.5f, 50, 86.5f + i * 5.5f, 61, 1));
            break;
    }
    g.muzzle = {end, 55.5f};
    // The mounting point moves back for family 3, whose bipod starts at x = 92: the laser box then
    // spans 71 to 83 instead of 81 to 93.
    g.under = {family == 3 ? 78.0f : 88.0f, 62};
    return g;
}

Gun2D Pistol(const Place& at, float dx, float dy, bool front) {
    Gun2D g;
    // A copy, so the shift stays with this pistol. The points below add dx and dy by hand because
    // GunIcon places attachments with the unshifted Place.
    Place p = at;
    p.dx += dx;
    p.dy += dy;
    Add(g.body, p.B(40, 44, 88, 55, 3));   // slide
    Add(g.metal, p.B(42, 55, 82, 61, 2));  // frame
    Add(g.furniture, p.P({{46, 58}, {59, 58}, {55, 84}, {41, 84}}));
    Add(g.metal, Subtract(p.B(56, 58, 70, 70, 5), p.B(59, 60, 67, 67, 3)));  // trigger guard
    if (front) Add(g.light, p.B(44, 46, 84, 48, 1));
    g.muzzle = {88 + dx, 49 + dy};
    g.sight = {60 + dx, 44 + dy};
    g.under = {76 + dx, 61 + dy};
    return g;
}

// The back pistol stands up and to the left, the front one down and to the right. Starting from
// the front copy keeps its highlight and attachment points, so sight, brake and laser go on that
// pistol alone. Merging by material means that overlaps are settled by the fill order in GunIcon,
// not by which pistol is in front.
Gun2D Dual(const GunLook&, const Place& at) {
    Gun2D back = Pistol(at, -12, -13, false), front = Pistol(at, 10, 12, true);
    Gun2D g = front;
    g.body = Union(back.body, front.body);
    g.metal = Union(back.metal, front.metal);
    g.furniture = Union(back.furniture, front.furniture);
    // Both pistols together span rows 31 to 96, beyond the default 40 to 86.
    g.top = 30;
    g.bottom = 98;
    return g;
}

Gun2D Shotgun(const GunLook& l, const Place& at) {
    Gun2D g;
    float end = 114 + 2.0f * l.step;
    Add(g.body, at.B(36, 48, 72, 63, 3));
    Add(g.light, at.B(39, 50, 69, 52.5f, 1));
    Add(g.metal, at.B(70, 49, end, 56, 2));      // barrel
    Add(g.metal, at.B(70, 57, end - 8, 62, 2));  // tube magazine
    Add(g.furniture, at.B(78, 55, 102, 67, 4));  // pump
    for (int i = 0; i < 4; ++i) Add(g.light, at.B(81 + i * 5.5f, 57, 83 + i * 5.5f, 65, 1));
    Add(g.furniture, at.P({{37, 50}, {8, 57}, {6, 74}, {18, 74}, {37, 62}}));
    Add(g.furniture, at.P({{44, 61}, {54, 61}, {50, 80}, {40, 80}}));
    Add(g.metal, at.B(50, 61, 62, 68, 3));
    g.muzzle = {end, 52.5f};
    g.sight = {54, 48};
    // Puts the laser box at 101 to 113, by the front end of the pump.
    g.under = {108, 62};
    return g;
}

Gun2D Sniper(const GunLook& l, const Place& at) {
    Gun2D g;
    float end = 118 + 1.5f * l.step;
    Add(g.body, at.B(32, 52, 86, 62, 2));
    Add(g.light, at.B(35, 53.5f, 83, 55.5f, 1));
    Add(g.metal, at.B(84, 54, end, 58, 1));
    Add(g.metal, at.B(40, 37, 80, 46, 4));  // scope
    Add(g.metal, at.P({{74, 35}, {84, 32}, {84, 51}, {74, 48}}));
    Add(g.accent, at.B(82, 34, 85, 49, 1));  // lens
    Add(g.metal, Union(at.B(48, 45, 52, 53), at.B(68, 45, 72, 53)));
    Add(g.furniture, Subtract(at.P({{33, 52}, {6, 50}, {4, 72}, {16, 72}, {26, 62}, {33, 62}}),
                              at.C(22, 64, 4)));  // thumbhole stock
    Add(g.furniture, at.P({{44, 61}, {54, 61}, {50, 80}, {40, 80}}));
    Add(g.metal, at.B(58, 62, 66, 74, 1));
    Add(g.metal, Union(at.S(98, 58, 90, 84, 1.8f), at.S(98, 58, 106, 84, 1.8f)));  // bipod
    g.muzzle = {end, 56};
    // The scope's top row. g.top goes higher still, to 32, for the flared end of the scope.
    g.sight = {60, 37};
    g.under = {80, 62};
    g.top = 32;
    return g;
}

Gun2D Grenade(const GunLook& l, const Place& at) {
    Gun2D g;
    float end = 110 + 2.0f * l.step;
    Add(g.body, at.B(34, 50, 72, 63, 3));
    Add(g.metal, at.B(70, 44, end, 64, 4));  // wide barrel
    Add(g.light, at.B(73, 46, end - 8, 49, 1));
    Add(g.body, at.B(end - 6, 42, end + 2, 66, 2));  // muzzle ring
    // The holes lie 6 off the centre (58, 60) both ways. The upper pair opens onto the body, which
    // is filled before metal.
    Add(g.metal,
        Subtract(at.C(58, 60, 15), Union(Union(at.C(52, 54, 3.5f), at.C(64, 54, 3.5f)),
                                         Union(at.C(52, 66, 3.5f), at.C(64, 66, 3.5f)))));  // cylinder
    Add(g.furniture, at.P({{35, 52}, {10, 56}, {8, 72}, {20, 72}, {35, 62}}));
    Add(g.furniture, at.P({{40, 62}, {50, 62}, {46, 84}, {36, 84}}));
    Add(g.furniture, at.B(84, 64, 94, 80, 3));  // front grip
    // The ring reaches 2 beyond the barrel, and the brake has to start from the ring's front.
    g.muzzle = {end + 2, 54};
    g.sight = {82, 44};
    g.under = {100, 64};
    g.top = 40;
    return g;
}

Gun2D Rocket(const GunLook&, const Place& at) {
    Gun2D g;
    Add(g.body, at.B(16, 45, 100, 63, 4));                                         // tube
    Add(g.metal, at.B(8, 42, 20, 66, 3));                                          // rear flare
    Add(g.metal, at.B(96, 43, 104, 65, 2));                                        // front ring
    Add(g.accent, at.P({{103, 46}, {112, 46}, {122, 54}, {112, 62}, {103, 62}}));  // warhead
    Add(g.metal, at.B(48, 33, 62, 45, 2));                                         // sight box
    Add(g.furniture, at.P({{40, 62}, {50, 62}, {47, 82}, {37, 82}}));
    Add(g.furniture, at.P({{66, 62}, {76, 62}, {73, 80}, {63, 80}}));
    Add(g.light, at.B(20, 47, 96, 50, 1));
    g.muzzle = {122, 54};
    // Behind the sight box: the dot's housing spans 23 to 37, the box 48 to 62.
    g.sight = {30, 45};
    g.under = {86, 63};
    return g;
}

Shape FourPointStar(float cx, float cy, float r) {
    // Tips at r alternate with notches at 0.28 r on the diagonals. For r = 8 the notches are 2.24
    // from the centre both ways; a bigger factor makes a fatter star.
    return Polygon({{cx, cy - r},
                    {cx + r * 0.28f, cy - r * 0.28f},
                    {cx + r, cy},
                    {cx + r * 0.28f, cy + r * 0.28f},
                    {cx, cy + r},
                    {cx - r * 0.28f, cy + r * 0.28f},
                    {cx - r, cy},
                    {cx - r * 0.28f, cy - r * 0.28f}});
}

}  // namespace

// Paints back to front, so the order of the fills matters: badge, glow, dark outline, materials,
// highlights, laser parts and at last the rank marks. The badge flag also picks the variant: with
// a badge the kinds of variant A are used, without it those of C.
std::shared_ptr<Picture> GunIcon(int level, bool badge) {
    level = std::clamp(level, 1, kGunLevels);
    const GunLook l = LookOf(level);
    const GunKind kind = KindOf(level, !badge);
    Painter p(128, 128);
    Place at;
    // The gun grows a little with each level of its block.
    at.k = (badge ? 0.9f : 1.0f) * (0.88f + 0.03f * l.step);
    // The row that stays fixed under scaling. k runs from 0.88 to 1 over a block, and from 0.792
    // to 0.9 on a badge, which leaves room for the rim.
    at.cy = badge ? 58 : 60;
    Gun2D g;
    switch (kind) {
        case GunKind::Rifle:
            g = Rifle(l, at);
            break;
        case GunKind::DualPistols:
            g = Dual(l, at);
            break;
        case GunKind::Shotgun:
            g = Shotgun(l, at);
            break;
        case GunKind::Sniper:
            g = Sniper(l, at);
            break;
        case GunKind::GrenadeLauncher:
            g = Grenade(l, at);
            break;
        case GunKind::RocketLauncher:
            g = Rocket(l, at);
            break;
    }
    // Attachments climb with the place in the block: a red dot, a muzzle brake, a laser, a light.
    Shape red, beam;
    // The steps add up: step 3 carries the dot, the brake and the laser. red and beam stay out of
    // g because they have a colour of their own and are filled after the materials.
    if (l.step >= 1) {
        Vec2 s = g.sight;
        Add(g.metal, at.B(s.x - 7, s.y - 8, s.x + 7, s.y, 2));
        red = at.C(s.x + 2, s.y - 4, 2.2f);
    }
    if (l.step >= 2) {
        Vec2 m = g.muzzle;
        Add(g.metal, at.B(m.x - 2, m.y - 5, m.x + 7, m.y + 5, 1.5f));
    }
    if (l.step >= 3) {
        Vec2 u = g.under;
        Add(g.metal, at.B(u.x - 7, u.y, u.x + 5, u.y + 6, 2));
        // The far end undoes the scaling, so that the beam ends at pixel 124 whatever the size. At
        // k = 0.97 the design value is 64 + 60 / 0.97 = 125.86, which at.B maps back to 124.
        beam = at.B(u.x + 5, u.y + 2, at.cx + (124 - at.cx) / at.k, u.y + 3.5f);
    }
    if (l.step >= 4) {
        Vec2 u = g.under;
        Add(g.accent, at.B(u.x - 18, u.y, u.x - 9, u.y + 7, 2));  // light
    }
    // From level 11 on; the stone below follows from level 31.
    if (l.tier >= 2) Add(g.accent, at.B(38, 56, 80, 58.5f, 1));  // a stripe along the body
    if (l.tier >= 6) Add(g.accent, at.C(46, 56, 3.2f));          // a set stone

    // Taken after the attachments, so that they get the outline and the glow too. The highlight,
    // the dot and the beam are left out, which is why the beam has no dark edge.
    Shape all = Union(Union(g.body, g.furniture), Union(g.metal, g.accent));
    if (badge) {
        Shape disc = Circle(64, 64, 61);
        p.FillGradient(disc, Darker(l.body, 0.35f), Darker(l.body, 0.7f), 3, 125);
        p.Stroke(Circle(64, 64, 58), 3.5f + 0.4f * l.tier, l.accent);
        // Studs on the rim, one more for every block of five.
        for (int i = 0; i <= l.tier; ++i) {
            // Studs run along the lower rim from left to right, at angles from 0.15 pi to 0.85 pi.
            // Tier 0 has a single stud and takes the middle, which avoids dividing by zero: the
            // angle is pi / 2 and the stud sits at (64, 122). Tier 1 puts two at about (12.3,
            // 90.3) and (115.7, 90.3).
            float a = static_cast<float>(M_PI * (0.15 + 0.7 * (l.tier ? double(i) / l.tier : 0.5)));
            p.Fill(Circle(64 - 58 * std::cos(a), 64 + 58 * std::sin(a), 3.2f), Lighter(l.accent, 0.4f));
        }
    }
    // Painted under the outline and the gun, so it shows around the silhouette. The radius is 6, 8
    // and 10 for tiers 7 to 9.
    if (l.glow) p.Glow(all, 6.0f + 2.0f * (l.tier - 7), Color{l.accent.r, l.accent.g, l.accent.b, 0.55f});
    // The silhouette grown by 2.5 pixels; the materials then cover all but the rim. The width does
    // not depend on at.k.
    p.Fill(Grow(all, 2.5f), palette::Ink());
    // One pair of rows for all four materials, so that their shading lines up over the whole gun.
    float y0 = at.Y(g.top), y1 = at.Y(g.bottom);
    p.FillGradient(g.body, Lighter(l.body, 0.35f), Darker(l.body, 0.3f), y0, y1);
    p.FillGradient(g.furniture, Lighter(l.furniture, 0.2f), Darker(l.furniture, 0.25f), y0, y1);
    p.FillGradient(g.metal, Lighter(l.metal, 0.25f), Darker(l.metal, 0.35f), y0, y1);
    p.FillGradient(g.accent, Lighter(l.accent, 0.3f), l.accent, y0, y1);
    // The shine along the top is brighter on the polished materials.
    if (g.light) p.Fill(g.light, Color{1, 1, 1, l.tier == 4 || l.tier >= 8 ? 0.6f : 0.3f});
    if (l.tier >= 4) {  // engraving
        for (int i = 0; i < 3; ++i) p.Fill(at.B(40 + i * 12, 60, 46 + i * 12, 61), Color{1, 1, 1, 0.35f});
    }
    // red is empty below step 1 and beam below step 3; an empty Shape tests false.
    if (red) p.Fill(red, Hex(0xff3030));
    if (beam) p.Fill(beam, Hex(0xff3030, 0.7f));
    // Fixed pixel positions that don't pass through at, so the stars stay put as the gun grows.
    if (l.tier == 9)
        for (Vec2 s : {Vec2{22, 26}, Vec2{104, 22}, Vec2{98, 102}, Vec2{30, 100}})
            p.Fill(FourPointStar(s.x, s.y, 8), Hex(0xffffff, 0.9f));
    // Rank marks: one chevron per place in the block of five.
    float mx = badge ? 64 - (l.step + 1) * 8.0f + 1 : 6, my = badge ? 100 : 106;
    // A row of n marks is 16 n - 2 wide, and on a badge mx centres it on x = 64: three marks start
    // at 41 and end at 87. Without a badge the row starts at 6, by the left edge.
    for (int i = 0; i <= l.step; ++i) {
        float x = mx + i * 16;
        Shape chevron = Polygon(
            {{x, my}, {x + 7, my + 6}, {x + 14, my}, {x + 14, my + 6}, {x + 7, my + 13}, {x, my + 6}});
        p.Fill(Grow(chevron, 1.5f), palette::Ink());
        p.Fill(chevron, Lighter(l.accent, 0.2f));
    }
    return p.Finish();
}

// ------------------------------------------------------------------ the model

namespace {

// Gun parts take no pose role.
ModelPart GunPart(const std::string& name, PrimitiveType shape, Vec3 pos, Vec3 scale, Color c,
                  Vec3 euler = {0, 0, 0}) {
    return Part(name, shape, pos, scale, c, "", euler);
}

// A cylinder along z from z0 to z1.
ModelPart Tube(const std::string& name, float x, float y, float z0, float z1, float r, Color c) {
    // The primitive counts as 1 wide and 2 high, hence the doubled radius and the halved length;
    // 90 about x lays its height along z. From 0.25 to 0.55 the centre is 0.4 and the height scale
    // 0.15. GunModelOf recognises these parts by that exact 90 when it measures them.
    return GunPart(name, PrimitiveType::Cylinder, {x, y, (z0 + z1) / 2}, {r * 2, (z1 - z0) / 2, r * 2}, c,
                   {90, 0, 0});
}

}  // namespace

// Builds the gun with its barrel along +z and y up, then adds attachments, scales the lot and
// moves it to its middle. The steps have to keep this order: the brakes move the muzzles, and the
// middle is measured at the final size. The muzzles go through scaling and shifting with the
// parts; the twin pistols give two, the other kinds one.
GunModel GunModelOf(int level, bool variantC) {
    using P = PrimitiveType;
    level = std::clamp(level, 1, kGunLevels);
    const GunLook l = LookOf(level);
    const GunKind kind = KindOf(level, variantC);
    const Color body = l.body, wood = l.furniture, metal = l.metal, accent = l.accent;
    GunModel m;
    auto& v = m.parts;
    float end = 0.6f;
    // Defaults for the kinds that don't set their own: the shotgun keeps this sight, the rifle and
    // the sniper this under.
    Vec3 sight{0, 0.1f, 0.05f}, under{0, -0.08f, 0.35f};
    switch (kind) {
        case GunKind::Rifle: {
            // The same families as in the icon's Rifle, so that both show the same gun.
            int family = l.tier / 2;
            end = 0.55f + 0.03f * l.step;
            v.push_back(GunPart("Receiver", P::Box, {0, 0, 0}, {0.11f, 0.15f, 0.5f}, body));
            v.push_back(Tube("Barrel", 0, 0.02f, 0.25f, end, 0.025f, metal));
            v.push_back(GunPart("Grip", P::Box, {0, -0.14f, -0.1f}, {0.07f, 0.2f, 0.09f}, wood, {-15, 0, 0}));
            if (family == 3) {
                v.push_back(
                    GunPart("Drum", P::Cylinder, {0, -0.15f, 0.08f}, {0.2f, 0.05f, 0.2f}, metal, {0, 0, 90}));
            } else {
                float tilt = family == 1 ? 18.0f : 0.0f;
                v.push_back(GunPart("Magazine", P::Box, {0, -0.16f, 0.08f}, {0.06f, 0.2f, 0.09f},
                                    family == 4 ? accent : metal, {tilt, 0, 0}));
            }
            v.push_back(GunPart("Stock", P::Box, {0, -0.03f, -0.36f},
                                {0.09f, family == 1 ? 0.06f : 0.14f, 0.28f}, family == 0 ? wood : body));
            v.push_back(GunPart("Handguard", P::Box, {0, 0.01f, 0.3f}, {0.1f, 0.1f, 0.2f},
                                family == 0 ? wood : body));
            if (family >= 2) {
                v.push_back(Tube("Scope", 0, 0.13f, -0.08f, 0.14f, 0.035f, metal));
                // The scope's top is 0.13 + 0.035 = 0.165 and the dot's housing is 0.05 high, so a
                // centre at 0.19 rests it right on top.
                sight = {0, 0.19f, 0.0f};
            }
            if (family == 3)
                for (float side : {-1.0f, 1.0f})
                    v.push_back(GunPart(side < 0 ? "BipodL" : "BipodR", P::Box, {side * 0.05f, -0.12f, 0.38f},
                                        {0.015f, 0.2f, 0.015f}, metal, {0, 0, side * 20}));
            // Rings of radius 0.045 on a barrel of 0.025, at z 0.42 to 0.54: in front of the
            // handguard, which ends at 0.4, and behind the muzzle at 0.55 or more.
            if (family == 4)
                for (int i = 0; i < 3; ++i)
                    v.push_back(Tube("Coil" + std::to_string(i), 0, 0.02f, 0.42f + i * 0.05f,
                                     0.44f + i * 0.05f, 0.045f, accent));
            m.muzzles.push_back({0, 0.02f, end});
            break;
        }
        case GunKind::DualPistols:
            // Left comes first, so muzzles[0] belongs to the left pistol and muzzles[1] to the
            // right one.
            for (float side : {-1.0f, 1.0f}) {
                std::string s = side < 0 ? "L" : "R";
                // Side by side and staggered, so both show from either side.
                float y = side * 0.07f, z = side * 0.1f;
                v.push_back(GunPart("Slide" + s, P::Box, {side * 0.09f, 0.02f + y, 0.08f + z},
                                    {0.07f, 0.08f, 0.34f}, body));
                v.push_back(GunPart("Frame" + s, P::Box, {side * 0.09f, -0.04f + y, 0.06f + z},
                                    {0.065f, 0.05f, 0.28f}, metal));
                v.push_back(GunPart("Grip" + s, P::Box, {side * 0.09f, -0.14f + y, -0.04f + z},
                                    {0.06f, 0.2f, 0.08f}, wood, {-15, 0, 0}));
                m.muzzles.push_back({side * 0.09f, 0.02f + y, 0.26f + z});
            }
            // On the right pistol, the higher and more forward of the two.
            sight = {0.09f, 0.15f, 0.1f};
            under = {0.09f, 0.01f, 0.25f};
            end = 0.36f;
            break;
        case GunKind::Shotgun:
            end = 0.7f + 0.03f * l.step;
            v.push_back(GunPart("Receiver", P::Box, {0, 0, 0}, {0.11f, 0.15f, 0.34f}, body));
            v.push_back(Tube("Barrel", 0, 0.03f, 0.15f, end, 0.03f, metal));
            v.push_back(Tube("Tube", 0, -0.04f, 0.15f, end - 0.06f, 0.025f, metal));
            v.push_back(GunPart("Pump", P::Box, {0, -0.03f, 0.4f}, {0.09f, 0.08f, 0.2f}, wood));
            v.push_back(
                GunPart("Stock", P::Box, {0, -0.05f, -0.34f}, {0.09f, 0.15f, 0.36f}, wood, {8, 0, 0}));
            m.muzzles.push_back({0, 0.03f, end});
            // In front of the pump: that ends at z = 0.5, where the laser box starts.
            under = {0, -0.09f, 0.55f};
            break;
        case GunKind::Sniper:
            end = 0.85f + 0.02f * l.step;
            v.push_back(GunPart("Receiver", P::Box, {0, 0, 0}, {0.1f, 0.12f, 0.55f}, body));
            v.push_back(Tube("Barrel", 0, 0.02f, 0.27f, end, 0.02f, metal));
            v.push_back(Tube("Scope", 0, 0.15f, -0.12f, 0.2f, 0.045f, metal));
            v.push_back(GunPart("Lens", P::Sphere, {0, 0.15f, 0.21f}, Vec3(0.08f), accent));
            v.push_back(GunPart("Stock", P::Box, {0, -0.04f, -0.4f}, {0.08f, 0.16f, 0.3f}, wood));
            v.push_back(
                GunPart("Grip", P::Box, {0, -0.13f, -0.12f}, {0.06f, 0.18f, 0.08f}, wood, {-15, 0, 0}));
            for (float side : {-1.0f, 1.0f})
                v.push_back(GunPart(side < 0 ? "BipodL" : "BipodR", P::Box, {side * 0.05f, -0.12f, 0.5f},
                                    {0.015f, 0.22f, 0.015f}, metal, {0, 0, side * 20}));
            m.muzzles.push_back({0, 0.02f, end});
            // The scope's top at 0.195 plus half the height of the dot's housing, 0.025.
            sight = {0, 0.22f, 0.0f};
            break;
        case GunKind::GrenadeLauncher:
            end = 0.55f + 0.02f * l.step;
            v.push_back(GunPart("Receiver", P::Box, {0, 0, -0.05f}, {0.11f, 0.14f, 0.3f}, body));
            v.push_back(Tube("Barrel", 0, 0.03f, 0.15f, end, 0.07f, metal));
            // Covers the last 0.04 of the barrel and stands 0.015 out from it.
            v.push_back(Tube("MuzzleRing", 0, 0.03f, end - 0.04f, end, 0.085f, body));
            v.push_back(Tube("Cylinder", 0, -0.02f, -0.02f, 0.16f, 0.11f, metal));
            v.push_back(GunPart("Stock", P::Box, {0, -0.04f, -0.35f}, {0.09f, 0.13f, 0.3f}, wood));
            v.push_back(GunPart("FrontGrip", P::Box, {0, -0.13f, 0.3f}, {0.06f, 0.16f, 0.07f}, wood));
            m.muzzles.push_back({0, 0.03f, end});
            sight = {0, 0.13f, 0.3f};
            under = {0, -0.06f, 0.45f};
            break;
        case GunKind::RocketLauncher:
            end = 0.75f;
            v.push_back(Tube("Tube", 0, 0.02f, -0.55f, 0.5f, 0.1f, body));
            v.push_back(Tube("Flare", 0, 0.02f, -0.62f, -0.52f, 0.12f, metal));
            v.push_back(Tube("Ring", 0, 0.02f, 0.46f, 0.52f, 0.115f, metal));
            v.push_back(GunPart("Warhead", P::Sphere, {0, 0.02f, 0.6f}, {0.18f, 0.18f, 0.32f}, accent));
            v.push_back(GunPart("Sight", P::Box, {-0.09f, 0.12f, 0.0f}, {0.06f, 0.08f, 0.1f}, metal));
            v.push_back(
                GunPart("Grip", P::Box, {0, -0.14f, -0.05f}, {0.06f, 0.18f, 0.08f}, wood, {-10, 0, 0}));
            v.push_back(GunPart("FrontGrip", P::Box, {0, -0.14f, 0.2f}, {0.06f, 0.16f, 0.08f}, wood));
            m.muzzles.push_back({0, 0.02f, end});
            sight = {0, 0.15f, -0.25f};
            under = {0, -0.1f, 0.35f};
            break;
    }
    // Attachments and ornaments, as on the icon.
    if (l.step >= 1) {
        v.push_back(GunPart("RedDot", P::Box, sight, {0.06f, 0.05f, 0.08f}, metal));
        v.push_back(
            GunPart("RedDotLens", P::Sphere, sight + Vec3(0, 0.01f, 0.04f), Vec3(0.03f), Hex(0xff3030)));
    }
    // The rocket launcher is left out because its muzzle lies at the nose of the warhead, not at
    // an open barrel.
    if (l.step >= 2 && kind != GunKind::RocketLauncher)
        for (size_t i = 0; i < m.muzzles.size(); ++i) {
            // A copy taken before the muzzle moves. The brake reaches 0.07 ahead of the old
            // muzzle, and the muzzle must follow or it would lie inside the brake. A step 2 rifle
            // ends at 0.61, gets a brake from 0.59 to 0.68 and then has its muzzle at 0.68.
            Vec3 at = m.muzzles[i];
            v.push_back(
                Tube("Brake" + std::to_string(i), at.x, at.y, at.z - 0.02f, at.z + 0.07f, 0.04f, metal));
            m.muzzles[i].z += 0.07f;
        }
    if (l.step >= 3) {
        v.push_back(GunPart("Laser", P::Box, under, {0.05f, 0.04f, 0.1f}, metal));
        v.push_back(GunPart("LaserLens", P::Sphere, under + Vec3(0, 0, 0.05f), Vec3(0.025f), Hex(0xff3030)));
    }
    // Behind the laser box with a gap of 0.01, since that box reaches 0.05 back from under.
    if (l.step >= 4)
        v.push_back(Tube("Light", under.x, under.y, under.z - 0.16f, under.z - 0.06f, 0.03f, accent));
    // At 0.115 it is wider than the box receivers, 0.11 at most, so its sides stand out instead of
    // lying in the same plane. The twin pistols have no part at x = 0 to carry it.
    if (l.tier >= 2 && kind != GunKind::DualPistols)
        v.push_back(GunPart("Stripe", P::Box, {0, 0, 0.02f}, {0.115f, 0.03f, 0.3f}, accent));
    if (l.tier >= 6) v.push_back(GunPart("Gem", P::Sphere, {0.06f, 0.0f, -0.05f}, Vec3(0.05f), accent));
    // Like the icon, the model grows a little with each level of its block; the twin
    // pistols are drawn larger, being short.
    float k = (0.9f + 0.05f * l.step) * (kind == GunKind::DualPistols ? 1.4f : 1.0f);
    // Positions and sizes take the same factor, or the parts would drift apart or overlap. k runs
    // from 0.9 to 1.1 over a block; level 7, the twin pistols, has 0.95 * 1.4 = 1.33.
    for (auto& part : v) {
        part.position *= k;
        part.scale *= k;
    }
    for (auto& muzzle : m.muzzles) muzzle *= k;
    // Centred on its own middle, so it turns in place.
    Vec3 lo{1e9f}, hi{-1e9f};
    // Grows a box around the parts, starting from an inverted one that the first part replaces.
    for (const auto& part : v) {
        // A Tube's height lies along z, so y and z swap, and its half length is the whole of
        // scale.y because the primitive is 2 high. Other turned parts are measured as if unturned,
        // so the middle is approximate for them.
        bool alongZ = part.shape == P::Cylinder && part.euler.x == 90;  // Tube
        Vec3 half = alongZ ? Vec3(part.scale.x / 2, part.scale.z / 2, part.scale.y) : part.scale / 2.0f;
        lo = glm::min(lo, part.position - half);
        hi = glm::max(hi, part.position + half);
    }
    Vec3 middle = (lo + hi) / 2.0f;
    // x stays as built, so that the gun's own middle plane keeps x = 0 even with a part on one
    // side, such as the gem or the rocket launcher's sight box.
    middle.x = 0;
    for (auto& part : v) part.position -= middle;
    // The same shift as the parts, or the muzzles would leave the barrels. At level 1, z runs from
    // -0.45 to 0.495, so the middle is 0.0225 and the muzzle goes from 0.495 to 0.4725.
    for (auto& muzzle : m.muzzles) muzzle -= middle;
    return m;
}

}  // namespace fen::art

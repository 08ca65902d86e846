/*
 * Builds enemy bodies as flat lists of coloured primitives, picked by a type or kind string. The
 * upright zombies and the boss start from one standing figure, shaped by a few factors, and some
 * append extra parts to it; crawlers and creatures are laid out by hand. Heights are measured up
 * from y 0 and faces look along +z. Moving limbs are tagged with a role string, and parts without
 * one are plain decoration. The lists are built anew on each call, so a caller may change its copy
 * freely.
 */
#include "content/art/Models.h"

#include <algorithm>
#include <map>

#include "content/art/Painter.h"

namespace fen::art {

using eng::Color;
using eng::ModelPart;
using eng::PrimitiveType;
using eng::Vec3;

// Fills the seven fields given here and leaves whatever else a ModelPart has at its defaults. The
// angles passed in this code, such as 25 or -70, are sized as degrees.
ModelPart Part(const std::string& name, PrimitiveType shape, Vec3 pos, Vec3 scale, Color c,
               const std::string& role, Vec3 euler) {
    ModelPart p;
    p.name = name;
    p.shape = shape;
    p.position = pos;
    p.scale = scale;
    p.color = c;
    p.role = role;
    p.euler = euler;
    return p;
}

namespace {

// Skin and trousers are common to the zombies and the boss, whose clothes alone vary. The red eyes
// also serve the spider and the bat, while wolf and dragon use yellow.
const Color kSkin{0.45f, 0.62f, 0.38f, 1};
const Color kPants{0.22f, 0.24f, 0.32f, 1};
const Color kEye{1.0f, 0.15f, 0.1f, 1};

// A standing figure; `lean` tips the torso forward, `legs` stretches the legs.
std::vector<ModelPart> Figure(Color clothes, float lean, float legs, float bulk) {
    using P = PrimitiveType;
    // The height where legs end and torso begins. Legs are hip tall and centred at hip / 2, so
    // they stand on y 0 whatever the stretch. Bulk does not lengthen them: with legs 1 and bulk
    // 1.6 the hip stays at 0.9 and the torso spans 0.9 to 2.02.
    float hip = 0.9f * legs;
    // Everything above the hip is placed as hip plus a multiple of bulk, so the figure stays
    // joined when either changes. Lean turns the torso by 20 degrees per unit and shifts head and
    // eyes forward by the same 0.12 per unit, which keeps the eyes on the face. The arms ignore
    // lean.
    std::vector<ModelPart> v = {
        Part("LegL", P::Box, {-0.15f * bulk, hip / 2, 0}, {0.2f * bulk, hip, 0.22f * bulk}, kPants, "legL"),
        Part("LegR", P::Box, {0.15f * bulk, hip / 2, 0}, {0.2f * bulk, hip, 0.22f * bulk}, kPants, "legR"),
        Part("Body", P::Box, {0, hip + 0.35f * bulk, 0.05f * lean}, {0.55f * bulk, 0.7f * bulk, 0.3f * bulk}, clothes,
             "body", {lean * 20, 0, 0}),
        Part("Head", P::Sphere, {0, hip + 0.92f * bulk, 0.12f * lean}, Vec3(0.42f * bulk), kSkin, "head"),
        Part("ArmL", P::Box, {-0.38f * bulk, hip + 0.55f * bulk, 0.25f}, {0.16f * bulk, 0.16f * bulk, 0.6f * bulk}, kSkin,
             "armL"),
        Part("ArmR", P::Box, {0.38f * bulk, hip + 0.55f * bulk, 0.25f}, {0.16f * bulk, 0.16f * bulk, 0.6f * bulk}, kSkin,
             "armR"),
        Part("EyeL", P::Sphere, {-0.09f * bulk, hip + 0.97f * bulk, 0.19f * bulk + 0.12f * lean}, Vec3(0.07f * bulk), kEye),
        Part("EyeR", P::Sphere, {0.09f * bulk, hip + 0.97f * bulk, 0.19f * bulk + 0.12f * lean}, Vec3(0.07f * bulk), kEye),
    };
    return v;
}

}  // namespace

// Matching is exact and case-sensitive. An unknown name gets the same pale grey as "white", so a
// typing error in a table shows up as a colour and not as a failure.
Color TableColor(const std::string& name) {
    static const std::map<std::string, unsigned> k = {{"white", 0xd8dde6}, {"green", 0x5cb85c}, {"blue", 0x2f80ed},
                                                      {"purple", 0x9b51e0}, {"orange", 0xf2994a}, {"gold", 0xf2c94c},
                                                      {"red", 0xeb5757}, {"black", 0x30343c}};
    auto it = k.find(name);
    return palette::Hex(it == k.end() ? 0xd8dde6 : it->second);
}

// Compares the type with each special name in turn and returns at the first match. A new kind
// needs its branch before the final return, which gives the walker to whatever is left.
std::vector<ModelPart> ZombieParts(const std::string& type, Color clothes) {
    using P = PrimitiveType;
    // Crawlers lie flat, so they cannot use Figure, but they carry the same role names as the
    // upright kinds. The two differ just in how far the arms stretch forward, 0.75 against 0.6.
    if (type == "Crawl_Normal_Zombie" || type == "Crawl_Run_Zombie") {
        float reach = type == "Crawl_Run_Zombie" ? 0.75f : 0.6f;
        return {
            Part("Body", P::Box, {0, 0.35f, 0}, {0.55f, 0.3f, 0.9f}, clothes, "body"),
            Part("Head", P::Sphere, {0, 0.45f, 0.6f}, Vec3(0.4f), kSkin, "head"),
            Part("ArmL", P::Box, {-0.35f, 0.2f, reach}, {0.15f, 0.4f, 0.15f}, kSkin, "armL"),
            Part("ArmR", P::Box, {0.35f, 0.2f, reach}, {0.15f, 0.4f, 0.15f}, kSkin, "armR"),
            Part("LegL", P::Box, {-0.18f, 0.15f, -0.6f}, {0.18f, 0.18f, 0.6f}, kPants, "legL"),
            Part("LegR", P::Box, {0.18f, 0.15f, -0.6f}, {0.18f, 0.18f, 0.6f}, kPants, "legR"),
            Part("EyeL", P::Sphere, {-0.09f, 0.5f, 0.78f}, Vec3(0.07f), kEye),
            Part("EyeR", P::Sphere, {0.09f, 0.5f, 0.78f}, Vec3(0.07f), kEye),
        };
    }
    // Full lean tips the torso by 20 degrees, and legs of 1.05 raise the hip to 0.945.
    if (type == "Normal_Run_Zombie") return Figure(clothes, 1, 1.05f, 0.9f);
    if (type == "JumpZombie") {
        // The long legs lift the hip to 0.9 * 1.35 = 1.215; the flat yellow disc goes at the feet.
        auto v = Figure(clothes, 0.3f, 1.35f, 0.9f);
        v.push_back(Part("Spring", P::Cylinder, {0, 0.08f, 0}, {0.5f, 0.04f, 0.5f}, palette::Hex(0xf2c94c)));
        return v;
    }
    if (type == "Shield_Zombie") {
        auto v = Figure(clothes, 0.2f, 1, 1.1f);
        // The plate covers heights 0.475 to 1.725, which takes in the torso but leaves the head,
        // centred near 1.91, in view. The knob sits slightly further forward so that it stands out
        // from the plate.
        v.push_back(Part("Shield", P::Box, {0, 1.1f, 0.5f}, {0.95f, 1.25f, 0.08f}, palette::Hex(0x8a93a3)));
        v.push_back(Part("Knob", P::Sphere, {0, 1.1f, 0.55f}, Vec3(0.25f), palette::Hex(0x59606e)));
        return v;
    }
    // The heaviest of the zombies, with bulk 1.2 on slightly short legs; its clothes are darkened
    // by 30 percent.
    if (type == "FallZombie") return Figure(palette::Darker(clothes, 0.3f), 0.5f, 0.95f, 1.2f);
    if (type == "FlyZombie") {
        auto v = Figure(clothes, 0.4f, 0.8f, 0.85f);
        // The wing positions are fixed numbers chosen for this figure and do not follow its
        // factors. Changing legs or bulk above means moving the wings as well.
        v.push_back(Part("WingL", P::Box, {-0.7f, 1.45f, -0.15f}, {1.0f, 0.05f, 0.5f}, palette::Hex(0x4a3b5c), "wingL"));
        v.push_back(Part("WingR", P::Box, {0.7f, 1.45f, -0.15f}, {1.0f, 0.05f, 0.5f}, palette::Hex(0x4a3b5c), "wingR"));
        return v;
    }
    return Figure(clothes, 0.3f, 1, 1);
}

std::vector<ModelPart> BossParts(Color clothes) {
    using P = PrimitiveType;
    // Bulk 1.6 widens the body while the legs keep their normal length, which gives the heavy
    // outline. Shoulders and horns below use fixed coordinates that fit this bulk and must be
    // adjusted with it.
    auto v = Figure(clothes, 0.4f, 1, 1.6f);
    v.push_back(Part("ShoulderL", P::Sphere, {-0.55f, 2.35f, 0.05f}, Vec3(0.45f), palette::Darker(clothes, 0.25f)));
    v.push_back(Part("ShoulderR", P::Sphere, {0.55f, 2.35f, 0.05f}, Vec3(0.45f), palette::Darker(clothes, 0.25f)));
    // The horns mirror each other: x and the roll angle both change sign from left to right.
    v.push_back(Part("HornL", P::Capsule, {-0.22f, 3.0f, 0.2f}, {0.1f, 0.2f, 0.1f}, palette::Hex(0xf2e8d0), "",
                     {0, 0, 25}));
    v.push_back(Part("HornR", P::Capsule, {0.22f, 3.0f, 0.2f}, {0.1f, 0.2f, 0.1f}, palette::Hex(0xf2e8d0), "",
                     {0, 0, -25}));
    return v;
}

// Names must match exactly; otherwise the list is empty, so a caller has to allow for a model
// without parts.
std::vector<ModelPart> CreatureParts(const std::string& kind) {
    using P = PrimitiveType;
    if (kind == "Spider") {
        Color c = palette::Hex(0x3a2d2a);
        std::vector<ModelPart> v = {Part("Body", P::Sphere, {0, 0.4f, -0.2f}, {0.7f, 0.5f, 0.8f}, c, "body"),
                                    Part("Head", P::Sphere, {0, 0.4f, 0.35f}, Vec3(0.38f), c, "head"),
                                    Part("EyeL", P::Sphere, {-0.08f, 0.48f, 0.52f}, Vec3(0.08f), kEye),
                                    Part("EyeR", P::Sphere, {0.08f, 0.48f, 0.52f}, Vec3(0.08f), kEye)};
        for (int i = 0; i < 8; ++i) {
            // Legs 0 to 3 go on the left and 4 to 7 on the right, spread from z -0.3 to 0.3. Leg
            // 6, for example, gets side 1 and z = -0.3 + 2 * 0.2 = 0.1.
            float side = i < 4 ? -1.0f : 1.0f, z = -0.3f + (i % 4) * 0.2f;
            // Roles alternate along the body and do not follow the sides: legs 1, 3, 5 and 7 are
            // "legL". Neighbouring legs therefore belong to opposite groups.
            v.push_back(Part("Leg" + std::to_string(i), P::Capsule, {side * 0.5f, 0.25f, z}, {0.06f, 0.3f, 0.06f}, c,
                             i % 2 ? "legL" : "legR", {0, 0, side * 60}));
        }
        return v;
    }
    if (kind == "Bat") {
        Color c = palette::Hex(0x4a3b5c);
        // The hover height is part of the model: the body is centred at 1.5, so a bat placed at
        // ground level is already in the air.
        return {Part("Body", P::Sphere, {0, 1.5f, 0}, {0.35f, 0.45f, 0.35f}, c, "body"),
                Part("Head", P::Sphere, {0, 1.85f, 0.05f}, Vec3(0.25f), c, "head"),
                Part("WingL", P::Box, {-0.5f, 1.55f, 0}, {0.7f, 0.04f, 0.4f}, palette::Darker(c, 0.3f), "wingL"),
                Part("WingR", P::Box, {0.5f, 1.55f, 0}, {0.7f, 0.04f, 0.4f}, palette::Darker(c, 0.3f), "wingR"),
                Part("EyeL", P::Sphere, {-0.06f, 1.9f, 0.15f}, Vec3(0.05f), kEye),
                Part("EyeR", P::Sphere, {0.06f, 1.9f, 0.15f}, Vec3(0.05f), kEye)};
    }
    if (kind == "Wolf") {
        Color c = palette::Hex(0x6b6f7a);
        // The front legs take the arm roles and the back legs the leg roles, so the four-legged
        // body uses the same limb names as the two-legged ones.
        return {Part("Body", P::Box, {0, 0.65f, 0}, {0.45f, 0.45f, 1.1f}, c, "body"),
                Part("Head", P::Box, {0, 0.85f, 0.7f}, {0.35f, 0.35f, 0.45f}, c, "head"),
                Part("Snout", P::Box, {0, 0.78f, 0.98f}, {0.18f, 0.16f, 0.22f}, palette::Darker(c, 0.3f)),
                Part("LegFL", P::Box, {-0.15f, 0.22f, 0.4f}, {0.12f, 0.45f, 0.12f}, c, "armL"),
                Part("LegFR", P::Box, {0.15f, 0.22f, 0.4f}, {0.12f, 0.45f, 0.12f}, c, "armR"),
                Part("LegBL", P::Box, {-0.15f, 0.22f, -0.4f}, {0.12f, 0.45f, 0.12f}, c, "legL"),
                Part("LegBR", P::Box, {0.15f, 0.22f, -0.4f}, {0.12f, 0.45f, 0.12f}, c, "legR"),
                Part("Tail", P::Capsule, {0, 0.8f, -0.75f}, {0.08f, 0.25f, 0.08f}, c, "tail", {-50, 0, 0}),
                Part("EyeL", P::Sphere, {-0.09f, 0.95f, 0.93f}, Vec3(0.06f), palette::Hex(0xf2c94c)),
                Part("EyeR", P::Sphere, {0.09f, 0.95f, 0.93f}, Vec3(0.06f), palette::Hex(0xf2c94c))};
    }
    if (kind == "Dragon") {
        Color c = palette::Hex(0xb03a2e);
        // Each wing spans x 0.6 to 3.0 on its side, so its inner end lies within the body, which
        // is 0.8 wide to either side. The tilted neck bridges the gap up to the head.
        return {Part("Body", P::Sphere, {0, 2.0f, 0}, {1.6f, 1.3f, 2.6f}, c, "body"),
                Part("Neck", P::Capsule, {0, 2.8f, 1.3f}, {0.45f, 0.7f, 0.45f}, c, "", {40, 0, 0}),
                Part("Head", P::Box, {0, 3.5f, 1.9f}, {0.8f, 0.6f, 1.1f}, c, "head"),
                Part("WingL", P::Box, {-1.8f, 2.6f, 0}, {2.4f, 0.08f, 1.4f}, palette::Darker(c, 0.35f), "wingL"),
                Part("WingR", P::Box, {1.8f, 2.6f, 0}, {2.4f, 0.08f, 1.4f}, palette::Darker(c, 0.35f), "wingR"),
                Part("Tail", P::Capsule, {0, 1.6f, -2.0f}, {0.3f, 1.0f, 0.3f}, c, "tail", {-70, 0, 0}),
                Part("EyeL", P::Sphere, {-0.22f, 3.7f, 2.4f}, Vec3(0.15f), palette::Hex(0xf2c94c)),
                Part("EyeR", P::Sphere, {0.22f, 3.7f, 2.4f}, Vec3(0.15f), palette::Hex(0xf2c94c))};
    }
    if (kind == "地龙") {
        Color c = palette::Hex(0x8d6e4c);
        // A row of six spheres runs back from the head in steps of 0.55, shrinking from 0.9 to
        // 0.5. The first is lighter and has the "head" role, the second has "body", and the rest
        // have none.
        std::vector<ModelPart> v;
        for (int i = 0; i < 6; ++i)
            v.push_back(Part("Segment" + std::to_string(i), P::Sphere, {0, 0.45f, -0.55f * i}, Vec3(0.9f - 0.08f * i),
                             i == 0 ? palette::Lighter(c, 0.15f) : c, i == 0 ? "head" : i == 1 ? "body" : ""));
        v.push_back(Part("Jaw", P::Box, {0, 0.3f, 0.45f}, {0.5f, 0.15f, 0.3f}, palette::Darker(c, 0.4f)));
        return v;
    }
    return {};
}

}  // namespace fen::art

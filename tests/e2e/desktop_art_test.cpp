// The procedural art: every path the game loads resolves, pictures tell levels and
// kinds apart, sounds are audible, and the pictures come out on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "content/art/Art.h"
#include "desktop_display.h"
#include "engine/audio/Audio.h"
#include "engine/backends/sdl/DesktopBackend.h"
#include "engine/backends/sdl/Renderer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Sprite.h"

using namespace fen::art;

namespace {

// Counts pixels more than half opaque; at() points to the four bytes red, green, blue and alpha.
int Opaque(const Picture& p) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) n += p.at(x, y)[3] > 128;
    return n;
}

// Mean colour of the opaque pixels.
eng::Vec3 Tint(const Picture& p) {
    // The alpha limit is stricter than in Opaque, so half-transparent edges do not pull the mean.
    // A picture without such pixels gives black rather than a division by zero.
    eng::Vec3 sum{0, 0, 0};
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y)[3] > 200) {
                sum += eng::Vec3(p.at(x, y)[0], p.at(x, y)[1], p.at(x, y)[2]);
                ++n;
            }
    return n ? sum / float(n) : sum;
}

// The resource cache outlives a single test, so it is cleared before the art is registered;
// otherwise a test could get objects loaded by an earlier one. The engine is a member and so
// exists before SetUp and through the whole test.
struct ArtTest : ::testing::Test {
    void SetUp() override {
        eng::Resources::ClearCache();
        RegisterArt();
    }
    eng::Engine engine;
};

}  // namespace

TEST_F(ArtTest, EveryUnitIconPathResolvesInBothStyles) {
    for (const char* prefix : {"ComResources/Gun/", "ComResources/Gun2/"})
        for (int level = 1; level <= kLevels; ++level) {
            auto p = eng::Resources::Load<Picture>(prefix + std::to_string(level));
            ASSERT_TRUE(p) << prefix << level;
            // Four bytes for each pixel and no padding between rows; the row comparison further
            // down relies on this.
            EXPECT_EQ(p->width * p->height * 4, static_cast<int>(p->rgba.size()));
            EXPECT_GT(Opaque(*p), p->width * p->height / 20) << prefix << level;
        }
    // The UI loads them as sprites, rows bottom-up.
    auto sprite = eng::Resources::Load<eng::Sprite>("ComResources/Gun/12");
    auto picture = GunIcon(12, false);
    ASSERT_TRUE(sprite && sprite->texture);
    EXPECT_EQ(sprite->name, "12");
    EXPECT_EQ(sprite->texture->width, picture->width);
    // Bytes in one row. Comparing the picture's first row with the sprite's last catches a sprite
    // that was not flipped.
    size_t stride = picture->width * 4;
    EXPECT_TRUE(std::equal(picture->rgba.begin(), picture->rgba.begin() + stride,
                           sprite->texture->rgba.end() - stride))
        << "the top row of the picture is the last row of the sprite";
    eng::LogCapture log;
    // Names the game never uses stay empty.
    for (const char* bad : {"ComResources/Gun/0", "ComResources/Gun/51", "ComResources/Gun/1x", "ComResources/Gun/"})
        EXPECT_FALSE(eng::Resources::Load<Picture>(bad)) << bad;
}

namespace {

// Pixels where two pictures of the same size differ visibly (alpha-weighted colour).
int Differing(const Picture& a, const Picture& b) {
    // Each colour is scaled by its alpha first, so two fully transparent pixels are equal whatever
    // colour they store. The three channel differences are summed: 20 in each makes 60 and does
    // not count, 21 in each makes 63 and does. b must be at least as large as a.
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint8_t *p = a.at(x, y), *q = b.at(x, y);
            int d = 0;
            for (int k = 0; k < 3; ++k) d += std::abs(p[k] * p[3] / 255 - q[k] * q[3] / 255);
            n += d > 60;
        }
    return n;
}

// The outline of the gun: its dark edge pixels, wherever it lies on its badge.
int OutlineDiffering(const Picture& a, const Picture& b) {
    // Nearly opaque and nearly black counts as ink. Comparing only ink against no ink leaves the
    // colour of the gun's body out of it, so a change of material alone does not pass for a change
    // of shape.
    auto ink = [](const Picture& p, int x, int y) {
        const uint8_t* c = p.at(x, y);
        return c[3] > 200 && c[0] < 45 && c[1] < 50 && c[2] < 65;
    };
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += ink(a, x, y) != ink(b, x, y);
    return n;
}

// A unit's row name in one of the merge tables ("Falcon Shotgun Lv.8").
std::string RowName(const std::string& sheet, int level) {
    std::ifstream in(std::string(FEN_SOURCE_DIR) + "/assets/DataLibrarySheets/" + sheet + ".csv");
    std::string line;
    for (int i = 0; i <= level && std::getline(in, line);) ++i;
    auto first = line.find(','), second = line.find(',', first + 1);
    return line.substr(first + 1, second - first - 1);
}

}  // namespace

TEST_F(ArtTest, EveryUnitIsDrawnAsTheKindItsRowNames) {
    for (int level = 1; level <= kLevels; ++level) {
        // The two variants take their names from different sheets, and KindOf must agree with
        // both.
        for (bool variantC : {false, true}) {
            std::string name = RowName(variantC ? "BowsPoolCEN" : "BowsPoolAEN", level);
            EXPECT_NE(name.find(KindName(KindOf(level, variantC))), std::string::npos)
                << "level " << level << " \"" << name << "\" drawn as " << KindName(KindOf(level, variantC));
        }
    }
    // Different kinds have different outlines: two levels of different kinds differ
    // well beyond two levels of one kind the same steps apart in their blocks.
    struct Row {
        int a, b;          // different kinds
        int sameA, sameB;  // one kind, the same places in their blocks
    };
    // The first row sets 6 against 7, two kinds, beside 1 against 2, one kind. The second pair
    // measures how much an outline changes within a kind, and the first has to beat that.
    const Row rows[] = {{6, 7, 1, 2},     {9, 8, 4, 3},     {19, 20, 14, 15},
                        {48, 49, 46, 47}, {48, 50, 46, 48}, {41, 42, 36, 37}};
    for (const Row& r : rows) {
        int d = OutlineDiffering(*GunIcon(r.a, true), *GunIcon(r.b, true));
        int same = OutlineDiffering(*GunIcon(r.sameA, true), *GunIcon(r.sameB, true));
        // Half as much again: with 200 differing pixels inside one kind, two kinds need more than
        // 300.
        EXPECT_GT(d, same * 3 / 2) << "levels " << r.a << " and " << r.b << " have nearly one outline";
    }
}

TEST_F(ArtTest, AnyTwoLevelsAreToldApartAtAGlanceInBothStyles) {
    for (bool badge : {true, false}) {
        // All icons of a style are drawn once up front, since the loops below compare every level
        // with every later one.
        std::vector<std::shared_ptr<Picture>> icons;
        for (int level = 1; level <= kLevels; ++level) icons.push_back(GunIcon(level, badge));
        // Starts above any possible pixel count, so the first pair always replaces it. la and lb
        // remember the closest pair as levels, one more than the index, for the failure message.
        int least = 1 << 30, la = 0, lb = 0;
        for (int i = 0; i < kLevels; ++i)
            for (int j = i + 1; j < kLevels; ++j) {
                int d = Differing(*icons[i], *icons[j]);
                if (d < least) least = d, la = i + 1, lb = j + 1;
            }
        // More than a patch of 14 x 14 pixels of a 128 x 128 picture.
        EXPECT_GT(least, 200) << (badge ? "badges" : "plain") << ": levels " << la << " and " << lb
                              << " differ in " << least << " pixels";
    }
    // The material climbs: the first and the last block are far apart in colour.
    EXPECT_GT(glm::length(Tint(*GunIcon(1, false)) - Tint(*GunIcon(50, false))), 40.0f);
    EXPECT_EQ(GunIcon(0, false)->rgba, GunIcon(1, false)->rgba) << "levels are clamped";
}

TEST_F(ArtTest, ShowcaseModelsTakeTheKindAndLookOfTheirLevel) {
    // A fingerprint from the name, colour and size of every part. The weights keep channels apart:
    // pure red gives 1, pure green 2, pure blue 4. Positions are left out, so two models that
    // differ only in where their parts sit count as the same.
    auto key = [](const GunModel& m) {
        std::string k;
        for (const auto& p : m.parts)
            k += p.name + ":" + std::to_string(p.color.r + 2 * p.color.g + 4 * p.color.b) + ":" +
                 std::to_string(p.scale.x + p.scale.y + p.scale.z) + ";";
        return k;
    };
    auto has = [](const GunModel& m, const std::string& part) {
        return std::any_of(m.parts.begin(), m.parts.end(),
                           [&](const eng::ModelPart& p) { return p.name == part; });
    };
    for (bool variantC : {false, true}) {
        // Begins empty for each variant, so a model may look like one of the other variant but not
        // like another level of its own.
        std::set<std::string> seen;
        for (int level = 1; level <= kLevels; ++level) {
            GunModel m = GunModelOf(level, variantC);
            EXPECT_TRUE(seen.insert(key(m)).second) << "model " << level << " looks like another";
            ASSERT_FALSE(m.muzzles.empty()) << level;
            GunKind kind = KindOf(level, variantC);
            EXPECT_EQ(m.muzzles.size(), kind == GunKind::DualPistols ? 2u : 1u) << level;
            // The first matching kind decides the part to look for. Kinds not listed carry a drum
            // at levels 31 to 40, where (level - 1) / 10 is 3, and a magazine at the others: level
            // 30 gives 2 and level 41 gives 4.
            const char* mark = kind == GunKind::Shotgun           ? "Pump"
                               : kind == GunKind::Sniper          ? "Lens"
                               : kind == GunKind::GrenadeLauncher ? "Cylinder"
                               : kind == GunKind::RocketLauncher  ? "Warhead"
                               : kind == GunKind::DualPistols     ? "SlideR"
                               : (level - 1) / 10 == 3            ? "Drum"
                                                                  : "Magazine";
            EXPECT_TRUE(has(m, mark)) << "model " << level << " lacks its " << mark;
        }
    }
}

TEST_F(ArtTest, GiftBoxesHandPicturesAndInterfacePiecesResolve) {
    // A set of whole pixel buffers: insert reports false when a box is identical to an earlier
    // one.
    std::set<std::vector<uint8_t>> boxes;
    for (int kind = 1; kind <= 5; ++kind) {
        auto p = eng::Resources::Load<Picture>("ComResources/2DPrefabs/Box" + std::to_string(kind));
        ASSERT_TRUE(p) << kind;
        auto s = eng::Resources::Load<eng::Sprite>("ComResources/2DPrefabs/Box" + std::to_string(kind));
        ASSERT_TRUE(s) << kind;
        EXPECT_EQ(s->name, "Box" + std::to_string(kind));
        EXPECT_TRUE(boxes.insert(p->rgba).second) << "box " << kind << " looks like another kind";
    }
    // Kinds run from 1 to 5, and the neighbours on both sides give null instead of being clamped
    // as gun levels are.
    EXPECT_FALSE(GiftBox(0));
    EXPECT_FALSE(GiftBox(6));
    auto up = eng::Resources::Load<Picture>("01"), down = eng::Resources::Load<Picture>("02");
    ASSERT_TRUE(up && down);
    EXPECT_NE(up->rgba, down->rgba);
    for (const auto& name : NamedPictures()) {
        auto p = eng::Resources::Load<Picture>("Art/" + name);
        ASSERT_TRUE(p) << name;
        EXPECT_GT(Opaque(*p), 0) << name;
        // Nine-slice borders must leave a middle to stretch.
        EXPECT_LT(p->border.x + p->border.z, p->width) << name;
        EXPECT_LT(p->border.y + p->border.w, p->height) << name;
    }
    EXPECT_FALSE(Named("NoSuchPicture"));
    // The border has to survive the step from picture to sprite, or the corners of a stretched
    // button would be stretched too.
    EXPECT_EQ(eng::Resources::Load<eng::Sprite>("Art/ButtonGreen")->border, Named("ButtonGreen")->border);
    ASSERT_TRUE(eng::Resources::Load<eng::Font>("NotoSansHans-Regular"));
    EXPECT_EQ(eng::Resources::Load<eng::Font>("NotoSansHans-Regular")->name, "NotoSansHans-Regular");
}

TEST_F(ArtTest, EverySoundTypeHasAnAudibleClipAndTheMusicLoops) {
    // Compared with SoundNames() as a whole, order included, so a new sound needs its name here at
    // the same place.
    const std::vector<std::string> types = {
        "Click", "Compose", "Drop", "Medal", "Rotate", "Sell", "StoreBuy", "BuyFail", "Box", "UnlockGun", "Exchange",
        "StartLevel", "LevelUp", "BGM", "BattleBGM", "BattleBGM2", "Victory", "Fail", "PlayerHit1", "PlayerHit2",
        "ZombieSpawn1", "ZombieSpawn2", "ZombieSpawn3", "ZombieRoar1", "ZombieRoar2", "ZombieRoarw1", "ZombieAtk1",
        "ZombieAtk2", "ZombieAtkw1", "ZombieAtkw2", "ZombieDie", "ZombieDiew", "ZombieHit", "ZombieHitw",
        "RagdollHit1", "RagdollHit2", "WolfAttack1", "WolfAttack2", "WolfDeath1", "WolfDeath2", "WolfSummon",
        "WolfGet", "PetWhistle"};
    EXPECT_EQ(SoundNames(), types);
    for (const auto& name : types) {
        auto s = eng::Resources::Load<eng::AudioClip>("ComResources/Audio/" + name);
        ASSERT_TRUE(s) << name;
        EXPECT_EQ(s->name, name);
        EXPECT_GT(s->length, 0.03f) << name;
        float peak = 0;
        // The absolute value lets a clip whose largest swing is negative count as loud.
        for (float v : s->samples) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.25f) << name << " is too quiet";
    }
    for (const char* music : {"BGM", "BattleBGM", "BattleBGM2"}) {
        // Made directly rather than through Resources, because the loop flag and seconds() are
        // read from the generator's own result.
        auto s = MakeSound(music);
        EXPECT_TRUE(s->loop) << music;
        EXPECT_GT(s->seconds(), 4.0f) << music;
    }
    EXPECT_FALSE(MakeSound("NoSuchSound"));
}

namespace {
// The display outlives the engine, so the window closes before its server goes.
struct ArtScreenTest : ::testing::Test {
    desktop_test::VirtualDisplay display;
    eng::Engine engine;
};
}  // namespace

TEST_F(ArtScreenTest, PicturesShowOnScreen) {
    eng::Resources::ClearCache();
    if (!display.Start()) GTEST_SKIP() << "Xvfb is not available";
    eng::sdl::DesktopOptions o;
    // Half of the 720 x 1280 space the pictures are laid out in, with the same proportions.
    o.windowWidth = 360;
    o.windowHeight = 640;
    o.audio = false;
    auto b = eng::sdl::CreateDesktopBackend(o);
    ASSERT_TRUE(b);
    // Taken before the engine becomes the owner; it stays valid because the engine keeps the
    // backend for the rest of the test.
    auto* desktop = static_cast<eng::sdl::DesktopBackend*>(b.get());
    engine.SetBackend(std::move(b));
    // The drawer captures this list by reference and hands raw pixel pointers to the renderer, so
    // it has to outlive the frame.
    std::vector<std::shared_ptr<Picture>> pics;
    for (int level = 1; level <= kLevels; ++level) pics.push_back(GunIcon(level, level % 2 == 0));
    for (int kind = 1; kind <= 5; ++kind) pics.push_back(GiftBox(kind));
    for (const auto& n : NamedPictures()) pics.push_back(Named(n));
    // Nine cells of 80 fill the width of 720.
    constexpr int cell = 80, cols = 9;
    desktop->AddDrawer(0, [&](eng::sdl::Renderer& r, eng::Engine&) {
        for (size_t i = 0; i < pics.size(); ++i) {
            eng::sdl::ImageDraw d;
            // Drawing counts y from the bottom, the screenshot from the top. Picture 10 is in
            // column 1 of row 1, so it is drawn at x 80, y 1280 - 160 = 1120 and looked for at x
            // 80, y 80.
            float x = (i % cols) * cell, y = 1280 - (i / cols + 1) * cell;
            d.corners[0] = {x, y};
            d.corners[1] = {x, y + cell};
            d.corners[2] = {x + cell, y + cell};
            d.corners[3] = {x + cell, y};
            d.texture = {pics[i], pics[i]->width, pics[i]->height, pics[i]->rgba.data(), pics[i]->version};
            d.border = pics[i]->border;
            d.borderScale = 0.5f;
            r.DrawImage(d);
        }
    });
    engine.StepFrames(1);
    // With this variable set the screenshot stays in that directory for viewing; unset or empty,
    // it goes to a temporary file that is removed once read.
    const char* keep = std::getenv("FEN_DESKTOP_SHOTS");
    std::string path = keep && *keep ? std::string(keep) + "/art.png"
                                     : (std::filesystem::temp_directory_path() / ("fen_art_" + std::to_string(getpid()) + ".png")).string();
    std::string error;
    ASSERT_TRUE(engine.backend().Screenshot(path, error)) << error;
    desktop_test::Image img;
    ASSERT_TRUE(desktop_test::ReadPng(path, img));
    if (!(keep && *keep)) std::filesystem::remove(path);
    for (size_t i = 0; i < pics.size(); ++i) {
        int x = static_cast<int>(i % cols) * cell, y = static_cast<int>(i / cols) * cell;
        // Counts pixels whose channels sum to more than 60. A cell needs over 6400 / 30 = 213 of
        // them, so the test depends on a background darker than that.
        int lit = 0;
        for (int yy = y; yy < y + cell; ++yy)
            for (int xx = x; xx < x + cell; ++xx) lit += img.at(xx, yy)[0] + img.at(xx, yy)[1] + img.at(xx, yy)[2] > 60;
        EXPECT_GT(lit, cell * cell / 30) << "picture " << i << " is missing on screen";
    }
}

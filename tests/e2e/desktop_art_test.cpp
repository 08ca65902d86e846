// The procedural art: every path the game loads resolves, pictures tell levels and
// kinds apart, sounds are audible, and the pictures come out on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "content/art/Art.h"
#include "desktop_display.h"
#include "engine/backends/sdl/DesktopBackend.h"
#include "engine/backends/sdl/Renderer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/audio/Audio.h"
#include "engine/core/Resources.h"
#include "engine/ui/Sprite.h"

using namespace fen::art;

namespace {

int Opaque(const Picture& p) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) n += p.at(x, y)[3] > 128;
    return n;
}

// Mean colour of the opaque pixels.
eng::Vec3 Tint(const Picture& p) {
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
            EXPECT_EQ(p->width * p->height * 4, static_cast<int>(p->rgba.size()));
            EXPECT_GT(Opaque(*p), p->width * p->height / 20) << prefix << level;
        }
    // The UI loads them as sprites, rows bottom-up.
    auto sprite = eng::Resources::Load<eng::Sprite>("ComResources/Gun/12");
    auto picture = GunIcon(12, false);
    ASSERT_TRUE(sprite && sprite->texture);
    EXPECT_EQ(sprite->name, "12");
    EXPECT_EQ(sprite->texture->width, picture->width);
    size_t stride = picture->width * 4;
    EXPECT_TRUE(std::equal(picture->rgba.begin(), picture->rgba.begin() + stride,
                           sprite->texture->rgba.end() - stride))
        << "the top row of the picture is the last row of the sprite";
    eng::LogCapture log;
    // Names the game never uses stay empty.
    for (const char* bad : {"ComResources/Gun/0", "ComResources/Gun/51", "ComResources/Gun/1x", "ComResources/Gun/"})
        EXPECT_FALSE(eng::Resources::Load<Picture>(bad)) << bad;
}

TEST_F(ArtTest, IconsGrowWithTheLevelAndEveryLevelLooksDifferent) {
    int previousTier = -1;
    std::set<std::vector<uint8_t>> seen;
    for (int level = 1; level <= kLevels; ++level) {
        auto p = GunIcon(level, false);
        EXPECT_TRUE(seen.insert(p->rgba).second) << "level " << level << " looks like another level";
        if ((level - 1) % 5 == 0) {
            int tier = (level - 1) / 5;
            if (previousTier >= 0) {
                EXPECT_GT(Opaque(*p), Opaque(*GunIcon(level - 5, false))) << "level " << level << " is no bigger";
            }
            previousTier = tier;
        }
    }
    // Colours move with the tier: level 1 and level 50 are far apart.
    EXPECT_GT(glm::length(Tint(*GunIcon(1, false)) - Tint(*GunIcon(50, false))), 40.0f);
    EXPECT_NE(GunIcon(7, false)->rgba, GunIcon(7, true)->rgba);
    EXPECT_EQ(GunIcon(0, false)->rgba, GunIcon(1, false)->rgba) << "levels are clamped";
}

TEST_F(ArtTest, GiftBoxesHandPicturesAndInterfacePiecesResolve) {
    std::set<std::vector<uint8_t>> boxes;
    for (int kind = 1; kind <= 5; ++kind) {
        auto p = eng::Resources::Load<Picture>("ComResources/2DPrefabs/Box" + std::to_string(kind));
        ASSERT_TRUE(p) << kind;
        auto s = eng::Resources::Load<eng::Sprite>("ComResources/2DPrefabs/Box" + std::to_string(kind));
        ASSERT_TRUE(s) << kind;
        EXPECT_EQ(s->name, "Box" + std::to_string(kind));
        EXPECT_TRUE(boxes.insert(p->rgba).second) << "box " << kind << " looks like another kind";
    }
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
    EXPECT_EQ(eng::Resources::Load<eng::Sprite>("Art/ButtonGreen")->border, Named("ButtonGreen")->border);
    ASSERT_TRUE(eng::Resources::Load<eng::Font>("NotoSansHans-Regular"));
    EXPECT_EQ(eng::Resources::Load<eng::Font>("NotoSansHans-Regular")->name, "NotoSansHans-Regular");
}

TEST_F(ArtTest, EverySoundTypeHasAnAudibleClipAndTheMusicLoops) {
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
        for (float v : s->samples) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.25f) << name << " is too quiet";
    }
    for (const char* music : {"BGM", "BattleBGM", "BattleBGM2"}) {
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
    o.windowWidth = 360;
    o.windowHeight = 640;
    o.audio = false;
    auto b = eng::sdl::CreateDesktopBackend(o);
    ASSERT_TRUE(b);
    auto* desktop = static_cast<eng::sdl::DesktopBackend*>(b.get());
    engine.SetBackend(std::move(b));
    std::vector<std::shared_ptr<Picture>> pics;
    for (int level = 1; level <= kLevels; ++level) pics.push_back(GunIcon(level, level % 2 == 0));
    for (int kind = 1; kind <= 5; ++kind) pics.push_back(GiftBox(kind));
    for (const auto& n : NamedPictures()) pics.push_back(Named(n));
    constexpr int cell = 80, cols = 9;
    desktop->AddDrawer(0, [&](eng::sdl::Renderer& r, eng::Engine&) {
        for (size_t i = 0; i < pics.size(); ++i) {
            eng::sdl::ImageDraw d;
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
        int lit = 0;
        for (int yy = y; yy < y + cell; ++yy)
            for (int xx = x; xx < x + cell; ++xx) lit += img.at(xx, yy)[0] + img.at(xx, yy)[1] + img.at(xx, yy)[2] > 60;
        EXPECT_GT(lit, cell * cell / 30) << "picture " << i << " is missing on screen";
    }
}

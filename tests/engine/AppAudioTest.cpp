// Application services and sound.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/Audio.h"
#include "engine/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

using namespace eng;
namespace fs = std::filesystem;

// ---- application ----

TEST(ApplicationLanguage, OnlySimplifiedChineseLocalesGiveChineseSimplified) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // A script tag outranks the region: zh_Hans_HK is Simplified although plain zh_HK is
    // Traditional. Without a tag the region decides, and a bare zh names neither, so it falls back
    // to English like zhx, which merely starts with the same letters.
    const Case cases[] = {
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_SG", "ChineseSimplified"},
        {"zh-Hans", "ChineseSimplified"},
        {"zh_Hans_HK", "ChineseSimplified"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh_HK", "ChineseTraditional"},
        {"zh-Hant-TW", "ChineseTraditional"},
        {"zh_MO", "ChineseTraditional"},
        {"zh", "English"},
        {"en_US.UTF-8", "English"},
        {"C", "English"},
        {"", "English"},
        {"zu_ZA", "English"},
        {"zhx", "English"},
    };
    for (const auto& c : cases) EXPECT_EQ(Application::LanguageOfLocale(c.locale), c.language) << c.locale;
}

TEST(ApplicationLanguage, ReadsTheEnvironmentUnlessSetAndResetsWithTheEngine) {
    // Copied into a string before the first setenv, because the pointer from getenv may stop being
    // valid once the environment changes.
    std::string saved = std::getenv("LANGUAGE") ? std::getenv("LANGUAGE") : "";
    {
        Engine engine;
        ::setenv("LANGUAGE", "zh_CN:en_US", 1);
        // LANGUAGE holds a colon-separated preference list, and its first entry, zh_CN, decides
        // the answer here.
        EXPECT_EQ(Application::systemLanguage(), "ChineseSimplified");
        Application::SetSystemLanguage("English");
        EXPECT_EQ(Application::systemLanguage(), "English");
    }
    // The first engine has ended with its block. LANGUAGE still says zh_CN, so an answer of
    // English here would mean that the override had outlived its engine.
    Engine engine;
    EXPECT_EQ(Application::systemLanguage(), "ChineseSimplified");
    if (saved.empty())
        ::unsetenv("LANGUAGE");
    else
        ::setenv("LANGUAGE", saved.c_str(), 1);
}

namespace {
struct AppFixture : ::testing::Test {
    // The process id keeps test processes running at the same time out of one another's folder.
    std::string dir = (fs::temp_directory_path() / ("fen_app_" + std::to_string(::getpid()))).string();
    // Built with the fixture, so an engine already exists when SetUp sets the data path.
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    void SetUp() override {
        fs::remove_all(dir);
        Application::SetPersistentDataPath(dir + "/data");
    }
    // Simulates a new run of the program. The old engine is dropped first because a plain
    // assignment would build the new one while the old one was still alive, and the old teardown
    // would then run after the new setup.
    void Restart() {
        engine.reset();
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        // The engine goes before its folder, so nothing it does while shutting down can leave
        // files behind after the removal.
        engine.reset();
        fs::remove_all(dir);
    }
};
}  // namespace

TEST_F(AppFixture, DataPathIsCreatedAndTheDeviceIdStaysWithIt) {
    EXPECT_EQ(Application::persistentDataPath(), dir + "/data");
    EXPECT_TRUE(files::IsDirectory(dir + "/data"));
    std::string id = Application::deviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    // A second call must return the same id rather than generate another.
    EXPECT_EQ(Application::deviceUniqueIdentifier(), id);
    // A new run with the same folder keeps it; another folder gets another.
    Restart();
    Application::SetPersistentDataPath(dir + "/data");
    EXPECT_EQ(Application::deviceUniqueIdentifier(), id);
    Application::SetPersistentDataPath(dir + "/other");
    // The id belongs to the folder, not to the engine: changing the path within one run is enough
    // to get a different one.
    EXPECT_NE(Application::deviceUniqueIdentifier(), id);
    // A damaged id file is replaced, not used.
    Application::SetPersistentDataPath(dir + "/data");
    // Nine characters instead of 32, and not an id. An assertion, since without the damaged file
    // the checks below would prove nothing.
    ASSERT_TRUE(files::WriteAll(dir + "/data/device-id", "../../etc"));
    Restart();
    Application::SetPersistentDataPath(dir + "/data");
    std::string fresh = Application::deviceUniqueIdentifier();
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_NE(fresh, "../../etc");
}

TEST_F(AppFixture, DataPathFollowsTheEnvironmentWhenNotSet) {
    // SetUp has set an explicit path, which would hide the environment variables tested here.
    Restart();  // overrides cleared
    ::setenv("FEN_DATA_DIR", (dir + "/env").c_str(), 1);
    // FEN_DATA_DIR is taken as it stands, while XDG_DATA_HOME below gets an application folder
    // appended. No restart lies between the two checks, so the path must follow the environment
    // from call to call.
    EXPECT_EQ(Application::persistentDataPath(), dir + "/env");
    ::unsetenv("FEN_DATA_DIR");
    std::string savedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    ::setenv("XDG_DATA_HOME", (dir + "/xdg").c_str(), 1);
    EXPECT_EQ(Application::persistentDataPath(), dir + "/xdg/fenrally");
    if (savedXdg.empty())
        ::unsetenv("XDG_DATA_HOME");
    else
        ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
}

TEST_F(AppFixture, LinksAreLoggedHeadlessAndUnsafeOnesRefused) {
    LogCapture log;
    Application::OpenURL("https://store.example/store/apps/details?id=com.brasswick.fenrally");
    EXPECT_TRUE(log.Contains("OpenURL https://store.example/store/apps/details?id=com.brasswick.fenrally"));
    // The accepted link left a matching line, which would make the checks in the loop fail.
    log.Clear();
    for (const char* bad : {"file:///etc/passwd", "--help", "javascript:alert(1)", "https://a\nb"}) {
        Application::OpenURL(bad);
        // Matches the prefix with its trailing space, so a message about a refusal must not
        // contain that exact text.
        EXPECT_FALSE(log.Contains("OpenURL ")) << bad;
    }
    std::vector<std::string> opened;
    // The lambda holds the vector by reference, so it must not be called after this test body
    // returns.
    Application::SetOpenURLHandler([&](const std::string& u) { opened.push_back(u); });
    Application::OpenURL("https://x.example/");
    EXPECT_EQ(opened, std::vector<std::string>{"https://x.example/"});
}

TEST_F(AppFixture, DefaultsQuitAndReset) {
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ViaLocalArea);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    EXPECT_EQ(Application::version(), "1.0.0");
    EXPECT_EQ(Application::platform(), "Desktop");
    Application::Quit();
    // Quitting is checked after a frame has run, not directly after the call.
    engine->StepFrames(1);
    EXPECT_TRUE(engine->hasQuit());
    Restart();
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ViaLocalArea);
}

// ---- audio ----

namespace {
struct AudioFixture : ::testing::Test {
    // Declared first because members are initialised in order, and the GameObject made for source
    // below needs a running engine.
    Engine engine;  // 1/60 s frames
    std::shared_ptr<AudioClip> oneSecond = std::make_shared<AudioClip>("Click", 1.0f);
    std::shared_ptr<AudioClip> short_ = std::make_shared<AudioClip>("Drop", 0.25f);
    // A plain pointer to a component that belongs to its GameObject; the fixture does not delete
    // it.
    AudioSource* source = GameObject::Create("Audio")->AddComponent<AudioSource>();
};
}  // namespace

TEST_F(AudioFixture, ANonLoopingClipStopsAtItsEndByRealTime) {
    source->clip = oneSecond;
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    engine.timeScale = 0;  // sound goes on while the game is paused
    // 30 frames of 1/60 s are 0.5 s, half of the clip.
    engine.StepFrames(30);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-4);
    // 61 frames in total are about 1.017 s. The extra frame puts the end clearly behind, where
    // exactly 60 could fall on either side through rounding.
    engine.StepFrames(31);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioFixture, PlayRestartsFromZeroAndLoopsWrap) {
    source->clip = oneSecond;
    source->set_loop(true);
    source->Play();
    // 90 frames are 1.5 s, so the one-second clip has wrapped once and stands at 0.5.
    engine.StepFrames(90);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-3);
    source->Play();
    EXPECT_EQ(source->time(), 0.0f);
    source->set_pitch(2.0f);
    // 15 frames are 0.25 s of real time, which at double pitch moves 0.5 s through the clip.
    engine.StepFrames(15);
    EXPECT_NEAR(source->time(), 0.5f, 1e-3);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, OneShotsOverlapAndOutliveARestart) {
    source->clip = oneSecond;
    source->Play();
    source->PlayOneShot(short_, 0.5f);
    source->PlayOneShot(short_);
    // The cast is unchecked and relies on the engine under test using the null device, whose
    // voices can be counted.
    auto& dev = static_cast<NullAudioDevice&>(Audio::device());
    EXPECT_EQ(dev.voiceCount(), 3u);
    source->Play();  // cuts the clip, not the one-shots
    EXPECT_EQ(dev.voiceCount(), 3u);
    // 20 frames are about 0.33 s: both 0.25 s one-shots have ended and only the one-second clip is
    // left.
    engine.StepFrames(20);
    EXPECT_EQ(dev.voiceCount(), 1u);
    source->clip = nullptr;
    source->Stop();
    source->PlayOneShot(short_);
    EXPECT_TRUE(source->isPlaying());  // a one-shot counts as playing
    // Stop ends one-shots too, unlike Play, even with no clip assigned.
    source->Stop();
    EXPECT_EQ(dev.voiceCount(), 0u);
}

TEST_F(AudioFixture, MuteKeepsPlayingAndSwitchingOffStops) {
    source->clip = oneSecond;
    source->set_volume(3.0f);
    // Volume is clamped, so 3 is stored as 1.
    EXPECT_EQ(source->volume(), 1.0f);
    source->set_mute(true);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    LogCapture log;
    source->Play();  // refused while off
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log.Contains("disabled audio source"));
    source->playOnAwake = true;
    source->gameObject()->SetActive(true);  // plays on enable
    EXPECT_TRUE(source->isPlaying());
    Object::Destroy(source->gameObject());
    // Lets the destroy take effect; a voice still counted afterwards would have outlived its
    // source.
    engine.StepFrames(1);
    EXPECT_EQ(static_cast<NullAudioDevice&>(Audio::device()).voiceCount(), 0u);
}

TEST(AudioClipData, ClipsMadeFromSamplesKnowTheirLength) {
    // 22050 samples at 44100 per second last 0.5 s.
    auto c = AudioClip::FromSamples("tone", std::vector<float>(22050, 0.0f), 44100);
    EXPECT_FLOAT_EQ(c->length, 0.5f);
    EXPECT_EQ(c->name, "tone");
}

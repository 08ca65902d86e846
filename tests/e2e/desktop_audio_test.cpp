// Sound output through the mixer, on SDL's silent "dummy" device so no sound card is needed.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/backends/sdl/SdlAudio.h"
#include "engine/core/Log.h"

using namespace eng::sdl;

namespace {

std::shared_ptr<PcmData> Tone(double seconds, double hz = 440) {
    auto p = std::make_shared<PcmData>();
    p->sampleRate = 22050;
    p->samples.resize(static_cast<size_t>(seconds * p->sampleRate));
    for (size_t i = 0; i < p->samples.size(); ++i)
        p->samples[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * i / p->sampleRate));
    return p;
}

void WaitMs(int ms) { SDL_Delay(static_cast<Uint32>(ms)); }

struct AudioTest : ::testing::Test {
    // Set before the test body builds its SdlAudio, because SDL reads the variable when audio
    // starts.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

}  // namespace

TEST_F(AudioTest, OneShotsEndLoopsKeepPlayingAndStopEndsAVoice) {
    SdlAudio audio;
    if (audio.silent()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    int shot = audio.Play(Tone(0.05), 1, 1, false);
    // As long as the one-shot, so after 400 ms only the loop flag can be keeping it alive.
    int loop = audio.Play(Tone(0.05, 220), 0.5f, 1, true);
    ASSERT_NE(shot, 0);
    ASSERT_NE(loop, 0);
    EXPECT_NE(shot, loop);
    EXPECT_TRUE(audio.IsPlaying(shot));
    WaitMs(400);
    EXPECT_FALSE(audio.IsPlaying(shot)) << "a one-shot ends by itself";
    EXPECT_TRUE(audio.IsPlaying(loop));
    audio.Stop(loop);
    EXPECT_FALSE(audio.IsPlaying(loop));
}

TEST_F(AudioTest, AnEndedVoiceStaysEndedWhenItsChannelIsReused) {
    SdlAudio audio;
    if (audio.silent()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    auto clip = Tone(0.02);
    // The handle is kept after the clip ends, to show that it never comes to mean the later voice.
    int first = audio.Play(clip, 1, 1, false);
    WaitMs(300);
    int second = audio.Play(Tone(1.0), 1, 1, false);
    ASSERT_NE(second, 0);
    EXPECT_FALSE(audio.IsPlaying(first));
    EXPECT_TRUE(audio.IsPlaying(second));
    audio.Stop(first);  // must not cut the voice that took the channel over
    EXPECT_TRUE(audio.IsPlaying(second));
}

TEST_F(AudioTest, PitchChangesHowLongAClipPlays) {
    SdlAudio audio;
    if (audio.silent()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    auto clip = Tone(0.3);
    int slow = audio.Play(clip, 1, 0.5f, false);
    int fast = audio.Play(clip, 1, 2.0f, false);
    // Lies between the two playing times, with room on both sides for a slow machine.
    WaitMs(350);
    EXPECT_FALSE(audio.IsPlaying(fast)) << "at double speed the clip lasts 0.15 s";
    EXPECT_TRUE(audio.IsPlaying(slow)) << "at half speed it lasts 0.6 s";
}

TEST_F(AudioTest, AClipFreedWhilePlayingIsCutAndCollected) {
    SdlAudio audio;
    if (audio.silent()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    auto clip = Tone(2.0);
    // Looped, so it cannot end by itself. The reset then drops the test's own reference before
    // Collect looks for clips nobody else holds.
    int v = audio.Play(clip, 1, 1, true);
    clip.reset();
    audio.Collect();
    EXPECT_FALSE(audio.IsPlaying(v));
}

// A plain TEST, since the fixture would select the dummy driver.
TEST(AudioSilent, WithoutADeviceEverythingIsAcceptedAndNothingPlays) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Created before the audio object, so messages from its construction are caught too.
    eng::LogCapture log;
    SdlAudio audio;
    EXPECT_TRUE(audio.silent());
    // Zero means no voice, and the calls below must accept it.
    EXPECT_EQ(audio.Play(Tone(0.1), 1, 1, false), 0);
    audio.Stop(0);
    audio.SetVolume(0, 0.5f);
    EXPECT_FALSE(audio.IsPlaying(0));
    // One message in all, not one for each call.
    EXPECT_EQ(log.Count("silent"), 1u);
    unsetenv("SDL_AUDIODRIVER");
}

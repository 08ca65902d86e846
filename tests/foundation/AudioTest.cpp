// The sound service: pooled one-shots, callers' own sources, the music source, and the
// mutes and volumes kept in the save record.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "foundation/ComAudio.h"
#include "foundation/CompoundInterfaceObjectPool.h"
#include "foundation/SaveDataCom.h"

using eng::AudioSource;
using eng::GameObject;
using eng::Handle;

namespace {

// Counts how often the loader is asked for the clip "Fail". It sits at file scope because the
// loader lambda captures nothing.
int g_failLoads = 0;

// The engine is a member, so it is built before SetUp and outlives TearDown. audio is a plain
// pointer to a component owned by its game object.
struct AudioTest : ::testing::Test {
    eng::Engine engine;
    ComAudio* audio = nullptr;
    void SetUp() override {
        // Drops clips cached by earlier tests, so that loads reach the loader registered below and
        // the count starts from zero.
        eng::Resources::ClearCache();
        g_failLoads = 0;
        eng::Resources::RegisterPrefix<eng::AudioClip>(
            "ComResources/Audio/", [](const std::string& name) -> std::shared_ptr<eng::AudioClip> {
                if (name == "Fail") {  // a clip the content lacks
                    ++g_failLoads;
                    return nullptr;
                }
                // The loader gets the name without its prefix. Any name containing "BGM",
                // BattleBGM included, yields a 60 second clip; the rest last half a second.
                return std::make_shared<eng::AudioClip>(name, name.find("BGM") != std::string::npos ? 60.0f : 0.5f);
            });
        SaveDataCom record = SaveDataCom::GetDefaultSaveData();
        // The two volumes differ so that a test can tell which setting a source took.
        record.EffectVolume = 0.8f;
        record.BgmVolume = 0.6f;
        record.MuteBgm = false;
        record.MuteEffect = false;
        // Installed before the service is created, so the service never runs against another
        // record.
        SaveDataCom::SetInstance(record);
        audio = GameObject::Create("Audio")->AddComponent<ComAudio>();
    }
    void TearDown() override { SaveDataCom::ResetInstanceForTests(); }
    // Steps whole frames at 60 to the second. Adding 0.5 rounds to the nearest frame, so 10.1
    // gives 606 even if the float product lands just below it.
    void Seconds(float s) { engine.StepFrames(static_cast<int>(s * 60.0f + 0.5f)); }
    // Counts every source pooled under the key, whether in use or switched off. It uses find, so
    // asking about an unused key adds no entry and gives 0.
    size_t Pooled(const std::string& key) {
        auto* pool = CompoundInterface::ObjectPool::Instance();
        auto it = pool->cache.find(key);
        return it == pool->cache.end() ? 0 : it->second.size();
    }
};

}  // namespace

TEST_F(AudioTest, EveryMemberNamesItsClip) {
    EXPECT_EQ(AudioTypeName(AudioType::Click), "Click");
    EXPECT_EQ(AudioTypeName(AudioType::BGM), "BGM");
    EXPECT_EQ(AudioTypeName(AudioType::ZombieRoarw1), "ZombieRoarw1");
    EXPECT_EQ(AudioTypeName(AudioType::PetWhistle), "PetWhistle");
    // Ties the count to the last member: adding one after PetWhistle means changing this line. The
    // value just past the end has an empty name.
    EXPECT_EQ(static_cast<int>(AudioType::PetWhistle), kAudioTypeCount - 1);
    EXPECT_EQ(AudioTypeName(static_cast<AudioType>(kAudioTypeCount)), "");
    EXPECT_EQ(ComAudio::instance(), audio);
}

TEST_F(AudioTest, MutedEffectsTakeNoSourceAndLeaveTheListAlone) {
    audio->MuteEffect(true);
    EXPECT_TRUE(SaveDataCom::Instance().MuteEffect);
    audio->PlaySound(AudioType::Click);
    GameObject* enemy = GameObject::Create("Enemy");
    audio->PlaySound(AudioType::ZombieHit, enemy->AddComponent<AudioSource>());
    // Neither form leaves a trace while muted: the pool makes no source, and the caller's source
    // is not listed.
    EXPECT_EQ(Pooled("Click"), 0u);
    EXPECT_TRUE(audio->effects.empty());
}

TEST_F(AudioTest, OneShotsUsePooledSourcesFreedAfterTenSeconds) {
    audio->PlaySound(AudioType::Click);
    Handle<AudioSource> first = audio->m_source;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_FLOAT_EQ(first->volume(), 0.8f);
    EXPECT_EQ(first->clip->name, "Click");
    EXPECT_TRUE(first->gameObject()->IsChildOf(audio->gameObject()));
    Seconds(1);
    audio->PlaySound(AudioType::Click);
    Handle<AudioSource> second = audio->m_source;
    // The first click ended after half a second, but its source stays reserved for the full ten,
    // so the second click needs another.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(Pooled("Click"), 2u);

    Seconds(10.1f);  // both have had their 10 seconds
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_FALSE(second->gameObject()->activeSelf());
    audio->PlaySound(AudioType::Click);
    // Both sources are free by now, and the one made first is handed out again.
    EXPECT_EQ(audio->m_source.get(), first.get());
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_EQ(Pooled("Click"), 2u);
    EXPECT_EQ(audio->effects.size(), 2u);  // a reused source is not listed twice

    audio->PlaySound(AudioType::Compose, 1.0f);  // the two-argument form leaves m_source
    EXPECT_EQ(audio->m_source.get(), first.get());
    EXPECT_EQ(audio->m_AudioType, AudioType::Click);
}

TEST_F(AudioTest, MuteAndVolumeReachEveryLiveSourceAndDeadOnesLeaveTheList) {
    GameObject* enemy = GameObject::Create("Enemy");
    auto* own = enemy->AddComponent<AudioSource>();
    audio->PlaySound(AudioType::ZombieHit, own);
    audio->PlaySound(AudioType::ZombieDie, own);
    audio->PlaySound(AudioType::Click);
    // Two entries for three sounds: the enemy's source is listed once though it played twice, and
    // the click's pooled source is the other.
    EXPECT_EQ(audio->effects.size(), 2u);
    EXPECT_TRUE(own->isPlaying());

    audio->MuteEffect(true);
    for (auto& h : audio->effects) EXPECT_FLOAT_EQ(h->volume(), 0.0f);
    audio->ChangeEffectVolume(0.3f);  // stored, but the sources stay silent while muted
    EXPECT_FLOAT_EQ(SaveDataCom::Instance().EffectVolume, 0.3f);
    EXPECT_FLOAT_EQ(own->volume(), 0.0f);
    audio->MuteEffect(false);
    EXPECT_FLOAT_EQ(own->volume(), 0.3f);

    eng::Object::Destroy(enemy);
    // The destruction has to complete before the list is walked, hence one frame.
    engine.StepFrames(1);
    audio->MuteEffect(true);  // walks the list past the dead source
    EXPECT_EQ(audio->effects.size(), 1u);
    // The typed null selects the overload that takes a caller's source.
    audio->PlaySound(AudioType::Click, static_cast<AudioSource*>(nullptr));
}

TEST_F(AudioTest, ACallersSourcePlaysOneSoundAtATime) {
    auto* own = GameObject::Create("Enemy")->AddComponent<AudioSource>();
    // The cast to a reference throws if another device is in use, so the test fails at once
    // instead of counting the wrong voices.
    auto& device = dynamic_cast<eng::NullAudioDevice&>(eng::Audio::device());
    const size_t before = device.voiceCount();
    audio->PlaySound(AudioType::ZombieHit, own);
    // Stops inside the half-second hit, so a layered second sound would show up as two extra
    // voices.
    Seconds(0.2f);
    audio->PlaySound(AudioType::ZombieDie, own);
    EXPECT_EQ(own->clip->name, "ZombieDie") << "the source's clip becomes the sound's";
    EXPECT_LT(own->time(), 0.05f) << "played from its start";
    EXPECT_EQ(device.voiceCount(), before + 1) << "the hit was cut, not layered under the death";
    EXPECT_FLOAT_EQ(own->volume(), 0.8f);

    audio->PlaySound(AudioType::Fail, own);  // no clip: the source falls silent
    // No frame has passed since ZombieDie started, so the silence comes from this call and not
    // from the clip running out.
    EXPECT_FALSE(own->isPlaying());
}

TEST_F(AudioTest, SourcesOfAPoolThatWentWithItsSceneAreNotKept) {
    audio->ChangeBgm(AudioType::BGM, true);
    Handle<AudioSource> music = audio->bgm;
    audio->PlaySound(AudioType::Click);
    Handle<AudioSource> finished = audio->m_source;
    Seconds(1);  // the click is over; its pool would switch it off after 10 s
    // Started just before the pool goes, so that one source is finished and another still sounding
    // at that moment.
    audio->PlaySound(AudioType::Sell);
    Handle<AudioSource> playing = audio->m_source;
    // A scene change takes the pool and its timers; the service stays.
    eng::Object::Destroy(CompoundInterface::ObjectPool::Instance()->gameObject());
    // Lets the destruction complete, so the next click cannot come from the old pool.
    engine.StepFrames(1);
    audio->PlaySound(AudioType::Click);  // from the next scene's pool
    engine.StepFrames(1);
    EXPECT_FALSE(finished) << "a finished source of the old pool is left for good";
    EXPECT_TRUE(playing) << "a sound still playing is not cut";
    EXPECT_TRUE(music) << "the music source carries over";
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NE(audio->m_source.get(), finished.get());
}

TEST_F(AudioTest, EveryCallIsLoggedWithWhetherItSounded) {
    // The call log is static and may already hold entries, so the test looks only at those added
    // from here on.
    const size_t start = ComAudio::Calls().size();
    audio->ChangeBgm(AudioType::BGM, true);
    audio->PlaySound(AudioType::Sell);
    audio->PlaySound(AudioType::Fail);
    audio->MuteEffect(true);
    audio->PlaySound(AudioType::Compose);
    const auto& calls = ComAudio::Calls();
    // Asserted rather than expected, because the loop below indexes up to start + 3.
    ASSERT_EQ(calls.size(), start + 4);
    struct Want {
        const char* call;
        AudioType type;
        bool played;
    };
    // played is false for two separate reasons: Fail has no clip although sound is on, and Compose
    // is asked for while effects are muted.
    const Want want[] = {{"ChangeBgm", AudioType::BGM, true},
                         {"PlaySound", AudioType::Sell, true},
                         {"PlaySound", AudioType::Fail, false},
                         {"PlaySound", AudioType::Compose, false}};
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(calls[start + i].call, want[i].call) << i;
        EXPECT_EQ(calls[start + i].type, want[i].type) << i;
        EXPECT_EQ(calls[start + i].played, want[i].played) << i;
    }
}

TEST_F(AudioTest, OneMusicSourceSwitchesClipsAndRestartsAtTheMusicVolume) {
    audio->ChangeBgm(AudioType::BattleBGM, true);
    Handle<AudioSource> music = audio->bgm;
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->loop());
    Seconds(3);
    // Shows that the first track had really advanced; otherwise the low time after the switch
    // would prove no restart.
    EXPECT_GT(music->time(), 2.5f);
    audio->ChangeBgm(AudioType::BGM, true);
    EXPECT_EQ(audio->bgm.get(), music.get());
    EXPECT_EQ(music->clip->name, "BGM");
    EXPECT_LT(music->time(), 0.1f);
    EXPECT_FLOAT_EQ(music->volume(), 0.6f);
    // Twice the length of the 60 second clip and far beyond the ten seconds of a pooled source, so
    // only a looping, unpooled source still plays.
    Seconds(120);  // the music source has no lifetime
    EXPECT_TRUE(music->gameObject()->activeSelf());
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioTest, MutingMusicKeepsTheTrackGoing) {
    audio->ChangeBgm(AudioType::BGM, true);
    Handle<AudioSource> music = audio->bgm;
    Seconds(2);
    audio->MuteBgm(true);
    EXPECT_TRUE(SaveDataCom::Instance().MuteBgm);
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    audio->ChangeBgmVolume(0.9f);  // stays silent while muted
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    // AddBGM brings the volume back up, but must respect the mute.
    audio->AddBGM();
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    Seconds(1);
    audio->MuteBgm(false);
    EXPECT_FLOAT_EQ(music->volume(), 0.9f);
    // Two seconds before the mute and one during it make about 3. A track halted by the mute would
    // stand near 2, and a restarted one near 0.
    EXPECT_GT(music->time(), 2.5f);  // not restarted

    audio->ReduceBGM();
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    // ReduceBGM silences the source only. The stored volume stays at 0.9, which is where AddBGM
    // takes it back to.
    EXPECT_FLOAT_EQ(SaveDataCom::Instance().BgmVolume, 0.9f);
    audio->AddBGM();
    EXPECT_FLOAT_EQ(music->volume(), 0.9f);

    audio->PauseBGM();
    EXPECT_FALSE(music->isPlaying());
    audio->ResumeBGM();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_LT(music->time(), 0.1f);  // from the beginning
}

TEST_F(AudioTest, WithMusicMutedNoSourceIsMadeAndUnmutingStartsNothing) {
    audio->MuteBgm(true);
    audio->ChangeBgm(AudioType::BGM, true);
    EXPECT_FALSE(audio->bgm);
    audio->MuteBgm(false);
    // A track asked for while muted is not remembered, so unmuting has nothing to start.
    EXPECT_FALSE(audio->bgm);
    // With an empty bgm handle, pausing, resuming and changing the volume must all do without a
    // source.
    audio->PauseBGM();
    audio->ResumeBGM();
    audio->ChangeBgmVolume(0.5f);  // only the setting changes
    EXPECT_FLOAT_EQ(SaveDataCom::Instance().BgmVolume, 0.5f);
    audio->ChangeBgm(AudioType::BGM, true);
    EXPECT_TRUE(audio->bgm);
}

TEST_F(AudioTest, ForgettingTheMusicStopsItSoNoTwoTracksPlay) {
    audio->ChangeBgm(AudioType::BattleBGM, true);
    Handle<AudioSource> battle = audio->bgm;
    audio->ForgetBgm();
    EXPECT_FALSE(audio->bgm);
    // The old source still exists after being forgotten, so the handle can be read; it has been
    // stopped, not just let go.
    EXPECT_FALSE(battle->isPlaying());
    audio->ChangeBgm(AudioType::BGM, true);
    EXPECT_NE(audio->bgm.get(), battle.get());

    // The one-argument form takes a fresh source every time.
    AudioSource* before = audio->bgm.get();
    audio->ChangeBgm(AudioType::BGM);
    EXPECT_NE(audio->bgm.get(), before);
}

TEST_F(AudioTest, AMissingClipPlaysNothingAndIsLookedUpOnce) {
    eng::LogCapture log;
    audio->PlaySound(AudioType::Fail);
    audio->PlaySound(AudioType::Fail);
    // A source is handed out even when the clip is missing; it just stays silent.
    ASSERT_TRUE(audio->m_source);
    EXPECT_FALSE(audio->m_source->isPlaying());
    // A failed lookup is stored as a null entry, and that entry prevents further lookups. The
    // count has to be checked before the next line, since operator[] would itself insert a null.
    EXPECT_EQ(audio->clipDic.count(AudioType::Fail), 1u);
    EXPECT_EQ(audio->clipDic[AudioType::Fail], nullptr);
    eng::Resources::ClearCache();  // even a fresh resource cache is not asked again
    audio->PlaySound(AudioType::Fail);
    EXPECT_EQ(g_failLoads, 1);
    // Three plays, but one message, because the failed lookup happens once.
    EXPECT_EQ(log.Count("ComAudio: no clip ComResources/Audio/Fail"), 1u);
}

TEST_F(AudioTest, AudioPlayRepeatsInGameTimeUntilStopped) {
    audio->AudioPlay(AudioType::Rotate, true, 2.0f);
    EXPECT_EQ(Pooled("Rotate"), 1u);
    // 123 frames, just past the repeat due at 2 seconds. Earlier sources are still within their
    // ten seconds, so each repeat adds one to the pool.
    Seconds(2.05f);
    EXPECT_EQ(Pooled("Rotate"), 2u);
    eng::Time::set_timeScale(0);
    // With the time scale at 0 frames go by but game time does not, so the repeat due at 4 seconds
    // waits until the scale is back at 1.
    Seconds(5);
    EXPECT_EQ(Pooled("Rotate"), 2u);
    eng::Time::set_timeScale(1);
    Seconds(2);
    EXPECT_EQ(Pooled("Rotate"), 3u);
    audio->StopMusicPlay();
    // Long enough for two more repeats, had the stop not ended them.
    Seconds(4.5f);
    EXPECT_EQ(Pooled("Rotate"), 3u);

    audio->AudioPlay(AudioType::Rotate, false, 2.0f);  // once, no repetition
    Seconds(8);
    audio->AudioPlay(AudioType::Rotate, true, 0.0f);  // no per-frame repetition
    Seconds(1);
}

TEST_F(AudioTest, TheNewestServiceIsTheInstanceAndADestroyedOneIsNone) {
    auto* second = GameObject::Create("Audio2")->AddComponent<ComAudio>();
    EXPECT_EQ(ComAudio::instance(), second);
    eng::Object::Destroy(second->gameObject());
    engine.StepFrames(1);
    // The first service is still alive, but the instance does not fall back to it.
    EXPECT_EQ(ComAudio::instance(), nullptr);
}

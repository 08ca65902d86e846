#pragma once
// The sound service: one-shot effects on pooled sound sources, effects on a caller's
// own source (enemies, the pet), and one music source that switches clips. The mutes
// and volumes live in the save record (SaveDataCom) and are applied here.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Single.h"
#include "foundation/AudioType.h"

namespace eng {
class Transform;
}
namespace CompoundInterface {
class ObjectPool;
}

class ComAudio : public eng::Component {
public:
    // The most recently created service; null once it is destroyed.
    static ComAudio* instance() { return eng::Single<ComAudio>::Get(); }

    // Template paths of a one-shot source and of the music source. The service
    // registers a plain source object under each path the content left empty.
    static constexpr const char* kEffectClipPath = "ComResources/Sound/EffectClip";
    static constexpr const char* kBgmClipPath = "ComResources/Sound/BgmClip";

    std::map<AudioType, std::shared_ptr<eng::AudioClip>> clipDic;  // clips looked up so far
    std::string effectClip;                   // template of a one-shot source
    std::string bgmClip;                      // template of the music source
    eng::Handle<eng::AudioSource> bgm;        // the current music source
    std::vector<eng::Handle<eng::AudioSource>> effects;  // sources effects were played on
    AudioType m_AudioType = AudioType::Click;  // last pooled one-shot
    eng::Handle<eng::AudioSource> m_source;
    eng::RoutineHandle AudioTween;  // the repetition timer of AudioPlay
    float AudioPlayTime = 0;

    // One-shot on a pooled source that the pool switches off after 10 s. The extra
    // arguments the game passes are not used.
    void PlaySound(AudioType type);
    void PlaySound(AudioType type, eng::Transform* unused, int unusedIndex = 0);
    // On the caller's own source, so the sound comes from where the caller is: the
    // source takes the sound's clip and plays it, cutting what it was playing.
    void PlaySound(AudioType type, eng::AudioSource* source);
    // As PlaySound(type), without remembering the source.
    void PlaySound(AudioType type, float speed);

    // Music: reuses the current music source or takes one from the pool, switches the
    // clip and plays from the start. Nothing while music is muted.
    void ChangeBgm(AudioType type, bool loop);
    // Takes a fresh music source from the pool every time.
    void ChangeBgm(AudioType type);
    // Stops the current music source and forgets it, so the next ChangeBgm takes a new
    // one (the merge scene's start and every battle do this).
    void ForgetBgm();

    void MuteBgm(bool mute);
    void MuteEffect(bool mute);
    void PauseBGM();   // stops the music
    void ResumeBGM();  // plays it again from the beginning
    void ChangeBgmVolume(float vol);
    void ChangeEffectVolume(float vol);
    void ReduceBGM();  // music silent for a moment (the volume setting is kept)
    void AddBGM();     // music back at its volume

    // Plays the sound now and, when looping, again every `Time` seconds of game time
    // until StopMusicPlay.
    void AudioPlay(AudioType audioType, bool IsLoop, float Time);
    void StopMusicPlay();

    // What the service was asked to play since the engine started (the latest few
    // thousand calls): one entry a call
    // ("PlaySound", "ChangeBgm"), with whether a sound started (false when muted, or
    // with no clip or source). The driver's `sounds` command answers it, so a headless
    // run shows what a player would have heard.
    struct SoundCall {
        std::string call;
        AudioType type;
        bool played;
    };
    static const std::vector<SoundCall>& Calls();

    // The clip of a type, loaded on first use; a missing clip stays missing for the run.
    std::shared_ptr<eng::AudioClip> SetDic(AudioType type);

    void Awake() override;
    void OnDestroy() override;

private:
    void AddEffectSource(eng::AudioSource* source);
    void DropOrphanedSources(CompoundInterface::ObjectPool* pool);
    eng::AudioSource* TakeSource(const std::string& key, const std::string& templatePath, float lifetime);
    void PlayPooled(AudioType type, bool remember);
    eng::Routine Repeat(AudioType type, float every);
    static void Record(const char* call, AudioType type, bool played);
    eng::Handle<CompoundInterface::ObjectPool> lender_;  // the pool the sources came from
};

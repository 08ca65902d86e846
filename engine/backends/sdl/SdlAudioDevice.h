#pragma once
// The engine's audio device on the desktop: voices keep their playheads by real time as
// the silent device does (so the game reads the same state with or without a sound card),
// and the mixer follows them. Pitch is applied when a voice starts; changing it while a
// voice plays takes effect at its next start.
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/backends/sdl/SdlAudio.h"

namespace eng::sdl {

class SdlAudioDevice : public AudioDevice {
public:
    Voice Play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop) override;
    void Stop(Voice v) override;
    void SetVolume(Voice v, float volume) override;
    void SetPitch(Voice v, float pitch) override;
    void SetLoop(Voice v, bool loop) override;
    bool IsPlaying(Voice v) const override;
    double Position(Voice v) const override;
    void Update(double realDt) override;

    bool silent() const { return mixer_.silent(); }
    SdlAudio& mixer() { return mixer_; }

private:
    struct VoiceState {
        Voice id;
        std::shared_ptr<AudioClip> clip;
        double length, position = 0;
        float volume, pitch;
        bool loop;
        int mixVoice = 0;
        bool mixLoops = false;
    };
    std::shared_ptr<const PcmData> PcmOf(const std::shared_ptr<AudioClip>& clip);
    void Start(VoiceState& v);
    VoiceState* Find(Voice v);
    const VoiceState* Find(Voice v) const;

    SdlAudio mixer_;
    std::vector<VoiceState> voices_;
    Voice next_ = 1;
    struct Converted {
        std::weak_ptr<AudioClip> clip;
        std::shared_ptr<const PcmData> pcm;
    };
    std::map<const AudioClip*, Converted> pcm_;
};

}  // namespace eng::sdl

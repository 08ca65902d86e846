#pragma once
// Sound: clips, the audio source component, and the device behind them.
//
// Components hold data and talk to an AudioDevice. The default device is silent but
// keeps every voice's playhead by real time (sound does not stop at time scale 0),
// so a source reports isPlaying() until a non-looping clip has run out, headless as on
// the desktop. The desktop backend installs a device that really plays.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
    // Mono samples in [-1, 1] at `sampleRate`, for clips made in code; a device may
    // also load `name` itself.
    std::vector<float> samples;
    int sampleRate = 44100;

    AudioClip() = default;
    AudioClip(std::string n, float seconds) : name(std::move(n)), length(seconds) {}
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples,
                                                  int sampleRate);
};

// What plays sounds. Voices are numbered by the device; 0 is never a voice.
class AudioDevice {
public:
    using Voice = uint64_t;
    virtual ~AudioDevice() = default;
    virtual Voice Play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop) = 0;
    virtual void Stop(Voice v) = 0;
    virtual void SetVolume(Voice v, float volume) = 0;
    virtual void SetPitch(Voice v, float pitch) = 0;
    virtual void SetLoop(Voice v, bool loop) = 0;
    virtual bool IsPlaying(Voice v) const = 0;
    virtual double Position(Voice v) const = 0;  // seconds into the clip; 0 once stopped
    // Once a frame with the frame's real time.
    virtual void Update(double realDt) = 0;
};

// The silent device: playheads advance by real time times the pitch.
class NullAudioDevice : public AudioDevice {
public:
    Voice Play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop) override;
    void Stop(Voice v) override;
    void SetVolume(Voice v, float volume) override;
    void SetPitch(Voice v, float pitch) override;
    void SetLoop(Voice v, bool loop) override;
    bool IsPlaying(Voice v) const override;
    double Position(Voice v) const override;
    void Update(double realDt) override;
    size_t voiceCount() const { return voices_.size(); }

private:
    struct VoiceState {
        Voice id;
        double length, position = 0;
        float volume, pitch;
        bool loop;
    };
    VoiceState* Find(Voice v);
    const VoiceState* Find(Voice v) const;
    std::vector<VoiceState> voices_;
    Voice next_ = 1;
};

class Audio {
public:
    // The engine's device (a NullAudioDevice until one is set).
    static AudioDevice& device();
    static void SetDevice(std::unique_ptr<AudioDevice> device);
    // The frame hook (installed in engine/Modules.cpp).
    static void Tick();
};

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool playOnAwake = false;  // plays whenever the source becomes enabled

    float volume() const { return volume_; }
    void set_volume(float v);  // clamped to [0, 1]
    float pitch() const { return pitch_; }
    void set_pitch(float p);
    bool loop() const { return loop_; }
    void set_loop(bool on);
    // A muted source keeps playing, silently.
    bool mute() const { return mute_; }
    void set_mute(bool on);

    // Restarts `clip` from 0, cutting what the source played before (one-shots go on).
    void Play();
    // Plays over whatever the source plays, at volume * volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    // Stops the clip and every one-shot.
    void Stop();
    // The clip or a one-shot is still sounding.
    bool isPlaying() const;
    // Playhead of the clip in seconds (0 when it is not playing).
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float EffectiveVolume(float scale = 1.0f) const { return mute_ ? 0.0f : volume_ * scale; }
    void PruneOneShots() const;
    float volume_ = 1, pitch_ = 1;
    bool loop_ = false, mute_ = false;
    AudioDevice::Voice main_ = 0;
    struct OneShot {
        AudioDevice::Voice voice;
        float scale;
    };
    mutable std::vector<OneShot> oneShots_;
};

}  // namespace eng

/*
 * Keeps the engine's one audio device and lets audio sources play through it. A source stores its
 * own settings plus the voice numbers the device handed out: one for its clip and a list for its
 * one-shots. Setters save the value first and then pass it on to live voices, so settings made
 * with nothing playing apply at the next Play. The silent device only moves playheads, driven by
 * Tick once a frame, and drops a voice when its clip has run out.
 */
#include "engine/audio/Audio.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

struct AudioService : EngineService {
    // Starts out silent, so device() has something to dereference before a backend installs its
    // own.
    std::unique_ptr<AudioDevice> device = std::make_unique<NullAudioDevice>();
};
AudioService& Service() { return Engine::Get().Service<AudioService>(); }

}  // namespace

// A rate of 0 or less becomes 44100, which also keeps the division valid: 22050 samples then last
// 0.5 s. The length is taken before the samples are moved away.
std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples,
                                                  int sampleRate) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->sampleRate = sampleRate > 0 ? sampleRate : 44100;
    c->length = static_cast<float>(static_cast<double>(samples.size()) / c->sampleRate);
    c->samples = std::move(samples);
    return c;
}

// ---- null device ----

NullAudioDevice::VoiceState* NullAudioDevice::Find(Voice v) {
    for (auto& s : voices_)
        if (s.id == v) return &s;
    return nullptr;
}
const NullAudioDevice::VoiceState* NullAudioDevice::Find(Voice v) const {
    for (auto& s : voices_)
        if (s.id == v) return &s;
    return nullptr;
}

AudioDevice::Voice NullAudioDevice::Play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch,
                                         bool loop) {
    if (!clip) return 0;
    Voice id = next_++;
    // A negative clip length counts as 0, so without looping that voice ends at the next Update.
    voices_.push_back({id, std::max(0.0, static_cast<double>(clip->length)), 0, volume, pitch, loop});
    return id;
}

void NullAudioDevice::Stop(Voice v) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](auto& s) { return s.id == v; }),
                  voices_.end());
}
void NullAudioDevice::SetVolume(Voice v, float volume) {
    if (auto s = Find(v)) s->volume = volume;
}
void NullAudioDevice::SetPitch(Voice v, float pitch) {
    if (auto s = Find(v)) s->pitch = pitch;
}
void NullAudioDevice::SetLoop(Voice v, bool loop) {
    if (auto s = Find(v)) s->loop = loop;
}
bool NullAudioDevice::IsPlaying(Voice v) const { return Find(v) != nullptr; }
double NullAudioDevice::Position(Voice v) const {
    auto s = Find(v);
    return s ? s->position : 0.0;
}

// With realDt 0.5 and pitch 2 a playhead moves 1.0 s; in a looping clip of 0.8 s it wraps to 0.2.
// A negative pitch counts as 0 and holds the playhead still.
void NullAudioDevice::Update(double realDt) {
    for (auto& s : voices_) {
        s.position += realDt * std::max(0.0f, s.pitch);
        // One long frame can span several loops, hence repeated subtraction; a length of 0 would
        // never leave the loop.
        if (s.loop && s.length > 0) {
            while (s.position >= s.length) s.position -= s.length;
        }
    }
    // A looping clip of no length never ends; any other clip ends at its length.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](auto& s) { return !s.loop && s.position >= s.length; }),
                  voices_.end());
}

// ---- device access ----

AudioDevice& Audio::device() { return *Service().device; }

void Audio::SetDevice(std::unique_ptr<AudioDevice> device) {
    // A null device puts the silent one back, so the pointer is never left empty.
    Service().device = device ? std::move(device) : std::make_unique<NullAudioDevice>();
}

void Audio::Tick() {
    Engine* e = Engine::TryGet();
    if (!e) return;
    Service().device->Update(e->unscaledDelta);
}

// ---- source ----

void AudioSource::set_volume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    if (!Engine::TryGet()) return;
    auto& d = Audio::device();
    if (main_) d.SetVolume(main_, EffectiveVolume());
    // Each one-shot keeps its own scale: volume 0.5 with scale 0.4 sounds at 0.2.
    for (auto& o : oneShots_) d.SetVolume(o.voice, EffectiveVolume(o.scale));
}

void AudioSource::set_pitch(float p) {
    pitch_ = p;
    if (main_ && Engine::TryGet()) Audio::device().SetPitch(main_, p);
}

void AudioSource::set_loop(bool on) {
    loop_ = on;
    if (main_ && Engine::TryGet()) Audio::device().SetLoop(main_, on);
}

void AudioSource::set_mute(bool on) {
    mute_ = on;
    // Sends the effective volume to every live voice again. volume_ itself is untouched by muting,
    // so unmuting brings the old level back.
    set_volume(volume_);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("cannot play a disabled audio source on \"" +
                     (gameObject() ? gameObject()->Path() : "?") + "\"");
        return;
    }
    auto& d = Audio::device();
    if (main_) d.Stop(main_);
    // Cleared before the clip check, so a source without a clip does not hold on to a stopped
    // voice.
    main_ = 0;
    if (!clip) return;
    main_ = d.Play(clip, EffectiveVolume(), pitch_, loop_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("cannot play a disabled audio source on \"" +
                     (gameObject() ? gameObject()->Path() : "?") + "\"");
        return;
    }
    // Drops finished voices first, so a source that fires many one-shots does not grow its list
    // without end.
    PruneOneShots();
    auto v = Audio::device().Play(oneShot, EffectiveVolume(volumeScale), pitch_, false);
    if (v) oneShots_.push_back({v, volumeScale});
}

void AudioSource::Stop() {
    if (!Engine::TryGet()) return;
    auto& d = Audio::device();
    if (main_) d.Stop(main_);
    main_ = 0;
    for (auto& o : oneShots_) d.Stop(o.voice);
    oneShots_.clear();
}

// Const because isPlaying() calls it; the list is mutable for that reason.
void AudioSource::PruneOneShots() const {
    auto& d = Audio::device();
    oneShots_.erase(
        std::remove_if(oneShots_.begin(), oneShots_.end(), [&](auto& o) { return !d.IsPlaying(o.voice); }),
        oneShots_.end());
}

bool AudioSource::isPlaying() const {
    if (!Engine::TryGet()) return false;
    auto& d = Audio::device();
    // main_ may still name a clip that has run out, so the device is asked rather than the number
    // trusted.
    if (main_ && d.IsPlaying(main_)) return true;
    PruneOneShots();
    return !oneShots_.empty();
}

float AudioSource::time() const {
    if (!main_ || !Engine::TryGet()) return 0;
    return static_cast<float>(Audio::device().Position(main_));
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace eng

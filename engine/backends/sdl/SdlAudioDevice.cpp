/*
 * Keeps a list of voices whose playheads advance in Update, and starts or stops mixer voices to
 * match. Play and Start turn the clip's float samples into shared 16-bit data through PcmOf and
 * hand it to the mixer. Whether a voice is playing, and where, is answered from the list alone, so
 * a voice the mixer could not start still runs its full length.
 */
#include "engine/backends/sdl/SdlAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace eng::sdl {

std::shared_ptr<const PcmData> SdlAudioDevice::PcmOf(const std::shared_ptr<AudioClip>& clip) {
    if (clip->samples.empty()) return nullptr;  // a clip known by name only plays silently
    // Entries are keyed by address, so the weak reference must confirm it is the same clip;
    // otherwise the entry is refilled below.
    auto& c = pcm_[clip.get()];
    if (c.pcm && c.clip.lock() == clip) return c.pcm;
    auto pcm = std::make_shared<PcmData>();
    pcm->sampleRate = clip->sampleRate;
    pcm->channels = 1;
    pcm->samples.resize(clip->samples.size());
    for (size_t i = 0; i < clip->samples.size(); ++i)
        pcm->samples[i] = static_cast<int16_t>(std::lround(std::clamp(clip->samples[i], -1.0f, 1.0f) * 32767));
    c.clip = clip;
    c.pcm = pcm;
    return pcm;
}

// Also restarts a voice: the old mixer voice is stopped first, and mixLoops records the loop
// setting this pass was started with, for Update to compare.
void SdlAudioDevice::Start(VoiceState& v) {
    mixer_.Stop(v.mixVoice);
    v.mixVoice = 0;
    if (auto pcm = PcmOf(v.clip)) v.mixVoice = mixer_.Play(pcm, v.volume, v.pitch, v.loop);
    v.mixLoops = v.loop;
}

AudioDevice::Voice SdlAudioDevice::Play(const std::shared_ptr<AudioClip>& clip, float volume, float pitch, bool loop) {
    if (!clip) return 0;
    VoiceState v{next_++, clip, std::max(0.0, static_cast<double>(clip->length)), 0, volume, pitch, loop};
    Start(v);
    voices_.push_back(v);
    return v.id;
}

void SdlAudioDevice::Stop(Voice id) {
    for (auto& v : voices_)
        if (v.id == id) mixer_.Stop(v.mixVoice);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](auto& v) { return v.id == id; }), voices_.end());
}

void SdlAudioDevice::SetVolume(Voice id, float volume) {
    if (auto v = Find(id)) {
        v->volume = volume;
        mixer_.SetVolume(v->mixVoice, volume);
    }
}

void SdlAudioDevice::SetPitch(Voice id, float pitch) {
    if (auto v = Find(id)) v->pitch = pitch;
}

void SdlAudioDevice::SetLoop(Voice id, bool loop) {
    if (auto v = Find(id)) v->loop = loop;
}

bool SdlAudioDevice::IsPlaying(Voice id) const { return Find(id) != nullptr; }

double SdlAudioDevice::Position(Voice id) const {
    auto v = Find(id);
    return v ? v->position : 0.0;
}

void SdlAudioDevice::Update(double realDt) {
    for (auto& v : voices_) {
        // The playhead follows a changed pitch at once, and a negative pitch holds it still. With
        // length 2.0, a looping voice at 1.9 that advances 0.25 wraps to 0.15.
        v.position += realDt * std::max(0.0f, v.pitch);
        if (v.length <= 0) continue;
        if (v.position >= v.length) {
            if (v.loop) {
                while (v.position >= v.length) v.position -= v.length;
                // Looping switched on after the start: the mixer played its one pass.
                if (!v.mixLoops) Start(v);
            } else if (v.mixLoops) {
                mixer_.Stop(v.mixVoice);  // looping switched off: this pass was the last
                v.mixVoice = 0;
            }
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](auto& v) {
                                     // A voice of zero length that does not loop ends at the first
                                     // Update.
                                     bool ended = !v.loop && v.position >= v.length;
                                     if (ended) mixer_.Stop(v.mixVoice);
                                     return ended;
                                 }),
                  voices_.end());
    // Order matters: erased voices release their clips, dropping the PCM of expired clips here
    // expires the mixer's weak references, and Collect can then free those chunks in the same
    // call.
    for (auto it = pcm_.begin(); it != pcm_.end();)
        it = it->second.clip.expired() ? pcm_.erase(it) : std::next(it);
    mixer_.Collect();
}

SdlAudioDevice::VoiceState* SdlAudioDevice::Find(Voice id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const SdlAudioDevice::VoiceState* SdlAudioDevice::Find(Voice id) const {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

}  // namespace eng::sdl

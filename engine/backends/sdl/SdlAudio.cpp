/*
 * Turns 16-bit clips into chunks in the opened device's own format and plays them on a fixed set
 * of mixer channels. Play gets a converted copy from ChunkFor, cached per clip and pitch, starts a
 * channel and records a fresh voice id for it in channelVoice_; the other voice calls find their
 * channel by searching that table. The cache holds only weak references to clips, so Collect can
 * drop entries whose clip has gone. When opening fails, open_ stays false and the voice calls
 * return early.
 */
#include "engine/backends/sdl/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace eng::sdl {

namespace {
constexpr int kChannels = 32;
}

SdlAudio::SdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no audio device, the game stays silent (") + SDL_GetError() + ")");
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning(std::string("audio: cannot open the audio device, the game stays silent (") +
                     Mix_GetError() + ")");
        // The destructor returns early while open_ is false, so the subsystem started above has to
        // be shut down here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The device may differ from what was asked for; ChunkFor converts to the values read back
    // here.
    Mix_QuerySpec(&deviceRate_, &deviceFormat_, &deviceChannels_);
    Mix_AllocateChannels(kChannels);
    channelVoice_.assign(kChannels, 0);
    open_ = true;
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    // Channels stop first, then the chunks are freed while the mixer is still open, and only then
    // is it closed.
    Mix_HaltChannel(-1);
    for (auto& [key, c] : chunks_) Free(c);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Free(Converted& c) {
    if (!c.chunk) return;
    // The mixer must let go of the bytes before they are freed.
    for (int ch = 0; ch < static_cast<int>(channelVoice_.size()); ++ch)
        if (Mix_GetChunk(ch) == c.chunk) Mix_HaltChannel(ch);
    // A chunk loaded from raw memory does not own its samples: they stay in c.bytes and go with
    // the cache entry.
    Mix_FreeChunk(c.chunk);
    c.chunk = nullptr;
}

Mix_Chunk* SdlAudio::ChunkFor(const std::shared_ptr<const PcmData>& clip, float pitch) {
    // Whole hundredths let nearly equal pitches share one conversion: 1.004 and 1.0 both give 100.
    int hundredths = static_cast<int>(std::lround(std::clamp(pitch, 0.1f, 4.0f) * 100));
    auto key = std::make_pair(static_cast<const void*>(clip.get()), hundredths);
    auto it = chunks_.find(key);
    if (it != chunks_.end()) {
        // A new clip can be allocated at a dead one's address, so a matching key counts only if
        // the weak reference still leads to this clip.
        auto alive = it->second.clip.lock();
        if (alive == clip) return it->second.chunk;
        Free(it->second);
        chunks_.erase(it);
    }
    if (clip->samples.empty() || clip->channels < 1 || clip->channels > 2 || clip->sampleRate <= 0) return nullptr;
    // Playing the samples as if recorded at rate × pitch shifts both speed and tone.
    int fromRate = std::max(1000, static_cast<int>(std::lround(clip->sampleRate * hundredths / 100.0)));
    SDL_AudioCVT cvt;
    // At pitch 1.5 a 44100 Hz clip is declared as 66150 Hz; on a 44100 Hz device two thirds of the
    // frames remain, so it ends sooner and sounds higher.
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels), fromRate, deviceFormat_,
                          static_cast<Uint8>(deviceChannels_), deviceRate_) < 0) {
        Log::Warning(std::string("audio: cannot convert a clip: ") + SDL_GetError());
        return nullptr;
    }
    Converted c;
    c.clip = clip;
    size_t len = clip->samples.size() * sizeof(int16_t);
    // SDL converts in place, so the buffer needs room for the largest intermediate size.
    c.bytes.resize(len * std::max(1, cvt.len_mult));
    std::memcpy(c.bytes.data(), clip->samples.data(), len);
    cvt.buf = c.bytes.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log::Warning(std::string("audio: clip conversion failed: ") + SDL_GetError());
        return nullptr;
    }
    // Cut to the converted length before the chunk takes its pointer and size, or the spare room
    // would be played too.
    c.bytes.resize(cvt.needed ? cvt.len_cvt : len);
    c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
    if (!c.chunk) return nullptr;
    auto& slot = chunks_[key];
    slot = std::move(c);
    // The vector moved, its buffer did not: the chunk still points at it.
    return slot.chunk;
}

int SdlAudio::Play(const std::shared_ptr<const PcmData>& clip, float volume, float pitch, bool loop) {
    if (!open_ || !clip) return 0;
    Mix_Chunk* chunk = ChunkFor(clip, pitch);
    if (!chunk) return 0;
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= static_cast<int>(channelVoice_.size())) return 0;  // every channel busy
    // A channel keeps the volume of its last sound, so each start sets it again; 0.5 becomes 64 of
    // 128.
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    int voice = nextVoice_++;
    // Overwriting the previous id is what makes the channel's earlier voice unknown from now on.
    channelVoice_[ch] = voice;
    return voice;
}

void SdlAudio::Stop(int voice) {
    if (!open_ || voice == 0) return;
    for (int ch = 0; ch < static_cast<int>(channelVoice_.size()); ++ch)
        if (channelVoice_[ch] == voice) {
            Mix_HaltChannel(ch);
            channelVoice_[ch] = 0;
        }
}

void SdlAudio::SetVolume(int voice, float volume) {
    if (!open_ || voice == 0) return;
    for (int ch = 0; ch < static_cast<int>(channelVoice_.size()); ++ch)
        if (channelVoice_[ch] == voice)
            Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool SdlAudio::IsPlaying(int voice) const {
    if (!open_ || voice == 0) return false;
    // An id stays in the table after its sound runs out, so the mixer has the last word.
    for (int ch = 0; ch < static_cast<int>(channelVoice_.size()); ++ch)
        if (channelVoice_[ch] == voice) return Mix_Playing(ch) != 0;
    return false;
}

void SdlAudio::StopAll() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    std::fill(channelVoice_.begin(), channelVoice_.end(), 0);
}

void SdlAudio::Collect() {
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second.clip.expired()) {
            Free(it->second);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng::sdl

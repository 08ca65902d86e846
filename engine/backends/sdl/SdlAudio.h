#pragma once
// Sound output through SDL2_mixer. Clips are 16-bit PCM made in code; each play takes a
// mixer channel and answers a voice id that stays unique for the session, so a voice
// that ended and whose channel was reused reads as stopped. Without an audio device
// everything is accepted and nothing is heard (one log line says so).
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct Mix_Chunk;

namespace eng::sdl {

struct PcmData {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved
};

class SdlAudio {
public:
    SdlAudio();
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool silent() const { return !open_; }

    // Starts the clip from its beginning. Pitch changes speed and tone together (as a
    // tape would), from 0.1 to 4. Returns 0 when nothing could be started.
    int Play(const std::shared_ptr<const PcmData>& clip, float volume, float pitch, bool loop);
    void Stop(int voice);
    void SetVolume(int voice, float volume);
    bool IsPlaying(int voice) const;
    void StopAll();

    // Converted chunks whose clips are gone are freed here; call once a frame.
    void Collect();

private:
    struct Converted {
        std::weak_ptr<const PcmData> clip;
        std::vector<uint8_t> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* ChunkFor(const std::shared_ptr<const PcmData>& clip, float pitch);
    void Free(Converted& c);

    bool open_ = false;
    int deviceRate_ = 0, deviceChannels_ = 0;
    uint16_t deviceFormat_ = 0;
    int nextVoice_ = 1;
    std::vector<int> channelVoice_;  // voice id per mixer channel
    std::map<std::pair<const void*, int>, Converted> chunks_;  // (clip, pitch in hundredths)
};

}  // namespace eng::sdl

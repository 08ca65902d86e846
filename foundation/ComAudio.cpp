/*
 * Plays effects and music by finding the clip for a sound type, putting it on a source lent by the
 * object pool or passed by the caller, and logging each PlaySound and ChangeBgm call. Awake has to
 * run first, because it sets the template paths that TakeSource needs. Play calls read mutes and
 * volumes from the save record; the setters write the record and then adjust the sources still
 * reachable through effects and bgm. Those two hold handles because a source can be destroyed
 * elsewhere.
 */
#include "foundation/ComAudio.h"

#include <algorithm>

#include "engine/core/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Single.h"
#include "engine/core/Transform.h"
#include "foundation/CompoundInterfaceObjectPool.h"
#include "foundation/SaveDataCom.h"

namespace {

// The builder captures the name by value because it runs after this function has returned, when an
// object is made from the template.
void RegisterPlainSource(const std::string& path, const std::string& name) {
    if (eng::Resources::HasTemplate(path)) return;
    eng::Resources::RegisterTemplate(path, [name](eng::GameObject* parent) {
        eng::GameObject* go = eng::GameObject::Create(name, parent);
        go->AddComponent<eng::AudioSource>();
        return go;
    });
}

std::vector<ComAudio::SoundCall>& CallLog() {
    static std::vector<ComAudio::SoundCall> log;
    // A static initialiser registers the clearing hook once, on the first call, however often the
    // log is used.
    static bool hooked = [] {
        eng::Engine::OnReset([] { CallLog().clear(); });
        return true;
    }();
    (void)hooked;
    return log;
}

// Any argument gives the usage text and false, with the answer left untouched.
bool AnswerSounds(const std::vector<std::string>& args, nlohmann::json& answer, std::string& error) {
    if (!args.empty()) {
        error = "usage: sounds";
        return false;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const ComAudio::SoundCall& c : ComAudio::Calls())
        list.push_back({{"call", c.call}, {"sound", AudioTypeName(c.type)}, {"played", c.played}});
    answer["sounds"] = std::move(list);
    return true;
}

}  // namespace

const std::vector<ComAudio::SoundCall>& ComAudio::Calls() { return CallLog(); }

void ComAudio::Record(const char* call, AudioType type, bool played) {
    // A long battle plays many sounds a second; the log keeps the recent ones.
    constexpr size_t kKept = 4096;
    auto& log = CallLog();
    // Dropping half at once keeps the costly shift rare: at 4096 entries the oldest 2048 go, and
    // the new one makes 2049.
    if (log.size() >= kKept) log.erase(log.begin(), log.begin() + kKept / 2);
    log.push_back({call, type, played});
}

void ComAudio::Awake() {
    eng::Single<ComAudio>::Set(this);
    eng::Automation::AddCommand("sounds", AnswerSounds);
    RegisterPlainSource(kEffectClipPath, "EffectClip");
    RegisterPlainSource(kBgmClipPath, "BgmClip");
    effectClip = kEffectClipPath;
    bgmClip = kBgmClipPath;
}

void ComAudio::OnDestroy() { eng::Single<ComAudio>::Release(this); }

std::shared_ptr<eng::AudioClip> ComAudio::SetDic(AudioType type) {
    auto it = clipDic.find(type);
    // The test is on the entry, not the pointer, so a remembered miss returns null here without
    // another load.
    if (it != clipDic.end()) return it->second;
    auto clip = eng::Resources::Load<eng::AudioClip>("ComResources/Audio/" + AudioTypeName(type));
    if (!clip) eng::Log::Warning("ComAudio: no clip ComResources/Audio/" + AudioTypeName(type));
    clipDic[type] = clip;  // a miss is kept too: one lookup (and one log line) per run
    return clip;
}

void ComAudio::AddEffectSource(eng::AudioSource* source) {
    // Sources of destroyed enemies leave the list here, and none is listed twice.
    std::erase_if(effects, [](const eng::Handle<eng::AudioSource>& h) { return !h; });
    // Repeats are normal: the pool lends a source again and callers pass their own one many times.
    for (auto& h : effects)
        if (h.get() == source) return;
    effects.emplace_back(source);
}

// Borrows an object under this service's transform and returns the sound source in it. The result
// is null with no pool, no object or no source in the template, so callers must check it.
eng::AudioSource* ComAudio::TakeSource(const std::string& key, const std::string& templatePath, float lifetime) {
    auto* pool = CompoundInterface::ObjectPool::Instance();
    if (!pool) return nullptr;
    // This has to precede CreateObject: a newly lent source is not playing yet and would be
    // destroyed as a finished one. It also records the first pool, as lender_ starts empty.
    if (pool != lender_.get()) DropOrphanedSources(pool);
    eng::GameObject* go = pool->CreateObject(key, templatePath, transform(), lifetime);
    if (!go) return nullptr;
    go->SetActive(true);
    auto* source = go->GetComponentInChildren<eng::AudioSource>(true);
    if (!source) eng::Log::Error("ComAudio: template " + templatePath + " has no sound source");
    return source;
}

void ComAudio::DropOrphanedSources(CompoundInterface::ObjectPool* pool) {
    // The service outlives the scene whose pool lent its sources; that pool and its
    // timers went with the scene, so its sources would never be reused or switched off.
    // Those that have finished go; the music source stays.
    lender_ = eng::Handle<CompoundInterface::ObjectPool>(pool);
    eng::GameObject* music = bgm ? bgm->gameObject() : nullptr;
    for (eng::GameObject* child : gameObject()->children()) {
        // Kept even when stopped, so ResumeBGM still has a source after PauseBGM.
        if (child == music) continue;
        auto* source = child->GetComponentInChildren<eng::AudioSource>(true);
        // A source still playing is spared and not looked at again until the pool next changes.
        if (!source || !source->isPlaying()) eng::Object::Destroy(child);
    }
}

void ComAudio::PlayPooled(AudioType type, bool remember) {
    const SaveDataCom& save = SaveDataCom::Instance();
    if (save.MuteEffect) return Record("PlaySound", type, false);
    // The sound's name is the pool key, so each sound type has its own set of reusable sources.
    eng::AudioSource* source = TakeSource(AudioTypeName(type), effectClip, 10.0f);
    if (!source) return Record("PlaySound", type, false);
    // A reused source keeps the settings of its last use, so pitch, clip, loop and volume are all
    // set again.
    source->set_pitch(1.0f);
    source->clip = SetDic(type);
    source->set_loop(false);
    source->set_volume(save.EffectVolume);
    if (source->clip) source->Play();
    Record("PlaySound", type, source->clip != nullptr);
    AddEffectSource(source);
    if (remember) {
        m_source = eng::Handle<eng::AudioSource>(source);
        m_AudioType = type;
    }
}

void ComAudio::PlaySound(AudioType type) { PlayPooled(type, true); }

void ComAudio::PlaySound(AudioType type, eng::Transform*, int) { PlayPooled(type, true); }

void ComAudio::PlaySound(AudioType type, float) { PlayPooled(type, false); }

void ComAudio::PlaySound(AudioType type, eng::AudioSource* source) {
    const SaveDataCom& save = SaveDataCom::Instance();
    if (save.MuteEffect || !source) return Record("PlaySound", type, false);
    // Unlike the pooled path, this leaves the loop flag as the caller set it.
    source->set_pitch(1.0f);
    source->clip = SetDic(type);
    source->set_volume(save.EffectVolume);
    // The caller's source carries one voice: a new sound cuts the one it was playing
    // (and a missing clip leaves it silent).
    source->Play();
    Record("PlaySound", type, source->clip != nullptr);
    AddEffectSource(source);
}

void ComAudio::ChangeBgm(AudioType type, bool loop) {
    const SaveDataCom& save = SaveDataCom::Instance();
    // A muted request is logged and dropped before the clip changes, so unmuting later does not
    // start it.
    if (save.MuteBgm) return Record("ChangeBgm", type, false);
    // The key matters just when a source is taken. If BGM came first, a change to BattleBGM swaps
    // the clip on the source lent under "BGM".
    if (!bgm) bgm = eng::Handle<eng::AudioSource>(TakeSource(AudioTypeName(type), bgmClip, 0.0f));
    eng::AudioSource* source = bgm.get();
    if (!source) return Record("ChangeBgm", type, false);
    source->clip = SetDic(type);
    source->set_volume(save.BgmVolume);
    source->set_loop(loop);
    source->Play();  // a missing clip stops the music
    Record("ChangeBgm", type, source->clip != nullptr);
}

void ComAudio::ChangeBgm(AudioType type) {
    const SaveDataCom& save = SaveDataCom::Instance();
    if (save.MuteBgm) return Record("ChangeBgm", type, false);
    bgm = eng::Handle<eng::AudioSource>(TakeSource(AudioTypeName(type), bgmClip, 0.0f));
    eng::AudioSource* source = bgm.get();
    if (!source) return Record("ChangeBgm", type, false);
    source->clip = SetDic(type);
    source->set_volume(save.BgmVolume);
    if (source->clip) source->Play();
    Record("ChangeBgm", type, source->clip != nullptr);
}

void ComAudio::ForgetBgm() {
    // Stop comes before the reset, because afterwards the volume and pause methods could no longer
    // reach this source.
    if (eng::AudioSource* old = bgm.get()) old->Stop();
    bgm.reset();
}

void ComAudio::MuteBgm(bool mute) {
    SaveDataCom& save = SaveDataCom::Instance();
    save.MuteBgm = mute;
    // Muting silences the source without stopping it, so the music runs on unheard and unmuting
    // joins it at its current position.
    if (eng::AudioSource* s = bgm.get()) s->set_volume(mute ? 0.0f : save.BgmVolume);
}

void ComAudio::MuteEffect(bool mute) {
    SaveDataCom& save = SaveDataCom::Instance();
    save.MuteEffect = mute;
    // Dead handles have to go first, because the loop below dereferences each one unchecked.
    std::erase_if(effects, [](const eng::Handle<eng::AudioSource>& h) { return !h; });
    for (auto& h : effects) h->set_volume(mute ? 0.0f : save.EffectVolume);
}

void ComAudio::PauseBGM() {
    if (eng::AudioSource* s = bgm.get()) s->Stop();
}

void ComAudio::ResumeBGM() {
    if (eng::AudioSource* s = bgm.get()) s->Play();
}

void ComAudio::ChangeBgmVolume(float vol) {
    SaveDataCom& save = SaveDataCom::Instance();
    save.BgmVolume = vol;
    // A muted source stays silent; the new volume applies once it is unmuted.
    if (eng::AudioSource* s = bgm.get(); s && !save.MuteBgm) s->set_volume(vol);
}

void ComAudio::ChangeEffectVolume(float vol) {
    SaveDataCom& save = SaveDataCom::Instance();
    save.EffectVolume = vol;
    std::erase_if(effects, [](const eng::Handle<eng::AudioSource>& h) { return !h; });
    // The new volume is already saved, and MuteEffect(false) applies it.
    if (save.MuteEffect) return;
    for (auto& h : effects) h->set_volume(vol);
}

// The save record is not touched, which is what lets AddBGM restore the volume. A ChangeBgm or
// volume change while music is not muted also ends the silence.
void ComAudio::ReduceBGM() {
    if (eng::AudioSource* s = bgm.get()) s->set_volume(0.0f);
}

void ComAudio::AddBGM() {
    const SaveDataCom& save = SaveDataCom::Instance();
    if (eng::AudioSource* s = bgm.get()) s->set_volume(save.MuteBgm ? 0.0f : save.BgmVolume);
}

eng::Routine ComAudio::Repeat(AudioType type, float every) {
    while (true) {
        // The wait comes first because AudioPlay has already played the sound once: with a period
        // of 2, it is heard at 0, then 2, then 4 seconds. The loop has no exit of its own and runs
        // until its coroutine is stopped.
        co_await eng::WaitForSeconds(every);
        PlaySound(type);
    }
}

void ComAudio::AudioPlay(AudioType audioType, bool IsLoop, float Time) {
    // Stopping first keeps at most one repetition running; a call without looping ends the earlier
    // one too.
    StopMusicPlay();
    PlaySound(audioType);
    AudioPlayTime = Time;
    if (!IsLoop) return;
    // Written as a negation so that NaN is rejected along with zero and negative periods. The
    // sound has already played once by now.
    if (!(Time > 0.0f)) {
        // A zero period would repeat the sound every frame.
        eng::Log::Warning("ComAudio.AudioPlay: repetition period " + std::to_string(Time) + " s ignored");
        return;
    }
    AudioTween = StartCoroutine(Repeat(audioType, Time));
}

// Ends just the repetition; a sound already started plays on.
void ComAudio::StopMusicPlay() {
    StopCoroutine(AudioTween);
    AudioTween.reset();
}

#include "foundation/ComAudio.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Single.h"
#include "engine/core/Transform.h"
#include "foundation/CompoundInterfaceObjectPool.h"
#include "foundation/SaveDataCom.h"

namespace {

void RegisterPlainSource(const std::string& path, const std::string& name) {
    if (eng::Resources::HasTemplate(path)) return;
    eng::Resources::RegisterTemplate(path, [name](eng::GameObject* parent) {
        eng::GameObject* go = eng::GameObject::Create(name, parent);
        go->AddComponent<eng::AudioSource>();
        return go;
    });
}

}  // namespace

void ComAudio::Awake() {
    eng::Single<ComAudio>::Set(this);
    RegisterPlainSource(kEffectClipPath, "EffectClip");
    RegisterPlainSource(kBgmClipPath, "BgmClip");
    effectClip = kEffectClipPath;
    bgmClip = kBgmClipPath;
}

void ComAudio::OnDestroy() { eng::Single<ComAudio>::Release(this); }

std::shared_ptr<eng::AudioClip> ComAudio::SetDic(AudioType type) {
    auto it = clipDic.find(type);
    if (it != clipDic.end()) return it->second;
    auto clip = eng::Resources::Load<eng::AudioClip>("ComResources/Audio/" + AudioTypeName(type));
    if (!clip) eng::Log::Warning("ComAudio: no clip ComResources/Audio/" + AudioTypeName(type));
    clipDic[type] = clip;  // a miss is kept too: one lookup (and one log line) per run
    return clip;
}

void ComAudio::AddEffectSource(eng::AudioSource* source) {
    // Sources of destroyed enemies leave the list here, and none is listed twice.
    std::erase_if(effects, [](const eng::Handle<eng::AudioSource>& h) { return !h; });
    for (auto& h : effects)
        if (h.get() == source) return;
    effects.emplace_back(source);
}

eng::AudioSource* ComAudio::TakeSource(const std::string& key, const std::string& templatePath, float lifetime) {
    auto* pool = CompoundInterface::ObjectPool::Instance();
    if (!pool) return nullptr;
    eng::GameObject* go = pool->CreateObject(key, templatePath, transform(), lifetime);
    if (!go) return nullptr;
    go->SetActive(true);
    auto* source = go->GetComponentInChildren<eng::AudioSource>(true);
    if (!source) eng::Log::Error("ComAudio: template " + templatePath + " has no sound source");
    return source;
}

void ComAudio::PlayPooled(AudioType type, bool remember) {
    const SaveDataCom& save = SaveDataCom::Instance();
    if (save.MuteEffect) return;
    eng::AudioSource* source = TakeSource(AudioTypeName(type), effectClip, 10.0f);
    if (!source) return;
    source->set_pitch(1.0f);
    source->clip = SetDic(type);
    source->set_loop(false);
    source->set_volume(save.EffectVolume);
    if (source->clip) source->Play();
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
    if (save.MuteEffect || !source) return;
    source->set_pitch(1.0f);
    source->set_volume(save.EffectVolume);
    if (auto clip = SetDic(type)) source->PlayOneShot(clip);
    AddEffectSource(source);
}

void ComAudio::ChangeBgm(AudioType type, bool loop) {
    const SaveDataCom& save = SaveDataCom::Instance();
    if (save.MuteBgm) return;
    if (!bgm) bgm = eng::Handle<eng::AudioSource>(TakeSource(AudioTypeName(type), bgmClip, 0.0f));
    eng::AudioSource* source = bgm.get();
    if (!source) return;
    source->clip = SetDic(type);
    source->set_volume(save.BgmVolume);
    source->set_loop(loop);
    if (source->clip)
        source->Play();
    else
        source->Stop();
}

void ComAudio::ChangeBgm(AudioType type) {
    const SaveDataCom& save = SaveDataCom::Instance();
    if (save.MuteBgm) return;
    bgm = eng::Handle<eng::AudioSource>(TakeSource(AudioTypeName(type), bgmClip, 0.0f));
    eng::AudioSource* source = bgm.get();
    if (!source) return;
    source->clip = SetDic(type);
    source->set_volume(save.BgmVolume);
    if (source->clip) source->Play();
}

void ComAudio::ForgetBgm() {
    if (eng::AudioSource* old = bgm.get()) old->Stop();
    bgm.reset();
}

void ComAudio::MuteBgm(bool mute) {
    SaveDataCom& save = SaveDataCom::Instance();
    save.MuteBgm = mute;
    if (eng::AudioSource* s = bgm.get()) s->set_volume(mute ? 0.0f : save.BgmVolume);
}

void ComAudio::MuteEffect(bool mute) {
    SaveDataCom& save = SaveDataCom::Instance();
    save.MuteEffect = mute;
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
    if (save.MuteEffect) return;
    for (auto& h : effects) h->set_volume(vol);
}

void ComAudio::ReduceBGM() {
    if (eng::AudioSource* s = bgm.get()) s->set_volume(0.0f);
}

void ComAudio::AddBGM() {
    const SaveDataCom& save = SaveDataCom::Instance();
    if (eng::AudioSource* s = bgm.get()) s->set_volume(save.MuteBgm ? 0.0f : save.BgmVolume);
}

eng::Routine ComAudio::Repeat(AudioType type, float every) {
    while (true) {
        co_await eng::WaitForSeconds(every);
        PlaySound(type);
    }
}

void ComAudio::AudioPlay(AudioType audioType, bool IsLoop, float Time) {
    StopMusicPlay();
    PlaySound(audioType);
    AudioPlayTime = Time;
    if (!IsLoop) return;
    if (!(Time > 0.0f)) {
        // A zero period would repeat the sound every frame.
        eng::Log::Warning("ComAudio.AudioPlay: repetition period " + std::to_string(Time) + " s ignored");
        return;
    }
    AudioTween = StartCoroutine(Repeat(audioType, Time));
}

void ComAudio::StopMusicPlay() {
    StopCoroutine(AudioTween);
    AudioTween.reset();
}

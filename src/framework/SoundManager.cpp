/*
 * Plays named effects and one music track, with clips looked up in a SoundResourcesManager created
 * in Awake. The PlayEffect overloads all end in _PlayEffect, which checks the settings, finds the
 * clip, then reuses or creates the SoundElement stored under clip name plus key. An element
 * removes its own map entry when destroyed, and dead entries are also purged before each play.
 * Music has a separate source; the last wanted name and volume are remembered, so that a track
 * asked for while music is off can start later.
 */
#include "framework/SoundManager.h"

#include <glm/vec3.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/Template.h"
#include "engine/time/Time.h"
#include "framework/OVDataManager.h"
#include "framework/OVManager.h"
#include "framework/SoundElement.h"
#include "framework/SoundResourcesManager.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(SoundManager)

void SoundManager::Visit(engine::FieldVisitor& v) {
    BaseManager::Visit(v);
    v.Field("pfSoundElement", pfSoundElement);
    v.Field("_audioSourceMusics", _audioSourceMusics);
    v.Field("_musicWanted", _musicWanted);
    v.Field("_rc", _rc);
}

void SoundManager::Awake() {
    // Without a root nothing is registered and no clip library is created here; the clip lookups
    // then cope with a null _rc by returning an empty asset.
    OVManager* root = RegistrationRoot();
    if (!root) return;
    root->soundManager = this;
    _rc = AddNode<SoundResourcesManager>("");
}

SoundResourcesManager* SoundManager::Resources() const { return _rc.Get(); }

// Like the other overloads, this only fills a setup. What it takes no parameter for keeps the
// struct's default, here pitch 1, no loop and no spatial parent.
engine::AudioSource* SoundManager::PlayEffect(const std::string& soundName, float volume, const std::string& key,
                                              float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.key = key;
    setup.delta = delta;
    return _PlayEffect(soundName, setup);
}

engine::AudioSource* SoundManager::PlayEffect(const std::string& soundName, float volume, float pitch,
                                              const std::string& key, float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.pitch = pitch;
    setup.key = key;
    setup.delta = delta;
    return _PlayEffect(soundName, setup);
}

engine::AudioSource* SoundManager::PlayEffect(const std::string& soundName, float volume, float pitch,
                                              const char* key, float delta) {
    // A null key counts as no key, because building a std::string from a null pointer is
    // undefined.
    return PlayEffect(soundName, volume, pitch, std::string(key ? key : ""), delta);
}

engine::AudioSource* SoundManager::PlayEffect(const std::string& soundName, float volume, float pitch, bool loop,
                                              const std::string& key, float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.pitch = pitch;
    setup.loop = loop;
    setup.key = key;
    setup.delta = delta;
    return _PlayEffect(soundName, setup);
}

engine::AudioSource* SoundManager::PlayEffect(const std::string& soundName, float volume, float pitch,
                                              engine::Node* spacialParent, float spacialMaxDistance, bool loop,
                                              const std::string& key, float delta) {
    SoundEffectSetup setup;
    setup.volume = volume;
    setup.pitch = pitch;
    setup.spacialParent = spacialParent;
    setup.spacialMaxDistance = spacialMaxDistance;
    setup.loop = loop;
    setup.key = key;
    setup.delta = delta;
    return _PlayEffect(soundName, setup);
}

// The configuration flag and the stored setting must both be on; a missing root or data manager
// counts as off.
bool SoundManager::EffectsAllowed() const {
    const OVManager* root = ovManager();
    return root && root->ovConfig.SoundEffect && root->dataManager && root->dataManager->GetSoundEffect();
}

engine::AudioSource* SoundManager::_PlayEffect(const std::string& soundName, const SoundEffectSetup& setup) {
    // Done before the lookup, so that FindElement cannot return an element that has lost its audio
    // source.
    ClearDestroyedEffectObjects();
    if (!EffectsAllowed()) return nullptr;
    const engine::Asset clip = GetEffectAudioClip(soundName);
    if (clip.Empty()) {
        engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND " + soundName);
        return nullptr;
    }
    // Joined without a separator: "hit" played with key "2" is stored as "hit2", and that is the
    // text PauseEffect, UnPauseEffect and StopEffect need.
    const std::string elementKey = soundName + setup.key;
    SoundElement* element = FindElement(elementKey);
    const double now = engine::Time::time();
    // Played at 10.0 with delta 0.03, an element refuses a call at 10.02 and accepts one at 10.05.
    // Callers must expect null here, as they must when effects are off.
    if (element && now < element->time) return nullptr;
    if (!element) element = CreateElement(soundName, elementKey);
    if (!element || !element->audioSource) return nullptr;

    engine::AudioSource* source = element->audioSource.Get();
    // Set only once a source is certain, so a failed call does not use up the interval. The delta
    // of this call decides how long the next one must wait.
    element->time = static_cast<float>(now + setup.delta);
    source->SetVolume(setup.volume);
    source->pitch = setup.pitch;
    if (setup.spacialParent) {
        // From here the element lives under the given parent and goes when that node is destroyed;
        // the next play under the same key then builds a new one.
        element->GetNode()->SetParent(setup.spacialParent, false);
        element->GetNode()->SetLocalPosition(glm::vec3(0.0f));
        source->maxDistance = setup.spacialMaxDistance;
        source->spatialBlend = 1.0f;
    }
    // PauseEffect and UnPauseEffect accept only sources whose loop flag is set, which this branch
    // does.
    if (setup.loop) {
        source->clip = clip;
        source->loop = true;
        source->Play();
    } else {
        source->PlayOneShot(clip);
    }
    return source;
}

SoundElement* SoundManager::FindElement(const std::string& elementKey) {
    const auto it = _effects.find(elementKey);
    return it == _effects.end() ? nullptr : it->second.Get();
}

SoundElement* SoundManager::CreateElement(const std::string& soundName, const std::string& elementKey) {
    engine::Node* node = nullptr;
    if (pfSoundElement) {
        node = engine::Template::Clone(pfSoundElement->GetNode(), GetNode());
    } else {
        node = GetNode()->GetScene()->CreateNode("SoundElement", GetNode());
        // Added before SoundElement, whose Awake looks for an audio source on its own node.
        node->AddComponent<engine::AudioSource>();
        node->AddComponent<SoundElement>();
    }
    if (!node) return nullptr;
    node->SetName("AudioSourceEffects-" + soundName);
    node->SetActive(true);
    auto* element = node->GetComponent<SoundElement>();
    if (!element) return nullptr;
    // Captures a Ref instead of a bare this, since an element moved under a spatial parent may
    // outlive the manager; the callback then does nothing.
    element->onDestroyAction.push_back([self = engine::Ref<SoundManager>(this), elementKey] {
        if (self) self->_effects.erase(elementKey);
    });
    _effects[elementKey] = element;
    return element;
}

void SoundManager::ClearDestroyedEffectObjects() {
    // An element that has lost its audio source is dropped too, because it could not play; its key
    // gets a fresh element next time.
    std::erase_if(_effects, [](const auto& entry) { return !entry.second || !entry.second->audioSource; });
}

// A key with no element is ignored silently, while an element that is not looping is logged as an
// error. UnPauseEffect follows the same rule.
void SoundManager::PauseEffect(const std::string& soundName) {
    SoundElement* element = FindElement(soundName);
    if (!element) return;
    if (element->audioSource && element->audioSource->loop) element->audioSource->Pause();
    else engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND OR NOT LOOPING " + soundName);
}

void SoundManager::UnPauseEffect(const std::string& soundName) {
    SoundElement* element = FindElement(soundName);
    if (!element) return;
    if (element->audioSource && element->audioSource->loop) element->audioSource->UnPause();
    else engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND OR NOT LOOPING " + soundName);
}

// Unlike pausing, this does not require a looping source, and an unknown key is logged by
// GetEffectAudioSource.
void SoundManager::StopEffect(const std::string& soundName) {
    if (engine::AudioSource* source = GetEffectAudioSource(soundName)) source->Stop();
}

engine::AudioSource* SoundManager::GetEffectAudioSource(const std::string& soundName) {
    SoundElement* element = FindElement(soundName);
    if (!element || !element->audioSource) {
        engine::Log::Error("[SOUNDMANAGER] EFFECT NOT FOUND " + soundName);
        return nullptr;
    }
    return element->audioSource.Get();
}

engine::Asset SoundManager::GetEffectAudioClip(const std::string& soundName) const {
    if (!_rc) return {};
    const auto it = _rc->effects.find(soundName);
    return it == _rc->effects.end() ? engine::Asset{} : it->second;
}

engine::Asset SoundManager::GetMusicAudioClip(const std::string& soundName) const {
    if (!_rc) return {};
    const auto it = _rc->musics.find(soundName);
    return it == _rc->musics.end() ? engine::Asset{} : it->second;
}

bool SoundManager::CanMusic() const {
    const OVManager* root = ovManager();
    return root && root->ovConfig.SoundMusic && root->dataManager && root->dataManager->GetSoundMusic();
}

void SoundManager::PlayMusic(const std::string& musicName, float volume) {
    // Remembered even while the music is off, so that switching it on starts this track.
    _musicWanted = musicName;
    // Kept with the name, so that CheckStartStopMusic can start the track later at the volume
    // first asked for.
    _musicVolume = volume;
    if (!CanMusic()) return;
    // Built on the first allowed play and reused for later tracks, so that one music plays at a
    // time. CheckStartStopMusic takes a missing source to mean that nothing has started yet.
    if (!_audioSourceMusics) {
        engine::Node* node = GetNode()->GetScene()->CreateNode("AudioSourceMusics", GetNode());
        auto* source = node->AddComponent<engine::AudioSource>();
        source->loop = true;
        _audioSourceMusics = source;
    }
    const engine::Asset clip = GetMusicAudioClip(musicName);
    if (clip.Empty()) {
        engine::Log::Error("[SOUNDMANAGER] MUSIC NOT FOUND " + musicName);
        return;
    }
    _audioSourceMusics->clip = clip;
    _audioSourceMusics->SetVolume(volume);
    _audioSourceMusics->Play();
}

void SoundManager::PauseMusic() {
    if (_audioSourceMusics) _audioSourceMusics->Pause();
}

void SoundManager::UnPauseMusic() {
    // Resuming asks the settings again, whereas PauseMusic needs no permission.
    if (_audioSourceMusics && CanMusic()) _audioSourceMusics->UnPause();
}

void SoundManager::StopMusic() {
    if (!_audioSourceMusics) return;
    _audioSourceMusics->Stop();
    // With the clip cleared, SwitchMusic no longer takes a known track for the current one and
    // plays it again. _musicWanted is left as it was.
    _audioSourceMusics->clip = {};
}

// Brings the music in line with the setting. With no source yet, it plays the remembered track,
// and PlayMusic does its own check; with one, it resumes or pauses in place, so the track is not
// restarted.
void SoundManager::CheckStartStopMusic() {
    if (!_audioSourceMusics) {
        if (!_musicWanted.empty()) PlayMusic(_musicWanted, _musicVolume);
        return;
    }
    const OVManager* root = ovManager();
    if (root && root->dataManager && root->dataManager->GetSoundMusic()) _audioSourceMusics->UnPause();
    else _audioSourceMusics->Pause();
}

engine::AudioSource* SoundManager::GetMusicAudiosource() const { return _audioSourceMusics.Get(); }

void SoundManager::SwitchMusic(const std::string& musicName, float volume) {
    // The name alone is not enough, because PlayMusic records it even when nothing plays. If
    // "menu" is loaded and "game" is asked for while music is off, _musicWanted is "game" but the
    // clip is still that of "menu", so a later switch to "game" must still play it.
    const bool current = musicName == _musicWanted && _audioSourceMusics &&
                         _audioSourceMusics->clip.path == GetMusicAudioClip(musicName).path;
    if (!current) PlayMusic(musicName, volume);
}

}

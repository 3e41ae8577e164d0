#pragma once
#include <map>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/scene/Ref.h"
#include "engine/serial/Asset.h"
#include "framework/BaseManager.h"

namespace engine {
class AudioSource;
}

namespace Orvanta::Playframe {

class SoundElement;
class SoundResourcesManager;

// Named sound effects, rate-limited per element key, and one looping music track.
class SoundManager : public BaseManager {
    ENGINE_COMPONENT(SoundManager)
public:
    struct SoundEffectSetup {
        float delta = 0.03f;
        std::string key;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        engine::Node* spacialParent = nullptr;
        float spacialMaxDistance = 10.0f;
    };

    engine::Ref<SoundElement> pfSoundElement;

    engine::AudioSource* PlayEffect(const std::string& soundName, float volume = 1.0f, const std::string& key = "",
                                    float delta = 0.03f);
    engine::AudioSource* PlayEffect(const std::string& soundName, float volume, float pitch,
                                    const std::string& key = "", float delta = 0.03f);
    // Keeps a text key from turning into the loop flag of the next overload.
    engine::AudioSource* PlayEffect(const std::string& soundName, float volume, float pitch, const char* key,
                                    float delta = 0.03f);
    engine::AudioSource* PlayEffect(const std::string& soundName, float volume, float pitch, bool loop,
                                    const std::string& key = "", float delta = 0.03f);
    engine::AudioSource* PlayEffect(const std::string& soundName, float volume, float pitch,
                                    engine::Node* spacialParent, float spacialMaxDistance, bool loop = false,
                                    const std::string& key = "", float delta = 0.03f);
    engine::AudioSource* _PlayEffect(const std::string& soundName, const SoundEffectSetup& setup);

    // soundName here is the element key: the effect name followed by the key it was played with.
    void PauseEffect(const std::string& soundName);
    void UnPauseEffect(const std::string& soundName);
    void StopEffect(const std::string& soundName);
    engine::AudioSource* GetEffectAudioSource(const std::string& soundName);
    engine::Asset GetEffectAudioClip(const std::string& soundName) const;  // empty when unknown
    engine::Asset GetMusicAudioClip(const std::string& soundName) const;   // empty when unknown
    void ClearDestroyedEffectObjects();

    bool CanMusic() const;
    void PlayMusic(const std::string& musicName, float volume = 0.5f);
    void PauseMusic();
    void UnPauseMusic();
    void StopMusic();
    void CheckStartStopMusic();
    engine::AudioSource* GetMusicAudiosource() const;
    // Starts the track unless it is the current one already (playing, or paused under an
    // advertisement), so that going back and forth between screens does not restart it.
    void SwitchMusic(const std::string& musicName, float volume = 0.5f);
    // The last track asked for, played or not (the music may be off); "" before any.
    const std::string& WantedMusic() const { return _musicWanted; }

    // A new node named n (or after T) under this manager's node, carrying a new T.
    template <class T>
    T* AddNode(const std::string& n = "") {
        auto* node = GetNode()->GetScene()->CreateNode(n.empty() ? T::kTypeName : n, GetNode());
        return node->template AddComponent<T>();
    }

    size_t EffectCount() const { return _effects.size(); }
    SoundResourcesManager* Resources() const;

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;

private:
    SoundElement* CreateElement(const std::string& soundName, const std::string& elementKey);
    SoundElement* FindElement(const std::string& elementKey);
    bool EffectsAllowed() const;

    engine::Ref<engine::AudioSource> _audioSourceMusics;
    std::string _musicWanted;
    float _musicVolume = 0.5f;
    std::map<std::string, engine::Ref<SoundElement>> _effects;
    engine::Ref<SoundResourcesManager> _rc;
};

}

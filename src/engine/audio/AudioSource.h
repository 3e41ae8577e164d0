/*
 * Declares a component that plays one main clip and overlapping one-shots through the current
 * audio backend. Its public fields are the settings, and the private part remembers which voices
 * belong to it.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/serial/Asset.h"

namespace engine {

// A sound emitter on a node. One-shot plays overlap earlier ones of the same source.
class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)
public:
    Asset clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    float spatialBlend = 0.0f;
    float maxDistance = 500.0f;

    void Visit(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

    void Play();
    void PlayOneShot(const Asset& oneShot, float volumeScale = 1.0f);
    void Pause();
    void UnPause();
    void Stop();
    bool IsPlaying() const;
    void SetVolume(float value);

private:
    struct OneShot {
        int voice;
        // Factor on the source's volume, kept so that later volume changes preserve the one-shot's
        // relative loudness.
        float volumeScale;
    };
    int StartVoice(const std::string& path, float voiceVolume, bool looping) const;

    // -1 means there is no main voice.
    int voice_ = -1;
    std::vector<OneShot> oneShots_;
    bool paused_ = false;
};

}

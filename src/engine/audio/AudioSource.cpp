/*
 * Starts and controls backend voices for one main clip and for overlapping one-shots. The source
 * stores voice numbers, while the current backend, looked up on each call, does the playing. Play
 * replaces the main voice, PlayOneShot adds to a list, and pausing, stopping and volume changes
 * reach both kinds.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/serial/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioSource)

void AudioSource::Visit(FieldVisitor& v) {
    v.Field("clip", clip);
    v.Field("volume", volume);
    v.Field("pitch", pitch);
    v.Field("loop", loop);
    v.Field("playOnAwake", playOnAwake);
    v.Field("spatialBlend", spatialBlend);
    v.Field("maxDistance", maxDistance);
    v.Field("_paused", paused_);
}

void AudioSource::Awake() {
    if (playOnAwake && !clip.Empty()) Play();
}

// Ends looping voices too, which would otherwise play on with no source left to stop them.
void AudioSource::OnDestroy() { Stop(); }

int AudioSource::StartVoice(const std::string& path, float voiceVolume, bool looping) const {
    AudioBackend& backend = AudioBackend::Current();
    // Pitch and looping are handed over only here, so changing them later affects the next play.
    const int voice = backend.PlayClip(path, voiceVolume, pitch, looping);
    // A missing clip is the content's fault. Other refusals are the backend's to report: without a
    // sound device it drops every sound, and said so once when the device failed.
    if (voice < 0 && !backend.HasClip(path)) Log::Error("[Audio] cannot play clip \"" + path + "\"");
    return voice;
}

void AudioSource::Play() {
    AudioBackend& backend = AudioBackend::Current();
    // Restarts the main clip; one-shots still sounding are left alone.
    if (voice_ >= 0) backend.StopVoice(voice_);
    voice_ = -1;
    paused_ = false;
    if (!clip.Empty()) voice_ = StartVoice(clip.path, volume, loop);
}

void AudioSource::PlayOneShot(const Asset& oneShot, float volumeScale) {
    if (oneShot.Empty()) return;
    AudioBackend& backend = AudioBackend::Current();
    std::erase_if(oneShots_, [&](const OneShot& s) { return !backend.IsVoicePlaying(s.voice); });
    // With volume 0.5 and scale 0.4 the voice starts at 0.2; the scale is kept so that
    // SetVolume(1) can bring it to 0.4.
    const int voice = StartVoice(oneShot.path, volume * volumeScale, false);
    if (voice >= 0) oneShots_.push_back({voice, volumeScale});
}

void AudioSource::Pause() {
    AudioBackend& backend = AudioBackend::Current();
    paused_ = true;
    if (voice_ >= 0) backend.PauseVoice(voice_);
    for (const OneShot& s : oneShots_) backend.PauseVoice(s.voice);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    AudioBackend& backend = AudioBackend::Current();
    paused_ = false;
    if (voice_ >= 0) backend.ResumeVoice(voice_);
    for (const OneShot& s : oneShots_) backend.ResumeVoice(s.voice);
}

void AudioSource::Stop() {
    AudioBackend& backend = AudioBackend::Current();
    if (voice_ >= 0) backend.StopVoice(voice_);
    for (const OneShot& s : oneShots_) backend.StopVoice(s.voice);
    // Forgets the numbers, so later calls do not address voices already stopped.
    voice_ = -1;
    oneShots_.clear();
    paused_ = false;
}

// One-shots count too, so this can be true after the main clip has ended.
bool AudioSource::IsPlaying() const {
    const AudioBackend& backend = AudioBackend::Current();
    if (voice_ >= 0 && backend.IsVoicePlaying(voice_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&](const OneShot& s) { return backend.IsVoicePlaying(s.voice); });
}

void AudioSource::SetVolume(float value) {
    AudioBackend& backend = AudioBackend::Current();
    // Stored as well, so plays started later use it.
    volume = value;
    if (voice_ >= 0) backend.SetVoiceVolume(voice_, volume);
    for (const OneShot& s : oneShots_) backend.SetVoiceVolume(s.voice, volume * s.volumeScale);
}

}

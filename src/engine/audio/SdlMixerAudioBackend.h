#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

// Sound through SDL2_mixer: clips are loaded once and cached by path, each voice plays on a mixer
// channel; a looping clip from "Sounds/Musics" streams as the one music track instead. The mixer
// has no pitch control, so pitch is ignored.
class SdlMixerAudioBackend : public AudioBackend {
public:
    // Opens the sound device and makes this backend current. Without a device it logs why, leaves
    // the current backend as it was and returns false.
    static bool Install();
    // Closes the device; the null backend becomes current again if this one was.
    static void Uninstall();
    static SdlMixerAudioBackend* Instance();

    ~SdlMixerAudioBackend() override;

    int PlayClip(const std::string& clip, float volume, float pitch, bool loop) override;
    void SetVoiceVolume(int voice, float volume) override;
    void PauseVoice(int voice) override;
    void ResumeVoice(int voice) override;
    void StopVoice(int voice) override;
    bool IsVoicePlaying(int voice) const override;
    bool HasClip(const std::string& clip) const override;

private:
    SdlMixerAudioBackend() = default;

    static bool IsMusic(const std::string& clip, bool loop);
    int PlayChunk(const std::string& clip, float volume, bool loop);
    int PlayMusic(const std::string& clip, float volume);
    Mix_Chunk* Chunk(const std::string& clip);
    int FreeChannel();
    // The voice's channel while that channel still plays it, else -1.
    int ChannelOf(int voice) const;

    std::map<std::string, Mix_Chunk*> chunks_;  // null when the file cannot be loaded
    std::vector<int> channelVoices_;           // the voice last started on each channel
    _Mix_Music* music_ = nullptr;
    int musicVoice_ = -1;
    int nextVoice_ = 1;
};

}

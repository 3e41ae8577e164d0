#pragma once
#include <future>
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
    // Makes a backend current at once and opens the device on a worker thread, so that start-up
    // does not wait for it. Until the device is open, looping clips wait to start and one-shots
    // are not played; without a device the backend stays silent (logged).
    static void InstallInBackground();
    // Once a frame: starts the waiting loops as soon as the device has opened.
    static void Poll();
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
    // A looping clip asked for before the device was open.
    struct WaitingLoop {
        int voice;
        std::string clip;
        float volume;
        bool paused;
    };

    SdlMixerAudioBackend() = default;
    // SDL's audio and the mixer; why not, without a device. Runs on a worker thread: logs nothing.
    static std::string OpenDevice();
    void StartMixing();
    // True once the device is open; on the first call after the worker is done, starts what waited.
    bool DeviceOpen();
    WaitingLoop* Waiting(int voice);

    static bool IsMusic(const std::string& clip, bool loop);
    // voice: the number to play under, or -1 for the next one.
    int PlayChunk(const std::string& clip, float volume, bool loop, int voice = -1);
    int PlayMusic(const std::string& clip, float volume, int voice = -1);
    Mix_Chunk* Chunk(const std::string& clip);
    int FreeChannel();
    // The voice's channel while that channel still plays it, else -1.
    int ChannelOf(int voice) const;

    std::map<std::string, Mix_Chunk*> chunks_;  // null when the file cannot be loaded
    std::vector<int> channelVoices_;           // the voice last started on each channel
    _Mix_Music* music_ = nullptr;
    int musicVoice_ = -1;
    int nextVoice_ = 1;
    std::future<std::string> opening_;
    bool open_ = false;
    std::vector<WaitingLoop> waiting_;
};

}

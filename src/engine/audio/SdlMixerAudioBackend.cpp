#include "engine/audio/SdlMixerAudioBackend.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kStartChannels = 32;
constexpr int kMaxChannels = 256;
constexpr const char* kMusicFolder = "Sounds/Musics/";

// Not destroyed at exit: the window code shuts SDL down first; Uninstall closes the device.
SdlMixerAudioBackend*& Installed() {
    static SdlMixerAudioBackend* installed = nullptr;
    return installed;
}

int MixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

void NoDevice(const std::string& why) { Log::Info("[Audio] no sound device (" + why + "): playing without sound"); }
}

bool SdlMixerAudioBackend::Install() {
    if (Installed()) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        NoDevice(SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        NoDevice(Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    auto* backend = new SdlMixerAudioBackend;
    backend->channelVoices_.assign(static_cast<size_t>(Mix_AllocateChannels(kStartChannels)), -1);
    Installed() = backend;
    SetCurrent(backend);
    return true;
}

void SdlMixerAudioBackend::Uninstall() {
    SdlMixerAudioBackend* backend = Installed();
    if (!backend) return;
    if (&Current() == backend) SetCurrent(nullptr);
    Installed() = nullptr;
    delete backend;
}

SdlMixerAudioBackend* SdlMixerAudioBackend::Instance() { return Installed(); }

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudioBackend::IsMusic(const std::string& clip, bool loop) {
    return loop && clip.rfind(kMusicFolder, 0) == 0;
}

int SdlMixerAudioBackend::PlayClip(const std::string& clip, float volume, float /*pitch*/, bool loop) {
    if (!HasClip(clip)) return -1;
    const int voice = IsMusic(clip, loop) ? PlayMusic(clip, volume) : PlayChunk(clip, volume, loop);
    if (voice >= 0) Record(clip, volume);
    return voice;
}

int SdlMixerAudioBackend::PlayChunk(const std::string& clip, float volume, bool loop) {
    Mix_Chunk* chunk = Chunk(clip);
    const int channel = chunk ? FreeChannel() : -1;
    if (channel < 0) return -1;
    Mix_Volume(channel, MixerVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::Error("[Audio] cannot play " + clip + ": " + Mix_GetError());
        return -1;
    }
    const int voice = nextVoice_++;
    channelVoices_[static_cast<size_t>(channel)] = voice;
    return voice;
}

int SdlMixerAudioBackend::PlayMusic(const std::string& clip, float volume) {
    const auto file = ContentStore::FindFile(clip);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = file ? Mix_LoadMUS(file->c_str()) : nullptr;
    musicVoice_ = -1;
    if (!music_ || Mix_PlayMusic(music_, -1) != 0) {
        Log::Error("[Audio] cannot play music " + clip + ": " + Mix_GetError());
        return -1;
    }
    Mix_VolumeMusic(MixerVolume(volume));
    musicVoice_ = nextVoice_++;
    return musicVoice_;
}

Mix_Chunk* SdlMixerAudioBackend::Chunk(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    const auto file = ContentStore::FindFile(clip);
    Mix_Chunk* chunk = file ? Mix_LoadWAV(file->c_str()) : nullptr;
    if (!chunk) Log::Error("[Audio] cannot load " + clip + ": " + Mix_GetError());
    chunks_[clip] = chunk;
    return chunk;
}

int SdlMixerAudioBackend::FreeChannel() {
    int channel = Mix_GroupAvailable(-1);
    const int count = static_cast<int>(channelVoices_.size());
    if (channel < 0 && count < kMaxChannels) {
        channelVoices_.resize(static_cast<size_t>(Mix_AllocateChannels(std::min(count * 2, kMaxChannels))), -1);
        channel = Mix_GroupAvailable(-1);
    }
    if (channel < 0) Log::Error("[Audio] every mixer channel is busy");
    return channel;
}

int SdlMixerAudioBackend::ChannelOf(int voice) const {
    if (voice < 0) return -1;
    const auto it = std::find(channelVoices_.begin(), channelVoices_.end(), voice);
    return it == channelVoices_.end() ? -1 : static_cast<int>(it - channelVoices_.begin());
}

void SdlMixerAudioBackend::SetVoiceVolume(int voice, float volume) {
    if (voice >= 0 && voice == musicVoice_) Mix_VolumeMusic(MixerVolume(volume));
    else if (const int channel = ChannelOf(voice); channel >= 0) Mix_Volume(channel, MixerVolume(volume));
}

void SdlMixerAudioBackend::PauseVoice(int voice) {
    if (voice >= 0 && voice == musicVoice_) Mix_PauseMusic();
    else if (const int channel = ChannelOf(voice); channel >= 0) Mix_Pause(channel);
}

void SdlMixerAudioBackend::ResumeVoice(int voice) {
    if (voice >= 0 && voice == musicVoice_) Mix_ResumeMusic();
    else if (const int channel = ChannelOf(voice); channel >= 0) Mix_Resume(channel);
}

void SdlMixerAudioBackend::StopVoice(int voice) {
    if (voice >= 0 && voice == musicVoice_) {
        Mix_HaltMusic();
        musicVoice_ = -1;
    } else if (const int channel = ChannelOf(voice); channel >= 0) {
        Mix_HaltChannel(channel);
        channelVoices_[static_cast<size_t>(channel)] = -1;
    }
}

bool SdlMixerAudioBackend::IsVoicePlaying(int voice) const {
    if (voice >= 0 && voice == musicVoice_) return Mix_PlayingMusic() && !Mix_PausedMusic();
    const int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) && !Mix_Paused(channel);
}

bool SdlMixerAudioBackend::HasClip(const std::string& clip) const { return !clip.empty() && ContentStore::Exists(clip); }

}

/*
 * Plays sounds through SDL2_mixer, with one backend at a time held behind Installed(). PlayClip
 * sends a looped music clip to the single music track and the rest to mixer channels, and returns
 * a voice number that the volume, pause, resume and stop calls map back to a track or channel.
 * While the worker thread is still opening the device, looping clips collect in waiting_ and the
 * voice calls edit those entries. DeviceOpen is the turning point: it takes the worker's result
 * once and starts what waited under the numbers already given out.
 */
#include "engine/audio/SdlMixerAudioBackend.h"

#include <algorithm>
#include <chrono>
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
// A browser page built without threads opens the device at once: a worker would never start.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHasThreads = false;
#else
constexpr bool kHasThreads = true;
#endif

// Not destroyed at exit: the window code shuts SDL down first; Uninstall closes the device.
SdlMixerAudioBackend*& Installed() {
    static SdlMixerAudioBackend* installed = nullptr;
    return installed;
}

// Out-of-range volumes are clamped first, so the mixer gets 0 to MIX_MAX_VOLUME (128): 0.5 gives
// 64 and 1.7 gives 128.
int MixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

void NoDevice(const std::string& why) { Log::Info("[Audio] no sound device (" + why + "): playing without sound"); }
}

std::string SdlMixerAudioBackend::OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Copied before the subsystem is shut down, since later SDL calls may replace the error
        // text.
        const std::string why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return why;
    }
    Mix_Init(MIX_INIT_OGG);
    return {};
}

bool SdlMixerAudioBackend::Install() {
    if (Installed()) return true;
    if (const std::string why = OpenDevice(); !why.empty()) {
        NoDevice(why);
        return false;
    }
    auto* backend = new SdlMixerAudioBackend;
    backend->StartMixing();
    Installed() = backend;
    SetCurrent(backend);
    return true;
}

void SdlMixerAudioBackend::InstallInBackground() {
    if (Installed()) return;
    if (!kHasThreads) {
        Install();
        return;
    }
    auto* backend = new SdlMixerAudioBackend;
    // The worker touches no member of the backend: its only output is the string in the future, so
    // the other fields need no lock.
    backend->opening_ = std::async(std::launch::async, &SdlMixerAudioBackend::OpenDevice);
    Installed() = backend;
    SetCurrent(backend);
}

void SdlMixerAudioBackend::Poll() {
    if (SdlMixerAudioBackend* backend = Installed()) backend->DeviceOpen();
}

void SdlMixerAudioBackend::StartMixing() {
    open_ = true;
    // Indexed by channel number and sized by what the mixer really allocated; -1 marks a channel
    // no voice has used.
    channelVoices_.assign(static_cast<size_t>(Mix_AllocateChannels(kStartChannels)), -1);
}

bool SdlMixerAudioBackend::DeviceOpen() {
    // get() below empties the future, so after a failed opening valid() is false and every later
    // call returns false here without logging again.
    if (open_ || !opening_.valid()) return open_;
    // A zero wait only asks whether the worker is done, so a frame is never held up by a slow
    // device.
    if (opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    if (const std::string why = opening_.get(); !why.empty()) {
        NoDevice(why);
        waiting_.clear();
        return false;
    }
    // Must come before the loops start: it sets open_, so the DeviceOpen call inside PauseVoice
    // returns at once instead of looking in waiting_, and it sizes the channel table PlayChunk
    // writes to.
    StartMixing();
    for (const WaitingLoop& loop : waiting_) {
        // Each loop keeps the number PlayClip returned for it, so a caller's voice stays good
        // across the opening.
        const int voice = IsMusic(loop.clip, true) ? PlayMusic(loop.clip, loop.volume, loop.voice)
                                                   : PlayChunk(loop.clip, loop.volume, true, loop.voice);
        if (voice >= 0 && loop.paused) PauseVoice(voice);
    }
    waiting_.clear();
    return true;
}

SdlMixerAudioBackend::WaitingLoop* SdlMixerAudioBackend::Waiting(int voice) {
    const auto it = std::find_if(waiting_.begin(), waiting_.end(), [voice](const WaitingLoop& w) { return w.voice == voice; });
    return it == waiting_.end() ? nullptr : &*it;
}

void SdlMixerAudioBackend::Uninstall() {
    SdlMixerAudioBackend* backend = Installed();
    if (!backend) return;
    // Done before the delete, so that Current() does not go on referring to a destroyed backend.
    if (&Current() == backend) SetCurrent(nullptr);
    Installed() = nullptr;
    delete backend;
}

SdlMixerAudioBackend* SdlMixerAudioBackend::Instance() { return Installed(); }

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // The worker may still be opening the device. Waiting and then calling DeviceOpen collects its
    // result, so a device that opened late is closed below as well.
    if (opening_.valid()) opening_.wait();
    DeviceOpen();
    if (!open_) return;
    // Playback stops before the chunks and music it reads are freed, and they are freed while the
    // mixer is still open.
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
    // rfind with position 0 tests the prefix only. "Sounds/Musics/Theme" is music when looped;
    // played once, it goes to a channel like any other clip.
    return loop && clip.rfind(kMusicFolder, 0) == 0;
}

int SdlMixerAudioBackend::PlayClip(const std::string& clip, float volume, float /*pitch*/, bool loop) {
    if (!HasClip(clip)) return -1;
    if (!DeviceOpen()) {
        // A valid future means the device is still being opened. Without one the opening has
        // failed, and a queued loop would never start.
        if (!loop || !opening_.valid()) return -1;
        // There is one music track, so a newly requested music replaces the one still waiting, as
        // it would on an open device.
        if (IsMusic(clip, loop)) std::erase_if(waiting_, [](const WaitingLoop& w) { return IsMusic(w.clip, true); });
        waiting_.push_back({nextVoice_++, clip, volume, false});
        Record(clip, volume);
        return waiting_.back().voice;
    }
    const int voice = IsMusic(clip, loop) ? PlayMusic(clip, volume) : PlayChunk(clip, volume, loop);
    if (voice >= 0) Record(clip, volume);
    return voice;
}

int SdlMixerAudioBackend::PlayChunk(const std::string& clip, float volume, bool loop, int voice) {
    Mix_Chunk* chunk = Chunk(clip);
    const int channel = chunk ? FreeChannel() : -1;
    if (channel < 0) return -1;
    // A channel keeps the volume of its last sound, so it is set before the new one starts.
    Mix_Volume(channel, MixerVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::Error("[Audio] cannot play " + clip + ": " + Mix_GetError());
        return -1;
    }
    if (voice < 0) voice = nextVoice_++;
    // Overwrites the number of the sound that ended here, so calls with that old voice no longer
    // reach this channel.
    channelVoices_[static_cast<size_t>(channel)] = voice;
    return voice;
}

int SdlMixerAudioBackend::PlayMusic(const std::string& clip, float volume, int voice) {
    const auto file = ContentStore::FindFile(clip);
    // The old track is stopped and freed before the new one is loaded, so a missing or broken file
    // leaves no music at all, and musicVoice_ stays -1.
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = file ? Mix_LoadMUS(file->c_str()) : nullptr;
    musicVoice_ = -1;
    if (!music_ || Mix_PlayMusic(music_, -1) != 0) {
        Log::Error("[Audio] cannot play music " + clip + ": " + Mix_GetError());
        return -1;
    }
    Mix_VolumeMusic(MixerVolume(volume));
    musicVoice_ = voice >= 0 ? voice : nextVoice_++;
    return musicVoice_;
}

Mix_Chunk* SdlMixerAudioBackend::Chunk(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    const auto file = ContentStore::FindFile(clip);
    Mix_Chunk* chunk = file ? Mix_LoadWAV(file->c_str()) : nullptr;
    if (!chunk) Log::Error("[Audio] cannot load " + clip + ": " + Mix_GetError());
    // A failed load is cached as null too: the file is tried and logged once, and later plays of
    // the clip return -1 quietly.
    chunks_[clip] = chunk;
    return chunk;
}

int SdlMixerAudioBackend::FreeChannel() {
    int channel = Mix_GroupAvailable(-1);
    const int count = static_cast<int>(channelVoices_.size());
    if (channel < 0 && count < kMaxChannels) {
        // Doubles the channels when all are busy: 32, 64, 128, then 256 at most. Sounds already
        // playing keep their channels, and the new entries start at -1.
        channelVoices_.resize(static_cast<size_t>(Mix_AllocateChannels(std::min(count * 2, kMaxChannels))), -1);
        channel = Mix_GroupAvailable(-1);
    }
    if (channel < 0) Log::Error("[Audio] every mixer channel is busy");
    return channel;
}

int SdlMixerAudioBackend::ChannelOf(int voice) const {
    // Unused channels hold -1, so without this test a failed voice would match one of them. An
    // entry outlives its sound until the channel is reused, so callers must ask the mixer whether
    // it still plays.
    if (voice < 0) return -1;
    const auto it = std::find(channelVoices_.begin(), channelVoices_.end(), voice);
    return it == channelVoices_.end() ? -1 : static_cast<int>(it - channelVoices_.begin());
}

void SdlMixerAudioBackend::SetVoiceVolume(int voice, float volume) {
    if (!DeviceOpen()) {
        if (WaitingLoop* loop = Waiting(voice)) loop->volume = volume;
        return;
    }
    // The voice >= 0 test matters here and below: musicVoice_ is -1 when no music plays, and so is
    // the voice of a failed PlayClip.
    if (voice >= 0 && voice == musicVoice_) Mix_VolumeMusic(MixerVolume(volume));
    else if (const int channel = ChannelOf(voice); channel >= 0) Mix_Volume(channel, MixerVolume(volume));
}

void SdlMixerAudioBackend::PauseVoice(int voice) {
    if (!DeviceOpen()) {
        if (WaitingLoop* loop = Waiting(voice)) loop->paused = true;
        return;
    }
    if (voice >= 0 && voice == musicVoice_) Mix_PauseMusic();
    else if (const int channel = ChannelOf(voice); channel >= 0) Mix_Pause(channel);
}

void SdlMixerAudioBackend::ResumeVoice(int voice) {
    if (!DeviceOpen()) {
        if (WaitingLoop* loop = Waiting(voice)) loop->paused = false;
        return;
    }
    if (voice >= 0 && voice == musicVoice_) Mix_ResumeMusic();
    else if (const int channel = ChannelOf(voice); channel >= 0) Mix_Resume(channel);
}

void SdlMixerAudioBackend::StopVoice(int voice) {
    if (!DeviceOpen()) {
        std::erase_if(waiting_, [voice](const WaitingLoop& w) { return w.voice == voice; });
        return;
    }
    if (voice >= 0 && voice == musicVoice_) {
        Mix_HaltMusic();
        // Only the number is forgotten; the loaded track is freed by the next PlayMusic or by the
        // destructor.
        musicVoice_ = -1;
    } else if (const int channel = ChannelOf(voice); channel >= 0) {
        Mix_HaltChannel(channel);
        channelVoices_[static_cast<size_t>(channel)] = -1;
    }
}

bool SdlMixerAudioBackend::IsVoicePlaying(int voice) const {
    // Reads open_ directly because this method is const and DeviceOpen may start loops. A waiting
    // loop counts as playing unless it was paused.
    if (!open_) {
        const auto it = std::find_if(waiting_.begin(), waiting_.end(), [voice](const WaitingLoop& w) { return w.voice == voice; });
        return it != waiting_.end() && !it->paused;
    }
    if (voice >= 0 && voice == musicVoice_) return Mix_PlayingMusic() && !Mix_PausedMusic();
    const int channel = ChannelOf(voice);
    // The mixer reports a paused channel as playing too, so both questions are needed.
    return channel >= 0 && Mix_Playing(channel) && !Mix_Paused(channel);
}

bool SdlMixerAudioBackend::HasClip(const std::string& clip) const { return !clip.empty() && ContentStore::Exists(clip); }

}

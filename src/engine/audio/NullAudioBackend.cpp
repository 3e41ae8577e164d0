/*
 * Simulates playback by the clock without producing sound. PlayClip stores a voice with its length
 * and start time, and whether it still plays is worked out from elapsed time when asked, so
 * nothing needs updating per frame. Pausing banks the time played so far; resuming starts a new
 * interval.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <iterator>

#include "engine/audio/WavHeader.h"
#include "engine/content/ContentStore.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Keeps the division by pitch positive: at pitch 0 a 2 second clip lasts 200 seconds.
constexpr float kMinPitch = 0.01f;
}

int NullAudioBackend::PlayClip(const std::string& clip, float volume, float pitch, bool loop) {
    if (!HasClip(clip)) return -1;
    // Finished voices can stay in the map until the next play, so lookups test IsFinished as well.
    std::erase_if(voices_, [this](const auto& entry) { return IsFinished(entry.second); });
    Voice voice;
    voice.clip = clip;
    voice.volume = volume;
    voice.loop = loop;
    voice.length = ClipLength(clip) / std::max(pitch, kMinPitch);
    voice.resumedAt = Time::unscaledTime();
    const int id = nextVoice_++;
    voices_[id] = voice;
    Record(clip, volume);
    return id;
}

void NullAudioBackend::SetVoiceVolume(int voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void NullAudioBackend::PauseVoice(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.paused) return;
    // Must come before paused is set, as Played leaves out the running interval of a paused voice.
    // Resumed at 10 and paused at 12.5, a new voice banks 2.5; resumed at 20, it has played 3.5 at
    // 21.
    it->second.playedBefore = Played(it->second);
    it->second.paused = true;
}

void NullAudioBackend::ResumeVoice(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second.paused) return;
    it->second.paused = false;
    it->second.resumedAt = Time::unscaledTime();
}

void NullAudioBackend::StopVoice(int voice) { voices_.erase(voice); }

bool NullAudioBackend::IsVoicePlaying(int voice) const {
    const Voice* found = FindVoice(voice);
    return found && !found->paused;
}

bool NullAudioBackend::HasClip(const std::string& clip) const { return !clip.empty() && ContentStore::Exists(clip); }

const NullAudioBackend::Voice* NullAudioBackend::FindVoice(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() || IsFinished(it->second) ? nullptr : &it->second;
}

int NullAudioBackend::PlayingCount() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [this](const auto& entry) {
        return !entry.second.paused && !IsFinished(entry.second);
    }));
}

double NullAudioBackend::ClipLength(const std::string& clip) const {
    if (auto it = lengths_.find(clip); it != lengths_.end()) return it->second;
    const auto file = ContentStore::FindFile(clip);
    const double length = file ? WavHeader::ReadDuration(*file).value_or(0.0) : 0.0;
    // An unreadable length is cached as 0, so the file is not read again and a voice that does not
    // loop ends at once.
    lengths_[clip] = length;
    return length;
}

double NullAudioBackend::Played(const Voice& voice) const {
    return voice.playedBefore + (voice.paused ? 0.0 : Time::unscaledTime() - voice.resumedAt);
}

bool NullAudioBackend::IsFinished(const Voice& voice) const { return !voice.loop && Played(voice) >= voice.length; }

}

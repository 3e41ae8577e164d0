#pragma once
#include <string>
#include <vector>

namespace engine {

// Plays clips by content path. The null backend plays nothing and records every request.
class AudioBackend {
public:
    struct Play {
        std::string clip;
        float volume;
        double time;  // unscaled game time of the request
    };

    virtual ~AudioBackend() = default;
    // Returns a voice number for later control, or -1 when the clip cannot be played.
    virtual int PlayClip(const std::string& clip, float volume, float pitch, bool loop) = 0;
    virtual void SetVoiceVolume(int voice, float volume) = 0;
    virtual void PauseVoice(int voice) = 0;
    virtual void ResumeVoice(int voice) = 0;
    virtual void StopVoice(int voice) = 0;
    virtual bool IsVoicePlaying(int voice) const = 0;
    virtual bool HasClip(const std::string& clip) const = 0;

    const std::vector<Play>& Plays() const { return plays_; }
    void ClearPlays() { plays_.clear(); }

    // The backend set last, or a process-wide null backend when none is set.
    static AudioBackend& Current();
    static void SetCurrent(AudioBackend* backend);  // the process keeps ownership; null restores the default

protected:
    void Record(const std::string& clip, float volume);

private:
    std::vector<Play> plays_;
};

}

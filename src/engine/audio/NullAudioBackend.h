#pragma once
#include <map>
#include <optional>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing, but keeps time as if it did: a voice of a clip in the content store counts as
// playing for the clip's length in real time (read from the WAV header), or until stopped when it
// loops. Every play is recorded.
class NullAudioBackend : public AudioBackend {
public:
    struct Voice {
        std::string clip;
        float volume = 1.0f;
        bool loop = false;
        bool paused = false;
        double length = 0.0;     // seconds of real time at the voice's pitch
        double playedBefore = 0.0;  // real seconds played before the last resume
        double resumedAt = 0.0;
    };

    int PlayClip(const std::string& clip, float volume, float pitch, bool loop) override;
    void SetVoiceVolume(int voice, float volume) override;
    void PauseVoice(int voice) override;
    void ResumeVoice(int voice) override;
    void StopVoice(int voice) override;
    bool IsVoicePlaying(int voice) const override;
    bool HasClip(const std::string& clip) const override;

    // The voice's state, while it is playing or paused.
    const Voice* FindVoice(int voice) const;
    int PlayingCount() const;
    // Seconds of the clip, 0 when its length cannot be read.
    double ClipLength(const std::string& clip) const;

private:
    double Played(const Voice& voice) const;
    bool IsFinished(const Voice& voice) const;

    std::map<int, Voice> voices_;
    int nextVoice_ = 1;
    mutable std::map<std::string, double> lengths_;
};

}

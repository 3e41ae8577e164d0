/*
 * Holds the process's current audio backend, creating a silent one on first need, and records play
 * requests with their time.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/audio/NullAudioBackend.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Returns the pointer by reference so that SetCurrent can replace what Current reads.
AudioBackend*& Selected() {
    static AudioBackend* selected = nullptr;
    return selected;
}

// Never destroyed: sources may still stop their voices while the process exits.
AudioBackend& Default() {
    static auto* backend = new NullAudioBackend;
    return *backend;
}
}

AudioBackend& AudioBackend::Current() { return Selected() ? *Selected() : Default(); }

void AudioBackend::SetCurrent(AudioBackend* backend) { Selected() = backend; }

void AudioBackend::Record(const std::string& clip, float volume) {
    plays_.push_back({clip, volume, Time::unscaledTime()});
}

}

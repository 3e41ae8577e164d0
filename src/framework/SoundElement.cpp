/*
 * Falls back to the audio source on its own node when none was assigned, and runs the queued
 * callbacks on destruction.
 */
#include "framework/SoundElement.h"

#include "engine/audio/AudioSource.h"
#include "engine/serial/FieldVisitor.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(SoundElement)

void SoundElement::Visit(engine::FieldVisitor& v) {
    v.Field("audioSource", audioSource);
    v.Field("time", time);
}

void SoundElement::Awake() {
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
}

void SoundElement::OnDestroy() {
    // Moved into a local first, so that a callback touching the member list cannot disturb this
    // loop.
    const auto actions = std::move(onDestroyAction);
    for (const auto& action : actions) action();
}

}

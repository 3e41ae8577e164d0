/*
 * Steps the scaled and real clocks together, once per frame; Reset leaves the target frame rate as
 * it is.
 */
#include "engine/time/Time.h"

namespace engine {

void Time::Advance(float realSeconds) {
    unscaledDeltaTime_ = realSeconds;
    deltaTime_ = realSeconds * timeScale_;
    unscaledTime_ += realSeconds;
    time_ += deltaTime_;
    ++frameCount_;
}

void Time::Reset() {
    time_ = unscaledTime_ = 0.0;
    deltaTime_ = unscaledDeltaTime_ = 0.0f;
    timeScale_ = 1.0f;
    frameCount_ = 0;
}

}

#pragma once

namespace engine {

// Game clock: scaled time drives the game, real (unscaled) time drives what must not stop.
class Time {
public:
    static double time() { return time_; }
    static double unscaledTime() { return unscaledTime_; }
    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    static long frameCount() { return frameCount_; }
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Starts a new frame that lasted realSeconds.
    static void Advance(float realSeconds);
    static void Reset();

private:
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline float timeScale_ = 1.0f;
    static inline long frameCount_ = 0;
    static inline int targetFrameRate_ = 60;
};

// Screen size in pixels, as the window or the headless run reports it.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

private:
    static inline int width_ = 1248;
    static inline int height_ = 2688;
};

}

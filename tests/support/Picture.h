#pragma once
#include <string>

struct SDL_Surface;

// A decoded PNG (a screenshot), read pixel by pixel.
class Picture {
public:
    struct Rgb {
        int r, g, b;
        int Distance(const Rgb& o) const;  // sum of the channels' differences
        int Luminance() const;             // 0..255
    };

    explicit Picture(const std::string& file);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool Loaded() const { return surface_ != nullptr; }
    int Width() const;
    int Height() const;
    // Pixel coordinates, y down; clamped to the picture.
    Rgb At(int x, int y) const;

private:
    SDL_Surface* surface_ = nullptr;
};

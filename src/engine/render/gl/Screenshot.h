#pragma once
#include <string>
#include <vector>

namespace engine {

// Writes RGBA rows (top row first) as an opaque PNG; false with a log line on failure.
bool SavePng(const std::vector<unsigned char>& rgba, int width, int height, const std::string& file);

}

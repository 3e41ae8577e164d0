#pragma once
#include <string>

namespace engine {

// A reference to a content item by its path under assets/ ("Maps/Map0", "Sprites/UI/coin").
struct Asset {
    std::string path;
    bool Empty() const { return path.empty(); }
    bool operator==(const Asset&) const = default;
};

}

#pragma once
#include <string>

#include "engine/core/Color.h"

namespace engine {

// Surface look of a renderer. Each renderer owns its own copies, so changing one changes only it.
// Content: JSON {"color": "#RRGGBB", "texture": "Sprites/...", "lit": true, "emission": 0,
//   "transparent": false}; "transparent" defaults to true when the colour's alpha is below 1.
struct Material {
    Color color = Color::White();
    std::string texture;
    bool lit = true;
    float emission = 0.0f;
    bool transparent = false;

    bool operator==(const Material&) const = default;
    // A material asset by content path; the plain white lit material when missing (logged).
    static Material Load(const std::string& path);
};

}

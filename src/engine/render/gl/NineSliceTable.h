#pragma once
#include <map>
#include <optional>
#include <string>

#include <glm/vec4.hpp>

namespace engine {

// Nine-slice borders of sprites, read from the "nineslice" table next to them: a JSON object of
// sprite name -> [left, top, right, bottom] in the sprite's pixels.
class NineSliceTable {
public:
    std::optional<glm::vec4> Borders(const std::string& spritePath);

private:
    using Folder = std::map<std::string, glm::vec4>;
    Folder LoadFolder(const std::string& folder) const;

    std::map<std::string, Folder> folders_;
};

}

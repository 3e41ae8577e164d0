/*
 * Looks up a sprite's nine-slice borders by splitting its path into folder and name and searching
 * that folder's table. A table is loaded on the first request for its folder and kept in folders_
 * from then on.
 */
#include "engine/render/gl/NineSliceTable.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"

namespace engine {

std::optional<glm::vec4> NineSliceTable::Borders(const std::string& spritePath) {
    // "ui/panel" splits into folder "ui" and name "panel"; a path without a slash uses the table
    // at the root.
    const size_t slash = spritePath.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : spritePath.substr(0, slash);
    const std::string name = slash == std::string::npos ? spritePath : spritePath.substr(slash + 1);
    auto found = folders_.find(folder);
    // An absent or malformed table is stored as an empty one, so it is neither looked for nor
    // reported again.
    if (found == folders_.end()) found = folders_.emplace(folder, LoadFolder(folder)).first;
    const auto entry = found->second.find(name);
    if (entry == found->second.end()) return std::nullopt;
    return entry->second;
}

NineSliceTable::Folder NineSliceTable::LoadFolder(const std::string& folder) const {
    Folder borders;
    const std::string path = folder.empty() ? "nineslice" : folder + "/nineslice";
    if (!ContentStore::Exists(path)) return borders;
    const nlohmann::json* table = ContentStore::Json(path);
    if (!table || !table->is_object()) {
        Log::Error("[Render] nine-slice table \"" + path + "\" is not an object; sliced images drawn simple");
        return borders;
    }
    for (const auto& [name, value] : table->items()) {
        const bool valid = value.is_array() && value.size() == 4 &&
                           std::all_of(value.begin(), value.end(), [](const auto& v) { return v.is_number(); });
        if (!valid) {
            Log::Error("[Render] nine-slice table \"" + path + "\": \"" + name +
                       "\" needs [left, top, right, bottom]");
            // A bad entry drops only itself; the rest of the table still loads.
            continue;
        }
        borders[name] = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()};
    }
    return borders;
}

}

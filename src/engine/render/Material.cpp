/*
 * Builds a material from its JSON asset. Whatever is absent or unreadable keeps a default and
 * errors go to the log, so a caller can use the result without checking it.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"
#include "engine/serial/JsonReadVisitor.h"

namespace engine {

Material Material::Load(const std::string& path) {
    Material material;
    const nlohmann::json* json = path.empty() ? nullptr : ContentStore::Json(path);
    if (!json || !json->is_object()) {
        Log::Error("[Render] material \"" + path + "\" is missing or broken, using plain white");
        return material;
    }
    if (const auto color = json->find("color"); color != json->end() && !ParseColor(*color, material.color))
        Log::Error("[Render] material \"" + path + "\": \"color\" is not a colour");
    // value() throws on a key of the wrong type. Fields read before it keep their values and the
    // rest stay at their defaults: a bad "lit" keeps the texture but skips emission and
    // transparent.
    try {
        material.texture = json->value("texture", "");
        material.lit = json->value("lit", true);
        material.emission = json->value("emission", 0.0f);
        // Needs the colour parsed above: an alpha of 0.5 without the key gives true.
        material.transparent = json->value("transparent", material.color.a < 1.0f);
    } catch (const nlohmann::json::exception& e) {
        Log::Error("[Render] material \"" + path + "\": " + e.what());
    }
    return material;
}

}

#pragma once
#include <map>
#include <string>

#include "engine/scene/Component.h"
#include "engine/serial/Asset.h"

namespace Orvanta::Playframe {

// The clip libraries, by clip name: "Sounds/Effects" and "Sounds/Musics", loaded when created.
class SoundResourcesManager : public engine::Component {
    ENGINE_COMPONENT(SoundResourcesManager)
public:
    static constexpr const char* EFFECTS_FOLDER = "Sounds/Effects";
    static constexpr const char* MUSICS_FOLDER = "Sounds/Musics";

    std::map<std::string, engine::Asset> effects;
    std::map<std::string, engine::Asset> musics;

    void Awake() override;
};

}

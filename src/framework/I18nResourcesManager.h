#pragma once
#include <map>
#include <string>

#include "engine/scene/Component.h"
#include "engine/serial/Asset.h"

namespace Orvanta::Playframe {

// The translation tables: "I18n/XX" by language code, each completed by "I18nBase/XX" when it exists.
class I18nResourcesManager : public engine::Component {
    ENGINE_COMPONENT(I18nResourcesManager)
public:
    static constexpr const char* FOLDER = "I18n";
    static constexpr const char* BASE_FOLDER = "I18nBase/";
    static constexpr const char* FLAGS_FOLDER = "Sprites/I18n/";

    using Table = std::map<std::string, std::string>;
    std::map<std::string, Table> i18ns;  // in code order, which is also the cycling order

    const Table* GetStrings(const std::string& lang) const;
    // The text, or the key when the language has no table or the table lacks the key.
    std::string GetString(const std::string& key, const std::string& lang) const;
    engine::Asset GetSprite(const std::string& lang) const;
    void Load();

    void Awake() override;
};

}

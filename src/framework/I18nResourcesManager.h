#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/serial/Asset.h"

namespace Orvanta::Playframe {

// The translation tables: "I18n/XX" by language code, each completed by "I18nBase/XX" when it exists.
// A table is read when it is first asked for: a run needs its own language and English, not all.
class I18nResourcesManager : public engine::Component {
    ENGINE_COMPONENT(I18nResourcesManager)
public:
    static constexpr const char* FOLDER = "I18n";
    static constexpr const char* BASE_FOLDER = "I18nBase/";
    static constexpr const char* FLAGS_FOLDER = "Sprites/I18n/";
    static constexpr const char* FALLBACK = "EN";  // the table that holds every key

    using Table = std::map<std::string, std::string>;

    // The codes of the languages that have a table, in code order, which is also the cycling order.
    const std::vector<std::string>& Languages() const { return languages_; }
    // Null for a language without a table.
    const Table* GetStrings(const std::string& lang) const;
    // The language's own non-empty text for the key, or null.
    const std::string* FindString(const std::string& key, const std::string& lang) const;
    // The language's text, else the English one, else the key. A table that lacks the key says so
    // in an error line; a language with no table at all reads English quietly.
    std::string GetString(const std::string& key, const std::string& lang) const;
    engine::Asset GetSprite(const std::string& lang) const;
    void Load();

    void Awake() override;

private:
    std::vector<std::string> languages_;
    mutable std::map<std::string, Table> tables_;
};

}

#pragma once
#include <string>

namespace Orvanta::Playframe {

// The device's language as the game's language code ("FR", "EN", ...).
class SystemLanguage {
public:
    // From the first set of LANGUAGE, LC_ALL, LC_MESSAGES and LANG.
    static std::string CurrentCode();
    // A locale text ("ca_ES.UTF-8", "pt-BR", "fr:en") to a code; unknown languages give "EN".
    static std::string CodeFor(const std::string& locale);
};

}

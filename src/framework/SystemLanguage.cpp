/*
 * Reduces a locale text to its language part, lowercases it and looks it up in a fixed table, with
 * "EN" for whatever the table lacks. CurrentCode feeds it the first non-empty locale variable of
 * the environment.
 */
#include "framework/SystemLanguage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace Orvanta::Playframe {

namespace {
// ISO 639 language of the locale to the game's code.
const std::map<std::string, std::string>& Codes() {
    // Several languages may share one code, as "nb" and "nn" do with "NO". Hebrew and Indonesian
    // are listed under both their current and former codes. English needs no entry, since the
    // fallback gives it.
    static const std::map<std::string, std::string> codes{
        {"af", "AF"}, {"ar", "AR"}, {"bg", "BG"}, {"cs", "CS"}, {"da", "DA"}, {"nl", "NL"}, {"et", "ET"},
        {"fo", "FO"}, {"fi", "FI"}, {"fr", "FR"}, {"de", "DE"}, {"el", "EL"}, {"he", "IW"}, {"iw", "IW"},
        {"hu", "HU"}, {"is", "IS"}, {"id", "IN"}, {"in", "IN"}, {"it", "IT"}, {"ja", "JA"}, {"ko", "KO"},
        {"lv", "LV"}, {"lt", "LT"}, {"no", "NO"}, {"nb", "NO"}, {"nn", "NO"}, {"pl", "PL"}, {"pt", "PT"},
        {"ro", "RO"}, {"ru", "RU"}, {"be", "RU"}, {"uk", "RU"}, {"sh", "SH"}, {"sr", "SH"}, {"hr", "SH"},
        {"bs", "SH"}, {"sk", "SK"}, {"sl", "SL"}, {"es", "ES"}, {"eu", "ES"}, {"ca", "ES"}, {"sv", "SV"},
        {"th", "TH"}, {"tr", "TR"}, {"vi", "VI"}, {"zh", "ZH"},
    };
    return codes;
}
}

std::string SystemLanguage::CodeFor(const std::string& locale) {
    // "pt-BR:en" becomes "pt-BR", then "pt", which maps to "PT". Where a separator is absent, find
    // gives npos and substr keeps the whole text.
    const std::string first = locale.substr(0, locale.find(':'));
    std::string language = first.substr(0, first.find_first_of("_-.@"));
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto it = Codes().find(language);
    return it == Codes().end() ? "EN" : it->second;
}

std::string SystemLanguage::CurrentCode() {
    // A variable set to empty text is passed over like an unset one. The first non-empty one
    // decides, even if its language is unknown.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return CodeFor(value);
    return "EN";
}

}

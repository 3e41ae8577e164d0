/*
 * Launches the framework on small translation tables and checks which text, language and log lines
 * come out. I18nManager answers lookups from the table of the language in use and falls back to
 * English, while SystemLanguage supplies the first language from environment variables and the
 * data manager keeps the chosen one. Tests that launch put their tables in the content folder
 * before Start, since languages are found and picked from there. The shipped tables are checked
 * too, partly without any launch.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "FrameworkHarness.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "framework/I18nElement.h"
#include "framework/I18nManager.h"
#include "framework/I18nResourcesManager.h"
#include "framework/OVDataManager.h"
#include "framework/OVManager.h"
#include "framework/SystemLanguage.h"

using namespace Orvanta::Playframe;

namespace {

class I18nTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tables are uneven, so the text that comes back tells which file answered: NO_THANKS
        // exists only in English, Next only in the French base file, and Owned has a different
        // word in each French file.
        harness.WriteContent("I18n/EN", {{"Owned", "Owned"}, {"Empty", ""}, {"NO_THANKS", "No thanks"}});
        harness.WriteContent("I18n/FR", {{"Owned", "Acheté"}, {"Empty", ""}});
        harness.WriteContent("I18nBase/FR", {{"Owned", "Possédé"}, {"Next", "Suivant"}});
        root = harness.Start();
        i18n = root->i18nManager.Get();
        // A fatal failure in SetUp keeps the test body from running, so the tests use i18n without
        // checking it again.
        ASSERT_NE(i18n, nullptr);
    }

    fwtest::FrameworkHarness harness;
    OVManager* root = nullptr;
    I18nManager* i18n = nullptr;
};

TEST_F(I18nTest, LookupsUseTheLanguageFileThenItsBaseFile) {
    i18n->SetLanguage("FR");
    EXPECT_EQ(i18n->GetString("Owned"), "Acheté") << "the language file wins over the base";
    EXPECT_EQ(i18n->GetString("Next"), "Suivant") << "filled in from the base file";
    EXPECT_EQ(i18n->i18NResourcesManager->GetStrings("EN")->count("Next"), 0u) << "bases are per language";
}

TEST_F(I18nTest, AKeyMissingFromTheTableReadsEnglishWithAnErrorLine) {
    i18n->SetLanguage("FR");
    EXPECT_EQ(i18n->GetString("NO_THANKS"), "No thanks");
    // The count is taken before FindString asks for the same key, so the single line belongs to
    // GetString.
    EXPECT_EQ(fwtest::CountLog("[OVManager.i18nManager] Couldn't find the FR translation for \"NO_THANKS\""), 1);
    EXPECT_EQ(i18n->GetString("Play"), "Play") << "a key no table holds shows itself";
    EXPECT_EQ(i18n->GetString("Empty"), "Empty") << "an empty translation shows the key";
    EXPECT_EQ(i18n->FindString("NO_THANKS"), std::nullopt) << "the language's own text only";
    EXPECT_EQ(i18n->FindString("Owned"), "Acheté");
}

TEST_F(I18nTest, AStoredLanguageWithoutATableReadsEnglishQuietly) {
    // No DE table was written, so the manager settles on EN itself. FindString therefore searches
    // the English table and finds NO_THANKS, whereas under FR it found nothing.
    i18n->SetLanguage("DE");
    EXPECT_EQ(i18n->GetLanguage(), "EN");
    EXPECT_EQ(i18n->GetString("NO_THANKS"), "No thanks");
    EXPECT_EQ(i18n->FindString("NO_THANKS"), "No thanks");
    // The shipped settings panel asks for keys this small table lacks; the fallback itself is quiet.
    EXPECT_FALSE(engine::Log::Contains("Couldn't find the DE"));
    EXPECT_FALSE(engine::Log::Contains("translation for \"NO_THANKS\""));
    // The sprite follows the language really in use, EN, and not the DE that was asked for.
    EXPECT_EQ(i18n->GetCurrentStrite().path, "Sprites/I18n/EN");
}

// Tables are read when first asked for: a broken table of a language nobody uses costs nothing
// and says nothing; once chosen, it is reported once and reads English.
TEST(I18nLazyTablesTest, ALanguageTableIsReadWhenFirstAskedFor) {
    fwtest::FrameworkHarness harness;
    harness.WriteContent("I18n/EN", {{"NO_THANKS", "No thanks"}});
    // An array is valid JSON but not an object of texts. The file still counts as a language,
    // which makes LanguageCount 2, yet it yields no texts.
    harness.WriteContent("I18n/DE", nlohmann::json::array({"not", "texts"}));
    I18nManager* i18n = harness.Start()->i18nManager.Get();
    ASSERT_NE(i18n, nullptr);
    // Fixes the start of the cycle: with two languages, the one after EN is DE.
    i18n->SetLanguage("EN");
    EXPECT_EQ(i18n->LanguageCount(), 2u);
    EXPECT_EQ(i18n->GetString("NO_THANKS"), "No thanks");
    // Has to be checked before NextLanguages, which selects DE and so brings its table into use.
    EXPECT_FALSE(engine::Log::Contains("I18n/DE")) << "a language not in use is not read";
    i18n->NextLanguages();
    // A language whose table is broken stays selected and only its texts come from English. A
    // language with no table at all is replaced by EN.
    EXPECT_EQ(i18n->GetLanguage(), "DE");
    EXPECT_EQ(i18n->GetString("NO_THANKS"), "No thanks");
    // Asked a second time before the count below, so a table read or reported again at each lookup
    // would show up as 2.
    EXPECT_EQ(i18n->GetString("NO_THANKS"), "No thanks");
    EXPECT_EQ(fwtest::CountLog("[Playframe][I18N] I18n/DE is not a JSON object of texts"), 1);
}

// Every language a device can report, on the shipped tables: one that has no table reads English.
TEST(I18nShippedTablesTest, EveryDeviceLanguageReadsItsTableOrEnglish) {
    fwtest::FrameworkHarness harness;
    // The shipped folder is linked into the harness's content before Start. Creating the link
    // fails if I18n already exists there, so no table may be written through WriteContent first.
    std::filesystem::create_directory_symlink(std::filesystem::path(CROWDQUIZ_ASSETS) / "I18n",
                                              harness.Root() / "content" / "I18n");
    I18nManager* i18n = harness.Start()->i18nManager.Get();
    ASSERT_NE(i18n, nullptr);
    const auto& tables = *i18n->i18NResourcesManager;
    ASSERT_NE(tables.GetStrings("EN"), nullptr);
    // These are the codes SystemLanguage::CodeFor works with, older forms included: he_IL gives
    // IW, id_ID gives IN and sr_RS@latin gives SH.
    const char* codes[] = {"AF", "AR", "BG", "CS", "DA", "NL", "ET", "FO", "FI", "FR", "DE", "EL",
                           "IW", "HU", "IS", "IN", "IT", "JA", "KO", "LV", "LT", "NO", "PL", "PT",
                           "RO", "RU", "SH", "SK", "SL", "ES", "SV", "TH", "TR", "VI", "ZH", "EN"};
    for (const char* code : codes) {
        i18n->SetLanguage(code);
        // The expected language is worked out from the tables themselves, so adding or removing a
        // shipped table needs no change here. A code without a table must end up as EN.
        const std::string shown = tables.GetStrings(code) ? code : "EN";
        EXPECT_EQ(i18n->GetLanguage(), shown) << code;
        for (const char* key : {"PLAY_THIS_OR_THAT", "NO_THANKS", "BONUS_RELOAD"}) {
            // The at call throws when the table lacks the key, so a shipped table with one of
            // these keys missing fails the test instead of passing through the English fallback.
            EXPECT_EQ(i18n->GetString(key), tables.GetStrings(shown)->at(key)) << code << " " << key;
            // GetString hands back the key when nothing holds a text for it, so a result equal to
            // the key would mean that no translation was found.
            EXPECT_NE(i18n->GetString(key), key) << code;
        }
    }
    EXPECT_FALSE(engine::Log::Contains("Couldn't find"));
}

TEST_F(I18nTest, CyclingWrapsRefreshesLabelsAndNotifies) {
    engine::Node* label = harness.GetScene().CreateNode("Label");
    // The node is put together while inactive, so its parts come to life together on
    // SetActive(true), when the text is already set. The element takes that text, Owned, as its
    // key.
    label->SetActive(false);
    label->AddComponent<engine::Text>()->SetText("Owned");
    auto* element = label->AddComponent<I18nElement>();
    label->SetActive(true);
    EXPECT_EQ(element->key(), "Owned");
    int notified = 0;
    i18n->onChange.Add(root, [&] { ++notified; });

    i18n->SetLanguage("EN");
    i18n->NextLanguages();
    EXPECT_EQ(i18n->GetLanguage(), "FR");
    EXPECT_EQ(label->GetComponent<engine::Text>()->GetText(), "Acheté");
    i18n->NextLanguages();
    EXPECT_EQ(i18n->GetLanguage(), "EN");
    EXPECT_EQ(label->GetComponent<engine::Text>()->GetText(), "Owned");
    // EN to FR and FR to EN make two changes. The SetLanguage call for EN before them added no
    // notification.
    EXPECT_EQ(notified, 2);
    // The language reached by cycling is also written to the save data.
    EXPECT_EQ(root->dataManager->GetLanguage(), "EN");

    harness.GetScene().Destroy(label);
    // Gives the scene a frame to carry out the destruction before the next language change goes
    // round the labels.
    harness.Frames(1);
    i18n->NextLanguages();
    EXPECT_EQ(notified, 3) << "a destroyed label is dropped without harm";
}

TEST_F(I18nTest, ALabelWithoutTextIsReported) {
    engine::Node* node = harness.GetScene().CreateNode("NoText");
    // The report comes as soon as the element is added, with no frame run in between.
    node->AddComponent<I18nElement>();
    EXPECT_EQ(fwtest::CountLog("Text component not found for translation"), 1);
}

// Answers are keyed in lower case; the English table gives the words that English writes with a capital.
TEST(I18nShippedTablesTest, EnglishTextsWriteDayAndMonthNamesWithACapital) {
    // Reads the shipped file directly, with no launch. The parse throws if the file cannot be
    // read, which fails the test.
    std::ifstream in(std::filesystem::path(CROWDQUIZ_ASSETS) / "I18n" / "EN.json");
    const nlohmann::json table = nlohmann::json::parse(in);
    // Matches whole words in lower case only. March and May are not in the list, as both are also
    // ordinary English words.
    const std::regex lowerName(
        "\\b(monday|tuesday|wednesday|thursday|friday|saturday|sunday|january|february|april|june|july|august|"
        "september|october|november|december)\\b");
    // Without a minimum size, an almost empty table would pass the loop below having checked next
    // to nothing.
    ASSERT_GT(table.size(), 100u);
    for (const auto& [key, text] : table.items()) {
        const std::string shown = text.get<std::string>();
        EXPECT_FALSE(std::regex_search(shown, lowerName)) << key << " -> " << shown;
    }
    // The key stays in lower case while its text carries the capital.
    EXPECT_EQ(table.value("a quiet sunday", ""), "a quiet Sunday");
}

TEST(SystemLanguageTest, LocalesMapToTheGameCodes) {
    // Several locales share a game code: Catalan and Basque read Spanish, Ukrainian and Belarusian
    // read Russian. Encoding suffixes are ignored, a hyphen works like an underscore, a colon list
    // counts by its first entry, and hi_IN, C and POSIX give EN.
    const struct {
        const char* locale;
        const char* code;
    } cases[] = {{"fr_FR.UTF-8", "FR"}, {"ca_ES.UTF-8", "ES"}, {"eu_ES", "ES"},      {"hi_IN", "EN"},
                 {"uk_UA.UTF-8", "RU"}, {"be_BY", "RU"},       {"zh_TW.UTF-8", "ZH"}, {"he_IL", "IW"},
                 {"id_ID", "IN"},       {"nb_NO.UTF-8", "NO"}, {"sr_RS@latin", "SH"}, {"pt-BR", "PT"},
                 {"C", "EN"},           {"POSIX", "EN"},       {"de:fr", "DE"},       {"", "EN"}};
    for (const auto& c : cases) EXPECT_EQ(SystemLanguage::CodeFor(c.locale), c.code) << c.locale;
}

TEST(SystemLanguageTest, TheFirstLaunchTakesTheDeviceLanguageAndKeepsIt) {
    fwtest::FrameworkHarness harness;
    harness.WriteContent("I18n/EN", {{"Owned", "Owned"}});
    harness.WriteContent("I18n/ES", {{"Owned", "Comprado"}});
    // Must be set before Start, because the first launch picks its language from the environment
    // and stores it.
    setenv("LANG", "ca_ES.UTF-8", 1);
    OVManager* root = harness.Start();
    EXPECT_EQ(root->dataManager->GetLanguage(), "ES");
    EXPECT_EQ(root->i18nManager->GetString("Owned"), "Comprado");
    setenv("LANG", "fr_FR.UTF-8", 1);
    root = harness.Relaunch();
    EXPECT_EQ(root->dataManager->GetLanguage(), "ES") << "the device is asked only while nothing is stored";
}

TEST(SystemLanguageTest, TheVariablesAreReadInOrder) {
    fwtest::FrameworkHarness harness;
    // Variables are added from the weakest to the strongest and the earlier ones stay set, so each
    // new answer shows that the newcomer wins: LANG, then LC_MESSAGES, LC_ALL and LANGUAGE.
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(SystemLanguage::CurrentCode(), "DE");
    setenv("LC_MESSAGES", "it_IT.UTF-8", 1);
    EXPECT_EQ(SystemLanguage::CurrentCode(), "IT");
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(SystemLanguage::CurrentCode(), "JA");
    // LANGUAGE may hold a list of languages. The first entry, pl, gives the code.
    setenv("LANGUAGE", "pl:en", 1);
    EXPECT_EQ(SystemLanguage::CurrentCode(), "PL");
    setenv("LANGUAGE", "", 1);
    EXPECT_EQ(SystemLanguage::CurrentCode(), "JA") << "an empty variable is skipped";
    // The environment belongs to the whole process. Left set, these three would outrank LANG in
    // tests that run later.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
}

}

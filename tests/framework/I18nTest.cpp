#include <gtest/gtest.h>

#include <cstdlib>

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
        harness.WriteContent("I18n/EN", {{"Owned", "Owned"}, {"Empty", ""}});
        harness.WriteContent("I18n/FR", {{"Owned", "Acheté"}, {"Empty", ""}});
        harness.WriteContent("I18nBase/FR", {{"Owned", "Possédé"}, {"Next", "Suivant"}});
        root = harness.Start();
        i18n = root->i18nManager.Get();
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

TEST_F(I18nTest, AMissingKeyShowsTheKeyWithAnErrorLine) {
    i18n->SetLanguage("FR");
    EXPECT_EQ(i18n->GetString("Play"), "Play");
    EXPECT_EQ(fwtest::CountLog("[OVManager.i18nManager] Couldn't find the FR translation for \"Play\""), 1);
    EXPECT_EQ(i18n->GetString("Empty"), "Empty") << "an empty translation shows the key";
}

TEST_F(I18nTest, AStoredLanguageWithoutATableFallsBackQuietly) {
    i18n->SetLanguage("DE");
    EXPECT_EQ(i18n->GetLanguage(), "EN");
    EXPECT_EQ(i18n->GetString("Owned"), "Owned");
    EXPECT_FALSE(engine::Log::Contains("Couldn't find"));
    EXPECT_EQ(i18n->GetCurrentStrite().path, "Sprites/I18n/EN");
}

TEST_F(I18nTest, CyclingWrapsRefreshesLabelsAndNotifies) {
    engine::Node* label = harness.GetScene().CreateNode("Label");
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
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(root->dataManager->GetLanguage(), "EN");

    harness.GetScene().Destroy(label);
    harness.Frames(1);
    i18n->NextLanguages();
    EXPECT_EQ(notified, 3) << "a destroyed label is dropped without harm";
}

TEST_F(I18nTest, ALabelWithoutTextIsReported) {
    engine::Node* node = harness.GetScene().CreateNode("NoText");
    node->AddComponent<I18nElement>();
    EXPECT_EQ(fwtest::CountLog("Text component not found for translation"), 1);
}

TEST(SystemLanguageTest, LocalesMapToTheGameCodes) {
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
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(SystemLanguage::CurrentCode(), "DE");
    setenv("LC_MESSAGES", "it_IT.UTF-8", 1);
    EXPECT_EQ(SystemLanguage::CurrentCode(), "IT");
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(SystemLanguage::CurrentCode(), "JA");
    setenv("LANGUAGE", "pl:en", 1);
    EXPECT_EQ(SystemLanguage::CurrentCode(), "PL");
    setenv("LANGUAGE", "", 1);
    EXPECT_EQ(SystemLanguage::CurrentCode(), "JA") << "an empty variable is skipped";
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
}

}

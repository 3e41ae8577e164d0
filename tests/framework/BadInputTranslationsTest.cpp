// Broken translation tables: each is reported with a clear line when its language is first used,
// the other languages keep working, lookups in the broken one read English (or the entries that
// were readable) and the language still cycles.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "FrameworkHarness.h"
#include "engine/core/Log.h"
#include "framework/I18nManager.h"
#include "framework/OVManager.h"

using namespace Orvanta::Playframe;
namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode, so the table under test gets the fixture's exact bytes. A
// file that can't be opened yields an empty string, not an error.
std::string Fixture(const std::string& name) {
    std::ifstream in(fs::path(CROWDQUIZ_FIXTURES) / "bad" / "I18n" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kGoodFrench = R"({"PLAY": "JOUER", "Owned": "Acheté"})";

struct BadTable {
    const char* name;
    std::string language;                // I18n/FR
    std::optional<std::string> base;     // I18nBase/FR
    std::string errorLine;               // empty: the table loads without an error
    std::string play;                    // what "PLAY" reads in French
};

void PrintTo(const BadTable& c, std::ostream* os) { *os << c.name; }

class BadInputTranslationsTest : public ::testing::TestWithParam<BadTable> {
protected:
    // Writes raw text because the harness's WriteContent takes a parsed JSON value and so could
    // not produce a malformed file. It does not clear the content cache either, so call it before
    // Start.
    void Write(const std::string& path, const std::string& text) {
        const fs::path file = harness.Root() / "content" / (path + ".json");
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    fwtest::FrameworkHarness harness;
};

TEST_P(BadInputTranslationsTest, IsReportedAndTheOtherLanguagesKeepWorking) {
    const BadTable& c = GetParam();
    // The English text differs from its key, so reading "PLAY NOW" proves a fallback to English
    // and not an echo of "PLAY".
    harness.WriteContent("I18n/EN", {{"PLAY", "PLAY NOW"}, {"Owned", "Owned"}});
    Write("I18n/FR", c.language);
    if (c.base) Write("I18nBase/FR", *c.base);
    OVManager* root = harness.Start();
    I18nManager* i18n = root->i18nManager.Get();
    ASSERT_NE(i18n, nullptr);

    i18n->SetLanguage("EN");
    EXPECT_EQ(i18n->GetString("PLAY"), "PLAY NOW");
    // With only EN and FR tables present, one step leads to FR and the next one back to EN, even
    // when FR could not be read.
    i18n->NextLanguages();
    EXPECT_EQ(i18n->GetLanguage(), "FR");
    EXPECT_EQ(i18n->GetString("PLAY"), c.play);
    if (c.errorLine.empty()) {
        // Stricter than looking for one message: no captured line may mention I18n at all.
        EXPECT_EQ(fwtest::CountLog("I18n"), 0);
    } else {
        EXPECT_GE(fwtest::CountLog(c.errorLine), 1) << "expected the line: " << c.errorLine;
    }
    i18n->NextLanguages();
    EXPECT_EQ(i18n->GetLanguage(), "EN");
    harness.Frames(3);
}

const std::string kMegabyte(1 << 20, 'j');

// When I18n/FR can't be parsed or isn't an object, PLAY falls back to "PLAY NOW". When only the
// entry "Owned" is rejected, "JOUER" survives, and a broken I18nBase/FR leaves the good French
// table in use. HugeStrings expects its 1,048,576 characters back unchanged, with no error. Each
// name becomes a test suffix, so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Tables, BadInputTranslationsTest,
    ::testing::Values(
        BadTable{"NotJson", Fixture("NotJson.json"), std::nullopt, "[Content] I18n/FR is not valid JSON (line 1: ",
                 "PLAY NOW"},
        BadTable{"Truncated", Fixture("Truncated.json"), std::nullopt, "[Content] I18n/FR is not valid JSON (line 1: ",
                 "PLAY NOW"},
        BadTable{"Empty", Fixture("Empty.json"), std::nullopt, "[Content] I18n/FR is not valid JSON (line 1: ", "PLAY NOW"},
        BadTable{"TopLevelArray", Fixture("TopLevelArray.json"), std::nullopt,
                 "[Playframe][I18N] I18n/FR is not a JSON object of texts", "PLAY NOW"},
        BadTable{"WrongTypes", Fixture("WrongTypes.json"), std::nullopt,
                 "[Playframe][I18N] I18n/FR: \"Owned\" is not a text", "JOUER"},
        BadTable{"NumberTooLarge", Fixture("NumberTooLarge.json"), std::nullopt, "[Content] I18n/FR is not valid JSON (",
                 "PLAY NOW"},
        BadTable{"BaseNotJson", kGoodFrench, Fixture("NotJson.json"), "[Content] I18nBase/FR is not valid JSON (line 1: ",
                 "JOUER"},
        BadTable{"BaseTopLevelArray", kGoodFrench, Fixture("TopLevelArray.json"),
                 "[Playframe][I18N] I18nBase/FR is not a JSON object of texts", "JOUER"},
        BadTable{"BaseWrongTypes", kGoodFrench, R"({"NEXT": 5})", "[Playframe][I18N] I18nBase/FR: \"NEXT\" is not a text",
                 "JOUER"},
        BadTable{"HugeStrings", R"({"PLAY": ")" + kMegabyte + R"(", ")" + kMegabyte + R"(": "x"})", std::nullopt, "", kMegabyte}),
    [](const auto& info) { return std::string(info.param.name); });

}

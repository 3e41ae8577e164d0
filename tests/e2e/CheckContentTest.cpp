/*
 * Runs the program with --check-content on one content folder after another and compares its
 * standard output and exit code with what is expected. Each fixture folder with known problems is
 * a parameter of one test, which demands the whole report word for word. The shipped content has
 * to end in a clean report with exit code 0, while a folder that does not exist counts as a
 * problem. The last test writes its own files, which have to be closed before the check starts
 * reading them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CommandOutput.h"
#include "DriverProcess.h"

namespace {

CommandOutput RunCheck(const std::string& assets) {
    // The single quotes keep a path with spaces in one argument, so neither path may hold a single
    // quote itself. Only standard output reaches the result; dropping stderr keeps the checker's
    // other messages out of the test log.
    return RunCommand("'" + std::string(CROWDQUIZ_BINARY) + "' --check-content --assets '" + assets + "' 2>/dev/null");
}

std::string Fixture(const std::string& name) { return std::string(CROWDQUIZ_FIXTURES) + "/content/" + name; }

struct BrokenTree {
    // Names the folder under content/ and also the test case, so it has to be unique and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* fixture;
    std::vector<std::string> output;  // the whole report, in order
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of BrokenTree.
// Without it a failing case would print the struct as raw bytes.
void PrintTo(const BrokenTree& tree, std::ostream* os) { *os << tree.fixture; }

class CheckContentTest : public ::testing::TestWithParam<BrokenTree> {};

TEST_P(CheckContentTest, ReportsEachProblemOnItsOwnLineAndFails) {
    const CommandOutput run = RunCheck(Fixture(GetParam().fixture));
    EXPECT_EQ(run.exitCode, 1);
    // Compares the lists as a whole: an extra, missing or reordered line fails, and so does any
    // change of wording in the checker.
    EXPECT_EQ(run.lines, GetParam().output);
}

// The closing line counts problems, not lines. In "translations" seven lines come before it, but
// the two "keys translated" lines are only information, which leaves 5. Percentages are cut, not
// rounded: 4 of 6 is 66.66..., shown as 66.6. The sentence without {country} is a problem yet
// still counts as translated, so only "Lyon" and "Owned" lower FR from 6 to 4. In "questions" an
// entry that lacks two fields gives one line and counts once. The lambda at the end names each
// case after its fixture.
INSTANTIATE_TEST_SUITE_P(
    BrokenTrees, CheckContentTest,
    ::testing::Values(
        BrokenTree{"bad_json",
                   {"Materials/Broken.json: line 3: [json.exception.parse_error.101] parse error at line 3, column 12: "
                    "syntax error while parsing object separator - unexpected true literal; expected ':'",
                    "content: 1 problems"}},
        // Death2.json is not a sprite and Death05 has a leading zero: neither fills the gap.
        BrokenTree{"series_gap",
                   {"DeathSprites/Death2 is missing but DeathSprites/Death3 exists",
                    "AnimationsPlayer/WinSteps/WinStep0 is missing but AnimationsPlayer/WinSteps/WinStep1 exists",
                    "content: 2 problems"}},
        BrokenTree{"references",
                   {"Animators/Idle.json: state \"Idle\" plays \"AnimationsPlayer/Idles/Idle0\", which does not exist",
                    "Animators/Wave.json: transition on \"Wave\" leads to unknown state \"Waving\"",
                    "Props/Beep.json: node \"Beep\" has an unknown component type \"Sparkle\"",
                    "Props/Beep.json: missing template \"Props/Gone\"",
                    "Props/Beep.json: field \"audioSource\" refers to node \"Speaker\" has no AudioSource",
                    "Props/Beep.json: node \"Beep\": AudioSource.clip names \"Sounds/Effects/nothing\", which does not "
                    "exist",
                    "content: 6 problems"}},
        // The desk without "Protection" is reported once, with its own file, not with the map that places it.
        BrokenTree{"children",
                   {"Contestants/Player.json: node \"Player\" has a Player but no direct child \"Character\"",
                    "Desks/Desk.json: node \"Desk\" has a Desk but no \"Protection\" below it",
                    "Maps/Map0.json: no node \"Title\" below the map", "Maps/Map1.json: \"Players\" holds no Desk",
                    "Maps/Map1.json: the map has no direct child \"DeskPlayer\"",
                    "Maps/Map1.json: no active Camera below the map",
                    "Maps/Map2.json: the map's root has no AMap component", "content: 7 problems"}},
        // The question about the United States is translated whole, so its "f " is no problem.
        BrokenTree{"questions",
                   {"QuestionsTot/EN/Empty.json: no answers",
                    "QuestionsTot/EN/NoQuestion.json: missing or empty \"question\"",
                    "QuestionsTot/EN/Pairs.json: line 5: missing or empty \"answerRight\"",
                    "QuestionsQuiz/EN/Mixed.json: line 4: the country \"Isle of Man\" would be looked up as \"Isle o\" "
                    "(cut at \"f \")",
                    "QuestionsQuiz/EN/Mixed.json: line 5: missing or empty \"answerWrong\"",
                    "QuestionsQuiz/EN/Mixed.json: line 7: missing or empty \"question\", \"answerWrong\"",
                    "QuestionsQuiz/EN/Single.json: not a JSON array", "content: 7 problems"}},
        // FR takes "France" from its base file; an empty text counts as missing. A language's own
        // sentence for one capital question is optional; the capital sentence needs its country.
        BrokenTree{"translations",
                   {"I18n/EN.json: no translation for \"Play\"", "I18n/EN.json: 5 of 6 keys translated (83.3%)",
                    "I18n/FR.json: no translation for \"Lyon\"", "I18n/FR.json: no translation for \"Owned\"",
                    "I18n/FR.json: the sentence of \"What is the capital of\" has no {country}",
                    "I18n/FR.json: 4 of 6 keys translated (66.6%)",
                    "I18n/FR.json: no flag picture \"Sprites/I18n/FR\"", "content: 5 problems"}},
        // equal.json is no audio clip.
        BrokenTree{"effects", {"Sounds/Effects: effect \"equal\" has no clip", "content: 1 problems"}},
        // References across scene roots and relative to a root resolve; the catalogue's templates are checked.
        BrokenTree{"scene",
                   {"Scenes/Game.json: field \"audioSource\" refers to no node \"Audio/Nope\"",
                    "Props/Key.json: the key has no direct child \"KeyRotation\"",
                    "Contestants/Player.json: the contestant's root has no Player component", "content: 3 problems"}}),
    [](const ::testing::TestParamInfo<BrokenTree>& info) { return std::string(info.param.fixture); });

TEST(CheckContentShippedTest, ShippedContentIsClean) {
    const CommandOutput run = RunCheck(CROWDQUIZ_ASSETS);
    EXPECT_EQ(run.exitCode, 0);
    // Has to stop the test here, because back() on an empty list is undefined.
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), "content: clean");
    // Goes through all lines but the last. Each has to report a complete translation, so a
    // language at 99.9% fails even if the exit code is 0. Writing i + 1 < size() avoids
    // subtracting from an unsigned size.
    for (size_t i = 0; i + 1 < run.lines.size(); ++i) {
        EXPECT_NE(run.lines[i].find("keys translated (100.0%)"), std::string::npos) << run.lines[i];
    }
}

TEST(CheckContentShippedTest, AMissingContentFolderIsAProblemNotACleanReport) {
    // No folder of this name may ever be added to the fixtures. The report repeats the path as it
    // was given, not relative to the content folder.
    const std::string missing = Fixture("no_such_folder");
    const CommandOutput run = RunCheck(missing);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.lines, (std::vector<std::string>{missing + ": no such content folder", "content: 1 problems"}));
}

// Content too deep for the game, and pictures too large for it, written here rather than committed.
TEST(CheckContentLimitsTest, DeepJsonAndHugePicturesAreReportedWithoutExhaustingTheChecker) {
    TempDir assets;
    const std::filesystem::path root = assets.Path();
    std::filesystem::create_directories(root / "Props");
    std::filesystem::create_directories(root / "Sprites" / "UI");
    {
        // 20,000 children each inside the last.
        std::ofstream deep(root / "Props" / "Deep.json");
        deep << "// a tower of nodes\n";
        // Each round opens an object and an array, two levels, so 20,000 rounds reach 40,000. The
        // closing loop ends them in reverse order, the array before its object.
        for (int i = 0; i < 20000; ++i) deep << R"({"name":"Level","children":[)";
        deep << R"({"name":"Top"})";
        for (int i = 0; i < 20000; ++i) deep << "]}";
    }
    {
        // Exactly at the limit, with brackets in strings and comments that do not count.
        std::ofstream atLimit(root / "Props" / "AtLimit.json");
        atLimit << "/* [[[[ */\n" << std::string(255, '[') << "\"]]]][[[[\" // [[[[\n" << std::string(255, ']');
        std::ofstream past(root / "Props" / "Past.json");
        past << "[\n" << std::string(256, '[') << std::string(257, ']');
    }
    // The data stops after the header and holds no picture data, so the size in the report can
    // only come from the header.
    const unsigned char bomb[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                  0, 0, 0x4e, 0x20, 0, 0, 0x4e, 0x20, 8, 6, 0, 0, 0};
    // The unnamed stream closes the file at the end of this statement, before the check runs. The
    // length comes from sizeof because the data contains zero bytes.
    std::ofstream(root / "Sprites" / "UI" / "Bomb.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bomb), sizeof bomb);

    const CommandOutput run = RunCheck(assets.Path());
    EXPECT_EQ(run.exitCode, 1);
    // AtLimit.json has to be absent here: any line about it would make the lists differ.
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "Props/Deep.json: line 2: nested deeper than 256 levels",
                             "Props/Past.json: line 2: nested deeper than 256 levels",
                             "Sprites/UI/Bomb.png: 20000 x 20000 pixels, over the 8192 a picture may have on a side",
                             "content: 3 problems",
                         }));
}

}

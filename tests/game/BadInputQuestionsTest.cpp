// Broken question files beside a good one: each is reported with a clear line, the good file's
// questions still load, and a match of that mode starts and draws a question.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "MatchScene.h"
#include "content/ResourcesManager.h"
#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"
#include "match/AMap.h"
#include "match/Game.h"

using namespace Orvanta;
namespace fs = std::filesystem;

namespace {

const fs::path kBad = fs::path(CROWDQUIZ_FIXTURES) / "bad";

// A file that cannot be opened gives an empty string and no error.
std::string ReadFixture(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The match fixture content with one more question file, "Bad", in the folder of one mode.
class ContentWithBadFile {
public:
    // Most of the fixture is linked as whole folders. The two question banks are built as real
    // folders with linked files, because a file written into a linked folder would land in the
    // fixture itself.
    ContentWithBadFile(const std::string& folder, const std::string& text)
        : dir_(fs::temp_directory_path() / ("crowdquiz-bad-questions-" + std::to_string(getpid()))) {
        const fs::path match = MatchScene::FixtureRoot();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& entry : fs::directory_iterator(match)) {
            const std::string name = entry.path().filename().string();
            if (name != "QuestionsTot" && name != "QuestionsQuiz") fs::create_symlink(entry.path(), dir_ / name);
        }
        for (const char* bank : {"QuestionsTot/EN", "QuestionsQuiz/EN"}) {
            fs::create_directories(dir_ / bank);
            for (const auto& entry : fs::directory_iterator(match / bank))
                fs::create_symlink(entry.path(), dir_ / bank / entry.path().filename());
        }
        // The stream creates no folders, so folder must be one of the two banks made above. It is
        // a temporary that closes at the end of the statement, so the text is on disk before the
        // root changes.
        std::ofstream(dir_ / folder / "Bad.json", std::ios::binary) << text;
        engine::ContentStore::SetRoot(dir_.string());
    }
    ~ContentWithBadFile() {
        // The root goes back to the fixture first, so the store does not point at a folder that is
        // about to be deleted.
        engine::ContentStore::SetRoot(MatchScene::FixtureRoot());
        fs::remove_all(dir_);
    }

private:
    fs::path dir_;
};

// Level and text must match on the same line, so a message logged at the wrong level does not
// count.
bool HasLine(engine::Log::Level level, const std::string& fragment) {
    return std::any_of(engine::Log::Lines().begin(), engine::Log::Lines().end(), [&](const engine::Log::Line& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    });
}

constexpr auto kError = engine::Log::Level::Error;
constexpr auto kInfo = engine::Log::Level::Info;

// 1 << 20 is 1,048,576 characters.
std::string Megabyte(char c) { return std::string(1 << 20, c); }

struct BadFile {
    const char* name;
    Game::Mode mode;
    // A function and not a string, so fixtures are read and megabyte texts built when the case
    // runs, not when the table is set up.
    std::function<std::string()> text;
    engine::Log::Level level;
    std::string logLine;  // names the file
    // Total after loading: the three good questions plus what could be kept from the bad file,
    // such as 3 + 3 = 6 for TotWrongTypes.
    size_t bankSize;      // the good file holds 3 questions
};

// GoogleTest finds this by argument lookup and prints the case name; otherwise it would dump the
// struct's bytes.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

// The path is captured by value because the returned function runs long after the argument is
// gone.
std::function<std::string()> Fixture(const std::string& path) {
    return [path] { return ReadFixture(kBad / path); };
}

class BadInputQuestionsTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadInputQuestionsTest, IsReportedAndTheMatchStillHasQuestions) {
    const BadFile& c = GetParam();
    // This one flag picks the folder, the bank and the expected text, so all three belong to the
    // same mode.
    const bool tot = c.mode == Game::Mode::ThisOrThat;
    MatchScene s;
    // The text is produced here, and the root is switched before the framework starts, so the bad
    // file is present when the banks are loaded.
    ContentWithBadFile content(tot ? ResourcesManager::QUESTIONS_TOT : ResourcesManager::QUESTIONS_QUIZ, c.text());
    s.StartFramework();
    s.BuildAndStart();

    const std::vector<QuestionPtr>& bank = tot ? s.resources->questionsTot : s.resources->questionsQuiz;
    EXPECT_EQ(bank.size(), c.bankSize);
    EXPECT_TRUE(HasLine(c.level, c.logLine)) << "expected the line: " << c.logLine;
    // These are openings, not whole questions: rfind with position 0 matches at the start alone,
    // so one prefix covers three different capitals.
    const std::string goodText = tot ? "Which do you prefer?" : "What is the capital of";
    // Counted apart from the bank size, so that questions kept from the bad file cannot make up
    // for good ones that were lost.
    EXPECT_EQ(std::count_if(bank.begin(), bank.end(),
                            [&](const QuestionPtr& q) { return q->question.rfind(goodText, 0) == 0; }),
              3)
        << "the good file loads in full";

    s.game->mode = c.mode;
    AMap* map = s.PlaceMap(4);
    ASSERT_NE(map, nullptr);
    s.game->SetState(Game::States::Playing);
    s.Seconds(1.0f);
    EXPECT_EQ(s.game->state(), Game::States::Playing);
    // The log and the counts cover loading; this shows that a match can also draw from the
    // resulting bank.
    EXPECT_NE(map->question, nullptr) << "a question was drawn";
}

// Most rows expect an error and a bank of 3. Wrong types are milder: the bad values become empty
// texts and their questions stay, which gives 6 and 4. Fragments for parse errors stop before the
// parser's own details, so the rows do not depend on its wording.
INSTANTIATE_TEST_SUITE_P(
    Files, BadInputQuestionsTest,
    ::testing::Values(
        BadFile{"TotNotJson", Game::Mode::ThisOrThat, Fixture("QuestionsTot/NotJson.json"),
                kError, "[Content] QuestionsTot/EN/Bad is not valid JSON (line 1: ", 3},
        BadFile{"TotTruncated", Game::Mode::ThisOrThat, Fixture("QuestionsTot/Truncated.json"),
                kError, "[Content] QuestionsTot/EN/Bad is not valid JSON (line 1: ", 3},
        BadFile{"TotEmpty", Game::Mode::ThisOrThat, Fixture("QuestionsTot/Empty.json"),
                kError, "[QUESTIONS][TOT] (Bad) NB: 0", 3},
        BadFile{"TotTopLevelArray", Game::Mode::ThisOrThat, Fixture("QuestionsTot/TopLevelArray.json"),
                kError, "[QUESTIONS][TOT] (Bad) NB: 0", 3},
        BadFile{"TotAnswersNotAList", Game::Mode::ThisOrThat, Fixture("QuestionsTot/AnswersNotAList.json"),
                kError, "[QUESTIONS][TOT] (Bad) NB: 0", 3},
        BadFile{"TotWrongTypes", Game::Mode::ThisOrThat, Fixture("QuestionsTot/WrongTypes.json"),
                kError, "[QUESTIONS][TOT] (Bad) 3 values of the wrong type read as empty texts", 6},
        BadFile{"TotNumberTooLarge", Game::Mode::ThisOrThat, Fixture("QuestionsTot/NumberTooLarge.json"),
                kError, "[Content] QuestionsTot/EN/Bad is not valid JSON (", 3},
        BadFile{"TotInvalidUtf8", Game::Mode::ThisOrThat, Fixture("QuestionsTot/InvalidUtf8.json"),
                kError, "[Content] QuestionsTot/EN/Bad is not valid JSON (line 1: ", 3},
        BadFile{"TotHugeStrings", Game::Mode::ThisOrThat,
                [] {
                    // Valid JSON with two texts of a megabyte each, so size alone must not be
                    // refused: the line is Info and the bank grows to 3 + 1 = 4.
                    return R"({"question": ")" + Megabyte('q') + R"(", "answers": [{"answerRight": ")" +
                           Megabyte('r') + R"(", "answerWrong": "W"}]})";
                },
                kInfo, "[QUESTIONS][TOT] (Bad) NB: 1", 4},
        BadFile{"QuizNotJson", Game::Mode::Quiz, Fixture("QuestionsQuiz/NotJson.json"),
                kError, "[QUESTIONS][QUIZ] (Bad) is not a JSON array: line ", 3},
        BadFile{"QuizTruncated", Game::Mode::Quiz, Fixture("QuestionsQuiz/Truncated.json"),
                kError, "[QUESTIONS][QUIZ] (Bad) is not a JSON array: line ", 3},
        BadFile{"QuizEmpty", Game::Mode::Quiz, Fixture("QuestionsQuiz/Empty.json"),
                kError, "[QUESTIONS][QUIZ] (Bad) is not a JSON array: ", 3},
        BadFile{"QuizTopLevelObject", Game::Mode::Quiz, Fixture("QuestionsQuiz/TopLevelObject.json"),
                kError, "[QUESTIONS][QUIZ] (Bad) is not a JSON array: the top-level value is not an array", 3},
        BadFile{"QuizWrongTypes", Game::Mode::Quiz, Fixture("QuestionsQuiz/WrongTypes.json"),
                kError, R"([QUESTION][QUIZ] (Bad) {"question":"","answerRight":"Paris","answerWrong":"Lyon"})", 4},
        BadFile{"QuizNumberTooLarge", Game::Mode::Quiz, Fixture("QuestionsQuiz/NumberTooLarge.json"),
                kError, "[QUESTIONS][QUIZ] (Bad) is not a JSON array: ", 3},
        BadFile{"QuizInvalidUtf8", Game::Mode::Quiz, Fixture("QuestionsQuiz/InvalidUtf8.json"),
                kError, "[QUESTIONS][QUIZ] (Bad) is not a JSON array: line ", 3},
        BadFile{"QuizHugeStrings", Game::Mode::Quiz,
                [] {
                    // The same texts, wrapped in an array because a quiz file must have one at its
                    // top level, where a QuestionsTot file holds an object.
                    return R"([{"question": ")" + Megabyte('q') + R"(", "answerRight": ")" + Megabyte('r') +
                           R"(", "answerWrong": "W"}])";
                },
                kInfo, "[QUESTIONS][QUIZ] (Bad) NB: 1", 4}),
    [](const auto& info) { return std::string(info.param.name); });

}

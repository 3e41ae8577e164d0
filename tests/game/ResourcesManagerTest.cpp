/*
 * Checks how question banks and numbered asset series are loaded from a content folder, and how
 * questions, characters and animations are then picked from them. Several tests redirect the
 * content store to a temporary ContentRoot, write small files there and only then create the
 * ResourcesManager, whose banks are read straight afterwards. The others work on the fixture
 * content. Log lines count as results as well, so helpers collect them together with their level.
 */
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include <gtest/gtest.h>

#include "MatchScene.h"
#include "content/DataManager.h"
#include "content/ResourcesManager.h"
#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "framework/I18nManager.h"
#include "framework/OVManager.h"
#include "match/AMap.h"
#include "match/Game.h"
#include "util/Utils.h"

using namespace Orvanta;
namespace fs = std::filesystem;

namespace {

// A content root of its own for one test, removed afterwards.
class ContentRoot {
public:
    // The process id separates test programs running at once, and the counter separates instances
    // within one program. A leftover folder of the same name is removed first. The cache is
    // cleared after the root changes, so that a path loaded under the old root is read again from
    // the new one.
    ContentRoot()
        : dir_(fs::temp_directory_path() /
               ("crowdquiz-content-" + std::to_string(getpid()) + "-" + std::to_string(counter_++))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        engine::ContentStore::SetRoot(dir_.string());
        engine::ContentStore::ClearCache();
    }
    // The tests declare this after MatchScene, so it is destroyed first and the fixture root is
    // back before the scene goes away.
    ~ContentRoot() {
        engine::ContentStore::SetRoot(MatchScene::FixtureRoot());
        engine::ContentStore::ClearCache();
        fs::remove_all(dir_);
    }
    // An output stream does not create folders, so the parents are made first. The temporary
    // stream closes at the end of its statement, which leaves the file complete on return.
    void Write(const std::string& path, const std::string& text) const {
        fs::create_directories((dir_ / path).parent_path());
        std::ofstream(dir_ / path) << text;
    }

private:
    static inline int counter_ = 0;
    fs::path dir_;
};

// Callers read the banks on return without running a frame, so they depend on loading being done
// by the time the component has been added. Files must therefore be written before this call.
ResourcesManager* Catalogue(MatchScene& s) {
    return s.scene.CreateNode("Content")->AddComponent<ResourcesManager>();
}

struct Line {
    engine::Log::Level level;
    std::string text;
    // Compares level and text together, so the right message at the wrong level still fails.
    bool operator==(const Line&) const = default;
};

// The search from position 0 is a prefix test. The prefix stops before the plural "S", so it
// catches both the "[QUESTIONS]" counts and the "[QUESTION]" lines about single elements.
std::vector<Line> QuestionLines() {
    std::vector<Line> lines;
    for (const auto& l : engine::Log::Lines())
        if (l.text.rfind("[QUESTION", 0) == 0) lines.push_back({l.level, l.text});
    return lines;
}

// Builds a JSON array of n pairs whose right answers are numbered, so their order can be read
// back. Pairs(2) yields right answers "R0" and "R1" with a comma between the objects; Pairs(0)
// yields "[]".
std::string Pairs(int n) {
    std::string pairs;
    for (int i = 0; i < n; ++i)
        pairs += (i ? "," : "") + std::string(R"({"answerRight": "R)") + std::to_string(i) + R"(", "answerWrong": "W"})";
    return "[" + pairs + "]";
}

constexpr auto kInfo = engine::Log::Level::Info;
constexpr auto kError = engine::Log::Level::Error;

}

TEST(ResourcesManagerTest, MajorityFilesShareTheirQuestionAcrossPairs) {
    MatchScene s;
    ContentRoot root;
    root.Write("QuestionsTot/EN/A.json", R"({"question": "Pick one", "answers": )" + Pairs(3) + "}");
    root.Write("QuestionsTot/EN/B.json", R"({"question": "Which?", "answers": )" + Pairs(2) + ", \"extra\": 1}");
    root.Write("QuestionsTot/EN/C.json", R"({"question": "Nothing here", "answers": []})");
    root.Write("QuestionsQuiz/EN/Q.json", R"([{"question": "Q", "answerRight": "R", "answerWrong": "W"}])");
    ResourcesManager* rm = Catalogue(s);
    // A brings three entries, B two despite its extra key, and C none. Each pair becomes a
    // question of its own that repeats the file's text.
    EXPECT_EQ(rm->questionsTot.size(), 5u);
    int pick = 0;
    for (const QuestionPtr& q : rm->questionsTot) pick += q->question == "Pick one" ? 1 : 0;
    EXPECT_EQ(pick, 3);
    // The order is part of the check: files by name, then the bank's total, with the majority bank
    // ahead of the quiz bank. A file without pairs is reported as an error, not skipped silently.
    const std::vector<Line> expected = {
        {kInfo, "[QUESTIONS][TOT] (A) NB: 3"},    {kInfo, "[QUESTIONS][TOT] (B) NB: 2"},
        {kError, "[QUESTIONS][TOT] (C) NB: 0"},   {kInfo, "[QUESTIONS][TOT] ALL NB: 5"},
        {kInfo, "[QUESTIONS][QUIZ] (Q) NB: 1"},   {kInfo, "[QUESTIONS][QUIZ] ALL NB: 1"}};
    EXPECT_EQ(QuestionLines(), expected);
}

TEST(ResourcesManagerTest, QuizElementsNeedAllThreeTexts) {
    MatchScene s;
    ContentRoot root;
    root.Write("QuestionsQuiz/EN/Quiz.json", R"([
        {"question": "Q1", "answerRight": "R1", "answerWrong": "W1"},
        {"question": "Q2", "answerRight": "R2", "answerWrong": ""},
        {"question": "Q3", "answerRight": "R3", "answerWrong": "W3", "hint": "ignored"},
        {"question": "Q4", "answerRight": "R4", "answerWrong": "W4"},
        {"answerRight": "R5", "answerWrong": "W5"}])");
    ResourcesManager* rm = Catalogue(s);
    // Q2 has an empty wrong answer and the last element has no question, so three of the five
    // remain; an unknown key such as "hint" does no harm.
    EXPECT_EQ(rm->questionsQuiz.size(), 3u);
    const std::vector<Line> lines = QuestionLines();
    // The count for the file covers all five elements read, whereas the "ALL" line below counts
    // the three accepted. A rejected element is logged with its three fields, a missing one shown
    // as empty text.
    EXPECT_NE(std::find(lines.begin(), lines.end(), Line{kInfo, "[QUESTIONS][QUIZ] (Quiz) NB: 5"}), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        Line{kError, R"([QUESTION][QUIZ] (Quiz) {"question":"Q2","answerRight":"R2","answerWrong":""})"}),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        Line{kError, R"([QUESTION][QUIZ] (Quiz) {"question":"","answerRight":"R5","answerWrong":"W5"})"}),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), Line{kInfo, "[QUESTIONS][QUIZ] ALL NB: 3"}), lines.end());
}

TEST(ResourcesManagerTest, BrokenOrMissingFilesLeaveEmptyBanksThatCannotStartAMatch) {
    MatchScene s;
    ContentRoot root;
    // Both files break off in the middle of a value, so neither parses.
    root.Write("QuestionsQuiz/EN/Broken.json", R"([{"question": "Q1", "answerRight": )");
    root.Write("QuestionsTot/EN/Broken.json", R"({"question": )");
    ResourcesManager* rm = Catalogue(s);
    EXPECT_TRUE(rm->questionsTot.empty());
    EXPECT_TRUE(rm->questionsQuiz.empty());
    const std::vector<Line> lines = QuestionLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), Line{kError, "[QUESTIONS][TOT] ALL NB: 0"}), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), Line{kError, "[QUESTIONS][QUIZ] ALL NB: 0"}), lines.end());
    EXPECT_TRUE(engine::Log::Contains("[QUESTIONS][QUIZ] (Broken) is not a JSON array"));
    EXPECT_FALSE(rm->HasQuestions(Game::Mode::ThisOrThat));
    EXPECT_FALSE(rm->HasQuestions(Game::Mode::Quiz));
    EXPECT_EQ(rm->GetRandomQuestion(), nullptr);
}

TEST(ResourcesManagerTest, BankIsWalkedInOrderAndWrapsWithoutReshuffling) {
    MatchScene s;
    ResourcesManager* rm = Catalogue(s);
    ASSERT_EQ(rm->questionsQuiz.size(), 3u);
    std::vector<QuestionPtr> drawn;
    for (int i = 0; i < 7; ++i) drawn.push_back(rm->GetRandomQuestion());
    // With three questions the seven draws use indexes 0, 1, 2, 0, 1, 2, 0, which leaves the
    // cursor at 1.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(drawn[i], rm->questionsQuiz[i % 3]) << "draw " << i;
    EXPECT_EQ(rm->num, 1);
}

TEST(ResourcesManagerTest, SharedCursorIsReducedForASmallerBank) {
    MatchScene s;
    s.Build();
    ResourcesManager* rm = s.resources;
    // Two repeated entries lengthen the quiz bank from three to five, which makes index 4 valid
    // there but too large for the other bank.
    rm->questionsQuiz.push_back(rm->questionsQuiz[0]);
    rm->questionsQuiz.push_back(rm->questionsQuiz[1]);
    s.game->mode = Game::Mode::Quiz;
    rm->num = 4;
    EXPECT_EQ(rm->GetRandomQuestion(), rm->questionsQuiz[4]);
    s.game->mode = Game::Mode::ThisOrThat;
    ASSERT_EQ(rm->questionsTot.size(), 3u);
    // After the draw at index 4 the next one starts over at 0, not at 5 % 3 = 2, and leaves the
    // cursor at 1.
    EXPECT_EQ(rm->GetRandomQuestion(), rm->questionsTot[0]) << "cursor 5 in a bank of 3";
    EXPECT_EQ(rm->num, 1);
}

TEST(ResourcesManagerTest, SeededLoadsShuffleAlikeAndTheSwitchKeepsFileOrder) {
    std::vector<std::string> first, second, plain;
    for (std::vector<std::string>* order : {&first, &second}) {
        // Each round builds a new scene with the same seed, so both loads start from the same
        // random sequence.
        MatchScene s(99);
        ContentRoot root;
        root.Write("QuestionsTot/EN/A.json", R"({"question": "Q", "answers": )" + Pairs(12) + "}");
        for (const QuestionPtr& q : Catalogue(s)->questionsTot) order->push_back(q->answerRight);
    }
    EXPECT_EQ(first, second);
    {
        MatchScene s(99);
        ContentRoot root;
        root.Write("QuestionsTot/EN/A.json", R"({"question": "Q", "answers": )" + Pairs(12) + "}");
        // The switch is global and outlives the scene, so it is reset below; left on, it would
        // stop the shuffling in later tests.
        Utils::NOT_RANDOM = true;
        for (const QuestionPtr& q : Catalogue(s)->questionsTot) plain.push_back(q->answerRight);
        Utils::NOT_RANDOM = false;
    }
    for (int i = 0; i < 12; ++i) EXPECT_EQ(plain[i], "R" + std::to_string(i));
    // Without this check, two loads that did not shuffle at all would also count as alike.
    EXPECT_NE(first, plain);
}

TEST(ResourcesManagerTest, NumberedSeriesEndAtTheFirstGap) {
    MatchScene s;
    ContentRoot root;
    // Map2 is absent, so the series ends after Map1 and Map3 is not picked up.
    for (const char* map : {"Maps/Map0.json", "Maps/Map1.json", "Maps/Map3.json"}) root.Write(map, R"({"name": "M"})");
    root.Write("AnimationsPlayer/PushButton1/PushButton1-0.json", "{}");
    root.Write("AnimationsPlayer/PushButton1/PushButton1-1.json", "{}");
    // An empty file is enough, because the series goes by which files exist. Death1 exists only as
    // JSON, which does not continue a series of pictures.
    root.Write("DeathSprites/Death0.png", "");
    root.Write("DeathSprites/Death1.json", "{}");
    ResourcesManager* rm = Catalogue(s);
    EXPECT_EQ(rm->maps, (std::vector<engine::Asset>{{"Maps/Map0"}, {"Maps/Map1"}}));
    EXPECT_EQ(rm->apPushButton1.size(), 2u);
    EXPECT_EQ(rm->deathSprites, std::vector<engine::Asset>{{"DeathSprites/Death0"}}) << "a picture, not a text";
    EXPECT_TRUE(rm->characters.empty());
    EXPECT_TRUE(rm->GetRandomCharacter().Empty());
}

TEST(ResourcesManagerTest, PlayerCharacterIsTheSavedOneOrTheFirstWhenTheSaveIsOutOfRange) {
    MatchScene s;
    ContentRoot root;
    // Written before Build, so that the scene's own catalogue finds three characters, numbered 0
    // to 2.
    for (int i = 0; i < 3; ++i) root.Write("Characters/Character" + std::to_string(i) + ".json", "{}");
    s.Build();
    s.data->SetNumCharacter(2);
    EXPECT_EQ(s.resources->GetPlayerCharacter(), engine::Asset{"Characters/Character2"});
    s.data->SetNumCharacter(9);
    // Emptied so that the message found below must come from the call in between.
    engine::Log::Clear();
    EXPECT_EQ(s.resources->GetPlayerCharacter(), engine::Asset{"Characters/Character0"});
    EXPECT_TRUE(engine::Log::Contains("the saved character 9 is not in the catalogue"));
}

TEST(ResourcesManagerTest, RandomPicksComeFromTheirSeries) {
    MatchScene s;
    ResourcesManager* rm = Catalogue(s);
    ASSERT_EQ(rm->apIdles.size(), 2u);
    std::set<std::string> idles;
    // The set keeps distinct paths only. With two idles and even picks, fifty draws all but rule
    // out missing one of them.
    for (int i = 0; i < 50; ++i) idles.insert(rm->GetRandomAnimIdle().path);
    EXPECT_EQ(idles, (std::set<std::string>{"AnimationsPlayer/Idles/Idle0", "AnimationsPlayer/Idles/Idle1"}));
    // Expecting index 0 from a random pick works only while the fixture holds a single clip in
    // each of these three series.
    EXPECT_EQ(rm->GetRandomPushButton2(), rm->apPushButton2[0]);
    EXPECT_EQ(rm->GetRandomWinStep(), rm->apWinSteps[0]);
    EXPECT_EQ(rm->GetRandomWinGame(), rm->apWinGames[0]);
}

TEST(ResourcesManagerTest, LanguageChangeReloadsBothBanksAndRedrawsTheMapsQuestion) {
    MatchScene s;
    s.StartFramework();
    s.BuildAndStart();
    s.game->mode = Game::Mode::Quiz;
    AMap* map = s.PlaceMap(2);
    const std::vector<QuestionPtr> before = s.resources->questionsQuiz;
    // An extra draw moves the cursor on, so that its return to 0 after the reload can be noticed.
    s.resources->GetRandomQuestion();
    const QuestionPtr shown = map->question;
    engine::Log::Clear();
    Playframe::OVManager::instance()->i18nManager->onChange.Invoke();
    ASSERT_EQ(s.resources->questionsQuiz.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_NE(s.resources->questionsQuiz[i], before[i]) << "loaded afresh";
    EXPECT_NE(map->question, shown);
    // The map's new question comes through the shared cursor: it takes index 0 of the reloaded
    // bank and leaves the cursor at 1.
    EXPECT_EQ(map->question, s.resources->questionsQuiz[0]) << "the cursor went back to 0";
    EXPECT_EQ(s.resources->num, 1);
    EXPECT_TRUE(engine::Log::Contains("[QUESTIONS][TOT] ALL NB: 3"));
}

/*
 * Tests the driver's line protocol against the real binary: what each command answers, how bad
 * input is refused and how the process ends. The fixture gives each of its tests a fresh folder
 * and one headless game, with Ok for commands that must succeed and ErrorOf for lines that must be
 * refused. The tests outside the fixture start the game themselves, because they need prepared
 * preference rows, a shell pipeline around the binary or a second process on the same folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <sqlite3.h>

#include "CommandOutput.h"
#include "DriverProcess.h"
#include "FlowHelpers.h"

using nlohmann::json;

namespace {

class DriverProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<DriverProcess>(std::vector<std::string>{"--headless", "--seed", "7"}, data.Path());
        ASSERT_TRUE(game->Started());
    }
    json Ok(const json& command) {
        json answer = game->Command(command);
        EXPECT_TRUE(answer.is_object()) << command.dump();
        EXPECT_EQ(answer.value("ok", false), true) << command.dump() << " -> " << answer.dump();
        return answer;
    }
    // Sends the raw text through Send, so lines that are not JSON can go out unchanged. The
    // default of true makes an answer without an ok flag fail as well, and an answer without an
    // error text yields "", which the callers reject.
    std::string ErrorOf(const std::string& line) {
        json answer = game->Send(line);
        EXPECT_TRUE(answer.is_object()) << line;
        EXPECT_EQ(answer.value("ok", true), false) << line;
        return answer.value("error", "");
    }
    TempDir data;
    std::unique_ptr<DriverProcess> game;
};

TEST_F(DriverProtocolTest, StepAdvancesSimulatedTimeInWholeFrames) {
    const json first = Ok({{"cmd", "step"}, {"seconds", 1.0}});
    // Time moves in frames of 1/30 s, so a step may miss the requested length by up to one frame,
    // about 0.033 s; the 1e-6 absorbs rounding.
    EXPECT_NEAR(first["realTime"].get<double>(), 1.0, 1.0 / 30.0 + 1e-6);
    const json second = Ok({{"cmd", "step"}, {"seconds", 0.5}});
    EXPECT_NEAR(second["realTime"].get<double>() - first["realTime"].get<double>(), 0.5, 1.0 / 30.0 + 1e-6);
    // Game time may stand still while real time runs on, but it must not get ahead.
    EXPECT_LE(second["time"].get<double>(), second["realTime"].get<double>() + 1e-6);
    EXPECT_EQ(game->Finish(), 0);
}

TEST_F(DriverProtocolTest, ReadsFieldsTextsTreesAndActiveFlags) {
    Ok({{"cmd", "step"}, {"seconds", 1.0}});
    EXPECT_EQ(Ok({{"cmd", "get"}, {"component", "Game"}, {"field", "_state"}})["value"], 1) << "home";
    EXPECT_EQ(Ok({{"cmd", "get"}, {"component", "AMap"}, {"field", "_state"}})["value"], 0);
    const json button = Ok({{"cmd", "get"}, {"component", "MenuHome"}, {"ref", "bThisOrThat"}, {"field", "interactable"}});
    EXPECT_EQ(button["value"], true);
    // A field that refers to an object is answered as a string, which the active command below
    // accepts as a path.
    const json menu = Ok({{"cmd", "get"}, {"component", "Game"}, {"field", "menuHome"}});
    ASSERT_TRUE(menu["value"].is_string());
    EXPECT_EQ(Ok({{"cmd", "active"}, {"path", menu["value"]}})["active"], true);
    const json tree = Ok({{"cmd", "tree"}, {"depth", 1}});
    EXPECT_FALSE(tree["roots"].empty());
    const json text = Ok({{"cmd", "text"}, {"component", "MenuMoney"}, {"ref", "tMoney"}});
    EXPECT_EQ(text["text"], "0");
}

TEST_F(DriverProtocolTest, ClickPressesAButtonAndRefusesWhatATapCouldNot) {
    Ok({{"cmd", "step"}, {"seconds", 1.0}});
    EXPECT_NE(ErrorOf(R"({"cmd":"click","component":"MenuHome","ref":"bPrevious"})"), "")
        << "the first map has no previous one";
    // The text is checked here, so a wrong path is told apart from a button that merely can't be
    // pressed.
    EXPECT_NE(ErrorOf(R"({"cmd":"click","path":"No/Such/Node"})").find("no node"), std::string::npos);
    EXPECT_NE(ErrorOf(R"({"cmd":"click","component":"MenuGame","ref":"bAnswer1"})"), "") << "the display is hidden";
    Ok({{"cmd", "click"}, {"component", "MenuHome"}, {"ref", "bThisOrThat"}});
    Ok({{"cmd", "step"}, {"seconds", 1.0}});
    EXPECT_EQ(Ok({{"cmd", "get"}, {"component", "Game"}, {"field", "_state"}})["value"], 2) << "playing";
}

TEST_F(DriverProtocolTest, MalformedAndHostileLinesGetAnErrorAndTheDriverGoesOn) {
    // The groups are text that is no JSON object, objects without a known command, missing or bad
    // arguments, unknown names, brackets nested 10000 deep, a line of 2 MiB (2 << 20 bytes) and
    // bytes that are not valid UTF-8. The last kind has to be written as raw strings, since dump()
    // throws on invalid UTF-8. No case may contain a newline, because the driver would then answer
    // more than once and later answers would no longer match their lines.
    const std::string cases[] = {
        "not json",
        "[1,2,3]",
        R"({"no":"cmd"})",
        R"({"cmd":"fly"})",
        R"({"cmd":"step"})",
        R"({"cmd":"step","seconds":-1})",
        R"({"cmd":"get","component":"NoSuchType","field":"x"})",
        R"({"cmd":"get","component":"Game","field":"noSuchField"})",
        R"({"cmd":"get","component":"Game","ref":"noSuchRef","field":"x"})",
        R"({"cmd":"screenshot","file":"/tmp/x.png"})",
        R"({"cmd":"key"})",
        R"({"cmd":"key","key":"Z"})",
        R"({"cmd":"gamepad","button":"a"})",
        std::string(10000, '[') + std::string(10000, ']'),
        std::string(2 << 20, 'x'),
        "\xff",
        "{\"cmd\":\"\xff\"}",
        "{\"cmd\":\"get\",\"component\":\"Game\",\"field\":\"\xc3\"}",
    };
    // The message shows 60 characters at most, which keeps the 2 MiB case from flooding the
    // output.
    for (const std::string& line : cases) EXPECT_NE(ErrorOf(line), "") << line.substr(0, 60);
    // An ordinary command must still succeed after all of the refusals.
    Ok({{"cmd", "step"}, {"seconds", 0.1}});
}

TEST_F(DriverProtocolTest, PrefsLogAndSoundsReportWhatHappened) {
    Ok({{"cmd", "step"}, {"seconds", 2.0}});
    const json prefs = Ok({{"cmd", "prefs"}});
    bool sawLaunchCount = false;
    for (const json& entry : prefs["prefs"]) {
        EXPECT_TRUE(entry.contains("key") && entry.contains("type") && entry.contains("value"));
        // Any int row whose key ends in 1 is enough; the key is not compared in full.
        if (entry["type"] == "int" && entry["key"].get<std::string>().back() == '1') sawLaunchCount = true;
    }
    EXPECT_TRUE(sawLaunchCount) << prefs.dump();
    const json log = Ok({{"cmd", "log"}, {"since", 0}});
    EXPECT_FALSE(log["lines"].empty());
    // The next value from the first answer serves as the starting point of the second. No time is
    // stepped in between, so nothing new may be listed.
    const json later = Ok({{"cmd", "log"}, {"since", log["next"]}});
    EXPECT_TRUE(later["lines"].empty());
    Ok({{"cmd", "click"}, {"component", "MenuHome"}, {"ref", "bThisOrThat"}});
    Ok({{"cmd", "step"}, {"seconds", 0.5}});
    const json sounds = Ok({{"cmd", "sounds"}, {"since", 0}});
    bool clicked = false;
    // A part of the clip name is enough, so the test does not depend on the full name.
    for (const json& s : sounds["sounds"]) clicked = clicked || s["clip"].get<std::string>().find("button") != std::string::npos;
    EXPECT_TRUE(clicked) << sounds.dump();
}

TEST_F(DriverProtocolTest, QuitSavesAndExitsZero) {
    Ok({{"cmd", "step"}, {"seconds", 0.5}});
    // The quit command is answered before the process ends, so Ok can check it and Finish then
    // collects the exit code.
    Ok({{"cmd", "quit"}});
    EXPECT_EQ(game->Finish(), 0);
}

// Rows written by hand or by another tool: the number rows that hold no number are listed with
// their text, and the command still answers.
TEST(DriverPrefsTest, NumberRowsHoldingTextAreListedAsTheirText) {
    TempDir data;
    // Seeding comes first because the INSERT below needs the prefs table to exist. LEVEL1 is the
    // readable row the others are compared with.
    flow::SeedPrefs(data.Path(), {{"LEVEL1", 4}});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data.Path() + "/prefs.sqlite").c_str(), &db), SQLITE_OK);
    // SQLite stores a value of another type than the row's type column claims, so this yields two
    // texts, a one-byte blob and a real number in rows marked int or float.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES('COINS1', 'int', 'lots'), ('UNLOCK_MAP1', 'float', '0.5x'),"
                           "('NUM_MAP1', 'int', X'ff'), ('NUMCHARACTER1', 'int', 3.5)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    DriverProcess game({"--headless"}, data.Path());
    const json answer = game.Command({{"cmd", "prefs"}});
    ASSERT_EQ(answer.value("ok", false), true) << answer.dump();
    // Indexed by key, so the order in which the driver lists the rows does not matter.
    std::map<std::string, json> rows;
    for (const json& row : answer["prefs"]) rows[row["key"]] = row;
    // The blob byte FF is not valid UTF-8 and comes back as the replacement character U+FFFD,
    // encoded EF BF BD. 3.5 is a number but not an int, so it is listed as text too.
    const struct {
        const char* key;
        json value;
        bool unreadable;
    } cases[] = {
        {"LEVEL1", 4, false},
        {"COINS1", "lots", true},
        {"UNLOCK_MAP1", "0.5x", true},
        {"NUM_MAP1", "\xef\xbf\xbd", true},
        {"NUMCHARACTER1", "3.5", true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(rows.count(c.key)) << c.key;
        EXPECT_EQ(rows[c.key]["value"], c.value) << c.key;
        // A row without the flag counts as readable, so LEVEL1 passes whether the flag is false or
        // left out.
        EXPECT_EQ(rows[c.key].value("unreadable", false), c.unreadable) << c.key;
    }
    EXPECT_EQ(game.Command({{"cmd", "step"}, {"seconds", 0.1}}).value("ok", false), true);
}

// `crowdquiz --drive | head -1`: the reader leaves after one answer; the game notices the closed
// stream at the next answer, says so once, saves and exits 0.
TEST(DriverOutputTest, AReaderThatLeavesEndsTheGameCleanly) {
    TempDir data;
    // Both files lie in the temporary folder and go away with it.
    const std::string errors = data.Path() + "/stderr.txt", code = data.Path() + "/code.txt";
    // The inner head limits the input to 20000 steps of 0.2 s, so the game reaches the end of its
    // input even if it misses the closed stream. The outer head takes one answer and leaves. The
    // pipeline's own status would be that of the outer head, so the braces let echo write the
    // game's exit code to a file.
    const CommandOutput output = RunCommand(
        "{ yes '{\"cmd\":\"step\",\"seconds\":0.2}' | head -n 20000 | '" + std::string(CROWDQUIZ_BINARY) +
        "' --headless --drive --data-dir '" + data.Path() + "' 2>'" + errors + "'; echo $? > '" + code +
        "'; } | head -n 1");
    ASSERT_EQ(output.lines.size(), 1u);
    EXPECT_EQ(json::parse(output.lines[0]).value("ok", false), true);
    std::ifstream codeFile(code);
    int exitCode = -1;
    codeFile >> exitCode;
    EXPECT_EQ(exitCode, 0) << "128 + 13 is death by SIGPIPE";
    std::ifstream errorFile(errors);
    std::stringstream log;
    log << errorFile.rdbuf();
    size_t notices = 0;
    for (size_t at = log.str().find("answer stream is closed"); at != std::string::npos;
         at = log.str().find("answer stream is closed", at + 1))
        ++notices;
    EXPECT_EQ(notices, 1u) << log.str();
}

// Two games on one data folder would each cache and rewrite the same coins: the second one finds
// the folder in use, says so in one line and leaves before it writes anything.
TEST(DriverDataFolderTest, ASecondGameOnTheSameFolderSaysSoAndLeavesWithoutWriting) {
    TempDir data;
    DriverProcess first({"--headless"}, data.Path());
    // Waiting for this answer makes sure the first game is running on the folder before the second
    // one starts.
    ASSERT_EQ(first.Command({{"cmd", "step"}, {"seconds", 0.5}}).value("ok", false), true);
    // Asks the running first game for its launch count; a missing row gives null, which fails the
    // comparison with 1.
    const auto launches = [&first] {
        const json answer = first.Command({{"cmd", "prefs"}});
        for (const json& row : answer["prefs"])
            if (row["key"] == "OV_PLAYER_LAUNCH_COUNT1") return row["value"];
        return json();
    };
    const json before = launches();
    ASSERT_EQ(before, 1);

    // Should the second game start after all, the quit command ends it, and its answer is caught
    // by the "ok" check below. Its error output is merged in so that the notice appears among the
    // lines.
    const CommandOutput second = RunCommand("echo '{\"cmd\":\"quit\"}' | '" + std::string(CROWDQUIZ_BINARY) +
                                            "' --headless --drive --data-dir '" + data.Path() + "' 2>&1");
    EXPECT_EQ(second.exitCode, 1);
    size_t notices = 0;
    for (const std::string& line : second.lines) {
        EXPECT_EQ(line.find("\"ok\""), std::string::npos) << "it answered: " << line;
        // Comparing with 0 counts only lines that begin with the notice, adding 1 for each.
        notices += line.find("crowdquiz: Another Crowd Quiz is already running on the data folder " + data.Path()) == 0;
    }
    EXPECT_EQ(notices, 1u);
    EXPECT_EQ(launches(), before) << "the second game counted no launch";
    // The first game must still answer and leave normally after the second one was turned away.
    EXPECT_EQ(first.Command({{"cmd", "quit"}}).value("ok", false), true);
    EXPECT_EQ(first.Finish(), 0);
}

}

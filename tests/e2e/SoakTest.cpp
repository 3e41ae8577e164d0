#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CommandOutput.h"
#include "DriverProcess.h"
#include "engine/prefs/PrefsStore.h"

namespace {

struct BotRun {
    int exitCode = -1;
    std::vector<std::string> lines;  // the transcript
    std::string errors;              // the log
};

// The game's autoplay bot on a save in dataDir; a dead port stands in for the analytics server.
BotRun Autoplay(const std::string& dataDir, int matches, const std::string& extra) {
    const std::string log = (std::filesystem::path(dataDir) / "stderr.txt").string();
    const std::string command = "'" + std::string(CROWDQUIZ_BINARY) + "' --autoplay " + std::to_string(matches) +
                                " --seed 1 --data-dir '" + dataDir + "' --analytics-url http://127.0.0.1:9/v " + extra +
                                " 2>'" + log + "'";
    const CommandOutput output = RunCommand(command);
    std::ostringstream errors;
    errors << std::ifstream(log).rdbuf();
    return {output.exitCode, output.lines, errors.str()};
}

int Count(const std::vector<std::string>& lines, const std::string& fragment) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(fragment) != std::string::npos;
    }));
}

bool StartsWithLine(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

TEST(SoakTest, TwentyMatchesWithFailingAdsAndNoServerKeepTheSaveConsistent) {
    TempDir dir;
    const BotRun run = Autoplay(dir.Path(), 20, "--check-invariants --ads-fill-rate 0.5");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Count(run.lines, "invariant broken"), 0);
    EXPECT_EQ(Count(run.lines, "did not end"), 0);
    EXPECT_TRUE(StartsWithLine(run.lines, "summary: 20 matches, "));
    EXPECT_TRUE(StartsWithLine(run.lines, "invariants: 20 matches checked, 0 broken"));
    for (int match = 1; match <= 20; ++match)
        EXPECT_TRUE(StartsWithLine(run.lines, "match " + std::to_string(match) + ": ")) << "match " << match;
}

TEST(SoakTest, ABrokenSaveIsReportedAndFailsTheRun) {
    TempDir dir;
    // Negative power-up counts stay broken whatever the match brings (a gift adds a few, nothing
    // spends below zero), unlike a key count, which the first key found clamps back into range.
    {
        engine::PrefsStore store;
        ASSERT_TRUE(store.Open((std::filesystem::path(dir.Path()) / "prefs.sqlite").string()));
        store.SetInt("BONUSnext1", -50);
        store.SetInt("BONUShalf1", -50);
        store.Close();
    }
    const BotRun run = Autoplay(dir.Path(), 1, "--check-invariants");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Count(run.lines, "invariant broken after match 1: power-up \"next\" count -"), 1);
    EXPECT_EQ(Count(run.lines, "invariant broken after match 1: power-up \"half\" count -"), 1);
    EXPECT_TRUE(StartsWithLine(run.lines, "invariants: 1 matches checked, 2 broken"));
}

// No advertisement ever loads: nothing is shown, so no second chance can be bought; with every
// load filling, the same seeded bot buys some.
TEST(SoakTest, AdsFillRateDecidesWhetherAdvertisementsLoad) {
    TempDir none, all;
    const BotRun empty = Autoplay(none.Path(), 10, "--ads-fill-rate 0");
    const BotRun full = Autoplay(all.Path(), 10, "--ads-fill-rate 1");
    ASSERT_EQ(empty.exitCode, 0);
    ASSERT_EQ(full.exitCode, 0);
    EXPECT_EQ(Count(empty.lines, "second chance taken"), 0);
    EXPECT_EQ(empty.errors.find("ad_impression"), std::string::npos);
    EXPECT_GT(Count(full.lines, "second chance taken"), 0);
    EXPECT_NE(full.errors.find("ad_impression"), std::string::npos);
}

}

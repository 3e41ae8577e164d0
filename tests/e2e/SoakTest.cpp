#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "DriverProcess.h"

namespace {

// Twenty bot matches with failing ads and no analytics server: every match ends and the save
// data's invariants hold after each one.
TEST(SoakTest, TwentyMatchesKeepTheSaveDataConsistent) {
    TempDir data;
    const std::string command = std::string(CROWDQUIZ_BINARY) + " --autoplay 20 --seed 3 --check-invariants" +
                                " --ads-fill-rate 0.5 --analytics-url http://127.0.0.1:9/v --data-dir " +
                                data.Path() + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 4096> chunk{};
    while (fgets(chunk.data(), chunk.size(), pipe)) output += chunk.data();
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("summary: 20 matches"), std::string::npos) << output;
    EXPECT_NE(output.find("invariants: 20 matches checked, 0 broken"), std::string::npos) << output;
}

}

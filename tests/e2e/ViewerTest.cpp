/*
 * Starts the game binary as a child process in viewer mode and judges it only by what it leaves
 * behind: exit code, log text and a saved picture. RunViewer collects the first two, while
 * CountFiles and CountColours work out what the log should say and how much was drawn. One test
 * needs a real display and skips itself without one; the other forces SDL's dummy video driver and
 * expects a refusal.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "DriverProcess.h"

namespace {

namespace fs = std::filesystem;

struct ViewerRun {
    int exitCode = -1;
    std::string log;
};

// Runs the viewer with the given environment assignments in front, its output kept in the folder.
ViewerRun RunViewer(const std::string& environment, const TempDir& dir) {
    const std::string logFile = (fs::path(dir.Path()) / "viewer.log").string();
    // The assignments stand before timeout, which hands its environment on to the viewer. A hung
    // viewer gets SIGTERM after 120 seconds and SIGKILL 5 seconds later, so it cannot block the
    // test run.
    const std::string command = environment + " timeout -k 5 120 '" + std::string(CROWDQUIZ_BINARY) +
                                "' --viewer --data-dir '" + dir.Path() + "' > '" + logFile + "' 2>&1";
    ViewerRun run;
    const int status = std::system(command.c_str());
    // system() returns a wait status, not the exit code: an exit with 1 arrives as 256 on Linux. A
    // run past the time limit shows up as timeout's own code 124.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    run.log = text.str();
    return run;
}

size_t CountFiles(const fs::path& folder) {
    size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json") ++count;
    return count;
}

// Colours of the picture, each channel cut to 5 bits so that noise does not count.
size_t CountColours(const std::string& file, int& width, int& height) {
    // On a failed load width and height stay untouched, so the caller has to initialise them.
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return 0;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return 0;
    width = rgba->w;
    height = rgba->h;
    std::set<int> colours;
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch, which is in bytes and can be larger than w * 4.
        const auto* row = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const unsigned char* p = row + x * 4;
            // Packs the channels into 15 bits and ignores alpha: (255, 128, 7) becomes 31, 16, 0
            // and is stored as 32256.
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
    }
    SDL_FreeSurface(rgba);
    return colours.size();
}

TEST(ViewerTest, ScreenshotShowsTheWholeCastWithoutErrors) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    TempDir dir;
    const std::string shot = (fs::path(dir.Path()) / "viewer.png").string();

    const ViewerRun run = RunViewer("CROWDQUIZ_VIEWER_SHOT='" + shot + "'", dir);
    // Must come before the exit code check, because a refused window also ends the viewer with
    // code 1.
    if (run.log.find("the viewer needs a window") != std::string::npos) GTEST_SKIP() << "the display refused a window";

    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.log.find("[E]"), std::string::npos) << run.log;
    const fs::path assets(CROWDQUIZ_ASSETS);
    // Counted from the asset folders, so adding a character or clip needs no edit here.
    const std::string counts = std::to_string(CountFiles(assets / "Characters")) + " characters, " +
                               std::to_string(CountFiles(assets / "AnimationsPlayer")) + " clips";
    EXPECT_NE(run.log.find(counts), std::string::npos) << "expected \"" << counts << "\" in:\n" << run.log;

    ASSERT_TRUE(fs::exists(shot));
    int width = 0, height = 0;
    const size_t colours = CountColours(shot, width, height);
    EXPECT_GT(width, 100);
    EXPECT_GT(height, 100);
    // The cast in soft light gives well over a thousand; the stage and caption alone about 160.
    EXPECT_GT(colours, 600u);
}

TEST(ViewerTest, WithoutAWindowItFailsAtOnceWithALogLine) {
    TempDir dir;
    const std::string shot = (fs::path(dir.Path()) / "viewer.png").string();

    const ViewerRun run = RunViewer("SDL_VIDEODRIVER=dummy CROWDQUIZ_VIEWER_SHOT='" + shot + "'", dir);

    // Exactly 1 also rules out a hang, which timeout would have turned into 124.
    EXPECT_EQ(run.exitCode, 1) << run.log;
    EXPECT_NE(run.log.find("[Viewer] the viewer needs a window"), std::string::npos) << run.log;
    EXPECT_FALSE(fs::exists(shot));
}

}

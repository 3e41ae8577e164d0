// Pictures that are missing or unreadable: the renderer logs each once and draws the image plain in
// its colour; the frame is drawn all the same. Runs on the GL renderer, under a private Xvfb server
// when no display is set.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/content/ContentStore.h"
#include "engine/content/PngHeader.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/render/GameWindow.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// An Xvfb server of this test's own, on a display number it picks itself.
class PrivateDisplay {
public:
    // Forks an Xvfb child and learns its display number through a pipe. With DISPLAY already set,
    // or no executable Xvfb, it returns at once and pid_ stays -1, which tells the destructor
    // there is nothing to undo.
    PrivateDisplay() {
        if (std::getenv("DISPLAY") || access("/usr/bin/Xvfb", X_OK) != 0) return;
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(pipeFds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            // The server writes its display number to this descriptor, which stays open across
            // execl because pipe() does not set close-on-exec.
            const std::string fd = std::to_string(pipeFds[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
                  "tcp", static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit skips the exit handlers and stdio buffers copied
            // from the parent.
            _exit(127);
        }
        // The parent gives up its own write end first; otherwise the read below would wait forever
        // on a server that died without writing.
        close(pipeFds[1]);
        char number[32] = {};
        const ssize_t got = pid_ > 0 ? read(pipeFds[0], number, sizeof number - 1) : -1;
        close(pipeFds[0]);
        std::string digits(number, got > 0 ? static_cast<size_t>(got) : 0);
        // Keeps the leading digits, so "99" followed by a newline becomes "99". A failed or empty
        // read leaves nothing, and DISPLAY stays unset.
        digits = digits.substr(0, digits.find_first_not_of("0123456789"));
        if (digits.empty()) return;
        display_ = ":" + digits;
        setenv("DISPLAY", display_.c_str(), 1);
    }
    // gtest builds a new fixture for each test, so this runs after each one. Waiting reaps the
    // killed child, and unsetting DISPLAY lets the next fixture start its own server instead of
    // pointing at a dead one.
    ~PrivateDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        if (!display_.empty()) unsetenv("DISPLAY");
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Writes its pictures into a temporary content root and draws them in a real window. display_ is
// the first member, so it is built before SetUp looks at DISPLAY and destroyed after the other
// members.
class BadInputSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        Log::SetEcho(false);
        Log::Clear();
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display and no Xvfb";
        dir_ = fs::temp_directory_path() / ("crowdquiz-bad-sprites-" + std::to_string(getpid()));
        fs::create_directories(dir_ / "Sprites" / "UI");
        std::ofstream(dir_ / "Sprites" / "UI" / "broken.png", std::ios::binary) << "not a picture at all";
        ContentStore::SetRoot(dir_.string());
        window_ = GameWindow::Open(540, 1170, "Crowd Quiz");
        ASSERT_NE(window_, nullptr) << "the display refused a GL window";
        shot_ = (dir_ / "shot.png").string();
    }
    // gtest calls this even when SetUp skipped or failed an assertion, so window_ may be null and
    // dir_ empty here.
    void TearDown() override {
        scene_.Clear();
        window_.reset();
        ContentStore::SetRoot(CROWDQUIZ_ASSETS);
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // With anchors and pivot all at the lower-left corner, lowerLeft places the image's own
    // lower-left corner and sizeDelta is its full size, both in canvas units.
    Image* AddImage(Node* canvas, glm::vec2 lowerLeft, const std::string& sprite, Color color) {
        Node* node = scene_.CreateNode("Image", canvas);
        auto* rect = node->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->sizeDelta = {400, 400};
        rect->SetAnchoredPosition(lowerLeft);
        auto* image = node->AddComponent<Image>();
        image->sprite = {sprite};
        image->color = color;
        return image;
    }

    // Counts the error lines holding the fragment, so a test can tell one report from a repeated
    // one. A fragment may stop early to leave the rest of the message open.
    int Lines(const std::string& fragment) const {
        int count = 0;
        for (const Log::Line& line : Log::Lines())
            if (line.level == Log::Level::Error && line.text.find(fragment) != std::string::npos) ++count;
        return count;
    }

    PrivateDisplay display_;
    fs::path dir_;
    std::unique_ptr<GameWindow> window_;
    Scene scene_;
    std::string shot_;
};

TEST_F(BadInputSpriteTest, MissingAndBrokenPicturesAreLoggedOnceAndDrawnPlain) {
    Node* canvas = scene_.CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    AddImage(canvas, {0, 0}, "Sprites/UI/missing", {0.1f, 0.2f, 1.0f, 1.0f});
    AddImage(canvas, {600, 0}, "Sprites/UI/broken", {1.0f, 0.1f, 0.1f, 1.0f});

    // Three frames, because a failure reported per frame would show up as a count of 3 below.
    for (int frame = 0; frame < 3; ++frame) {
        window_->PollEvents();
        window_->Renderer().Render(scene_);
        window_->Present();
    }
    EXPECT_EQ(Lines("[Render] picture \"Sprites/UI/missing\" is missing or unreadable; drawn plain"), 1);
    EXPECT_EQ(Lines("[Render] picture \"Sprites/UI/broken\" is missing or unreadable: "), 1);
    ASSERT_TRUE(window_->Renderer().Screenshot(scene_, shot_));

    SDL_Surface* loaded = IMG_Load(shot_.c_str());
    ASSERT_NE(loaded, nullptr);
    // RGBA32 lays the bytes out as red, green, blue, alpha on any byte order, so the indexes below
    // hold whatever format IMG_Load chose.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    // Returns a pointer into rgba, valid until that surface is freed. In a 540 x 1170 picture
    // (0.05, 0.95) is column 27, row 1111. Both arguments must stay below 1, and rows are stepped
    // by pitch because they may be padded.
    auto pixel = [&](float x, float y) {  // x, y in 0..1 of the picture, y down
        const int px = static_cast<int>(x * static_cast<float>(rgba->w));
        const int py = static_cast<int>(y * static_cast<float>(rgba->h));
        return static_cast<const unsigned char*>(rgba->pixels) + py * rgba->pitch + px * 4;
    };
    const unsigned char* blue = pixel(0.05f, 0.95f);
    EXPECT_GT(blue[2], 200) << "the missing picture's image in its own colour";
    EXPECT_LT(blue[0], 60);
    const unsigned char* red = pixel(0.55f, 0.95f);
    EXPECT_GT(red[0], 200) << "the unreadable picture's image in its own colour";
    EXPECT_LT(red[2], 60);
    SDL_FreeSurface(rgba);
}

// A picture wider than the renderer decodes: a real one (black, so drawing it would show black)
// and a small file that declares a 20,000 x 20,000 picture. Both are refused from their header.
TEST_F(BadInputSpriteTest, PicturesOverTheSideLimitAreRefusedBeforeDecoding) {
    // One pixel over the limit in width but only 2 rows high, so the surface takes just 8193 x 2 x
    // 4 = 65,544 bytes.
    SDL_Surface* wide = SDL_CreateRGBSurfaceWithFormat(0, PngHeader::MAX_SIDE + 1, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(wide, nullptr);
    SDL_FillRect(wide, nullptr, SDL_MapRGBA(wide->format, 0, 0, 0, 255));
    ASSERT_EQ(IMG_SavePNG(wide, (dir_ / "Sprites" / "UI" / "wide.png").c_str()), 0);
    SDL_FreeSurface(wide);
    // The PNG signature, then an IHDR chunk of length 13 whose width and height are both 0x4e20,
    // which is 20,000. The bytes end there, with no pixel data, so the size in the log can only
    // come from the header.
    const unsigned char bomb[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                  0, 0, 0x4e, 0x20, 0, 0, 0x4e, 0x20, 8, 6, 0, 0, 0};
    std::ofstream(dir_ / "Sprites" / "UI" / "bomb.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(bomb), sizeof bomb);

    Node* canvas = scene_.CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    AddImage(canvas, {0, 0}, "Sprites/UI/wide", {0.1f, 1.0f, 0.1f, 1.0f});
    AddImage(canvas, {600, 0}, "Sprites/UI/bomb", {0.1f, 1.0f, 0.1f, 1.0f});
    window_->PollEvents();
    window_->Renderer().Render(scene_);
    window_->Present();
    EXPECT_EQ(Lines("[Render] picture \"Sprites/UI/wide\" is missing or unreadable: 8193 x 2 pixels, over the 8192 "
                    "a picture may have on a side; drawn plain"),
              1);
    EXPECT_EQ(Lines("[Render] picture \"Sprites/UI/bomb\" is missing or unreadable: 20000 x 20000 pixels"), 1);
    ASSERT_TRUE(window_->Renderer().Screenshot(scene_, shot_));

    SDL_Surface* loaded = IMG_Load(shot_.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    // The same lookup as in the test above, at a point in the first image; byte 1 is green.
    const auto* green = static_cast<const unsigned char*>(rgba->pixels) +
                        static_cast<int>(0.95f * static_cast<float>(rgba->h)) * rgba->pitch +
                        static_cast<int>(0.05f * static_cast<float>(rgba->w)) * 4;
    EXPECT_GT(green[1], 200) << "drawn plain in its colour, not with the black picture";
    SDL_FreeSurface(rgba);
}

}

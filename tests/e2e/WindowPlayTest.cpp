// Whole matches played through the game window with keys only and with a gamepad only, screenshots
// of the roulette prompt and of the knocked-out message, and F11 fullscreen under a window manager.
// Each test runs on its own virtual X server with openbox, so that key presses and focus are not
// shared with other tests; without Xvfb, openbox or xdotool the tests are skipped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DriverProcess.h"
#include "engine/render/gl/Letterbox.h"

using nlohmann::json;

namespace {

constexpr int kScreenWidth = 1280, kScreenHeight = 2600;
constexpr int kHome = 1, kPlaying = 2, kFinish = 5, kInventory = 4;
constexpr int kAnswering = 1, kExecution = 4, kEnd = 5;

bool Installed(const std::string& tool) {
    return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0;
}

pid_t Spawn(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

// A picture read back from a screenshot; counts pixels near a colour in a box.
class Picture {
public:
    explicit Picture(const std::string& file) : surface_(IMG_Load(file.c_str())) {
        if (surface_) {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(surface_);
            surface_ = rgba;
        }
    }
    ~Picture() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool Loaded() const { return surface_ != nullptr; }
    int Width() const { return surface_->w; }
    int Height() const { return surface_->h; }
    // Pixels within `tolerance` of (r, g, b) in the box given as fractions of the picture.
    int Count(int r, int g, int b, float x0, float y0, float x1, float y1, int tolerance = 40) const {
        int count = 0;
        for (int y = static_cast<int>(y0 * Height()); y < static_cast<int>(y1 * Height()); ++y) {
            for (int x = static_cast<int>(x0 * Width()); x < static_cast<int>(x1 * Width()); ++x) {
                const auto* p = static_cast<const unsigned char*>(surface_->pixels) + y * surface_->pitch + x * 4;
                if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance)
                    ++count;
            }
        }
        return count;
    }

private:
    SDL_Surface* surface_;
};

// The way the player's hand reaches the game: key presses sent to the window by the X server, or
// buttons of a virtual gamepad that the window plugs in.
enum class Hand { Keyboard, Gamepad };

// A private X server with openbox and the game in a window on it, driven through --drive.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo"})
            if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed";
        // Xvfb picks a free display and writes its number to the pipe.
        int numbers[2];
        ASSERT_EQ(pipe(numbers), 0);
        xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(numbers[1]), "-screen", "0",
                       std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24", "-nolisten", "tcp"});
        close(numbers[1]);
        char number[32] = {};
        const ssize_t got = read(numbers[0], number, sizeof number - 1);
        close(numbers[0]);
        ASSERT_GT(got, 0) << "Xvfb did not start";
        display_ = ":" + std::to_string(std::atoi(number));
        setenv("DISPLAY", display_.c_str(), 1);
        ASSERT_TRUE(WaitFor([] { return Output("xwininfo -root 2>/dev/null").find("Width") != std::string::npos; }))
            << "the X server " << display_ << " did not start";
        openbox_ = Spawn({"openbox"});
        ASSERT_TRUE(WaitFor([] { return !Output("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").empty() &&
                                        Output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") !=
                                            std::string::npos; }))
            << "openbox did not start";
        std::vector<std::string> args{"--seed", "5", "--width", std::to_string(windowSize_.first), "--height",
                                      std::to_string(windowSize_.second)};
        game_ = std::make_unique<DriverProcess>(args, data_.Path());
        ASSERT_TRUE(game_->Started());
        Step(1.0);
        window_ = Output("xdotool search --name 'Crowd Quiz' | head -1");
        while (!window_.empty() && (window_.back() == '\n' || window_.back() == ' ')) window_.pop_back();
        ASSERT_FALSE(window_.empty()) << "no game window on " << display_;
        std::system(("xdotool windowactivate --sync " + window_ + " > /dev/null 2>&1").c_str());
    }

    void TearDown() override {
        if (game_) {
            game_->Command({{"cmd", "quit"}});
            game_->Finish();
            game_.reset();
        }
        Stop(openbox_);
        Stop(xvfb_);
    }

    // Real waits for the helper programs to come up (not game time); false after about 10 s.
    static bool WaitFor(const std::function<bool()>& ready) {
        for (int i = 0; i < 600; ++i) {  // a loaded machine can take many seconds to start X and openbox
            if (ready()) return true;
            usleep(100 * 1000);
        }
        return false;
    }

    json Ok(const json& command) {
        const json answer = game_->Command(command, 30000);
        EXPECT_TRUE(answer.is_object() && answer.value("ok", false)) << command.dump() << " -> " << answer.dump();
        return answer.is_object() ? answer : json::object();
    }
    void Step(double seconds) { Ok({{"cmd", "step"}, {"seconds", seconds}}); }
    json Get(const std::string& type, const std::string& field, const std::string& ref = "") {
        json command{{"cmd", "get"}, {"component", type}, {"field", field}};
        if (!ref.empty()) command["ref"] = ref;
        const json answer = game_->Command(command);
        return answer.is_object() && answer.value("ok", false) ? answer["value"] : json();
    }
    int GetInt(const std::string& type, const std::string& field) {
        const json v = Get(type, field);
        return v.is_number_integer() ? v.get<int>() : -1;
    }
    bool Active(const std::string& type, const std::string& ref = "") {
        json command{{"cmd", "active"}, {"component", type}};
        if (!ref.empty()) command["ref"] = ref;
        const json answer = game_->Command(command);
        return answer.is_object() && answer.value("active", false);
    }
    bool Interactable(const std::string& type, const std::string& ref) {
        const json path = Get(type, ref);
        if (!path.is_string()) return false;
        const json answer = game_->Command({{"cmd", "get"}, {"path", path}, {"component", "Button"}, {"field", "interactable"}});
        return answer.is_object() && answer.value("value", false) == true;
    }
    std::string Text(const std::string& type, const std::string& ref) {
        const json answer = game_->Command({{"cmd", "text"}, {"component", type}, {"ref", ref}});
        return answer.is_object() ? answer.value("text", "") : "";
    }
    std::string Screenshot(const std::string& name) {
        const std::string file = (std::filesystem::path(data_.Path()) / (name + ".png")).string();
        Ok({{"cmd", "screenshot"}, {"file", file}});
        return file;
    }

    // One press of the key or button for that role, then a few frames for it to arrive.
    void Press(const std::string& role) {
        struct Binding {
            const char* role;
            const char* key;
            const char* button;
        };
        static const Binding kBindings[] = {{"Main", "Return", "a"},     {"Back", "Escape", "b"},
                                            {"Answer1", "Left", "dpleft"}, {"Answer2", "Right", "dpright"},
                                            {"Action1", "q", "x"},        {"Action2", "w", "y"}};
        for (const Binding& b : kBindings) {
            if (role != b.role) continue;
            if (hand_ == Hand::Keyboard) std::system(("xdotool key --delay 30 " + std::string(b.key)).c_str());
            else Ok({{"cmd", "gamepad"}, {"button", b.button}});
            ++presses_;
        }
        Step(0.1);
    }

    // Plays one match from the home screen to the home screen again with presses only: two right
    // answers (and the roulette when it comes), then wrong ones until the player is out, the second
    // chance and the finish screen declined, advertisements closed. With `waitRoulette` the wrong
    // answers wait until a roulette has been stopped. `onRoulette` and `onKnockedOut` look at the
    // screen at those moments.
    void PlayMatch(bool quiz, bool waitRoulette = false, const std::function<void()>& onRoulette = {},
                   const std::function<void(int pressed)>& onKnockedOut = {}) {
        bool started = false, sawPlaying = false, sawFinish = false, sawRoulette = false, out = false;
        int questions = 0;
        for (int tick = 0; tick < 3000; ++tick) {
            const int game = GetInt("Game", "_state");
            if (game == kPlaying) sawPlaying = true;
            if (game == kFinish) sawFinish = true;
            if (sawFinish && game == kHome) break;
            if (Active("HouseAdOverlay")) {
                if (Active("HouseAdOverlay", "bClose")) Press("Back");
                else Step(0.25);
                continue;
            }
            if (Active("UIKeys", "uiBuyGift")) {
                Press("Back");
                continue;
            }
            if (game == kHome && !started) {
                Step(0.5);
                Press(quiz ? "Action1" : "Main");
                started = true;
                continue;
            }
            if (game == kFinish) {
                Step(0.5);
                if (Interactable("MenuFinish", "bNoThanks")) Press("Back");
                continue;
            }
            if (game == kPlaying && Active("UIRescue")) {
                out = true;
                Press("Back");
                continue;
            }
            const int map = GetInt("AMap", "_state");
            if (game == kPlaying && map == kAnswering && Interactable("MenuGame", "bAnswer1")) {
                const int right = GetInt("AMap", "answerRightId");
                const bool wrong = questions >= 2 && (sawRoulette || !waitRoulette);
                const int pressed = wrong ? 1 - right : right;
                Press(pressed == 0 ? "Answer1" : "Answer2");
                ++questions;
                if (wrong && onKnockedOut) {
                    for (int i = 0; i < 200 && GetInt("AMap", "_state") != kEnd; ++i) Step(0.1);
                    for (int i = 0; i < 20 && !Active("MenuGame", "tMessage") && !Active("UIRescue"); ++i) Step(0.1);
                    if (Active("MenuGame", "tMessage") && Text("MenuGame", "tMessage") != "EQUAL") {
                        Step(0.9);  // the message has grown in
                        onKnockedOut(pressed);
                    }
                }
                continue;
            }
            if (game == kPlaying && map == kExecution && Active("DeathButton", "bDeathOff")) {
                if (!sawRoulette && onRoulette) onRoulette();
                sawRoulette = true;
                if (Active("DeathButton", "bDeathOff")) Press("Main");
                continue;
            }
            Step(0.5);
        }
        EXPECT_TRUE(sawPlaying) << "the match never started";
        EXPECT_TRUE(out) << "the player was never knocked out";
        EXPECT_TRUE(sawFinish) << "the match never reached the finish screen";
        EXPECT_EQ(GetInt("Game", "_state"), kHome);
        EXPECT_GT(questions, 2);
        EXPECT_EQ(GetInt("Game", "mode"), quiz ? 2 : 1);
    }

    // The window's size on the screen, from the X server.
    std::pair<int, int> WindowSize() {
        const std::string info = Output("xwininfo -id " + window_);
        const auto read = [&](const std::string& label) {
            const size_t at = info.find(label);
            return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
        };
        return {read("Width:"), read("Height:")};
    }

    Hand hand_ = Hand::Keyboard;
    std::pair<int, int> windowSize_{540, 1170};
    std::string display_;
    pid_t xvfb_ = -1, openbox_ = -1;
    TempDir data_;
    std::unique_ptr<DriverProcess> game_;
    std::string window_;
    int presses_ = 0;
};

class WindowPlayTest : public WindowFixture, public ::testing::WithParamInterface<Hand> {
protected:
    void SetUp() override {
        hand_ = GetParam();
        windowSize_ = {270, 585};  // whole matches: a small window draws faster
        WindowFixture::SetUp();
    }
};

// The screenshots are looked at in the phone's size.
class WindowScreenTest : public WindowPlayTest {
protected:
    void SetUp() override {
        hand_ = GetParam();
        WindowFixture::SetUp();
    }
};

TEST_P(WindowPlayTest, AThisOrThatMatchFromHomeBackHome) {
    PlayMatch(false, false);
    EXPECT_GT(presses_, 3);
}

TEST_P(WindowPlayTest, AQuizMatchFromHomeBackHome) {
    PlayMatch(true, false);
    EXPECT_GT(presses_, 3);
}

INSTANTIATE_TEST_SUITE_P(Hands, WindowPlayTest, ::testing::Values(Hand::Keyboard, Hand::Gamepad),
                         [](const auto& info) { return info.param == Hand::Keyboard ? "Keyboard" : "Gamepad"; });


// The prompt's yellow words sit in a band under the medallion; the knocked-out message in the
// message panel above the crowd (fractions of the game area, from the layout's reference size).
constexpr float kPromptBand[] = {0.2f, 0.74f, 0.8f, 0.78f};
constexpr float kMessageBox[] = {0.4f, 0.36f, 0.97f, 0.455f};
constexpr int kYellow[] = {0xFF, 0xC8, 0x3D};

int YellowIn(const std::string& file, const float (&box)[4]) {
    const Picture picture(file);
    EXPECT_TRUE(picture.Loaded()) << file;
    if (!picture.Loaded()) return 0;
    return picture.Count(kYellow[0], kYellow[1], kYellow[2], box[0], box[1], box[2], box[3]);
}

TEST_P(WindowScreenTest, TheRoulettePromptAndTheKnockedOutMessageAreOnScreen) {
    int promptUp = -1, promptIdle = -1, promptGone = -1, messageUp = -1;
    std::string message, majority;
    PlayMatch(
        false, true,
        [&] {
            promptUp = YellowIn(Screenshot("prompt"), kPromptBand);
            const json prompt = Get("DeathButton", "prompt");
            ASSERT_TRUE(prompt.is_string());
            const auto scale = [&] {
                const json answer = game_->Command({{"cmd", "get"}, {"path", prompt}, {"field", "localScale"}});
                return answer.is_object() && answer["value"].is_array() ? answer["value"][0].get<double>() : 0.0;
            };
            EXPECT_EQ(scale(), 1.0);
            for (int i = 0; i < 100 && scale() < 1.12; ++i) Step(0.05);
            promptIdle = YellowIn(Screenshot("prompt-idle"), kPromptBand);
            Press("Main");
            Step(0.2);
            promptGone = YellowIn(Screenshot("prompt-gone"), kPromptBand);
        },
        [&](int pressed) {
            message = Text("MenuGame", "tMessage");
            majority = Text("MenuGame", pressed == 0 ? "tAnsewer2" : "tAnsewer1");
            messageUp = YellowIn(Screenshot("knocked-out"), kMessageBox);
        });
    EXPECT_GT(promptUp, 300) << "the prompt's words are drawn";
    EXPECT_GT(promptIdle, promptUp) << "the prompt grows as it pulses";
    EXPECT_LT(promptGone, promptUp / 10) << "the prompt goes with the tap";
    EXPECT_EQ(message, "Out! The majority chose " + majority);
    EXPECT_GT(messageUp, 300) << "the message is drawn";
}

INSTANTIATE_TEST_SUITE_P(Hands, WindowScreenTest, ::testing::Values(Hand::Keyboard),
                         [](const auto&) { return "Keyboard"; });

using WindowFullscreenTest = WindowFixture;

// Where a press on the shop button lands in a window of that size: the game area is letterboxed
// to the layout's aspect; the button's centre is at (1108, 2064) of the 1248 x 2688 layout.
std::pair<int, int> ShopButtonIn(int width, int height) {
    const engine::Letterbox area = engine::Letterbox::Fit(width, height);
    const float scale = static_cast<float>(area.width) / 1248.0f;
    return {area.x + static_cast<int>(1108 * scale), area.y + static_cast<int>(2064 * scale)};
}

TEST_F(WindowFullscreenTest, F11FillsTheScreenAndPressesLandBeforeDuringAndAfter) {
    struct Stage {
        const char* what;
        bool toggle;
        int width, height;
    };
    const Stage stages[] = {{"windowed", false, 540, 1170},
                            {"fullscreen", true, kScreenWidth, kScreenHeight},
                            {"windowed again", true, 540, 1170}};
    for (const Stage& stage : stages) {
        if (stage.toggle) {
            std::system("xdotool key F11");
            for (int i = 0; i < 50 && WindowSize() != std::make_pair(stage.width, stage.height); ++i) Step(0.1);
        }
        Step(0.3);
        ASSERT_EQ(WindowSize(), std::make_pair(stage.width, stage.height)) << stage.what;
        const Picture picture(Screenshot(std::string("area-") + std::to_string(stage.width)));
        ASSERT_TRUE(picture.Loaded());
        const engine::Letterbox area = engine::Letterbox::Fit(stage.width, stage.height);
        EXPECT_EQ(picture.Width(), area.width) << stage.what << ": the whole game area is drawn";
        EXPECT_EQ(picture.Height(), area.height) << stage.what;

        ASSERT_EQ(GetInt("Game", "_state"), kHome) << stage.what;
        const auto [x, y] = ShopButtonIn(stage.width, stage.height);
        std::system(("xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y) +
                     " click 1").c_str());
        for (int i = 0; i < 20 && GetInt("Game", "_state") != kInventory; ++i) Step(0.1);
        EXPECT_EQ(GetInt("Game", "_state"), kInventory) << stage.what << ": the press on the shop button missed";
        Press("Back");
        for (int i = 0; i < 20 && GetInt("Game", "_state") != kHome; ++i) Step(0.1);
    }
}

}

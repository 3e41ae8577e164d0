// The browser's entry point: the page has mounted the save folder and loaded the content before main
// runs; the game then lives on the browser's frame callback, and the page drives it through
// crowdquizDrive().
#include <charconv>
#include <memory>
#include <string>

#include <emscripten.h>

#include "app/App.h"
#include "app/Driver.h"
#include "framework/web/BrowserVibration.h"

namespace {

constexpr const char* kAssets = "/assets";
constexpr const char* kSaveFolder = "/save";

struct Game {
    std::unique_ptr<App> app;
    std::unique_ptr<Driver> driver;
    double lastFrameMs = 0.0;
    bool firstFrameDrawn = false;
};

Game& TheGame() {
    static Game game;
    return game;
}

// A parameter of the page's address ("" when absent).
std::string PageParameter(const std::string& name) {
    const std::string script = "Module.pageParameter('" + name + "')";
    const char* value = emscripten_run_script_string(script.c_str());
    return value ? value : "";
}

Options PageOptions() {
    Options options;
    options.assets = kAssets;
    options.dataDir = kSaveFolder;
    const std::string analytics = PageParameter("analytics");
    if (!analytics.empty()) {
        options.analyticsUrl = analytics == "none" ? "" : analytics;
        options.analyticsUrlSet = true;
    }
    const std::string seed = PageParameter("seed");
    uint64_t value = 0;
    if (!seed.empty() && std::from_chars(seed.data(), seed.data() + seed.size(), value).ec == std::errc())
        options.seed = value;
    return options;
}

void OneFrame() {
    Game& game = TheGame();
    const double now = emscripten_get_now();
    const double seconds = game.lastFrameMs > 0.0 ? (now - game.lastFrameMs) / 1000.0 : App::kFixedStep;
    game.lastFrameMs = now;
    game.app->TimedFrame(static_cast<float>(seconds));
    if (!game.firstFrameDrawn) {
        game.firstFrameDrawn = true;
        EM_ASM(Module.firstFrameDrawn());
    }
}

}

// One automation command (a JSON text) and its answer, as --drive reads and writes them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* crowdquiz_drive(const char* command) {
    static std::string answer;
    Game& game = TheGame();
    answer = game.driver ? game.driver->Handle(command ? command : "") : R"({"ok":false,"error":"not started"})";
    return answer.c_str();
}

int main() {
    static Orvanta::Playframe::BrowserVibration vibration;
    Orvanta::Playframe::HapticsBackend::SetCurrent(&vibration);
    Game& game = TheGame();
    game.app = std::make_unique<App>(PageOptions());
    if (!game.app->Init()) {
        EM_ASM(Module.gameFailed());
        return 1;
    }
    game.driver = std::make_unique<Driver>(*game.app);
    emscripten_set_main_loop(OneFrame, 0, 0);
    EM_ASM(Module.gameStarted());
    return 0;
}

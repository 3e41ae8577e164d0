/*
 * Turns the command line into Options, then hands the process to one mode: benchmarks, viewer,
 * content check, or an App run by a bot, a frame count, the automation protocol or a window. The
 * modes are tested in a fixed order and the first match wins, so --bench beats --viewer, and
 * --autoplay beats --frames and --drive. Every change to the options has to come before the App
 * constructor receives them.
 */
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "app/App.h"
#include "app/Autoplay.h"
#include "app/Bench.h"
#include "app/ContentCheck.h"
#include "app/ContentOverlay.h"
#include "app/Driver.h"
#include "app/Options.h"
#include "app/Viewer.h"
#include "engine/content/ContentStore.h"

namespace {

// The source tree's assets for a build run in place; the installed copy beside the binary otherwise.
std::string DefaultAssets(const char* argv0) {
    // The error_code overloads report failure through ec instead of throwing. A successful
    // canonical() clears ec, so the later test reflects that call and not the directory check.
    std::error_code ec;
    if (std::filesystem::is_directory(CROWDQUIZ_ASSETS, ec)) return CROWDQUIZ_ASSETS;
    const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    // A binary at /usr/bin/crowdquiz yields /usr/share/crowdquiz/assets. When the running binary's
    // path can't be resolved, the folder is taken from argv[0].
    const auto installed = (ec ? std::filesystem::path(argv0) : exe).parent_path() / "../share/crowdquiz/assets";
    return installed.lexically_normal().string();
}

// Writes exitNow and exitCode only when the program should stop, so the caller must initialise
// both.
Options ParseOptions(CLI::App& cli, int argc, char** argv, bool& exitNow, int& exitCode) {
    Options options;
    // Set before parsing, so that --assets replaces it when given.
    options.assets = DefaultAssets(argv[0]);
    cli.add_flag("--headless", options.headless, "No window and no sound device");
    cli.add_flag("--drive", options.drive, "Automation protocol: JSON lines on stdin and stdout");
    cli.add_option("--autoplay", options.autoplay, "A bot plays N matches and prints a transcript");
    cli.add_flag("--check-invariants", options.checkInvariants, "With --autoplay: check the save data after every match");
    cli.add_option("--bot-accuracy", options.botAccuracy, "With --autoplay: chance that the bot answers right (0.5)")
        ->check(CLI::Range(0.0f, 1.0f));
    cli.add_flag("--window", options.window, "With --autoplay: play in a window instead of headless");
    cli.add_option("--frames", options.frames, "Quit after N frames; the first is announced on stdout")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--ads-fill-rate", options.adsFillRate, "Share of house advertisement loads that find one")
        ->check(CLI::Range(0.0f, 1.0f));
    cli.add_flag("--check-content", options.checkContent, "Validate everything under assets/");
    cli.add_flag("--bench", options.bench, "Run the benchmarks");
    cli.add_flag("--json", options.benchJson, "With --bench: print one JSON object of figures");
    cli.add_flag("--viewer", options.viewer, "Show every character playing every clip");
    cli.add_option("--seed", options.seed, "Seed of the game's random source");
    cli.add_option("--data-dir", options.dataDir, "Folder of the save store");
    cli.add_option("--analytics-url", options.analyticsUrl, "Analytics server base address (empty: send nothing)");
    cli.add_option("--assets", options.assets, "Folder of the game's content");
    cli.add_option("--width", options.width, "Window width in pixels");
    cli.add_option("--height", options.height, "Window height in pixels");
    cli.allow_extras();  // --benchmark_* flags pass through to Google Benchmark
    // CLI11 also throws ParseError for --help; cli.exit() prints the matching text and returns the
    // process code, which is 0 for help.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exitNow = true;
        exitCode = cli.exit(e);
    }
    // Since allow_extras() accepts anything, a misspelt option surfaces only here. Benchmark runs
    // skip the test because their extra flags are read later from the unchanged argv.
    if (!exitNow && !options.bench && !cli.remaining().empty()) {
        std::cerr << "unknown option: " << cli.remaining().front() << " (see --help)\n";
        exitNow = true;
        exitCode = 2;
    }
    // Tells an address explicitly set to empty apart from an option that was not given; the string
    // alone cannot.
    options.analyticsUrlSet = cli.count("--analytics-url") > 0;
    return options;
}

// The first frame is announced at once: start-up measurements wait for that line.
int RunFrames(App& app, int frames) {
    for (int i = 0; i < frames && !app.QuitRequested(); ++i) {
        app.Frame();
        // std::endl flushes, so a reader on a pipe gets the line now rather than when the buffer
        // fills.
        if (i == 0) std::cout << "first frame " << (app.Headless() ? "headless" : "windowed") << std::endl;
    }
    app.Quit();
    return 0;
}

}

int main(int argc, char** argv) {
    // A reader that goes away (`crowdquiz --drive | head -1`) turns into a failed write, which the
    // driver reports before it saves and quits.
    std::signal(SIGPIPE, SIG_IGN);
    CLI::App cli{"Crowd Quiz: a party quiz game against a crowd of computer contestants"};
    bool exitNow = false;
    int exitCode = 0;
    Options options = ParseOptions(cli, argc, argv, exitNow, exitCode);
    if (exitNow) return exitCode;
    if ((options.autoplay > 0 && !options.window) || options.checkContent) options.headless = true;

    if (options.bench) return RunBenchmarks(options, argc, argv);
    if (options.viewer) return Viewer::Run(options);
    if (options.checkContent) {
        engine::ContentStore::SetRoot(options.assets);
        return ContentCheck(std::cout).Run();
    }

    // Declared before app and therefore destroyed after it: the folder that options.assets may
    // point to keeps its owner for the App's whole life.
    std::unique_ptr<ContentOverlay> overlay;
    // Tests whether a rate was given, not its value, so an explicit 0 also builds an overlay. If
    // none can be built, the assets folder stays as it was.
    if (options.adsFillRate) {
        overlay = ContentOverlay::WithAdsFillRate(options.assets, *options.adsFillRate);
        if (overlay) options.assets = overlay->Root();
    }
    App app(options);
    if (!app.Init()) return 1;
    if (options.autoplay > 0) {
        Autoplay bot(app, options.autoplay, std::cout,
                     {options.botAccuracy, true, options.checkInvariants, options.frames});
        const int code = bot.Run();
        app.Quit();
        return code;
    }
    if (options.frames > 0) return RunFrames(app, options.frames);
    if (options.drive) {
        Driver driver(app);
        return driver.Run(std::cin, std::cout);
    }
    return app.RunWindowed();
}

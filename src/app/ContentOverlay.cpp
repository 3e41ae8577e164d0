/*
 * Builds a temporary folder that stands in for the assets folder, with one configuration file
 * rewritten and the other top-level entries linked to the originals. WithAdsFillRate edits a copy
 * of the loaded configuration, writes it and then links the rest. The returned object owns the
 * folder, and its destructor deletes it.
 */
#include "app/ContentOverlay.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/content/ContentStore.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kConfig = "OVConfigData";

bool LinkEntries(const fs::path& from, const fs::path& to, const std::string& except, std::error_code& ec) {
    for (const auto& entry : fs::directory_iterator(from, ec)) {
        // The rewritten file already has this name in the target folder, so a link there would
        // fail.
        if (entry.path().filename() == except) continue;
        // A relative link target would be looked up from the new folder, hence the absolute path.
        fs::create_symlink(fs::absolute(entry.path()), to / entry.path().filename(), ec);
        if (ec) return false;
    }
    // A folder that cannot be opened gives an empty loop, so ec is the only sign of it.
    return !ec;
}
}

std::unique_ptr<ContentOverlay> ContentOverlay::WithAdsFillRate(const std::string& assets, float fillRate) {
    engine::ContentStore::SetRoot(assets);
    const nlohmann::json* original = engine::ContentStore::Json(kConfig);
    if (!original || !original->is_object()) {
        engine::Log::Error(std::string("[App] ") + kConfig + " could not be read: the fill rate stays as configured");
        return nullptr;
    }
    nlohmann::json config = *original;
    for (const char* kind : {"interstitial", "rewarded", "banner"}) config["houseAds"][kind]["fillRate"] = fillRate;

    std::string pattern = (fs::temp_directory_path() / "crowdquiz-content-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real path from here on.
    if (!mkdtemp(pattern.data())) {
        engine::Log::Error("[App] no folder for the changed content: the fill rate stays as configured");
        return nullptr;
    }
    // The object takes the folder before anything is written, so the failure return below also
    // deletes it.
    std::unique_ptr<ContentOverlay> overlay(new ContentOverlay(pattern));
    const std::string file = std::string(kConfig) + ".json";
    std::ofstream out(fs::path(pattern) / file);
    out << engine::JsonText(config, 2) << '\n';
    // Closing flushes the text, so the test of out below covers late write errors too.
    out.close();
    std::error_code ec;
    if (!out || !LinkEntries(assets, pattern, file, ec)) {
        engine::Log::Error("[App] the changed content could not be written: the fill rate stays as configured");
        return nullptr;
    }
    return overlay;
}

ContentOverlay::~ContentOverlay() {
    std::error_code ec;
    fs::remove_all(root_, ec);  // removes the links, never what they point to
}

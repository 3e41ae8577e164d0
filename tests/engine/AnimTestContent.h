#pragma once
// A throwaway assets folder for animation, render and camera tests: content written by the test,
// with the clip and controller caches emptied before and after.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/ContentStore.h"

class AnimTestContent {
public:
    AnimTestContent() : previousRoot_(engine::ContentStore::Root()) {
        static int count = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("crowdquiz-anim-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        std::filesystem::create_directories(dir_);
        engine::ContentStore::SetRoot(dir_.string());
        ClearCaches();
    }
    ~AnimTestContent() {
        engine::ContentStore::SetRoot(previousRoot_);
        ClearCaches();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    AnimTestContent(const AnimTestContent&) = delete;
    AnimTestContent& operator=(const AnimTestContent&) = delete;

    // path without extension, as the content store addresses it
    void Write(const std::string& path, const std::string& json) const {
        const std::filesystem::path file = dir_ / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
        engine::ContentStore::ClearCache();
    }

private:
    static void ClearCaches() {
        engine::AnimationClip::ClearCache();
        engine::AnimatorController::ClearCache();
    }

    std::filesystem::path dir_;
    std::string previousRoot_;
};

/*
 * Measures one animation step over a scene of 100 characters that all play the same looping idle.
 * BenchContent writes the clip and its controller as JSON into a temporary folder and points the
 * content root there, so it has to exist before the first character asks for its controller.
 * BuildCharacter then makes a node tree whose paths match the clip's tracks. The benchmark checks
 * that the clip loaded in full before it starts timing.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/ContentStore.h"
#include "engine/scene/Scene.h"

namespace {

// The parts of a character model that clips move.
const char* const kParts[] = {"Body",
                              "Body/Torso",
                              "Body/Torso/Head",
                              "Body/Torso/ArmL",
                              "Body/Torso/ArmL/HandL",
                              "Body/Torso/ArmR",
                              "Body/Torso/ArmR/HandR",
                              "Body/LegL",
                              "Body/LegL/FootL",
                              "Body/LegR",
                              "Body/LegR/FootR"};

// An idle of fifteen tracks: a five-key rotation per part, plus a swaying body, a breathing
// torso and a nodding head.
std::string IdleClip() {
    std::string tracks;
    // Each of the 11 rotation tracks ends in a comma, because the four tracks appended after the
    // loop complete the array: 11 + 4 = 15, the count the benchmark checks.
    for (const char* part : kParts)
        tracks += std::string(R"({"path": ")") + part + R"(", "property": "rotation", "keys": [)" +
                  "[0, 0, 0, 0], [0.5, 10, 5, 0], [1, 0, 10, 5], [1.5, -10, 5, 0], [2, 0, 0, 0]]},";
    tracks += R"({"path": "Body", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 0.1, 0], [2, 0, 0, 0]]},
                 {"path": "Body/Torso", "property": "scale", "keys": [[0, 1, 1, 1], [1, 1.05, 1.05, 1], [2, 1, 1, 1]]},
                 {"path": "Body/Torso/Head", "property": "position", "keys": [[0, 0, 1, 0], [1, 0, 1.1, 0], [2, 0, 1, 0]]},
                 {"path": "Body/Torso", "property": "position", "keys": [[0, 0, 0.5, 0], [2, 0, 0.5, 0]]})";
    return R"({"length": 2, "loop": true, "tracks": [)" + tracks + "]}";
}

// A throwaway assets folder holding the idle clip and a one-state controller.
class BenchContent {
public:
    BenchContent() : previousRoot_(engine::ContentStore::Root()) {
        // The process id keeps two benchmark processes running at once from sharing, and deleting,
        // one folder.
        dir_ = std::filesystem::temp_directory_path() / ("crowdquiz-animbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "Bench");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the content root points at it.
        std::ofstream(dir_ / "Bench/Idle.json") << IdleClip();
        std::ofstream(dir_ / "Bench/Controller.json")
            << R"({"defaultState": "Idle", "states": [{"name": "Idle", "clip": "Bench/Idle"}]})";
        engine::ContentStore::SetRoot(dir_.string());
    }
    ~BenchContent() {
        // The root goes back first, then the caches are cleared of what was loaded from the folder
        // that is about to go.
        engine::ContentStore::SetRoot(previousRoot_);
        engine::AnimationClip::ClearCache();
        engine::AnimatorController::ClearCache();
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
    std::string previousRoot_;
};

engine::Node* BuildCharacter(engine::Scene& scene, int index) {
    engine::Node* root = scene.CreateNode("Character" + std::to_string(index));
    // This relies on kParts listing a parent before its children, as FindPath has to find a parent
    // that already exists.
    for (const char* name : kParts) {
        const std::string part = name;
        const size_t slash = part.rfind('/');
        engine::Node* parent = slash == std::string::npos ? root : root->FindPath(part.substr(0, slash));
        // For "Body/Torso/Head" the parent is "Body/Torso" and the name "Head". For "Body" slash
        // is npos, and npos + 1 wraps to 0, so the whole string is the name.
        scene.CreateNode(part.substr(slash + 1), parent);
    }
    root->AddComponent<engine::Animator>()->SetController({"Bench/Controller"});
    return root;
}

void BM_Animate100Characters(benchmark::State& state) {
    // Declared before the scene, so the scene and its animators are destroyed while the content
    // still exists.
    BenchContent content;
    engine::Scene scene;
    for (int i = 0; i < 100; ++i) BuildCharacter(scene, i);
    const auto* animator = scene.Roots().front()->GetComponent<engine::Animator>();
    if (const engine::ClipPtr clip = animator->ClipForSlot("Idle"); !clip || clip->tracks.size() != 15) {
        state.SkipWithError("the benchmark's idle clip did not load");
        return;
    }
    for (auto _ : state) engine::AnimationSystem::Step(scene, 1.0f / 30.0f);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Animate100Characters);

}

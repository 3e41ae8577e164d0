/*
 * Times single integer writes and reads on a PrefsStore backed by a real file. Each benchmark call
 * builds its own TempStore, so no keys carry over from one call to the next, and setup stays
 * outside the timed loop.
 */
#include "engine/prefs/PrefsStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A store on a fresh file in the temp folder, removed afterwards.
class TempStore {
public:
    TempStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, which is why it gets a writable string, and
        // afterwards pattern holds the real path.
        if (mkdtemp(pattern.data())) dir_ = pattern;
        store_.Open((dir_ / "prefs.sqlite").string());
    }
    ~TempStore() {
        // Closed by hand because store_ would otherwise be destroyed only after this body, when
        // its folder is already gone.
        store_.Close();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    engine::PrefsStore& Store() { return store_; }

private:
    std::filesystem::path dir_;
    engine::PrefsStore store_;
};

void BM_PrefsWriteInt(benchmark::State& state) {
    TempStore temp;
    if (!temp.Store().IsOpen()) {
        state.SkipWithError("cannot open a temp store");
        return;
    }
    int value = 0;
    // The value grows each time, so no write repeats the stored one.
    for (auto _ : state) temp.Store().SetInt("COINS1", ++value);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsWriteInt);

void BM_PrefsReadInt(benchmark::State& state) {
    TempStore temp;
    if (!temp.Store().IsOpen()) {
        state.SkipWithError("cannot open a temp store");
        return;
    }
    // Fills the store with 100 other keys, such as "NUMCHARACTER71" for i = 7, so the read has to
    // pick its key out of 101.
    for (int i = 0; i < 100; ++i) temp.Store().SetInt("NUMCHARACTER" + std::to_string(i) + "1", i);
    temp.Store().SetInt("COINS1", 250);
    for (auto _ : state) benchmark::DoNotOptimize(temp.Store().GetInt("COINS1", 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsReadInt);

}

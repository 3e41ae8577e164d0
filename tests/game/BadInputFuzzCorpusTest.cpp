// Replays the fuzz regression corpus (tests/fixtures/fuzz-corpus/<target>/) through the same entry
// points the libFuzzer targets drive, so every input that once broke a reader keeps being checked
// in the default build. An entry aborts when one of its invariants breaks.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../fuzz/FuzzEntries.h"
#include "engine/core/FrameLoop.h"

namespace fs = std::filesystem;

namespace {

// The name serves as corpus folder and as test name suffix. The entry has the shape of a libFuzzer
// callback, taking bytes and a length and returning 0.
struct Target {
    const char* name;
    int (*entry)(const uint8_t*, size_t);
};

// With the error code, a missing folder gives an empty list instead of an exception, and the test
// then fails with its own message. Sorting gives a fixed order, since directory order is
// unspecified.
std::vector<fs::path> CorpusFiles(const std::string& target) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(CROWDQUIZ_FIXTURES) / "fuzz-corpus" / target, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Binary mode and the iterator pair keep each byte, including zeros and line ends, so the entry
// gets exactly what was stored.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class BadInputFuzzCorpusTest : public ::testing::TestWithParam<Target> {
protected:
    // The engine is reset before the fuzz setup and again after its teardown, so no target starts
    // from another's state. Within one target, all files share a single setup.
    void SetUp() override {
        engine::ResetEngineState();
        fuzz::Setup(CROWDQUIZ_ASSETS);
    }
    void TearDown() override {
        fuzz::Teardown();
        engine::ResetEngineState();
    }
};

TEST_P(BadInputFuzzCorpusTest, EveryCorpusInputIsReadWithoutBreakingTheReader) {
    const std::vector<fs::path> files = CorpusFiles(GetParam().name);
    // Without this check an empty or misnamed folder would pass with nothing read.
    ASSERT_FALSE(files.empty()) << "no corpus for " << GetParam().name;
    for (const fs::path& file : files) {
        // Adds the file name to a failure message inside the loop.
        SCOPED_TRACE(file.filename().string());
        const std::string input = Bytes(file);
        EXPECT_EQ(GetParam().entry(reinterpret_cast<const uint8_t*>(input.data()), input.size()), 0);
    }
}

// GoogleTest allows letters, digits and underscores in these names, hence "stored_object" and not
// a dash.
INSTANTIATE_TEST_SUITE_P(Targets, BadInputFuzzCorpusTest,
                         ::testing::Values(Target{"questions_tot", fuzz::QuestionsTot},
                                           Target{"questions_quiz", fuzz::QuestionsQuiz},
                                           Target{"translations", fuzz::TranslationTables},
                                           Target{"template", fuzz::TemplateBuild},
                                           Target{"stored_object", fuzz::StoredObject}),
                         [](const auto& info) { return std::string(info.param.name); });

}

/*
 * Gives screen tests a headless scene with a save file of its own and fake advertisements, plus
 * helpers that build small interface nodes. The constructor resets the engine before it opens the
 * store and installs the advertisements, and the destructor undoes this. Frames and Seconds
 * advance the loop in fixed steps.
 */
#include "ScreenHarness.h"

#include <random>

#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace fs = std::filesystem;

namespace screentest {

// A request counts even when nothing is ready; it is then answered with false at once. Otherwise
// the callback waits for Finish.
void FakeAds::ShowRewarded(std::function<void(bool)> done) {
    ++rewardedShown;
    if (!ready) {
        done(false);
        return;
    }
    pending_ = std::move(done);
}

void FakeAds::ShowInterstitial(std::function<void()> closed) {
    ++interstitialShown;
    if (closed) closed();
}

void FakeAds::Finish(bool rewarded) {
    // Moved out and cleared before the call, because the callback may show another advertisement
    // and its new pending callback must survive.
    auto done = std::move(pending_);
    pending_ = nullptr;
    if (done) done(rewarded);
}

ScreenHarness::ScreenHarness() {
    std::random_device entropy;
    root_ = fs::temp_directory_path() / ("screen-test-" + std::to_string(entropy()));
    fs::create_directories(root_);
    engine::ResetEngineState();
    engine::Input::Clear();
    engine::Log::SetEcho(false);
    engine::Log::Clear();
    engine::ContentStore::SetRoot(CROWDQUIZ_ASSETS);
    engine::PrefsStore::Current().Open((root_ / "prefs.sqlite").string());
    Orvanta::ScreenServices::SetAds(&ads_);
}

ScreenHarness::~ScreenHarness() {
    // Cleared while the advertisements and the save store are still in place, in case components
    // use them as they go.
    scene_.Clear();
    Orvanta::ScreenServices::SetAds(nullptr);
    engine::Input::Clear();
    engine::PrefsStore::Current().Close();
    engine::Log::SetEcho(true);
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void ScreenHarness::Frames(int count) {
    for (int i = 0; i < count; ++i) loop_.Frame(STEP);
}

void ScreenHarness::Seconds(float seconds) {
    // The small margin stops rounding in the summed steps from adding a frame: 0.1 s gives three.
    for (float t = 0.0f; t < seconds - 1e-4f; t += STEP) loop_.Frame(STEP);
}

engine::Node* ScreenHarness::Node(const std::string& name, engine::Node* parent) {
    engine::Node* node = scene_.CreateNode(name, parent);
    node->AddComponent<engine::RectTransform>();
    return node;
}

engine::Button* ScreenHarness::Button(const std::string& name, engine::Node* parent) {
    engine::Node* node = Node(name, parent);
    node->AddComponent<engine::Image>();
    return node->AddComponent<engine::Button>();
}

engine::Text* ScreenHarness::Text(const std::string& name, engine::Node* parent) {
    return Node(name, parent)->AddComponent<engine::Text>();
}

engine::Image* ScreenHarness::Image(const std::string& name, engine::Node* parent) {
    return Node(name, parent)->AddComponent<engine::Image>();
}

}

#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "screens/ScreenServices.h"

namespace engine {
class Button;
class Image;
class Node;
class Text;
}

namespace screentest {

// Advertisements the test decides: rewarded ones stay on screen until Finish; interstitials close at once.
class FakeAds : public Orvanta::ScreenServices::Ads {
public:
    bool ready = true;
    int rewardedShown = 0;
    int interstitialShown = 0;

    bool IsRewardedReady() override { return ready; }
    void ShowRewarded(std::function<void(bool)> done) override;
    void ShowInterstitial(std::function<void()> closed) override;
    bool RewardedOnScreen() const { return static_cast<bool>(pending_); }
    // Closes the rewarded advertisement on screen, with its reward or without.
    void Finish(bool rewarded);

private:
    std::function<void(bool)> pending_;
};

// A headless scene on a temporary save store, with the fake advertisements in place.
class ScreenHarness {
public:
    static constexpr float STEP = 1.0f / 30.0f;

    ScreenHarness();
    ~ScreenHarness();
    ScreenHarness(const ScreenHarness&) = delete;
    ScreenHarness& operator=(const ScreenHarness&) = delete;

    engine::Scene& scene() { return scene_; }
    FakeAds& ads() { return ads_; }
    void Frames(int count);
    // Whole frames of STEP until the time has passed.
    void Seconds(float seconds);

    engine::Node* Node(const std::string& name, engine::Node* parent = nullptr);
    engine::Button* Button(const std::string& name, engine::Node* parent = nullptr);
    engine::Text* Text(const std::string& name, engine::Node* parent = nullptr);
    engine::Image* Image(const std::string& name, engine::Node* parent = nullptr);

private:
    std::filesystem::path root_;
    engine::Scene scene_;
    engine::FrameLoop loop_{scene_};
    FakeAds ads_;
};

}

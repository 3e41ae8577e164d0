#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

using namespace engine;

namespace {

class UiTweensTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineState();
        node = scene.CreateNode("Gauge");
        image = node->AddComponent<Image>();
        rect = node->AddComponent<RectTransform>();
        image->color = {1, 0, 0, 1};
        image->fillAmount = 0.0f;
        rect->sizeDelta = {100, 100};
        rect->SetAnchoredPosition({0, 0});
    }

    Scene scene;
    FrameLoop loop{scene};
    Node* node = nullptr;
    Image* image = nullptr;
    RectTransform* rect = nullptr;
};

struct TweenCase {
    const char* name;
    std::function<TweenPtr(Image*, RectTransform*)> start;
    std::function<bool(const Image&, const RectTransform&)> atStart;  // unchanged
    std::function<bool(const Image&, const RectTransform&)> atEnd;
};

TEST_F(UiTweensTest, EachTweenMovesItsValueAndLandsExactlyOnTheEnd) {
    const TweenCase cases[] = {
        {"fade", [](Image* i, RectTransform*) { return tweens::Fade(i, 0.25f, 0.5f); },
         [](const Image& i, const RectTransform&) { return i.color.a == 1.0f; },
         [](const Image& i, const RectTransform&) { return i.color.a == 0.25f && i.color.r == 1.0f; }},
        {"colour", [](Image* i, RectTransform*) { return tweens::ColorTo(i, {0, 0, 1, 0.5f}, 0.5f); },
         [](const Image& i, const RectTransform&) { return i.color == Color(1, 0, 0, 1); },
         [](const Image& i, const RectTransform&) { return i.color == Color(0, 0, 1, 0.5f); }},
        {"fill", [](Image* i, RectTransform*) { return tweens::FillTo(i, 0.8f, 0.5f); },
         [](const Image& i, const RectTransform&) { return i.fillAmount == 0.0f; },
         [](const Image& i, const RectTransform&) { return i.fillAmount == 0.8f; }},
        {"fill past the end stays clamped", [](Image* i, RectTransform*) { return tweens::FillTo(i, 1.2f, 0.5f); },
         [](const Image& i, const RectTransform&) { return i.fillAmount == 0.0f; },
         [](const Image& i, const RectTransform&) { return i.fillAmount == 1.0f; }},
        {"size", [](Image*, RectTransform* r) { return tweens::SizeTo(r, {300, 50}, 0.5f); },
         [](const Image&, const RectTransform& r) { return r.sizeDelta == glm::vec2(100, 100); },
         [](const Image&, const RectTransform& r) { return r.sizeDelta == glm::vec2(300, 50); }},
        {"anchored move", [](Image*, RectTransform* r) { return tweens::AnchorMoveTo(r, {-40, 120}, 0.5f); },
         [](const Image&, const RectTransform& r) { return r.AnchoredPosition() == glm::vec2(0, 0); },
         [](const Image&, const RectTransform& r) { return r.AnchoredPosition() == glm::vec2(-40, 120); }},
    };
    for (const TweenCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        bool completed = false;
        TweenPtr tween = c.start(image, rect);
        tween->OnComplete([&] { completed = true; });
        EXPECT_TRUE(c.atStart(*image, *rect));
        loop.Frame(0.25f);
        EXPECT_FALSE(c.atStart(*image, *rect));  // halfway: moved
        EXPECT_FALSE(c.atEnd(*image, *rect));
        EXPECT_FALSE(completed);
        loop.Frame(0.3f);
        EXPECT_TRUE(c.atEnd(*image, *rect));
        EXPECT_TRUE(completed);
        scene.Clear();
    }
}

TEST_F(UiTweensTest, TweensDieWithTheirComponent) {
    bool completed = false;
    tweens::Fade(image, 0.0f, 1.0f)->OnComplete([&] { completed = true; });
    tweens::SizeTo(rect, {10, 10}, 1.0f);
    loop.Frame(0.1f);
    scene.DestroyImmediate(image);  // the fade goes, the size tween on the rectangle stays
    loop.Frame(0.1f);
    EXPECT_EQ(TweenManager::Instance().Count(), 1u);
    scene.DestroyImmediate(node);
    loop.Run(1.0f, 0.1f);
    EXPECT_EQ(TweenManager::Instance().Count(), 0u);
    EXPECT_FALSE(completed);
}

TEST_F(UiTweensTest, KillWithCompleteJumpsAnImageTweenToItsEnd) {
    tweens::FillTo(image, 0.6f, 2.0f);
    loop.Frame(0.1f);
    EXPECT_EQ(tweens::Kill(image, true), 1);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.6f);
}

}

/*
 * Checks how a press or key finds its receiver: hit testing over canvases, graphics and masks, the
 * button's own rules for running listeners, and the queue, handler stack and capture in Input.
 * Most tests build canvases from the fixture's helpers, press at a canvas point and compare the
 * names of the buttons whose listeners ran. The draw list is tested here too, because drawing and
 * pressing share one order: what is drawn last is hit first. Input and Screen hold static state,
 * so the fixture resets both before a test and clears Input after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// Screen and canvas share pixels (scale 1); screen y is 2688 - canvas y.
class UiHitTestTest : public ::testing::Test {
protected:
    // At 1248 x 2688 the canvas scale is 1, so tests can give rectangles and points in the same
    // units. The draw list test sets half that size to tell the two apart.
    void SetUp() override {
        ResetEngineState();
        Input::Clear();
        Screen::SetSize(1248, 2688);
    }
    // Key handlers capture locals of the test body by reference and Input is static, so they must
    // be gone before another test sends a key.
    void TearDown() override { Input::Clear(); }

    // A higher sortingOrder draws later and therefore takes presses first.
    Node* MakeCanvas(const std::string& name, int sortingOrder) {
        Node* node = scene.CreateNode(name);
        node->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return node;
    }

    // A rectangle with its lower-left corner at the canvas point.
    Node* MakeRect(Node* parent, const std::string& name, glm::vec2 lowerLeft, glm::vec2 size) {
        Node* node = scene.CreateNode(name, parent);
        auto* rect = node->AddComponent<RectTransform>();
        // With both anchors and the pivot at the parent's lower-left corner, sizeDelta is the
        // plain size and the position counts from that corner. Inside a parent at {100, 100}, a
        // position of {300, 0} is canvas point {400, 100}.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->sizeDelta = size;
        rect->SetAnchoredPosition(lowerLeft);
        return node;
    }

    // The Image gives the node a graphic for hit testing to find, and the Button reacts. The
    // listener copies name, because the parameter is only a reference and may be gone by the time
    // of a press.
    Button* MakeButton(Node* parent, const std::string& name, glm::vec2 lowerLeft, glm::vec2 size) {
        Node* node = MakeRect(parent, name, lowerLeft, size);
        node->AddComponent<Image>();
        auto* button = node->AddComponent<Button>();
        button->AddListener([this, name] { pressed.push_back(name); });
        return button;
    }

    // Presses at a canvas point.
    std::string PressAt(glm::vec2 canvasPoint) {
        // Starts from an empty log, so the result covers this press alone. Names are joined with
        // commas, so a press that wrongly ran two buttons would show up as "A,B" instead of
        // passing.
        pressed.clear();
        // UiSystem takes screen pixels with y growing downwards, hence the flip: canvas y 150
        // becomes screen y 2538.
        UiSystem::PressAt(scene, {canvasPoint.x, 2688.0f - canvasPoint.y});
        std::string names;
        for (const auto& n : pressed) names += (names.empty() ? "" : ",") + n;
        return names;
    }

    Scene scene;
    std::vector<std::string> pressed;
};

TEST_F(UiHitTestTest, PressesReachTheTopMostButtonUnderThePoint) {
    Node* canvas = MakeCanvas("Canvas", 0);
    MakeButton(canvas, "A", {100, 100}, {200, 200});
    Button* b = MakeButton(canvas, "B", {200, 200}, {200, 200});  // drawn after A, overlaps its upper right
    Button* c = MakeButton(canvas, "C", {250, 250}, {50, 50});   // on top of both
    Node* hidden = MakeRect(canvas, "Hidden", {0, 0}, {1248, 2688});
    MakeButton(hidden, "UnderHidden", {0, 0}, {1248, 2688});
    hidden->SetActive(false);

    struct Case {
        glm::vec2 point;
        const char* expected;
    };
    // A covers 100 to 300 on both axes, B 200 to 400 and C 250 to 300. The point {250, 220} lies
    // in A and B but below C, so B wins; {260, 260} lies in all three and goes to C, the last one
    // added. {50, 50} lies only in the button under the inactive node, which counts for nothing.
    const Case cases[] = {
        {{150, 150}, "A"}, {{250, 220}, "B"}, {{350, 350}, "B"}, {{260, 260}, "C"}, {{50, 50}, ""}, {{500, 500}, ""},
        {{100, 100}, "A"},  // edges count as inside
    };
    for (const Case& k : cases) EXPECT_EQ(PressAt(k.point), k.expected) << k.point.x << "," << k.point.y;

    // A non-interactable button on top swallows the press; the one below gets nothing.
    c->SetInteractable(false);
    EXPECT_EQ(PressAt({260, 260}), "");
    // ButtonAt still names the button that cannot be used, which is why nothing below it receives
    // the press.
    EXPECT_EQ(UiSystem::ButtonAt(scene, {260, 2688 - 260}), c);
    // With its button component disabled, C's image still takes the press and nothing runs;
    // once the image is no raycast target either, the press falls through to B.
    c->SetEnabled(false);
    EXPECT_EQ(PressAt({260, 260}), "");
    // Button and Image block separately: taking the button out leaves its graphic as a target, so
    // both have to be out of the way before B is reached.
    c->GetNode()->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(PressAt({260, 260}), "B");
    // An inactive button is neither target nor blocker.
    b->GetNode()->SetActive(false);
    EXPECT_EQ(PressAt({250, 220}), "A");
}

TEST_F(UiHitTestTest, GraphicsThatAreRaycastTargetsBlockAndLabelsPassPressesToTheirButton) {
    Node* canvas = MakeCanvas("Canvas", 0);
    MakeButton(canvas, "Play", {100, 100}, {300, 100});
    MakeButton(canvas, "Shop", {100, 300}, {300, 100});
    // The label covers the whole button and is drawn after it, so it is hit first. The press then
    // goes up to the button on the label's parent.
    Node* label = MakeRect(canvas->FindChild("Play"), "Label", {0, 0}, {300, 100});
    label->AddComponent<Text>()->text = "Play";
    // Spans canvas y 250 to 750, so it covers Shop (300 to 400) but not Play (100 to 200). No
    // button sits on it or above it in the tree, so a press that stops here runs nothing.
    Node* panel = MakeRect(canvas, "Panel", {0, 250}, {1248, 500});
    auto* backdrop = panel->AddComponent<Image>();
    backdrop->color.a = 0.0f;  // invisible still blocks, as a raycast target does

    EXPECT_EQ(PressAt({150, 150}), "Play");  // the label is the top target; its button takes the press
    EXPECT_EQ(PressAt({150, 350}), "");
    backdrop->raycastTarget = false;
    EXPECT_EQ(PressAt({150, 350}), "Shop");
    backdrop->raycastTarget = true;
    // With raycastTarget back on, disabling the component must be enough by itself to let the
    // press through.
    backdrop->SetEnabled(false);
    EXPECT_EQ(PressAt({150, 350}), "Shop");
}

TEST_F(UiHitTestTest, LaterSortingOrderIsOnTopWhateverTheSceneOrder) {
    // Front is created first but has the highest order, so a result based on scene order alone
    // would fail the first check.
    Node* front = MakeCanvas("Front", 5);
    Node* back = MakeCanvas("Back", 0);
    Node* alsoBack = MakeCanvas("AlsoBack", 0);
    MakeButton(back, "BackButton", {0, 0}, {500, 500});
    MakeButton(alsoBack, "AlsoBackButton", {0, 0}, {300, 300});
    MakeButton(front, "FrontButton", {0, 0}, {100, 100});

    // {50, 50} lies in all three buttons, {200, 200} only in the two at the back and {400, 400}
    // only in BackButton.
    EXPECT_EQ(PressAt({50, 50}), "FrontButton");
    EXPECT_EQ(PressAt({200, 200}), "AlsoBackButton");  // same order: later in the scene is on top
    EXPECT_EQ(PressAt({400, 400}), "BackButton");
    front->SetActive(false);
    EXPECT_EQ(PressAt({50, 50}), "AlsoBackButton");

    std::vector<std::string> order;
    front->SetActive(true);
    // The list runs from back to front, and canvases with equal orders keep their scene order.
    for (const Canvas* canvas : UiSystem::CanvasesInDrawOrder(scene)) order.push_back(canvas->GetNode()->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"Back", "AlsoBack", "Front"}));
}

TEST_F(UiHitTestTest, PressRunsListenersOnlyWhenInteractableActiveAndEnabled) {
    struct Case {
        bool interactable, active, enabled;
        bool runs;
    };
    const Case cases[] = {{true, true, true, true},
                          {false, true, true, false},
                          {true, false, true, false},
                          {true, true, false, false}};
    // Calls Press directly with no canvas or hit test, so only the button's own conditions decide.
    // Activity is switched on the parent, which shows that an inactive ancestor is enough to stop
    // the listeners.
    for (const Case& c : cases) {
        scene.Clear();
        Node* parent = scene.CreateNode("Parent");
        auto* button = scene.CreateNode("Button", parent)->AddComponent<Button>();
        int runs = 0;
        button->AddListener([&] { ++runs; });
        button->AddListener([&] { runs += 10; });
        button->SetInteractable(c.interactable);
        parent->SetActive(c.active);
        button->SetEnabled(c.enabled);
        EXPECT_EQ(button->Press(), c.runs);
        // The listeners add 1 and 10, so 11 means each ran exactly once. Other mixes, such as one
        // of them running twice, give a different sum.
        EXPECT_EQ(runs, c.runs ? 11 : 0);
    }
}

TEST_F(UiHitTestTest, APressThatReachesNoListenerGivesNoFeedbackAndIsNotTaken) {
    auto* button = scene.CreateNode("Button")->AddComponent<Button>();
    std::vector<std::string> log;
    // Feedback runs ahead of the listeners, and only if there is at least one: a press that leads
    // nowhere stays silent and returns false.
    button->AddFeedback([&] { log.push_back("click"); });
    EXPECT_FALSE(button->Press());
    EXPECT_TRUE(log.empty());
    button->AddListener([&] { log.push_back("action"); });
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(log, (std::vector<std::string>{"click", "action"}));
    button->RemoveAllListeners();
    EXPECT_FALSE(button->Press());
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(UiHitTestTest, ListenersSeeTheListAsItWasWhenThePressStarted) {
    auto* button = scene.CreateNode("Button")->AddComponent<Button>();
    std::vector<std::string> log;
    // Changes the list while it is being run through. The added listener must wait for a later
    // press, and the removal by the second listener also takes out the added one, which leaves a
    // count of 0.
    button->AddListener([&] {
        log.push_back("first");
        button->AddListener([&] { log.push_back("added"); });
    });
    button->AddListener([&] {
        log.push_back("second");
        button->RemoveAllListeners();
    });
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(button->ListenerCount(), 0u);

    // A listener that destroys its own button does not stop the press.
    Node* node = button->GetNode();
    int after = 0;
    // The remaining listeners must run even though their button is gone, so the press cannot
    // depend on the button's own list once it has started.
    button->AddListener([&] { scene.DestroyImmediate(node); });
    button->AddListener([&] { ++after; });
    EXPECT_TRUE(button->Press());
    // The button and its node no longer exist here, so the checks use a local counter and the
    // scene instead of either pointer.
    EXPECT_EQ(after, 1);
    EXPECT_EQ(scene.FindRoot("Button"), nullptr);
}

TEST_F(UiHitTestTest, TapPressesANodesButtonAtItsCentreThroughHitTesting) {
    Node* canvas = MakeCanvas("Canvas", 0);
    Node* holder = MakeRect(canvas, "Holder", {0, 0}, {400, 400});
    MakeButton(holder, "Inner", {100, 100}, {100, 100});
    EXPECT_EQ(UiSystem::FindButton(holder)->GetNode()->Name(), "Inner");
    // Tap looks for a button in the holder's subtree and presses at the centre of that button,
    // here {150, 150}, through normal hit testing.
    EXPECT_TRUE(UiSystem::Tap(scene, holder));
    EXPECT_EQ(pressed, std::vector<std::string>{"Inner"});

    MakeButton(canvas, "Cover", {0, 0}, {400, 400});
    pressed.clear();
    // The press does land, but on Cover. Tap returns true only if the node's own button was the
    // one reached, so a covered button counts as a failure.
    EXPECT_FALSE(UiSystem::Tap(scene, holder));
    EXPECT_EQ(pressed, std::vector<std::string>{"Cover"});
    EXPECT_FALSE(UiSystem::Tap(scene, scene.CreateNode("NoButton")));
}

TEST_F(UiHitTestTest, DrawListFollowsDrawOrderAndCarriesWhatTheRendererNeeds) {
    Screen::SetSize(624, 1344);  // half size: screen pixels are half the canvas's
    Node* top = MakeCanvas("Top", 1);
    Node* bottom = MakeCanvas("Bottom", 0);
    Node* panel = MakeRect(bottom, "Panel", {100, 200}, {400, 300});
    auto* panelImage = panel->AddComponent<Image>();
    panelImage->sprite.path = "Sprites/UI/panel";
    Node* gauge = MakeRect(panel, "Gauge", {0, 0}, {400, 50});
    auto* fill = gauge->AddComponent<Image>();
    fill->type = Image::Type::Filled;
    fill->fillAmount = 3.0f;  // set directly, past the end
    Button* disabled = MakeButton(panel, "Disabled", {0, 100}, {100, 100});
    disabled->SetInteractable(false);
    Node* off = MakeRect(panel, "Off", {0, 0}, {10, 10});
    off->AddComponent<Image>()->SetEnabled(false);
    Node* label = MakeRect(top, "Label", {0, 0}, {200, 100});
    auto* text = label->AddComponent<Text>();
    text->text = "Hello\nworld";
    text->fontSize = 40;

    const std::vector<UiDrawItem> items = UiSystem::CollectDrawList(scene);
    std::vector<std::string> names;
    for (const UiDrawItem& item : items) names.push_back(item.graphic->GetNode()->Name());
    // Bottom comes first because of its lower order, although Top was created earlier. Within a
    // canvas a parent precedes its children and siblings keep their order. Off is left out because
    // its image is disabled.
    EXPECT_EQ(names, (std::vector<std::string>{"Panel", "Gauge", "Disabled", "Label"}));

    const UiDrawItem& p = items[0];
    EXPECT_EQ(p.sprite, "Sprites/UI/panel");
    EXPECT_EQ(p.canvasOrigin, glm::vec2(100, 200));
    EXPECT_EQ(p.canvasSize, glm::vec2(400, 300));
    EXPECT_FLOAT_EQ(p.screenScale, 0.5f);
    // At scale 0.5 canvas {100, 200} becomes x 50 and y 1344 - 100 = 1244. The opposite corner,
    // canvas {500, 500}, becomes x 250 and y 1344 - 250 = 1094.
    EXPECT_NEAR(p.screenCorners[0].x, 50.0f, 1e-3f);   // lower-left, screen y down
    EXPECT_NEAR(p.screenCorners[0].y, 1244.0f, 1e-3f);
    EXPECT_NEAR(p.screenCorners[2].x, 250.0f, 1e-3f);  // upper-right
    EXPECT_NEAR(p.screenCorners[2].y, 1094.0f, 1e-3f);
    EXPECT_EQ(items[1].imageType, Image::Type::Filled);
    // The field itself holds 3, so the limit to 1 is applied while the list is collected and
    // covers values that bypass SetFillAmount.
    EXPECT_FLOAT_EQ(items[1].fillAmount, 1.0f);
    // The item carries the tint of a button that is not interactable, so whoever draws it need not
    // know about buttons.
    EXPECT_FLOAT_EQ(items[2].color.a, disabled->disabledTint.a);
    EXPECT_FLOAT_EQ(items[2].color.r, disabled->disabledTint.r);
    EXPECT_EQ(items[3].kind, UiDrawItem::Kind::Text);
    EXPECT_EQ(items[3].lines, (std::vector<std::string>{"Hello", "world"}));
    EXPECT_EQ(items[3].fontSize, 40);
}

TEST_F(UiHitTestTest, InputQueueDeliversPressesInTheFramesInputPhase) {
    FrameLoop loop(scene);
    // Hooks the queue into this loop. Pushed events then wait until a frame handles them.
    Input::Install(loop);
    Node* canvas = MakeCanvas("Canvas", 0);
    Button* button = MakeButton(canvas, "A", {0, 0}, {100, 100});
    int pressFrame = -1;
    button->AddListener([&] { pressFrame = static_cast<int>(Time::frameCount()); });

    Input::PushPress({50, 2688 - 50});
    EXPECT_TRUE(pressed.empty());  // nothing happens until the frame runs
    EXPECT_EQ(Input::PendingCount(), 1u);
    loop.Frame(1.0f / 30.0f);
    EXPECT_EQ(pressed, std::vector<std::string>{"A"});
    // The engine state was reset in SetUp, so the first frame run here is number 1 and the press
    // was handled within it.
    EXPECT_EQ(pressFrame, 1);
    EXPECT_EQ(Input::PendingCount(), 0u);

    // Events raised while handling wait for the next frame.
    button->AddListener([] { Input::PushKey(Key::Back); });
    int backs = 0;
    Input::SetKeyHandler(Key::Back, nullptr, [&] { ++backs; });
    Input::PushPress({50, 2688 - 50});
    // The press is handled in this frame and its listener pushes the Back key. That key stays
    // queued until the frame after, so a listener that pushes events cannot keep a single frame
    // busy forever.
    loop.Frame(1.0f / 30.0f);
    EXPECT_EQ(backs, 0);
    loop.Frame(1.0f / 30.0f);
    EXPECT_EQ(backs, 1);
}

TEST_F(UiHitTestTest, KeyHandlersStackAndTheLastActiveOneWins) {
    Node* home = scene.CreateNode("Home");
    Node* shop = scene.CreateNode("Shop");
    auto* homeOwner = home->AddComponent<Text>();
    auto* shopOwner = shop->AddComponent<Text>();
    std::string got;
    Input::SetKeyHandler(Key::Back, homeOwner, [&] { got = "home"; });
    Input::SetKeyHandler(Key::Back, shopOwner, [&] { got = "shop"; });
    Input::SetKeyHandler(Key::Main, homeOwner, [&] { got = "home-main"; });

    struct Step {
        std::function<void()> change;
        Key key;
        const char* expected;
    };
    // The steps build on one another, so their order matters. Setting home's handler again puts it
    // above shop's. When shop is destroyed, home is still disabled and nobody takes the key;
    // enabling home brings its handler back, so a disabled owner is skipped and not forgotten.
    const Step steps[] = {
        {[] {}, Key::Back, "shop"},
        {[] {}, Key::Main, "home-main"},
        {[&] { shop->SetActive(false); }, Key::Back, "home"},
        {[&] { shop->SetActive(true); }, Key::Back, "shop"},
        {[&] { Input::SetKeyHandler(Key::Back, homeOwner, [&] { got = "home again"; }); }, Key::Back, "home again"},
        {[&] { homeOwner->SetEnabled(false); }, Key::Back, "shop"},
        {[&] { scene.DestroyImmediate(shop); }, Key::Back, ""},
        {[&] { homeOwner->SetEnabled(true); }, Key::Back, "home again"},
        {[&] { Input::RemoveKeyHandlers(homeOwner); }, Key::Back, ""},
        {[] {}, Key::Answer1, ""},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        got.clear();
        steps[i].change();
        // HandleKey returns whether a handler took the key. The conversion to std::string makes
        // this a comparison of text and not of pointers.
        EXPECT_EQ(Input::HandleKey(steps[i].key), std::string(steps[i].expected) != "") << i;
        EXPECT_EQ(got, steps[i].expected) << i;
    }
}

TEST_F(UiHitTestTest, ACaptureLetsKeysAndPressesReachOnlyWhatLiesBelowItsOwner) {
    Node* game = MakeCanvas("Game", 0);
    Node* cover = MakeCanvas("Cover", 10);
    Button* under = MakeButton(game, "Under", {0, 0}, {100, 100});
    Button* inside = MakeButton(cover, "Inside", {200, 0}, {100, 100});
    // The capture belongs to the canvas component, so everything under the Cover node counts as
    // inside and Under, on the other canvas, as outside.
    auto* coverOwner = cover->GetComponent<Canvas>();
    std::string got;
    Input::SetKeyHandler(Key::Back, under, [&] { got = "game"; });
    Input::SetKeyHandler(Key::Main, nullptr, [&] { got = "unowned"; });
    Input::SetKeyHandler(Key::Answer1, inside, [&] { got = "cover"; });

    struct Step {
        std::function<void()> change;
        Key key;
        const char* keyGoesTo;  // "" when no handler takes the key
        bool underPresses, insidePresses;
    };
    // State carries over from step to step. During a capture even the handler without an owner is
    // shut out. Hiding the owner suspends the capture and showing it resumes it. A release by
    // anyone but the owner changes nothing, and destroying the owner ends the capture.
    const Step steps[] = {
        {[] {}, Key::Back, "game", true, true},
        {[&] { Input::Capture(coverOwner); }, Key::Back, "", false, true},
        {[] {}, Key::Main, "", false, true},
        {[] {}, Key::Answer1, "cover", false, true},
        {[&] { cover->SetActive(false); }, Key::Main, "unowned", true, false},
        {[&] { cover->SetActive(true); }, Key::Back, "", false, true},
        {[&] { Input::Release(under); }, Key::Back, "", false, true},
        {[&] { Input::Release(coverOwner); }, Key::Back, "game", true, true},
        {[&] { Input::Capture(coverOwner); }, Key::Back, "", false, true},
        {[&] { scene.DestroyImmediate(cover); }, Key::Back, "game", true, false},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        got.clear();
        steps[i].change();
        EXPECT_EQ(Input::HandleKey(steps[i].key), std::string(steps[i].keyGoesTo) != "") << i;
        EXPECT_EQ(got, steps[i].keyGoesTo) << i;
        EXPECT_EQ(under->Press(), steps[i].underPresses) << i;
        // The flag also protects the pointer: the last step destroys the cover and inside along
        // with it, so the button must not be touched there.
        if (steps[i].insidePresses) {
            EXPECT_TRUE(inside->Press()) << i;
        }
        // Nothing on Cover lies at {50, 50}, so an empty result comes from the capture and not
        // from a graphic in the way.
        EXPECT_EQ(PressAt({50, 50}), steps[i].underPresses ? "Under" : "") << i;
    }
}

TEST_F(UiHitTestTest, KeyNamesMapToActions) {
    // Keyboard names, digits and the action names themselves are accepted. An unknown or empty
    // name gives nullopt, not some default key.
    const std::pair<const char*, std::optional<Key>> cases[] = {
        {"1", Key::Answer1},     {"Left", Key::Answer1}, {"2", Key::Answer2}, {"Right", Key::Answer2},
        {"Escape", Key::Back},   {"Return", Key::Main},  {"Enter", Key::Main}, {"Space", Key::Main},
        {"Q", Key::Action1},     {"W", Key::Action2},    {"E", Key::Action3}, {"M", Key::Menu},
        {"Action2", Key::Action2}, {"Menu", Key::Menu},  {"Main", Key::Main}, {"Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(Input::KeyFromName(name), key) << name;
    // Gamepad buttons have their own table: Start opens the menu here, and a name such as "Esc" is
    // unknown.
    const std::pair<const char*, std::optional<Key>> buttons[] = {
        {"A", Key::Main}, {"B", Key::Back}, {"X", Key::Action1}, {"Y", Key::Action2}, {"RB", Key::Action3},
        {"Start", Key::Menu}, {"Left", Key::Answer1}, {"Right", Key::Answer2}, {"Esc", std::nullopt},
    };
    for (const auto& [name, key] : buttons) EXPECT_EQ(Input::KeyFromButtonName(name), key) << name;
}

TEST_F(UiHitTestTest, KeyLabelsFollowTheDeviceAndEveryKeyHasOne) {
    EXPECT_EQ(Input::LastDevice(), InputDevice::Pointer);
    for (Key key : {Key::Answer1, Key::Answer2, Key::Back, Key::Main, Key::Action1, Key::Action2, Key::Action3,
                    Key::Menu}) {
        // A pointer has no key to show, so its label is empty for the whole set of actions.
        EXPECT_EQ(Input::KeyLabel(key, InputDevice::Pointer), "");
        const std::string keyboard = Input::KeyLabel(key, InputDevice::Keyboard);
        const std::string gamepad = Input::KeyLabel(key, InputDevice::Gamepad);
        EXPECT_NE(keyboard, "");
        EXPECT_NE(gamepad, "");
        // The label names a key that sends the same action back.
        if (key != Key::Answer1 && key != Key::Answer2) {
            EXPECT_EQ(Input::KeyFromButtonName(gamepad), key) << gamepad;
        }
    }
    EXPECT_EQ(Input::KeyLabel(Key::Main, InputDevice::Keyboard), "Enter");
    EXPECT_EQ(Input::KeyLabel(Key::Main, InputDevice::Gamepad), "A");
    Input::PushKey(Key::Back, InputDevice::Gamepad);
    // No frame is run in this test, so the device changes as soon as an event is pushed and not
    // when it is handled. A key pushed without a device counts as keyboard input.
    EXPECT_EQ(Input::LastDevice(), InputDevice::Gamepad);
    Input::PushKey(Key::Back);
    EXPECT_EQ(Input::LastDevice(), InputDevice::Keyboard);
    Input::PushPress({1, 1});
    EXPECT_EQ(Input::LastDevice(), InputDevice::Pointer);
}

// A list of rows scrolled inside a masked window, with a nested mask narrower than the window.
TEST_F(UiHitTestTest, MasksClipDrawingAndPressesToTheirRectangle) {
    Node* canvas = MakeCanvas("Canvas", 0);
    Node* window = MakeRect(canvas, "Window", {100, 100}, {400, 200});
    window->AddComponent<RectMask>();
    // The window covers canvas x 100 to 500 and y 100 to 300. Row0 takes canvas y 0 to 100, Row1
    // 100 to 200, and so on up to Row4 at 400 to 500.
    for (int row = 0; row < 5; ++row)  // rows 100 high from y = 0 (window-local): rows 1 and 2 show
        MakeButton(window, "Row" + std::to_string(row), {0, row * 100.0f - 100.0f}, {400, 100});
    Node* inner = MakeRect(window, "Inner", {300, 0}, {200, 200});  // reaches past the window's right side
    inner->AddComponent<RectMask>();
    // Deep spans canvas x 300 to 700. The inner mask cuts that to 400 to 600 and the window cuts
    // it again to 400 to 500.
    MakeButton(inner, "Deep", {-100, 0}, {400, 200});
    MakeButton(canvas, "Outside", {600, 100}, {100, 100});

    struct Case {
        glm::vec2 point;
        const char* expected;
    };
    const Case cases[] = {
        {{150, 150}, "Row1"}, {{150, 250}, "Row2"},
        {{150, 50}, ""},                          // Row0 lies below the window
        {{150, 350}, ""},                         // Row3 above it
        {{450, 150}, "Deep"},                     // inside both masks
        {{350, 150}, "Row1"},                     // Deep's rectangle, left of the inner mask
        {{550, 150}, ""},                         // inner mask's rectangle, right of the window
        {{650, 150}, "Outside"},
    };
    for (const Case& k : cases) EXPECT_EQ(PressAt(k.point), k.expected) << k.point.x << "," << k.point.y;

    // Drawn: the rows that show (clipped to the window) and Deep (clipped to both); nothing of the
    // rows outside. Clip rectangles are in screen pixels, y down.
    std::vector<std::string> drawn;
    for (const UiDrawItem& item : UiSystem::CollectDrawList(scene)) {
        const std::string name = item.graphic->GetNode()->Name();
        drawn.push_back(name);
        if (name == "Outside") {
            EXPECT_FALSE(item.clip);
            continue;
        }
        // The assertion ends the test if there is no clip, because the lines below read through
        // the optional.
        ASSERT_TRUE(item.clip) << name;
        // Flipping y swaps the ends: the window's upper edge at canvas y 300 gives the smaller
        // screen value, 2688 - 300 = 2388, and so belongs to min.
        const glm::vec2 min = name == "Deep" ? glm::vec2(400, 2688 - 300) : glm::vec2(100, 2688 - 300);
        EXPECT_EQ(item.clip->min, min) << name;
        EXPECT_EQ(item.clip->max, glm::vec2(500, 2688 - 100)) << name;
    }
    // Row0 and Row3 touch the window's edges without sharing any area with it, so they are left
    // out of the list altogether.
    EXPECT_EQ(drawn, (std::vector<std::string>{"Row1", "Row2", "Deep", "Outside"}));

    // Only the window stops clipping. Row0 can be pressed again, and Deep now reaches x 600, where
    // its own mask ends.
    window->GetComponent<RectMask>()->SetEnabled(false);
    EXPECT_EQ(PressAt({150, 50}), "Row0");
    EXPECT_EQ(PressAt({550, 150}), "Deep");
    EXPECT_EQ(PressAt({650, 150}), "Outside");  // the inner mask still holds
}

}

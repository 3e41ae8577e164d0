/*
 * Shows every character found in the content on a small stage and plays the same clip on all of
 * them, moving to the next clip after a short pause. Open must succeed first, because it creates
 * the window, scene and frame loop that the rest uses without checking. Control then goes to a
 * real-time loop or to a fixed-step run that ends in a screenshot, and both advance through Frame.
 * Stage distances are in character heights and are multiplied by unit_ when nodes are placed, so
 * the cast is loaded before the stage is built.
 */
#include "app/Viewer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <utility>

#include <SDL.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/content/ContentStore.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/GameWindow.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Scene.h"
#include "engine/serial/Template.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

constexpr const char* kCharacterSeries = "Characters/Character";
constexpr const char* kClipRoot = "AnimationsPlayer/";
// Numbered clip series, then the single clips, in the order the viewer plays them.
const char* const kClipSeries[] = {"Idles/Idle", "PushButton1/PushButton1-", "PushButton2/PushButton2-",
                                   "WinSteps/WinStep", "WinGames/WinGame"};
const char* const kSingleClips[] = {"Defeat/AnimLose", "Defeat/ClipLose", "Defeat/ClipIdle",
                                    "Shop/Selected", "Shop/Hit", "Shop/Focused"};

// Every character plays the clip through this state of the contestant controller.
constexpr const char* kController = "Animators/Contestant";
// ShowClip swaps the clip behind this one state, so the controller needs no state per clip.
constexpr const char* kPlayState = "WinGame";

// The stage in units of a character's height.
constexpr int kColumns = 6;
constexpr float kSpacing = 0.72f;
constexpr float kBackRowDepth = -2.3f;  // the camera looks down -z at the characters' faces
constexpr float kRiserHeight = 0.35f;
// Room kept beyond the centre of the outermost column when the camera distance is worked out.
constexpr float kCharacterHalfWidth = 0.42f;
constexpr float kFloorSize = 30.0f;
const glm::vec3 kLookAt{0.0f, 0.75f, -1.15f};
constexpr float kFieldOfView = 28.0f;
constexpr float kCameraPitch = 26.0f;  // degrees below the horizon
// Shared by the canvas, the camera framing and the label projection; these must agree or the
// numbers drift away from the feet.
const glm::vec2 kCanvasSize{1248.0f, 2688.0f};

const Color kSky{0.80f, 0.84f, 0.92f, 1.0f};
const Color kFloor{0.80f, 0.76f, 0.72f, 1.0f};
const Color kRiser{0.78f, 0.80f, 0.88f, 1.0f};
const Color kInk{0.16f, 0.17f, 0.26f, 1.0f};

// Counts up from 0 and stops at the first gap: with 0, 1 and 3 present, only 0 and 1 are returned.
std::vector<std::string> NumberedSeries(const std::string& prefix) {
    std::vector<std::string> paths;
    for (int i = 0; ContentStore::Exists(prefix + std::to_string(i)); ++i) paths.push_back(prefix + std::to_string(i));
    return paths;
}

// Height of the meshes of a tree, from the boxes around each mesh's shape.
float MeshHeight(const Node& root) {
    float low = 0.0f, high = 0.0f;
    // The first corner sets both bounds. Starting from 0 instead would stretch a mesh lying
    // between 1 and 2 to a height of 2. A tree without meshes measures 0.
    bool any = false;
    for (const MeshRenderer* mesh : root.GetComponentsInChildren<MeshRenderer>()) {
        const glm::mat4 world = mesh->GetNode()->WorldMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of the corner number choose the sides: 5 is binary 101, so +x, -y,
            // +z. Going through the world matrix lets rotation and scale count towards the height.
            const glm::vec3 sign{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f};
            const float y = (world * glm::vec4(sign * mesh->size, 1.0f)).y;
            low = any ? std::min(low, y) : y;
            high = any ? std::max(high, y) : y;
            any = true;
        }
    }
    return high - low;
}

MeshRenderer* AddMesh(Node* node, const std::string& shape, const glm::vec3& size, const Color& color) {
    auto* renderer = node->AddComponent<MeshRenderer>();
    renderer->mesh = shape;
    renderer->size = size;
    renderer->SetColor(color);
    return renderer;
}

Text* AddText(Node* node, const std::string& text, int fontSize, bool bold) {
    auto* label = node->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->bold = bold;
    label->color = kInk;
    label->raycastTarget = false;
    return label;
}

}

int Viewer::Run(const Options& options) {
    Viewer viewer(options);
    if (!viewer.Open()) return 1;
    const char* shot = std::getenv(kShotVariable);
    // A variable that is set but empty counts as unset and leads to the interactive loop.
    if (shot && *shot) return viewer.RunShot(shot);
    return viewer.RunWindowed();
}

Viewer::Viewer(Options options) : options_(std::move(options)) {}

Viewer::~Viewer() {
    // The key handlers hold a pointer to this viewer, so input is cleared before its members go
    // away.
    Input::Clear();
    // There is no scene when Open failed at the window. Clearing it here happens while the loop
    // and the window still exist.
    if (scene_) scene_->Clear();
}

bool Viewer::Open() {
    // Comes first because the clips and characters below are looked up in the content store.
    ContentStore::SetRoot(options_.assets);
    window_ = GameWindow::Open(options_.width, options_.height, "Crowd Quiz - characters");
    if (!window_) {
        Log::Error("[Viewer] the viewer needs a window and none could be opened");
        return false;
    }
    scene_ = std::make_unique<Scene>();
    loop_ = std::make_unique<FrameLoop>(*scene_);
    RegisterSystems();
    RegisterKeys();
    CollectClips();
    LoadCast();
    BuildStage();
    BuildCaption();
    // Needs unit_ from LoadCast, the camera from BuildStage and the canvas from BuildCaption. An
    // empty cast or clip list is only logged, and Open still succeeds.
    PlaceCast();
    if (cast_.empty()) Log::Error("[Viewer] no character found under " + std::string(kCharacterSeries) + "N");
    if (clips_.empty()) Log::Error("[Viewer] no clip found under " + std::string(kClipRoot));
    Log::Info("[Viewer] " + std::to_string(CharacterCount()) + " characters, " + std::to_string(ClipCount()) +
              " clips");
    ShowClip(0);
    return true;
}

void Viewer::RegisterSystems() {
    Input::Install(*loop_);
    AnimationSystem::Install(*loop_);
    PhysicsWorld::Install(*loop_);
    ParticleSystem::InstallSimulation(*loop_);
    // Drawing happens inside the loop's Render phase; Frame presents the result once the loop
    // returns.
    loop_->AddSystem(FrameLoop::Phase::Render, [this] { window_->Renderer().Render(*scene_); });
}

void Viewer::RegisterKeys() {
    Input::SetKeyHandler(Key::Answer1, nullptr, [this] { Step(-1); });
    Input::SetKeyHandler(Key::Answer2, nullptr, [this] { Step(1); });
    // Only raises a flag, so the current frame is finished before Frame reports the end.
    Input::SetKeyHandler(Key::Back, nullptr, [this] { quit_ = true; });
}

// The order built here is the playing order and the numbering in the caption. A missing series or
// clip is logged and skipped, so the remaining clips close up.
void Viewer::CollectClips() {
    for (const char* series : kClipSeries) {
        const std::vector<std::string> found = NumberedSeries(std::string(kClipRoot) + series);
        if (found.empty()) Log::Error("[Viewer] no clip in the series " + std::string(kClipRoot) + series + "N");
        clips_.insert(clips_.end(), found.begin(), found.end());
    }
    for (const char* single : kSingleClips) {
        const std::string path = std::string(kClipRoot) + single;
        if (ContentStore::Exists(path))
            clips_.push_back(path);
        else
            Log::Error("[Viewer] missing clip " + path);
    }
}

// Builds every character of the series and takes the middle one of their heights as the unit
// of the stage.
void Viewer::LoadCast() {
    std::vector<float> heights;
    for (const std::string& path : NumberedSeries(kCharacterSeries)) {
        Node* character = Template::Instantiate(path, nullptr, scene_.get());
        if (!character) {
            Log::Error("[Viewer] character " + path + " could not be built");
            continue;
        }
        character->SetName(path.substr(path.rfind('/') + 1));
        // What follows the series prefix is the number: "Characters/Character12" gives "12".
        cast_.push_back({character, path.substr(std::string(kCharacterSeries).size())});
        heights.push_back(MeshHeight(*character));
        // A character without an animator is still placed, labelled and measured, but it stays out
        // of animators_ and plays nothing.
        Animator* animator = character->GetComponentInChildren<Animator>(true);
        if (!animator) {
            Log::Error("[Viewer] " + path + " has no animator");
            continue;
        }
        // ShowClip plays a state by name on every animator, so all of them need the controller
        // that has it.
        if (animator->controller.path != kController) animator->SetController(Asset{kController});
        animators_.push_back(animator);
    }
    if (heights.empty()) return;
    // Partial ordering is enough to find the middle height, and one very tall or short character
    // barely moves it. With an even count it is the upper of the two: 1.6, 1.7, 1.8 and 2.0 give
    // 1.8. A middle of 0 leaves unit_ at 1, so the stage does not collapse.
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    if (heights[heights.size() / 2] > 0.0f) unit_ = heights[heights.size() / 2];
}

// Floor, a riser for the back row, a soft key light and the camera framing both rows.
void Viewer::BuildStage() {
    AddMesh(scene_->CreateNode("Floor"), "plane", glm::vec3(kFloorSize, 1.0f, kFloorSize) * unit_, kFloor);

    Node* riser = scene_->CreateNode("Riser");
    // Raised by half its height, the box stands on the floor and its top is at kRiserHeight, where
    // PlaceCast puts the feet of the back row.
    riser->SetLocalPosition(glm::vec3(0.0f, kRiserHeight * 0.5f, kBackRowDepth) * unit_);
    AddMesh(riser, "roundedBox", glm::vec3(kColumns * kSpacing + 0.5f, kRiserHeight, 1.5f) * unit_, kRiser);

    Node* sun = scene_->CreateNode("Sun");
    // The light travels down and towards -z, the way the camera looks, so it falls on the
    // characters' fronts.
    sun->SetLocalRotation(glm::quatLookAtLH(glm::normalize(glm::vec3(-0.35f, -0.8f, -0.55f)), glm::vec3(0, 1, 0)));
    auto* light = sun->AddComponent<Light>();
    light->color = {1.0f, 0.96f, 0.9f, 1.0f};
    light->intensity = 0.7f;
    light->ambient = {0.52f, 0.53f, 0.6f, 1.0f};

    Node* node = scene_->CreateNode("Camera");
    auto* camera = node->AddComponent<Camera>();
    camera->fieldOfView = kFieldOfView;
    camera->clearColor = kSky;
    // Far enough back that the six columns of the nearer row fit the width of the screen.
    const float aspect = kCanvasSize.x / kCanvasSize.y;
    // From the middle to the outer edge of the last column: 2.5 * 0.72 + 0.42 = 2.22.
    const float halfWidth = (kColumns - 1) * 0.5f * kSpacing + kCharacterHalfWidth;
    // The field of view is vertical, so its tangent is scaled by the aspect to get the horizontal
    // one: 2.22 / (0.249 * 0.464) is about 19.2, plus 0.6 of slack gives about 19.8 character
    // heights.
    const float distance = halfWidth / (std::tan(glm::radians(kFieldOfView) * 0.5f) * aspect) + 0.6f;
    // The half turn makes the forward axis +z point down -z, and the pitch tips it downwards.
    // Stepping back from kLookAt along that axis keeps the point in the centre of the view.
    const glm::quat rotation = glm::quat(glm::radians(glm::vec3(kCameraPitch, 180.0f, 0.0f)));
    node->SetLocalRotation(rotation);
    node->SetLocalPosition((kLookAt - rotation * glm::vec3(0.0f, 0.0f, distance)) * unit_);
    camera_ = camera;
}

void Viewer::BuildCaption() {
    Node* canvasNode = scene_->CreateNode("Canvas");
    auto* canvas = canvasNode->AddComponent<Canvas>();
    canvas->referenceResolution = kCanvasSize;
    canvas->matchWidthOrHeight = 0.0f;
    canvas_ = canvasNode;

    Node* caption = scene_->CreateNode("Caption", canvasNode);
    auto* rect = caption->AddComponent<RectTransform>();
    rect->anchorMin = {0.0f, 1.0f};
    rect->anchorMax = {1.0f, 1.0f};
    rect->pivot = {0.5f, 1.0f};
    // With the anchors spanning the full width, the negative width leaves a margin of 40 on each
    // side.
    rect->sizeDelta = {-80.0f, 260.0f};
    rect->SetAnchoredPosition({0.0f, -120.0f});
    // Starts empty; ShowClip fills it in, which is why Open calls that last.
    caption_ = AddText(caption, "", 80, true);

    Node* hint = scene_->CreateNode("Hint", canvasNode);
    auto* hintRect = hint->AddComponent<RectTransform>();
    hintRect->anchorMin = {0.0f, 0.0f};
    hintRect->anchorMax = {1.0f, 0.0f};
    hintRect->pivot = {0.5f, 0.0f};
    hintRect->sizeDelta = {-80.0f, 120.0f};
    hintRect->SetAnchoredPosition({0.0f, 80.0f});
    AddText(hint, "Left / Right: previous / next clip     Escape: quit", 44, false);
}

// The first six in the front row, the rest on the riser behind, the first on the left, each
// with its number under its feet.
void Viewer::PlaceCast() {
    for (size_t i = 0; i < cast_.size(); ++i) {
        // Index 7 gives column 1, row 1, so its feet are at x = (2.5 - 1) * 0.72 = 1.08, y = 0.35,
        // z = -2.3.
        const int column = static_cast<int>(i) % kColumns;
        const int row = static_cast<int>(i) / kColumns;
        // The camera looks down -z, so screen left is world +x.
        const glm::vec3 feet{((kColumns - 1) * 0.5f - static_cast<float>(column)) * kSpacing,
                             row > 0 ? kRiserHeight : 0.0f, static_cast<float>(row) * kBackRowDepth};
        if (cast_[i].node) cast_[i].node->SetLocalPosition(feet * unit_);
        AddLabel(cast_[i].number, feet);
    }
}

// Text at the point of the stage (in character heights), placed where the camera sees it.
void Viewer::AddLabel(const std::string& text, const glm::vec3& stagePoint) {
    // The point is moved 0.3 towards the camera so the number appears in front of the feet. It is
    // projected only once, so moving the camera or a character later would leave its label behind.
    const glm::vec3 screen =
        camera_->WorldToScreenPoint((stagePoint + glm::vec3(0.0f, 0.0f, 0.3f)) * unit_, kCanvasSize);
    Node* label = scene_->CreateNode("Label" + text, canvas_.Get());
    auto* rect = label->AddComponent<RectTransform>();
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {0.0f, 0.0f};
    rect->pivot = {0.5f, 1.0f};
    rect->sizeDelta = {120.0f, 60.0f};
    // The projected y runs down from the top while the anchor is at the bottom left, so it is
    // flipped: 2000 becomes 688. The pivot at the top centre makes the text hang below the point.
    rect->SetAnchoredPosition({screen.x, kCanvasSize.y - screen.y});
    AddText(label, text, 40, true);
}

void Viewer::ShowClip(int index) {
    if (clips_.empty()) return;
    const int count = ClipCount();
    // Wraps in both directions, since % keeps the sign of a negative index: with 20 clips, -1
    // becomes 19 and 20 becomes 0. The count has to be signed for this to work.
    clipIndex_ = ((index % count) + count) % count;
    const std::string& path = clips_[static_cast<size_t>(clipIndex_)];
    const ClipPtr clip = AnimationClip::Load(path);
    // A clip that fails to load counts as length 0, so the viewer moves on after the pause alone.
    clipLength_ = clip ? clip->length : 0.0f;
    clipTime_ = 0.0f;
    for (const Ref<Animator>& animator : animators_) {
        if (!animator) continue;
        // The override goes in before Play so that the state starts on the new clip.
        animator->OverrideClip(kPlayState, path);
        animator->Play(kPlayState);
    }
    if (caption_)
        caption_->SetText(path.substr(std::string(kClipRoot).size()) + "\n" + std::to_string(clipIndex_ + 1) +
                          " / " + std::to_string(count));
    Log::Info("[Viewer] playing " + path);
}

const std::string& Viewer::CurrentClip() const {
    // The result is a reference, so the empty case needs a string that outlives the call.
    static const std::string none;
    return clips_.empty() ? none : clips_[static_cast<size_t>(clipIndex_)];
}

bool Viewer::Frame(float dt) {
    if (!window_->PollEvents()) quit_ = true;
    loop_->Frame(dt);
    window_->Present();
    clipTime_ += dt;
    // A clip of 1.5 seconds gives way on the first frame at or past 2.1. ShowClip resets the time,
    // so a step by key also restarts the wait.
    if (clipTime_ >= clipLength_ + kHoldAfterClip) Step(1);
    return !quit_;
}

int Viewer::RunWindowed() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool open = true;
    while (open) {
        const auto now = Clock::now();
        // Capped so that a stall, such as a two-second hang, advances the animation by only 0.1
        // seconds.
        const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
        last = now;
        open = Frame(dt);
        const int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
        // Measured from the start of the frame, so the work already done is taken off the wait. A
        // frame that overran gets no delay, and the wait is cut to whole milliseconds.
        const auto frameEnd = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(1.0f / fps));
        const auto remaining = frameEnd - Clock::now();
        if (remaining > Clock::duration::zero())
            SDL_Delay(static_cast<Uint32>(std::chrono::duration_cast<std::chrono::milliseconds>(remaining).count()));
    }
    return 0;
}

int Viewer::RunShot(const std::string& file) {
    // 2 seconds at 1/30 is 60 frames. Rounding matters because the float quotient could fall just
    // below 60 and lose a frame to truncation.
    const int frames = static_cast<int>(std::lround(kShotSeconds / kFixedStep));
    // Simulated time does not depend on the speed of the machine. Quitting ends the loop early,
    // yet the screenshot is still taken. If the first clip is shorter than about 1.4 seconds, the
    // next one is already showing by then.
    for (int i = 0; i < frames && Frame(kFixedStep); ++i) {
    }
    if (!Screenshot(file)) {
        Log::Error("[Viewer] the screenshot could not be written to " + file);
        return 1;
    }
    Log::Info("[Viewer] screenshot written to " + file);
    return 0;
}

bool Viewer::Screenshot(const std::string& file) { return window_->Renderer().Screenshot(*scene_, file); }

/*
 * Times the engine's GL renderer on a fixed stage of 100 seated characters. BuildStage places the
 * camera, the light, the floor and the seats; AddCharacter and AddDesk hang primitive shapes under
 * each seat through AddPart. The benchmark opens a real window first, builds the scene once and
 * then renders it unchanged, so only drawing is timed. With 15 parts and 2 desk pieces per seat
 * plus the floor, the scene holds 1,701 mesh renderers.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/GameWindow.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Color;
using engine::Node;

// The shape string names both the node and the mesh. Size goes to the renderer and not to the
// node's scale, and position is relative to the parent.
void AddPart(engine::Scene& scene, Node* parent, const char* shape, glm::vec3 position, glm::vec3 size, Color color) {
    Node* node = scene.CreateNode(shape, parent);
    node->SetLocalPosition(position);
    auto* renderer = node->AddComponent<engine::MeshRenderer>();
    renderer->mesh = shape;
    renderer->size = size;
    renderer->SetColor(color);
}

// A seated contestant of 15 parts in its own colours.
void AddCharacter(engine::Scene& scene, Node* seat, int index) {
    // The colour shifts with the index yet stays within 0 to 1: seat 0 has red 0.2 and blue 0.9,
    // seat 99 about 0.79 and 0.41.
    const Color shirt{0.2f + 0.006f * static_cast<float>(index), 0.4f, 0.9f - 0.005f * static_cast<float>(index)};
    const Color skin{1.0f, 0.8f, 0.65f};
    const Color dark{0.05f, 0.05f, 0.05f};
    AddPart(scene, seat, "capsule", {0, 1.3f, 0}, {0.6f, 1.1f, 0.5f}, shirt);
    AddPart(scene, seat, "sphere", {0, 2.1f, 0}, glm::vec3(0.6f), skin);
    // Eyes, nose and mouth have negative z, the side on which the desk stands and the camera is
    // placed.
    AddPart(scene, seat, "sphere", {-0.12f, 2.15f, -0.27f}, glm::vec3(0.1f), dark);
    AddPart(scene, seat, "sphere", {0.12f, 2.15f, -0.27f}, glm::vec3(0.1f), dark);
    AddPart(scene, seat, "sphere", {0, 2.05f, -0.3f}, glm::vec3(0.08f), {0.9f, 0.5f, 0.4f});
    AddPart(scene, seat, "box", {0, 1.95f, -0.28f}, {0.16f, 0.03f, 0.03f}, dark);
    AddPart(scene, seat, "roundedBox", {0, 2.4f, 0}, {0.62f, 0.18f, 0.62f}, {0.4f, 0.25f, 0.1f});
    AddPart(scene, seat, "capsule", {-0.4f, 1.3f, 0}, {0.16f, 0.7f, 0.16f}, shirt);
    AddPart(scene, seat, "capsule", {0.4f, 1.3f, 0}, {0.16f, 0.7f, 0.16f}, shirt);
    AddPart(scene, seat, "sphere", {-0.4f, 0.95f, 0}, glm::vec3(0.15f), skin);
    AddPart(scene, seat, "sphere", {0.4f, 0.95f, 0}, glm::vec3(0.15f), skin);
    AddPart(scene, seat, "cylinder", {-0.15f, 0.4f, 0}, {0.18f, 0.8f, 0.18f}, {0.2f, 0.2f, 0.3f});
    AddPart(scene, seat, "cylinder", {0.15f, 0.4f, 0}, {0.18f, 0.8f, 0.18f}, {0.2f, 0.2f, 0.3f});
    AddPart(scene, seat, "box", {-0.15f, 0.03f, -0.05f}, {0.2f, 0.06f, 0.3f}, dark);
    AddPart(scene, seat, "box", {0.15f, 0.03f, -0.05f}, {0.2f, 0.06f, 0.3f}, dark);
}

void AddDesk(engine::Scene& scene, Node* seat) {
    AddPart(scene, seat, "roundedBox", {0, 0.5f, -0.6f}, {1.4f, 1.0f, 0.6f}, {0.95f, 0.75f, 0.3f});
    AddPart(scene, seat, "cylinder", {0, 1.03f, -0.6f}, {0.3f, 0.06f, 0.3f}, {0.9f, 0.2f, 0.2f});
}

// 100 contestants at their desks on a floor, seen from the stage camera.
void BuildStage(engine::Scene& scene) {
    Node* camera = scene.CreateNode("Camera");
    camera->SetLocalPosition({0, 9, -14});
    // A positive turn about x tips the +z axis downward, here to about (0, -0.47, 0.88). From a
    // height of 9 at z = -14, that axis meets the floor near z = 3, among the front rows.
    camera->SetLocalRotation(glm::angleAxis(glm::radians(28.0f), glm::vec3(1, 0, 0)));
    camera->AddComponent<engine::Camera>();
    Node* sun = scene.CreateNode("Sun");
    sun->SetLocalRotation(glm::quat(glm::radians(glm::vec3(50.0f, -30.0f, 0.0f))));
    sun->AddComponent<engine::Light>();
    AddPart(scene, nullptr, "plane", {0, 0, 8}, {40, 1, 40}, {0.55f, 0.5f, 0.6f});
    for (int i = 0; i < 100; ++i) {
        Node* seat = scene.CreateNode("Seat");
        // Ten columns 1.8 apart are centred on x = 0, from -8.1 to 8.1, and rows go back in steps
        // of 2.2. Seat 37 is column 7 of row 3, at x = 4.5 and z = 6.6.
        seat->SetLocalPosition({static_cast<float>(i % 10) * 1.8f - 8.1f, 0.0f, static_cast<float>(i / 10) * 2.2f});
        AddCharacter(scene, seat, i);
        AddDesk(scene, seat);
    }
}

// One frame of the stage at the default window size, the GPU's work included.
void BM_RenderStage100Characters(benchmark::State& state) {
    engine::ResetEngineState();
    auto window = engine::GameWindow::Open(540, 1170, "Crowd Quiz");
    // Finish and LastDrawCalls are called on the concrete GL type. The pointer is null both when
    // no window opened and when the window has another kind of renderer, so one test covers both.
    auto* renderer = window ? dynamic_cast<engine::GlRenderer*>(&window->Renderer()) : nullptr;
    if (!renderer) {
        state.SkipWithError("no display for a GL window");
        return;
    }
    engine::Scene scene;
    BuildStage(scene);
    window->PollEvents();
    for (auto _ : state) {
        renderer->Render(scene);
        // Without this wait the loop could end while the GPU still has frames queued.
        renderer->Finish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = renderer->LastDrawCalls();
    scene.Clear();
}
// Wall time is reported because CPU time may leave out waiting for the GPU; the fps rate is then
// based on wall time too.
BENCHMARK(BM_RenderStage100Characters)->Unit(benchmark::kMillisecond)->UseRealTime();

}

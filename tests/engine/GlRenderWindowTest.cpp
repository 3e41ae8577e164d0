/*
 * Draws small scenes through a real window and judges the result by screenshot pixels and by the
 * renderer's draw call and triangle counts. The fixture opens the window, its helpers fill one
 * shared scene, RenderAndShoot draws a frame and writes it to a file, and Picture decodes that
 * file for probing. The scene keeps growing within a test, so an expected count covers the whole
 * last frame, not just what was added. Interface rectangles use 1248 x 2688 reference units with y
 * up, while Picture takes fractions with y down: reference height 2688 is picture y 0.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <epoxy/gl.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/ContentStore.h"
#include "engine/core/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/GameWindow.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/gl/MeshShapes.h"
#include "engine/render/gl/TextRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Channels run 0..255 but are ints, so that differences can go negative and sums can pass 255.
struct Rgb {
    int r, g, b;
};

// A decoded screenshot.
class Picture {
public:
    // Loading or converting can fail and leaves surface_ null, so check Loaded() before reading
    // sizes or pixels. Converting to RGBA32 fixes the layout at four bytes per pixel in the order
    // r, g, b, a, which At relies on.
    explicit Picture(const std::string& file) {
        if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    // SDL_FreeSurface ignores null, so a picture that failed to load needs no check here.
    ~Picture() { SDL_FreeSurface(surface_); }
    bool Loaded() const { return surface_ != nullptr; }
    int Width() const { return surface_->w; }
    int Height() const { return surface_->h; }
    // x, y in 0..1 of the picture, y down.
    Rgb At(float x, float y) const {
        // The far edge is clamped into the picture: with a width of 540, x = 0.5 gives column 270
        // and x = 1.0 gives 540, cut to 539. Fractions below 0 are not clamped.
        const int px = std::min(static_cast<int>(x * static_cast<float>(surface_->w)), surface_->w - 1);
        const int py = std::min(static_cast<int>(y * static_cast<float>(surface_->h)), surface_->h - 1);
        // Rows are pitch bytes apart, which may be more than width * 4 because SDL can pad them.
        const auto* p = static_cast<const unsigned char*>(surface_->pixels) + py * surface_->pitch + px * 4;
        return {p[0], p[1], p[2]};
    }
    // Pixels in the box that differ clearly from the colour.
    int CountDifferent(float x0, float y0, float x1, float y1, Rgb colour) const {
        int count = 0;
        // Steps one pixel at a time in fractions. Rounding can visit a pixel twice or miss one, so
        // callers compare with zero or a rough minimum.
        for (float y = y0; y < y1; y += 1.0f / static_cast<float>(surface_->h))
            for (float x = x0; x < x1; x += 1.0f / static_cast<float>(surface_->w)) {
                const Rgb p = At(x, y);
                // The three channel differences are added up: {40, 40, 90} against {26, 26, 77}
                // gives 14 + 14 + 13 = 41 and does not count.
                if (std::abs(p.r - colour.r) + std::abs(p.g - colour.g) + std::abs(p.b - colour.b) > 60) ++count;
            }
        return count;
    }

private:
    SDL_Surface* surface_ = nullptr;
};

// Runs only where a display can be opened (for instance under xvfb-run).
class GlRenderWindowTest : public ::testing::Test {
protected:
    // A skip leaves SetUp at once and the test body does not run, but TearDown still does, with a
    // null window and an empty shot path.
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
        ResetEngineState();
        ContentStore::SetRoot(CROWDQUIZ_ASSETS);
        window = GameWindow::Open(540, 1170, "Crowd Quiz");
        if (!window) GTEST_SKIP() << "the display refused a GL 3.3 window";
        // One file per test process: ctest runs these in parallel.
        shot = (std::filesystem::path(::testing::TempDir()) /
                ("gl_render_test_" + std::to_string(getpid()) + ".png")).string();
    }
    void TearDown() override {
        // Works after a skip too: resetting a null window does nothing, and removing a file that
        // does not exist is not an error. The scene is emptied while the window still exists.
        scene.Clear();
        window.reset();
        std::filesystem::remove(shot);
    }

    // A camera 6 units behind the origin, looking at it slightly from above.
    Camera* AddCamera(Color clear, int targetTexture = -1) {
        Node* node = scene.CreateNode("Camera");
        // The pitch aims at the origin: atan(1.5 / 6) is about 14 degrees. A mesh placed at the
        // origin therefore lands in the middle of the picture.
        node->SetLocalPosition({0.0f, 1.5f, -6.0f});
        node->SetLocalRotation(glm::angleAxis(glm::radians(14.0f), glm::vec3(1, 0, 0)));
        auto* camera = node->AddComponent<Camera>();
        camera->clearColor = clear;
        camera->targetTexture = targetTexture;
        return camera;
    }

    // The shape name serves as node name and mesh name alike. The position is local to the parent,
    // and the renderer is returned so that a caller can chain its size, materials or node.
    MeshRenderer* AddMesh(const std::string& shape, glm::vec3 position, Color color, Node* parent = nullptr) {
        Node* node = scene.CreateNode(shape, parent);
        node->SetLocalPosition(position);
        auto* renderer = node->AddComponent<MeshRenderer>();
        renderer->mesh = shape;
        renderer->color = color;
        renderer->SetColor(color);
        return renderer;
    }

    // A canvas child with its lower-left corner at the canvas point.
    Node* AddRect(Node* canvas, glm::vec2 lowerLeft, glm::vec2 size) {
        Node* node = scene.CreateNode("Rect", canvas);
        auto* rect = node->AddComponent<RectTransform>();
        // With both anchors on the same corner the parent's size adds nothing, so sizeDelta is the
        // full size. The pivot at {0, 0} makes the anchored position the lower-left corner.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->sizeDelta = size;
        rect->SetAnchoredPosition(lowerLeft);
        return node;
    }

    // A camera clearing a 64 x 64 render texture to green, shown over the left half of the screen.
    Camera* AddGreenRenderTextureOnTheLeft() {
        // The camera and the raw image are tied by the id 3. 624 is half of the reference width
        // 1248, so the square texture is stretched over the left half at full height.
        Camera* offscreen = AddCamera({0.0f, 0.8f, 0.0f, 1.0f}, 3);
        offscreen->targetSize = {64, 64};
        Node* canvas = scene.CreateNode("Canvas");
        canvas->AddComponent<Canvas>();
        AddRect(canvas, {0, 0}, {624, 2688})->AddComponent<RawImage>()->renderTexture = 3;
        return offscreen;
    }

    // Each call writes to the same path, so a Picture must be made after the call it is meant to
    // show. The result is the screenshot's own success, which tests assert before they decode the
    // file.
    bool RenderAndShoot() {
        window->PollEvents();
        window->Renderer().Render(scene);
        window->Present();
        return window->Renderer().Screenshot(scene, shot);
    }

    // Declared before the scene, so that in reverse destruction order the scene goes first here as
    // well.
    std::unique_ptr<GameWindow> window;
    Scene scene;
    std::string shot;
};

TEST_F(GlRenderWindowTest, DrawsTheSceneAndTheInterfaceIntoTheScreenshot) {
    EXPECT_FALSE(window->Renderer().Screenshot(scene, shot)) << "nothing drawn yet";
    const Color clear{0.1f, 0.1f, 0.3f, 1.0f};
    AddCamera(clear);
    AddMesh("box", {0, 0, 0}, {0.9f, 0.1f, 0.1f, 1.0f})->size = glm::vec3(2.0f);
    Node* canvas = scene.CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    // 400 of 1248 by 400 of 2688 covers the left 32% and the lowest 15%, so the probe at (0.05,
    // 0.95) falls inside.
    AddRect(canvas, {0, 0}, {400, 400})->AddComponent<Image>()->color = {0.1f, 0.2f, 1.0f, 1.0f};
    // From 2288 up to 2688 is the top 15% of the screen, which holds the band 0.02..0.13 searched
    // for letters below.
    auto* title = AddRect(canvas, {0, 2288}, {1248, 400})->AddComponent<Text>();
    title->text = "Crowd Quiz";
    title->fontSize = 160;
    title->bold = true;

    ASSERT_TRUE(RenderAndShoot());
    const Picture picture(shot);
    ASSERT_TRUE(picture.Loaded());
    EXPECT_EQ(picture.Width(), Screen::width());
    EXPECT_EQ(picture.Height(), Screen::height());
    EXPECT_EQ(picture.Width(), 540);
    // The clear colour in bytes: 0.1 * 255 = 25.5 rounds to 26 and 0.3 * 255 = 76.5 to 77. Later
    // tests expect the same values.
    const Rgb background{26, 26, 77};
    const Rgb box = picture.At(0.5f, 0.5f);
    // Lighting changes the exact red, so the check compares channels with each other instead of
    // with fixed values.
    EXPECT_GT(box.r, box.g + box.b) << "the lit red box in the middle";
    const Rgb image = picture.At(0.05f, 0.95f);
    EXPECT_GT(image.b, 200);
    EXPECT_LT(image.r, 60);
    EXPECT_GT(picture.CountDifferent(0.1f, 0.02f, 0.9f, 0.13f, background), 200) << "the title's letters";
    EXPECT_EQ(picture.CountDifferent(0.0f, 0.2f, 0.2f, 0.3f, background), 0) << "plain background";
    EXPECT_GE(window->Renderer().LastDrawCalls(), 3);
}

TEST_F(GlRenderWindowTest, CrowdsOfPartsShareOneDrawCallPerMeshAndLook) {
    AddCamera({0, 0, 0, 1});
    for (int i = 0; i < 100; ++i) {
        // A grid of ten columns and ten rows, with integer division picking the row: i = 37 gives
        // x = 7 - 4.5 = 2.5 and y = 3 * 0.3 = 0.9.
        const glm::vec3 at(static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) * 0.3f, 5.0f);
        const Color tint{static_cast<float>(i) / 100.0f, 0.5f, 0.5f, 1.0f};  // colours differ per instance
        AddMesh("sphere", at, tint)->size = glm::vec3(0.3f);
        AddMesh("box", at + glm::vec3(0, -0.2f, 0), tint)->size = glm::vec3(0.4f);
        AddMesh("capsule", at + glm::vec3(0, 0.3f, 0), tint)->size = {0.2f, 0.5f, 0.2f};
    }
    window->PollEvents();
    window->Renderer().Render(scene);
    // Three hundred parts of three shapes and a hundred tints make one call, so neither mesh nor
    // colour may split the merge.
    EXPECT_EQ(window->Renderer().LastDrawCalls(), 1) << "plain opaque parts are merged";

    AddMesh("sphere", {0, 0, 0}, {1.0f, 1.0f, 1.0f, 0.5f});  // transparent: a group of its own
    window->Renderer().Render(scene);
    EXPECT_EQ(window->Renderer().LastDrawCalls(), 2);

    Material textured;
    textured.texture = "Sprites/icon";
    // The boxes share one look, so all three together add a single call to the two before.
    for (int i = 0; i < 3; ++i) AddMesh("box", {i - 1.0f, 1, 5}, Color::White())->SetAllMaterials(textured);
    window->Renderer().Render(scene);
    EXPECT_EQ(window->Renderer().LastDrawCalls(), 3) << "textured parts are instanced together";

    // The plane is plain and opaque, so it joins the merged call, and the cone scaled to zero adds
    // none: the count stays at 3.
    AddMesh("plane", {0, -1, 5}, Color::White())->size = {10, 0, 10};  // flat, still drawn
    AddMesh("cone", {0, 0, 5}, Color::White())->GetNode()->SetLocalScale(glm::vec3(0.0f));  // nothing to draw
    window->Renderer().Render(scene);
    EXPECT_EQ(window->Renderer().LastDrawCalls(), 3);
}

// About half a sphere's triangles face the eye; a sphere of the given detail sends at most that many.
int FacingTriangles(MeshShapes::Detail detail) {
    // Indices / 3 is the triangle count, / 2 the facing half, and 8 a margin: 960 indices would
    // give 320 triangles and a limit of 168.
    return static_cast<int>(MeshShapes::Build(MeshShapes::Shape::Sphere, glm::vec3(1.0f), detail).indices.size() / 3 / 2 + 8);
}

TEST_F(GlRenderWindowTest, ShapesLoseTrianglesOnlyAsTheyShrinkOnScreen) {
    AddCamera({0, 0, 0, 1});
    MeshRenderer* sphere = AddMesh("sphere", {0, 0, 0}, Color::White());
    // Starts at the largest int so that the first distance passes the comparison.
    int previous = INT_MAX;
    // From about 430 pixels across down to 6, a sphere's detail level a step.
    for (const float distance : {3.0f, 20.0f, 45.0f, 200.0f}) {
        // The camera stands at y 1.5 and z -6, so this puts the sphere exactly that many units
        // away: 3 gives z -3, 200 gives z 194.
        sphere->GetNode()->SetLocalPosition({0.0f, 1.5f, distance - 6.0f});
        window->PollEvents();
        window->Renderer().Render(scene);
        const int triangles = window->Renderer().LastTriangles();
        EXPECT_LT(triangles, previous) << "at " << distance << " units";
        if (distance == 3.0f) {
            // Low sends at most its limit, so a count above it means a finer level was drawn.
            EXPECT_GT(triangles, FacingTriangles(MeshShapes::Detail::Low)) << "near: the full sphere";
        }
        if (distance == 200.0f) {
            EXPECT_LE(triangles, FacingTriangles(MeshShapes::Detail::Micro)) << "far: a handful of triangles";
        }
        previous = triangles;
    }
    // Still 200 units away but 40 times larger: about 6 pixels become some 260, so the detail has
    // to follow the size on screen and not the distance.
    sphere->GetNode()->SetLocalScale(glm::vec3(40.0f));
    window->Renderer().Render(scene);
    EXPECT_GT(window->Renderer().LastTriangles(), FacingTriangles(MeshShapes::Detail::Low))
        << "as large on screen as when it was near";
}

// A seated character as the cast is built: nested parts of every round shape, one of them unlit
// and one mirrored.
TEST_F(GlRenderWindowTest, AMergedCharacterOfSixteenPartsDrawsInOneCall) {
    AddCamera({0, 0, 0, 1});
    Node* model = scene.CreateNode("Model");
    model->SetLocalScale(glm::vec3(3.0f));
    model->SetLocalPosition({0.0f, -1.0f, 0.0f});
    Node* body = AddMesh("sphere", {0, 0.4f, 0}, {0.6f, 0.8f, 1.0f, 1.0f}, model)->GetNode();
    Node* head = AddMesh("sphere", {0, 0.3f, 0}, {0.6f, 0.8f, 1.0f, 1.0f}, body)->GetNode();
    // Each side adds six parts: body and head, 2 * 6 here, then the torus and the box make
    // sixteen.
    for (const float side : {-1.0f, 1.0f}) {
        Node* eye = AddMesh("sphere", {side * 0.1f, 0.05f, -0.2f}, Color::White(), head)->GetNode();
        // Both eyes are unlit, and this material flag must not split the merged call.
        eye->GetComponent<MeshRenderer>()->Materials().front().lit = false;
        AddMesh("sphere", {0, 0, -0.02f}, {0.1f, 0.1f, 0.1f, 1.0f}, eye);
        Node* arm = AddMesh("capsule", {side * 0.2f, 0, 0}, {0.6f, 0.8f, 1.0f, 1.0f}, body)->GetNode();
        AddMesh("sphere", {0, -0.15f, 0}, Color::White(), arm);
        AddMesh("cylinder", {side * 0.08f, -0.3f, 0}, {0.2f, 0.2f, 0.3f, 1.0f}, body);
        AddMesh("roundedBox", {side * 0.08f, -0.45f, -0.05f}, {0.1f, 0.1f, 0.1f, 1.0f}, body);
    }
    AddMesh("torus", {0, 0.2f, 0}, {0.9f, 0.9f, 0.3f, 1.0f}, head);
    // A negative scale on one axis reverses the winding of the triangles, yet the part must still
    // join the same call.
    AddMesh("box", {0, -0.05f, -0.22f}, {0.9f, 0.4f, 0.4f, 1.0f}, head)->GetNode()->SetLocalScale({-1, 1, 1});
    // Set as renderer size and not as node scale, which the nested parts would inherit as they do
    // the model's 3.
    for (Node* node : {body, head}) node->GetComponent<MeshRenderer>()->size = glm::vec3(0.3f);
    ASSERT_TRUE(RenderAndShoot());
    EXPECT_EQ(window->Renderer().LastDrawCalls(), 1);
    const Picture picture(shot);
    ASSERT_TRUE(picture.Loaded());
    // The searched box holds roughly 100,000 pixels, so 2000 asks for about 2% of it.
    EXPECT_GT(picture.CountDifferent(0.3f, 0.3f, 0.7f, 0.7f, {0, 0, 0}), 2000) << "the character shows";
}

TEST_F(GlRenderWindowTest, RenderTexturesShowThroughRawImagesAndMasksHideLayers) {
    AddGreenRenderTextureOnTheLeft();

    Camera* screen = AddCamera({0.1f, 0.1f, 0.3f, 1.0f});
    // All layer bits except bit 9, so this camera skips the box, while the offscreen camera keeps
    // its mask and still draws it.
    screen->cullingMask = ~(1 << 9);
    AddMesh("box", {0, 0, 0}, Color::White())->GetNode()->SetLayer(9);

    ASSERT_TRUE(RenderAndShoot());
    const Picture picture(shot);
    ASSERT_TRUE(picture.Loaded());
    // The raw image covers x 0..0.5, so 0.25 is its middle, and y 0.15 is well above the box. The
    // clear green is 0.8 * 255 = 204.
    const Rgb left = picture.At(0.25f, 0.15f);
    EXPECT_GT(left.g, 150) << "the render texture's green";
    EXPECT_LT(left.r, 40);
    // The offscreen camera sees layer 9: its box shows white in the middle of the render texture.
    const Rgb boxInTexture = picture.At(0.25f, 0.5f);
    EXPECT_GT(boxInTexture.r, 120);
    EXPECT_GT(boxInTexture.b, 120);
    const Rgb right = picture.At(0.75f, 0.5f);
    EXPECT_NEAR(right.r, 26, 3) << "the screen camera does not see layer 9";
    EXPECT_NEAR(right.b, 77, 3);
}

// A render texture without its camera is freed (its raw image shows nothing) and made again when
// the camera comes back.
TEST_F(GlRenderWindowTest, ARenderTextureGoesWithItsCameraAndComesBackWithIt) {
    Camera* offscreen = AddGreenRenderTextureOnTheLeft();
    AddCamera({0.1f, 0.1f, 0.3f, 1.0f});
    const auto leftGreen = [&] {
        const Picture picture(shot);
        // The -1 for a picture that did not load fails both kinds of check below, above 150 and
        // near 26.
        return picture.Loaded() ? picture.At(0.25f, 0.15f).g : -1;
    };
    ASSERT_TRUE(RenderAndShoot());
    EXPECT_GT(leftGreen(), 150);
    offscreen->GetNode()->SetActive(false);
    ASSERT_TRUE(RenderAndShoot());
    EXPECT_NEAR(leftGreen(), 26, 3) << "the screen's clear colour where the freed texture was";
    offscreen->GetNode()->SetActive(true);
    ASSERT_TRUE(RenderAndShoot());
    EXPECT_GT(leftGreen(), 150);
}

TEST_F(GlRenderWindowTest, LabelledRowsShareTwoDrawsAndAnImageOverALabelStaysOnTop) {
    Node* canvas = scene.CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    const Color rowColour{0.1f, 0.2f, 0.6f, 1.0f};
    // Rows are 100 high and 120 apart, so they do not overlap and a label lies over its own row
    // only. That is what lets the row images be drawn together before the labels. The last row
    // ends at 100 + 19 * 120 + 100 = 2480, still below 2688.
    for (int row = 0; row < 20; ++row) {
        const glm::vec2 at(0.0f, 100.0f + 120.0f * static_cast<float>(row));
        AddRect(canvas, at, {900, 100})->AddComponent<Image>()->color = rowColour;
        auto* label = AddRect(canvas, at, {900, 100})->AddComponent<Text>();
        label->text = "Row " + std::to_string(row);
        label->fontSize = 60;
    }
    ASSERT_TRUE(RenderAndShoot());
    EXPECT_EQ(window->Renderer().LastDrawCalls(), 3)
        << "the plain rows, then every label from the text atlas, then the interface's layer over the frame";
    {
        const Picture picture(shot);
        ASSERT_TRUE(picture.Loaded());
        // From the top, the lowest row covers 2488 / 2688 = 0.926 to 2588 / 2688 = 0.963, which
        // holds the searched band. Its right edge is 900 / 1248 = 0.72, so x = 0.68 is still on
        // the row but past the text.
        const Rgb row{26, 51, 153};
        // The lowest row spans reference pixels 100..200 of 2688 from the bottom.
        EXPECT_GT(picture.CountDifferent(0.1f, 0.93f, 0.6f, 0.96f, row), 50) << "the label's white letters";
        EXPECT_NEAR(picture.At(0.68f, 0.945f).b, 153, 4) << "the row beside its label";
    }

    // Added last, so it lies above the label of row 0 and cannot join the earlier image draw
    // without ending up under the text.
    AddRect(canvas, {0, 100}, {900, 100})->AddComponent<Image>()->color = {0.9f, 0.1f, 0.1f, 1.0f};
    ASSERT_TRUE(RenderAndShoot());
    EXPECT_EQ(window->Renderer().LastDrawCalls(), 4) << "the cover over a label needs a draw after the labels";
    const Picture covered(shot);
    ASSERT_TRUE(covered.Loaded());
    EXPECT_EQ(covered.CountDifferent(0.05f, 0.935f, 0.65f, 0.955f, {230, 26, 26}), 0) << "nothing shows through";
}

// A masked window over a mesh: the list's rows show only inside the window, the whole list in one
// draw, and the interface stays over the 3D scene in front of the camera.
TEST_F(GlRenderWindowTest, MaskedRowsShowOnlyInsideTheirWindowOverTheScene) {
    AddCamera({0.1f, 0.1f, 0.3f, 1.0f});
    AddMesh("box", {0, 0, 0}, {0.9f, 0.9f, 0.9f, 1.0f})->size = glm::vec3(4.0f);  // fills the middle
    Node* canvas = scene.CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    // (1248 - 800) / 2 = 224 and (2688 - 800) / 2 = 944, so the window is centred and its
    // fractions are the same from the top as from the bottom.
    Node* list = AddRect(canvas, {224, 944}, {800, 800});  // the middle of the screen
    list->AddComponent<RectMask>();
    // Measured from the window's lower edge the rows reach from -400 to 1600, and rows 2 to 5 fill
    // 0..800 exactly. They also stick out 200 on each side, while the outer probes are only 0.03 *
    // 1248 = 37 away, so a missing cut would show.
    for (int row = 0; row < 10; ++row)  // 200 high each, from 400 below the window to 400 above it
        AddRect(list, {-200.0f, -400.0f + 200.0f * static_cast<float>(row)}, {1200, 200})
            ->AddComponent<Image>()->color = row % 2 ? Color{0.9f, 0.1f, 0.1f, 1.0f} : Color{0.1f, 0.8f, 0.1f, 1.0f};

    ASSERT_TRUE(RenderAndShoot());
    EXPECT_EQ(window->Renderer().LastDrawCalls(), 3)
        << "the box, then every row in one draw into the interface's layer, then the layer over the frame";
    const Picture picture(shot);
    ASSERT_TRUE(picture.Loaded());
    // Screen fractions: the window spans x 224..1024 of 1248 and y 944..1744 of 2688 from the top.
    const float left = 224.0f / 1248.0f, right = 1024.0f / 1248.0f;
    const float top = 944.0f / 2688.0f, bottom = 1744.0f / 2688.0f;
    struct Probe {
        float x, y;
        bool row;
    };
    const Probe probes[] = {
        {0.5f, 0.5f, true},          {left + 0.01f, top + 0.01f, true},       {right - 0.01f, bottom - 0.01f, true},
        {left - 0.03f, 0.5f, false}, {right + 0.03f, 0.5f, false},            {0.5f, top - 0.03f, false},
        {0.5f, bottom + 0.03f, false},
    };
    for (const Probe& probe : probes) {
        const Rgb p = picture.At(probe.x, probe.y);
        // Red rows are about (230, 26, 26) and green ones (26, 204, 26), so either has a red-green
        // gap above 120 and little blue. The grey box has no such gap, nor has the clear colour,
        // whose blue is 77.
        const bool isRow = std::abs(p.r - p.g) > 120 && p.b < 60;
        EXPECT_EQ(isRow, probe.row) << probe.x << "," << probe.y << ": " << p.r << " " << p.g << " " << p.b;
    }
    // The clear colour adds up to only 26 + 26 + 77 = 129, so more than 300 means the box.
    const Rgb boxBeside = picture.At(0.5f, top - 0.03f);
    EXPECT_GT(boxBeside.r + boxBeside.g + boxBeside.b, 300) << "the box shows where the rows are cut";
}

TEST_F(GlRenderWindowTest, TheInterfaceIsDrawnAgainOnlyWhereItChanged) {
    AddCamera({0.1f, 0.1f, 0.3f, 1.0f});
    Node* canvas = scene.CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    auto* low = AddRect(canvas, {0, 0}, {600, 600})->AddComponent<Image>();
    low->color = {0.9f, 0.1f, 0.1f, 1.0f};
    auto* high = AddRect(canvas, {0, 2000}, {600, 600})->AddComponent<Image>();
    high->color = {0.1f, 0.9f, 0.1f, 1.0f};
    // The camera has no meshes to draw, so the counts in this test come from the interface alone.
    ASSERT_TRUE(RenderAndShoot());
    EXPECT_EQ(window->Renderer().LastDrawCalls(), 2) << "the images into the layer, the layer over the frame";

    ASSERT_TRUE(RenderAndShoot());
    EXPECT_EQ(window->Renderer().LastDrawCalls(), 1) << "nothing changed: the layer as it was";
    {
        const Picture picture(shot);
        ASSERT_TRUE(picture.Loaded());
        EXPECT_GT(picture.At(0.1f, 0.95f).r, 200) << "the kept layer still shows the red image";
        EXPECT_GT(picture.At(0.1f, 0.2f).g, 200);
        EXPECT_NEAR(picture.At(0.8f, 0.5f).b, 77, 3) << "and nothing where it is empty";
    }

    // One image changes colour in place and the other moves. No call asks for a redraw, so the
    // renderer has to notice both changes when it next renders.
    low->color = {0.1f, 0.1f, 0.9f, 1.0f};
    high->GetNode()->GetComponent<RectTransform>()->SetAnchoredPosition({600, 2000});
    ASSERT_TRUE(RenderAndShoot());
    EXPECT_EQ(window->Renderer().LastDrawCalls(), 2);
    const Picture picture(shot);
    ASSERT_TRUE(picture.Loaded());
    EXPECT_GT(picture.At(0.1f, 0.95f).b, 200) << "the new colour";
    EXPECT_LT(picture.At(0.1f, 0.95f).r, 60);
    // The image moved from x 0..0.48 to 0.48..0.96, so 0.2 probes its old place and 0.7 its new
    // one.
    EXPECT_NEAR(picture.At(0.2f, 0.2f).g, 26, 3) << "the moved image left nothing behind";
    EXPECT_GT(picture.At(0.7f, 0.2f).g, 200) << "it shows where it went";
}

// 540 x 1170 holds a game area of 540 x 1163: four rows of bar below it, three above.
TEST_F(GlRenderWindowTest, TheWindowShowsTheCameraColourInsideItsAreaAndBlackBars) {
    // 540 * 2688 / 1248 is about 1163, which leaves 7 of the 1170 rows. The probes sit on both
    // sides of each edge: 3 and 4 below, 1166 and 1167 above.
    AddCamera({0.1f, 0.1f, 0.3f, 1.0f});
    window->PollEvents();
    window->Renderer().Render(scene);
    // glReadPixels counts rows from the bottom, so row 0 is the lowest. The back buffer has to be
    // read between Render and Present, because its contents are undefined once the buffers are
    // swapped.
    const auto pixelAt = [](int row) {
        unsigned char rgba[4] = {};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(270, row, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return Rgb{rgba[0], rgba[1], rgba[2]};
    };
    for (const int row : {0, 3, 1167, 1169}) {
        const Rgb bar = pixelAt(row);
        EXPECT_EQ(bar.r + bar.g + bar.b, 0) << "row " << row;
    }
    for (const int row : {4, 585, 1166}) {
        const Rgb area = pixelAt(row);
        EXPECT_NEAR(area.b, 77, 2) << "row " << row;
        EXPECT_NEAR(area.r, 26, 2) << "row " << row;
    }
    window->Present();
}

// Each weight renders every size from one font: a line comes out as a font opened at its size
// renders it, whatever size was drawn before.
TEST_F(GlRenderWindowTest, TextLinesRenderAtTheirOwnSizeInEitherWeight) {
    TextRenderer text;
    // Sizes jump up and down within each weight, so that a size left over from an earlier line
    // would show. {20, false} returns after 60 and asks for the same text a second time.
    const struct {
        float size;
        bool bold;
    } cases[] = {{20, false}, {60, true}, {60, false}, {20, true}, {20, false}, {41, true}, {131, false}};
    for (const auto& c : cases) {
        const std::string line = "Hg " + std::to_string(static_cast<int>(c.size)) + (c.bold ? " bold" : "");
        const TextRenderer::Line* drawn = text.Get(line, c.size, c.bold);
        ASSERT_NE(drawn, nullptr) << line;
        const int size = TextRenderer::RenderedSize(c.size);
        EXPECT_EQ(drawn->renderedSize, size) << line;
        const auto file = ContentStore::FindFile(c.bold ? "Fonts/DejaVuSans-Bold" : "Fonts/DejaVuSans");
        ASSERT_TRUE(file);
        TTF_Font* reference = TTF_OpenFont(file->c_str(), size);
        ASSERT_NE(reference, nullptr);
        // Hinting affects glyph metrics, so the reference needs a matching mode for its width and
        // height to be comparable.
        TTF_SetFontHinting(reference, TTF_HINTING_LIGHT);
        SDL_Surface* expected = TTF_RenderUTF8_Blended(reference, line.c_str(), SDL_Color{255, 255, 255, 255});
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(drawn->width, expected->w) << line;
        EXPECT_EQ(drawn->height, expected->h) << line;
        SDL_FreeSurface(expected);
        TTF_CloseFont(reference);
    }
}

}

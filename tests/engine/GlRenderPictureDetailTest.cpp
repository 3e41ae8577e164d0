// Pictures are held from the mipmap level nearest to the size the window shows them at, never
// less than all their pixels in a full-size window, and get their pixels back when they are drawn
// larger or the window grows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Picture.h"
#include "engine/content/ContentStore.h"
#include "engine/core/FrameLoop.h"
#include "engine/render/Camera.h"
#include "engine/render/GameWindow.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/gl/NineSliceTable.h"
#include "engine/render/gl/RenderTarget.h"
#include "engine/render/gl/TextRenderer.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/render/gl/UiPass.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kSide = 256;  // the test picture's pixels per side
const std::string kStripes = "Sprites/stripes";

// Runs only where a display can be opened (for instance under xvfb-run). The content folder holds
// one picture of one-pixel black and white columns: any level but the first is plain grey.
class GlRenderPictureDetailTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
        ResetEngineState();
        root = fs::path(::testing::TempDir()) / ("picture_detail_" + std::to_string(getpid()));
        fs::create_directories(root / "Sprites");
        ASSERT_TRUE(WriteStripes((root / (kStripes + ".png")).string()));
        ContentStore::SetRoot(root.string());
        window = GameWindow::Open(540, 1170, "Crowd Quiz");
        if (!window) GTEST_SKIP() << "the display refused a GL 3.3 window";
        shot = (root / "shot.png").string();
        Node* camera = scene.CreateNode("Camera");
        camera->AddComponent<Camera>()->clearColor = {0.0f, 0.0f, 1.0f, 1.0f};
        AddCanvas();
    }
    void TearDown() override {
        scene.Clear();
        window.reset();
        ContentStore::SetRoot(CROWDQUIZ_ASSETS);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    static bool WriteStripes(const std::string& file) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return false;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                auto* p = static_cast<unsigned char*>(surface->pixels) + y * surface->pitch + x * 4;
                const unsigned char v = x % 2 ? 255 : 0;
                p[0] = p[1] = p[2] = v;
                p[3] = 255;
            }
        const bool saved = IMG_SavePNG(surface, file.c_str()) == 0;
        SDL_FreeSurface(surface);
        return saved;
    }

    // Laid out for 1080 x 2340, the size the game's content is made for.
    void AddCanvas() {
        canvas = scene.CreateNode("Canvas");
        canvas->AddComponent<Canvas>()->referenceResolution = {1080.0f, 2340.0f};
    }

    // The picture drawn with its lower-left corner at the canvas origin, this many reference
    // pixels wide and high.
    void AddPicture(float side) {
        Node* node = scene.CreateNode("Picture", canvas);
        auto* rect = node->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->sizeDelta = {side, side};
        node->AddComponent<Image>()->sprite = Asset{kStripes};
    }

    // Pixels of the texture's first level along x: the picture's side at the level it is held from.
    static int HeldSide(TextureCache& textures) {
        glBindTexture(GL_TEXTURE_2D, textures.Get(kStripes, 30).id);  // asks for no more pixels
        GLint width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        return width;
    }

    // The interface as the window's renderer draws it, in a frame of the given size.
    static void DrawInterface(UiPass& pass, Scene& scene, int width, int height) {
        Screen::SetSize(width, height);
        pass.Draw(UiSystem::CollectDrawList(scene), {static_cast<float>(width), static_cast<float>(height)}, {});
    }

    // The share of neighbouring pixels along the lowest rows of a square from the screenshot's
    // lower-left corner that differ by more than half the range: the stripes as columns.
    double StripedShare(int side) const {
        const Picture picture(shot);
        if (!picture.Loaded()) return -1.0;
        int striped = 0, pairs = 0;
        for (int y = picture.Height() - side + 4; y < picture.Height() - 4; y += 8)
            for (int x = 4; x + 1 < side - 4; ++x, ++pairs)
                if (std::abs(picture.At(x, y).Luminance() - picture.At(x + 1, y).Luminance()) > 128) ++striped;
        return pairs > 0 ? static_cast<double>(striped) / pairs : -1.0;
    }

    bool RenderAndShoot() {
        window->PollEvents();
        window->Renderer().Render(scene);
        window->Present();
        return window->Renderer().Screenshot(scene, shot);
    }

    fs::path root;
    std::unique_ptr<GameWindow> window;
    Scene scene;
    Node* canvas = nullptr;
    std::string shot;
};

TEST_F(GlRenderPictureDetailTest, ThePictureHoldsTheLevelItsDrawnSizeInTheWindowNeeds) {
    const struct {
        const char* name;
        int width, height;  // of the frame
        float side;         // of the picture, in reference pixels
        int held;           // the picture's side as held
    } cases[] = {
        {"at its own size in a half-size window: half its pixels", 540, 1163, kSide, kSide / 2},
        {"at its own size in a full-size window: all of them", 1080, 2326, kSide, kSide},
        {"1.2 times its size in a half-size window: the nearest level, half", 540, 1163, 1.2f * kSide, kSide / 2},
        {"1.5 times its size in a half-size window: the nearest level, all", 540, 1163, 1.5f * kSide, kSide},
        {"twice its size in a half-size window: all of them", 540, 1163, 2 * kSide, kSide},
        {"an eighth of its size in a half-size window: half, never less", 540, 1163, kSide / 8.0f, kSide / 2},
        {"an eighth of its size in a full-size window: all", 1080, 2326, kSide / 8.0f, kSide},
    };
    for (const auto& c : cases) {
        scene.Clear();
        AddCanvas();
        AddPicture(c.side);
        TextureCache textures;
        TextRenderer text;
        NineSliceTable slices;
        UiPass pass(textures, text, slices);
        DrawInterface(pass, scene, c.width, c.height);
        EXPECT_EQ(HeldSide(textures), c.held) << c.name;
        EXPECT_EQ(textures.Get(kStripes, 30).width, kSide) << c.name << ": the picture's own size is kept for layout";
    }
}

TEST_F(GlRenderPictureDetailTest, AGrowingWindowGetsThePixelsBackInTheSameTexture) {
    AddPicture(kSide);
    TextureCache textures;
    TextRenderer text;
    NineSliceTable slices;
    UiPass pass(textures, text, slices);
    DrawInterface(pass, scene, 540, 1163);
    const unsigned id = textures.Get(kStripes, 30).id;
    EXPECT_EQ(HeldSide(textures), kSide / 2);
    DrawInterface(pass, scene, 1080, 2326);
    EXPECT_EQ(HeldSide(textures), kSide);
    EXPECT_EQ(textures.Get(kStripes, 30).id, id) << "what holds the texture's id keeps drawing it";
    DrawInterface(pass, scene, 540, 1163);
    EXPECT_EQ(HeldSide(textures), kSide) << "shrinking again drops nothing";
}

TEST_F(GlRenderPictureDetailTest, AfterTheWindowGrowsThePictureShowsItsFinestColumnsAgain) {
    AddPicture(kSide);
    ASSERT_TRUE(RenderAndShoot());
    EXPECT_LT(StripedShare(kSide / 2), 0.05) << "at half size the columns blend into grey, as any level shows them";

    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl, nullptr);
    SDL_SetWindowSize(sdl, 1080, 2340);
    for (int i = 0; i < 200 && Screen::width() != 1080; ++i) {
        SDL_Delay(10);
        window->PollEvents();
    }
    ASSERT_EQ(Screen::width(), 1080) << "the window did not grow";
    ASSERT_TRUE(RenderAndShoot());
    EXPECT_GT(StripedShare(kSide), 0.2) << "drawn at its own size again, every column shows";
}

}

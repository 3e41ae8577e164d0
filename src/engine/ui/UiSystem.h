#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

class Button;
class Canvas;
class Graphic;
class Node;
class Scene;

// An axis-aligned rectangle; what a mask lets through.
struct UiClipRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    bool Contains(const glm::vec2& point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
    bool Empty() const { return max.x <= min.x || max.y <= min.y; }
    UiClipRect Intersect(const UiClipRect& other) const;
};

// One graphic to draw, with everything the renderer needs. Pointers are valid for the frame.
struct UiDrawItem {
    enum class Kind { Image, RawImage, Text };

    Kind kind = Kind::Image;
    const Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr;
    glm::vec2 canvasOrigin{0.0f};  // bounding rectangle in canvas pixels, y up
    glm::vec2 canvasSize{0.0f};
    // The element's own corners (lower-left, lower-right, upper-right, upper-left) in screen pixels, y down.
    std::array<glm::vec2, 4> screenCorners{};
    glm::vec2 size{0.0f};        // the element's size in reference pixels
    float screenScale = 1.0f;    // screen pixels per reference pixel of this element
    Color color;                 // a non-interactable button's tint already applied
    // Set under a mask: only the part inside this rectangle (screen pixels, y down) is drawn.
    std::optional<UiClipRect> clip;

    // Image and RawImage
    std::string sprite;          // sprite or texture content path; empty for a plain rectangle
    int renderTexture = -1;
    Image::Type imageType = Image::Type::Simple;
    Image::FillMethod fillMethod = Image::FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;     // clamped to 0..1
    bool preserveAspect = false;

    // Text: lines already broken to the rectangle, at the size a best fit chose (reference pixels)
    std::vector<std::string> lines;
    int fontSize = 0;
    float lineHeight = 0.0f;
    bool bold = false;
    Text::Align alignment = Text::Align::Center;
};

// The interface's per-frame work: layout groups, hit testing of presses, and the draw list.
// Canvases are taken in draw order: rising sorting order, then scene order; inside a canvas,
// depth first with a node before its children. Later drawn is on top.
class UiSystem {
public:
    static std::vector<Canvas*> CanvasesInDrawOrder(const Scene& scene);
    static void LayoutPass(const Scene& scene);
    // Runs the layout pass, then lists every active graphic in draw order.
    static std::vector<UiDrawItem> CollectDrawList(const Scene& scene);

    // The button a press at the screen point reaches: the top-most raycast target (a graphic that is
    // one, or a button's rectangle) whose masks let the point through takes the press and hands it to the button on its node or the
    // nearest above it. Null when nothing or a target without a button is hit. The button may be
    // non-interactable: it still swallows the press.
    static Button* ButtonAt(const Scene& scene, const glm::vec2& screenPoint);
    // Delivers a press; returns the button whose listeners ran, or null.
    static Button* PressAt(const Scene& scene, const glm::vec2& screenPoint);

    // For the driver: the button on the node, else the first one below it (inactive ones included).
    static Button* FindButton(Node* node);
    // The centre of the node's rectangle in screen pixels, when it is on a canvas.
    static std::optional<glm::vec2> ScreenCenter(const Node& node);
    // The node's rectangle on the screen (pixels, y down) and the part of it its masks let show
    // (empty when they hide it all); nothing when the node is on no canvas.
    struct ScreenRects {
        UiClipRect bounds;
        UiClipRect shown;
    };
    static std::optional<ScreenRects> ScreenRectsOf(const Node& node);
    // Presses the node's button the way a finger would, at its centre: true when that button ran.
    static bool Tap(const Scene& scene, Node* node);
};

}

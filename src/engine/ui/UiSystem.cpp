/*
 * Turns a scene's canvases into a draw list and finds the button a screen point reaches. Both jobs
 * share one walk down the node tree, which hands on each node's rectangle and the mask clip
 * narrowed so far, in canvas pixels; screen pixels appear when a point comes in or a result goes
 * out. The walk order is the draw order, so hit testing keeps the last match and searches the
 * canvases from the top one down. Hit testing does not run the layout pass, so it sees the
 * rectangles as the last layout left them.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <functional>

#include <glm/common.hpp>

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectGeometry.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// Rectangles that do not meet give a max below the min, which Empty() reports as true: 0..10 with
// 20..30 on one axis gives min 20 and max 10.
UiClipRect UiClipRect::Intersect(const UiClipRect& other) const {
    return {glm::max(min, other.min), glm::min(max, other.max)};
}

namespace {
using Clip = std::optional<UiClipRect>;
// A node, its rectangle and the masks' rectangle it is clipped to (canvas pixels).
using NodeVisitor = std::function<void(Node&, const RectGeometry&, const Clip&)>;

UiClipRect BoundsOf(const RectGeometry& geometry) {
    UiClipRect bounds;
    glm::vec2 size;
    geometry.Bounds(bounds.min, size);
    bounds.max = bounds.min + size;
    return bounds;
}

// The clip is passed by value, so a mask narrows it for its own node and everything below but not
// for its siblings. The mask's node is clipped to its own rectangle too, because the clip is
// updated before the visit. Inactive children are skipped with their whole subtree.
void WalkNode(Node& node, const RectGeometry& geometry, Clip clip, const NodeVisitor& visit) {
    if (const auto* mask = node.GetComponent<RectMask>(); mask && mask->Enabled()) {
        const UiClipRect own = BoundsOf(geometry);
        clip = clip ? clip->Intersect(own) : own;
    }
    visit(node, geometry, clip);
    for (const auto& child : node.Children())
        if (child->ActiveSelf()) WalkNode(*child, RectGeometry::OfChild(geometry, *child), clip, visit);
}

// Every active node of the canvas in draw order, with its rectangle and clip.
void WalkCanvas(const Canvas& canvas, const NodeVisitor& visit) {
    WalkNode(*canvas.GetNode(), RectGeometry::OfCanvas(canvas), std::nullopt, visit);
}

// Whether any of the rectangle shows through the clip.
bool ShowsThrough(const RectGeometry& geometry, const Clip& clip) {
    // No clip means no mask above, so the node counts as showing wherever it lies.
    return !clip || !BoundsOf(geometry).Intersect(*clip).Empty();
}

// Canvas y runs up and screen y down, so the converted corners swap their vertical order. Sorting
// them again keeps min below max, without which Contains() and Empty() would give wrong answers.
UiClipRect ScreenClip(const Canvas& canvas, const UiClipRect& clip) {
    const glm::vec2 a = canvas.CanvasToScreen(clip.min), b = canvas.CanvasToScreen(clip.max);
    return {glm::min(a, b), glm::max(a, b)};
}

// Parents first, so a group sizes its children before they lay out their own.
void ApplyLayouts(Node& node) {
    for (LayoutGroup* group : node.GetComponents<LayoutGroup>())
        if (group->Enabled()) group->ApplyLayout();
    for (const auto& child : node.Children())
        if (child->ActiveSelf()) ApplyLayouts(*child);
}

// An enabled button makes its node a target even without a graphic there; a graphic must be both
// enabled and flagged.
bool IsRaycastTarget(const Node& node) {
    for (const Graphic* graphic : node.GetComponents<Graphic>())
        if (graphic->Enabled() && graphic->raycastTarget) return true;
    const Button* button = node.GetComponent<Button>();
    return button && button->Enabled();
}

// Climbs from the hit node, so a press on a label inside a button reaches that button. The canvas
// node is still checked, but nothing above it.
Button* HandlerOf(Node& target, const Node& canvasNode) {
    for (Node* n = &target; n; n = n->Parent()) {
        if (auto* button = n->GetComponent<Button>(); button && button->Enabled()) return button;
        if (n == &canvasNode) break;
    }
    return nullptr;
}

// Looks for the button on the graphic's own node only, so a label on a child node keeps its colour
// when the button is disabled.
Color Tinted(const Color& color, const Node& node) {
    const Button* button = node.GetComponent<Button>();
    if (!button || button->IsInteractable()) return color;
    const Color& tint = button->disabledTint;
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

UiDrawItem DrawItemOf(const Graphic& graphic, const Canvas& canvas, const RectGeometry& geometry, const Clip& clip) {
    UiDrawItem item;
    item.graphic = &graphic;
    item.canvas = &canvas;
    if (clip) item.clip = ScreenClip(canvas, *clip);
    geometry.Bounds(item.canvasOrigin, item.canvasSize);
    const auto corners = geometry.Corners();
    for (size_t i = 0; i < corners.size(); ++i) item.screenCorners[i] = canvas.CanvasToScreen(corners[i]);
    item.size = geometry.size;
    item.screenScale = geometry.Scale() * canvas.ScaleFactor();
    item.color = Tinted(graphic.color, *graphic.GetNode());
    if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
        item.kind = UiDrawItem::Kind::Image;
        item.sprite = image->sprite.path;
        item.imageType = image->type;
        item.fillMethod = image->fillMethod;
        item.fillOrigin = image->fillOrigin;
        item.fillClockwise = image->fillClockwise;
        // Written as a >= 0 test so that NaN, for which the comparison is false, becomes 0 like a
        // negative amount; 1.5 becomes 1.
        item.fillAmount = image->fillAmount >= 0.0f ? std::min(image->fillAmount, 1.0f) : 0.0f;
        item.preserveAspect = image->preserveAspect;
    } else if (const auto* raw = dynamic_cast<const RawImage*>(&graphic)) {
        item.kind = UiDrawItem::Kind::RawImage;
        item.sprite = raw->texture.path;
        item.renderTexture = raw->renderTexture;
    } else if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
        item.kind = UiDrawItem::Kind::Text;
        // A rectangle can have a negative size, while line breaking needs a width and height,
        // hence the absolute value.
        TextLayout layout = TextLayout::Of(*text, glm::abs(geometry.size));
        item.lines = std::move(layout.lines);
        item.fontSize = layout.fontSize;
        item.lineHeight = layout.lineHeight;
        item.bold = text->bold;
        item.alignment = text->alignment;
    }
    return item;
}
}

std::vector<Canvas*> UiSystem::CanvasesInDrawOrder(const Scene& scene) {
    std::vector<Canvas*> canvases;
    // A canvas nested in another is left out here, since the walk of its root canvas already
    // reaches its nodes; listing it would draw them twice.
    for (Canvas* canvas : scene.FindComponents<Canvas>(false))
        if (canvas->Enabled() && RectGeometry::RootCanvas(*canvas->GetNode()) == canvas) canvases.push_back(canvas);
    // The sort must be stable so that canvases with equal sorting order keep their scene order.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

void UiSystem::LayoutPass(const Scene& scene) {
    for (const Canvas* canvas : CanvasesInDrawOrder(scene)) ApplyLayouts(*canvas->GetNode());
}

std::vector<UiDrawItem> UiSystem::CollectDrawList(const Scene& scene) {
    // Layout comes first because groups change the rectangles that the walk below reads.
    LayoutPass(scene);
    std::vector<UiDrawItem> items;
    for (const Canvas* canvas : CanvasesInDrawOrder(scene)) {
        WalkCanvas(*canvas, [&](Node& node, const RectGeometry& geometry, const Clip& clip) {
            if (!ShowsThrough(geometry, clip)) return;
            for (const Graphic* graphic : node.GetComponents<Graphic>())
                if (graphic->Enabled()) items.push_back(DrawItemOf(*graphic, *canvas, geometry, clip));
        });
    }
    return items;
}

Button* UiSystem::ButtonAt(const Scene& scene, const glm::vec2& screenPoint) {
    const std::vector<Canvas*> canvases = CanvasesInDrawOrder(scene);
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
        const glm::vec2 point = (*canvas)->ScreenToCanvas(screenPoint);
        Node* top = nullptr;
        WalkCanvas(**canvas, [&](Node& node, const RectGeometry& geometry, const Clip& clip) {
            // Later visits are drawn on top, so each match replaces the one before it.
            if (IsRaycastTarget(node) && geometry.Contains(point) && (!clip || clip->Contains(point))) top = &node;
        });
        // The first canvas with a hit ends the search even when no button handles it, so a plain
        // raycast target blocks the buttons on canvases beneath.
        if (top) return HandlerOf(*top, *(*canvas)->GetNode());
    }
    return nullptr;
}

Button* UiSystem::PressAt(const Scene& scene, const glm::vec2& screenPoint) {
    Button* button = ButtonAt(scene, screenPoint);
    // A button that refuses the press gives null, and nothing below it is tried instead.
    return button && button->Press() ? button : nullptr;
}

Button* UiSystem::FindButton(Node* node) {
    if (!node) return nullptr;
    // The button's enabled state is not checked here; Tap finds that out when the press fails to
    // reach it.
    if (auto* own = node->GetComponent<Button>()) return own;
    return node->GetComponentInChildren<Button>(true);
}

std::optional<glm::vec2> UiSystem::ScreenCenter(const Node& node) {
    const Canvas* canvas = RectGeometry::RootCanvas(node);
    if (!canvas) return std::nullopt;
    return canvas->CanvasToScreen(RectGeometry::Of(node).CanvasCenter());
}

std::optional<UiSystem::ScreenRects> UiSystem::ScreenRectsOf(const Node& node) {
    const Canvas* canvas = RectGeometry::RootCanvas(node);
    if (!canvas) return std::nullopt;
    const UiClipRect bounds = BoundsOf(RectGeometry::Of(node));
    UiClipRect shown = bounds;
    for (const Node* n = &node; n; n = n->Parent()) {
        // Starts at the node itself, so its own mask counts, just as it does in WalkNode.
        if (const auto* mask = n->GetComponent<RectMask>(); mask && mask->Enabled())
            shown = shown.Intersect(BoundsOf(RectGeometry::Of(*n)));
        if (n == canvas->GetNode()) break;
    }
    // An inverted rectangle must be reset before conversion: ScreenClip sorts the corners, which
    // would turn it into a visible area. The zero rectangle stays empty after conversion.
    if (shown.Empty()) shown = {};
    return ScreenRects{ScreenClip(*canvas, bounds), ScreenClip(*canvas, shown)};
}

bool UiSystem::Tap(const Scene& scene, Node* node) {
    Button* button = FindButton(node);
    if (!button) return false;
    const auto center = ScreenCenter(*button->GetNode());
    // Comparing with the expected button makes the tap fail when something else covers the centre.
    // That other button may still have been pressed and run.
    return center && PressAt(scene, *center) == button;
}

}

/*
 * Builds tweens that animate one property of an interface component. Each function supplies a
 * getter and a setter for its property, and Aimed wraps them in a guard on the component's life,
 * sets the component as the tween's target and hands the tween to the tween manager.
 */
#include "engine/ui/UiTweens.h"

#include "engine/scene/Ref.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine::tweens {

namespace {
// Plain interpolation with no clamp: 2 to 10 at 0.25 gives 4, and a t above 1 goes past the end
// value.
template <class V>
V Lerp(const V& a, const V& b, float t) {
    return a + (b - a) * t;
}

// A value tween aimed at its component: it reads and writes nothing once the component is gone.
template <class V, class C>
TweenPtr Aimed(C* component, V (*get)(const C&), void (*set)(C&, const V&), const V& to, float duration) {
    // The closures hold this reference instead of the raw pointer, because the tween can outlive
    // the component.
    Ref<C> ref(component);
    auto getter = [ref, get] { return ref ? get(*ref) : V{}; };
    auto setter = [ref, set](const V& value) {
        if (ref) set(*ref, value);
    };
    auto tween = std::make_shared<ValueTween<V>>(getter, setter, to, duration, Lerp<V>);
    tween->SetTarget(component);
    return TweenManager::Instance().Add(TweenPtr(tween));
}
}

TweenPtr Fade(Graphic* graphic, float alpha, float duration) {
    // Touches alpha alone, whereas ColorTo writes the whole colour, alpha included.
    return Aimed<float, Graphic>(
        graphic, [](const Graphic& g) { return g.color.a; }, [](Graphic& g, const float& a) { g.color.a = a; },
        alpha, duration);
}

TweenPtr ColorTo(Graphic* graphic, const Color& color, float duration) {
    return Aimed<Color, Graphic>(
        graphic, [](const Graphic& g) { return g.color; }, [](Graphic& g, const Color& c) { g.color = c; }, color,
        duration);
}

TweenPtr FillTo(Image* image, float fillAmount, float duration) {
    // Writes through SetFillAmount but reads the field directly.
    return Aimed<float, Image>(
        image, [](const Image& i) { return i.fillAmount; }, [](Image& i, const float& f) { i.SetFillAmount(f); },
        fillAmount, duration);
}

TweenPtr SizeTo(RectTransform* rect, const glm::vec2& size, float duration) {
    return Aimed<glm::vec2, RectTransform>(
        rect, [](const RectTransform& r) { return r.sizeDelta; },
        [](RectTransform& r, const glm::vec2& s) { r.sizeDelta = s; }, size, duration);
}

TweenPtr AnchorMoveTo(RectTransform* rect, const glm::vec2& anchoredPosition, float duration) {
    return Aimed<glm::vec2, RectTransform>(
        rect, [](const RectTransform& r) { return r.AnchoredPosition(); },
        [](RectTransform& r, const glm::vec2& p) { r.SetAnchoredPosition(p); }, anchoredPosition, duration);
}

}

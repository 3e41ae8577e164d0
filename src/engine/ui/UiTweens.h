#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/tween/Tween.h"

namespace engine {

class Graphic;
class Image;
class RectTransform;

// Tweens on interface pieces; each is aimed at its component, so it dies with it.
namespace tweens {

TweenPtr Fade(Graphic* graphic, float alpha, float duration);
TweenPtr ColorTo(Graphic* graphic, const Color& color, float duration);
TweenPtr FillTo(Image* image, float fillAmount, float duration);
TweenPtr SizeTo(RectTransform* rect, const glm::vec2& size, float duration);
TweenPtr AnchorMoveTo(RectTransform* rect, const glm::vec2& anchoredPosition, float duration);

}

}

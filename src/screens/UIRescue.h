#pragma once
#include <functional>

#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"

namespace engine {
class Button;
class Image;
class Text;
}

namespace Orvanta {

// The second-chance offer: a countdown, a rewarded advertisement to go on, and a decline button.
// Every opened offer ends through Hide, which reports the outcome once.
class UIRescue : public OvBehaviour {
    ENGINE_COMPONENT(UIRescue)
public:
    static constexpr float EXTRA_SECOND = 0.99f;
    static constexpr float NO_THANKS_GROW = 0.3f;

    int seconds = 5;
    bool leaveWhenFinish = true;
    float delayDisplayNoThanks = 2.0f;
    engine::Ref<engine::Image> iGauge;
    engine::Ref<engine::Text> tNumber;
    engine::Ref<engine::Button> bYes;
    engine::Ref<engine::Button> bNoThanks;
    std::function<void(bool)> action;
    float _timer = 0.0f;
    bool _canHide = true;

    void Show(std::function<void(bool)> a);
    void Hide(bool done);

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

private:
    void Yes();
    void ShowCountdown();
    void RefreshYes();
    void RegisterKeys();

    // Which offer is up, so that a late advertisement answer cannot close a later offer or close one twice.
    int _offer = 0;
    bool _open = false;
};

}

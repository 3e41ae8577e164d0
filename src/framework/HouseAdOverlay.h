#pragma once
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class Text;
}

namespace Orvanta::Playframe {

// A full-screen house advertisement. It runs on real time (the game's time stands still meanwhile):
// a rewarded one is watched once `duration` has passed; the close button shows after `closeAfter`.
// While it is up, keys and presses reach nothing else; the back key closes it once it may close.
class HouseAdOverlay : public engine::Component {
    ENGINE_COMPONENT(HouseAdOverlay)
public:
    static inline const std::string REWARD_IN = "AD_REWARD_IN";  // "{seconds}" is where the count goes
    static inline const std::string REWARD_EARNED = "AD_REWARD_EARNED";

    engine::Ref<engine::Button> bClose;
    engine::Ref<engine::Text> tCountdown;
    engine::Ref<engine::Button> bAction;  // the advertisement itself; a press is a click
    bool rewarded = false;
    float duration = 5.0f;
    float closeAfter = 5.0f;

    std::function<void()> onWatched, onClicked, onClosed;

    bool CanClose() const;
    bool Watched() const { return _watched; }
    void Close();
    void Click();

    void Visit(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Refresh();

    float _elapsed = 0.0f;
    bool _watched = false;
    bool _closed = false;
};

}

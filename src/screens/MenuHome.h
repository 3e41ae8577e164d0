/*
 * Declares the home screen component: Visit exposes its widget references, Awake and OnEnable wire
 * them to clicks and keys, and Update refreshes them.
 */
#pragma once
#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"

namespace engine {
class Button;
class Image;
class Text;
}

namespace Orvanta {

// The home screen: browse the maps, start a match in either mode, open the settings and the shop.
class MenuHome : public OvBehaviour {
    ENGINE_COMPONENT(MenuHome)
public:
    static constexpr float PULSE_TIME = 0.3f;
    // Scale of the next button at rest, and the low end of its pulse up to 1.0.
    static constexpr float PULSE_REST_SCALE = 0.8f;

    engine::Ref<engine::Button> bSetting;
    engine::Ref<engine::Button> bThisOrThat;
    engine::Ref<engine::Button> bQuiz;
    engine::Ref<engine::Button> bInventory;
    engine::Ref<engine::Button> bNext;
    engine::Ref<engine::Button> bPrevious;
    engine::Ref<engine::Image> iLock;
    engine::Ref<engine::Text> tMoney;
    // While true, Display pulses the next button; NextMap clears it.
    bool newMap = false;

    void Display();
    void Hide();
    void NextMap();
    void PrevMap();
    void ResetNext();

    void Visit(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void Awake() override;
    void Update() override;

private:
    int MapCount() const;
};

}

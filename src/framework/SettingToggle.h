#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/serial/Asset.h"

namespace engine {
class Image;
class Text;
}

namespace Orvanta::Playframe {

// How one settings switch shows its state without relying on colour: the icon changes (the "off"
// pictures are struck through), and a word under it reads the translation of "ON" or "OFF".
class SettingToggle : public engine::Component {
    ENGINE_COMPONENT(SettingToggle)
public:
    static inline const std::string KEY_ON = "ON";
    static inline const std::string KEY_OFF = "OFF";

    engine::Asset spriteOn;
    engine::Asset spriteOff;
    engine::Ref<engine::Text> tState;

    // Shows the state in the current language.
    void Show(bool on);
    bool IsOn() const { return _on; }

    void Visit(engine::FieldVisitor& v) override;

private:
    bool _on = true;
};

}

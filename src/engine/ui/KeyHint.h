#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Text;

// A small label naming the key or gamepad button that does what the button beside it does. It is
// drawn only while the player's last input was a key or a gamepad button, and names the key of
// that device; a name that is no key shows nothing. Its node's own picture (a pill behind the
// label) shows and hides with it.
class KeyHint : public Component {
    ENGINE_COMPONENT(KeyHint)
public:
    std::string key;  // the key's role: "Main", "Back", "Answer1", "Action1", "Menu"...
    Ref<Text> label;

    bool Shown() const { return shown_; }

    void Visit(FieldVisitor& v) override;
    void OnEnable() override;
    void Update() override;

private:
    void Refresh();

    bool shown_ = false;
};

}

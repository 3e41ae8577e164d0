#pragma once
#include <string>

#include "engine/scene/Ref.h"
#include "framework/BaseManager.h"

namespace engine {
class Text;
}

namespace Orvanta::Playframe {

// Translates the label on its node, taking the authored text as the key, and follows language changes.
class I18nElement : public BaseManager {
    ENGINE_COMPONENT(I18nElement)
public:
    bool usingTMPro = false;  // the engine has one kind of label, so this stays false

    const std::string& key() const { return _key; }
    void UpdateText();

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroyNotQuitting() override;

private:
    std::string _key;
    engine::Ref<engine::Text> _text;
};

}

#pragma once
#include <string>

#include "engine/scene/Ref.h"
#include "framework/BaseManager.h"

namespace engine {
class Button;
class Node;
class Text;
}

namespace Orvanta::Playframe {

// The in-game privacy notice, shown while the game has no policy address of its own: what the game
// keeps on the device (a translated label of the panel) and what it sends, and to whom.
class PrivacyPanel : public BaseManager {
    ENGINE_COMPONENT(PrivacyPanel)
public:
    static inline const std::string SENT_NOTHING = "PRIVACY_SENT_NOTHING";
    static inline const std::string SENT_TO = "PRIVACY_SENT_TO";  // "{server}" is where the server goes

    engine::Ref<engine::Node> content;
    engine::Ref<engine::Text> tSent;
    engine::Ref<engine::Button> bClose, bCloseBlackBG;

    void Show();
    void Close();
    bool IsShown() const;
    // The host (and port) of an analytics base address: "http://127.0.0.1:8080/v" -> "127.0.0.1:8080".
    static std::string ServerOf(const std::string& baseUrl);

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;

private:
    void ShowSent();
};

}

/*
 * Shows and hides the privacy notice and fills in the line that says where data is sent. Show
 * refreshes the text, activates the content and takes the keys; Close undoes the last two. The
 * text is rebuilt when the language changes too, from the base address that RequestManager
 * currently uses.
 */
#include "framework/PrivacyPanel.h"

#include "engine/input/Input.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/I18nManager.h"
#include "framework/OVManager.h"
#include "framework/RequestManager.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(PrivacyPanel)

void PrivacyPanel::Visit(engine::FieldVisitor& v) {
    BaseManager::Visit(v);
    v.Field("content", content);
    v.Field("tSent", tSent);
    v.Field("bClose", bClose);
    v.Field("bCloseBlackBG", bCloseBlackBG);
}

void PrivacyPanel::Awake() {
    for (const auto& button : {bClose, bCloseBlackBG})
        if (button) button->AddListener([this] { Close(); });
    if (OVManager* root = ovManager(); root && root->i18nManager)
        root->i18nManager->onChange.Add(this, [this] { ShowSent(); });
}

void PrivacyPanel::Show() {
    ShowSent();
    if (!content) return;
    content->SetActive(true);
    // The notice takes every key while it is up; Escape, Enter or the menu key close it.
    engine::Input::TakeAllKeys(this);
    for (const engine::Key key : {engine::Key::Back, engine::Key::Main, engine::Key::Menu})
        engine::Input::SetKeyHandler(key, this, [this] { Close(); });
}

void PrivacyPanel::Close() {
    if (content) content->SetActive(false);
    // Gives the keys back; otherwise the hidden panel would keep its handlers.
    engine::Input::RemoveKeyHandlers(this);
}

bool PrivacyPanel::IsShown() const { return content && content->ActiveSelf(); }

std::string PrivacyPanel::ServerOf(const std::string& baseUrl) {
    const size_t scheme = baseUrl.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    return baseUrl.substr(start, baseUrl.find_first_of("/?#", start) - start);
}

void PrivacyPanel::ShowSent() {
    if (!tSent) return;
    const OVManager* root = ovManager();
    const std::string server = root && root->requestManager ? ServerOf(root->requestManager->BaseUrl()) : "";
    tSent->SetText(server.empty() ? I18nManager::Lookup(SENT_NOTHING)
                                  : I18nManager::Lookup(SENT_TO, "{server}", server));
}

}

/*
 * Drives the display over the arena while a match runs. MapStateUpdate is the hub: on each map
 * state it resets the optional parts, then turns on those the state needs, which differ between
 * ThisOrThat and Quiz. InitQuestions fills the answer labels, and ShowAnswer and ShowKnockedOut
 * read their text back, so it has to run before them. Answers and power-ups act on the map and its
 * player, with EnableQuestion as the shared lock on input. Reveals and messages are timed by
 * tweens and delayed callbacks.
 */
#include "screens/MenuGame.h"

#include <glm/vec3.hpp>

#include "content/ResourcesManager.h"
#include "contestants/DeathButton.h"
#include "contestants/IAs.h"
#include "contestants/Player.h"
#include "content/DataManager.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "framework/AnalyticsManager.h"
#include "framework/I18nManager.h"
#include "framework/OVManager.h"
#include "match/Cam.h"
#include "match/Game.h"
#include "screens/ScreenServices.h"
#include "screens/UIBonuses.h"
#include "screens/UIBonusesBonus.h"
#include "screens/UIGaugeBattle.h"
#include "screens/UIRanking.h"
#include "screens/UIRescue.h"
#include "util/OvNodeExtensions.h"
#include "util/OvStringExtensions.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(MenuGame)

using engine::Key;

namespace {

constexpr float kRevealFadeIn = 0.2f;
// Counted from the start of the fade-in, so the answer begins to fade 2 seconds after it starts to
// appear and is gone at 2.5.
constexpr float kRevealHoldTime = 2.0f;
constexpr float kRevealFadeOut = 0.5f;
constexpr float kMessageGrow = 1.0f;
constexpr float kMessageFadeIn = 0.5f;
// Starts when the fade-in ends, so a message is over 0.5 + 1.0 + 0.2 = 1.7 seconds after
// ShowMessage.
constexpr float kMessageHold = 1.0f;
constexpr float kMessageFadeOut = 0.2f;
constexpr float kHalfTurn = 0.5f;
constexpr float kHalfExtraWait = 2.0f;

void PressButton(const engine::Ref<engine::Button>& button) {
    if (button) button->Press();
}

}

void MenuGame::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("uiGaugeBattle", uiGaugeBattle);
    v.Field("deathButton", deathButton);
    v.Field("bBack", bBack);
    v.Field("bAnswer1", bAnswer1);
    v.Field("bAnswer2", bAnswer2);
    v.Field("questionContent", questionContent);
    v.Field("tQuestion", tQuestion);
    v.Field("tAnsewer1", tAnsewer1);
    v.Field("tAnsewer2", tAnsewer2);
    v.Field("goodAnswer", goodAnswer);
    v.Field("tGoodAnswer", tGoodAnswer);
    v.Field("tMessage", tMessage);
    v.Field("bonuses", bonuses);
    v.Field("rescue", rescue);
}

void MenuGame::Awake() {
    OvBehaviour::Awake();
    // A duration of 0 hides the reveal at once; ShowAnswer later fades it in and does not activate
    // the node itself.
    if (goodAnswer) OvNodeExtensions::FadeAll(goodAnswer.Get(), 0.0f, 0.0f);
    if (tMessage) tMessage->GetNode()->SetActive(false);
    // Set up at creation, so that a tap in the frame the display first shows counts.
    bBack->AddListener([this] { Back(); });
    bAnswer1->AddListener([this] { PressAnswer(0); });
    bAnswer2->AddListener([this] { PressAnswer(1); });
    if (ResourcesManager* resources = resourcesManager().Get()) {
        if (auto* image = bAnswer1->GetComponent<engine::Image>()) image->color = resources->cAnswer1;
        if (auto* image = bAnswer2->GetComponent<engine::Image>()) image->color = resources->cAnswer2;
    }
    InitBonuses();
}

void MenuGame::OnEnable() {
    engine::Input::SetKeyHandler(Key::Answer1, this, [this] { PressButton(bAnswer1); });
    engine::Input::SetKeyHandler(Key::Answer2, this, [this] { PressButton(bAnswer2); });
    engine::Input::SetKeyHandler(Key::Back, this, [this] { PressButton(bBack); });
    // Enter stops the elimination roulette while it is up.
    engine::Input::SetKeyHandler(Key::Main, this, [this] {
        if (deathButton && deathButton->bDeathOff) deathButton->bDeathOff->Press();
    });
    // One key for each keyed place: KEYED_PLACES must not exceed the length of this array, or the
    // loop would read past its end.
    const Key powerUps[] = {Key::Action1, Key::Action2, Key::Action3};
    for (int place = 0; place < UIBonuses::KEYED_PLACES; ++place) {
        engine::Input::SetKeyHandler(powerUps[place], this, [this, place] {
            if (bonuses) bonuses->PressKey(place);
        });
    }
}

void MenuGame::Update() {
    if (!game()) return;
    AMap* map = game()->map.Get();
    if (!map) return;
    // The back button is live only while the map is answering, not during a reveal or an
    // execution.
    bBack->interactable = map->state() == AMap::States::Answering;
    if (MenuGame* display = game()->menuGame.Get(); display && display->uiGaugeBattle)
        display->uiGaugeBattle->SetPerColors(map->_GetPercentAnswer(0), map->_GetPercentAnswer(1));
}

void MenuGame::Display() {
    SetGaugeActive(false);
    GetNode()->SetActive(true);
}

void MenuGame::Hide() {
    // Made transparent before the screen goes inactive, so that a reveal cut short is not still
    // visible at the next Display.
    if (GetNode()->ActiveSelf() && goodAnswer && goodAnswer->ActiveSelf())
        OvNodeExtensions::FadeAll(goodAnswer.Get(), 0.0f, 0.0f);
    GetNode()->SetActive(false);
}

bool MenuGame::IsThisOrThat() const { return game()->mode == Game::Mode::ThisOrThat; }

bool MenuGame::IsQuiz() const { return game()->mode == Game::Mode::Quiz; }

void MenuGame::SetActive(const engine::Ref<engine::Node>& node, bool active) {
    if (node) node->SetActive(active);
}

void MenuGame::SetGaugeActive(bool active) {
    if (uiGaugeBattle) uiGaugeBattle->GetNode()->SetActive(active);
}

// What a state may show is switched off first, so a case lists mainly what it turns on and nothing
// lingers from the state before. The quiz question works the other way round: it is turned on for
// each state, and Execution and End hide it again.
void MenuGame::MapStateUpdate(AMap::States state) {
    if (bonuses) bonuses->GetNode()->SetActive(false);
    if (deathButton) deathButton->GetNode()->SetActive(false);
    if (IsThisOrThat()) SetActive(questionContent, false);
    else if (IsQuiz()) SetActive(questionContent, true);
    SetGaugeActive(false);

    switch (state) {
        case AMap::States::Answering: {
            OpenQuestion();
            if (bonuses) bonuses->GetNode()->SetActive(true);
            if (IsThisOrThat()) SetActive(questionContent, true);
            // The ranking closes for answering and opens in WillEnd; the other states leave it as
            // it is.
            if (game()->uIRanking) game()->uIRanking->Close();
            break;
        }
        case AMap::States::Showing:
            if (IsThisOrThat()) SetGaugeActive(true);
            break;
        case AMap::States::WillEnd:
            if (IsThisOrThat()) SetGaugeActive(true);
            else if (IsQuiz()) ShowAnswer();
            if (game()->uIRanking) game()->uIRanking->Open();
            break;
        case AMap::States::Execution:
            SetActive(questionContent, false);
            if (deathButton) deathButton->GetNode()->SetActive(true);
            break;
        case AMap::States::End:
            SetActive(questionContent, false);
            break;
        case AMap::States::None:
            break;
    }
}

// Finds the country by cutting after "f ", the end of "of ". In "What is the capital of France?"
// the piece is "France?", and cutting at the question mark leaves "France"; without a question
// mark the whole piece is returned.
std::optional<std::string> MenuGame::CapitalCountry(const std::string& question) {
    if (question.find(CAPITAL_QUESTION) == std::string::npos) return std::nullopt;
    if (question.find("United States") != std::string::npos) return std::nullopt;
    // The second piece between occurrences of "f " (the one after "capital of "), up to the first "?".
    const size_t first = question.find("f ");
    // CAPITAL_QUESTION ends in "of" with no space after it, so a question that stops there has
    // nothing to cut at.
    if (first == std::string::npos) return std::nullopt;
    const size_t start = first + 2;
    const size_t next = question.find("f ", start);
    std::string piece = question.substr(start, next == std::string::npos ? std::string::npos : next - start);
    return piece.substr(0, piece.find('?'));
}

std::string MenuGame::CapitalQuestionText(const std::string& question, const std::string& country) {
    if (auto own = ScreenServices::FindTranslation(question)) return *own;
    std::string sentence = ScreenServices::Translate(CAPITAL_QUESTION);
    const std::string name = ScreenServices::Translate(country);
    const size_t at = sentence.find(COUNTRY);
    // A sentence without the placeholder must still name the country, so the name goes at the end:
    // "What is the capital of" and "France" become "What is the capital of France?".
    if (at == std::string::npos) return sentence + " " + name + "?";
    return sentence.replace(at, COUNTRY.size(), name);
}

void MenuGame::InitQuestions(const std::string& question, const std::string& answer1, const std::string& answer2) {
    if (const auto country = CapitalCountry(question)) {
        tQuestion->SetText(CapitalQuestionText(question, *country));
    } else {
        engine::Log::Info("do you translate it?");
        tQuestion->SetText(ScreenServices::Translate(question));
    }
    // The same translated and capitalised text goes to the answer labels and to the gauge, so the
    // two agree.
    const std::string left = OvStringExtensions::ToCapitalize(ScreenServices::Translate(answer1));
    const std::string right = OvStringExtensions::ToCapitalize(ScreenServices::Translate(answer2));
    tAnsewer1->SetText(left);
    tAnsewer2->SetText(right);
    if (uiGaugeBattle) {
        if (uiGaugeBattle->tLeft) uiGaugeBattle->tLeft->SetText(left);
        if (uiGaugeBattle->tRight) uiGaugeBattle->tRight->SetText(right);
    }
}

void MenuGame::EnableQuestion(bool value) {
    bAnswer1->interactable = value;
    bAnswer2->interactable = value;
    if (bonuses) bonuses->SetInteractable(value);
}

void MenuGame::OpenQuestion() {
    const AMap* map = game()->map.Get();
    const bool shielded = map && map->player && map->player->isInvincible;
    // A shielded player's controls are left as they were, not switched off, so they stay locked if
    // an earlier answer locked them.
    if (!shielded) EnableQuestion(true);
}

void MenuGame::PressAnswer(int answer) {
    // Locked before the answer is passed on, so that a second tap does not replace it.
    EnableQuestion(false);
    ScreenServices::MediumImpact();
    AMap* map = game()->map.Get();
    if (map && map->player) map->player->SetAnswer(answer);
}

void MenuGame::Back() {
    engine::Ref<MenuGame> self(this);
    // The game goes home only from the advertisement's callback, and the screen may have been
    // destroyed by then, hence the test on self.
    ScreenServices::ShowInterstitial([self] {
        if (!self) return;
        auto* root = Playframe::OVManager::instance();
        if (root && root->analyticsManager)
            root->analyticsManager->OnGameFinished(false, static_cast<float>(self->dataManager()->GetLevel()));
        if (root) root->OnGameFinished(false, 0.0f);
        self->game()->SetState(Game::States::Home);
    });
}

// Shows the right answer of a quiz, taking both text and colour from the side that answerRightId
// names: 0 is the first answer, any other value the second. MapStateUpdate calls it in WillEnd.
void MenuGame::ShowAnswer() {
    if (game()->state() != Game::States::Playing) return;
    AMap* map = game()->map.Get();
    if (!map || !goodAnswer) return;
    const bool first = map->answerRightId == 0;
    if (ResourcesManager* resources = resourcesManager().Get()) {
        if (auto* image = goodAnswer->GetComponent<engine::Image>())
            image->color = first ? resources->cAnswer1 : resources->cAnswer2;
    }
    tGoodAnswer->SetText(first ? tAnsewer1->GetText() : tAnsewer2->GetText());
    OvNodeExtensions::FadeAll(goodAnswer.Get(), 1.0f, kRevealFadeIn);
    if (GetNode()->ActiveSelf() && goodAnswer->ActiveSelf()) {
        InvokeCallback(kRevealHoldTime, [this] {
            if (goodAnswer) OvNodeExtensions::FadeAll(goodAnswer.Get(), 0.0f, kRevealFadeOut);
        });
    }
}

// The callback runs after the message has faded out, so a caller can chain its next step on it.
// With no label it runs at once, since the caller's sequence would otherwise stop here.
void MenuGame::ShowMessage(const std::string& msg, std::function<void()> a) {
    engine::Text* label = tMessage.Get();
    if (!label) {
        if (a) a();
        return;
    }
    engine::Node* node = label->GetNode();
    label->SetText(msg);
    node->SetActive(true);
    // Scale and alpha go back to 0 because an earlier message leaves the label at full scale.
    node->SetLocalScale(glm::vec3(0.0f));
    label->SetAlpha(0.0f);
    engine::tweens::Scale(node, glm::vec3(1.0f), kMessageGrow)->SetEase(engine::Ease::OutBounce);
    engine::Ref<engine::Text> message = label;
    engine::tweens::Fade(label, 1.0f, kMessageFadeIn)->OnComplete([message, a] {
        if (!message) return;
        engine::tweens::Fade(message.Get(), 0.0f, kMessageFadeOut)
            ->SetDelay(kMessageHold)
            .OnComplete([message, a] {
                if (message) message->GetNode()->SetActive(false);
                if (a) a();
            });
    });
}

void MenuGame::ShowKnockedOut(int majorityAnswer, std::function<void()> a) {
    const engine::Ref<engine::Text>& shown = majorityAnswer == 0 ? tAnsewer1 : tAnsewer2;
    ShowMessage(Playframe::I18nManager::Lookup(KNOCKED_OUT, "{answer}", shown ? shown->GetText() : ""), std::move(a));
}

void MenuGame::InitBonuses() {
    // Assigned, not added, so a further call replaces the handler and a bonus is not applied
    // twice.
    if (bonuses) bonuses->action = [this](UIBonusesBonus* bonus) { ApplyBonus(bonus); };
}

void MenuGame::ApplyBonus(UIBonusesBonus* bonus) {
    if (!bonus || !bonus->resource) return;
    // These strings must match the keys of the bonus resources; an unknown key does nothing.
    const std::string& key = bonus->resource->key;
    if (key == "next") BonusNext();
    else if (key == "half") BonusHalf();
    else if (key == "reload") BonusReload();
}

// Ends the question early by moving the map to Showing. In a quiz the player is first given the
// right answer, which has to happen before SetState; in other modes the player's answer is left
// alone and the camera zooms out instead.
void MenuGame::BonusNext() {
    AMap* map = game()->map.Get();
    if (!map) return;
    if (IsQuiz()) {
        if (map->player) map->player->SetAnswer(map->answerRightId);
    } else if (cam()) {
        cam()->UnZoom();
    }
    if (game()->menuGame) game()->menuGame->EnableQuestion(false);
    map->SetState(AMap::States::Showing);
}

// Turns the player half round, locks the controls and zooms out while the IAs answer, then undoes
// all three. If AnswersCheat returns 1.5, the undo comes after 1.5 + 2 = 3.5 seconds; without ias
// it comes after 2.
void MenuGame::BonusHalf() {
    AMap* map = game()->map.Get();
    if (!map) return;
    // Held as a reference and tested again in the callback, since the player may be gone when the
    // wait ends.
    engine::Ref<Player> player = map->player;
    if (player) engine::tweens::LocalRotate(player->GetNode(), glm::vec3(0.0f, 180.0f, 0.0f), kHalfTurn);
    if (game()->menuGame) game()->menuGame->EnableQuestion(false);
    if (cam()) cam()->UnZoom();
    const float longest = map->ias ? map->ias->AnswersCheat() : 0.0f;
    InvokeCallback(longest + kHalfExtraWait, [this, player] {
        if (game()->menuGame) game()->menuGame->EnableQuestion(true);
        if (player) engine::tweens::LocalRotate(player->GetNode(), glm::vec3(0.0f), kHalfTurn);
        if (cam()) cam()->Zoom();
    });
}

void MenuGame::BonusReload() {
    if (AMap* map = game()->map.Get()) map->ResetStep();
}

}

#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/Ref.h"
#include "match/AMap.h"
#include "match/OvBehaviour.h"

namespace engine {
class Button;
class Node;
class Text;
}

namespace Orvanta {

class DeathButton;
class UIBonuses;
class UIBonusesBonus;
class UIGaugeBattle;
class UIRescue;

// The screen over the arena during a match: question, answers, power-ups, messages and the gauge.
class MenuGame : public OvBehaviour {
    ENGINE_COMPONENT(MenuGame)
public:
    // The phrase that marks a capital question; its translation is the language's sentence with
    // COUNTRY where the country's name goes.
    static inline const std::string CAPITAL_QUESTION = "What is the capital of";
    static inline const std::string COUNTRY = "{country}";
    // The message when the player sided with the minority; "{answer}" stands for the majority's answer.
    static inline const std::string KNOCKED_OUT = "OUT_MAJORITY";

    engine::Ref<UIGaugeBattle> uiGaugeBattle;
    engine::Ref<DeathButton> deathButton;
    engine::Ref<engine::Button> bBack;
    engine::Ref<engine::Button> bAnswer1;
    engine::Ref<engine::Button> bAnswer2;
    engine::Ref<engine::Node> questionContent;
    engine::Ref<engine::Text> tQuestion;
    engine::Ref<engine::Text> tAnsewer1;
    engine::Ref<engine::Text> tAnsewer2;
    engine::Ref<engine::Node> goodAnswer;
    engine::Ref<engine::Text> tGoodAnswer;
    engine::Ref<engine::Text> tMessage;
    engine::Ref<UIBonuses> bonuses;
    engine::Ref<UIRescue> rescue;

    void Display();
    void Hide();
    void MapStateUpdate(AMap::States state);
    void InitQuestions(const std::string& question, const std::string& answer1, const std::string& answer2);
    void EnableQuestion(bool value);
    // Lets the player answer, unless the player's shield is up.
    void OpenQuestion();
    void ShowAnswer();
    void ShowMessage(const std::string& msg, std::function<void()> a);
    // Says the player is out and which answer the majority chose, as the answer was shown.
    void ShowKnockedOut(int majorityAnswer, std::function<void()> a);
    void InitBonuses();

    // The country a capital question asks about; none for any other question (and for the
    // question about the United States, which is translated whole).
    static std::optional<std::string> CapitalCountry(const std::string& question);
    // A capital question in the current language: the language's own sentence for the whole question
    // when it has one (a country whose name takes an article), else its sentence with the country in it.
    static std::string CapitalQuestionText(const std::string& question, const std::string& country);

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void PressAnswer(int answer);
    void Back();
    void ApplyBonus(UIBonusesBonus* bonus);
    void BonusNext();
    void BonusHalf();
    void BonusReload();
    void SetActive(const engine::Ref<engine::Node>& node, bool active);
    void SetGaugeActive(bool active);
    bool IsThisOrThat() const;
    bool IsQuiz() const;
};

}

#pragma once
#include <string>
#include <vector>

#include "content/QuestionData.h"
#include "engine/core/Color.h"
#include "engine/serial/Asset.h"
#include "match/Game.h"
#include "match/OvBehaviour.h"

namespace Orvanta {

// The content catalogue: the question banks of both modes, the numbered content series
// (maps, characters, elimination icons, contestant animations) and the templates, colours
// and effects set on it in the scene.
class ResourcesManager : public OvBehaviour {
    ENGINE_COMPONENT(ResourcesManager)
public:
    static constexpr const char* QUESTIONS_TOT = "QuestionsTot/EN";
    static constexpr const char* QUESTIONS_QUIZ = "QuestionsQuiz/EN";

    engine::Asset player;  // contestant template: a Player and a placeholder child "Character"
    std::vector<engine::Asset> maps;
    std::vector<engine::Asset> deathSprites;
    std::vector<engine::Asset> characters;
    std::vector<QuestionPtr> questionsTot;
    std::vector<QuestionPtr> questionsQuiz;
    std::vector<engine::Asset> apIdles;
    std::vector<engine::Asset> apPushButton1;
    std::vector<engine::Asset> apPushButton2;
    std::vector<engine::Asset> apWinSteps;
    std::vector<engine::Asset> apWinGames;
    engine::Color cOff;
    engine::Color cOn;
    engine::Color cAnswer1;
    engine::Color cAnswer2;
    engine::Asset fxTrophyMap;
    engine::Asset key;  // must have a direct child "KeyRotation"
    engine::Asset titleQuiz;
    engine::Asset invincibilityObject;
    engine::Asset fxDeathConfettis;
    engine::Asset animLose;
    engine::Asset clipLose;
    engine::Asset clipIdle;
    engine::Asset mat;
    engine::Asset pfFx;
    int num = 0;  // cursor shared by both banks: the index of the next question

    // The next question of the current mode's bank; null when that bank is empty.
    QuestionPtr GetRandomQuestion();
    // Whether a match of that mode has questions to play.
    bool HasQuestions(Game::Mode mode) const;
    engine::Asset GetRandomCharacter() const;
    engine::Asset GetPlayerCharacter() const;
    engine::Asset GetRandomAnimIdle() const;
    engine::Asset GetRandomPushButton1() const;
    engine::Asset GetRandomPushButton2() const;
    engine::Asset GetRandomWinStep() const;
    engine::Asset GetRandomWinGame() const;

    void LoadQuestions();
    void LoadQuestionsToT();
    void LoadQuestionsQuiz();

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;

private:
    const std::vector<QuestionPtr>& Bank(Game::Mode mode) const;
    void OnLanguageChanged();
};

}

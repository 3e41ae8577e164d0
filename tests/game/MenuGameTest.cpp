/*
 * Checks the display shown during a match: the text of questions and answers, the parts visible in
 * each map state and mode, the timed message, the share gauge and the power-up bar. Static helpers
 * are tested first, without a scene. The base fixture then wires a display to its widgets, and two
 * fixtures build on it, one adding a map with a player and a power-up bar, the other the shipped
 * translation tables. Tests call the display's methods themselves and step the harness clock
 * wherever something is animated or delayed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScreenHarness.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/AMap.h"
#include "contestants/Player.h"
#include "framework/I18nManager.h"
#include "framework/I18nResourcesManager.h"
#include "framework/OVManager.h"
#include "match/Game.h"
#include "match/Map0.h"
#include "screens/MenuGame.h"
#include "screens/UIBonuses.h"
#include "screens/UIBonusesBonus.h"
#include "screens/UIBonusesDataManager.h"
#include "screens/UIGaugeBattle.h"

using Orvanta::AMap;
using Orvanta::BonusResource;
using Orvanta::Game;
using Orvanta::MenuGame;
using Orvanta::Player;
using Orvanta::UIBonuses;
using Orvanta::UIBonusesBonus;
using Orvanta::UIBonusesDataManager;
using Orvanta::UIGaugeBattle;
using screentest::ScreenHarness;

namespace {

TEST(MenuGameCapitalTest, CapitalQuestionsAskForTheCountryAloneExceptTheUnitedStates) {
    struct Case {
        const char* question;
        std::optional<std::string> country;
    };
    // The country is the text after "What is the capital of ", without the question mark. An empty
    // result means that no country is to be put into a sentence pattern. The last case has no
    // space after "of", so there is nothing to cut out.
    const Case cases[] = {
        {"What is the capital of France?", "France"},
        {"What is the capital of the Central African Republic?", "the Central African Republic"},
        {"What is the capital of United States?", std::nullopt},
        {"Which city was the capital of the Byzantine Empire?", std::nullopt},
        {"Is the sky blue?", std::nullopt},
        {"What is the capital of Gulf of Guinea?", "Gul"},  // only the part before the next "f "
        {"What is the capital of", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(MenuGame::CapitalCountry(c.question), c.country) << c.question;
}

TEST(UIGaugeBattleMathTest, FillsMoveTowardsTheirTargetByAtMostOneStep) {
    // The second case would reach 0.75 with a full step but stops at its target of 0.7. The third
    // shows that a fill moves down by the same step.
    EXPECT_FLOAT_EQ(UIGaugeBattle::MoveTowards(0.0f, 0.7f, 0.1f), 0.1f);
    EXPECT_FLOAT_EQ(UIGaugeBattle::MoveTowards(0.65f, 0.7f, 0.1f), 0.7f);
    EXPECT_FLOAT_EQ(UIGaugeBattle::MoveTowards(0.7f, 0.2f, 0.1f), 0.6f);
    EXPECT_FLOAT_EQ(UIGaugeBattle::MoveTowards(0.3f, 0.3f, 0.1f), 0.3f);
}

TEST(UIGaugeBattleMathTest, MarkerTakesTheColourOfASideAboveHalfElseWhite) {
    const engine::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    struct Case {
        float fill1, fill2;
        engine::Color marker;
    };
    // A side must be strictly above one half: 0.5 against 0.51 is blue, while an even 0.5 stays
    // white. Two low fills, as when the gauge is still growing, are white as well.
    for (const Case& c : {Case{0.6f, 0.4f, red}, Case{0.4f, 0.6f, blue}, Case{0.4f, 0.4f, engine::Color::White()},
                          Case{0.5f, 0.5f, engine::Color::White()}, Case{0.0f, 0.0f, engine::Color::White()},
                          Case{0.5f, 0.51f, blue}}) {
        EXPECT_EQ(UIGaugeBattle::MarkerColor(c.fill1, c.fill2, red, blue), c.marker) << c.fill1 << " / " << c.fill2;
    }
}

class MenuGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Node* gameNode = h.scene().CreateNode("Game");
        // The game is given no reference to the display here, so its own state changes do not
        // reach the display and each test decides which map state it sees.
        gameNode->SetActive(false);
        game = gameNode->AddComponent<Game>();
        gameNode->SetActive(true);

        engine::Node* root = h.Node("MenuGame");
        // Kept inactive until the widgets are assigned, because the display hides its message and
        // its reveal when it is set up and needs those references by then.
        root->SetActive(false);
        menu = root->AddComponent<MenuGame>();
        menu->bBack = h.Button("bBack", root);
        menu->bAnswer1 = h.Button("bAnswer1", root);
        menu->bAnswer2 = h.Button("bAnswer2", root);
        menu->questionContent = h.Node("questionContent", root);
        menu->tQuestion = h.Text("tQuestion", menu->questionContent.Get());
        menu->tAnsewer1 = h.Text("tAnsewer1", menu->bAnswer1->GetNode());
        menu->tAnsewer2 = h.Text("tAnsewer2", menu->bAnswer2->GetNode());
        menu->goodAnswer = h.Image("goodAnswer", root)->GetNode();
        menu->tGoodAnswer = h.Text("tGoodAnswer", menu->goodAnswer.Get());
        menu->tMessage = h.Text("tMessage", root);
        menu->uiGaugeBattle = Gauge(root);
        root->SetActive(true);
    }
    UIGaugeBattle* Gauge(engine::Node* parent) {
        engine::Node* node = h.Node("Gauge", parent);
        node->SetActive(false);
        // The two colour images and the point are never assigned to the gauge, which finds them by
        // name. Their names and the Middle level above IPoint must therefore stay as they are.
        h.Image("IColor1", node)->type = engine::Image::Type::Filled;
        h.Image("IColor2", node)->type = engine::Image::Type::Filled;
        h.Image("IPoint", h.Node("Middle", node));
        auto* gauge = node->AddComponent<UIGaugeBattle>();
        gauge->tLeft = h.Text("tLeft", node);
        gauge->tRight = h.Text("tRight", node);
        return gauge;
    }
    bool Active(const engine::Ref<engine::Node>& node) const { return node->ActiveSelf(); }
    bool GaugeShown() const { return menu->uiGaugeBattle->GetNode()->ActiveSelf(); }

    ScreenHarness h;
    Game* game = nullptr;
    MenuGame* menu = nullptr;
};

TEST_F(MenuGameTest, CreationHidesTheRevealAndTheMessage) {
    EXPECT_FALSE(menu->tMessage->GetNode()->ActiveSelf());
    // The reveal is hidden by its transparency and its node may stay active, whereas the message
    // is hidden by switching its node off.
    EXPECT_FLOAT_EQ(menu->goodAnswer->GetComponent<engine::Image>()->color.a, 0.0f);
    EXPECT_FLOAT_EQ(menu->tGoodAnswer->color.a, 0.0f);
}

TEST_F(MenuGameTest, MessageCallsBackAfterOnePointSevenSecondsAndHides) {
    int calls = 0;
    menu->ShowMessage("WIN", [&] { ++calls; });
    EXPECT_EQ(menu->tMessage->GetText(), "WIN");
    EXPECT_TRUE(menu->tMessage->GetNode()->ActiveSelf());
    // 1.6 s falls just short of the delay, and the message is already back at its normal size by
    // then. The next step ends at 1.75 s, just past it.
    h.Seconds(1.6f);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(menu->tMessage->GetNode()->LocalScale().x, 1.0f);
    h.Seconds(0.15f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(menu->tMessage->GetNode()->ActiveSelf());
    // The extra two seconds show that the callback runs once and is not repeated.
    h.Seconds(2.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(MenuGameTest, MessageWithoutCallbackStillHides) {
    menu->ShowMessage("EQUAL", nullptr);
    h.Seconds(1.75f);
    EXPECT_FALSE(menu->tMessage->GetNode()->ActiveSelf());
}

TEST_F(MenuGameTest, MajorityModeShowsTheQuestionWhileAnsweringAndTheGaugeUntilTheElimination) {
    game->mode = Game::Mode::ThisOrThat;
    // The states are sent in match order to one display, so each check also covers what the state
    // before it left on screen.
    menu->MapStateUpdate(AMap::States::Answering);
    EXPECT_TRUE(Active(menu->questionContent));
    EXPECT_FALSE(GaugeShown());
    EXPECT_TRUE(menu->bAnswer1->interactable);
    menu->MapStateUpdate(AMap::States::Showing);
    EXPECT_FALSE(Active(menu->questionContent));
    EXPECT_TRUE(GaugeShown());
    menu->MapStateUpdate(AMap::States::WillEnd);
    EXPECT_TRUE(GaugeShown());
    EXPECT_FLOAT_EQ(menu->tGoodAnswer->color.a, 0.0f) << "no reveal in the majority mode";
    menu->MapStateUpdate(AMap::States::Execution);
    EXPECT_FALSE(GaugeShown());
    EXPECT_FALSE(Active(menu->questionContent));
}

TEST_F(MenuGameTest, QuizModeKeepsTheQuestionUpAndNeverShowsTheGauge) {
    game->mode = Game::Mode::Quiz;
    // The same three states as in the majority mode, but here the question has to stay up through
    // all of them; it goes at End.
    for (AMap::States state : {AMap::States::Answering, AMap::States::Showing, AMap::States::WillEnd}) {
        menu->MapStateUpdate(state);
        EXPECT_TRUE(Active(menu->questionContent)) << static_cast<int>(state);
        EXPECT_FALSE(GaugeShown()) << static_cast<int>(state);
    }
    menu->MapStateUpdate(AMap::States::End);
    EXPECT_FALSE(Active(menu->questionContent));
}

TEST_F(MenuGameTest, QuestionAndAnswersAreTranslatedAndCapitalised) {
    menu->InitQuestions("What is the capital of France?", "paris", "lyon");
    EXPECT_EQ(menu->tQuestion->GetText(), "What is the capital of France?");
    // The log keeps its lines, so the absence of this message has to be checked before the second
    // question, which does write it. A capital question is composed from a pattern and a country
    // and does not take the path that logs.
    EXPECT_FALSE(engine::Log::Contains("do you translate it?"));
    EXPECT_EQ(menu->tAnsewer1->GetText(), "Paris");
    // The answers also label the gauge, the first on the left and the second on the right.
    EXPECT_EQ(menu->uiGaugeBattle->tRight->GetText(), "Lyon");
    menu->InitQuestions("Cats or dogs?", "cats", "dogs");
    EXPECT_EQ(menu->tQuestion->GetText(), "Cats or dogs?");
    EXPECT_TRUE(engine::Log::Contains("do you translate it?"));
    EXPECT_EQ(menu->uiGaugeBattle->tLeft->GetText(), "Cats");
}

TEST_F(MenuGameTest, AnswerKeyPressesTheAnswerButtonWhichLocksTheQuestion) {
    h.Frames(1);
    menu->EnableQuestion(true);
    // The key is sent through the input system, so this covers the link from key to button too.
    // One answer locks both buttons, which keeps a second answer from following.
    EXPECT_TRUE(engine::Input::HandleKey(engine::Key::Answer2));
    EXPECT_FALSE(menu->bAnswer1->interactable);
    EXPECT_FALSE(menu->bAnswer2->interactable);
}

TEST_F(MenuGameTest, GaugeEmptiesAtOnceOnResetThenGrowsTowardsTheSharesWhileShown) {
    UIGaugeBattle* gauge = menu->uiGaugeBattle.Get();
    gauge->GetNode()->SetActive(true);
    gauge->Reset();
    // Checked without running a frame: a reset empties the gauge at once and does not glide down.
    EXPECT_FLOAT_EQ(gauge->_iColor1->fillAmount, 0.0f);
    gauge->SetPerColors(0.7f, 0.3f);
    // Fills move by 1.0 per second. After 0.4 s the first stands at 0.4 on its way to 0.7, while
    // the second has already stopped at its target of 0.3.
    h.Seconds(0.4f);
    EXPECT_NEAR(gauge->_iColor1->fillAmount, 0.4f, 1e-4f);
    EXPECT_NEAR(gauge->_iColor2->fillAmount, 0.3f, 1e-4f);
    // The marker follows the fill on screen and not the target, so it stays white at 0.4 and takes
    // the first colour only once the fill has passed one half.
    EXPECT_EQ(gauge->_iPoint->color, engine::Color::White());
    h.Seconds(0.3f);
    EXPECT_NEAR(gauge->_iColor1->fillAmount, 0.7f, 1e-4f);
    EXPECT_EQ(gauge->_iPoint->color, gauge->color1);
    gauge->GetNode()->SetActive(false);
    // New shares are accepted while the gauge is hidden, but a full second of frames leaves the
    // fill where it was.
    gauge->SetPerColors(0.1f, 0.9f);
    h.Seconds(1.0f);
    EXPECT_NEAR(gauge->_iColor1->fillAmount, 0.7f, 1e-4f) << "a hidden gauge does not move";
}

// The display over a stand-in map (never started) whose player may have its shield up, with a
// power-up bar holding one kind that no effect knows.
class MenuGameQuestionTest : public MenuGameTest {
protected:
    void SetUp() override {
        MenuGameTest::SetUp();
        game->menuGame = menu;

        engine::Node* barNode = h.Node("Bonuses", menu->GetNode());
        // The bar stays inactive until its pattern, its stock and its one kind of power-up are in
        // place.
        barNode->SetActive(false);
        UIBonuses* bar = barNode->AddComponent<UIBonuses>();
        bar->bonusesDataManager = barNode->AddComponent<UIBonusesDataManager>();
        bar->content = h.Node("Content", barNode);
        bar->iTake = h.Image("iTake", barNode);
        engine::Node* pattern = h.Node("Bonus", barNode);
        auto* bonus = pattern->AddComponent<UIBonusesBonus>();
        bonus->uiBonuses = bar;
        bonus->bt = h.Button("Bt", pattern);
        bonus->tNumber = h.Text("Number", pattern);
        bar->pfBonus = bonus;
        auto* kind = h.Node("shuffle", barNode)->AddComponent<BonusResource>();
        kind->key = "shuffle";
        bar->bonuses.push_back(kind);
        menu->bonuses = bar;
        menu->InitBonuses();  // the display was set up before its bar was given
        barNode->SetActive(true);
        h.Frames(1);  // the game controller goes home, which hides the display and replaces any map
        // Shown again because the step above has just hidden it.
        menu->Display();
        h.Frames(1);
        // Made only after the game has gone home, as a map given earlier would have been replaced.
        // Its node stays inactive, so the map does not start a round of its own and only the test
        // sends states.
        engine::Node* mapNode = h.Node("Map");
        mapNode->SetActive(false);
        map = mapNode->AddComponent<Orvanta::Map0>();
        map->player = h.Node("Player", mapNode)->AddComponent<Player>();
        game->map = map;
    }
    // The bar holds a single kind, so its button is the first one; at() throws if InitBonuses made
    // none.
    engine::Button* PowerUp() const { return menu->bonuses->GetBonuses().at(0)->bt.Get(); }
    // The question counts as open only if both answers and the power-up can be pressed, so a
    // partly unlocked display reads as closed.
    bool Open() const { return menu->bAnswer1->interactable && menu->bAnswer2->interactable && PowerUp()->interactable; }

    AMap* map = nullptr;
};

TEST_F(MenuGameQuestionTest, WithThePlayersShieldUpTheQuestionShowsButTakesNoPress) {
    for (bool shielded : {false, true}) {
        menu->EnableQuestion(false);  // as the last answer left it
        map->player->isInvincible = shielded;
        menu->MapStateUpdate(AMap::States::Answering);
        EXPECT_TRUE(menu->bonuses->GetNode()->ActiveSelf()) << shielded;
        EXPECT_EQ(Open(), !shielded) << shielded;
        // Press reports whether the button took the press, which a shielded player's button must
        // refuse.
        EXPECT_EQ(menu->bAnswer1->Press(), !shielded) << shielded;
    }
}

TEST_F(MenuGameQuestionTest, APowerUpNoEffectKnowsSpendsItsUnitAndGivesTheQuestionBack) {
    for (bool shieldDuringPopIn : {false, true}) {
        // Adds the difference to 1, so the stock is one unit whatever was left before: a stock of
        // 3 gets -2 and an empty one gets 1.
        UIBonusesDataManager::AddBonus("shuffle", 1 - UIBonusesDataManager::GetBonus("shuffle"));
        map->player->isInvincible = false;
        menu->MapStateUpdate(AMap::States::Answering);
        ASSERT_TRUE(Open());
        ASSERT_TRUE(PowerUp()->Press());
        EXPECT_FALSE(menu->bAnswer1->interactable) << "no answer during the pop-in";
        // The shield changes after the press and before the pop-in ends, so the display has to
        // look at it again when it gives the question back.
        map->player->isInvincible = shieldDuringPopIn;
        h.Seconds(0.6f);
        // The unit is spent in both cases; the shield only decides whether the question opens
        // again.
        EXPECT_EQ(UIBonusesDataManager::GetBonus("shuffle"), 0) << shieldDuringPopIn;
        EXPECT_EQ(Open(), !shieldDuringPopIn) << "the question is back unless the shield came up meanwhile";
        // An unknown power-up must leave the round on the same map.
        EXPECT_EQ(game->map.Get(), map);
    }
}

// The display over the shipped framework root and translation tables.
class MenuGameShippedTablesTest : public MenuGameTest {
protected:
    void SetUp() override {
        MenuGameTest::SetUp();
        root = Orvanta::Playframe::OVManager::StartUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use root and
        // its manager without checking them again.
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->i18nManager.Get(), nullptr);
    }
    std::string Question(const std::string& language, const std::string& question) {
        // The language is set first because the text is composed inside InitQuestions and is read
        // straight afterwards.
        root->i18nManager->SetLanguage(language);
        menu->InitQuestions(question, "a", "b");
        return menu->tQuestion->GetText();
    }

    Orvanta::Playframe::OVManager* root = nullptr;
};

TEST_F(MenuGameShippedTablesTest, CapitalQuestionsReadAsTheLanguageWritesThem) {
    // The bank writes "capital of United Kingdom" without an article, so the composed sentence has
    // to supply what the language needs: "the" in English, "del", "de la" or "de los" in Spanish.
    // French puts a no-break space before its colon and question mark. A language without a table
    // falls back to the English sentence, article included.
    const struct {
        const char* language;
        const char* question;
        const char* shown;
    } cases[] = {
        {"EN", "What is the capital of France?", "What is the capital of France?"},
        {"EN", "What is the capital of United Kingdom?", "What is the capital of the United Kingdom?"},
        {"EN", "What is the capital of Bahamas?", "What is the capital of the Bahamas?"},
        {"EN", "What is the capital of United States?", "What is the capital of the United States?"},
        {"FR", "What is the capital of France?", "Quelle est la capitale de ce pays\u00a0: France\u00a0?"},
        {"FR", "What is the capital of United Kingdom?", "Quelle est la capitale de ce pays\u00a0: Royaume-Uni\u00a0?"},
        {"ES", "What is the capital of France?", "¿Cuál es la capital de Francia?"},
        {"ES", "What is the capital of United Kingdom?", "¿Cuál es la capital del Reino Unido?"},
        {"ES", "What is the capital of Netherlands?", "¿Cuál es la capital de los Países Bajos?"},
        {"ES", "What is the capital of Czech Republic?", "¿Cuál es la capital de la República Checa?"},
        {"ES", "What is the capital of United Arab Emirates?", "¿Cuál es la capital de los Emiratos Árabes Unidos?"},
        {"ES", "What is the capital of Central African Republic?", "¿Cuál es la capital de la República Centroafricana?"},
        {"ES", "What is the capital of Dominican Republic?", "¿Cuál es la capital de la República Dominicana?"},
        {"ES", "What is the capital of Bahamas?", "¿Cuál es la capital de las Bahamas?"},
        {"ES", "What is the capital of Solomon Islands?", "¿Cuál es la capital de las Islas Salomón?"},
        {"ES", "What is the capital of Marshall Islands?", "¿Cuál es la capital de las Islas Marshall?"},
        {"ES", "What is the capital of Congo?", "¿Cuál es la capital del Congo?"},
        {"ES", "What is the capital of DR Congo?", "¿Cuál es la capital de la RD del Congo?"},
        {"DE", "What is the capital of France?", "Was ist die Hauptstadt dieses Landes: Frankreich?"},
        {"IT", "What is the capital of United Kingdom?", "Qual è la capitale di questo paese: Regno Unito?"},
        {"PT", "What is the capital of United States?", "Qual é a capital dos Estados Unidos?"},
        {"NL", "What is the capital of France?", "Wat is de hoofdstad van Frankrijk?"},
        {"NL", "What is the capital of Philippines?", "Wat is de hoofdstad van de Filipijnen?"},
        {"JA", "What is the capital of United Kingdom?", "What is the capital of the United Kingdom?"},  // no table
    };
    for (const auto& c : cases) EXPECT_EQ(Question(c.language, c.question), c.shown) << c.language << " " << c.question;
}

TEST_F(MenuGameShippedTablesTest, EveryShippedLanguageComposesEveryCapitalQuestionOfTheBank) {
    std::vector<std::pair<std::string, std::string>> capitals;  // question, country
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CROWDQUIZ_ASSETS) + "/QuestionsQuiz/EN")) {
        // Every entry of the folder is read as a JSON list of questions. One that does not parse
        // throws and fails the test, while an element without a question gives an empty text,
        // yields no country and is skipped.
        std::ifstream in(entry.path());
        for (const auto& element : nlohmann::json::parse(in)) {
            const std::string question = element.value("question", "");
            if (const auto country = MenuGame::CapitalCountry(question)) capitals.emplace_back(question, *country);
        }
    }
    // Without this the loops below would pass on an empty list and prove nothing.
    ASSERT_GT(capitals.size(), 100u);
    const auto& tables = *root->i18nManager->i18NResourcesManager;
    for (const std::string& language : tables.Languages()) {
        const auto& table = *tables.GetStrings(language);
        for (const auto& [question, country] : capitals) {
            const std::string shown = Question(language, question);
            // A table may hold the whole question as a key, with a sentence of its own. Such a
            // sentence may bend the country's name, so the name is looked for only in composed
            // sentences.
            const bool ownSentence = table.count(question) > 0;
            EXPECT_EQ(shown.find(MenuGame::COUNTRY), std::string::npos) << language << " " << shown;
            // at() throws if the table lacks the country, so a language with a missing country
            // name fails here too.
            if (!ownSentence) { EXPECT_NE(shown.find(table.at(country)), std::string::npos) << language << " " << shown; }
            EXPECT_EQ(shown.back(), '?') << language << " " << shown;
            // The no-break space takes two bytes in UTF-8 and the question mark one, hence the
            // last three bytes.
            if (language == "FR") { EXPECT_EQ(shown.substr(shown.size() - 3), "\u00a0?") << shown; }
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a test for the opening mark.
            if (language == "ES") { EXPECT_EQ(shown.rfind("¿", 0), 0u) << shown; }
        }
    }
}

TEST_F(MenuGameShippedTablesTest, EnglishAnswersWriteDayNamesWithACapital) {
    root->i18nManager->SetLanguage("EN");
    menu->InitQuestions("Which do you prefer?", "a quiet sunday", "saturday morning");
    // Two rules meet here: the first letter of the answer is raised, and so is a day name inside
    // it. In the second answer the day name comes first, and "morning" stays in lower case.
    EXPECT_EQ(menu->tAnsewer1->GetText(), "A quiet Sunday");
    EXPECT_EQ(menu->tAnsewer2->GetText(), "Saturday morning");
}

}

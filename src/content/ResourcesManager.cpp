/*
 * Loads the numbered content series and both question banks in Awake, then serves them to the
 * match. Characters and animations are picked at random on each call, while questions are dealt in
 * sequence: the banks are shuffled on loading and num walks through them. LoadQuestions rewinds
 * num and rebuilds both banks, at start-up and again on a language change. Questions are held by
 * shared pointers, so one already handed out outlives the bank it came from.
 */
#include "content/ResourcesManager.h"

#include <nlohmann/json.hpp>

#include "content/DataManager.h"
#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/serial/FieldVisitor.h"
#include "framework/AResourcesManager.h"
#include "framework/I18nManager.h"
#include "framework/OVManager.h"
#include "match/AMap.h"
#include "util/JsonArrayWrapper.h"
#include "util/OvArrayExtensions.h"
#include "util/Utils.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(ResourcesManager)

using Playframe::AResourcesManager;
using Kind = AResourcesManager::Kind;

namespace {

// An empty series gives an empty Asset. The index is valid only because Range leaves out its upper
// bound for integers.
engine::Asset RandomOf(const std::vector<engine::Asset>& list) {
    if (list.empty()) return {};
    return list[engine::Random::Range(0, static_cast<int>(list.size()))];
}

// A count of zero is logged as an error, so an empty file or bank stands out in the log.
void LogCount(const std::string& line, size_t count) {
    if (count > 0) engine::Log::Info(line);
    else engine::Log::Error(line);
}

// The text items of a question folder, by item name.
std::vector<std::string> TextItems(const std::string& folder) {
    std::vector<std::string> names;
    // Loading serves only as a test of the item's kind: the result is dropped and the name kept.
    for (const std::string& name : engine::ContentStore::List(folder))
        if (AResourcesManager::Load(Kind::Text, folder + "/" + name)) names.push_back(name);
    return names;
}

// An answer pair whose answers, where present, are texts.
bool IsTextPair(const nlohmann::json& pair) {
    if (!pair.is_object()) return false;
    for (const char* field : {"answerRight", "answerWrong"})
        if (const auto it = pair.find(field); it != pair.end() && !it->is_string()) return false;
    return true;
}

void Shuffle(std::vector<QuestionPtr>& bank) {
    // With NOT_RANDOM set, the bank keeps its loading order, which makes the sequence of questions
    // repeatable.
    if (!Utils::NOT_RANDOM) OvArrayExtensions::RandomSelf(bank);
}

// Read-only view of a bank for field reads: three texts per question.
std::vector<std::string> Flatten(const std::vector<QuestionPtr>& bank) {
    // Question i starts at index 3 * i, so two questions give six texts and the second begins at
    // index 3.
    std::vector<std::string> texts;
    texts.reserve(bank.size() * 3);
    for (const QuestionPtr& q : bank) {
        texts.push_back(q->question);
        texts.push_back(q->answerRight);
        texts.push_back(q->answerWrong);
    }
    return texts;
}

}

void ResourcesManager::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("player", player);
    v.Field("maps", maps);
    v.Field("deathSprites", deathSprites);
    v.Field("characters", characters);
    // The visitor works on a local copy, so anything it writes to this list is dropped and the
    // bank stays as loaded.
    std::vector<std::string> tot = Flatten(questionsTot);
    v.Field("questionsTot", tot);
    std::vector<std::string> quiz = Flatten(questionsQuiz);
    v.Field("questionsQuiz", quiz);
    v.Field("apIdles", apIdles);
    v.Field("apPushButton1", apPushButton1);
    v.Field("apPushButton2", apPushButton2);
    v.Field("apWinSteps", apWinSteps);
    v.Field("apWinGames", apWinGames);
    v.Field("cOff", cOff);
    v.Field("cOn", cOn);
    v.Field("cAnswer1", cAnswer1);
    v.Field("cAnswer2", cAnswer2);
    v.Field("fxTrophyMap", fxTrophyMap);
    v.Field("key", key);
    v.Field("titleQuiz", titleQuiz);
    v.Field("invincibilityObject", invincibilityObject);
    v.Field("fxDeathConfettis", fxDeathConfettis);
    v.Field("animLose", animLose);
    v.Field("clipLose", clipLose);
    v.Field("clipIdle", clipIdle);
    v.Field("mat", mat);
    v.Field("pfFx", pfFx);
    v.Field("num", num);
}

void ResourcesManager::Awake() {
    OvBehaviour::Awake();
    maps = AResourcesManager::LoadIterator(Kind::Template, "Maps/Map", 0);
    characters = AResourcesManager::LoadIterator(Kind::Template, "Characters/Character", 0);
    deathSprites = AResourcesManager::LoadIterator(Kind::Sprite, "DeathSprites/Death", 0);
    apIdles = AResourcesManager::LoadIterator(Kind::AnimationClip, "AnimationsPlayer/Idles/Idle", 0);
    apPushButton1 = AResourcesManager::LoadIterator(Kind::AnimationClip, "AnimationsPlayer/PushButton1/PushButton1-", 0);
    apPushButton2 = AResourcesManager::LoadIterator(Kind::AnimationClip, "AnimationsPlayer/PushButton2/PushButton2-", 0);
    apWinSteps = AResourcesManager::LoadIterator(Kind::AnimationClip, "AnimationsPlayer/WinSteps/WinStep", 0);
    apWinGames = AResourcesManager::LoadIterator(Kind::AnimationClip, "AnimationsPlayer/WinGames/WinGame", 0);
    LoadQuestions();
    // Without a language manager the questions are still loaded, but no later change reloads them.
    if (Playframe::OVManager* root = ovManager(); root && root->i18nManager)
        root->i18nManager->onChange.Add(this, [this] { OnLanguageChanged(); });
}

void ResourcesManager::OnLanguageChanged() {
    // The banks are rebuilt before the map is told, so a question drawn during its reset comes
    // from the new ones.
    LoadQuestions();
    if (GAME && GAME->map) GAME->map->ResetQuestion();
}

void ResourcesManager::LoadQuestions() {
    // The old position means nothing in newly shuffled banks, so both start again from their first
    // question.
    num = 0;
    LoadQuestionsToT();
    LoadQuestionsQuiz();
}

// Each file holds one question and a list of answer pairs, and each pair becomes its own entry: a
// file with three pairs adds three entries with the same question text.
void ResourcesManager::LoadQuestionsToT() {
    std::vector<QuestionPtr> bank;
    for (const std::string& name : TextItems(QUESTIONS_TOT)) {
        // Read without caching: the bank keeps the questions, not the files.
        nlohmann::json parsed;
        const bool read = engine::ContentStore::ReadJson(std::string(QUESTIONS_TOT) + "/" + name, parsed);
        const nlohmann::json* file = read ? &parsed : nullptr;
        const bool isObject = file && file->is_object();
        const nlohmann::json* answers = nullptr;
        // contains() has to come first: the const operator[] must not be given a missing key.
        if (isObject && file->contains("answers") && (*file)["answers"].is_array()) answers = &(*file)["answers"];
        const size_t n = answers ? answers->size() : 0;
        LogCount("[QUESTIONS][TOT] (" + name + ") NB: " + std::to_string(n), n);
        // A file that can't be read, is not an object or has no answers array was just logged with
        // a count of 0, and the other files still load.
        if (!answers) continue;
        const auto text = file->find("question");
        const std::string question = text != file->end() && text->is_string() ? text->get<std::string>() : "";
        // Only a question of the wrong type counts here; a missing one reads as empty without
        // being counted.
        size_t wrongTypes = text != file->end() && !text->is_string() ? 1 : 0;
        for (const nlohmann::json& pair : *answers) {
            // A pair of the wrong type is counted but still added, with empty texts in place of
            // the unusable values.
            if (!IsTextPair(pair)) ++wrongTypes;
            QuestionData q = pair.get<QuestionData>();
            // Replaces whatever question text the pair itself carried with the one of the file.
            q.question = question;
            bank.push_back(std::make_shared<const QuestionData>(std::move(q)));
        }
        if (wrongTypes > 0)
            engine::Log::Error("[QUESTIONS][TOT] (" + name + ") " + std::to_string(wrongTypes) +
                               " values of the wrong type read as empty texts");
    }
    Shuffle(bank);
    // The member is replaced only once the new bank is complete and shuffled, so no half-built
    // list is ever visible in it.
    questionsTot = std::move(bank);
    LogCount("[QUESTIONS][TOT] ALL NB: " + std::to_string(questionsTot.size()), questionsTot.size());
}

void ResourcesManager::LoadQuestionsQuiz() {
    std::vector<QuestionPtr> bank;
    for (const std::string& name : TextItems(QUESTIONS_QUIZ)) {
        // A file that can't be read is parsed as an empty text.
        const auto text = engine::ContentStore::ReadText(std::string(QUESTIONS_QUIZ) + "/" + name);
        std::string error;
        const std::vector<QuestionData> items = JsonArrayWrapper::FromJson<QuestionData>(text.value_or(""), &error);
        if (!error.empty()) engine::Log::Error("[QUESTIONS][QUIZ] (" + name + ") is not a JSON array: " + error);
        // Counts all parsed items, incomplete ones included: a file of 10 with one incomplete logs
        // 10 but adds 9 to the total logged at the end.
        LogCount("[QUESTIONS][QUIZ] (" + name + ") NB: " + std::to_string(items.size()), items.size());
        for (const QuestionData& q : items) {
            // A quiz question needs all three texts. An incomplete one is left out of the bank and
            // logged with its content, so it can be found in the file.
            if (q.IsComplete()) bank.push_back(std::make_shared<const QuestionData>(q));
            else engine::Log::Error("[QUESTION][QUIZ] (" + name + ") " + q.ToJson());
        }
    }
    Shuffle(bank);
    questionsQuiz = std::move(bank);
    LogCount("[QUESTIONS][QUIZ] ALL NB: " + std::to_string(questionsQuiz.size()), questionsQuiz.size());
}

const std::vector<QuestionPtr>& ResourcesManager::Bank(Game::Mode mode) const {
    // Every mode other than ThisOrThat gets the quiz bank, including the None that
    // GetRandomQuestion passes when there is no game.
    return mode == Game::Mode::ThisOrThat ? questionsTot : questionsQuiz;
}

bool ResourcesManager::HasQuestions(Game::Mode mode) const { return !Bank(mode).empty(); }

QuestionPtr ResourcesManager::GetRandomQuestion() {
    const std::vector<QuestionPtr>& bank = Bank(GAME ? GAME->mode : Game::Mode::None);
    if (bank.empty()) return nullptr;
    const int size = static_cast<int>(bank.size());
    // Brings any num into range, since the cursor is shared by banks of different sizes and is
    // also a visited field. With 5 questions, 7 gives 2 and -1 gives 4; after index 4 the cursor
    // wraps to 0.
    const int c = (num % size + size) % size;
    num = (c + 1) % size;
    return bank[c];
}

engine::Asset ResourcesManager::GetRandomCharacter() const { return RandomOf(characters); }

engine::Asset ResourcesManager::GetPlayerCharacter() const {
    // Must precede the fallback below, which relies on character 0 being there.
    if (characters.empty()) return {};
    int index = DATAMANAGER ? DATAMANAGER->GetNumCharacter() : 0;
    // The saved number may lie outside the catalogue. Only the returned choice falls back to 0;
    // the save itself is not corrected.
    if (index < 0 || index >= static_cast<int>(characters.size())) {
        engine::Log::Error("[CHARACTER] the saved character " + std::to_string(index) +
                           " is not in the catalogue: character 0 is used");
        index = 0;
    }
    return characters[index];
}

engine::Asset ResourcesManager::GetRandomAnimIdle() const { return RandomOf(apIdles); }

engine::Asset ResourcesManager::GetRandomPushButton1() const { return RandomOf(apPushButton1); }

engine::Asset ResourcesManager::GetRandomPushButton2() const { return RandomOf(apPushButton2); }

engine::Asset ResourcesManager::GetRandomWinStep() const { return RandomOf(apWinSteps); }

engine::Asset ResourcesManager::GetRandomWinGame() const { return RandomOf(apWinGames); }

}

/*
 * Drives a game process through JSON commands and builds player-level actions on them, from single
 * field reads up to whole matches. Requests pass through Send; Ok adds a test failure when an
 * answer lacks a true "ok", and the typed readers then return a fallback value. The waiting
 * helpers alternate between checking a condition and stepping the simulation, so a scenario moves
 * forward by the steps it asks for. Taps, advertisement handling and question play are combined
 * into match helpers, which must be called from the screen they start on. SeedPrefs stands apart
 * and writes the save store directly, before a game is launched on it.
 */
#include "FlowHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/prefs/PrefsStore.h"

using nlohmann::json;

namespace flow {

namespace {

constexpr int kMaxCoins = 100;          // coins flying for a payout of moneyMax
constexpr double kAdWait = 3.0;         // an advertisement opens at once; a little slack
constexpr double kRewardedWatch = 20.0; // the house rewarded advertisement runs 15 s
constexpr double kQuestionTime = 60.0;  // longest a question takes to play out
constexpr double kFrame = 1.0 / 30.0;
constexpr double kReaction = 0.3;       // a player looks at a new screen before tapping it

// An empty ref is left out of the command altogether, so no command carries an empty reference
// name.
json Target(const std::string& type, const std::string& ref) {
    json command{{"component", type}};
    if (!ref.empty()) command["ref"] = ref;
    return command;
}

json With(json command, const char* cmd) {
    command["cmd"] = cmd;
    return command;
}

const char* ModeButton(Mode mode) { return mode == Mode::Quiz ? "bQuiz" : "bThisOrThat"; }

// The size check comes first because the subtraction is unsigned and would wrap around when tail
// is longer than text.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}

// The ASSERT inside leaves only this function; a caller that must not launch on an unseeded store
// has to check for a fatal failure itself.
void SeedPrefs(const std::string& dataDir, const Prefs& values) {
    engine::PrefsStore store;
    ASSERT_TRUE(store.Open((std::filesystem::path(dataDir) / "prefs.sqlite").string()));
    for (const auto& [key, value] : values) {
        // Integers also count as numbers, so they are tested first: 1 is stored as an int, 1.0 as
        // a float. Whatever is left must be a string, since get throws on another type.
        if (value.is_number_integer()) store.SetInt(key, value.get<int>());
        else if (value.is_number()) store.SetFloat(key, value.get<float>());
        else store.SetString(key, value.get<std::string>());
    }
    store.Close();
}

std::string ModeName(Mode mode) { return mode == Mode::Quiz ? "Quiz" : "ThisOrThat"; }

int CreditedCoins(int money, int moneyMax) {
    const float share = static_cast<float>(money) / static_cast<float>(moneyMax);
    const int count = static_cast<int>(std::ceil(share * static_cast<float>(kMaxCoins)));
    // A payout of zero gives no coins, and returning here keeps the next line from dividing by
    // zero.
    if (count <= 0) return 0;
    const int each = static_cast<int>(std::ceil(static_cast<float>(money) / static_cast<float>(count)));
    return count * each;
}

// Keeps the digits and drops everything else, so "+1,000" becomes 1000, but a minus sign is lost
// as well and "1.5" would read as 15.
int AmountOf(const std::string& label) {
    std::string digits;
    for (char c : label)
        if (c >= '0' && c <= '9') digits += c;
    // -1 marks a label without digits, which keeps it apart from a real amount of 0. std::stoi
    // throws when the digits exceed an int.
    return digits.empty() ? -1 : std::stoi(digits);
}

FlowGame::FlowGame(const std::string& dataDir, int seed)
    : process_({"--headless", "--seed", std::to_string(seed)}, dataDir) {}

FlowGame::FlowGame(const std::string& dataDir, int seed, int windowWidth, int windowHeight)
    : process_({"--seed", std::to_string(seed), "--width", std::to_string(windowWidth), "--height",
                std::to_string(windowHeight)},
               dataDir) {}

json FlowGame::Send(const json& command) { return process_.Command(command); }

// The failure recorded here is not fatal: the test goes on, and the caller sees an empty object
// instead of the refused answer.
json FlowGame::Ok(const json& command) {
    json answer = Send(command);
    // The object check comes first because value() throws on JSON that is not an object, such as
    // the null of a missing answer.
    if (!answer.is_object() || answer.value("ok", false) != true) {
        ADD_FAILURE() << command.dump() << " -> " << (answer.is_null() ? "no answer" : answer.dump());
        return json::object();
    }
    return answer;
}

// The clock reads -1 when the step was refused, which WaitUntil takes as the sign to give up.
double FlowGame::Step(double seconds) {
    return Ok({{"cmd", "step"}, {"seconds", seconds}}).value("realTime", -1.0);
}

// A step of zero seconds is used as a query: its answer carries the clocks without asking the game
// to advance.
double FlowGame::GameTime() { return Ok({{"cmd", "step"}, {"seconds", 0}}).value("time", -1.0); }

double FlowGame::RealTime() { return Step(0); }

// A refused read yields a null value, so comparing the result with true or with a string is simply
// false; check the type before calling get on it.
json FlowGame::Get(const std::string& type, const std::string& field, const std::string& ref) {
    json command = With(Target(type, ref), "get");
    command["field"] = field;
    return Ok(command).value("value", json());
}

// With an empty type the command names no component, and the field is looked up on the node at
// path, as for "localScale".
json FlowGame::GetAt(const std::string& path, const std::string& type, const std::string& field) {
    json command{{"cmd", "get"}, {"path", path}, {"field", field}};
    if (!type.empty()) command["component"] = type;
    return Ok(command).value("value", json());
}

// -1000 stands for a value that is not a number. It matches no state constant in the header, so a
// wait for a state cannot end on a failed read.
int FlowGame::GetInt(const std::string& type, const std::string& field, const std::string& ref) {
    const json value = Get(type, field, ref);
    return value.is_number() ? value.get<int>() : -1000;
}

std::string FlowGame::Text(const std::string& type, const std::string& ref) {
    return Ok(With(Target(type, ref), "text")).value("text", std::string());
}

std::string FlowGame::TextAt(const std::string& path) {
    return Ok({{"cmd", "text"}, {"path", path}}).value("text", std::string());
}

// Uses Send rather than Ok, because asking for an object that is not there is a normal question
// while polling and must not fail the test.
bool FlowGame::Active(const std::string& type, const std::string& ref) {
    const json answer = Send(With(Target(type, ref), "active"));
    return answer.value("ok", false) && answer.value("active", false);
}

bool FlowGame::ActiveAt(const std::string& path) {
    const json answer = Send({{"cmd", "active"}, {"path", path}});
    return answer.value("ok", false) && answer.value("active", false);
}

// Reads through Get, so unlike Active this fails the test when the object cannot be read.
// Conditions on objects that may be missing should ask Active first and let && skip this call.
bool FlowGame::Interactable(const std::string& type, const std::string& ref) {
    return Get(type, "interactable", ref) == true;
}

bool FlowGame::Click(const std::string& type, const std::string& ref) {
    return Send(With(Target(type, ref), "click")).value("ok", false);
}

bool FlowGame::ClickAt(const std::string& path) {
    return Send({{"cmd", "click"}, {"path", path}}).value("ok", false);
}

// Here ref is itself the field being read: its value arrives as a path string, and anything else,
// such as null, becomes "".
std::string FlowGame::PathOf(const std::string& type, const std::string& ref) {
    const json value = Get(type, ref);
    return value.is_string() ? value.get<std::string>() : "";
}

int FlowGame::GameState() { return GetInt("Game", "_state"); }

int FlowGame::MapState() { return GetInt("AMap", "_state"); }

int FlowGame::Rank() { return GetInt("AMap", "_rank"); }

int FlowGame::PlayerAnswer() { return GetInt("AMap", "answer", "player"); }

int FlowGame::RightAnswer() { return GetInt("AMap", "answerRightId"); }

std::string FlowGame::Describe() {
    return "game state " + std::to_string(GameState()) + ", map state " + std::to_string(MapState()) + ", real time " +
           std::to_string(RealTime());
}

// The condition is checked before the first step, so one that already holds costs no simulated
// time. With maxSeconds 1.0 and step 0.5 it is checked at 0, 0.5 and 1.0; the step after the last
// check is not followed by another. step must be positive or the loop never ends.
bool FlowGame::WaitUntil(const std::function<bool()>& condition, double maxSeconds, const std::string& what,
                         double step) {
    for (double waited = 0.0; waited <= maxSeconds; waited += step) {
        if (condition()) return true;
        // A negative clock means the step was refused; stopping here avoids repeating the same
        // failure for each remaining slice.
        if (Step(step) < 0.0) break;
    }
    ADD_FAILURE() << "waited " << maxSeconds << " s for " << what << " (" << Describe() << ")";
    return false;
}

bool FlowGame::WaitForGameState(int state, double maxSeconds) {
    return WaitUntil([&] { return GameState() == state; }, maxSeconds, "game state " + std::to_string(state));
}

bool FlowGame::WaitForMapState(int state, double maxSeconds) {
    return WaitUntil([&] { return MapState() == state; }, maxSeconds, "map state " + std::to_string(state));
}

Prefs FlowGame::ReadPrefs() {
    Prefs prefs;
    // value() returns its own copy, which the loop keeps alive, so iterating is valid after the
    // answer from Ok is gone.
    for (const json& entry : Ok({{"cmd", "prefs"}}).value("prefs", json::array()))
        prefs[entry["key"].get<std::string>()] = entry["value"];
    return prefs;
}

// Fetches the whole set on each call. A value stored as a float gives the fallback here, while
// PrefFloat accepts integers too.
int FlowGame::PrefInt(const std::string& key, int fallback) {
    const Prefs prefs = ReadPrefs();
    const auto it = prefs.find(key);
    return it != prefs.end() && it->second.is_number_integer() ? it->second.get<int>() : fallback;
}

double FlowGame::PrefFloat(const std::string& key, double fallback) {
    const Prefs prefs = ReadPrefs();
    const auto it = prefs.find(key);
    return it != prefs.end() && it->second.is_number() ? it->second.get<double>() : fallback;
}

// Take this index before an action and pass it to SoundsSince or Played, so that earlier sounds do
// not count.
size_t FlowGame::SoundCount() { return Ok({{"cmd", "sounds"}, {"since", 0}}).value("next", size_t{0}); }

std::vector<std::string> FlowGame::SoundsSince(size_t since) {
    std::vector<std::string> clips;
    for (const json& sound : Ok({{"cmd", "sounds"}, {"since", since}}).value("sounds", json::array()))
        clips.push_back(sound.value("clip", ""));
    return clips;
}

// The slash makes the match cover a whole last path segment: "coin" matches "Sounds/coin" but not
// "Sounds/bigcoin".
bool FlowGame::Played(const std::string& name, size_t since) {
    for (const std::string& clip : SoundsSince(since))
        if (clip == name || EndsWith(clip, "/" + name)) return true;
    return false;
}

size_t FlowGame::LogCount() { return Ok({{"cmd", "log"}, {"since", 0}}).value("next", size_t{0}); }

std::vector<std::string> FlowGame::LogSince(size_t since) {
    std::vector<std::string> lines;
    for (const json& line : Ok({{"cmd", "log"}, {"since", since}}).value("lines", json::array()))
        lines.push_back(line.value("text", ""));
    return lines;
}

bool FlowGame::AdShown() { return Active("HouseAdOverlay"); }

// Works in three waits: the overlay appears, it reaches the wanted point, and it disappears after
// the tap. The wanted point is the _watched flag for a reward, or else the first moment the close
// button is active.
bool FlowGame::WatchAd(bool toTheEnd) {
    if (!WaitUntil([&] { return AdShown(); }, kAdWait, "an advertisement on screen")) return false;
    const bool ready = toTheEnd ? WaitUntil([&] { return Get("HouseAdOverlay", "_watched") == true; }, kRewardedWatch,
                                            "the advertisement watched to the end")
                                : WaitUntil([&] { return Active("HouseAdOverlay", "bClose"); }, kRewardedWatch,
                                            "the advertisement's close button");
    if (!ready) return false;
    if (!Click("HouseAdOverlay", "bClose")) {
        ADD_FAILURE() << "the advertisement's close button refused the tap";
        return false;
    }
    return WaitUntil([&] { return !AdShown(); }, kAdWait, "the advertisement to close");
}

bool FlowGame::WaitRewardedReady() {
    // The keys screen, always running, follows the readiness on its advertisement button.
    return WaitUntil([&] { return !AdShown() && Interactable("UIKeys", "uiBuyGifSeeAds"); }, 10.0,
                     "a rewarded advertisement ready");
}

// Both the permission flag and the delay must agree. The delay is checked to be a number before it
// is read as one, and the half-second slices keep the number of commands down over a long wait.
bool FlowGame::WaitInterstitialDue() {
    return WaitUntil(
        [&] {
            const json delay = Get("AdsManager", "_delayInterstitial");
            return Get("AdsManager", "_canDisplayInterstitial") == true && delay.is_number() &&
                   delay.get<double>() <= 0.0;
        },
        40.0, "the interstitial interval to run out", 0.5);
}

// Must begin on the home screen or on the way to it. The advertisement is looked for straight
// after the tap, and without one the wait for the match starts at once.
bool FlowGame::StartMatch(Mode mode) {
    const char* button = ModeButton(mode);
    if (!WaitForGameState(game_state::Home)) return false;
    Step(kReaction);
    // Asking Active first keeps Interactable from failing the test while the button does not exist
    // yet.
    if (!WaitUntil([&] { return Active("MenuHome", button) && Interactable("MenuHome", button); }, 5.0,
                   std::string("the home screen's ") + button)) {
        return false;
    }
    if (!Click("MenuHome", button)) {
        ADD_FAILURE() << button << " refused the tap";
        return false;
    }
    if (AdShown() && !WatchAd(false)) return false;
    if (!WaitForGameState(game_state::Playing, 5.0)) return false;
    Step(kFrame);  // the question shows for a frame before the player answers
    // The enum values equal the numbers in the game's mode field, so they compare directly. A
    // wrong mode returns false without recording a failure, so callers must check the result.
    return GetInt("Game", "mode") == static_cast<int>(mode);
}

bool FlowGame::AnswerIndex(int index) {
    const char* button = index == 0 ? "bAnswer1" : "bAnswer2";
    // Waits for the game state, the map state and the button together, since a tap in any other
    // phase may be refused. An index other than 0 selects the second button.
    if (!WaitUntil(
            [&] {
                return GameState() == game_state::Playing && MapState() == map_state::Answering &&
                       Active("MenuGame", button) && Interactable("MenuGame", button);
            },
            20.0, std::string("a question to answer with ") + button)) {
        return false;
    }
    if (!Click("MenuGame", button)) {
        ADD_FAILURE() << button << " refused the tap";
        return false;
    }
    return true;
}

// The right answer is read only after the wait, so it belongs to the question now open. With
// indices 0 and 1, 1 - rightAnswer gives the other one.
bool FlowGame::Answer(bool right) {
    if (!WaitForMapState(map_state::Answering, 20.0)) return false;
    const int rightAnswer = RightAnswer();
    return AnswerIndex(right ? rightAnswer : 1 - rightAnswer);
}

bool FlowGame::SpinRoulette() {
    if (!WaitUntil([&] { return MapState() == map_state::Execution && Active("DeathButton", "bDeathOff"); }, 10.0,
                   "the elimination roulette")) {
        return false;
    }
    return Click("DeathButton", "bDeathOff");
}

Outcome FlowGame::PlayQuestion(bool right) {
    if (!Answer(right)) return Outcome::Stuck;
    // Right after the tap the map may still report Answering. Only once another state has been
    // seen does Answering mean a new question: states 1, 1, 2, 5, 1 give NextQuestion at the last
    // 1, not the second.
    bool left = false;
    for (double t = 0.0; t < kQuestionTime; t += 0.1) {
        // The offer is tested before the game state, so it is reported even if the match has left
        // Playing at the same time.
        if (Active("UIRescue")) return Outcome::SecondChanceOffer;
        if (GameState() != game_state::Playing) return Outcome::MatchOver;
        const int state = MapState();
        if (state != map_state::Answering) left = true;
        else if (left) return Outcome::NextQuestion;
        if (state == map_state::Execution && Active("DeathButton", "bDeathOff")) Click("DeathButton", "bDeathOff");
        Step(0.1);
    }
    ADD_FAILURE() << "the question did not end within " << kQuestionTime << " s (" << Describe() << ")";
    return Outcome::Stuck;
}

// Expects an open question or one about to open. The limit of 60 questions turns a match that
// never ends into a failure instead of an endless loop.
bool FlowGame::WinMatch() {
    for (int question = 0; question < 60; ++question) {
        switch (PlayQuestion(true)) {
            case Outcome::NextQuestion: continue;
            // PlayQuestion reports the end as soon as the state is no longer Playing, which can be
            // WillFinish, so the finish screen still has to be awaited.
            case Outcome::MatchOver: return WaitForGameState(game_state::Finish, 10.0);
            case Outcome::SecondChanceOffer:
                ADD_FAILURE() << "a right answer was offered a second chance (rank " << Rank() << ")";
                return false;
            case Outcome::Stuck: return false;
        }
    }
    ADD_FAILURE() << "the match did not end within 60 questions";
    return false;
}

// Plays nothing when the rank is already low enough. Running out of questions returns false
// without a recorded failure, so the result must be checked.
bool FlowGame::PlayUntilRank(int rank) {
    for (int question = 0; question < 60 && Rank() > rank; ++question) {
        switch (PlayQuestion(true)) {
            case Outcome::NextQuestion: continue;
            case Outcome::MatchOver: return true;
            case Outcome::SecondChanceOffer:
                ADD_FAILURE() << "a right answer was offered a second chance (rank " << Rank() << ")";
                return false;
            case Outcome::Stuck: return false;
        }
    }
    return Rank() <= rank;
}

bool FlowGame::LoseAndDecline() {
    if (PlayQuestion(false) != Outcome::SecondChanceOffer) {
        ADD_FAILURE() << "a wrong answer brought no second-chance offer (" << Describe() << ")";
        return false;
    }
    if (!WaitUntil([&] { return Interactable("UIRescue", "bNoThanks"); }, 3.0, "the decline button")) return false;
    Step(2.5);  // the decline button grows in after 2 s
    if (!Click("UIRescue", "bNoThanks")) {
        ADD_FAILURE() << "the decline button refused the tap";
        return false;
    }
    return WaitForGameState(game_state::Finish, 10.0);
}

// offer is filled only on success and keeps its old contents otherwise. The amounts are parsed
// from the labels on the finish screen, so they are what the player sees.
bool FlowGame::LoseAQuizMatch(FinishOffer& offer) {
    Step(1.0);
    if (!StartMatch(Mode::Quiz) || !LoseAndDecline()) return false;
    offer.moneyMax = GetInt("AMap", "moneyMax");
    offer.base = AmountOf(Text("MenuFinish", "tMoney"));
    offer.claim = AmountOf(Text("MenuFinish", "tMoneyClaim"));
    return true;
}

// Claiming needs the advertisement watched to the end, while declining may bring an interstitial
// that is closed at the first chance. Both ways must end at home.
bool FlowGame::Collect(bool claim) {
    if (!WaitForGameState(game_state::Finish, 10.0)) return false;
    if (claim) {
        if (!WaitUntil([&] { return Interactable("MenuFinish", "bClaim"); }, 10.0, "the claim button")) return false;
        if (!Click("MenuFinish", "bClaim") || !WatchAd(true)) return false;
    } else {
        if (!Click("MenuFinish", "bNoThanks")) {
            ADD_FAILURE() << "the decline button of the finish screen refused the tap";
            return false;
        }
        if (AdShown() && !WatchAd(false)) return false;
    }
    return WaitForGameState(game_state::Home, 10.0);
}

// index counts from 0 over all children. When it is out of range the result is "" and problem says
// why, for example "has 2 children, not 3" for index 2; otherwise problem is left alone.
std::string FlowGame::ChildPath(const std::string& parent, int index, std::string& problem) {
    const json tree = Ok({{"cmd", "tree"}, {"path", parent}, {"depth", 1}});
    const json children = tree.contains("tree") ? tree["tree"].value("children", json::array()) : json::array();
    if (index < 0 || index >= static_cast<int>(children.size())) {
        problem = parent + " has " + std::to_string(children.size()) + " children, not " + std::to_string(index + 1);
        return "";
    }
    // Siblings sharing a name are told apart by their index among that name: "pfGift[3]".
    const std::string name = children[index].value("name", "");
    // before counts equal names ahead of the wanted child, same counts all of them. For pfGift,
    // icon, pfGift and index 2 they are 1 and 2, giving "pfGift[1]"; icon is unique and gets no
    // brackets.
    int before = 0, same = 0;
    for (int i = 0; i < static_cast<int>(children.size()); ++i) {
        if (children[i].value("name", "") != name) continue;
        if (i < index) ++before;
        ++same;
    }
    return parent + "/" + (same > 1 ? name + "[" + std::to_string(before) + "]" : name);
}

std::string FlowGame::PowerUpButton(const std::string& key) {
    const std::string content = PathOf("UIBonuses", "content");
    std::string problem;
    // The loop needs no child count: ChildPath returns "" past the last child, and the reason it
    // leaves in problem ends up in the failure message below.
    for (int i = 0;; ++i) {
        const std::string path = ChildPath(content, i, problem);
        if (path.empty()) break;
        const json resource = GetAt(path, "UIBonusesBonus", "resource");
        if (!resource.is_string()) continue;
        // The key is not on the button's node but on the resource it refers to, so the path in
        // that field is followed first.
        if (GetAt(resource.get<std::string>(), "BonusResource", "key") != key) continue;
        const json button = GetAt(path, "UIBonusesBonus", "bt");
        return button.is_string() ? button.get<std::string>() : "";
    }
    ADD_FAILURE() << "no reachable power-up button \"" << key << "\": " << problem;
    return "";
}

std::string FlowGame::GiftPath(int index) {
    std::string problem;
    const std::string path = ChildPath(PathOf("UIKeys", "uiBuyGiftGift"), index, problem);
    if (path.empty()) ADD_FAILURE() << "gift " << index << " is out of reach: " << problem;
    return path;
}

int FlowGame::Quit() {
    // The answer to quit is not examined; the exit code from Finish is the result that counts.
    Send({{"cmd", "quit"}});
    return process_.Finish();
}

}

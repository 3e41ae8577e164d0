/*
 * Plays a given number of matches by pressing the game's own buttons and prints a line per match
 * and a summary. After each frame Observe compares the state numbers of Game and AMap with those
 * of the frame before and turns the changes into a MatchRecord; then, once a random reaction time
 * has passed, Act takes one turn suited to the current screen. Components and their fields are
 * looked up by name through DriverTarget, so a renamed field reads as the fallback instead of
 * failing to compile. Run steps the frames itself, while AfterFrame can be called from another
 * frame loop.
 */
#include "app/Autoplay.h"

#include <map>
#include <ostream>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/DriverTarget.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "screens/UIBonuses.h"
#include "screens/UIBonusesBonus.h"

using nlohmann::json;
using namespace engine;

namespace {
// Game.States and AMap.States
constexpr int kHome = 1, kPlaying = 2, kFinish = 5;
constexpr int kAnswering = 1, kExecution = 4, kEnd = 5;
// Game time by the unscaled clock, not wall time, so a headless run can reach it much sooner than
// in half an hour.
constexpr double kMaxMatchSeconds = 1800.0;
// The home screen and its fresh map settle before the next press: a match started before the
// map's first frame would be reset by it.
constexpr double kSettleSeconds = 1.0;
// Rolled at each turn while a question is unanswered, so several power-ups can be used on one
// question before the answer.
constexpr float kPowerUpChance = 0.1f;
constexpr float kAwayChance = 0.05f;
constexpr float kNextMapChance = 0.7f;  // browsing leans towards the newest map, where progress is made
}

Autoplay::Autoplay(App& app, int matches, std::ostream& out, Settings settings)
    : app_(app), matches_(matches), out_(out), settings_(settings) {
    // The times count from here, not from zero, because the clock may have been running before the
    // bot was made.
    startedAt_ = Time::unscaledTime();
    matchStart_ = startedAt_;
    nextActionAt_ = startedAt_ + kSettleSeconds;
    if (settings_.checkInvariants) {
        soak_.emplace();
        soak_->Begin();
    }
}

int Autoplay::Run() {
    for (int frame = 0; !Done(); ++frame) {
        // Reaching the frame limit is a normal end: the summary is still printed. With maxFrames
        // 100, frames 0 to 99 run.
        if (settings_.maxFrames > 0 && frame >= settings_.maxFrames) break;
        app_.Frame();
        // A match that hangs or a game that quits ends the run with 1 and without a summary.
        if (!AfterFrame()) return 1;
    }
    Summary();
    out_ << "simulated " << Time::unscaledTime() - startedAt_ << " s\n";
    return soak_ && soak_->Violations() > 0 ? 1 : 0;
}

bool Autoplay::AfterFrame() {
    // Observe must come before Act: it clears answered_ for a new question, and on the return home
    // it moves nextActionAt_ forward so that no button is pressed in this frame.
    Observe();
    if (Time::unscaledTime() >= nextActionAt_) {
        Act();
        nextActionAt_ = Time::unscaledTime() + Random::Range(0.2f, 1.2f);
    }
    // Outside a match the start time follows the clock, so time spent at home does not count
    // towards the limit.
    if (!inMatch_) matchStart_ = Time::unscaledTime();
    if (Time::unscaledTime() - matchStart_ > kMaxMatchSeconds) {
        out_ << "autoplay: match " << done_.size() + 1 << " did not end within " << kMaxMatchSeconds
             << " s of game time (game state " << Field("Game", "_state") << ", map state " << Field("AMap", "_state")
             << ")\n";
        return false;
    }
    return !app_.QuitRequested();
}

void Autoplay::Observe() {
    const int gameState = Field("Game", "_state");
    const int mapState = Field("AMap", "_state");
    // Reacts to the change, not the state, so the record is reset once per match and coinsBefore
    // is read at its start.
    if (gameState == kPlaying && lastGameState_ != kPlaying) {
        inMatch_ = true;
        current_ = MatchRecord{};
        current_.map = Field("Game", "numMap");
        current_.mode = Field("Game", "mode");
        current_.coinsBefore = Coins();
        if (soak_) soak_->StartMatch();
    }
    if (soak_) soak_->Frame();
    if (inMatch_ && mapState != lastMapState_) {
        if (mapState == kAnswering) {
            ++current_.questions;
            answered_ = false;
            // The count is kept until the question ends; 12 contestants now and 9 at kEnd are
            // recorded as 3 eliminations.
            aliveAtQuestion_ = ContestantsLeft();
        }
        if (mapState == kEnd) current_.eliminations.push_back(aliveAtQuestion_ - ContestantsLeft());
    }
    if (inMatch_ && gameState == kFinish && lastGameState_ != kFinish) current_.rank = Field("AMap", "_rank");
    // The match is closed at home and not on the finish screen, so coins claimed there are part of
    // coinsAfter.
    if (inMatch_ && gameState == kHome && lastGameState_ == kFinish) {
        inMatch_ = false;
        nextActionAt_ = Time::unscaledTime() + kSettleSeconds;
        current_.coinsAfter = Coins();
        // Stored before it is reported, because Report uses the size of done_ as the match number.
        done_.push_back(current_);
        Report(current_);
        if (soak_)
            for (const std::string& broken : soak_->EndMatch({current_.map, current_.mode, current_.rank}))
                out_ << "invariant broken after match " << done_.size() << ": " << broken << '\n';
    }
    lastGameState_ = gameState;
    lastMapState_ = mapState;
}

void Autoplay::Act() {
    // The turn after a pause does nothing but resume, so the application stays paused for one
    // reaction time, 0.2 to 1.2 s.
    if (away_) {
        app_.GetScene().SendApplicationPause(false);
        away_ = false;
        return;
    }
    if (ActOnOverlays()) return;
    switch (Field("Game", "_state")) {
        case kHome: ActAtHome(); break;
        case kPlaying: ActInMatch(); break;
        case kFinish: ActOnFinish(); break;
        default: break;
    }
}

// True means the overlay used up this turn, even when none of its buttons could be pressed; the
// screen behind it is then left alone.
bool Autoplay::ActOnOverlays() {
    if (NodeActive("HouseAdOverlay", "")) {
        Press("HouseAdOverlay", "bClose");
        return true;
    }
    if (NodeActive("UIKeys", "uiBuyGift")) {
        // Declining is tried first. While that button cannot be pressed, a random gift that is
        // still interactable is opened, and in three turns out of ten the ad button is tried as
        // well.
        if (Press("UIKeys", "uiBuyGiftNoThanks")) return true;
        Node* container = Target("UIKeys", "uiBuyGiftGift").node;
        if (container) {
            std::vector<Button*> closed;
            for (Button* b : container->GetComponentsInChildren<Button>())
                if (b->interactable) closed.push_back(b);
            if (!closed.empty()) closed[Random::Range(0, static_cast<int>(closed.size()))]->Press();
        }
        if (Random::Value() < 0.3f) Press("UIKeys", "uiBuyGifSeeAds");
        return true;
    }
    return false;
}

void Autoplay::ActAtHome() {
    // Now and then the player switches to another application and back: the analytics session is sent.
    if (Random::Value() < kAwayChance) {
        app_.GetScene().SendApplicationPause(true);
        away_ = true;
        return;
    }
    // A locked map shows no mode buttons: back to one that can be played.
    if (!Pressable("MenuHome", "bQuiz") && !Pressable("MenuHome", "bThisOrThat") && Press("MenuHome", "bPrevious"))
        return;
    // With browsing on, a turn that gets here tries the next map in 14% of cases (0.2 x 0.7) and
    // the previous one in 6%. If that button cannot be pressed, the turn goes on to start a match.
    if (settings_.browseMaps && Random::Value() < 0.2f &&
        Press("MenuHome", Random::Value() < kNextMapChance ? "bNext" : "bPrevious"))
        return;
    const bool quiz = Random::Value() < 0.5f;
    // Falls back to the other mode when the chosen one has no pressable button.
    if (!Press("MenuHome", quiz ? "bQuiz" : "bThisOrThat")) Press("MenuHome", quiz ? "bThisOrThat" : "bQuiz");
}

void Autoplay::ActInMatch() {
    if (NodeActive("UIRescue", "")) {
        const bool take = Random::Value() < 0.5f;
        // An accepted rescue whose button cannot be pressed ends as a refusal, so the record shows
        // a second chance only when bYes worked.
        if (take && Press("UIRescue", "bYes")) current_.secondChance = true;
        else Press("UIRescue", "bNoThanks");
        return;
    }
    const int mapState = Field("AMap", "_state");
    if (mapState == kAnswering && !answered_) {
        if (Random::Value() < kPowerUpChance && UsePowerUp()) return;
        const int right = Field("AMap", "answerRightId");
        // Answers are numbered 0 and 1, so 1 - right is the wrong one: with right = 1, a miss
        // gives 0 and presses bAnswer1.
        const int answer = Random::Value() < settings_.accuracy ? right : 1 - right;
        // Stays false when the press fails, so the next turn tries again.
        answered_ = Press("MenuGame", answer == 0 ? "bAnswer1" : "bAnswer2");
    } else if (mapState == kExecution) {
        Press("DeathButton", "bDeathOff");
    }
}

void Autoplay::ActOnFinish() {
    // In half of the turns, or when bClaim cannot be pressed, the reward is declined.
    if (Random::Value() < 0.5f && Press("MenuFinish", "bClaim")) return;
    Press("MenuFinish", "bNoThanks");
}

bool Autoplay::UsePowerUp() {
    auto* bar = dynamic_cast<Orvanta::UIBonuses*>(Find("UIBonuses"));
    if (!bar) return false;
    std::vector<Button*> buttons;
    for (Orvanta::UIBonusesBonus* bonus : bar->GetBonuses())
        if (bonus->bt && bonus->bt->interactable && bonus->bt->GetNode()->ActiveInHierarchy()) buttons.push_back(bonus->bt.Get());
    // The random number is used as an index, so this relies on an exclusive upper bound.
    return !buttons.empty() && buttons[Random::Range(0, static_cast<int>(buttons.size()))]->Press();
}

bool Autoplay::Pressable(const std::string& type, const std::string& ref) { return PressableButton(type, ref) != nullptr; }

bool Autoplay::Press(const std::string& type, const std::string& ref) {
    Button* button = PressableButton(type, ref);
    return button && button->Press();
}

Button* Autoplay::PressableButton(const std::string& type, const std::string& ref) {
    DriverTarget target = Target(type, ref);
    if (!target.node) return nullptr;
    // The reference may name the button itself or something else on its node; in the second case
    // the node's own Button is used.
    auto* button = dynamic_cast<Button*>(target.component);
    if (!button) button = target.node->GetComponent<Button>();
    return button && button->interactable && button->GetNode()->ActiveInHierarchy() ? button : nullptr;
}

bool Autoplay::NodeActive(const std::string& type, const std::string& ref) {
    Node* node = Target(type, ref).node;
    return node && node->ActiveInHierarchy();
}

// An empty ref means the component itself and its node. An unknown type gives an empty target, so
// callers test node before using it.
DriverTarget Autoplay::Target(const std::string& type, const std::string& ref) {
    DriverTarget target;
    Component* owner = Find(type);
    if (!owner) return target;
    if (ref.empty()) {
        target.component = owner;
        target.node = owner->GetNode();
        return target;
    }
    return DriverTarget::ResolveReference(*owner, ref);
}

// The bot reads a few components every frame: each is looked up once and kept while it lives; one
// that is missing is looked for again only once nodes or components have been added or removed.
Component* Autoplay::Find(const std::string& type) {
    // A new entry has missingAt 0, which stands for not yet searched; the first search therefore
    // needs a structure version other than 0.
    Found& found = found_[type];
    if (found.component) return found.component.Get();
    const unsigned long version = app_.GetScene().StructureVersion();
    if (found.missingAt == version) return nullptr;
    found.component = DriverTarget::Resolve(app_.GetScene(), {{"component", type}}).component;
    found.missingAt = found.component ? 0 : version;
    return found.component.Get();
}

// A missing component, an unreadable field and a value that is no number all give the fallback.
// Its default, 0, is none of the states the bot acts on.
int Autoplay::Field(const std::string& type, const std::string& field, int fallback) {
    Component* component = Find(type);
    json value;
    if (!component || !DriverTarget::ReadField(*component, field, value) || !value.is_number()) return fallback;
    return value.get<int>();
}

// Counts enabled Player components whose isIa is true, so the human player is not in the number.
int Autoplay::ContestantsLeft() {
    int left = 0;
    for (const auto& root : app_.GetScene().Roots())
        for (Component* c : root->GetComponentsInChildren<Component>()) {
            if (!ComponentRegistry::IsA(c, "Player") || !c->Enabled()) continue;
            json isIa;
            if (DriverTarget::ReadField(*c, "isIa", isIa) && isIa == true) ++left;
        }
    return left;
}

int Autoplay::Coins() { return PrefsStore::Current().GetInt("COINS1", 0); }

void Autoplay::Report(const MatchRecord& r) const {
    out_ << "match " << done_.size() << ": map " << r.map << ", mode " << (r.mode == 2 ? "Quiz" : "ThisOrThat")
         << ", questions " << r.questions << ", eliminations [";
    for (size_t i = 0; i < r.eliminations.size(); ++i) out_ << (i ? " " : "") << r.eliminations[i];
    out_ << "], rank " << r.rank << ", coins +" << r.coinsAfter - r.coinsBefore
         << (r.secondChance ? ", second chance taken" : "") << std::endl;  // a long run shows its progress
}

void Autoplay::Summary() const {
    std::map<int, int> perMap;
    int quiz = 0;
    int wins = 0, coins = 0, rankSum = 0, questions = 0;
    for (const MatchRecord& r : done_) {
        ++perMap[r.map];
        quiz += r.mode == 2 ? 1 : 0;
        // A rank of 0 counts as a win as well as 1.
        wins += r.rank <= 1 ? 1 : 0;
        coins += r.coinsAfter - r.coinsBefore;
        rankSum += r.rank;
        questions += r.questions;
    }
    // With no finished match the average is given as 0 instead of dividing by zero.
    out_ << "summary: " << done_.size() << " matches, " << wins << " won, average rank "
         << (done_.empty() ? 0.0 : static_cast<double>(rankSum) / done_.size()) << ", " << questions
         << " questions, " << coins << " coins earned; matches per map:";
    for (const auto& [map, count] : perMap) out_ << ' ' << map << ':' << count;
    out_ << "; per mode: ThisOrThat:" << done_.size() - quiz << " Quiz:" << quiz << '\n';
    if (soak_) out_ << "invariants: " << soak_->Checked() << " matches checked, " << soak_->Violations() << " broken\n";
}

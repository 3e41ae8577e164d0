/*
 * Runs one arena's match as a timed state machine: a question is posed, the computer contestants
 * answer, the losing side is eliminated, and this repeats until the match is won or the player is
 * out. The states go Answering, Showing, WillEnd, then Execution if someone was hit, then End,
 * which leads back to Answering or finishes. Update polls for the end of Showing; later steps
 * start from delayed callbacks, message callbacks or a call to Execution. Elimination marks
 * contestants as dying, and the count of those not dying gives the rank, the prize and the end of
 * the match.
 */
#include "match/AMap.h"

#include <cmath>

#include "content/ResourcesManager.h"
#include "contestants/Desk.h"
#include "contestants/IAs.h"
#include "contestants/Player.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/Template.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Text.h"
#include "framework/SoundManager.h"
#include "framework/VibrationManager.h"
#include "match/Cam.h"
#include "match/Map0.h"
#include "match/Map1.h"
#include "match/MapAnimation.h"
#include "match/MapFreeze.h"
#include "screens/MenuFinish.h"
#include "screens/MenuGame.h"
#include "screens/ScreenServices.h"
#include "screens/UIGaugeBattle.h"
#include "screens/UIRanking.h"
#include "screens/UIRescue.h"
#include "screens/UITrophies.h"
#include "util/OvIntegerExtensions.h"
#include "util/OvNodeExtensions.h"
#include "util/OvRendererExtensions.h"
#include "util/Utils.h"

namespace Orvanta {

ENGINE_REGISTER_ABSTRACT_COMPONENT(AMap)

namespace {

// Swings the two shares 0.002 apart in the player's favour. One contestant is worth 1/n, so below
// 500 playing contestants this settles ties without overturning a real majority.
constexpr float kShareTieBreak = 0.001f;
constexpr float kRevealDelay = 1.0f;       // WillEnd -> resolution step
constexpr float kContinueDelay = 0.3f;     // End -> continuation step
constexpr float kExecutionDelay = 2.0f;    // elimination effect -> End
constexpr float kTurnTime = 1.0f;
constexpr float kRangePowStep = 0.01f;
constexpr float kRangePowMax = 2.0f;
constexpr int kTrophyRanks = 3;
// Has to stay one above kTrophyRanks, so that a beaten player who gets a trophy celebrates instead
// of being eliminated on stage.
constexpr int kCelebrateBelowRank = 4;
const engine::Color kWrongAnswerColor{0.98f, 0.98f, 0.98f, 1.0f};

void PlaySound(const std::string& name) {
    if (Playframe::SoundManager* sound = OvBehaviour::soundManager()) sound->PlayEffect(name, 1.0f, "", 0.03f);
}

MenuGame* Display() {
    return OvBehaviour::GAME ? OvBehaviour::GAME->menuGame.Get() : nullptr;
}

UITrophies* Trophies() {
    Game* game = OvBehaviour::GAME.Get();
    return game && game->menuFinish ? game->menuFinish->uiTrophies.Get() : nullptr;
}

// Filters on whether the reference still resolves, not on isDying: losers already marked as dying
// stay in the list, which is what the elimination effects need.
std::vector<Player*> Alive(const std::vector<engine::Ref<Player>>& refs) {
    std::vector<Player*> out;
    for (const auto& r : refs)
        if (r) out.push_back(r.Get());
    return out;
}

}

void AMap::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("_state", _state);
    v.Field("moneyMax", moneyMax);
    v.Field("nbProtectedPlayer", nbProtectedPlayer);
    v.Field("invincibility", invincibility);
    v.Field("blockDeath", blockDeath);
    v.Field("pfTrophy", pfTrophy);
    v.Field("pfTrophyMiddle", pfTrophyMiddle);
    v.Field("player", player);
    // The current question, read-only: question, right answer, wrong answer.
    std::vector<std::string> texts;
    if (question) texts = {question->question, question->answerRight, question->answerWrong};
    v.Field("question", texts);
    v.Field("answerRightId", answerRightId);
    v.Field("ias", ias);
    v.Field("rangePow", rangePow);
    v.Field("_players", _players);
    v.Field("_rank", _rank);
    v.Field("_loosers", _loosers);
    v.Field("wrongAnswerColor", wrongAnswerColor);
    v.Field("_title", _title);
}

Game::Mode AMap::CurrentMode() const { return GAME ? GAME->mode : Game::Mode::None; }

void AMap::Awake() {
    OvBehaviour::Awake();
    for (int i = 0; i < invincibility && RESOURCESMANAGER; ++i)
        engine::Template::Instantiate(RESOURCESMANAGER->invincibilityObject, GetNode());
    _title = OvNodeExtensions::GetChildNodeByNameRec(GetNode(), "Title", true);
    // Hidden until the match starts playing, when UpdateTitle shows it or swaps it according to
    // the mode.
    if (_title) _title->SetActive(false);
    ias = OvNodeExtensions::AddNode<IAs>(GetNode(), "IAs");
    _players = OvNodeExtensions::GetChildNodeByName(GetNode(), "Players", true);
    // GetDesks reads _players, so this must come after that lookup. With no desks counted, the
    // search in ComputeRangePow would run up to its cap.
    rangePow = ComputeRangePow(moneyMax, static_cast<int>(GetDesks().size()));
}

void AMap::Start() {
    auto* camera = OvNodeExtensions::GetComponentInChildrenAssert<engine::Camera>(GetNode(), false);
    if (camera && CAM) CAM->SetCamera(camera);
    // ResetPlayers seats the contestants and ResetStep then resets them and draws a question, so
    // the order matters.
    ResetPlayers();
    ResetStep();
    if (UITrophies* trophies = Trophies(); trophies && GAME) trophies->SetTrophy(GAME->numMap, pfTrophyMiddle);
    wrongAnswerColor = kWrongAnswerColor;
}

// Leaves Showing as soon as each unshielded computer contestant has an answer. The ranking
// position is zero-based, so rank 1 becomes 0.
void AMap::Update() {
    if (!GAME || GAME->state() != Game::States::Playing) return;
    if (_state == States::Showing && IsAllIasAnswer()) SetState(States::WillEnd);
    if (GAME->uIRanking) GAME->uIRanking->pos = _rank - 1;
}

// Caches the full list below _players and filters it on each call, so a contestant that is
// disabled or deactivated drops out at once without a rebuild. The cache holds raw pointers and
// therefore relies on StructureVersion changing whenever contestants are added or removed.
std::vector<Player*> AMap::GetPlayers() const {
    if (!_players) return {};
    const engine::Scene* scene = _players->GetScene();
    const unsigned long version = scene ? scene->StructureVersion() : 0;
    if (!scene || _playersCache.root != _players.Get() || _playersCache.sceneVersion != version) {
        _playersCache.players = _players->GetComponentsInChildren<Player>(true);
        // Without a scene there is no version to compare, so the root is cleared to force the next
        // call to search again.
        _playersCache.root = scene ? _players.Get() : nullptr;
        _playersCache.sceneVersion = version;
    }
    std::vector<Player*> players;
    for (Player* p : _playersCache.players)
        if (p->Enabled() && p->GetNode()->ActiveInHierarchy()) players.push_back(p);
    return players;
}

std::vector<Player*> AMap::GetPlayersPlaying() const {
    std::vector<Player*> playing;
    for (Player* p : GetPlayers())
        if (!p->isInvincible) playing.push_back(p);
    return playing;
}

std::vector<Desk*> AMap::GetDesks() const {
    if (!_players) return {};
    return _players->GetComponentsInChildren<Desk>(false);
}

// Searches from the map's own node, so it also counts desks outside "Players", such as the
// player's; GetDesks does not.
int AMap::MaxPlayers() const { return static_cast<int>(GetNode()->GetComponentsInChildren<Desk>(false).size()); }

// Contestants marked as dying are left out even while their nodes are still on stage, so rank and
// match end are right before the elimination effect has played.
int AMap::NbPlayersAlive() const {
    int alive = 0;
    for (Player* p : GetPlayers())
        if (!p->isDying) ++alive;
    return alive;
}

// Fills at most Utils::MAX_PLAYER computer desks, then seats the player separately. AddKey picks
// among the seated computer contestants, so it has to follow the loop.
void AMap::ResetPlayers() {
    SetState(States::None);
    const std::vector<Desk*> desks = GetDesks();
    for (size_t i = 0; i < desks.size() && i < static_cast<size_t>(Utils::MAX_PLAYER); ++i) desks[i]->AddPlayer(true);
    AddKey();
    engine::Node* deskNode = OvNodeExtensions::GetChildNodeByName(GetNode(), "DeskPlayer", true);
    Desk* deskPlayer = deskNode ? deskNode->GetComponent<Desk>() : nullptr;
    if (deskNode) OvNodeExtensions::_AssertObject(deskNode, deskPlayer != nullptr, Desk::kTypeName, true);
    player = deskPlayer ? deskPlayer->AddPlayer(false) : nullptr;
}

void AMap::AddKey() {
    const std::vector<Player*> players = GetPlayers();
    if (players.empty()) {
        engine::Log::Error(GetNode()->Name() + " has no computer contestant under Players: no key this match");
        return;
    }
    players[engine::Random::Range(0, static_cast<int>(players.size()))]->AddKey();
}

// A late call during Execution, End or None does nothing. In Showing or WillEnd only the camera
// moves: going back from WillEnd to Showing would make the computer contestants answer again and
// schedule a second resolution.
void AMap::RevealPlayerAnswer() {
    if (_state != States::Answering && _state != States::Showing && _state != States::WillEnd) return;
    if (CAM) CAM->UnZoom();
    if (_state == States::Answering) SetState(States::Showing);
}

void AMap::ResetStep() {
    for (Player* p : GetPlayers()) p->Reset();
    if (player) player->Reset();
    ResetQuestion();
    if (MenuGame* menu = Display(); menu && menu->uiGaugeBattle) menu->uiGaugeBattle->Reset();
}

void AMap::ResetQuestion() {
    question = RESOURCESMANAGER ? RESOURCESMANAGER->GetRandomQuestion() : nullptr;
    // ShowQuestion dereferences question, so an empty bank must return here; answerRightId then
    // keeps its previous value.
    if (!question) {
        engine::Log::Error("[QUESTION] the question bank of this mode is empty: no question to show");
        return;
    }
    // Draws the slot, 0 or 1, that holds the right answer. ShowQuestion lays out the texts by it,
    // so it must be drawn first.
    answerRightId = engine::Random::Range(0, 2);
    ShowQuestion();
    engine::Log::Info("[QUESTION NUMERO]" + std::to_string(RESOURCESMANAGER->num) + "::" + question->question);
}

// Needs a question to be set. The slot order matches the answer ids: with answerRightId 1 the
// wrong answer goes into slot 0 and the right one into slot 1, and the text colours swap with
// them.
void AMap::ShowQuestion() {
    MenuGame* menu = Display();
    if (!menu) return;
    const bool rightFirst = answerRightId == 0;
    menu->InitQuestions(question->question, rightFirst ? question->answerRight : question->answerWrong,
                        rightFirst ? question->answerWrong : question->answerRight);
    if (menu->tAnsewer1) menu->tAnsewer1->color = rightFirst ? engine::Color::White() : wrongAnswerColor;
    if (menu->tAnsewer2) menu->tAnsewer2->color = rightFirst ? wrongAnswerColor : engine::Color::White();
}

// ThisOrThat shows the arena's own title. Quiz puts an instance of the quiz sign in its place,
// copying position, scale and name before the old node is destroyed. If the sign cannot be created
// the old title stays as it was.
void AMap::UpdateTitle() {
    if (!_title) return;
    if (CurrentMode() == Game::Mode::ThisOrThat) {
        _title->SetActive(true);
        return;
    }
    if (CurrentMode() != Game::Mode::Quiz || !RESOURCESMANAGER) return;
    engine::Node* sign = engine::Template::Instantiate(RESOURCESMANAGER->titleQuiz, _title->Parent());
    if (!sign) return;
    sign->SetPosition(_title->Position());
    sign->SetLocalScale(_title->LocalScale());
    sign->SetName(_title->Name());
    if (engine::Scene* scene = _title->GetScene()) scene->Destroy(_title.Get());
    _title = sign;
}

void AMap::GameStateChanged(Game::States states) {
    if (states != Game::States::Playing) return;
    UpdateTitle();
    InitUiRanking();
}

float AMap::_GetPercentAnswer(int answer) const {
    const std::vector<Player*> playing = GetPlayersPlaying();
    int count = 0;
    for (const Player* p : playing)
        if (p->answer == answer) ++count;
    // Shielded contestants count neither above nor below the line. With ten playing, five on each
    // side and the player on 0, the results are 0.501 for answer 0 and 0.499 for answer 1, so the
    // tie goes to the player's side.
    const float share = static_cast<float>(count) / static_cast<float>(playing.size());
    return player && player->answer == answer ? share + kShareTieBreak : share - kShareTieBreak;
}

// A shielded contestant does not hold up the reveal, and an empty stage counts as answered.
bool AMap::IsAllIasAnswer() const {
    for (const Player* p : GetPlayers())
        if (p->answer == -1 && !p->isInvincible) return false;
    return true;
}

// Entering the current state again does nothing, so its timers are not scheduled twice. EnterState
// runs before the display and the player are told, so on Answering they hear of it after the new
// question is drawn, and on WillEnd after a missing answer is filled in.
void AMap::SetState(States value) {
    if (value == _state) return;
    _state = value;
    EnterState(value);
    if (MenuGame* menu = Display()) menu->MapStateUpdate(value);
    if (player) player->MapStateUpdate(value);
}

void AMap::EnterState(States value) {
    switch (value) {
        case States::Answering:
            ResetStep();
            if (CAM) CAM->Zoom();
            if (player) engine::tweens::LocalRotate(player->GetNode(), glm::vec3(0.0f), kTurnTime);
            break;
        case States::Showing:
            if (ias) ias->Answers();
            break;
        case States::WillEnd:
            // A player without an answer joins the larger group of computer contestants. Both
            // shares carry the same -0.001 here, so six of ten on answer 0 gives 0.599 against
            // 0.399 and picks 0; a tie, or nobody playing, picks 1.
            if (player && player->answer == -1) player->SetAnswerForce(GetPercentAnswer0() > GetPercentAnswer1() ? 0 : 1);
            InvokeCallback(kRevealDelay, [this] { ResolutionStep(); });
            break;
        case States::End:
            InvokeCallback(kContinueDelay, [this] { ContinuationStep(); });
            break;
        // Nothing is scheduled on entering Execution: the method of that name plays the effect and
        // sets End after its delay.
        case States::Execution:
        case States::None:
            break;
    }
}

// Changes nothing, so it can be asked twice per question: before the elimination by ResolutionStep
// and after it by ContinuationStep. The player's own answer is judged before WillFinish, so a
// wrong answer loses even when no opponent is left.
std::optional<bool> AMap::PlayerWinLose() const {
    const bool shielded = player && player->isInvincible;
    const int answer = player ? player->answer : -1;
    switch (CurrentMode()) {
        case Game::Mode::ThisOrThat: {
            const float p0 = GetPercentAnswer0();
            const float p1 = GetPercentAnswer1();
            // Written as two negated comparisons so that NaN, the share when nobody is playing,
            // also counts as undecided, as equal shares do.
            if (!(p0 < p1) && !(p0 > p1)) return std::nullopt;
            const int minority = p0 < p1 ? 0 : 1;
            if (answer == minority && !shielded) return false;
            break;
        }
        case Game::Mode::Quiz:
            if (answer != answerRightId && !shielded) return false;
            break;
        case Game::Mode::None:
            return std::nullopt;
    }
    if (WillFinish()) return true;
    return std::nullopt;
}

// Quiz goes on until no computer contestant is left. The majority game stops at one, because a
// single playing contestant holds the whole share and could not be in the minority.
bool AMap::WillFinish() const {
    const int alive = NbPlayersAlive();
    return CurrentMode() == Game::Mode::Quiz ? alive == 0 : alive < 2;
}

// Returns how many computer contestants were hit, or 0 without judging them when the player has
// lost. A shielded player lets the elimination go ahead whatever the answer.
int AMap::IAWinLose() {
    const bool shielded = player && player->isInvincible;
    const int answer = player ? player->answer : -1;
    switch (CurrentMode()) {
        case Game::Mode::ThisOrThat: {
            const float p0 = GetPercentAnswer0();
            const float p1 = GetPercentAnswer1();
            if (!(p0 < p1) && !(p0 > p1)) return 0;
            const int minority = p0 < p1 ? 0 : 1;
            return answer != minority || shielded ? IasLoseToT(minority) : 0;
        }
        case Game::Mode::Quiz:
            return answer == answerRightId || shielded ? IasLoseQuiz() : 0;
        case Game::Mode::None:
            return 0;
    }
    return 0;
}

int AMap::IasLoseToT(int answer) {
    return EliminationPass([](const Player& c, int minority) { return c.answer == minority; }, answer);
}

int AMap::IasLoseQuiz() {
    return EliminationPass([](const Player& c, int right) { return c.answer != right; }, answerRightId);
}

// The rule is a plain function pointer, so the lambdas passed in cannot capture and get the answer
// to compare with through reference. The result counts hits, not eliminations: if three are hit
// and one loses a shield instead, it returns 3 while _loosers holds two.
int AMap::EliminationPass(bool (*loses)(const Player& c, int reference), int reference) {
    int count = 0;
    std::vector<engine::Ref<Player>> losers;
    for (Player* c : GetPlayers()) {
        if (c->isInvincible || !loses(*c, reference)) continue;
        ++count;
        if (c->BreakShield()) continue;
        c->SetIsDying();
        losers.emplace_back(c);
    }
    _loosers = std::move(losers);
    if (!_loosers.empty() && player) {
        // WillFinish and UpdateRank count contestants not yet dying, so both must run after the
        // loop has marked the losers.
        if (WillFinish()) player->WinGame();
        else player->WinStep();
    }
    UpdateRank();
    return count;
}

// If the player has lost or the match is already won, End follows directly, without message or
// elimination. Otherwise the elimination is computed now and its effect waits until the message
// has been shown. Quiz reports WIN even with nobody hit, since the player got through; the
// majority game reports EQUAL.
void AMap::ResolutionStep() {
    if (PlayerWinLose().has_value()) {
        SetState(States::End);
        return;
    }
    const int nb = IAWinLose();
    if (nb == 0 && CurrentMode() == Game::Mode::ThisOrThat) PlaySound("equal");
    const std::string message = nb > 0 || CurrentMode() == Game::Mode::Quiz ? "WIN" : "EQUAL";
    MenuGame* menu = Display();
    if (!menu) {
        // Without the in-match display there is no message to wait for.
        MessageShown(nb);
        return;
    }
    // The callback may run after the map is gone, so it holds a reference to check instead of a
    // bare this.
    menu->ShowMessage(ScreenServices::Translate(message), [self = engine::Ref<AMap>(this), nb] {
        if (self) self->MessageShown(nb);
    });
}

void AMap::MessageShown(int nbLosers) { SetState(nbLosers > 0 ? States::Execution : States::End); }

std::vector<Player*> AMap::Loosers() const { return Alive(_loosers); }

// Despite its name, nbDeath selects an effect: -1 plays this map's own, 0 to 2 borrow those of
// Map0, Map1 and MapFreeze, and other values use MapAnimation's.
void AMap::Execution(int nbDeath) {
    const std::vector<Player*> losers = Loosers();
    const ResourcesManager* rm = RESOURCESMANAGER.Get();
    Game* game = GAME.Get();
    if (nbDeath == -1) {
        PlayersLose(losers);
    } else if (rm && game) {
        switch (nbDeath) {
            case 0: Map0::PlayerLoseStatic(game, losers, rm->fxDeathConfettis); break;
            case 1: Map1::PlayerLoseStatic(losers, rm->animLose); break;
            case 2: MapFreeze::PlayerLoseStatic(game, losers, rm->mat, rm->pfFx); break;
            default: MapAnimation::PlayerLoseStatic(game, losers, rm->clipLose, rm->clipIdle); break;
        }
    }
    // Scheduled even when no effect could be played, so the match moves on from Execution
    // regardless.
    InvokeCallback(kExecutionDelay, [this] { SetState(States::End); });
}

void AMap::ContinuationStep() {
    // Asked again because the elimination may have removed the last opponents, turning an
    // undecided question into a won match.
    const std::optional<bool> fate = PlayerWinLose();
    if (!fate.has_value()) {
        SetState(States::Answering);
        return;
    }
    if (*fate) {
        DisplayTrophy();
        if (GAME) GAME->SetState(Game::States::WillFinish);
        return;
    }
    PlaySound("equal");
    MenuGame* menu = Display();
    if (!menu) return;
    // In the majority game this runs only after the knocked-out message, so the display is looked
    // up again when it runs, not captured.
    const auto offerSecondChance = [self = engine::Ref<AMap>(this)] {
        MenuGame* display = self ? Display() : nullptr;
        if (!display || !display->rescue) return;
        display->rescue->Show([self](bool taken) {
            if (self) self->SecondChanceCallback(taken);
        });
    };
    // In the majority game the player cannot see why the match stopped: say it first.
    if (CurrentMode() == Game::Mode::ThisOrThat && player) menu->ShowKnockedOut(1 - player->answer, offerSecondChance);
    else offerSecondChance();
}

// Accepting leads to a new question. Computer contestants who were wrong on the lost one stay in,
// because ResolutionStep returned before judging them.
void AMap::SecondChanceCallback(bool taken) {
    if (taken) {
        SetState(States::Answering);
        return;
    }
    PlayerLose();
    DisplayTrophy();
    if (GAME) GAME->SetState(Game::States::WillFinish);
}

// The remaining computer contestants celebrate in either case. The player joins them at a trophy
// rank and otherwise gets the map's elimination effect.
void AMap::PlayerLose() {
    IasWin();
    if (!player) return;
    if (_rank < kCelebrateBelowRank) player->WinStep();
    else PlayersLose({player.Get()});
}

void AMap::IasWin() {
    for (Player* p : GetPlayers()) p->WinStep();
}

// Quiz counts the player on top of the survivors, the majority game does not: three survivors mean
// rank 4 in Quiz and 3 in ThisOrThat. Either way a won match can end at rank 1, as Quiz finishes
// with no survivor and ThisOrThat with one.
void AMap::UpdateRank() {
    _rank = CurrentMode() == Game::Mode::Quiz ? 1 : 0;
    _rank += NbPlayersAlive();
}

int AMap::GetMoneyByRank(int r) const { return MoneyByRank(r, moneyMax, rangePow); }

int AMap::MoneyByRank(int r, int moneyMax, float rangePow) {
    // Rank 1 divides by 1. With moneyMax 1000 and rangePow 1.5, rank 3 gives 1000 / 2.25 = 444.4,
    // cut to 444 and then rounded down to 400.
    const auto decay = static_cast<float>(std::pow(static_cast<double>(rangePow), static_cast<double>(r - 1)));
    float x = static_cast<float>(moneyMax) / decay;
    // The negated test also turns NaN into MIN_COINS, which keeps the cast to int below defined.
    if (!(x > static_cast<float>(MIN_COINS))) x = static_cast<float>(MIN_COINS);
    const int a = static_cast<int>(x);
    return a - a % MIN_COINS;
}

// Prizes are multiples of 50, so the loop ends once the raw value for the last rank falls below
// 100. For moneyMax 1000 and 10 desks that happens at about 1.30, since 1.29 still leaves about
// 101. With one desk the exponent is 0 and no step lowers the prize, so the cap is needed to end
// the loop; the result is then just above 2.
float AMap::ComputeRangePow(int moneyMax, int desks) {
    float value = 1.0f;
    while (MoneyByRank(desks, moneyMax, value) > MIN_COINS) {
        value += kRangePowStep;
        if (value > kRangePowMax) break;
    }
    return value;
}

// Lists prizes from the lowest rank up to rank 1. With eight desks Quiz lists ranks 8 to 1 and the
// majority game 7 to 1, matching the ranks UpdateRank can give once a contestant is out.
void AMap::InitUiRanking() {
    const int desks = static_cast<int>(GetDesks().size());
    std::vector<std::string> list;
    const int first = CurrentMode() == Game::Mode::Quiz ? 0 : 1;
    for (int i = first; i < desks; ++i) list.push_back(OvIntegerExtensions::ToDisplay(GetMoneyByRank(desks - i)));
    if (!GAME || !GAME->uIRanking) return;
    GAME->uIRanking->SetElements(list);
    GAME->uIRanking->Close();
}

void AMap::DisplayTrophy() {
    if (_rank > kTrophyRanks || !player || !player->desk) return;
    engine::Node* trophy = GetTrophy(_rank, pfTrophyMiddle);
    if (!trophy) return;
    trophy->SetPosition(player->desk->GetNode()->Position() + glm::vec3(0.0f, 4.0f, 0.5f));
    engine::Ref<engine::Node> spun(trophy);
    // Incremental loops add 180 degrees each round, and linear easing keeps the speed constant, so
    // the trophy turns without a visible restart. The setter checks its reference because the
    // tween has no end of its own.
    engine::tweens::Float(0.0f, 180.0f, 1.0f, [spun](float yaw) {
        if (spun) spun->SetLocalEulerAngles(glm::vec3(0.0f, yaw, 0.0f));
    })->SetTarget(trophy).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Incremental);
    // Set to zero before the tween is created, so the trophy grows from nothing to 8.
    trophy->SetLocalScale(glm::vec3(0.0f));
    engine::tweens::Scale(trophy, 8.0f, 2.0f)->SetEase(engine::Ease::OutElastic);
    UITrophies* trophies = Trophies();
    if (trophies) trophies->Unlock(_rank);
    if (RESOURCESMANAGER) {
        if (engine::Node* fx = engine::Template::Instantiate(RESOURCESMANAGER->fxTrophyMap, GetNode())) {
            fx->SetPosition(trophy->Position() + glm::vec3(0.0f, 0.0f, -0.4f));
            fx->SetLocalScale(glm::vec3(12.0f));
        }
    }
    if (Playframe::VibrationManager* vibration = vibrationManager()) vibration->HeavyImpact(0.03f, "");
    if (trophies) trophies->PlayInGameSound();
}

// Returns null only if the model cannot be instantiated. Without a renderer or the trophy screen
// the model keeps its own look; ranks outside 1 to 3 get the black material.
engine::Node* AMap::GetTrophy(int rank, const engine::Asset& model) {
    engine::Node* trophy = engine::Template::Instantiate(model, GetNode());
    if (!trophy) return nullptr;
    auto* renderer = trophy->GetComponentInChildren<engine::MeshRenderer>(true);
    const UITrophies* trophies = Trophies();
    if (!renderer || !trophies) return trophy;
    switch (rank) {
        case 1: OvRendererExtensions::SetColor(renderer, trophies->colorGold); break;
        case 2: OvRendererExtensions::SetColor(renderer, trophies->colorSilver); break;
        case 3: OvRendererExtensions::SetColor(renderer, trophies->colorBronze); break;
        default: renderer->SetAllMaterials(engine::Material::Load(trophies->materialBlack.path)); break;
    }
    return trophy;
}

}

/*
 * Runs the screen at the end of a match: it shows the rank, saves the coins won, pays them out as
 * flying coins and then returns to the home state. Display sets the amounts and saves the base
 * sum; Claim or NoThanks then leads to Take from its advertisement callback. Display, Claim and
 * Take save through Credit, which sets each payout against _credited so that the same coins are
 * not saved twice. AddMoney changes only what the label shows.
 */
#include "screens/MenuFinish.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/vec3.hpp>

#include "content/DataManager.h"
#include "content/ParticlesController.h"
#include "content/ResourcesManager.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/Template.h"
#include "engine/tween/NodeTweens.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "match/AMap.h"
#include "match/Game.h"
#include "screens/MenuMoney.h"
#include "screens/ScreenServices.h"
#include "screens/UITrophies.h"
#include "screens/UnlockMap.h"
#include "util/OvIntegerExtensions.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(MenuFinish)

namespace {

constexpr float kAddMoneyRise = 300.0f;
constexpr float kAddMoneyTime = 0.4f;

}

void MenuFinish::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("moneyParticle", moneyParticle);
    v.Field("unlockCharacter", unlockCharacter);
    v.Field("bNoThanks", bNoThanks);
    v.Field("bClaim", bClaim);
    v.Field("uiTrophies", uiTrophies);
    v.Field("tRank", tRank);
    v.Field("tMoney", tMoney);
    v.Field("tMoneyClaim", tMoneyClaim);
    v.Field("_canSeeAds", _canSeeAds);
    v.Field("_money", _money);
    v.Field("_moneyReward", _moneyReward);
}

// The larger of triple pay and pay plus a tenth of the map's maximum, which favours low pay. With
// moneyMax 1000, a pay of 100 gives max(300, 200) = 300 and a pay of 10 gives max(30, 110) = 110.
int MenuFinish::MoneyReward(int money, int moneyMax) { return std::max(3 * money, money + moneyMax / 10); }

MenuFinish::CoinSplit MenuFinish::SplitCoins(float money, int moneyMax) {
    CoinSplit coins;
    if (moneyMax <= 0) {
        // No scale to spread the payout on: it flies as one coin rather than not at all.
        coins.count = money > 0.0f ? 1 : 0;
    } else {
        const float share = money / static_cast<float>(moneyMax);
        // Rounding up gives even a small positive payout one coin; a payout of 0 gives none and
        // leaves value at 0.
        coins.count = static_cast<int>(std::ceil(share * static_cast<float>(ParticlesController::MAX_PARTICLES)));
    }
    // Also rounded up, so the coins together may carry a little more than the payout: 100 over 3
    // coins is 34 each, 102 in all.
    if (coins.count > 0) coins.value = static_cast<int>(std::ceil(money / static_cast<float>(coins.count)));
    return coins;
}

// The last map has nothing after it to unlock, and maps below the unlocked one no longer count.
// With 5 maps and unlocked at 2, playing map 2 feeds the gauge and map 1 does not; with unlocked
// at 4 nothing does.
bool MenuFinish::FeedsUnlock(int unlocked, int mapCount, int played) {
    return unlocked < mapCount - 1 && played >= unlocked;
}

float MenuFinish::UnlockFill(int maxPlayers, int rank, bool quiz) {
    // The divisor sets which rank earns nothing. With 10 desks a quiz divides by 9, so rank 1
    // gives 9/9 = 1 and rank 10 gives 0; other modes divide by 8, so rank 9 already gives 0.
    const int c = quiz ? maxPlayers - 1 : maxPlayers - 2;
    if (c <= 0) return 0.0f;
    return static_cast<float>(c - rank + 1) / static_cast<float>(c) * UNLOCK_MAX_PERCENT;
}

void MenuFinish::Awake() {
    OvBehaviour::Awake();
    // The particle here is only a template; CreateCoins clones it and activates the clones.
    if (moneyParticle) moneyParticle->GetNode()->SetActive(false);
    bClaim->AddListener([this] { Claim(); });
    bNoThanks->AddListener([this] { NoThanks(); });
}

void MenuFinish::OnEnable() {
    engine::Input::SetKeyHandler(engine::Key::Main, this, [this] {
        if (bClaim->interactable) bClaim->Press();
        else bNoThanks->Press();
    });
    engine::Input::SetKeyHandler(engine::Key::Back, this, [this] { bNoThanks->Press(); });
}

void MenuFinish::Display() {
    AMap* map = game()->map.Get();
    bNoThanks->interactable = true;
    const int rank = map ? map->GetRank() : 0;
    tRank->SetText(ScreenServices::Translate("TOP") + " " + OvIntegerExtensions::ToDisplay(rank));
    _money = map ? map->GetMoneyByRank(rank) : 0;
    _canSeeAds = true;
    _moneyReward = MoneyReward(_money, map ? map->moneyMax : 0);
    tMoney->SetText("+" + OvIntegerExtensions::ToDisplay(_money));
    tMoneyClaim->SetText("+" + OvIntegerExtensions::ToDisplay(_moneyReward));
    // Reset before Credit, or the sum saved for the previous match would be subtracted from this
    // one.
    _credited = 0;
    Credit(static_cast<float>(_money));
    GetNode()->SetActive(true);
    ComputeFill();
}

void MenuFinish::Hide() { GetNode()->SetActive(false); }

void MenuFinish::Update() { bClaim->interactable = _canSeeAds && ScreenServices::IsRewardedReady(); }

void MenuFinish::Claim() {
    engine::Ref<MenuFinish> self(this);
    ScreenServices::ShowRewarded([self](bool done) {
        if (!done || !self) return;
        engine::tweens::Kill(self->bClaim->GetNode(), false);
        self->_canSeeAds = false;
        self->bNoThanks->interactable = false;
        self->Credit(static_cast<float>(self->_moneyReward));
        // The reward is read when the delay ends and passed by value, so Take is free to zero the
        // field.
        self->InvokeCallback(CLAIM_DELAY, [self] {
            if (self) self->Take(static_cast<float>(self->_moneyReward));
        });
    });
}

void MenuFinish::NoThanks() {
    bClaim->interactable = false;
    bNoThanks->interactable = false;
    engine::Ref<MenuFinish> self(this);
    ScreenServices::ShowInterstitial([self] {
        if (self) self->Take(static_cast<float>(self->_money));
    });
}

void MenuFinish::Take(float money) {
    _money = 0;
    _moneyReward = 0;
    _canSeeAds = false;
    AMap* map = game()->map.Get();
    // Display or Claim has normally saved this amount already, and the same inputs give the same
    // split, so nothing more is owed here.
    Credit(money);
    CreateCoins(SplitCoins(money, map ? map->moneyMax : 0));
    engine::Ref<MenuFinish> self(this);
    InvokeCallback(ParticlesController::EXPLOSION_MAX_TIME + 1.0f, [self] {
        if (self) self->game()->SetState(Game::States::Home);
    });
}

void MenuFinish::CreateCoins(const CoinSplit& coins) {
    if (!moneyParticle) return;
    for (int i = 0; i < coins.count; ++i) {
        engine::Node* copy = engine::Template::Clone(moneyParticle->GetNode(), GetNode());
        copy->GetComponent<ParticlesController>()->value = coins.value;
        copy->SetActive(true);
    }
}

void MenuFinish::Credit(float money) {
    const AMap* map = game()->map.Get();
    const CoinSplit coins = SplitCoins(money, map ? map->moneyMax : 0);
    // Counts what the coins carry, rounding included, so the saved sum equals the sum shown
    // flying. After a base payout of 102, a claim whose coins carry 300 saves only the remaining
    // 198.
    const int owed = coins.count * coins.value - _credited;
    if (owed <= 0 || !dataManager()) return;
    dataManager()->AddCoins(owed);
    if (game()->menuMoney) game()->menuMoney->HoldBack(owed);
    _credited += owed;
}

void MenuFinish::ComputeFill() {
    AMap* map = game()->map.Get();
    if (!map || !unlockCharacter || !resourcesManager()) return;
    const int unlocked = dataManager()->GetNumMap();
    const int count = static_cast<int>(resourcesManager()->maps.size());
    if (!FeedsUnlock(unlocked, count, game()->numMap)) return;
    unlockCharacter->AddFill(UnlockFill(map->MaxPlayers(), map->GetRank(), game()->mode == Game::Mode::Quiz));
}

void MenuFinish::AddMoney(int value) {
    // The first call after Take finds _money at 0 and only sets the label; later calls also send
    // up a fading copy with their own value.
    if (_money > 0) {
        engine::Node* original = tMoney->GetNode();
        engine::Node* copy = engine::Template::Clone(original, original->Parent());
        copy->GetComponent<engine::Text>()->SetText("+" + OvIntegerExtensions::ToDisplay(value));
        const glm::vec3 up = copy->Rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
        engine::SequencePtr rise = engine::tweens::NewSequence();
        rise->Append(engine::tweens::Move(copy, copy->Position() + up * kAddMoneyRise, kAddMoneyTime));
        rise->Join(engine::tweens::Fade(copy->GetComponent<engine::Text>(), 0.0f, kAddMoneyTime));
        engine::Ref<engine::Node> label(copy);
        rise->OnComplete([label] {
            if (label) label->GetScene()->Destroy(label.Get());
        });
    }
    _money += value;
    tMoney->SetText(OvIntegerExtensions::ToDisplay(_money));
}

}

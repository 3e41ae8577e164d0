/*
 * Audits the save data around each match of an automated run. A snapshot of the stored values is
 * taken before a match, the reward coins on the finish screen are followed frame by frame, and a
 * second snapshot is then compared with the first, giving one line of text per broken rule. Begin
 * opens a coin ledger that runs through all matches; after it each match needs StartMatch, Frame
 * after every frame, then EndMatch.
 */
#include "app/Soak.h"

#include <algorithm>
#include <set>

#include "content/DataManager.h"
#include "content/ParticlesController.h"
#include "content/ResourcesManager.h"
#include "engine/scene/Node.h"
#include "framework/ADataManager.h"
#include "match/AMap.h"
#include "match/Game.h"
#include "screens/MenuFinish.h"
#include "screens/MenuGame.h"
#include "screens/UIBonuses.h"
#include "screens/UIBonusesDataManager.h"
#include "screens/UIKeysDataManager.h"
#include "screens/UITrophiesDataManager.h"

using namespace Orvanta;
using Orvanta::Playframe::ADataManager;

namespace {

const char* ModeName(int mode) { return mode == static_cast<int>(Game::Mode::Quiz) ? "Quiz" : "ThisOrThat"; }

// Every power-up kind the bar offers, and those a gift chest can grant.
std::set<std::string> BonusKeys() {
    // These three are checked even when the game menu is not there to list its own; the set drops
    // duplicates.
    std::set<std::string> keys = {"next", "half", "reload"};
    const Game* game = OvBehaviour::GAME.Get();
    if (game && game->menuGame && game->menuGame->bonuses)
        for (const auto& resource : game->menuGame->bonuses->bonuses)
            if (resource) keys.insert(resource->key);
    return keys;
}

// Zero without a resources manager, in which case Read stores no trophies and there are none to
// compare.
int MapCount() {
    const ResourcesManager* resources = OvBehaviour::RESOURCESMANAGER.Get();
    return resources ? static_cast<int>(resources->maps.size()) : 0;
}

}

// The raw stored values: the game's own getters could hide a bad value behind a clamp.
Soak::Snapshot Soak::Read() {
    Snapshot s;
    s.level = ADataManager::GetInt(DataManager::LEVEL, DataManager::DEFAULT_LEVEL);
    s.coins = ADataManager::GetInt(DataManager::COINS, 0);
    s.keys = ADataManager::GetInt(UIKeysDataManager::KEYS, 0);
    for (const std::string& key : BonusKeys()) s.bonuses[key] = ADataManager::GetInt(UIBonusesDataManager::BONUS + key, 0);
    // The push order fixes the index as map * 2 + slot, so map 3, slot 1 lands at 7. CheckTrophies
    // depends on it to turn an index back into a map and a mode.
    for (int map = 0; map < MapCount(); ++map)
        for (int slot = 0; slot < 2; ++slot)
            s.trophies.push_back(ADataManager::GetInt(UITrophiesDataManager::Key(map, slot), 0));
    return s;
}

// The ledger takes the stored balance only here. Later it grows only by landed coins, so a credit
// or loss from elsewhere shows at the end of a match.
void Soak::Begin() {
    before_ = Read();
    ledger_ = before_.coins;
}

// A fresh snapshot keeps level and trophy changes made between matches out of the comparison; the
// ledger is deliberately not reset with it.
void Soak::StartMatch() {
    before_ = Read();
    landed_ = 0;
    offersRead_ = false;
}

void Soak::Frame() {
    const Game* game = OvBehaviour::GAME.Get();
    if (game && game->state() == Game::States::Finish && !offersRead_) ReadOffers();
    FollowCoins();
}

// Frame has already checked the game pointer. While the menu or map is absent the flag stays
// false, so the next frame tries again.
void Soak::ReadOffers() {
    const Game* game = OvBehaviour::GAME.Get();
    if (!game->menuFinish || !game->map) return;
    offersRead_ = true;
    offerBase_ = game->menuFinish->_money;
    offerReward_ = game->menuFinish->_moneyReward;
    moneyMax_ = game->map->moneyMax;
}

// A coin that is gone has landed; a coin seen for the first time is on its way.
void Soak::FollowCoins() {
    // The value was stored on first sight because a vanished coin can no longer be asked. Counting
    // comes before the erase, and before the early return below, so landings still count once the
    // finish screen is hidden.
    for (const Coin& c : flying_)
        if (!c.coin) landed_ += c.value;
    std::erase_if(flying_, [](const Coin& c) { return !c.coin; });

    const Game* game = OvBehaviour::GAME.Get();
    const MenuFinish* finish = game ? game->menuFinish.Get() : nullptr;
    if (!finish || !finish->GetNode()->ActiveInHierarchy()) return;
    for (ParticlesController* coin : finish->GetNode()->GetComponentsInChildren<ParticlesController>(true)) {
        if (finish->moneyParticle == coin) continue;
        const bool known = std::any_of(flying_.begin(), flying_.end(), [coin](const Coin& c) { return c.coin == coin; });
        if (!known) flying_.push_back({coin, coin->value});
    }
}

// Compares what the coins really add up to, not the amount offered: a split into 10 coins of 12
// gives 120 whatever the amount was.
int Soak::CoinsFor(int amount) const {
    const MenuFinish::CoinSplit split = MenuFinish::SplitCoins(static_cast<float>(amount), moneyMax_);
    return split.count * split.value;
}

std::vector<std::string> Soak::EndMatch(const Match& match) {
    // Catches coins that landed after the last Frame call, before the ledger is updated.
    FollowCoins();
    const Snapshot after = Read();
    std::vector<std::string> out;
    if (after.keys < 0 || after.keys > UIKeysDataManager::MAX_KEY)
        out.push_back("keys " + std::to_string(after.keys) + " outside 0.." + std::to_string(UIKeysDataManager::MAX_KEY));
    for (const auto& [key, count] : after.bonuses)
        if (count < 0) out.push_back("power-up \"" + key + "\" count " + std::to_string(count));
    CheckTrophies(after, match, out);
    // Must precede CheckCoins, which compares the stored balance with the ledger.
    ledger_ += landed_;
    CheckCoins(after, out);
    if (after.level != before_.level + 1)
        out.push_back("level " + std::to_string(before_.level) + " became " + std::to_string(after.level) +
                      " after a finished match");
    ++checked_;
    violations_ += static_cast<int>(out.size());
    before_ = after;
    return out;
}

void Soak::CheckTrophies(const Snapshot& after, const Match& match, std::vector<std::string>& out) const {
    // Same index as in the snapshot, with modes counted from 1: map 2, mode 1 gives 4. The default
    // Match gives -3, which the range test below rejects.
    const int played = match.map * 2 + match.mode - 1;
    for (size_t i = 0; i < after.trophies.size() && i < before_.trophies.size(); ++i) {
        const int was = before_.trophies[i], now = after.trophies[i];
        if (now == was) continue;
        const std::string where = "trophy of map " + std::to_string(i / 2) + " " + ModeName(static_cast<int>(i % 2) + 1);
        // 0 means no trophy and 1 is the best, so 0 to 3 and 3 to 2 pass, while 2 to 3 or 2 to 0
        // is reported.
        const bool improved = now >= 1 && now <= 3 && (was == 0 || now < was);
        if (!improved) out.push_back(where + " went from " + std::to_string(was) + " to " + std::to_string(now));
        else if (static_cast<int>(i) != played) out.push_back(where + " changed in a match on another map or mode");
    }
    if (match.rank < 1 || match.rank > 3 || played < 0 || played >= static_cast<int>(after.trophies.size())) return;
    const int stored = after.trophies[static_cast<size_t>(played)];
    // An earlier, better trophy may stay: after a rank-2 finish 1 or 2 is accepted, 0 or 3 is not.
    if (stored < 1 || stored > match.rank)
        out.push_back("a rank-" + std::to_string(match.rank) + " finish left the trophy of map " +
                      std::to_string(match.map) + " " + ModeName(match.mode) + " at " + std::to_string(stored));
}

void Soak::CheckCoins(const Snapshot& after, std::vector<std::string>& out) const {
    // Without this match's offers the stored amounts belong to an earlier one, so the payout is
    // not compared. Otherwise the landed sum must match one of the two offers exactly.
    if (!offersRead_) {
        out.push_back("the finish screen was never seen");
    } else if (landed_ != CoinsFor(offerBase_) && landed_ != CoinsFor(offerReward_)) {
        out.push_back(std::to_string(landed_) + " coins landed for a payout of " + std::to_string(offerBase_) +
                      " (credited as " + std::to_string(CoinsFor(offerBase_)) + ") or " + std::to_string(offerReward_) +
                      " (credited as " + std::to_string(CoinsFor(offerReward_)) + ")");
    }
    if (!flying_.empty())
        out.push_back(std::to_string(flying_.size()) + " coins were still flying when the game returned home");
    if (after.coins != ledger_)
        out.push_back("coin balance " + std::to_string(after.coins) + " but the landed coins add up to " +
                      std::to_string(ledger_));
}

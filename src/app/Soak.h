#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"

namespace Orvanta {
class ParticlesController;
}

// Checks of the save data around every match of a long autoplay run: keys within 0..3, no
// negative power-up count, trophies that only improve, a coin balance equal to the sum of the
// coins that landed, and one level more per finished match.
class Soak {
public:
    struct Match {
        int map = -1;
        int mode = 0;  // Game::Mode
        int rank = 0;
    };

    // Call once the game scene is loaded, before the first match.
    void Begin();
    void StartMatch();
    // Follows the reward coins from the finish screen to the wallet; call after every frame.
    void Frame();
    // What the finished match broke, one readable line per broken invariant.
    std::vector<std::string> EndMatch(const Match& match);

    int Checked() const { return checked_; }
    int Violations() const { return violations_; }

private:
    struct Snapshot {
        int level = 0;
        int coins = 0;
        int keys = 0;
        std::map<std::string, int> bonuses;
        std::vector<int> trophies;  // map * 2 + mode slot
    };

    struct Coin {
        engine::Ref<Orvanta::ParticlesController> coin;
        int value = 0;
    };

    static Snapshot Read();
    void ReadOffers();
    void FollowCoins();
    int CoinsFor(int amount) const;
    void CheckTrophies(const Snapshot& after, const Match& match, std::vector<std::string>& out) const;
    void CheckCoins(const Snapshot& after, std::vector<std::string>& out) const;

    Snapshot before_;
    int ledger_ = 0;  // the balance the landed coins account for
    std::vector<Coin> flying_;
    int landed_ = 0;
    bool offersRead_ = false;
    int offerBase_ = 0, offerReward_ = 0, moneyMax_ = 0;
    int checked_ = 0;
    int violations_ = 0;
};

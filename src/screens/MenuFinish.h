#pragma once
#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"

namespace engine {
class Button;
class Text;
}

namespace Orvanta {

class ParticlesController;
class UITrophies;
class UnlockMap;

// The end of a match: the rank, the coins it pays, a larger amount for a rewarded advertisement,
// the coin payout and the map-unlock gauge. The coins are saved as soon as they are won (the base
// amount when the screen shows, the rest when the claim is granted); the flying coins show them.
class MenuFinish : public OvBehaviour {
    ENGINE_COMPONENT(MenuFinish)
public:
    static constexpr float UNLOCK_MAX_PERCENT = 1.0f;
    static constexpr float CLAIM_DELAY = 0.5f;

    struct CoinSplit {
        int count = 0;
        int value = 0;
    };

    engine::Ref<ParticlesController> moneyParticle;
    engine::Ref<UnlockMap> unlockCharacter;
    engine::Ref<engine::Button> bNoThanks;
    engine::Ref<engine::Button> bClaim;
    engine::Ref<UITrophies> uiTrophies;
    engine::Ref<engine::Text> tRank;
    engine::Ref<engine::Text> tMoney;
    engine::Ref<engine::Text> tMoneyClaim;
    bool _canSeeAds = false;
    int _money = 0;
    int _moneyReward = 0;

    void Display();
    void Hide();
    void ComputeFill();
    void Take(float money);
    void AddMoney(int value);

    // The amount offered for watching an advertisement.
    static int MoneyReward(int money, int moneyMax);
    // How many coins fly for a payout and what each carries (single precision, as the payout is).
    static CoinSplit SplitCoins(float money, int moneyMax);
    // Whether a finish on the played map feeds the unlock gauge.
    static bool FeedsUnlock(int unlocked, int mapCount, int played);
    // The unlock fill a rank earns on a map with that many desks.
    static float UnlockFill(int maxPlayers, int rank, bool quiz);

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Claim();
    void NoThanks();
    void CreateCoins(const CoinSplit& coins);
    // Saves what a payout of `money` credits, less what this screen has saved already.
    void Credit(float money);

    int _credited = 0;
};

}

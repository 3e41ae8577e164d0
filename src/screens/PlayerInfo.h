/*
 * Declares a shop character, with its price and number loaded from content and its state asked
 * from the saved data.
 */
#pragma once
#include <string>

#include "engine/scene/Ref.h"
#include "engine/serial/Asset.h"
#include "match/OvBehaviour.h"

namespace Orvanta {

class AnimatorManager;

// One character in the shop: price, ownership, buying, choosing and its shop animations.
class PlayerInfo : public OvBehaviour {
    ENGINE_COMPONENT(PlayerInfo)
public:
    // These hashes are computed in the .cpp during static initialisation, so other static
    // initialisers should not rely on them.
    static const int A_SELECTED;
    static const int A_HIT;
    static const int A_FOCUSED;
    static inline const std::string SOUND_BUY = "player-buy";
    static inline const std::string SOUND_SELECT = "player-select";
    static constexpr float SELECT_SOUND_DELAY = 0.25f;
    static constexpr float UNLOCK_FX_TIME = 1.4f;

    std::string skinName;
    int price = 100;
    // The character's number in the saved data. Ownership and selection are both looked up by it,
    // so characters sharing a number would share both.
    int index = 0;
    engine::Ref<AnimatorManager> animatorManager;

    bool CanBuy() const;
    bool IsOwned() const;
    bool IsSelected() const;
    void Buy();
    void Selected();
    void Focused();
    void Hit() {}
    void InitInventory(const engine::Asset& controller);

    void Visit(engine::FieldVisitor& v) override;
};

}

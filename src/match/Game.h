#pragma once
#include <string>

#include "engine/scene/Ref.h"
#include "match/OvBehaviour.h"

namespace engine {
class Node;
}

namespace Orvanta {

class AMap;
class GiftElement;
class MenuFinish;
class MenuGame;
class MenuHome;
class MenuMoney;
class UIKeys;
class UIRanking;

// The game controller: the screen-level states, the question mode of the match, the one map
// instance, and the trash node that collects short-lived effects.
class Game : public OvBehaviour {
    ENGINE_COMPONENT(Game)
public:
    enum class Mode { None = 0, ThisOrThat = 1, Quiz = 2 };
    enum class States { None = 0, Home = 1, Playing = 2, WillFinish = 3, Inventory = 4, Finish = 5 };

    static constexpr int TARGET_FRAME_RATE = 30;
    // The music loops: a calm one between matches, a livelier one during a match.
    static inline const std::string MUSIC_HOME = "Music0";
    static inline const std::string MUSIC_MATCH = "Music1";

    Mode mode = Mode::None;
    engine::Ref<MenuHome> menuHome;
    engine::Ref<MenuGame> menuGame;
    engine::Ref<MenuFinish> menuFinish;
    engine::Ref<MenuMoney> menuMoney;
    engine::Ref<UIRanking> uIRanking;
    engine::Ref<engine::Node> trash;
    engine::Ref<UIKeys> uiKeys;
    engine::Ref<AMap> map;
    int numMap = 0;

    States state() const { return _state; }
    // Runs the entry actions of the new state, then tells the map; the current state does nothing.
    void SetState(States value);

    void HideAllMenu();
    void Reset();
    void ClearTrash();
    // Replaces the map by a fresh instance of the catalogue's map numMap.
    void InitMap();
    void OnGiftBuy(GiftElement* gift);

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

private:
    void EnterHome();
    void EnterPlaying();
    void EnterWillFinish();
    void EnterInventory();
    void EnterFinish();
    void AddClickSounds(engine::Node* below);
    void SetNodeActive(engine::Component* component, bool active);

    States _state = States::None;
};

}

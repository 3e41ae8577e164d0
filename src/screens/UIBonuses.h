#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/serial/Asset.h"
#include "match/OvBehaviour.h"

namespace engine {
class Image;
class Node;
}

namespace Orvanta {

class UIBonusesBonus;
class UIBonusesDataManager;

// The bar of power-up buttons shown while the player answers.
class UIBonuses : public OvBehaviour {
    ENGINE_COMPONENT(UIBonuses)
public:
    // One power-up kind, placed in content as a component on its own node.
    class BonusResource : public engine::Component {
        ENGINE_COMPONENT(BonusResource)
    public:
        std::string key;
        int def = 1;
        engine::Asset imageBt;
        engine::Asset image;
        std::string name;

        void Visit(engine::FieldVisitor& v) override;
    };

    static inline const std::string SOUND_BONUS = "uibonuses-bonus";
    static constexpr int ADS_REWARD = 2;
    static constexpr int KEYED_PLACES = 3;

    int adsNumberRewards = 2;
    std::vector<engine::Ref<BonusResource>> bonuses;
    engine::Ref<UIBonusesDataManager> bonusesDataManager;
    engine::Ref<engine::Node> content;
    engine::Ref<UIBonusesBonus> pfBonus;
    engine::Ref<engine::Image> iTake;
    std::function<void(UIBonusesBonus*)> action;

    std::vector<UIBonusesBonus*> GetBonuses() const;
    void Clear();
    void EditorGenerate();
    void EditorClear();
    void SetInteractable(bool interactable);
    // Pops the power-up's picture in, then spends one unit and applies it. From the press until
    // then, no answer and no power-up can be pressed.
    void ActivateBonus(UIBonusesBonus* bonus);
    void AddBonus(const std::string& key, int number);
    // Presses the power-up button at this place on the bar, as a tap would. The first
    // KEYED_PLACES places have a key each (Action1, Action2, Action3).
    void PressKey(int place) const;

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;

private:
    static void ShowKey(engine::Node* bonus, int place);
    void Pressed(const engine::Ref<BonusResource>& resource, const engine::Ref<UIBonusesBonus>& bonus);
    void Taken(const engine::Ref<UIBonusesBonus>& bonus);
    void LockQuestion();
    void UnlockQuestion();
    void HideTake();

    bool _taking = false;
};

using BonusResource = UIBonuses::BonusResource;

}

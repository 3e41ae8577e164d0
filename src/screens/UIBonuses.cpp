/*
 * Runs the power-up bar, from building its buttons to spending a unit. EditorGenerate clones the
 * template once per power-up kind and wires each button to Pressed. A press with units in stock
 * goes through ActivateBonus, which locks input and pops a picture in, and then Taken, which
 * spends the unit and calls action. A press with none left can offer a rewarded advertisement
 * instead. The counts live in UIBonusesDataManager, so buttons must be refreshed after each
 * change.
 */
#include "screens/UIBonuses.h"

#include <glm/vec3.hpp>

#include "engine/scene/Scene.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/Template.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyHint.h"
#include "engine/ui/UiTweens.h"
#include "match/Game.h"
#include "screens/MenuGame.h"
#include "screens/ScreenServices.h"
#include "screens/UIBonusesBonus.h"
#include "screens/UIBonusesDataManager.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(UIBonuses)
ENGINE_REGISTER_COMPONENT(BonusResource)

namespace {

constexpr float kPopIn = 0.5f;
constexpr float kFadeOut = 0.3f;

}

void UIBonuses::BonusResource::Visit(engine::FieldVisitor& v) {
    v.Field("key", key);
    v.Field("def", def);
    v.Field("imageBt", imageBt);
    v.Field("image", image);
    v.Field("name", name);
}

void UIBonuses::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("adsNumberRewards", adsNumberRewards);
    v.Field("bonuses", bonuses);
    v.Field("bonusesDataManager", bonusesDataManager);
    v.Field("content", content);
    v.Field("pfBonus", pfBonus);
    v.Field("iTake", iTake);
}

void UIBonuses::Awake() {
    OvBehaviour::Awake();
    if (pfBonus) pfBonus->GetNode()->SetActive(false);
    EditorGenerate();
    if (iTake) iTake->GetNode()->SetActive(false);
}

// Inactive children are searched too and then filtered by their own flag, which leaves out a
// switched-off template.
std::vector<UIBonusesBonus*> UIBonuses::GetBonuses() const {
    // Active by their own flag: the bar itself may be hidden while its buttons are switched.
    std::vector<UIBonusesBonus*> active;
    if (!content) return active;
    for (UIBonusesBonus* bonus : content->GetComponentsInChildren<UIBonusesBonus>(true))
        if (bonus->GetNode()->ActiveSelf()) active.push_back(bonus);
    return active;
}

void UIBonuses::Clear() {
    for (UIBonusesBonus* bonus : GetBonuses()) GetNode()->GetScene()->DestroyImmediate(bonus->GetNode());
}

void UIBonuses::EditorGenerate() {
    if (!pfBonus || !content) return;
    // Clear destroys active buttons only, so switching the template off first spares it even when
    // it sits under content.
    pfBonus->GetNode()->SetActive(false);
    Clear();
    int place = 0;
    for (const engine::Ref<BonusResource>& resource : bonuses) {
        if (!resource) continue;
        engine::Node* copy = engine::Template::Clone(pfBonus->GetNode(), content.Get());
        auto* bonus = copy->GetComponent<UIBonusesBonus>();
        // Set while the copy is still inactive, so that OnEnable already finds its power-up.
        bonus->resource = resource;
        // Empty entries were skipped above without using a number, so key hints follow the buttons
        // really shown.
        ShowKey(copy, place++);
        copy->SetActive(true);
        engine::Ref<UIBonusesBonus> button(bonus);
        if (bonus->bt) bonus->bt->AddListener([this, resource, button] { Pressed(resource, button); });
    }
}

void UIBonuses::ShowKey(engine::Node* bonus, int place) {
    auto* hint = bonus->GetComponentInChildren<engine::KeyHint>(true);
    if (!hint) return;
    // Places count from 0 and key names from 1: place 0 gets Action1, place 2 gets Action3, and
    // place 3 loses its hint.
    if (place < KEYED_PLACES) hint->key = "Action" + std::to_string(place + 1);
    else hint->GetNode()->SetActive(false);
}

// Place counts from 0 among the active buttons. A place past the end does nothing.
void UIBonuses::PressKey(int place) const {
    const std::vector<UIBonusesBonus*> shown = GetBonuses();
    if (place < static_cast<int>(shown.size()) && shown[place]->bt) shown[place]->bt->Press();
}

void UIBonuses::EditorClear() {
    if (pfBonus) pfBonus->GetNode()->SetActive(true);
    Clear();
}

void UIBonuses::SetInteractable(bool interactable) {
    for (UIBonusesBonus* bonus : GetBonuses())
        if (bonus->bt) bonus->bt->interactable = interactable;
}

// Every button is refreshed, since the key alone does not say which one shows this count.
void UIBonuses::AddBonus(const std::string& key, int number) {
    UIBonusesDataManager::AddBonus(key, number);
    for (UIBonusesBonus* bonus : GetBonuses()) bonus->UpdateIHM();
}

// Units in stock are used if an action is set. With units but no action the press does nothing,
// and an advertisement is offered only when the stock is empty.
void UIBonuses::Pressed(const engine::Ref<BonusResource>& resource, const engine::Ref<UIBonusesBonus>& bonus) {
    if (!resource || !bonus) return;
    const int count = UIBonusesDataManager::GetBonus(resource->key);
    if (action && count > 0) {
        ActivateBonus(bonus.Get());
        return;
    }
    if (count > 0 || adsNumberRewards <= 0) return;
    engine::Ref<UIBonuses> self(this);
    ScreenServices::ShowRewarded([self, bonus](bool done) {
        // The player may leave while the advertisement runs, so both references are tested again.
        // The reward is ADS_REWARD units, taking a stock of 0 to 2; adsNumberRewards only switches
        // the offer on or off here.
        if (done && self && bonus && bonus->resource) self->AddBonus(bonus->resource->key, ADS_REWARD);
    });
}

void UIBonuses::ActivateBonus(UIBonusesBonus* bonus) {
    // One power-up at a time: the flag holds from here until Taken, so a second call cannot spend
    // another unit.
    if (_taking || !bonus || !bonus->resource || !iTake) return;
    _taking = true;
    LockQuestion();
    engine::Node* take = iTake->GetNode();
    take->SetActive(true);
    iTake->sprite = bonus->resource->image;
    // Scale and alpha are reset because the previous use left the picture full size and faded out.
    take->SetLocalScale(glm::vec3(0.0f));
    iTake->SetAlpha(1.0f);
    engine::Ref<UIBonuses> self(this);
    engine::Ref<UIBonusesBonus> taken(bonus);
    engine::tweens::Scale(take, glm::vec3(1.0f), kPopIn)
        ->SetEase(engine::Ease::OutBack)
        .OnComplete([self, taken] {
            if (self) self->Taken(taken);
        });
}

void UIBonuses::Taken(const engine::Ref<UIBonusesBonus>& bonus) {
    // Cleared before any early return, or the bar would refuse every later power-up.
    _taking = false;
    // The bar shows only while the question is open: a power-up whose question has gone meanwhile
    // is neither spent nor used.
    if (!GetNode()->ActiveInHierarchy() || !bonus || !bonus->resource) {
        HideTake();
        return;
    }
    // Input is reopened before the action runs, so anything the action changes on the question is
    // not overwritten by the unlock.
    UnlockQuestion();
    UIBonusesDataManager::ConsumeBonus(bonus->resource->key);
    bonus->UpdateIHM();
    if (action) action(bonus.Get());
    ScreenServices::PlaySound(SOUND_BONUS);
    HideTake();
}

// With a game menu the lock goes through the question it shows; without one only this bar's
// buttons are switched off.
void UIBonuses::LockQuestion() {
    if (MenuGame* display = game() ? game()->menuGame.Get() : nullptr) display->EnableQuestion(false);
    else SetInteractable(false);
}

void UIBonuses::UnlockQuestion() {
    if (MenuGame* display = game() ? game()->menuGame.Get() : nullptr) display->OpenQuestion();
    else SetInteractable(true);
}

void UIBonuses::HideTake() {
    if (!iTake) return;
    engine::Ref<engine::Image> take = iTake;
    // The node is switched off only after the fade, which would otherwise be cut short.
    engine::tweens::Fade(iTake.Get(), 0.0f, kFadeOut)->OnComplete([take] {
        if (take) take->GetNode()->SetActive(false);
    });
}

}

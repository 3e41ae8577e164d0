/*
 * Handles map browsing and match starting on the home screen. The shown map is the game's numMap,
 * which NextMap and PrevMap step and which Update compares with the unlocked map number to decide
 * what can be pressed; maps beyond it can be viewed but not played. Both mode buttons go through
 * StartMatch, which waits for the map, checks for questions and shows an interstitial before it
 * changes the game state. While newMap is set, Display makes the next button pulse.
 */
#include "screens/MenuHome.h"

#include <glm/vec3.hpp>

#include "content/DataManager.h"
#include "content/ResourcesManager.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "match/AMap.h"
#include "match/Game.h"
#include "screens/ScreenServices.h"
#include "util/OvIntegerExtensions.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(MenuHome)

namespace {

void PressButton(const engine::Ref<engine::Button>& button) {
    if (button) button->Press();
}

bool HasQuestions(const OvBehaviour& screen, Game::Mode mode) {
    return screen.resourcesManager() && screen.resourcesManager()->HasQuestions(mode);
}

// A match starts only on a map that has had its first run: a press in the frame that brought the
// game home would otherwise see that first run reset the match it had just started.
bool MapReady(const OvBehaviour& screen) {
    const Game* controller = screen.game().Get();
    const AMap* map = controller ? controller->map.Get() : nullptr;
    // Having no map counts as ready, since StartMatch would otherwise keep putting itself off.
    return !map || map->HasStarted();
}

bool CanStart(const OvBehaviour& screen, Game::Mode mode) { return HasQuestions(screen, mode); }

// Starts a match once an interstitial has closed; a mode whose question bank is empty never starts.
void StartMatch(MenuHome* home, Game::Mode mode) {
    if (!MapReady(*home)) {
        engine::Ref<MenuHome> self(home);
        // Tries again through a callback with no delay, and repeats this until the map has
        // started.
        home->InvokeCallback(0.0f, [self, mode] {
            if (self) StartMatch(self.Get(), mode);
        });
        return;
    }
    if (!HasQuestions(*home, mode)) {
        engine::Log::Error("[MENUHOME] no question for mode " + std::to_string(static_cast<int>(mode)) +
                           ", the match is not started");
        return;
    }
    engine::Ref<MenuHome> self(home);
    ScreenServices::ShowInterstitial([self, mode] {
        // Tested again because the screen or its questions may have gone while the advertisement
        // was up.
        if (!self || !CanStart(*self, mode)) return;
        Game* controller = self->game().Get();
        // Set before the state change, so that whatever reacts to Playing reads the new mode.
        controller->mode = mode;
        controller->SetState(Game::States::Playing);
    });
}

}

void MenuHome::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("bSetting", bSetting);
    v.Field("bThisOrThat", bThisOrThat);
    v.Field("bQuiz", bQuiz);
    v.Field("bInventory", bInventory);
    v.Field("bNext", bNext);
    v.Field("bPrevious", bPrevious);
    v.Field("iLock", iLock);
    v.Field("tMoney", tMoney);
    v.Field("newMap", newMap);
}

void MenuHome::OnEnable() {
    engine::Input::SetKeyHandler(engine::Key::Main, this, [this] { PressButton(bThisOrThat); });
    engine::Input::SetKeyHandler(engine::Key::Answer1, this, [this] { PressButton(bPrevious); });
    engine::Input::SetKeyHandler(engine::Key::Answer2, this, [this] { PressButton(bNext); });
    engine::Input::SetKeyHandler(engine::Key::Action1, this, [this] { PressButton(bQuiz); });
    engine::Input::SetKeyHandler(engine::Key::Action2, this, [this] { PressButton(bInventory); });
    engine::Input::SetKeyHandler(engine::Key::Menu, this, [this] { PressButton(bSetting); });
}

void MenuHome::Awake() {
    OvBehaviour::Awake();
    bSetting->AddListener([] { ScreenServices::ShowSettings(); });
    bInventory->AddListener([this] { game()->SetState(Game::States::Inventory); });
    bThisOrThat->AddListener([this] { StartMatch(this, Game::Mode::ThisOrThat); });
    bQuiz->AddListener([this] { StartMatch(this, Game::Mode::Quiz); });
    bNext->AddListener([this] { NextMap(); });
    bPrevious->AddListener([this] { PrevMap(); });
}

void MenuHome::Display() {
    GetNode()->SetActive(true);
    if (!newMap) return;
    // Clears a pulse that is already running: the loops below do not end by themselves, so a
    // second Display would stack another pair on top.
    ResetNext();
    engine::Node* next = bNext->GetNode();
    // Swings between the rest scale of 0.8 and 1.0, taking 0.3 seconds each way, in time with the
    // colour.
    engine::tweens::Scale(next, glm::vec3(1.0f), PULSE_TIME)->SetLoops(-1, engine::LoopType::Yoyo);
    if (auto* image = bNext->GetComponent<engine::Image>()) {
        engine::tweens::ColorTo(image, engine::Color(1, 0, 0, 1), PULSE_TIME)
            ->SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

void MenuHome::Hide() { GetNode()->SetActive(false); }

void MenuHome::ResetNext() {
    engine::Node* next = bNext->GetNode();
    // Killed before the scale and colour are set, or the running tweens would overwrite them.
    engine::tweens::Kill(next, false);
    next->SetLocalScale(glm::vec3(PULSE_REST_SCALE));
    if (auto* image = bNext->GetComponent<engine::Image>()) {
        engine::tweens::Kill(image, false);
        image->color = engine::Color::White();
    }
}

int MenuHome::MapCount() const {
    return resourcesManager() ? static_cast<int>(resourcesManager()->maps.size()) : 0;
}

// Refreshes the buttons from the shown and unlocked map numbers. With 4 maps and unlocked at 1,
// map 2 hides both mode buttons and shows the lock, yet still lets the player go on to map 3,
// where bNext goes off because 3 < 3 fails.
void MenuHome::Update() {
    if (!game() || !dataManager()) return;
    const int unlocked = dataManager()->GetNumMap();
    const int shown = game()->numMap;
    bPrevious->interactable = shown > 0;
    bNext->interactable = shown < MapCount() - 1;
    const bool playable = shown <= unlocked;
    bThisOrThat->GetNode()->SetActive(playable);
    bQuiz->GetNode()->SetActive(playable);
    bThisOrThat->interactable = CanStart(*this, Game::Mode::ThisOrThat);
    bQuiz->interactable = CanStart(*this, Game::Mode::Quiz);
    if (iLock) iLock->GetNode()->SetActive(shown > unlocked);
    if (AMap* map = game()->map.Get(); map && tMoney) tMoney->SetText(OvIntegerExtensions::ToDisplay(map->moneyMax));
}

void MenuHome::NextMap() {
    // Keeps numMap below MapCount; with no maps the limit is -1 and nothing moves.
    if (game()->numMap >= MapCount() - 1) return;
    game()->numMap += 1;
    game()->InitMap();
    // Reaching the newest unlocked map ends the pulse, and clearing newMap keeps the next Display
    // from starting it again.
    if (game()->numMap == dataManager()->GetNumMap()) {
        ResetNext();
        newMap = false;
    }
}

void MenuHome::PrevMap() {
    if (game()->numMap <= 0) return;
    game()->numMap -= 1;
    game()->InitMap();
}

}

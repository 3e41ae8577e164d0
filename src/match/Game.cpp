/*
 * Drives the match through its screen states: SetState stores the new state, runs that state's
 * entry method, then notifies the map. Home rebuilds the map and shows the home menu, Playing sets
 * the map to answering, and WillFinish waits a moment before moving on to Finish. The Inventory
 * state switches this node off and the inventory's node on, and Home reverses that. Menus, map and
 * trash are held through refs that are tested before use, so an unassigned one is skipped.
 */
#include "match/Game.h"

#include "content/DataManager.h"
#include "content/ResourcesManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/serial/FieldVisitor.h"
#include "engine/serial/Template.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "framework/OVManager.h"
#include "framework/SoundManager.h"
#include "match/AMap.h"
#include "match/Cam.h"
#include "screens/GiftElement.h"
#include "screens/Inventory.h"
#include "screens/MenuFinish.h"
#include "screens/MenuGame.h"
#include "screens/MenuHome.h"
#include "screens/MenuMoney.h"
#include "screens/ResourceGift.h"
#include "screens/ScreenServices.h"
#include "screens/UIBonuses.h"
#include "screens/UIBonusesDataManager.h"
#include "screens/UIKeys.h"
#include "screens/UIRanking.h"

namespace Orvanta {

ENGINE_REGISTER_COMPONENT(Game)

namespace {

constexpr float kFinishDelayPodium = 3.5f;
constexpr float kFinishDelay = 2.0f;
constexpr int kPodiumRanks = 4;  // ranks below this wait longer before the finish screen
constexpr int kGiftAllCount = 5;  // of each power-up, for the gift "all"
constexpr int kGiftCount = 3;     // of its power-up, for any other gift

// Off the screen at once (it is drawn no more, not even in this frame), destroyed at the frame's end.
void DestroyNode(engine::Node* node) {
    // A null node, or one that belongs to no scene, is ignored, so callers can pass a ref's
    // content unchecked.
    if (!node || !node->GetScene()) return;
    node->SetActive(false);
    node->GetScene()->Destroy(node);
}

}

void Game::Visit(engine::FieldVisitor& v) {
    OvBehaviour::Visit(v);
    v.Field("mode", mode);
    v.Field("_state", _state);
    v.Field("menuHome", menuHome);
    v.Field("menuGame", menuGame);
    v.Field("menuFinish", menuFinish);
    v.Field("menuMoney", menuMoney);
    v.Field("uIRanking", uIRanking);
    v.Field("trash", trash);
    v.Field("uiKeys", uiKeys);
    v.Field("map", map);
    v.Field("numMap", numMap);
}

void Game::SetNodeActive(engine::Component* component, bool active) {
    if (component) component->GetNode()->SetActive(active);
}

// Sets the starting visibility of the screens, reads the map number and wires buttons and gifts.
// The base Awake must run first because it fills the registry that DATAMANAGER and INVENTORY are
// read from.
void Game::Awake() {
    OvBehaviour::Awake();
    engine::Time::SetTargetFrameRate(TARGET_FRAME_RATE);
    SetNodeActive(uiKeys.Get(), true);
    SetNodeActive(menuHome.Get(), true);
    SetNodeActive(menuMoney.Get(), true);
    SetNodeActive(menuGame.Get(), false);
    SetNodeActive(menuFinish.Get(), false);
    if (DATAMANAGER) numMap = DATAMANAGER->GetNumMap();
    AddClickSounds(GetNode());
    // The inventory has a node of its own, so its buttons need a separate walk.
    if (INVENTORY) AddClickSounds(INVENTORY->GetNode());
    // The handler holds a Ref instead of a bare this, so a gift bought after this component is
    // gone does nothing.
    if (uiKeys) uiKeys->InitGifts([self = engine::Ref<Game>(this)](GiftElement* gift) {
        if (self) self->OnGiftBuy(gift);
    });
}

void Game::AddClickSounds(engine::Node* below) {
    for (engine::Button* button : below->GetComponentsInChildren<engine::Button>(true)) {
        button->AddFeedback([] {
            if (Playframe::SoundManager* sound = soundManager()) sound->PlayEffect("button", 1.0f, "", 0.03f);
        });
    }
}

// _state starts as None, so this passes the same-state test in SetState and Home's entry actions
// run.
void Game::Start() { SetState(States::Home); }

void Game::SetState(States value) {
    if (value == _state) return;
    // Stored before the entry actions run, so code they call already reads the new state, and a
    // nested request for the same state returns at once.
    _state = value;
    switch (value) {
        case States::Home: EnterHome(); break;
        case States::Playing: EnterPlaying(); break;
        case States::WillFinish: EnterWillFinish(); break;
        case States::Inventory: EnterInventory(); break;
        case States::Finish: EnterFinish(); break;
        case States::None: break;
    }
    // Comes after the entry actions, so on Home it is the map just built by InitMap that is told,
    // not the one it replaced.
    if (map) map->GameStateChanged(value);
}

void Game::EnterHome() {
    // EnterInventory switches this node off, so it has to be active again before the menus are
    // shown and the new map is created below it.
    GetNode()->SetActive(true);
    SetNodeActive(INVENTORY.Get(), false);
    HideAllMenu();
    if (menuHome) menuHome->Display();
    ScreenServices::SwitchMusic(MUSIC_HOME);
    Reset();
    if (uiKeys) uiKeys->DisplayBuyGift(nullptr);
}

void Game::EnterPlaying() {
    if (map) {
        map->SetState(AMap::States::Answering);
        map->UpdateRank();
    }
    // Without a data manager the start is reported as level 1.
    if (Playframe::OVManager* root = ovManager()) root->OnGameStarted(DATAMANAGER ? DATAMANAGER->GetLevel() : 1);
    HideAllMenu();
    if (menuGame) menuGame->Display();
    ScreenServices::SwitchMusic(MUSIC_MATCH);
}

void Game::EnterWillFinish() {
    if (CAM) CAM->Finish();
    HideAllMenu();
    // Rank 3 waits 3.5 seconds and rank 4 waits 2; with no map the shorter delay applies.
    const float delay = map && map->GetRank() < kPodiumRanks ? kFinishDelayPodium : kFinishDelay;
    // The callback is hosted by this component, so deactivating the Game node during the wait
    // drops the move to Finish.
    InvokeCallback(delay, [this] { SetState(States::Finish); });
}

void Game::EnterInventory() {
    if (map) DestroyNode(map->GetNode());
    GetNode()->SetActive(false);
    SetNodeActive(INVENTORY.Get(), true);
}

void Game::EnterFinish() {
    // Only a rank below 2 completes the level; a missing map counts as not completed.
    const bool levelComplete = map && map->GetRank() < 2;
    if (Playframe::OVManager* root = ovManager()) root->OnGameFinished(levelComplete, 0.0f);
    // Advances after the result has been reported, so the report is made while the data manager is
    // still on the level just played.
    if (DATAMANAGER) DATAMANAGER->NextLevel();
    if (menuFinish) menuFinish->Display();
}

void Game::HideAllMenu() {
    if (menuGame) menuGame->Hide();
    if (menuHome) menuHome->Hide();
    if (menuFinish) menuFinish->Hide();
}

void Game::Reset() {
    ClearTrash();
    InitMap();
}

void Game::ClearTrash() {
    if (!trash) return;
    for (const auto& child : trash->Children()) DestroyNode(child.get());
}

void Game::InitMap() {
    // Must be read before map is cleared below; it decides whether the new map is started within
    // this frame.
    const bool replacing = static_cast<bool>(map);
    if (map) DestroyNode(map->GetNode());
    // Cleared before the checks below, so an empty catalogue or a failed build leaves map null and
    // not pointing at the node being destroyed.
    map = nullptr;
    const int count = RESOURCESMANAGER ? static_cast<int>(RESOURCESMANAGER->maps.size()) : 0;
    if (count == 0) {
        engine::Log::Error("[GAME] the catalogue holds no map: nothing to play");
        return;
    }
    // An out-of-range number is moved to the nearest end and stored back: with 5 maps, 7 becomes 4
    // and -2 becomes 0.
    if (numMap < 0 || numMap >= count) {
        engine::Log::Error("[GAME] map " + std::to_string(numMap) + " is not in the catalogue: map " +
                           std::to_string(numMap < 0 ? 0 : count - 1) + " is shown");
        numMap = numMap < 0 ? 0 : count - 1;
    }
    engine::Node* node = engine::Template::Instantiate(RESOURCESMANAGER->maps[numMap], GetNode());
    // A map that replaces another is seated and in view in that frame, not one frame later.
    if (node && replacing) GetNode()->GetScene()->StartNow(node);
    if (node) map = node->GetComponent<AMap>();
    if (!map) engine::Log::Error("[GAME] map " + std::to_string(numMap) + " could not be built");
}

// Credits the power-ups of a gift. The key "all" gives 5 each of next, half and reload, 15 in
// total; another key such as "half" gives 3 of that one. A null gift or one without a resource
// gives nothing.
void Game::OnGiftBuy(GiftElement* gift) {
    if (!gift || !gift->giftResource) return;
    const std::string& key = gift->giftResource->key;
    if (key == "all") {
        UIBonuses* bar = menuGame ? menuGame->bonuses.Get() : nullptr;
        for (const char* each : {"next", "half", "reload"}) {
            // Goes through the match menu's bonus bar when there is one, and otherwise straight to
            // the stored bonuses.
            if (bar) bar->AddBonus(each, kGiftAllCount);
            else UIBonusesDataManager::AddBonus(each, kGiftAllCount);
        }
        return;
    }
    UIBonusesDataManager::AddBonus(key, kGiftCount);
}

}

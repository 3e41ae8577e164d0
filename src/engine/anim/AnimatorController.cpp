/*
 * Turns controller JSON into a checked, shared, read-only controller and finds states in it. Load
 * asks the cache first, then parses states and transitions and checks that the state names they
 * refer to exist. Errors during parsing are exceptions that end in Load as one log line and a null
 * result, so a controller it hands out has an existing default state.
 */
#include "engine/anim/AnimatorController.h"

#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
using ControllerCache = std::map<std::string, ControllerPtr>;

ControllerCache& Cache() {
    static ControllerCache cache;
    return cache;
}

void Fail(const std::string& why) { throw std::runtime_error(why); }

AnimatorController::State ParseState(const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) Fail("a state has no \"name\"");
    AnimatorController::State state;
    state.name = j["name"].get<std::string>();
    // Here and below, value() fills in a missing key but throws on one of the wrong type, which
    // rejects the whole controller.
    state.slot = j.value("slot", state.name);
    state.clip = j.value("clip", "");
    state.loop = j.value("loop", false);
    state.speed = j.value("speed", 1.0f);
    return state;
}

AnimatorController::Transition ParseTransition(const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("trigger") || !j.contains("to")) Fail("a transition needs \"trigger\" and \"to\"");
    AnimatorController::Transition transition;
    transition.trigger = j["trigger"].get<std::string>();
    transition.to = j["to"].get<std::string>();
    transition.from = j.value("from", "any");
    // Hashed once here, so an animator compares integers when a trigger is set or taken.
    transition.triggerHash = Animator::StringToHash(transition.trigger);
    return transition;
}

// Animator::Enter looks up these names during play; checking them here turns a typo into a load
// error.
void Check(const AnimatorController& c) {
    if (c.states.empty()) Fail("no states");
    if (!c.FindState(c.defaultState)) Fail("default state \"" + c.defaultState + "\" does not exist");
    for (const auto& t : c.transitions) {
        if (!c.FindState(t.to)) Fail("transition on \"" + t.trigger + "\" leads to unknown state \"" + t.to + "\"");
        if (t.from != "any" && !c.FindState(t.from))
            Fail("transition on \"" + t.trigger + "\" starts from unknown state \"" + t.from + "\"");
    }
}

std::shared_ptr<AnimatorController> Parse(const nlohmann::json& j, const std::string& path) {
    if (!j.is_object()) Fail("not a JSON object");
    auto controller = std::make_shared<AnimatorController>();
    controller->path = path;
    // A missing or non-array list counts as empty. For states Check then rejects the controller,
    // while transitions may be absent.
    if (const auto states = j.find("states"); states != j.end() && states->is_array())
        for (const auto& s : *states) controller->states.push_back(ParseState(s));
    if (const auto transitions = j.find("transitions"); transitions != j.end() && transitions->is_array())
        for (const auto& t : *transitions) controller->transitions.push_back(ParseTransition(t));
    if (const auto parameters = j.find("parameters"); parameters != j.end())
        controller->parameters = parameters->get<std::vector<std::string>>();
    // Without "defaultState" the first state in the file is used.
    const std::string firstState = controller->states.empty() ? "" : controller->states.front().name;
    controller->defaultState = j.value("defaultState", firstState);
    Check(*controller);
    return controller;
}
}

ControllerPtr AnimatorController::Load(const std::string& path) {
    // The content root is part of the key, so the same path under another root gets its own entry.
    const std::string key = ContentStore::Root() + "|" + path;
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    ControllerPtr controller;
    const nlohmann::json* json = path.empty() ? nullptr : ContentStore::Json(path);
    if (!json) {
        Log::Error("[Anim] animator controller \"" + path + "\" is missing or broken");
    } else {
        try {
            controller = Parse(*json, path);
        } catch (const std::exception& e) {
            Log::Error("[Anim] animator controller \"" + path + "\": " + e.what());
        }
    }
    // Failures are cached as null too, so a broken controller is parsed and logged once until
    // ClearCache.
    cache[key] = controller;
    return controller;
}

// Animators keep the controller they already use alive through their own pointers.
void AnimatorController::ClearCache() { Cache().clear(); }

const AnimatorController::State* AnimatorController::FindState(const std::string& name) const {
    for (const auto& state : states)
        if (state.name == name) return &state;
    return nullptr;
}

const AnimatorController::State* AnimatorController::FindStateBySlot(const std::string& slot) const {
    for (const auto& state : states)
        if (state.slot == slot) return &state;
    return nullptr;
}

}

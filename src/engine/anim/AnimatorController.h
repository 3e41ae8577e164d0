#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

// States that each play a clip slot, the triggers that enter them, and the default state.
// Content: JSON {"defaultState": "Idle", "parameters": ["PushButton1", ...],
//   "states": [{"name": "Idle", "slot": "Idle", "clip": "AnimationsPlayer/Idles/Idle0"}, ...],
//   "transitions": [{"trigger": "PushButton1", "to": "PushButton1", "from": "any"}]}
// A state's "slot" defaults to its name, "loop" (false) forces looping whatever the clip says,
// "speed" (1) scales its time. A transition's "from" defaults to "any"; the first matching
// transition in file order wins.
class AnimatorController {
public:
    struct State {
        std::string name;
        std::string slot;  // the clip name that overrides replace
        std::string clip;  // default clip content path
        bool loop = false;
        float speed = 1.0f;
    };
    struct Transition {
        std::string trigger;
        std::string from;  // state name or "any"
        std::string to;
        int triggerHash = 0;  // Animator::StringToHash(trigger)
    };

    std::string path;
    std::string defaultState;
    std::vector<std::string> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;

    // Cached by content path; null with a log line when missing or broken.
    static std::shared_ptr<const AnimatorController> Load(const std::string& path);
    static void ClearCache();
    const State* FindState(const std::string& name) const;
    const State* FindStateBySlot(const std::string& slot) const;
};

using ControllerPtr = std::shared_ptr<const AnimatorController>;

}

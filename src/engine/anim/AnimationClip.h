#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Keyframed tracks on named child transforms, plus named events at given times.
// Content: JSON under assets/AnimationsPlayer/...:
//   {"length": 1.2, "loop": false,
//    "tracks": [{"path": "Body/ArmL", "property": "rotation", "keys": [[t, x, y, z], ...]}],
//    "events": [{"time": 0.4, "name": "ActionPushed"}]}
// Position and scale keys are interpolated linearly; rotation keys are Euler degrees, slerped
// the shortest way (keep neighbouring keys less than 180 degrees apart).
class AnimationClip {
public:
    struct Key {
        float time;
        glm::vec3 value;  // position, Euler degrees or scale; for "active", x >= 0.5 shows the node
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // value as a rotation, made once when the clip is read
    };
    enum class Property { Position, Rotation, Scale, Active };  // "position", "rotation", "scale", "active"
    struct Track {
        std::string path;  // child path below the animator's node, "" for the node itself
        Property property = Property::Position;
        std::vector<Key> keys;
    };
    struct Event {
        float time;
        std::string name;
    };

    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<Event> events;

    // Cached by content path; null with a log line when missing or broken.
    static std::shared_ptr<const AnimationClip> Load(const std::string& path);
    static void ClearCache();
    // Rotation tracks answer in Euler degrees; times outside the keys hold the end keys.
    glm::vec3 Sample(const Track& track, float time) const;
    glm::quat SampleRotation(const Track& track, float time) const;
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

}

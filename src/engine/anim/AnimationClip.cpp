/*
 * Loads animation clips from JSON and samples their tracks at a given time. Load parses a clip
 * once and shares the immutable result through a cache, and parse errors are thrown inside and
 * turned into a log line and a null result. Parsing sorts keys and events by time and rejects
 * tracks without keys, and the sampling functions rely on that order. Sampling finds the two keys
 * around the time and blends them, except for active tracks, which step.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/content/ContentStore.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
using ClipCache = std::map<std::string, std::shared_ptr<const AnimationClip>>;

// The map is created on first use, so it is ready even if a clip is requested during static
// initialisation. A null entry stands for a clip that failed to load.
ClipCache& Cache() {
    static ClipCache cache;
    return cache;
}

std::optional<AnimationClip::Property> PropertyNamed(const std::string& name) {
    using Property = AnimationClip::Property;
    if (name == "position") return Property::Position;
    if (name == "rotation") return Property::Rotation;
    if (name == "scale") return Property::Scale;
    if (name == "active") return Property::Active;
    return std::nullopt;
}

glm::quat EulerToQuat(const glm::vec3& degrees) { return glm::quat(glm::radians(degrees)); }

// Throws std::runtime_error (caught by Load) with the reason the clip is unusable.
void Fail(const std::string& why) { throw std::runtime_error(why); }

// The quaternion is built for every key, reading the three values as Euler angles in degrees,
// though it is meaningful just for rotation tracks. Doing it here saves the conversion on each
// sample.
AnimationClip::Key ParseKey(const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 4) Fail("a key is not [time, x, y, z]");
    for (const auto& n : j)
        if (!n.is_number()) Fail("a key holds a value that is not a number");
    const glm::vec3 value(j[1].get<float>(), j[2].get<float>(), j[3].get<float>());
    return {j[0].get<float>(), value, EulerToQuat(value)};
}

AnimationClip::Track ParseTrack(const nlohmann::json& j) {
    if (!j.is_object()) Fail("a track is not an object");
    AnimationClip::Track track;
    track.path = j.value("path", "");
    const std::string property = j.value("property", "");
    const auto known = PropertyNamed(property);
    if (!known) Fail("track \"" + track.path + "\" has unknown property \"" + property + "\"");
    track.property = *known;
    const auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty()) Fail("track \"" + track.path + "\" has no keys");
    for (const auto& k : *keys) track.keys.push_back(ParseKey(k));
    // Sampling searches by time, so the keys must be ascending whatever their order in the
    // content. The stable sort keeps keys with equal times in their written order, which lets an
    // active track use the last one written.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const AnimationClip::Key& a, const AnimationClip::Key& b) { return a.time < b.time; });
    return track;
}

AnimationClip::Event ParseEvent(const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("time") || !j["time"].is_number() || !j.contains("name") ||
        !j["name"].is_string())
        Fail("an event is not {\"time\": number, \"name\": text}");
    return {j["time"].get<float>(), j["name"].get<std::string>()};
}

float LastTime(const AnimationClip& clip) {
    float last = 0.0f;
    // Calling back() is valid because ParseTrack refuses a track without keys.
    for (const auto& track : clip.tracks) last = std::max(last, track.keys.back().time);
    for (const auto& event : clip.events) last = std::max(last, event.time);
    return last;
}

std::shared_ptr<AnimationClip> Parse(const nlohmann::json& j, const std::string& path) {
    if (!j.is_object()) Fail("not a JSON object");
    auto clip = std::make_shared<AnimationClip>();
    const size_t slash = path.rfind('/');
    // Without a name the clip takes the last part of its path, extension included: "a/b/idle.json"
    // gives "idle.json".
    clip->name = j.value("name", slash == std::string::npos ? path : path.substr(slash + 1));
    clip->loop = j.value("loop", false);
    if (const auto tracks = j.find("tracks"); tracks != j.end()) {
        if (!tracks->is_array()) Fail("\"tracks\" is not an array");
        for (const auto& t : *tracks) clip->tracks.push_back(ParseTrack(t));
    }
    if (const auto events = j.find("events"); events != j.end()) {
        if (!events->is_array()) Fail("\"events\" is not an array");
        for (const auto& e : *events) clip->events.push_back(ParseEvent(e));
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationClip::Event& a, const AnimationClip::Event& b) { return a.time < b.time; });
    }
    if (const auto length = j.find("length"); length != j.end()) {
        if (!length->is_number() || length->get<float>() < 0.0f) Fail("\"length\" is not a positive number");
        clip->length = length->get<float>();
    } else {
        // Needs the tracks and events parsed above. With a last key at 1.5 and an event at 2, the
        // length is 2; a clip with neither gets 0.
        clip->length = LastTime(*clip);
    }
    return clip;
}

// Index of the first key after time (1..size-1), for a track with at least two keys.
size_t SegmentEnd(const AnimationClip::Track& track, float time) {
    // The first and last keys are left out of the search, so the result always has a key on both
    // sides. For keys at 0, 1 and 2, a time of -1 gives index 1, while 1 and 5 both give index 2.
    const auto it = std::upper_bound(track.keys.begin() + 1, track.keys.end() - 1, time,
                                     [](float t, const AnimationClip::Key& k) { return t < k.time; });
    return static_cast<size_t>(it - track.keys.begin());
}

float SegmentFraction(const AnimationClip::Key& a, const AnimationClip::Key& b, float time) {
    const float span = b.time - a.time;
    // Two keys at the same time would divide by zero; the later one wins instead.
    if (span <= 0.0f) return 1.0f;
    // Clamping holds the end values outside the track. Between keys at 1 and 3, time 1.5 gives
    // 0.25, and time 4 gives 1.
    return std::clamp((time - a.time) / span, 0.0f, 1.0f);
}
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(const std::string& path) {
    // The content root is part of the key, so the same path under another root is a separate clip.
    const std::string key = ContentStore::Root() + "|" + path;
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<const AnimationClip> clip;
    const nlohmann::json* json = path.empty() ? nullptr : ContentStore::Json(path);
    if (!json) {
        Log::Error("[Anim] animation clip \"" + path + "\" is missing or broken");
    } else {
        // The JSON library's own exceptions, such as a name that isn't text, are caught here as
        // well, so one bad clip doesn't stop the caller.
        try {
            clip = Parse(*json, path);
        } catch (const std::exception& e) {
            Log::Error("[Anim] animation clip \"" + path + "\": " + e.what());
        }
    }
    // Failures are cached too: a broken clip is logged once and then returns null until ClearCache
    // is called.
    cache[key] = clip;
    return clip;
}

// Clips still held by callers stay valid, since they share ownership with the cache.
void AnimationClip::ClearCache() { Cache().clear(); }

glm::vec3 AnimationClip::Sample(const Track& track, float time) const {
    // Rotations are blended as quaternions and converted back, so the angles returned may be
    // written differently from those in the keys while meaning the same orientation.
    if (track.property == Property::Rotation) return glm::degrees(glm::eulerAngles(SampleRotation(track, time)));
    if (track.keys.empty()) return glm::vec3(0.0f);
    if (track.keys.size() == 1) return track.keys.front().value;
    if (track.property == Property::Active) {
        // Steps, not blends: the last key at or before the time holds.
        glm::vec3 value = track.keys.front().value;
        // Before the first key, that key's value applies.
        for (const Key& key : track.keys)
            if (key.time <= time) value = key.value;
        return value;
    }
    const size_t end = SegmentEnd(track, time);
    const Key& a = track.keys[end - 1];
    const Key& b = track.keys[end];
    return glm::mix(a.value, b.value, SegmentFraction(a, b, time));
}

glm::quat AnimationClip::SampleRotation(const Track& track, float time) const {
    if (track.keys.empty()) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (track.keys.size() == 1) return track.keys.front().rotation;
    const size_t end = SegmentEnd(track, time);
    const Key& a = track.keys[end - 1];
    const Key& b = track.keys[end];
    // Slerp takes the shorter way round: keys at 0 and 350 degrees about one axis turn 10 degrees
    // backwards, not 350 forwards. A longer turn needs keys in between.
    return glm::slerp(a.rotation, b.rotation, SegmentFraction(a, b, time));
}

}

/*
 * Turns lines of JSON into actions on a running App and answers each non-empty line with one JSON
 * object. Run reads the lines, Handle checks and parses them, and Dispatch picks the method by the
 * "cmd" text. Commands that name a target pass it through DriverTarget::Resolve first and stop at
 * its error. Step is what runs frames, so an effect that needs a frame shows up after a step.
 * Refused commands answer with "ok" false and a reason, and the session goes on.
 */
#include "app/Driver.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <istream>
#include <ostream>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/DriverTarget.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using nlohmann::json;
using namespace engine;

namespace {

// Deepest nesting a command may have, checked on the raw text before it is parsed.
constexpr int kMaxDepth = 64;
constexpr double kMaxStepSeconds = 3600.0;

json Fail(const std::string& error) { return {{"ok", false}, {"error", error}}; }
json Ok() { return {{"ok", true}}; }

// A number row as a number; one whose text is not a number (written by hand or by another tool) as that text.
json StoredValue(const PrefsStore::Entry& e) {
    const char* first = e.value.data();
    const char* last = first + e.value.size();
    if (e.type == "int") {
        long long number = 0;
        const auto [end, error] = std::from_chars(first, last, number);
        // The whole text must be used up: "12abc" yields 12 but stops at the "a", so it is
        // returned as text. A number too large for the type sets an error and is returned as text
        // too.
        if (error == std::errc() && end == last) return number;
    } else if (e.type == "float") {
        double number = 0.0;
#if defined(__cpp_lib_to_chars)
        const auto [end, error] = std::from_chars(first, last, number);
        if (error == std::errc() && end == last) return number;
#else
        // Standard libraries without floating-point from_chars: strtod, refusing what from_chars would.
        char* end = nullptr;
        // strtod reports overflow through errno but never clears it, so an older error would spoil
        // the test below.
        errno = 0;
        number = std::strtod(first, &end);
        // strtod skips leading spaces and takes a plus sign, which from_chars refuses. On an empty
        // text it would stop at the end at once and pass for a 0, hence the first test.
        const bool plain = first != last && !std::isspace(static_cast<unsigned char>(*first)) && *first != '+';
        if (plain && errno == 0 && end == last) return number;
#endif
    }
    return e.value;
}

// A missing, negative or non-integer "since" counts as 0, which means everything from the start.
size_t SinceIndex(const json& command) {
    auto it = command.find("since");
    if (it == command.end() || !it->is_number_integer() || it->get<long long>() < 0) return 0;
    return static_cast<size_t>(it->get<long long>());
}

// What the platform sends when the application goes to the background and comes back.
json PauseApplication(Scene& scene, const json& command) {
    auto it = command.find("paused");
    if (it == command.end() || !it->is_boolean()) return Fail("pause needs \"paused\": true or false");
    scene.SendApplicationPause(it->get<bool>());
    return Ok();
}

json RectJson(const UiClipRect& r) {
    // An empty rectangle becomes null. Otherwise the corners become position and size: min (10,
    // 20) and max (110, 70) give [10, 20, 100, 50].
    if (r.Empty()) return nullptr;
    return {r.min.x, r.min.y, r.max.x - r.min.x, r.max.y - r.min.y};
}

// The camera that draws last on the screen, as the player sees the scene through it.
const Camera* ScreenCamera(const Scene& scene) {
    const Camera* found = nullptr;
    // Cameras with a targetTexture of 0 or more are passed over. Because of >=, the later one
    // found wins between equal depths.
    for (const Camera* camera : scene.FindComponents<Camera>(false))
        if (camera->Enabled() && camera->targetTexture < 0 && (!found || camera->depth >= found->depth)) found = camera;
    return found;
}

// Describes a node and recurses through its children, one level less each time. At depth 0 it
// gives a child count instead of the children, so a reader can tell a cut branch from a leaf. With
// depth 1 the node lists its children, and each of those shows only its count.
json TreeOf(const Node& node, int depth) {
    json j{{"name", node.Name()}, {"active", node.ActiveSelf()}};
    json components = json::array();
    for (const auto& c : node.Components()) components.push_back(c->TypeName());
    j["components"] = std::move(components);
    if (depth > 0) {
        json children = json::array();
        for (const auto& child : node.Children()) children.push_back(TreeOf(*child, depth - 1));
        j["children"] = std::move(children);
    } else {
        j["childCount"] = node.ChildCount();
    }
    return j;
}

}

// The loop ends on "quit", at the end of input or when an answer cannot be written. All three ways
// lead to app_.Quit() and exit code 0.
int Driver::Run(std::istream& in, std::ostream& out) {
    std::string line;
    // quit_ is tested before reading, so after "quit" is answered the loop does not wait for
    // another line.
    while (!quit_ && std::getline(in, line)) {
        if (line.empty()) continue;
        // The flush sends each answer at once, since the other side may wait for it before its
        // next command. It also brings a closed stream to light here.
        if (!(out << Handle(line) << '\n' << std::flush)) {
            Log::Error("[Driver] the answer stream is closed: saving and quitting");
            break;
        }
    }
    app_.Quit();
    return 0;
}

std::string Driver::Handle(const std::string& line) {
    // Size and nesting are checked first, so the parser only sees text within both limits.
    if (line.size() > kMaxLineBytes) return JsonText(Fail("line too long"));
    if (JsonNestingPastLimit(line, kMaxDepth) != std::string::npos) return JsonText(Fail("JSON nested too deep"));
    json command;
    try {
        command = json::parse(line);
    } catch (const json::exception& e) {
        return JsonText(Fail(std::string("malformed JSON: ") + e.what()));
    }
    // Dispatch relies on this check when it reads "cmd" as a string.
    if (!command.is_object() || !command.contains("cmd") || !command["cmd"].is_string())
        return JsonText(Fail("expected an object with a \"cmd\" text"));
    try {
        return JsonText(Dispatch(command));
    } catch (const json::exception& e) {
        // A JSON type or range error thrown inside a command becomes its answer, so one bad
        // argument does not end the session.
        return JsonText(Fail(std::string("bad arguments: ") + e.what()));
    }
}

json Driver::Dispatch(const json& command) {
    const std::string cmd = command["cmd"].get<std::string>();
    if (cmd == "step") return Step(command);
    if (cmd == "click") return Click(command);
    if (cmd == "get") return Get(command);
    if (cmd == "text") return TextOf(command);
    if (cmd == "active") return Active(command);
    if (cmd == "tree") return Tree(command);
    if (cmd == "prefs") return Prefs();
    if (cmd == "log") return LogSince(command);
    if (cmd == "sounds") return SoundsSince(command);
    if (cmd == "screenshot") return ScreenshotTo(command);
    if (cmd == "rect") return RectOf(command);
    if (cmd == "key") return KeyPress(command);
    if (cmd == "gamepad") return GamepadPress(command);
    if (cmd == "pause") return PauseApplication(app_.GetScene(), command);
    if (cmd == "quit") {
        // Only sets the flag. The answer still goes out, and Run then leaves its loop and quits
        // the application.
        quit_ = true;
        return Ok();
    }
    return Fail("unknown command \"" + cmd + "\"");
}

json Driver::Step(const json& command) {
    auto it = command.find("seconds");
    if (it == command.end() || !it->is_number()) return Fail("step needs \"seconds\"");
    const double seconds = it->get<double>();
    if (seconds < 0.0 || seconds > kMaxStepSeconds) return Fail("\"seconds\" must be between 0 and 3600");
    // The end is set half a fixed step early, so rounding in the summed time cannot cost an extra
    // frame. If each frame adds one fixed step, a request for three steps aims at 2.5: the clock
    // passes it on the third frame. With 0 seconds the end lies in the past and no frame runs.
    const double end = Time::unscaledTime() + seconds - App::kFixedStep * 0.5;
    while (Time::unscaledTime() < end && !app_.QuitRequested()) app_.Frame();
    // The times are read after the loop, so they show how far it really got if the application
    // asked to quit midway.
    return {{"ok", true}, {"time", Time::time()}, {"realTime", Time::unscaledTime()}};
}

json Driver::Click(const json& command) {
    DriverTarget target = DriverTarget::Resolve(app_.GetScene(), command);
    if (!target.error.empty()) return Fail(target.error);
    auto* button = dynamic_cast<Button*>(target.component);
    // A target named by path alone, or by another component, falls back to the Button on the same
    // node.
    if (!button && target.node) button = target.node->GetComponent<Button>();
    if (!button) return Fail("no button at the target");
    // The checks go from the node to the button and then to the press itself, so the answer names
    // the first thing that stood in the way.
    if (!button->GetNode()->ActiveInHierarchy()) return Fail("the button is not active");
    if (!button->interactable) return Fail("the button is not interactable");
    if (!button->Press()) return Fail("the button did not take the press");
    return Ok();
}

json Driver::Get(const json& command) {
    DriverTarget target = DriverTarget::Resolve(app_.GetScene(), command);
    if (!target.error.empty()) return Fail(target.error);
    auto it = command.find("field");
    if (it == command.end() || !it->is_string()) return Fail("get needs \"field\"");
    const std::string field = it->get<std::string>();
    json value;
    // With a component the field is looked up there only, otherwise among the node's own
    // properties. The node can be used without a test because Resolve without an error has set it.
    const bool found = target.component ? DriverTarget::ReadField(*target.component, field, value)
                                        : DriverTarget::ReadNodeField(*target.node, field, value);
    if (!found) return Fail("no field \"" + field + "\"");
    return {{"ok", true}, {"value", value}};
}

json Driver::TextOf(const json& command) {
    DriverTarget target = DriverTarget::Resolve(app_.GetScene(), command);
    if (!target.error.empty()) return Fail(target.error);
    auto* text = dynamic_cast<Text*>(target.component);
    // The same fallback as in Click: any target on the label's node will do.
    if (!text && target.node) text = target.node->GetComponent<Text>();
    if (!text) return Fail("no text label at the target");
    return {{"ok", true}, {"text", text->text}};
}

json Driver::Active(const json& command) {
    DriverTarget target = DriverTarget::Resolve(app_.GetScene(), command);
    if (!target.error.empty()) return Fail(target.error);
    // Reports the node even when the target names a component, so a disabled component on an
    // active node still gives true.
    return {{"ok", true}, {"active", target.node->ActiveInHierarchy()}};
}

json Driver::Tree(const json& command) {
    // Without an integer "depth" one level of children is shown. Others are held to 0 to 32: 40
    // becomes 32 and -3 becomes 0.
    const int depth = command.contains("depth") && command["depth"].is_number_integer()
                          ? std::clamp(command["depth"].get<int>(), 0, 32)
                          : 1;
    const std::string path = command.contains("path") && command["path"].is_string() ? command["path"].get<std::string>() : "";
    // Without a path the answer lists every root under "roots". With one it holds a single node
    // under "tree".
    if (path.empty()) {
        json roots = json::array();
        for (const auto& root : app_.GetScene().Roots()) roots.push_back(TreeOf(*root, depth));
        return {{"ok", true}, {"roots", roots}};
    }
    Node* node = app_.GetScene().FindPath(path);
    if (!node) return Fail("no node at \"" + path + "\"");
    return {{"ok", true}, {"tree", TreeOf(*node, depth)}};
}

json Driver::Prefs() {
    json entries = json::array();
    for (const PrefsStore::Entry& e : PrefsStore::Current().All()) {
        json entry{{"key", e.key}, {"type", e.type}, {"value", StoredValue(e)}};
        // StoredValue returns a string for a number row only when its text did not parse, so the
        // row is marked and keeps its raw text.
        if ((e.type == "int" || e.type == "float") && entry["value"].is_string()) entry["unreadable"] = true;
        entries.push_back(std::move(entry));
    }
    return {{"ok", true}, {"prefs", entries}};
}

json Driver::LogSince(const json& command) {
    const size_t since = SinceIndex(command);
    const auto& lines = Log::Lines();
    // Line numbers keep counting while lines holds only those from first on, so a number becomes a
    // position by subtracting first. With first 100 and 50 lines held, "since" 120 returns
    // positions 20 to 49 and "next" 150. A "since" of 30 starts at 100.
    const size_t first = Log::FirstIndex();
    json out = json::array();
    for (size_t i = std::max(since, first); i < first + lines.size(); ++i) {
        const Log::Line& line = lines[i - first];
        out.push_back({{"level", line.level == Log::Level::Error ? "error" : "info"}, {"text", line.text}});
    }
    // A caller passes "next" back as "since" to get only the lines added after this answer.
    return {{"ok", true}, {"lines", out}, {"next", first + lines.size()}};
}

json Driver::SoundsSince(const json& command) {
    const size_t since = SinceIndex(command);
    const auto& plays = AudioBackend::Current().Plays();
    json out = json::array();
    // Plays are indexed from 0 without an offset, unlike log lines. A "since" at or past the end
    // gives an empty list.
    for (size_t i = since; i < plays.size(); ++i)
        out.push_back({{"clip", plays[i].clip}, {"volume", plays[i].volume}, {"time", plays[i].time}});
    return {{"ok", true}, {"sounds", out}, {"next", plays.size()}};
}

json Driver::KeyPress(const json& command) {
    auto it = command.find("key");
    if (it == command.end() || !it->is_string()) return Fail("key needs \"key\"");
    const auto key = Input::KeyFromName(it->get<std::string>());
    // The name is looked up before anything is pushed, so a misspelt key is refused and changes no
    // input.
    if (!key) return Fail("no key \"" + it->get<std::string>() + "\"");
    Input::PushKey(*key);
    return Ok();
}

json Driver::GamepadPress(const json& command) {
    auto it = command.find("button");
    if (it == command.end() || !it->is_string()) return Fail("gamepad needs \"button\"");
    // Checked before the button name, so a headless run gives this reason even for an unknown
    // button.
    if (app_.Headless()) return Fail("the gamepad needs a window (not available headless)");
    if (!app_.PressGamepadButton(it->get<std::string>())) return Fail("no gamepad button \"" + it->get<std::string>() + "\"");
    return Ok();
}

json Driver::ScreenshotTo(const json& command) {
    auto it = command.find("file");
    // An empty file name is refused like a missing one.
    if (it == command.end() || !it->is_string() || it->get<std::string>().empty())
        return Fail("screenshot needs \"file\"");
    if (app_.Headless()) return Fail("screenshots need a window (not available headless)");
    if (!app_.Screenshot(it->get<std::string>())) return Fail("could not write the screenshot");
    return Ok();
}

// Where the target is on the screen (pixels, y down): an interface node's rectangle and the part its
// masks show ([x, y, width, height], null when hidden), or a scene node's point through the camera.
json Driver::RectOf(const json& command) {
    DriverTarget target = DriverTarget::Resolve(app_.GetScene(), command);
    if (!target.error.empty()) return Fail(target.error);
    // Interface nodes are answered here. A node without interface rectangles goes on to the
    // camera.
    if (const auto rects = UiSystem::ScreenRectsOf(*target.node))
        return {{"ok", true}, {"rect", RectJson(rects->bounds)}, {"shown", RectJson(rects->shown)}};
    const Camera* camera = ScreenCamera(app_.GetScene());
    if (!camera) return Fail("no camera draws the screen");
    const glm::vec2 viewport(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    const glm::vec3 point = camera->WorldToScreenPoint(target.node->Position(), viewport);
    // The coordinates are given for a point behind the camera too, so "inFront" is needed to make
    // sense of them.
    return {{"ok", true}, {"point", {point.x, point.y}}, {"inFront", point.z > 0.0f}};
}

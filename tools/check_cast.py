#!/usr/bin/env python3
"""Checks the cast written by make_cast.py: character templates, clips, controllers, the
contestant and key templates and the name translations.

- every file parses, and every numbered series is gapless and long enough;
- every character has the shop data, one animator with the contestants' controller, kinematic
  physics bodies, 12 to 18 mesh parts and the shared pivots at the shared rest pose;
- every clip track names a node that exists in every character, keys every channel, keeps
  neighbouring rotation keys under 180 degrees apart and idles loop seamlessly;
- every press clip raises "ActionPushed" exactly once, with the hand on its button, and no other
  clip raises it;
- no pose sinks into the floor, and the lying clips rest on it;
- the controllers have the triggers, states and slots the game plays, with clips that exist.

Standard library only: /usr/bin/python3 tools/check_cast.py (exit status 1 on any failure).
"""
import json
import math
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import make_cast as cast  # noqa: E402

ASSETS = cast.ASSETS
SERIES = [
    ("Characters", "Character", 12),
    ("AnimationsPlayer/Idles", "Idle", 4),
    ("AnimationsPlayer/PushButton1", "PushButton1-", 2),
    ("AnimationsPlayer/PushButton2", "PushButton2-", 2),
    ("AnimationsPlayer/WinSteps", "WinStep", 3),
    ("AnimationsPlayer/WinGames", "WinGame", 2),
]
PRESS_FOLDERS = {"PushButton1", "PushButton2"}
MESHES = {"box", "roundedBox", "sphere", "capsule", "cylinder", "cone", "plane", "torus"}
COLOR = re.compile(r"^#[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?$")
CONTESTANT_TRIGGERS = ["PushButton1", "PushButton2", "WinStep", "WinGame", "IdleSwitch"]
CONTESTANT_SLOTS = ["Idle", "IdleSwitch", "PushButton1", "PushButton2", "WinStep", "WinGame"]
SHOP_TRIGGERS = ["Selected", "Hit", "Focused"]
CROSS_FADE = 0.15           # the engine's cross-fade between states
IDLE_HAND_OVER = 0.5        # the idle slot takes the new idle this long after the switch
SINK_END = 4.0              # the sinking defeat ends at most this long after it starts
FLOOR_TOLERANCE = 0.03
POSE_STEP = 0.1
PRESS_TOLERANCE = 0.01


class Checker:
    def __init__(self):
        self.failures = []
        self.checked = 0

    def expect(self, condition, message):
        self.checked += 1
        if not condition:
            self.failures.append(message)
        return condition


def load_json(checker, path):
    try:
        return json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        checker.expect(False, f"{path.relative_to(cast.ROOT)}: does not parse ({error})")
        return None


def content(path):
    return ASSETS / (path + ".json")


# ----------------------------------------------------------------------------------------------
# Geometry: world matrices of a posed template and a few surface points per mesh.

def matrix(pos, q, s):
    w, x, y, z = q
    r = [[1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)],
         [2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)],
         [2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)]]
    return [[r[i][0] * s[0], r[i][1] * s[1], r[i][2] * s[2], pos[i]] for i in range(3)]


def multiply(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) + (a[i][3] if j == 3 else 0.0) for j in range(4)]
            for i in range(3)]


def transform(m, p):
    return tuple(m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3] for i in range(3))


def posed_meshes(template, pose):
    out = []

    def walk(node, parent, path):
        pos, q, s = cast.node_transform(node)
        animated = pose.get(path, {})
        m = multiply(parent, matrix(animated.get("position", pos), animated.get("rotation", q),
                                    animated.get("scale", s)))
        for component in node.get("components", []):
            if component.get("type") == "MeshRenderer":
                out.append((m, component))
        for child in node.get("children", []):
            walk(child, m, (path + "/" if path else "") + child.get("name", ""))

    walk(template, matrix((0, 0, 0), (1, 0, 0, 0), (1, 1, 1)), "")
    return out


DIRECTIONS = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]
DIRECTIONS += [(x / math.sqrt(3), y / math.sqrt(3), z / math.sqrt(3))
               for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)]
RING = [(math.cos(math.pi * i / 4), math.sin(math.pi * i / 4)) for i in range(8)]


def surface_points(mesh, size):
    sx, sy, sz = (c / 2.0 for c in size)
    if mesh == "sphere":
        return [(d[0] * sx, d[1] * sy, d[2] * sz) for d in DIRECTIONS]
    if mesh == "capsule":
        reach = max(0.0, sy - sx)
        return [(d[0] * sx, d[1] * sx + math.copysign(reach, d[1] or 1.0), d[2] * sz) for d in DIRECTIONS]
    if mesh in ("cylinder", "cone"):
        base = [(c * sx, -sy, s * sz) for c, s in RING]
        top = [(c * sx, sy, s * sz) for c, s in RING] if mesh == "cylinder" else [(0.0, sy, 0.0)]
        return base + top
    if mesh == "torus":
        outer = sx
        return [(c * outer, y, s * outer * sz / sx) for c, s in RING for y in (-sy, sy)]
    return [(x * sx, y * sy, z * sz) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)]


def lowest_of(m, renderer):
    """The lowest world height of a posed mesh: exact for spheres and capsules, from its corner
    and rim points for the other shapes."""
    mesh = renderer["mesh"]
    sx, sy, sz = (c / 2.0 for c in renderer["size"])
    if mesh in ("sphere", "capsule"):
        radii = (sx, sy, sz) if mesh == "sphere" else (sx, sx, sz)
        reach = 0.0 if mesh == "sphere" else max(0.0, sy - sx)
        spread = math.sqrt(sum((m[1][j] * radii[j]) ** 2 for j in range(3)))
        return min(transform(m, (0.0, end, 0.0))[1] for end in (-reach, reach)) - spread
    return min(transform(m, p)[1] for p in surface_points(mesh, renderer["size"]))


def lowest_point(template, pose):
    return min(lowest_of(m, renderer) for m, renderer in posed_meshes(template, pose))


def highest_point(template, pose):
    return -min(lowest_of([[-v for v in row] if i == 1 else row for i, row in enumerate(m)], renderer)
                for m, renderer in posed_meshes(template, pose))


# ----------------------------------------------------------------------------------------------

def check_series(checker):
    for folder, prefix, minimum in SERIES:
        numbers = []
        pattern = re.compile(re.escape(prefix) + r"(0|[1-9][0-9]*)\.json$")
        for item in sorted((ASSETS / folder).glob("*.json")):
            match = pattern.match(item.name)
            if match:
                numbers.append(int(match.group(1)))
        numbers.sort()
        checker.expect(numbers == list(range(len(numbers))),
                       f"{folder}/{prefix}: numbers {numbers} leave a gap")
        checker.expect(len(numbers) >= minimum, f"{folder}/{prefix}: {len(numbers)} items, at least {minimum} wanted")


def find_nodes(node, path=""):
    yield path, node
    for child in node.get("children", []):
        yield from find_nodes(child, (path + "/" if path else "") + child.get("name", ""))


def components_of(template, type_name):
    return [(path, c) for path, node in find_nodes(template) for c in node.get("components", [])
            if c.get("type") == type_name]


def rest_pose(chain):
    return [tuple(round(v, 9) for part in cast.node_transform(node) for v in part) for node in chain or []]


def check_character(checker, index, template, reference):
    name = f"Characters/Character{index}"
    shop = [c for c in template.get("components", []) if c.get("type") == "PlayerInfo"]
    if checker.expect(len(shop) == 1, f"{name}: the root needs one PlayerInfo"):
        checker.expect(shop[0].get("skinName") == f"CHARACTER_{index}", f"{name}: skinName is not CHARACTER_{index}")
        checker.expect(isinstance(shop[0].get("price"), int) and shop[0]["price"] >= 0, f"{name}: price is not a count")
    animators = components_of(template, "Animator")
    if checker.expect(len(animators) == 1 and animators[0][0] == "Model", f"{name}: one Animator, on \"Model\""):
        checker.expect(animators[0][1].get("controller") == cast.CONTESTANT_CONTROLLER,
                       f"{name}: the animator does not use {cast.CONTESTANT_CONTROLLER}")
    bodies = components_of(template, "Rigidbody")
    checker.expect(bool(bodies), f"{name}: no physics body")
    for path, body in bodies:
        checker.expect(body.get("isKinematic") is True and body.get("useGravity") is False,
                       f"{name}: the body on {path} is not kinematic without gravity")
    renderers = components_of(template, "MeshRenderer")
    checker.expect(12 <= len(renderers) <= 18, f"{name}: {len(renderers)} mesh parts, 12 to 18 wanted")
    for path, renderer in renderers:
        checker.expect(renderer.get("mesh") in MESHES, f"{name}: {path} has unknown mesh {renderer.get('mesh')}")
        size = renderer.get("size")
        checker.expect(isinstance(size, list) and len(size) == 3 and all(v > 0 for v in size),
                       f"{name}: {path} has a bad size")
        checker.expect(bool(COLOR.match(str(renderer.get("color")))), f"{name}: {path} has a bad colour")
    names = [path for path, _ in find_nodes(template)]
    checker.expect(len(names) == len(set(names)), f"{name}: two nodes share a path")
    for pivot in cast.PIVOTS:
        chain = cast.find_chain(template, "Model/" + pivot)
        if checker.expect(chain is not None, f"{name}: missing pivot {pivot}"):
            checker.expect(rest_pose(chain) == rest_pose(cast.find_chain(reference, "Model/" + pivot)),
                           f"{name}: pivot {pivot} is not at the shared rest pose")
    low, high = lowest_point(template, {}), highest_point(template, {})
    checker.expect(abs(low) < 0.01, f"{name}: stands at {low:.3f}, not on the floor")
    checker.expect(0.9 <= high <= 1.3, f"{name}: {high:.2f} tall, about 1 wanted")


def check_clip(checker, path, clip, characters):
    folder = path.split("/")[1]
    channels = {(p, prop) for p, prop, _ in cast.CHANNELS.values()}
    length = clip.get("length", 0)
    checker.expect(isinstance(length, (int, float)) and length > 0, f"{path}: no length")
    tracks = clip.get("tracks", [])
    seen = set()
    for track in tracks:
        where = f"{path}: track {track.get('path')}.{track.get('property')}"
        seen.add((track.get("path"), track.get("property")))
        checker.expect(track.get("property") in ("position", "rotation", "scale"), f"{where}: unknown property")
        for index, template in enumerate(characters):
            checker.expect(cast.find_chain(template, "Model/" + track.get("path", "")) is not None,
                           f"{where}: no such node in Character{index}")
        keys = track.get("keys", [])
        well_formed = bool(keys) and all(isinstance(k, list) and len(k) == 4 and all(
            isinstance(v, (int, float)) for v in k) for k in keys)
        if not checker.expect(well_formed, f"{where}: keys are not [t, x, y, z]"):
            continue
        times = [k[0] for k in keys]
        checker.expect(times == sorted(times) and times[0] >= 0 and times[-1] <= length + 1e-6,
                       f"{where}: key times out of order or outside the clip")
        if track["property"] == "rotation":
            for a, b in zip(keys, keys[1:]):
                apart = cast.quat_angle(cast.quat_from_euler(a[1:]), cast.quat_from_euler(b[1:]))
                checker.expect(apart < 179.0 and all(abs(p - q) < 180.0 for p, q in zip(a[1:], b[1:])),
                               f"{where}: keys at {a[0]} and {b[0]} are {apart:.0f} degrees apart")
    checker.expect(channels <= seen, f"{path}: does not key {sorted(channels - seen)}")

    pushes = [e for e in clip.get("events", []) if e.get("name") == "ActionPushed"]
    if folder in PRESS_FOLDERS:
        if checker.expect(len(pushes) == 1, f"{path}: {len(pushes)} \"ActionPushed\" events, exactly 1 wanted"):
            hand, target = cast.BUTTON_PRESS[folder]
            at = pushes[0]["time"]
            checker.expect(0 < at < length, f"{path}: the press event is outside the clip")
            for index, template in enumerate(characters):
                point = cast.world_point(template, hand, pose=cast.clip_pose(clip, at))
                miss = math.dist(point, target)
                checker.expect(miss <= PRESS_TOLERANCE,
                               f"{path}: at the press the hand of Character{index} is {miss:.3f} from its button")
    else:
        checker.expect(not pushes, f"{path}: raises \"ActionPushed\" but is no press clip")


def check_poses(checker, path, clip, characters, lying=()):
    length = clip["length"]
    steps = int(round(length / POSE_STEP))
    for step in range(steps + 1):
        at = min(length, step * POSE_STEP)
        pose = cast.clip_pose(clip, at)
        for index, template in enumerate(characters):
            low = lowest_point(template, pose)
            if not checker.expect(low >= -FLOOR_TOLERANCE,
                                  f"{path}: at {at:.1f} s Character{index} sinks {-low:.3f} into the floor"):
                return
            if (at in lying or "all" in lying) and index == 0:
                checker.expect(low <= FLOOR_TOLERANCE, f"{path}: at {at:.1f} s the lying figure floats at {low:.3f}")


def check_seamless(checker, path, clip):
    for track in clip["tracks"]:
        first, last = track["keys"][0][1:], track["keys"][-1][1:]
        checker.expect(all(abs(a - b) < 1e-6 for a, b in zip(first, last)),
                       f"{path}: {track['path']}.{track['property']} does not end where it starts")


def check_controller(checker, path, triggers, slots, clip_names):
    controller = load_json(checker, content(path))
    if controller is None:
        return
    states = {s.get("name"): s for s in controller.get("states", [])}
    default = controller.get("defaultState")
    checker.expect(default == "Idle" and default in states, f"{path}: the default state is not \"Idle\"")
    checker.expect(states.get("Idle", {}).get("loop") is True, f"{path}: \"Idle\" does not loop")
    checker.expect(set(triggers) <= set(controller.get("parameters", [])), f"{path}: trigger parameters missing")
    state_slots = {s.get("slot", s.get("name")) for s in states.values()}
    checker.expect(set(slots) <= state_slots, f"{path}: slots missing: {sorted(set(slots) - state_slots)}")
    for trigger in triggers:
        moves = [t for t in controller.get("transitions", []) if t.get("trigger") == trigger]
        source = "Idle" if trigger == "IdleSwitch" else "any"
        checker.expect(len(moves) == 1 and moves[0].get("from", "any") == source and moves[0].get("to") == trigger,
                       f"{path}: trigger {trigger} does not lead from {source} to \"{trigger}\"")
    for state in states.values():
        checker.expect(state.get("clip") in clip_names, f"{path}: state {state.get('name')} plays a missing clip")


def main():
    checker = Checker()
    check_series(checker)

    characters = []
    for index in range(len(list((ASSETS / "Characters").glob("Character*.json")))):
        template = load_json(checker, content(f"Characters/Character{index}"))
        if template is not None:
            characters.append(template)
    if not checker.expect(bool(characters), "no character parses"):
        return report(checker)
    for index, template in enumerate(characters):
        check_character(checker, index, template, characters[0])
    prices = [next((c.get("price") for c in t.get("components", []) if c.get("type") == "PlayerInfo"), None)
              for t in characters]
    checker.expect(prices[0] == 0, "Character0 is not free")
    checker.expect(all(isinstance(p, int) for p in prices) and prices == sorted(set(prices)),
                   f"prices do not rise: {prices}")

    clips = {}
    for item in sorted((ASSETS / "AnimationsPlayer").rglob("*.json")):
        clip = load_json(checker, item)
        if clip is not None:
            clips[str(item.relative_to(ASSETS).with_suffix(""))] = clip
    for path, clip in clips.items():
        check_clip(checker, path, clip, characters)
    checker.expect(not checker.failures, "poses not checked after the failures above")
    if checker.failures:
        return report(checker)

    fall, lying, slump = (clips.get(f"AnimationsPlayer/Defeat/{n}") for n in ("ClipLose", "ClipIdle", "AnimLose"))
    if checker.expect(fall and lying and slump, "the defeat clips AnimLose, ClipLose and ClipIdle are missing"):
        checker.expect(lying["length"] / 2 <= fall["length"],
                       "ClipIdle takes over at half its length, after ClipLose has already ended")
        checker.expect(slump["length"] >= SINK_END, "AnimLose ends before the sinking contestant stops")
        check_poses(checker, "AnimationsPlayer/Defeat/ClipLose", fall, characters, lying=(fall["length"],))
        check_poses(checker, "AnimationsPlayer/Defeat/ClipIdle", lying, characters, lying=("all",))
        check_seamless(checker, "AnimationsPlayer/Defeat/ClipIdle", lying)
        end, start = cast.clip_pose(fall, fall["length"]), cast.clip_pose(lying, 0.0)
        checker.expect(all(all(abs(a - b) < 1e-6 for a, b in zip(end[n][p], start[n][p])) for n in end for p in end[n]),
                       "ClipLose does not end in the pose ClipIdle starts with")
    for path, clip in clips.items():
        if "/Defeat/Clip" in path:
            continue
        check_poses(checker, path, clip, characters)
        if "/Idles/" in path:
            check_seamless(checker, path, clip)
            checker.expect(clip.get("loop") is False,
                           f"{path}: loops by itself, so the states that play it once would never end")
            checker.expect(clip["length"] > IDLE_HAND_OVER + CROSS_FADE, f"{path}: too short for the idle hand-over")

    clip_names = set(clips)
    check_controller(checker, cast.CONTESTANT_CONTROLLER, CONTESTANT_TRIGGERS, CONTESTANT_SLOTS, clip_names)
    check_controller(checker, cast.SHOP_CONTROLLER, SHOP_TRIGGERS, ["Idle"] + SHOP_TRIGGERS, clip_names)

    player = load_json(checker, content("Contestants/Player"))
    if player is not None:
        checker.expect(any(c.get("type") == "Player" for c in player.get("components", [])),
                       "Contestants/Player: no Player component")
        checker.expect(any(c.get("name") == "Character" for c in player.get("children", [])),
                       "Contestants/Player: no direct child \"Character\"")
    key = load_json(checker, content("Props/Key"))
    if key is not None:
        spinner = next((c for c in key.get("children", []) if c.get("name") == "KeyRotation"), None)
        if checker.expect(spinner is not None, "Props/Key: no direct child \"KeyRotation\""):
            checker.expect(bool(components_of(spinner, "MeshRenderer")), "Props/Key: \"KeyRotation\" shows nothing")

    names = load_json(checker, cast.I18N_SOURCE)
    if names is not None:
        for lang in cast.LANGUAGES:
            table = names.get(lang, {})
            for index in range(len(characters)):
                text = table.get(f"CHARACTER_{index}")
                checker.expect(isinstance(text, str) and text.strip() != "",
                               f"{cast.I18N_SOURCE.name}: {lang} has no name for CHARACTER_{index}")
    return report(checker)


def report(checker):
    for failure in checker.failures:
        print("FAIL " + failure)
    print(f"{checker.checked} checks, {len(checker.failures)} failed")
    return 1 if checker.failures else 0


if __name__ == "__main__":
    sys.exit(main())

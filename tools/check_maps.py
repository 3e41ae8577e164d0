#!/usr/bin/env python3
"""Checks the arena content made by make_maps.py, the way the game will read it.

- Every template parses; nested {"template": ...} placements exist (no cycles); component types
  are registered in src/ and every field they set is one their Visit() lists (bases included).
- References ("A/B", "A/B#Type", "" for the root) resolve from the template they belong to,
  through child names that are unique among their siblings, to a node with the asked component.
- Asset fields (templates, materials, clips, controllers) point at existing content.
- Each map Maps/Map<N> (a series without gaps): one variant component with its assets, the
  direct children "Players" and "DeskPlayer", a "Title" below the root, a camera, one
  directional light and at most three point lights; its desk count, moneyMax, blockDeath and
  invincibility follow the stakes table; the stage (every contestant) is inside the camera's
  portrait view, and the player's contestant inside the zoomed view the camera controller makes.
- Desks, the curtain shield, the trophy table, trophies, titles and effects have the parts the
  game's code looks for.

Prints one line per problem and exits with 1 when there is any.
Standard library only: /usr/bin/python3 tools/check_maps.py [--assets DIR]
"""
import argparse
import json
import math
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from content_text import strip_comments  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
SRC = ROOT / "src"

SCREEN_WIDTH, SCREEN_HEIGHT = 1248, 2688
MESHES = {"box", "roundedBox", "sphere", "capsule", "cylinder", "cone", "plane", "torus"}
VARIANTS = {"Map0", "Map1", "MapFreeze", "MapAnimation"}
DEATH_STYLES = 4
MAX_POINT_LIGHTS = 3  # the renderer takes four; one is left for the scene
DESK_SCALE_HEAD = 3.2  # top of a seated contestant above its desk origin, world units

# theme order of the maps: computer desks, moneyMax, blockDeath, invincibility
STAKES = [
    (10, 1000, [False, False, False, False], 0),
    (20, 2000, [False, False, True, False], 1),
    (35, 3500, [False, True, False, False], 0),
    (50, 5000, [False, False, False, False], 1),
    (75, 7500, [False, True, False, True], 2),
    (100, 10000, [False, False, True, False], 2),
]

# Fields that refer to nodes or components of the same template: field -> required component.
REFERENCE_FIELDS = {
    "Desk": {"deskRend": "MeshRenderer", "suspence": None, "playerPos": None},
    "Invincibility": {"fullCurtain": None, "fxSleep": None},
    "TableTrophy": {"trophies": None},
}
# Fields that name content: field -> kind ("?" suffix: may be empty).
ASSET_FIELDS = {
    "Map0": {"fxDeathConfettis": "template"},
    "Map1": {"animLose": "clip"},
    "MapFreeze": {"mat": "material", "pfFx": "template?"},
    "MapAnimation": {"clipLose": "clip", "clipIdle": "clip"},
    "Animator": {"controller": "controller"},
}
MAP_ASSET_FIELDS = {"pfTrophy": "template", "pfTrophyMiddle": "template"}

# What the scene's catalogue (ResourcesManager, Inventory, UITrophies) is given from here.
CATALOGUE = {
    "fxDeathConfettis": "Effects/FxDeathConfettis", "pfFx": "Effects/FxFreeze",
    "fxTrophyMap": "Effects/FxTrophyMap", "pfFxUnlockCharacter": "Effects/FxUnlockCharacter",
    "titleQuiz": "Titles/TitleQuiz", "invincibilityObject": "Props/Curtain",
    "mat": "Materials/Ice", "materialBlack": "Materials/Black",
}
ONE_SHOT_EFFECTS = ["Effects/FxDeathConfettis", "Effects/FxFreeze", "Effects/FxTrophyMap",
                    "Effects/FxUnlockCharacter"]
TROPHIES = ["Trophies/Cup", "Trophies/Ring", "Trophies/Crystal", "Trophies/Goblet", "Trophies/Globe",
            "Trophies/Idol"]

problems = {}  # in order of discovery, each once (a desk's fault shows once, not per placement)


def problem(where, text):
    problems[f"{where}: {text}"] = None


# ----------------------------------------------------------------------------------------------
# Content

_cache = {}


def content(path):
    """Parsed JSON of a content path, or None (reported once) when missing or broken."""
    if path in _cache:
        return _cache[path]
    file = ASSETS / f"{path}.json"
    data = None
    if file.exists():
        try:
            data = json.loads(strip_comments(file.read_text(encoding="utf-8")))
        except json.JSONDecodeError as e:
            problem(path, f"does not parse: {e}")
    _cache[path] = data
    return data


def exists(path, kind):
    if kind == "texture":
        return any((ASSETS / f"{path}{ext}").exists() for ext in (".png", ".jpg"))
    return (ASSETS / f"{path}.json").exists()


# ----------------------------------------------------------------------------------------------
# Component registry read from the sources

def read_registry():
    registered = set()
    fields = {}
    bases = {}
    for file in SRC.rglob("*.cpp"):
        text = file.read_text(encoding="utf-8", errors="replace")
        registered.update(re.findall(r"ENGINE_REGISTER_COMPONENT\((\w+)\)", text))
        for match in re.finditer(r"^void (\w+)::Visit\([^)]*\)\s*\{(.*?)^\}", text, re.S | re.M):
            fields.setdefault(match.group(1), set()).update(re.findall(r'v\.Field\("(\w+)"', match.group(2)))
        for match in re.finditer(r"^void (\w+)::Visit\([^)]*\)\s*\{\s*(.*?)\}\s*$", text, re.M):
            fields.setdefault(match.group(1), set()).update(re.findall(r'v\.Field\("(\w+)"', match.group(2)))
    for file in SRC.rglob("*.h"):
        text = file.read_text(encoding="utf-8", errors="replace")
        for match in re.finditer(r"class (\w+)\s*(?:final\s*)?:\s*public\s+(?:[\w:]+::)?(\w+)", text):
            bases[match.group(1)] = match.group(2)
    return registered, fields, bases


REGISTERED, VISITED, BASES = read_registry()


def fields_of(type_name):
    known, t = set(), type_name
    while t:
        known |= VISITED.get(t, set())
        t = BASES.get(t)
    return known


def lineage(type_name):
    chain, t = [], type_name
    while t:
        chain.append(t)
        t = BASES.get(t)
    return chain


# ----------------------------------------------------------------------------------------------
# Template trees: nested placements expanded, each component remembers the root its references
# start from.

class Comp:
    def __init__(self, type_name, fields, ref_root, source):
        self.type = type_name
        self.fields = dict(fields)
        self.ref_roots = {k: ref_root for k in fields}
        self.source = source


class Node:
    def __init__(self, name, data, source):
        self.name = name
        self.own_name = name  # the name in its own template file, before a placement renames it
        self.data = data
        self.source = source
        self.components = []
        self.children = []
        self.parent = None

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def find_rec(self, name):
        for n in self.walk():
            if n.name == name:
                return n
        return None

    def component(self, type_name):
        for c in self.components:
            if type_name in lineage(c.type):
                return c
        return None

    def path(self):
        """The path inside the template file this node was written in."""
        if not self.parent or self.parent.source != self.source:
            return self.own_name
        return f"{self.parent.path()}/{self.name}"


def build(data, source, stack=()):
    if not isinstance(data, dict):
        problem(source, "a node must be a JSON object")
        return None
    if "template" in data:
        path = data["template"]
        if path in stack:
            problem(source, f"template cycle through {path}")
            return None
        nested = content(path)
        if nested is None:
            problem(source, f"placement of missing template \"{path}\"")
            return None
        n = build(nested, path, stack + (path,))
        if n is None:
            return None
        n.name = data.get("name", n.name)
        n.data = dict(nested, **{k: v for k, v in data.items() if k in ("position", "rotation", "scale", "active")})
        for type_name, overrides in data.get("set", {}).items():
            target = next((c for c in n.components if c.type == type_name), None)
            if target is None:
                problem(source, f"\"{path}\" has no component {type_name} to set")
                continue
            target.fields.update(overrides)
            for key in overrides:
                target.ref_roots[key] = None  # the outer template's root, bound by the caller
        return n
    n = Node(data.get("name", "Node"), data, source)
    for c in data.get("components", []):
        n.components.append(Comp(c.get("type", ""), {k: v for k, v in c.items() if k != "type"}, n, source))
    for child_data in data.get("children", []):
        child = build(child_data, source, stack)
        if child:
            child.parent = n
            n.children.append(child)
    return n


def bind_outer_roots(root):
    """Overrides from "set" resolve against the root of the template that wrote the placement."""
    for n in root.walk():
        for c in n.components:
            for key, ref_root in c.ref_roots.items():
                if ref_root is None:
                    c.ref_roots[key] = template_root_of(n.parent) if n.parent else n


def template_root_of(n):
    """The root of the template file a node was written in."""
    while n.parent and n.parent.source == n.source:
        n = n.parent
    return n


def resolve(ref_root, text, where):
    """The node a reference names, checking that each step is unique among siblings."""
    path, _, type_name = text.partition("#")
    n = ref_root
    for part in [p for p in path.split("/") if p and p != "."]:
        if part == "..":
            n = n.parent
            if n is None:
                problem(where, f"\"{text}\" leaves the tree")
                return None, type_name
            continue
        label = n.own_name if n is ref_root else n.name
        matches = [c for c in n.children if c.name == part]
        if not matches:
            problem(where, f"\"{text}\": no child \"{part}\" under \"{label}\"")
            return None, type_name
        if len(matches) > 1:
            problem(where, f"\"{text}\": {len(matches)} children named \"{part}\" under \"{label}\"")
        n = matches[0]
    return n, type_name


# ----------------------------------------------------------------------------------------------
# Generic checks on a built tree

def parse_colour(value):
    if isinstance(value, str):
        return re.fullmatch(r"#[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?", value) is not None
    return isinstance(value, list) and 3 <= len(value) <= 4 and all(isinstance(v, (int, float)) for v in value)


def check_material(path, where):
    data = content(path)
    if data is None:
        problem(where, f"missing material \"{path}\"")
        return
    if not isinstance(data, dict):
        problem(path, "a material must be an object")
        return
    unknown = set(data) - {"color", "texture", "lit", "emission", "transparent"}
    if unknown:
        problem(path, f"unknown material keys {sorted(unknown)}")
    if "color" in data and not parse_colour(data["color"]):
        problem(path, f"bad colour {data['color']!r}")
    if data.get("texture") and not exists(data["texture"], "texture"):
        problem(path, f"missing texture \"{data['texture']}\"")


def check_asset(value, kind, where):
    optional = kind.endswith("?")
    kind = kind.rstrip("?")
    if value in (None, ""):
        if not optional:
            problem(where, f"no {kind} set")
        return
    if not isinstance(value, str):
        problem(where, f"{kind} must be a content path")
        return
    if kind == "material":
        check_material(value, where)
    elif not exists(value, kind):
        problem(where, f"missing {kind} \"{value}\"")
    elif kind == "controller":
        check_controller(value, where)


def check_vec3(value):
    return isinstance(value, (int, float)) or (
        isinstance(value, list) and len(value) == 3 and all(isinstance(v, (int, float)) for v in value))


def check_tree(root, label):
    bind_outer_roots(root)
    for n in root.walk():
        where = f"{n.source} {n.path()}"
        for key in ("position", "rotation", "scale"):
            if key in n.data and not check_vec3(n.data[key]):
                problem(where, f"bad \"{key}\"")
        for c in n.components:
            if c.type not in REGISTERED:
                problem(where, f"unknown component type \"{c.type}\"")
                continue
            allowed = fields_of(c.type) | {"_id"}
            for key in c.fields:
                if key not in allowed:
                    problem(where, f"{c.type} has no field \"{key}\"")
            for t in lineage(c.type):
                for key, required in REFERENCE_FIELDS.get(t, {}).items():
                    if key not in c.fields:
                        problem(where, f"{c.type}.{key} is not set")
                        continue
                    target, type_name = resolve(c.ref_roots[key], c.fields[key], f"{where} {c.type}.{key}")
                    wanted = type_name or required
                    if target and wanted and not target.component(wanted):
                        problem(where, f"{c.type}.{key}: \"{c.fields[key]}\" has no {wanted}")
                for key, kind in ASSET_FIELDS.get(t, {}).items():
                    check_asset(c.fields.get(key), kind, f"{where} {c.type}.{key}")
            if c.type == "MeshRenderer":
                check_renderer(c, where)
            if c.type == "Light" and c.fields.get("kind", 0) not in (0, 1):
                problem(where, "Light.kind must be 0 (directional) or 1 (point)")


def check_renderer(c, where):
    if c.fields.get("mesh", "box") not in MESHES:
        problem(where, f"unknown mesh \"{c.fields.get('mesh')}\"")
    size = c.fields.get("size", [1, 1, 1])
    if not check_vec3(size):
        problem(where, "bad size")
    elif isinstance(size, list) and min(size) < 0:
        problem(where, "negative size")
    if "color" in c.fields and not parse_colour(c.fields["color"]):
        problem(where, f"bad colour {c.fields['color']!r}")
    for material in c.fields.get("materialAssets", []):
        check_material(material, where)


def check_controller(path, where):
    data = content(path)
    if not isinstance(data, dict) or not data.get("states"):
        problem(where, f"controller \"{path}\" has no states")
        return
    names = {s.get("name") for s in data["states"]}
    if data.get("defaultState") not in names:
        problem(path, f"default state \"{data.get('defaultState')}\" is not a state")
    for state in data["states"]:
        clip = state.get("clip")
        if clip and not exists(clip, "clip"):
            problem(path, f"state \"{state.get('name')}\" plays missing clip \"{clip}\"")


def load_tree(path, label=None):
    data = content(path)
    if data is None:
        problem(path, "missing")
        return None
    root = build(data, path, (path,))
    if root:
        check_tree(root, label or path)
    return root


# ----------------------------------------------------------------------------------------------
# Transforms and projection (the engine's conventions: Euler degrees, +z forward)

def quat_from_euler(degrees):
    cx, cy, cz = (math.cos(math.radians(a) * 0.5) for a in degrees)
    sx, sy, sz = (math.sin(math.radians(a) * 0.5) for a in degrees)
    return (cx * cy * cz + sx * sy * sz, sx * cy * cz - cx * sy * sz,
            cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz)


def quat_mul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw)


def quat_rotate(q, v):
    w, x, y, z = q
    tx, ty, tz = 2 * (y * v[2] - z * v[1]), 2 * (z * v[0] - x * v[2]), 2 * (x * v[1] - y * v[0])
    return (v[0] + w * tx + (y * tz - z * ty), v[1] + w * ty + (z * tx - x * tz), v[2] + w * tz + (x * ty - y * tx))


def vec(value, default):
    if value is None:
        return default
    if isinstance(value, (int, float)):
        return (float(value),) * 3
    return tuple(float(v) for v in value)


def world(n):
    """(position, rotation, scale) of a node in the map's space (uniform scales assumed)."""
    chain = []
    while n:
        chain.append(n)
        n = n.parent
    pos, rot, scale = (0.0, 0.0, 0.0), (1.0, 0.0, 0.0, 0.0), (1.0, 1.0, 1.0)
    for m in reversed(chain):
        local = vec(m.data.get("position"), (0.0, 0.0, 0.0))
        moved = quat_rotate(rot, tuple(l * s for l, s in zip(local, scale)))
        pos = tuple(p + d for p, d in zip(pos, moved))
        rot = quat_mul(rot, quat_from_euler(vec(m.data.get("rotation"), (0.0, 0.0, 0.0))))
        scale = tuple(s * t for s, t in zip(scale, vec(m.data.get("scale"), (1.0, 1.0, 1.0))))
    return pos, rot, scale


def screen(camera_pos, camera_rot, fov, point):
    """Screen fractions (0..1, y down) of a point, and its depth in front of the camera."""
    inverse = (camera_rot[0], -camera_rot[1], -camera_rot[2], -camera_rot[3])
    local = quat_rotate(inverse, tuple(p - c for p, c in zip(point, camera_pos)))
    if local[2] <= 0:
        return None
    tan_half = math.tan(math.radians(fov) / 2)
    x = local[0] / (local[2] * tan_half * SCREEN_WIDTH / SCREEN_HEIGHT)
    y = local[1] / (local[2] * tan_half)
    return (x + 1) / 2, (1 - y) / 2, local[2]


# ----------------------------------------------------------------------------------------------
# Maps

def desks_below(n):
    return [m for m in n.walk() if m.component("Desk")]


def check_map(index, stakes):
    path = f"Maps/Map{index}"
    root = load_tree(path)
    if root is None:
        return None
    variants = [c for c in root.components if c.type in VARIANTS]
    if len(variants) != 1:
        problem(path, f"the root must carry exactly one of {sorted(VARIANTS)}, has {[c.type for c in root.components]}")
        return None
    fields = variants[0].fields
    for key, kind in MAP_ASSET_FIELDS.items():
        check_asset(fields.get(key), kind, f"{path} {key}")

    players = [c for c in root.children if c.name == "Players"]
    desk_player = [c for c in root.children if c.name == "DeskPlayer"]
    if len(players) != 1:
        problem(path, f"needs one direct child \"Players\", has {len(players)}")
    if len(desk_player) != 1 or not desk_player[0].component("Desk"):
        problem(path, "needs one direct child \"DeskPlayer\" carrying a Desk")
    if not root.find_rec("Title"):
        problem(path, "no node \"Title\"")
    cameras = [n for n in root.walk() if n.component("Camera")]
    if not cameras:
        problem(path, "no camera")
    lights = [c for n in root.walk() for c in n.components if c.type == "Light"]
    if sum(1 for c in lights if c.fields.get("kind", 0) == 0) != 1:
        problem(path, "needs exactly one directional light")
    points = sum(1 for c in lights if c.fields.get("kind", 0) == 1)
    if not 1 <= points <= MAX_POINT_LIGHTS:
        problem(path, f"{points} point lights (1 to {MAX_POINT_LIGHTS} wanted)")
    if not players or not desk_player or not cameras:
        return None

    desks = desks_below(players[0])
    names = [d.name for d in players[0].children]
    if len(set(names)) != len(names):
        problem(path, "desk names under Players repeat")
    if any(d.find_rec("DeskPlayer") for d in players[0].children):
        problem(path, "a \"DeskPlayer\" sits inside \"Players\"")
    money = fields.get("moneyMax", 100)
    block = fields.get("blockDeath", [False] * DEATH_STYLES)
    shields = fields.get("invincibility", 0)
    if not (isinstance(block, list) and len(block) == DEATH_STYLES and all(isinstance(b, bool) for b in block)):
        problem(path, f"blockDeath must be {DEATH_STYLES} booleans")
    elif all(block):
        problem(path, "blockDeath leaves the roulette no style")
    if not isinstance(shields, int) or not 0 <= shields < len(desks):
        problem(path, f"invincibility {shields} must be between 0 and the computer desks ({len(desks)})")
    if stakes:
        want = dict(zip(("desks", "moneyMax", "blockDeath", "invincibility"), stakes))
        have = {"desks": len(desks), "moneyMax": money, "blockDeath": block, "invincibility": shields}
        for key, value in want.items():
            if have[key] != value:
                problem(path, f"{key} is {have[key]}, the stakes table says {value}")
    check_table(root, path)
    check_framing(root, cameras[0], desks, desk_player[0], path)
    return {"variant": variants[0].type, "desks": len(desks), "moneyMax": money, "blockDeath": block,
            "invincibility": shields}


def check_table(root, path):
    tables = [n for n in root.walk() if n.component("TableTrophy")]
    if len(tables) != 1:
        problem(path, f"needs one trophy table, has {len(tables)}")
        return
    table = tables[0]
    target, _ = resolve(template_root_of(table), table.component("TableTrophy").fields.get("trophies", ""), path)
    if not target:
        return
    places = [n for n in target.walk() if n.name == "Trophy" and n is not target]
    if len(places) < 2:
        problem(path, f"the trophy table has {len(places)} places named \"Trophy\" (one per mode wanted)")
    for place in places:
        if not any(m.component("MeshRenderer") for m in place.walk()):
            problem(path, "a trophy place has no placeholder renderer")


def check_framing(root, camera_node, desks, desk_player, path):
    cam = camera_node.component("Camera").fields
    fov = cam.get("fieldOfView", 50.0)
    position, rotation, _ = world(camera_node)
    margin = 0.02
    for desk in desks + [desk_player]:
        base, _, _ = world(desk)
        for height in (0.0, DESK_SCALE_HEAD):
            p = screen(position, rotation, fov, (base[0], base[1] + height, base[2]))
            if p is None or not (margin <= p[0] <= 1 - margin and margin <= p[1] <= 1 - margin):
                problem(path, f"{desk.name} at {tuple(round(v, 1) for v in base)} is outside the camera's view")
                break
    player, _, _ = world(desk_player)
    feet = screen(position, rotation, fov, player)
    if feet and feet[1] > 0.92:
        problem(path, "the player's desk sits too low on the screen")
    # The camera controller's close view: its node at the player + 3 up, the camera at the rest
    # position's direction times 9, pitched 18 degrees down.
    length = math.sqrt(sum(v * v for v in position))
    direction = tuple(v / length for v in position)
    zoom = tuple(p + d * 9.0 + (3.0 if i == 1 else 0.0) for i, (p, d) in enumerate(zip(player, direction)))
    zoom_rotation = quat_from_euler((18.0, 0.0, 0.0))
    for height in (0.3, DESK_SCALE_HEAD):
        p = screen(zoom, zoom_rotation, fov, (player[0], player[1] + height, player[2]))
        if p is None or not (0.1 <= p[0] <= 0.9 and 0.2 <= p[1] <= 0.95):
            problem(path, f"the zoomed view misses the player's contestant at height {height}")


def check_stakes(summaries):
    maps = [s for s in summaries if s]
    if not maps:
        return
    money = [s["moneyMax"] for s in maps]
    desks = [s["desks"] for s in maps]
    if money[0] != 1000 or money[-1] < 10000 or any(b <= a for a, b in zip(money, money[1:])):
        problem("Maps", f"moneyMax should rise from 1000 to at least 10000: {money}")
    if min(desks) < 3 or max(desks) > 100 or 100 not in desks or any(b < a for a, b in zip(desks, desks[1:])):
        problem("Maps", f"computer desks should rise from at least 3 to 100: {desks}")
    if {s["variant"] for s in maps} != VARIANTS:
        problem("Maps", f"the maps do not cover every variant: {sorted({s['variant'] for s in maps})}")
    if not any(any(s["blockDeath"]) for s in maps) or not any(s["invincibility"] for s in maps):
        problem("Maps", "no map blocks an elimination style or carries a curtain shield")


def map_series():
    indices = sorted(int(m.group(1)) for f in (ASSETS / "Maps").glob("Map*.json")
                     if (m := re.fullmatch(r"Map(\d+)", f.stem)))
    count = 0
    while count in indices:
        count += 1
    for late in (i for i in indices if i > count):
        problem(f"Maps/Map{late}", f"comes after the gap at Map{count}: the catalogue never loads it")
    return count


# ----------------------------------------------------------------------------------------------
# The parts the game's code looks for

def check_desk(path):
    root = load_tree(path)
    if not root:
        return
    if not root.component("Desk"):
        problem(path, "the root carries no Desk")
    shields = [n for n in root.walk() if n.name == "Protection"]
    if not shields:
        problem(path, "no \"Protection\" node")
        return
    bodies = [c for n in shields[0].walk() for c in n.components if c.type == "Rigidbody"]
    if not bodies:
        problem(path, "the protection has no physics pieces")
    if any(not b.fields.get("isKinematic", True) or b.fields.get("useGravity", False) for b in bodies):
        problem(path, "protection pieces must rest (kinematic, no gravity) until it breaks")


def check_curtain(path):
    root = load_tree(path)
    if not root:
        return
    shield = root.component("Invincibility")
    if not shield:
        problem(path, "the root carries no Invincibility")
        return
    full, _ = resolve(root, shield.fields.get("fullCurtain", ""), path)
    if full and not any(n.name == "_curtain" for n in full.walk() if n is not full):
        problem(path, "no \"_curtain\" below fullCurtain")
    animator = root.component("Animator")
    controller = content(animator.fields.get("controller", "")) if animator else None
    if not controller:
        problem(path, "no animator to raise \"ChangePlayer\": the shield would never move")
        return
    raised = False
    for state in controller.get("states", []):
        clip = content(state.get("clip", "")) or {}
        raised |= any(e.get("name") == "ChangePlayer" for e in clip.get("events", []))
        for track in clip.get("tracks", []):
            if track.get("path") and not root.find_rec(track["path"].split("/")[-1]):
                problem(path, f"clip track \"{track['path']}\" animates no node")
    if not raised:
        problem(path, "no clip raises \"ChangePlayer\"")


def check_effect(path, one_shot=True):
    root = load_tree(path)
    if not root:
        return
    systems = [c for n in root.walk() for c in n.components if c.type == "ParticleSystem"]
    if not systems:
        problem(path, "no particle system")
    if one_shot:
        if not root.component("ParticlesDestroyer"):
            problem(path, "a one-shot effect needs a ParticlesDestroyer on its root")
        for s in systems:
            if s.fields.get("looping", False):
                problem(path, "a one-shot effect must not loop")
            if s.fields.get("duration", 1.0) <= 0:
                problem(path, "a zero duration removes the effect at once")


def check_trophy(path):
    root = load_tree(path)
    if not root:
        return
    first = next((n for n in root.walk() if n.component("MeshRenderer")), None)
    if not first or first.name != "Body":
        problem(path, "the first renderer (depth-first), which takes the rank colour, must be \"Body\"")


def check_titles():
    a = load_tree("Titles/TitleThisOrThat")
    b = load_tree("Titles/TitleQuiz")
    for t, path in ((a, "Titles/TitleThisOrThat"), (b, "Titles/TitleQuiz")):
        if t and t.data.get("rotation"):
            problem(path, "the root must not turn: the quiz title takes the map title's place but not its rotation")


def main():
    global ASSETS
    parser = argparse.ArgumentParser(description="Checks the arena content.")
    parser.add_argument("--assets", type=pathlib.Path, default=ASSETS, help="content folder (default: the repo's)")
    ASSETS = parser.parse_args().assets
    count = map_series()
    if count == 0:
        problem("Maps", "no Maps/Map0")
    summaries = []
    for index in range(count):
        summaries.append(check_map(index, STAKES[index] if index < len(STAKES) else None))
    if count < len(STAKES):
        problem("Maps", f"{count} maps, the stakes table has {len(STAKES)}")
    check_stakes(summaries)
    for path in ("Desks/Desk", "Desks/DeskPlayer"):
        check_desk(path)
    check_curtain("Props/Curtain")
    for path in ONE_SHOT_EFFECTS:
        check_effect(path)
    check_effect("Effects/FxSleep", one_shot=False)
    for path in TROPHIES:
        check_trophy(path)
    check_titles()
    load_tree("Props/TrophyTable")
    for field, path in CATALOGUE.items():
        if not exists(path, "template"):
            problem("catalogue", f"{field} \"{path}\" is missing")
    for line in problems:
        print(line)
    for index, s in enumerate(summaries):
        if s:
            print(f"Map{index}: {s['variant']:12} desks {s['desks']:3} moneyMax {s['moneyMax']:5} "
                  f"blockDeath {s['blockDeath']} invincibility {s['invincibility']}")
    print(f"{len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

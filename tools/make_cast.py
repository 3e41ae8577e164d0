#!/usr/bin/env python3
"""Generates the cast of the game as content.

Outputs (every run rewrites them; the series folders are emptied first so no stale item remains):
  assets/Characters/Character<N>.json        character templates (shop data on the root)
  assets/AnimationsPlayer/...                animation clips
  assets/Animators/Contestant.json           controller of the contestants' models
  assets/Animators/CharacterInventory.json   controller of the shop's models
  assets/Contestants/Player.json             contestant template with its "Character" placeholder
  assets/Props/Key.json                      the floating key with its "KeyRotation" child
  tools/i18n/cast.json                       translations of the character names

Model frame: a character stands on y = 0, about 1 unit tall, and faces +z (x is its right, y up).
The contestant template's "Character" placeholder turns the model by 180 degrees, so a seated
contestant faces -z, towards the map camera. Every character has the same pivot nodes (PIVOTS)
at the same rest pose, so every clip fits every character.

Clips key every channel of CHANNELS (a channel a clip left out would keep the previous clip's
pose). Eased segments are baked into keys every SAMPLE_STEP seconds, since the engine only
interpolates linearly between keys. Every clip has "loop": false: the "Idle" states of both
controllers loop whatever they play, while "IdleSwitch" and the shop's "Focused", which play an
idle once, must end and hand back to "Idle". The defeat slump is long enough to outlast the
sinking contestant's animation before it could loop.

Standard library only: /usr/bin/python3 tools/make_cast.py
"""
import json
import math
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
I18N_SOURCE = ROOT / "tools" / "i18n" / "cast.json"

CONTESTANT_CONTROLLER = "Animators/Contestant"
SHOP_CONTROLLER = "Animators/CharacterInventory"
SAMPLE_STEP = 1.0 / 30.0
LANGUAGES = ("EN", "FR", "ES", "DE")

# Where the hand centre is when a press clip raises "ActionPushed", in the model frame: the
# left hand forward-left, the right hand forward-right. A desk button's top sits HAND_RADIUS
# below. Answer 0 ("PushButton1") is pressed with FIRST_ANSWER_HAND, answer 1 with the other;
# seen from a camera that the character faces, the left hand is on the right of the picture.
PRESS_POINTS = {
    "L": ("Model/Hips/Body/ArmL/HandL", (-0.13, 0.40, 0.21)),
    "R": ("Model/Hips/Body/ArmR/HandR", (0.13, 0.40, 0.21)),
}
FIRST_ANSWER_HAND = "R"
BUTTON_PRESS = {
    "PushButton1": PRESS_POINTS[FIRST_ANSWER_HAND],
    "PushButton2": PRESS_POINTS["R" if FIRST_ANSWER_HAND == "L" else "L"],
}
HAND_RADIUS = 0.05
MODEL_SCALE = 3.0


# ----------------------------------------------------------------------------------------------
# Transform maths, matching the engine (glm): Euler degrees to quaternion, local TRS applied
# child to parent.

def quat_from_euler(degrees):
    cx, cy, cz = (math.cos(math.radians(a) * 0.5) for a in degrees)
    sx, sy, sz = (math.sin(math.radians(a) * 0.5) for a in degrees)
    return (cx * cy * cz + sx * sy * sz,
            sx * cy * cz - cx * sy * sz,
            cx * sy * cz + sx * cy * sz,
            cx * cy * sz - sx * sy * cz)


def quat_rotate(q, v):
    w, x, y, z = q
    tx = 2.0 * (y * v[2] - z * v[1])
    ty = 2.0 * (z * v[0] - x * v[2])
    tz = 2.0 * (x * v[1] - y * v[0])
    return (v[0] + w * tx + (y * tz - z * ty),
            v[1] + w * ty + (z * tx - x * tz),
            v[2] + w * tz + (x * ty - y * tx))


def quat_dot(a, b):
    return sum(p * q for p, q in zip(a, b))


def quat_slerp(a, b, f):
    dot = quat_dot(a, b)
    if dot < 0.0:
        b = tuple(-c for c in b)
        dot = -dot
    if dot > 0.9995:
        mixed = tuple(p + (q - p) * f for p, q in zip(a, b))
        norm = math.sqrt(quat_dot(mixed, mixed))
        return tuple(c / norm for c in mixed)
    theta = math.acos(dot)
    sa = math.sin((1.0 - f) * theta) / math.sin(theta)
    sb = math.sin(f * theta) / math.sin(theta)
    return tuple(sa * p + sb * q for p, q in zip(a, b))


def quat_angle(a, b):
    """Angle in degrees of the rotation between two orientations."""
    return math.degrees(2.0 * math.acos(min(1.0, abs(quat_dot(a, b)))))


def as_vec3(value, default):
    if value is None:
        return default
    if isinstance(value, (int, float)):
        return (float(value),) * 3
    return tuple(float(c) for c in value)


def node_transform(node):
    """(position, rotation quaternion, scale) of a template node, in model units: the display
    scale of "Model" is left out, so poses and press points stay in the one-unit model frame."""
    scale = (1.0, 1.0, 1.0) if node.get("name") == "Model" else as_vec3(node.get("scale"), (1.0, 1.0, 1.0))
    return (as_vec3(node.get("position"), (0.0, 0.0, 0.0)),
            quat_from_euler(as_vec3(node.get("rotation"), (0.0, 0.0, 0.0))),
            scale)


def apply_transform(transform, point):
    pos, rot, scale = transform
    scaled = tuple(p * s for p, s in zip(point, scale))
    rotated = quat_rotate(rot, scaled)
    return tuple(r + p for r, p in zip(rotated, pos))


def find_chain(root, path):
    """Nodes from the root's children down to the node at path ("A/B"), or None."""
    chain = []
    node = root
    for name in path.split("/") if path else []:
        node = next((c for c in node.get("children", []) if c.get("name") == name), None)
        if node is None:
            return None
        chain.append(node)
    return chain


def world_point(root, path, point=(0.0, 0.0, 0.0), pose=None):
    """A point given in the frame of the node at path, in the root's frame.

    pose maps node paths (below the root) to {"position"|"rotation"|"scale": value}, where a
    rotation is a quaternion; it replaces the template's transform of those nodes.
    """
    chain = find_chain(root, path)
    if chain is None:
        raise KeyError(path)
    pose = pose or {}
    names = path.split("/") if path else []
    for depth in range(len(chain) - 1, -1, -1):
        pos, rot, scale = node_transform(chain[depth])
        animated = pose.get("/".join(names[:depth + 1]), {})
        pos = animated.get("position", pos)
        rot = animated.get("rotation", rot)
        scale = animated.get("scale", scale)
        point = apply_transform((pos, rot, scale), point)
    return point


def sample_track(track, time):
    """The value of a baked track at a time: a vector, or a quaternion for rotations."""
    keys = track["keys"]
    is_rotation = track["property"] == "rotation"
    convert = (lambda k: quat_from_euler(k[1:])) if is_rotation else (lambda k: tuple(k[1:]))
    if time <= keys[0][0] or len(keys) == 1:
        return convert(keys[0])
    if time >= keys[-1][0]:
        return convert(keys[-1])
    for a, b in zip(keys, keys[1:]):
        if a[0] <= time <= b[0]:
            f = 0.0 if b[0] == a[0] else (time - a[0]) / (b[0] - a[0])
            if is_rotation:
                return quat_slerp(convert(a), convert(b), f)
            return tuple(p + (q - p) * f for p, q in zip(a[1:], b[1:]))
    return convert(keys[-1])


def clip_pose(clip, time, prefix="Model/"):
    """The pose of a baked clip at a time, keyed by node path below the character root."""
    pose = {}
    for track in clip["tracks"]:
        pose.setdefault(prefix + track["path"], {})[track["property"]] = sample_track(track, time)
    return pose


# ----------------------------------------------------------------------------------------------
# The skeleton shared by every character.

HIPS_HEIGHT = 0.24
ARM_REST_ANGLE = 10.0
PIVOTS = {
    "Hips": (0.0, HIPS_HEIGHT, 0.0),
    "Hips/Body": (0.0, 0.0, 0.0),
    "Hips/Body/Head": (0.0, 0.28, 0.0),
    "Hips/Body/ArmL": (-0.20, 0.24, 0.0),
    "Hips/Body/ArmR": (0.20, 0.24, 0.0),
    "Hips/Body/ArmL/HandL": (0.0, -0.19, 0.0),
    "Hips/Body/ArmR/HandR": (0.0, -0.19, 0.0),
    "Hips/LegL": (-0.085, 0.0, 0.0),
    "Hips/LegR": (0.085, 0.0, 0.0),
    "Hips/Body/Head/EyeL": (-0.095, 0.235, 0.205),
    "Hips/Body/Head/EyeR": (0.095, 0.235, 0.205),
}

# Short channel name: (node path below the animator's node, property, rest value).
CHANNELS = {
    "hips.pos": ("Hips", "position", (0.0, HIPS_HEIGHT, 0.0)),
    "hips.rot": ("Hips", "rotation", (0.0, 0.0, 0.0)),
    "body.rot": ("Hips/Body", "rotation", (0.0, 0.0, 0.0)),
    "body.scale": ("Hips/Body", "scale", (1.0, 1.0, 1.0)),
    "head.rot": ("Hips/Body/Head", "rotation", (0.0, 0.0, 0.0)),
    "armL": ("Hips/Body/ArmL", "rotation", (0.0, 0.0, -ARM_REST_ANGLE)),
    "armR": ("Hips/Body/ArmR", "rotation", (0.0, 0.0, ARM_REST_ANGLE)),
    "legL": ("Hips/LegL", "rotation", (0.0, 0.0, 0.0)),
    "legR": ("Hips/LegR", "rotation", (0.0, 0.0, 0.0)),
    "eyeL": ("Hips/Body/Head/EyeL", "scale", (1.0, 1.0, 1.0)),
    "eyeR": ("Hips/Body/Head/EyeR", "scale", (1.0, 1.0, 1.0)),
}
MIRRORED_CHANNEL = {"armL": "armR", "armR": "armL", "legL": "legR", "legR": "legL",
                    "eyeL": "eyeR", "eyeR": "eyeL"}

# ----------------------------------------------------------------------------------------------
# Palette: pastel bodies, white eyes with dark pupils, a few saturated accents.

EYE_WHITE = "#FFFFFF"
PUPIL = "#2B2B3A"
MOUTH = "#5A3440"
CORAL = "#FF7F6E"
RED = "#F0616D"
CAPE_RED = "#D94B5A"
GOLD = "#F5C542"
NAVY = "#3E4C7A"
BROWN = "#8C6A52"
TEAL = "#3FB8AF"
GREEN = "#5CB85C"
PURPLE = "#7B5EC9"
WHITE = "#FFFFFF"
STEEL = "#9AA5B4"
GLASS = "#CFEAFF55"
HOT_PINK = "#FF7F9E"


def shade(color, amount):
    """Lightens (amount > 0, towards white) or darkens (amount < 0) a #RRGGBB colour."""
    channels = [int(color[i:i + 2], 16) for i in (1, 3, 5)]
    if amount >= 0:
        channels = [round(c + (255 - c) * amount) for c in channels]
    else:
        channels = [round(c * (1.0 + amount)) for c in channels]
    return "#" + "".join(f"{c:02X}" for c in channels)


def part(name, mesh, size, color, position=(0.0, 0.0, 0.0), rotation=None, children=(), lit=True):
    node = {"name": name, "position": list(position)}
    if rotation:
        node["rotation"] = list(rotation)
    renderer = {"type": "MeshRenderer", "mesh": mesh, "size": list(size), "color": color}
    if not lit:
        renderer["lit"] = False
    node["components"] = [renderer]
    if children:
        node["children"] = list(children)
    return node


def pivot(path, children, rotation=None, components=None):
    node = {"name": path.split("/")[-1], "position": list(PIVOTS[path])}
    if rotation:
        node["rotation"] = list(rotation)
    if components:
        node["components"] = components
    node["children"] = list(children)
    return node


def eye(side, position):
    pupil = part("Pupil" + side, "sphere", (0.058, 0.072, 0.03), PUPIL, (0.0, -0.008, 0.022), lit=False)
    return part("Eye" + side, "sphere", (0.10, 0.125, 0.06), EYE_WHITE, position, children=[pupil], lit=False)


def character(index, look):
    body = look["color"]
    hands = shade(body, 0.45)
    legs = shade(body, -0.18)
    head = pivot("Hips/Body/Head", [
        part("HeadMesh", "sphere", (0.50, 0.46, 0.46), body, (0.0, 0.21, 0.0)),
        eye("L", PIVOTS["Hips/Body/Head/EyeL"]),
        eye("R", PIVOTS["Hips/Body/Head/EyeR"]),
        part("Mouth", "sphere", look.get("mouthSize", (0.075, 0.03, 0.03)), MOUTH,
             look.get("mouth", (0.0, 0.125, 0.21)), lit=False),
    ] + look.get("head", []))
    arms = [
        pivot("Hips/Body/Arm" + side, [
            part(f"Arm{side}Mesh", "capsule", (0.09, 0.20, 0.09), body, (0.0, -0.085, 0.0)),
            part("Hand" + side, "sphere", (2 * HAND_RADIUS,) * 3, hands, PIVOTS[f"Hips/Body/Arm{side}/Hand{side}"]),
        ], rotation=CHANNELS["arm" + side][2])
        for side in ("L", "R")
    ]
    torso = pivot("Hips/Body", [part("BodyMesh", "sphere", (0.36, 0.34, 0.30), body, (0.0, 0.13, 0.0)), head]
                  + arms + look.get("body", []))
    leg_nodes = [pivot("Hips/Leg" + side, [part(f"Leg{side}Mesh", "capsule", (0.12, 0.25, 0.13), legs,
                                                (0.0, -0.115, 0.0))])
                 for side in ("L", "R")]
    # One body for the whole figure: bodies have no joints, so parts with bodies of their own
    # would fly apart. The spin makes a launched contestant tumble.
    tumble = [240.0 + 15.0 * (index % 4), 60.0 - 20.0 * (index % 5), 150.0 - 25.0 * (index % 3)]
    hips = pivot("Hips", [torso] + leg_nodes, components=[{
        "type": "Rigidbody", "isKinematic": True, "useGravity": False,
        "angularVelocity": tumble, "bounciness": 0.35, "friction": 0.6}])
    # Modelled one unit tall and shown three units tall, the size the stage and the key are laid out for.
    model = {"name": "Model", "scale": [MODEL_SCALE] * 3,
             "components": [{"type": "Animator", "controller": CONTESTANT_CONTROLLER}],
             "children": [hips]}
    return {"name": "Character",
            "components": [{"type": "PlayerInfo", "skinName": f"CHARACTER_{index}", "price": look["price"]}],
            "children": [model]}


def pair(builder):
    return [builder("L", -1.0), builder("R", 1.0)]


CAST = [
    {"names": ("Bean", "Haricot", "Frijolito", "Böhnchen"), "color": "#9CC9F5", "price": 0,
     "head": [part("CapCrown", "sphere", (0.52, 0.24, 0.50), CORAL, (0.0, 0.37, -0.01)),
              part("CapBrim", "cylinder", (0.30, 0.03, 0.22), CORAL, (0.0, 0.345, 0.22), (8.0, 0.0, 0.0))]},
    {"names": ("Bunny", "Lapinou", "Conejita", "Häschen"), "color": "#F7B2C8", "price": 250,
     "head": pair(lambda s, x: part("Ear" + s, "capsule", (0.10, 0.28, 0.06), "#F7B2C8",
                                    (0.10 * x, 0.53, -0.02), (0.0, 0.0, -12.0 * x), children=[
                                        part("EarInner" + s, "capsule", (0.05, 0.20, 0.03), "#FFE3EC",
                                             (0.0, 0.0, 0.02))]))},
    {"names": ("Sparky", "Étincelle", "Chispa", "Funki"), "color": "#A8E6CF", "price": 500,
     "head": [part("HairSpike0", "cone", (0.15, 0.20, 0.15), TEAL, (0.0, 0.47, -0.02)),
              part("HairSpike1", "cone", (0.13, 0.16, 0.13), TEAL, (-0.11, 0.43, 0.0), (0.0, 0.0, 28.0)),
              part("HairSpike2", "cone", (0.13, 0.16, 0.13), TEAL, (0.11, 0.43, 0.0), (0.0, 0.0, -28.0))]},
    {"names": ("Teddy", "Nounours", "Osito", "Teddy"), "color": "#FFCBA4", "price": 750,
     "mouth": (0.0, 0.095, 0.245), "mouthSize": (0.05, 0.022, 0.02),
     "head": pair(lambda s, x: part("Ear" + s, "sphere", (0.15, 0.15, 0.07), "#E8A27C",
                                    (0.17 * x, 0.40, -0.02)))
     + [part("Muzzle", "sphere", (0.18, 0.12, 0.08), "#FFF1D6", (0.0, 0.12, 0.205)),
        part("Nose", "sphere", (0.06, 0.045, 0.04), MOUTH, (0.0, 0.15, 0.245), lit=False)]},
    {"names": ("Ribbon", "Ruban", "Lacito", "Schleifchen"), "color": "#E8C1F0", "price": 1000,
     "head": [part("BowKnot", "sphere", (0.07, 0.07, 0.07), HOT_PINK, (0.10, 0.43, 0.03)),
              part("BowL", "sphere", (0.14, 0.10, 0.05), HOT_PINK, (0.03, 0.44, 0.03), (0.0, 0.0, -20.0)),
              part("BowR", "sphere", (0.14, 0.10, 0.05), HOT_PINK, (0.17, 0.42, 0.03), (0.0, 0.0, 20.0))]},
    {"names": ("Brainy", "Intello", "Cerebrito", "Schlaumi"), "color": "#FFE89A", "price": 1500,
     "head": pair(lambda s, x: part("Lens" + s, "torus", (0.15, 0.02, 0.15), NAVY,
                                    (0.095 * x, 0.235, 0.235), (90.0, 0.0, 0.0)))
     + [part("Bridge", "cylinder", (0.02, 0.06, 0.02), NAVY, (0.0, 0.245, 0.24), (0.0, 0.0, 90.0)),
        part("Tuft", "cone", (0.10, 0.14, 0.10), BROWN, (0.03, 0.47, 0.0), (0.0, 0.0, -15.0))]},
    {"names": ("Frosty", "Flocon", "Copito", "Flöckchen"), "color": "#BDEBF2", "price": 2000,
     "head": [part("Beanie", "sphere", (0.53, 0.28, 0.51), RED, (0.0, 0.36, -0.01)),
              part("Pompom", "sphere", (0.10, 0.10, 0.10), WHITE, (0.0, 0.50, -0.01))],
     "body": [part("Scarf", "torus", (0.34, 0.07, 0.32), RED, (0.0, 0.27, 0.0)),
              part("ScarfTail", "roundedBox", (0.08, 0.16, 0.03), RED, (0.08, 0.19, 0.15), (10.0, 0.0, -8.0))]},
    {"names": ("Astro", "Astro", "Astro", "Astro"), "color": "#E4E8EE", "price": 2500,
     "head": [part("Helmet", "sphere", (0.57, 0.53, 0.55), GLASS, (0.0, 0.21, 0.0)),
              part("Antenna", "cylinder", (0.02, 0.12, 0.02), STEEL, (0.0, 0.54, 0.0)),
              part("AntennaBall", "sphere", (0.06, 0.06, 0.06), CORAL, (0.0, 0.61, 0.0))],
     "body": [part("Collar", "torus", (0.36, 0.06, 0.34), STEEL, (0.0, 0.28, 0.0))]},
    {"names": ("Sprout", "Pousse", "Brotecito", "Sprössling"), "color": "#C5E8A0", "price": 3000,
     "head": [part("Stem", "cylinder", (0.025, 0.10, 0.025), GREEN, (0.0, 0.48, 0.0))]
     + pair(lambda s, x: part("Leaf" + s, "sphere", (0.14, 0.04, 0.08), GREEN,
                              (0.06 * x, 0.53, 0.0), (0.0, 0.0, -25.0 * x)))},
    {"names": ("Chef Yum", "Chef Miam", "Chef Ñam", "Koch Mampf"), "color": "#FFB3A7", "price": 4000,
     "head": [part("HatBand", "cylinder", (0.36, 0.10, 0.36), WHITE, (0.0, 0.42, 0.0)),
              part("HatPuff", "sphere", (0.44, 0.26, 0.42), WHITE, (0.0, 0.56, 0.0)),
              part("Mustache", "sphere", (0.16, 0.04, 0.04), BROWN, (0.0, 0.158, 0.215))]},
    {"names": ("Wizzy", "Magicien", "Mago", "Zauberer"), "color": "#E6D2B5", "price": 5000,
     "head": [part("HatBrim", "cylinder", (0.62, 0.025, 0.60), PURPLE, (0.0, 0.38, 0.0), (-6.0, 0.0, 0.0)),
              part("HatCone", "cone", (0.40, 0.40, 0.40), PURPLE, (0.0, 0.58, -0.02), (-10.0, 0.0, 0.0)),
              part("Star", "sphere", (0.07, 0.07, 0.04), GOLD, (0.04, 0.52, 0.135)),
              part("Beard", "cone", (0.24, 0.18, 0.12), WHITE, (0.0, 0.0, 0.16), (180.0, 0.0, 0.0))]},
    {"names": ("Little King", "Petit Roi", "Reyecito", "Königlein"), "color": "#B9A8F0", "price": 7500,
     "head": [part("CrownBand", "cylinder", (0.30, 0.08, 0.30), GOLD, (0.0, 0.45, 0.0))]
     + [part(f"CrownPoint{i}", "cone", (0.08, 0.10, 0.08), GOLD,
             (round(0.13 * math.sin(math.radians(120.0 * i)), 4), 0.53,
              round(0.13 * math.cos(math.radians(120.0 * i)), 4)))
        for i in range(3)],
     "body": [part("Cape", "roundedBox", (0.34, 0.30, 0.03), CAPE_RED, (0.0, 0.12, -0.16), (8.0, 0.0, 0.0))]},
]


# ----------------------------------------------------------------------------------------------
# Clips: keys per channel with an ease for the segment that ends at each key, then baked.

def ease(kind, f):
    if kind == "linear":
        return f
    if kind == "in":
        return f * f
    if kind == "out":
        return 1.0 - (1.0 - f) ** 2
    if kind == "in3":
        return f ** 3
    if kind == "out3":
        return 1.0 - (1.0 - f) ** 3
    if kind == "inout":
        return 0.5 - 0.5 * math.cos(math.pi * f)
    if kind == "back":
        c1 = 1.70158
        return 1.0 + (c1 + 1.0) * (f - 1.0) ** 3 + c1 * (f - 1.0) ** 2
    raise ValueError(kind)


def lerp(a, b, f):
    return tuple(p + (q - p) * f for p, q in zip(a, b))


class ClipSpec:
    """Keyframes of one clip before baking. Hip positions are offsets from the rest height."""

    def __init__(self, name, folder, length, events=()):
        self.name = name
        self.folder = folder
        self.length = length
        self.events = list(events)
        self.keys = {channel: [] for channel in CHANNELS}
        self.reaches = []

    def key(self, channel, time, value, ease_kind="inout"):
        keys = self.keys[channel]
        keys[:] = [k for k in keys if abs(k[0] - time) > 1e-9]
        keys.append([time, tuple(float(v) for v in value), ease_kind])
        keys.sort(key=lambda k: k[0])

    def pose(self, time, ease_kind="inout", **channels):
        for channel, value in channels.items():
            self.key(channel.replace("_", "."), time, value, ease_kind)

    def arms(self, time, left, ease_kind="inout"):
        """Both arms, the right one mirroring the left."""
        self.key("armL", time, left, ease_kind)
        self.key("armR", time, mirror_rotation(left), ease_kind)

    def legs(self, time, left, ease_kind="inout"):
        self.key("legL", time, left, ease_kind)
        self.key("legR", time, mirror_rotation(left), ease_kind)

    def eyes(self, time, scale, ease_kind="inout"):
        self.key("eyeL", time, scale, ease_kind)
        self.key("eyeR", time, scale, ease_kind)

    def blink(self, time):
        for channel in ("eyeL", "eyeR"):
            self.key(channel, time, (1.0, 1.0, 1.0), "linear")
            self.key(channel, time + 0.06, (1.0, 0.1, 1.0), "in")
            self.key(channel, time + 0.16, (1.0, 1.0, 1.0), "out")

    def reach(self, time, hand, target, vary):
        """At this time the hand (node path) must be at target; the listed channels are solved."""
        self.reaches.append((time, hand, tuple(target), list(vary)))

    def value(self, channel, time):
        keys = self.keys[channel]
        rest = rest_value(channel)
        if not keys:
            return rest
        if time <= keys[0][0]:
            return keys[0][1] if keys[0][0] == 0.0 else lerp(rest, keys[0][1], ease(keys[0][2], time / keys[0][0]))
        for a, b in zip(keys, keys[1:]):
            if a[0] <= time <= b[0]:
                return lerp(a[1], b[1], ease(b[2], (time - a[0]) / (b[0] - a[0])))
        return keys[-1][1]

    def full_keys(self, channel):
        """Keys from 0 to the clip's length: the rest pose at 0 unless keyed, held to the end."""
        keys = [list(k) for k in self.keys[channel]]
        if not keys or keys[0][0] > 0.0:
            keys.insert(0, [0.0, rest_value(channel), "linear"])
        if keys[-1][0] < self.length:
            keys.append([self.length, keys[-1][1], "linear"])
        return keys


def rest_value(channel):
    if channel == "hips.pos":
        return (0.0, 0.0, 0.0)
    return CHANNELS[channel][2]


def mirror_rotation(value):
    return (value[0], -value[1], -value[2])


def mirror_spec(plan, name, folder):
    """The same motion with left and right exchanged."""
    mirrored = ClipSpec(name, folder, plan.length, plan.events)
    for channel, keys in plan.keys.items():
        target = MIRRORED_CHANNEL.get(channel, channel)
        for time, value, ease_kind in keys:
            if channel == "hips.pos":
                value = (-value[0], value[1], value[2])
            elif CHANNELS[channel][1] == "rotation":
                value = mirror_rotation(value)
            mirrored.key(target, time, value, ease_kind)
    for time, hand, target, vary in plan.reaches:
        other_hand = re.sub(r"(Arm|Hand)([LR])", lambda m: m.group(1) + ("R" if m.group(2) == "L" else "L"), hand)
        mirrored.reaches.append((time, other_hand, (-target[0], target[1], target[2]),
                                 [(MIRRORED_CHANNEL.get(c, c), i) for c, i in vary]))
    return mirrored


def spec_pose(plan, time, overrides=None):
    pose = {}
    for channel, (path, prop, _) in CHANNELS.items():
        value = (overrides or {}).get(channel) or plan.value(channel, time)
        if channel == "hips.pos":
            value = tuple(v + r for v, r in zip(value, CHANNELS[channel][2]))
        if prop == "rotation":
            value = quat_from_euler(value)
        pose.setdefault("Model/" + path, {})[prop] = value
    return pose


def solve_reaches(plan, rig):
    """Adjusts the varied channels at each reach so the hand meets its target exactly.

    Coordinate descent on the squared distance, with a light pull towards the keyed values so
    the redundant degrees of freedom stay where the clip put them.
    """
    for time, hand, target, vary in plan.reaches:
        hints = {channel: list(plan.value(channel, time)) for channel, _ in vary}
        current = {channel: list(values) for channel, values in hints.items()}

        def cost(values):
            overrides = {channel: tuple(v) for channel, v in values.items()}
            point = world_point(rig, hand, pose=spec_pose(plan, time, overrides))
            miss = sum((p - t) ** 2 for p, t in zip(point, target))
            drift = sum((values[c][i] - hints[c][i]) ** 2 for c, i in vary)
            return miss * 1e6 + drift * 1e-4

        best = cost(current)
        step = 8.0
        while step > 0.002:
            improved = False
            for channel, index in vary:
                for delta in (step, -step):
                    trial = {c: list(v) for c, v in current.items()}
                    trial[channel][index] += delta
                    trial_cost = cost(trial)
                    if trial_cost < best:
                        best, current, improved = trial_cost, trial, True
                        break
            if not improved:
                step *= 0.5
        for channel, values in current.items():
            keyed = next(k for k in plan.keys[channel] if abs(k[0] - time) < 1e-9)
            keyed[1] = tuple(round(v, 2) for v in values)


def bake(plan):
    tracks = []
    for channel, (path, prop, rest) in CHANNELS.items():
        keys = plan.full_keys(channel)
        digits = 2 if prop == "rotation" else 4
        baked = [(keys[0][0], keys[0][1])]
        for (t0, v0, _), (t1, v1, kind) in zip(keys, keys[1:]):
            if kind != "linear" and v0 != v1:
                steps = max(1, int(math.ceil((t1 - t0) / SAMPLE_STEP - 1e-9)))
                for i in range(1, steps):
                    f = i / steps
                    baked.append((t0 + (t1 - t0) * f, lerp(v0, v1, ease(kind, f))))
            baked.append((t1, v1))
        if channel == "hips.pos":
            baked = [(t, tuple(v + r for v, r in zip(value, rest))) for t, value in baked]
        rows = []
        for t, value in baked:
            row = [round(t, 4)] + [round(v, digits) + 0.0 for v in value]
            if rows and rows[-1][1:] == row[1:] and len(rows) >= 2 and rows[-2][1:] == row[1:]:
                rows[-1] = row
            else:
                rows.append(row)
        tracks.append({"path": path, "property": prop, "keys": rows})
    clip = {"length": plan.length, "loop": False, "tracks": tracks}
    if plan.events:
        clip["events"] = [{"time": t, "name": n} for t, n in plan.events]
    return clip


# ----------------------------------------------------------------------------------------------
# The motions. Model frame: +x is the character's right, +z its front. Rotation signs:
# Body/Head x > 0 leans or nods forward; y > 0 turns towards the right; z > 0 tilts the top
# towards the left. Arm x < 0 raises it forwards; ArmL z < 0 / ArmR z > 0 raise it sideways.
# Leg x < 0 kicks forwards. Hips x < 0 tips the figure backwards.

STRETCH = (0.95, 1.07, 0.95)
HAPPY_EYES = (1.1, 0.5, 1.0)
CLOSED_EYES = (1.0, 0.15, 1.0)
OPEN = (1.0, 1.0, 1.0)


def idle_breathe():
    c = ClipSpec("Idle0", "Idles", 3.0)
    c.pose(1.3, body_scale=(0.98, 1.035, 0.98))
    c.pose(1.5, body_rot=(1.5, 0.0, -2.5), head_rot=(-3.0, 0.0, 4.0))
    c.arms(1.3, (-4.0, 0.0, -15.0))
    c.pose(3.0, body_scale=OPEN, body_rot=(0, 0, 0), head_rot=(0, 0, 0))
    c.arms(3.0, CHANNELS["armL"][2])
    c.blink(2.2)
    return c


def idle_look_around():
    c = ClipSpec("Idle1", "Idles", 4.0)
    c.pose(0.45, "out", head_rot=(-4.0, -38.0, -5.0))
    c.pose(0.5, body_rot=(0.0, -10.0, 0.0))
    c.pose(1.3, head_rot=(-4.0, -38.0, -5.0), body_rot=(0.0, -10.0, 0.0))
    c.arms(0.5, (-3.0, 0.0, -12.0))
    c.pose(1.85, head_rot=(-2.0, 36.0, 5.0), body_rot=(0.0, 10.0, 0.0))
    c.pose(2.6, head_rot=(-2.0, 36.0, 5.0), body_rot=(0.0, 10.0, 0.0))
    c.pose(3.15, head_rot=(0, 0, 0), body_rot=(0, 0, 0))
    c.arms(3.15, CHANNELS["armL"][2])
    c.blink(0.38)
    c.blink(1.7)
    return c


def idle_groove():
    c = ClipSpec("Idle2", "Idles", 2.0)
    for beat in range(5):
        t = beat * 0.5
        c.key("hips.pos", t, (0.0, 0.0, 0.0), "in")
        c.key("body.scale", t, (1.03, 0.96, 1.03), "in")
        if beat < 4:
            c.key("hips.pos", t + 0.25, (0.0, 0.02, 0.0), "out")
            c.key("body.scale", t + 0.25, (0.98, 1.03, 0.98), "out")
            c.key("head.rot", t + 0.25, (8.0, 0.0, 0.0))
        side = 1.0 if beat % 2 == 0 else -1.0
        c.key("body.rot", t, (3.0, 0.0, -5.0 * side))
        c.key("head.rot", t, (0.0, 0.0, 6.0 * side))
        c.key("armL", t, (-50.0, 0.0, -20.0) if side > 0 else (10.0, 0.0, -15.0))
        c.key("armR", t, (10.0, 0.0, 15.0) if side > 0 else (-50.0, 0.0, 20.0))
        c.key("legL", t, (-6.0 * side, 0.0, 0.0))
        c.key("legR", t, (6.0 * side, 0.0, 0.0))
    c.blink(1.3)
    return c


def idle_scratch():
    c = ClipSpec("Idle3", "Idles", 4.0)
    rest_l, rest_r = CHANNELS["armL"][2], CHANNELS["armR"][2]
    c.key("armR", 0.5, rest_r)
    c.key("armR", 0.95, (-15.0, 0.0, 150.0), "back")
    for i in range(8):
        c.key("armR", 1.1 + 0.15 * i, (-15.0, 0.0, 160.0 if i % 2 == 0 else 148.0))
    c.key("armR", 2.4, (-15.0, 0.0, 150.0))
    c.key("armR", 2.9, rest_r)
    c.key("armL", 1.0, (0.0, 0.0, -14.0))
    c.key("armL", 2.9, rest_l)
    c.pose(0.6, head_rot=(0, 0, 0), body_rot=(0, 0, 0))
    c.pose(1.0, head_rot=(-6.0, 8.0, 10.0), body_rot=(0.0, 5.0, 3.0))
    c.pose(2.4, head_rot=(-6.0, 8.0, 10.0), body_rot=(0.0, 5.0, 3.0))
    c.pose(2.95, head_rot=(0, 0, 0), body_rot=(0, 0, 0))
    c.eyes(1.05, OPEN)
    c.eyes(1.2, (1.05, 0.55, 1.0))
    c.eyes(2.3, (1.05, 0.55, 1.0))
    c.eyes(2.45, OPEN)
    c.blink(3.4)
    return c


def idle_patient():
    c = ClipSpec("Idle4", "Idles", 3.0)
    for t in (0.0, 3.0):
        c.arms(t, (35.0, 0.0, 4.0))
        c.pose(t, hips_rot=(0, 0, 0), body_rot=(2.0, 0.0, 0.0), head_rot=(0, 0, 0))
    c.arms(0.75, (40.0, 0.0, 3.0))
    c.arms(2.25, (30.0, 0.0, 5.0))
    c.pose(0.75, hips_rot=(0.0, 0.0, 3.0), body_rot=(2.0, 0.0, -4.0), head_rot=(0.0, -8.0, -6.0))
    c.pose(1.5, hips_rot=(0, 0, 0), body_rot=(2.0, 0.0, 0.0), head_rot=(0, 0, 0))
    c.pose(2.25, hips_rot=(0.0, 0.0, -3.0), body_rot=(2.0, 0.0, 4.0), head_rot=(0.0, 8.0, 6.0))
    c.blink(1.1)
    c.blink(2.6)
    return c


def press_tap(name):
    """A quick tap with the left hand: wind up, strike at the event, press in, bounce back."""
    hand, target = PRESS_POINTS["L"]
    contact = 0.36
    c = ClipSpec(name, "PushButton1", 1.0, events=[(contact, "ActionPushed")])
    c.pose(0.18, "out", body_rot=(-8.0, 6.0, 0.0), body_scale=(0.97, 1.04, 0.97), head_rot=(12.0, -15.0, 0.0),
           armL=(-120.0, 0.0, -20.0), armR=(15.0, 0.0, 20.0), hips_rot=(0, 0, 0))
    for t, squash in ((contact, (1.04, 0.95, 1.04)), (0.48, (1.05, 0.94, 1.05))):
        c.pose(t, "in" if t == contact else "out", body_rot=(12.0, -8.0, 0.0), body_scale=squash,
               head_rot=(6.0, -12.0, 0.0), armL=(-60.0, 0.0, -15.0), armR=(-10.0, 0.0, 18.0),
               hips_rot=(0.0, -4.0, 0.0))
        c.reach(t, hand, target, [("body.rot", 0), ("armL", 0), ("armL", 1), ("armL", 2)])
    c.pose(0.62, "out", body_rot=(2.0, -3.0, 0.0), body_scale=(0.98, 1.03, 0.98), head_rot=(4.0, -5.0, 0.0),
           armL=(-60.0, 0.0, -20.0), armR=(0.0, 0.0, 14.0), hips_rot=(0, 0, 0))
    c.pose(1.0, body_rot=(0, 0, 0), body_scale=OPEN, head_rot=(0, 0, 0), armL=CHANNELS["armL"][2],
           armR=CHANNELS["armR"][2])
    c.blink(0.75)
    return c


def press_slam(name):
    """A big overhead wind-up of the left hand slammed down on the button."""
    hand, target = PRESS_POINTS["L"]
    contact = 0.62
    c = ClipSpec(name, "PushButton1", 1.25, events=[(contact, "ActionPushed")])
    c.pose(0.15, "out", body_scale=(1.05, 0.93, 1.05), body_rot=(6.0, 0.0, 0.0), armL=(5.0, 0.0, -10.0))
    c.pose(0.42, "out", body_rot=(-12.0, 10.0, 4.0), body_scale=STRETCH, hips_pos=(0.0, 0.025, 0.0),
           armL=(-170.0, 0.0, -10.0), armR=(0.0, 0.0, 45.0), head_rot=(-10.0, -5.0, 0.0))
    c.eyes(0.42, (1.1, 1.15, 1.0), "out")
    for t, squash, eyes in ((contact, (1.1, 0.9, 1.1), (1.1, 0.35, 1.0)), (0.74, (1.06, 0.93, 1.06), (1.1, 0.4, 1.0))):
        c.pose(t, "in3" if t == contact else "out", body_rot=(16.0, -10.0, 0.0), body_scale=squash,
               hips_pos=(0.0, 0.0, 0.0), armL=(-60.0, 0.0, -15.0), armR=(-20.0, 0.0, 30.0),
               head_rot=(8.0, -10.0, 0.0))
        c.eyes(t, eyes, "in3" if t == contact else "out")
        c.reach(t, hand, target, [("body.rot", 0), ("armL", 0), ("armL", 1), ("armL", 2)])
    c.pose(0.92, "out", body_rot=(-3.0, -3.0, 0.0), body_scale=(0.97, 1.04, 0.97), armL=(-70.0, 0.0, -25.0),
           hips_pos=(0.0, 0.015, 0.0), armR=(0.0, 0.0, 20.0), head_rot=(-4.0, -4.0, 0.0))
    c.eyes(0.92, OPEN, "out")
    c.pose(1.25, body_rot=(0, 0, 0), body_scale=OPEN, hips_pos=(0, 0, 0), armL=CHANNELS["armL"][2],
           armR=CHANNELS["armR"][2], head_rot=(0, 0, 0))
    return c


def win_fist_pump():
    c = ClipSpec("WinStep0", "WinSteps", 1.4)
    c.pose(0.15, "out", body_scale=(1.05, 0.92, 1.05), body_rot=(8.0, 0.0, 0.0), armR=(20.0, 0.0, 25.0),
           head_rot=(8.0, 0.0, 0.0))
    c.pose(0.35, "out", hips_pos=(0.0, 0.07, 0.0), body_scale=STRETCH, body_rot=(-8.0, 0.0, -4.0),
           armR=(-10.0, 0.0, 165.0), armL=(0.0, 0.0, -35.0), head_rot=(-12.0, 0.0, -6.0),
           legL=(-15.0, 0.0, 0.0), legR=(10.0, 0.0, 0.0))
    c.eyes(0.35, HAPPY_EYES, "out")
    c.pose(0.5, "in", hips_pos=(0, 0, 0), body_scale=(1.06, 0.93, 1.06), legL=(0, 0, 0), legR=(0, 0, 0))
    c.pose(0.62, armR=(-30.0, 0.0, 110.0), body_rot=(0.0, 0.0, -2.0))
    c.pose(0.78, "out", armR=(-10.0, 0.0, 165.0), hips_pos=(0.0, 0.03, 0.0), body_scale=(0.97, 1.04, 0.97),
           body_rot=(-8.0, 0.0, -4.0))
    c.pose(0.9, "in", hips_pos=(0, 0, 0), body_scale=(1.02, 0.98, 1.02))
    c.pose(1.0, armR=(-10.0, 0.0, 160.0), body_scale=OPEN, head_rot=(-10.0, 0.0, -6.0), armL=(0.0, 0.0, -30.0))
    c.eyes(1.05, HAPPY_EYES)
    c.pose(1.4, armR=CHANNELS["armR"][2], armL=CHANNELS["armL"][2], body_rot=(0, 0, 0), head_rot=(0, 0, 0))
    c.eyes(1.4, OPEN)
    return c


def jump_for_joy(name, folder, height=0.2):
    c = ClipSpec(name, folder, 1.3)
    c.pose(0.2, "out", body_scale=(1.07, 0.9, 1.07), body_rot=(10.0, 0.0, 0.0), head_rot=(6.0, 0.0, 0.0))
    c.arms(0.2, (20.0, 0.0, -20.0), "out")
    c.pose(0.45, "out", hips_pos=(0.0, height, 0.0), body_scale=(0.94, 1.08, 0.94), body_rot=(-6.0, 0.0, 0.0),
           head_rot=(-12.0, 0.0, 0.0))
    c.arms(0.45, (-10.0, 0.0, -150.0), "out")
    c.legs(0.45, (-20.0, 0.0, -10.0), "out")
    c.eyes(0.45, HAPPY_EYES, "out")
    c.pose(0.68, "in", hips_pos=(0, 0, 0), body_scale=(1.08, 0.9, 1.08), body_rot=(6.0, 0.0, 0.0))
    c.arms(0.68, (-10.0, 0.0, -120.0), "in")
    c.legs(0.68, (0, 0, 0), "in")
    c.pose(0.85, "out", body_scale=(0.98, 1.03, 0.98), body_rot=(-2.0, 0.0, 0.0), head_rot=(-6.0, 0.0, 0.0))
    c.arms(0.85, (-10.0, 0.0, -140.0), "out")
    c.eyes(0.95, HAPPY_EYES)
    c.pose(1.3, body_scale=OPEN, body_rot=(0, 0, 0), head_rot=(0, 0, 0))
    c.arms(1.3, CHANNELS["armL"][2])
    c.eyes(1.3, OPEN)
    return c


def win_clap(rig):
    c = ClipSpec("WinStep2", "WinSteps", 1.6)
    closed_left, open_left = (-0.04, 0.50, 0.17), (-0.17, 0.53, 0.12)
    c.pose(0.15, "out", body_rot=(4.0, 0.0, 0.0), body_scale=(1.03, 0.96, 1.03))
    c.eyes(0.2, HAPPY_EYES)
    claps = [0.3, 0.6, 0.9, 1.2]
    times = [0.15] + sorted(claps + [t + 0.15 for t in claps[:-1]])
    for beat, t in enumerate(times):
        closed = t in claps
        target_left = closed_left if closed else open_left
        c.pose(t, "in" if closed else "out", armL=(-70.0, 30.0, 0.0), armR=(-70.0, -30.0, 0.0))
        c.reach(t, "Model/Hips/Body/ArmL/HandL", target_left, [("armL", 0), ("armL", 1), ("armL", 2)])
        c.reach(t, "Model/Hips/Body/ArmR/HandR", (-target_left[0], target_left[1], target_left[2]),
                [("armR", 0), ("armR", 1), ("armR", 2)])
        if t > 0.15:
            c.pose(t, "in" if closed else "out", body_scale=(1.04, 0.95, 1.04) if closed else (0.98, 1.03, 0.98),
                   hips_pos=(0.0, 0.0 if closed else 0.02, 0.0),
                   head_rot=(6.0, 0.0, 6.0 if beat % 4 < 2 else -6.0))
    c.pose(1.3, "out", body_rot=(4.0, 0.0, 0.0), hips_pos=(0, 0, 0))
    c.eyes(1.3, HAPPY_EYES)
    c.pose(1.6, body_rot=(0, 0, 0), body_scale=OPEN, head_rot=(0, 0, 0))
    c.arms(1.6, CHANNELS["armL"][2])
    c.eyes(1.6, OPEN)
    solve_reaches(c, rig)
    c.reaches.clear()
    return c


def win_spin_dance():
    c = ClipSpec("WinGame0", "WinGames", 2.6)
    c.pose(0.2, "out", body_scale=(1.07, 0.9, 1.07), body_rot=(8.0, 0.0, 0.0), hips_rot=(0, 0, 0))
    c.arms(0.2, (25.0, 0.0, -15.0), "out")
    c.pose(0.45, "out", hips_pos=(0.0, 0.22, 0.0), hips_rot=(0.0, 180.0, 0.0), body_scale=(0.94, 1.08, 0.94),
           body_rot=(-6.0, 0.0, 0.0), head_rot=(-12.0, 0.0, 0.0))
    c.arms(0.45, (-10.0, 0.0, -155.0), "out")
    c.legs(0.45, (-25.0, 0.0, -8.0), "out")
    c.eyes(0.45, HAPPY_EYES, "out")
    c.pose(0.7, "in", hips_pos=(0, 0, 0), hips_rot=(0.0, 360.0, 0.0), body_scale=(1.08, 0.9, 1.08),
           body_rot=(6.0, 0.0, 0.0))
    c.arms(0.7, (-10.0, 0.0, -130.0), "in")
    c.legs(0.7, (0, 0, 0), "in")
    c.pose(0.85, "out", body_scale=(0.98, 1.03, 0.98), body_rot=(-2.0, 0.0, 0.0), hips_rot=(0.0, 360.0, 0.0))
    c.pose(1.0, "inout", body_scale=(1.06, 0.92, 1.06), body_rot=(8.0, 0.0, 0.0))
    c.arms(1.0, (0.0, 0.0, -60.0))
    c.pose(1.25, "out", hips_pos=(0.0, 0.16, 0.0), body_scale=(0.95, 1.07, 0.95), body_rot=(-8.0, 0.0, 0.0),
           head_rot=(-15.0, 0.0, 0.0))
    c.arms(1.25, (-10.0, 0.0, -170.0), "out")
    c.legs(1.25, (-20.0, 0.0, -12.0), "out")
    c.pose(1.5, "in", hips_pos=(0, 0, 0), body_scale=(1.08, 0.9, 1.08), body_rot=(4.0, 0.0, 0.0))
    c.legs(1.5, (0, 0, 0), "in")
    c.arms(1.5, (-10.0, 0.0, -140.0), "in")
    c.pose(1.7, "back", body_scale=OPEN, body_rot=(-4.0, 0.0, -6.0), head_rot=(-8.0, 10.0, -8.0),
           armR=(-10.0, 0.0, 160.0), armL=(0.0, 0.0, -45.0))
    c.pose(2.2, body_rot=(-4.0, 0.0, -6.0), head_rot=(-8.0, 10.0, -8.0), armR=(-10.0, 0.0, 160.0),
           armL=(0.0, 0.0, -45.0), hips_rot=(0.0, 360.0, 0.0))
    c.eyes(1.7, OPEN)
    c.key("eyeL", 1.85, OPEN)
    c.key("eyeL", 1.95, (1.0, 0.1, 1.0), "in")
    c.key("eyeL", 2.15, (1.0, 0.1, 1.0), "linear")
    c.key("eyeL", 2.25, OPEN, "out")
    c.pose(2.6, body_rot=(0, 0, 0), head_rot=(0, 0, 0), armR=CHANNELS["armR"][2], armL=CHANNELS["armL"][2],
           hips_rot=(0.0, 360.0, 0.0))
    return c


def win_cheer():
    c = ClipSpec("WinGame1", "WinGames", 2.4)
    c.pose(0.15, "out", body_scale=(1.06, 0.92, 1.06), body_rot=(6.0, 0.0, 0.0))
    c.arms(0.15, (15.0, 0.0, -20.0), "out")
    c.pose(0.35, "out", hips_pos=(0.0, 0.06, 0.0), body_scale=STRETCH, body_rot=(-6.0, 0.0, 0.0),
           head_rot=(-12.0, 0.0, 0.0))
    c.arms(0.35, (-5.0, 0.0, -150.0), "out")
    c.eyes(0.35, HAPPY_EYES, "out")
    for i, t in enumerate((0.5, 0.8, 1.1, 1.4, 1.7)):
        side = 1.0 if i % 2 == 0 else -1.0
        c.pose(t, body_rot=(-4.0, 0.0, 10.0 * side), head_rot=(-8.0, 0.0, 8.0 * side), hips_pos=(0, 0, 0),
               body_scale=(1.03, 0.97, 1.03))
        c.key("armL", t, (-5.0, 0.0, -170.0 if side > 0 else -130.0))
        c.key("armR", t, (-5.0, 0.0, 130.0 if side > 0 else 170.0))
        c.legs(t, (0, 0, 0))
        if t < 1.7:
            c.pose(t + 0.15, "out", hips_pos=(0.0, 0.04, 0.0), body_scale=(0.97, 1.04, 0.97))
            c.key("legL" if side > 0 else "legR", t + 0.15, (-20.0, 0.0, 0.0), "out")
    c.pose(1.95, body_rot=(-4.0, 0.0, 0.0), head_rot=(-10.0, 0.0, 0.0), body_scale=OPEN)
    c.arms(1.95, (-5.0, 0.0, -155.0))
    c.arms(2.05, (-5.0, 0.0, -150.0))
    c.eyes(2.05, HAPPY_EYES)
    c.pose(2.4, body_rot=(0, 0, 0), head_rot=(0, 0, 0))
    c.arms(2.4, CHANNELS["armL"][2])
    c.eyes(2.4, OPEN)
    return c


def shop_hit():
    c = ClipSpec("Hit", "Shop", 0.9)
    c.pose(0.08, "out3", body_rot=(-18.0, 0.0, 6.0), head_rot=(-15.0, 0.0, 8.0), body_scale=(1.06, 0.94, 1.06),
           hips_rot=(-4.0, 0.0, 0.0))
    c.arms(0.08, (-80.0, 0.0, -35.0), "out3")
    c.eyes(0.08, (1.1, 0.2, 1.0), "out3")
    c.pose(0.2, body_rot=(-16.0, 0.0, 5.0), head_rot=(-13.0, 0.0, 7.0))
    c.pose(0.3, body_rot=(-12.0, 0.0, -6.0), head_rot=(-8.0, 0.0, -8.0), body_scale=OPEN)
    c.pose(0.4, body_rot=(-10.0, 0.0, 4.0), head_rot=(-6.0, 0.0, 5.0), hips_rot=(0, 0, 0))
    c.pose(0.5, body_rot=(-6.0, 0.0, -2.0), head_rot=(-4.0, 0.0, -2.0))
    c.arms(0.45, (-60.0, 0.0, -30.0))
    c.eyes(0.45, (1.1, 0.2, 1.0), "linear")
    c.eyes(0.55, (1.15, 1.2, 1.0), "out")
    c.pose(0.9, body_rot=(0, 0, 0), head_rot=(0, 0, 0))
    c.arms(0.9, CHANNELS["armL"][2])
    c.eyes(0.9, OPEN)
    return c


def shop_wave():
    c = ClipSpec("Focused", "Shop", 1.8)
    c.pose(0.2, "out", body_scale=(1.03, 0.96, 1.03), armR=(10.0, 0.0, 20.0))
    c.pose(0.4, "back", armR=(-20.0, 0.0, 150.0), head_rot=(-5.0, 0.0, -8.0), hips_pos=(0.0, 0.03, 0.0),
           body_rot=(0.0, -5.0, -4.0), body_scale=(0.98, 1.03, 0.98))
    c.pose(0.55, "in", hips_pos=(0, 0, 0), body_scale=OPEN)
    c.eyes(0.5, HAPPY_EYES)
    for i in range(5):
        c.key("armR", 0.55 + 0.18 * i, (-20.0, 0.0, 125.0 if i % 2 == 0 else 160.0))
    c.pose(1.4, armR=(-20.0, 0.0, 150.0), head_rot=(-5.0, 0.0, -8.0), body_rot=(0.0, -5.0, -4.0))
    c.eyes(1.4, HAPPY_EYES)
    c.pose(1.8, armR=CHANNELS["armR"][2], head_rot=(0, 0, 0), body_rot=(0, 0, 0))
    c.eyes(1.8, OPEN)
    return c


def defeat_slump():
    c = ClipSpec("AnimLose", "Defeat", 4.5)
    c.pose(0.15, "out", body_rot=(-6.0, 0.0, 0.0), head_rot=(-8.0, 0.0, 0.0), body_scale=(0.97, 1.04, 0.97))
    c.arms(0.15, (-10.0, 0.0, -25.0), "out")
    c.eyes(0.15, (1.2, 1.25, 1.0), "out")
    c.pose(0.4, body_rot=(-6.0, 0.0, 0.0), head_rot=(-8.0, 0.0, 0.0))
    c.eyes(0.4, (1.2, 1.25, 1.0))
    c.pose(1.2, body_rot=(18.0, 0.0, 3.0), head_rot=(20.0, 0.0, -6.0), body_scale=(1.04, 0.93, 1.04))
    c.arms(1.2, (-16.0, 0.0, -4.0))
    c.eyes(1.2, (1.0, 0.45, 1.0))
    c.pose(1.8, body_scale=(1.02, 0.97, 1.02), body_rot=(14.0, 0.0, 3.0), head_rot=(16.0, 0.0, -6.0))
    c.pose(2.4, body_scale=(1.05, 0.92, 1.05), body_rot=(20.0, 0.0, 3.0), head_rot=(22.0, 0.0, -8.0))
    c.arms(2.4, (-18.0, 0.0, -3.0))
    c.pose(4.5, body_scale=(1.05, 0.92, 1.05), body_rot=(20.0, 0.0, 3.0), head_rot=(22.0, 0.0, -8.0))
    return c


LYING = dict(hips_pos=(0.0, -0.025, -0.10), hips_rot=(-90.0, 0.0, 0.0), body_rot=(0, 0, 0), body_scale=OPEN,
             head_rot=(10.0, 0.0, 0.0), armL=(0.0, 0.0, -100.0), armR=(0.0, 0.0, 100.0),
             legL=(35.0, 0.0, -8.0), legR=(35.0, 0.0, 8.0), eyeL=CLOSED_EYES, eyeR=CLOSED_EYES)


def defeat_fall():
    c = ClipSpec("ClipLose", "Defeat", 1.4)
    c.pose(0.18, "out", hips_pos=(0.0, 0.04, 0.0), body_rot=(-6.0, 0.0, 0.0), head_rot=(-10.0, 0.0, 0.0))
    c.arms(0.18, (-30.0, 0.0, -70.0), "out")
    c.eyes(0.18, (1.2, 1.25, 1.0), "out")
    c.pose(0.35, hips_rot=(-12.0, 0.0, 0.0), hips_pos=(0.0, 0.03, -0.02))
    c.pose(0.8, "in", hips_rot=(-88.0, 0.0, 0.0), hips_pos=(0.0, 0.01, -0.10), body_scale=(1.06, 1.0, 0.88),
           head_rot=(12.0, 0.0, 0.0), legL=(-30.0, 0.0, -10.0), legR=(-30.0, 0.0, 10.0))
    c.arms(0.8, (-20.0, 0.0, -150.0), "in")
    c.pose(0.95, "out", hips_rot=(-80.0, 0.0, 0.0), hips_pos=(0.0, 0.0, -0.10), body_scale=(0.98, 1.0, 1.03),
           legL=(-40.0, 0.0, -10.0), legR=(-40.0, 0.0, 10.0))
    c.eyes(0.9, CLOSED_EYES, "in")
    c.pose(1.2, "in", **LYING)
    c.pose(1.4, "linear", **LYING)
    return c


def defeat_lying():
    c = ClipSpec("ClipIdle", "Defeat", 2.4)
    c.pose(0.0, "linear", **LYING)
    c.pose(2.4, "linear", **LYING)
    c.key("body.scale", 1.2, (1.03, 1.0, 1.02))
    c.key("hips.pos", 1.2, (0.0, -0.02, -0.10))
    c.key("head.rot", 0.6, (10.0, 15.0, 0.0))
    c.key("head.rot", 1.8, (10.0, -15.0, 0.0))
    c.key("legL", 1.0, (30.0, 0.0, -8.0), "out")
    c.key("legL", 1.25, (35.0, 0.0, -8.0), "in")
    return c


def all_clips(rig):
    clips = [idle_breathe(), idle_look_around(), idle_groove(), idle_scratch(), idle_patient()]
    for index, build in enumerate((press_tap, press_slam)):
        left = build(f"PushButton1-{index}")
        right = mirror_spec(left, f"PushButton2-{index}", "PushButton2")
        if FIRST_ANSWER_HAND == "R":
            left, right = mirror_spec(left, left.name, left.folder), mirror_spec(right, right.name, right.folder)
        for plan in (left, right):
            solve_reaches(plan, rig)
        clips += [left, right]
    clips += [win_fist_pump(), jump_for_joy("WinStep1", "WinSteps"), win_clap(rig)]
    clips += [win_spin_dance(), win_cheer()]
    clips += [defeat_slump(), defeat_fall(), defeat_lying()]
    clips += [jump_for_joy("Selected", "Shop", height=0.18), shop_hit(), shop_wave()]
    return clips


# ----------------------------------------------------------------------------------------------
# Controllers, the contestant template and the key.

def clip_path(folder, name):
    return f"AnimationsPlayer/{folder}/{name}"


def contestant_controller():
    triggers = ["PushButton1", "PushButton2", "WinStep", "WinGame", "IdleSwitch"]
    return {
        "defaultState": "Idle",
        "parameters": triggers,
        "states": [
            {"name": "Idle", "slot": "Idle", "clip": clip_path("Idles", "Idle0"), "loop": True},
            {"name": "IdleSwitch", "slot": "IdleSwitch", "clip": clip_path("Idles", "Idle1")},
            {"name": "PushButton1", "slot": "PushButton1", "clip": clip_path("PushButton1", "PushButton1-0")},
            {"name": "PushButton2", "slot": "PushButton2", "clip": clip_path("PushButton2", "PushButton2-0")},
            {"name": "WinStep", "slot": "WinStep", "clip": clip_path("WinSteps", "WinStep0")},
            {"name": "WinGame", "slot": "WinGame", "clip": clip_path("WinGames", "WinGame0")},
        ],
        # An idle change must never cut a press short: the press clip's event registers the answer.
        "transitions": [{"trigger": t, "from": "Idle" if t == "IdleSwitch" else "any", "to": t}
                        for t in triggers],
    }


def shop_controller():
    triggers = ["Selected", "Hit", "Focused"]
    return {
        "defaultState": "Idle",
        "parameters": triggers,
        "states": [{"name": "Idle", "slot": "Idle", "clip": clip_path("Idles", "Idle0"), "loop": True}]
        + [{"name": t, "slot": t, "clip": clip_path("Shop", t)} for t in triggers],
        "transitions": [{"trigger": t, "from": "any", "to": t} for t in triggers],
    }


def contestant_template():
    return {"name": "Player", "components": [{"type": "Player"}],
            "children": [{"name": "Character", "rotation": [0, 180, 0]}]}


def key_template():
    parts = [
        part("Bow", "torus", (0.36, 0.09, 0.36), GOLD, (0.0, 0.26, 0.0), (90.0, 0.0, 0.0)),
        part("Gem", "sphere", (0.12, 0.12, 0.06), CORAL, (0.0, 0.26, 0.0)),
        part("Shaft", "cylinder", (0.08, 0.52, 0.08), GOLD, (0.0, -0.12, 0.0)),
        part("ToothTop", "roundedBox", (0.12, 0.06, 0.05), GOLD, (0.07, -0.22, 0.0)),
        part("ToothBottom", "roundedBox", (0.16, 0.07, 0.05), GOLD, (0.09, -0.34, 0.0)),
    ]
    return {"name": "Key", "children": [{"name": "KeyRotation", "children": parts}]}


def translations():
    table = {lang: {} for lang in LANGUAGES}
    for index, look in enumerate(CAST):
        for lang, text in zip(LANGUAGES, look["names"]):
            table[lang][f"CHARACTER_{index}"] = text
    return table


# ----------------------------------------------------------------------------------------------

def write_json(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, ensure_ascii=False, separators=(",", ":")) + "\n", encoding="utf-8")


def write_pretty(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")


def empty_folder(folder):
    if folder.exists():
        for item in sorted(folder.rglob("*.json")):
            item.unlink()


def main():
    characters = [character(i, look) for i, look in enumerate(CAST)]
    rig = characters[0]
    clips = all_clips(rig)

    for folder in ("Characters", "AnimationsPlayer", "Animators"):
        empty_folder(ASSETS / folder)
    for index, template in enumerate(characters):
        write_pretty(ASSETS / "Characters" / f"Character{index}.json", template)
    for plan in clips:
        write_json(ASSETS / "AnimationsPlayer" / plan.folder / f"{plan.name}.json", bake(plan))
    write_pretty(ASSETS / (CONTESTANT_CONTROLLER + ".json"), contestant_controller())
    write_pretty(ASSETS / (SHOP_CONTROLLER + ".json"), shop_controller())
    write_pretty(ASSETS / "Contestants" / "Player.json", contestant_template())
    write_pretty(ASSETS / "Props" / "Key.json", key_template())
    write_pretty(I18N_SOURCE, translations())
    print(f"{len(characters)} characters, {len(clips)} clips, 2 controllers, Player, Key, {I18N_SOURCE.name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

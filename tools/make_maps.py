#!/usr/bin/env python3
"""Generates the arenas of the game as content.

Outputs (every run rewrites them; assets/Maps/ is emptied first so the numbered series has no
stale item):
  assets/Maps/Map<N>.json             map templates, one themed arena each (STAKES below)
  assets/Desks/Desk.json              computer desk; Desks/DeskPlayer.json the player's desk
  assets/Props/Curtain.json           the curtain shield (invincibilityObject), with its animator
                                      controller and clip under assets/Props/Anim/
  assets/Props/TrophyTable.json       the arena's trophy table (TableTrophy)
  assets/Effects/*.json               one-shot particle effects (and the shield's sleep effect)
  assets/Materials/*.json             materials (Ice is the freeze look, Black the rank-less trophy)
  assets/Trophies/*.json              trophy models
  assets/Titles/*.json                the title signs (TitleThisOrThat on the maps, TitleQuiz)
assets/Props/Key.json is the cast's and is left alone.

Units and axes: world units, y up, the map camera looks along +z, everything faces -z towards it.
The stage floor is the plane y = 0 (the physics ground). Desks are authored in the contestant's
own units (a contestant is about 1 unit tall) and placed with DESK_SCALE, so a seated contestant
is about 3 world units tall. A desk's origin is where its contestant stands; the desk body is in
front of it (-z) and the contestant faces -z.

Layout of a map: the player's desk at the front centre, the computer desks behind it in arcs
whose centre lies between the desk and the camera, each desk turned towards that centre. The
camera is placed by fit_camera() so that the whole stage fills a portrait screen of
SCREEN_WIDTH x SCREEN_HEIGHT. The map origin is the curtain pad behind the last row: that is
where the curtain shields rest until they first move, and it keeps the zoom direction (the
camera's rest position seen from the origin, as the camera controller uses it) fairly flat.

Standard library only: /usr/bin/python3 tools/make_maps.py
"""
import json
import math
import pathlib
import shutil

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"

SCREEN_WIDTH, SCREEN_HEIGHT = 1248, 2688
ASPECT = SCREEN_WIDTH / SCREEN_HEIGHT
FIELD_OF_VIEW = 56.0
CAMERA_PITCH = 28.0

DESK_SCALE = 3.0
SEAT_SPACING = 2.55      # between neighbouring desks along a row
ROW_SPACING = 3.4        # between rows
FIRST_ROW_GAP = 4.6      # from the player's desk to the first computer row
HEAD_HEIGHT = 4.1        # top of a seated contestant's suspense sign
PLAYER_SCREEN_Y = 0.80   # where the player's contestant sits on screen (0 top, 1 bottom)
STAGE_TOP_SCREEN_Y = 0.30  # the last row's signs stay below this line
SIDE_MARGIN = 0.05       # share of the screen width kept free on each side
PAD_BEHIND_LAST_ROW = 6.0
TITLE_SCREEN_Y = 0.17

# Answer colours (the catalogue's cAnswer1 and cAnswer2) and the desk's off look (cOff); the
# catalogue's waiting look cOn is #FFF1B8. The scene sets them on the catalogue.
ANSWER0 = "#2F80ED"  # blue
ANSWER1 = "#F2994A"  # orange
DESK_OFF = "#4A4F57"

STAKES = [
    # theme, variant, computer desks, moneyMax, blockDeath, invincibility
    ("studio", "Map0", 10, 1000, [False, False, False, False], 0),
    ("beach", "Map1", 20, 2000, [False, False, True, False], 1),
    ("ice", "MapFreeze", 35, 3500, [False, True, False, False], 0),
    ("castle", "MapAnimation", 50, 5000, [False, False, False, False], 1),
    ("space", "Map0", 75, 7500, [False, True, False, True], 2),
    ("jungle", "Map1", 100, 10000, [False, False, True, False], 2),
]

VARIANT_ASSETS = {
    "Map0": {"fxDeathConfettis": "Effects/FxDeathConfettis"},
    "Map1": {"animLose": "AnimationsPlayer/Defeat/AnimLose"},
    "MapFreeze": {"mat": "Materials/Ice", "pfFx": "Effects/FxFreeze"},
    "MapAnimation": {"clipLose": "AnimationsPlayer/Defeat/ClipLose", "clipIdle": "AnimationsPlayer/Defeat/ClipIdle"},
}

TABLE_TROPHY = "Trophies/Cup"
STAGE_TROPHY = {
    "studio": "Trophies/Cup",
    "beach": "Trophies/Ring",
    "ice": "Trophies/Crystal",
    "castle": "Trophies/Goblet",
    "space": "Trophies/Globe",
    "jungle": "Trophies/Idol",
}

DARK_STAND = "#2A2530"
GOLD = "#E0B43A"


# ----------------------------------------------------------------------------------------------
# Node helpers

def rounded(values):
    return [round(float(v), 4) for v in values]


def node(name, position=None, rotation=None, scale=None, components=None, children=None):
    n = {"name": name}
    if position is not None:
        n["position"] = rounded(position)
    if rotation is not None:
        n["rotation"] = rounded(rotation)
    if scale is not None:
        n["scale"] = round(float(scale), 4) if isinstance(scale, (int, float)) else rounded(scale)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def renderer(mesh, size, color=None, lit=True, materials=None):
    c = {"type": "MeshRenderer", "mesh": mesh, "size": rounded(size)}
    if materials:
        c["materialAssets"] = materials
    else:
        c["color"] = color
    if not lit:
        c["lit"] = False
    return c


def part(name, mesh, size, color, position, rotation=None, lit=True, materials=None):
    return node(name, position, rotation, components=[renderer(mesh, size, color, lit, materials)])


def placement(template, name, position=None, rotation=None, scale=None):
    p = {"template": template, "name": name}
    if position is not None:
        p["position"] = rounded(position)
    if rotation is not None:
        p["rotation"] = rounded(rotation)
    if scale is not None:
        p["scale"] = round(float(scale), 4)
    return p


class Group:
    """Children of one node, each with a name unique among its siblings."""

    def __init__(self):
        self.children = []
        self.counts = {}

    def unique(self, base):
        count = self.counts.get(base, 0)
        self.counts[base] = count + 1
        return f"{base}{count}"

    def add(self, base, mesh, size, color, position, rotation=None, lit=True, materials=None):
        self.children.append(part(self.unique(base), mesh, size, color, position, rotation, lit, materials))


def particles(name, position=(0, 0, 0), **fields):
    defaults = {"looping": False, "playOnAwake": True, "rate": 0.0}
    defaults.update(fields)
    return node(name, position, components=[dict({"type": "ParticleSystem"}, **defaults)])


def whiten(hex_colour, share):
    """The colour mixed with white, share being white's part."""
    channels = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#" + "".join(f"{round(c + (255 - c) * share):02X}" for c in channels)


def rgba(hex_colour, alpha):
    r, g, b = (int(hex_colour[i:i + 2], 16) / 255.0 for i in (1, 3, 5))
    return rounded([r, g, b, alpha])


# ----------------------------------------------------------------------------------------------
# Materials

MATERIALS = {
    "Ice": {"color": "#A9DFFF", "lit": True, "emission": 0.35, "transparent": False},
    "Black": {"color": "#0B0B0D", "lit": True, "emission": 0.0, "transparent": False},
    "Glass": {"color": [0.62, 0.9, 1.0, 0.34], "lit": True, "emission": 0.25, "transparent": True},
    "Answer0": {"color": ANSWER0, "lit": True, "emission": 0.2, "transparent": False},
    "Answer1": {"color": ANSWER1, "lit": True, "emission": 0.2, "transparent": False},
    "Sea": {"color": "#2E9BD6", "lit": True, "emission": 0.12, "transparent": False},
    "Lagoon": {"color": [0.2, 0.62, 0.55, 0.9], "lit": True, "emission": 0.1, "transparent": True},
    "Window": {"color": [0.08, 0.12, 0.3, 0.55], "lit": False, "emission": 0.0, "transparent": True},
    "Velvet": {"color": "#B3263A", "lit": True, "emission": 0.05, "transparent": False},
}


# ----------------------------------------------------------------------------------------------
# Effects (particle positions are in world units: a node's scale does not reach them)

CONFETTI_PALETTE = ["#FF5A5F", "#FFC145", "#3DDC97", "#2F80ED", "#B56BFF", "#FF8FD8"]
ICE_PALETTE = ["#FFFFFF", "#DDF4FF", "#A9DFFF", "#7CC8F2"]
GOLD_PALETTE = ["#FFE07A", "#FFD23F", "#FFF6D5", "#F2B134"]


def effect(name, systems, one_shot=True):
    components = [{"type": "ParticlesDestroyer"}] if one_shot else None
    return node(name, components=components, children=systems)


def effects():
    return {
        "FxDeathConfettis": effect("FxDeathConfettis", [
            particles("Confetti", (0, 1.6, 0), duration=1.6, burst=90, lifetime=1.6, speed=8.0, spread=55.0,
                      gravity=0.45, startSize=0.3, endSize=0.18, startColor=rgba("#FFFFFF", 1.0),
                      endColor=rgba("#FFFFFF", 0.35), palette=CONFETTI_PALETTE, maxParticles=120),
            particles("Pop", (0, 1.6, 0), duration=0.6, burst=28, lifetime=0.5, speed=5.5, spread=100.0,
                      gravity=0.1, startSize=0.45, endSize=0.0, startColor=rgba("#FFFFFF", 1.0),
                      endColor=rgba("#FFF3B0", 0.0), maxParticles=40),
        ]),
        "FxFreeze": effect("FxFreeze", [
            particles("Shards", (0, 1.3, 0), duration=1.0, burst=45, lifetime=0.9, speed=4.5, spread=80.0,
                      gravity=0.6, startSize=0.24, endSize=0.05, startColor=rgba("#FFFFFF", 1.0),
                      endColor=rgba("#FFFFFF", 0.2), palette=ICE_PALETTE, maxParticles=60),
            particles("Mist", (0, 1.0, 0), duration=1.0, burst=24, lifetime=1.0, speed=1.2, spread=90.0,
                      gravity=-0.05, startSize=0.7, endSize=1.4, startColor=rgba("#DFF6FF", 0.6),
                      endColor=rgba("#DFF6FF", 0.0), maxParticles=30),
        ]),
        "FxTrophyMap": effect("FxTrophyMap", [
            particles("Sparkles", duration=2.0, burst=50, rate=40.0, lifetime=1.4, speed=4.0, spread=180.0,
                      gravity=-0.15, startSize=0.32, endSize=0.0, startColor=rgba("#FFFFFF", 1.0),
                      endColor=rgba("#FFFFFF", 0.0), palette=GOLD_PALETTE, maxParticles=160),
            particles("Rays", duration=0.5, burst=24, lifetime=0.5, speed=9.0, spread=100.0, gravity=0.0,
                      startSize=0.5, endSize=0.0, startColor=rgba("#FFFBE6", 1.0), endColor=rgba("#FFE07A", 0.0),
                      maxParticles=30),
        ]),
        "FxUnlockCharacter": effect("FxUnlockCharacter", [
            particles("Stars", (0, 0.5, 0), duration=1.2, burst=60, lifetime=1.1, speed=3.5, spread=180.0,
                      gravity=0.3, startSize=0.16, endSize=0.0, startColor=rgba("#FFFFFF", 1.0),
                      endColor=rgba("#FFFFFF", 0.0), palette=CONFETTI_PALETTE + GOLD_PALETTE, maxParticles=80),
            particles("Glow", (0, 0.5, 0), duration=0.8, burst=12, lifetime=0.8, speed=0.5, spread=180.0,
                      gravity=0.0, startSize=0.6, endSize=1.4, startColor=rgba("#FFF3B0", 0.7),
                      endColor=rgba("#FFF3B0", 0.0), maxParticles=16),
        ]),
        # Part of the curtain shield, shown while it rests on a contestant: not one-shot.
        "FxSleep": effect("FxSleep", [
            particles("Bubbles", duration=2.0, looping=True, burst=1, rate=1.5, lifetime=2.4, speed=0.7,
                      spread=12.0, gravity=-0.02, startSize=0.25, endSize=0.45,
                      startColor=rgba("#DDEBFF", 0.9), endColor=rgba("#DDEBFF", 0.0), maxParticles=12),
        ], one_shot=False),
    }


# ----------------------------------------------------------------------------------------------
# Desks (contestant units)

# Where the contestant's hands press the two answers (the cast's press clips, seen from the desk:
# the contestant faces -z and presses answer 0 with its right hand, on the -x side, which the
# camera shows on the left, like the first answer button on screen).
BUTTON_X = (-0.13, 0.13)
BUTTON_Z = -0.21
BUTTON_TOP = 0.35

GLASS = ["Materials/Glass"]


def protection():
    """Glass panes that burst apart when the protection breaks: each is a body (pivot at its
    bottom, so it comes to rest on the floor) holding its pane, with the kick it gets then."""
    def pane(name, pivot, size, centre, velocity, spin):
        body = {"type": "Rigidbody", "isKinematic": True, "useGravity": False,
                "velocity": rounded(velocity), "angularVelocity": rounded(spin), "bounciness": 0.25}
        return node(name, pivot, components=[body],
                    children=[part("Pane", "box", size, None, centre, materials=GLASS)])

    height = 1.15
    return node("Protection", children=[
        pane("Front", (0, 0, -0.47), (0.80, height, 0.03), (0, height / 2, 0), (0, 3.0, -2.6), (-150, 0, 0)),
        pane("Back", (0, 0, 0.24), (0.80, height, 0.03), (0, height / 2, 0), (0, 3.0, 2.6), (150, 0, 0)),
        pane("Left", (-0.41, 0, -0.115), (0.03, height, 0.71), (0, height / 2, 0), (-2.6, 3.0, 0), (0, 0, 150)),
        pane("Right", (0.41, 0, -0.115), (0.03, height, 0.71), (0, height / 2, 0), (2.6, 3.0, 0), (0, 0, -150)),
        pane("Roof", (0, height, -0.115), (0.85, 0.04, 0.74), (0, 0, 0), (0.6, 4.5, -0.6), (60, 200, 40)),
    ])


def suspense_sign():
    dots = [part(f"Dot{i}", "sphere", (0.055, 0.055, 0.03), "#2B2D42", (x, 0.0, -0.055), lit=False)
            for i, x in enumerate((-0.085, 0.0, 0.085))]
    return node("suspence", (0.34, 1.2, -0.02), children=[
        part("Bubble", "sphere", (0.32, 0.23, 0.1), "#FFFFFF", (0, 0, 0), lit=False),
        *dots,
        part("Trail0", "sphere", (0.075, 0.075, 0.05), "#FFFFFF", (-0.15, -0.15, 0), lit=False),
        part("Trail1", "sphere", (0.045, 0.045, 0.03), "#FFFFFF", (-0.22, -0.23, 0), lit=False),
    ])


def desk_template(is_player):
    trim_colour = "#C9A227" if is_player else "#2B2D42"
    children = [
        part("deskRend", "roundedBox", (0.66, 0.295, 0.3), DESK_OFF, (0, 0.1775, -0.28)),
        part("Trim", "box", (0.7, 0.03, 0.03), trim_colour, (0, 0.31, -0.435)),
        part("Plinth", "box", (0.72, 0.03, 0.34), "#1E1F2B", (0, 0.015, -0.28)),
        part("Button0", "cylinder", (0.1, 0.025, 0.1), None, (BUTTON_X[0], BUTTON_TOP - 0.0125, BUTTON_Z),
             materials=["Materials/Answer0"]),
        part("Button1", "cylinder", (0.1, 0.025, 0.1), None, (BUTTON_X[1], BUTTON_TOP - 0.0125, BUTTON_Z),
             materials=["Materials/Answer1"]),
        suspense_sign(),
        protection(),
        # The contestant itself stays at world scale: the code places its key 3.5 units above it,
        # and the contestant template scales the character model up instead.
        node("playerPos", scale=1.0 / DESK_SCALE),
    ]
    if is_player:
        children += [
            part("Spotlight", "torus", (1.0, 0.04, 1.0), "#FFD95A", (0, 0.02, -0.1), lit=False),
            part("Star", "sphere", (0.09, 0.09, 0.02), "#FFD95A", (0, 0.2, -0.425), lit=False),
        ]
    desk = {"type": "Desk", "deskRend": "deskRend#MeshRenderer", "suspence": "suspence", "playerPos": "playerPos"}
    return node("DeskPlayer" if is_player else "Desk", components=[desk], children=children)


# ----------------------------------------------------------------------------------------------
# Trophy models: about 0.32 units tall, centred on their origin. The map colours the first
# renderer (depth-first) by rank, so every model's first child is its "Body"; the stand is dark.

def stand(with_stem=True):
    parts = [part("Base", "box", (0.16, 0.04, 0.16), DARK_STAND, (0, -0.14, 0)),
             part("Plaque", "box", (0.08, 0.018, 0.005), GOLD, (0, -0.14, -0.0825), lit=False)]
    if with_stem:
        parts += [part("Stem", "cylinder", (0.035, 0.07, 0.035), DARK_STAND, (0, -0.085, 0)),
                  part("Knot", "sphere", (0.06, 0.04, 0.06), DARK_STAND, (0, -0.05, 0))]
    return parts


def trophies():
    body_colour = GOLD
    return {
        "Cup": node("Cup", children=[
            part("Body", "cone", (0.2, 0.15, 0.2), body_colour, (0, 0.05, 0), (180, 0, 0)),
            part("HandleL", "torus", (0.08, 0.016, 0.08), DARK_STAND, (-0.095, 0.07, 0), (90, 0, 0)),
            part("HandleR", "torus", (0.08, 0.016, 0.08), DARK_STAND, (0.095, 0.07, 0), (90, 0, 0)),
            part("Rim", "torus", (0.205, 0.014, 0.205), DARK_STAND, (0, 0.125, 0)),
            *stand(),
        ]),
        "Ring": node("Ring", children=[
            part("Body", "torus", (0.2, 0.055, 0.2), body_colour, (0, 0.045, 0), (90, 0, 0)),
            part("Band0", "box", (0.06, 0.058, 0.03), DARK_STAND, (0.0, 0.12, 0)),
            part("Band1", "box", (0.06, 0.058, 0.03), DARK_STAND, (0.0, -0.03, 0)),
            *stand(),
        ]),
        "Crystal": node("Crystal", children=[
            part("Body", "cone", (0.13, 0.22, 0.13), body_colour, (0, 0.03, 0)),
            part("ShardL", "cone", (0.05, 0.1, 0.05), DARK_STAND, (-0.07, -0.03, 0), (0, 0, 20)),
            part("ShardR", "cone", (0.05, 0.1, 0.05), DARK_STAND, (0.07, -0.03, 0), (0, 0, -20)),
            *stand(with_stem=False),
        ]),
        "Goblet": node("Goblet", children=[
            part("Body", "cylinder", (0.15, 0.1, 0.15), body_colour, (0, 0.07, 0)),
            part("Band", "torus", (0.155, 0.014, 0.155), DARK_STAND, (0, 0.035, 0)),
            part("Gem", "sphere", (0.03, 0.03, 0.015), "#C0392B", (0, 0.07, -0.077), lit=False),
            *stand(),
        ]),
        "Globe": node("Globe", children=[
            part("Body", "sphere", (0.16, 0.16, 0.16), body_colour, (0, 0.06, 0)),
            part("Orbit", "torus", (0.25, 0.012, 0.25), DARK_STAND, (0, 0.06, 0), (20, 0, 15)),
            *stand(),
        ]),
        "Idol": node("Idol", children=[
            part("Body", "capsule", (0.12, 0.2, 0.1), body_colour, (0, 0.02, 0)),
            part("EyeL", "sphere", (0.025, 0.025, 0.01), DARK_STAND, (-0.025, 0.06, -0.05), lit=False),
            part("EyeR", "sphere", (0.025, 0.025, 0.01), DARK_STAND, (0.025, 0.06, -0.05), lit=False),
            part("Headdress", "box", (0.17, 0.03, 0.05), DARK_STAND, (0, 0.115, 0)),
            *stand(with_stem=False),
        ]),
    }


# ----------------------------------------------------------------------------------------------
# Title signs: a marquee board with light bulbs; the same size and pivot for both, because the
# map swaps one for the other in place. The board is tilted back towards the raised camera.

GLYPHS = {
    "V": ["1...1", "1...1", "1...1", ".1.1.", ".1.1.", "..1..", "..1.."],
    "S": [".1111", "1....", "1....", ".111.", "....1", "....1", "1111."],
    "?": [".111.", "1...1", "....1", "...1.", "..1..", ".....", "..1.."],
}
BOARD_WIDTH, BOARD_HEIGHT = 11.0, 4.4
TITLE_TILT = 20.0


def bulbs_for(text, pitch, colour, group):
    columns = len(text) * 6 - 1
    left = -(columns - 1) * pitch / 2
    for index, letter in enumerate(text):
        for row, line in enumerate(GLYPHS[letter]):
            for column, mark in enumerate(line):
                if mark == "1":
                    x = left + (index * 6 + column) * pitch
                    y = (3 - row) * pitch
                    group.add("Bulb", "sphere", (pitch * 0.7,) * 3, colour, (x, y, -0.3), lit=False)


def marquee_frame(group, colours):
    step = 0.62
    half_w, half_h = BOARD_WIDTH / 2 - 0.25, BOARD_HEIGHT / 2 - 0.25
    points = []
    across = int(round(2 * half_w / step))
    down = int(round(2 * half_h / step))
    for i in range(across + 1):
        x = -half_w + i * 2 * half_w / across
        points += [(x, half_h), (x, -half_h)]
    for j in range(1, down):
        y = -half_h + j * 2 * half_h / down
        points += [(-half_w, y), (half_w, y)]
    for i, (x, y) in enumerate(points):
        group.add("Lamp", "sphere", (0.2, 0.2, 0.2), colours[i % len(colours)], (x, y, -0.28), lit=False)


def title_template(name, board_colour, left_disc, right_disc, text, text_colour, pitch):
    board = Group()
    board.children.append(part("Board", "roundedBox", (BOARD_WIDTH, BOARD_HEIGHT, 0.4), board_colour, (0, 0, 0)))
    board.children.append(part("Trim", "box", (BOARD_WIDTH + 0.3, 0.18, 0.5), GOLD, (0, -BOARD_HEIGHT / 2, 0)))
    for side, colour in ((-1, left_disc), (1, right_disc)):
        board.add("Disc", "cylinder", (2.1, 0.16, 2.1), colour, (side * 3.75, 0, -0.22), (90, 0, 0), lit=False)
        board.add("DiscRing", "torus", (2.4, 0.16, 2.4), "#FFFFFF", (side * 3.75, 0, -0.24), (90, 0, 0), lit=False)
    bulbs_for(text, pitch, text_colour, board)
    marquee_frame(board, ["#FFF6D5", "#FFD23F"])
    posts = [part(f"Post{i}", "cylinder", (0.25, 9.0, 0.25), DARK_STAND, (x, -4.5, 0.4))
             for i, x in enumerate((-4.0, 4.0))]
    sign = node("Sign", rotation=(TITLE_TILT, 0, 0), children=board.children)
    return node(name, children=[sign, *posts])


def titles():
    return {
        "TitleThisOrThat": title_template("Title", "#1C1530", ANSWER0, ANSWER1, "VS", "#FFE07A", 0.42),
        "TitleQuiz": title_template("TitleQuiz", "#0E2A3A", "#B56BFF", "#3DDC97", "?", "#FFFFFF", 0.5),
    }


# ----------------------------------------------------------------------------------------------
# Props

def curtain():
    """The curtain shield, in world units around a desk placed at DESK_SCALE."""
    canopy = Group()
    for x in (-1.45, 1.45):
        for z in (-1.45, 0.8):
            canopy.add("Post", "cylinder", (0.12, 4.5, 0.12), GOLD, (x, 2.25, z))
    canopy.add("Beam", "box", (3.0, 0.12, 0.12), GOLD, (0, 4.5, -1.45))
    canopy.add("Beam", "box", (3.0, 0.12, 0.12), GOLD, (0, 4.5, 0.8))
    canopy.add("Beam", "box", (0.12, 0.12, 2.3), GOLD, (-1.45, 4.5, -0.325))
    canopy.add("Beam", "box", (0.12, 0.12, 2.3), GOLD, (1.45, 4.5, -0.325))
    canopy.add("Pelmet", "box", (3.1, 0.55, 0.14), None, (0, 4.3, -1.52), materials=["Materials/Velvet"])
    canopy.add("Fringe", "box", (3.1, 0.08, 0.16), GOLD, (0, 4.0, -1.52))
    for x in (-1.25, 1.25):
        canopy.add("TieBack", "capsule", (0.55, 3.4, 0.2), None, (x, 2.35, -1.5), materials=["Materials/Velvet"])
    canopy.children.append(part("Tassel", "sphere", (0.22, 0.3, 0.22), GOLD, (0, 3.85, -1.6)))
    drape = Group()
    drape.add("Drape", "box", (2.7, 4.2, 0.08), None, (0, -2.1, 0), materials=["Materials/Velvet"])
    for x in (-0.9, 0.0, 0.9):
        drape.add("Fold", "box", (0.12, 4.2, 0.1), "#7E1828", (x, -2.1, -0.02))
    full = node("fullCurtain", children=[node("_curtain", (0, 4.3, -1.44), children=drape.children)])
    shield = {"type": "Invincibility", "fullCurtain": "fullCurtain", "fxSleep": "fxSleep"}
    animator = {"type": "Animator", "controller": "Props/Anim/Curtain"}
    return node("Curtain", components=[shield, animator], children=[
        node("Canopy", children=canopy.children),
        full,
        placement("Effects/FxSleep", "fxSleep", (0.9, 3.4, -0.4)),
    ])


# The shield moves itself: its looping clip raises "ChangePlayer" (the shield ignores it unless a
# match is being played), while a tassel sways. The code hides the drape when the shield is made;
# the clip shows it again.
CURTAIN_PERIOD = 9.0
CURTAIN_CONTROLLER = {
    "defaultState": "Watch",
    "parameters": [],
    "states": [{"name": "Watch", "slot": "Watch", "clip": "Props/Anim/CurtainWatch", "loop": True}],
    "transitions": [],
}
CURTAIN_CLIP = {
    "length": CURTAIN_PERIOD,
    "loop": True,
    "tracks": [{"path": "Canopy/Tassel", "property": "rotation",
                "keys": [[0.0, 0, 0, -10], [CURTAIN_PERIOD / 2, 0, 0, 10], [CURTAIN_PERIOD, 0, 0, -10]]},
               {"path": "fullCurtain", "property": "active", "keys": [[0.0, 1, 0, 0]]}],
    "events": [{"time": 1.5, "name": "ChangePlayer"}],
}

TROPHY_PLACE_HEIGHT = 0.16 * 5  # half a model's height at the table's trophy scale
SHELF_TOPS = (1.0, 2.95)         # the ThisOrThat trophy below, the Quiz trophy above
SHELF_WIDTH = 1.7


def trophy_table():
    """A narrow trophy cabinet (the portrait view has little room beside the player's desk):
    the places "Trophy" in hierarchy order are slot 0 (ThisOrThat) then slot 1 (Quiz), each with
    a placeholder cup outline that the table switches off."""
    wood, dark = "#5A3E2E", "#3B2A20"
    parts = [
        part("Cabinet", "box", (SHELF_WIDTH, SHELF_TOPS[0], 0.9), wood, (0, SHELF_TOPS[0] / 2, 0)),
        part("Back", "box", (SHELF_WIDTH, SHELF_TOPS[1] + 1.8, 0.12), dark, (0, (SHELF_TOPS[1] + 1.8) / 2, 0.42)),
        part("Shelf", "box", (SHELF_WIDTH + 0.1, 0.12, 0.9), wood, (0, SHELF_TOPS[1] - 0.06, 0)),
        part("Crown", "box", (SHELF_WIDTH + 0.2, 0.2, 1.0), wood, (0, SHELF_TOPS[1] + 1.9, 0)),
        part("PlaqueA", "box", (0.35, 0.14, 0.02), ANSWER0, (-0.2, SHELF_TOPS[0] - 0.2, -0.46), lit=False),
        part("PlaqueB", "box", (0.35, 0.14, 0.02), ANSWER1, (0.2, SHELF_TOPS[0] - 0.2, -0.46), lit=False),
        part("PlaqueQuiz", "box", (0.7, 0.14, 0.02), "#B56BFF", (0, SHELF_TOPS[1] - 0.06, -0.46), lit=False),
    ]
    places = [node("Trophy", (0, top + TROPHY_PLACE_HEIGHT, -0.05), children=[
        part("Placeholder", "cylinder", (0.8, 0.03, 0.8), "#FFFFFF", (0, -TROPHY_PLACE_HEIGHT + 0.02, 0), lit=False)])
        for top in SHELF_TOPS]
    table = node("trophies", children=[*parts, *places])
    return node("TrophyTable", components=[{"type": "TableTrophy", "trophies": "trophies"}], children=[table])


# ----------------------------------------------------------------------------------------------
# Camera and layout maths (matching the engine: Euler degrees, +z forward, left-handed view)

TAN_HALF = math.tan(math.radians(FIELD_OF_VIEW) / 2)


def camera_basis(pitch):
    p = math.radians(pitch)
    forward = (0.0, -math.sin(p), math.cos(p))
    up = (0.0, math.cos(p), math.sin(p))
    return forward, up


def project(camera, pitch, point):
    """Screen fractions (0..1, y down) and depth of a world point."""
    forward, up = camera_basis(pitch)
    d = [point[i] - camera[i] for i in range(3)]
    depth = sum(d[i] * forward[i] for i in range(3))
    height = sum(d[i] * up[i] for i in range(3))
    x = d[0] / (depth * TAN_HALF * ASPECT)
    y = height / (depth * TAN_HALF)
    return (x + 1) / 2, (1 - y) / 2, depth


def camera_at_distance(distance, pitch):
    """Camera pose that shows the player's contestant at PLAYER_SCREEN_Y from this distance."""
    below_axis = math.atan((2 * PLAYER_SCREEN_Y - 1) * TAN_HALF)
    dip = math.radians(pitch) + below_axis
    target = (0.0, 1.5, 0.0)
    return (0.0, target[1] + distance * math.sin(dip), target[2] - distance * math.cos(dip))


def row_capacity(camera, pitch, radius, centre_z, row_z):
    """How many desks fit side by side on this arc inside the screen's side margins."""
    n = 1
    while True:
        half_angle = (n) / 2 * SEAT_SPACING / radius
        if half_angle > math.radians(75):
            return n
        x = radius * math.sin(half_angle) + 1.3
        z = centre_z + radius * math.cos(half_angle)
        worst = max(project(camera, pitch, (x, y, z))[0] for y in (0.0, HEAD_HEIGHT))
        if worst > 1 - SIDE_MARGIN:
            return n
        n += 1


def arrange_rows(count, camera, pitch):
    """Desk positions and turns for `count` desks behind the player's desk, or None when the
    rows would run past the top of the stage area on screen."""
    arc_centre_z = camera[2] * 0.55
    capacities = []
    k = 0
    while sum(capacities) < count:
        row_z = FIRST_ROW_GAP + k * ROW_SPACING
        radius = row_z - arc_centre_z
        capacities.append(row_capacity(camera, pitch, radius, arc_centre_z, row_z))
        k += 1
        if k > 40:
            return None
    total = sum(capacities)
    counts = [max(1, min(cap, round(cap * count / total))) for cap in capacities]
    while sum(counts) > count:
        i = max(range(len(counts)), key=lambda r: (counts[r] - capacities[r] * count / total, r))
        counts[i] -= 1
    while sum(counts) < count:
        i = min(range(len(counts)), key=lambda r: (counts[r] - capacities[r] * count / total, -r)
                if counts[r] < capacities[r] else (math.inf, 0))
        counts[i] += 1
    # Rounding can leave a row shorter than the one before it; the rows grow towards the back.
    counts.sort()
    if any(n > cap for n, cap in zip(counts, capacities)):
        return None
    seats = []
    for k, n in enumerate(counts):
        row_z = FIRST_ROW_GAP + k * ROW_SPACING
        radius = row_z - arc_centre_z
        for j in range(n):
            angle = (j - (n - 1) / 2) * SEAT_SPACING / radius
            seats.append(((radius * math.sin(angle), 0.0, arc_centre_z + radius * math.cos(angle)),
                          math.degrees(angle)))
    last_z = max(s[0][2] for s in seats)
    top = project(camera, pitch, (0.0, HEAD_HEIGHT, last_z))[1]
    if top < STAGE_TOP_SCREEN_Y:
        return None
    return seats, counts


def fit_camera(count, pitch=CAMERA_PITCH):
    """The nearest camera (in steps of 0.25 units) that frames every desk, and the rows."""
    distance = 12.0
    while distance < 400:
        camera = camera_at_distance(distance, pitch)
        arranged = arrange_rows(count, camera, pitch)
        if arranged:
            return camera, arranged[0], arranged[1]
        distance += 0.25
    raise SystemExit(f"no camera frames {count} desks")


# ----------------------------------------------------------------------------------------------
# Themes: colours, lights and scenery. Scenery builders get the stage's extent in world units
# (after the origin shift) and add to a Group.

class Stage:
    def __init__(self, seats, player, camera):
        self.seats = seats
        self.player = player
        self.camera = camera
        self.half_width = max(abs(s[0][0]) for s in seats) + 1.5
        self.front_z = player[2]
        self.back_z = max(s[0][2] for s in seats)
        self.wall_z = self.back_z + 13.0

    def visible_half_width(self, z, y=0.0):
        """Half the width the camera sees at this depth and height."""
        forward, _ = camera_basis(CAMERA_PITCH)
        depth = sum((p - c) * f for p, c, f in zip((0.0, y, z), self.camera, forward))
        return depth * TAN_HALF * ASPECT


THEMES = {
    "studio": {
        "sky": "#120E26", "floor": "#1B1F3B", "stage": "#2A2F5A", "edge": "#FF4FA3",
        "sun": ("#E8E6FF", 0.85, "#4C4870"), "lamps": ["#FF4FA3", "#35D0FF", "#FFD23F"],
    },
    "beach": {
        "sky": "#8FD3FF", "floor": "#F2D49B", "stage": "#E8C27E", "edge": "#FFFFFF",
        "sun": ("#FFF4DC", 1.0, "#8A8070"), "lamps": ["#FFB36B", "#FFE08A", "#7FE3FF"],
    },
    "ice": {
        "sky": "#1E3A5F", "floor": "#DDF3FF", "stage": "#C5E8FA", "edge": "#6EC6FF",
        "sun": ("#E6F4FF", 0.8, "#5A7090"), "lamps": ["#9AD8FF", "#D6B8FF", "#FFFFFF"],
    },
    "castle": {
        "sky": "#1A1420", "floor": "#5E5752", "stage": "#6E6660", "edge": "#C9A227",
        "sun": ("#FFE2B8", 0.6, "#4A3E38"), "lamps": ["#FF9A3C", "#FF7A1F", "#FFB85C"],
    },
    "space": {
        "sky": "#05060F", "floor": "#343C4A", "stage": "#2A313D", "edge": "#35F0FF",
        "sun": ("#D8E4FF", 0.7, "#303850"), "lamps": ["#35F0FF", "#FF4FD8", "#7A6BFF"],
    },
    "jungle": {
        "sky": "#9CC7A3", "floor": "#4E7D3A", "stage": "#7D8C5C", "edge": "#D9C98F",
        "sun": ("#FFF1C9", 0.9, "#54604A"), "lamps": ["#FFB347", "#FFD36B", "#9CFF8A"],
    },
}


def lights(theme, stage):
    colour, intensity, ambient = THEMES[theme]["sun"]
    sun = node("Sun", (0, 30, stage.front_z - 10), (52, -28, 0), components=[
        {"type": "Light", "kind": 0, "color": colour, "intensity": intensity, "ambient": ambient}])
    depth = stage.back_z - stage.front_z
    reach = max(18.0, depth * 0.9 + 10)
    spots = [(-stage.half_width * 0.6, 9.0, stage.front_z + depth * 0.25),
             (stage.half_width * 0.6, 9.0, stage.front_z + depth * 0.6),
             (0.0, 7.0, stage.front_z - 3.0)]
    # Lamps over the desks stay close to white so the desk colours read true.
    lamps = [node(f"Lamp{i}", position, components=[
        {"type": "Light", "kind": 1, "color": whiten(c, 0.6), "intensity": 0.8, "range": reach}])
        for i, (position, c) in enumerate(zip(spots, THEMES[theme]["lamps"]))]
    return [sun, *lamps]


def floor_and_stage(theme, stage, group):
    t = THEMES[theme]
    near_z = stage.camera[2] - 10
    far_z = stage.wall_z + 30
    width = 2 * (stage.visible_half_width(far_z) + 20)
    group.add("Floor", "box", (width, 1.0, far_z - near_z), t["floor"], (0, -0.5, (near_z + far_z) / 2))
    radius = stage.back_z - stage.front_z + 6.0
    centre_z = stage.front_z - 2 + radius * 0.2
    group.add("Stage", "cylinder", (2 * radius, 0.02, 2 * radius), t["stage"], (0, 0.005, centre_z))
    ring = 2 * radius + 0.3
    group.add("StageEdge", "torus", (ring, 0.18, ring), t["edge"], (0, 0.02, centre_z), lit=False)
    group.add("Pad", "cylinder", (3.6, 0.06, 3.6), t["edge"], (0, 0.03, 0), lit=False)
    group.add("PadInner", "cylinder", (3.1, 0.08, 3.1), t["stage"], (0, 0.04, 0))


def side_positions(stage, count, inset=2.5):
    """Pairs of points along both sides of the stage, front to back."""
    points = []
    for i in range(count):
        z = stage.front_z + (stage.back_z + 6 - stage.front_z) * i / max(1, count - 1)
        x = max(stage.half_width + inset, stage.visible_half_width(z) * 0.92)
        points.append((x, z))
    return points


def scenery_studio(stage, g):
    wall_z = stage.wall_z
    width = 2 * stage.visible_half_width(wall_z, 10) + 10
    g.add("BackWall", "box", (width, 26, 1.0), "#241B45", (0, 13, wall_z + 0.5))
    columns = 7
    for i in range(columns):
        x = (i - (columns - 1) / 2) * width / columns
        colour = ["#35D0FF", "#B56BFF", "#FF4FA3"][i % 3]
        g.add("Screen", "box", (width / columns - 1.2, 6.5, 0.2), colour, (x, 15.5, wall_z - 0.1), lit=False)
        g.add("ScreenFrame", "box", (width / columns - 0.7, 7.0, 0.3), "#0B0A18", (x, 15.5, wall_z))
    g.add("Arch", "torus", (width * 0.55, 0.8, 6), "#FF4FA3", (0, 3, wall_z - 1.5), (90, 0, 0), lit=False)
    for x, z in side_positions(stage, 4):
        for side in (-1, 1):
            g.add("Truss", "box", (0.6, 14, 0.6), "#9AA3B5", (side * x, 7, z))
            g.add("Spot", "cone", (1.2, 1.4, 1.2), "#222533", (side * (x - 0.6), 13.2, z), (180, 0, side * 25))
            g.add("SpotGlow", "sphere", (0.7, 0.3, 0.7), "#FFF6D5", (side * (x - 0.9), 12.5, z), lit=False)
    for i, x in enumerate((-1, 1)):
        g.add("CameraRig", "box", (1.2, 1.0, 1.8), "#2B2D42", (x * (stage.half_width + 3), 3.2, stage.front_z - 6))
        g.add("Tripod", "cylinder", (0.2, 2.8, 0.2), "#9AA3B5", (x * (stage.half_width + 3), 1.4, stage.front_z - 6))


def palm(g, x, z, lean):
    for i in range(6):
        g.add("Trunk", "cylinder", (0.7 - i * 0.05, 1.4, 0.7 - i * 0.05), "#8B5A2B",
              (x + lean * i * 0.25, 0.7 + i * 1.3, z), (0, 0, -lean * 4 * i))
    top = (x + lean * 1.5, 8.4, z)
    for k in range(7):
        a = k * 360 / 7
        dx, dz = math.cos(math.radians(a)) * 1.8, math.sin(math.radians(a)) * 1.8
        g.add("Leaf", "capsule", (0.9, 4.2, 0.25), "#2E9E4F", (top[0] + dx, top[1] - 0.3, top[2] + dz), (0, -a, 70))
    g.add("Coconut", "sphere", (0.6, 0.6, 0.6), "#5A3A1A", (top[0], top[1] - 0.6, top[2] - 0.3))


def scenery_beach(stage, g):
    wall_z = stage.wall_z
    width = 2 * stage.visible_half_width(wall_z + 40, 0) + 40
    g.add("Sea", "box", (width, 0.2, 120), None, (0, 0.05, wall_z + 58), materials=["Materials/Sea"])
    for i in range(6):
        g.add("Wave", "box", (width * (0.4 + 0.1 * (i % 3)), 0.08, 0.5), "#E8F8FF",
              (((i % 3) - 1) * 6, 0.2, wall_z + 1 + i * 4), lit=False)
    g.add("Sun", "sphere", (16, 16, 16), "#FFE27A", (stage.half_width * 0.4, 34, wall_z + 110), lit=False)
    for j, (x, z) in enumerate(side_positions(stage, 4, 3.0)):
        for side in (-1, 1):
            palm(g, side * x, z, side * (0.3 + 0.1 * j))
    for i, (x, z) in enumerate(side_positions(stage, 3, 1.5)):
        side = -1 if i % 2 else 1
        g.add("UmbrellaPole", "cylinder", (0.15, 4.5, 0.15), "#FFFFFF", (side * x, 2.25, z + 2))
        g.add("Umbrella", "cone", (4.2, 1.3, 4.2), ["#FF5A5F", "#FFC145", "#2F80ED"][i % 3], (side * x, 4.6, z + 2))
        g.add("BeachBall", "sphere", (1.0, 1.0, 1.0), "#FFFFFF", (side * (x - 1.5), 0.5, z + 3.5))
        g.add("BallStripe", "torus", (1.02, 0.3, 1.02), "#FF5A5F", (side * (x - 1.5), 0.5, z + 3.5), (90, 0, 0))
    for i in range(5):
        g.add("SandCastle", "box", (1.2, 1.0 + i % 2, 1.2), "#E0B56A", (-4 + i * 2, 0.5, stage.back_z + 7.5))


def pine(g, x, z, height=7.0):
    g.add("PineTrunk", "cylinder", (0.5, 1.6, 0.5), "#5B3A29", (x, 0.8, z))
    for i in range(3):
        size = 3.6 - i * 0.9
        g.add("PineCone", "cone", (size, 2.6, size), "#1F5E45", (x, 2.3 + i * 1.5, z))
        g.add("Snow", "cone", (size * 0.55, 1.0, size * 0.55), "#FFFFFF", (x, 3.1 + i * 1.5, z))


def scenery_ice(stage, g):
    wall_z = stage.wall_z
    left = -(stage.half_width + 1.5)
    right = stage.half_width + 1.5
    g.add("BoardBack", "box", (right - left + 1.0, 1.2, 0.3), "#FFFFFF", (0, 0.6, stage.back_z + 5))
    g.add("BoardStripe", "box", (right - left + 1.0, 0.2, 0.32), "#2F80ED", (0, 1.0, stage.back_z + 5))
    for side in (-1, 1):
        depth = stage.back_z + 5 - (stage.front_z - 4)
        middle = stage.front_z - 4 + depth / 2
        g.add("BoardSide", "box", (0.3, 1.2, depth), "#FFFFFF", (side * right, 0.6, middle))
        g.add("BoardSideStripe", "box", (0.32, 0.2, depth), "#2F80ED", (side * right, 1.0, middle))
    width = 2 * stage.visible_half_width(wall_z, 8) + 12
    for i in range(9):
        x = (i - 4) * width / 8
        z = wall_z + 8 + (i % 2) * 6
        g.add("Mountain", "cone", (18, 14 + (i % 3) * 5, 12), "#CFE3F2", (x, 7 + (i % 3) * 2.5, z))
        g.add("MountainCap", "cone", (7, 5, 5), "#FFFFFF", (x, 12.5 + (i % 3) * 5, z))
    for j, (x, z) in enumerate(side_positions(stage, 5, 3.5)):
        for side in (-1, 1):
            pine(g, side * (x + (j % 2)), z)
    for i, side in enumerate((-1, 1)):
        x = side * (stage.half_width + 4.5)
        z = stage.front_z - 1
        g.add("SnowmanBase", "sphere", (2.2, 2.0, 2.2), "#FFFFFF", (x, 1.0, z))
        g.add("SnowmanBody", "sphere", (1.6, 1.5, 1.6), "#FFFFFF", (x, 2.6, z))
        g.add("SnowmanHead", "sphere", (1.1, 1.1, 1.1), "#FFFFFF", (x, 3.8, z))
        g.add("SnowmanNose", "cone", (0.2, 0.6, 0.2), "#FF8A3D", (x, 3.8, z - 0.7), (-90, 0, 0))
        g.add("SnowmanHat", "cylinder", (0.8, 0.7, 0.8), "#1E1F2B", (x, 4.6, z))
    for i in range(7):
        g.add("Snowbank", "sphere", (5, 1.6, 3), "#F4FBFF", ((i - 3) * 7, 0.3, stage.back_z + 8.5))
    for i in range(3):
        g.add("Aurora", "box", (width * 0.9, 1.2, 0.2), ["#4DFFB8", "#6EC6FF", "#B98CFF"][i],
              (0, 26 + i * 2.2, wall_z + 20), (0, 0, 4 - i * 4), lit=False)


def scenery_castle(stage, g):
    wall_z = stage.wall_z
    width = 2 * stage.visible_half_width(wall_z, 10) + 12
    g.add("BackWall", "box", (width, 30, 1.5), "#4A4440", (0, 15, wall_z + 0.75))
    for i in range(5):
        x = (i - 2) * width / 5
        g.add("Window", "box", (2.6, 7, 0.2), "#3B6FB5", (x, 16, wall_z - 0.1), lit=False)
        g.add("WindowArch", "cylinder", (2.6, 0.2, 2.6), "#3B6FB5", (x, 19.5, wall_z - 0.1), (90, 0, 0), lit=False)
        g.add("Banner", "box", (2.2, 6, 0.15), ["#8E1B2B", "#1B3A8E"][i % 2], (x + width / 10, 13, wall_z - 0.3))
        g.add("BannerCrest", "sphere", (1.0, 1.0, 0.1), GOLD, (x + width / 10, 14, wall_z - 0.4), lit=False)
    g.add("Throne", "box", (3, 2.2, 2), "#6B1E2B", (0, 1.1, wall_z - 3))
    g.add("ThroneBack", "box", (3, 5, 0.6), "#6B1E2B", (0, 3.6, wall_z - 2))
    g.add("ThroneTrim", "box", (3.3, 0.4, 0.7), GOLD, (0, 6.1, wall_z - 2))
    g.add("Carpet", "box", (3.5, 0.03, wall_z - stage.front_z + 8), "#8E1B2B",
          (0, 0.015, (wall_z + stage.front_z - 8) / 2))
    for j, (x, z) in enumerate(side_positions(stage, 5, 2.5)):
        for side in (-1, 1):
            g.add("Pillar", "cylinder", (1.6, 16, 1.6), "#8A817A", (side * x, 8, z))
            g.add("PillarCap", "box", (2.2, 0.6, 2.2), "#9A918A", (side * x, 16.3, z))
            g.add("PillarFoot", "box", (2.2, 0.6, 2.2), "#9A918A", (side * x, 0.3, z))
            g.add("Torch", "cylinder", (0.25, 1.0, 0.25), "#3B2F2F", (side * (x - 1.0), 6.0, z))
            g.add("Flame", "sphere", (0.6, 0.9, 0.6), "#FF9A3C", (side * (x - 1.0), 6.8, z), lit=False)


def scenery_space(stage, g):
    wall_z = stage.wall_z
    width = 2 * stage.visible_half_width(wall_z, 12) + 12
    # The back wall is a frame around one wide window onto the planets.
    window_w, window_bottom, window_top = width - 8, 4.0, 30.0
    g.add("WallSill", "box", (width, window_bottom, 0.8), "#1E2430", (0, window_bottom / 2, wall_z + 1.2))
    g.add("WallHead", "box", (width, 14, 0.8), "#1E2430", (0, window_top + 7, wall_z + 1.2))
    for side in (-1, 1):
        g.add("WallSide", "box", (4, window_top - window_bottom, 0.8), "#1E2430",
              (side * (window_w / 2 + 2), (window_top + window_bottom) / 2, wall_z + 1.2))
    for i in range(1, 4):
        g.add("WindowBar", "box", (0.5, window_top - window_bottom, 0.6), "#2A313D",
              ((i - 2) * window_w / 4, (window_top + window_bottom) / 2, wall_z + 1.2))
    g.add("Window", "box", (window_w, window_top - window_bottom, 0.1), None,
          (0, (window_top + window_bottom) / 2, wall_z + 1.4), materials=["Materials/Window"])
    g.add("Planet", "sphere", (16, 16, 16), "#7A6BFF", (-width * 0.2, 20, wall_z + 30), lit=False)
    g.add("PlanetRing", "torus", (26, 0.8, 26), "#C9B8FF", (-width * 0.2, 20, wall_z + 30), (70, 0, 20), lit=False)
    g.add("Moon", "sphere", (4, 4, 4), "#D8E4FF", (width * 0.3, 27, wall_z + 25), lit=False)
    for i in range(36):
        x = ((i * 37) % 100 / 100 - 0.5) * width * 1.2
        y = 8 + (i * 53) % 100 / 100 * 30
        g.add("Star", "sphere", (0.35, 0.35, 0.35), "#FFFFFF", (x, y, wall_z + 40), lit=False)
    for i in range(9):
        x = (i - 4) * width / 9
        g.add("FloorLight", "box", (0.25, 0.04, wall_z - stage.front_z + 12), "#35F0FF",
              (x, 0.02, (wall_z + stage.front_z - 12) / 2), lit=False)
    for j, (x, z) in enumerate(side_positions(stage, 4, 3.0)):
        for side in (-1, 1):
            g.add("Console", "box", (2.0, 2.2, 3.0), "#2A313D", (side * x, 1.1, z))
            g.add("ConsoleScreen", "box", (0.1, 1.0, 2.2), ["#35F0FF", "#FF4FD8"][j % 2], (side * (x - 1.0), 1.9, z),
                  lit=False)
            g.add("Pipe", "cylinder", (0.5, 18, 0.5), "#5A6578", (side * (x + 1.8), 9, z))
    g.add("Antenna", "cylinder", (0.3, 10, 0.3), "#9AA3B5", (0, 5, wall_z - 2))
    g.add("AntennaDish", "cone", (4, 1.5, 4), "#D8E4FF", (0, 10.5, wall_z - 2), (180, 0, 0))


def scenery_jungle(stage, g):
    wall_z = stage.wall_z
    steps = 6
    base = 2 * stage.visible_half_width(wall_z, 0) * 0.8
    for i in range(steps):
        w = base * (1 - i / (steps + 1))
        colour = "#8C8270" if i % 2 else "#7D735F"
        g.add("Pyramid", "box", (w, 2.6, 14 - i * 1.6), colour, (0, 1.3 + i * 2.6, wall_z + 6))
    g.add("Shrine", "box", (6, 4, 5), "#6E6A58", (0, 2 + steps * 2.6, wall_z + 6))
    g.add("ShrineDoor", "box", (2, 2.6, 0.1), "#1E1A14", (0, 1.3 + steps * 2.6, wall_z + 3.45), lit=False)
    g.add("Stairs", "box", (5, steps * 2.6, 3), "#9A917C", (0, steps * 1.3, wall_z - 0.5), (-25, 0, 0))
    g.add("Lagoon", "box", (10, 0.1, 4), None, (-stage.half_width - 6, 0.05, stage.front_z + 2),
          materials=["Materials/Lagoon"])
    for j, (x, z) in enumerate(side_positions(stage, 5, 3.0)):
        for side in (-1, 1):
            px = side * (x + 0.5 * (j % 2))
            g.add("TreeTrunk", "cylinder", (1.0, 10, 1.0), "#5B3A29", (px, 5, z))
            g.add("Canopy", "sphere", (6, 4, 6), "#2F6B2F", (px, 11, z))
            g.add("CanopyTop", "sphere", (4, 3, 4), "#3C8C3C", (px - side * 0.5, 13, z))
            g.add("Vine", "capsule", (0.2, 5, 0.2), "#3C8C3C", (px - side * 1.5, 8, z - 1))
    for side in (-1, 1):
        x = side * (stage.half_width + 5)
        z = stage.back_z + 4
        g.add("StatueBody", "box", (2, 4, 2), "#8C8270", (x, 2, z))
        g.add("StatueHead", "capsule", (2.4, 3, 2.4), "#9A917C", (x, 5.5, z))
        g.add("StatueEyes", "box", (1.6, 0.3, 0.1), "#3DDC97", (x, 6.0, z - 1.25), lit=False)
        g.add("Brazier", "cylinder", (1.2, 1.4, 1.2), "#4A4440", (x * 0.8, 0.7, stage.front_z - 2))
        g.add("Fire", "sphere", (0.9, 1.2, 0.9), "#FFB347", (x * 0.8, 1.8, stage.front_z - 2), lit=False)


SCENERY = {
    "studio": scenery_studio, "beach": scenery_beach, "ice": scenery_ice,
    "castle": scenery_castle, "space": scenery_space, "jungle": scenery_jungle,
}


# ----------------------------------------------------------------------------------------------
# Maps

def height_on_screen(camera, z, screen_y):
    """The height at depth z (on the centre line) that shows at screen_y."""
    low, high = 0.0, 80.0
    for _ in range(60):
        mid = (low + high) / 2
        if project(camera, CAMERA_PITCH, (0.0, mid, z))[1] > screen_y:
            low = mid
        else:
            high = mid
    return (low + high) / 2


TABLE_TURN = 20.0


def trophy_table_spot(stage):
    """Front left, beside the player's desk and inside the view; on the narrow views of the
    small maps the whole table is scaled down (the trophies it places scale with it)."""
    z = stage.front_z - 0.5
    width = SHELF_WIDTH + 0.3
    room = stage.visible_half_width(z) - 0.5 - 1.4  # between the view's edge and the desk
    scale = max(0.55, min(1.0, room / width))
    x = -max(1.4 + width * scale / 2, min(stage.visible_half_width(z) - 0.5 - width * scale / 2, 6.0))
    return x, z, round(scale, 3)


def zoom_direction_elevation(camera):
    """Elevation in degrees of the camera's rest position seen from the map origin."""
    return math.degrees(math.atan2(camera[1], -camera[2]))


def map_template(index, theme, variant, desks, money_max, block_death, invincibility):
    camera_local, seats_local, counts = fit_camera(desks)
    pad_z = max(s[0][2] for s in seats_local) + PAD_BEHIND_LAST_ROW

    def shift(p):
        return (p[0], p[1], p[2] - pad_z)

    camera = shift(camera_local)
    seats = [(shift(p), yaw) for p, yaw in seats_local]
    player = shift((0.0, 0.0, 0.0))
    stage = Stage(seats, player, camera)

    players = [placement("Desks/Desk", f"Desk{i}", p, (0, yaw, 0), DESK_SCALE) for i, (p, yaw) in enumerate(seats)]
    title_z = stage.back_z + 7.0
    title_y = height_on_screen(camera, title_z, TITLE_SCREEN_Y)
    title_scale = 0.6 * 2 * stage.visible_half_width(title_z, title_y) / BOARD_WIDTH

    scenery = Group()
    floor_and_stage(theme, stage, scenery)
    SCENERY[theme](stage, scenery)

    table_x, table_z, table_scale = trophy_table_spot(stage)
    fields = {"type": variant, "moneyMax": money_max, "invincibility": invincibility, "blockDeath": block_death,
              "pfTrophy": TABLE_TROPHY, "pfTrophyMiddle": STAGE_TROPHY[theme]}
    fields.update(VARIANT_ASSETS[variant])
    t = THEMES[theme]
    cam = {"type": "Camera", "fieldOfView": FIELD_OF_VIEW, "nearPlane": 0.3, "farPlane": 600.0,
           "clearColor": t["sky"], "cullingMask": -1, "depth": 0}
    template = node(f"Map{index}", components=[fields], children=[
        node("Players", children=players),
        placement("Desks/DeskPlayer", "DeskPlayer", player, (0, 0, 0), DESK_SCALE),
        node("Camera", camera, (CAMERA_PITCH, 0, 0), components=[cam]),
        *lights(theme, stage),
        placement("Titles/TitleThisOrThat", "Title", (0, title_y, title_z), None, title_scale),
        placement("Props/TrophyTable", "TrophyTable", (table_x, 0, table_z), (0, TABLE_TURN, 0), table_scale),
        node("Scenery", children=scenery.children),
    ])
    summary = {"index": index, "theme": theme, "variant": variant, "desks": desks, "moneyMax": money_max,
               "blockDeath": block_death, "invincibility": invincibility, "rows": counts,
               "camera": rounded(camera), "zoomElevation": round(zoom_direction_elevation(camera), 1)}
    return template, summary


# ----------------------------------------------------------------------------------------------
# Output

def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=1) + "\n", encoding="utf-8")


def main():
    maps_dir = ASSETS / "Maps"
    if maps_dir.exists():
        shutil.rmtree(maps_dir)
    for name, material in MATERIALS.items():
        write(ASSETS / "Materials" / f"{name}.json", material)
    for name, template in effects().items():
        write(ASSETS / "Effects" / f"{name}.json", template)
    write(ASSETS / "Desks" / "Desk.json", desk_template(False))
    write(ASSETS / "Desks" / "DeskPlayer.json", desk_template(True))
    for name, template in trophies().items():
        write(ASSETS / "Trophies" / f"{name}.json", template)
    for name, template in titles().items():
        write(ASSETS / "Titles" / f"{name}.json", template)
    write(ASSETS / "Props" / "Curtain.json", curtain())
    write(ASSETS / "Props" / "Anim" / "Curtain.json", CURTAIN_CONTROLLER)
    write(ASSETS / "Props" / "Anim" / "CurtainWatch.json", CURTAIN_CLIP)
    write(ASSETS / "Props" / "TrophyTable.json", trophy_table())
    for index, row in enumerate(STAKES):
        template, summary = map_template(index, *row)
        write(maps_dir / f"Map{index}.json", template)
        print(f"Map{index} {summary['theme']:7} {summary['variant']:12} desks {summary['desks']:3} "
              f"rows {summary['rows']} moneyMax {summary['moneyMax']:5} camera {summary['camera']} "
              f"zoom elevation {summary['zoomElevation']}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Checks the game scene "Scenes/Game" the way the game will use it.

  /usr/bin/python3 tools/check_scene.py [--run build/src/crowdquiz]

Static checks, on the scene with its placed templates expanded as the engine expands them:
  - references: every path resolves, to a component of the named type when one is named;
  - contract: every field the code needs is set (and, for lists, not empty), the singletons exist
    once, the nodes looked up by name exist, the pictures that must be filled are filled;
  - content: every content path a field names exists under assets/, every translation key of a
    label exists in every language;
  - layout, per screen state (home, match, roulette, second chance, finish, gifts, shop): nothing
    drawn outside the 1248 x 2688 canvas, no button under the advertising banner, no two buttons
    overlapping, and a press at the centre of each button reaches that button (the top-most
    raycast target wins, as in the engine);
  - match phases (answering, power-up taken, answers in, reveal, roulette, in both modes): nothing
    the player must read covers anything else shown at the same time, with the ranking strip at the
    width it has then (closed while answering, open from the reveal on) and the message at full size;
    the reference layout is letterboxed to every screen, so this holds at 540 x 1170 and 1080 x 2340;
  - ranking strip: its column scrolls inside a masked window of at most ten bars, the bars' label
    is at least 14 pixels tall on a 540-pixel-wide screen and the widest amount fits a closed bar;
  - text fit: every label, in every language, fits its rectangle at no less than its minimum size
    without a word cut between letters (a break after a hyphen is fine), laid out as the engine lays
    it out with the shipped fonts; the question, answer and name labels are tried with the longest
    texts they can receive.
With --run, the game is also started headless through the automation driver for two seconds and
every error line of its log is reported.

Exit status 0 when nothing is wrong. Standard library only.
"""
import argparse
import collections
import json
import math
import pathlib
import re
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from content_text import strip_comments  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
SCENE = "Scenes/Game"
WIDTH, HEIGHT = 1248.0, 2688.0
BANNER = 170.0
TOLERANCE = 0.5

problems = []


def problem(text):
    problems.append(text)


# ---------------------------------------------------------------------------------------------
# Content store.

_json_cache = {}


def content_json(path):
    if path not in _json_cache:
        file = ASSETS / (path + ".json")
        _json_cache[path] = json.loads(strip_comments(file.read_text(encoding="utf-8"))) if file.exists() else None
    return _json_cache[path]


def content_exists(path):
    base = ASSETS / path
    return base.exists() or any(base.parent.glob(base.name + ".*")) if base.parent.exists() else False


# ---------------------------------------------------------------------------------------------
# The scene as the engine builds it.

class Node:
    def __init__(self, name, parent=None):
        self.name = name
        self.parent = parent
        self.children = []
        self.comps = []          # [{"type": ..., fields}]
        self.active = True
        self.pos = [0.0, 0.0, 0.0]
        self.scale = [1.0, 1.0, 1.0]
        self.root = None         # the template root its references are relative to
        self.source = SCENE

    def path(self):
        n, parts = self, []
        while n:
            parts.append(n.name)
            n = n.parent
        return "/".join(reversed(parts))

    def comp(self, type_name):
        return next((c for c in self.comps if c["_type"] == type_name), None)

    def child(self, name):
        return next((c for c in self.children if c.name == name), None)

    def find(self, path):
        n = self
        for part in path.split("/"):
            if part in ("", "."):
                continue
            n = n.parent if part == ".." else (n.child(part) if n else None)
            if n is None:
                return None
        return n

    def walk(self):
        yield self
        for c in self.children:
            yield from c.walk()

    def active_in_hierarchy(self):
        n = self
        while n:
            if not n.active:
                return False
            n = n.parent
        return True


def read_transform(j, node):
    if "position" in j:
        p = j["position"]
        node.pos = [float(p)] * 3 if isinstance(p, (int, float)) else [float(x) for x in p]
    if "scale" in j:
        s = j["scale"]
        node.scale = [float(s)] * 3 if isinstance(s, (int, float)) else [float(x) for x in s]
    if "active" in j:
        node.active = bool(j["active"])


def build(j, parent, root, source, depth=0):
    if "template" in j:
        nested = content_json(j["template"])
        if nested is None:
            problem(f"{source}: missing template {j['template']}")
            return None
        node = build(nested, parent, None, j["template"], depth + 1)
        if "name" in j:
            node.name = j["name"]
        read_transform(j, node)
        for type_name, fields in j.get("set", {}).items():
            target = node.comp(type_name)
            if target is None:
                problem(f"{source}: {j['template']} has no component {type_name} to set")
                continue
            target.update(fields)
            target.setdefault("_roots", {})
            for key in fields:
                target["_roots"][key] = root or node
        return node
    node = Node(j.get("name", "Node"), parent)
    node.root = root or node
    node.source = source
    read_transform(j, node)
    for c in j.get("components", []):
        comp = {k: v for k, v in c.items() if k != "type"}
        comp["_type"] = c.get("type", "")
        comp["_node"] = node
        node.comps.append(comp)
    for cj in j.get("children", []):
        child = build(cj, node, node.root, source, depth)
        if child:
            node.children.append(child)
    return node


def load_scene():
    scene = content_json(SCENE)
    if scene is None or not isinstance(scene.get("roots"), list):
        problem(f"{SCENE}: missing or without a roots list")
        return []
    return [build(r, None, None, SCENE) for r in scene["roots"]]


def resolve(roots, comp, key, text):
    """The node or component a reference text names, or None (with a problem)."""
    root = comp.get("_roots", {}).get(key, comp["_node"].root)
    path, _, type_name = text.partition("#")
    if path.startswith("/"):
        first, _, rest = path[1:].partition("/")
        base = next((r for r in roots if r.name == first), None)
        node = base.find(rest) if base and rest else base
    else:
        node = root.find(path)
    if node is None:
        problem(f"{comp['_node'].path()} {comp['_type']}.{key}: no node {text!r}")
        return None
    if type_name:
        c = node.comp(type_name)
        if c is None:
            problem(f"{comp['_node'].path()} {comp['_type']}.{key}: {node.path()} has no {type_name}")
        return c
    return node


# ---------------------------------------------------------------------------------------------
# Contract: the fields the code reads.

REQUIRED = {
    "Game": "menuHome menuGame menuFinish menuMoney uIRanking trash uiKeys",
    "MenuGame": "uiGaugeBattle deathButton bBack bAnswer1 bAnswer2 questionContent tQuestion tAnsewer1 tAnsewer2 "
                "goodAnswer tGoodAnswer tMessage bonuses rescue",
    "UIGaugeBattle": "tLeft tRight",
    "DeathButton": "bDeathOff iDeathOn iDeathOff",
    "UIBonuses": "bonuses bonusesDataManager content pfBonus iTake",
    "UIBonusesBonus": "uiBonuses bt imageAds tNumber tName",
    "BonusResource": "key imageBt image name",
    "UIRescue": "iGauge tNumber bYes bNoThanks",
    "UIRanking": "rank levels cDefault cSelect cOff",
    "UIRankingRank": "value",
    "MenuHome": "bSetting bThisOrThat bQuiz bInventory bNext bPrevious iLock tMoney",
    "MenuMoney": "tMoney iMoney",
    "UnlockMap": "iImage iFill tFill fxReward",
    "MenuFinish": "moneyParticle unlockCharacter bNoThanks bClaim uiTrophies tRank tMoney tMoneyClaim",
    "UITrophies": "materialBlack trophy1 trophy2 trophy3 trophiesDataManager shaderStandard shaderUnlit",
    "UITrophiesTrophy": "trophies",
    "UIKeys": "specialGift gifts keyDataManger uiInGameKeys uiSpecialGift uiBuyGift uiBuyGiftKeysBackground "
              "uiBuyGiftKeys uiBuyGiftGift pfGift uiBuyGifSeeAds uiBuyGiftNoThanks",
    "GiftElement": "gift content image diamondFeatureWraper specialFeatureWraper number uiKeys",
    "ResourceGift": "key sprite name",
    "Inventory": "items trash pfFxUnlockCharacter menuInventory characterAnimatorInventory",
    "MenuInventory": "bBack bSelect bBuy bRight bLeft bAddCoins tAddCoins tCharacterName tCharacterNoMoney",
    "ResourcesManager": "player cOff cOn cAnswer1 cAnswer2 fxTrophyMap key titleQuiz invincibilityObject "
                        "fxDeathConfettis animLose clipLose clipIdle mat pfFx",
    "CarouselSelector": "itemsRoot",
    "I18nElement": "_key",
}
SINGLETONS = ("Game", "ResourcesManager", "DataManager", "Cam", "Inventory")
CONTENT_PREFIXES = ("Sprites/", "DeathSprites/", "Effects/", "Props/", "Titles/", "Materials/", "Contestants/",
                    "AnimationsPlayer/", "Animators/", "Scenes/", "Trophies/", "Characters/", "Maps/")
TEXT_FIELDS = {"text", "name", "key", "shaderStandard", "shaderUnlit", "skinName", "itemName", "mesh"}


def image_kind(image_comp):
    """The image type: "type" names the component, so the type arrives through a template's "set"."""
    if "imageType" in image_comp:
        return image_comp["imageType"]
    value = image_comp.get("type")
    return value if isinstance(value, int) else 0


def check_contract(roots):
    all_nodes = [n for r in roots for n in r.walk()]
    by_type = {}
    for n in all_nodes:
        for c in n.comps:
            by_type.setdefault(c["_type"], []).append(c)
    for t in SINGLETONS:
        count = len(by_type.get(t, []))
        if count != 1:
            problem(f"the scene holds {count} {t} components (one expected)")

    for type_name, fields in REQUIRED.items():
        for comp in by_type.get(type_name, []):
            for key in fields.split():
                value = comp.get(key)
                if value in (None, "", []):
                    problem(f"{comp['_node'].path()} {type_name}.{key} is not set")
    # Every other text field is a content path or a reference, and must lead somewhere.
    for comp in (c for n in all_nodes for c in n.comps):
        for key, value in comp.items():
            if key.startswith("_") or key in TEXT_FIELDS:
                continue
            for v in value if isinstance(value, list) else [value]:
                if not isinstance(v, str) or v == "" or (v.startswith("#") and len(v) in (7, 9)):
                    continue
                if v.startswith(CONTENT_PREFIXES):
                    if not content_exists(v):
                        problem(f"{comp['_node'].path()} {comp['_type']}.{key}: no content {v!r}")
                else:
                    resolve(roots, comp, key, v)

    def node_of(comp, key):
        value = comp.get(key)
        target = resolve(roots, comp, key, value) if isinstance(value, str) else None
        if isinstance(target, dict):
            return target["_node"]
        return target

    for comp in by_type.get("Cam", []):
        n = comp["_node"]
        if any(abs(x) > 1e-6 for x in n.pos) or n.scale != [1.0, 1.0, 1.0]:
            problem(f"{n.path()}: the camera controller must sit at the origin, unscaled")
    for comp in by_type.get("UIGaugeBattle", []):
        n = comp["_node"]
        for name in ("IColor1", "IColor2"):
            c = n.child(name)
            if not c or not c.comp("Image"):
                problem(f"{n.path()}: no direct child {name} with an image")
            elif image_kind(c.comp("Image")) != 2:
                problem(f"{c.path()}: the gauge fill is not a filled image")
        if not any(d.name == "IPoint" and d.comp("Image") for d in n.walk()):
            problem(f"{n.path()}: no descendant IPoint with an image")
    for type_name, key in (("UnlockMap", "iFill"), ("UIRescue", "iGauge")):
        for comp in by_type.get(type_name, []):
            image = resolve(roots, comp, key, comp.get(key, "")) if comp.get(key) else None
            if image and image_kind(image) != 2:
                problem(f"{comp['_node'].path()} {type_name}.{key} is not a filled image")
    for comp in by_type.get("UIKeys", []):
        for key in ("uiInGameKeys", "uiBuyGiftKeys"):
            bar = node_of(comp, key)
            if bar and (len(bar.children) < 3 or any(not s.children or not s.children[0].comp("Image")
                                                     for s in bar.children[:3])):
                problem(f"{bar.path()}: needs three slots whose first child is the key picture")
        template, container = node_of(comp, "pfGift"), node_of(comp, "uiBuyGiftGift")
        if template and container and container in chain(template):
            problem(f"{template.path()}: the gift template must not sit inside {container.path()}")
        if template and not (template.comp("GiftElement") and (template.comp("Button") or any(
                d.comp("Button") for d in template.walk()))):
            problem(f"{template.path()}: the gift template needs a GiftElement and a button")
        special = resolve(roots, comp, "specialGift", comp.get("specialGift", "")) if comp.get("specialGift") else None
        if special and special.get("key") != "all":
            problem("UIKeys.specialGift must hold the key \"all\"")
        for gift in (resolve(roots, comp, "gifts", v) for v in comp.get("gifts", [])):
            if gift and gift.get("key") not in ("next", "half", "reload"):
                problem(f"UIKeys.gifts: unknown gift key {gift.get('key')!r}")
    for comp in by_type.get("UIBonuses", []):
        template, content = node_of(comp, "pfBonus"), node_of(comp, "content")
        if template and content and content in chain(template):
            problem(f"{template.path()}: the power-up template must not sit inside {content.path()}")
        keys = []
        for bonus in (resolve(roots, comp, "bonuses", v) for v in comp.get("bonuses", [])):
            if bonus:
                keys.append(bonus.get("key"))
        if sorted(keys) != ["half", "next", "reload"]:
            problem(f"UIBonuses.bonuses holds the keys {keys}, not next, half and reload")
    for comp in by_type.get("UIRanking", []):
        levels = node_of(comp, "levels")
        if levels and not any(c["_type"].endswith("LayoutGroup") for c in levels.comps):
            problem(f"{levels.path()}: the ranking container needs a layout group")
        bar = node_of(comp, "rank")
        if bar and not (bar.comp("UIRankingRank") and bar.comp("Image") and bar.comp("RectTransform")):
            problem(f"{bar.path()}: the ranking bar needs a UIRankingRank, an image and a rectangle")
    for comp in by_type.get("MenuGame", []):
        for key in ("bAnswer1", "bAnswer2", "goodAnswer"):
            n = node_of(comp, key)
            if n and not n.comp("Image"):
                problem(f"{n.path()}: MenuGame.{key} needs an image on its own node")
    for comp in by_type.get("MenuHome", []):
        n = node_of(comp, "bNext")
        if n and not n.comp("Image"):
            problem(f"{n.path()}: bNext needs an image on its own node (it pulses)")
    for comp in by_type.get("DeathButton", []):
        off, image = node_of(comp, "bDeathOff"), node_of(comp, "iDeathOff")
        if off and image and off is not image:
            problem("DeathButton.iDeathOff must be the image of bDeathOff")
    for comp in by_type.get("UITrophiesTrophy", []):
        if comp["_node"].children:
            problem(f"{comp['_node'].path()}: a trophy view is rebuilt at run time and must have no children")
    return by_type


def chain(node):
    out = []
    while node:
        out.append(node)
        node = node.parent
    return out


def check_translations(by_type):
    languages = {}
    for file in sorted((ASSETS / "I18n").glob("*.json")):
        languages[file.stem] = json.loads(strip_comments(file.read_text(encoding="utf-8")))
    keys = set()
    for comp in by_type.get("I18nElement", []):
        key = comp.get("_key") or (comp["_node"].comp("Text") or {}).get("text", "")
        keys.add(key)
        if not comp["_node"].comp("Text"):
            problem(f"{comp['_node'].path()}: an I18nElement without a text label")
    for comp in by_type.get("BonusResource", []):
        keys.add(comp.get("name", ""))
    for key in sorted(keys):
        for code, table in languages.items():
            if key not in table:
                problem(f"translation key {key!r} is missing in I18n/{code}")
    return languages


# ---------------------------------------------------------------------------------------------
# Layout: rectangles on the canvas (y up, origin at the lower-left corner).

class Rect:
    def __init__(self, x0, y0, x1, y1):
        self.x0, self.y0, self.x1, self.y1 = x0, y0, x1, y1

    def size(self):
        return self.x1 - self.x0, self.y1 - self.y0

    def center(self):
        return (self.x0 + self.x1) / 2, (self.y0 + self.y1) / 2

    def contains(self, p):
        return self.x0 - 1e-3 <= p[0] <= self.x1 + 1e-3 and self.y0 - 1e-3 <= p[1] <= self.y1 + 1e-3

    def overlaps(self, o, margin=1.0):
        return self.x0 + margin < o.x1 and o.x0 + margin < self.x1 and self.y0 + margin < o.y1 and o.y0 + margin < self.y1

    def __repr__(self):
        return f"[{self.x0:.0f},{self.y0:.0f} .. {self.x1:.0f},{self.y1:.0f}]"


def layout(canvas_node):
    """Rectangles of every node below a canvas: {node: (Rect, scale)} (scale: its pixels per unit)."""
    out = {}

    def visit(node, parent_rect, parent_scale, parent_pivot_point):
        rt = node.comp("RectTransform")
        sx = parent_scale[0] * node.scale[0]
        sy = parent_scale[1] * node.scale[1]
        if rt is None:
            w, h = parent_rect.size()
            cx, cy = parent_pivot_point
            rect = parent_rect
            pivot_point = (cx + node.pos[0] * parent_scale[0], cy + node.pos[1] * parent_scale[1])
            rect = Rect(rect.x0 + node.pos[0] * parent_scale[0], rect.y0 + node.pos[1] * parent_scale[1],
                        rect.x1 + node.pos[0] * parent_scale[0], rect.y1 + node.pos[1] * parent_scale[1])
        else:
            amin, amax = rt.get("anchorMin", [0.5, 0.5]), rt.get("anchorMax", [0.5, 0.5])
            pivot, size_delta = rt.get("pivot", [0.5, 0.5]), rt.get("sizeDelta", [100, 100])
            pw, ph = (parent_rect.x1 - parent_rect.x0) / parent_scale[0], (parent_rect.y1 - parent_rect.y0) / parent_scale[1]
            w = pw * (amax[0] - amin[0]) + size_delta[0]
            h = ph * (amax[1] - amin[1]) + size_delta[1]
            ref_x = parent_rect.x0 / 1 + (pw * (amin[0] + (amax[0] - amin[0]) * pivot[0])) * parent_scale[0]
            ref_y = parent_rect.y0 / 1 + (ph * (amin[1] + (amax[1] - amin[1]) * pivot[1])) * parent_scale[1]
            px = ref_x + node.pos[0] * parent_scale[0]
            py = ref_y + node.pos[1] * parent_scale[1]
            rect = Rect(px - w * pivot[0] * sx, py - h * pivot[1] * sy, px + w * (1 - pivot[0]) * sx,
                        py + h * (1 - pivot[1]) * sy)
            pivot_point = (px, py)
        out[node] = (rect, (sx, sy))
        for child in node.children:
            visit(child, rect, (sx, sy), pivot_point)

    full = Rect(0, 0, WIDTH, HEIGHT)
    out[canvas_node] = (full, (1.0, 1.0))
    for child in canvas_node.children:
        visit(child, full, (1.0, 1.0), (WIDTH / 2, HEIGHT / 2))
    return out


def mask_rect(node, rects):
    """The rectangle the RectMasks on and above the node let through, or None when there is none."""
    clip = None
    for n in chain(node):
        if n.comp("RectMask") and n in rects:
            r = rects[n][0]
            clip = r if clip is None else Rect(max(clip.x0, r.x0), max(clip.y0, r.y0), min(clip.x1, r.x1),
                                               min(clip.y1, r.y1))
    return clip


def shown_rect(node, rects):
    """The part of the node's rectangle that is drawn (its masks cut the rest), or None when none is."""
    r, clip = rects[node][0], mask_rect(node, rects)
    if clip is not None:
        r = Rect(max(r.x0, clip.x0), max(r.y0, clip.y0), min(r.x1, clip.x1), min(r.y1, clip.y1))
    return r if r.x1 > r.x0 and r.y1 > r.y0 else None


def is_graphic(c):
    return c["_type"] in ("Image", "Text", "RawImage")


def is_raycast_target(node):
    for c in node.comps:
        if is_graphic(c) and c.get("raycastTarget", True):
            return True
    return node.comp("Button") is not None


def handler_of(node, canvas):
    n = node
    while n:
        if n.comp("Button"):
            return n
        if n is canvas:
            break
        n = n.parent
    return None


SCREENS = {
    # name: (node paths shown, node paths hidden); everything else as authored
    "home": (["Game/CanvasMenus/MenuHome"], ["Game/CanvasHud/MenuGame", "Game/CanvasMenus/MenuFinish"]),
    "home, locked map": (["Game/CanvasMenus/MenuHome", "Game/CanvasMenus/MenuHome/iLock"],
                         ["Game/CanvasMenus/MenuHome/bThisOrThat", "Game/CanvasMenus/MenuHome/bQuiz",
                          "Game/CanvasHud/MenuGame", "Game/CanvasMenus/MenuFinish"]),
    "home, map unlocked": (["Game/CanvasMenus/MenuHome", "Game/CanvasMenus/MenuHome/MapCard/UnlockMapHome/fxReward"],
                           ["Game/CanvasHud/MenuGame", "Game/CanvasMenus/MenuFinish"]),
    "match": (["Game/CanvasHud/MenuGame"], ["Game/CanvasMenus/MenuHome", "Game/CanvasMenus/MenuFinish",
                                             "Game/CanvasHud/MenuGame/rescue"]),
    "match, gauge and message": (["Game/CanvasHud/MenuGame", "Game/CanvasHud/MenuGame/tMessage"],
                                 ["Game/CanvasMenus/MenuHome", "Game/CanvasMenus/MenuFinish",
                                  "Game/CanvasHud/MenuGame/rescue", "Game/CanvasHud/MenuGame/questionContent",
                                  "Game/CanvasHud/MenuGame/bonuses"]),
    "match, roulette": (["Game/CanvasHud/MenuGame", "Game/CanvasHud/MenuGame/deathButton"],
                        ["Game/CanvasMenus/MenuHome", "Game/CanvasMenus/MenuFinish", "Game/CanvasHud/MenuGame/rescue",
                         "Game/CanvasHud/MenuGame/bonuses", "Game/CanvasHud/MenuGame/questionContent"]),
    "match, power-up taken": (["Game/CanvasHud/MenuGame", "Game/CanvasHud/MenuGame/iTake"],
                              ["Game/CanvasMenus/MenuHome", "Game/CanvasMenus/MenuFinish",
                               "Game/CanvasHud/MenuGame/rescue"]),
    "second chance": (["Game/CanvasHud/MenuGame", "Game/CanvasHud/MenuGame/rescue"],
                      ["Game/CanvasMenus/MenuHome", "Game/CanvasMenus/MenuFinish"]),
    "finish": (["Game/CanvasMenus/MenuFinish"], ["Game/CanvasMenus/MenuHome", "Game/CanvasHud/MenuGame"]),
    "gifts": (["Game/CanvasPopups/UIKeys/uiBuyGift", "Game/CanvasPopups/UIKeys/uiBuyGift/uiBuyGiftKeysBackground"],
              ["Game/CanvasHud/MenuGame", "Game/CanvasMenus/MenuFinish"]),
    "gifts, keys spent": (["Game/CanvasPopups/UIKeys/uiBuyGift", "Game/CanvasPopups/UIKeys/uiBuyGift/uiBuyGifSeeAds",
                           "Game/CanvasPopups/UIKeys/uiBuyGift/uiBuyGiftNoThanks"],
                          ["Game/CanvasHud/MenuGame", "Game/CanvasMenus/MenuFinish",
                           "Game/CanvasPopups/UIKeys/uiBuyGift/uiBuyGiftKeysBackground"]),
    "shop": (["Inventory"], ["Game"]),
    "shop, not owned": (["Inventory", "Inventory/CanvasShop/MenuInventory/bBuy"],
                        ["Game", "Inventory/CanvasShop/MenuInventory/bSelect"]),
}
# Screens with a modal panel: only its own buttons (and those drawn above it) must take presses.
MODAL_SCREENS = {"second chance": "Game/CanvasHud/MenuGame/rescue", "gifts": "Game/CanvasPopups/UIKeys/uiBuyGift",
                 "gifts, keys spent": "Game/CanvasPopups/UIKeys/uiBuyGift"}


# What the in-match display shows together, and whether the ranking strip is open then. The top
# bar (coins, keys, back) and the strip are on screen in every phase.
HUD = "Game/CanvasHud/MenuGame/"
MATCH_TOP = ["Game/CanvasTop/MenuMoney", "Game/CanvasTop/KeysBar", HUD + "bBack"]
MATCH_PHASES = {
    "answering": (["questionContent", "bonuses", "bAnswer1", "bAnswer2"], False),
    "power-up taken": (["questionContent", "bonuses", "iTake", "bAnswer1", "bAnswer2"], False),
    "answers in, This or That": (["uiGaugeBattle", "bAnswer1", "bAnswer2"], False),
    "answers in, Quiz": (["questionContent", "bAnswer1", "bAnswer2"], False),
    "reveal, This or That": (["uiGaugeBattle", "tMessage", "bAnswer1", "bAnswer2"], True),
    "reveal, Quiz": (["questionContent", "goodAnswer", "tMessage", "bAnswer1", "bAnswer2"], True),
    "roulette": (["deathButton", "goodAnswer", "tMessage", "bAnswer1", "bAnswer2"], True),
}
MIN_RUNG_TEXT_PX, NARROW_SCREEN = 14.0, 540.0
MAX_RUNGS_SHOWN = 10


def union(rs):
    rs = [r for r in rs if r is not None]
    if not rs:
        return None
    return Rect(min(r.x0 for r in rs), min(r.y0 for r in rs), max(r.x1 for r in rs), max(r.y1 for r in rs))


def drawn_extent(node, rects):
    """The node's rectangle and every graphic drawn below it, as one rectangle."""
    parts = [shown_rect(node, rects)]
    for n in node.walk():
        if n is not node and all(m.active for m in chain(n)[:chain(n).index(node)]) and any(
                is_graphic(c) for c in n.comps):
            parts.append(shown_rect(n, rects))
    return union(parts)


def strip_parts(roots):
    """The ranking strip's component, its masked window, its column and its bar template, or Nones."""
    for r in roots:
        for n in r.walk():
            comp = n.comp("UIRanking")
            if comp:
                levels = resolve(roots, comp, "levels", comp.get("levels", "")) if comp.get("levels") else None
                bar = resolve(roots, comp, "rank", comp.get("rank", "")) if comp.get("rank") else None
                return comp, (levels.parent if levels else None), levels, bar
    return None, None, None, None


def check_strip(roots, fonts):
    comp, window, levels, bar = strip_parts(roots)
    if comp is None or levels is None or bar is None:
        return
    if window is None or not window.comp("RectMask") or not window.comp("RectTransform"):
        problem(f"{levels.path()}: the ranking column must scroll inside a parent with a RectMask")
        return
    height = window.comp("RectTransform").get("sizeDelta", [100, 100])[1]
    rung = bar.comp("RectTransform").get("sizeDelta", [100, 100])[1]
    layout_group = next((c for c in levels.comps if c["_type"] == "VerticalLayoutGroup"), {})
    if layout_group.get("childControlHeight"):
        problem(f"{levels.path()}: the layout must leave the bars their own height")
    pitch = rung + layout_group.get("spacing", 0)
    shown = int((height + layout_group.get("spacing", 0)) / pitch + 0.01) if pitch > 0 else 0
    if not 1 <= shown <= MAX_RUNGS_SHOWN:
        problem(f"{window.path()}: the ranking window shows {shown} bars (1 to {MAX_RUNGS_SHOWN} expected)")
    value = next((n for n in bar.walk() if n.comp("Text")), None)
    if value is None:
        return
    label = value.comp("Text")
    size = label.get("minSize", 16) if label.get("autoSize") else label.get("fontSize", 64)
    pixels = min(size, label.get("fontSize", 64)) * NARROW_SCREEN / WIDTH
    if pixels < MIN_RUNG_TEXT_PX - 1e-6:
        problem(f"{value.path()}: ranking labels may be {pixels:.1f} px on a {NARROW_SCREEN:.0f}-pixel-wide "
                f"screen (at least {MIN_RUNG_TEXT_PX:.0f})")
    inset = value.comp("RectTransform").get("sizeDelta", [0, 0])
    box = (comp.get("closeWidth", 70) + inset[0], rung + inset[1])
    for amount in ("10,000", "10 000", "10.000"):
        fit = best_fit(amount, box, label, fonts[bool(label.get("bold"))])
        if not fit.fits or fit.size < size:
            problem(f"{value.path()}: {amount!r} does not fit a closed ranking bar ({box[0]:.0f} x {box[1]:.0f})")


def check_match_phases(roots):
    comp, window, levels, _ = strip_parts(roots)
    # Where the bars show: the masked window, or the whole column when nothing masks it.
    strip = window if window is not None and window.comp("RectMask") else levels
    canvases = [n for r in roots for n in r.walk() if n.comp("Canvas")]
    rects = {}
    for canvas in canvases:
        rects.update(layout(canvas))
    for phase, (shown, strip_open) in MATCH_PHASES.items():
        elements = {}
        for path in MATCH_TOP + [HUD + name for name in shown]:
            node = find_path(roots, path)
            if node is None:
                problem(f"[match, {phase}] no node {path}")
                continue
            extent = drawn_extent(node, rects)
            if extent is not None:
                elements[path] = extent
        if comp is not None and strip is not None and strip in rects:
            w = rects[strip][0]
            width = max(comp.get("minWidth", 400), comp.get("maxWidth", 100)) if strip_open else comp.get(
                "closeWidth", 70)
            elements[strip.path() + (" (open)" if strip_open else " (closed)")] = Rect(w.x0, w.y0, w.x0 + width,
                                                                                        w.y1)
        names = list(elements)
        for i, a in enumerate(names):
            for b in names[i + 1:]:
                if elements[a].overlaps(elements[b]):
                    problem(f"[match, {phase}] {a} {elements[a]} and {b} {elements[b]} overlap")


def find_path(roots, path):
    first, _, rest = path.partition("/")
    root = next((r for r in roots if r.name == first), None)
    return root.find(rest) if root and rest else root


def check_layout(roots, fonts, languages):
    canvases = [n for r in roots for n in r.walk() if n.comp("Canvas")]
    for screen, (shown, hidden) in SCREENS.items():
        saved = {n: n.active for r in roots for n in r.walk()}
        for path in shown + hidden:
            node = find_path(roots, path)
            if node is None:
                problem(f"layout check: no node {path}")
                continue
            node.active = path in shown
            if path in shown:
                n = node.parent
                while n:
                    n.active = True
                    n = n.parent
        modal = find_path(roots, MODAL_SCREENS[screen]) if screen in MODAL_SCREENS else None
        check_screen(screen, [c for c in canvases if c.active_in_hierarchy()], modal)
        for n, a in saved.items():
            n.active = a
    check_match_phases(roots)
    check_strip(roots, fonts)
    check_text_fit(roots, fonts, languages)


def check_screen(screen, canvases, modal):
    canvases = sorted(canvases, key=lambda c: c.comp("Canvas").get("sortingOrder", 0))
    rects = {}
    order = []
    for canvas in canvases:
        rects.update(layout(canvas))
        order.extend((canvas, n) for n in canvas.walk() if n.active_in_hierarchy() and n is not canvas)
    buttons = [n for _, n in order if n.comp("Button")]
    for _, n in order:
        if not any(is_graphic(c) for c in n.comps) and not n.comp("Button"):
            continue
        r = shown_rect(n, rects)
        if r is None:
            continue
        if r.x0 < -TOLERANCE or r.y0 < -TOLERANCE or r.x1 > WIDTH + TOLERANCE or r.y1 > HEIGHT + TOLERANCE:
            if not (n.comp("Image") and r.size() == (WIDTH, HEIGHT)):
                problem(f"[{screen}] {n.path()} {r} is cut off by the screen edge")
    for b in buttons:
        r, _ = rects[b]
        if r.y0 < BANNER - TOLERANCE:
            problem(f"[{screen}] {b.path()} {r} reaches under the advertising banner")
    for i, a in enumerate(buttons):
        for b in buttons[i + 1:]:
            if b in a.walk() or a in b.walk():
                continue
            if rects[a][0].overlaps(rects[b][0]):
                problem(f"[{screen}] buttons {a.path()} and {b.path()} overlap")
    for b in buttons:
        if modal is not None and modal not in chain(b):
            continue
        point = rects[b][0].center()
        hit = None
        for canvas in reversed(canvases):
            top = None
            for n in canvas.walk():
                if n is canvas or not n.active_in_hierarchy():
                    continue
                shown = shown_rect(n, rects)
                if is_raycast_target(n) and shown is not None and shown.contains(point):
                    top = n
            if top is not None:
                hit = handler_of(top, canvas) or top
                break
        if hit is not b:
            problem(f"[{screen}] a press on {b.path()} is taken by {hit.path() if hit else 'nothing'}")


# ---------------------------------------------------------------------------------------------
# Fonts: advance widths and line height from the TrueType tables.

class Font:
    def __init__(self, path):
        data = path.read_bytes()
        count = struct.unpack(">H", data[4:6])[0]
        tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
            tables[tag.decode()] = (offset, length)
        head = tables["head"][0]
        self.units = struct.unpack(">H", data[head + 18:head + 20])[0]
        hhea = tables["hhea"][0]
        ascender, descender, gap = struct.unpack(">hhh", data[hhea + 4:hhea + 10])
        self.line = ascender - descender + gap
        metrics = struct.unpack(">H", data[hhea + 34:hhea + 36])[0]
        hmtx = tables["hmtx"][0]
        self.advances = [struct.unpack(">H", data[hmtx + 4 * i:hmtx + 4 * i + 2])[0] for i in range(metrics)]
        self.cmap = self._cmap(data, tables["cmap"][0])
        self.extents = self._extents(data, tables)

    @staticmethod
    def _extents(data, tables):
        """Each drawn glyph's left and right edge (xMin, xMax) in font units."""
        head, maxp, loca, glyf = (tables[t][0] for t in ("head", "maxp", "loca", "glyf"))
        long_offsets = struct.unpack(">h", data[head + 50:head + 52])[0] == 1
        glyphs = struct.unpack(">H", data[maxp + 4:maxp + 6])[0]
        if long_offsets:
            offsets = struct.unpack(f">{glyphs + 1}I", data[loca:loca + 4 * (glyphs + 1)])
        else:
            offsets = [2 * o for o in struct.unpack(f">{glyphs + 1}H", data[loca:loca + 2 * (glyphs + 1)])]
        extents = {}
        for glyph in range(glyphs):
            if offsets[glyph + 1] > offsets[glyph]:
                at = glyf + offsets[glyph]
                x_min, _, x_max = struct.unpack(">hhh", data[at + 2:at + 8])
                extents[glyph] = (x_min, x_max)
        return extents

    @staticmethod
    def _cmap(data, base):
        count = struct.unpack(">H", data[base + 2:base + 4])[0]
        for i in range(count):
            platform, encoding, offset = struct.unpack(">HHI", data[base + 4 + 8 * i:base + 12 + 8 * i])
            sub = base + offset
            if struct.unpack(">H", data[sub:sub + 2])[0] == 4 and platform in (0, 3):
                segs = struct.unpack(">H", data[sub + 6:sub + 8])[0] // 2
                ends = struct.unpack(f">{segs}H", data[sub + 14:sub + 14 + 2 * segs])
                starts_at = sub + 16 + 2 * segs
                starts = struct.unpack(f">{segs}H", data[starts_at:starts_at + 2 * segs])
                deltas = struct.unpack(f">{segs}h", data[starts_at + 2 * segs:starts_at + 4 * segs])
                offsets_at = starts_at + 4 * segs
                offsets = struct.unpack(f">{segs}H", data[offsets_at:offsets_at + 2 * segs])
                table = {}
                for s in range(segs):
                    for code in range(starts[s], ends[s] + 1):
                        if code == 0xFFFF:
                            continue
                        if offsets[s] == 0:
                            glyph = (code + deltas[s]) & 0xFFFF
                        else:
                            at = offsets_at + 2 * s + offsets[s] + 2 * (code - starts[s])
                            glyph = struct.unpack(">H", data[at:at + 2])[0]
                            glyph = (glyph + deltas[s]) & 0xFFFF if glyph else 0
                        table[code] = glyph
                return table
        return {}

    def width(self, text, size):
        # Measured as the engine does at 100 pixels, then scaled: from the leftmost to the rightmost
        # pixel the glyphs cover or the pen reaches, the pen moving by rounded advances. Exact for the
        # bold font every label uses; hinting widens a few letters of the regular one by a pixel.
        pen = left = right = 0
        for ch in text:
            glyph = self.cmap.get(ord(ch), 0)
            if glyph in self.extents:
                x_min, x_max = self.extents[glyph]
                left = min(left, pen + math.floor(x_min * 100 / self.units))
                right = max(right, pen + math.ceil(x_max * 100 / self.units))
            pen += round(self.advances[min(glyph, len(self.advances) - 1)] * 100 / self.units)
            right = max(right, pen)
        return (right - left) * size / 100

    def line_height(self, size):
        return round(self.line * 100 / self.units) * size / 100


def hyphen_parts(word):
    """The parts a word may break into: after each hyphen inside it, as the engine breaks it."""
    parts, start = [], 0
    for at in range(1, len(word) - 1):
        if word[at] == "-" and word[at - 1] != "-":
            parts.append(word[start:at + 1])
            start = at + 1
    return parts + [word[start:]]


# The worst break inside a word, as the engine ranks them.
NO_BREAK, AFTER_HYPHEN, BETWEEN_LETTERS = 0, 1, 2
# Keeping a hyphenated word on one line may take the size down to this share of the size breaking it allows.
WHOLE_WORD_SIZE_PERCENT = 90


def wrap_lines(text, max_width, size, font, wrap):
    """The engine's lines of a text, and the worst break inside a word among them."""
    lines, worst = [], NO_BREAK

    def fits(s):
        return font.width(s, size) <= max_width

    for paragraph in text.split("\n"):
        if not wrap:
            lines.append(paragraph)
            continue
        line = ""
        for word in paragraph.split(" "):
            joined = word if not line else line + " " + word
            if fits(joined):
                line = joined
                continue
            if line:
                lines.append(line)
            line = ""
            for part in hyphen_parts(word):
                if fits(line + part):
                    line += part
                    continue
                if line:
                    lines.append(line)
                    worst = max(worst, AFTER_HYPHEN)
                line = ""
                if fits(part):
                    line = part
                    continue
                for ch in part:
                    if line and not fits(line + ch):
                        lines.append(line)
                        line, worst = "", BETWEEN_LETTERS
                    line += ch
        lines.append(line)
    return lines, worst


Fit = collections.namedtuple("Fit", "size fits lines word_break")


def best_fit(text, box, label, font):
    """The font size the engine would use, whether the text fits at it, its lines and the worst break
    inside a word. As the engine: the largest size that cuts no word between letters, but a hyphenated
    word kept on one line when that costs at most a tenth of the size; else the largest size that fits."""
    size, min_size = label.get("fontSize", 64), label.get("minSize", 16)
    auto, wrap = label.get("autoSize", False), label.get("wrap", True)

    def at(s):
        lines, word_break = wrap_lines(text, box[0], s, font, wrap)
        widest = max((font.width(line, s) for line in lines), default=0)
        fits = widest <= box[0] + 0.01 and len(lines) * font.line_height(s) <= box[1] + 0.01
        return Fit(s, fits, lines, word_break)

    def largest(lo, hi, accept):
        best = None
        while lo <= hi:
            mid = (lo + hi + 1) // 2
            fit = at(mid)
            if accept(fit):
                best, lo = fit, mid + 1
            else:
                hi = mid - 1
        return best

    if not auto or min_size >= size:
        return at(size)
    lo = max(1, min_size)
    uncut = largest(lo, size, lambda f: f.fits and f.word_break != BETWEEN_LETTERS)
    if uncut is None:
        return largest(lo, size, lambda f: f.fits) or at(lo)
    if uncut.word_break == NO_BREAK:
        return uncut
    floor = max(lo, (uncut.size * WHOLE_WORD_SIZE_PERCENT + 99) // 100)
    return largest(floor, uncut.size - 1, lambda f: f.fits and f.word_break == NO_BREAK) or uncut


# Texts that labels receive at run time, beyond their authored text.
def runtime_samples(languages):
    tot = load_questions("QuestionsTot", tot=True)
    quiz = load_questions("QuestionsQuiz", tot=False)

    def translated(texts):
        out = set()
        for t in texts:
            for table in languages.values():
                out.add(table.get(t, t))
        return sorted(out, key=len, reverse=True)

    questions = translated([q for q, _, _ in tot + quiz])
    answers = sorted({a[:1].upper() + a[1:] for a in translated([x for _, r, w in tot + quiz for x in (r, w)])})
    names = translated([k for table in languages.values() for k in table if k.startswith("CHARACTER_")])[:20]
    tot_answers = sorted({a[:1].upper() + a[1:] for a in translated([x for _, r, w in tot for x in (r, w)])},
                         key=len, reverse=True)[:3]
    knocked_out = [table["OUT_MAJORITY"].replace("{answer}", a) for table in languages.values()
                   if "OUT_MAJORITY" in table for a in tot_answers]
    return {
        "tQuestion": questions, "tAnsewer1": answers, "tAnsewer2": answers, "tGoodAnswer": answers,
        "tLeft": answers, "tRight": answers, "tCharacterName": names,
        "tName": translated(["BONUS_NEXT", "BONUS_HALF", "BONUS_RELOAD"]),
        "tCharacterNoMoney": translated(["Owned"]) + ["100,000"],
        "tMoney": ["+1,000,000", "1,000,000"], "tMoneyClaim": ["+3,000,000"], "tAddCoins": ["+100,000"],
        "tRank": [t + " 100" for t in translated(["TOP"])], "tMessage": translated(["EQUAL", "WIN"]) + knocked_out, "tFill": ["100%"],
        "tNumber": ["5", "10"], "number": ["+3", "+5"], "value": ["10,000"],
    }


def load_questions(folder, tot):
    out = []
    for file in sorted((ASSETS / folder / "EN").glob("*.json")):
        data = json.loads(strip_comments(file.read_text(encoding="utf-8")))
        if tot:
            for pair in data.get("answers", []):
                out.append((data.get("question", ""), pair.get("answerRight", ""), pair.get("answerWrong", "")))
        else:
            for q in data:
                out.append((q.get("question", ""), q.get("answerRight", ""), q.get("answerWrong", "")))
    return out


def check_text_fit(roots, fonts, languages):
    samples = runtime_samples(languages)
    cuts = {}
    seen = {}
    for root in roots:
        canvases = [n for n in root.walk() if n.comp("Canvas")]
        for canvas in canvases:
            rects = layout(canvas)
            for node in canvas.walk():
                label = node.comp("Text")
                if not label:
                    continue
                rect, scale = rects[node]
                box = ((rect.x1 - rect.x0) / scale[0], (rect.y1 - rect.y0) / scale[1])
                font = fonts[bool(label.get("bold"))]
                i18n = node.comp("I18nElement")
                if i18n:
                    key = i18n.get("_key") or label.get("text", "")
                    texts = [(code, table.get(key, key)) for code, table in languages.items()]
                else:
                    texts = [("", label.get("text", ""))] + [("", t) for t in samples.get(node.name, [])]
                for code, value in texts:
                    if not value:
                        continue
                    key = (value, box, label.get("fontSize"), label.get("minSize"), label.get("autoSize"),
                           label.get("wrap", True), bool(label.get("bold")))
                    if key not in seen:
                        seen[key] = best_fit(value, box, label, font)
                    fit = seen[key]
                    where = f" ({code})" if code else ""
                    if not fit.fits:
                        problem(f"{node.path()}: {value!r}{where} does not fit {box[0]:.0f} x {box[1]:.0f} "
                                f"even at size {fit.size}")
                    elif fit.word_break == BETWEEN_LETTERS:
                        cuts.setdefault(node.path(), []).append(f"{value!r}{where} -> {fit.lines}")
    # Even at its minimum size the label cuts a word between letters: a shorter wording is needed.
    for path, cases in cuts.items():
        problem(f"{path}: {len(cases)} text(s) cut inside a word even at the minimum size, e.g. {cases[0]}")


# ---------------------------------------------------------------------------------------------
# Running the game.

def run_game(binary):
    commands = [{"cmd": "step", "seconds": 2}, {"cmd": "log"}, {"cmd": "quit"}]
    with tempfile.TemporaryDirectory() as data:
        result = subprocess.run([binary, "--drive", "--headless", "--data-dir", data],
                                input="".join(json.dumps(c) + "\n" for c in commands), capture_output=True,
                                text=True, timeout=300, cwd=ROOT)
    lines = [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]
    logs = [l for line in lines if "lines" in line for l in line["lines"]]
    if not logs:
        problem(f"the game did not answer the driver (exit {result.returncode}): {result.stderr[-500:]}")
    errors = [l["text"] for l in logs if l["level"] == "error"]
    seen = {}
    for e in errors:
        seen[e] = seen.get(e, 0) + 1
    for text, count in seen.items():
        problem(f"game log: {text}" + (f" (x{count})" if count > 1 else ""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--run", metavar="BINARY", help="also start the game headless and report its log errors")
    args = parser.parse_args()
    roots = load_scene()
    if roots:
        by_type = check_contract(roots)
        languages = check_translations(by_type)
        fonts = {False: Font(ASSETS / "Fonts/DejaVuSans.ttf"), True: Font(ASSETS / "Fonts/DejaVuSans-Bold.ttf")}
        check_layout(roots, fonts, languages)
    if args.run:
        run_game(args.run)
    for p in problems:
        print(p)
    print(f"{len(problems)} problem(s)" if problems else "scene OK")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Generates the game scene "Scenes/Game" as content.

Outputs (every run rewrites them; assets/Scenes/Anim/ is emptied first):
  assets/Scenes/Game.json        the scene: {"roots": [...]}
  assets/Scenes/Anim/*.json      the gift chest's animator controller and clips

Roots, in scene order (the first game object created scans them in this order):
  Managers   the content catalogue, the save data and the small data managers, the power-up and
             gift descriptions
  Game       the game controller; its children: trash, the camera controller, and four canvases
             (in-match display and ranking strip; home and finish screens; coin counter and key
             bar; gift panel), each a root canvas drawn by its sorting order
  Inventory  the character shop (inactive until the game opens it): its camera, light, podium,
             carousel, the character models' parent and its own canvas

Layout: the reference resolution is 1248 x 2688 (portrait); the game area is always letterboxed
to that aspect, so every canvas is exactly that size. Nodes are placed with centred anchors and
offsets from their parent's centre (y up), except full-screen backgrounds that stretch. Keeping
the anchors centred matters for the coin counter's icon: the flying coins travel to its world
position, which is the sum of the local positions. The bottom 170 pixels belong to the
advertising banner of the framework root and stay free; the top 60 are kept clear of text.

Standard library only: /usr/bin/python3 tools/make_scene.py
"""
import json
import pathlib
import shutil

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
SCENES = ASSETS / "Scenes"
ANIM = SCENES / "Anim"

WIDTH, HEIGHT = 1248, 2688
TOP = HEIGHT / 2
BOTTOM = -HEIGHT / 2
BANNER = 170

# Colours. Desk and answer colours: the answers are colour-blind safe (blue / orange); the desk
# colours are those the arenas were lit for (tools/make_maps.py).
C_ANSWER1 = "#2F80ED"
C_ANSWER2 = "#F2994A"
C_DESK_ON = "#FFF1B8"
C_DESK_OFF = "#4A4F57"

WHITE = "#FFFFFF"
SOFT_WHITE = "#FFFFFFD0"
INK = "#231C4D"
NIGHT = "#1B1640E8"
NIGHT_SOFT = "#1B1640C0"
NIGHT_SOLID = "#1B1640"
DIM = "#0B0820B8"
YELLOW = "#FFC83D"
GREEN = "#27C46B"
PURPLE = "#8A63F2"
PINK = "#F0508A"

# The ranking strip: its left edge and top (from the canvas centre), its widest bar, and its bars.
STRIP_LEFT, STRIP_TOP, STRIP_WIDTH = -624 + 18, 652, 440
RUNG_HEIGHT, RUNG_GAP, RUNGS_SHOWN, RUNG_FONT = 72, 6, 10, 48
# Right of the strip, the column where the revealed answer and the round's message show.
REVEAL_X, REVEAL_WIDTH = (STRIP_LEFT + STRIP_WIDTH + 20 + 604) / 2, 604 - (STRIP_LEFT + STRIP_WIDTH + 20)

# engine::Text::Align (left, centre, right on the middle line), engine::Image::Type and FillMethod.
LEFT, CENTER, RIGHT = 3, 4, 5
SIMPLE, SLICED, FILLED = 0, 1, 2
HORIZONTAL, RADIAL = 0, 2

SPRITE = {name: "Sprites/UI/" + name for name in (
    "ad", "arrow_left", "arrow_right", "back", "bar_bg", "bar_fill", "button", "button_round", "check", "coin",
    "key", "key_empty", "lock", "panel", "play", "settings", "shop")}


# ---------------------------------------------------------------------------------------------
# Tree model: nodes with components; references point at Python nodes and are written as paths.

class Ref:
    def __init__(self, node, component=None):
        self.node = node
        self.component = component


class Comp:
    def __init__(self, type_name, **fields):
        self.type = type_name
        self.fields = fields


class Node:
    def __init__(self, name, comps=(), children=(), pos=None, rot=None, scale=None, active=True):
        self.name = name
        self.comps = [c for c in comps if c is not None]
        self.children = []
        self.parent = None
        self.pos = pos
        self.rot = rot
        self.scale = scale
        self.active = active
        for child in children:
            self.add(child)

    def add(self, child):
        if child is None:
            return None
        assert all(c.name != child.name for c in self.children), f"two children named {child.name} under {self.name}"
        child.parent = self
        self.children.append(child)
        return child

    def comp(self, type_name):
        for c in self.comps:
            if c.type == type_name:
                return c
        raise KeyError(f"{self.name} has no {type_name}")

    def ref(self, type_name=None):
        if type_name:
            self.comp(type_name)
        return Ref(self, type_name)

    def chain(self):
        n, out = self, []
        while n:
            out.append(n)
            n = n.parent
        return list(reversed(out))

    def find(self, path):
        n = self
        for part in path.split("/"):
            n = next(c for c in n.children if c.name == part)
        return n


# ---------------------------------------------------------------------------------------------
# Component helpers.

def rect(size, anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5)):
    return Comp("RectTransform", anchorMin=list(anchor_min), anchorMax=list(anchor_max or anchor_min),
                pivot=list(pivot), sizeDelta=list(size))


def image(sprite=None, color=WHITE, kind=SIMPLE, raycast=True, fill_method=None, fill_origin=None,
          fill_amount=None, preserve=False, clockwise=None):
    fields = {"color": color, "raycastTarget": raycast}
    if kind != SIMPLE:
        fields["imageType"] = kind
    if sprite:
        fields["sprite"] = sprite
    if fill_method is not None:
        fields["fillMethod"] = fill_method
    if fill_origin is not None:
        fields["fillOrigin"] = fill_origin
    if fill_amount is not None:
        fields["fillAmount"] = fill_amount
    if clockwise is not None:
        fields["fillClockwise"] = clockwise
    if preserve:
        fields["preserveAspect"] = True
    return Comp("Image", **fields)


def text(value, size, color=WHITE, bold=False, align=CENTER, auto=True, min_size=None, wrap=True, raycast=False):
    fields = {"text": value, "fontSize": size, "color": color, "bold": bold, "alignment": align, "wrap": wrap,
              "raycastTarget": raycast, "autoSize": auto}
    if auto:
        fields["minSize"] = min_size if min_size is not None else max(16, size // 2)
    return Comp("Text", **fields)


def button(**fields):
    return Comp("Button", **fields)


def ui(name, size, pos=(0, 0), comps=(), children=(), active=True, scale=None):
    """A node with a centred rectangle at an offset from its parent's centre."""
    return Node(name, [rect(size)] + list(comps), children, pos=[pos[0], pos[1], 0], active=active, scale=scale)


def stretch(name, comps=(), children=(), active=True, inset=(0, 0, 0, 0)):
    """A node covering its parent, less an inset (left, top, right, bottom)."""
    left, top, right, bottom = inset
    r = Comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
             sizeDelta=[-(left + right), -(top + bottom)])
    return Node(name, [r] + list(comps), children, pos=[(left - right) / 2, (bottom - top) / 2, 0], active=active)


def label(name, key, size, pos=(0, 0), font=60, color=WHITE, bold=True, align=CENTER, min_size=None, wrap=True,
          active=True):
    """A translated label: the text is the key, the I18nElement puts the translation in."""
    return ui(name, size, pos, [text(key, font, color, bold, align, True, min_size, wrap),
                                Comp("I18nElement", _key=key)], active=active)


def plain_text(name, value, size, pos=(0, 0), font=60, color=WHITE, bold=True, align=CENTER, min_size=None,
               wrap=False, active=True, raycast=False):
    return ui(name, size, pos, [text(value, font, color, bold, align, True, min_size, wrap, raycast)], active=active)


def icon(name, sprite, size, pos=(0, 0), color=WHITE, active=True, raycast=False, preserve=True):
    return ui(name, size, pos, [image(sprite, color, raycast=raycast, preserve=preserve)], active=active)


def panel(name, size, pos=(0, 0), color=NIGHT, children=(), sprite="panel", active=True):
    """A sliced panel that does not take presses."""
    return ui(name, size, pos, [image(SPRITE[sprite], color, SLICED, raycast=False)], children, active=active)


def big_button(name, size, pos, color, children=(), active=True):
    """A pressable sliced button; the picture is on the button's node so the disabled tint shows."""
    return ui(name, size, pos, [image(SPRITE["button"], color, SLICED), button()], children, active=active)


def round_button(name, diameter, pos, color, sprite, icon_share=0.62):
    """A round button (the sprite is a little taller than wide) with an icon."""
    size = (diameter, round(diameter * 204 / 192))
    inner = round(diameter * icon_share)
    return ui(name, size, pos, [image(SPRITE["button_round"], color), button()],
              [icon("Icon", sprite, (inner, inner), (0, round(diameter * 0.04)))])


def key_hint(key, pos, name="KeyHint"):
    """The key (or gamepad button) that does what the button it sits on does. The KeyHint shows it
    only after a key or gamepad press; key is its role ("Main", "Back", "Action1"...)."""
    key_label = plain_text("tKey", "", (140, 64), (0, 0), font=40, color=WHITE, min_size=18)
    hint = ui(name, (150, 72), pos, [image(SPRITE["bar_bg"], INK, SLICED, raycast=False)], [key_label])
    hint.comps.append(Comp("KeyHint", key=key, label=key_label.ref("Text")))
    return hint


def corner(size, inset=30):
    """On the top edge of a button of that size, near its left end: where its key hint sits."""
    return (-size[0] / 2 + 75 + inset, size[1] / 2)


def text_button(name, key, size, pos, font=56, color=WHITE, active=True):
    """A button that is only its label (the button's rectangle takes the press)."""
    return ui(name, size, pos, [button()], [label("Label", key, size, font=font, color=color)], active=active)


def key_slots(name, pos, slot, gap):
    """Three key slots; each slot's first child is the picture of a held key."""
    slots = [ui(f"Slot{i}", (slot, slot), ((i - 1) * (slot + gap), 0),
                [image(SPRITE["key_empty"], SOFT_WHITE, raycast=False, preserve=True)],
                [icon("Key", SPRITE["key"], (slot, slot))]) for i in range(3)]
    return ui(name, (3 * slot + 2 * gap, slot), pos, children=slots)


def canvas_node(name, order):
    return Node(name, [Comp("Canvas", referenceResolution=[WIDTH, HEIGHT], matchWidthOrHeight=0.0,
                            sortingOrder=order)])


# ---------------------------------------------------------------------------------------------
# Managers root: catalogue, save data, data managers and content records.

def build_managers():
    resources = Comp(
        "ResourcesManager",
        player="Contestants/Player",
        cOff=C_DESK_OFF, cOn=C_DESK_ON, cAnswer1=C_ANSWER1, cAnswer2=C_ANSWER2,
        fxTrophyMap="Effects/FxTrophyMap",
        key="Props/Key",
        titleQuiz="Titles/TitleQuiz",
        invincibilityObject="Props/Curtain",
        fxDeathConfettis="Effects/FxDeathConfettis",
        animLose="AnimationsPlayer/Defeat/AnimLose",
        clipLose="AnimationsPlayer/Defeat/ClipLose",
        clipIdle="AnimationsPlayer/Defeat/ClipIdle",
        mat="Materials/Ice",
        pfFx="Effects/FxFreeze",
    )
    bonuses = Node("Bonuses", children=[
        Node("BonusNext", [Comp("BonusResource", key="next", def_=1, imageBt="Sprites/Bonus/next_button",
                                image="Sprites/Bonus/next", name="BONUS_NEXT")]),
        Node("BonusHalf", [Comp("BonusResource", key="half", def_=1, imageBt="Sprites/Bonus/half_button",
                                image="Sprites/Bonus/half", name="BONUS_HALF")]),
        Node("BonusReload", [Comp("BonusResource", key="reload", def_=1, imageBt="Sprites/Bonus/reload_button",
                                  image="Sprites/Bonus/reload", name="BONUS_RELOAD")]),
    ])
    gifts = Node("Gifts", children=[
        Node("GiftNext", [Comp("ResourceGift", key="next", sprite="Sprites/Gifts/content_next", name="+3")]),
        Node("GiftHalf", [Comp("ResourceGift", key="half", sprite="Sprites/Gifts/content_half", name="+3")]),
        Node("GiftReload", [Comp("ResourceGift", key="reload", sprite="Sprites/Gifts/content_reload", name="+3")]),
        Node("GiftAll", [Comp("ResourceGift", key="all", sprite="Sprites/Gifts/content_all", name="+5")]),
    ])
    return Node("Managers", [resources, Comp("DataManager"), Comp("UIBonusesDataManager"),
                             Comp("UIKeysDataManager"), Comp("UITrophiesDataManager")], [bonuses, gifts])


# ---------------------------------------------------------------------------------------------
# Top bar: coin counter and key bar (visible on every screen of the game).

TOP_ROW = TOP - 130


def coin_pill(name, pos, width=380):
    coin = icon("iMoney", SPRITE["coin"], (130, 130), (-width / 2 + 40, 0))
    amount = plain_text("tMoney", "0", (width - 150, 96), (55, 0), font=64, align=LEFT, min_size=30)
    return panel(name, (width, 110), pos, NIGHT_SOFT, [coin, amount], sprite="bar_bg")


def build_top(canvas):
    money = coin_pill("MenuMoney", (-624 + 30 + 190, TOP_ROW))
    money.comps.append(Comp("MenuMoney", tMoney=money.find("tMoney").ref("Text"),
                            iMoney=money.find("iMoney").ref("Image")))
    keys_bar = panel("KeysBar", (420, 110), (40, TOP_ROW), NIGHT_SOFT, [key_slots("uiInGameKeys", (0, 0), 92, 22)],
                     sprite="bar_bg")
    canvas.add(money)
    canvas.add(keys_bar)
    return money, keys_bar.find("uiInGameKeys")


# ---------------------------------------------------------------------------------------------
# In-match display (MenuGame) and ranking strip.

def build_gauge():
    """The battle gauge: two fills growing from opposite ends of one bar, the marker in the middle."""
    frame = stretch("Frame", [image(SPRITE["bar_bg"], NIGHT, SLICED, raycast=False)])
    fill1 = stretch("IColor1", [image(None, C_ANSWER1, FILLED, raycast=False, fill_method=HORIZONTAL, fill_origin=0,
                                      fill_amount=0)], inset=(22, 22, 22, 22))
    fill2 = stretch("IColor2", [image(None, C_ANSWER2, FILLED, raycast=False, fill_method=HORIZONTAL, fill_origin=1,
                                      fill_amount=0)], inset=(22, 22, 22, 22))
    point = ui("Point", (150, 160), (0, 0), children=[
        icon("Ring", SPRITE["button_round"], (150, 160), color=INK, preserve=False),
        ui("IPoint", (118, 118), (0, 6), [image(SPRITE["button_round"], WHITE, raycast=False)]),
    ])
    left = plain_text("tLeft", "", (480, 80), (0, 0), font=52, align=LEFT, min_size=26)
    right = plain_text("tRight", "", (480, 80), (0, 0), font=52, align=RIGHT, min_size=26)
    left_pill = panel("LeftPill", (530, 100), (-285, -130), NIGHT_SOFT, [left], sprite="bar_bg")
    right_pill = panel("RightPill", (530, 100), (285, -130), NIGHT_SOFT, [right], sprite="bar_bg")
    gauge = ui("uiGaugeBattle", (1100, 120), (0, 1000), children=[frame, fill1, fill2, point, left_pill, right_pill])
    gauge.comps.append(Comp("UIGaugeBattle", speedAnimation=1.0, tLeft=left.ref("Text"), tRight=right.ref("Text")))
    return gauge


def build_bonuses(managers, take):
    content = ui("content", (250, 960), (0, 0), [Comp("VerticalLayoutGroup", spacing=24, childAlignment=1)])
    bt = ui("bt", (200, 200), (0, 40), [image("Sprites/Bonus/next_button"), button()])
    badge_number = ui("tNumber", (86, 86), (76, 112), [image(SPRITE["button_round"], PINK, raycast=False),
                                                       text("1", 50, WHITE, True, CENTER, True, 24)])
    badge_ads = icon("imageAds", SPRITE["ad"], (104, 104), (74, 110))
    name = plain_text("tName", "", (236, 64), (0, 0), font=36, min_size=16, wrap=True)
    # Opaque: the crowd's thought bubbles behind it must not show through the power-up's name.
    name_pill = panel("NamePill", (250, 84), (0, -104), NIGHT_SOLID, [name], sprite="bar_bg")
    # The bar gives each power-up its own key when it makes the buttons.
    template = ui("pfBonus", (250, 290), (0, 0), children=[bt, badge_number, badge_ads, name_pill,
                                                          key_hint("Action1", (-70, 112))], active=False)
    bar = ui("bonuses", (250, 960), (624 - 20 - 125, 30), children=[content, template])
    kinds = managers.find("Bonuses")
    bar.comps.append(Comp("UIBonuses", adsNumberRewards=2,
                          bonuses=[kinds.find(n).ref("BonusResource") for n in ("BonusNext", "BonusHalf", "BonusReload")],
                          bonusesDataManager=managers.ref("UIBonusesDataManager"), content=content.ref(),
                          iTake=take.ref("Image")))
    template.comps.append(Comp("UIBonusesBonus", uiBonuses=bar.ref("UIBonuses"), bt=bt.ref("Button"),
                               imageAds=badge_ads.ref(), tNumber=badge_number.ref("Text"), tName=name.ref("Text")))
    bar.comp("UIBonuses").fields["pfBonus"] = template.ref("UIBonusesBonus")
    return bar


def build_death_button():
    ring = icon("Ring", SPRITE["button_round"], (470, 500), (0, 0), YELLOW, preserve=False)
    on = ui("iDeathOn", (400, 400), (0, 12), [image("DeathSprites/Death0", raycast=False, preserve=True)])
    off = ui("bDeathOff", (400, 400), (0, 12), [image("DeathSprites/Death0", preserve=True), button()])
    prompt = panel("prompt", (760, 120), (0, -320), NIGHT, [
        label("tPrompt", "TAP_TO_STOP", (560, 100), (-40, 0), font=60, color=YELLOW, min_size=28),
        key_hint("Main", (290, 0)),
    ], sprite="bar_bg")
    node = ui("deathButton", (470, 500), (0, -380), children=[ring, on, off, prompt], active=False)
    node.comps.append(Comp("DeathButton", bDeathOff=off.ref("Button"), iDeathOn=on.ref("Image"),
                           iDeathOff=off.ref("Image"), prompt=prompt.ref()))
    return node


def build_rescue():
    gauge_back = icon("GaugeBack", SPRITE["button_round"], (380, 404), (0, 90), INK, preserve=False)
    gauge = ui("iGauge", (340, 360), (0, 96), [image(SPRITE["button_round"], YELLOW, FILLED, raycast=False,
                                                      fill_method=RADIAL, fill_origin=2, fill_amount=1,
                                                      clockwise=False)])
    gauge_inner = icon("GaugeInner", SPRITE["button_round"], (262, 278), (0, 92), INK, preserve=False)
    number = plain_text("tNumber", "5", (240, 200), (0, 100), font=170, color=WHITE)
    title = label("tTitle", "SECOND_CHANCE", (860, 150), (0, 420), font=84, color=YELLOW)
    yes = big_button("bYes", (760, 220), (0, -240), GREEN, [
        icon("Ad", SPRITE["ad"], (150, 150), (-250, 8)),
        label("Label", "CONTINUE", (460, 150), (70, 8), font=76),
        key_hint("Main", corner((760, 220))),
    ])
    no = text_button("bNoThanks", "NO_THANKS", (560, 120), (0, -440), font=56, color=SOFT_WHITE)
    no.add(key_hint("Back", (-350, 0)))
    card = panel("Card", (980, 1160), (0, 80), NIGHT, [title, gauge_back, gauge, gauge_inner, number, yes, no])
    rescue = stretch("rescue", [image(None, DIM)], [card])
    rescue.comps.append(Comp("UIRescue", seconds=5, leaveWhenFinish=True, delayDisplayNoThanks=2.0,
                             iGauge=gauge.ref("Image"), tNumber=number.ref("Text"), bYes=yes.ref("Button"),
                             bNoThanks=no.ref("Button")))
    return rescue


def build_menu_game(managers):
    back = round_button("bBack", 150, (624 - 30 - 75, TOP_ROW), NIGHT_SOFT, SPRITE["back"], 0.58)
    back.add(key_hint("Back", (-150, 0)))
    question = plain_text("tQuestion", "", (1040, 330), (0, 0), font=66, color=INK, min_size=30, wrap=True)
    question_content = panel("questionContent", (1160, 440), (0, 885), WHITE, [question])
    gauge = build_gauge()

    def answer(name, text_name, x, color, key):
        # 170 high: a best fit that cuts a long word needs three lines, which only fit at small sizes.
        t = plain_text(text_name, "", (540, 170), (0, 10), font=60, color=WHITE, min_size=28, wrap=True)
        return big_button(name, (585, 290), (x, BOTTOM + BANNER + 40 + 145), color, [t, key_hint(key, (0, 145))])

    answer1 = answer("bAnswer1", "tAnsewer1", -306, C_ANSWER1, "Answer1")
    answer2 = answer("bAnswer2", "tAnsewer2", 306, C_ANSWER2, "Answer2")

    # The revealed answer and the round's message share the column right of the ranking strip.
    reveal_text = plain_text("tGoodAnswer", "", (REVEAL_WIDTH - 40, 190), (0, 0), font=72, min_size=32, wrap=True)
    good = ui("goodAnswer", (REVEAL_WIDTH, 220), (REVEAL_X, 525),
              [image(SPRITE["button"], C_ANSWER1, SLICED, raycast=False)], [reveal_text])

    # Short words ("WIN") at full size; a sentence (the player knocked out) wraps at a smaller size.
    message = ui("tMessage", (REVEAL_WIDTH - 40, 260), (REVEAL_X, 250),
                 [image(SPRITE["panel"], "#1B164099", SLICED, raycast=False),
                  text("WIN", 190, YELLOW, True, CENTER, True, 44, True)])
    take = ui("iTake", (600, 600), (0, 150), [image("Sprites/Bonus/next", raycast=False, preserve=True)],
              active=False)
    bonuses = build_bonuses(managers, take)
    death = build_death_button()
    rescue = build_rescue()

    # The ranking strip is part of the display, so it hides with it between matches.
    ranking = build_ranking()
    display = stretch("MenuGame", children=[ranking, question_content, gauge, answer1, answer2, bonuses, death, good,
                                            message, take, back, rescue], active=False)
    display.comps.append(Comp(
        "MenuGame",
        uiGaugeBattle=gauge.ref("UIGaugeBattle"), deathButton=death.ref("DeathButton"),
        bBack=back.ref("Button"), bAnswer1=answer1.ref("Button"), bAnswer2=answer2.ref("Button"),
        questionContent=question_content.ref(), tQuestion=question.ref("Text"),
        tAnsewer1=answer1.find("tAnsewer1").ref("Text"), tAnsewer2=answer2.find("tAnsewer2").ref("Text"),
        goodAnswer=good.ref(), tGoodAnswer=reveal_text.ref("Text"), tMessage=message.ref("Text"),
        bonuses=bonuses.ref("UIBonuses"), rescue=rescue.ref("UIRescue")))
    return display, ranking


def build_ranking():
    """The ranking strip: a masked window of RUNGS_SHOWN bars down the left side, under the question;
    the column of every bar scrolls inside it. Bars are RUNG_HEIGHT tall whatever their count, and
    closed no narrower than the widest amount ("10,000") at the label's one size."""
    pitch = RUNG_HEIGHT + RUNG_GAP
    window_height = RUNGS_SHOWN * pitch - RUNG_GAP
    value = stretch("value", [text("", RUNG_FONT, INK, True, RIGHT, auto=False, wrap=False)], inset=(10, 2, 18, 2))
    bar = Node("rank", [Comp("RectTransform", anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 0.5],
                             sizeDelta=[STRIP_WIDTH, RUNG_HEIGHT]),
                        image(SPRITE["bar_fill"], "#FFFFFFE0", SLICED, raycast=False)], [value], active=False)
    bar.comps.append(Comp("UIRankingRank", value=value.ref("Text")))
    levels = Node("levels", [Comp("RectTransform", anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1],
                                  sizeDelta=[STRIP_WIDTH, window_height]),
                             Comp("VerticalLayoutGroup", spacing=RUNG_GAP, childAlignment=0)])
    window = Node("window", [Comp("RectTransform", anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5], pivot=[0, 1],
                                  sizeDelta=[STRIP_WIDTH, window_height]), Comp("RectMask")], [levels],
                  pos=[STRIP_LEFT, STRIP_TOP, 0])
    strip = stretch("UIRanking", children=[window, bar])
    strip.comps.append(Comp("UIRanking", minWidth=STRIP_WIDTH, maxWidth=250, closeWidth=224, speed=0.35,
                            cDefault="#FFFFFFE0", cSelect=YELLOW, cOff="#8C8FA3D0", elements=[],
                            rank=bar.ref(), levels=levels.ref()))
    return strip


# ---------------------------------------------------------------------------------------------
# Home screen and unlock gauges.

def unlock_gauge(name, width, pos, key="NEXT_MAP"):
    """An UnlockMap: title, picture, bar and percentage, and the reward shown when a map opens."""
    bar_width = width - 150 - 150
    bar_x = -width / 2 + 150 + bar_width / 2
    title = label("tTitle", key, (width - 40, 70), (0, 45), font=46, min_size=22)
    picture = icon("iImage", SPRITE["lock"], (96, 96), (-width / 2 + 75, -42))
    bar_back = ui("Bar", (bar_width, 60), (bar_x, -42), [image(SPRITE["bar_bg"], INK, SLICED, raycast=False)])
    fill = ui("iFill", (bar_width - 26, 34), (bar_x, -42),
              [image(None, YELLOW, FILLED, raycast=False, fill_method=HORIZONTAL, fill_origin=0, fill_amount=0)])
    percent = plain_text("tFill", "0%", (140, 80), (width / 2 - 75, -42), font=50, min_size=24)
    # A ribbon, not a button: flat, outlined, with a star where a button would have its arrow.
    reward = ui("fxReward", (width, 200), (0, 0), children=[
        panel("Banner", (width + 24, 150), (0, 0), YELLOW, sprite="bar_bg"),
        panel("Inner", (width, 126), (0, 0), NIGHT, sprite="bar_bg"),
        icon("Shine", "Sprites/Gifts/shine", (200, 200), (-width / 2 + 70, 0), "#FFF3B0E0"),
        icon("Unlocked", "Sprites/Gifts/content_all", (86, 86), (-width / 2 + 70, 0), WHITE),
        label("tNewMap", "NEW_MAP", (width - 145, 110), (65, 0), font=52, color=YELLOW, min_size=22),
    ], active=False)
    gauge = ui(name, (width, 200), pos, children=[title, picture, bar_back, fill, percent, reward])
    gauge.comps.append(Comp("UnlockMap", iImage=picture.ref("Image"), iFill=fill.ref("Image"), tFill=percent.ref("Text"),
                            fxReward=reward.ref()))
    return gauge


def build_menu_home():
    setting = round_button("bSetting", 150, (624 - 30 - 75, TOP_ROW), NIGHT_SOFT, SPRITE["settings"], 0.62)
    setting.add(key_hint("Menu", (-150, 0)))

    # Map card under the top bar: the coins the best rank pays, and the way to the next map.
    best = ui("BestRank", (520, 200), (-285, 0), children=[
        label("tBest", "FIRST_PRIZE", (480, 70), (0, 45), font=46, min_size=22),
        icon("Coin", SPRITE["coin"], (96, 96), (-120, -42)),
        plain_text("tMoney", "0", (300, 90), (80, -42), font=64, color=YELLOW, align=LEFT, min_size=28),
    ])
    divider = ui("Divider", (6, 160), (0, 0), [image(None, "#FFFFFF30", raycast=False)])
    home_gauge = unlock_gauge("UnlockMapHome", 560, (290, 0))
    card = panel("MapCard", (1180, 240), (0, TOP_ROW - 210), NIGHT_SOFT, [best, divider, home_gauge])

    lock = ui("iLock", (300, 300), (0, 140), [image(SPRITE["lock"], raycast=False, preserve=True)], [
        panel("LockedPill", (420, 110), (0, -220), NIGHT, [label("tLocked", "LOCKED", (380, 90), font=56, min_size=26)],
              sprite="bar_bg"),
    ], active=False)
    arrow_y = 140
    previous = ui("bPrevious", (200, 200), (-624 + 30 + 80, arrow_y), [image(SPRITE["arrow_left"], preserve=True),
                                                                      button()], [key_hint("Answer1", (0, -140))],
                  scale=[0.8, 0.8, 0.8])
    next_ = ui("bNext", (200, 200), (624 - 30 - 80, arrow_y), [image(SPRITE["arrow_right"], preserve=True), button()],
               [key_hint("Answer2", (0, -140))], scale=[0.8, 0.8, 0.8])

    mode_height = 220
    mode_y = BOTTOM + BANNER + 24 + mode_height / 2
    shop = round_button("bInventory", 200, (624 - 40 - 100, mode_y + mode_height / 2 + 60 + 150), PINK, SPRITE["shop"],
                        0.66)
    shop.add(panel("LabelPill", (280, 76), (0, -150), NIGHT_SOFT, [label("tShop", "SHOP", (260, 64), font=44,
                                                                        min_size=20)], sprite="bar_bg"))
    shop.add(key_hint("Action2", (-150, 60)))
    this_or_that = big_button("bThisOrThat", (585, mode_height), (-306, mode_y), GREEN, [
        icon("Play", SPRITE["play"], (100, 100), (-215, 8)),
        label("Label", "PLAY_THIS_OR_THAT", (410, 180), (50, 8), font=68, min_size=30),
        key_hint("Main", (0, mode_height / 2 + 20)),
    ])
    quiz = big_button("bQuiz", (585, mode_height), (306, mode_y), PURPLE, [
        icon("Play", SPRITE["play"], (100, 100), (-215, 8)),
        label("Label", "PLAY_QUIZ", (410, 180), (50, 8), font=68, min_size=30),
        key_hint("Action1", (0, mode_height / 2 + 20)),
    ])

    home = stretch("MenuHome", children=[card, lock, previous, next_, shop, this_or_that, quiz, setting])
    home.comps.append(Comp(
        "MenuHome", bSetting=setting.ref("Button"), bThisOrThat=this_or_that.ref("Button"), bQuiz=quiz.ref("Button"),
        bInventory=shop.ref("Button"), bNext=next_.ref("Button"), bPrevious=previous.ref("Button"),
        iLock=lock.ref("Image"), tMoney=best.find("tMoney").ref("Text")))
    return home


# ---------------------------------------------------------------------------------------------
# Finish screen.

def trophy_view(name, num, x):
    """A trophy view: rebuilt at run time with a 400 x 600 render of the map's trophy, shown at half size."""
    view = ui(name, (400, 600), (x, 0), scale=[0.5, 0.5, 1])
    view.comps.append(Comp("UITrophiesTrophy", num=num))
    return view


def build_menu_finish(managers):
    rank = plain_text("tRank", "TOP 1", (900, 200), (0, 700), font=160, color=YELLOW, min_size=60)

    view1 = trophy_view("trophy1", 0, -170)
    view2 = trophy_view("trophy2", 1, 170)
    view3 = trophy_view("trophy3", 2, 0)
    caption1 = label("tThisOrThat", "PLAY_THIS_OR_THAT", (300, 70), (-170, -185), font=40, min_size=20)
    caption2 = label("tQuiz", "PLAY_QUIZ", (300, 70), (170, -185), font=40, min_size=20)
    trophies = ui("uiTrophies", (700, 380), (0, 400), children=[
        panel("Plate", (700, 380), (0, -10), "#FFFFFF18", sprite="bar_bg"), view1, view2, view3, caption1, caption2])
    trophies.comps.append(Comp("UITrophies", zoom=0.45, materialBlack="Materials/Black", shaderStandard="Standard",
                               shaderUnlit="Unlit", trophiesDataManager=managers.ref("UITrophiesDataManager"),
                               trophy1=view1.ref("UITrophiesTrophy"),
                               trophy2=view2.ref("UITrophiesTrophy"), trophy3=view3.ref("UITrophiesTrophy")))
    for view in (view1, view2, view3):
        view.comp("UITrophiesTrophy").fields["trophies"] = trophies.ref("UITrophies")

    reward_y = 100
    reward = ui("Reward", (700, 150), (0, reward_y), children=[
        icon("Coin", SPRITE["coin"], (140, 140), (-150, 0)),
        plain_text("tMoney", "+0", (400, 140), (120, 0), font=110, color=WHITE, align=LEFT, min_size=50),
    ])
    gauge = unlock_gauge("unlockCharacter", 820, (0, -140))
    claim = big_button("bClaim", (820, 240), (0, -420), GREEN, [
        icon("Ad", SPRITE["ad"], (150, 150), (-290, 8)),
        label("Label", "CLAIM", (360, 110), (20, 50), font=64, min_size=30),
        icon("Coin", SPRITE["coin"], (80, 80), (-90, -45)),
        plain_text("tMoneyClaim", "+0", (360, 100), (110, -45), font=70, color=YELLOW, align=LEFT, min_size=30),
        key_hint("Main", corner((820, 240))),
    ])
    no_thanks = text_button("bNoThanks", "NO_THANKS", (560, 120), (0, -640), font=56, color=SOFT_WHITE)
    no_thanks.add(key_hint("Back", (-350, 0)))
    card_y = 150
    card = panel("Card", (1080, 1620), (0, card_y), NIGHT, [rank, trophies, reward, gauge, claim, no_thanks])
    # The coins burst out from the reward amount (copies are made under the screen's node).
    coin = ui("moneyParticle", (110, 110), (-150, card_y + reward_y),
              [image(SPRITE["coin"], raycast=False, preserve=True)], active=False)
    coin.comps.append(Comp("ParticlesController"))

    finish = stretch("MenuFinish", children=[card, coin], active=False)
    finish.comps.append(Comp(
        "MenuFinish", moneyParticle=coin.ref("ParticlesController"), unlockCharacter=gauge.ref("UnlockMap"),
        bNoThanks=no_thanks.ref("Button"), bClaim=claim.ref("Button"), uiTrophies=trophies.ref("UITrophies"),
        tRank=rank.ref("Text"), tMoney=reward.find("tMoney").ref("Text"),
        tMoneyClaim=claim.find("tMoneyClaim").ref("Text")))
    return finish


# ---------------------------------------------------------------------------------------------
# Keys and gift chests.

def build_gift_template():
    wrap = ui("gift", (250, 250), (0, 10), [image("Sprites/Gifts/wrap_red", raycast=False, preserve=True)])
    diamond = icon("diamondFeatureWraper", "Sprites/Gifts/shine", (300, 300), (0, 10), "#9FE3FFB0")
    special = icon("specialFeatureWraper", "Sprites/Gifts/shine", (320, 320), (0, 10), "#FFD54AE0")
    picture = icon("image", "Sprites/Gifts/content_next", (200, 200), (0, 24))
    number = plain_text("number", "+3", (240, 80), (0, -105), font=56, color=WHITE, min_size=24)
    content = ui("content", (300, 300), (0, 0), children=[diamond, special, picture, number])
    gift = ui("pfGift", (300, 300), (0, 0), [button(), Comp("Animator", controller="Scenes/Anim/Gift")],
              [ui("Back", (290, 290), (0, 0), [image(SPRITE["panel"], "#FFFFFF14", SLICED, raycast=False)]),
               content, wrap], active=False)
    gift.comps.append(Comp("GiftElement", gift=wrap.ref("Image"), content=content.ref(), image=picture.ref("Image"),
                           diamondFeatureWraper=diamond.ref(), specialFeatureWraper=special.ref(),
                           number=number.ref("Text")))
    return gift


def build_keys(managers, in_game_keys):
    title = label("tTitle", "GIFTS_TITLE", (1100, 150), (0, 1010), font=96, color=YELLOW, min_size=40)
    special = ui("Special", (300, 300), (0, 790), children=[
        icon("Shine", "Sprites/Gifts/shine", (340, 340), (0, 0), "#FFD54AC0"),
        ui("uiSpecialGift", (220, 220), (0, 0), [image("Sprites/Gifts/content_all", raycast=False, preserve=True)]),
    ])
    grid = ui("uiBuyGiftGift", (960, 960), (0, 90), [Comp("GridLayoutGroup", cellSize=[300, 300], spacing=[30, 30],
                                                          constraint=1, constraintCount=3, childAlignment=4)])
    keys = key_slots("uiBuyGiftKeys", (0, 0), 120, 26)
    keys_background = panel("uiBuyGiftKeysBackground", (520, 160), (0, -570), NIGHT, [keys], sprite="bar_bg",
                            active=False)
    see_ads = big_button("uiBuyGifSeeAds", (680, 200), (0, -570), PURPLE, [
        icon("Ad", SPRITE["ad"], (140, 140), (-230, 8)),
        icon("Key", SPRITE["key"], (110, 110), (-90, 8)),
        label("Label", "MORE_KEYS", (380, 130), (110, 8), font=70, min_size=30),
        key_hint("Main", corner((680, 200))),
    ], active=False)
    no_thanks = text_button("uiBuyGiftNoThanks", "NO_THANKS", (560, 120), (0, -800), font=56, color=SOFT_WHITE,
                            active=False)
    no_thanks.add(key_hint("Back", (-350, 0)))
    # Enter opens the wrapped gifts one by one.
    open_hint = key_hint("Main", (0, -400), name="OpenKeyHint")
    template = build_gift_template()
    panel_node = stretch("uiBuyGift", [image(None, "#0B0820E6")],
                         [title, special, grid, keys_background, see_ads, no_thanks, open_hint, template],
                         active=False)
    holder = stretch("UIKeys", children=[panel_node])
    gifts = managers.find("Gifts")
    holder.comps.append(Comp(
        "UIKeys", specialGift=gifts.find("GiftAll").ref("ResourceGift"),
        gifts=[gifts.find(n).ref("ResourceGift") for n in ("GiftNext", "GiftHalf", "GiftReload")],
        keyDataManger=managers.ref("UIKeysDataManager"), uiInGameKeys=in_game_keys.ref(),
        uiSpecialGift=special.find("uiSpecialGift").ref("Image"), uiBuyGift=panel_node.ref(),
        uiBuyGiftKeysBackground=keys_background.ref(), uiBuyGiftKeys=keys.ref(), uiBuyGiftGift=grid.ref(),
        pfGift=template.ref(), uiBuyGifSeeAds=see_ads.ref("Button"), uiBuyGiftNoThanks=no_thanks.ref("Button")))
    template.comp("GiftElement").fields["uiKeys"] = holder.ref("UIKeys")
    return holder


# ---------------------------------------------------------------------------------------------
# Game root.

def build_game(managers):
    trash = Node("trash")
    cam = Node("Cam", [Comp("Cam")], pos=[0, 0, 0])

    hud = canvas_node("CanvasHud", 0)
    menu_game, ranking = build_menu_game(managers)
    hud.add(menu_game)

    menus = canvas_node("CanvasMenus", 10)
    home = menus.add(build_menu_home())
    finish = menus.add(build_menu_finish(managers))

    top = canvas_node("CanvasTop", 20)
    money, in_game_keys = build_top(top)

    popups = canvas_node("CanvasPopups", 30)
    keys = popups.add(build_keys(managers, in_game_keys))

    game = Node("Game", [Comp(
        "Game", menuHome=home.ref("MenuHome"), menuGame=menu_game.ref("MenuGame"),
        menuFinish=finish.ref("MenuFinish"), menuMoney=money.ref("MenuMoney"), uIRanking=ranking.ref("UIRanking"),
        trash=trash.ref(), uiKeys=keys.ref("UIKeys"))], [trash, cam, hud, menus, top, popups], pos=[0, 0, 0])
    return game


# ---------------------------------------------------------------------------------------------
# Character shop.

def build_shop_menu():
    back = round_button("bBack", 150, (-624 + 30 + 75, TOP_ROW), NIGHT_SOFT, SPRITE["back"], 0.58)
    back.add(key_hint("Back", (150, 0)))
    money = coin_pill("Money", (624 - 30 - 190, TOP_ROW))
    money.comps.append(Comp("MenuMoney", tMoney=money.find("tMoney").ref("Text"),
                            iMoney=money.find("iMoney").ref("Image")))
    title = label("tTitle", "SHOP", (700, 130), (0, 1000), font=96, color=YELLOW, min_size=40)
    name = plain_text("tCharacterName", "", (1000, 150), (0, 850), font=110, min_size=40)
    left = ui("bLeft", (200, 200), (-624 + 40 + 100, 60), [image(SPRITE["arrow_left"], preserve=True), button()],
              [key_hint("Answer1", (0, -140))])
    right = ui("bRight", (200, 200), (624 - 40 - 100, 60), [image(SPRITE["arrow_right"], preserve=True), button()],
               [key_hint("Answer2", (0, -140))])
    price = panel("Price", (560, 130), (0, -560), NIGHT_SOFT, [
        icon("Coin", SPRITE["coin"], (96, 96), (-200, 0)),
        plain_text("tCharacterNoMoney", "", (380, 100), (50, 0), font=64, min_size=28),
    ], sprite="bar_bg")
    select = big_button("bSelect", (700, 220), (0, -770), GREEN, [
        icon("Check", SPRITE["check"], (120, 120), (-240, 8)),
        label("Label", "SELECT", (440, 150), (60, 8), font=80, min_size=30),
        key_hint("Main", corner((700, 220))),
    ])
    buy = big_button("bBuy", (700, 220), (0, -770), YELLOW, [
        icon("Coin", SPRITE["coin"], (130, 130), (-240, 8)),
        label("Label", "BUY", (440, 150), (60, 8), font=80, color=INK, min_size=30),
        key_hint("Main", corner((700, 220))),
    ], active=False)
    add_coins = big_button("bAddCoins", (700, 170), (0, BOTTOM + BANNER + 40 + 85), PURPLE, [
        icon("Ad", SPRITE["ad"], (120, 120), (-250, 6)),
        plain_text("tAddCoins", "+10,000", (330, 110), (40, 6), font=64, min_size=28),
        icon("Coin", SPRITE["coin"], (96, 96), (255, 6)),
        key_hint("Action1", (0, 85 + 20)),
    ])
    menu = stretch("MenuInventory", children=[title, name, left, right, price, select, buy, add_coins, back, money])
    menu.comps.append(Comp(
        "MenuInventory", bBack=back.ref("Button"), bSelect=select.ref("Button"), bBuy=buy.ref("Button"),
        bRight=right.ref("Button"), bLeft=left.ref("Button"), bAddCoins=add_coins.ref("Button"),
        tAddCoins=add_coins.find("tAddCoins").ref("Text"), tCharacterName=name.ref("Text"),
        tCharacterNoMoney=price.find("tCharacterNoMoney").ref("Text")))
    return menu


def character_height():
    """How tall the shop's characters stand: modelled one unit tall, shown at their "Model" scale."""
    try:
        lines = (ASSETS / "Characters" / "Character0.json").read_text(encoding="utf-8").splitlines()
        character = json.loads("\n".join(line for line in lines if not line.lstrip().startswith("//")))
        model = next(c for c in character["children"] if c.get("name") == "Model")
        scale = model.get("scale", 1.0)
        return float(scale[1] if isinstance(scale, list) else scale)
    except (OSError, ValueError, KeyError, StopIteration) as e:
        print(f"warning: no character model to measure ({e}); the shop is laid out for one unit")
        return 1.0


def build_inventory():
    # The stage is laid out for a character one unit tall and scaled to the characters' height.
    h = character_height()

    def at(*values):
        return [round(v * h, 3) for v in values]

    items = Node("items", active=False)
    trash = Node("trash")
    camera = Node("ShopCamera", [Comp("Camera", fieldOfView=40.0, nearPlane=at(0.1)[0], farPlane=at(60)[0],
                                      clearColor="#2B2358", depth=0)], pos=at(0, 1.05, -4.6), rot=[6, 0, 0])
    light = Node("Light", [Comp("Light", kind=0, color="#FFF6E8", intensity=1.1, ambient="#5A5480")],
                 rot=[40, -25, 0])
    podium = Node("Podium", [Comp("MeshRenderer", mesh="cylinder", size=at(1.5, 0.16, 1.5), color="#FFC83D")],
                  pos=at(0, -0.08, 0))
    floor = Node("Floor", [Comp("MeshRenderer", mesh="cylinder", size=at(9, 0.05, 9), color="#3A3170")],
                 pos=at(0, -0.2, 3))
    # The characters on either side of the one in front stand back at the screen's edges (the next
    # one on the right, under the arrow that leads to it); the others are hidden.
    carousel = Node("Carousel", [Comp("CarouselSelector", layout=0, radius=at(2.6)[0], angleStep=150.0,
                                      shownNeighbours=1, moveDuration=0.4, loop=False)])
    canvas = canvas_node("CanvasShop", 10)
    menu = canvas.add(build_shop_menu())
    carousel.comp("CarouselSelector").fields["itemsRoot"] = items.ref()
    shop = Node("Inventory", [Comp(
        "Inventory", items=items.ref(), trash=trash.ref(), pfFxUnlockCharacter="Effects/FxUnlockCharacter",
        menuInventory=menu.ref("MenuInventory"), characterAnimatorInventory="Animators/CharacterInventory")],
        [camera, light, floor, podium, carousel, items, trash, canvas], pos=[0, 0, 0], active=False)
    return shop


# ---------------------------------------------------------------------------------------------
# Writing: references become paths, relative to the scene root they are in, else from the roots.

def path_below(node, base):
    chain = node.chain()
    return "/".join(n.name for n in chain[chain.index(base) + 1:]) if base in chain else None


def ref_text(ref, root):
    path = path_below(ref.node, root)
    if path is None:
        path = "/" + "/".join(n.name for n in ref.node.chain())
    return path + ("#" + ref.component if ref.component else "")


def value_of(v, root):
    if isinstance(v, Ref):
        return ref_text(v, root)
    if isinstance(v, list):
        return [value_of(x, root) for x in v]
    return v


def describe(node, root):
    out = {"name": node.name}
    if node.pos is not None:
        out["position"] = [round(x, 3) for x in node.pos]
    if node.rot is not None:
        out["rotation"] = node.rot
    if node.scale is not None:
        out["scale"] = node.scale
    if not node.active:
        out["active"] = False
    if node.comps:
        out["components"] = [dict({"type": c.type}, **{k.rstrip("_"): value_of(v, root) for k, v in c.fields.items()
                                                       if v is not None}) for c in node.comps]
    if node.children:
        out["children"] = [describe(c, root) for c in node.children]
    return out


# ---------------------------------------------------------------------------------------------
# The gift chest's animation: a wiggle while wrapped, a shake and pop when opened.

def gift_animation():
    wiggle = {"length": 2.4, "loop": True, "tracks": [
        {"path": "gift", "property": "rotation",
         "keys": [[0.0, 0, 0, 0], [1.6, 0, 0, 0], [1.75, 0, 0, -7], [1.9, 0, 0, 7], [2.05, 0, 0, -5],
                  [2.2, 0, 0, 0], [2.4, 0, 0, 0]]},
        {"path": "gift", "property": "scale", "keys": [[0.0, 1, 1, 1], [2.4, 1, 1, 1]]}]}
    opening = {"length": 0.55, "loop": False, "tracks": [
        {"path": "gift", "property": "rotation",
         "keys": [[0.0, 0, 0, 0], [0.08, 0, 0, -14], [0.16, 0, 0, 14], [0.24, 0, 0, -12], [0.32, 0, 0, 12],
                  [0.42, 0, 0, 0], [0.55, 0, 0, 0]]},
        {"path": "gift", "property": "scale",
         "keys": [[0.0, 1, 1, 1], [0.3, 1.12, 1.12, 1], [0.5, 1.3, 1.3, 1], [0.55, 1, 1, 1]]}]}
    controller = {"defaultState": "gift-wait", "parameters": [], "states": [
        {"name": "gift-wait", "slot": "gift-wait", "clip": "Scenes/Anim/GiftWait", "loop": True},
        {"name": "gift-open", "slot": "gift-open", "clip": "Scenes/Anim/GiftOpen"}], "transitions": []}
    return {"GiftWait": wiggle, "GiftOpen": opening, "Gift": controller}


def write_json(path, data, header=None):
    path.parent.mkdir(parents=True, exist_ok=True)
    body = json.dumps(data, indent=1, ensure_ascii=False)
    path.write_text((header + "\n" if header else "") + body + "\n", encoding="utf-8")


def build_roots():
    managers = build_managers()
    game = build_game(managers)
    shop = build_inventory()
    return [managers, game, shop]


def main():
    roots = build_roots()
    scene = {"roots": [describe(r, r) for r in roots]}
    if ANIM.exists():
        shutil.rmtree(ANIM)
    write_json(SCENES / "Game.json", scene,
               "// The game scene, generated by tools/make_scene.py: edit the generator, not this file.")
    for name, data in gift_animation().items():
        write_json(ANIM / f"{name}.json", data)
    print(f"wrote {SCENES / 'Game.json'} and {len(gift_animation())} animation items")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Draws the game's 2D pictures: elimination icons, power-ups, gifts, interface icons,
nine-slice panels, language flags and the game icon.

Every picture shares one look: rounded shapes, a soft plum outline around the silhouette,
thin inner lines between parts, a darker band at the bottom of each part, a light rim on
top and a faint drop shadow. Shapes are drawn as masks at 4x and scaled down, so edges are
smooth. Output goes under assets/ (content path + ".png"); the nine-slice borders are
written to assets/Sprites/UI/nineslice.json. Deterministic: fixed seeds only.
"""

import json
import math
import os
import random
from contextlib import contextmanager

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

SS = 4  # supersampling factor

# ---------------------------------------------------------------- palette

LINE = (61, 43, 92)
SHADE_TINT = (40, 20, 80)
WHITE = (255, 255, 255)
YELLOW = (255, 204, 60)
GOLD_DEEP = (240, 160, 40)
ORANGE = (255, 150, 64)
RED = (245, 86, 104)
PINK = (255, 128, 178)
PURPLE = (150, 104, 240)
BLUE = (70, 160, 255)
CYAN = (100, 215, 250)
ICE = (196, 240, 255)
GREEN = (84, 206, 118)
TEAL = (52, 198, 186)
SILVER = (206, 214, 230)
BRONZE = (226, 150, 96)
WOOD = (178, 110, 200)

BONUS_COLOURS = {"next": BLUE, "half": PURPLE, "reload": ORANGE}
CONFETTI = [RED, YELLOW, BLUE, GREEN, ORANGE, CYAN, PINK, PURPLE]


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def darker(c, t=0.24):
    return mix(c, SHADE_TINT, t)


def lighter(c, t=0.45):
    return mix(c, WHITE, t)


# ---------------------------------------------------------------- mask operations

def union(*masks):
    out = masks[0]
    for m in masks[1:]:
        out = ImageChops.lighter(out, m)
    return out


def inter(a, b):
    return ImageChops.multiply(a, b)


def minus(a, b):
    return ImageChops.subtract(a, b)


def invert(m):
    return ImageChops.invert(m)


def shift_px(m, dx, dy):
    out = Image.new("L", m.size, 0)
    out.paste(m, (int(round(dx)), int(round(dy))))
    return out


def _grow(m, px):
    """One blur-and-threshold step: grows the mask by about `px` (supersampled) pixels."""
    sigma = px / 1.5
    blurred = m.filter(ImageFilter.GaussianBlur(sigma))
    lo, hi = 9, 26  # around 1 - Phi(1.5) of 255
    return blurred.point(lambda v: 0 if v <= lo else 255 if v >= hi else (v - lo) * 255 // (hi - lo))


def dilate_px(m, px):
    """Rounded dilation by `px` supersampled pixels, in small steps so corners keep their
    full width."""
    if px <= 0:
        return m
    steps = max(1, int(math.ceil(px / 10.0)))
    for _ in range(steps):
        m = _grow(m, px / steps)
    return m


def erode_px(m, px):
    return invert(dilate_px(invert(m), px))


def soften_px(m, px):
    """Rounds every corner of the mask with a radius of about `px`."""
    blurred = m.filter(ImageFilter.GaussianBlur(px))
    return blurred.point(lambda v: 0 if v <= 112 else 255 if v >= 144 else (v - 112) * 8)


# ---------------------------------------------------------------- canvas

class Canvas:
    """Collects parts (mask + colour + options) and renders them in the shared style.

    Coordinates are in output pixels unless a transform is pushed with `at()`, which places
    a drawing designed in a 256 x 256 box (centre 128, 128) at a centre and scale."""

    def __init__(self, w, h=None, outline=None, inner=None, shadow=True):
        h = h or w
        self.w, self.h = w, h
        self.W, self.H = w * SS, h * SS
        self.u = min(w, h) / 256.0
        self.outline = 9 * self.u if outline is None else outline
        self.inner = 4.5 * self.u if inner is None else inner
        self.shadow = shadow
        self.layers = []
        self.tf = (1.0, 0.0, 0.0)

    # ---- transform
    @contextmanager
    def at(self, cx, cy, s):
        saved = self.tf
        a, bx, by = saved
        self.tf = (a * s, a * (cx - 128 * s) + bx, a * (cy - 128 * s) + by)
        try:
            yield
        finally:
            self.tf = saved

    def P(self, x, y):
        a, bx, by = self.tf
        return ((a * x + bx) * SS, (a * y + by) * SS)

    def L(self, length):
        return self.tf[0] * length * SS

    # ---- shapes (each returns a full-size mask)
    def blank(self):
        return Image.new("L", (self.W, self.H), 0)

    def rrect(self, x0, y0, x1, y1, r):
        m = self.blank()
        p0, p1 = self.P(x0, y0), self.P(x1, y1)
        ImageDraw.Draw(m).rounded_rectangle([p0, p1], radius=self.L(r), fill=255)
        return m

    def rect(self, x0, y0, x1, y1):
        m = self.blank()
        ImageDraw.Draw(m).rectangle([self.P(x0, y0), self.P(x1, y1)], fill=255)
        return m

    def ellipse(self, x0, y0, x1, y1):
        m = self.blank()
        ImageDraw.Draw(m).ellipse([self.P(x0, y0), self.P(x1, y1)], fill=255)
        return m

    def circle(self, cx, cy, r):
        return self.ellipse(cx - r, cy - r, cx + r, cy + r)

    def poly(self, pts, soften=0):
        m = self.blank()
        ImageDraw.Draw(m).polygon([self.P(x, y) for x, y in pts], fill=255)
        return self.soften(m, soften) if soften else m

    def stroke(self, pts, width, closed=False):
        """A polyline with round joints and round caps."""
        m = self.blank()
        d = ImageDraw.Draw(m)
        pp = [self.P(x, y) for x, y in pts]
        if closed:
            pp.append(pp[0])
        w = self.L(width)
        d.line(pp, fill=255, width=max(1, int(round(w))), joint="curve")
        r = w / 2.0
        for x, y in pp:
            d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return m

    def arc(self, cx, cy, r, a0, a1, width):
        """Stroke along a circle from angle a0 to a1 (degrees, clockwise, 0 = right)."""
        n = max(8, int(abs(a1 - a0) / 4))
        pts = [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
                cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]
        return self.stroke(pts, width)

    def star(self, cx, cy, ro, ri, n=5, rot=-90, soften=0):
        pts = []
        for i in range(2 * n):
            r = ro if i % 2 == 0 else ri
            a = math.radians(rot + 180.0 * i / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        return self.poly(pts, soften)

    def text(self, s, cx, cy, size):
        m = self.blank()
        font = ImageFont.truetype(FONT_BOLD, max(4, int(round(self.L(size)))))
        ImageDraw.Draw(m).text(self.P(cx, cy), s, font=font, fill=255, anchor="mm")
        return m

    # ---- mask helpers in design units
    def soften(self, m, r):
        return soften_px(m, self.L(r))

    def dilate(self, m, r):
        return dilate_px(m, self.L(r))

    def erode(self, m, r):
        return erode_px(m, self.L(r))

    def shift(self, m, dx, dy):
        return shift_px(m, self.L(dx), self.L(dy))

    def rotate(self, m, deg_cw, cx, cy):
        return m.rotate(-deg_cw, resample=Image.BICUBIC, center=self.P(cx, cy))

    def mirror(self, m):
        return m.transpose(Image.FLIP_LEFT_RIGHT)

    # ---- parts
    def add(self, mask, colour, line=True, shade=True, gloss=False, alpha=1.0, sil=True):
        """Queue a part. `line`: thin inner outline (True = canvas default, a number = width
        in output pixels, False = none); `sil`: part of the silhouette that gets the thick
        outline and the shadow."""
        if line is True:
            line = self.inner
        self.layers.append((mask, colour, line or 0, shade, gloss, alpha, sil))

    def clip_from(self, first, mask):
        """Clips the parts queued since index `first` to `mask`; they leave the silhouette."""
        self.layers[first:] = [(inter(m, mask), c, line, shade, gloss, alpha, False)
                               for m, c, line, shade, gloss, alpha, _ in self.layers[first:]]

    def detail(self, mask, colour, alpha=1.0):
        """A flat decoration painted on top of earlier parts."""
        self.add(mask, colour, line=False, shade=False, alpha=alpha, sil=False)

    # ---- rendering
    def render(self):
        img = Image.new("RGBA", (self.W, self.H), (0, 0, 0, 0))
        sil_masks = [l[0] for l in self.layers if l[6]]
        if sil_masks and self.outline > 0:
            outer = dilate_px(union(*sil_masks), self.outline * SS)
            if self.shadow:
                paint(img, shift_px(outer, 0, self.outline * 0.75 * SS), LINE, 0.25)
            paint(img, outer, LINE)
        for mask, colour, line, shade, gloss, alpha, _ in self.layers:
            if line:
                paint(img, dilate_px(mask, line * SS), LINE, alpha)
            paint(img, mask, colour, alpha)
            if shade:
                self._shade(img, mask, colour, alpha)
            if gloss:
                self._gloss(img, mask, alpha)
        small = img.resize((self.w, self.h), Image.LANCZOS)
        return bleed(small)

    def _band(self, mask):
        box = mask.getbbox()
        if not box:
            return 0
        h = (box[3] - box[1]) / SS
        return max(2.0 * self.u, min(0.1 * h, 12.0 * self.u)) * SS

    def _shade(self, img, mask, colour, alpha):
        band = self._band(mask)
        if band <= 0:
            return
        bottom = minus(mask, shift_px(mask, 0, -band))
        paint(img, bottom, darker(colour), alpha)
        top = minus(mask, shift_px(mask, 0, band * 0.4))
        paint(img, top, lighter(colour, 0.4), alpha)

    def _gloss(self, img, mask, alpha):
        box = mask.getbbox()
        if not box:
            return
        x0, y0, x1, y1 = box
        w, h = x1 - x0, y1 - y0
        spot = Image.new("L", mask.size, 0)
        ImageDraw.Draw(spot).ellipse([x0 + w * 0.14, y0 + h * 0.1, x0 + w * 0.52, y0 + h * 0.36],
                                     fill=255)
        spot = spot.filter(ImageFilter.GaussianBlur(w * 0.02))
        paint(img, inter(spot, erode_px(mask, self._band(mask) * 0.8)), WHITE, 0.45 * alpha)


def paint(img, mask, colour, alpha=1.0):
    layer = Image.new("RGBA", img.size, tuple(colour) + (255,))
    layer.putalpha(mask if alpha >= 1.0 else mask.point(lambda v: int(v * alpha)))
    img.alpha_composite(layer)


def bleed(img):
    """Gives fully transparent pixels the colour of the nearest drawn edge, so texture
    filtering never blends in black."""
    spread = img.convert("RGBa").filter(ImageFilter.GaussianBlur(3)).convert("RGBA")
    spread.putalpha(0)
    opaque = img.getchannel("A").point(lambda v: 255 if v > 0 else 0)
    return Image.composite(img, spread, opaque)


# ---------------------------------------------------------------- shared drawings

def disc_badge(cv, cx, cy, r, colour, gloss=True):
    cv.add(cv.circle(cx, cy, r), colour, gloss=gloss)


def glyph_fast_forward(cv):
    return union(cv.poly([(44, 66), (44, 190), (130, 128)], soften=9),
                 cv.poly([(120, 66), (120, 190), (206, 128)], soften=9))


def glyph_reload(cv):
    cx, cy, r, w = 128, 132, 60, 30
    a0, a1 = -20, 250
    ring = cv.arc(cx, cy, r, a0, a1, w)
    t = math.radians(a1)
    px, py = cx + r * math.cos(t), cy + r * math.sin(t)
    tx, ty = -math.sin(t), math.cos(t)
    nx, ny = math.cos(t), math.sin(t)
    head = cv.poly([(px + tx * 42, py + ty * 42),
                    (px + nx * 36 - tx * 4, py + ny * 36 - ty * 4),
                    (px - nx * 36 - tx * 4, py - ny * 36 - ty * 4)], soften=5)
    return union(ring, head)


def add_eye(cv, iris_colour):
    lens = inter(cv.circle(128, 128 + 66, 128), cv.circle(128, 128 - 66, 128))
    lens = cv.soften(lens, 6)
    cv.add(lens, WHITE)
    iris = inter(cv.circle(128, 128, 42), lens)
    cv.add(iris, iris_colour, shade=False)
    cv.detail(cv.circle(128, 128, 19), LINE)
    cv.detail(cv.circle(142, 114, 9), WHITE)


def add_bonus_glyph(cv, key):
    if key == "next":
        cv.add(glyph_fast_forward(cv), WHITE)
    elif key == "half":
        add_eye(cv, darker(BONUS_COLOURS["half"], 0.15))
    else:
        cv.add(glyph_reload(cv), WHITE)


def add_sparkle(cv, cx, cy, r, colour=WHITE, line=True):
    cv.add(cv.star(cx, cy, r, r * 0.32, n=4, rot=-90, soften=r * 0.06), colour,
           line=line, shade=False, sil=False)


def add_bean(cv, cx, cy, s, colour, face="happy", arms_up=False):
    """The contestant: a friendly capsule with eyes."""
    with cv.at(cx, cy, s):
        if arms_up:
            for side in (-1, 1):
                arm = cv.stroke([(128 + side * 26, 150), (128 + side * 58, 92)], 20)
                cv.add(union(arm, cv.circle(128 + side * 60, 86, 13)), colour)
        cv.add(cv.rrect(92, 76, 164, 188, 36), colour, gloss=True)
        eyes = ((113, 112), (143, 112))
        if face == "dizzy":
            for ex, ey in eyes:
                cv.detail(union(cv.stroke([(ex - 7, ey - 7), (ex + 7, ey + 7)], 6),
                                cv.stroke([(ex + 7, ey - 7), (ex - 7, ey + 7)], 6)), LINE)
        else:
            for ex, ey in eyes:
                cv.detail(cv.dilate(cv.ellipse(ex - 9, ey - 11, ex + 9, ey + 11), 2.5), LINE)
                cv.detail(cv.ellipse(ex - 9, ey - 11, ex + 9, ey + 11), WHITE)
                py = ey + (3 if face == "worried" else 1)
                cv.detail(cv.circle(ex + 1, py, 5.5 if face != "frozen" else 4), LINE)
        if face == "happy":
            cv.detail(cv.arc(128, 128, 14, 30, 150, 5), LINE)
        elif face in ("worried", "dizzy"):
            cv.detail(cv.ellipse(121, 136, 135, 152), LINE)
        else:
            cv.detail(cv.stroke([(118, 142), (124, 139), (132, 145), (138, 142)], 5), LINE)


def add_key(cv, colour, flat=False, alpha=1.0):
    bow = minus(cv.circle(82, 128, 48), cv.circle(82, 128, 19))
    shaft = cv.rrect(112, 114, 228, 142, 12)
    teeth = union(cv.rrect(178, 132, 198, 178, 7), cv.rrect(206, 132, 224, 166, 7))
    key = cv.rotate(union(bow, shaft, teeth), 40, 140, 128)
    key = cv.shift(key, -8, -4)
    if flat:
        cv.add(key, colour, line=False, shade=False, alpha=alpha, sil=False)
    else:
        cv.add(key, colour, gloss=True)
        cv.detail(cv.rotate(cv.shift(cv.rrect(130, 121, 214, 127, 3), -8, -4), 40, 132, 124),
                  lighter(colour, 0.55), 0.8)


def trophy_masks(cv):
    bowl = union(inter(cv.ellipse(62, -40, 194, 150), cv.rect(0, 52, 256, 256)),
                 cv.rrect(56, 38, 200, 64, 12))
    handles = union(cv.arc(66, 90, 30, 100, 280, 14), cv.arc(190, 90, 30, -100, 80, 14))
    stem = cv.poly([(114, 140), (142, 140), (150, 182), (106, 182)], soften=3)
    base = cv.rrect(68, 178, 188, 222, 14)
    return bowl, handles, stem, base


def add_trophy(cv, metal):
    bowl, handles, stem, base = trophy_masks(cv)
    cv.add(handles, metal)
    cv.add(stem, darker(metal, 0.12))
    cv.add(base, WOOD)
    cv.detail(cv.rrect(98, 192, 158, 206, 6), lighter(WOOD, 0.5))
    cv.add(bowl, metal, gloss=True)
    cv.detail(cv.star(128, 98, 26, 11, soften=2), lighter(metal, 0.6))


def add_gift_box(cv, colour, ribbon, dots=True):
    body = cv.rrect(50, 122, 206, 226, 16)
    lid = cv.rrect(38, 92, 218, 132, 14)
    cv.add(body, colour)
    if dots:
        pattern = cv.blank()
        for row, y in enumerate(range(142, 226, 26)):
            for x in range(60 + (row % 2) * 17, 206, 34):
                pattern = union(pattern, cv.circle(x, y, 6))
        cv.detail(inter(pattern, cv.erode(body, 4)), lighter(colour, 0.35))
    cv.add(inter(cv.rect(112, 122, 144, 226), body), ribbon)
    cv.add(lid, colour)
    cv.add(inter(cv.rect(110, 92, 146, 132), lid), ribbon)
    for side in (-1, 1):
        loop = cv.rotate(cv.ellipse(128 + side * 34 - 33, 44, 128 + side * 34 + 33, 86),
                         side * 22, 128 + side * 34, 65)
        cv.add(loop, ribbon)
        hole = cv.rotate(cv.ellipse(128 + side * 36 - 14, 58, 128 + side * 36 + 14, 72),
                         side * 22, 128 + side * 36, 65)
        cv.detail(hole, darker(ribbon, 0.35))
    cv.add(cv.rrect(112, 62, 144, 94, 10), ribbon)


# ---------------------------------------------------------------- elimination icons

def death_background(cv, colour):
    disc = cv.circle(128, 126, 106)
    cv.add(disc, colour, line=False, shade=False)
    return disc


def death_confetti():
    cv = Canvas(256)
    death_background(cv, (255, 222, 236))
    rng = random.Random(3)
    mouth = (118, 146)
    placed = 0
    while placed < 20:
        ang = math.radians(rng.uniform(-120, 5))
        dist = rng.uniform(46, 100)
        x, y = mouth[0] + math.cos(ang) * dist, mouth[1] + math.sin(ang) * dist
        if math.hypot(x - 128, y - 128) > 92:
            continue
        colour = CONFETTI[placed % len(CONFETTI)]
        if placed % 3 == 0:
            piece = cv.circle(x, y, 7)
        else:
            piece = cv.rotate(cv.rrect(x - 5, y - 10, x + 5, y + 10, 3), rng.uniform(0, 180), x, y)
        cv.add(piece, colour, line=3, shade=False, sil=False)
        placed += 1
    for k, (ang, colour) in enumerate(((-78, YELLOW), (-40, CYAN), (-8, PINK))):
        a = math.radians(ang)
        pts = []
        for i in range(12):
            d = 40 + i * 5.5
            wob = 7 * math.sin(i * 1.3 + k)
            pts.append((mouth[0] + math.cos(a) * d - math.sin(a) * wob,
                        mouth[1] + math.sin(a) * d + math.cos(a) * wob))
        cv.add(cv.stroke(pts, 7), colour, line=3, shade=False, sil=False)
    cone = cv.poly([(50, 214), (92, 118), (150, 174)], soften=5)
    cv.add(cone, PURPLE, gloss=False)
    stripes = cv.blank()
    for k in range(3):
        c = 74 + k * 30
        band = cv.rotate(cv.rect(c - 7, 80, c + 7, 260), -45, c, 170)
        stripes = union(stripes, band)
    cv.detail(inter(stripes, cv.erode(cone, 2)), YELLOW)
    cv.add(cv.rotate(cv.ellipse(84, 134, 158, 160), 45, 121, 147), darker(PURPLE, 0.5),
           line=True, shade=False, sil=False)
    add_sparkle(cv, 196, 74, 14)
    add_sparkle(cv, 170, 196, 10, YELLOW)
    return cv


def death_sinking():
    cv = Canvas(256)
    disc = death_background(cv, (206, 236, 255))
    add_bean(cv, 128, 146, 1.0, ORANGE, face="worried", arms_up=True)
    pts = [(0, 256), (0, 168)]
    for i in range(33):
        x = i * 8
        pts.append((x, 168 + 7 * math.sin(x / 256 * 4 * math.pi)))
    pts += [(256, 168), (256, 256)]
    water = inter(cv.poly(pts), cv.erode(disc, 0.5))
    cv.add(water, BLUE, line=True, shade=True, sil=False)
    crest = [(x, 168 + 7 * math.sin(x / 256 * 4 * math.pi) + 9) for x in range(40, 220, 6)]
    cv.detail(inter(cv.stroke(crest, 5), cv.erode(water, 6)), lighter(BLUE, 0.55), 0.9)
    for bx, by, br in ((62, 128, 9), (196, 112, 12), (178, 74, 7), (78, 90, 6)):
        cv.add(cv.circle(bx, by, br), lighter(CYAN, 0.6), line=3, shade=False, sil=False)
        cv.detail(cv.circle(bx - br * 0.35, by - br * 0.35, br * 0.3), WHITE)
    return cv


def death_freezing():
    cv = Canvas(256)
    death_background(cv, (220, 242, 255))
    add_bean(cv, 128, 140, 0.95, mix(BLUE, CYAN, 0.5), face="frozen")
    block = cv.rrect(60, 56, 196, 212, 28)
    cv.add(block, ICE, line=True, shade=True, alpha=0.42, sil=False)
    cv.detail(inter(cv.stroke([(78, 108), (104, 78)], 8), block), WHITE, 0.85)
    cv.detail(inter(cv.stroke([(80, 134), (126, 84)], 6), block), WHITE, 0.7)
    cv.detail(inter(cv.stroke([(168, 196), (184, 176)], 6), block), WHITE, 0.7)
    flake = cv.blank()
    cx, cy, r = 180, 76, 28
    for k in range(6):
        a = math.radians(k * 60 - 90)
        ex, ey = cx + r * math.cos(a), cy + r * math.sin(a)
        flake = union(flake, cv.stroke([(cx, cy), (ex, ey)], 8))
        for side in (-1, 1):
            b = a + side * math.radians(40)
            mx, my = cx + r * 0.6 * math.cos(a), cy + r * 0.6 * math.sin(a)
            flake = union(flake, cv.stroke([(mx, my), (mx + 10 * math.cos(b), my + 10 * math.sin(b))], 6))
    cv.add(flake, WHITE, line=True, shade=False, sil=False)
    return cv


def death_falling():
    cv = Canvas(256)
    death_background(cv, (230, 222, 255))
    hole = cv.ellipse(52, 170, 204, 218)
    cv.add(hole, (74, 58, 112), line=False, shade=False, sil=False)
    cv.detail(cv.ellipse(64, 180, 192, 218), (48, 34, 76))
    first = len(cv.layers)
    add_bean(cv, 128, 134, 0.95, TEAL, face="dizzy", arms_up=True)
    cv.clip_from(first, cv.rect(0, 0, 256, 196))
    rim = minus(hole, cv.ellipse(52, 162, 204, 210))
    cv.add(inter(rim, cv.rect(0, 196, 256, 256)), (120, 96, 170), line=False, shade=False,
           sil=False)
    for x, y0, y1 in ((104, 30, 62), (152, 30, 62), (128, 16, 40)):
        cv.add(cv.stroke([(x, y0), (x, y1)], 9), WHITE, line=3, shade=False, sil=False)
    return cv


# ---------------------------------------------------------------- power-ups

def bonus_picture(key):
    """The large picture shown while a power-up is taken (512 x 512)."""
    cv = Canvas(512)
    with cv.at(256, 256, 2.0):
        cv.detail(shine_mask(cv, 128, 128, 118, 12), (255, 240, 170), 0.55)
        disc_badge(cv, 128, 128, 94, BONUS_COLOURS[key])
        with cv.at(128, 126, 0.62):
            add_bonus_glyph(cv, key)
        add_sparkle(cv, 206, 52, 14)
        add_sparkle(cv, 44, 196, 10)
        add_sparkle(cv, 214, 196, 8, YELLOW)
    return cv


def bonus_button(key):
    """The power-up button face (256 x 256): a rounded key cap with the glyph."""
    cv = Canvas(256)
    colour = BONUS_COLOURS[key]
    cv.add(cv.rrect(26, 36, 230, 234, 52), darker(colour, 0.35), shade=False)
    cv.add(cv.rrect(26, 22, 230, 218, 52), colour, gloss=True)
    with cv.at(128, 120, 0.62):
        add_bonus_glyph(cv, key)
    return cv


def shine_mask(cv, cx, cy, r, rays):
    """Soft light rays fanning out of a centre, fading with distance."""
    m = cv.blank()
    d = ImageDraw.Draw(m)
    for k in range(rays):
        a = 2 * math.pi * k / rays
        half = math.pi / rays * 0.55
        pts = [cv.P(cx, cy)]
        for s in (-half, half):
            pts.append(cv.P(cx + r * math.cos(a + s), cy + r * math.sin(a + s)))
        d.polygon(pts, fill=255)
    fade = Image.radial_gradient("L").resize((int(cv.L(2 * r)),) * 2)
    fade = invert(fade).point(lambda v: min(255, v * 2))
    full = cv.blank()
    px, py = cv.P(cx - r, cy - r)
    full.paste(fade, (int(px), int(py)))
    return inter(m, full).filter(ImageFilter.GaussianBlur(cv.L(1.5)))


# ---------------------------------------------------------------- gifts

def gift_wrap(colour, ribbon):
    cv = Canvas(256)
    add_gift_box(cv, colour, ribbon)
    return cv


def gift_open():
    cv = Canvas(256)
    cv.detail(shine_mask(cv, 128, 120, 118, 10), (255, 240, 170), 0.7)
    body = cv.rrect(50, 122, 206, 226, 16)
    cv.add(body, PURPLE)
    cv.detail(cv.rrect(58, 122, 198, 140, 8), darker(PURPLE, 0.55))
    cv.add(inter(cv.rect(112, 140, 144, 226), body), YELLOW)
    lid = cv.rotate(cv.rrect(98, 46, 234, 86, 14), 20, 166, 66)
    cv.add(lid, PURPLE)
    cv.add(inter(cv.rotate(cv.rect(148, 46, 184, 86), 20, 166, 66), lid), YELLOW, shade=False)
    add_sparkle(cv, 66, 70, 16, YELLOW)
    add_sparkle(cv, 104, 30, 10)
    add_sparkle(cv, 222, 130, 8)
    return cv


def gift_content(key):
    cv = Canvas(256)
    disc_badge(cv, 128, 128, 100, BONUS_COLOURS[key])
    with cv.at(128, 126, 0.66):
        add_bonus_glyph(cv, key)
    return cv


def gift_content_all():
    cv = Canvas(256)
    for key, (x, y) in (("next", (74, 156)), ("reload", (182, 156)), ("half", (128, 84))):
        disc_badge(cv, x, y, 62, BONUS_COLOURS[key])
        with cv.at(x, y - 1, 0.42):
            add_bonus_glyph(cv, key)
    add_sparkle(cv, 206, 52, 14, YELLOW)
    add_sparkle(cv, 44, 60, 10)
    return cv


def gift_special():
    cv = Canvas(256)
    cv.detail(shine_mask(cv, 128, 132, 112, 12), (255, 236, 150), 0.75)
    add_gift_box(cv, YELLOW, PURPLE, dots=False)
    cv.detail(cv.star(80, 176, 20, 9, soften=2), lighter(YELLOW, 0.6))
    cv.detail(cv.star(176, 176, 20, 9, soften=2), lighter(YELLOW, 0.6))
    add_sparkle(cv, 214, 70, 16)
    add_sparkle(cv, 38, 64, 12)
    add_sparkle(cv, 226, 150, 8)
    return cv


def gift_shine():
    cv = Canvas(512, outline=0)
    cv.detail(shine_mask(cv, 256, 256, 248, 14), WHITE)
    return cv


# ---------------------------------------------------------------- interface icons

def icon_coin():
    cv = Canvas(256)
    cv.add(cv.circle(128, 130, 100), YELLOW, gloss=True)
    cv.detail(minus(cv.circle(128, 130, 76), cv.circle(128, 130, 70)), GOLD_DEEP, 0.9)
    cv.add(cv.star(128, 132, 46, 20, soften=4), lighter(YELLOW, 0.35), line=False)
    add_sparkle(cv, 196, 54, 16)
    return cv


def icon_key():
    cv = Canvas(256)
    add_key(cv, YELLOW)
    return cv


def icon_key_empty():
    cv = Canvas(256, outline=0)
    add_key(cv, LINE, flat=True, alpha=0.35)
    return cv


def icon_lock():
    cv = Canvas(256)
    shackle = union(cv.arc(128, 104, 46, 180, 360, 24),
                    cv.stroke([(82, 104), (82, 132)], 24), cv.stroke([(174, 104), (174, 132)], 24))
    cv.add(shackle, SILVER)
    body = cv.rrect(52, 112, 204, 226, 30)
    cv.add(body, YELLOW, gloss=True)
    hole = union(cv.circle(128, 156, 17), cv.poly([(118, 160), (138, 160), (144, 198), (112, 198)],
                                                   soften=3))
    cv.detail(hole, LINE)
    return cv


def icon_trophy(metal):
    cv = Canvas(256)
    add_trophy(cv, metal)
    return cv


def icon_trophy_empty():
    cv = Canvas(256)
    bowl, handles, stem, base = trophy_masks(cv)
    cv.add(union(bowl, handles, stem, base), (52, 44, 70), line=False, shade=False)
    return cv


def icon_check():
    cv = Canvas(256)
    cv.add(cv.stroke([(56, 134), (104, 182), (198, 80)], 46), WHITE)
    return cv


def arrow_mask(cv):
    return cv.poly([(44, 102), (124, 102), (124, 50), (214, 128), (124, 206), (124, 154),
                    (44, 154)], soften=9)


def icon_arrow(direction):
    cv = Canvas(256)
    m = arrow_mask(cv)
    cv.add(m if direction > 0 else cv.mirror(m), WHITE)
    return cv


def icon_back():
    cv = Canvas(256)
    path = union(cv.arc(150, 138, 54, -90, 90, 34), cv.stroke([(150, 84), (102, 84)], 34),
                 cv.stroke([(150, 192), (90, 192)], 34))
    head = cv.poly([(104, 36), (104, 132), (34, 84)], soften=6)
    cv.add(union(path, head), WHITE)
    return cv


def icon_settings():
    cv = Canvas(256)
    gear = cv.circle(128, 128, 74)
    for k in range(8):
        tooth = cv.rrect(110, 26, 146, 80, 8)
        gear = union(gear, cv.rotate(tooth, k * 45, 128, 128))
    gear = minus(cv.soften(gear, 4), cv.circle(128, 128, 30))
    cv.add(gear, WHITE)
    return cv


def icon_play():
    cv = Canvas(256)
    cv.add(cv.poly([(78, 50), (78, 206), (212, 128)], soften=14), WHITE)
    return cv


def icon_close():
    cv = Canvas(256)
    cv.add(union(cv.stroke([(66, 66), (190, 190)], 48), cv.stroke([(190, 66), (66, 190)], 48)),
           WHITE)
    return cv


def speaker_mask(cv):
    return cv.poly([(36, 100), (76, 100), (128, 52), (128, 204), (76, 156), (36, 156)], soften=7)


def add_slash(cv):
    cv.add(cv.stroke([(52, 52), (204, 204)], 26), RED)


def icon_sound(on):
    cv = Canvas(256)
    cv.add(speaker_mask(cv), WHITE)
    if on:
        cv.add(union(cv.arc(128, 128, 38, -48, 48, 18), cv.arc(128, 128, 76, -48, 48, 18)), WHITE)
    else:
        cv.add(union(cv.stroke([(158, 98), (214, 154)], 24), cv.stroke([(214, 98), (158, 154)], 24)),
               RED)
    return cv


def icon_music(on):
    cv = Canvas(256)
    heads = union(cv.rotate(cv.ellipse(54, 168, 110, 206), -20, 82, 187),
                  cv.rotate(cv.ellipse(150, 148, 206, 186), -20, 178, 167))
    stems = union(cv.rect(96, 66, 112, 186), cv.rect(192, 46, 208, 166))
    beam = cv.poly([(96, 56), (208, 30), (208, 70), (96, 96)])
    cv.add(cv.soften(union(heads, stems, beam), 3), WHITE)
    if not on:
        add_slash(cv)
    return cv


def icon_vibration(on):
    cv = Canvas(256)
    for side in (-1, 1):
        zig = [(128 + side * 64, 80), (128 + side * 84, 104), (128 + side * 64, 128),
               (128 + side * 84, 152), (128 + side * 64, 176)]
        cv.add(cv.stroke(zig, 14), WHITE)
    cv.add(cv.rrect(92, 40, 164, 216, 18), WHITE)
    cv.detail(cv.rrect(102, 58, 154, 184, 8), (190, 206, 236))
    cv.detail(cv.circle(128, 200, 6), (190, 206, 236))
    if not on:
        add_slash(cv)
    return cv


def icon_privacy():
    cv = Canvas(256)
    shield = cv.poly([(128, 30), (210, 60), (204, 140), (128, 228), (52, 140), (46, 60)], soften=12)
    cv.add(shield, WHITE, gloss=True)
    hole = union(cv.circle(128, 112, 22), cv.poly([(116, 116), (140, 116), (148, 170), (108, 170)],
                                                   soften=4))
    cv.add(hole, BLUE, shade=False)
    return cv


def icon_ad():
    """The small 'watch a video' badge."""
    cv = Canvas(256)
    cv.add(cv.poly([(164, 128), (224, 84), (224, 172)], soften=8), darker(PURPLE, 0.2))
    body = cv.rrect(28, 64, 180, 192, 30)
    cv.add(body, PURPLE, gloss=True)
    cv.detail(cv.text("AD", 104, 130, 66), WHITE)
    return cv


def icon_shop():
    cv = Canvas(256)
    cv.add(cv.arc(128, 100, 38, 180, 360, 16), darker(PINK, 0.4))
    bag = cv.poly([(58, 92), (198, 92), (214, 224), (42, 224)], soften=12)
    cv.add(bag, PINK, gloss=True)
    cv.detail(cv.circle(92, 112, 7), darker(PINK, 0.5))
    cv.detail(cv.circle(164, 112, 7), darker(PINK, 0.5))
    cv.add(cv.star(128, 168, 34, 15, soften=3), WHITE, shade=False)
    return cv


# ---------------------------------------------------------------- nine-slice pieces

NINESLICE = {}


def nine(name, border):
    NINESLICE[name] = list(border)


def ui_panel():
    cv = Canvas(160, 160, outline=6, inner=0, shadow=True)
    cv.add(cv.rrect(8, 6, 152, 146, 42), WHITE, line=False, shade=False)
    cv.detail(minus(cv.rrect(8, 6, 152, 146, 42), cv.rrect(8, 6, 152, 136, 42)), (226, 230, 242))
    nine("panel", (54, 52, 54, 62))
    return cv


def ui_button():
    cv = Canvas(192, 160, outline=6, inner=0)
    cv.add(cv.rrect(10, 20, 182, 146, 46), (196, 202, 222), line=False, shade=False)
    cv.add(cv.rrect(10, 8, 182, 132, 46), WHITE, line=False, shade=False)
    cv.detail(minus(cv.rrect(10, 8, 182, 132, 46), cv.rrect(10, 8, 182, 124, 46)),
              (232, 235, 245))
    nine("button", (58, 56, 58, 76))
    return cv


def ui_button_round():
    cv = Canvas(192, 204, outline=6, inner=0)
    cv.add(cv.rrect(10, 22, 182, 192, 86), (196, 202, 222), line=False, shade=False)
    cv.add(cv.rrect(10, 8, 182, 180, 86), WHITE, line=False, shade=False)
    cv.detail(minus(cv.rrect(10, 8, 182, 180, 86), cv.rrect(10, 8, 182, 172, 86)),
              (232, 235, 245))
    nine("button_round", (95, 94, 95, 108))
    return cv


def trough(cv, x0, y0, x1, y1, r, depth):
    cv.add(cv.rrect(x0, y0, x1, y1, r), (236, 239, 247), line=False, shade=False)
    inside = cv.rrect(x0, y0, x1, y1, r)
    cv.detail(minus(inside, cv.shift(inside, 0, depth)), (200, 206, 224))


def ui_bar_bg():
    cv = Canvas(96, 60, outline=5, inner=0)
    trough(cv, 6, 6, 90, 50, 20, 6)
    nine("bar_bg", (28, 26, 28, 30))
    return cv


def fill_strip(cv, x0, y0, x1, y1, r):
    strip = cv.rrect(x0, y0, x1, y1, r)
    cv.add(strip, WHITE, line=False, shade=False)
    cv.detail(minus(strip, cv.shift(strip, 0, -(y1 - y0) * 0.28)), (214, 220, 236))
    cv.detail(cv.rrect(x0 + r * 0.6, y0 + (y1 - y0) * 0.16, x1 - r * 0.6, y0 + (y1 - y0) * 0.34,
                       (y1 - y0) * 0.09), WHITE)


def ui_bar_fill():
    cv = Canvas(80, 40, outline=0, shadow=False)
    fill_strip(cv, 2, 2, 78, 38, 17)
    nine("bar_fill", (20, 19, 20, 19))
    return cv


def ui_gauge_bg():
    cv = Canvas(128, 84, outline=6, inner=0)
    trough(cv, 8, 8, 120, 68, 28, 8)
    nine("gauge_bg", (38, 36, 38, 44))
    return cv


def ui_gauge_fill():
    cv = Canvas(96, 52, outline=0, shadow=False)
    fill_strip(cv, 2, 2, 94, 50, 22)
    nine("gauge_fill", (26, 25, 26, 25))
    return cv


def ui_gauge_point():
    cv = Canvas(112)
    cv.add(cv.circle(56, 56, 44), WHITE, gloss=True)
    bolt = cv.poly([(62, 20), (34, 62), (54, 62), (46, 92), (78, 48), (58, 48), (66, 20)], soften=2)
    cv.add(bolt, YELLOW, shade=False)
    return cv


# ---------------------------------------------------------------- flags

def flag(paint_stripes):
    cv = Canvas(256)
    disc = cv.circle(128, 128, 108)
    cv.add(disc, WHITE, line=False, shade=False)
    for mask, colour in paint_stripes(cv):
        cv.detail(inter(mask, disc), colour)
    cv.detail(minus(disc, cv.shift(disc, 0, -12)), SHADE_TINT, 0.18)
    cv.detail(inter(cv.ellipse(50, 22, 176, 92), cv.erode(disc, 10)), WHITE, 0.28)
    return cv


def vertical_thirds(colours):
    def stripes(cv):
        return [(cv.rect(20 + 72 * i, 0, 92 + 72 * i, 256), c) for i, c in enumerate(colours)]
    return stripes


def horizontal_bands(bands):
    def stripes(cv):
        out, y = [], 20
        for height, colour in bands:
            out.append((cv.rect(0, y, 256, y + height), colour))
            y += height
        out[0] = (cv.rect(0, 0, 256, 20 + bands[0][0]), bands[0][1])
        out[-1] = (cv.rect(0, 236 - bands[-1][0], 256, 256), bands[-1][1])
        return out
    return stripes


def uk_style(cv):
    blue, red = (36, 72, 160), (222, 52, 64)
    diag = union(cv.stroke([(0, 0), (256, 256)], 48), cv.stroke([(256, 0), (0, 256)], 48))
    diag_red = union(cv.stroke([(0, 0), (256, 256)], 16), cv.stroke([(256, 0), (0, 256)], 16))
    cross = union(cv.rect(98, 0, 158, 256), cv.rect(0, 98, 256, 158))
    cross_red = union(cv.rect(112, 0, 144, 256), cv.rect(0, 112, 256, 144))
    return [(cv.rect(0, 0, 256, 256), blue), (diag, WHITE), (diag_red, red), (cross, WHITE),
            (cross_red, red)]


def portugal(cv):
    green, red = (30, 140, 70), (222, 44, 54)
    ring = minus(cv.circle(108, 128, 36), cv.circle(108, 128, 26))
    return [(cv.rect(0, 0, 108, 256), green), (cv.rect(108, 0, 256, 256), red),
            (ring, YELLOW), (cv.rrect(94, 108, 122, 148, 8), WHITE),
            (cv.rrect(100, 114, 116, 142, 5), red)]


FLAGS = {
    "EN": uk_style,
    "FR": vertical_thirds([(40, 86, 184), WHITE, (232, 62, 72)]),
    "ES": horizontal_bands([(54, (214, 40, 48)), (108, (255, 200, 40)), (54, (214, 40, 48))]),
    "DE": horizontal_bands([(72, (48, 42, 56)), (72, (222, 46, 46)), (72, (255, 204, 0))]),
    "IT": vertical_thirds([(40, 160, 80), WHITE, (222, 52, 60)]),
    "PT": portugal,
    "NL": horizontal_bands([(72, (200, 38, 50)), (72, WHITE), (72, (32, 72, 156))]),
}


# ---------------------------------------------------------------- game icon

def game_icon():
    cv = Canvas(512)
    tile = cv.rrect(26, 22, 486, 482, 100)
    cv.add(tile, PURPLE, line=False, shade=True)
    cv.detail(inter(shine_mask(cv, 256, 200, 330, 14), tile), lighter(PURPLE, 0.5), 0.45)
    desk = cv.rrect(70, 372, 442, 470, 40)
    cv.add(desk, (98, 72, 168), line=True, shade=True, sil=False)
    for x, colour in ((172, RED), (340, BLUE)):
        cv.add(cv.ellipse(x - 72, 352, x + 72, 424), darker(colour, 0.35), line=True, shade=False,
               sil=False)
        cv.add(cv.ellipse(x - 72, 334, x + 72, 404), colour, line=False, shade=False, sil=False)
        cv.detail(cv.ellipse(x - 44, 344, x + 10, 366), WHITE, 0.45)
    bubble = union(cv.rrect(96, 60, 416, 300, 96),
                   cv.poly([(214, 280), (300, 280), (222, 350)], soften=6))
    cv.add(bubble, WHITE, line=True, shade=True, sil=False)
    q = cv.text("?", 256, 186, 230)
    cv.add(q, YELLOW, line=11, shade=True, sil=False)
    add_sparkle(cv, 420, 96, 26, YELLOW, line=6)
    add_sparkle(cv, 84, 330, 18, WHITE, line=5)
    return cv


# ---------------------------------------------------------------- output

def save(cv_or_image, path):
    full = os.path.join(ASSETS, path + ".png")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    img = cv_or_image.render() if isinstance(cv_or_image, Canvas) else cv_or_image
    img.save(full, optimize=True)
    print("wrote", path + ".png")
    return img


def main():
    for n, build in enumerate((death_confetti, death_sinking, death_freezing, death_falling)):
        save(build(), "DeathSprites/Death%d" % n)

    for key in ("next", "half", "reload"):
        save(bonus_picture(key), "Sprites/Bonus/" + key)
        save(bonus_button(key), "Sprites/Bonus/%s_button" % key)

    for name, colour, ribbon in (("red", RED, YELLOW), ("blue", BLUE, YELLOW),
                                 ("green", GREEN, YELLOW)):
        save(gift_wrap(colour, ribbon), "Sprites/Gifts/wrap_" + name)
    save(gift_open(), "Sprites/Gifts/open")
    for key in ("next", "half", "reload"):
        save(gift_content(key), "Sprites/Gifts/content_" + key)
    save(gift_content_all(), "Sprites/Gifts/content_all")
    save(gift_special(), "Sprites/Gifts/special")
    save(gift_shine(), "Sprites/Gifts/shine")

    icons = {
        "coin": icon_coin, "key": icon_key, "key_empty": icon_key_empty, "lock": icon_lock,
        "trophy_gold": lambda: icon_trophy(YELLOW),
        "trophy_silver": lambda: icon_trophy(SILVER),
        "trophy_bronze": lambda: icon_trophy(BRONZE),
        "trophy_empty": icon_trophy_empty, "check": icon_check,
        "arrow_left": lambda: icon_arrow(-1), "arrow_right": lambda: icon_arrow(1),
        "back": icon_back, "settings": icon_settings, "shop": icon_shop, "play": icon_play,
        "close": icon_close,
        "sound_on": lambda: icon_sound(True), "sound_off": lambda: icon_sound(False),
        "music_on": lambda: icon_music(True), "music_off": lambda: icon_music(False),
        "vibration_on": lambda: icon_vibration(True),
        "vibration_off": lambda: icon_vibration(False),
        "privacy": icon_privacy, "ad": icon_ad,
        "panel": ui_panel, "button": ui_button, "button_round": ui_button_round,
        "bar_bg": ui_bar_bg, "bar_fill": ui_bar_fill,
        "gauge_bg": ui_gauge_bg, "gauge_fill": ui_gauge_fill, "gauge_point": ui_gauge_point,
    }
    for name, build in icons.items():
        save(build(), "Sprites/UI/" + name)
    with open(os.path.join(ASSETS, "Sprites", "UI", "nineslice.json"), "w") as f:
        rows = ['  "%s": %s' % (name, json.dumps(border)) for name, border in NINESLICE.items()]
        f.write("{\n" + ",\n".join(rows) + "\n}\n")
    print("wrote Sprites/UI/nineslice.json")

    for code, stripes in FLAGS.items():
        save(flag(stripes), "Sprites/I18n/" + code)

    icon = save(game_icon(), "Sprites/icon")
    save(icon.resize((64, 64), Image.LANCZOS), "Sprites/icon_64")


if __name__ == "__main__":
    main()

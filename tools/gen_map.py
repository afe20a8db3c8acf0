#!/usr/bin/env python3
"""Writes content/scenes/MenuMap.json: the menu's territory map.

The map is a small 3D world of twenty bases along a dotted route (each with its dirt plot,
dotted outline, six construction pieces and a flag), the target marker, the map camera with its
overview and one position per base, and two canvases: the map's own controls (marker label and
progress marks, star and build bar, play with the offer hint, captured banner, end card,
start-over) under the menu's bars, and the modal panels (base reward, offer pop-up, start-over
question) above them. The tables a designer tunes are at the top.
"""
import json
import math
import os

from ui_doc import dumps, fill, image, label, node, rt, text

# --- Tables -----------------------------------------------------------------------------------

BUILD_LEVELS = [5, 9, 13, 17, 21, 27, 33, 41, 51, 61] + [61 + 10 * i for i in range(1, 11)]
MARKS = [4, 4, 4, 4, 4, 6, 6, 8, 10, 10] + [10] * 10
LAST_LEVEL = 162

# A won level pays 4 coins a kill, some 25 to 50 for its eight to twelve soldiers, and the
# results' reward doubles that: about 50 a level early on, more later with more soldiers. A base
# costs roughly what the levels of its bracket paid, so a player who wins every level can always
# afford it and one who has spent in the armory can still build (the price only empties the purse).
COINS_PER_LEVEL = [50, 55, 60, 65, 70, 75, 80, 85, 90, 95] + [100 + 10 * i for i in range(10)]


def bracket_first(base):
    return 1 if base == 1 else BUILD_LEVELS[base - 2]


BASE_COINS = [int(round((BUILD_LEVELS[b] - bracket_first(b + 1)) * COINS_PER_LEVEL[b] / 10.0) * 10)
              for b in range(20)]

# A level pays one to three stars; the bar takes two at each level of a bracket, so it fills
# over the bracket and a player is never asked for more than about what a level pays.
STARS_PER_LEVEL = 2


def bracket_of(level):
    """The base whose bracket holds `level` as one of its levels, and the bracket's first level."""
    for b in range(1, 21):
        if level < BUILD_LEVELS[b - 1]:
            return b, bracket_first(b)
    return 21, 161


SLIDER_MIN, SLIDER_MAX, CONSUME = [], [], []
for level in range(LAST_LEVEL + 1):
    base, first = bracket_of(max(level, 1))
    length = MARKS[min(base, 20) - 1]
    SLIDER_MIN.append(STARS_PER_LEVEL * (max(level, 1) - first))
    SLIDER_MAX.append(STARS_PER_LEVEL * length)
    CONSUME.append(STARS_PER_LEVEL)

# Booster offers: before these levels the map offers the next level of a gun the player may be
# using by then (booster IDs 0 M4, 3 honey badger, 5 AKM, 7 PP, 8 USAS, 9 MG), up to its
# third level; a booster entry (1 grenade) is kept switched off.
OFFERS = [  # level, booster ID, switched off, offer while LevelUp is below count - 1
    (6, 0, False, 3), (8, 1, True, 3), (11, 0, False, 3), (15, 3, False, 3), (19, 3, False, 3),
    (23, 5, False, 3), (29, 5, False, 3), (35, 7, False, 3), (44, 8, False, 3), (55, 9, False, 3),
]

BOOSTERS = [  # picture per booster ID: label, colour
    ("M4", [0.45, 0.5, 0.55, 1]), ("GRENADE", [0.35, 0.55, 0.25, 1]), ("AMMO", [0.95, 0.62, 0.15, 1]),
    ("HONEY", [0.85, 0.68, 0.2, 1]), ("RPG", [0.55, 0.3, 0.2, 1]), ("AKM", [0.6, 0.42, 0.25, 1]),
    ("DRONE", [0.3, 0.45, 0.7, 1]), ("PP", [0.5, 0.35, 0.6, 1]), ("USAS", [0.3, 0.55, 0.55, 1]),
    ("MG", [0.65, 0.25, 0.25, 1]),
]
BASE_REWARDS = [  # picture per base 1 to 10
    ("GRENADE", [0.35, 0.55, 0.25, 1]), ("AMMO", [0.95, 0.62, 0.15, 1]), ("HONEY", [0.85, 0.68, 0.2, 1]),
    ("RPG", [0.55, 0.3, 0.2, 1]), ("AKM", [0.6, 0.42, 0.25, 1]), ("DRONE", [0.3, 0.45, 0.7, 1]),
    ("PP", [0.5, 0.35, 0.6, 1]), ("USAS", [0.3, 0.55, 0.55, 1]), ("MG", [0.65, 0.25, 0.25, 1]),
    ("JET", [0.55, 0.6, 0.7, 1]),
]

# --- World ------------------------------------------------------------------------------------

SPACING = 9.0
ROW_SPACING = 7.5
PITCH = 60.0
OVERVIEW_DISTANCE = 52.0
BASE_DISTANCE = 24.0
MARKER_HEIGHT = 2.2


# Three rows of seven, back and forth: a wide, shallow map fits the band of screen between the
# marker's panel and the build bar at every width from 4:3 to 21:9.
ROW = 7


def base_position(i):
    row, col = divmod(i, ROW)
    if row % 2 == 1:
        col = ROW - 1 - col
    return [-27.0 + col * SPACING, 0.0, row * ROW_SPACING]


HQ = [-36.0, 0.0, 0.0]


def camera_at(target, distance):
    p = math.radians(PITCH)
    return [round(target[0], 3), round(target[1] + distance * math.sin(p), 3),
            round(target[2] - distance * math.cos(p), 3)]


def mesh(name, kind, position, scale, color, rotation=None, active=True, anim=None, oid=None):
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": kind, "color": color}]}
    if rotation:
        o["rotation"] = rotation
    if not active:
        o["active"] = False
    if anim is not None:
        o["components"].append({"type": "Animator", "parameters": anim})
    if oid:
        o["id"] = oid
    return o


def group(name, children, position=None, active=True, oid=None, components=None, scale=None):
    o = {"name": name, "children": children}
    if scale:
        o["scale"] = scale
    if position:
        o["position"] = position
    if not active:
        o["active"] = False
    if oid:
        o["id"] = oid
    if components:
        o["components"] = components
    return o


CONCRETE = [0.62, 0.6, 0.56, 1]
OLIVE = [0.4, 0.45, 0.28, 1]
DARK_OLIVE = [0.28, 0.32, 0.2, 1]
SAND = [0.72, 0.64, 0.45, 1]
DIRT = [0.45, 0.33, 0.22, 1]
WHITE = [0.95, 0.95, 0.92, 1]


def base(i):
    n = i + 1
    pieces = [
        mesh("Foundation", "Box", [0, 0.15, 0], [3.4, 0.3, 3.4], CONCRETE, anim=[]),
        mesh("WallLeft", "Box", [-1.5, 1.0, 0], [0.3, 1.4, 3.0], SAND, anim=[]),
        mesh("WallRight", "Box", [1.5, 1.0, 0], [0.3, 1.4, 3.0], SAND, anim=[]),
        group("Bunker", [mesh("Walls", "Box", [0, 0.9, 0.2], [2.4, 1.2, 2.0], OLIVE),
                         mesh("Roof", "Box", [0, 1.62, 0.2], [2.8, 0.25, 2.4], DARK_OLIVE)],
              components=[{"type": "Animator", "parameters": []}]),
        mesh("Tower", "Cylinder", [1.25, 1.3, 1.25], [0.8, 1.3, 0.8], CONCRETE, anim=[]),
        mesh("Sandbags", "Capsule", [0, 0.3, -1.65], [0.5, 1.1, 0.5], SAND, rotation=[0, 0, 90], anim=[]),
    ]
    flag = group("Flag", [
        mesh("Pole", "Cylinder", [0, 1.6, 0], [0.1, 1.6, 0.1], WHITE),
        mesh("Cloth", "Box", [0.5, 2.85, 0], [0.9, 0.55, 0.06], [0.85, 0.18, 0.15, 1]),
    ], position=[-1.25, 0, 1.25], active=False,
        components=[{"type": "Animator", "parameters": []}])
    site = {"id": f"base{n}", "name": "Site", "active": False,
            "components": [{"type": "Territory",
                            "anim": [f"#base{n}/{p['name']}:Animator" for p in pieces],
                            "flagAnim": f"#base{n}/Flag:Animator"}],
            "children": pieces + [flag]}
    dots = [mesh(f"Dot{d}", "Box", [round(2.5 * math.cos(a), 3), 0.06, round(2.5 * math.sin(a), 3)],
                 [0.3, 0.06, 0.3], WHITE)
            for d, a in enumerate(2 * math.pi * k / 16 for k in range(16))]
    pos = base_position(i)
    prev = HQ if i == 0 else base_position(i - 1)
    route = []
    for d in range(1, 6):
        t = d / 6.0
        route.append(mesh(f"Dot{d}", "Sphere",
                          [round((prev[0] - pos[0]) * t, 3), 0.1, round((prev[2] - pos[2]) * t, 3)],
                          [0.35, 0.12, 0.35], WHITE))
    return {"name": f"Base{n}", "position": pos, "children": [
        mesh("Dirt", "Cylinder", [0, 0.03, 0], [4.4, 0.03, 4.4], DIRT, anim=[], oid=f"dirt{n}"),
        group("Outline", dots, oid=f"outline{n}"),
        group("Route", route, oid=f"route{n}", components=[{"type": "Animator", "parameters": []}]),
        site,
    ]}


def trees():
    out = []
    k = 0
    for x in range(-54, 55, 6):
        for z in range(-18, 42, 6):
            h = (x * 7 + z * 13) % 11
            if h > 2:
                continue
            near = any(abs(x - p[0]) < 4.5 and abs(z - p[2]) < 4.5 for p in map(base_position, range(20)))
            if near or (abs(x - HQ[0]) < 5 and abs(z - HQ[2]) < 5):
                continue
            k += 1
            out.append(group(f"Tree{k}", [
                mesh("Trunk", "Cylinder", [0, 0.5, 0], [0.25, 0.5, 0.25], [0.4, 0.28, 0.18, 1]),
                mesh("Crown", "Cone", [0, 1.9, 0], [1.6, 2.2, 1.6], [0.2, 0.38, 0.2, 1]),
            ], position=[x + 0.5 * (h - 1), 0, z]))
    return out


def world():
    center = [0.0, 0.0, 7.5]
    # Aimed a little short of the middle, so the near row clears the build bar at the bottom.
    overview = camera_at([-4.0, 0.0, 6.0], OVERVIEW_DISTANCE)
    hq = group("DummyBase", [
        mesh("Yard", "Cylinder", [0, 0.03, 0], [5, 0.03, 5], CONCRETE),
        mesh("Tent", "Box", [0, 0.8, 0], [2.6, 1.6, 2.0], OLIVE),
        mesh("TentRoof", "Cone", [0, 2.0, 0], [3.2, 1.0, 2.6], DARK_OLIVE),
        mesh("Pole", "Cylinder", [1.6, 1.8, 1.0], [0.1, 1.8, 0.1], WHITE),
        mesh("Pennant", "Box", [2.05, 3.25, 1.0], [0.8, 0.5, 0.06], [0.2, 0.35, 0.8, 1]),
    ], position=HQ, oid="dummyBase")
    marker = group("Marker", [group("Pin", [
        mesh("Point", "Cone", [0, 0.6, 0], [0.8, 1.2, 0.8], [0.95, 0.25, 0.15, 1], rotation=[180, 0, 0]),
        mesh("Head", "Sphere", [0, 1.45, 0], [0.9, 0.9, 0.9], [0.98, 0.35, 0.2, 1]),
    ])], position=[base_position(0)[0], MARKER_HEIGHT, base_position(0)[2]], oid="marker", scale=[1.8, 1.8, 1.8],
        components=[{"type": "Animator", "parameters": [{"name": "MarkIdle", "type": "bool"}]},
                    {"type": "TriggerShow", "target": "#marker/Pin", "hideTrigger": "MarkDisappear",
                     "showTrigger": "MarkAppear"}])
    marks = [group(f"Mark{n + 1}", [], position=[base_position(n)[0], MARKER_HEIGHT, base_position(n)[2]],
                   oid=f"markPos{n + 1}")
             for n in range(20)]
    cams = [group(f"Camera{n + 1}", [], position=camera_at(base_position(n), BASE_DISTANCE), oid=f"camPos{n + 1}")
            for n in range(20)]
    return [
        {"id": "mapCamera", "name": "MapCamera", "tag": "MainCamera", "position": overview, "rotation": [PITCH, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 50, "backgroundColor": [0.12, 0.15, 0.2, 1]}]},
        {"id": "territoryMap", "name": "TerritoryMap", "children": [
            {"name": "Light", "rotation": [55, -35, 0], "components": [{"type": "Light", "intensity": 1.0}]},
            mesh("Ground", "Plane", center, [260, 1, 200], [0.33, 0.47, 0.28, 1]),
            group("Trees", trees()),
            hq,
            group("Bases", [base(i) for i in range(20)]),
            marker,
            group("MarkerPositions", marks),
            group("CameraPositions", [group("Overview", [], position=overview, oid="camOverview")] + cams),
        ]},
    ]


# --- Canvases ---------------------------------------------------------------------------------

GOLD = [0.98, 0.72, 0.15, 1]
CREAM = [1, 0.93, 0.55, 1]
INK = [0.07, 0.11, 0.19, 1]
PANEL = [0.1, 0.13, 0.2, 0.92]
GREEN = [0.2, 0.62, 0.3, 1]
GREY = [0.36, 0.4, 0.48, 1]
RED = [0.72, 0.25, 0.22, 1]


def button(name, rect, caption, color, on_click, size=48, oid=None, active=True, interactable=True, extra=None):
    comps = [rect, image(color, raycast=True),
             {"type": "Button", "interactable": interactable, "onClick": on_click,
              "pressedColor": [0.62, 0.62, 0.62, 1], "disabledColor": [0.45, 0.45, 0.45, 0.5]}]
    if extra:
        comps.extend(extra)
    return node(name, comps, [label("Label", fill(), caption, size)], oid=oid, active=active)


def call(method, target="#map:MapController", arg=None):
    c = {"target": target, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def picture(name, caption, color, size, active=False, font=30):
    return node(name, [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (size, size)), image(color, "circle")],
                [label("Name", rt((0, 1), (1, 1), (0, 4), (60, font + 10), (0.5, 0)), caption, font)], active=active)


def hand(name, caption, rect, active=False):
    return node(name, [rect], [
        label("Tap", rt((0, 0), (1, 0.45)), caption, 40, CREAM),
        label("Hand", rt((0, 0.45), (1, 1)), "▼", 80, CREAM),
    ], active=active)


def marker_panel():
    marks = []
    for i in range(10):
        x = (i - 4.5) * 52
        marks.append(node(f"Mark{i + 1}", [rt((0.5, 0.5), (0.5, 0.5), (x, 0), (40, 40)), image(INK, "circle")], [
            node("Fill", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (28, 28)), image(GOLD, "circle"),
                          {"type": "Animator", "parameters": [{"name": "Blink", "type": "bool"}]},
                          {"type": "BlinkWhile", "parameter": "Blink"}],
                 active=False, oid=f"fill{i + 1}"),
        ], oid=f"mark{i + 1}"))
    icons = [picture(f"Reward{n + 1}", BASE_REWARDS[n][0], BASE_REWARDS[n][1], 78, font=24) for n in range(10)]
    return node("MarkerPanel", [rt((0.5, 0), (0.5, 0), (0, 140), (760, 150), (0.5, 0)), image(PANEL, "rounded")], [
        node("Plate", [rt((0, 0), (1, 0), (0, 0), (0, 8), (0.5, 0)), image(GOLD)], oid="markerBase"),
        label("BaseName", rt((0, 0), (1, 0), (-60, 14), (-140, 64), (0.5, 0)), "BASE 01", 54, CREAM, oid="markBaseText"),
        node("Progress", [rt((0, 0), (1, 0), (-60, 102), (-140, 44), (0.5, 0.5))], marks, oid="markProgress"),
        node("RewardIcons", [rt((1, 0.5), (1, 0.5), (-70, -12), (90, 90))], icons, oid="powerUps"),
    ])


def build_bar():
    return node("Build_Btn", [
        rt((0.5, 1), (0.5, 1), (0, -170), (720, 150), (0.5, 1)), image(PANEL, "rounded", raycast=True),
        {"type": "Button", "interactable": False, "pressedColor": [0.7, 0.7, 0.7, 1],
         "disabledColor": [0.85, 0.85, 0.85, 1]},
        {"type": "EventTrigger", "pointerDown": [call("OnBuildButtonDown")], "pointerUp": [call("OnBuildButtonUp")]},
        {"type": "Animator", "parameters": [{"name": "Claim", "type": "bool"}]},
    ], [
        label("Title", rt((0, 0), (1, 0), (0, 8), (-40, 50), (0.5, 0)), "BUILD", 42, CREAM, oid="buildTitle"),
        node("Bar", [rt((0, 0), (1, 0), (0, 66), (-60, 64), (0.5, 0)), image(INK, "rounded"),
                     {"type": "Slider", "enabled": False, "maxValue": 8, "fillImage": "#buildFill:Image"}], [
            node("Fill", [rt((0, 0), (1, 1), (0, 0), (-8, -8)),
                          image([0.55, 0.36, 0.85, 1], "rounded", fillMethod="Horizontal")], oid="buildFill"),
            node("StarMode", [fill()], [
                node("Star", [rt((0, 0.5), (0, 0.5), (40, 0), (56, 56)), image([0.55, 0.36, 0.85, 1], "circle")],
                     [label("Glyph", fill(), "★", 40, [1, 0.95, 0.6, 1])]),
                label("StarCount", rt((0, 0), (1, 1), (30, 0), (-100, 0)), "0/8", 44, oid="buildStarText"),
            ], oid="starBase"),
            node("CoinMode", [fill()], [
                node("Coin", [rt((0, 0.5), (0, 0.5), (40, 0), (56, 56)), image(GOLD, "circle")]),
                label("Price", rt((0, 0), (1, 1), (30, 0), (-100, 0)), "0", 44, oid="buildPrice"),
            ], active=False, oid="coinBase"),
            node("StarBurst", [rt((1, 0.5), (1, 0.5), (-36, 0), (50, 50)), image([1, 0.95, 0.6, 1], "circle")],
                 active=False, oid="buildStar"),
        ], oid="buildSlider"),
        node("Glow", [rt((0, 0), (1, 1), (0, 0), (16, 16)), image([1, 0.85, 0.3, 0.35], "rounded")],
             active=False, oid="buildGlow"),
        # Lit while the bar is held, so a press shows at once.
        node("Held", [rt((0, 0), (1, 1)), image([0, 0, 0, 0]),
                      {"type": "BoolTint", "animator": "#buildButton:Animator", "parameter": "Claim",
                       "onColor": [1, 1, 1, 0.2], "offColor": [0, 0, 0, 0]}]),
        node("CoinFill", [rt((0, 0), (1, 1)), image([1, 0.8, 0.2, 0.18], "rounded"),
                          {"type": "Animator", "parameters": []}], active=False, oid="coinFillBG"),
        node("CoinsToBase", [rt((0.5, 0), (0.5, 0), (0, -10), (10, 10))], oid="coinFlyFrom", active=False),
        node("CoinBurst", [rt((0.5, 0), (0.5, 0), (0, -30), (300, 60))], [
            node(f"Coin{c + 1}", [rt((0.5, 0.5), (0.5, 0.5), ((c - 2) * 56, -c * 8), (44, 44)), image(GOLD, "circle")],
                 active=False, oid=f"burst{c + 1}") for c in range(5)
        ], active=False, oid="coinBurst"),
    ], oid="buildButton")


def play_area():
    small = [picture(f"Booster{n}", BOOSTERS[n][0], BOOSTERS[n][1], 70, font=22) for n in range(10)]
    return [
        button("Play_Btn", rt((1, 1), (1, 1), (-50, -170), (380, 150), (1, 1)), "PLAY", GREEN,
               [call("TapPlayButton", "#offers:BoosterWarningControl")], size=64, oid="playButton",
               interactable=False, extra=[{"type": "Animator", "parameters": []}]),
        node("OfferHint", [rt((1, 1), (1, 1), (-50, -340), (380, 120), (1, 1)), image(PANEL, "rounded")], [
            node("Pictures", [rt((0, 0.5), (0, 0.5), (70, -8), (80, 80))], small),
            label("Level", rt((0, 0), (1, 1), (60, 0), (-140, 0)), "Lvl 2", 46, CREAM, oid="smallOfferText"),
            node("Badge", [rt((1, 0), (1, 0), (6, -6), (44, 44)), image(RED, "circle")],
                 [label("Mark", fill(), "!", 34)], oid="warningIcon"),
        ], active=False, oid="offerHint"),
        node("Build_Tap", [rt((0.5, 0.5), (0.5, 0.5), (0, -10), (460, 260)), image([0, 0, 0, 0], raycast=True),
                           {"type": "Button", "interactable": False, "onClick": [call("OnBuildTerritory")],
                            "disabledColor": [1, 1, 1, 1], "pressedColor": [1, 1, 1, 1]}], oid="buildTap"),
        button("StartOver_Btn", rt((0, 1), (0, 1), (50, -170), (300, 90), (0, 1)), "START OVER", GREY,
               [call("AskStartOver")], size=36),
    ]


def masks():
    """Dim the map behind the controls while a tutorial hand points at one of them."""
    return [node("BuildMask", [rt((0, 0), (1, 1)), image([0, 0, 0, 0.35])], active=False, oid="buildMask"),
            node("PlayMask", [rt((0, 0), (1, 1)), image([0, 0, 0, 0.35])], active=False, oid="playMask")]


def banners():
    return [
        node("Captured", [rt((0.5, 0.5), (0.5, 0.5), (0, -60), (1000, 140)), image([0.1, 0.35, 0.15, 0.92], "rounded")],
             [label("Text", fill(), "BASE 1 CAPTURED", 72, CREAM, oid="capturedText")], active=False, oid="captured"),
        node("ThanksCard", [rt((0.5, 0.5), (0.5, 0.5), (0, -20), (1000, 380)), image(PANEL, "rounded")], [
            label("Title", rt((0, 0), (1, 0), (0, 40), (-40, 100), (0.5, 0)), "THANK YOU FOR PLAYING!", 64, CREAM),
            label("Body", rt((0, 0), (1, 0), (0, 160), (-80, 150), (0.5, 0)),
                  "Every base is yours. New territory is on the way.", 40),
        ], active=False, oid="thanksCard"),
        hand("BuildHand", "HOLD", rt((0.5, 1), (0.5, 1), (0, -330), (240, 170), (0.5, 1)), active=False),
        hand("PlayHand", "TAP", rt((1, 1), (1, 1), (-120, -330), (240, 170), (1, 1)), active=False),
    ]


def reward_panel():
    pictures = [picture(f"Reward{n + 1}", BASE_REWARDS[n][0], BASE_REWARDS[n][1], 190, font=40) for n in range(10)]
    return node("BaseRewardPanel", [fill(), image([0, 0, 0, 0.72], raycast=True),
                                    {"type": "Animator", "parameters": []},
                                    {"type": "BoosterPanel", "boosterSprites": [f"#rewardPanel/Card/Picture/Reward{n + 1}"
                                                                                for n in range(10)],
                                     "boosterSprite": "#rewardPanel/Card/Picture",
                                     "tutHand": "#rewardPanel/Card/Hand",
                                     "figtherJetWarning": "#rewardPanel/Card/JetNote"}], [
        node("Card", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (1000, 640)), image([0.14, 0.17, 0.25, 1], "rounded")], [
            label("Title", rt((0, 0), (1, 0), (0, 26), (0, 90), (0.5, 0)), "BASE REWARD", 64, CREAM),
            node("Picture", [rt((0.5, 0), (0.5, 0), (0, 140), (240, 240), (0.5, 0))], pictures),
            label("JetNote", rt((0, 0), (1, 0), (0, 420), (-60, 50), (0.5, 0)), "AIR SUPPORT ARRIVES WITH THE NEXT BASE",
                  32, GOLD, active=False),
            button("Claim_Btn", rt((0.5, 1), (0.5, 1), (-230, -40), (400, 120), (0.5, 1)), "CLAIM", GREEN,
                   [call("RewardButtonTapped")], size=52, oid="claim1"),
            button("ClaimFree_Btn", rt((0.5, 1), (0.5, 1), (0, -40), (460, 120), (0.5, 1)), "CLAIM FREE", GREEN,
                   [call("DisableTutorial", "#rewardPanel:BoosterPanel"), call("RewardButtonTapped")], size=52,
                   oid="claim2", active=False),
            button("NoThanks_Btn", rt((0.5, 1), (0.5, 1), (230, -40), (400, 120), (0.5, 1)), "NO THANKS", GREY,
                   [call("HideBoosterClaimPanel")], size=46, oid="noClaim", active=False),
            # Beside the free claim, which shows alone on the first base's panel.
            label("Hand", rt((0.5, 1), (0.5, 1), (350, -40), (220, 120), (0.5, 1)), "◀ TAP", 56, CREAM,
                  active=False),
        ]),
    ], active=False, oid="rewardPanel")


def offer_popup():
    pictures = [picture(f"Booster{n}", BOOSTERS[n][0], BOOSTERS[n][1], 190, font=40) for n in range(10)]
    return node("OfferPopUp", [fill(), image([0, 0, 0, 0.72], raycast=True),
                               {"type": "Animator", "parameters": []}], [
        node("Card", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (1000, 640)), image([0.14, 0.17, 0.25, 1], "rounded")], [
            label("Title", rt((0, 0), (1, 0), (0, 26), (0, 90), (0.5, 0)), "UPGRADE BEFORE BATTLE", 60, CREAM),
            node("Pictures", [rt((0.5, 0), (0.5, 0), (-160, 140), (240, 240), (0.5, 0))], pictures),
            label("Level", rt((0.5, 0), (0.5, 0), (170, 190), (320, 140), (0.5, 0)), "Lvl 2", 90, GOLD, oid="bigOfferText"),
            button("Purchase_Btn", rt((0.5, 1), (0.5, 1), (-230, -40), (400, 120), (0.5, 1)), "UPGRADE", GREEN,
                   [call("TapPurchase", "#offers:BoosterWarningControl")], size=52),
            button("Decline_Btn", rt((0.5, 1), (0.5, 1), (230, -40), (400, 120), (0.5, 1)), "NO THANKS", GREY,
                   [call("TapNoThanks", "#offers:BoosterWarningControl")], size=46),
        ]),
    ], active=False, oid="offerPopUp")


def start_over():
    return node("StartOverConfirm", [fill(), image([0, 0, 0, 0.72], raycast=True)], [
        node("Card", [rt((0.5, 0.5), (0.5, 0.5), (0, 0), (1000, 460)), image([0.14, 0.17, 0.25, 1], "rounded")], [
            label("Title", rt((0, 0), (1, 0), (0, 30), (0, 90), (0.5, 0)), "START OVER?", 64, CREAM),
            label("Body", rt((0, 0), (1, 0), (0, 140), (-80, 110), (0.5, 0)),
                  "All bases, coins, stars and guns will be deleted.", 40),
            button("Confirm_Btn", rt((0.5, 1), (0.5, 1), (-230, -40), (400, 120), (0.5, 1)), "START OVER", RED,
                   [call("OnStartOverTapped")], size=46),
            button("Cancel_Btn", rt((0.5, 1), (0.5, 1), (230, -40), (400, 120), (0.5, 1)), "CANCEL", GREY,
                   [call("CancelStartOver")], size=46),
        ]),
    ], active=False, oid="startOverConfirm")


def controller():
    return {
        "type": "MapController",
        "markOBJ": "#marker", "markAnim": "#marker:Animator", "markBaseText": "#markBaseText:Text",
        "markerBase": "#markerBase",
        "markProgress": [f"#mark{i + 1}" for i in range(10)],
        "markProgressFill": [f"#fill{i + 1}:Animator" for i in range(10)],
        "markProgressParent": "#markProgress", "powerUPParent": "#powerUps",
        "markBoosterOBJ": [f"#powerUps/Reward{n + 1}" for n in range(10)],
        "markTerritoryPos": [f"#markPos{n + 1}" for n in range(20)],
        "camTerritoryPos": [f"#camPos{n + 1}" for n in range(20)],
        "territory": [f"#base{n + 1}:Territory" for n in range(20)],
        "dirtTerritory": [f"#dirt{n + 1}:Animator" for n in range(20)],
        "dotTerritorys": [f"#outline{n + 1}" for n in range(20)],
        "dotLinesAnim": [f"#route{n + 1}:Animator" for n in range(20)],
        "cameraMap": "#mapCamera", "cameraPos": "#camOverview",
        "playButton": "#playButton:Button", "playButtonAnim": "#playButton:Animator",
        "buildButton": "#buildButton:Button", "buildButtonAnim": "#buildButton:Animator",
        "buildButtonEffect": "#buildGlow", "buildTapButton": "#buildTap:Button",
        "buildHandTut": "#mapCanvas/BuildHand", "buildMaskTut": "#buildMask",
        "playHandTut": "#mapCanvas/PlayHand", "playMaskTut": "#playMask",
        "buildSlider": "#buildSlider:Slider", "buildTitleText": "#buildTitle:Text",
        "buildCoinCountText": "#buildPrice:Text", "starCountText": "#buildStarText:Text",
        "coinBase": "#coinBase", "starBase": "#starBase", "buildStar": "#buildStar",
        "coinFillBG": "#coinFillBG:Animator", "BuildToBaseCoinVFX": "#coinFlyFrom",
        "coinUiVFXPref": "templates/MapCoin", "coinUIParant": "#coinFlyFrom",
        "buildCoinAnim": "#coinBurst", "coins": [f"#burst{c + 1}" for c in range(5)],
        "baseCapturedOBJ": "#captured", "baseCapturedText": "#capturedText:Text",
        "thanksCard": "#thanksCard",
        "boosterClamPanel": "#rewardPanel", "boosterClamButton1": "#claim1", "boosterClamButton2": "#claim2",
        "boosterNoClaimButton": "#noClaim", "boosterClaimAnim": "#rewardPanel:Animator",
        "startOverConfirm": "#startOverConfirm",
        "baseCoins": BASE_COINS, "sliderMinValues": SLIDER_MIN, "sliderMaxValues": SLIDER_MAX,
        "levelConsumeStar": CONSUME,
    }


def offers():
    return {
        "type": "BoosterWarningControl",
        "levelNo": [o[0] for o in OFFERS], "boosterID": [o[1] for o in OFFERS],
        "IsBoosters": [o[2] for o in OFFERS], "powerUpCount": [o[3] for o in OFFERS],
        "warningIcon": "#warningIcon", "warningSmallPopup": "#offerHint", "warningBigPopUp": "#offerPopUp",
        "smallBoosterSprite": [f"#offerHint/Pictures/Booster{n}" for n in range(10)],
        "bigBoosterSprite": [f"#offerPopUp/Card/Pictures/Booster{n}" for n in range(10)],
        "smallBoosterText": "#smallOfferText:Text", "bigBoosterText": "#bigOfferText:Text",
        "popUpAnim": "#offerPopUp:Animator",
    }


def canvases():
    return [
        {"id": "map", "name": "MapController", "components": [controller()]},
        {"id": "offers", "name": "BoosterWarningControl", "components": [offers()]},
        node("MapCanvas", [{"type": "Canvas", "referenceResolution": [1920, 1080], "sortOrder": -1}, fill()],
             masks() + [marker_panel(), build_bar()] + play_area() + banners(), oid="mapCanvas"),
        node("MapModalCanvas", [{"type": "Canvas", "referenceResolution": [1920, 1080], "sortOrder": 5}, fill()],
             [reward_panel(), offer_popup(), start_over()], oid="mapModal"),
    ]


def coin_template():
    return {"root": {"name": "MapCoin", "components": [
        rt((0.5, 0.5), (0.5, 0.5), (0, 0), (40, 40)), image(GOLD, "circle"),
        {"type": "FlyingCoin", "to": [0, -420], "duration": 0.5},
    ]}}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
    with open(os.path.join(root, "scenes", "MenuMap.json"), "w") as f:
        f.write(dumps({"objects": world() + canvases()}))
    with open(os.path.join(root, "templates", "MapCoin.json"), "w") as f:
        f.write(dumps(coin_template()))


if __name__ == "__main__":
    main()

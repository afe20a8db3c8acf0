#!/usr/bin/env python3
"""Writes content/scenes/MenuArmory.json: the menu's armory.

The armory is a small 3D viewer (its camera, light, pedestal, the turning area on layer 10 and a
model of each of the six guns and four boosters, built from primitives) and a canvas under the
menu's bars: the gun and booster tabs and tiles on the left, the shown gun's or booster's name over
the viewer, its stats and action controls on the right, the locks, and the tutorial's hand and mask
around the upgrade control. The tables a designer tunes are at the top.
"""
import json
import os

from ui_doc import dumps, fill, image, label, node, rt

# --- Tables -----------------------------------------------------------------------------------

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def gun_table(n):
    with open(os.path.join(CONTENT, "resources", "JSON", f"Gun_{n}.json")) as f:
        return json.load(f)


GUNS = [gun_table(n)["GunName"].upper() for n in range(6)]

# Booster tiles: title, the level above which the tile unlocks, the tile's colour, two lines
# telling what it does.
BOOSTERS = [
    ("GRENADE", 4, [0.35, 0.55, 0.25, 1], "THROWN ON AN ARC,", "BLASTS ALL NEAR IT"),
    ("SPECIAL AMMO", 8, [0.95, 0.62, 0.15, 1], "HEAVY ROUNDS FOR", "THE WHOLE MAGAZINE"),
    ("ROCKET", 16, [0.65, 0.3, 0.22, 1], "ONE ROCKET BLOWS", "COVER AND SOLDIERS"),
    ("DRONE", 26, [0.3, 0.45, 0.7, 1], "A QUAD DRONE FIRES", "BESIDE YOUR COVER"),
]

PANEL = [0.14, 0.17, 0.25, 0.96]
TILE = [0.22, 0.26, 0.36, 1]
INK = [0.06, 0.08, 0.12, 1]
CREAM = [1, 0.93, 0.55, 1]
MUTED = [0.62, 0.68, 0.8, 1]
ORANGE = [1, 0.56, 0.1, 1]
GREEN = [0.2, 0.62, 0.3, 1]
BLUE = [0.23, 0.42, 0.68, 1]
RED = [0.55, 0.16, 0.16, 0.94]
BAR = [0.95, 0.62, 0.15, 1]

# The frame of the armory between the menu's top bar and tab bar, and its two columns.
FRAME_INSET = (80, 330)
FRAME_SHIFT = -15
LEFT_WIDTH = 600
RIGHT_WIDTH = 520
ROW_STEP = 125  # gun list rows
TILE_SIZE = (277, 115)

# --- Viewer -----------------------------------------------------------------------------------

VIEWER = [300.0, 0.0, 0.0]  # far from the map's bases, so neither camera sees the other's world
MODEL_LAYER = 10


def at(offset):
    return [round(VIEWER[i] + offset[i], 3) for i in range(3)]


def part(name, kind, pos, scale, color, rot=None):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": kind, "color": color}]}
    if rot:
        o["rotation"] = rot
    return o


def bar_x(name, pos, length, thick, color):
    """A round bar along the view's left-right axis."""
    return part(name, "Cylinder", pos, [thick, length / 2, thick], color, [0, 0, 90])


STEEL = [0.22, 0.23, 0.25, 1]
BLACK = [0.1, 0.1, 0.11, 1]


def rifle(body, accent, barrel, stock, mag, extra):
    return [part("Body", "Box", [0, 0, 0], [0.42, 0.12, 0.07], body),
            bar_x("Barrel", [0.42, 0.02, 0], barrel[0], barrel[1], STEEL),
            part("Stock", "Box", [-0.2 - stock / 2, -0.02, 0], [stock, 0.1, 0.06], accent),
            part("Grip", "Box", [-0.1, -0.11, 0], [0.05, 0.12, 0.05], BLACK, [0, 0, -15]),
            part("Magazine", "Box", [0.06, -0.14 - mag[1] / 2 + 0.06, 0], [mag[0], mag[1], 0.05], mag[2],
                 [0, 0, mag[3]])] + extra


def gun_models():
    tan, olive, wood = [0.66, 0.55, 0.38, 1], [0.32, 0.36, 0.22, 1], [0.5, 0.3, 0.14, 1]
    m4 = rifle(BLACK, STEEL, (0.42, 0.035), 0.26, (0.07, 0.2, STEEL, 8), [
        part("Sight", "Box", [0.0, 0.1, 0], [0.2, 0.05, 0.04], STEEL),
        part("Handguard", "Box", [0.27, 0.01, 0], [0.18, 0.1, 0.08], STEEL)])
    badger = rifle(tan, tan, (0.2, 0.045), 0.18, (0.07, 0.18, BLACK, 6), [
        bar_x("Suppressor", [0.42, 0.02, 0], 0.34, 0.09, BLACK),
        part("Scope", "Box", [0.0, 0.11, 0], [0.16, 0.05, 0.05], BLACK)])
    akm = rifle(STEEL, wood, (0.5, 0.03), 0.3, (0.07, 0.24, [0.45, 0.22, 0.1, 1], 22), [
        part("Handguard", "Box", [0.25, 0.0, 0], [0.22, 0.09, 0.075], wood),
        part("FrontSight", "Box", [0.64, 0.06, 0], [0.02, 0.06, 0.02], STEEL)])
    pp = rifle([0.16, 0.18, 0.15, 1], olive, (0.16, 0.03), 0.12, (0.05, 0.34, olive, 0), [
        part("Receiver", "Cylinder", [0.0, 0.0, 0], [0.11, 0.22, 0.11], olive, [0, 0, 90])])
    usas = rifle([0.18, 0.26, 0.2, 1], BLACK, (0.34, 0.07), 0.24, (0.01, 0.01, BLACK, 0), [
        part("Drum", "Cylinder", [0.06, -0.16, 0], [0.2, 0.06, 0.2], BLACK, [90, 0, 0]),
        part("Carry", "Box", [0.0, 0.12, 0], [0.3, 0.04, 0.04], BLACK)])
    mg = rifle(olive, olive, (0.46, 0.04), 0.3, (0.16, 0.12, [0.25, 0.28, 0.18, 1], 0), [
        bar_x("Jacket", [0.36, 0.02, 0], 0.36, 0.09, [0.3, 0.3, 0.3, 1]),
        part("LegL", "Box", [0.5, -0.13, 0.06], [0.02, 0.22, 0.02], STEEL, [0, 0, -20]),
        part("LegR", "Box", [0.5, -0.13, -0.06], [0.02, 0.22, 0.02], STEEL, [0, 0, -20]),
        part("Handle", "Box", [0.12, 0.12, 0], [0.08, 0.05, 0.03], BLACK)])
    return [m4, badger, akm, pp, usas, mg]


def booster_models():
    green, olive, gold, red = [0.25, 0.42, 0.2, 1], [0.3, 0.35, 0.2, 1], [0.9, 0.7, 0.2, 1], [0.75, 0.2, 0.15, 1]
    grenade = [part("Body", "Sphere", [0, -0.04, 0], [0.32, 0.38, 0.32], green),
               part("Top", "Cylinder", [0, 0.18, 0], [0.1, 0.05, 0.1], STEEL),
               part("Lever", "Box", [0.06, 0.1, 0], [0.04, 0.2, 0.04], STEEL, [0, 0, -20]),
               part("Ring", "Cylinder", [-0.08, 0.22, 0], [0.08, 0.01, 0.08], gold, [90, 0, 0])]
    rounds = [part(f"Round{i + 1}", "Cylinder", [-0.12 + 0.12 * i, 0.17, 0], [0.06, 0.08, 0.06], gold)
              for i in range(3)]
    tips = [part(f"Tip{i + 1}", "Cone", [-0.12 + 0.12 * i, 0.29, 0], [0.06, 0.05, 0.06], [0.72, 0.45, 0.2, 1])
            for i in range(3)]
    ammo = [part("Crate", "Box", [0, -0.06, 0], [0.5, 0.22, 0.3], olive),
            part("Band", "Box", [0, -0.06, 0], [0.52, 0.05, 0.31], gold)] + rounds + tips
    rocket = [bar_x("Tube", [0, 0, 0], 0.7, 0.12, olive),
              part("Warhead", "Cone", [0.46, 0, 0], [0.12, 0.11, 0.12], red, [0, 0, -90]),
              part("FinUp", "Box", [-0.32, 0.08, 0], [0.1, 0.08, 0.01], STEEL),
              part("FinDown", "Box", [-0.32, -0.08, 0], [0.1, 0.08, 0.01], STEEL),
              part("Grip", "Box", [0.0, -0.1, 0], [0.04, 0.1, 0.04], BLACK)]
    arms, rotors = [], []
    for i, (dx, dz) in enumerate([(1, 1), (1, -1), (-1, 1), (-1, -1)]):
        arms.append(part(f"Arm{i + 1}", "Box", [0.12 * dx, 0, 0.12 * dz], [0.3, 0.03, 0.04],
                         STEEL, [0, 45 * dx * dz, 0]))
        rotors.append(part(f"Rotor{i + 1}", "Cylinder", [0.23 * dx, 0.04, 0.23 * dz], [0.2, 0.01, 0.2],
                           [0.7, 0.75, 0.8, 1]))
    drone = [part("Hull", "Box", [0, 0, 0], [0.2, 0.08, 0.2], [0.3, 0.45, 0.7, 1]),
             part("Eye", "Sphere", [0, -0.06, 0.08], [0.07, 0.07, 0.07], BLACK)] + arms + rotors
    return [grenade, ammo, rocket, drone]


def model(name, parts, oid, scale):
    return {"id": oid, "name": name, "active": False, "scale": [scale] * 3, "children": parts}


def viewer():
    guns = [model(f"Gun{n}", parts, f"gunModel{n}", 1.1) for n, parts in enumerate(gun_models())]
    boosters = [model(f"Booster{n}", parts, f"boosterModel{n}", 1.15) for n, parts in enumerate(booster_models())]
    return {"id": "armoryViewer", "name": "ArmoryViewer", "active": False, "children": [
        {"id": "armoryCamera", "name": "ArmoryCamera", "position": at([0, 0.55, -5.6]), "rotation": [6, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 30, "depth": 1,
                         "backgroundColor": [0.17, 0.2, 0.27, 1]}]},
        {"name": "ArmoryLight", "rotation": [40, -30, 0],
         "components": [{"type": "Light", "intensity": 1.3, "ambientColor": [0.45, 0.47, 0.52, 1]}]},
        part("Pedestal", "Cylinder", at([0, -0.42, 0]), [0.9, 0.03, 0.9], [0.3, 0.34, 0.42, 1]),
        # Presses on the model land here (layer 10), which starts the turn.
        {"name": "TurnArea", "layer": MODEL_LAYER, "position": at([0, 0, 0]),
         "components": [{"type": "BoxCollider", "size": [1.3, 1.1, 1.3]}]},
        {"id": "gunModels", "name": "Guns", "position": at([0, 0, 0]), "children": guns},
        {"id": "boosterModels", "name": "Boosters", "position": at([0, 0, 0]), "active": False, "children": boosters},
    ]}


# --- Canvas -----------------------------------------------------------------------------------

ARMORY = "#armory:ArmoryController"


def click(method, arg="#self"):
    return [{"target": ARMORY, "method": method, "arg": arg}]


def control(name, rect, caption, color, on_click, size=44, oid=None, active=True, children=()):
    comps = [rect, image(color, "rounded", raycast=True),
             {"type": "Button", "onClick": on_click,
              "pressedColor": [0.62, 0.62, 0.62, 1], "disabledColor": [0.45, 0.45, 0.45, 0.55]}]
    return node(name, comps, [label("Label", fill(), caption, size)] + list(children), oid=oid, active=active)


def outline(name, oid, color=ORANGE, width=8, active=False):
    """A frame of four bars around its parent."""
    bars = [node("Top", [rt((0, 0), (1, 0), (0, 0), (0, width), (0.5, 0)), image(color)]),
            node("Bottom", [rt((0, 1), (1, 1), (0, 0), (0, width), (0.5, 1)), image(color)]),
            node("Left", [rt((0, 0), (0, 1), (0, 0), (width, 0), (0, 0.5)), image(color)]),
            node("Right", [rt((1, 0), (1, 1), (0, 0), (width, 0), (1, 0.5)), image(color)])]
    return node(name, [fill()], bars, oid=oid, active=active)


def lock_overlay(oid):
    return node("Lock", [fill(), image([0.03, 0.04, 0.07, 0.78])], [
        label("Text", fill(), "LOCKED", 30, MUTED)], oid=oid)


def icon(color, long):
    """A small side view of the tile's item in its colour."""
    w = 150 if long else 70
    return node("Icon", [rt((0.5, 0), (0.5, 0), (0, 58), (w, 26), (0.5, 0)), image(color, "rounded")])


def gun_tile(n):
    col, row = n % 2, n // 2
    colours = [[0.35, 0.37, 0.4, 1], [0.66, 0.55, 0.38, 1], [0.5, 0.3, 0.14, 1], [0.4, 0.45, 0.3, 1],
               [0.25, 0.38, 0.3, 1], [0.45, 0.48, 0.32, 1]]
    return node(f"GunTile{n}", [
        rt((0, 0), (0, 0), (15 + col * 293, row * ROW_STEP), TILE_SIZE, (0, 0)), image(TILE, "rounded", raycast=True),
        {"type": "Button", "onClick": click("OnSelectGun", n), "pressedColor": [0.7, 0.7, 0.7, 1]},
        {"type": "GunTile", "gunObject": f"#gunModel{n}", "gunSelection": f"#gunSelect{n}", "gunLock": f"#gunTileLock{n}"},
    ], [
        label("Name", rt((0, 0), (1, 0), (0, 8), (-16, 44), (0.5, 0)), GUNS[n], 28),
        icon(colours[n], True),
        outline("Selection", f"gunSelect{n}"),
        lock_overlay(f"gunTileLock{n}"),
    ], oid=f"gunTile{n}")


def booster_tile(n):
    title, unlocked, colour, _, _ = BOOSTERS[n]
    col, row = n % 2, n // 2
    return node(f"BoosterTile{n}", [
        rt((0, 0), (0, 0), (15 + col * 293, row * 185), (277, 170), (0, 0)), image(TILE, "rounded", raycast=True),
        {"type": "Button", "onClick": click("OnSelectBooster", n), "pressedColor": [0.7, 0.7, 0.7, 1]},
        {"type": "BoosterTile", "boosterObject": f"#boosterModel{n}", "boosterID": n, "boosterTitle": title,
         "boosterSelection": f"#boosterSelect{n}", "boosterLock": f"#boosterTileLock{n}", "unlockedLevel": unlocked},
    ], [
        label("Name", rt((0, 0), (1, 0), (0, 14), (-16, 44), (0.5, 0)), title, 28),
        node("Icon", [rt((0.5, 0), (0.5, 0), (0, 76), (70, 70), (0.5, 0)), image(colour, "circle")]),
        outline("Selection", f"boosterSelect{n}"),
        lock_overlay(f"boosterTileLock{n}"),
    ], oid=f"boosterTile{n}")


def left_column():
    tabs = [
        control("Guns_WT", rt((0, 0), (0, 0), (15, 15), (277, 84), (0, 0)), "GUNS", BLUE, click("OnButtonClick"), 42),
        control("Booster_WT", rt((0, 0), (0, 0), (308, 15), (277, 84), (0, 0)), "BOOSTERS", BLUE,
                click("OnButtonClick"), 42),
        node("GunsSelect", [rt((0, 0), (0, 0), (15, 99), (277, 8), (0, 0)), image(ORANGE)], oid="gunsSelect"),
        node("BoostersSelect", [rt((0, 0), (0, 0), (308, 99), (277, 8), (0, 0)), image(ORANGE)], active=False,
             oid="boostersSelect"),
    ]
    guns = node("GunPanel", [rt((0, 0), (1, 0), (0, 122), (0, 3 * ROW_STEP), (0.5, 0))], [
        node("GunList", [rt((0, 0), (1, 0), (0, 0), (0, 3 * ROW_STEP), (0.5, 0))],
             [gun_tile(n) for n in range(6)], oid="gunList"),
        control("GunsUp_Btn", rt((0, 0), (0, 0), (15, 3 * ROW_STEP + 6), (277, 56), (0, 0)), "▲", TILE,
                [{"target": ARMORY, "method": "ScrollGunList", "arg": -1}], 36),
        control("GunsDown_Btn", rt((0, 0), (0, 0), (308, 3 * ROW_STEP + 6), (277, 56), (0, 0)), "▼", TILE,
                [{"target": ARMORY, "method": "ScrollGunList", "arg": 1}], 36),
    ], oid="gunPanel")
    boosters = node("BoosterPanel", [rt((0, 0), (1, 0), (0, 122), (0, 370), (0.5, 0))],
                    [booster_tile(n) for n in range(4)], active=False, oid="boosterPanel")
    return node("Left", [rt((0, 0), (0, 1), (0, 0), (LEFT_WIDTH, 0), (0, 0.5)), image(PANEL, "rounded")],
                tabs + [guns, boosters])


def right(rect_x, y, size, pivot=(1, 0)):
    """A rectangle in the right column, `rect_x` units in from the frame's right edge."""
    return rt((1, 0), (1, 0), (-rect_x, y), size, pivot)


def stat_row(name, caption, y, value_id, total_id, slider_id, filler_id, total=True):
    width = RIGHT_WIDTH - 50
    children = [
        label("Caption", rt((0, 0), (0, 0), (0, 0), (260, 50), (0, 0)), caption, 34, MUTED, "MiddleLeft"),
        label("Value", rt((1, 0), (1, 0), (-130 if total else 0, 0), (150, 52), (1, 0)), "0", 40, align="MiddleRight",
              oid=value_id),
    ]
    if total:
        children.append(label("Total", rt((1, 0), (1, 0), (0, 0), (120, 52), (1, 0)), "< 100", 30, MUTED,
                              "MiddleRight", oid=total_id))
    children.append(node("Bar", [rt((0, 0), (1, 0), (0, 58), (0, 24), (0.5, 0)), image(INK, "rounded"),
                                 {"type": "Slider", "enabled": False, "interactable": False, "minValue": 0,
                                  "maxValue": 4, "value": 1, "fillImage": f"#{slider_id}Fill:Image"}], [
        node("Fill", [fill(), image(BAR, "rounded", fillMethod="Horizontal")], oid=f"{slider_id}Fill"),
        # The next level's share, over the bar.
        node("Next", [fill(), image([1, 1, 1, 0.22], "rounded", fillMethod="Horizontal", fillAmount=0.5)],
             oid=filler_id),
    ], oid=slider_id))
    return node(name, [right(25, y, (width, 86), (1, 0))], children)


def gun_stats():
    rows = [
        stat_row("Level", "LEVEL", 24, "levelUpText", None, "levelUpSlider", "levelUpFiller", total=False),
        stat_row("Damage", "DAMAGE", 124, "damageText", "damageTotalText", "damageSlider", "damageFiller"),
        stat_row("FireRate", "FIRE RATE", 224, "fireRateText", "fireRateTotalText", "fireRateSlider", "fireRateFiller"),
        stat_row("Magazine", "MAGAZINE", 324, "magazineText", "magazineTotalText", "magazineSlider", "magazineFiller"),
    ]
    buttons = [
        control("Upgrade_btn", rt((1, 1), (1, 1), (-265, -20), (230, 100), (1, 1)), "UPGRADE", GREEN,
                click("OnButtonClick"), 36, oid="upgradeBtn", children=[
                    node("Hint", [rt((1, 0), (1, 0), (10, -10), (44, 44), (1, 0)), image(ORANGE, "circle")],
                         [label("Mark", fill(), "▲", 26)], oid="upgradeIcon")]),
        control("Gun_Equip", rt((1, 1), (1, 1), (-25, -20), (230, 100), (1, 1)), "EQUIP", BLUE,
                click("OnButtonClick"), 40, oid="equipBtn"),
        control("Gun_Claim", rt((1, 1), (1, 1), (-25, -20), (470, 100), (1, 1)), "CLAIM", ORANGE,
                click("OnButtonClick"), 44, oid="gunClaimBtn", active=False),
    ]
    lock = node("GunLock", [rt((0.5, 1), (0.5, 1), (0, -20), (390, 110), (0.5, 1)), image(RED, "rounded")], [
        label("Title", rt((0, 0), (1, 0), (0, 8), (0, 40), (0.5, 0)), "LOCKED", 30, MUTED),
        label("Text", rt((0, 0), (1, 0), (0, 50), (0, 50), (0.5, 0)), "UNLOCK AT LEVEL 0", 28, CREAM, oid="gunUlockText"),
    ], active=False, oid="gunLock")
    return node("GunStats", [fill()], [
        label("GunName", rt((0.5, 0), (0.5, 0), (0, 10), (420, 74), (0.5, 0)), "M4", 46, CREAM, oid="gunNameText"),
        label("DragHint", rt((0.5, 0), (0.5, 0), (0, 88), (420, 38), (0.5, 0)), "DRAG TO TURN", 26, MUTED),
    ] + rows + buttons + [lock], oid="gunStats")


def booster_stats():
    infos = [node(f"Info{n}", [right(25, 130, (RIGHT_WIDTH - 50, 120), (1, 0))], [
        label("Line1", rt((0, 0), (1, 0), (0, 0), (0, 50), (0.5, 0)), BOOSTERS[n][3], 32, align="MiddleLeft"),
        label("Line2", rt((0, 0), (1, 0), (0, 54), (0, 50), (0.5, 0)), BOOSTERS[n][4], 32, align="MiddleLeft"),
    ], active=n == 0, oid=f"boosterInfo{n}") for n in range(4)]
    owned = node("Owned", [right(25, 24, (RIGHT_WIDTH - 50, 80), (1, 0)), image(INK, "rounded")], [
        label("Caption", rt((0, 0), (0, 1), (24, 0), (260, 0), (0, 0.5)), "OWNED", 36, MUTED, "MiddleLeft"),
        label("Count", rt((1, 0), (1, 1), (-24, 0), (160, 0), (1, 0.5)), "0", 48, CREAM, "MiddleRight",
              oid="boosterCountText"),
    ])
    buttons = [
        control("Purchase_Btn", rt((1, 1), (1, 1), (-25, -20), (470, 100), (1, 1)), "GET +2", GREEN,
                click("OnButtonClick"), 44, oid="purchaseBtn"),
        control("Booster_Claim", rt((1, 1), (1, 1), (-25, -20), (470, 100), (1, 1)), "CLAIM", ORANGE,
                click("OnButtonClick"), 44, oid="boosterClaimBtn", active=False),
    ]
    lock = node("BoosterLock", [rt((0.5, 1), (0.5, 1), (0, -20), (390, 110), (0.5, 1)), image(RED, "rounded")], [
        label("Title", rt((0, 0), (1, 0), (0, 8), (0, 40), (0.5, 0)), "LOCKED", 30, MUTED),
        label("Text", rt((0, 0), (1, 0), (0, 50), (0, 50), (0.5, 0)), "UNLOCK AT LEVEL 4", 28, CREAM,
              oid="boosterUlockText"),
    ], active=False, oid="boosterLock")
    return node("BoosterStats", [fill()], [
        label("BoosterName", rt((0.5, 0), (0.5, 0), (0, 10), (420, 74), (0.5, 0)), "GRENADE", 46, CREAM,
              oid="boosterNameText"),
        label("DragHint", rt((0.5, 0), (0.5, 0), (0, 88), (420, 38), (0.5, 0)), "DRAG TO TURN", 26, MUTED),
        owned] + infos + buttons + [lock], active=False, oid="boosterStats")


# Where the upgrade control lies on the canvas: the frame's bottom-right inset plus its place in
# the right column (265 to 495 units in from the frame's right, 20 to 120 up from its bottom).
UPGRADE_LEFT = FRAME_INSET[0] // 2 + 495
UPGRADE_RIGHT = FRAME_INSET[0] // 2 + 265
UPGRADE_TOP = (FRAME_INSET[1] // 2 - FRAME_SHIFT) + 120
UPGRADE_BOTTOM = (FRAME_INSET[1] // 2 - FRAME_SHIFT) + 20


def purchase_tutorial():
    """The dimming around the upgrade control (four panels that catch presses) and its hand."""
    dim = [0, 0, 0, 0.6]
    h = UPGRADE_TOP - UPGRADE_BOTTOM
    mask = node("PurchaseMaskTut", [fill()], [
        node("Above", [rt((0, 0), (1, 1), (0, 0), (0, -UPGRADE_TOP), (0.5, 0)), image(dim, raycast=True)]),
        node("Below", [rt((0, 1), (1, 1), (0, 0), (0, UPGRADE_BOTTOM), (0.5, 1)), image(dim, raycast=True)]),
        node("Left", [rt((0, 1), (1, 1), (0, -UPGRADE_BOTTOM), (-UPGRADE_LEFT, h), (0, 1)), image(dim, raycast=True)]),
        node("Right", [rt((1, 1), (1, 1), (0, -UPGRADE_BOTTOM), (UPGRADE_RIGHT, h), (1, 1)), image(dim, raycast=True)]),
    ], active=False, oid="purchaseMaskTut")
    hand = node("PurchaseTut", [rt((1, 1), (1, 1), (-(UPGRADE_LEFT + UPGRADE_RIGHT) / 2, -UPGRADE_TOP - 6), (240, 190),
                                   (0.5, 1))], [
        label("Tap", rt((0, 0), (1, 0.4)), "FREE!", 44, [1, 0.86, 0.2, 1]),
        label("Hand", rt((0, 0.4), (1, 1)), "▼", 96, [1, 0.86, 0.2, 1]),
    ], active=False, oid="purchaseTut")
    return [mask, hand]


def controller():
    refs = {
        "gunPanel": "#gunPanel", "gunPanelSelect": "#gunsSelect", "gunStatPanel": "#gunStats",
        "gunObjectParent": "#gunModels",
        "boosterPanel": "#boosterPanel", "boosterPanelSelect": "#boostersSelect", "boosterStatPanel": "#boosterStats",
        "boosterObjectParent": "#boosterModels",
        "gunUpgradeButton": "#upgradeBtn:Button", "gunClaimButton": "#gunClaimBtn:Button",
        "gunEquipButton": "#equipBtn:Button", "gunLock": "#gunLock",
        "boosterPurchaseButton": "#purchaseBtn:Button", "boosterClaimButton": "#boosterClaimBtn:Button",
        "boosterLock": "#boosterLock", "gunUpgradeIcon": "#upgradeIcon",
        "gunRectTransform": "#gunList:RectTransform",
        "gunTiles": [f"#gunTile{n}:GunTile" for n in range(6)],
        "boosterTiles": [f"#boosterTile{n}:BoosterTile" for n in range(4)],
        "boosterStats": [f"#boosterInfo{n}" for n in range(4)],
        "purchaseTut": "#purchaseTut", "purchaseMaskTut": "#purchaseMaskTut",
        "mapTut": "#menu/MapTut", "mapMaskTut": "#menu/MapMaskTut",
        "mapButton": "#menu/TabBar/Map_Btn:Button", "armoryButton": "#menu/TabBar/Armory_Btn:Button",
        "upgradeAnim": "#armoryFlash:Animator", "viewerCamera": "#armoryCamera:Camera",
    }
    for name in ["gunNameText", "damageText", "damageTotalText", "fireRateText", "fireRateTotalText", "magazineText",
                 "magazineTotalText", "levelUpText", "boosterNameText", "boosterCountText", "gunUlockText",
                 "boosterUlockText"]:
        refs[name] = f"#{name}:Text"
    for stat in ["damage", "fireRate", "magazine", "levelUp"]:
        refs[f"{stat}Slider"] = f"#{stat}Slider:Slider"
        refs[f"{stat}Filler"] = f"#{stat}Filler:Image"
    return dict({"type": "ArmoryController"}, **refs)


def canvas():
    frame = node("Frame", [rt((0, 0), (1, 1), (0, FRAME_SHIFT), (-FRAME_INSET[0], -FRAME_INSET[1]))], [
        left_column(),
        node("Right", [rt((1, 0), (1, 1), (0, 0), (RIGHT_WIDTH, 0), (1, 0.5)), image(PANEL, "rounded")]),
        # Lights up over the viewer when something is granted.
        node("Flash", [rt((0.5, 0), (0.5, 0), (0, 130), (380, 420), (0.5, 0)), image([1, 0.85, 0.3, 0], "rounded"),
                       {"type": "Animator", "parameters": [{"name": "Select", "type": "trigger"},
                                                           {"name": "Upgrade", "type": "trigger"}]},
                       {"type": "TriggerFlash", "trigger": "Upgrade", "color": [1, 0.85, 0.3, 0.45], "seconds": 0.5}],
             oid="armoryFlash"),
        gun_stats(),
        booster_stats(),
    ])
    return node("ArmoryCanvas", [{"type": "Canvas", "referenceResolution": [1920, 1080], "sortOrder": -1}, fill(),
                                 controller()],
                [frame] + purchase_tutorial(), active=False, oid="armory")


def main():
    with open(os.path.join(CONTENT, "scenes", "MenuArmory.json"), "w") as f:
        f.write(dumps({"objects": [viewer(), canvas()]}))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes content/scenes/BattleHud.json: the battle screen of every level scene (the controls, the
counters, the power-up panel) and its results panel (win and defeat screens).

Every level scene includes it after the level base; its overrides hand the base's GameManager the
HUD objects it drives (kill and ammo counters, health bar, reload sign, fire-control pulse).

Layout: one canvas authored for 1920x1080 and scaled between the width and height ratios, so the
canvas is at least about 1660 units wide (4:3) and 935 high (21:9). Every group hangs from a corner
or an edge of the screen, so it stays on screen at its anchor from 4:3 to 21:9. Coordinates are
screen-like: (0, 0) is the top-left corner, y grows downward.

The fire control is the first child: it covers the battlefield and every other control is drawn,
and hit, above it. Pressing anywhere else on the battlefield steps out into the fire view.
"""
import json
import pathlib

import ui_doc
from ui_doc import text

OUT = pathlib.Path(__file__).resolve().parent.parent / "content" / "scenes" / "BattleHud.json"

WHITE = [1, 1, 1, 1]
GOLD = [1.0, 0.8, 0.2, 1]
PANEL = [0.07, 0.09, 0.13, 0.82]
PANEL_LIGHT = [0.16, 0.19, 0.26, 0.95]
PANEL_CARD = [0.09, 0.11, 0.16, 0.95]
ORANGE = [0.93, 0.52, 0.13, 1]
GREEN = [0.22, 0.66, 0.3, 1]
BLUE = [0.2, 0.47, 0.82, 1]
RED = [0.78, 0.18, 0.16, 1]
GREY = [0.36, 0.39, 0.45, 1]
DIM = [0.0, 0.0, 0.0, 0.0]
SHADE = [0.02, 0.03, 0.05, 0.72]

PANEL_REF = "#hud:GamePlayPanel"
PAUSE_REF = "#hud:PauseMenu"
RESULTS_REF = "#results:GameOver"


def rt(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    """A RectTransform: a fixed-size box whose pivot sits `pos` from the anchor point, or a stretched
    one (anchor_max given; size is then added to the span between the anchors)."""
    amin = list(anchor)
    amax = list(anchor_max) if anchor_max is not None else list(anchor)
    return {"type": "RectTransform", "anchorMin": amin, "anchorMax": amax,
            "pivot": list(pivot) if pivot is not None else list(anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=0):
    return rt((0, 0), (0, 0), (-2 * inset, -2 * inset), pivot=(0.5, 0.5), anchor_max=(1, 1))


def image(color, sprite=None, hits=False):
    return ui_doc.image(color, sprite, raycast=hits)


def obj(name, rect, comps=(), children=(), active=True, oid=None):
    o = {"name": name, "components": [rect] + list(comps)}
    if oid:
        o["id"] = oid
    if not active:
        o["active"] = False
    if children:
        o["children"] = list(children)
    return o


def label(name, rect, value, size, color=WHITE, align="MiddleCenter", active=True, oid=None):
    return obj(name, rect, [text(value, size, color, align)], active=active, oid=oid)


def call(target, method, arg=None, has_arg=False):
    b = {"target": target, "method": method}
    if arg is not None or has_arg:
        b["arg"] = arg
    return b


def button(name, rect, caption, on_click, color=ORANGE, size=40, icon=None, active=True, oid=None,
           extra=(), children=()):
    """A raised push button with its caption (and a glyph above it when `icon` is given)."""
    if icon:
        kids = [label("Icon", rt((0, 0), (0, 4), (0, 0), pivot=(0.5, 0), anchor_max=(1, 0.6)), icon,
                      int(size * 1.6)),
                label("Label", rt((0, 0.6), (0, -4), (-8, 0), pivot=(0.5, 0.5), anchor_max=(1, 1)), caption, size)]
    else:
        kids = [label("Label", stretch(6), caption, size)]
    comps = [image(color, "rounded", hits=True),
             {"type": "Button", "onClick": on_click if isinstance(on_click, list) else [on_click]}]
    comps += list(extra)
    return obj(name, rect, comps, kids + list(children), active=active, oid=oid)


def badge(name, value, oid=None, color=RED):
    """A round counter in a control's top-right corner."""
    return obj(name, rt((1, 0), (14, -14), (64, 64), pivot=(1, 0)),
               [image(color, "circle")], [label("Value", stretch(), value, 32, oid=oid)],
               oid=None)


def panel(name, rect, color=PANEL, children=(), active=True, oid=None, hits=True, extra=()):
    return obj(name, rect, [image(color, "rounded", hits=hits)] + list(extra), children, active=active, oid=oid)


def hide_after(seconds):
    return {"type": "HideObject", "timer": seconds}


# ---------------------------------------------------------------------------------------------
# Battle screen


def fire_control():
    # Covers the battlefield; a press anywhere on it steps out into the fire view.
    return obj("Fire_Btn", stretch(), [
        image(DIM, hits=True),
        {"type": "EventTrigger", "pointerDown": [call(PANEL_REF, "TapFireButton", False)]},
        {"type": "Animator", "enabled": False},
    ], active=False, oid="fireBtn")


def crosshair():
    arm = 6
    length = 34
    gap = 14
    # The cross turns red while the gun fires at an enemy under it.
    tint = {"type": "BoolTint", "animator": "#crosshair:Animator", "parameter": "IsAim",
            "onColor": [1, 0.15, 0.1, 1], "offColor": WHITE}
    bars = [
        obj("Up", rt((0.5, 0.5), (0, -gap - length / 2), (arm, length)), [image(WHITE), tint]),
        obj("Down", rt((0.5, 0.5), (0, gap + length / 2), (arm, length)), [image(WHITE), tint]),
        obj("Left", rt((0.5, 0.5), (-gap - length / 2, 0), (length, arm)), [image(WHITE), tint]),
        obj("Right", rt((0.5, 0.5), (gap + length / 2, 0), (length, arm)), [image(WHITE), tint]),
        obj("Dot", rt((0.5, 0.5), (0, 0), (8, 8)), [image(RED, "circle")]),
    ]
    return obj("Crosshair", rt((0.5, 0.5), (0, 0), (120, 120)), [
        {"type": "Animator", "parameters": [{"name": "IsAim", "type": "bool", "value": False}]},
    ], bars, active=False, oid="crosshair")


def top_left():
    # The top panels take presses: a press on the HUD does not step out (a drag from there turns the
    # view in cover).
    return panel("TopLeft", rt((0, 0), (24, 20), (420, 150)), children=[
        label("LevelText", rt((0, 0), (24, 10), (372, 60)), "LVL 1", 44, GOLD, "MiddleLeft", oid="levelText"),
        label("KillIcon", rt((0, 0), (24, 76), (56, 60)), "\u2620", 44, WHITE, "MiddleLeft"),
        label("KillCount", rt((0, 0), (84, 76), (170, 60)), "0/0", 44, WHITE, "MiddleLeft", oid="killCount"),
        label("KillsCaption", rt((0, 0), (250, 76), (150, 60)), "KILLS", 30, [0.8, 0.8, 0.8, 1], "MiddleLeft"),
    ])


def health_bar():
    fill = obj("Fill", rt((0, 0), (4, 4), (-8, -8), pivot=(0.5, 0.5), anchor_max=(1, 1)),
               [image(GREEN, "rounded")], oid="healthFill")
    bar = obj("Health", rt((0, 0.5), (92, 0), (300, 34), pivot=(0, 0.5)), [
        image([0.1, 0.1, 0.1, 0.9], "rounded"),
        {"type": "Slider", "interactable": False, "value": 1, "fillImage": "#healthFill:Image"},
    ], [fill], oid="healthBar")
    return panel("HealthPanel", rt((0, 0), (24, 182), (420, 64)), children=[
        label("HealthIcon", rt((0, 0.5), (18, 0), (64, 56), pivot=(0, 0.5)), "\u2764", 40, RED),
        bar,
    ])


def top_centre():
    segments = []
    for i in range(3):
        x = -100 + i * 100
        segments.append(obj(f"Slot{i + 1}", rt((0.5, 0), (x, 98), (84, 22), pivot=(0.5, 0)),
                            [image([1, 1, 1, 0.25], "rounded")]))
    for i in range(3):
        x = -100 + i * 100
        segments.append(obj(f"Wave{i + 1}", rt((0.5, 0), (x, 98), (84, 22), pivot=(0.5, 0)),
                            [image(GOLD, "rounded"), {"type": "Animator"}], active=False))
    fills = [obj(f"Fill{i + 1}", rt((0.5, 0), (-50 + i * 100, 104), (16, 10), pivot=(0.5, 0)),
                 [image([1, 1, 1, 0.6]), {"type": "Animator", "enabled": False}]) for i in range(2)]
    return panel("TopCentre", rt((0.5, 0), (0, 20), (560, 136)), children=[
        label("TimeText", rt((0.5, 0), (0, 6), (380, 84), pivot=(0.5, 0)), "02:00", 60, oid="timeText"),
        label("WaveCaption", rt((0.5, 0), (-210, 92), (100, 34), pivot=(0.5, 0)), "WAVE", 26,
              [0.8, 0.8, 0.8, 1]),
    ] + segments + fills)


def top_right():
    coin_counter = obj("CoinCounter", rt((0, 0), (16, 16), (250, 80)),
                       [image([1, 0.8, 0.2, 0], "rounded"), {"type": "Animator"},
                        {"type": "TriggerFlash", "trigger": "Anim", "color": [1, 0.8, 0.2, 0.45], "seconds": 0.15}], [
                           obj("CoinIcon", rt((0, 0.5), (0, 0), (60, 60), pivot=(0, 0.5)), [image(GOLD, "circle")]),
                           label("CoinText", rt((0, 0.5), (72, 0), (178, 70), pivot=(0, 0.5)), "0", 48, GOLD,
                                 "MiddleLeft", oid="coinText"),
                       ], oid="coinCounter")
    sound_on = button("SoundOn_Btn", rt((1, 0), (-16, 16), (170, 80)), "\u266a ON",
                      call(PANEL_REF, "MuteAudio", False), GREEN, 36, active=False, oid="soundOn")
    sound_off = button("SoundOff_Btn", rt((1, 0), (-16, 16), (170, 80)), "\u266a OFF",
                       call(PANEL_REF, "MuteAudio", True), GREY, 36, active=False, oid="soundOff")
    return panel("TopRight", rt((1, 0), (-24, 20), (470, 112)),
                 children=[coin_counter, sound_on, sound_off])


def battle_buttons():
    """The special-weapon and reload controls, bottom right, above the fire control."""
    ammo = obj("Ammo", rt((0.5, 0), (0, -14), (220, 90), pivot=(0.5, 1)),
               [image([0.05, 0.05, 0.05, 0.75], "rounded"), {"type": "Animator"}], [
                   label("Value", rt((0, 0), (0, 2), (0, -36), pivot=(0.5, 0), anchor_max=(1, 1)), "0", 38, WHITE,
                         oid="ammoCount"),
                   label("Caption", rt((0, 1), (0, -4), (0, 34), pivot=(0.5, 1), anchor_max=(1, 1)), "AMMO", 24,
                         [0.8, 0.8, 0.8, 1]),
               ], oid="ammoBox")
    reload_btn = button("Reload_Btn", rt((1, 1), (-40, -40), (220, 150)), "RELOAD",
                        call(PANEL_REF, "TapReload"), BLUE, 34, icon="\u21bb", children=[ammo], oid="reloadBtn")
    grenade = button("Grenade_Btn", rt((1, 1), (-280, -40), (190, 150)), "GRENADE",
                     call("#gm:GameManager", "ButtonClick", "#self"), ORANGE, 30, icon="\u2739",
                     extra=[{"type": "Animator"}],
                     children=[badge("Count", "0", oid="granadeCount")], active=False, oid="granadeBtn")
    rpg = button("RPG_Btn", rt((1, 1), (-280, -230), (190, 130)), "ROCKET",
                 call(PANEL_REF, "TapRPGButton"), RED, 30, icon="\u27b6",
                 extra=[{"type": "Animator"}],
                 children=[badge("Count", "0", oid="rpgCount")], active=False, oid="rpgBtn")
    strike = button("AirStrike_Btn", rt((1, 1), (-490, -40), (190, 150)), "AIR STRIKE",
                    call(PANEL_REF, "TapAirCraftButton"), [0.45, 0.3, 0.7, 1], 26, icon="\u2708",
                    children=[badge("Count", "0", oid="airStrikeCount")], oid="airStrikeBtn")
    return [reload_btn, grenade, rpg, strike]


def banners():
    return [
        obj("HeadShot", rt((0.5, 0), (0, 210), (700, 100), pivot=(0.5, 0)),
            [text("HEADSHOT!", 72, [1, 0.3, 0.2, 1]), hide_after(1.2)], active=False),
        obj("MultiKill", rt((0.5, 0), (0, 310), (700, 90), pivot=(0.5, 0)),
            [text("MULTI KILL!", 64, GOLD), hide_after(1.2)], active=False),
        obj("Reloading", rt((0.5, 0.5), (0, 110), (420, 70)),
            [image([0, 0, 0, 0.55], "rounded"), text("RELOADING\u2026", 40, WHITE)], active=False,
            oid="reloading"),
        obj("FireTutorial", rt((0.5, 0.5), (0, 190), (1300, 80)),
            [image([0, 0, 0, 0.55], "rounded"),
             text("HOLD ON THE BATTLEFIELD TO STEP OUT \u2022 DRAG TO AIM", 34, WHITE)], active=False),
        obj("GranadeTutorial", rt((1, 1), (-280, -400), (420, 110), pivot=(1, 1)),
            [image([0, 0, 0, 0.55], "rounded"), text("TAP GRENADE, AIM THE ARC, LET GO TO THROW", 28, WHITE)],
            active=False),
        obj("Hit", stretch(), [image([0.85, 0.05, 0.05, 0.0]), {"type": "Animator"},
                               {"type": "TriggerFlash", "trigger": "Hit", "color": [0.85, 0.05, 0.05, 0.4],
                                "seconds": 0.35}], oid="hit"),
        obj("OffScreen", stretch(), [{"type": "IndicatorLayer"}], active=False),
    ]


def effects():
    def fx(name, caption, color):
        return obj(name, rt((0.5, 0.5), (0, -150), (600, 110)),
                   [image(color, "rounded"), text(caption, 48, WHITE)], active=False)
    coins = obj("Coins", stretch(), [], [
        obj(f"Coin{i}", rt((0.5, 0.5), (0, 0), (44, 44)), [image(GOLD, "circle")], active=False) for i in range(6)
    ], oid="coins")
    return [fx("GranadeFx", "+ GRENADES READY", ORANGE), fx("AmmoFx", "+ SPECIAL AMMO", BLUE),
            fx("RPGFx", "+ ROCKETS READY", RED), fx("DroneFx", "+ DRONE LAUNCHED", GREEN), coins]


def pause_control():
    # Under the coin and sound panel, clear of the HUD's other controls at every aspect ratio.
    return button("Pause_Btn", rt((1, 0), (-24, 148), (130, 110)), "PAUSE", call(PAUSE_REF, "Pause"), GREY, 24,
                  icon="\u275a\u275a")


def pause_panel():
    """The pause menu: a shade over the whole battle that takes every press, and its card."""
    entries = [  # (object, caption, method, colour)
        ("Resume_Btn", "\u25b6 RESUME", "Resume", GREEN),
        ("Settings_Btn", "\u2699 SETTINGS", "OpenSettings", BLUE),
        ("Restart_Btn", "\u21bb RESTART", "RestartLevel", ORANGE),
        ("Menu_Btn", "\u2302 MENU", "LeaveToMenu", GREY),
        ("Quit_Btn", "\u2716 QUIT", "QuitGame", RED),
    ]
    buttons = [button(name, rt((0.5, 0), (0, 140 + i * 122), (520, 104), pivot=(0.5, 0)), caption,
                      call(PAUSE_REF, method), color, 42) for i, (name, caption, method, color) in enumerate(entries)]
    card = panel("Card", rt((0.5, 0.5), (0, 0), (680, 800)), PANEL_CARD, children=[
        label("Title", rt((0.5, 0), (0, 30), (600, 90), pivot=(0.5, 0)), "PAUSED", 72, GOLD),
    ] + buttons)
    return obj("PauseMenu", stretch(), [image(SHADE, hits=True)], [card], active=False, oid="pausePanel")


# ---------------------------------------------------------------------------------------------
# Power-up panel

CHOICES = [  # (object, id, title, glyph, colour, purchase method)
    ("SelGranade", 0, "GRENADE", "\u2739", ORANGE, "PurchaseGranade"),
    ("SelRPG", 1, "ROCKET", "\u27b6", RED, "PurchaseRPG"),
    ("SelDrone", 2, "DRONE", "\u2708", GREEN, "PurchaseDrone"),
    ("SelAmmo", 3, "SPECIAL AMMO", "\u26a1", BLUE, "PurchaseAmmo"),
]


def choice(index, name, pid, title, glyph, color, purchase):
    """One power-up of the panel: the tile that takes or leaves it and, under it, its purchase. Both
    show only for a power-up the player owns."""
    x = -540 + index * 360
    oid = "sel" + name[3:]
    mark = obj("Mark", stretch(-8), [image(GOLD, "rounded")], [
        obj("Inner", stretch(8), [image(PANEL_LIGHT, "rounded")]),
        label("Taken", rt((0.5, 0), (0, 14), (300, 40), pivot=(0.5, 0)), "\u2714 TAKEN", 30, GOLD),
    ], active=False)
    pick = obj("Pick", rt((0.5, 0), (0, 0), (320, 330), pivot=(0.5, 0)), [
        image(PANEL_LIGHT, "rounded", hits=True),
        {"type": "Button", "onClick": [call(f"#{oid}:PowerUpSelection", "OnSelectPowerUP"),
                                       call(PANEL_REF, "PowerUpSeletion", pid)]},
    ], [
        mark,
        label("Icon", rt((0.5, 0), (0, 56), (200, 120), pivot=(0.5, 0)), glyph, 100, color),
        label("Title", rt((0.5, 0), (0, 180), (300, 50), pivot=(0.5, 0)), title, 28, WHITE),
        obj("Stock", rt((0.5, 0), (0, 236), (260, 50), pivot=(0.5, 0)), [], [
            label("Caption", rt((0, 0.5), (0, 0), (180, 50), pivot=(0, 0.5)), "IN STOCK", 26,
                  [0.8, 0.8, 0.8, 1], "MiddleRight"),
            label("Value", rt((1, 0.5), (0, 0), (70, 50), pivot=(1, 0.5)), "0", 36, GOLD, "MiddleLeft"),
        ]),
    ])
    buy = button("Buy_Btn", rt((0.5, 1), (0, 0), (320, 86), pivot=(0.5, 1)), "BUY +2  \u25cf 20",
                 call(PANEL_REF, purchase), GREEN, 34)
    return obj(name, rt((0.5, 0.5), (x, 20), (320, 430)), [
        {"type": "PowerUpSelection", "powerUpID": pid, "select": f"#{oid}/Pick/Mark",
         "powerUpCount": f"#{oid}/Pick/Stock/Value:Text", "outOfCoin": "#outOfCoin"},
    ], [pick, buy], active=False, oid=oid)


def power_up_panel():
    tiles = [choice(i, *c) for i, c in enumerate(CHOICES)]
    return panel("PowerUpPanel", rt((0.5, 0.5), (0, 0), (1480, 880)), PANEL, active=False, children=[
        label("Title", rt((0.5, 0), (0, 30), (1300, 80), pivot=(0.5, 0)), "CHOOSE YOUR POWER-UPS", 60, GOLD),
        label("Hint", rt((0.5, 0), (0, 110), (1300, 50), pivot=(0.5, 0)),
              "Up to two go into the battle. Tap one to take it or leave it.", 30, [0.85, 0.85, 0.85, 1]),
    ] + tiles + [
        obj("PowerUpTap", rt((0.5, 1), (0, -142), (900, 46), pivot=(0.5, 1)),
            [text("TAP A POWER-UP, THEN START", 32, GOLD)], active=False),
        button("Continue_Btn", rt((0.5, 1), (0, -24), (420, 110), pivot=(0.5, 1)), "START \u25b6",
               call(PANEL_REF, "OnStartGame"), ORANGE, 48),
        obj("OutOfCoin", rt((0.5, 0.5), (0, 0), (760, 150)),
            [image(RED, "rounded", hits=True), text("NOT ENOUGH COINS", 54, WHITE), hide_after(1.5)],
            active=False, oid="outOfCoin"),
    ], oid="powerUpPanel")


# ---------------------------------------------------------------------------------------------
# Results panel


def stars():
    out = []
    for i in range(3):
        x = -200 + i * 200
        y = 20 if i != 1 else 0
        out.append(label(f"Slot{i}", rt((0.5, 0), (x, y), (180, 180), pivot=(0.5, 0)), "\u2605", 130,
                         [0.25, 0.25, 0.3, 1]))
    for i in range(3):
        x = -200 + i * 200
        y = 20 if i != 1 else 0
        out.append(label(f"Star{i}", rt((0.5, 0), (x, y), (180, 180), pivot=(0.5, 0)), "\u2605", 130, GOLD,
                         active=False))
    return out


def territory():
    slots = []
    for i in range(10):
        x = -405 + i * 90
        slots.append(obj(f"Base{i}", rt((0.5, 0), (x, 70), (70, 30), pivot=(0.5, 0)),
                         [image([1, 1, 1, 0.25], "rounded")], active=False))
    fills = []
    for i in range(10):
        x = -405 + i * 90
        fills.append(obj(f"Fill{i}", rt((0.5, 0), (x, 70), (70, 30), pivot=(0.5, 0)),
                         [image(GOLD, "rounded"), {"type": "Animator", "enabled": False}], active=False))
    rewards = [label(f"Reward{i}", rt((1, 0), (-20, 10), (200, 50), pivot=(1, 0)), "\u2605 REWARD", 28, GOLD,
                     active=False) for i in range(10)]
    return panel("MapProgression", rt((0.5, 0), (0, 560), (980, 130), pivot=(0.5, 0)), PANEL_LIGHT,
                 active=False, hits=False, oid="mapProgression", children=[
                     obj("BasePicture", rt((0, 0), (20, 14), (44, 44)), [image(GREEN, "rounded")], oid="basePic"),
                     label("TerritoryTitle", rt((0, 0), (80, 10), (400, 50)), "BASE 01", 36, WHITE, "MiddleLeft",
                           oid="territoryTitle"),
                 ] + slots + fills + rewards)


def win_panel():
    stats = obj("Stats", rt((0.5, 0), (0, 300), (980, 250), pivot=(0.5, 0)), [], [
        label("Kills", rt((0, 0), (20, 0), (460, 56)), "KILLS : 0", 40, WHITE, "MiddleLeft", oid="kills"),
        label("HeadShots", rt((0, 0), (20, 60), (460, 56)), "HEADSHOTS : 0", 40, WHITE, "MiddleLeft",
              oid="headShots"),
        label("CoinCaption", rt((0, 0), (500, 0), (300, 56)), "COINS EARNED", 30, [0.8, 0.8, 0.8, 1],
              "MiddleLeft"),
        label("Coin", rt((0, 0), (810, 0), (150, 56)), "0", 44, GOLD, "MiddleLeft", oid="levelCoins"),
        label("TotalCaption", rt((0, 0), (500, 60), (300, 56)), "COIN BALANCE", 30, [0.8, 0.8, 0.8, 1],
              "MiddleLeft"),
        label("TotalCoin", rt((0, 0), (810, 60), (150, 56)), "0", 44, GOLD, "MiddleLeft", oid="totalCoin"),
        obj("EOL", rt((0.5, 0), (0, 130), (980, 120), pivot=(0.5, 0)), [
            image(PANEL_LIGHT, "rounded"),
            {"type": "Animator", "clips": [{"name": "Sweep", "duration": 2.5, "loop": True, "events": [
                {"time": 0.0, "method": "SetMultiplier", "arg": 2},
                {"time": 0.5, "method": "SetMultiplier", "arg": 3},
                {"time": 1.0, "method": "SetMultiplier", "arg": 5},
                {"time": 1.5, "method": "SetMultiplier", "arg": 3},
                {"time": 2.0, "method": "SetMultiplier", "arg": 2}]}],
             "states": [{"name": "Sweep", "clip": "Sweep"}], "defaultState": "Sweep"},
            {"type": "MultiplierReward"},
        ], [
            label("Times", rt((0, 0.5), (20, 0), (50, 100), pivot=(0, 0.5)), "\u00d7", 56, GOLD),
            label("Multiplier", rt((0, 0.5), (70, 0), (80, 100), pivot=(0, 0.5)), "2", 64, GOLD, "MiddleLeft",
                  oid="multiplier"),
            obj("BonusCoin", rt((0, 0.5), (170, 0), (48, 48), pivot=(0, 0.5)), [image(GOLD, "circle")]),
            label("MultiplierCoin", rt((0, 0.5), (230, 0), (150, 100), pivot=(0, 0.5)), "0", 48, GOLD,
                  "MiddleLeft", oid="multiplierCoin"),
            button("Watch_Btn", rt((1, 0.5), (-260, 0), (330, 96), pivot=(1, 0.5)), "\u25b6 CLAIM BONUS",
                   call(RESULTS_REF, "MultipierRewardCoin", 0), GREEN, 34, oid="watchBtn"),
            button("Skip_Btn", rt((1, 0.5), (-16, 0), (220, 96), pivot=(1, 0.5)), "NO THANKS",
                   call(RESULTS_REF, "NextToProgressPanel"), GREY, 30, oid="skipBtn"),
        ], oid="eol"),
    ], active=False, oid="winStats")
    return panel("Win", rt((0.5, 0.5), (0, 0), (1100, 850)), PANEL_CARD, hits=False, children=[
        label("WinBanner", rt((0.5, 0), (0, 6), (700, 120), pivot=(0.5, 0)), "VICTORY!", 88, GOLD,
              active=False, oid="winBanner"),
        obj("StarBalance", rt((1, 0), (-24, 24), (170, 60), pivot=(1, 0)), [image(PANEL_LIGHT, "rounded")], [
            label("Icon", rt((0, 0.5), (10, 0), (50, 56), pivot=(0, 0.5)), "\u2605", 40, GOLD),
            label("StarCount", rt((0, 0.5), (64, 0), (96, 56), pivot=(0, 0.5)), "0", 40, WHITE, "MiddleLeft",
                  oid="starCount"),
        ]),
        obj("StarBanner", rt((0.5, 0), (0, 110), (700, 190), pivot=(0.5, 0)), [], stars(), active=False,
            oid="starBanner"),
        stats,
        territory(),
        button("StatNext_Btn", rt((0.5, 1), (0, -30), (420, 110), pivot=(0.5, 1)), "NEXT \u25b6",
               call(RESULTS_REF, "NextToProgressPanel"), ORANGE, 48, active=False, oid="statNext"),
        obj("CoinVfx", rt((0.5, 0), (0, 330), (10, 10)), [], oid="coinVfx"),
    ], active=False, oid="win")


def filler_panel():
    return panel("FillerPanel", rt((0.5, 0.5), (0, 60), (1100, 520)), PANEL_LIGHT, active=False, children=[
        label("Title", rt((0.5, 0), (0, 30), (1000, 70), pivot=(0.5, 0)), "NEXT REWARD", 54, GOLD),
        obj("Filler", rt((0.5, 0), (0, 150), (900, 150), pivot=(0.5, 0)), [], [
            obj("Back", rt((0, 0.5), (0, 0), (900, 70), pivot=(0, 0.5)), [image([0.05, 0.05, 0.05, 0.9], "rounded")],
                oid="gunFillBG"),
            obj("Bar", rt((0, 0.5), (0, 0), (900, 70), pivot=(0, 0.5)),
                [image(GOLD, "rounded") | {"fillMethod": "Horizontal"}], oid="gunFill"),
            label("Percent", rt((0.5, 1), (0, 0), (400, 60), pivot=(0.5, 1)), "0%", 44, WHITE, oid="percent"),
        ], active=False, oid="filler"),
        button("Next_Btn", rt((0.5, 1), (0, -40), (440, 110), pivot=(0.5, 1)), "CONTINUE \u25b6",
               call(RESULTS_REF, "NextLevel"), ORANGE, 48, active=False, oid="nextBtn"),
        button("Claim_Btn", rt((0.5, 1), (0, -40), (440, 110), pivot=(0.5, 1)), "CLAIM",
               call(RESULTS_REF, "NoClaimBoosterTapped"), GREEN, 48, active=False, oid="claimBtn"),
    ], oid="fillerPanel")


def defeat_panel():
    return obj("Defeat", stretch(), [image([0.25, 0.02, 0.02, 0.55])], [
        label("Banner", rt((0.5, 0), (0, 60), (1200, 120), pivot=(0.5, 0)), "MISSION FAILED", 96, [1, 0.35, 0.3, 1]),
        obj("DefeatStats", rt((0.5, 0), (0, 190), (1000, 140), pivot=(0.5, 0)), [], [
            label("Reason", rt((0, 0), (0, 0), (1000, 70)), "", 50, WHITE, oid="defeatReason"),
            label("CoinCaption", rt((0.5, 0), (-20, 80), (320, 50), pivot=(1, 0)), "COINS EARNED", 30,
                  [0.85, 0.85, 0.85, 1], "MiddleRight"),
            label("CurrCoin", rt((0.5, 0), (0, 80), (200, 50), pivot=(0, 0)), "0", 40, GOLD, "MiddleLeft",
                  oid="currCoin"),
        ], oid="defeatStats"),
        panel("Revive", rt((0.5, 0.5), (0, 60), (760, 300)), PANEL_LIGHT, active=False, hits=False, children=[
            label("Offer", rt((0.5, 0), (0, 24), (700, 60), pivot=(0.5, 0)), "KEEP FIGHTING?", 48, WHITE),
            label("Detail", rt((0.5, 0), (0, 86), (700, 44), pivot=(0.5, 0)),
                  "Full health and a fresh 5:00 on the clock", 30, [0.85, 0.85, 0.85, 1]),
            button("Revive_Btn", rt((0.5, 1), (0, -24), (460, 110), pivot=(0.5, 1)), "\u2764 REVIVE",
                   call(RESULTS_REF, "RevieButtonTapped"), GREEN, 50),
        ], oid="revive"),
        button("Retry_Btn", rt((0.5, 1), (0, -40), (420, 110), pivot=(0.5, 1)), "\u21bb RETRY",
               call("@Loader", "OnLoadLevel"), ORANGE, 48, active=False, oid="retry"),
    ], active=False, oid="defeat")


def results():
    fields = {
        "timeCounter": "#timer", "winPanel": "#win", "winBanner": "#winBanner", "winStarBanner": "#starBanner",
        "starArray": ["#starBanner/Star0", "#starBanner/Star1", "#starBanner/Star2"],
        "winStatPanel": "#winStats", "statNextButton": "#statNext",
        "killCountText": "#kills:Text", "headShotText": "#headShots:Text", "coinText": "#levelCoins:Text",
        "totalCoinText": "#totalCoin:Text", "coinCountText": "#coinText:Text",
        "starCountText": "#starCount:Text", "currCoinText": "#currCoin:Text",
        "multiplierText": "#multiplier:Text", "multiplierCoinText": "#multiplierCoin:Text",
        "territoryTitleText": "#territoryTitle:Text", "coinVFX": "templates/CoinVFX", "coinVFXParent": "#coinVfx",
        "winWatchAdButton": "#watchBtn", "winNoThanksButton": "#skipBtn",
        "defeatPanel": "#defeat", "defeatStatPanel": "#defeatStats", "defeatRevivePanel": "#revive",
        "defeatRetryButton": "#retry", "defeatReasonText": "#defeatReason:Text",
        "fillerPanel": "#fillerPanel", "fillerObject": "#filler", "gunFill": "#gunFill:Image",
        "gunFillBG": "#gunFillBG:Image", "percentageText": "#percent:Text",
        "nextButton": "#nextBtn", "claimButton": "#claimBtn",
        "EOLRewardPanel": "#eol", "EOLSkipButton": "#skipBtn", "EOLRewardButton": "#watchBtn", "EOLAnim": "#eol",
        "mapProgression": "#mapProgression",
        "territoryFillBase": [f"#mapProgression/Base{i}" for i in range(10)],
        "territoryFill": [f"#mapProgression/Fill{i}" for i in range(10)],
        "territoryBoosters": [f"#mapProgression/Reward{i}" for i in range(10)],
        "territoryBase": "#basePic:Image",
    }
    return obj("Results", stretch(), [image(SHADE, hits=True), {"type": "GameOver", **fields}],
               [win_panel(), filler_panel(), defeat_panel()], active=False, oid="results")


# ---------------------------------------------------------------------------------------------


def hud():
    buttons = battle_buttons()
    # The clock keeps counting while the battle's controls are hidden (the kill camera, a wave change).
    clock = obj("Timer", rt(), [{"type": "TimeCounter", "timeRemaining": 120, "timeText": "#timeText:Text"}],
                oid="timer")
    controls = obj("Buttons", stretch(), [], buttons, oid="battleButtons")
    battle_ui = obj("BattleUi", stretch(), [], [top_left(), health_bar(), top_centre(), top_right(), pause_control(),
                                                 controls],
                    oid="battleUi")
    panel_fields = {
        "timeCounter": "#timer", "crossHairAnim": "#crosshair", "hitAnim": "#hit", "coinCounterAnim": "#coinCounter",
        "gameOverPanel": "#results", "gameWinPanel": "#win", "gameDefeatPanel": "#defeat",
        "starPanel": "#starBanner", "fillerPanel": "#fillerPanel",
        "fireButton": "#fireBtn", "reloadButton": "#reloadBtn",
        "fireTutorial": "#hud/FireTutorial", "granadeTutorial": "#hud/GranadeTutorial",
        "granadeButton": "#granadeBtn", "rpgButton": "#rpgBtn",
        "enemyOffScreenCanvas": "#hud/OffScreen", "headShot": "#hud/HeadShot", "multiKillText": "#hud/MultiKill",
        "powerUpSelePanel": "#powerUpPanel", "powerUpSeleTap": "#powerUpPanel/PowerUpTap",
        "granadeSelection": "#selGranade", "rpgSelection": "#selRPG", "droneSelection": "#selDrone",
        "ammoSelection": "#selAmmo",
        "powerUpSelections": ["#selGranade", "#selAmmo", "#selRPG", "#selDrone"],
        "gamePlayButtonParent": "#battleButtons",
        "granadeEffect": "#hud/GranadeFx", "ammoEffect": "#hud/AmmoFx", "rpgEffect": "#hud/RPGFx",
        "droneEffect": "#hud/DroneFx",
        "coinParent": "#coins", "coinObject": [f"#coins/Coin{i}" for i in range(6)],
        "audioButton": ["#soundOn", "#soundOff"],
        "waveProgess": ["#hud/BattleUi/TopCentre/Wave1", "#hud/BattleUi/TopCentre/Wave2",
                        "#hud/BattleUi/TopCentre/Wave3"],
        "waveProgressFill": ["#hud/BattleUi/TopCentre/Fill1", "#hud/BattleUi/TopCentre/Fill2"],
        "boosterButton": ["#granadeBtn:Button", "#rpgBtn:Button", "#reloadBtn:Button"],
        "gamePlayUi": ["#battleUi"],
        "winStar": ["#starBanner/Star0", "#starBanner/Star1", "#starBanner/Star2"],
        "levelText": "#levelText:Text", "coinCountText": "#coinText:Text",
        "granadeCounterText": "#granadeCount:Text", "rpgCounterText": "#rpgCount:Text",
        "airCraftCounterText": "#airStrikeCount:Text",
    }
    children = [fire_control(), crosshair(), clock] + banners() + [battle_ui] + effects() + [power_up_panel(), results(),
                                                                                   pause_panel()]
    return {
        "id": "hud", "name": "HUD",
        "components": [{"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5},
                       {"type": "RectTransform"}, {"type": "GamePlayPanel", **panel_fields},
                       {"type": "PauseMenu", "pausePanel": "#pausePanel"}],
        "children": children,
    }


def document():
    return {
        "objects": [hud()],
        "overrides": {"#gm": {"GameManager": {
            "enemyCounterText": "#killCount:Text", "bulletCounterText": "#ammoCount:Text",
            "bulletCounterAnim": "#ammoBox:Animator",
            "playerHealthSlider": "#healthBar:Slider", "reloadingOBJ": "#reloading",
            "fireButtonAnim": "#fireBtn:Animator"}}},
    }


def main():
    OUT.write_text(json.dumps(document(), indent=1, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes content/scenes/Settings.json: the settings screen, one row per preference with a step
back, its value and a step on, in two columns, and a back control. The start scene includes it and
keeps it across scenes, so the menu and the battle's pause menu open the same screen. Its canvas
lies above the menu and the battle, below the loading screen."""
import json
import pathlib

from gen_hud import BLUE, GOLD, ORANGE, PANEL_CARD, PANEL_LIGHT, SHADE, WHITE, button, call, label, obj, \
    panel, rt, stretch
import ui_doc

OUT = pathlib.Path(__file__).resolve().parent.parent / "content" / "scenes" / "Settings.json"

REF = "#settings:SettingsPanel"

# (preference key, row caption), column by column.
ROWS = [
    [("SensitivityX", "MOUSE SPEED \u2194"), ("SensitivityY", "MOUSE SPEED \u2195"), ("InvertY", "INVERT Y"),
     ("AimAssist", "AIM ASSIST"), ("Vibration", "VIBRATION"), ("PauseOnFocusLoss", "PAUSE ON FOCUS LOSS")],
    [("MasterVolume", "MASTER VOLUME"), ("MusicVolume", "MUSIC VOLUME"), ("EffectsVolume", "EFFECTS VOLUME"),
     ("Quality", "QUALITY"), ("FrameCap", "FRAME CAP"), ("Fullscreen", "FULLSCREEN")],
]

ROW_HEIGHT = 104
COLUMN_WIDTH = 740


def row(key, caption, y):
    value_id = "value" + key
    return obj(key, rt((0, 0), (0, y), (COLUMN_WIDTH, ROW_HEIGHT - 14)), [ui_doc.image(PANEL_LIGHT, "rounded")], [
        label("Caption", rt((0, 0.5), (20, 0), (330, 80), pivot=(0, 0.5)), caption, 26, WHITE, "MiddleLeft"),
        button("Less_Btn", rt((1, 0.5), (-300, 0), (90, 76), pivot=(1, 0.5)), "\u25c0",
               call(REF, "Decrease", key), BLUE, 40),
        label("Value", rt((1, 0.5), (-112, 0), (188, 80), pivot=(1, 0.5)), "", 34, GOLD, oid=value_id),
        button("More_Btn", rt((1, 0.5), (-12, 0), (90, 76), pivot=(1, 0.5)), "\u25b6",
               call(REF, "Increase", key), BLUE, 40),
    ])


def document():
    columns = []
    keys = []
    texts = []
    for c, rows in enumerate(ROWS):
        kids = []
        for r, (key, caption) in enumerate(rows):
            kids.append(row(key, caption, r * ROW_HEIGHT))
            keys.append(key)
            texts.append(f"#value{key}:Text")
        x = -COLUMN_WIDTH / 2 - 20 if c == 0 else COLUMN_WIDTH / 2 + 20
        columns.append(obj(f"Column{c + 1}", rt((0.5, 0), (x, 130), (COLUMN_WIDTH, ROW_HEIGHT * len(rows)),
                                                pivot=(0.5, 0)), [], kids))
    card = panel("Card", rt((0.5, 0.5), (0, 0), (1580, 880)), PANEL_CARD, children=[
        label("Title", rt((0.5, 0), (0, 24), (1000, 90), pivot=(0.5, 0)), "\u2699 SETTINGS", 64, GOLD),
    ] + columns + [
        button("Back_Btn", rt((0.5, 1), (0, -28), (420, 100), pivot=(0.5, 1)), "\u25c0 BACK",
               call(REF, "Close"), ORANGE, 44),
    ])
    screen = obj("Screen", stretch(), [ui_doc.image(SHADE, raycast=True)], [card], active=False, oid="settingsScreen")
    root = {
        "id": "settings", "name": "Settings", "keep": True,
        "components": [{"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5,
                        "sortOrder": 90},
                       {"type": "RectTransform"},
                       {"type": "SettingsPanel", "screen": "#settingsScreen", "keys": keys, "valueTexts": texts}],
        "children": [screen],
    }
    return {"objects": [root]}


def main():
    OUT.write_text(json.dumps(document(), indent=1, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()

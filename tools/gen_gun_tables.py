#!/usr/bin/env python3
"""Writes the ten shipped gun tables under content/resources/JSON/ from the table below.

Change a figure here and run the script; the output is committed. Each table is one compact JSON
object with its members in the order the game reads and writes them.
"""
import json
import pathlib

# name, scale tops (damage, rate, magazine), damage per level, seconds between shots per level,
# magazine per level, armory figures (damage, rate, magazine) per level, starting level, unlock level
GUNS = [
    ("M4", (100, 100, 100), [8, 10, 12, 14], [0.2, 0.18, 0.16, 0.14], [30, 32, 35, 40],
     [32, 40, 48, 56], [50, 56, 62, 70], [30, 32, 35, 40], 0, 0),
    ("Honey Badger", (100, 100, 100), [10, 12, 14, 17], [0.17, 0.155, 0.14, 0.125], [30, 33, 36, 40],
     [40, 48, 56, 68], [59, 64, 71, 80], [30, 33, 36, 40], 0, 3),
    ("AKM", (100, 100, 100), [13, 15, 18, 21], [0.22, 0.2, 0.18, 0.16], [30, 32, 35, 38],
     [52, 60, 72, 84], [45, 50, 55, 62], [30, 32, 35, 38], 0, 6),
    ("PP", (100, 100, 100), [7, 8.5, 10, 11.5], [0.1, 0.09, 0.08, 0.07], [40, 45, 50, 60],
     [28, 34, 40, 46], [80, 86, 92, 98], [40, 45, 50, 60], 0, 10),
    ("USAS", (100, 100, 100), [30, 36, 42, 50], [0.45, 0.42, 0.38, 0.34], [10, 12, 14, 16],
     [70, 78, 86, 95], [22, 25, 28, 32], [10, 12, 14, 16], 0, 15),
    ("Machine Gun", (100, 100, 100), [20, 23, 26, 30], [0.08, 0.075, 0.07, 0.065], [100, 120, 150, 200],
     [60, 68, 76, 86], [90, 93, 96, 99], [100, 120, 150, 200], 0, 20),
    ("Scout", (100, 100, 100), [40, 46, 52, 60], [0.9, 0.85, 0.8, 0.75], [5, 6, 7, 8],
     [80, 86, 92, 98], [11, 12, 13, 14], [5, 6, 7, 8], 0, 25),
    ("Marksman", (100, 100, 100), [25, 29, 33, 38], [0.5, 0.47, 0.44, 0.4], [10, 12, 14, 16],
     [65, 72, 80, 88], [20, 22, 24, 26], [10, 12, 14, 16], 0, 30),
    ("Carbine", (100, 100, 100), [9, 11, 13, 15], [0.19, 0.175, 0.16, 0.145], [25, 28, 31, 35],
     [36, 44, 52, 60], [52, 57, 63, 69], [25, 28, 31, 35], 0, 35),
    ("Sidearm", (100, 100, 100), [12, 14, 16, 19], [0.3, 0.28, 0.26, 0.24], [12, 14, 15, 17],
     [45, 52, 60, 70], [33, 36, 38, 41], [12, 14, 15, 17], 0, 40),
]


def table(gun):
    name, tops, dmg, rate, mag, dmg_t, rate_t, mag_t, level_up, unlocked = gun
    return {
        "GunName": name,
        "TotalDamage": tops[0],
        "TotalFireRate": tops[1],
        "TotalMagazine": tops[2],
        "UpgradeDamage": dmg,
        "UpgradeFireRate": rate,
        "UpgradeMagazine": mag,
        "UpgradeDamageText": dmg_t,
        "UpgradeFireRateText": rate_t,
        "UpgradeMagazineText": mag_t,
        "LevelUp": level_up,
        "UnlockedLevel": unlocked,
    }


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / "content" / "resources" / "JSON"
    out.mkdir(parents=True, exist_ok=True)
    for n, gun in enumerate(GUNS):
        text = json.dumps(table(gun), separators=(",", ":"))
        (out / f"Gun_{n}.json").write_text(text)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the scene build list and the thirty level scene documents under content/scenes/.

Scene 0 is the start scene, 1 the main menu, 2 to 31 the level scenes of slots 1 to 30. Every
level scene includes the shared level base and adds its own battle; the output is committed.
Slots whose battle is laid out by hand (BATTLE_SLOTS) keep their scene: only the others are written,
as placeholders holding the level base alone.
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "content" / "scenes"
BATTLE_SLOTS = {1}


def level_scene(slot):
    return {
        "include": ["scenes/LevelBase"],
        "objects": [
            {"name": "LevelInfo", "tag": "Untagged", "components": [], "children": [
                {"name": f"Slot_{slot}"}
            ]}
        ],
    }


def main():
    ROOT.mkdir(parents=True, exist_ok=True)
    build = ["scenes/Start", "scenes/Menu"] + [f"scenes/Level_{slot}" for slot in range(1, 31)]
    (ROOT / "build.json").write_text(json.dumps({"scenes": build}, indent=2) + "\n")
    for slot in range(1, 31):
        if slot in BATTLE_SLOTS and (ROOT / f"Level_{slot}.json").exists():
            continue
        (ROOT / f"Level_{slot}.json").write_text(json.dumps(level_scene(slot), indent=2) + "\n")


if __name__ == "__main__":
    main()

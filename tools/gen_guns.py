#!/usr/bin/env python3
"""Writes the first-person gun models, content/templates/FirstPersonGun_0.json ... _5.json.

Each gun is built of the renderer's primitive meshes, seen from the camera it hangs on: +z is the
barrel's direction, the origin sits where the hand holds it. Guns 0 to 4 are the rifles held at
the lower right of the view, gun 5 is the mounted machine gun in front of the eye. Every gun has
the same named points, so the level base can wire them by gun type:

  Tip         where the bullets leave
  Muzzle      its muzzle flash (one burst per shot; the machine gun's flame runs while it fires)
  AmmoMuzzle  the flash used while the special ammo is on
  Shells      the ejected cases, thrown out to the right

Change a model below and run the script; the output is committed.
"""
import json
import pathlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "content" / "templates"

BLACK = [0.09, 0.09, 0.1, 1]
GREY = [0.22, 0.22, 0.23, 1]
STEEL = [0.32, 0.33, 0.35, 1]
TAN = [0.64, 0.54, 0.37, 1]
WOOD = [0.52, 0.28, 0.1, 1]
BAKELITE = [0.42, 0.17, 0.07, 1]
OLIVE = [0.3, 0.36, 0.18, 1]
NAVY = [0.2, 0.26, 0.4, 1]
BRASS = [0.78, 0.62, 0.25, 1]

ALONG_Z = [90, 0, 0]   # a cylinder's axis (y) turned to lie along the barrel
ACROSS = [0, 0, 90]    # a cylinder's axis turned to lie across the gun


def part(name, mesh, position, size, color, rotation=None):
    return (name, mesh, position, size, color, rotation)


def grip(color, z=-0.03):
    return part("Grip", "Box", [0, -0.08, z], [0.04, 0.1, 0.05], color, [-15, 0, 0])


# Each gun: where it hangs below the camera, its parts, the tip, the shell port, and its flash.
GUNS = [
    {   # 0: M4, a black carbine with a carrying rail and a straight magazine
        "name": "M4", "at": [0.19, -0.2, 0.56], "rotation": [0, -2, 0], "tip": [0, 0.01, 0.68],
        "port": [0.035, 0.03, 0.08], "flash": 1.0,
        "parts": [
            part("Receiver", "Box", [0, 0, 0.08], [0.06, 0.09, 0.36], BLACK),
            part("Handguard", "Box", [0, 0.005, 0.36], [0.066, 0.07, 0.22], GREY),
            part("Barrel", "Cylinder", [0, 0.01, 0.56], [0.022, 0.22, 0.022], BLACK, ALONG_Z),
            part("FrontSight", "Box", [0, 0.06, 0.45], [0.014, 0.05, 0.014], BLACK),
            part("Rail", "Box", [0, 0.055, 0.06], [0.03, 0.02, 0.26], GREY),
            part("Magazine", "Box", [0, -0.1, 0.14], [0.045, 0.15, 0.075], BLACK, [12, 0, 0]),
            grip(BLACK),
        ],
    },
    {   # 1: Honey Badger, a short tan carbine with a fat suppressor and a reflex sight
        "name": "HoneyBadger", "at": [0.19, -0.2, 0.56], "rotation": [0, -2, 0], "tip": [0, 0.005, 0.58],
        "port": [0.035, 0.03, 0.06], "flash": 0.6,
        "parts": [
            part("Receiver", "Box", [0, 0, 0.05], [0.066, 0.09, 0.3], TAN),
            part("Suppressor", "Cylinder", [0, 0.005, 0.39], [0.058, 0.36, 0.058], GREY, ALONG_Z),
            part("Sight", "Box", [0, 0.07, 0.04], [0.035, 0.045, 0.08], BLACK),
            part("Magazine", "Box", [0, -0.1, 0.1], [0.045, 0.14, 0.07], TAN, [8, 0, 0]),
            grip(TAN),
        ],
    },
    {   # 2: AKM, steel and wood, a long barrel, a gas tube and a curved magazine
        "name": "AKM", "at": [0.19, -0.2, 0.56], "rotation": [0, -2, 0], "tip": [0, 0, 0.78],
        "port": [0.035, 0.03, 0.07], "flash": 1.2,
        "parts": [
            part("Receiver", "Box", [0, 0, 0.06], [0.06, 0.085, 0.34], STEEL),
            part("Handguard", "Box", [0, -0.005, 0.33], [0.07, 0.075, 0.2], WOOD),
            part("GasTube", "Cylinder", [0, 0.047, 0.37], [0.026, 0.24, 0.026], STEEL, ALONG_Z),
            part("Barrel", "Cylinder", [0, 0, 0.61], [0.02, 0.34, 0.02], BLACK, ALONG_Z),
            part("MagazineTop", "Box", [0, -0.1, 0.15], [0.045, 0.12, 0.07], BAKELITE, [20, 0, 0]),
            part("MagazineBottom", "Box", [0, -0.2, 0.2], [0.045, 0.11, 0.07], BAKELITE, [38, 0, 0]),
            grip(WOOD),
        ],
    },
    {   # 3: PP, a stubby olive sub-machine gun with its helical magazine under the barrel
        "name": "PP", "at": [0.19, -0.2, 0.56], "rotation": [0, -2, 0], "tip": [0, 0.005, 0.39],
        "port": [0.03, 0.03, 0.04], "flash": 0.8,
        "parts": [
            part("Receiver", "Box", [0, 0, 0.04], [0.055, 0.08, 0.26], BLACK),
            part("HelicalMagazine", "Cylinder", [0, -0.068, 0.2], [0.064, 0.3, 0.064], OLIVE, ALONG_Z),
            part("Barrel", "Cylinder", [0, 0.005, 0.31], [0.022, 0.16, 0.022], BLACK, ALONG_Z),
            part("Sight", "Box", [0, 0.055, 0.0], [0.02, 0.03, 0.06], OLIVE),
            grip(OLIVE),
        ],
    },
    {   # 4: USAS, a bulky blue-grey shotgun with a drum magazine
        "name": "USAS", "at": [0.19, -0.2, 0.56], "rotation": [0, -2, 0], "tip": [0, 0.02, 0.56],
        "port": [0.045, 0.04, 0.08], "flash": 1.6,
        "parts": [
            part("Receiver", "Box", [0, 0.005, 0.05], [0.08, 0.12, 0.36], NAVY),
            part("Barrel", "Cylinder", [0, 0.02, 0.39], [0.042, 0.32, 0.042], BLACK, ALONG_Z),
            part("Drum", "Cylinder", [0, -0.13, 0.13], [0.19, 0.065, 0.19], BLACK, ACROSS),
            part("Handle", "Box", [0, 0.085, 0.05], [0.03, 0.03, 0.22], NAVY),
            grip(NAVY),
        ],
    },
    {   # 5: the mounted machine gun: a heavy receiver, a cooling jacket, an ammunition box
        "name": "MachineGun", "at": [0, -0.36, 0.6], "rotation": [0, 0, 0], "tip": [0, 0.01, 1.1],
        "port": [0.08, 0.03, 0.05], "flash": 3.0, "loop": True,
        "parts": [
            part("Receiver", "Box", [0, 0, 0], [0.14, 0.14, 0.42], STEEL),
            part("Jacket", "Cylinder", [0, 0.01, 0.47], [0.095, 0.52, 0.095], BLACK, ALONG_Z),
            part("Barrel", "Cylinder", [0, 0.01, 0.84], [0.036, 0.3, 0.036], GREY, ALONG_Z),
            part("FrontSight", "Box", [0, 0.08, 0.68], [0.016, 0.07, 0.016], BLACK),
            part("AmmoBox", "Box", [-0.15, -0.02, 0.02], [0.12, 0.15, 0.2], OLIVE),
            part("Belt", "Box", [-0.08, 0.035, 0.02], [0.05, 0.02, 0.12], BRASS),
            part("LeftHandle", "Box", [-0.08, -0.06, -0.19], [0.03, 0.09, 0.03], BLACK),
            part("RightHandle", "Box", [0.08, -0.06, -0.19], [0.03, 0.09, 0.03], BLACK),
            part("Mount", "Cylinder", [0, -0.2, 0.08], [0.05, 0.28, 0.05], GREY),
        ],
    },
]


def mesh_object(p):
    name, mesh, position, size, color, rotation = p
    if mesh == "Cylinder":
        # The renderer's cylinder is two units long; the models give lengths.
        size = [size[0], size[1] / 2, size[2]]
    o = {"name": name, "position": position,
         "components": [{"type": "MeshRenderer", "mesh": mesh, "color": color, "size": size, "castShadows": False}]}
    if rotation:
        o["rotation"] = rotation
    return o


def flash(name, gun, color):
    """A burst of flame at the tip, carried with the gun; the machine gun's keeps burning while it
    fires and stops when the firing does."""
    scale = gun["flash"]
    ps = {"type": "ParticleSystem", "playOnAwake": False, "duration": 0.06, "emissionRate": 0,
          "burstCount": 7, "startLifetime": 0.06, "lifetimeVariation": 0.3, "startSpeed": 1.2 * scale,
          "startSize": 0.07 * scale, "endSizeFactor": 2.2, "startColor": color, "endTint": [1, 0.55, 0.2, 0.25],
          "coneAngle": 22, "worldSpace": False, "additive": True, "maxParticles": 40}
    if gun.get("loop"):
        ps.update({"loop": True, "duration": 0.1, "emissionRate": 120, "burstCount": 6, "startLifetime": 0.08})
    return {"name": name, "position": gun["tip"], "components": [ps]}


def shells(gun):
    ps = {"type": "ParticleSystem", "playOnAwake": False, "duration": 0.05, "emissionRate": 0, "burstCount": 1,
          "startLifetime": 0.45, "lifetimeVariation": 0.1, "startSpeed": 1.6, "speedVariation": 0.25,
          "startSize": 0.018, "endSizeFactor": 1, "startColor": BRASS, "endTint": [1, 1, 1, 1],
          "gravityModifier": 0.6, "coneAngle": 12, "worldSpace": False, "maxParticles": 30}
    # Out to the right and a little up.
    return {"name": "Shells", "position": gun["port"], "rotation": [-35, 80, 0], "components": [ps]}


def gun_template(gun):
    children = [mesh_object(p) for p in gun["parts"]]
    children.append({"name": "Tip", "position": gun["tip"]})
    children.append(flash("Muzzle", gun, [1, 0.9, 0.55, 1]))
    children.append(flash("AmmoMuzzle", gun, [0.45, 0.8, 1, 1]))
    children.append(shells(gun))
    return {"root": {"name": gun["name"], "position": gun["at"], "rotation": gun["rotation"], "children": children}}


def main():
    for index, gun in enumerate(GUNS):
        (OUT / f"FirstPersonGun_{index}.json").write_text(json.dumps(gun_template(gun), indent=1) + "\n")


if __name__ == "__main__":
    main()

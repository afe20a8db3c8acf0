"""Pieces of UI documents shared by the content generators: images and labels as the engine's
Image and Text components read them."""
import json
import re


def image(color, sprite=None, raycast=False, **extra):
    """An Image component; `raycast` makes it catch presses (and block what lies below)."""
    c = {"type": "Image", "color": list(color), "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    c.update(extra)
    return c


def text(value, size, color=(1, 1, 1, 1), align="MiddleCenter"):
    """A Text component that lets presses through to what lies below."""
    return {"type": "Text", "text": value, "fontSize": size, "color": list(color), "alignment": align,
            "raycastTarget": False}


def rt(amin, amax, pos=(0, 0), size=(0, 0), pivot=None):
    """A RectTransform: anchors, the pivot's offset from them and the size (added to the anchors'
    span when they are stretched)."""
    r = {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def fill():
    """A rectangle covering its parent."""
    return rt((0, 0), (1, 1))


def node(name, comps, children=None, active=True, oid=None):
    o = {"name": name, "components": comps}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    if oid:
        o["id"] = oid
    return o


def label(name, rect, value, size, color=(1, 1, 1, 1), align="MiddleCenter", oid=None, active=True):
    return node(name, [rect, text(value, size, color, align)], oid=oid, active=active)


NUMBER_LIST = re.compile(r"\[\s*(-?[\d.e+-]+|true|false)(\s*,\s*(-?[\d.e+-]+|true|false))*\s*\]")


def dumps(document):
    """Indented JSON with lists of plain numbers kept on one line (positions, colours, tables)."""
    out = json.dumps(document, indent=1, ensure_ascii=False)
    return NUMBER_LIST.sub(lambda m: "[" + ", ".join(v.strip() for v in m.group(0)[1:-1].split(",")) + "]", out) + "\n"

"""Pieces of UI documents shared by the content generators: images and labels as the engine's
Image and Text components read them."""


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

"""Building blocks shared by the screen generators (gen_*_screens.py).

Screen templates are JSON object trees laid out on the 1280x720 canvas
(origin lower-left). Every generator builds them from the same few pieces:
a rect, an object with its components and children, an image, a text, a
localised key, and the file writer. The generators grew with slightly
different key orders in their output; a Style names one generator's order
and habits once, so each keeps writing byte-identical templates while the
building logic lives here.
"""

import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_RES = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))

# Colours the screens share.
INK = "#2B2118"    # dark text on the light panels
WHITE = "#FFFFFF"
GOLD = "#FFC93C"

CENTRE = (0.5, 0.5, 0.5, 0.5)
FULL = (0, 0, 1, 1)


class Style:
    """One generator's habits in writing objects, images and texts.

    node_active_first: "active" comes before "transform" (else after it).
    node_active_when: "false" writes only active=False, "given" any value given.
    node_empty_components: an object without components still gets "components": [].
    image_order: the order of the image fields after "type".
    image_raycast_always: raycastTarget is always written (else only when off).
    text_style_always: bold and outline are always written (else only when on).
    """

    def __init__(self, node_active_first, node_active_when, node_empty_components, image_order,
                 image_raycast_always, text_style_always=True):
        self.node_active_first = node_active_first
        self.node_active_when = node_active_when
        self.node_empty_components = node_empty_components
        self.image_order = image_order
        self.image_raycast_always = image_raycast_always
        self.text_style_always = text_style_always


def rect(anchors=CENTRE, pos=(0, 0), size=(0, 0), pivot=None):
    """A rect: anchors (min x, min y, max x, max y), anchored position, size delta, pivot."""
    r = {"anchors": list(anchors), "pos": list(pos), "size": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def node(style, name, r, comps=None, children=None, active=None):
    """An interface object; `r` is its rect dict (None: no transform)."""
    o = {"name": name}
    write_active = active is False if style.node_active_when == "false" else active is not None
    if write_active and style.node_active_first:
        o["active"] = active
    if r is not None:
        o["transform"] = {"rect": r}
    if write_active and not style.node_active_first:
        o["active"] = active
    if comps or style.node_empty_components:
        o["components"] = comps or []
    if children:
        o["children"] = children
    return o


def image(style, sprite=None, color=None, image_type=None, fill_method=None, raycast=False,
          preserve=False, greyed=False, **extra):
    """An Image component; fields in the style's order, `extra` after them."""
    fields = {
        "sprite": sprite or None,
        "color": color,
        "imageType": image_type,
        "fillMethod": fill_method,
        "raycastTarget": raycast if style.image_raycast_always else (None if raycast else False),
        "preserveAspect": True if preserve else None,
        "grey": True if greyed else None,
    }
    c = {"type": "Image"}
    for key in style.image_order:
        if fields[key] is not None:
            c[key] = fields[key]
    c.update(extra)
    return c


def text(style, size, color=WHITE, bold=True, outline=True, align=None, value=""):
    """A Text component (never a raycast target)."""
    c = {"type": "Text", "text": value, "fontSize": size, "color": color, "raycastTarget": False}
    if style.text_style_always:
        c["bold"] = bold
        c["outline"] = outline
    else:
        if bold:
            c["bold"] = True
        if outline:
            c["outline"] = True
    if align:
        c["alignment"] = align
    return c


def localized(key):
    """The component that fills a text from the language table."""
    return {"type": "Localized", "key": key}


def write(path, data):
    """Writes one template (or scene) file, creating its folder."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")

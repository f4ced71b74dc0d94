#!/usr/bin/env python3
"""Kelvo model builders: the vehicles, pickups, flyers and roadside pieces
that the run templates are made of, built from the engine's primitive meshes.

Model space: a vehicle's front (headlights) faces -z, its "left" side is +x;
a flyer's head faces +z; a roadside piece stands on y = 0 with `side` = +1 on
the +x side of the road (its street face looks towards -x) and -1 opposite.
Imported by gen_templates.py, which lays the models out and writes them.
"""

import math

# The flyer cruises at this height above the road, where pickups float.
FLYER_Y = 1.0

# The flyer's own behaviour (its view on the root, a collider beside each
# trigger box). Switch on once those component types are registered with the
# run's components, or every flyer template logs an unknown type on loading.
FLYER_VIEW = False
FLYER_ROOT_COMPONENTS = [{"type": "BeeView", "Helmet": "@helmet", "Umbrella": "@umbrella", "Suit": "@suit"}] \
    if FLYER_VIEW else []
FLYER_BOX_COMPONENTS = {"dead_box": [{"type": "BeeCollider", "_type": "Dead"}] if FLYER_VIEW else [],
                        "max_box": [{"type": "BeeCollider", "_type": "Max"}] if FLYER_VIEW else []}

# --- small helpers ----------------------------------------------------------------------

class Rng:
    """xorshift64*: the same numbers on every Python version."""

    def __init__(self, seed):
        self.s = (seed * 0x9E3779B97F4A7C15 + 1) & 0xFFFFFFFFFFFFFFFF or 1

    def next64(self):
        x = self.s
        x ^= (x >> 12)
        x ^= (x << 25) & 0xFFFFFFFFFFFFFFFF
        x ^= (x >> 27)
        self.s = x
        return (x * 0x2545F4914F6CDD1D) & 0xFFFFFFFFFFFFFFFF

    def real(self):
        return (self.next64() >> 11) / float(1 << 53)

    def between(self, lo, hi):
        return lo + (hi - lo) * self.real()

    def index(self, n):
        return int(self.real() * n) % n


def seed_of(name):
    h = 1469598103934665603
    for ch in name.encode():
        h = ((h ^ ch) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return h


def r3(v):
    return [round(float(x), 3) for x in v]


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, active=None, prefab=None):
    o = {}
    if prefab:
        o["prefab"] = prefab
    o["name"] = name
    if active is not None:
        o["active"] = active
    t = {}
    if pos is not None and any(abs(x) > 1e-9 for x in pos):
        t["pos"] = r3(pos)
    if rot is not None and any(abs(x) > 1e-9 for x in rot):
        t["rot"] = r3(rot)
    if scale is not None:
        t["scale"] = r3(scale) if isinstance(scale, (list, tuple)) else round(float(scale), 3)
    if t:
        o["transform"] = t
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def mesh(kind, color, lit=True, tex=None, gloss=0):
    c = {"type": "MeshRenderer", "mesh": kind, "color": color}
    if not lit:
        c["lit"] = False
    if tex:
        c["texture"] = tex
    if gloss:
        c["gloss"] = gloss
    return c


def part(name, kind, color, pos, size, rot=None, lit=True, children=None, comps=None, active=None, tex=None,
         gloss=0):
    """A primitive mesh of the given size (the object's scale)."""
    return obj(name, pos, rot, size, [mesh(kind, color, lit, tex, gloss)] + (comps or []), children, active)


# Where the kerb stone ends, seen from the road's middle.
ROADSIDE_KERB = 6.9

# Surface textures (gen_textures.py): white-based, tinted by the part's colour.
PAINT = "textures/panel"
GLASS_TEX = "textures/glass"
BARK = "textures/bark"
LEAVES = "textures/leaves"
WARM_LIGHT = "#FFE7B0"


def unscaled(size, children):
    """A holder that undoes its parent's scale `size`, so lights and beams
    under a scaled lamp keep their own proportions."""
    return obj("unscaled", scale=[1.0 / size[0], 1.0 / size[1], 1.0 / size[2]], children=children)


def beam(name, pos, rot, length, radius, colour="#FFF2C833"):
    """A see-through cone of light from its tip at `pos`, `rot` turning it from
    pointing along -y (downwards) to where it shines."""
    cone = part("cone", "cone", colour, [0, -length / 2, 0], [radius * 2, length / 2, radius * 2],
                lit=False, tex="textures/beam")
    return obj(name, pos, rot, children=[cone])


def headlight_spot(range_=15, angle=52, intensity=1.5):
    """A spot shining ahead of a vehicle (its front faces -z), a little down."""
    return obj("spot", rot=[7, 180, 0], comps=[{"type": "PointLight", "color": WARM_LIGHT, "intensity": intensity,
                                                  "range": range_, "spotAngle": angle}])


def trigger(center, size, detector=False):
    c = {"type": "BoxTrigger", "center": r3(center), "size": r3(size)}
    if detector:
        c["detector"] = True
    return c


def car_view(car_type, special=None):
    c = {"type": "CarView", "_carType": car_type}
    if special:
        c["_special"] = "@" + special
    return c


# --- vehicles ------------------------------------------------------------------------------

HEADLIGHT = "#FFF4C8"
TAIL = "#C8161B"
SIGNAL = "#FFA51F"
GLASS = "#2B3A4A"
TYRE = "#1C1C1E"


def wheels(w, l, radius, axles):
    out = []
    for i, z in enumerate(axles):
        for side, x in (("l", w / 2), ("r", -w / 2)):
            out.append(part("wheel_%d%s" % (i, side), "cylinder", TYRE, [x, radius, z],
                            [radius * 2, 0.25, radius * 2], rot=[0, 0, 90]))
    return out


def lamps(w, l, y, inset=0.35):
    """Two headlights named "light" (switched by the hour: glowing, throwing
    a beam, and one of them lighting the road ahead) in their housings, and
    two tail lights."""
    out = []
    size = [0.35, 0.18, 0.06]
    for i, x in enumerate((w / 2 - inset, -(w / 2 - inset))):
        out.append(part("headlamp", "box", "#D8DEE4", [x, y, -l / 2 + 0.01], [0.39, 0.22, 0.04], gloss=0.9))
        glow = [beam("beam", [0, 0, 0], [84, 0, 0], 6.5, 1.0)] + ([headlight_spot()] if i == 0 else [])
        out.append(part("light", "box", HEADLIGHT, [x, y, -l / 2 - 0.02], size, lit=False,
                        children=[unscaled(size, glow)]))
    for i, x in enumerate((w / 2 - inset, -(w / 2 - inset))):
        out.append(part("tail_%d" % i, "box", TAIL, [x, y, l / 2 + 0.02], [0.3, 0.15, 0.05], lit=False))
    return out


def signals(w, l, y):
    """Turn signals "left" (+x) and "right" (-x), each blinking its bulb."""
    out = []
    for name, x in (("left", w / 2), ("right", -w / 2)):
        bulbs = [part("bulb", "box", SIGNAL, [0, 0, -l / 2 + 0.1], [0.08, 0.12, 0.2], lit=False),
                 part("bulb_rear", "box", SIGNAL, [0, 0, l / 2 - 0.1], [0.08, 0.12, 0.2], lit=False)]
        blink = {"type": "LightBlinker", "BlinkPeriod": 0.3, "Light": "@%s/bulbs" % name}
        out.append(obj(name, [x + (0.02 if x > 0 else -0.02), y, 0], comps=[blink],
                       children=[obj("bulbs", children=bulbs)]))
    return out


def motor_car(name, car_type, w, l, h, body, roof=None, extras=None, special=None, sign=True):
    cabin_l = l * 0.5
    children = [
        part("body", "box", body, [0, h * 0.32 + 0.25, 0], [w, h * 0.45, l], tex=PAINT, gloss=0.6),
        part("cabin", "box", roof or body, [0, h * 0.75 + 0.05, l * 0.05], [w * 0.9, h * 0.42, cabin_l], tex=PAINT,
             gloss=0.6),
        part("windscreen", "box", GLASS, [0, h * 0.75 + 0.05, l * 0.05 - cabin_l / 2 - 0.01],
             [w * 0.8, h * 0.34, 0.04], tex=GLASS_TEX, gloss=0.9),
        part("side_glass", "box", GLASS, [0, h * 0.78 + 0.05, l * 0.05], [w * 0.92, h * 0.24, cabin_l * 0.85],
             tex=GLASS_TEX, gloss=0.9),
        part("bumper_f", "box", "#2E3338", [0, 0.32, -l / 2 - 0.03], [w * 0.96, 0.16, 0.1]),
        part("bumper_r", "box", "#2E3338", [0, 0.32, l / 2 + 0.03], [w * 0.96, 0.16, 0.1]),
    ]
    children += wheels(w * 0.98, l, 0.34, [-l * 0.32, l * 0.32])
    children += lamps(w, l, h * 0.4)
    if sign:
        children += signals(w, l, h * 0.45)
    children += extras or []
    return obj(name, comps=[car_view(car_type, special), trigger([0, h / 2, 0], [w, h, l])], children=children)


def bus(name, w, l, h, body, stripe, extras=None):
    children = [
        part("body", "box", body, [0, h / 2 + 0.3, 0], [w, h - 0.3, l], tex=PAINT, gloss=0.45),
        part("windows_l", "box", GLASS, [w / 2 + 0.01, h * 0.68, 0], [0.04, h * 0.28, l * 0.8], tex=GLASS_TEX,
             gloss=0.9),
        part("windows_r", "box", GLASS, [-w / 2 - 0.01, h * 0.68, 0], [0.04, h * 0.28, l * 0.8], tex=GLASS_TEX,
             gloss=0.9),
        part("windscreen", "box", GLASS, [0, h * 0.62, -l / 2 - 0.01], [w * 0.85, h * 0.4, 0.04], tex=GLASS_TEX,
             gloss=0.9),
        part("stripe", "box", stripe, [0, h * 0.38, 0], [w + 0.02, 0.2, l + 0.02]),
        part("bumper_f", "box", "#2E3338", [0, 0.45, -l / 2 - 0.04], [w * 0.98, 0.25, 0.1]),
    ]
    children += wheels(w * 0.96, l, 0.5, [-l * 0.36, l * 0.22, l * 0.36])
    children += lamps(w, l, 0.75, inset=0.4)
    children += signals(w, l, 0.9)
    children += extras or []
    return obj(name, comps=[car_view("Bus"), trigger([0, h / 2, 0], [w, h, l])], children=children)


def bike(name, w, l, body, rider, helmet, extras=None, low=False):
    seat = 0.75 if not low else 0.65
    children = [
        part("frame", "box", body, [0, 0.6, 0], [w * 0.45, 0.35, l * 0.7], tex=PAINT, gloss=0.6),
        part("wheel_front", "cylinder", TYRE, [0, 0.32, -l * 0.36], [0.64, 0.12, 0.64], rot=[0, 0, 90]),
        part("wheel_rear", "cylinder", TYRE, [0, 0.32, l * 0.36], [0.64, 0.14, 0.64], rot=[0, 0, 90]),
        part("rider", "capsule", rider, [0, seat + 0.35, l * 0.08], [0.45, 0.45, 0.4]),
        part("helmet", "sphere", helmet, [0, seat + 0.85, l * 0.02], [0.32, 0.32, 0.34]),
        part("light", "box", HEADLIGHT, [0, 0.8, -l / 2 - 0.02], [0.2, 0.15, 0.05], lit=False,
             children=[unscaled([0.2, 0.15, 0.05], [beam("beam", [0, 0, 0], [84, 0, 0], 5.0, 0.8),
                                                    headlight_spot(12, 46, 1.2)])]),
        part("tail", "box", TAIL, [0, 0.7, l / 2 + 0.02], [0.15, 0.1, 0.05], lit=False),
    ]
    children += extras or []
    h = 1.45
    return obj(name, comps=[car_view("Bike"), trigger([0, h / 2, 0], [w, h, l])], children=children)


def siren():
    red = part("red", "box", "#FF2020", [0.22, 0, 0], [0.35, 0.14, 0.22], lit=False)
    blue = part("blue", "box", "#2050FF", [-0.22, 0, 0], [0.35, 0.14, 0.22], lit=False)
    return obj("siren", [0, 1.62, 0.1], comps=[{"type": "LightBlinker", "BlinkPeriod": 0.2, "Light": "@siren/red"}],
               children=[red, blue])


def vehicles():
    v = {}
    v["bike_scooter"] = bike("bike_scooter", 0.8, 1.8, "#7FC8E8", "#3C4F7A", "#F2F2F2", low=True,
                             extras=[part("shield", "box", "#7FC8E8", [0, 0.55, -0.55], [0.6, 0.7, 0.08])])
    v["bike_courier"] = bike("bike_courier", 0.9, 2.0, "#D9D9D9", "#5A5A5A", "#2A2A2A",
                             extras=[part("box", "box", "#D32F2F", [0, 1.05, 0.7], [0.6, 0.5, 0.55])])
    v["bike_sport"] = bike("bike_sport", 0.8, 2.1, "#1565C0", "#212121", "#FFD54F",
                           extras=[part("fairing", "box", "#1565C0", [0, 0.85, -0.6], [0.5, 0.4, 0.6])])
    v["bike_chopper"] = bike("bike_chopper", 0.9, 2.5, "#4E342E", "#3E2723", "#000000", low=True,
                             extras=[part("bars", "box", "#B0BEC5", [0, 1.35, -0.75], [0.85, 0.06, 0.06]),
                                     part("fork", "box", "#B0BEC5", [0, 0.9, -0.95], [0.08, 0.9, 0.08],
                                          rot=[25, 0, 0])])
    v["car_hatchback"] = motor_car("car_hatchback", "Car", 1.7, 3.8, 1.5, "#66BB6A")
    v["car_sedan"] = motor_car("car_sedan", "Car", 1.8, 4.5, 1.45, "#455A64")
    v["car_taxi"] = motor_car("car_taxi", "Car", 1.8, 4.5, 1.45, "#FFCA28",
                              extras=[part("roof_sign", "box", "#FAFAFA", [0, 1.42, 0.2], [0.7, 0.22, 0.3],
                                           lit=False)])
    v["car_police"] = motor_car("car_police", "Car", 1.8, 4.7, 1.5, "#F5F5F5", roof="#1A237E",
                                extras=[siren(), part("door_band", "box", "#1A237E", [0, 0.62, 0],
                                                      [1.82, 0.18, 2.4])], special="siren")
    v["car_pickup"] = motor_car("car_pickup", "Car", 2.0, 5.2, 1.7, "#8D6E63",
                                extras=[part("bed", "box", "#5D4037", [0, 0.95, 1.6], [1.9, 0.5, 1.8])])
    v["car_sports"] = motor_car("car_sports", "Car", 1.9, 4.4, 1.2, "#E53935", roof="#B71C1C",
                                extras=[part("spoiler", "box", "#212121", [0, 1.05, 2.0], [1.7, 0.08, 0.3])])
    v["car_van"] = motor_car("car_van", "Car", 2.0, 5.0, 2.1, "#ECEFF1",
                             extras=[part("cargo", "box", "#ECEFF1", [0, 1.25, 0.9], [1.96, 1.6, 3.0]),
                                     part("logo", "box", "#0288D1", [1.0, 1.3, 0.9], [0.04, 0.6, 1.6])])
    v["bus_city"] = bus("bus_city", 2.5, 11, 3.1, "#1E88E5", "#FAFAFA")
    v["bus_school"] = bus("bus_school", 2.4, 10, 3.0, "#FBC02D", "#212121")
    v["bus_coach"] = bus("bus_coach", 2.5, 12, 3.4, "#ECEFF1", "#6A1B9A")
    v["bus_double_decker"] = bus("bus_double_decker", 2.5, 10, 4.3, "#C62828", "#FFF8E1",
                                 extras=[part("upper_glass_l", "box", GLASS, [1.26, 3.4, 0], [0.04, 0.6, 8.5]),
                                         part("upper_glass_r", "box", GLASS, [-1.26, 3.4, 0], [0.04, 0.6, 8.5])])
    v["tram"] = tram()

    flies = []
    rng = Rng(seed_of("muha_swarm"))
    for i in range(14):
        flies.append(part("fly_%d" % i, "sphere", "#1B1B1B",
                          [rng.between(-1.1, 1.1), 1.5 + rng.between(-0.6, 0.6), rng.between(-1.1, 1.1)],
                          [0.12, 0.1, 0.16]))
    buzz = {"type": "ParticleEmitter", "rate": 12, "lifetime": 1.2, "speed": 0.4, "size": 0.12, "spread": 1,
            "color": "#262626", "endColor": "#26262600", "boxSize": [2.2, 1.2, 2.2]}
    flies.append(obj("buzz", [0, 1.5, 0], comps=[buzz]))
    v["muha_swarm"] = obj("muha", comps=[car_view("Muha"), trigger([0, 1.5, 0], [2.5, 1.4, 2.5])], children=flies)

    def pickup(name, car_type, children, size=0.9):
        return obj(name, comps=[car_view(car_type), trigger([0, 0, 0], [size, size, size])],
                   children=[obj("model", children=children)])

    # A gold coin turning about its upright axis: a raised rim around a
    # lighter face with a star struck on both sides.
    emblem = []
    for side, z in (("f", -0.062), ("b", 0.062)):
        for k in range(2):
            emblem.append(part("star_%s%d" % (side, k), "box", "#FFF3B0", [0, 0, z], [0.2, 0.2, 0.02],
                               rot=[0, 0, 45 * k], gloss=0.8))
    coin = obj("model", comps=[{"type": "AnimationPlayer", "clip": "cars/anims/coin_spin"}], children=[
        part("rim", "cylinder", "#E09A00", [0, 0, 0], [0.66, 0.05, 0.66], rot=[90, 0, 0], gloss=0.7),
        part("face", "cylinder", "#FFC928", [0, 0, 0], [0.5, 0.06, 0.5], rot=[90, 0, 0], gloss=0.7)] + emblem)
    v["pickup_coin"] = obj("coin", comps=[car_view("Coin"), trigger([0, 0, 0], [0.8, 0.8, 0.8])], children=[coin])
    v["pickup_helmet"] = pickup("helmet", "Helmet", [
        part("shell", "sphere", "#E53935", [0, 0.06, 0.04], [0.72, 0.58, 0.78]),
        part("rim", "cylinder", "#212121", [0, -0.2, 0.04], [0.74, 0.03, 0.8]),
        part("stripe", "box", "#FAFAFA", [0, 0.3, 0.04], [0.14, 0.12, 0.7]),
        part("visor", "box", GLASS, [0, -0.04, -0.34], [0.5, 0.2, 0.06]),
        part("shine", "sphere", "#FFCDD2", [0.14, 0.22, -0.2], [0.14, 0.1, 0.1], lit=False)])
    v["pickup_umbrella"] = pickup("umbrella", "Umbrella", [
        part("canopy", "cone", "#8E24AA", [0, 0.3, 0], [1.1, 0.16, 1.1], gloss=0.3),
        part("lining", "cone", "#CE93D8", [0, 0.27, 0], [1.06, 0.15, 1.06]),
        part("tip", "sphere", "#FAFAFA", [0, 0.48, 0], [0.07, 0.07, 0.07]),
        part("stick", "cylinder", "#4E342E", [0, -0.1, 0], [0.05, 0.4, 0.05]),
        part("hook", "cylinder", "#4E342E", [0.07, -0.5, 0], [0.16, 0.025, 0.05], rot=[90, 0, 0])], size=1.0)
    v["pickup_honey"] = pickup("honey", "Special", [
        part("drop", "sphere", "#FFB300", [0, 0, 0], [0.45, 0.55, 0.45]),
        part("tip", "sphere", "#FFCA28", [0, 0.3, 0], [0.2, 0.3, 0.2]),
        obj("glow", comps=[{"type": "ParticleEmitter", "rate": 6, "lifetime": 0.8, "speed": 0.3, "size": 0.1,
                            "spread": 1, "color": "#FFE082", "endColor": "#FFE08200"}])])
    v["pickup_nitro"] = pickup("nitro", "Nitro", [
        part("can", "cylinder", "#1E88E5", [0, 0, 0], [0.4, 0.35, 0.4]),
        part("cap", "cylinder", "#B0BEC5", [0, 0.4, 0], [0.18, 0.08, 0.18]),
        part("label", "cylinder", "#FAFAFA", [0, 0, 0], [0.42, 0.08, 0.42])])
    # A disc brake: a drilled grey rotor facing the flyer with an orange calliper.
    holes = [part("hole_%d" % k, "cylinder", "#424242",
                  [0.2 * math.cos(k * math.pi / 3), 0.2 * math.sin(k * math.pi / 3), -0.05],
                  [0.07, 0.01, 0.07], rot=[90, 0, 0]) for k in range(6)]
    v["pickup_break"] = pickup("break", "Break", [
        part("rotor", "cylinder", "#B0BEC5", [0, 0, 0], [0.7, 0.04, 0.7], rot=[90, 0, 0]),
        part("hub", "cylinder", "#616161", [0, 0, -0.05], [0.24, 0.02, 0.24], rot=[90, 0, 0]),
        part("calliper", "box", "#FB8C00", [0, 0.3, -0.02], [0.3, 0.18, 0.18], rot=[0, 0, 0])] + holes)
    # A purple token showing "x2" on the side the flyer meets.
    white = "#FFFFFF"
    two = [((0.17, 0.11), (0.13, 0.035)), ((0.22, 0.06), (0.035, 0.1)), ((0.17, 0.0), (0.13, 0.035)),
           ((0.12, -0.06), (0.035, 0.1)), ((0.17, -0.11), (0.13, 0.035))]
    v["pickup_x2"] = pickup("x2", "X2", [
        part("token", "cylinder", "#7C4DFF", [0, 0, 0], [0.7, 0.06, 0.7], rot=[90, 0, 0]),
        part("rim", "cylinder", "#B388FF", [0, 0, 0.01], [0.76, 0.04, 0.76], rot=[90, 0, 0], lit=False),
        part("cross_a", "box", white, [-0.1, 0, -0.075], [0.22, 0.05, 0.02], rot=[0, 0, 45], lit=False),
        part("cross_b", "box", white, [-0.1, 0, -0.075], [0.22, 0.05, 0.02], rot=[0, 0, -45], lit=False)] +
        [part("two_%d" % k, "box", white, [x, y, -0.075], [w, h, 0.02], lit=False)
         for k, ((x, y), (w, h)) in enumerate(two)])
    # A five-pointed star: a round heart and five rhombus arms pointing out
    # from it (a square turned 45 degrees inside a stretched arm).
    arms = []
    for k in range(5):
        a = math.radians(72 * k)
        arms.append(obj("arm_%d" % k, [0.18 * math.sin(a), 0.18 * math.cos(a), 0], rot=[0, 0, -72 * k],
                        scale=[0.55, 1.9, 1], children=[
                            part("point", "box", "#FFD600", [0, 0, 0], [0.16, 0.16, 0.1], rot=[0, 0, 45], lit=False)]))
    v["pickup_star"] = pickup("star", "Star", [
        part("heart", "cylinder", "#FFC400", [0, 0, 0], [0.3, 0.06, 0.3], rot=[90, 0, 0], lit=False)] + arms)
    return v


def tram():
    """The electric tram the blocks place by hand, sparking from its pole."""
    w, l, h = 2.6, 14, 3.3
    spark = {"type": "ParticleEmitter", "rate": 30, "lifetime": 0.35, "speed": 3, "size": 0.12, "spread": 1,
             "color": "#B3E5FC", "endColor": "#FFFFFF00", "gravity": [0, -4, 0]}
    children = [
        part("body", "box", "#D84315", [0, h / 2 + 0.3, 0], [w, h - 0.3, l], tex=PAINT, gloss=0.45),
        part("windows_l", "box", GLASS, [w / 2 + 0.01, h * 0.66, 0], [0.04, h * 0.3, l * 0.85], tex=GLASS_TEX,
             gloss=0.9),
        part("windows_r", "box", GLASS, [-w / 2 - 0.01, h * 0.66, 0], [0.04, h * 0.3, l * 0.85], tex=GLASS_TEX,
             gloss=0.9),
        part("windscreen", "box", GLASS, [0, h * 0.62, -l / 2 - 0.01], [w * 0.85, h * 0.4, 0.04], tex=GLASS_TEX,
             gloss=0.9),
        part("skirt", "box", "#FFF3E0", [0, 0.5, 0], [w + 0.02, 0.35, l + 0.02]),
        part("pole", "box", "#37474F", [0, h + 0.6, 0.5], [0.08, 1.3, 0.08], rot=[-30, 0, 0]),
        obj("fx_lighting", [0, h + 1.2, 0.9], comps=[spark]),
    ]
    children += lamps(w, l, 0.8, inset=0.45)
    return obj("tram", comps=[car_view("Default"), trigger([0, h / 2, 0], [w, h, l])], children=children)


# --- flyers ------------------------------------------------------------------------------

FLYERS = ["bee0", "bug0", "dragonfly0", "bee1", "bug1", "dragonfly1", "bee2", "bug2", "dragonfly2"]
FLYER_COLOURS = {
    "bee0": ("#FFC107", "#212121", "#E3F2FD"), "bee1": ("#FF8F00", "#3E2723", "#FFF3E0"),
    "bee2": ("#FFD700", "#8B0000", "#FFFDE7"),
    "bug0": ("#E53935", "#212121", "#ECEFF1"), "bug1": ("#2E7D32", "#1B5E20", "#E8F5E9"),
    "bug2": ("#6A1B9A", "#FFD700", "#F3E5F5"),
    "dragonfly0": ("#00ACC1", "#004D40", "#E0F7FA"), "dragonfly1": ("#43A047", "#1B5E20", "#F1F8E9"),
    "dragonfly2": ("#7E57C2", "#FFD700", "#EDE7F6"),
}


def flap_clip(period, up, down):
    """Wing beat: both wing roots swing about the body's long axis, mirrored."""
    def keys(sign):
        return [[0, [0, 0, sign * down]], [period / 2, [0, 0, sign * up]], [period, [0, 0, sign * down]]]
    return {"length": period, "loop": True,
            "tracks": [{"path": "wing_l", "prop": "rot", "keys": keys(1)},
                       {"path": "wing_r", "prop": "rot", "keys": keys(-1)}]}


def coin_spin_clip(period=1.4):
    """A coin turning once about its upright axis, over and over."""
    return {"length": period, "loop": True,
            "tracks": [{"path": "", "prop": "rot",
                        "keys": [[0, [0, 0, 0]], [period / 2, [0, 180, 0]], [period, [0, 360, 0]]]}]}


# Wing beat of each kind: (seconds per beat, upper and lower angle in degrees).
FLAPS = {"bee": (0.09, 32, -18), "bug": (0.12, 28, -12), "dragonfly": (0.16, 18, -14)}


def kind_of(fid):
    return fid.rstrip("0123456789")


def wing_pair(x, y, z, panes):
    """The two wing roots "wing_l" (+x) and "wing_r" (-x); each pane is
    (name, x out from the root, z, length across, width along z, yaw, colour)."""
    out = []
    for name, side in (("wing_l", 1), ("wing_r", -1)):
        kids = [part(n, "quad", c, [side * dx, 0, dz], [span, chord, 1], rot=[90, side * yaw, 0], lit=False)
                for n, dx, dz, span, chord, yaw, c in panes]
        out.append(obj(name, [side * x, y, z], children=kids))
    return out


def stripe_ring(name, colour, z, rx, ry, centre_z, half_len, thick=0.045):
    """A band around an ellipsoid body (radii rx, ry, half length half_len) at z."""
    f = max(0.0, 1 - ((z - centre_z) / half_len) ** 2) ** 0.5
    return part(name, "cylinder", colour, [0, 0, z], [2 * rx * f + 0.02, thick, 2 * ry * f + 0.02], rot=[90, 0, 0])


def flyer_model(fid):
    """The flyer's body, head forward (+z, the way it flies), tail towards the
    camera behind it. The wings beat on their roots."""
    main, accent, wing = FLYER_COLOURS[fid]
    grade = int(fid[-1])
    kind = kind_of(fid)
    wing_c = wing + "A0"
    vein = wing + "D0"
    kids = []
    if kind == "bee":
        # Fat striped abdomen behind, fuzzy thorax, dark head with big eyes.
        kids += [part("abdomen", "sphere", main, [0, 0, -0.17], [0.42, 0.38, 0.5]),
                 part("thorax", "sphere", "#5D4037" if grade == 0 else accent, [0, 0.03, 0.1], [0.32, 0.3, 0.3]),
                 part("fuzz", "sphere", main, [0, 0.1, 0.1], [0.22, 0.16, 0.22]),
                 part("head", "sphere", accent, [0, 0.03, 0.3], [0.24, 0.22, 0.2])]
        for i, z in enumerate([-0.04, -0.16, -0.28][:2 + min(grade, 1)]):
            kids.append(stripe_ring("stripe_%d" % i, accent, z, 0.21, 0.19, -0.17, 0.25))
        # The dark tail end is what the camera sees most of.
        kids.append(part("tail", "sphere", accent, [0, -0.01, -0.36], [0.22, 0.2, 0.16]))
        kids += [part("sting", "sphere", accent, [0, -0.02, -0.44], [0.06, 0.06, 0.14]),
                 part("antenna_l", "box", accent, [0.06, 0.16, 0.38], [0.025, 0.2, 0.025], rot=[35, 0, -20]),
                 part("antenna_r", "box", accent, [-0.06, 0.16, 0.38], [0.025, 0.2, 0.025], rot=[35, 0, 20])]
        kids += wing_pair(0.08, 0.16, 0.08, [("fore", 0.26, 0.02, 0.48, 0.24, 10, wing_c),
                                             ("hind", 0.2, -0.12, 0.32, 0.16, -12, wing_c)])
    elif kind == "bug":
        # A round shell split down the middle, spots on it, hind wings showing beneath.
        kids += [part("belly", "sphere", "#263238", [0, -0.04, 0], [0.46, 0.24, 0.56]),
                 part("shell_l", "sphere", main, [0.06, 0.05, -0.02], [0.32, 0.3, 0.58]),
                 part("shell_r", "sphere", main, [-0.06, 0.05, -0.02], [0.32, 0.3, 0.58]),
                 part("seam", "box", accent, [0, 0.19, -0.02], [0.025, 0.03, 0.5]),
                 part("head", "sphere", accent, [0, 0.02, 0.3], [0.26, 0.18, 0.16]),
                 part("horn_l", "box", accent, [0.07, 0.1, 0.38], [0.025, 0.14, 0.025], rot=[50, 0, -25]),
                 part("horn_r", "box", accent, [-0.07, 0.1, 0.38], [0.025, 0.14, 0.025], rot=[50, 0, 25])]
        rng = Rng(seed_of(fid))
        for i in range(4 + 2 * grade):
            side = 1 if i % 2 == 0 else -1
            kids.append(part("spot_%d" % i, "sphere", accent,
                             [side * rng.between(0.07, 0.15), 0.17, rng.between(-0.22, 0.18)], [0.09, 0.05, 0.09]))
        kids += wing_pair(0.05, 0.1, -0.05, [("hind", 0.24, -0.06, 0.42, 0.26, -8, wing_c)])
    else:
        # Long thin tail behind, big round eyes, two long pairs of clear wings.
        kids += [part("body", "capsule", main, [0, 0, -0.3], [0.11, 0.36, 0.11], rot=[90, 0, 0]),
                 part("thorax", "sphere", main, [0, 0.02, 0.12], [0.2, 0.2, 0.26]),
                 part("head", "sphere", accent, [0, 0.03, 0.3], [0.16, 0.14, 0.12]),
                 part("eye_big_l", "sphere", accent, [0.08, 0.06, 0.32], [0.13, 0.13, 0.13]),
                 part("eye_big_r", "sphere", accent, [-0.08, 0.06, 0.32], [0.13, 0.13, 0.13])]
        for i in range(grade + 2):
            kids.append(part("ring_%d" % i, "cylinder", accent, [0, 0, -0.2 - 0.14 * i], [0.125, 0.02, 0.125],
                             rot=[90, 0, 0]))
        kids += wing_pair(0.05, 0.1, 0.08, [("fore", 0.36, 0.07, 0.72, 0.14, 6, wing_c),
                                            ("hind", 0.34, -0.08, 0.68, 0.15, -6, wing_c),
                                            ("vein_f", 0.36, 0.07, 0.7, 0.02, 6, vein)])
    kids += [part("eye_l", "sphere", "#111111", [0.08, 0.08, 0.36], [0.08, 0.08, 0.06], gloss=0.9),
             part("eye_r", "sphere", "#111111", [-0.08, 0.08, 0.36], [0.08, 0.08, 0.06], gloss=0.9)]
    # Higher grades shine and carry their marks where the camera behind sees them.
    shine = {"bee": 0.25, "bug": 0.75, "dragonfly": 0.55}[kind] * (0.6 + 0.2 * grade)
    for k in kids:
        for c in k.get("components", []):
            if c.get("type") == "MeshRenderer" and c.get("lit", True) and not c.get("gloss"):
                c["gloss"] = round(shine, 2)
    if grade >= 1:
        kids.append(part("badge", "sphere", accent if kind != "bug" else "#FAFAFA", [0, 0.17, -0.28 if kind == "bee"
                         else -0.2], [0.12, 0.05, 0.12], gloss=0.8))
        # A pair of glowing tail lamps on the tail end.
        tx, tz = {"bee": (0.06, -0.45), "bug": (0.1, -0.3), "dragonfly": (0.065, -0.6)}[kind]
        for name, x in (("tail_light_l", tx), ("tail_light_r", -tx)):
            kids.append(part(name, "sphere", "#FFF59D", [x, 0.02, tz], [0.05, 0.05, 0.05], lit=False))
    if grade == 2:
        kids.append(part("crown", "cylinder", "#FFD700", [0, 0.2, 0.28], [0.14, 0.035, 0.14], gloss=0.9))
        for i in range(5):
            a = 2 * math.pi * i / 5
            kids.append(part("crown_point_%d" % i, "cone", "#FFD700", [0.06 * math.cos(a), 0.25, 0.28 + 0.06 * math.sin(a)],
                             [0.04, 0.03, 0.04], gloss=0.9))
    beat = {"type": "AnimationPlayer", "clip": "cars/anims/flap_" + kind}
    return obj("bee", comps=[beat], children=kids)


def flyer(fid):
    wide = 0.55 if fid.startswith("bug") else 0.5
    children = [
        flyer_model(fid),
        obj("dead_box", comps=[trigger([0, 0, 0], [wide, 0.4, 0.6], detector=True)] + FLYER_BOX_COMPONENTS["dead_box"]),
        obj("max_box", comps=[trigger([0, 0, 0], [3.2, 1.6, 1.2], detector=True)] + FLYER_BOX_COMPONENTS["max_box"]),
        obj("helmet", [0, 0.16, 0.28], active=False, children=[
            part("shell", "sphere", "#E53935", [0, 0, 0], [0.32, 0.24, 0.32]),
            part("stripe", "box", "#FAFAFA", [0, 0.1, 0], [0.06, 0.06, 0.32])]),
        # Low and see-through, so the road ahead shows through it.
        obj("umbrella", [0, 0.42, -0.05], active=False, children=[
            part("canopy", "cone", "#AB47BC8C", [0, 0.1, 0], [0.9, 0.1, 0.9], lit=False),
            part("tip", "sphere", "#FAFAFA", [0, 0.21, 0], [0.05, 0.05, 0.05]),
            part("stick", "cylinder", "#4E342E", [0, -0.08, 0], [0.025, 0.17, 0.025])]),
        obj("suit", active=False, children=[part("overall", "sphere", "#1565C0", [0, 0, -0.1], [0.52, 0.42, 0.7])]),
        # A soft round shadow on the road under the flyer.
        part("Quad", "cylinder", "#00000038", [0, -FLYER_Y + 0.03, 0], [0.55, 0.005, 0.7], lit=False),
    ]
    return obj(fid, comps=list(FLYER_ROOT_COMPONENTS) or None, children=children)


# What each roadside piece covers at most: (length along the road, half of
# its width across), turned and scaled as prop() may turn and scale it. The
# siding spaces pieces by these so no two stand in each other or on the kerb.
FOOTPRINT = {
    "tree": (2.9, 1.5), "lawn_tree": (2.9, 1.5), "pine": (3.2, 1.6), "birch": (1.5, 0.8), "bush": (1.0, 0.8),
    "hedge": (1.0, 1.5), "hay": (1.2, 0.6), "fence": (6.2, 0.1), "cottage": (3.9, 2.4), "house": (5.9, 3.4),
    "garage": (4.0, 1.8), "garden": (2.0, 1.5), "lawn": (8.0, 3.0), "well": (1.8, 0.9), "tower": (9.0, 4.1),
    "shop": (8.0, 3.4), "lamp": (0.4, 0.2), "bench": (2.0, 0.3), "pond": (7.0, 4.0), "palm": (3.2, 1.9),
    "umbrella": (2.4, 1.2), "rock": (2.7, 1.6), "rockface": (14.5, 3.0), "rail": (12.0, 0.1), "peak": (0.0, 0.0),
    "pillar": (1.2, 0.6), "arch": (4.6, 0.3), "cube": (3.6, 1.8),
}


def prop(kind, x, z, rng, side):
    n = "%s_%d" % (kind, int(abs(z * 10)) % 1000)
    if kind in ("tree", "lawn_tree"):
        s = rng.between(0.8, 1.3)
        return obj(n, [x, 0, z], scale=s, children=[
            part("trunk", "cylinder", "#6D4C41", [0, 1.0, 0], [0.35, 1.0, 0.35], tex=BARK),
            part("crown", "sphere", "#388E3C", [0, 2.6, 0], [2.2, 2.0, 2.2], tex=LEAVES)])
    if kind == "pine":
        s = rng.between(0.9, 1.5)
        return obj(n, [x, 0, z], scale=s, children=[
            part("trunk", "cylinder", "#5D4037", [0, 0.8, 0], [0.3, 0.8, 0.3], tex=BARK),
            part("low", "cone", "#1B5E20", [0, 2.2, 0], [2.1, 1.0, 2.1], tex=LEAVES),
            part("high", "cone", "#2E7D32", [0, 3.4, 0], [1.4, 0.9, 1.4], tex=LEAVES)])
    if kind == "birch":
        return obj(n, [x, 0, z], children=[
            part("trunk", "cylinder", "#F5F5F5", [0, 1.6, 0], [0.25, 1.6, 0.25]),
            part("crown", "sphere", "#9CCC65", [0, 3.4, 0], [1.5, 1.8, 1.5], tex=LEAVES)])
    if kind in ("bush", "hedge"):
        w = 3.0 if kind == "hedge" else rng.between(0.8, 1.6)
        return part(n, "sphere" if kind == "bush" else "box", "#43A047", [x, 0.45, z], [w, 0.9, 1.0])
    if kind == "hay":
        return part(n, "cylinder", "#FBC02D", [x, 0.6, z], [1.2, 0.6, 1.2], rot=[0, 0, 90])
    if kind == "fence":
        posts = [part("post_%d" % i, "box", "#8D6E63", [0, 0.5, -3 + 2 * i], [0.12, 1.0, 0.12]) for i in range(4)]
        rails = [part("rail_%d" % i, "box", "#A1887F", [0, 0.35 + 0.35 * i, 0], [0.06, 0.1, 6.2]) for i in range(2)]
        return obj(n, [x, 0, z], children=posts + rails)
    if kind in ("cottage", "house"):
        w, h = (4, 3) if kind == "cottage" else (6, 3.5)
        wall = "#FFF8E1" if kind == "cottage" else ["#ECEFF1", "#FFE0B2", "#E1F5FE"][rng.index(3)]
        return obj(n, [x, 0, z], rot=[0, rng.between(-10, 10), 0], children=[
            part("walls", "box", wall, [0, h / 2, 0], [w, h, w * 0.8], tex="textures/windows3"),
            part("plinth", "box", "#8D8D8D", [0, 0.2, 0], [w + 0.06, 0.4, w * 0.8 + 0.06], tex="textures/plaster"),
            # A square beam turned 45 degrees: its upper half is the gable roof,
            # eaves 0.1 past the walls; its lower half stays inside the walls,
            # so it is no deeper than they are.
            part("roof", "box", "#B71C1C" if kind == "cottage" else "#5D4037",
                 [0, h + w * (0.75 * math.sqrt(0.5) - 0.5) - 0.1, 0],
                 [w * 0.75, w * 0.75, w * 0.8 - 0.02], rot=[0, 0, 45], tex="textures/tiles"),
            part("door", "box", "#4E342E", [-side * (w / 2 + 0.01), 0.9, 0], [0.04, 1.8, 0.9]),
            part("window", "box", GLASS, [-side * (w / 2 + 0.01), 2.0, 1.2], [0.04, 0.8, 0.9])])
    if kind == "garage":
        return part(n, "box", "#BDBDBD", [x, 1.2, z], [3.5, 2.4, 4.0], tex="textures/plaster")
    if kind == "garden":
        return obj(n, [x, 0, z], children=[
            part("bed", "box", "#6D4C41", [0, 0.1, 0], [3, 0.2, 2]),
            part("flowers", "box", "#EC407A", [0, 0.3, 0], [2.6, 0.25, 1.6])])
    if kind == "lawn":
        return part(n, "box", "#9CCC65", [x, 0.02, z], [6, 0.04, 8])
    if kind == "well":
        return obj(n, [x, 0, z], children=[
            part("ring", "cylinder", "#9E9E9E", [0, 0.5, 0], [1.4, 0.5, 1.4]),
            part("roof", "box", "#795548", [0, 2.2, 0], [1.8, 0.15, 1.6])])
    if kind == "tower":
        h = rng.between(14, 32)
        colour = ["#90A4AE", "#B0BEC5", "#78909C", "#A1887F"][rng.index(4)]
        return obj(n, [x, 0, z], children=[
            part("block", "box", colour, [0, h / 2, 0], [8, h, 9], tex="textures/windows8"),
            part("glass", "box", GLASS, [-side * 4.02, h / 2, 0], [0.04, h * 0.9, 7.5])])
    if kind == "shop":
        return obj(n, [x, 0, z], children=[
            part("front", "box", "#D7CCC8", [0, 2.5, 0], [5, 5, 8], tex="textures/windows3"),
            part("awning", "box", ["#E53935", "#43A047", "#1E88E5"][rng.index(3)], [-side * 2.8, 3.2, 0],
                 [1.2, 0.12, 7])])
    if kind == "lamp":
        # A street lamp at the kerb, its head over the outer lane: a pool of
        # light on the road at night and a faint cone down to it.
        x = side * (ROADSIDE_KERB + 1.2)
        head = -side * 2.6
        glow = {"type": "PointLight", "color": "#FFD59A", "intensity": 2.6, "range": 14, "spotAngle": 110}
        return obj(n, [x, 0, z], children=[
            part("pole", "cylinder", "#424242", [0, 2.6, 0], [0.16, 2.6, 0.16], tex=PAINT, gloss=0.4),
            part("arm", "box", "#424242", [head / 2, 5.15, 0], [abs(head), 0.1, 0.1], tex=PAINT),
            part("head", "box", "#37474F", [head, 5.1, 0], [0.8, 0.16, 0.36], tex=PAINT, gloss=0.4),
            part("lamp", "box", HEADLIGHT, [head, 5.01, 0], [0.7, 0.04, 0.3], lit=False),
            obj("light", [head, 4.95, 0], rot=[90, 0, 0], comps=[glow]),
            beam("beam", [head, 4.98, 0], None, 5.0, 1.7, "#FFE3B01C")])
    if kind == "bench":
        return part(n, "box", "#795548", [x, 0.45, z], [0.6, 0.15, 2.0])
    if kind == "pond":
        return part(n, "cylinder", "#4FC3F7", [x, 0.02, z], [rng.between(5, 8), 0.02, rng.between(4, 7)])
    if kind == "palm":
        return obj(n, [x, 0, z], children=[
            part("trunk", "cylinder", "#A1887F", [0.3, 2.5, 0], [0.35, 2.5, 0.35], rot=[0, 0, 6]),
            part("leaves", "sphere", "#43A047", [0.55, 5.2, 0], [3.2, 0.7, 3.2])])
    if kind == "umbrella":
        return obj(n, [x, 0, z], children=[
            part("pole", "cylinder", "#FAFAFA", [0, 1.1, 0], [0.08, 1.1, 0.08]),
            part("canopy", "sphere", ["#FF7043", "#29B6F6", "#FFEE58"][rng.index(3)], [0, 2.2, 0], [2.4, 0.5, 2.4])])
    if kind == "rock":
        s = rng.between(0.8, 2.2)
        return part(n, "sphere", "#8D8D8D", [x, s * 0.35, z], [s * 1.4, s, s * 1.2])
    if kind == "rockface":
        h = rng.between(8, 16)
        return part(n, "box", "#757575", [x, h / 2, z], [4, h, rng.between(8, 14)], rot=[0, rng.between(-8, 8), 0])
    if kind == "rail":
        return part(n, "box", "#CFD8DC", [x, 0.6, z], [0.1, 0.3, 12])
    if kind == "peak":
        s = rng.between(18, 30)
        return part(n, "sphere", "#9E9E9E", [x + side * 30, s * 0.3, z], [s, s, s])
    if kind == "pillar":
        h = rng.between(3, 9)
        return part(n, "box", ["#FF4081", "#7C4DFF", "#18FFFF", "#FFEA00"][rng.index(4)], [x, h / 2, z], [1.2, h, 1.2],
                    lit=False)
    if kind == "arch":
        c = ["#FF4081", "#7C4DFF", "#18FFFF"][rng.index(3)]
        return obj(n, [x, 0, z], children=[
            part("leg_a", "box", c, [0, 2.5, -2], [0.6, 5, 0.6], lit=False),
            part("leg_b", "box", c, [0, 2.5, 2], [0.6, 5, 0.6], lit=False),
            part("top", "box", c, [0, 5.2, 0], [0.6, 0.6, 4.6], lit=False)])
    if kind == "cube":
        s = rng.between(1, 2.5)
        return part(n, "box", ["#FFEA00", "#76FF03", "#FF6E40"][rng.index(3)], [x, s / 2, z], [s, s, s],
                    rot=[0, rng.between(0, 90), 0], lit=False)
    raise SystemExit("unknown roadside prop " + kind)

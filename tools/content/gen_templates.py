#!/usr/bin/env python3
"""Kelvo run template generator.

Writes the object templates the run clones, laid out from the models of
gen_models.py:

  resources/cars/<prefab>.prefab          every vehicle and pickup of params/cars, plus the
                                          hand-placed tram and police car the blocks nest
  resources/cars/<flyer>.prefab           the nine flyers (params/<flyer> "prefab")
  resources/blocks/<name>.prefab          every block of levels/blocks.json, each a laid-out
                                          traffic pattern (the tables in BLOCKS below)
  resources/enveronment/siding/<name>.prefab
                                          a roadside chunk with three scenery variants for
                                          every siding of levels/blocks.json
  resources/cars/anims/flap_<kind>.anim   the wing beat of each kind of flyer
  resources/meshes/strip.mesh             a unit box cut into slices along z: the world bends
                                          per vertex, so long road and ground pieces need
                                          vertices all along their length to curve

World layout: the road runs along z, traffic comes toward the flyer at z = 0;
the flyer faces +z (its head leads, its tail faces the camera behind it).
Lanes sit at x = -4.5 (L2), -1.5 (L1), 1.5 (R1), 4.5 (R2); the road surface is
y = 0 and the flyer cruises at y = FLYER_Y, where pickups float. A vehicle's
front (headlights) faces -z; its "left" turn signal is on the +x side, the
side it turns to when it moves toward +x.

The block tables are checked against the slot counts blocks.json gives for
each block; the script stops on any mismatch or unknown name. The output is
deterministic (scenery is scattered by a seeded generator of our own).

Usage: gen_templates.py [--res DIR]   (DIR defaults to the repository's resources/)
"""

import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from gen_models import (  # noqa: E402,F401  (gen_arcade.py takes its helpers from here)
    FLYER_Y, FLYERS, FLAPS, FOOTPRINT, GLASS, HEADLIGHT, Rng, car_view, coin_spin_clip, flap_clip, flyer, mesh, obj, part,
    prop, r3, seed_of, trigger, vehicles)

DEFAULT_RES = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))

LANES = {"L2": -4.5, "L1": -1.5, "C": 0.0, "R1": 1.5, "R2": 4.5, "L": -3.0, "R": 3.0}
ROAD_HALF_WIDTH = 6.5
CHUNK_LENGTH = 60
# Slices of the strip mesh: a 60 m chunk bends in 2.5 m steps, which reads as
# a smooth curve from the flyer's camera.
STRIP = "meshes/strip"
STRIP_SLICES = 24
# Roadside ground reaches the edges of the view out to the fog.
GROUND_WIDTH = 140


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = json.dumps(data, indent=1, ensure_ascii=False) + "\n"
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def strip_mesh(slices):
    """Text of a unit box (centred, 1 x 1 x 1) whose four long faces are cut
    into `slices` along z. Normals are given, so the reader winds each face."""
    lines = ["# unit box sliced along z for the world bend (gen_templates.py)"]
    verts = []
    faces = []

    def v(p, n):
        verts.append("v %s %s %s %s %s %s" % tuple(round(c, 6) for c in (p + n)))
        return len(verts) - 1

    zs = [-0.5 + i / slices for i in range(slices + 1)]
    # Long faces: (normal, two corner offsets across the face).
    for n, a, b in (((0, 1, 0), (-0.5, 0.5), (0.5, 0.5)), ((0, -1, 0), (0.5, -0.5), (-0.5, -0.5)),
                    ((1, 0, 0), (0.5, 0.5), (0.5, -0.5)), ((-1, 0, 0), (-0.5, -0.5), (-0.5, 0.5))):
        row = [(v([a[0], a[1], z], list(n)), v([b[0], b[1], z], list(n))) for z in zs]
        for i in range(slices):
            (p0, p1), (q0, q1) = row[i], row[i + 1]
            faces += [(p0, p1, q1), (p0, q1, q0)]
    for z, nz in ((-0.5, -1), (0.5, 1)):
        c = [v([x, y, z], [0, 0, nz]) for x, y in ((-0.5, -0.5), (0.5, -0.5), (0.5, 0.5), (-0.5, 0.5))]
        faces += [(c[0], c[1], c[2]), (c[0], c[2], c[3])]
    lines += verts
    lines += ["f %d %d %d" % f for f in faces]
    return "\n".join(lines) + "\n"


# --- blocks ----------------------------------------------------------------------------------

# Slot kinds: catalogue slots by type, hand-placed vehicles, pickups, fixed pickups.
CATALOGUE = {"bike": "Bike", "car": "Car", "bus": "Bus", "muha": "Muha", "coin": "Coin", "helmet": "Helmet",
             "umbrella": "Umbrella", "nitro": "Nitro", "break": "Break", "x2": "X2", "honey": "Special",
             "star": "Star"}
HAND_PLACED = {"police": "cars/car_police", "tram": "cars/tram"}
PICKUPS = {"coin", "helmet", "umbrella", "nitro", "break", "x2", "honey", "star"}
COUNT_KEY = {"bike": "bikes", "car": "cars", "police": "cars", "bus": "buses", "tram": "trams", "muha": "muha",
             "coin": "coin", "helmet": "helmet", "umbrella": "umbrella"}
FIXED = {"nitro", "break", "x2", "honey"}
SIDE_SPEED = 4.0


def S(kind, lane, z, acc=None, side=None, y=None):
    """One slot: kind, lane name or x, z from the block's origin; acc = (road position, extra speed);
    side = (road position, target lane)."""
    return {"kind": kind, "x": LANES[lane] if isinstance(lane, str) else float(lane), "z": float(z),
            "acc": acc, "side": side, "y": y}


def coins(lane, zs, ys=None):
    return [S("coin", lane, z, y=(ys[i] if ys else None)) for i, z in enumerate(zs)]


BLOCKS = {
    # easy
    "easy_car_left": [S("car", "L1", 12)] + coins("R1", [4, 9, 14, 19]),
    "easy_car_right": [S("car", "R1", 12)] + coins("L1", [4, 9, 14, 19]),
    "easy_bike_single": [S("bike", "R1", 10)] + coins("L2", [4, 8, 12, 16], [1.0, 1.6, 1.6, 1.0]),
    "easy_bus_side": [S("bus", "R2", 15)] + coins("L1", [6, 12, 18, 24]),
    "easy_outer_pair": [S("car", "L2", 12), S("car", "R2", 12)] + coins("C", [3, 8, 13, 18, 23]),
    "easy_bike_pair": [S("bike", "L2", 10), S("bike", "L1", 10)] + coins("R1", [4, 8, 12, 16]),
    "easy_staggered": [S("car", "L1", 8), S("car", "R1", 28)] + coins("L2", [10, 20]) + coins("R2", [15, 25]),
    "easy_helmet_offer": [S("car", "L1", 15), S("helmet", "R1", 10)] + coins("L1", [21, 24, 27]),
    "easy_umbrella_offer": [S("bike", "R2", 10), S("umbrella", "L1", 8)] + coins("L1", [13, 17, 21]),
    "easy_nitro_lane": [S("car", "L2", 8), S("car", "R1", 23), S("nitro", "L1", 15)] + coins("R2", [10, 15, 20]),
    "easy_coin_snake": [S("coin", x, 3 + 4 * i) for i, x in enumerate(["L2", "L1", "R1", "R2", "R2", "R1", "L1", "L2"])]
                       + [S("honey", "C", 37)],
    # medium
    "med_car_column": [S("car", "R1", 8), S("car", "R1", 23), S("car", "R1", 38), S("helmet", "R2", 23)]
                      + coins("L1", [5, 13, 21, 29, 37]),
    "med_zigzag": [S("car", "L1", 8), S("car", "R1", 23), S("car", "L1", 38),
                   S("coin", "R1", 8), S("coin", "C", 15.5), S("coin", "L1", 23), S("coin", "C", 30.5)],
    "med_bus_pair": [S("bus", "L1", 18), S("bus", "R1", 18), S("umbrella", "R2", 18)] + coins("L2", [6, 14, 22, 30]),
    "med_bike_spread": [S("bike", "L2", 4), S("bike", "L1", 12), S("bike", "R1", 20), S("bike", "R2", 28)]
                       + coins("L", [6, 8, 10]),
    "med_lane_changer": [S("car", "R2", 20, side=(25, "R1")), S("car", "L1", 20), S("helmet", "L2", 14)]
                        + coins("L2", [24, 28, 32, 36]),
    "med_speeder": [S("police", "L1", 30, acc=(40, 10)), S("bike", "R2", 15)] + coins("R1", [8, 16, 24, 32]),
    "med_mixed_three": [S("bike", "L2", 6), S("car", "L1", 16), S("bus", "R1", 24), S("helmet", "R1", 36)]
                       + coins("R2", [8, 16, 24, 32]),
    "med_muha_centre": [S("car", "L2", 15), S("car", "R2", 15), S("muha", "C", 15)] + coins("C", [21, 25, 29]),
    "med_x2_gap": [S("bus", "L1", 18), S("bus", "R2", 18), S("x2", "R1", 18)] + coins("L2", [10, 18, 26]),
    "med_tram_single": [S("tram", "L1", 20), S("car", "R2", 12)] + coins("R1", [8, 16, 24, 32]),
    "med_brake_column": [S("break", "R1", 3), S("car", "L1", 15), S("car", "R1", 28), S("bus", "L1", 40)]
                        + coins("R2", [15, 25, 35]),
    "med_rain_umbrella": [S("car", "L2", 10), S("car", "R1", 22), S("umbrella", "L1", 10), S("umbrella", "R2", 22)]
                         + coins("L1", [18, 24, 30]),
    "med_bus_overtake": [S("bus", "L1", 18), S("car", "L1", 36, side=(20, "L2")), S("helmet", "R1", 20)]
                        + coins("R2", [8, 16, 24, 32]),
    # hard
    "hard_wall_left_gap": [S("car", "L1", 18), S("bus", "R1", 18), S("car", "R2", 18), S("helmet", "L1", 31)]
                          + coins("L2", [10, 18, 26]),
    "hard_wall_right_gap": [S("car", "L2", 18), S("bus", "L1", 18), S("car", "R1", 18)] + coins("R2", [10, 18, 26]),
    "hard_merge": [S("car", "L2", 25, side=(30, "L1")), S("car", "R2", 25, side=(30, "R1")), S("bike", "C", 10),
                   S("helmet", "R2", 40)] + coins("L2", [8, 14]) + coins("R2", [8, 14]),
    "hard_bus_slalom": [S("bus", "L1", 8), S("bus", "R1", 26), S("bus", "L1", 44), S("umbrella", "R2", 30),
                        S("coin", "R1", 8), S("coin", "C", 17), S("coin", "L1", 26), S("coin", "C", 35),
                        S("coin", "R1", 44)],
    "hard_bike_rush": [S("bike", lane, 20, acc=(35, 12)) for lane in ("L2", "L1", "R1", "R2")]
                      + [S("coin", "L", 9), S("coin", "C", 9), S("coin", "R", 9)],
    "hard_muha_pair": [S("muha", "L1", 20), S("muha", "R2", 20), S("car", "L2", 12), S("car", "R1", 38)]
                      + coins("R1", [12, 16, 20]) + [S("coin", "C", 24)],
    "hard_tram_pair": [S("tram", "L1", 18), S("tram", "R1", 32), S("bike", "R2", 10), S("helmet", "L2", 24)]
                      + coins("R2", [22, 28, 34]),
    "hard_chicane": [S("car", "L2", 5), S("car", "R1", 15), S("car", "L1", 25), S("car", "R2", 35),
                     S("coin", "R1", 5), S("coin", "L1", 15), S("coin", "R1", 25), S("coin", "L1", 35)],
    "hard_double_speeder": [S("police", "L1", 35, acc=(45, 12)), S("police", "R1", 35, acc=(45, 12)),
                            S("bus", "R2", 20), S("helmet", "L2", 20)] + coins("L2", [8, 30, 40]),
    "hard_rush_mix": [S("bike", "L2", 6), S("car", "R1", 12), S("bus", "L1", 22), S("bike", "R2", 30),
                      S("car", "L2", 42), S("x2", "R1", 28), S("coin", "R1", 20), S("coin", "R1", 36),
                      S("coin", "L1", 36), S("coin", "R2", 44)],
    "hard_nitro_gauntlet": [S("nitro", "C", 2), S("bus", "L2", 14), S("bus", "R2", 30), S("car", "L1", 22),
                            S("car", "R1", 38), S("coin", "R1", 14), S("coin", "L1", 30), S("coin", "R2", 22),
                            S("coin", "L2", 38)],
    # expert
    "expert_closing_gap": [S("bus", "L2", 20, side=(30, "L1")), S("bus", "R2", 20, side=(30, "R1")),
                           S("car", "L1", 38), S("helmet", "R1", 38)] + coins("C", [8, 12, 16]),
    "expert_slalom": [S("car", "L1", 5), S("bus", "R1", 16), S("car", "L2", 27), S("bus", "R2", 38),
                      S("car", "L1", 49), S("bus", "R1", 60), S("coin", "R1", 5), S("coin", "L1", 16),
                      S("coin", "R1", 27), S("coin", "L1", 38), S("coin", "R1", 49)],
    "expert_wall_shift": [S("car", "L2", 15), S("bus", "L1", 15), S("car", "R2", 15),
                          S("car", "R2", 35, side=(25, "R1")), S("helmet", "L2", 35)] + coins("R1", [10, 15]),
    "expert_muha_storm": [S("muha", "L2", 10), S("muha", "R1", 22), S("muha", "R2", 34), S("car", "L1", 16),
                          S("car", "R1", 40), S("bike", "L2", 28), S("umbrella", "L1", 30),
                          S("coin", "R1", 10), S("coin", "L1", 22), S("coin", "R2", 22), S("coin", "L2", 40)],
    "expert_tram_line": [S("tram", "L1", 20), S("tram", "R2", 32), S("bike", "L2", 30, acc=(40, 12)),
                         S("bike", "R1", 38, acc=(40, 12)), S("bike", "L2", 46, acc=(40, 12)),
                         S("helmet", "R1", 10), S("coin", "R1", 16), S("coin", "R1", 22), S("coin", "L2", 18)],
    "expert_rush_hour": [S("break", "C", 2), S("bike", "L2", 10), S("bike", "R2", 46), S("car", "L1", 16),
                         S("car", "R1", 28), S("car", "L2", 52), S("bus", "R2", 20), S("bus", "L1", 40),
                         S("helmet", "R1", 48), S("coin", "L2", 24), S("coin", "R1", 16), S("coin", "L1", 30),
                         S("coin", "R2", 34)],
    "expert_speeder_wall": [S("bus", "L2", 20), S("bus", "L1", 20), S("bus", "R1", 20),
                            S("police", "R2", 55, acc=(40, 14)), S("helmet", "R2", 8)]
                           + coins("R2", [14, 20, 26]),
}
MARKERS = {
    "mark_rain_on": {"type": "RainView", "_isOn": True},
    "mark_rain_off": {"type": "RainView", "_isOn": False},
    "mark_time_00": {"type": "DayTimeView", "_time": 0, "_duration": 5},
    "mark_time_06": {"type": "DayTimeView", "_time": 6, "_duration": 5},
    "mark_time_12": {"type": "DayTimeView", "_time": 12, "_duration": 5},
    "mark_time_18": {"type": "DayTimeView", "_time": 18, "_duration": 5},
    "mark_time_21": {"type": "DayTimeView", "_time": 21, "_duration": 5},
}


def slot_object(i, s):
    kind = s["kind"]
    y = s["y"] if s["y"] is not None else (FLYER_Y if kind in PICKUPS else 0.0)
    comp = {"type": "ObstacleView", "_carType": CATALOGUE.get(kind, "Default")}
    if s["acc"]:
        comp["_accDist"], comp["_acc"] = float(s["acc"][0]), float(s["acc"][1])
    if s["side"]:
        dist, lane = s["side"]
        target = LANES[lane]
        comp["_sideDist"] = float(dist)
        comp["_sideVel"] = SIDE_SPEED if target > s["x"] else -SIDE_SPEED
        comp["_sidePos"] = target
    children = None
    if kind in HAND_PLACED:
        children = [obj(kind, prefab=HAND_PLACED[kind])]
    else:
        # Marks the slot in an editor; the slot removes it when it draws its vehicle.
        children = [part("Cube", "box", "#FF00FF", [0, 0.5, 0], [0.5, 0.5, 0.5], lit=False)]
    return obj("slot_%02d_%s" % (i, kind), [s["x"], y, s["z"]], comps=[comp], children=children)


def block(name, slots):
    ordered = sorted(slots, key=lambda s: (s["z"], s["x"]))
    children = [slot_object(i, s) for i, s in enumerate(ordered)]
    return obj(name, comps=[{"type": "BlockView", "_speed": 6}], children=children)


def marker_block(name, comp):
    return obj(name, comps=[{"type": "BlockView", "_speed": 6}], children=[obj("marker", comps=[comp])])


def check_block(name, entry, slots):
    counts = {}
    fixed = []
    for s in slots:
        k = s["kind"]
        if k in FIXED:
            fixed.append(k)
        else:
            counts[COUNT_KEY[k]] = counts.get(COUNT_KEY[k], 0) + 1
        if s["z"] < 0 or s["z"] > entry["length"]:
            raise SystemExit("%s: slot %s at z %s is outside the block's length %s" % (name, k, s["z"], entry["length"]))
    for key in ("bikes", "cars", "buses", "trams", "muha", "coin", "helmet", "umbrella"):
        if counts.get(key, 0) != entry.get(key, 0):
            raise SystemExit("%s: %d %s slots, blocks.json says %d" % (name, counts.get(key, 0), key, entry.get(key, 0)))
    if sorted(fixed) != sorted(entry.get("fixed", [])):
        raise SystemExit("%s: fixed pickups %s, blocks.json says %s" % (name, fixed, entry.get("fixed", [])))


# --- roadside ----------------------------------------------------------------------------------

SIDING_STYLE = {
    "meadow": ("#7CB342", "#8BC34A", ["hay", "fence", "tree", "bush"]),
    "village": ("#689F38", "#A1887F", ["cottage", "garden", "well", "tree"]),
    "forest": ("#33691E", "#558B2F", ["pine", "pine", "birch", "bush"]),
    "suburb": ("#7CB342", "#BDBDBD", ["house", "garage", "lawn_tree", "hedge"]),
    "downtown": ("#9E9E9E", "#757575", ["tower", "shop", "lamp", "tower"]),
    "park": ("#66BB6A", "#A5D6A7", ["tree", "bench", "pond", "bush"]),
    "coast": ("#FFE0B2", "#4FC3F7", ["palm", "umbrella", "palm", "rock"]),
    "cliffs": ("#8D8D8D", "#29B6F6", ["rockface", "rail", "rock", "rockface"]),
    "mountain": ("#558B2F", "#9E9E9E", ["pine", "rock", "peak", "pine"]),
    "arcade": ("#AB47BC", "#26C6DA", ["pillar", "arch", "cube", "pillar"]),
}


def siding(name):
    ground, far, kinds = SIDING_STYLE[name]
    half = CHUNK_LENGTH / 2
    children = [
        part("road", STRIP, "#424242", [0, -0.05, 0], [2 * ROAD_HALF_WIDTH, 0.1, CHUNK_LENGTH]),
        part("kerb_l", STRIP, "#E0E0E0", [ROAD_HALF_WIDTH + 0.2, 0.08, 0], [0.4, 0.16, CHUNK_LENGTH]),
        part("kerb_r", STRIP, "#E0E0E0", [-ROAD_HALF_WIDTH - 0.2, 0.08, 0], [0.4, 0.16, CHUNK_LENGTH]),
        part("ground_l", STRIP, ground, [ROAD_HALF_WIDTH + 0.4 + GROUND_WIDTH / 2, -0.08, 0],
             [GROUND_WIDTH, 0.1, CHUNK_LENGTH]),
        part("ground_r", STRIP, far if name in ("coast", "cliffs") else ground,
             [-ROAD_HALF_WIDTH - 0.4 - GROUND_WIDTH / 2, -0.08 if name not in ("coast", "cliffs") else -0.6, 0],
             [GROUND_WIDTH, 0.1, CHUNK_LENGTH]),
        part("centre_line", STRIP, "#FFD54F", [0, 0.01, 0], [0.15, 0.02, CHUNK_LENGTH], lit=False),
    ]
    dashes = []
    for x in (-3.0, 3.0):
        for i in range(6):
            dashes.append(part("dash", "box", "#FAFAFA", [x, 0.01, -half + 5 + 10 * i], [0.12, 0.02, 3], lit=False))
    children.append(obj("lines", children=dashes))
    variants = []
    for v in range(3):
        rng = Rng(seed_of("%s/%d" % (name, v)))
        props = []
        for side in (1, -1):
            if side == -1 and name in ("coast", "cliffs"):
                # The sea side: only a rail or rocks along the edge.
                edge = "rock" if name == "coast" else "rail"
                for i in range(3):
                    x = max(rng.between(8, 10), ROAD_HALF_WIDTH + 1.2 + FOOTPRINT[edge][1])
                    props.append(prop(edge, side * x, -half + 10 + 20 * i, rng, side))
                continue
            z = -half + rng.between(1, 5)
            end = -half  # where the last piece on this side ends along the road
            while z < half - 2:
                kind = kinds[rng.index(len(kinds))]
                x = side * rng.between(9, 22 if kind not in ("tower", "rockface") else 14)
                # Whole pieces only, each clear of the last one and of the kerb.
                length, across = FOOTPRINT[kind]
                z = max(z, end + length / 2 + 0.6)
                if z + length / 2 > half:
                    break
                x = side * max(abs(x), ROAD_HALF_WIDTH + 1.2 + across)
                props.append(prop(kind, x, z, rng, side))
                end = z + length / 2
                z += rng.between(5, 11)
        variants.append(obj("v%d" % v, active=(v == 0), children=props))
    children += variants
    comp = {"type": "RoadChunk", "Nodes": ["@v0", "@v1", "@v2"]}
    return obj(name, comps=[comp], children=children)


# --- main -------------------------------------------------------------------------------------

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--res", default=DEFAULT_RES)
    args = ap.parse_args()
    res = args.res

    with open(os.path.join(res, "levels", "blocks.json"), encoding="utf-8") as f:
        blocks_data = json.load(f)
    with open(os.path.join(res, "params", "cars.json"), encoding="utf-8") as f:
        cars = json.load(f)

    os.makedirs(os.path.join(res, "meshes"), exist_ok=True)
    with open(os.path.join(res, STRIP + ".mesh"), "w", encoding="utf-8") as f:
        f.write(strip_mesh(STRIP_SLICES))
    written = 1
    v = vehicles()
    for car in cars:
        if car["prefab"] not in v:
            raise SystemExit("no template design for catalogue entry " + car["prefab"])
        write(os.path.join(res, "cars", car["prefab"] + ".prefab"), v[car["prefab"]])
        written += 1
    for extra in HAND_PLACED.values():
        key = extra.split("/", 1)[1]
        write(os.path.join(res, "cars", key + ".prefab"), v[key])
        written += 1

    for kind, (period, up, down) in sorted(FLAPS.items()):
        write(os.path.join(res, "cars", "anims", "flap_" + kind + ".anim"), flap_clip(period, up, down))
        written += 1
    write(os.path.join(res, "cars", "anims", "coin_spin.anim"), coin_spin_clip())
    written += 1
    for fid in FLYERS:
        with open(os.path.join(res, "params", fid + ".json"), encoding="utf-8") as f:
            prefab = json.load(f).get("prefab", "cars/" + fid)
        if prefab != "cars/" + fid:
            raise SystemExit("%s: prefab %s is not cars/%s" % (fid, prefab, fid))
        write(os.path.join(res, prefab + ".prefab"), flyer(fid))
        written += 1

    for group in blocks_data["groups"]:
        for entry in group["blocks"]:
            name = entry["name"]
            if name in MARKERS:
                data = marker_block(name, MARKERS[name])
            elif name in BLOCKS:
                check_block(name, entry, BLOCKS[name])
                data = block(name, BLOCKS[name])
            else:
                raise SystemExit("no layout for block " + name)
            write(os.path.join(res, "blocks", name + ".prefab"), data)
            written += 1

    for s in blocks_data["sidings"]:
        if s["name"] == "arcade":
            continue  # the arcade skyway is written by gen_arcade.py with the rest of the arcade world
        if s["name"] not in SIDING_STYLE:
            raise SystemExit("no style for siding " + s["name"])
        write(os.path.join(res, "enveronment", "siding", s["name"] + ".prefab"), siding(s["name"]))
        written += 1
    print("wrote %d templates under %s" % (written, res))


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Kelvo arcade content generator.

Writes the arcade world, built from the engine's primitive meshes:

  resources/arcade/<pickup>.prefab        coin, helmet, magnet, x2, umbrella, nitro, break, star:
                                          the pickups the endless road lays at marker points
  resources/arcade/env/<name>.prefab      environment pieces (block set 0): neon dressing
                                          over the skyway with coin and bonus markers
  resources/arcade/blocks/<name>.prefab   gameplay blocks: a deliberate obstacle pattern each,
                                          with coin and bonus markers
  resources/arcade/sets/<n>.json          the block sets (count, looping flag, pieces)
  resources/arcade/blocks.json            the list of block sets the arcade scene's storage reads
  resources/arcade/endless.json           the level of endless arcade runs
  resources/arcade/mission_NN.prefab      every mission course of levels/alevels (the table in
                                          gen_content.py), traffic, stars, coins and a finish
  resources/enveronment/siding/arcade.prefab
                                          the skyway: a violet road over a lagoon with neon rails
  resources/scenes/arcade.scene           patched in place: the block storage, the skyway's
                                          ground and sky colours, the flyer's height range

A piece's content lies behind its origin (local z from -20 to 0): a piece is
taken off the road as soon as its origin passes the flyer. The endless road
lays pieces 20 units apart, tightening to 5 as the progression loops.

The output is deterministic. Usage: gen_arcade.py [--res DIR]
"""

import argparse
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gen_content  # noqa: E402  (the mission table)
from gen_templates import (  # noqa: E402
    FLYER_Y, LANES, ROAD_HALF_WIDTH, CHUNK_LENGTH, STRIP, GROUND_WIDTH, HEADLIGHT, Rng, S, block, mesh, obj,
    part, r3, seed_of, trigger, write)

DEFAULT_RES = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))

PIECE = 20  # nominal length of a piece (the road's BlockDist)

NEON = ["#FF4081", "#7C4DFF", "#18FFFF", "#FFEA00", "#76FF03", "#FF6E40"]
ROAD = "#3B2A66"
RAIL = "#18FFFF"
LAGOON = "#1FB5B0"

# Where the flyer may go in arcade runs, around its start height FLYER_Y: a
# little up and down for high and low coins, never over a car's roof.
FLYER_VERTICAL = [-0.4, 0.5]


# --- pickups -------------------------------------------------------------------------------

def pickup_magnet():
    c = "#E53935"
    return obj("magnite", comps=[{"type": "CarView", "_carType": "Default"},
                                 trigger([0, 0, 0], [0.9, 0.9, 0.9])], children=[
        obj("model", children=[
            part("arm_l", "box", c, [-0.25, 0.05, 0], [0.16, 0.5, 0.16]),
            part("arm_r", "box", c, [0.25, 0.05, 0], [0.16, 0.5, 0.16]),
            part("bow", "box", c, [0, -0.22, 0], [0.66, 0.16, 0.16]),
            part("tip_l", "box", "#ECEFF1", [-0.25, 0.34, 0], [0.17, 0.12, 0.17]),
            part("tip_r", "box", "#ECEFF1", [0.25, 0.34, 0], [0.17, 0.12, 0.17])])])


# The endless road's pickups: the survival pickup models under the names the
# flyer's contacts know, plus a magnet of their own.
PICKUPS = {
    "coin": ("cars/pickup_coin", "coin"),
    "helmet": ("cars/pickup_helmet", "helmet"),
    "x2": ("cars/pickup_x2", "x2"),
    "umbrella": ("cars/pickup_umbrella", "umbrella"),
    "nitro": ("cars/pickup_nitro", "nitro"),
    "break": ("cars/pickup_break", "break"),
    "star": ("cars/pickup_star", "star"),
}


def pickups():
    out = {name: obj(contact, prefab=path) for name, (path, contact) in PICKUPS.items()}
    out["magnet"] = pickup_magnet()
    return out


# --- markers and obstacles -------------------------------------------------------------------

def lane_x(lane):
    return LANES[lane] if isinstance(lane, str) else float(lane)


def marker(kind, side, lane, z, y=FLYER_Y):
    """A marker point: `kind` is a BonusType name (Any, Coin, Helmet, ...), side Any/In/Out."""
    x = lane_x(lane)
    comp = {"type": "BonusPointView", "_type": kind, "_inOut": side}
    return obj("mark_%s_%s_%s" % (kind.lower(), side.lower(), str(lane).lower()), [x, y, z], comps=[comp])


def view(name, car_type, size, centre, children):
    return obj(name, comps=[{"type": "CarView", "_carType": car_type}, trigger(centre, size)], children=children)


def pylon(lane, z, c):
    x = lane_x(lane)
    return obj("pylon", [x, 0, z], children=[view("pylon", "Default", [1.0, 3.2, 1.0], [0, 1.6, 0], [
        part("column", "box", c, [0, 1.6, 0], [0.9, 3.2, 0.9], lit=False),
        part("cap", "box", "#FFFFFF", [0, 3.3, 0], [1.1, 0.2, 1.1], lit=False),
        part("foot", "box", "#311B92", [0, 0.1, 0], [1.2, 0.2, 1.2])])])


def barrier(lane, z, c, width=None):
    """A striped wall segment over one lane; the outer lanes reach the road's edge."""
    x = lane_x(lane)
    w = width or 2.8
    if width is None and abs(x) > 4:
        w = 3.7
        x = (4.85 if x > 0 else -4.85)
    stripes = [part("stripe_%d" % i, "box", "#FFFFFF" if i % 2 else c,
                    [-w / 2 + w / 8 * (i + 0.5), 1.1, 0], [w / 8, 2.2, 0.5], lit=False) for i in range(8)]
    return obj("barrier", [x, 0, z], children=[view("barrier", "Default", [w, 2.2, 0.6], [0, 1.1, 0],
                                                    stripes + [part("top", "box", "#311B92", [0, 2.25, 0],
                                                                    [w, 0.12, 0.6])])])


def crate(lane, z, c):
    x = lane_x(lane)
    return obj("crate", [x, 0, z], children=[view("crate", "Default", [1.7, 1.7, 1.7], [0, 0.85, 0], [
        part("box", "box", c, [0, 0.85, 0], [1.7, 1.7, 1.7]),
        part("band", "box", "#FFFFFF", [0, 0.85, 0], [1.75, 0.2, 1.75], lit=False)])])


def cones(lane, z):
    """A low row of cones: the flyer passes over them at its cruising height."""
    x = lane_x(lane)
    kids = [part("cone_%d" % i, "cylinder", "#FF6D00", [-0.9 + 0.9 * i, 0.3, 0], [0.35, 0.3, 0.35]) for i in range(3)]
    return obj("cones", [x, 0, z], children=[view("cones", "Default", [2.4, 0.6, 0.5], [0, 0.3, 0], kids)])


VEHICLES = {"car": "cars/car_sedan", "taxi": "cars/car_taxi", "van": "cars/car_van", "bus": "cars/bus_city",
            "coach": "cars/bus_coach", "bike": "cars/bike_scooter", "sport": "cars/bike_sport",
            "police": "cars/car_police"}


def parked(kind, lane, z):
    """A stopped vehicle facing the flyer."""
    return obj(kind, [lane_x(lane), 0, z], prefab=VEHICLES[kind])


def thing(kind, lane, z, rng):
    c = NEON[rng.index(len(NEON))]
    if kind == "pylon":
        return pylon(lane, z, c)
    if kind == "barrier":
        return barrier(lane, z, c)
    if kind == "crate":
        return crate(lane, z, c)
    if kind == "cones":
        return cones(lane, z)
    return parked(kind, lane, z)


# --- environment pieces (set 0) ---------------------------------------------------------------

def coin_markers(lanes, z, y=FLYER_Y, side="Out"):
    return [marker("Coin", side, lane, z, y) for lane in lanes]


def env_arch(rng):
    c = NEON[rng.index(len(NEON))]
    legs = [part("leg_%s" % s, "box", c, [sx * 7.6, 3.4, -10], [0.7, 6.8, 0.7], lit=False)
            for s, sx in (("l", -1), ("r", 1))]
    top = part("top", "box", c, [0, 6.9, -10], [15.9, 0.7, 0.7], lit=False)
    bulbs = [part("bulb_%d" % i, "sphere", "#FFF59D", [-6 + 2 * i, 6.4, -10], [0.35, 0.35, 0.35], lit=False)
             for i in range(7)]
    return [obj("arch", children=legs + [top] + bulbs)], \
        coin_markers(["L1", "R1"], -18) + [marker("Any", "In", "C", -10), marker("Coin", "Out", "C", -16, 1.4)]


def env_lamps(rng):
    kids = []
    for z in (-17, -7):
        for sx in (-1, 1):
            kids.append(obj("lamp", [sx * 7.2, 0, z], children=[
                part("pole", "cylinder", "#5E35B1", [0, 2.4, 0], [0.18, 2.4, 0.18]),
                part("arm", "box", "#5E35B1", [-sx * 0.7, 4.8, 0], [1.4, 0.12, 0.12]),
                part("light", "sphere", HEADLIGHT, [-sx * 1.3, 4.6, 0], [0.5, 0.3, 0.5], lit=False)]))
    return kids, coin_markers(["L2", "R2"], -18) + [marker("Any", "In", "L1", -12), marker("Any", "In", "R1", -12)]


def env_rings(rng):
    kids = []
    for i, (sx, z) in enumerate(((-1, -15), (1, -5))):
        c = NEON[(rng.index(len(NEON)) + i) % len(NEON)]
        kids.append(obj("ring", [sx * 9.5, 3.2, z], rot=[0, 90, 0], children=[
            part("seg_%d" % k, "box", c, [1.8 * math.cos(k * math.pi / 4), 1.8 * math.sin(k * math.pi / 4), 0],
                 [0.5, 0.5, 0.3], rot=[0, 0, k * 45], lit=False) for k in range(8)]))
    return kids, coin_markers(["L1", "C", "R1"], -18) + [marker("Magnet", "In", "C", -10),
                                                         marker("X2", "In", "L2", -10), marker("X2", "In", "R2", -10)]


def env_banner(rng):
    c = NEON[rng.index(len(NEON))]
    kids = [part("post_l", "cylinder", "#4527A0", [-7.4, 3.0, -10], [0.2, 3.0, 0.2]),
            part("post_r", "cylinder", "#4527A0", [7.4, 3.0, -10], [0.2, 3.0, 0.2]),
            part("cloth", "box", c, [0, 5.4, -10], [14.6, 1.2, 0.1], lit=False)]
    kids += [part("check_%d" % i, "box", "#FFFFFF", [-6.3 + 1.8 * i, 5.4, -10.06], [0.9, 0.6, 0.02], lit=False)
             for i in range(8)]
    return [obj("banner", children=kids)], \
        coin_markers(["L1", "R1"], -18) + [marker("Coin", "Out", "C", -18, 0.7), marker("Helmet", "In", "L1", -8),
                                           marker("Nitro", "In", "R1", -8), marker("Break", "In", "C", -8)]


def env_balloons(rng):
    kids = []
    for i in range(4):
        sx = -1 if i % 2 == 0 else 1
        z = -18 + 5 * i
        c = NEON[(i * 2 + rng.index(3)) % len(NEON)]
        kids.append(obj("balloon", [sx * rng.between(8.5, 11), rng.between(3, 6), z], children=[
            part("ball", "sphere", c, [0, 0, 0], [1.6, 1.9, 1.6]),
            part("string", "cylinder", "#EEEEEE", [0, -1.6, 0], [0.03, 0.8, 0.03], lit=False)]))
    return kids, coin_markers(["L2", "L1", "R1", "R2"], -18) + [marker("Coin", "Out", "C", -17, 1.4),
                                                               marker("Any", "In", "R2", -10),
                                                               marker("Umbrella", "In", "L2", -10)]


def env_glow(rng):
    kids = []
    for i in range(5):
        c = NEON[(i + rng.index(len(NEON))) % len(NEON)]
        kids.append(part("tile_%d" % i, "box", c, [0, 0.02, -18 + 4 * i], [3.2, 0.02, 1.6], lit=False))
    kids.append(part("edge_l", "box", "#E040FB", [-6.3, 0.3, -10], [0.2, 0.6, 19.6], lit=False))
    kids.append(part("edge_r", "box", "#E040FB", [6.3, 0.3, -10], [0.2, 0.6, 19.6], lit=False))
    return kids, [marker("Coin", "Out", "C", -18), marker("Coin", "Out", "L2", -18, 0.7),
                  marker("Coin", "Out", "R2", -18, 0.7), marker("Any", "Any", "C", -6)]


ENV = [("env_arch", env_arch, 10), ("env_lamps", env_lamps, 14), ("env_rings", env_rings, 10),
       ("env_banner", env_banner, 10), ("env_balloons", env_balloons, 12), ("env_glow", env_glow, 12)]


def piece(name, weight, score, visuals, markers_):
    comp = {"type": "ArcadeBlockView", "_weight": weight, "_score": score}
    return obj(name, comps=[comp], children=visuals + [obj("markers", children=markers_)])


# --- gameplay blocks (sets 1 and on) ---------------------------------------------------------

ALL_LANES = ["L2", "L1", "R1", "R2"]


def wall(gap, z, kind="barrier"):
    return [(kind, lane, z) for lane in ALL_LANES if lane != gap]


# Each block: (name, weight, obstacles [(kind, lane, z)], coin lane, bonus lane). Obstacles lie between
# z -16 and -3; the coin marker sits on the line a player takes, the bonus marker beside it.
SETS = [
    # set, count, loops, about, blocks
    (1, 5, False, "one obstacle, wide open lanes", [
        ("b1_car_left", 10, [("car", "L1", -8)], "R1", "R2"),
        ("b1_car_right", 10, [("car", "R1", -8)], "L1", "L2"),
        ("b1_pylon_pair", 10, [("pylon", "L2", -8), ("pylon", "R2", -8)], "C", "L1"),
        ("b1_crates_left", 8, [("crate", "L2", -9), ("crate", "L1", -9)], "R1", "R2"),
        ("b1_bike_centre", 8, [("bike", "C", -8)], "L2", "R2"),
    ]),
    (2, 5, False, "two obstacles side by side", [
        ("b2_cars_outer", 10, [("car", "L2", -8), ("taxi", "R2", -8)], "C", "L1"),
        ("b2_cars_inner", 10, [("car", "L1", -8), ("van", "R1", -8)], "R2", "L2"),
        ("b2_bus_bike", 8, [("bus", "L1", -9), ("bike", "R2", -6)], "R1", "R2"),
        ("b2_barrier_left", 10, [("barrier", "L2", -8), ("barrier", "L1", -8)], "R1", "R2"),
        ("b2_barrier_right", 10, [("barrier", "R1", -8), ("barrier", "R2", -8)], "L1", "L2"),
        ("b2_cones_low", 6, [("cones", "L1", -12), ("cones", "R1", -12), ("car", "R2", -5)], "L1", "C"),
    ]),
    (3, 5, False, "walls with one open lane", [
        ("b3_gap_l2", 10, wall("L2", -8), "L2", "L2"),
        ("b3_gap_l1", 10, wall("L1", -8), "L1", "L1"),
        ("b3_gap_r1", 10, wall("R1", -8), "R1", "R1"),
        ("b3_gap_r2", 10, wall("R2", -8), "R2", "R2"),
        ("b3_gap_mixed", 8, [("bus", "L2", -9), ("crate", "L1", -8), ("van", "R2", -8)], "R1", "R1"),
    ]),
    (4, 5, False, "staggered pairs: move across between them", [
        ("b4_stagger_lr", 10, [("car", "L1", -15), ("car", "R1", -4)], "R2", "L2"),
        ("b4_stagger_rl", 10, [("car", "R1", -15), ("car", "L1", -4)], "L2", "R2"),
        ("b4_pylon_steps", 10, [("pylon", "L2", -15), ("pylon", "L1", -11), ("pylon", "R1", -7), ("pylon", "R2", -3)],
         "C", "R2"),
        ("b4_crate_gate", 8, [("crate", "L2", -14), ("crate", "R2", -14), ("barrier", "L1", -4), ("barrier", "R1", -4)],
         "L2", "R2"),
        ("b4_bus_column", 8, [("bus", "R1", -10), ("bike", "L2", -4)], "L1", "C"),
    ]),
    (5, 5, False, "a jam of parked traffic", [
        ("b5_jam_left", 10, [("bus", "L2", -10), ("car", "L1", -6), ("bike", "R1", -14)], "R2", "R1"),
        ("b5_jam_right", 10, [("bus", "R2", -10), ("car", "R1", -6), ("bike", "L1", -14)], "L2", "L1"),
        ("b5_jam_outer", 10, [("coach", "L2", -10), ("coach", "R2", -10), ("cones", "C", -4)], "C", "C"),
        ("b5_taxi_rank", 8, [("taxi", "L1", -15), ("taxi", "L1", -6), ("van", "R2", -10)], "R1", "L2"),
    ]),
    (6, 5, False, "narrow gaps between pylons", [
        ("b6_needle_centre", 10, [("pylon", "L2", -8), ("pylon", "L1", -8), ("pylon", "R1", -8), ("pylon", "R2", -8),
                                  ("pylon", -6.0, -8), ("pylon", 6.0, -8)], "C", "C"),
        ("b6_needle_left", 10, [("barrier", "R1", -8), ("barrier", "R2", -8), ("pylon", "L1", -8), ("pylon", -5.8, -8)],
         -3.0, -3.0),
        ("b6_needle_right", 10, [("barrier", "L1", -8), ("barrier", "L2", -8), ("pylon", "R1", -8), ("pylon", 5.8, -8)],
         3.0, 3.0),
        ("b6_cone_field", 8, [("cones", "L2", -14), ("cones", "R2", -14), ("pylon", "C", -9), ("cones", "L1", -4),
                              ("cones", "R1", -4)], "L1", "R1"),
    ]),
    (7, 5, True, "two rows: the open lane moves", [
        ("b7_shift_l", 10, wall("L1", -15) + wall("L2", -3), "L1", "L2"),
        ("b7_shift_r", 10, wall("R1", -15) + wall("R2", -3), "R1", "R2"),
        ("b7_shift_in", 10, wall("L2", -15) + wall("L1", -3), "L2", "L1"),
        ("b7_shift_out", 10, wall("R1", -15) + wall("R2", -3), "R1", "R2"),
    ]),
    (8, 5, True, "traffic with a helmet in reach", [
        ("b8_convoy", 10, [("bus", "L1", -10), ("bus", "R1", -10), ("bike", "R2", -4)], "L2", "R2"),
        ("b8_police_block", 10, [("police", "L2", -8), ("police", "L1", -8), ("car", "R2", -14)], "R1", "R1"),
        ("b8_zigzag", 10, [("crate", "L1", -15), ("crate", "R1", -9), ("crate", "L1", -3)], "R2", "L2"),
        ("b8_double_gate", 8, [("barrier", "L2", -14), ("barrier", "R1", -14), ("barrier", "R2", -14),
                               ("barrier", "L2", -4), ("barrier", "L1", -4), ("barrier", "R2", -4)], "R1", "R1"),
    ]),
    (9, 6, True, "everything at once", [
        ("b9_maze", 10, wall("R2", -16) + [("pylon", "R1", -9), ("pylon", "C", -9)] + wall("L2", -3), "L1", "L1"),
        ("b9_rush", 10, [("coach", "L2", -10), ("car", "L1", -14), ("car", "R1", -5), ("bike", "R2", -12)], "R2", "R2"),
        ("b9_funnel", 10, [("barrier", "L2", -15), ("barrier", "R2", -15), ("pylon", "L1", -7), ("pylon", "R1", -7)],
         "C", "C"),
        ("b9_checker", 8, [("crate", "L2", -15), ("crate", "R1", -15), ("crate", "L1", -5), ("crate", "R2", -5)],
         "C", "C"),
    ]),
]


def gameplay_block(name, weight, things, coin_lane, bonus_lane, set_no):
    rng = Rng(seed_of("arcade/" + name))
    visuals = [thing(k, lane, z, rng) for k, lane, z in things]
    # A line of road lights under the block makes each block read as one pattern.
    visuals.append(part("floor_mark", "box", "#E040FB", [0, 0.015, -18.5], [12.6, 0.02, 0.4], lit=False))
    marks = [marker("Coin", "Out", coin_lane, -18), marker("Coin", "In", coin_lane, -2),
             marker("Any", "In", bonus_lane, -1)]
    return piece(name, weight, 50 + 10 * set_no, visuals, marks)


# --- the skyway siding -------------------------------------------------------------------------

def siding_arcade():
    half = CHUNK_LENGTH / 2
    children = [
        part("road", STRIP, ROAD, [0, -0.05, 0], [2 * ROAD_HALF_WIDTH, 0.1, CHUNK_LENGTH]),
        part("rail_l", STRIP, RAIL, [ROAD_HALF_WIDTH + 0.15, 0.25, 0], [0.3, 0.5, CHUNK_LENGTH], lit=False),
        part("rail_r", STRIP, RAIL, [-ROAD_HALF_WIDTH - 0.15, 0.25, 0], [0.3, 0.5, CHUNK_LENGTH], lit=False),
        part("deck_l", STRIP, "#2A1B4D", [ROAD_HALF_WIDTH + 1.4, -0.4, 0], [2.4, 0.7, CHUNK_LENGTH]),
        part("deck_r", STRIP, "#2A1B4D", [-ROAD_HALF_WIDTH - 1.4, -0.4, 0], [2.4, 0.7, CHUNK_LENGTH]),
        part("lagoon_l", STRIP, LAGOON, [ROAD_HALF_WIDTH + 2.6 + GROUND_WIDTH / 2, -3.0, 0],
             [GROUND_WIDTH, 0.1, CHUNK_LENGTH]),
        part("lagoon_r", STRIP, LAGOON, [-ROAD_HALF_WIDTH - 2.6 - GROUND_WIDTH / 2, -3.0, 0],
             [GROUND_WIDTH, 0.1, CHUNK_LENGTH]),
        part("centre_line", STRIP, "#FF4081", [0, 0.01, 0], [0.18, 0.02, CHUNK_LENGTH], lit=False),
    ]
    dashes = []
    for x in (-3.0, 3.0):
        for i in range(6):
            dashes.append(part("dash", "box", "#B388FF", [x, 0.01, -half + 5 + 10 * i], [0.14, 0.02, 3], lit=False))
    children.append(obj("lines", children=dashes))
    # Supports under the skyway every 20 units, reaching down into the lagoon.
    for i in range(3):
        z = -half + 10 + 20 * i
        children.append(part("support_%d" % i, "box", "#4A148C", [0, -1.6, z], [10, 3.0, 1.2]))
    variants = []
    for v in range(3):
        rng = Rng(seed_of("arcade-siding/%d" % v))
        props = []
        for side in (1, -1):
            z = -half + rng.between(2, 6)
            while z < half - 3:
                kind = ["island", "pillar", "buoy", "island", "sail"][rng.index(5)]
                x = side * rng.between(14, 34)
                props.append(lagoon_prop(kind, x, z, rng, side))
                z += rng.between(8, 15)
        variants.append(obj("v%d" % v, active=(v == 0), children=props))
    children += variants
    comp = {"type": "RoadChunk", "Nodes": ["@v0", "@v1", "@v2"]}
    return obj("arcade", comps=[comp], children=children)


def lagoon_prop(kind, x, z, rng, side):
    n = "%s_%d" % (kind, int(abs(z * 10)) % 1000)
    c = NEON[rng.index(len(NEON))]
    if kind == "island":
        s = rng.between(3, 6)
        return obj(n, [x, -3, z], children=[
            part("sand", "sphere", "#FFE082", [0, 0, 0], [s * 2, s * 0.5, s * 1.6]),
            part("trunk", "cylinder", "#8D6E63", [0, s * 0.5 + 1.4, 0], [0.3, 1.6, 0.3], rot=[0, 0, 8]),
            part("crown", "sphere", c, [0.4, s * 0.5 + 3.2, 0], [2.8, 0.9, 2.8])])
    if kind == "pillar":
        h = rng.between(6, 16)
        return obj(n, [x, -3, z], children=[
            part("column", "box", c, [0, h / 2, 0], [1.4, h, 1.4], lit=False),
            part("orb", "sphere", "#FFFFFF", [0, h + 0.8, 0], [1.4, 1.4, 1.4], lit=False)])
    if kind == "buoy":
        return obj(n, [x, -3, z], children=[
            part("float", "cylinder", c, [0, 0.5, 0], [1.0, 0.6, 1.0]),
            part("light", "sphere", "#FFF59D", [0, 1.4, 0], [0.4, 0.4, 0.4], lit=False)])
    if kind == "sail":
        return obj(n, [x, -3, z], rot=[0, rng.between(-20, 20), 0], children=[
            part("hull", "box", "#ECEFF1", [0, 0.4, 0], [1.4, 0.6, 4.0]),
            part("mast", "cylinder", "#5D4037", [0, 3.0, 0], [0.1, 2.6, 0.1]),
            part("sheet", "box", c, [0, 3.0, 0.6], [0.05, 4.0, 2.2], lit=False)])
    raise SystemExit("unknown lagoon prop " + kind)


# --- mission courses ---------------------------------------------------------------------------

START = 60        # the course's first content, road units after the start
FINISH_GAP = 25   # open road before the finish line


def star(lane, z, y=FLYER_Y):
    return obj("star", [lane_x(lane), y, z], prefab="arcade/star")


def coin(lane, z, y=FLYER_Y):
    return obj("coin", [lane_x(lane), y, z], prefab="arcade/coin")


def bonus(kind, lane, z):
    return obj(kind, [lane_x(lane), FLYER_Y, z], prefab="arcade/" + kind)


def coin_line(lane, z0, n=5, gap=3.0, y=FLYER_Y):
    return [coin(lane, z0 + gap * i, y) for i in range(n)]


def traffic(name, z, slots):
    """A row of moving traffic (catalogue vehicles) at course position z."""
    t = block(name, slots)
    t.setdefault("transform", {})["pos"] = [0, 0, float(z)]
    return t


def static_group(z, things, rng):
    return obj("group", [0, 0, float(z)], children=[thing(k, lane, dz, rng) for k, lane, dz in things])


def finish_line(z):
    checks = [part("check_%d" % i, "box", "#FFFFFF" if i % 2 else "#212121", [-6.15 + 0.82 * i + 0.41, 0.015, 0],
                   [0.82, 0.02, 1.6], lit=False) for i in range(15)]
    return obj("finish", [0, 0, float(z)], comps=[trigger([0, 2, 0], [13.4, 4, 1.0])], children=checks + [
        part("post_l", "box", "#FFEA00", [-7.4, 3, 0], [0.5, 6, 0.5], lit=False),
        part("post_r", "box", "#FFEA00", [7.4, 3, 0], [0.5, 6, 0.5], lit=False),
        part("flag", "box", "#FF4081", [0, 6.2, 0], [15.3, 0.8, 0.2], lit=False)])


# Static patterns of the courses: (obstacles relative to the pattern, the safe lane for a star).
PATTERNS = {
    "kerbs": ([("car", "L2", 0), ("taxi", "R2", 8)], "C"),
    "kerbs_b": ([("van", "R2", 0), ("car", "L2", 10)], "C"),
    "single_l": ([("car", "L1", 0)], "R1"),
    "single_r": ([("car", "R1", 0)], "L1"),
    "pylons": ([("pylon", "L2", 0), ("pylon", "R2", 0), ("pylon", "C", 12)], "L1"),
    "gate_l1": ([(k, lane, 0) for k, lane, _ in wall("L1", 0)], "L1"),
    "gate_r1": ([(k, lane, 0) for k, lane, _ in wall("R1", 0)], "R1"),
    "gate_l2": ([(k, lane, 0) for k, lane, _ in wall("L2", 0)], "L2"),
    "gate_r2": ([(k, lane, 0) for k, lane, _ in wall("R2", 0)], "R2"),
    "slalom": ([("car", "L1", 0), ("car", "R1", 20)], "R1"),
    "slalom_b": ([("car", "R1", 0), ("car", "L1", 20)], "L1"),
    "jam": ([("bus", "L2", 0), ("car", "R1", 4), ("bike", "L1", 12)], "R2"),
    "crates": ([("crate", "L1", 0), ("crate", "R2", 0), ("cones", "C", 10)], "L2"),
    "shift": ([(k, lane, 0) for k, lane, _ in wall("R1", 0)] + [(k, lane, 14) for k, lane, _ in wall("R2", 0)], "R1"),
    "shift_b": ([(k, lane, 0) for k, lane, _ in wall("L1", 0)] + [(k, lane, 14) for k, lane, _ in wall("L2", 0)], "L1"),
    "funnel": ([("barrier", "L2", 0), ("barrier", "R2", 0), ("pylon", "L1", 12), ("pylon", "R1", 12)], "C"),
    # Two buses nose to tail on three lanes: a corridor 23 long with stars inside.
    "tunnel": ([(k, lane, dz) for dz in (0, 12) for k, lane in (("bus", "L2"), ("bus", "L1"), ("bus", "R2"))], "R1"),
    "tunnel_b": ([(k, lane, dz) for dz in (0, 12) for k, lane in (("bus", "L2"), ("bus", "R1"), ("bus", "R2"))],
                 "L1"),
}

# Where a pattern's star lies when not on its safe lane half way along: on the
# racing line between the two cars of a slalom; past the second row of a
# shift, in the lane that row leaves open (between the rows there is no time
# to take a star and still make the second gap).
STAR_SPOT = {"slalom": ("C", 10), "slalom_b": ("C", 10), "shift": ("R2", 21), "shift_b": ("L2", 21)}

# Moving traffic rows: (slot builder, safe lane). Vehicles drive toward the flyer at 6 units a second.
TRAFFIC = {
    "bikes_right": (lambda: [S("bike", "R1", 0), S("bike", "R2", 14)], "L1"),
    "bikes_weave": (lambda: [S("bike", "R2", 0, side=(30, "R1")), S("bike", "R1", 16, side=(40, "R2"))], "L1"),
    "bus_pullout": (lambda: [S("bus", "R2", 0, side=(45, "R1"))], "L1"),
    "cars_pair": (lambda: [S("car", "L1", 0), S("car", "R2", 10)], "L2"),
    "lane_changer": (lambda: [S("car", "R2", 0, side=(35, "R1")), S("car", "L2", 12)], "L1"),
    "swarm": (lambda: [S("muha", "L1", 0), S("car", "R2", 6)], "R1"),
    "swarms": (lambda: [S("muha", "L2", 0), S("muha", "R1", 10), S("bike", "R2", 4)], "L1"),
    "rush": (lambda: [S("bike", "L2", 0), S("car", "L1", 8), S("bus", "R1", 16), S("car", "R2", 4)], "L2"),
    "tram": (lambda: [S("tram", "L1", 0), S("car", "R2", 10)], "R1"),
    "police": (lambda: [S("police", "L1", 0, acc=(40, 10)), S("bike", "R2", 8)], "R1"),
    "convoy": (lambda: [S("bus", "L1", 0), S("bus", "L1", 16), S("bus", "L1", 32)], "R1"),
    "closing": (lambda: [S("bus", "L2", 0, side=(35, "L1")), S("bus", "R2", 0)], "R1"),
    "speeders": (lambda: [S("police", "R1", 0, acc=(45, 12)), S("car", "L2", 6), S("bike", "L1", 14)], "R2"),
}

MARKER_BLOCKS = {"night": "blocks/mark_time_21", "sunset": "blocks/mark_time_18", "rain": "blocks/mark_rain_on",
                 "dry": "blocks/mark_rain_off", "noon": "blocks/mark_time_12"}

# What each course is made of, mission by mission (the themes of gen_content.MISSIONS):
# (segment kinds, start markers, pickups, coin lines per segment).
RECIPES = [
    (["kerbs", "kerbs_b"], [], [], 1),
    (["bikes_right", "bikes_weave", "kerbs"], [], [], 1),
    (["bus_pullout", "single_r", "kerbs"], [], ["helmet"], 1),
    (["slalom", "slalom_b"], [], [], 1),
    (["cars_pair", "single_l", "single_r"], [], ["magnet"], 3),
    (["lane_changer", "single_l", "gate_l1"], [], ["helmet"], 1),
    (["swarm", "pylons", "kerbs"], [], ["umbrella"], 1),
    (["rush", "cars_pair", "jam"], [], ["helmet", "x2"], 1),
    (["cars_pair", "lane_changer", "crates"], ["night"], ["nitro"], 1),
    (["cars_pair", "convoy", "pylons"], [], ["x2", "magnet", "x2"], 2),
    (["tram", "gate_r1", "single_l"], [], ["helmet"], 1),
    (["police", "speeders", "single_r"], [], ["break", "helmet"], 1),
    (["cars_pair", "lane_changer", "gate_l2"], ["rain"], ["umbrella", "umbrella"], 1),
    (["convoy", "tunnel", "single_l"], [], ["helmet"], 1),
    (["speeders", "cars_pair", "crates"], [], ["nitro", "magnet", "nitro"], 2),
    (["shift", "shift_b", "gate_l1", "gate_r2"], [], ["helmet"], 1),
    (["tunnel", "convoy", "funnel", "tunnel_b"], [], ["helmet", "break"], 1),
    (["swarms", "bikes_weave", "swarm"], [], ["umbrella", "helmet"], 1),
    (["speeders", "rush", "slalom"], ["sunset"], ["nitro"], 1),
    (["rush", "closing", "gate_r1", "jam"], [], ["x2", "helmet", "x2"], 1),
    (["closing", "convoy", "funnel"], [], ["helmet"], 1),
    (["tram", "swarms", "gate_l2"], ["night", "rain"], ["umbrella", "helmet"], 1),
    (["shift", "rush", "shift_b", "closing"], [], ["helmet"], 1),
    (["rush", "closing", "shift", "tram", "swarms", "speeders", "slalom_b"], ["sunset"], ["helmet", "x2", "magnet"], 1),
]


TRAFFIC_SPEED = 6.0     # a traffic block's own speed (BlockView._speed)
CRUISE = 20.0           # the first flyer's top speed
START_LOSS = 6.0        # road lost to the start from 14 up to top speed


TRAFFIC_WAKE = 200.0     # course traffic drives once this near (ArcadeMissionController::kTrafficWake)


def meeting_place(z):
    """Where traffic stands so that it meets the flyer z units into the course.

    Traffic within TRAFFIC_WAKE of the start drives from the start; the rest
    waits until the flyer is TRAFFIC_WAKE away, so where it meets the flyer
    hardly depends on how fast the player flew before."""
    early = z + TRAFFIC_SPEED * (z + START_LOSS) / CRUISE
    if early <= TRAFFIC_WAKE:
        return early
    return z + TRAFFIC_SPEED * TRAFFIC_WAKE / (CRUISE + TRAFFIC_SPEED)


def mission_course(i, m):
    theme, length = m[0], m[1]
    stars_on_course = m[5]
    kinds, markers_, extras, coin_lines = RECIPES[i]
    rng = Rng(seed_of("arcade/mission/%d" % (i + 1)))
    difficulty = i / (len(gen_content.MISSIONS) - 1)
    gap = 70 - 34 * difficulty          # road between two segments
    children = []
    for k, name in enumerate(markers_):
        children.append(obj("marker_" + name, [0, 0, 20.0 + 6 * k], prefab=MARKER_BLOCKS[name]))
    z = START
    segments = []
    spots = {}  # segment index: (lane, offset) of its star
    n = 0
    finish = length - FINISH_GAP
    while z < finish - 40:
        kind = kinds[n % len(kinds)]
        if kind in PATTERNS:
            things, safe = PATTERNS[kind]
            children.append(static_group(z, things, rng))
            span = max(dz for _, _, dz in things)
            segments.append((z, span, safe, False))
            if kind in STAR_SPOT:
                spots[len(segments) - 1] = STAR_SPOT[kind]
        else:
            slots, safe = TRAFFIC[kind]
            # Traffic drives toward the flyer from the start: it is placed further on
            # so that it meets a flyer at full speed at its place in the course.
            children.append(traffic("traffic_%02d" % n, meeting_place(z), slots()))
            segments.append((z, 12, safe, True))
        z += gap + rng.between(-6, 6) + (10 if kind in TRAFFIC else 0)
        n += 1
    # Stars on the safe lane just past the middle of segments, spread over the course.
    picks = [round(j * (len(segments) - 1) / max(1, stars_on_course - 1)) for j in range(stars_on_course)]
    used = set()
    for j in picks:
        while j in used and j + 1 < len(segments):
            j += 1
        used.add(j)
    for j in sorted(used):
        seg_z, span, safe, moving = segments[j]
        lane, dz = spots.get(j, (safe, span / 2))
        children.append(star(lane, seg_z + dz))
    # Coin lines in the open road between segments, and the course's pickups.
    for j in range(len(segments) - 1):
        a, span, safe, moving = segments[j]
        b = segments[j + 1][0]
        if moving or segments[j + 1][3]:
            continue
        for c in range(coin_lines):
            lane = [safe, "L2", "R2"][c % 3]
            start = a + span + 12 + 4 * c
            if start + 14 < b - 8:
                children += coin_line(lane, start, 5, 3.0, FLYER_Y + (0.3 if c == 2 else 0))
    for j, kind in enumerate(extras):
        at = segments[min(len(segments) - 1, (j + 1) * len(segments) // (len(extras) + 1))]
        if at[3]:
            at = min((s for s in segments if not s[3]), key=lambda s: abs(s[0] - at[0]), default=at)
        children.append(bonus(kind, at[2], at[0] + at[1] + 8))
    children.append(finish_line(length))
    name = "mission_%02d" % (i + 1)
    return obj(name, children=children), len(used)


# --- data ----------------------------------------------------------------------------------------

def endless_level():
    return {"settings": {"distance": 1000000, "daytime": 20, "siding": "arcade"}, "blocks": []}


def patch_scene(path):
    with open(path, encoding="utf-8") as f:
        scene = json.load(f)
    roots = [r for r in scene["roots"] if r.get("name") != "ArcadeBlockStorage"]
    sky = {0: ("#3A2D8F", "#2A2070", "#120A3A", "#1A1450"), 6: ("#FFB0D0", "#FF9FB8", "#5A2D6E", "#F4A6C8"),
           12: ("#8FE3FF", "#C9F3FF", "#3C5A8A", "#BDEBFF"), 18: ("#FF8A65", "#FFB199", "#4A2358", "#E07A8A")}
    for r in roots:
        name = r.get("name")
        comps = r.get("components", [])
        if name == "Ground":
            comps[0]["color"] = LAGOON
            r["transform"]["pos"] = [0, -3.2, 260]
        elif name == "Main Camera":
            comps[0]["background"] = "#B388FF"
        elif name == "Player":
            comps[0]["_roadVerticalMinMax"] = FLYER_VERTICAL
        elif name and name.startswith("DayTime_"):
            hour = int(name.split("_")[1])
            if hour in sky:
                c = comps[0]
                c["SkyColor"], c["EquatorColor"], c["GroundColor"], c["FogColor"] = sky[hour]
        elif name == "Canvas":
            for c in comps:
                if c.get("type") == "GameContext":
                    c["_block"] = "arcade/endless"
    roots.append({"name": "ArcadeBlockStorage",
                  "components": [{"type": "ArcadeBlockStorage", "_data": "arcade/blocks"}]})
    scene["roots"] = roots
    write(path, scene)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--res", default=DEFAULT_RES)
    args = ap.parse_args()
    res = args.res
    n = 0

    def out(rel, data):
        nonlocal n
        write(os.path.join(res, rel), data)
        n += 1

    for name, data in pickups().items():
        out("arcade/%s.prefab" % name, data)

    set_files = []
    env_names = []
    for name, build, weight in ENV:
        visuals, marks = build(Rng(seed_of("arcade/" + name)))
        out("arcade/env/%s.prefab" % name, piece(name, weight, 50, visuals, marks))
        env_names.append("arcade/env/" + name)
    out("arcade/sets/0.json", {"name": "0", "about": "environment pieces", "count": 5, "infinity": False,
                               "pieces": env_names})
    set_files.append("arcade/sets/0")
    for set_no, count, loops, about, blocks_ in SETS:
        names = []
        for name, weight, things, coin_lane, bonus_lane in blocks_:
            out("arcade/blocks/%s.prefab" % name, gameplay_block(name, weight, things, coin_lane, bonus_lane, set_no))
            names.append("arcade/blocks/" + name)
        out("arcade/sets/%d.json" % set_no, {"name": str(set_no), "about": about, "count": count,
                                            "infinity": loops, "pieces": names})
        set_files.append("arcade/sets/%d" % set_no)
    out("arcade/blocks.json", {"about": "Block sets of the endless arcade road: set 0 holds the environment "
                                        "pieces, the progression starts at set 1 and then loops over the sets "
                                        "flagged infinity.", "sets": set_files})
    out("arcade/endless.json", endless_level())

    for i, m in enumerate(gen_content.MISSIONS):
        course, stars = mission_course(i, m)
        if stars < m[4]:
            raise SystemExit("mission %d: %d stars on the course, star3 asks for %d" % (i + 1, stars, m[4]))
        out("arcade/mission_%02d.prefab" % (i + 1), course)

    out("enveronment/siding/arcade.prefab", siding_arcade())
    patch_scene(os.path.join(res, "scenes", "arcade.scene"))
    n += 1
    print("wrote %d arcade files under %s" % (n, res))


if __name__ == "__main__":
    sys.exit(main())

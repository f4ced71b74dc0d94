#!/usr/bin/env python3
"""Kelvo content generator.

Writes the game's JSON data under resources/ from the tables at the top of
this file (and the language rows in lang_table.py):

  resources/params/game.json          prices, survival tasks, bonuses, achievement ladders
  resources/params/arcade_tasks.json  the arcade task catalogue
  resources/params/cars.json          the vehicle and pickup catalogue
  resources/params/<flyer>.json       the nine flyers
  resources/levels/blocks.json        block, marker, mission course, siding and vehicle
                                      template names with what each one is meant to be
  resources/levels/levels.json        the survival sets
  resources/levels/<level>.json       every survival level, the arcade task levels and
                                      the endless survival level
  resources/levels/alevels.json       the arcade missions
  resources/lang.json                 the language table

Retune a table, run the script, run check_content.py, commit the output.
The output is deterministic: the same tables always give byte-identical
files (the road layouts use a seeded generator of our own, never Python's
random module, so the result does not depend on the Python version).

Usage: gen_content.py [--out DIR]   (DIR defaults to the repository's resources/)
"""

import argparse
import json
import math
import os
import sys
import zlib

import lang_table

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))

# ---------------------------------------------------------------------------
# Economy. Coins are the soft currency (a run pays 20-80 of them plus the star
# rewards), jems the hard one (tasks and achievements pay a few; the bank
# sells 300 coins for 6 jems, so one jem is worth about 50 coins).
# ---------------------------------------------------------------------------

HELMET_PRICE = [120, 200, 320]      # equipment offered before a run (first entry is charged)
UMBRELLA_PRICE = [80, 140, 220]
SUIT_PRICE = [250, 400, 600]
STAR_REWARDS = [25, 50, 100]        # coins for a level's first, second and third star, paid once
RIBBON_PRICE = [100, 2, 1]          # continue: coins, jems; the third entry is kept for a video offer
UPGRADE_PRICE = [3, 5, 8, 12, 16, 20, 25, 30, 40, 50]   # jems for reaching upgrade level 1..10
TASK_SPEEDUP_PRICE = 250            # coins to skip a task slot's waiting time

# Survival tasks: (type, targets, jem rewards). Progress adds up over many runs.
SURVIVAL_TASKS = [
    ("NoBreak",     [1, 2, 3, 5],            [1, 2, 3, 5]),
    ("TakeScores",  [1500, 4000, 8000, 15000], [1, 2, 4, 6]),
    ("TakeCoins",   [40, 90, 160, 300],      [1, 2, 3, 5]),
    ("DodgeScores", [400, 1000, 2000, 4000], [1, 2, 4, 6]),
    ("DodgeBike",   [15, 35, 70, 120],       [1, 2, 3, 5]),
    ("DodgeCar",    [25, 60, 120, 200],      [1, 2, 3, 5]),
    ("DodgeBus",    [10, 25, 50, 90],        [1, 2, 3, 5]),
    ("UseHelmet",   [1, 3, 6, 10],           [1, 2, 4, 6]),
    ("UseUmbrella", [1, 3, 6, 10],           [1, 2, 4, 6]),
    ("UseNitro",    [40, 100, 200, 400],     [1, 2, 3, 5]),
]

# Bonus table: (type, duration in seconds, weight of the endless arcade draw).
# Nitro and Break are gauge refills: the duration is the refill in percent.
# Stars only mean something on mission courses, where they are placed by hand,
# so the endless arcade never draws one. Coins are laid in lines, not drawn.
BONUSES = [
    ("Helmet",   15.0, 20),
    ("Magnet",   10.0, 25),
    ("X2",       12.0, 20),
    ("Umbrella", 20.0, 10),
    ("Nitro",    35.0, 25),
    ("Break",    35.0, 15),
    ("Star",      0.0,  0),
]

# The four achievement ladders, in row order: (type, goals, jem rewards).
ACHIEVE_LADDERS = [
    ("LevelCount",   [1, 3, 6, 10, 15, 20, 24],               [2, 3, 5, 8, 10, 15, 25]),
    ("StarCount",    [3, 10, 20, 32, 45, 60, 72],             [2, 4, 6, 8, 12, 16, 25]),
    ("EndlessCount", [1000, 2500, 5000, 10000, 20000, 35000, 50000], [2, 4, 6, 10, 15, 20, 30]),
    ("VideoCount",   [1, 3, 5, 10, 20, 35, 50],               [1, 2, 3, 5, 8, 12, 20]),
]

# ---------------------------------------------------------------------------
# Flyers. Speeds are road units per second; the road itself brings traffic at
# 6 units per second, so a flyer at top speed 20 covers 26 units of a level per
# second. "turbulent" is the time spent tumbling after a fly swarm: lower is
# better. Handling is shown in the shop times ten.
# price_type: 0 free, 1 coins, 2 jems, 3 watched videos, 4 best endless arcade score.
# ---------------------------------------------------------------------------

FLYER_PARAMS = ("start_speed", "max_speed", "min_speed", "acc", "acc_break", "nitro",
                "dodge_score", "rain_handling", "umbrella_handling", "handling", "turbulent")

FLYERS = [
    # id            start  max  min  acc  brake nitro dodge rain  umbr  hand  turb  price_type price
    ("bee0",        14,    20,  10,  3.0, 8,    2.5,  10,   0.55, 0.90, 1.00, 1.6,  0, 0),
    ("bug0",        14,    21,  10,  2.8, 9,    2.6,  11,   0.70, 0.95, 1.00, 1.4,  1, 1200),
    ("dragonfly0",  15,    22,  11,  3.2, 8,    2.8,  11,   0.50, 0.90, 1.10, 1.5,  3, 3),
    ("bee1",        16,    24,  11,  3.5, 9,    3.2,  14,   0.65, 1.00, 1.15, 1.3,  1, 5000),
    ("bug1",        16,    24,  11,  3.3, 10,   3.2,  15,   0.80, 1.05, 1.10, 1.1,  2, 60),
    ("dragonfly1",  17,    26,  12,  3.8, 9,    3.5,  15,   0.60, 1.00, 1.25, 1.2,  4, 8000),
    ("bee2",        18,    28,  12,  4.0, 10,   3.8,  18,   0.75, 1.10, 1.30, 1.0,  1, 12000),
    ("bug2",        18,    28,  12,  3.8, 11,   3.8,  20,   0.90, 1.15, 1.25, 0.8,  2, 150),
    ("dragonfly2",  19,    30,  13,  4.4, 10,   4.2,  20,   0.70, 1.10, 1.40, 0.9,  4, 25000),
]

# Gain per upgrade level of each parameter the shop can raise.
UPGRADE_STEPS = {
    "max_speed": 0.6, "start_speed": 0.5, "acc": 0.25, "acc_break": 0.5, "nitro": 0.25,
    "dodge_score": 1.0, "handling": 0.08, "rain_handling": 0.05, "umbrella_handling": 0.05,
}
# Each family trains a different five; later grades have more levels.
FAMILY_UPS = {
    "bee":       ["max_speed", "acc", "handling", "dodge_score", "nitro"],
    "bug":       ["max_speed", "acc_break", "rain_handling", "dodge_score", "nitro"],
    "dragonfly": ["max_speed", "acc", "handling", "umbrella_handling", "dodge_score"],
}
GRADE_UP_LEVELS = {0: 5, 1: 7, 2: 10}

# ---------------------------------------------------------------------------
# Vehicle and pickup catalogue. Templates are "cars/" + prefab. Electric trams
# are not in the catalogue: they are placed by hand in the tram blocks only, so
# that electricity appears exactly where a level asks for it.
# (prefab, type, what the template is)
# ---------------------------------------------------------------------------

CARS = [
    ("bike_scooter",      "Bike", "city scooter, 0.8 x 1.8, rider with an open-face helmet"),
    ("bike_courier",      "Bike", "delivery moped with a red box on the rack, 0.9 x 2.0"),
    ("bike_sport",        "Bike", "sport motorbike, 0.8 x 2.1, loud engine"),
    ("bike_chopper",      "Bike", "long chopper with high handlebars, 0.9 x 2.5"),
    ("car_hatchback",     "Car",  "small hatchback, 1.7 x 3.8"),
    ("car_sedan",         "Car",  "family sedan, 1.8 x 4.5"),
    ("car_taxi",          "Car",  "yellow taxi with a roof sign, 1.8 x 4.5"),
    ("car_police",        "Car",  "police car, 1.8 x 4.7; special object: roof siren shown once it speeds up"),
    ("car_pickup",        "Car",  "pickup truck with an open bed, 2.0 x 5.2"),
    ("car_sports",        "Car",  "low red sports car, 1.9 x 4.4"),
    ("car_van",           "Car",  "delivery van, 2.0 x 5.0"),
    ("bus_city",          "Bus",  "city bus, 2.5 x 11"),
    ("bus_school",        "Bus",  "yellow school bus, 2.4 x 10"),
    ("bus_coach",         "Bus",  "long-distance coach, 2.5 x 12"),
    ("bus_double_decker", "Bus",  "red double-decker, 2.5 x 10, tall"),
    ("muha_swarm",        "Muha", "swarm of flies hovering 1.5 above the road; object named \"muha\"; 2.5 wide"),
    ("pickup_coin",       "Coin",     "spinning coin; object named \"coin\""),
    ("pickup_helmet",     "Helmet",   "floating helmet; object named \"helmet\""),
    ("pickup_umbrella",   "Umbrella", "floating open umbrella; object named \"umbrella\""),
    ("pickup_honey",      "Special",  "honey drop: sparkles when taken and gives nothing; object named \"honey\""),
    ("pickup_nitro",      "Nitro",    "blue nitro canister; object named \"nitro\""),
    ("pickup_break",      "Break",    "orange brake charge; object named \"break\""),
    ("pickup_x2",         "X2",       "glowing x2 token; object named \"x2\""),
    ("pickup_star",       "Star",     "golden star, used on mission courses; object named \"star\""),
]

# ---------------------------------------------------------------------------
# Block templates ("blocks/" + name). A block is placed with its origin at the
# level distance of its entry; its content runs from there for `length` units.
# Lanes across the road: L2 (x -4.5), L1 (-1.5), R1 (+1.5), R2 (+4.5).
# Counts: bikes, cars, buses are slots of that catalogue type; trams are
# hand-placed electric vehicles (their "fx_lighting" on); muha are fly swarm
# slots; coin/helmet/umbrella are pickup slots of which a level shows only its
# coinsCount/helmetCount/umbrellaCount at random; fixed pickups are always shown.
# ---------------------------------------------------------------------------


def B(name, length, desc, bikes=0, cars=0, buses=0, trams=0, muha=0,
      coin=0, helmet=0, umbrella=0, fixed=()):
    return {"name": name, "length": length, "desc": desc, "bikes": bikes, "cars": cars,
            "buses": buses, "trams": trams, "muha": muha, "coin": coin, "helmet": helmet,
            "umbrella": umbrella, "fixed": list(fixed)}


BLOCK_GROUPS = [
    ("easy", "one or two vehicles, wide gaps; the first levels of a set", [
        B("easy_car_left", 25, "one car in lane L1; four coin slots in a line along lane R1", cars=1, coin=4),
        B("easy_car_right", 25, "one car in lane R1; four coin slots in a line along lane L1", cars=1, coin=4),
        B("easy_bike_single", 20, "one bike in lane R1; a low arc of four coin slots over lane L2", bikes=1, coin=4),
        B("easy_bus_side", 30, "one bus in the outer lane R2; four coin slots along lane L1", buses=1, coin=4),
        B("easy_outer_pair", 25, "cars in both outer lanes L2 and R2; five coin slots down the middle", cars=2, coin=5),
        B("easy_bike_pair", 20, "two bikes side by side in L2 and L1; four coin slots in R1", bikes=2, coin=4),
        B("easy_staggered", 35, "a car in L1, a second car 20 units later in R1; coin slots in both outer lanes", cars=2, coin=4),
        B("easy_helmet_offer", 30, "one car in L1 with a helmet slot floating in R1 just before it; three coin slots behind", cars=1, coin=3, helmet=1),
        B("easy_umbrella_offer", 25, "one bike in R2; an umbrella slot over L1 and three coin slots after it", bikes=1, coin=3, umbrella=1),
        B("easy_nitro_lane", 35, "cars in L2 and R1, 15 units apart; a nitro pickup in L1 between them", cars=2, coin=3, fixed=["nitro"]),
        B("easy_coin_snake", 40, "no traffic: eight coin slots in an S across all four lanes and a honey drop at the end (a breather)", coin=8, fixed=["honey"]),
    ]),
    ("medium", "three or four vehicles, lane changes and speeders begin", [
        B("med_car_column", 45, "three cars one behind another in lane R1, 15 apart; coin slots in L1; a helmet slot in R2", cars=3, coin=5, helmet=1),
        B("med_zigzag", 45, "three cars alternating L1, R1, L1 every 15 units; coin slots on the weaving line", cars=3, coin=4),
        B("med_bus_pair", 35, "two buses side by side in L1 and R1, outer lanes open; coin slots in L2, an umbrella slot in R2", buses=2, coin=4, umbrella=1),
        B("med_bike_spread", 30, "four bikes, one per lane, staggered 8 units apart; coin slots between the first two", bikes=4, coin=3),
        B("med_lane_changer", 40, "a car in R2 that moves into R1 when it is 25 units away; a steady car in L1; a helmet slot in L2", cars=2, coin=4, helmet=1),
        B("med_speeder", 40, "a police car in L1 that speeds up (+10) 40 units away; a bike in R2", bikes=1, cars=1, coin=4),
        B("med_mixed_three", 40, "a bike in L2, a car in L1 and a bus in R1, staggered; coin slots in R2; a helmet slot behind the bus", bikes=1, cars=1, buses=1, coin=4, helmet=1),
        B("med_muha_centre", 35, "a fly swarm hovering over the centre line between cars in L2 and R2; coin slots just behind the swarm", cars=2, muha=1, coin=3),
        B("med_x2_gap", 35, "buses in L1 and R2 with an x2 pickup in the gap lane R1", buses=2, coin=3, fixed=["x2"]),
        B("med_tram_single", 40, "a sparking tram in lane L1; a car in R2; coin slots in R1", cars=1, trams=1, coin=4),
        B("med_brake_column", 50, "a brake charge in R1, then a column of two cars and a bus filling L1 and R1", cars=2, buses=1, coin=3, fixed=["break"]),
        B("med_rain_umbrella", 35, "cars in L2 and R1; umbrella slots over L1 and R2", cars=2, coin=3, umbrella=2),
        B("med_bus_overtake", 45, "a bus in L1 with a car behind it that pulls out into L2 20 units away; a helmet slot in R1", cars=1, buses=1, coin=4, helmet=1),
    ]),
    ("hard", "walls with one open lane, merging traffic and swarms; the second half of a set", [
        B("hard_wall_left_gap", 35, "a car, a bus and a car side by side in L1, R1 and R2: only lane L2 is open; coins in L2, a helmet slot behind the wall", cars=2, buses=1, coin=3, helmet=1),
        B("hard_wall_right_gap", 35, "a car, a bus and a car side by side in L2, L1 and R1: only lane R2 is open; coins in R2", cars=2, buses=1, coin=3),
        B("hard_merge", 45, "cars in L2 and R2 both move inward to L1 and R1 30 units away; a bike in the centre; a helmet slot in R2", bikes=1, cars=2, coin=4, helmet=1),
        B("hard_bus_slalom", 55, "three buses in L1, R1 and L1, 18 units apart; coin slots on the weave, an umbrella slot in R2", buses=3, coin=5, umbrella=1),
        B("hard_bike_rush", 40, "four bikes, one per lane, each speeding up (+12) 35 units away", bikes=4, coin=3),
        B("hard_muha_pair", 40, "fly swarms over L1 and R2 with a car in L2 before them and one in R1 18 units behind; coin slots between the swarms", cars=2, muha=2, coin=4),
        B("hard_tram_pair", 45, "sparking trams in L1 and R1; a bike in R2; a helmet slot in L2", bikes=1, trams=2, coin=3, helmet=1),
        B("hard_chicane", 45, "four cars alternating L2, R1, L1, R2 every 10 units", cars=4, coin=4),
        B("hard_double_speeder", 45, "police cars in L1 and R1 speeding up (+12) 45 units away; a bus in R2; a helmet slot in L2", cars=2, buses=1, coin=3, helmet=1),
        B("hard_rush_mix", 50, "two bikes, two cars and a bus staggered over all lanes; an x2 pickup in the middle gap", bikes=2, cars=2, buses=1, coin=4, fixed=["x2"]),
        B("hard_nitro_gauntlet", 50, "a nitro pickup at the entrance, then buses in L2 and R2 and cars in L1 and R1, staggered", cars=2, buses=2, coin=4, fixed=["nitro"]),
    ]),
    ("expert", "dense blocks that close their own gaps; the end of the last set and the endless road", [
        B("expert_closing_gap", 45, "buses in L2 and R2 move inward to L1 and R1 30 units away, closing the centre; a car in L1 behind them; a helmet slot", cars=1, buses=2, coin=3, helmet=1),
        B("expert_slalom", 60, "three cars and three buses alternating lanes every 11 units", cars=3, buses=3, coin=5),
        B("expert_wall_shift", 45, "a car, a bus and a car in L2, L1 and R2 leave R1 open, then a car behind in R2 moves into R1 25 units away", cars=3, buses=1, coin=2, helmet=1),
        B("expert_muha_storm", 45, "three fly swarms spread over L2, R1 and R2 with two cars and a bike; an umbrella slot", bikes=1, cars=2, muha=3, coin=4, umbrella=1),
        B("expert_tram_line", 50, "sparking trams in L1 and R2; three bikes speeding up (+12) in the other lanes; a helmet slot", bikes=3, trams=2, coin=3, helmet=1),
        B("expert_rush_hour", 60, "a brake charge at the entrance, then two bikes, three cars and two buses packed over all four lanes", bikes=2, cars=3, buses=2, coin=4, helmet=1, fixed=["break"]),
        B("expert_speeder_wall", 55, "buses side by side in L2, L1 and R1 and, 35 units behind them, a police car speeding up (+14) 40 units away in the open lane R2", cars=1, buses=3, coin=3, helmet=1),
    ]),
    ("marker", "no traffic and no length: a day-time (5 second blend) or rain marker at the block's origin", [
        B("mark_rain_on", 0, "rain marker that starts the rain"),
        B("mark_rain_off", 0, "rain marker that stops the rain"),
        B("mark_time_00", 0, "day-time marker to hour 0 (midnight)"),
        B("mark_time_06", 0, "day-time marker to hour 6 (dawn)"),
        B("mark_time_12", 0, "day-time marker to hour 12 (noon)"),
        B("mark_time_18", 0, "day-time marker to hour 18 (sunset)"),
        B("mark_time_21", 0, "day-time marker to hour 21 (night)"),
    ]),
]

SIDINGS = [
    ("meadow", "green fields, hay bales and fences"),
    ("village", "cottages, gardens and a well"),
    ("forest", "pines and birches close to the road"),
    ("suburb", "detached houses, lawns and garages"),
    ("downtown", "tall buildings, shop fronts and street lamps"),
    ("park", "city park with trees, benches and a pond"),
    ("coast", "beach, palm trees and the sea on one side"),
    ("cliffs", "rock faces and guard rails above the sea"),
    ("mountain", "pine slopes, rocks and distant peaks"),
    ("arcade", "bright stylised scenery of the arcade mission courses"),
]

# ---------------------------------------------------------------------------
# Arcade missions: course templates "arcade/mission_NN" (each holds its own
# traffic, pickups, star pickups and a "finish" trigger before 1910 units).
# Stars are star pickups taken on the course; `stars` is how many the course
# holds. Every fifth mission pays a special reward (and shows the special
# background); star gates ask for stars collected on earlier missions.
# (theme, course length, star1, star2, star3, stars on course, req_stars, reward, reward_val)
# ---------------------------------------------------------------------------

MISSIONS = [
    ("warm-up: a straight road with parked cars on both kerbs, stars on the centre line", 1200, 1, 2, 3, 5, 0, "", 0),
    ("bike lane: scooters weaving in the two right lanes, stars between them", 1250, 1, 2, 3, 5, 0, "", 0),
    ("bus stops: slow buses pulling out from the right, stars in the gaps they leave", 1300, 1, 2, 4, 6, 0, "", 0),
    ("slalom: cars alternating lanes every 20 units, stars on the racing line", 1350, 1, 3, 4, 6, 0, "", 0),
    ("coin river: light traffic and long coin trails over all lanes", 1400, 1, 3, 4, 6, 0, "coin", 400),
    ("lane changers: cars that swap lanes as the flyer nears, stars behind them", 1400, 2, 3, 5, 7, 6, "", 0),
    ("swarm meadow: fly swarms over a quiet road, stars close beside them", 1450, 2, 3, 5, 7, 0, "", 0),
    ("rush hour: mixed traffic in all four lanes, stars in the moving gaps", 1500, 2, 4, 5, 7, 0, "", 0),
    ("night run: a marker turns the hour to 21 at the start, headlights and stars", 1500, 2, 4, 6, 8, 0, "", 0),
    ("jackpot: a wide road with x2 tokens, coins and magnets before a bus convoy", 1550, 2, 4, 6, 8, 0, "jem", 8),
    ("tram line: sparking trams in the middle lanes, stars in the outer lanes", 1550, 2, 4, 6, 8, 14, "", 0),
    ("police chase: speeding police cars from behind the bends, stars ahead of them", 1600, 2, 4, 7, 9, 0, "", 0),
    ("rainstorm: rain from the start, umbrellas and stars over wet traffic", 1600, 2, 5, 7, 9, 0, "", 0),
    ("convoy: a long column of buses with stars squeezed beside them", 1650, 3, 5, 7, 9, 0, "", 0),
    ("treasure road: nitro canisters and coin arcs between fast cars", 1650, 3, 5, 8, 10, 0, "coin", 1500),
    ("zigzag: walls with one open lane that moves from side to side", 1700, 3, 5, 8, 10, 24, "", 0),
    ("bus tunnel: buses side by side with a one-lane corridor, stars inside", 1700, 3, 6, 8, 10, 0, "", 0),
    ("swarm alley: swarms and bikes sharing the lanes, stars between swarms", 1750, 3, 6, 9, 11, 0, "", 0),
    ("sunset sprint: markers run the hour from 17 to 20, speeders and stars", 1750, 3, 6, 9, 11, 0, "", 0),
    ("grand prize: the hardest traffic so far, stars and x2 tokens", 1800, 4, 6, 9, 11, 0, "jem", 20),
    ("closing gaps: buses that close the open lane, stars in the last gap", 1800, 4, 7, 10, 12, 34, "", 0),
    ("storm night: rain and darkness, trams and swarms, stars by the trams", 1850, 4, 7, 10, 12, 0, "", 0),
    ("gauntlet: an unbroken wall of traffic with a moving gap", 1850, 4, 7, 11, 13, 0, "", 0),
    ("final flight: every trick of the earlier courses in one road", 1850, 4, 8, 12, 14, 0, "", 0),
]

# ---------------------------------------------------------------------------
# Survival sets and levels. Distances are chosen so that a level lasts from
# about 50 seconds (first level, starting flyer) to about 3 minutes (last
# level), later levels longer and denser. `diff` runs from the first level of
# the first set to the last level of the last set and decides the block mix.
# Level row: (distance, start hour, siding, achievement, target or None for an
# automatic dodge target, events). Events: ("rain", from, to) as fractions of
# the distance; ("time", at, hour) for a day-time marker.
# Achievement targets: Dodge in dodge points; Nitro in nitro points (10 per
# second of nitro); *glass in helmet saves against bikes/buses/cars; Maxvel a
# speed; the "No..." kinds have no target. Maxvel and Nitro targets come from
# the autopilot with the starting flyer (seeds 1-5): Maxvel about 0.9 of its
# mean top speed, Nitro about 0.7 of its mean nitro points, so the goal asks
# for nitro taken and used on purpose (a level it never finished gets a target
# a step above the set's previous one).
# ---------------------------------------------------------------------------

SETS = [
    {"id": 0, "name": "txt_set0", "prefix": "set0", "diff": (0.00, 0.45), "levels": [
        (1300, 10, "meadow",  "Dodge",       None, []),
        (1400, 11, "meadow",  "Nobrakes",    0,    []),
        (1500, 12, "village", "Carglass",    1,    []),
        (1550,  9, "meadow",  "Maxvel",      39,   []),
        (1650, 14, "village", "Dodge",       None, [("rain", 0.40, 0.70)]),
        (1750, 13, "forest",  "Noturbulent", 0,    []),
        (1800, 15, "village", "Nitro",       230,   []),
        (1900,  8, "forest",  "Motoglass",   1,    []),
        (1950, 16, "meadow",  "Noumbrella",  0,    [("rain", 0.10, 0.85)]),
        (2050, 12, "village", "Busglass",    1,    []),
        (2150, 17, "forest",  "NoElectro",   0,    [("time", 0.60, 18)]),
        (2250, 10, "meadow",  "Dodge",       None, []),
        (2350, 16, "village", "Maxvel",      43,   [("time", 0.50, 18)]),
        (2450,  7, "forest",  "Nitro",       420,   [("rain", 0.30, 0.60)]),
        (2600, 17, "meadow",  "Dodge",       None, [("time", 0.40, 18), ("time", 0.80, 21)]),
    ]},
    {"id": 1, "name": "txt_set1", "prefix": "set1", "diff": (0.30, 0.75), "levels": [
        (2000, 18, "suburb",   "Dodge",       None, []),
        (2100, 19, "downtown", "Carglass",    2,    []),
        (2200, 20, "park",     "Noturbulent", 0,    []),
        (2300, 12, "suburb",   "Nitro",       350,   []),
        (2400, 21, "downtown", "NoElectro",   0,    []),
        (2450, 17, "park",     "Nobrakes",    0,    [("time", 0.50, 21)]),
        (2550, 22, "downtown", "Motoglass",   2,    []),
        (2650,  8, "suburb",   "Noumbrella",  0,    [("rain", 0.05, 0.90)]),
        (2750, 23, "downtown", "Maxvel",      33,   []),
        (2850, 16, "park",     "Dodge",       None, [("rain", 0.50, 0.80)]),
        (2950,  0, "downtown", "Busglass",    2,    []),
        (3100, 19, "suburb",   "Nitro",       560,   [("time", 0.50, 21)]),
        (3250,  5, "park",     "Noturbulent", 0,    [("time", 0.30, 6)]),
        (3400, 22, "downtown", "Carglass",    3,    [("rain", 0.20, 0.50)]),
        (3600, 18, "suburb",   "Dodge",       None, [("time", 0.50, 21)]),
    ]},
    {"id": 2, "name": "txt_set2", "prefix": "set2", "diff": (0.55, 1.00), "levels": [
        (2800,  6, "coast",    "Dodge",       None, []),
        (2900, 13, "cliffs",   "Maxvel",      43,   []),
        (3000, 15, "mountain", "Noumbrella",  0,    [("rain", 0.10, 0.90)]),
        (3100, 20, "coast",    "NoElectro",   0,    []),
        (3250, 11, "cliffs",   "Busglass",    2,    []),
        (3350,  4, "mountain", "Noturbulent", 0,    [("time", 0.30, 6)]),
        (3450, 16, "coast",    "Nitro",       600,  [("rain", 0.60, 0.90)]),
        (3550, 21, "cliffs",   "Motoglass",   3,    []),
        (3700, 14, "mountain", "Nobrakes",    0,    []),
        (3800, 17, "coast",    "Carglass",    3,    [("time", 0.50, 18)]),
        (3950, 23, "cliffs",   "Maxvel",      45,   []),
        (4100,  9, "mountain", "Dodge",       None, [("rain", 0.30, 0.60)]),
        (4250, 19, "coast",    "NoElectro",   0,    [("time", 0.40, 21)]),
        (4400,  2, "cliffs",   "Nitro",       810,  [("time", 0.50, 6)]),
        (4600, 18, "mountain", "Dodge",       None, [("rain", 0.20, 0.45), ("time", 0.50, 21), ("time", 0.85, 0)]),
    ]},
]

# Content tag written to a level's "mode": 0 survival set level, 1 arcade task
# level, 2 the endless survival road. The road code does not read it.
MODE_SURVIVAL, MODE_TASK, MODE_ENDLESS = 0, 1, 2

# The endless survival road: not part of any set. Difficulty climbs from
# `diff[0]` to `diff[1]` over its length; the hour and the weather cycle.
ENDLESS = {
    "name": "endless", "distance": 20000, "daytime": 12, "siding": "suburb", "diff": (0.10, 1.00),
    "events": [("time", 0.12, 18), ("time", 0.25, 0), ("time", 0.37, 6), ("time", 0.50, 12),
               ("time", 0.62, 18), ("time", 0.75, 0), ("time", 0.87, 6),
               ("rain", 0.20, 0.28), ("rain", 0.55, 0.62), ("rain", 0.85, 0.90)],
    "helmets": 12, "umbrellas": 6,
}

# Arcade task levels (played on the survival road in arcade mode). They carry
# the Dodge achievement because a dodge goal is the one kind that never counts
# into an arcade task's value. (name, distance, hour, siding, diff, events,
# preferred block feature with its share of the draws, and pickup counts).
TASK_LEVELS = [
    {"name": "task_coins",   "distance": 2200, "daytime": 11, "siding": "meadow",   "diff": 0.25, "events": [],
     "prefer": ("coin", 0.7), "coins": 0.9, "helmets": 2, "umbrellas": 1},
    {"name": "task_rain",    "distance": 2400, "daytime": 15, "siding": "village",  "diff": 0.35,
     "events": [("rain", 0.04, 0.95)], "prefer": ("umbrella", 0.45), "require": [("umbrella", 7)],
     "coins": 0.6, "helmets": 2, "umbrellas": 6},
    {"name": "task_helmets", "distance": 2400, "daytime": 12, "siding": "suburb",   "diff": 0.55, "events": [],
     "prefer": ("helmet", 0.6), "require": [("helmet", 9)], "coins": 0.6, "helmets": 8, "umbrellas": 1},
    {"name": "task_bikes",   "distance": 2300, "daytime": 10, "siding": "park",     "diff": 0.45, "events": [],
     "prefer": ("bikes", 0.75), "require": [("helmet", 4)], "coins": 0.6, "helmets": 4, "umbrellas": 1},
    {"name": "task_buses",   "distance": 2400, "daytime": 14, "siding": "downtown", "diff": 0.45, "events": [],
     "prefer": ("buses", 0.75), "require": [("helmet", 5)], "coins": 0.6, "helmets": 5, "umbrellas": 1},
    {"name": "task_cars",    "distance": 2400, "daytime": 13, "siding": "suburb",   "diff": 0.45, "events": [],
     "prefer": ("cars", 0.6), "require": [("helmet", 4)], "coins": 0.6, "helmets": 4, "umbrellas": 1},
    {"name": "task_muha",    "distance": 2400, "daytime": 16, "siding": "forest",   "diff": 0.40, "events": [],
     "prefer": ("muha", 0.5), "require": [("muha", 8)], "coins": 0.6, "helmets": 2, "umbrellas": 1},
    {"name": "task_speed",   "distance": 2600, "daytime": 12, "siding": "coast",    "diff": 0.25, "events": [],
     "prefer": ("boost", 0.5), "require": [("nitro", 6), ("x2", 3)], "coins": 0.6, "helmets": 2, "umbrellas": 0},
    {"name": "task_sprint",  "distance": 1800, "daytime": 9,  "siding": "meadow",   "diff": 0.15, "events": [],
     "prefer": None, "coins": 0.5, "helmets": 1, "umbrellas": 0},
    {"name": "task_dodge",   "distance": 2800, "daytime": 17, "siding": "downtown", "diff": 0.60,
     "events": [("time", 0.50, 18)], "prefer": None, "coins": 0.6, "helmets": 3, "umbrellas": 1},
    {"name": "task_night",   "distance": 2600, "daytime": 22, "siding": "cliffs",   "diff": 0.70, "events": [],
     "prefer": ("nitro", 0.25), "require": [("nitro", 5)], "coins": 0.6, "helmets": 3, "umbrellas": 1},
]

# Arcade tasks: (type, target, jem reward 1-3, level). Dodge targets are dodge
# points of that vehicle kind in one run; MinTime is seconds to finish the
# level; MaxVel a speed; UseNitro nitro points; the "Dont"/"Out"/"No" kinds 0.
ARCADE_TASKS = [
    ("TakeCoins", 25, 1, "task_coins"), ("TakeCoins", 45, 2, "task_coins"), ("TakeCoins", 60, 3, "task_coins"),
    ("UseUmbrella", 2, 1, "task_rain"), ("UseUmbrella", 4, 2, "task_rain"), ("DontUseUmbrella", 0, 2, "task_rain"),
    ("UseHelmet", 2, 1, "task_helmets"), ("UseHelmet", 4, 3, "task_helmets"),
    ("MotoGlass", 1, 2, "task_bikes"), ("BusGlass", 1, 2, "task_buses"), ("BusGlass", 2, 3, "task_buses"),
    ("CarGlass", 2, 2, "task_cars"),
    ("DodgeBike", 120, 1, "task_bikes"), ("DodgeBike", 220, 2, "task_bikes"),
    ("DodgeBus", 80, 1, "task_buses"), ("DodgeBus", 160, 2, "task_buses"),
    ("DodgeCar", 150, 1, "task_cars"), ("DodgeCar", 280, 3, "task_cars"),
    ("DodgeScores", 250, 1, "task_dodge"), ("DodgeScores", 450, 2, "task_dodge"), ("DodgeScores", 650, 3, "task_dodge"),
    ("NoBreak", 0, 1, "task_dodge"), ("NoBreak", 0, 2, "task_night"),
    ("InTurbulence", 3, 1, "task_muha"), ("InTurbulence", 6, 2, "task_muha"), ("OutTurbulence", 0, 3, "task_muha"),
    ("MaxVel", 24, 1, "task_speed"), ("MaxVel", 28, 2, "task_speed"), ("MaxVel", 32, 3, "task_speed"),
    ("MinTime", 80, 1, "task_sprint"), ("MinTime", 72, 2, "task_sprint"), ("MinTime", 64, 3, "task_sprint"),
    ("TakeScores", 150, 1, "task_speed"), ("TakeScores", 240, 2, "task_speed"),
    ("UseNitro", 40, 1, "task_speed"), ("UseNitro", 80, 2, "task_speed"), ("UseNitro", 120, 3, "task_night"),
]

# ---------------------------------------------------------------------------
# Road layout rules.
# ---------------------------------------------------------------------------

FIRST_BLOCK = 150          # units of empty road for the start (countdown, acceleration)
END_MARGIN = 60            # the last block's content ends this far before the distance
MIN_GAP = 25               # free road after a block's content before the next block
REF_GROUND_SPEED = 26.0    # the starting flyer at top speed plus the road's own 6
# Dodge points a reference flyer (dodge_score 10) is expected to earn per vehicle.
DODGE_ESTIMATE = {"bikes": 3.0, "cars": 4.0, "buses": 5.0, "trams": 5.0}
STAR_SHARES = (0.30, 0.55, 0.85)   # of the expected score (task and endless levels)
# Survival stars are shares of a level's par: the autopilot's mean score over
# its finished runs with the starting flyer, seeds 1-5 (kelvo --headless
# --autoplay --seed S --level SET:LEVEL; tools/balance_report.py prints it as
# "mean score"). None: no seed finished, the level takes its neighbours' par.
# The pars are fitted to a curve that never falls through a set, so a level
# that scores easily (a nitro level) does not make the next ones look cheap.
# The bot flies well but greedily: a run like it earns one or two stars, the
# third asks for dodges, coins and speed above it.
PAR_STAR_SHARES = (0.45, 0.80, 1.20)
LEVEL_PAR = {
    "set0": [125, 313, 350, 410, 398, 380, 824, 448, 470, 648, 411, 743, 740, 780, 905],
    "set1": [485, 509, 436, 546, 720, 857, 764, 798, 690, None, 983, 916, None, 910, 1081],
    "set2": [692, 909, 985, 1103, 935, 892, 916, 1173, 1308, 888, None, None, None, 1151, None],
}


def rising_par(pars):
    """Least-squares fit of `pars` that never falls (pooling adjacent
    violators); a None takes the value before it (the first known one at the
    start)."""
    known = [p for p in pars if p is not None]
    filled, last = [], known[0] if known else 0
    for p in pars:
        last = p if p is not None else last
        filled.append(float(last))
    pools = []                      # [sum, count]
    for v in filled:
        pools.append([v, 1])
        while len(pools) > 1 and pools[-2][0] / pools[-2][1] > pools[-1][0] / pools[-1][1]:
            s, c = pools.pop()
            pools[-1][0] += s
            pools[-1][1] += c
    out = []
    for s, c in pools:
        out += [s / c] * c
    return out
DODGE_TARGET_SHARE = 0.45          # automatic Dodge target, of the expected dodge points
# The first levels of every set teach the set's road: no expert block there,
# even where a needed feature (a helmet or umbrella slot) would pull one in.
EXPERT_FREE_LEVELS = 3
COIN_SHARE = 0.65                  # coin slots shown in a survival level


# ---------------------------------------------------------------------------
# Generation.
# ---------------------------------------------------------------------------

class Rng:
    """splitmix64: small, fast and identical everywhere."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def next64(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        return z ^ (z >> 31)

    def real(self):
        return (self.next64() >> 11) / float(1 << 53)

    def between(self, lo, hi):
        return lo + (hi - lo) * self.real()

    def index(self, n):
        return self.next64() % n


def seed_of(name):
    return zlib.crc32(name.encode("utf-8")) * 2654435761 + 12345


def all_blocks():
    for group, _, blocks in BLOCK_GROUPS:
        for b in blocks:
            yield group, b


def traffic_groups():
    return {g: [b for b in blocks] for g, _, blocks in BLOCK_GROUPS if g != "marker"}


def group_weights(d):
    """Share of each difficulty group at local difficulty d (0..1)."""
    w = {
        "easy": max(0.0, 1.0 - d * 2.4),
        "medium": max(0.0, 1.0 - abs(d - 0.40) * 2.6),
        "hard": max(0.0, 1.0 - abs(d - 0.70) * 2.8),
        "expert": max(0.0, (d - 0.62) * 2.6),
    }
    if sum(w.values()) <= 0:
        w["medium"] = 1.0
    return w


FEATURES = {
    "bikes": lambda b: b["bikes"] >= 2,
    "buses": lambda b: b["buses"] >= 1,
    "cars": lambda b: b["cars"] >= 2,
    "muha": lambda b: b["muha"] >= 1,
    "tram": lambda b: b["trams"] >= 1,
    "coin": lambda b: b["coin"] >= 4,
    "helmet": lambda b: b["helmet"] >= 1,
    "umbrella": lambda b: b["umbrella"] >= 1,
    "nitro": lambda b: "nitro" in b["fixed"],
    "x2": lambda b: "x2" in b["fixed"],
    "boost": lambda b: bool({"nitro", "x2"} & set(b["fixed"])),
}

# Blocks a level of each achievement kind needs, as (feature, count).
ACHIEV_NEEDS = {
    "Noturbulent": lambda v, d: [("muha", 3 + round(2 * d))],
    "NoElectro": lambda v, d: [("tram", 3 + round(2 * d))],
    "Motoglass": lambda v, d: [("bikes", 4 + 2 * v), ("helmet", v + 2)],
    "Busglass": lambda v, d: [("buses", 4 + 2 * v), ("helmet", v + 2)],
    "Carglass": lambda v, d: [("cars", 4 + 2 * v), ("helmet", v + 2)],
    "Nitro": lambda v, d: [("nitro", 3 + round(3 * d))],
    "Maxvel": lambda v, d: [("nitro", 3)],
    "Noumbrella": lambda v, d: [("umbrella", 3)],
}


def pick_block(rng, d, prev_name, prefer=None, feature=None, banned=()):
    groups = traffic_groups()
    weights = group_weights(d)
    candidates = []
    for g, blocks in groups.items():
        if g in banned:
            continue
        for b in blocks:
            if feature is not None and not FEATURES[feature](b):
                continue
            if feature is None and b["name"] == prev_name:
                continue
            w = weights[g]
            if feature is not None:
                # a required feature comes from the nearest group that has it
                w = max(w, 0.02)
            candidates.append((b, w))
    if prefer is not None and feature is None:
        fname, share = prefer
        if rng.real() < share:
            preferred = [(b, w) for b, w in candidates if FEATURES[fname](b)]
            if preferred and sum(w for _, w in preferred) > 0:
                candidates = preferred
    total = sum(w for _, w in candidates)
    if total <= 0:
        candidates = [(b, 1.0) for b, _ in candidates]
        total = float(len(candidates))
    r = rng.real() * total
    acc = 0.0
    for b, w in candidates:
        acc += w
        if r < acc:
            return b
    return candidates[-1][0]


def lay_road(name, distance, diff_from, diff_to, needs, prefer=None, banned=()):
    """Places traffic blocks from FIRST_BLOCK to the end. `needs` lists
    (feature, count): that many blocks with the feature are spread evenly.
    No block comes from a group named in `banned`."""
    rng = Rng(seed_of(name))
    queue = []
    for feature, count in needs:
        for k in range(count):
            queue.append(((k + 0.5) / count, feature))
    queue.sort()
    placed = []
    pos = float(FIRST_BLOCK)
    prev = None
    span = max(1.0, distance - FIRST_BLOCK - END_MARGIN)
    while True:
        frac = (pos - FIRST_BLOCK) / span
        d = diff_from + (diff_to - diff_from) * min(1.0, max(0.0, frac))
        feature = None
        if queue and queue[0][0] <= frac:
            feature = queue.pop(0)[1]
        block = pick_block(rng, d, prev, prefer, feature, banned)
        if pos + block["length"] > distance - END_MARGIN:
            break
        placed.append((int(round(pos)), block))
        prev = block["name"]
        spacing_lo = 95.0 - 35.0 * d
        spacing_hi = 120.0 - 40.0 * d
        pos += max(rng.between(spacing_lo, spacing_hi), block["length"] + MIN_GAP)
    # Needs the walk did not reach (a short road) replace blocks at even spots.
    for frac, feature in queue:
        have = sum(1 for _, b in placed if FEATURES[feature](b))
        want = sum(c for f, c in needs if f == feature)
        if have >= want:
            continue
        i = min(len(placed) - 1, int(frac * len(placed)))
        dist, old = placed[i]
        nxt = placed[i + 1][0] if i + 1 < len(placed) else distance - END_MARGIN
        room = nxt - dist - MIN_GAP
        fits = [b for g, b in all_blocks()
                if g not in banned and b["length"] and FEATURES[feature](b) and b["length"] <= room]
        if fits:
            placed[i] = (dist, fits[rng.index(len(fits))])
    return placed


def markers_for(events, distance):
    out = []
    for ev in events:
        if ev[0] == "rain":
            out.append((int(round(ev[1] * distance)), "mark_rain_on"))
            out.append((int(round(ev[2] * distance)), "mark_rain_off"))
        elif ev[0] == "time":
            out.append((int(round(ev[1] * distance)), "mark_time_%02d" % ev[2]))
        else:
            raise ValueError("unknown event %r" % (ev,))
    return out


def round_to(v, step):
    return int(step * round(float(v) / step))


def road_stats(placed):
    s = {"coin": 0, "helmet": 0, "umbrella": 0, "dodge": 0.0}
    for _, b in placed:
        s["coin"] += b["coin"]
        s["helmet"] += b["helmet"]
        s["umbrella"] += b["umbrella"]
        s["dodge"] += sum(b[k] * v for k, v in DODGE_ESTIMATE.items())
    return s


def level_json(settings, placed, markers):
    entries = [(dist, b["name"]) for dist, b in placed] + markers
    entries.sort(key=lambda e: (e[0], e[1]))
    return {"settings": settings, "blocks": [{"dist": d, "prefab": p} for d, p in entries]}


def has_rain(events):
    return any(ev[0] == "rain" for ev in events)


def build_survival_level(name, row, diff, prev_stars, index=0, par=None):
    distance, hour, siding, achiev, value, events = row
    needs = ACHIEV_NEEDS.get(achiev, lambda v, d: [])(value or 0, diff)
    # A level also offers the odd umbrella and helmet for the timed tasks.
    needs = list(needs)
    if not any(f == "helmet" for f, _ in needs):
        needs.append(("helmet", 2))
    if not any(f == "umbrella" for f, _ in needs):
        needs.append(("umbrella", 2 if has_rain(events) else 1))
    banned = ("expert",) if index < EXPERT_FREE_LEVELS else ()
    placed = lay_road(name, distance, max(0.0, diff - 0.05), min(1.0, diff + 0.10), needs, banned=banned)
    st = road_stats(placed)
    expected = st["dodge"] + distance / REF_GROUND_SPEED
    if achiev == "Dodge" and value is None:
        value = round_to(st["dodge"] * DODGE_TARGET_SHARE, 10)
    glass = achiev in ("Motoglass", "Busglass", "Carglass")
    helmets = min(st["helmet"], (value + 2) if glass else 1 + round(2 * diff))
    if has_rain(events):
        umbrellas = min(st["umbrella"], 3 if achiev == "Noumbrella" else 2)
    else:
        umbrellas = min(st["umbrella"], 1)
    if par is None:
        par = expected / STAR_SHARES[2] * PAR_STAR_SHARES[1]
    stars = [round_to(par * s, 10) for s in PAR_STAR_SHARES]
    for k in range(3):        # thresholds rise through a set
        stars[k] = max(stars[k], prev_stars[k] + 10)
    settings = {
        "distance": distance, "daytime": hour, "siding": siding,
        "coinsCount": int(st["coin"] * COIN_SHARE), "helmetCount": helmets, "umbrellaCount": umbrellas,
        "achiev_icon": achiev, "achiev_val": int(value or 0), "mode": MODE_SURVIVAL,
        "star1": stars[0], "star2": stars[1], "star3": stars[2],
    }
    return level_json(settings, placed, markers_for(events, distance)), stars


def build_task_level(t):
    needs = list(t.get("require", []))
    placed = lay_road(t["name"], t["distance"], max(0.0, t["diff"] - 0.05), min(1.0, t["diff"] + 0.10),
                      needs, t.get("prefer"))
    st = road_stats(placed)
    expected = st["dodge"] + t["distance"] / REF_GROUND_SPEED
    stars = [round_to(expected * s, 10) for s in STAR_SHARES]
    settings = {
        "distance": t["distance"], "daytime": t["daytime"], "siding": t["siding"],
        "coinsCount": int(st["coin"] * t["coins"]), "helmetCount": min(st["helmet"], t["helmets"]),
        "umbrellaCount": min(st["umbrella"], t["umbrellas"]),
        "achiev_icon": "Dodge", "achiev_val": 0, "mode": MODE_TASK,
        "star1": stars[0], "star2": stars[1], "star3": stars[2],
    }
    return level_json(settings, placed, markers_for(t["events"], t["distance"]))


def build_endless():
    e = ENDLESS
    dist = e["distance"]
    placed = lay_road(e["name"], dist, e["diff"][0], e["diff"][1],
                      [("muha", 12), ("tram", 10), ("nitro", 14), ("x2", 8),
                       ("helmet", e["helmets"] + 4), ("umbrella", e["umbrellas"] + 4)])
    st = road_stats(placed)
    expected = st["dodge"] + dist / REF_GROUND_SPEED
    stars = [round_to(expected * s, 100) for s in STAR_SHARES]
    settings = {
        "distance": dist, "daytime": e["daytime"], "siding": e["siding"],
        "coinsCount": int(st["coin"] * COIN_SHARE), "helmetCount": min(st["helmet"], e["helmets"]),
        "umbrellaCount": min(st["umbrella"], e["umbrellas"]),
        "achiev_icon": "Dodge", "achiev_val": round_to(st["dodge"] * DODGE_TARGET_SHARE, 100),
        "mode": MODE_ENDLESS, "star1": stars[0], "star2": stars[1], "star3": stars[2],
    }
    return level_json(settings, placed, markers_for(e["events"], dist))


def flyer_json(row):
    fid = row[0]
    vals = dict(zip(FLYER_PARAMS, row[1:12]))
    family = fid.rstrip("0123456789")
    grade = int(fid[len(family):])
    out = {"prefab": "cars/" + fid, "name": "txt_flyer_" + fid}
    for p in FLYER_PARAMS:
        out[p] = vals[p]
    out["zero_score_speed"] = vals["max_speed"] - 1
    out["price_type"] = row[12]
    out["price"] = row[13]
    out["ups"] = [{"param": p, "count": GRADE_UP_LEVELS[grade], "step": UPGRADE_STEPS[p]}
                  for p in FAMILY_UPS[family]]
    return out


def game_json():
    return {
        "helmet_price": HELMET_PRICE,
        "umbrella_price": UMBRELLA_PRICE,
        "suit_price": SUIT_PRICE,
        "star_rewards": STAR_REWARDS,
        "task_speedup_price": TASK_SPEEDUP_PRICE,
        "ribbon_price": RIBBON_PRICE,
        "upgrade_price": UPGRADE_PRICE,
        "tasks": [{"type": t, "values": v, "rewards": r} for t, v, r in SURVIVAL_TASKS],
        "bonuses": [{"type": t, "duration": d, "weight": w} for t, d, w in BONUSES],
        "achieve": [{"type": t, "values": v, "rewards": r} for t, v, r in ACHIEVE_LADDERS],
    }


def mission_prefab(i):
    return "arcade/mission_%02d" % (i + 1)


def alevels_json():
    out = []
    for i, m in enumerate(MISSIONS):
        _, _, s1, s2, s3, _, req, reward, val = m
        out.append({"name": str(i + 1), "prefab": mission_prefab(i), "star1": s1, "star2": s2, "star3": s3,
                    "req_stars": req, "reward": reward, "reward_val": val})
    return {"levels": out}


def blocks_json():
    groups = []
    for g, about, blocks in BLOCK_GROUPS:
        rows = []
        for b in blocks:
            row = {"name": b["name"], "desc": b["desc"], "length": b["length"]}
            for k in ("bikes", "cars", "buses", "trams", "muha", "coin", "helmet", "umbrella"):
                if b[k]:
                    row[k] = b[k]
            if b["fixed"]:
                row["fixed"] = b["fixed"]
            rows.append(row)
        groups.append({"difficulty": g, "about": about, "blocks": rows})
    return {
        "about": "Block templates are blocks/<name>. Lanes: L2 x=-4.5, L1 -1.5, R1 +1.5, R2 +4.5; "
                 "content runs from the origin for length units; counts are slots by kind (bikes, cars, "
                 "buses from the catalogue, trams hand-placed and electric, muha fly swarms, coin/helmet/"
                 "umbrella pickup slots a level shows in part, fixed pickups always shown). Mission courses are "
                 "whole templates; sidings are enveronment/siding/<name>; vehicles are cars/<prefab>.",
        "groups": groups,
        "missions": [{"prefab": mission_prefab(i), "desc": m[0], "length": m[1], "stars": m[5]}
                     for i, m in enumerate(MISSIONS)],
        "sidings": [{"name": n, "desc": d} for n, d in SIDINGS],
        "cars": [{"prefab": p, "type": t, "desc": d} for p, t, d in CARS],
    }


# ---------------------------------------------------------------------------
# Writing.
# ---------------------------------------------------------------------------

def dump(obj, indent=2):
    return json.dumps(obj, indent=indent, ensure_ascii=False) + "\n"


def dump_level(level):
    lines = ["{", '  "settings": ' + json.dumps(level["settings"], ensure_ascii=False) + ",", '  "blocks": [']
    blocks = level["blocks"]
    for i, b in enumerate(blocks):
        lines.append("    " + json.dumps(b, ensure_ascii=False) + ("," if i + 1 < len(blocks) else ""))
    lines.append("  ]")
    lines.append("}")
    return "\n".join(lines) + "\n"


def dump_rows(rows):
    """One JSON object per line: arrays of flat records stay readable in a diff."""
    out = ["["]
    for i, r in enumerate(rows):
        out.append("  " + json.dumps(r, ensure_ascii=False) + ("," if i + 1 < len(rows) else ""))
    out.append("]")
    return "\n".join(out) + "\n"


def write(out_dir, rel, text, written):
    path = os.path.join(out_dir, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    written.append(rel)


def generate(out_dir):
    written = []
    write(out_dir, "params/game.json", dump(game_json()), written)
    write(out_dir, "params/arcade_tasks.json",
          dump_rows([{"type": t, "value": v, "reward": r, "level": lv} for t, v, r, lv in ARCADE_TASKS]), written)
    write(out_dir, "params/cars.json",
          dump_rows([{"name": p, "prefab": p, "type": t} for p, t, _ in CARS]), written)
    for row in FLYERS:
        write(out_dir, "params/%s.json" % row[0], dump(flyer_json(row)), written)

    write(out_dir, "levels/blocks.json", dump(blocks_json()), written)
    sets = []
    for s in SETS:
        names = []
        prev = [0, 0, 0]
        n = len(s["levels"])
        pars = rising_par(LEVEL_PAR.get(s["prefix"], [None] * n))
        pars += [None] * (n - len(pars))
        for i, row in enumerate(s["levels"]):
            name = "%s_%02d" % (s["prefix"], i + 1)
            diff = s["diff"][0] + (s["diff"][1] - s["diff"][0]) * (i / max(1, n - 1))
            level, prev = build_survival_level(name, row, diff, prev, i, pars[i])
            write(out_dir, "levels/%s.json" % name, dump_level(level), written)
            names.append(name)
        sets.append({"id": s["id"], "name": s["name"], "levels": names})
    write(out_dir, "levels/levels.json", dump({"sets": sets}), written)
    for t in TASK_LEVELS:
        write(out_dir, "levels/%s.json" % t["name"], dump_level(build_task_level(t)), written)
    write(out_dir, "levels/%s.json" % ENDLESS["name"], dump_level(build_endless()), written)
    write(out_dir, "levels/alevels.json", dump(alevels_json()), written)

    write(out_dir, "lang.json", dump_rows(lang_table.rows()), written)
    return written


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=DEFAULT_OUT, help="resources folder to write into")
    args = ap.parse_args(argv)
    written = generate(args.out)
    print("wrote %d files under %s" % (len(written), args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Kelvo content check.

Reads the JSON data under resources/ the way the game does and fails on
anything the game would load wrongly or the designer would not ship: bad
keys or types, names that do not resolve (levels, block templates, mission
courses, sidings, vehicles, language keys), duplicate language keys, missing
translations, placeholders that differ between languages, thresholds that do
not rise, and counts a level cannot show.

Usage: check_content.py [--res DIR]   (exit status 1 on any error)
"""

import argparse
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_RES = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))
sys.path.insert(0, HERE)
from gen_content import EXPERT_FREE_LEVELS  # noqa: E402  (the rule the generator keeps)
from gen_models import FOOTPRINT  # noqa: E402  (what each roadside piece covers)

TASK_TYPES = ["None", "NoBreak", "TakeScores", "TakeCoins", "DodgeScores", "DodgeBike", "DodgeCar",
              "DodgeBus", "UseHelmet", "UseUmbrella", "UseNitro", "Last"]
ARCADE_TASK_TYPES = ["None", "TakeCoins", "UseUmbrella", "UseHelmet", "MotoGlass", "BusGlass", "CarGlass",
                     "DodgeBike", "DodgeBus", "DodgeCar", "DodgeScores", "NoBreak", "DontUseUmbrella",
                     "InTurbulence", "MaxVel", "MinTime", "OutTurbulence", "TakeScores", "UseNitro"]
CAR_TYPES = ["Default", "Bike", "Car", "Bus", "Muha", "Coin", "Helmet", "Umbrella", "Special", "Nitro",
             "Break", "X2", "Star"]
ACHIEV_TYPES = ["Dodge", "Nobrakes", "Nitro", "Motoglass", "Busglass", "Carglass", "Maxvel", "Noturbulent",
                "Noumbrella", "NoElectro"]
ACHIEVE_TYPES = ["LevelCount", "StarCount", "EndlessCount", "VideoCount"]
BONUS_TYPES = ["Any", "Coin", "Helmet", "Magnet", "X2", "Umbrella", "Nitro", "Break", "Star", "Last"]
FLYERS = ["bee0", "bug0", "dragonfly0", "bee1", "bug1", "dragonfly1", "bee2", "bug2", "dragonfly2"]
FLYER_FLOATS = ["start_speed", "max_speed", "min_speed", "acc", "acc_break", "nitro", "dodge_score",
                "rain_handling", "umbrella_handling", "handling", "turbulent"]
LANG_COLUMNS = ["ru", "en", "it", "de", "fr", "cn", "jp"]
RESERVED_SCORE_NAMES = {"arcade"}

# Keys the screens and helpers look up by name.
SCREEN_KEYS = [
    "day", "hour", "min", "sec",
    "txt_yes", "txt_no", "txt_ok", "_txt_ok", "txt_continue", "txt_val_score", "txt_win",
    "txt_shop_type3", "txt_shop_type4", "txt_shop_askbuy", "txt_shop_askupgrade", "txt_speedup",
    "txt_achieve_1", "txt_achieve_2", "txt_achieve_3", "txt_achieve_4", "txt_achieve_end",
    "txt_achieve_success", "txt_video_no", "txt_not_coin", "txt_not_jem",
    "txt_rrr_msg1", "txt_rrr_msg2", "txt_rrr_msg3", "txt_rrr_ok1", "txt_rrr_ok2", "txt_rrr_ok3",
    "txt_rrr_close1", "txt_rrr_close2", "txt_rrr_close3", "txt_rrr_go", "txt_rrr_menutext",
    "txt_rrr_success", "txt_rrr_success2",
]
# Placeholders a screen fills; every column must hold exactly these.
PLACEHOLDERS = {"txt_win": {"{0}", "{1}"}, "txt_shop_type3": {"{0}", "{1}"}, "txt_shop_type4": {"{0}"},
                "txt_val_score": {"{0}"}, "txt_achieve_1": {"{0}", "{1}", "{2}"},
                "txt_achieve_2": {"{0}", "{1}", "{2}"}, "txt_achieve_3": {"{0}", "{1}", "{2}"},
                "txt_achieve_4": {"{0}", "{1}", "{2}"}}
# Achievements without a target take no value.
NO_TARGET = {"Nobrakes", "Noturbulent", "Noumbrella", "NoElectro"}

CJK = re.compile(r"[\u3040-\u30ff\u3400-\u9fff\uff00-\uffef]")
CYRILLIC = re.compile(r"[\u0400-\u04ff]")
PLACEHOLDER = re.compile(r"\{\d+\}")


class Checker:
    def __init__(self, res):
        self.res = res
        self.errors = []
        self.used_keys = set()

    def err(self, where, msg):
        self.errors.append("%s: %s" % (where, msg))

    def path(self, rel):
        return os.path.join(self.res, rel + ".json")

    def exists(self, rel):
        return os.path.isfile(self.path(rel))

    def load(self, rel):
        try:
            with open(self.path(rel), encoding="utf-8") as f:
                return json.load(f)
        except FileNotFoundError:
            self.err(rel, "missing")
        except (ValueError, UnicodeDecodeError) as e:
            self.err(rel, "does not parse: %s" % e)
        return None

    # -- typed field checks -------------------------------------------------------------------------
    def want(self, where, obj, key, kind, required=True):
        if not isinstance(obj, dict):
            self.err(where, "is not an object")
            return None
        if key not in obj:
            if required:
                self.err(where, "lacks %r" % key)
            return None
        v = obj[key]
        ok = {
            "int": isinstance(v, int) and not isinstance(v, bool),
            "num": isinstance(v, (int, float)) and not isinstance(v, bool),
            "str": isinstance(v, str),
            "list": isinstance(v, list),
            "obj": isinstance(v, dict),
            "ints": isinstance(v, list) and all(isinstance(x, int) and not isinstance(x, bool) for x in v),
        }[kind]
        if not ok:
            self.err(where, "%r should be %s, is %r" % (key, kind, v))
            return None
        return v

    def enum(self, where, obj, key, members, allow_none=False):
        v = self.want(where, obj, key, "str")
        if v is None:
            return None
        names = {m.lower(): m for m in members if allow_none or m not in ("None", "Any", "Last", "Default")}
        if v.lower() not in names:
            self.err(where, "%r is not a valid %s (%s)" % (v, key, ", ".join(sorted(names.values()))))
            return None
        return names[v.lower()]

    # -- resources ----------------------------------------------------------------------------------
    def check_game(self):
        g = self.load("params/game")
        if g is None:
            return
        w = "params/game"
        for key, n in (("helmet_price", 3), ("umbrella_price", 3), ("suit_price", 3), ("star_rewards", 3),
                       ("ribbon_price", 3), ("upgrade_price", 10)):
            v = self.want(w, g, key, "ints")
            if v is not None:
                if len(v) < n:
                    self.err(w, "%s has %d entries, needs %d" % (key, len(v), n))
                if any(x < 0 for x in v):
                    self.err(w, "%s has a negative price" % key)
        up = g.get("upgrade_price", [])
        if up != sorted(up):
            self.err(w, "upgrade_price should not fall with the level")
        sp = self.want(w, g, "task_speedup_price", "int")
        if sp is not None and sp <= 0:
            self.err(w, "task_speedup_price should be positive")

        seen = []
        for i, t in enumerate(self.want(w, g, "tasks", "list") or []):
            tw = "%s tasks[%d]" % (w, i)
            typ = self.enum(tw, t, "type", TASK_TYPES)
            vals = self.want(tw, t, "values", "ints")
            rews = self.want(tw, t, "rewards", "ints")
            if typ:
                seen.append(typ)
            if vals is not None and rews is not None:
                if not vals or len(vals) != len(rews):
                    self.err(tw, "values and rewards must be non-empty and pair up")
                if any(v <= 0 for v in vals) or any(r <= 0 for r in rews):
                    self.err(tw, "targets and rewards must be positive")
                if len(vals) < 2:
                    self.err(tw, "a task type should offer several targets")
        want_types = TASK_TYPES[1:-1]
        for typ in want_types:
            if seen.count(typ) != 1:
                self.err(w, "task type %s is defined %d times, needs exactly once" % (typ, seen.count(typ)))

        bonus_seen = {}
        for i, b in enumerate(self.want(w, g, "bonuses", "list") or []):
            bw = "%s bonuses[%d]" % (w, i)
            typ = self.enum(bw, b, "type", BONUS_TYPES)
            dur = self.want(bw, b, "duration", "num")
            wt = self.want(bw, b, "weight", "int")
            if typ:
                if typ in bonus_seen:
                    self.err(bw, "second entry for %s is never used" % typ)
                bonus_seen[typ] = (dur, wt)
            if wt is not None and wt < 0:
                self.err(bw, "negative weight")
        for typ in ("Helmet", "Magnet", "X2", "Umbrella", "Nitro", "Break", "Star"):
            if typ not in bonus_seen:
                self.err(w, "bonus table lacks %s" % typ)
            elif typ != "Star" and (bonus_seen[typ][0] or 0) <= 0:
                self.err(w, "bonus %s needs a positive duration" % typ)
        if sum(wt or 0 for _, wt in bonus_seen.values()) <= 0:
            self.err(w, "bonus weights sum to 0: the arcade draw would never pick one")

        ladders = self.want(w, g, "achieve", "list") or []
        if len(ladders) != 4:
            self.err(w, "needs the four achievement ladders, has %d" % len(ladders))
        for i, a in enumerate(ladders):
            aw = "%s achieve[%d]" % (w, i)
            typ = self.enum(aw, a, "type", ACHIEVE_TYPES, allow_none=True)
            if typ and i < 4 and typ != ACHIEVE_TYPES[i]:
                self.err(aw, "row %d is read as %s, type says %s" % (i + 1, ACHIEVE_TYPES[i], typ))
            vals = self.want(aw, a, "values", "ints")
            rews = self.want(aw, a, "rewards", "ints")
            if vals is not None and rews is not None:
                if len(vals) < 6:
                    self.err(aw, "needs at least six steps")
                if len(rews) < len(vals):
                    self.err(aw, "fewer rewards than steps")
                if any(b <= a for a, b in zip(vals, vals[1:])):
                    self.err(aw, "goals must rise step by step")

    def check_cars(self, blocks_doc):
        cars = self.load("params/cars")
        if cars is None:
            return {}
        w = "params/cars"
        if not isinstance(cars, list):
            self.err(w, "is not an array")
            return {}
        names, prefabs, by_type = set(), set(), {}
        for i, c in enumerate(cars):
            cw = "%s[%d]" % (w, i)
            n = self.want(cw, c, "name", "str")
            p = self.want(cw, c, "prefab", "str")
            t = self.enum(cw, c, "type", CAR_TYPES)
            if n in names:
                self.err(cw, "name %r is not unique" % n)
            if p in prefabs:
                self.err(cw, "prefab %r is not unique" % p)
            if n and p and n != p:
                self.err(cw, "name %r and prefab %r should be the same id" % (n, p))
            if p and (p in FLYERS or "/" in p):
                self.err(cw, "prefab %r clashes with a flyer template or holds a folder" % p)
            names.add(n)
            prefabs.add(p)
            if t:
                by_type.setdefault(t, []).append(p)
        for t in ("Bike", "Car", "Bus"):
            if len(by_type.get(t, [])) < 3:
                self.err(w, "needs several %s models, has %d" % (t, len(by_type.get(t, []))))
        for t in ("Muha", "Coin", "Helmet", "Umbrella", "Nitro", "Break", "X2", "Star"):
            if not by_type.get(t):
                self.err(w, "has no %s entry" % t)
        if blocks_doc is not None:
            described = {c.get("prefab") for c in blocks_doc.get("cars", [])}
            for p in prefabs - described:
                self.err(w, "vehicle %r has no description in levels/blocks" % p)
            for p in described - prefabs:
                self.err("levels/blocks", "describes vehicle %r that the catalogue lacks" % p)
        return by_type

    def check_flyers(self, game):
        ups_max = len((game or {}).get("upgrade_price", [])) or 10
        free = [f for f in FLYERS if (self.load("params/" + f) or {}).get("price_type") == 0]
        if len(free) != 1:
            self.err("params/<flyers>", "exactly one flyer should be free, found %r" % free)
        kinds = set()
        prev_by_family = {}
        for fid in FLYERS:
            f = self.load("params/" + fid)
            if f is None:
                continue
            w = "params/" + fid
            if self.want(w, f, "prefab", "str") != "cars/" + fid:
                self.err(w, "prefab should be the flyer template cars/%s" % fid)
            name = self.want(w, f, "name", "str")
            if name:
                self.used_keys.add(name)
            for p in FLYER_FLOATS:
                v = self.want(w, f, p, "num")
                if v is not None and v <= 0:
                    self.err(w, "%s should be positive" % p)
            if all(isinstance(f.get(k), (int, float)) for k in ("min_speed", "start_speed", "max_speed")):
                if not f["min_speed"] <= f["start_speed"] <= f["max_speed"]:
                    self.err(w, "speeds must satisfy min <= start <= max")
                if not 12 <= f["max_speed"] <= 34:
                    self.err(w, "max_speed %r is outside the tuned range" % f["max_speed"])
            pt = self.want(w, f, "price_type", "int")
            price = self.want(w, f, "price", "int")
            if pt is not None:
                if pt not in range(5):
                    self.err(w, "price_type %r is not 0-4" % pt)
                kinds.add(pt)
                if pt != 0 and (price or 0) <= 0:
                    self.err(w, "a flyer that is not free needs a price")
            ups = self.want(w, f, "ups", "list") or []
            if len(ups) < 5:
                self.err(w, "needs at least five upgradable parameters")
            seen = set()
            for j, u in enumerate(ups):
                uw = "%s ups[%d]" % (w, j)
                p = self.want(uw, u, "param", "str")
                c = self.want(uw, u, "count", "int")
                s = self.want(uw, u, "step", "num")
                if p is not None and p not in FLYER_FLOATS:
                    self.err(uw, "%r is not an upgradable parameter" % p)
                if p in seen:
                    self.err(uw, "%r is upgraded twice" % p)
                seen.add(p)
                if c is not None and not 1 <= c <= ups_max:
                    self.err(uw, "count %r needs 1..%d (the upgrade price list)" % (c, ups_max))
                if s is not None and s == 0:
                    self.err(uw, "step 0 upgrades nothing")
                if p:
                    self.used_keys.add("param_" + p)
            family = fid.rstrip("0123456789")
            prev = prev_by_family.get(family)
            if prev is not None:
                for p in ("max_speed", "handling", "dodge_score"):
                    if f.get(p, 0) < prev.get(p, 0):
                        self.err(w, "%s is lower than the previous grade's" % p)
                if f.get("turbulent", 0) > prev.get("turbulent", 0):
                    self.err(w, "turbulent (tumbling time) is longer than the previous grade's")
            prev_by_family[family] = f
        for pt, what in ((1, "coins"), (2, "jems"), (3, "videos"), (4, "arcade score")):
            if pt not in kinds:
                self.err("params/<flyers>", "no flyer is sold for %s" % what)
        for p in FLYER_FLOATS:
            self.used_keys.add("param_" + p)

    def check_arcade_tasks(self):
        tasks = self.load("params/arcade_tasks")
        if tasks is None:
            return
        w = "params/arcade_tasks"
        if not isinstance(tasks, list) or len(tasks) < 24:
            self.err(w, "needs at least 24 tasks")
            tasks = tasks if isinstance(tasks, list) else []
        seen_types = set()
        for i, t in enumerate(tasks):
            tw = "%s[%d]" % (w, i)
            typ = self.enum(tw, t, "type", ARCADE_TASK_TYPES)
            v = self.want(tw, t, "value", "int")
            r = self.want(tw, t, "reward", "int")
            lv = self.want(tw, t, "level", "str")
            if typ:
                seen_types.add(typ)
                if typ in ("DontUseUmbrella", "OutTurbulence", "NoBreak"):
                    if v not in (0, None):
                        self.err(tw, "%s has no target; value should be 0" % typ)
                elif v is not None and v <= 0:
                    self.err(tw, "target should be positive")
            if r is not None and not 1 <= r <= 3:
                self.err(tw, "reward %r should be 1 to 3" % r)
            if lv is not None and not self.exists("levels/" + lv):
                self.err(tw, "level %r has no file levels/%s" % (lv, lv))
        for typ in ARCADE_TASK_TYPES[1:]:
            self.used_keys.add("task_" + typ)
            if typ not in seen_types:
                self.err(w, "no task of type %s" % typ)

    def check_level(self, name, blocks, sidings):
        lv = self.load("levels/" + name)
        if lv is None:
            return None
        w = "levels/" + name
        s = self.want(w, lv, "settings", "obj") or {}
        sw = w + " settings"
        dist = self.want(sw, s, "distance", "num")
        hour = self.want(sw, s, "daytime", "int")
        siding = self.want(sw, s, "siding", "str")
        for k in ("coinsCount", "helmetCount", "umbrellaCount", "achiev_val", "mode", "star1", "star2", "star3"):
            v = self.want(sw, s, k, "int")
            if v is not None and v < 0:
                self.err(sw, "%s is negative" % k)
        ach = self.enum(sw, s, "achiev_icon", ACHIEV_TYPES, allow_none=True)
        if ach:
            self.used_keys.add("achiev_" + ach)
            val = s.get("achiev_val", 0)
            if ach in NO_TARGET and val != 0:
                self.err(sw, "%s has no target, achiev_val should be 0" % ach)
            if ach not in NO_TARGET and s.get("mode") == 0 and val <= 0:
                self.err(sw, "%s needs a target" % ach)
        if hour is not None and not 0 <= hour <= 23:
            self.err(sw, "daytime %r is not an hour" % hour)
        if siding is not None and siding not in sidings:
            self.err(sw, "siding %r is not listed in levels/blocks" % siding)
        st = [s.get("star1"), s.get("star2"), s.get("star3")]
        if all(isinstance(x, int) for x in st) and not 0 < st[0] < st[1] < st[2]:
            self.err(sw, "stars must rise: %r" % st)
        entries = self.want(w, lv, "blocks", "list") or []
        totals = {"coin": 0, "helmet": 0, "umbrella": 0}
        kinds = {"muha": 0, "trams": 0, "bikes": 0, "buses": 0, "cars": 0}
        fixed = {}
        rain = None
        prev_end = None
        last_dist = None
        traffic = 0
        for i, e in enumerate(entries):
            ew = "%s blocks[%d]" % (w, i)
            d = self.want(ew, e, "dist", "num")
            p = self.want(ew, e, "prefab", "str")
            if d is None or p is None:
                continue
            if last_dist is not None and d < last_dist:
                self.err(ew, "entries are not sorted by dist")
            last_dist = d
            if dist is not None and not 0 <= d <= dist:
                self.err(ew, "dist %r lies outside the level" % d)
            b = blocks.get(p)
            if b is None:
                self.err(ew, "block %r is not listed in levels/blocks" % p)
                continue
            if p == "mark_rain_on":
                if rain:
                    self.err(ew, "rain starts twice")
                rain = True
            elif p == "mark_rain_off":
                if not rain:
                    self.err(ew, "rain stops without having started")
                rain = False
            if b["length"] > 0:
                traffic += 1
                if prev_end is not None and d < prev_end:
                    self.err(ew, "block %r starts inside the previous block" % p)
                prev_end = d + b["length"]
                if dist is not None and prev_end > dist:
                    self.err(ew, "block %r runs past the finish" % p)
            for k in totals:
                totals[k] += b.get(k, 0)
            for k in kinds:
                kinds[k] += b.get(k, 0)
            for f in b.get("fixed", []):
                fixed[f] = fixed.get(f, 0) + 1
        if rain:
            self.err(w, "rain is still on at the finish")
        if dist is not None and traffic and entries:
            gaps = self.road_gaps(entries, blocks, dist)
            if gaps > 260:
                self.err(w, "a stretch of %d units has no block" % gaps)
        for k, key in (("coin", "coinsCount"), ("helmet", "helmetCount"), ("umbrella", "umbrellaCount")):
            if s.get(key, 0) > totals[k]:
                self.err(sw, "%s %d but the blocks hold only %d %s slots" % (key, s.get(key, 0), totals[k], k))
        need = {"Noturbulent": ("muha", kinds["muha"]), "NoElectro": ("trams", kinds["trams"]),
                "Motoglass": ("bikes", kinds["bikes"]), "Busglass": ("buses", kinds["buses"]),
                "Carglass": ("cars", kinds["cars"])}
        if ach in need and need[ach][1] == 0:
            self.err(w, "%s level without any %s" % (ach, need[ach][0]))
        if ach in ("Motoglass", "Busglass", "Carglass") and s.get("helmetCount", 0) < s.get("achiev_val", 0):
            self.err(w, "%s asks for %d helmet saves but shows %d helmets" %
                     (ach, s.get("achiev_val", 0), s.get("helmetCount", 0)))
        if ach in ("Nitro", "Maxvel") and not fixed.get("nitro"):
            self.err(w, "%s level without a nitro pickup" % ach)
        if ach == "Noumbrella" and not (s.get("umbrellaCount", 0) and
                                        any(e.get("prefab") == "mark_rain_on" for e in entries)):
            self.err(w, "Noumbrella level should have rain and umbrellas to resist")
        return lv

    @staticmethod
    def road_gaps(entries, blocks, dist):
        longest, end = 0, 0.0
        for e in entries:
            b = blocks.get(e.get("prefab"))
            if not b or b["length"] == 0:
                continue
            longest = max(longest, e["dist"] - end) if end else longest
            end = e["dist"] + b["length"]
        return max(longest, 0)

    def check_levels(self, blocks_doc):
        doc = self.load("levels/levels")
        if doc is None or blocks_doc is None:
            return
        blocks, expert = {}, set()
        for g in blocks_doc.get("groups", []):
            for b in g.get("blocks", []):
                if b["name"] in blocks:
                    self.err("levels/blocks", "block %r is listed twice" % b["name"])
                blocks[b["name"]] = b
                if g.get("difficulty") == "expert":
                    expert.add(b["name"])
        sidings = {s["name"] for s in blocks_doc.get("sidings", [])}
        sets = self.want("levels/levels", doc, "sets", "list") or []
        if len(sets) < 3:
            self.err("levels/levels", "needs at least three sets")
        ids, in_sets = set(), set()
        for si, st in enumerate(sets):
            sw = "levels/levels sets[%d]" % si
            sid = self.want(sw, st, "id", "int")
            name = self.want(sw, st, "name", "str")
            names = self.want(sw, st, "levels", "list") or []
            if sid in ids:
                self.err(sw, "set id %r repeats" % sid)
            ids.add(sid)
            if name:
                self.used_keys.add(name)
            if len(names) < 12:
                self.err(sw, "needs at least 12 levels, has %d" % len(names))
            kinds = set()
            prev_stars = None
            prev_dist = None
            for li, ln in enumerate(names):
                if ln in in_sets:
                    self.err(sw, "level %r is in two sets" % ln)
                if ln in RESERVED_SCORE_NAMES or ln.startswith("survivel"):
                    self.err(sw, "level name %r clashes with a score name" % ln)
                in_sets.add(ln)
                if not self.exists("levels/" + ln):
                    self.err(sw, "level %r has no file" % ln)
                    continue
                lv = self.check_level(ln, blocks, sidings)
                if not lv:
                    continue
                if li < EXPERT_FREE_LEVELS:
                    self.check_expert_free(ln, lv, expert)
                s = lv.get("settings", {})
                kinds.add(s.get("achiev_icon"))
                stars = (s.get("star1"), s.get("star2"), s.get("star3"))
                if prev_stars and any(a < b for a, b in zip(stars, prev_stars)):
                    self.err("levels/" + ln, "star thresholds fall below the previous level's")
                if prev_dist and s.get("distance", 0) < prev_dist:
                    self.err("levels/" + ln, "shorter than the previous level of its set")
                if s.get("mode") != 0:
                    self.err("levels/" + ln, "a set level should have mode 0")
                prev_stars, prev_dist = stars, s.get("distance", 0)
            missing = set(ACHIEV_TYPES) - kinds
            if missing:
                self.err(sw, "does not use the achievement kinds %s" % ", ".join(sorted(missing)))
        if not self.exists("levels/endless"):
            self.err("levels/endless", "the endless survival level is missing")
        elif "endless" in in_sets:
            self.err("levels/levels", "the endless level must not be part of a set")
        else:
            self.check_level("endless", blocks, sidings)
        # every other level file (arcade task levels) must load as well
        for fn in sorted(os.listdir(os.path.join(self.res, "levels"))):
            base = fn[:-5] if fn.endswith(".json") else None
            if base and base not in in_sets and base not in ("levels", "alevels", "blocks", "endless"):
                self.check_level(base, blocks, sidings)

    def check_expert_free(self, name, lv, expert):
        """A set's first levels teach its road: none of their blocks is one of
        the `expert` group's."""
        for e in lv.get("blocks", []):
            if e.get("prefab") in expert:
                self.err("levels/" + name, "expert block %r at %s in one of its set's first %d levels"
                         % (e.get("prefab"), e.get("dist"), EXPERT_FREE_LEVELS))

    def check_alevels(self, blocks_doc):
        doc = self.load("levels/alevels")
        if doc is None:
            return
        w = "levels/alevels"
        courses = {m["prefab"]: m for m in (blocks_doc or {}).get("missions", [])}
        missions = self.want(w, doc, "levels", "list") or []
        if len(missions) < 20:
            self.err(w, "needs at least 20 missions")
        names = set()
        prev3 = 0
        stars_before = 0
        rewards = 0
        prefabs = set()
        for i, m in enumerate(missions):
            mw = "%s levels[%d]" % (w, i)
            n = self.want(mw, m, "name", "str")
            p = self.want(mw, m, "prefab", "str")
            s1, s2, s3 = (self.want(mw, m, k, "int") for k in ("star1", "star2", "star3"))
            req = self.want(mw, m, "req_stars", "int")
            rw = self.want(mw, m, "reward", "str")
            rv = self.want(mw, m, "reward_val", "int")
            if n is not None:
                if not n.isdigit():
                    self.err(mw, "name %r should be the mission number" % n)
                elif int(n) != i + 1:
                    self.err(mw, "name %r should be %d" % (n, i + 1))
                if n in names:
                    self.err(mw, "name %r repeats" % n)
                names.add(n)
            if p is not None:
                if p in prefabs:
                    self.err(mw, "course %r is used twice" % p)
                prefabs.add(p)
                if p not in courses:
                    self.err(mw, "course %r is not listed in levels/blocks" % p)
            if None not in (s1, s2, s3):
                if not 0 < s1 < s2 < s3:
                    self.err(mw, "star thresholds must rise from above 0")
                if s3 < prev3:
                    self.err(mw, "third star threshold falls below the previous mission's")
                prev3 = s3
                if p in courses and s3 > courses[p].get("stars", 0):
                    self.err(mw, "needs %d stars but the course holds %d" % (s3, courses[p].get("stars", 0)))
            if req is not None and req > stars_before:
                self.err(mw, "needs %d stars, earlier missions give at most %d" % (req, stars_before))
            stars_before += s3 or 0
            if rw is not None:
                if rw not in ("", "coin", "jem", "fly"):
                    self.err(mw, "reward %r is not coin, jem or fly" % rw)
                if bool(rw) != bool(rv):
                    self.err(mw, "reward and reward_val go together")
                rewards += bool(rw)
        if not rewards:
            self.err(w, "no mission has a special reward")
        if not any(m.get("req_stars") for m in missions):
            self.err(w, "no mission asks for stars")
        for p in set(courses) - prefabs:
            self.err("levels/blocks", "course %r is not used by any mission" % p)

    def check_lang(self):
        rows = self.load("lang")
        if rows is None:
            return
        if not isinstance(rows, list):
            self.err("lang", "is not an array")
            return
        keys = {}
        for i, r in enumerate(rows):
            rw = "lang[%d]" % i
            k = self.want(rw, r, "key", "str")
            if not k:
                self.err(rw, "empty key")
                continue
            rw = "lang %s" % k
            if k in keys:
                self.err(rw, "duplicate key")
                continue
            texts = {}
            for c in LANG_COLUMNS:
                t = self.want(rw, r, c, "str")
                if not t:
                    self.err(rw, "column %s is empty" % c)
                texts[c] = t or ""
            keys[k] = texts
            marks = [set(PLACEHOLDER.findall(t)) for t in texts.values()]
            if any(m != marks[0] for m in marks):
                self.err(rw, "placeholders differ between columns: %r" % marks)
            if k in PLACEHOLDERS and marks[0] != PLACEHOLDERS[k]:
                self.err(rw, "should hold %s" % " ".join(sorted(PLACEHOLDERS[k])))
            if any(t.count("{") != t.count("}") for t in texts.values()):
                self.err(rw, "unbalanced braces")
            if texts["cn"] and not CJK.search(texts["cn"]) and texts["cn"] not in ("OK",):
                self.err(rw, "Chinese text %r has no Chinese in it" % texts["cn"])
            if texts["jp"] and not CJK.search(texts["jp"]) and texts["jp"] not in ("OK",):
                self.err(rw, "Japanese text %r has no Japanese in it" % texts["jp"])
            if texts["ru"] and not CYRILLIC.search(texts["ru"]) and not PLACEHOLDER.sub("", texts["ru"]).strip(" x+()0123456789") == "":
                self.err(rw, "Russian text %r has no Cyrillic in it" % texts["ru"])
        for k in sorted(self.used_keys | set(SCREEN_KEYS) | {"task_" + t for t in TASK_TYPES[1:-1]}):
            if k not in keys:
                self.err("lang", "key %r is used but has no row" % k)
        for a in ACHIEV_TYPES:
            if "achiev_" + a not in keys:
                self.err("lang", "achiev_%s is missing" % a)
            elif a in NO_TARGET and "{0}" in keys["achiev_" + a]["en"]:
                self.err("lang achiev_" + a, "has no target to show")
            elif a not in NO_TARGET and "{0}" not in keys["achiev_" + a]["en"]:
                self.err("lang achiev_" + a, "should show its target {0}")
        for b in BONUS_TYPES[1:-1]:
            if "txt_bonus_" + b not in keys:
                self.err("lang", "bonus name txt_bonus_%s is missing" % b)

    def load_template(self, rel):
        try:
            with open(os.path.join(self.res, rel + ".prefab"), encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError) as e:
            self.err(rel, "cannot be read: %s" % e)
        return None

    def check_sidings(self, blocks_doc):
        """Roadside pieces stand clear of each other and of the road on every
        side of every scenery variant."""
        kerb = 6.9
        for s in (blocks_doc or {}).get("sidings", []):
            rel = "enveronment/siding/" + s.get("name", "")
            doc = self.load_template(rel) if s.get("name") != "arcade" else None
            for v in (doc or {}).get("children", []):
                if not (v.get("name", "").startswith("v") and "children" in v):
                    continue
                sides = {1: [], -1: []}
                for p in v["children"]:
                    kind = p.get("name", "").rsplit("_", 1)[0]
                    if kind not in FOOTPRINT or kind == "peak":
                        continue
                    x, _, z = (p.get("transform", {}).get("pos") or [0, 0, 0])[:3]
                    length, across = FOOTPRINT[kind]
                    if abs(x) - across < kerb:
                        self.err(rel, "%s/%s reaches onto the road" % (v["name"], p["name"]))
                    sides[1 if x > 0 else -1].append((z - length / 2, z + length / 2, p["name"]))
                for pieces in sides.values():
                    pieces.sort()
                    for a, b in zip(pieces, pieces[1:]):
                        if a[1] > b[0]:
                            self.err(rel, "%s: %s and %s stand in each other" % (v["name"], a[2], b[2]))

    def run(self):
        blocks_doc = self.load("levels/blocks")
        game = self.load("params/game")
        self.check_game()
        self.check_cars(blocks_doc)
        self.check_flyers(game)
        self.check_arcade_tasks()
        self.check_levels(blocks_doc)
        self.check_alevels(blocks_doc)
        self.check_lang()
        self.check_sidings(blocks_doc)
        return self.errors


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--res", default=DEFAULT_RES, help="resources folder to check")
    args = ap.parse_args(argv)
    errors = Checker(args.res).run()
    for e in errors:
        print("error: " + e)
    if errors:
        print("%d content error(s)" % len(errors))
        return 1
    print("content OK")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""The content check on the shipped resources, and its rules on doctored levels."""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "content"))
import check_content  # noqa: E402

RES = os.path.join(ROOT, "resources")


class Doctored(check_content.Checker):
    """The shipped resources with some level files changed in memory."""

    def __init__(self, edits):
        super().__init__(RES)
        self.edits = edits

    def load(self, rel):
        doc = super().load(rel)
        edit = self.edits.get(rel)
        if doc is not None and edit:
            edit(doc)
        return doc


def add_block(prefab):
    def edit(level):
        last = max(b["dist"] for b in level["blocks"])
        level["blocks"].append({"dist": last + 100, "prefab": prefab})
    return edit


class ContentCheck(unittest.TestCase):
    def test_shipped_content_passes(self):
        self.assertEqual([], check_content.Checker(RES).run())

    def test_expert_blocks_stay_out_of_each_sets_first_levels(self):
        cases = [
            # (level, block, an error expected)
            ("levels/set0_02", "expert_slalom", True),
            ("levels/set2_01", "expert_speeder_wall", True),
            ("levels/set1_03", "expert_closing_gap", True),
            ("levels/set1_04", "expert_slalom", False),
            ("levels/set0_02", "hard_chicane", False),
        ]
        for level, block, bad in cases:
            with self.subTest(level=level, block=block):
                errors = Doctored({level: add_block(block)}).run()
                expert = [e for e in errors if "expert block" in e]
                self.assertEqual(bad, bool(expert), errors)
                if bad:
                    self.assertIn(level, expert[0])
                    self.assertIn(block, expert[0])


class Sidings(unittest.TestCase):
    def test_roadside_pieces_that_meet_or_reach_the_road_are_named(self):
        class Moved(check_content.Checker):
            def __init__(self, move):
                super().__init__(RES)
                self.move = move

            def load_template(self, rel):
                doc = super().load_template(rel)
                if doc and rel.endswith("/downtown"):
                    self.move(doc["children"][-3]["children"])  # variant v0
                return doc

        def onto_neighbour(pieces):
            pieces[1]["transform"]["pos"][2] = pieces[0]["transform"]["pos"][2] + 0.5
            pieces[1]["transform"]["pos"][0] = pieces[0]["transform"]["pos"][0]

        def onto_road(pieces):
            pieces[0]["transform"]["pos"][0] = 7.0 if pieces[0]["transform"]["pos"][0] > 0 else -7.0

        for move, words in ((onto_neighbour, "stand in each other"), (onto_road, "reaches onto the road")):
            with self.subTest(words=words):
                errors = [e for e in Moved(move).run() if "siding/downtown" in e]
                self.assertTrue(any(words in e for e in errors), errors)


if __name__ == "__main__":
    unittest.main()

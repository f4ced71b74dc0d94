#!/usr/bin/env python3
"""Kelvo arcade screen templates.

Writes the arcade side of the menu, laid out at 1280x720 in the style of the
menu and the result screens (panels, ribbon titles, chunky buttons with
outlined text):

  resources/screens/amap.prefab          the arcade hub: the endless run, the missions, the
                                         arcade tasks and the achievements
  resources/screens/missions.prefab      the missions list: one card per mission on a strip
                                         scrolled sideways, each card in one of three views
  resources/screens/achievements.prefab  the four achievement ladders with their claim buttons

Object names are the ones the screen code looks up. The output is
deterministic. Usage: gen_arcade_screens.py [--res DIR]
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import screen_kit as kit  # noqa: E402
from gen_result_screens import (  # noqa: E402
    CENTRE, FULL, INK, WHITE, button, icon, image, label, node, panel, screen, text, value_text)

DEFAULT_RES = kit.DEFAULT_RES
NIGHT = "#3B2A66"
NEON = "#E040FB"


loc = kit.localized


def badge(name, value_name, pos):
    return node(name, pos, (52, 52), [image("sprites/badge_dot")],
                [node(value_name, (0, 0), (0, 0), [text(28, WHITE, True, True, "0")], anchors=FULL)])


def back_button(pos=(70, -60)):
    return button("btn_back", pos, (96, 96), "sprites/btn_round_blue", ico="icons/back", action="_back_",
                  round_=True)


def backdrop():
    return [node("sky", comps=[image("sprites/sky", color="#C9B6FF")], anchors=FULL),
            node("glow", (0, 80), (1200, 520), [image("sprites/glow", color=[0.88, 0.25, 0.98, 0.45])]),
            node("road", (0, 0), (0, 150), [image(color=NIGHT)], [
                node("rail", (0, 0), (0, 8), [image(color="#18FFFF")], anchors=[0, 1, 1, 1], pivot=[0.5, 1]),
                node("line", (0, 0), (0, 6), [image(color="#FF4081")], anchors=[0, 0.5, 1, 0.5])],
                 anchors=[0, 0, 1, 0], pivot=[0.5, 0])]


def top_bar(coin=True):
    """The menu's currency bar; the arcade screens keep their own back buttons."""
    fields = {"type": "TopPlacer", "showBack": False, "showHome": False}
    if not coin:
        fields["showCoin"] = False
    return node("top", (0, 0), (0, 0), [fields], anchors=FULL)


def title(key, pos=(0, 300), width=560):
    return node("ribbon", pos, (width, 104), [image("sprites/ribbon", sliced=True)],
                [node("txt_title", (0, 8), (-170, -30), [text(40), loc(key)], anchors=FULL)])


# --- the hub ---------------------------------------------------------------------------------

def hub_card(name, pos, size, sprite, ico, key, desc_key, extra=None, action=None):
    w, h = size
    kids = [icon("ico", ico, (0, h / 2 - 92), 120),
            node("txt", (0, -16), (w - 24, 56), [text(34), loc(key)]),
            node("txt_desc", (0, -76), (w - 30, 70), [text(22, WHITE, True, True), loc(desc_key)])]
    kids += extra or []
    comps = [image(sprite, sliced=True, raycast=True), {"type": "Button"}]
    if action:
        comps.append({"type": "ClickAction", "action": action})
    return node(name, pos, size, comps, kids)


def amap():
    progress = [node("bar", (0, -118), (220, 26), [image("sprites/bar_frame", sliced=True)], [
        node("txt_progress", (0, 0), (0, 0), [text(24, WHITE, True, True, "0%")], anchors=FULL)])]
    tasks_badge = [badge("fon_task", "txt_task_col", (120, 120))]
    achieve_badge = [badge("fon_rating", "txt_rating_col", (140, 34))]
    children = backdrop() + [
        title("txt_arcade", width=470),
        node("txt_score", (0, 218), (700, 50), [text(34, WHITE, True, True, "")]),
        hub_card("arcade", (-400, 10), (330, 320), "sprites/btn_orange", "icons/speedometer", "txt_endless",
                 "txt_arcade_endless_desc"),
        hub_card("btn_missions", (0, 10), (330, 320), "sprites/btn_purple", "icons/star", "txt_missions",
                 "txt_arcade_missions_desc", progress, action="missions"),
        hub_card("btn_tasks", (400, 10), (330, 320), "sprites/btn_blue", "icons/tasks_list", "txt_tasks",
                 "txt_arcade_tasks_desc", tasks_badge, action="tasks"),
        button("btn_achievements", (0, -250), (360, 96), "sprites/btn_green", key="txt_achievements",
               ico="icons/trophy", action="achievements", children=achieve_badge),
        node("corner", (0, 0), (0, 0), [], [back_button()], anchors=[0, 1, 0, 1]),
        top_bar(),
    ]
    return screen("amap", {"type": "AMapWnd"}, children)


# --- the missions list -------------------------------------------------------------------------

CARD = (220, 380)


def reward_view(path):
    """What a card shows of its mission; `path` is the view's path from the file root."""
    stars = []
    for k, x in enumerate((-62, 0, 62)):
        stars.append(icon("star_bg%d" % k, "icons/star", (x, 40), 54, grey=True))
        stars.append(node("star%d" % k, (x, 40), (54, 54), [image("icons/star", aspect=True)]))
    stars += [node("txt_progress", (0, -10), (180, 40), [text(28, INK, True, False, "0%")]),
              icon("pic_done", "icons/score_medal", (70, -12), 44)]
    kinds = [
        node("stars", (0, 0), (200, 140), [], stars),
        node("coin", (0, 0), (200, 140), [], [
            icon("ico", "icons/coin_stack", (0, 30), 72),
            node("txt_res_coin_val", (0, -30), (180, 40), [text(32, INK, True, False, "0")])]),
        node("jem", (0, 0), (200, 140), [], [
            icon("ico", "icons/jem", (0, 30), 72),
            node("txt_res_jem_val", (0, -30), (180, 40), [text(32, INK, True, False, "0")])]),
        node("fly", (0, 0), (200, 140), [], [
            node("fly_icon", (0, 30), (72, 72), [image("icons/bee", aspect=True)]),
            node("txt", (0, -30), (200, 40), [text(24, INK, True, False), loc("txt_arcade_new_flyer")])]),
    ]
    comp = {"type": "MissionRewardView", "stars": "@%s/reward/stars" % path, "coins": "@%s/reward/coin" % path,
            "jem": "@%s/reward/jem" % path, "fly": "@%s/reward/fly" % path}
    return node("reward", (0, -10), (200, 150), [comp], kinds)


def ribbons():
    w = CARD[0]
    return [node("number", (0, CARD[1] / 2 - 36), (w - 10, 70), [image("sprites/ribbon_blue", sliced=True)]),
            node("reward", (0, CARD[1] / 2 - 36), (w - 10, 70), [image("sprites/ribbon", sliced=True)]),
            node("txt_number", (0, CARD[1] / 2 - 30), (120, 56), [text(40)])]


def required(path):
    return node("required", (0, -104), (200, 60), [image("sprites/tile", sliced=True, color="#4A3A7A")], [
        icon("ico", "icons/star", (-62, 0), 40),
        node("txt_stars_val", (-20, 0), (60, 44), [text(30, WHITE, True, True, "0", "MiddleLeft")]),
        node("txt", (48, 0), (100, 44), [text(20, WHITE, True, True), loc("txt_arcade_stars_needed")])])


def card_view(kind):
    name = kind if kind != "lock" else "lock_progress"
    path = "fon/content/item/" + name
    # The reward view comes before the ribbon of the same name: references
    # by path take the first child of a name.
    kids = [reward_view(path)] + ribbons()
    if kind == "unlock":
        comp = {"type": "MissionUnlockView"}
        kids.append(button("btn_play", (0, -150), (170, 64), "sprites/btn_green", key="txt_arcade_replay", font=26))
    elif kind == "current":
        comp = {"type": "MissionCurrentView", "required": "@%s/required" % path}
        kids += [required(path), button("btn_play", (0, -150), (190, 70), "sprites/btn_orange", key="txt_play",
                                        font=32)]
    else:
        comp = {"type": "MissionLockView", "required": "@%s/required" % path}
        kids += [required(path), icon("lock", "icons/lock", (0, -140), 70)]
    return node(name, (0, 0), CARD, [comp], kids, anchors=FULL)


def mission_item():
    kids = [card_view("unlock"), card_view("current"), card_view("lock")]
    comps = [image("sprites/tile", sliced=True, color="#FFF3D6", raycast=True), {"type": "Button"},
             {"type": "ALevelItem"}]
    return node("item", (125, 0), CARD, comps, kids, anchors=[0, 0.5, 0, 0.5])


def missions():
    strip = node("fon", (0, -20), (1180, 440), [image(color=[0.1, 0.05, 0.2, 0.35], raycast=True), {"type": "RectMask"},
                                               {"type": "ScrollRect", "content": "@fon/content", "horizontal": True,
                                                "vertical": False}],
                 [node("content", (0, 0), (1180, 440), [], [mission_item()], anchors=[0, 0.5, 0, 0.5],
                       pivot=[0, 0.5])])
    stars = node("stars_total", (-150, -60), (220, 70), [image("sprites/tile", sliced=True, color="#4A3A7A")], [
        icon("ico", "icons/star", (-70, 0), 54),
        node("txt_stars_count", (24, 0), (140, 56), [text(38, WHITE, True, True, "0", "MiddleLeft")])],
        anchors=[1, 1, 1, 1])
    children = backdrop() + [title("txt_missions"), strip, stars,
                             node("corner", (0, 0), (0, 0), [], [back_button()], anchors=[0, 1, 0, 1])]
    return screen("missions", {"type": "ALevelsWnd"}, children)


# --- achievements --------------------------------------------------------------------------------

LADDER_ICONS = ["icons/achieve_missions", "icons/achieve_stars", "icons/achieve_endless", "icons/achieve_videos"]


def achieve_row(n, y):
    claim = node("btn_achieve%d" % n, (330, 0), (200, 84), [image("sprites/btn_green", sliced=True, raycast=True),
                                                           {"type": "Button"}], [
        icon("ico", "icons/jem", (-60, 2), 50),
        node("txt_reward%d" % n, (24, 0), (120, 56), [text(30, WHITE, True, True, "0", "MiddleLeft")])])
    claim_dis = node("btn_achieve%d_dis" % n, (330, 0), (200, 84), [image("sprites/btn_grey", sliced=True)], [
        icon("ico", "icons/jem", (-60, 2), 50, grey=True),
        node("txt_reward%d_dis" % n, (24, 0), (120, 56), [text(30, WHITE, True, True, "0", "MiddleLeft")])])
    return node("row%d" % n, (0, y), (900, 104), [image("sprites/tile", sliced=True, color="#FFF3D6")], [
        icon("icon", LADDER_ICONS[n - 1], (-390, 0), 84),
        node("txt_achieve%d" % n, (-50, 0), (560, 90), [text(27, INK, True, False, "", "MiddleLeft")]),
        claim, claim_dis])


def achievements():
    rows = [achieve_row(n, 140 - 116 * (n - 1)) for n in range(1, 5)]
    body = panel((1000, 600), rows + [
        button("btn_close", (455, 255), (80, 80), "sprites/btn_round_red", ico="icons/close", action="_back_",
               round_=True)], pos=(0, -30), title_key="txt_achievements")
    # The jems the claims pay show at once in the bar.
    return screen("achievements", {"type": "AchieveWnd"}, backdrop() + [body, top_bar(coin=False)])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--res", default=DEFAULT_RES)
    args = ap.parse_args()
    for name, build in (("amap", amap), ("missions", missions), ("achievements", achievements)):
        kit.write(os.path.join(args.res, "screens", name + ".prefab"), build())
    print("wrote 3 arcade screens under %s" % args.res)


if __name__ == "__main__":
    sys.exit(main())

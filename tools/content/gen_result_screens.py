#!/usr/bin/env python3
"""Kelvo result screen templates.

Writes the screen templates of the end of a run, laid out at 1280x720 in the
style of the menu (panel, ribbon title, chunky buttons with outlined text):

  resources/screens/end_popup.prefab       the lose popup, a node the game screen nests
                                           ("node_lose"): continue offers, new best, run
                                           result with its video reward, mission result
  resources/screens/end_win.prefab         a survival level won: stars, scores, rewards
  resources/screens/end_lose.prefab        a lose screen for levels
  resources/screens/task_end.prefab        an arcade task run finished
  resources/screens/mission_end.prefab     an arcade mission finished
  resources/screens/mission_reward.prefab  a mission's special reward
  resources/screens/task_reward.prefab     a task's reward (also over the tasks screen)

Object names are the ones the screen code looks up. The output is
deterministic. Usage: gen_result_screens.py [--res DIR]
"""

import argparse
import os

import screen_kit as kit
from screen_kit import DEFAULT_RES, GOLD, INK, WHITE

SHADE = [0.12, 0.08, 0.05, 0.6]
CENTRE = [0.5, 0.5, 0.5, 0.5]
FULL = [0, 0, 1, 1]


# --- building blocks ---------------------------------------------------------------------

STYLE = kit.Style(node_active_first=False, node_active_when="given", node_empty_components=True,
                  image_order=("sprite", "imageType", "fillMethod", "color", "raycastTarget",
                               "preserveAspect", "grey"),
                  image_raycast_always=False)


def rect(pos=(0, 0), size=(0, 0), anchors=CENTRE, pivot=None):
    return {"rect": kit.rect(anchors, pos, size, pivot)}


def node(name, pos=(0, 0), size=(0, 0), comps=None, children=None, anchors=CENTRE, active=None,
         pivot=None):
    return kit.node(STYLE, name, kit.rect(anchors, pos, size, pivot), comps, children, active)


def image(sprite=None, sliced=False, color=None, raycast=False, aspect=False, grey=False,
          filled=False):
    kind = "Filled" if filled else "Sliced" if sliced else None
    return kit.image(STYLE, sprite, color, kind, "Horizontal" if filled else None, raycast, aspect,
                     grey)


def text(size, color=WHITE, bold=True, outline=True, value="", align=None):
    return kit.text(STYLE, size, color, bold, outline, align, value)


def label(name, key, pos, size, font=30, color=INK, outline=False, align=None):
    comps = [text(font, color, True, outline, align=align)]
    if key:
        comps.append(kit.localized(key))
    return node(name, pos, size, comps)


def value_text(name, pos, size, font=40, color=INK, outline=False, value="0", align=None):
    return node(name, pos, size, [text(font, color, True, outline, value, align)])


def icon(name, sprite, pos, size, grey=False):
    return node(name, pos, (size, size), [image(sprite, aspect=True, grey=grey)])


def button(name, pos, size, sprite, key=None, ico=None, action=None, node_cmd=None, font=32,
           children=None, round_=False, text_name="txt"):
    comps = [image(sprite, sliced=not round_, raycast=True), {"type": "Button"}]
    if action or node_cmd:
        ca = {"type": "ClickAction"}
        if action:
            ca["action"] = action
        if node_cmd:
            ca["node"] = node_cmd
        comps.append(ca)
    kids = []
    if ico:
        if key:
            kids.append(icon("ico", ico, (-size[0] / 2 + size[1] / 2 + 6, 2), size[1] - 30))
        else:
            kids.append(icon("ico", ico, (0, 3), int(size[1] * 0.55)))
    if key:
        shift = (size[1] / 2) if ico else 0
        kids.append(node(text_name, (shift, 0), (-2 * shift - 10 if ico else -10, 0),
                         [text(font), kit.localized(key)], anchors=FULL))
    kids += children or []
    return node(name, pos, size, comps, kids)


def close_button(name, pos, action=None, node_cmd=None):
    return button(name, pos, (80, 80), "sprites/btn_round_red", ico="icons/close", action=action,
                  node_cmd=node_cmd, round_=True)


def shade():
    return node("shade", comps=[image(color=SHADE, raycast=True)], anchors=FULL)


def panel(size, children, pos=(0, -10), title_key=None, title_name="txt_ribbon",
          ribbon="sprites/ribbon", name="panel", comps=None):
    kids = []
    if title_key is not None or title_name == "txt_ribbon":
        t = [text(38)]
        if title_key:
            t.append(kit.localized(title_key))
        kids.append(node("ribbon", (0, size[1] / 2 - 14), (min(640, size[0] - 120), 104),
                         [image(ribbon, sliced=True)],
                         [node(title_name, (0, 8), (-170, -30), t, anchors=FULL)]))
    kids += children
    return node(name, pos, size, (comps or []) + [image("sprites/panel", sliced=True, raycast=True)],
                kids)


def screen(name, comp, children, over=False, nodes=None):
    c = dict(comp)
    if over:
        c["isOver"] = True
    if nodes:
        c["nodes"] = ["@" + n for n in nodes]
    return node(name, comps=[c], children=children, anchors=FULL)


def star_slot(k, pos, size, prefix="star", grey_name=None):
    """An empty star with the fill image above it (the code fills and shows it)."""
    return [icon((grey_name or prefix + "_bg") + str(k), "icons/star", pos, size, grey=True),
            node(prefix + str(k), pos, (size, size), [image("icons/star", aspect=True, filled=True)])]


def coin_row(name, pos, sprite="icons/coin", font=40, value="0", width=220, color=INK):
    return node(name + "_row", pos, (width, 60), [], [
        icon("ico", sprite, (-width / 2 + 28, 0), 52),
        node(name, (28, 0), (-64, 0), [text(font, color, True, color == WHITE, value, "MiddleLeft")],
             anchors=FULL)])


# --- the lose popup -------------------------------------------------------------------------

def loose_item(name, kind, pos, sprite, key, ico, price=False, endless_count=False,
               button_name="btn_offer"):
    """One continue offer: a caption, its button (the item's first button) and,
    for a priced offer, the price on the button."""
    inside = [icon("ico", ico, (0, 38), 84)]
    if price:
        inside += [icon("ico_price", "icons/coin" if kind == "ContinueMoney" else "icons/jem",
                        (-42, -58), 46),
                   node("txt_price", (26, -58), (120, 50),
                        [text(40, WHITE, True, True, "0", "MiddleLeft")])]
    else:
        # Room for two lines: the longer captions wrap in some languages.
        inside.append(node("txt", (0, -56), (196, 66), [text(24), kit.localized(key)]))
    kids = [node(button_name, (0, 0), (210, 190),
                 [image(sprite, sliced=True, raycast=True), {"type": "Button"}], inside)]
    if endless_count:
        kids.append(node("txt_continued_endless_adv", (0, -124), (260, 44),
                         [text(26, INK, True, False, "")]))
    return node(name, pos, (230, 230), [{"type": "LooseItem", "_type": kind}], kids)


def continue_node(name, comp, money_kind, restart_key, restart_ico, restart_button, task=False):
    """A continue node: the three offers, the way home and, for a task run,
    the running task under the offers."""
    h = 600 if task else 460
    y = h / 2 - 270
    video = loose_item("item1", "ContinueAd", (0, y), "sprites/btn_purple", "txt_continue_video",
                       "icons/resource/icon_video", endless_count=True, button_name="item1")
    items = [
        loose_item("item0", money_kind, (-250, y), "sprites/btn_green", "txt_continue",
                   "icons/resource/icon_coin" if money_kind == "ContinueMoney" else "icons/resource/icon_jem",
                   price=True, button_name="btn_continue"),
        video,
        loose_item("item2", "Restart", (250, y), "sprites/btn_orange", restart_key, restart_ico,
                   button_name=restart_button),
    ]
    kids = [label("txt_ask", "txt_continue_ask", (0, h / 2 - 100), (640, 50), 34)] + items + [
        button("btn_menu", (-330, h / 2 - 40), (80, 80), "sprites/btn_round_blue", ico="icons/hud/home",
               round_=True)]
    if task:
        kids.append(task_view("fon_lock", (0, -h / 2 + 75)))
    return node(name, (0, -10), (860, h), [{"type": comp}, image("sprites/panel", sliced=True,
                                                                 raycast=True)],
                [node("ribbon", (0, h / 2 - 14), (600, 104), [image("sprites/ribbon", sliced=True)],
                      [node("txt_ribbon", (0, 8), (-170, -30),
                            [text(38), kit.localized("txt_lose_title")],
                            anchors=FULL)])] + kids, active=False)


def task_view(name, pos):
    """The running arcade task, in its in-game form."""
    return node(name, pos, (620, 96), [{"type": "ProgressTaskView"},
                                       image("sprites/tile", sliced=True, color="#FFF3D6")], [
        icon("icon", "icons/tasks/task_DodgeCar", (-262, 0), 72),
        node("txt_desc", (-20, 16), (400, 40), [text(26, INK, True, False, "", "MiddleLeft")]),
        node("txt_progress", (-20, -22), (400, 36), [text(26, INK, True, False, "", "MiddleLeft")]),
        node("txt_progress_complete", (-20, -22), (400, 36),
             [text(26, INK, True, False, "", "MiddleLeft")]),
        node("reward", (240, 0), (120, 60), [{"type": "RewardItem"}], [
            icon("ico", "icons/jem", (-32, 0), 48),
            node("txt_reward_val", (22, 0), (70, 50), [text(32, INK, True, False, "0", "MiddleLeft")])]),
    ])


def best_node():
    return node("node_best", (0, -10), (720, 480), [{"type": "NodeEndBest"},
                                                    image("sprites/panel", sliced=True, raycast=True)], [
        node("ribbon", (0, 226), (560, 104), [image("sprites/ribbon", sliced=True)],
             [node("txt_ribbon", (0, 8), (-170, -30),
                   [text(38), kit.localized("txt_new_best")], anchors=FULL)]),
        node("glow", (0, 40), (560, 260), [image("sprites/glow", color=[1, 0.9, 0.5, 0.8])]),
        icon("ico_medal", "icons/score_medal", (0, 70), 150),
        value_text("txt_best_scores_val", (0, -60), (560, 90), 76, GOLD, True),
        button("btn_enter", (0, -175), (260, 90), "sprites/btn_green", "txt_ok"),
        close_button("btn_hide_best", (320, 200)),
    ], active=False)


def result_node():
    bar = node("progressBack", (20, -80), (400, 40),
               [image("sprites/bar_frame", sliced=True),
                {"type": "Slider", "interactable": False, "value": 0.1,
                 "fillRect": "@node_result/video/progressBack/fill"}],
               [node("fill", (0, 0), (-16, -16), [image("sprites/bar_fill", sliced=True)],
                     anchors=[0, 0, 0.1, 1])])
    video = node("video", (0, -70), (760, 210), [image("sprites/tile", sliced=True, color="#FFF3D6")], [
        label("txt_video_title", None, (0, 70), (700, 44), 28),
        button("btn_reward", (-210, -10), (280, 96), "sprites/btn_purple", None,
               children=[icon("ico", "icons/resource/icon_video", (-96, 2), 64),
                         icon("ico_coin", "icons/coin", (-36, 2), 40),
                         node("txt_reward", (54, 0), (160, 60),
                              [text(32, WHITE, True, True, "0", "MiddleLeft")])]),
        label("txt_bar", "txt_result_bonus", (185, -5), (400, 44), 22),
        icon("ico_jem", "icons/jem", (255, -80), 52),
        node("txt_bonus", (305, -80), (60, 40), [text(28, INK, True, False, "+5", "MiddleLeft")]),
        bar,
    ])
    return node("node_result", (0, -10), (900, 600), [{"type": "NodeEndResult"},
                                                      image("sprites/panel", sliced=True, raycast=True)], [
        node("ribbon", (0, 286), (600, 104), [image("sprites/ribbon", sliced=True)],
             [node("txt_ribbon", (0, 8), (-170, -30),
                   [text(38), kit.localized("txt_result")], anchors=FULL)]),
        label("lbl_scores", "txt_score", (-200, 190), (300, 44), 30),
        value_text("txt_scores_val", (-200, 135), (340, 70), 60, GOLD, True),
        label("lbl_coins", "txt_coins", (200, 190), (300, 44), 30),
        coin_row("txt_coin_val", (200, 135), font=54, width=260, color=WHITE),
        video,
        button("btn_home", (-160, -235), (280, 88), "sprites/btn_blue", "txt_home", ico="icons/hud/home"),
        button("btn_restart", (160, -235), (280, 88), "sprites/btn_orange", "txt_restart", ico="icons/hud/restart"),
    ], active=False)


def mission_result_node():
    return node("node_mission_result", (0, -10), (720, 460),
                [{"type": "NodeEndMissionResult"}, image("sprites/panel", sliced=True, raycast=True)], [
        node("ribbon", (0, 216), (560, 104), [image("sprites/ribbon_blue", sliced=True)],
             [node("txt_ribbon", (0, 8), (-170, -30),
                   [text(38), kit.localized("txt_mission_failed")], anchors=FULL)]),
        icon("ico", "icons/star", (0, 70), 130, grey=True),
        label("txt_desc", "txt_mission_failed_desc", (0, -50), (600, 90), 30),
        button("btn_home", (-160, -160), (280, 88), "sprites/btn_blue", "txt_home", ico="icons/hud/home"),
        button("btn_restart", (160, -160), (280, 88), "sprites/btn_orange", "txt_restart", ico="icons/hud/restart"),
    ], active=False)


def end_popup():
    nodes = ["node_end", "node_end_task", "node_mission_end", "node_best", "node_result",
             "node_mission_result"]
    task = continue_node("node_end_task", "NodeEndTask", "ContinueMoney", "txt_restart",
                         "icons/hud/restart", "btn_try_again", task=True)
    return screen("node_lose", {"type": "EndPopup"}, [
        shade(),
        continue_node("node_end", "NodeEnd", "ContinueMoney", "txt_give_up", "icons/close", "btn_give_up"),
        task,
        continue_node("node_mission_end", "NodeEnd", "ContinueJems", "txt_give_up", "icons/close",
                      "btn_give_up"),
        best_node(),
        result_node(),
        mission_result_node(),
    ], nodes=nodes)


# --- result screens -------------------------------------------------------------------------

def end_win():
    stars = []
    for k, (x, y, s) in enumerate([(-150, 150, 120), (0, 168, 140), (150, 150, 120)]):
        stars += star_slot(k, (x, y), s)
    best = [label("lbl_best", "txt_best", (-330, -20), (160, 44), 28, align="MiddleLeft"),
            value_text("txt_best_val", (-170, -20), (160, 50), 36, align="MiddleLeft")]
    for k in range(3):
        best += star_slot(k, (-40 + 44 * k, -20), 40, prefix="best_star", grey_name="best_bg")
    return screen("end_win", {"type": "EndWinWnd"}, [
        shade(),
        panel((960, 620), stars + [
            label("lbl_scores", "txt_score", (-330, 50), (160, 44), 28, align="MiddleLeft"),
            value_text("txt_scores_val", (-170, 50), (260, 60), 48, GOLD, True, align="MiddleLeft"),
        ] + best + [
            icon("icon_achiv", "icons/achievs/Dodge", (-305, -95), 60),
            value_text("txt_achiv_val", (-150, -95), (200, 50), 34, align="MiddleLeft"),
            node("reward", (250, -20), (330, 200), [image("sprites/tile", sliced=True, color="#FFF3D6")], [
                label("lbl_reward", "txt_reward", (0, 62), (300, 44), 28),
                coin_row("txt_reward_val", (0, 6), font=50, width=240),
                node("node_adv", (0, -62), (300, 70), [], [
                    button("btn_adv", (0, 0), (280, 72), "sprites/btn_purple", None, children=[
                        icon("ico", "icons/resource/icon_video", (-92, 2), 50),
                        icon("ico_coin", "icons/coin", (10, 2), 40),
                        node("txt_coin_adv", (70, 0), (90, 50),
                             [text(32, WHITE, True, True, "+5", "MiddleLeft")])])]),
            ]),
            button("btn_close", (-300, -240), (280, 88), "sprites/btn_blue", "txt_home", ico="icons/hud/home"),
            button("btn_restart", (0, -240), (280, 88), "sprites/btn_orange", "txt_restart", ico="icons/hud/restart"),
            button("btn_next", (300, -240), (280, 88), "sprites/btn_green", "txt_next"),
        ]),
    ])


def end_lose():
    return screen("end_lose", {"type": "EndLoseWnd"}, [
        shade(),
        panel((720, 460), [
            icon("ico", "icons/star", (0, 70), 130, grey=True),
            label("txt_desc", "txt_level_failed", (0, -50), (600, 90), 30),
            button("btn_menu", (-160, -160), (280, 88), "sprites/btn_blue", "txt_menu", ico="icons/hud/home"),
            button("btn_restart", (160, -160), (280, 88), "sprites/btn_orange", "txt_restart", ico="icons/hud/restart"),
        ], title_key="txt_lose_title"),
    ])


def task_end():
    caption = lambda name, key, color: node(name, (0, 150), (700, 70),
                                            [text(48, color, True, True), kit.localized(key),
                                             {"type": "Animatroller"}])
    return screen("task_end", {"type": "TaskEndWnd"}, [
        shade(),
        panel((860, 560), [
            caption("txt_win", "txt_task_win", GOLD),
            caption("txt_lose", "txt_task_lose", "#E8E0D8"),
            task_view("item", (0, 30)),
            button("btn_get", (-150, -120), (260, 90), "sprites/btn_green", "txt_get", ico="icons/jem"),
            button("btn_getDouble", (150, -120), (260, 90), "sprites/btn_purple", "txt_get_double",
                   ico="icons/resource/icon_video", font=30),
            button("btn_restart", (0, -120), (260, 90), "sprites/btn_orange", "txt_restart", ico="icons/hud/restart"),
            button("btn_home", (0, -225), (280, 80), "sprites/btn_blue", "txt_tasks", ico="icons/hud/home"),
        ], title_key="txt_result"),
    ])


def mission_end():
    stars = []
    for k, (x, y, s) in enumerate([(-150, 120, 120), (0, 138, 140), (150, 120, 120)]):
        stars += star_slot(k, (x, y), s)
    return screen("mission_end", {"type": "ALevelWinWnd", "bkgstars": "@panel/bkg_stars",
                                  "bkgspecial": "@panel/bkg_special"}, [
        shade(),
        panel((860, 580), [
            node("bkg_stars", (0, 120), (560, 240), [image("sprites/glow", color=[1, 1, 1, 0.7])]),
            node("bkg_special", (0, 120), (760, 300), [image("sprites/glow", color=[1, 0.78, 0.2, 1])],
                 active=False),
        ] + stars + [
            node("reward", (0, -60), (560, 110), [image("sprites/tile", sliced=True, color="#FFF3D6")], [
                label("lbl_reward", "txt_mission_video", (-130, 0), (280, 80), 26),
                button("btn_reward", (140, 0), (250, 80), "sprites/btn_purple", None, children=[
                    icon("ico", "icons/resource/icon_video", (-84, 2), 50),
                    icon("ico_coin", "icons/coin", (-40, 2), 36),
                    node("txt_reward", (54, 0), (140, 50),
                         [text(30, WHITE, True, True, "+30 x 4", "MiddleLeft")])]),
            ]),
            button("btn_home", (-160, -200), (280, 88), "sprites/btn_blue", "txt_missions", ico="icons/hud/home"),
            button("btn_restart", (160, -200), (280, 88), "sprites/btn_green", "txt_continue"),
        ], title_key="txt_mission_done"),
    ])


def mission_reward():
    def gift(name, sprite, val_name):
        return node(name, (0, 40), (400, 200), [], [
            node("glow", (0, 10), (420, 220), [image("sprites/glow", color=[1, 0.9, 0.5, 0.9])]),
            icon("ico", sprite, (0, 30), 130),
            value_text(val_name, (0, -70), (300, 70), 56, GOLD, True, "+0")])
    return screen("mission_reward", {"type": "ALevelRewardWnd"}, [
        shade(),
        panel((720, 500), [
            gift("coin", "icons/coin_stack", "txt_reward_coin"),
            gift("jem", "icons/jem", "txt_reward_jem"),
            button("btn_next", (0, -180), (280, 90), "sprites/btn_green", "txt_get"),
        ], title_key="txt_mission_reward"),
    ])


def task_reward():
    return screen("task_reward", {"type": "TaskRewardWnd"}, [
        shade(),
        panel((640, 460), [
            node("glow", (0, 60), (420, 220), [image("sprites/glow", color=[1, 0.9, 0.5, 0.9])]),
            icon("ico", "icons/jem", (0, 70), 130),
            value_text("txt_reward_jem", (0, -40), (300, 70), 56, GOLD, True, "+0"),
            button("btn_next", (0, -160), (260, 90), "sprites/btn_green", "txt_ok"),
        ], title_key="txt_reward_title"),
    ], over=True)


SCREENS = {
    "end_popup": end_popup,
    "end_win": end_win,
    "end_lose": end_lose,
    "task_end": task_end,
    "mission_end": mission_end,
    "mission_reward": mission_reward,
    "task_reward": task_reward,
}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--res", default=DEFAULT_RES)
    args = ap.parse_args()
    for name, build in SCREENS.items():
        path = os.path.join(args.res, "screens", name + ".prefab")
        kit.write(path, build())
        print("wrote", os.path.relpath(path, args.res))


if __name__ == "__main__":
    main()

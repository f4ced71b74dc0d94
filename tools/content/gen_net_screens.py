#!/usr/bin/env python3
"""Kelvo server screen layouts.

Writes the screens that reach past the game, in the style of the other
screens (cream panel, ribbon title, round close button):

  resources/screens/top100.prefab                 the leaderboard (Top100Wnd)
  resources/screens/news.prefab                   news entries and the maker's other games (BannersWnd)
  resources/screens/waiting.prefab                the lock screen over a locking server command
  resources/screens/MoreGameWebView_Hor.prefab    the more-games page, wide windows
  resources/screens/MoreGameWebView_Ver.prefab    the same, tall windows

Usage: gen_net_screens.py [--res DIR]   (DIR defaults to the repository's resources/)
"""

import argparse
import os

import screen_kit as kit
from screen_kit import DEFAULT_RES, WHITE

DARK = kit.INK
CENTER = [0.5, 0.5, 0.5, 0.5]
FILL = [0, 0, 1, 1]


STYLE = kit.Style(node_active_first=False, node_active_when="given", node_empty_components=False,
                  image_order=("raycastTarget", "sprite", "color", "imageType", "preserveAspect"),
                  image_raycast_always=False, text_style_always=False)


def node(name, anchors, pos, size, comps=None, children=None, active=None):
    return kit.node(STYLE, name, kit.rect(anchors, pos, size), comps, children, active)


def image(sprite=None, color=None, sliced=False, raycast=True, preserve=False):
    return kit.image(STYLE, sprite, color or None, "Sliced" if sliced else None, None, raycast, preserve)


def text(size, color=DARK, bold=False, outline=False, align=None, value=""):
    return kit.text(STYLE, size, color, bold, outline, align, value)


loc = kit.localized


def label(name, anchors, pos, size, key, fsize, **kw):
    return node(name, anchors, pos, size, [text(fsize, **kw), loc(key)])


def button(name, pos, size, sprite, key=None, action=None, icon=None, fsize=32):
    comps = [image(sprite, sliced=sprite.startswith("sprites/btn_") and "round" not in sprite),
             {"type": "Button"}]
    if action:
        comps.append({"type": "ClickAction", "action": action})
    kids = []
    if key:
        kids.append(label("txt", FILL, [0, 0], [-16, 0], key, fsize, color=WHITE, bold=True, outline=True))
    if icon:
        kids.append(node("ico", CENTER, [0, 3], [36, 36], [image(icon, raycast=False, preserve=True)]))
    return node(name, CENTER, pos, size, comps, kids)


def close_button(pos):
    return button("btn_close", pos, [72, 72], "sprites/btn_round_red", action="_back_", icon="icons/close")


def shade(alpha=0.6, name="shade"):
    return node(name, FILL, [0, 0], [0, 0], [image(color=[0.12, 0.08, 0.05, alpha])])


def ribbon(key, y, width=560):
    return node("ribbon", CENTER, [0, y], [width, 100],
                [image("sprites/ribbon", sliced=True, raycast=False)],
                [label("txt_ribbon", FILL, [0, 8], [-170, -30], key, 38, color=WHITE, bold=True,
                       outline=True)])


def leaderboard_row(name, highlight):
    """A leaderboard row: place, name, score and info, with its highlight."""
    kids = [
        node("select", FILL, [0, 0], [0, 0], [image("sprites/tile", color="#FFE9A8", sliced=True,
                                                    raycast=False)], active=highlight),
        node("fon", FILL, [0, 0], [0, 0], [], [
            node("txt_num", [0, 0.5, 0, 0.5], [50, 0], [80, 60], [text(30, bold=True)]),
            node("txt_name", [0, 0.5, 0, 0.5], [300, 0], [380, 60], [text(28, align="MiddleLeft")]),
            node("txt_score", [1, 0.5, 1, 0.5], [-120, 0], [200, 60], [text(30, bold=True,
                                                                            align="MiddleRight")]),
            node("txt_info", [1, 0.5, 1, 0.5], [-320, 0], [160, 60], [text(22, align="MiddleRight")]),
        ]),
    ]
    return node(name, [0.5, 1, 0.5, 1], [0, -40], [860, 72], [image("sprites/tile", sliced=True)], kids,
                active=False)


def top100():
    content = node("content", [0.5, 1, 0.5, 1], [0, 0], [880, 400], [], [leaderboard_row("player", False)])
    scroll = node("list", CENTER, [0, 10], [900, 400],
                  [image("sprites/tile", color="#F5E6C8", sliced=True),
                   {"type": "ScrollRect", "content": "@fon/panel/list/content", "horizontal": False,
                    "vertical": True}], [content])
    panel = node("panel", CENTER, [0, -10], [1000, 620], [image("sprites/panel", sliced=True)], [
        ribbon("txt_top100_title", 300),
        scroll,
        label("txt_empty", CENTER, [0, 30], [800, 120], "txt_top100_empty", 30),
        leaderboard_row("player_select", True),
        button("btn_share", [0, -262], [300, 86], "sprites/btn_blue", key="txt_share"),
        close_button([470, 280]),
    ])
    fon = node("fon", FILL, [0, 0], [0, 0], [{"type": "CanvasGroup", "alpha": 1}], [panel])
    return node("top100", FILL, [0, 0], [0, 0], [{"type": "Top100Wnd", "isOver": True}],
                [shade(0.65, "black"), fon])


def news_item():
    return node("item0", [0.5, 1, 0.5, 1], [0, -90], [840, 160],
                [image("sprites/tile", sliced=True), {"type": "NewsItem"}], [
                    node("icon", [0, 0.5, 0, 0.5], [86, 0], [128, 128],
                         [image(raycast=False, preserve=True)]),
                    node("txt_caption", [0, 1, 0, 1], [420, -34], [500, 50],
                         [text(30, bold=True, align="MiddleLeft")]),
                    node("txt_desc", [0, 1, 0, 1], [420, -100], [500, 80],
                         [text(24, align="UpperLeft")]),
                    button("btn_play", [320, -10], [150, 72], "sprites/btn_green", key="txt_news_open",
                           fsize=28),
                ])


def other_game_item():
    return node("game0", [0, 0.5, 0, 0.5], [90, 0], [140, 140], [{"type": "OtherGameItem"}], [
        node("btn", FILL, [0, 0], [0, 0], [image("sprites/tile", sliced=True), {"type": "Button"}], [
            node("ico_game", CENTER, [0, 0], [112, 112], [image(raycast=False, preserve=True)]),
        ]),
    ])


def news():
    entries = node("list", CENTER, [0, 60], [900, 340],
                   [image("sprites/tile", color="#F5E6C8", sliced=True),
                    {"type": "ScrollRect", "content": "@panel/list/content", "horizontal": False,
                     "vertical": True}],
                   [node("content", [0.5, 1, 0.5, 1], [0, 0], [880, 340], [], [news_item()])])
    games = node("games", CENTER, [0, -205], [900, 160], [], [
        label("txt_games", [0, 1, 1, 1], [0, 8], [0, 36], "txt_other_games", 26, align="MiddleLeft"),
        node("row", FILL, [0, -18], [0, -36], [], [other_game_item()]),
    ])
    panel = node("panel", CENTER, [0, -10], [1000, 620], [image("sprites/panel", sliced=True)], [
        ribbon("txt_news_title", 300),
        entries,
        label("txt_empty", CENTER, [0, 60], [800, 120], "txt_news_empty", 30),
        games,
        close_button([470, 280]),
    ])
    return node("news", FILL, [0, 0], [0, 0], [{"type": "BannersWnd", "isOver": True}],
                [shade(0.65), panel])


def waiting():
    box = node("box", CENTER, [0, 0], [520, 200], [image("sprites/panel", sliced=True)], [
        node("ico", CENTER, [-170, 0], [96, 96], [image("icons/stopwatch", raycast=False, preserve=True)]),
        label("txt_wait", CENTER, [60, 0], [340, 80], "txt_waiting", 34, bold=True),
    ])
    return node("waiting", FILL, [0, 0], [0, 0], [{"type": "WaitingWnd", "isOver": True}],
                [shade(0.5), box])


def more_games(name, wide):
    size = [1000, 600] if wide else [640, 1000]
    view = node("view", CENTER, [0, 10], [size[0] - 80, size[1] - 240],
                [image("sprites/tile", color="#F5E6C8", sliced=True)], [
                    label("txt_browser", FILL, [0, 0], [-40, -40], "txt_moregame_browser", 30),
                ])
    half = size[1] / 2
    panel = node("panel", CENTER, [0, 0], size, [image("sprites/panel", sliced=True)], [
        ribbon("txt_moregame_title", half - 20, 520),
        view,
        button("onMoreGame", [-150, -half + 70], [260, 86], "sprites/btn_blue", key="txt_moregame_all",
               fsize=28),
        button("onPlay", [150, -half + 70], [260, 86], "sprites/btn_green", key="txt_ok"),
        button("onClose", [size[0] / 2 - 30, half - 30], [72, 72], "sprites/btn_round_red",
               icon="icons/close"),
    ])
    return node(name, FILL, [0, 0], [0, 0], [{"type": "MoreGameWebView"}], [shade(0.65), panel])


def write(res, rel, data):
    kit.write(os.path.join(res, rel), data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--res", default=DEFAULT_RES)
    a = ap.parse_args()
    write(a.res, "screens/top100.prefab", top100())
    write(a.res, "screens/news.prefab", news())
    write(a.res, "screens/waiting.prefab", waiting())
    write(a.res, "screens/MoreGameWebView_Hor.prefab", more_games("MoreGameWebView_Hor", True))
    write(a.res, "screens/MoreGameWebView_Ver.prefab", more_games("MoreGameWebView_Ver", False))
    print("wrote 5 screens under", a.res)


if __name__ == "__main__":
    main()

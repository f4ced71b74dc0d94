#!/usr/bin/env python3
"""Kelvo menu screen generator.

Writes the screen templates of the menu family, the top currency bar, the set
scenery behind the level list and the menu scene's stage:

  resources/screens/menu.prefab          main menu (MenuWnd)
  resources/screens/map.prefab           survival map with one card per set and the endless run
  resources/screens/checkpoints.prefab   level list of a set (LevelsWnd, pooled LevelItems)
  resources/screens/shop.prefab          the shop (ShopWnd)
  resources/screens/flyer_info.prefab    a flyer's nine parameters (FlyerInfoWnd)
  resources/screens/upgrade.prefab       the five upgradable parameters (UpgradeWnd)
  resources/screens/bank_coin.prefab     coin bank (BankCoinsWnd)
  resources/screens/bank_jem.prefab      jem bank (BankJemWnd)
  resources/screens/items/top.prefab     the currency bar every menu screen places (TopPlacer)
  resources/enveronment/sets/set<N>.prefab  the 3D scenery of each survival set
  resources/scenes/menu.scene            only its stage: sky, day-time keys, ground, road, trees,
                                         the flyer's place, the set scenery anchor and the key focus

The survival map gets one card per set of levels/levels.json: the card of set N
is the button "btn_play<N>" (the map opens that set's level list), followed by
the endless survival card "btn_survival0".

Canvas: 1280x720 units, positions from the anchor, y up. The output is
deterministic. Usage: gen_menu_screens.py [--res DIR]
"""

import argparse
import json
import os

import screen_kit as kit
from screen_kit import CENTRE as CENTER, DEFAULT_RES, FULL

DARK = kit.INK
CREAM = "#FFF4D6"
SET_BADGES = ["icons/set_country", "icons/set_city", "icons/set_coast"]


# --- template building blocks -------------------------------------------------------------------

STYLE = kit.Style(node_active_first=True, node_active_when="false", node_empty_components=False,
                  image_order=("sprite", "color", "imageType", "fillMethod", "raycastTarget",
                               "preserveAspect", "grey"),
                  image_raycast_always=True)

rect = kit.rect


def node(name, r=None, comps=None, children=None, active=True):
    return kit.node(STYLE, name, r or rect(FULL), comps, children, active)


def image(sprite=None, color=None, sliced=False, raycast=False, preserve=False, filled=False, grey=False):
    kind = "Filled" if filled else "Sliced" if sliced else None
    return kit.image(STYLE, sprite, color, kind, "Horizontal" if filled else None, raycast, preserve,
                     grey)


def text(value="", size=32, color="#FFFFFF", bold=True, outline=True, align=None, key=None):
    out = [kit.text(STYLE, size, color, bold, outline, align, value)]
    if key:
        out.append(kit.localized(key))
    return out


def label(name, r, value="", size=32, color="#FFFFFF", bold=True, outline=True, align=None, key=None,
          active=True):
    return node(name, r, text(value, size, color, bold, outline, align, key), active=active)


def icon(name, sprite, pos=(0, 0), size=(64, 64), anchors=CENTER, active=True, grey=False):
    return node(name, rect(anchors, pos, size), [image(sprite, preserve=True, grey=grey)], active=active)


def button(name, pos, size, sprite="sprites/btn_orange", action=None, key=None, value="", font=34,
           icon_sprite=None, icon_size=60, anchors=CENTER, children=(), extra=(), active=True,
           text_name="txt", round_=False, node_action=None, focus=None):
    comps = [image(sprite, sliced=not round_, raycast=True), {"type": "Button"}]
    if action or node_action:
        ca = {"type": "ClickAction"}
        if action:
            ca["action"] = action
        if node_action:
            ca["node"] = node_action
        comps.append(ca)
    if focus is not None:
        comps.append({"type": "DefaultFocus", "priority": focus})
    comps += list(extra)
    kids = []
    if icon_sprite:
        ix = 0 if (round_ or not (key or value)) else -size[0] / 2 + icon_size / 2 + 18
        kids.append(icon("ico", icon_sprite, (ix, 2), (icon_size, icon_size)))
    if key or value:
        off = icon_size / 2 + 6 if icon_sprite and not round_ else 0
        kids.append(node(text_name, rect(FULL, (off, 2), (-2 * off if off else 0, 0)),
                         text(value, font, key=key)))
    kids += list(children)
    return node(name, rect(anchors, pos, size), comps, kids, active)


def round_button(name, pos, color, icon_sprite, action=None, size=96, anchors=CENTER, active=True, focus=None):
    return button(name, pos, (size, size), "sprites/btn_round_" + color, action, icon_sprite=icon_sprite,
                  icon_size=int(size * 0.56), anchors=anchors, round_=True, active=active, focus=focus)


def disabled(name, pos, size, key=None, value="", icon_sprite=None, round_=False, font=34, icon_size=60,
             active=True):
    """A grey look-alike of a button that cannot be pressed."""
    kids = []
    if icon_sprite:
        ix = 0 if round_ or not (key or value) else -size[0] / 2 + icon_size / 2 + 18
        kids.append(icon("ico", icon_sprite, (ix, 2), (icon_size, icon_size), grey=True))
    if key or value:
        off = icon_size / 2 + 6 if icon_sprite and not round_ else 0
        kids.append(node("txt", rect(FULL, (off, 2), (-2 * off if off else 0, 0)),
                         text(value, font, "#EEEEEE", key=key)))
    sprite = "sprites/btn_round_grey" if round_ else "sprites/btn_grey"
    return node(name, rect(CENTER, pos, size), [image(sprite, sliced=not round_, raycast=True)], kids, active)


def ribbon(key=None, name="txt_title", y=-70, width=540):
    return node("ribbon", rect((0.5, 1, 0.5, 1), (0, y), (width, 108)),
                [image("sprites/ribbon", sliced=True)],
                [label(name, rect(FULL, (0, 8), (-170, -32)), "", 40, key=key)])


def top_bar(back=True, home=True, coin=True, jem=True):
    fields = {"type": "TopPlacer"}
    for k, v in (("showBack", back), ("showHome", home), ("showCoin", coin), ("showJem", jem)):
        if not v:
            fields[k] = False
    return node("top", rect(FULL), [fields])


def panel(name, pos, size, children, sprite="sprites/panel"):
    return node(name, rect(CENTER, pos, size), [image(sprite, sliced=True)], children)


def screen(name, kind, children, over=False, extra=None):
    comp = {"type": kind}
    if over:
        comp["isOver"] = True
    if extra:
        comp.update(extra)
    return node(name, rect(FULL), [comp], children)


# --- the top bar --------------------------------------------------------------------------------

def currency_pill(name, x, sprite):
    return node(name, rect((1, 1, 1, 1), (x, -58), (186, 70)),
                [image("sprites/bar_frame", sliced=True, raycast=True), {"type": "Button"}],
                [icon("ico", sprite, (-74, 2), (64, 64)),
                 label("txt_" + name[4:], rect(FULL, (-2, 2), (-104, 0)), "0", 30),
                 node("plus", rect(CENTER, (76, 0), (44, 44)), [image("sprites/btn_round_green")],
                      [label("txt", rect(FULL, (0, 3)), "+", 34)])])


def top_prefab():
    return node("top_bar", rect((0, 1, 1, 1), (0, 0), (0, 120), (0.5, 1)), None, [
        button("btn_back", (70, -62), (96, 96), "sprites/btn_round_red", icon_sprite="icons/back",
               icon_size=54, anchors=(0, 1, 0, 1), round_=True),
        button("btn_home", (178, -62), (96, 96), "sprites/btn_round_orange", icon_sprite="icons/home",
               icon_size=54, anchors=(0, 1, 0, 1), round_=True),
        currency_pill("btn_coin", -300, "icons/coin"),
        currency_pill("btn_jem", -104, "icons/jem"),
    ])


# --- main menu ----------------------------------------------------------------------------------

def badge(name, count_name):
    return node(name, rect(CENTER, (96, 36), (48, 48)), [image("sprites/badge_dot")],
                [label(count_name, rect(FULL), "0", 26, outline=False)])


def menu_button(name, x, sprite, ico, key, action, extra_children=()):
    # One size for the whole row, chosen for its longest caption.
    font = 28
    return button(name, (x, -262), (236, 96), sprite, action, key=key, font=font, icon_sprite=ico,
                  icon_size=64, children=extra_children)


def screen_or_soon(res, name):
    """The command opening `name`, or a coming-soon message while its template does not exist yet."""
    exists = os.path.exists(os.path.join(res, "screens", name + ".prefab"))
    return name if exists else "message txt_coming_soon"


def menu_prefab(res):
    return screen("menu", "MenuWnd", [
        node("glow", rect(CENTER, (-290, 215), (820, 260)),
             [image("sprites/glow", color=[1, 1, 1, 0.55])]),
        label("txt_title", rect(CENTER, (-290, 215), (760, 170)), "KELVO", 128, "#FFC93C"),
        label("txt_best_score", rect(CENTER, (-290, 110), (640, 50)), "", 32, DARK, outline=False),
        button("btn_play", (-290, 10), (420, 132), "sprites/btn_orange", key="txt_play", font=62,
               focus=1),
        # Which side of the game the play button opens, and where the other one is.
        label("txt_mode_hint", rect(CENTER, (-290, -112), (640, 84)), "", 26, key="txt_menu_mode_hint"),
        top_bar(back=False, home=False),
        round_button("btn_rate_us", (70, -62), "green", "icons/star", anchors=(0, 1, 0, 1)),
        button("btn_offer_coin", (-560, 130), (150, 70), "sprites/btn_green", "bank_coin",
               icon_sprite="icons/coin", icon_size=50, active=False),
        button("btn_offer_jem", (-560, 50), (150, 70), "sprites/btn_blue", "bank_jem",
               icon_sprite="icons/jem", icon_size=50, active=False),
        menu_button("btn_tasks", -516, "sprites/btn_blue", "icons/tasks_list", "txt_tasks", screen_or_soon(res, "tasks"),
                    [node("fon_task", rect(CENTER, (100, 38), (48, 48)), [image("sprites/badge_dot")],
                          [label("txt_task_col", rect(FULL), "0", 26, outline=False)])]),
        menu_button("btn_shop", -258, "sprites/btn_orange", "icons/shop", "txt_shop", "shop"),
        menu_button("btn_arcade", 0, "sprites/btn_red", "icons/achieve_endless", "txt_arcade", screen_or_soon(res, "amap")),
        menu_button("btn_rating", 258, "sprites/btn_green", "icons/trophy", "txt_achievements",
                    screen_or_soon(res, "achievements"), [node("fon_rating", rect(CENTER, (100, 38), (48, 48)),
                                          [image("sprites/badge_dot")],
                                          [label("txt_rating_col", rect(FULL), "0", 26, outline=False)])]),
        menu_button("btn_options", 516, "sprites/btn_purple", "icons/settings", "txt_options", "options"),
        label("txt_datchik", rect((1, 0, 1, 0), (-16, 12), (300, 30), (1, 0)), "", 20, bold=False,
              align="LowerRight"),
    ])


# --- survival map -------------------------------------------------------------------------------

def map_pic(x0=0, y0=0, x1=0, y1=0, s0=1.0, s1=1.0, a0=1.0, a1=1.0, zero=0.0):
    c = {"type": "MapPic", "posX0": x0, "posY0": y0, "posX1": x1, "posY1": y1,
         "scale0": [s0, s0, 1], "scale1": [s1, s1, 1]}
    if a0 != 1.0 or a1 != 1.0:
        c["alpha0"] = a0
        c["alpha1"] = a1
    if zero:
        c["zero"] = zero
    return c


def map_card(index, btn_name, badge_sprite, title_key, extra_children, set_id=None):
    card_comps = [image("sprites/tile", sliced=True, raycast=True), {"type": "Button"},
                  {"type": "DefaultFocus"}, map_pic(0, -30, 0, 0, 0.74, 1.0, 0.8, 1.0)]
    if set_id is not None:
        card_comps.append({"type": "SetItem", "set": set_id})
    card = node(btn_name, rect(CENTER, (0, 0), (360, 430)), card_comps, [
        icon("badge", badge_sprite, (0, 70), (230, 230)),
        label("txt_set", rect(CENTER, (0, -74), (340, 56)), "", 30, DARK, outline=False, key=title_key),
    ] + extra_children + [
        node("play", rect(CENTER, (0, -170), (220, 64)), [image("sprites/btn_orange", sliced=True),
                                                          map_pic(0, 0, 0, 0, 0.0, 1.0, zero=0.6)],
             [label("txt", rect(FULL, (0, 2)), "", 32, key="txt_play")]),
    ])
    return node("map%d" % index, rect(CENTER, (0, -30), (360, 430)), [{"type": "MapPicContainer"}], [card])


def set_stats():
    return [
        icon("ico_star", "icons/star", (-100, -122), (44, 44)),
        label("txt_set_stars", rect(CENTER, (-40, -122), (90, 44)), "0/0", 28, DARK, outline=False,
              align="MiddleLeft"),
        icon("ico_achiv", "icons/trophy", (50, -122), (42, 42)),
        label("txt_set_achiv", rect(CENTER, (108, -122), (90, 44)), "0/0", 28, DARK, outline=False,
              align="MiddleLeft"),
    ]


def parallax(name, sprite, y, h, width, color=None):
    return node(name, rect((0.5, 0, 0.5, 0), (0, y), (width, h), (0.5, 0)),
                [image(sprite, color=color)])


def map_prefab(set_ids):
    cards = []
    for i, sid in enumerate(set_ids):
        cards.append(map_card(i, "btn_play%d" % sid, SET_BADGES[sid % len(SET_BADGES)], "txt_set%d" % sid,
                              set_stats(), set_id=sid))
    cards.append(map_card(len(set_ids), "btn_survival0", "icons/endless_road", "txt_endless",
                          [label("txt_endless_hint", rect(CENTER, (0, -122), (320, 44)), "", 24, DARK,
                                 outline=False, key="txt_map_endless_hint")]))
    return screen("map", "MapWnd", [
        node("sky", rect(FULL, (0, 0), (600, 600)), [image("sprites/sky")]),
        parallax("node_far", "sprites/hills", 150, 260, 3400, [0.78, 0.86, 0.95, 1]),
        parallax("node_middle", "sprites/hills", 40, 300, 3000),
        parallax("node_near", None, -300, 370, 3600, "#5FAE3E"),
        ribbon("txt_survival"),
        top_bar(),
    ] + cards + [
        label("txt_hint", rect((0.5, 0, 0.5, 0), (0, 26), (900, 40), (0.5, 0)), "", 24, key="txt_map_hint"),
    ], extra={"itemsDist": 500})


# --- level list ---------------------------------------------------------------------------------

def star_row(prefix_bg, prefix, y, with_fill):
    out = []
    for k, (x, s, dy) in enumerate(((-56, 44, 0), (0, 52, 6), (56, 44, 0))):
        out.append(icon("%s%d" % (prefix_bg, k), "icons/star_empty", (x, y + dy), (s, s)))
        if with_fill:
            out.append(node("%s%d" % (prefix, k), rect(CENTER, (x, y + dy), (s, s)),
                            [image("icons/star", preserve=True, filled=True)]))
    return out


def level_item():
    lock = node("lock", rect(FULL), [image("sprites/tile", sliced=True, color="#D9D2C5")], [
        label("txt_title", rect(CENTER, (0, 112), (200, 40)), "", 28, "#7A6F63", outline=False),
        icon("ico_lock", "icons/lock", (0, 10), (110, 110)),
        label("txt_number", rect(CENTER, (0, -90), (200, 60)), "1", 44, "#8F857A", outline=False),
    ])
    play = node("btn_play", rect(FULL), [image("sprites/tile", sliced=True, raycast=True), {"type": "Button"},
                                         {"type": "DefaultFocus"}], [
        label("txt_title", rect(CENTER, (0, 112), (200, 40)), "", 28, "#6B4A2B", outline=False),
        label("txt_number", rect(CENTER, (0, 44), (200, 90)), "1", 80, DARK, outline=False),
    ] + star_row("star_bg", "star", -30, True) + [
        icon("ico_best", "icons/score_medal", (-64, -84), (40, 40)),
        label("txt_val_score", rect(CENTER, (14, -84), (120, 40)), "0", 28, DARK, outline=False,
              align="MiddleLeft"),
    ])
    achiv = node("btn_achiv", rect(CENTER, (0, -190), (200, 64)),
                 [image("sprites/btn_blue", sliced=True, raycast=True), {"type": "Button"}], [
                     icon("icon", "icons/achievs/Dodge", (-62, 2), (52, 52)),
                     label("txt_achiv", rect(FULL, (26, 2), (-60, 0)), "0/0", 28),
                 ])
    unlock = node("unlock", rect(FULL), None, [play, achiv])
    return node("item", rect((0, 0.5, 0, 0.5), (150, 40), (220, 270)), [{"type": "LevelItem"}],
                [lock, unlock], active=False)


def checkpoints_prefab():
    content = node("content", rect((0, 0.5, 0, 0.5), (0, 0), (3800, 470), (0, 0.5)), None, [level_item()])
    return screen("checkpoints", "LevelsWnd", [
        ribbon(None),
        top_bar(),
        node("fon", rect((0, 0.5, 1, 0.5), (0, -80), (0, 480)),
             [{"type": "ScrollRect", "content": "@fon/content", "horizontal": True, "vertical": False},
              {"type": "RectMask"}, image(None, color=[1, 1, 1, 0], raycast=True)], [content]),
    ], extra={"itemStep": 250, "margin": 170})


# --- shop -------------------------------------------------------------------------------------

def param_row(name="item", y=0, width=440, active=True):
    return node(name, rect((0.5, 1, 0.5, 1), (0, y), (width, 58), (0.5, 1)), [{"type": "ParamItem"}], [
        node("bg", rect(FULL, (0, 0), (0, -10)), [image(None, color="#F3E4C0")]),
        label("txt_name", rect((0, 0, 0.7, 1), (20, 0), (-20, 0)), "", 28, DARK, outline=False,
              align="MiddleLeft"),
        label("txt_param", rect((0.7, 0, 1, 1), (-20, 0), (-20, 0)), "0", 30, DARK, outline=False,
              align="MiddleRight"),
    ], active=active)


def shop_prefab():
    rows = node("rows", rect(CENTER, (0, 20), (460, 320)), None, [param_row(y=-10)])
    return screen("shop", "ShopWnd", [
        ribbon(None),
        top_bar(),
        panel("panel", (-330, -50), (540, 520), [
            label("txt_params", rect((0.5, 1, 0.5, 1), (0, -44), (440, 50)), "", 32, "#6B4A2B",
                  outline=False, key="txt_flyer_info"),
            rows,
            button("btn_up", (-50, -196), (300, 84), "sprites/btn_green", key="txt_upgrade", font=34,
                   icon_sprite="icons/upgrade", icon_size=56),
            disabled("btn_up_disable", (-50, -196), (300, 84), key="txt_upgrade", icon_sprite="icons/upgrade",
                     icon_size=56),
            round_button("btn_info", (165, -196), "blue", "icons/info", size=84),
        ]),
        round_button("btn_arrow_left", (60, -20), "orange", "icons/arrow_left", size=100),
        disabled("btn_arrow_left_disable", (60, -20), (100, 100), icon_sprite="icons/arrow_left",
                 round_=True, icon_size=56),
        round_button("btn_arrow_right", (540, -20), "orange", "icons/arrow_right", size=100),
        disabled("btn_arrow_right_disable", (540, -20), (100, 100), icon_sprite="icons/arrow_right",
                 round_=True, icon_size=56),
        label("txt_pricemsg", rect(CENTER, (300, -170), (560, 70)), "", 28, DARK, outline=False),
        button("btn_buy", (300, -262), (340, 100), "sprites/btn_orange", key="txt_buy", font=40,
               children=[icon("price", "icons/resource/icon_coin", (-120, 0), (56, 56)),
                         label("txt_price", rect(CENTER, (110, 0), (120, 50)), "0", 34)],
               focus=1),
        button("btn_take", (300, -262), (340, 100), "sprites/btn_green", key="txt_take", font=42, focus=1),
        label("txt_selected", rect(CENTER, (300, -190), (340, 44)), "", 28, "#2E7D32", outline=False,
              key="txt_selected"),
        button("btn_get", (300, -262), (340, 100), "sprites/btn_green", key="txt_get", font=42, focus=1),
        disabled("btn_get_disable", (300, -262), (340, 100), key="txt_get", font=42),
    ])


def flyer_info_prefab():
    rows = node("rows", rect(CENTER, (0, -10), (520, 470)), None, [param_row(y=0, width=520)])
    return screen("flyer_info", "FlyerInfoWnd", [
        node("shade", rect(FULL), [image(None, color=[0.12, 0.08, 0.05, 0.6], raycast=True)]),
        panel("panel", (0, -20), (640, 620), [
            node("ribbon", rect((0.5, 1, 0.5, 1), (0, 4), (560, 100)), [image("sprites/ribbon", sliced=True)],
                 [label("txt_title", rect(FULL, (0, 8), (-170, -30)), "", 38)]),
            rows,
            round_button("btn_close", (296, 286), "red", "icons/close", "_back_", size=84),
        ]),
    ], over=True)


def upgrade_row(i):
    marks = node("marks", rect(CENTER, (-40, 0), (360, 40)), None, [
        node("item", rect((0, 0.5, 0, 0.5), (16, 0), (30, 30)),
             [image("icons/pip_off", preserve=True), {"type": "Toggle", "graphic": "@panel/item%d/marks/item/on" % i,
                                                      "interactable": False}],
             [node("on", rect(FULL), [image("icons/pip_on", preserve=True)])]),
    ])
    return node("item%d" % i, rect(CENTER, (0, 150 - 84 * i), (780, 76)), [{"type": "UpgradeItem"}], [
        node("bg", rect(FULL, (0, 0), (0, -8)), [image(None, color="#F3E4C0")]),
        label("txt_name", rect((0, 0, 0, 1), (24, 0), (250, 0), (0, 0.5)), "", 28, DARK, outline=False,
              align="MiddleLeft"),
        marks,
        button("btn_up", (290, 0), (190, 64), "sprites/btn_green",
               children=[icon("ico_jem", "icons/jem", (-58, 0), (46, 46)),
                         label("txt_price_up", rect(CENTER, (24, 2), (100, 50)), "0", 32),
                         icon("ico_up", "icons/upgrade", (80, 0), (36, 36))]),
        node("complete", rect(CENTER, (290, 0), (190, 64)), None, [
            icon("ico", "icons/check", (-64, 0), (50, 50)),
            label("txt", rect(CENTER, (24, 0), (140, 50)), "", 28, "#2E7D32", outline=False,
                  key="txt_upgrade_max"),
        ]),
    ])


def upgrade_prefab():
    return screen("upgrade", "UpgradeWnd", [
        node("ribbon", rect((0.5, 1, 0.5, 1), (0, -70), (540, 108)), [image("sprites/ribbon", sliced=True)],
             [label("txt_head", rect(FULL, (0, 8), (-170, -32)), "", 40, key="txt_upgrade_title")]),
        top_bar(),
        panel("panel", (-215, -60), (830, 540), [
            label("txt_title", rect((0.5, 1, 0.5, 1), (0, -40), (600, 48)), "", 34, "#6B4A2B", outline=False),
        ] + [upgrade_row(i) for i in range(5)]),
    ])


# --- banks ---------------------------------------------------------------------------------------

def offer_card(i, x, pic, reward_name, body, width=250):
    return panel("card%d" % i, (x, -40), (width, 420), [
        icon("pic", pic, (0, 92), (120, 120)),
        label(reward_name, rect(CENTER, (0, 20), (230, 60)), "+0", 44, "#E89A12"),
    ] + body)


def video_card(x, pic, title_key, width=300):
    return offer_card(0, x, pic, "txt_coin0", [
        label("txt_what", rect(CENTER, (0, 176), (280, 40)), "", 26, "#6B4A2B", outline=False,
              key=title_key),
        label("txt_left", rect(CENTER, (0, -30), (280, 36)), "", 24, "#6B4A2B", outline=False,
              key="txt_bank_videos_left"),
        label("txt_bonus_count0", rect(CENTER, (0, -66), (260, 40)), "( 0 / 0 )", 30, DARK, outline=False),
        button("btn_buy0", (0, -150), (250, 90), "sprites/btn_green", key="txt_watch_video", font=28,
               icon_sprite="icons/video", icon_size=50, focus=1),
        disabled("btn_buy0_dis", (0, -150), (250, 90), key="txt_watch_video", icon_sprite="icons/video",
                 font=28, icon_size=50),
        node("bonus0", rect(CENTER, (0, -108), (250, 40)), None, [
            icon("ico", "icons/stopwatch", (-100, 0), (36, 36)),
            label("txt_wait", rect(CENTER, (-10, 0), (150, 36)), "", 22, "#6B4A2B", outline=False,
                  key="txt_bank_wait"),
            label("txt_bonus_timer0", rect(CENTER, (96, 0), (90, 36)), "5 : 00", 26, "#C0392B", outline=False),
        ]),
    ], width)


def exchange_card(i, x, pic):
    return offer_card(i, x, pic, "txt_coin%d" % i, [
        label("txt_what", rect(CENTER, (0, 176), (230, 40)), "", 26, "#6B4A2B", outline=False,
              key="txt_bank_exchange_short"),
        button("btn_buy%d" % i, (0, -150), (210, 90), "sprites/btn_blue", font=34,
               children=[icon("ico", "icons/jem", (-50, 0), (52, 52)),
                         label("txt_buy%d" % i, rect(CENTER, (30, 2), (110, 50)), "0", 36)]),
    ])


def bank_coin_prefab():
    return screen("bank_coin", "BankCoinsWnd", [
        node("sky", rect(FULL, (0, 0), (600, 600)), [image("sprites/sky")]),
        parallax("hills", "sprites/hills", 0, 300, 1900),
        parallax("grass", None, -300, 300, 1900, "#5FAE3E"),
        ribbon("txt_bank_coin"),
        top_bar(),
        video_card(-430, "icons/coin_stack", "txt_bank_video"),
        exchange_card(1, -135, "icons/coin"),
        exchange_card(2, 135, "icons/coin_stack"),
        exchange_card(3, 405, "icons/coin_stack"),
    ])


def bank_jem_prefab():
    return screen("bank_jem", "BankJemWnd", [
        node("sky", rect(FULL, (0, 0), (600, 600)), [image("sprites/sky")]),
        parallax("hills", "sprites/hills", 0, 300, 1900),
        parallax("grass", None, -300, 300, 1900, "#5FAE3E"),
        ribbon("txt_bank_jem"),
        top_bar(),
        video_card(-200, "icons/jem", "txt_bank_video", 340),
        panel("info", (250, -40), (420, 420), [
            icon("pic", "icons/jem", (0, 100), (150, 150)),
            label("txt_info", rect(CENTER, (0, -60), (360, 200)), "", 28, "#6B4A2B", outline=False,
                  key="txt_bank_jem_info"),
        ]),
    ])


# --- 3D pieces --------------------------------------------------------------------------------------

def obj(name, pos=(0, 0, 0), scale=(1, 1, 1), rot=None, comps=None, children=None):
    t = {"pos": [round(v, 3) for v in pos]}
    if rot:
        t["rot"] = list(rot)
    if scale != (1, 1, 1):
        t["scale"] = [round(v, 3) for v in scale]
    o = {"name": name, "transform": t}
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def mesh(kind, color, lit=True):
    c = {"type": "MeshRenderer", "mesh": kind, "color": color}
    if not lit:
        c["lit"] = False
    return c


def tree(name, x, z, h=1.0, crown="#4CAF50"):
    return obj(name, (x, 0, z), (h, h, h), children=[
        obj("trunk", (0, 0.6, 0), (0.28, 1.2, 0.28), comps=[mesh("cylinder", "#795548")]),
        obj("crown", (0, 1.7, 0), (1.5, 1.4, 1.5), comps=[mesh("sphere", crown)]),
        obj("crown_top", (0.2, 2.3, -0.1), (0.9, 0.8, 0.9), comps=[mesh("sphere", crown)]),
    ])


def bush(name, x, z, s=1.0, color="#66BB6A"):
    return obj(name, (x, 0.25 * s, z), (1.1 * s, 0.7 * s, 0.9 * s), comps=[mesh("sphere", color)])


def house(name, x, z, w=2.2, h=1.6, d=1.8, wall="#FFE0B2", roof="#C62828", rot=0):
    return obj(name, (x, 0, z), rot=(0, rot, 0) if rot else None, children=[
        obj("walls", (0, h / 2, 0), (w, h, d), comps=[mesh("box", wall)]),
        obj("roof", (0, h + 0.35, 0), (w * 1.12, 0.7, d * 1.1), rot=(0, 0, 0), comps=[mesh("box", roof)]),
        obj("door", (0, 0.45, -d / 2 - 0.01), (0.45, 0.9, 0.04), comps=[mesh("box", "#6D4C41")]),
        obj("window_l", (-w * 0.3, h * 0.6, -d / 2 - 0.01), (0.4, 0.4, 0.04), comps=[mesh("box", "#90CAF9", False)]),
        obj("window_r", (w * 0.3, h * 0.6, -d / 2 - 0.01), (0.4, 0.4, 0.04), comps=[mesh("box", "#90CAF9", False)]),
    ])


def tower(name, x, z, w, h, d, color, window="#FFF59D"):
    kids = [obj("body", (0, h / 2, 0), (w, h, d), comps=[mesh("box", color)]),
            obj("top", (0, h + 0.1, 0), (w * 1.04, 0.2, d * 1.04), comps=[mesh("box", "#546E7A")])]
    rows = max(1, int(h / 1.1))
    cols = max(1, int(w / 0.9))
    for r in range(rows):
        for c in range(cols):
            wx = -w / 2 + (c + 0.5) * w / cols
            wy = 0.7 + r * (h - 0.9) / max(1, rows - 1) if rows > 1 else h / 2
            kids.append(obj("win_%d_%d" % (r, c), (wx, wy, -d / 2 - 0.01), (0.36, 0.46, 0.04),
                            comps=[mesh("box", window, False)]))
    return obj(name, (x, 0, z), children=kids)


def palm(name, x, z, h=1.0):
    leaves = [obj("leaf%d" % i, (0, 2.9, 0), (1.6, 0.12, 0.5), rot=(0, 45 * i, -18),
                  comps=[mesh("box", "#43A047")]) for i in range(4)]
    return obj(name, (x, 0, z), (h, h, h), children=[
        obj("trunk", (0, 1.4, 0), (0.22, 2.8, 0.22), rot=(0, 0, 6), comps=[mesh("cylinder", "#A1887F")]),
        obj("nuts", (0.1, 2.75, 0), (0.5, 0.4, 0.5), comps=[mesh("sphere", "#6D4C41")]),
    ] + leaves)


def set_scenery(sid):
    """A strip of roadside scenery along x from -16 to 60: the level list scrolls along it."""
    kids = []
    xs = [-14 + 4.2 * i for i in range(19)]
    if sid == 0:
        kids.append(obj("field", (22, 0.01, 6), (90, 0.02, 6), comps=[mesh("box", "#9CCC65")]))
        for i, x in enumerate(xs):
            k = i % 4
            if k == 0:
                kids.append(house("barn_%d" % i, x, 6.5, 2.6, 1.8, 2.0, "#D84315", "#5D4037"))
            elif k == 2:
                kids.append(obj("hay_%d" % i, (x, 0.45, 4.6), (0.9, 0.9, 0.9), rot=(0, 0, 90),
                                comps=[mesh("cylinder", "#FBC02D")]))
            kids.append(tree("tree_%d" % i, x + 2.1, 8.5 + (i % 3) * 0.8, 0.9 + 0.15 * (i % 3)))
            if i % 2:
                kids.append(obj("fence_%d" % i, (x, 0.3, 3.4), (3.6, 0.1, 0.08), comps=[mesh("box", "#8D6E63")]))
    elif sid == 1:
        colors = ["#90A4AE", "#BCAAA4", "#80CBC4", "#FFCC80", "#B39DDB", "#A5D6A7"]
        kids.append(obj("pavement", (22, 0.02, 5), (90, 0.04, 5), comps=[mesh("box", "#BDBDBD")]))
        for i, x in enumerate(xs):
            h = 2.4 + (i * 7 % 5) * 0.9
            kids.append(tower("block_%d" % i, x, 7.5, 3.2, h, 2.6, colors[i % len(colors)]))
            if i % 2 == 0:
                kids.append(obj("lamp_%d" % i, (x + 2, 1.1, 3.6), (0.1, 2.2, 0.1), comps=[mesh("cylinder", "#424242")]))
                kids.append(obj("lamp_head_%d" % i, (x + 2, 2.25, 3.6), (0.35, 0.2, 0.35),
                                comps=[mesh("sphere", "#FFF59D", False)]))
    else:
        kids.append(obj("sand", (22, 0.02, 4.8), (90, 0.04, 4.4), comps=[mesh("box", "#FFE0A3")]))
        kids.append(obj("sea", (22, -0.1, 16), (90, 0.1, 20), comps=[mesh("box", "#29B6F6")]))
        for i, x in enumerate(xs):
            kids.append(palm("palm_%d" % i, x, 4.6 + (i % 2) * 1.4, 0.9 + 0.12 * (i % 3)))
            if i % 5 == 2:
                kids.append(obj("lighthouse_%d" % i, (x + 1.5, 0, 8.5), children=[
                    obj("base", (0, 1.8, 0), (1.0, 3.6, 1.0), comps=[mesh("cylinder", "#FAFAFA")]),
                    obj("band", (0, 2.4, 0), (1.04, 0.6, 1.04), comps=[mesh("cylinder", "#E53935")]),
                    obj("lamp", (0, 3.9, 0), (0.7, 0.6, 0.7), comps=[mesh("sphere", "#FFEB3B", False)]),
                ]))
            if i % 3 == 1:
                kids.append(obj("boat_%d" % i, (x, 0.15, 12), (1.6, 0.4, 0.7), comps=[mesh("box", "#EF5350")]))
    return obj("set%d" % sid, (0, 0, 0), children=kids)


# --- the menu scene's stage --------------------------------------------------------------------------

DAYTIMES = [
    {"name": "DayTime_00", "components": [{"type": "DayTimeSettings", "Clock": 0, "LightColor": "#9AA8F0", "Light": 0.5, "SkyColor": "#6272C0", "EquatorColor": "#505C98", "GroundColor": "#2A2C44", "Ambient": 0.85, "FogColor": "#1E2548"}]},
    {"name": "DayTime_06", "components": [{"type": "DayTimeSettings", "Clock": 6, "LightColor": "#FFB877", "Light": 0.65, "SkyColor": "#90A4D4", "EquatorColor": "#FFC999", "GroundColor": "#4E3B2A", "Ambient": 0.72, "FogColor": "#C6A08E"}]},
    {"name": "DayTime_12", "components": [{"type": "DayTimeSettings", "Clock": 12, "LightColor": "#FFF4DC", "Light": 1.0, "SkyColor": "#8CB4E6", "EquatorColor": "#B4B4AA", "GroundColor": "#4A4036", "Ambient": 0.95, "FogColor": "#A6CCEE"}]},
    {"name": "DayTime_18", "components": [{"type": "DayTimeSettings", "Clock": 18, "LightColor": "#FF9A70", "Light": 0.6, "SkyColor": "#5C4B8A", "EquatorColor": "#E0896A", "GroundColor": "#3A2A2A", "Ambient": 0.68, "FogColor": "#B8706A"}]},
]


# The clouds over the menu: (x, down from the top edge, width, speed). The
# sky shows above the stage's tree line, so they keep to the top of the window.
CLOUDS = [(-520, 40, 230, 11), (-60, 22, 170, 8), (380, 56, 260, 13), (820, 30, 200, 9), (-900, 64, 190, 12)]


def cloud(i, x, y, w, speed):
    """Soft white puffs, the middle one the largest, drifting sideways."""
    h = w * 0.42
    puffs = []
    for j, (px, py, s) in enumerate(((-0.28, -0.08, 0.55), (0.0, 0.06, 0.75), (0.3, -0.06, 0.5))):
        puffs.append({"name": "puff%d" % j,
                      "transform": {"rect": {"anchors": [0.5, 0.5, 0.5, 0.5], "pos": [round(px * w), round(py * h)],
                                             "size": [round(w * s), round(h * s * 1.5)]}},
                      "components": [{"type": "Image", "sprite": "sprites/glow", "color": [1, 1, 1, 0.92],
                                      "raycastTarget": False}]})
    return {"name": "cloud%d" % i,
            "transform": {"rect": {"anchors": [0.5, 1, 0.5, 1], "pos": [x, -y - h / 2], "size": [w, round(h)]}},
            "components": [{"type": "SkyDrift", "Speed": speed}], "children": puffs}


def sky_canvas():
    kids = []
    for h in (0, 6, 12, 18, 24):
        kids.append({"name": str(h), "transform": {"rect": {"anchors": [0, 0, 1, 1], "size": [0, 0]}},
                     "components": [{"type": "Image", "sprite": "sky/sky_%d" % h, "raycastTarget": False}]})
    kids.append({"name": "clouds", "transform": {"rect": {"anchors": [0, 0, 1, 1], "size": [0, 0]}},
                 "children": [cloud(i, *c) for i, c in enumerate(CLOUDS)]})
    return {"name": "Sky", "transform": {"rect": {}},
            "components": [{"type": "Canvas", "sortOrder": -10, "behindWorld": True}, {"type": "SkyView"}],
            "children": kids}


ROAD_X = 2.8  # the menu road runs into the distance on the right, under the flyer


def stage():
    kids = [
        obj("ground", (0, -0.5, 4), (80, 1, 28), comps=[mesh("box", "#5A9A3C")]),
        obj("road", (ROAD_X, 0.02, 3), (3.2, 0.05, 30), comps=[mesh("box", "#4A4742")]),
        obj("kerb_l", (ROAD_X - 1.65, 0.05, 3), (0.14, 0.07, 30), comps=[mesh("box", "#F3E7CF")]),
        obj("kerb_r", (ROAD_X + 1.65, 0.05, 3), (0.14, 0.07, 30), comps=[mesh("box", "#F3E7CF")]),
    ]
    for i in range(10):
        kids.append(obj("dash_%d" % i, (ROAD_X, 0.06, -10 + 3 * i), (0.14, 0.02, 1.4),
                        comps=[mesh("box", "#F1F1F1", False)]))
    # The tree line along the far edge of the ground hides where it ends.
    for i in range(30):
        x = -40 + 2.8 * i
        if abs(x - ROAD_X) < 2.2:
            continue
        kids.append(tree("tree_%d" % i, x, 15.5 + (i * 5 % 3), 0.9 + 0.2 * (i * 7 % 3),
                         "#43A047" if i % 2 else "#66BB6A"))
    for i, (x, z, h) in enumerate(((-6.5, 4.5, 1.0), (-3.2, 7.0, 1.2), (7.8, 5.5, 1.1), (10.5, 9.0, 1.3),
                                   (-9.5, 9.5, 1.2), (6.4, 0.5, 0.8))):
        kids.append(tree("near_tree_%d" % i, x, z, h, "#4CAF50" if i % 2 else "#81C784"))
    for i, (x, z) in enumerate(((-5.2, -2.2), (-2.6, -1.2), (5.9, -2.4), (7.4, -0.8), (-8.0, 0.6))):
        kids.append(bush("bush_%d" % i, x, z, 0.8 + 0.2 * (i % 2)))
    for i, (x, z, c) in enumerate(((-4.2, -3.2, "#FF5FA2"), (-1.6, -2.6, "#FFEB3B"), (5.0, -3.4, "#FFFFFF"),
                                   (-0.6, -0.4, "#FF8C42"), (-6.5, -1.0, "#FFFFFF"))):
        kids.append(obj("flower_%d" % i, (x, 0.15, z), (0.26, 0.26, 0.26), comps=[mesh("sphere", c, False)]))
    return obj("Stage", (0, 0, 0), children=kids)


def update_menu_scene(path):
    with open(path) as f:
        scene = json.load(f)
    roots = scene["roots"]
    owned = {"Sky", "Stage", "Player", "GuiSet", "Meadow", "Road"} | {d["name"] for d in DAYTIMES}
    kept = [r for r in roots if r["name"] not in owned]
    camera = [r for r in kept if r["name"] == "Main Camera"]
    for cam in camera:
        cam["transform"] = {"pos": [0, 4, -9], "rot": [30, 0, 0]}
        for c in cam.get("components", []):
            if c.get("type") == "Camera":
                c["fieldOfView"] = 55
                c["farClip"] = 300
    rest = [r for r in kept if r["name"] != "Main Camera"]
    for r in rest:
        if r["name"] == "Canvas":
            comps = r.setdefault("components", [])
            if not any(c.get("type") == "MenuFocus" for c in comps):
                comps.append({"type": "MenuFocus"})
    player = obj("Player", (ROAD_X, 1.3, -3.3), (2.0, 2.0, 2.0), rot=(0, 205, 0),
                 comps=[{"type": "PlayerLoader", "_followCamera": False}, {"type": "MenuIdle"}])
    gui_set = obj("GuiSet", (0, 0, 0), comps=[{"type": "GuiSet", "offset": 0, "size": 40, "dayTime": 12,
                                               "path": "enveronment/sets/set"}])
    for r in rest:
        if r["name"] == "Sun":
            # Low enough that the ground the camera looks down on is not washed out.
            r["transform"] = {"rot": [32, -35, 0]}
    scene["roots"] = camera + [r for r in rest if r["name"] == "Sun"] + DAYTIMES + [sky_canvas(), stage(),
                                                                                      player, gui_set] + \
        [r for r in rest if r["name"] != "Sun"]
    return scene


# --- output ------------------------------------------------------------------------------------------

def write(res, rel, data):
    kit.write(os.path.join(res, rel), data)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--res", default=DEFAULT_RES)
    args = ap.parse_args()
    with open(os.path.join(args.res, "levels", "levels.json")) as f:
        set_ids = sorted({int(s.get("id", 0)) for s in json.load(f).get("sets", [])})
    write(args.res, "screens/items/top.prefab", top_prefab())
    write(args.res, "screens/menu.prefab", menu_prefab(args.res))
    write(args.res, "screens/map.prefab", map_prefab(set_ids))
    write(args.res, "screens/checkpoints.prefab", checkpoints_prefab())
    write(args.res, "screens/shop.prefab", shop_prefab())
    write(args.res, "screens/flyer_info.prefab", flyer_info_prefab())
    write(args.res, "screens/upgrade.prefab", upgrade_prefab())
    write(args.res, "screens/bank_coin.prefab", bank_coin_prefab())
    write(args.res, "screens/bank_jem.prefab", bank_jem_prefab())
    for sid in set_ids:
        write(args.res, "enveronment/sets/set%d.prefab" % sid, set_scenery(sid))
    scene_path = os.path.join(args.res, "scenes", "menu.scene")
    write(args.res, "scenes/menu.scene", update_menu_scene(scene_path))


if __name__ == "__main__":
    main()

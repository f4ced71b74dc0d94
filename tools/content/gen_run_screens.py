#!/usr/bin/env python3
"""Kelvo run screen generator.

Writes the screen templates of the run scenes, laid out on the 1280x720
canvas (origin lower-left):

  resources/screens/game.prefab      the run HUD with its start, pause, task-pause and
                                     equipment nodes (the lose popup is the nested
                                     template screens/end_popup)
  resources/screens/controls.prefab  which hand steers: the stick on the left or right
  resources/screens/joystick.prefab  the first run's stick hint

The object names are the ones the code looks up. The output is deterministic.

Usage: gen_run_screens.py [--res DIR]   (DIR defaults to the repository's resources/)
"""

import argparse
import os

import screen_kit as kit
from screen_kit import DEFAULT_RES, GOLD, WHITE

DARK = kit.INK
SHADE = [0.12, 0.08, 0.05, 0.55]


# --- building blocks ------------------------------------------------------------------------

STYLE = kit.Style(node_active_first=True, node_active_when="given", node_empty_components=False,
                  image_order=("sprite", "color", "imageType", "raycastTarget", "preserveAspect"),
                  image_raycast_always=False)


def rect(anchors=kit.CENTRE, pos=(0, 0), size=(100, 100), pivot=None):
    return kit.rect(anchors, pos, size, pivot)


FULL = dict(anchors=kit.FULL, size=(0, 0))


def obj(name, r=None, comps=None, children=None, active=None):
    return kit.node(STYLE, name, r, comps, children, active)


def image(sprite=None, color=None, sliced=False, ray=False, aspect=False, **extra):
    return kit.image(STYLE, sprite, color, "Sliced" if sliced else None, None, ray, aspect, **extra)


def text(size, color=WHITE, bold=True, outline=True, align=None, value=""):
    return kit.text(STYLE, size, color, bold, outline, align, value)


def label(name, key, size, r=None, color=WHITE, bold=True, outline=True, align=None):
    return obj(name, r or rect(**FULL), [text(size, color, bold, outline, align), kit.localized(key)])


def pic(name, sprite, r, **kw):
    return obj(name, r, [image(sprite, aspect=True, **kw)])


def button(name, r, sprite, key=None, size=34, icon=None, icon_size=56, action=None, node=None,
           kind="Button", extra=None, children=None):
    comps = [image(sprite, sliced=not sprite.startswith("sprites/btn_round"), ray=True), {"type": kind}]
    if action or node:
        ca = {"type": "ClickAction"}
        if action:
            ca["action"] = action
        if node:
            ca["node"] = node
        comps.append(ca)
    comps += extra or []
    kids = []
    if icon and key:
        kids.append(pic("ico", icon, rect(anchors=(0, 0.5, 0, 0.5), pos=(14 + icon_size / 2, 3),
                                         size=(icon_size, icon_size))))
        kids.append(label("txt", key, size, rect(anchors=(0, 0, 1, 1), pos=((icon_size + 6) / 2, 2),
                                                 size=(-(icon_size + 30), 0))))
    elif icon:
        kids.append(pic("ico", icon, rect(pos=(0, 4), size=(icon_size, icon_size))))
    elif key:
        kids.append(label("txt", key, size, rect(anchors=(0, 0, 1, 1), pos=(0, 2), size=(-24, 0))))
    kids += children or []
    return obj(name, r, comps, kids)


def ribbon(key, width, y, size=40, sprite="sprites/ribbon", name="txt_ribbon"):
    return obj("ribbon", rect(pos=(0, y), size=(width, 100)),
               [image(sprite, sliced=True)],
               [label(name, key, size, rect(anchors=(0, 0, 1, 1), pos=(0, 8), size=(-170, -30)))])


def panel(name, size, children, pos=(0, 0), comps=None):
    return obj(name, rect(pos=pos, size=size), (comps or []) + [image("sprites/panel", sliced=True, ray=True)],
               children)


def shade(alpha=0.55):
    return obj("shade", rect(**FULL), [image(color=[0.12, 0.08, 0.05, alpha], ray=True)])


def hud_panel(name, r, comps, children):
    return obj(name, r, comps + [image("sprites/hud_panel", sliced=True)], children)


# --- the HUD -----------------------------------------------------------------------------------

def top_panels():
    left = (0, 1, 0, 1)
    score = hud_panel("score", rect(anchors=left, pos=(24, -22), size=(290, 76), pivot=(0, 1)),
                      [{"type": "ScoresPanel"}],
                      [pic("ico", "icons/score_medal", rect(anchors=(0, 0.5, 0, 0.5), pos=(44, 0), size=(60, 60))),
                       obj("txt_score", rect(anchors=(0, 0, 1, 1), pos=(46, 2), size=(-112, 0)),
                           [text(42, align="MiddleLeft", value="0")])])
    coins = hud_panel("node_coin", rect(anchors=left, pos=(24, -108), size=(220, 64), pivot=(0, 1)),
                      [{"type": "CoinsPanel"}],
                      [pic("ico", "icons/coin", rect(anchors=(0, 0.5, 0, 0.5), pos=(38, 0), size=(48, 48))),
                       obj("txt_coin", rect(anchors=(0, 0, 1, 1), pos=(36, 2), size=(-92, 0)),
                           [text(36, color=GOLD, align="MiddleLeft", value="0")])])
    task = hud_panel("task", rect(anchors=left, pos=(24, -108), size=(260, 70), pivot=(0, 1)),
                     [{"type": "TaskPanel"}],
                     [pic("ico", "icons/dodge", rect(anchors=(0, 0.5, 0, 0.5), pos=(42, 0), size=(56, 56))),
                      obj("txt_task", rect(anchors=(0, 0, 1, 1), pos=(40, 2), size=(-100, 0)),
                          [text(34, align="MiddleLeft", value="0/0")])])

    bar_w = 460
    finish = obj("node_finish", rect(anchors=(0.5, 1, 0.5, 1), pos=(0, -50), size=(bar_w + 120, 60)),
                 [{"type": "FinishPanel"}],
                 [pic("ico_start", "icons/bee", rect(anchors=(0, 0.5, 0, 0.5), pos=(26, 0), size=(52, 52))),
                  obj("pb_finish", rect(pos=(0, 0), size=(bar_w, 34)),
                      [image("sprites/bar_frame", sliced=True),
                       {"type": "Slider", "interactable": False, "fillRect": "@gui/top/node_finish/pb_finish/fill"}],
                      [obj("fill", rect(anchors=(0, 0, 0, 1), pos=(0, 0), size=(0, -12), pivot=(0, 0.5)),
                           [image("sprites/bar_fill", sliced=True)])]),
                  pic("ico_flag", "icons/achieve_missions", rect(anchors=(1, 0.5, 1, 0.5), pos=(-28, 4),
                                                                 size=(56, 56)))])
    stars = obj("mission", rect(anchors=(0.5, 1, 0.5, 1), pos=(0, -56), size=(460, 80)),
                [{"type": "StarsPanel"}],
                [obj("bar", rect(pos=(0, -4), size=(400, 30)), [image("sprites/bar_frame", sliced=True)],
                     [obj("pb_progress", rect(anchors=(0, 0, 1, 1), size=(-12, -12)),
                          [image("sprites/bar_fill", imageType="Filled", fillMethod="Horizontal", fillAmount=0)])])]
                + [obj("star%d" % i, rect(pos=(-130 + 130 * i, 2), size=(68, 68)),
                       [{"type": "ExToggle", "active": "@gui/top/mission/star%d/on" % i,
                         "notActive": "@gui/top/mission/star%d/off" % i}],
                       [pic("off", "icons/star_empty", rect(**FULL)), pic("on", "icons/star", rect(**FULL))])
                   for i in range(3)])
    time = hud_panel("time", rect(anchors=(0.5, 1, 0.5, 1), pos=(0, -120), size=(170, 56)),
                     [{"type": "TimePanel"}],
                     [pic("ico", "icons/stopwatch", rect(anchors=(0, 0.5, 0, 0.5), pos=(32, 0), size=(44, 44))),
                      obj("txt_time", rect(anchors=(0, 0, 1, 1), pos=(26, 2), size=(-76, 0)),
                          [text(32, value="0")])])
    timer = hud_panel("timer", rect(anchors=(1, 1, 1, 1), pos=(-136, -22), size=(160, 64), pivot=(1, 1)), [],
                      [pic("ico", "icons/stopwatch", rect(anchors=(0, 0.5, 0, 0.5), pos=(34, 0), size=(46, 46))),
                       obj("txt_timer", rect(anchors=(0, 0, 1, 1), pos=(28, 2), size=(-80, 0)),
                           [text(34, value="0")])])
    pause = button("btn_pause", rect(anchors=(1, 1, 1, 1), pos=(-22, -14), size=(96, 96), pivot=(1, 1)),
                   "sprites/btn_round_blue", icon="icons/hud/pause", icon_size=54)
    bonuses = obj("bonuses", rect(anchors=(1, 1, 1, 1), pos=(-64, -150), size=(84, 84)),
                  [{"type": "BonusRow", "spacing": -96}],
                  [obj("boost", rect(size=(84, 84)), [{"type": "BonusItem"}],
                       [obj("ico_bkg", rect(**FULL), [image("icons/boost/busterHelmet_2", aspect=True)]),
                        obj("pb", rect(**FULL), [image("icons/boost/busterHelmet_1", aspect=True,
                                                       imageType="Filled", fillMethod="Radial360",
                                                       fillOrigin=2)])])])
    return obj("top", rect(**FULL), None, [score, coins, task, finish, stars, time, timer, pause, bonuses])


def controls(side):
    """The stick on `side` ("left" or "right") and the nitro and brake buttons on the other."""
    # The run's banner advertisement takes the middle of the bottom edge
    # (640 x 100): the controls keep to the sides above it.
    stick_x = 220 if side == "left" else 1280 - 220
    btn_x = 1280 - 245 if side == "left" else 95

    def corner(x, y, size):
        # Kept to the nearer bottom corner, so a wider window moves them outwards with it.
        if x > 640:
            return rect(anchors=(1, 0, 1, 0), pos=(x - 1280, y), size=size)
        return rect(anchors=(0, 0, 0, 0), pos=(x, y), size=size)
    stick = [
        obj("survival", corner(stick_x, 200, (340, 170)),
            [image("sprites/stick_track")]),
        obj("arcade", corner(stick_x, 200, (290, 290)),
            [image("sprites/stick_round")], active=False),
        obj("btn", corner(stick_x, 200, (210, 210)),
            [image(color=[1, 1, 1, 0], ray=True), {"type": "Joystick", "MovementRange": 100,
                                                   "axesToUse": "OnlyHorizontal"}],
            [pic("knob", "sprites/stick_knob", rect(size=(130, 130)))]),
    ]

    def touch(name, x, sprite, icon, bar, key):
        return [
            obj(name, corner(x, 188, (130, 130)),
                [image(sprite, ray=True), {"type": "TouchCatcher"}],
                [pic("ico", icon, rect(pos=(0, 6), size=(76, 76)))]),
            obj(bar + "_frame", corner(x, 96, (130, 28)),
                [image("sprites/bar_frame", sliced=True)],
                [obj(bar, rect(anchors=(0, 0, 1, 1), size=(-12, -12)),
                     [image("sprites/bar_fill", imageType="Filled", fillMethod="Horizontal")])]),
            label(name.replace("btn_", "txt_") + "_label", key, 24,
                  corner(x, 60, (140, 36))),
        ]
    buttons = touch("btn_break", btn_x, "sprites/btn_round_blue", "icons/brake", "pb_break", "txt_brake") + \
        touch("btn_nitro", btn_x + (150 if side == "right" else -150), "sprites/btn_round_orange", "icons/nitro", "pb_nitro", "txt_nitro")
    return obj(side, rect(**FULL), None, stick + buttons, active=side == "right")


def start_node():
    digits = []
    for key, value in (("3", "3"), ("2", "2"), ("1", "1"), ("go", None)):
        kids = [obj("txt", rect(anchors=(0, 0, 1, 1), pos=(0, 6), size=(-20, 0)),
                    [text(120 if value else 52, value=value or "")] +
                    ([] if value else [{"type": "Localized", "key": "txt_go"}]))]
        digits.append(obj(key, rect(pos=(0, 90), size=(230, 230)),
                          [image("sprites/countdown"), {"type": "CanvasGroup"}], kids, active=False))
    achiev = hud_panel("achiv", rect(pos=(0, -110), size=(760, 92)), [],
                       [obj("icon_achiv", rect(anchors=(0, 0.5, 0, 0.5), pos=(52, 0), size=(70, 70)),
                            [image("icons/achievs/Dodge", aspect=True, grey=True)]),
                        obj("txt_achiv", rect(anchors=(0, 0, 1, 1), pos=(44, 0), size=(-120, -8)),
                            [text(30, align="MiddleLeft")])])
    goal = label("txt_goal", "txt_hud_goal", 26, rect(pos=(0, -44), size=(400, 36)))
    equip = button("btn_equip", rect(anchors=(0.5, 0, 0.5, 0), pos=(0, 150), size=(300, 90)),
                   "sprites/btn_green", "txt_equip", 34, icon="icons/helmet", icon_size=60)
    return obj("node_start", rect(**FULL), [{"type": "StartNode"}], digits + [goal, achiev, equip], active=False)


def pause_panel(task):
    kids = [ribbon("txt_pause_title", 520, 236)]
    if task:
        kids.append(obj("fon_lock", rect(pos=(0, 118), size=(560, 110)),
                        [image("sprites/tile", sliced=True), {"type": "ProgressTaskView"}],
                        [obj("icon", rect(anchors=(0, 0.5, 0, 0.5), pos=(58, 0), size=(72, 72)),
                             [image("icons/dodge", aspect=True)]),
                         obj("txt_desc", rect(anchors=(0, 0.5, 1, 0.5), pos=(50, 18), size=(-130, 44)),
                             [text(26, color=DARK, outline=False, align="MiddleLeft")]),
                         obj("txt_progress", rect(anchors=(0, 0.5, 1, 0.5), pos=(50, -22), size=(-130, 36)),
                             [text(28, color="#E0641A", outline=False, align="MiddleLeft", value="0/0")])]))
        y0 = -6
    else:
        kids.append(label("txt_hint", "txt_hud_pause_hint", 28, rect(pos=(0, 150), size=(560, 50)), color=DARK,
                          bold=False, outline=False))
        y0 = 46
    kids += [
        button("btn_resume", rect(pos=(0, y0), size=(400, 100)), "sprites/btn_green", "txt_resume", 40,
               icon="icons/hud/play", icon_size=60, node="_back_"),
        button("btn_restart", rect(pos=(-135, y0 - 124), size=(250, 90)), "sprites/btn_orange", "txt_restart", 32,
               icon="icons/hud/restart", icon_size=52),
        button("btn_home", rect(pos=(135, y0 - 124), size=(250, 90)), "sprites/btn_blue", "txt_menu", 32,
               icon="icons/hud/home", icon_size=52),
        button("btn_equip", rect(pos=(0, y0 - 228), size=(300, 84)), "sprites/btn_purple", "txt_equip", 30,
               icon="icons/helmet", icon_size=52),
    ]
    name = "node_task_pause" if task else "node_pause"
    kind = "PauseTaskNode" if task else "PauseNode"
    return obj(name, rect(**FULL), [{"type": kind}], [shade(), panel("panel", (640, 560), kids, pos=(0, -20))],
               active=False)


def boost_item(name, equip, x, icon):
    return obj(name, rect(pos=(x, 40), size=(300, 270)),
               [{"type": "BoostItem", "_type": equip}, image("sprites/tile", sliced=True)],
               [pic("ico", icon, rect(pos=(0, 62), size=(110, 110))),
                label("txt_name", "txt_equip_" + equip, 30, rect(pos=(0, -12), size=(270, 40)), color=DARK,
                      outline=False),
                obj("txt_val", rect(pos=(0, -50), size=(270, 34)), [text(24, color="#6B5440", bold=False,
                                                                          outline=False)]),
                obj("btn_buy", rect(pos=(0, -104), size=(220, 76)),
                    [image("sprites/btn_orange", sliced=True, ray=True), {"type": "Button"}],
                    [pic("ico", "icons/coin", rect(anchors=(0, 0.5, 0, 0.5), pos=(40, 3), size=(44, 44))),
                     obj("txt_support_coin", rect(anchors=(0, 0, 1, 1), pos=(22, 2), size=(-74, 0)),
                         [text(32)])])])


def buy_node():
    slots = [obj("boost%d" % i, rect(pos=(-160 + 80 * i, 0), size=(64, 64)),
                 [image("icons/boost/support_Helmet", aspect=True)]) for i in range(5)]
    frames = [obj("slot%d" % i, rect(pos=(-160 + 80 * i, 0), size=(72, 72)),
                  [image("sprites/tile", sliced=True, color=[1, 1, 1, 0.9])]) for i in range(5)]
    kids = [
        ribbon("txt_equip_title", 620, 266),
        label("txt_hint", "txt_equip_hint", 24, rect(pos=(0, 196), size=(840, 60)), color=DARK, bold=False,
              outline=False),
        boost_item("item_helmet", "Helmet", -170, "icons/helmet"),
        boost_item("item_umbrella", "Umbrella", 170, "icons/umbrella"),
        boost_item("item_overall", "Overall", 0, "icons/overall"),
        label("txt_slots", "txt_equip_slots", 24, rect(pos=(-300, -150), size=(180, 40)), color=DARK,
              outline=False, align="MiddleRight"),
        obj("equips", rect(pos=(40, -150), size=(400, 80)), [{"type": "EquipsPanel"}], frames + slots),
        button("btn_start", rect(pos=(0, -238), size=(320, 92)), "sprites/btn_green", "txt_equip_start", 38,
               icon="icons/hud/play", icon_size=56, node="_back_"),
    ]
    return obj("node_buy", rect(**FULL), [{"type": "BuyEquipNode"}],
               [shade(), panel("panel", (900, 600), kids, pos=(0, -14))], active=False)


def game_screen():
    gui = obj("gui", rect(**FULL), None, [top_panels(), controls("right"), controls("left")])
    dodge = obj("txt_dodge", rect(pos=(0, -40), size=(220, 70)), [text(48, color=GOLD, value="+10")], active=False)
    nodes = [start_node(), pause_panel(False), pause_panel(True), buy_node(),
             {"name": "node_lose", "prefab": "screens/end_popup", "active": False}]
    return obj("game", rect(**FULL),
               [{"type": "GameWnd", "nodes": ["@node_start", "@node_pause", "@node_task_pause", "@node_buy",
                                              "@node_lose"]}],
               [gui, dodge] + nodes)


# --- the controls question and the stick hint --------------------------------------------------

def hand_card(name, key, stick_left):
    sx, bx = (-62, 62) if stick_left else (62, -62)
    card = [
        obj("screen", rect(pos=(0, 34), size=(250, 140)), [image("sprites/tile", sliced=True,
                                                                 color=[0.55, 0.78, 0.95, 1])],
            [pic("stick", "sprites/stick_round", rect(pos=(sx, -16), size=(86, 86))),
             pic("knob", "sprites/stick_knob", rect(pos=(sx, -16), size=(42, 42))),
             pic("nitro", "sprites/btn_round_orange", rect(pos=(bx + 22, -22), size=(46, 46))),
             pic("brake", "sprites/btn_round_blue", rect(pos=(bx - 26, -22), size=(46, 46)))]),
        label("txt", key, 26, rect(pos=(0, -80), size=(284, 44)), color=DARK, outline=False),
        obj("off", rect(**FULL), [image("sprites/tile", sliced=True, color=[1, 1, 1, 0.35])]),
        obj("on", rect(**FULL), None,
            [obj("frame", rect(anchors=(0, 0, 1, 1), size=(16, 16)),
                 [image("sprites/select_frame", sliced=True)]),
             pic("tick", "icons/star", rect(anchors=(1, 1, 1, 1), pos=(-6, -6), size=(56, 56)))]),
    ]
    path = "@panel/hands/%s/" % name
    return obj(name, rect(pos=(-170 if stick_left else 170, 0), size=(300, 230)),
               [image("sprites/tile", sliced=True, ray=True), {"type": "Button"},
                {"type": "ExToggle", "active": path + "on", "notActive": path + "off"}],
               card)


def controls_screen():
    kids = [
        ribbon("txt_controls", 560, 246),
        label("txt_ask", "txt_controls_ask", 32, rect(pos=(0, 168), size=(720, 56)), color=DARK, outline=False),
        obj("hands", rect(pos=(0, 10), size=(640, 240)), [{"type": "ExToggleGroup"}],
            [hand_card("btn_control_left", "txt_control_left", True),
             hand_card("btn_control_right", "txt_control_right", False)]),
        label("txt_later", "txt_controls_later", 24, rect(pos=(0, -142), size=(700, 40)), color="#6B5440",
              bold=False, outline=False),
        button("btn_ok", rect(pos=(0, -212), size=(280, 92)), "sprites/btn_green", "txt_ok", 38, action="_back_"),
    ]
    return obj("controls", rect(**FULL), [{"type": "ControlsWnd", "isOver": True}],
               [shade(), panel("panel", (820, 560), kids, pos=(0, -14))])


def hint_screen():
    kids = [
        ribbon("txt_hint_title", 520, 246),
        obj("demo", rect(pos=(0, 90), size=(420, 210)), None,
            [pic("track", "sprites/stick_track", rect(size=(380, 190))),
             pic("knob", "sprites/stick_knob", rect(size=(130, 130))),
             obj("hand", rect(pos=(0, -30), size=(120, 120)), [image("icons/hud/hand", aspect=True)])]),
        label("txt_desc", "txt_joystick_hint", 30, rect(pos=(0, -54), size=(720, 60)), color=DARK, outline=False),
        obj("buttons", rect(pos=(0, -124), size=(680, 64)), None,
            [pic("nitro", "icons/nitro", rect(anchors=(0, 0.5, 0, 0.5), pos=(40, 0), size=(52, 52))),
             pic("brake", "icons/brake", rect(anchors=(0, 0.5, 0, 0.5), pos=(98, 0), size=(52, 52))),
             label("txt", "txt_hint_buttons", 26, rect(anchors=(0, 0, 1, 1), pos=(64, 0), size=(-140, 0)),
                   color="#6B5440", bold=False, outline=False, align="MiddleLeft")]),
        button("btn_next", rect(pos=(0, -212), size=(280, 92)), "sprites/btn_green", "txt_got_it", 38,
               action="_back_"),
    ]
    return obj("joystick", rect(**FULL), [{"type": "TapJoystickWnd", "isOver": True}],
               [shade(0.6), panel("panel", (780, 560), kids, pos=(0, -14))])


def write(res, name, data):
    kit.write(os.path.join(res, "screens", name + ".prefab"), data)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--res", default=DEFAULT_RES)
    args = ap.parse_args()
    write(args.res, "game", game_screen())
    write(args.res, "controls", controls_screen())
    write(args.res, "joystick", hint_screen())
    print("wrote 3 screens")


if __name__ == "__main__":
    main()

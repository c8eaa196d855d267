#!/usr/bin/env python3
"""The sample HUD's pictures, drawn here as 32-bit BMP files and made shape
files with the shape writer: the scoreboard's plates and marks, the radar,
the name bars, the player marks, the penalty board, the set-piece taker
chooser, the tactic menu's tiles, the replay watermark, the beginner help,
the skill-move bar, the small boxes, the online overlays and the two sample
clubs' crests.

    hudimages.py <picture folder> <data2 folder> <ob2_fshwrite>

Each shape file holds one image whose tag is the first four letters of its
file name, unless the table below names the tags (the crests' "logo", the
penalty footer's five pieces "0000".."0004").
"""
import math
import struct
import subprocess
import sys
from pathlib import Path


def bmp(path, width, height, pixel):
    """A top-down 32-bit BMP (BI_BITFIELDS with an alpha mask) of
    pixel(x, y) -> (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            rows += bytes((b, g, r, a))
    header_size = 14 + 40 + 16
    info = struct.pack('<IiiHHIIiiII', 40, width, -height, 1, 32, 3, len(rows), 2835, 2835, 0, 0)
    masks = struct.pack('<IIII', 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    head = struct.pack('<2sIHHI', b'BM', header_size + len(rows), 0, 0, header_size)
    Path(path).write_bytes(head + info + masks + bytes(rows))


CLEAR = (0, 0, 0, 0)
EDGE = (150, 170, 210, 230)
BODY = (12, 18, 36, 205)
BAND = (28, 34, 46, 200)
RED = (200, 36, 36, 255)
BLUE = (36, 72, 210, 255)
WHITE = (255, 255, 255, 255)
GOLD = (240, 200, 40, 255)
GREEN = (40, 190, 80, 255)


def plate(width, height, clock_left, clock_width):
    """The board: a one-unit light edge, a dark body, and the clock's band
    (rows 36 to 58, where the clock's digits stand) a little lighter."""
    def pixel(x, y):
        if x == 0 or y == 0 or x == width - 1 or y == height - 1:
            return EDGE
        if clock_left <= x < clock_left + clock_width and 36 <= y < 58:
            return (40, 52, 84, 225)
        return BODY
    return pixel


def filled(colour, edge=None):
    """A rectangle of one colour, with a one-unit edge of another."""
    def pixel(x, y, w, h):
        if edge and (x == 0 or y == 0 or x == w - 1 or y == h - 1):
            return edge
        return colour
    return pixel


def disc(colour, ring=None, hole=0.0):
    """A disc (or a ring when hole > 0) filling its square, edges smoothed."""
    def pixel(x, y, w, h):
        r = min(w, h) / 2.0
        d = math.hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0)
        if d > r or d < hole * r:
            return CLEAR
        if ring and d > r - max(1.5, r * 0.2):
            return ring
        return colour
    return pixel


def cross(colour, thickness=0.22):
    """An x from corner to corner."""
    def pixel(x, y, w, h):
        u, v = (x + 0.5) / w, (y + 0.5) / h
        return colour if abs(u - v) < thickness / 2 or abs(u + v - 1) < thickness / 2 else CLEAR
    return pixel


def plus(colour, back=WHITE):
    """A plus on a rounded square (the injury mark)."""
    def pixel(x, y, w, h):
        u, v = (x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5
        if abs(u) < 0.14 or abs(v) < 0.14:
            return colour
        return back if abs(u) < 0.45 and abs(v) < 0.45 else CLEAR
    return pixel


def arrow(colour, down=True, edge=None):
    """A triangle pointing down (the control mark over a player) or up."""
    def pixel(x, y, w, h):
        t = (y + 0.5) / h if down else 1 - (y + 0.5) / h
        half = (1 - t) * w / 2.0
        d = abs(x + 0.5 - w / 2.0)
        if d > half:
            return CLEAR
        if edge and (d > half - 1.5 or (t < 0.08)):
            return edge
        return colour
    return pixel


def star(colour):
    """A five-pointed star."""
    def pixel(x, y, w, h):
        u, v = (x + 0.5) / w - 0.5, 0.5 - (y + 0.5) / h
        a = math.atan2(v, u) - math.pi / 2
        r = math.hypot(u, v)
        k = math.cos(math.pi / 5) / math.cos((a % (2 * math.pi / 5)) - math.pi / 5)
        return colour if r < 0.48 * (0.45 + 0.55 * (k - math.cos(math.pi / 5)) / (1 - math.cos(math.pi / 5))) else CLEAR
    return pixel


def gradient(top, bottom, edge=None):
    def pixel(x, y, w, h):
        if edge and (x == 0 or y == 0 or x == w - 1 or y == h - 1):
            return edge
        t = y / max(1, h - 1)
        return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
    return pixel


def radar_pitch(x, y, w, h):
    """The radar's pitch from above: goals at the short ends, the halfway
    line, the centre circle and both boxes in light lines."""
    line = (235, 245, 235, 200)
    grass = (20, 110, 45, 150)
    if x == 0 or y == 0 or x == w - 1 or y == h - 1:
        return line
    if x == w // 2:
        return line
    if abs(math.hypot(x - w / 2.0, y - h / 2.0) - h * 0.15) < 0.7:
        return line
    box_w, box_h = w * 0.16, h * 0.58
    for left in (True, False):
        bx = x if left else w - 1 - x
        if (abs(bx - box_w) < 0.7 and abs(y - h / 2.0) <= box_h / 2) or \
           (bx < box_w and abs(abs(y - h / 2.0) - box_h / 2) < 0.7):
            return line
    return grass


def name_plate(left):
    """A name bar's plate: a dark translucent body, a darker band at the
    crest's end and a light edge. The band has no team's colour: a bar
    shows the team that attacks from its side of the screen, so after the
    change of ends each bar carries the other team's crest."""
    def pixel(x, y, w, h):
        if y == 0 or y == h - 1 or x == 0 or x == w - 1:
            return EDGE
        band = x < 120 if left else x >= w - 120
        if band:
            # Dark enough that the crest over it (drawn at 0.6) stands out.
            return BAND
        return BODY
    return pixel


def crest(colour):
    """A shield in the club's colour with a white border and a white band."""
    def pixel(x, y, w, h):
        u, v = (x + 0.5) / w - 0.5, (y + 0.5) / h
        half = 0.42 if v < 0.55 else 0.42 * max(0.0, 1 - (v - 0.55) / 0.43)
        if v < 0.04 or v > 0.98 or abs(u) > half:
            return CLEAR
        if abs(u) > half - 0.05 or v < 0.09:
            return WHITE
        if 0.40 < v < 0.52:
            return WHITE
        return colour
    return pixel


def mouse(part, lit):
    """A mouse seen from above: a rounded body with its two buttons and the
    wheel between them; the named part (left, right, middle, wheel) is lit
    while it is pressed."""
    body, line, light = (210, 210, 215, 255), (60, 60, 70, 255), (255, 200, 40, 255)
    def pixel(x, y, w, h):
        u, v = (x + 0.5) / w - 0.5, (y + 0.5) / h
        if (u / 0.48) ** 2 + ((v - 0.5) / 0.5) ** 2 > 1:
            return CLEAR
        top = v < 0.45
        wheel = abs(u) < 0.1 and 0.12 < v < 0.36
        if wheel:
            return light if lit and part in ('middle', 'wheel') else line
        if top and abs(u) < 0.03:
            return line
        if top and ((part == 'left' and u < 0) or (part == 'right' and u > 0)) and lit:
            return light
        if abs(v - 0.45) < 0.03:
            return line
        return body
    return pixel


def balls(lit, count=4):
    """The wait box's row of balls, the lit one moving along the row."""
    def pixel(x, y, w, h):
        i = x * count // w
        cell = w / count
        d = math.hypot(x + 0.5 - (i + 0.5) * cell, y + 0.5 - h / 2.0)
        if d > h / 2.0 - 1:
            return CLEAR
        return GOLD if i == lit - 1 else (90, 100, 130, 255)
    return pixel


def window_piece(i):
    """The chooser's window, three columns by two rows of 173 x 190."""
    col, row = (i - 1) % 3, (i - 1) // 3
    def pixel(x, y, w, h):
        if (col == 0 and x == 0) or (col == 2 and x == w - 1) or (row == 0 and y == 0) or (row == 1 and y == h - 1):
            return EDGE
        if row == 0 and y < 34:
            return (30, 50, 90, 230)
        return BODY
    return pixel


def letter_o(colour):
    return disc(CLEAR, ring=colour, hole=0.55)


# (file under data2, width, height, drawing, tags). A drawing takes
# (x, y, w, h); the plain two-argument scoreboard drawings are wrapped.
def pictures():
    out = []
    def add(name, w, h, draw, tags=None):
        out.append((name, w, h, draw, tags))
    board = lambda f: (lambda x, y, w, h: f(x, y))
    # The long board spans 444 units (222 either side of the centre), the
    # short one 323; the clock's 70-unit box starts 185.5 and 125 units in.
    add('gui/hud/scoreboard/score_clock_long', 444, 62, board(plate(444, 62, 180, 82)))
    add('gui/hud/scoreboard/score_clock', 323, 62, board(plate(323, 62, 119, 82)))
    # The added-time overlay, placed 71.5 units into the long board, turns
    # the clock's band red; the rest of it is clear.
    add('gui/hud/scoreboard/score_clock02', 301, 22,
        lambda x, y, w, h: (150, 24, 24, 210) if 108 <= x < 191 and 3 <= y < 25 else CLEAR)
    add('gui/hud/scoreboard/logotype_clock_default', 90, 20, gradient((60, 70, 110, 220), (25, 30, 60, 220), EDGE))
    add('gui/hud/scoreboard/addtime', 60, 22, filled((150, 24, 24, 220), EDGE))
    add('gui/hud/scoreboard/changing_mark', 24, 24, arrow(GREEN, down=False))
    # The momentum icons, one to three bars rising.
    for n in (1, 2, 3):
        add('gui/hud/scoreboard/team_motivation%02d' % n, 24, 24,
            lambda x, y, w, h, n=n: GOLD if (x // 8) < n and y >= h - 8 * (x // 8 + 1) and x % 8 < 6 else CLEAR)
    add('gui/hud/radar/radar', 300, 200, radar_pitch)
    add('gui/hud/radar/ball', 10, 10, disc(WHITE))
    add('gui/hud/radar/mini_player', 16, 16, disc(CLEAR, ring=GOLD, hole=0.6))
    # The local user's team shows dot file 5, the other team dot file 4.
    add('gui/hud/radar/player04', 12, 12, disc(BLUE, ring=WHITE))
    add('gui/hud/radar/player05', 12, 12, disc(RED, ring=WHITE))
    add('gui/hud/radar/player10', 14, 14, disc(GOLD, ring=WHITE))
    # The plates end above the ping meter's row (its balls at 1168, 79
    # units under a bar's top); a crest at half size fits on them.
    add('gui/hud/namebar/bg_left', 454, 78, name_plate(True))
    add('gui/hud/namebar/bg_right', 454, 78, name_plate(False))
    add('gui/hud/namebar/power_bar_bg', 300, 10, filled((16, 16, 16, 200), (90, 90, 90, 220)))
    add('gui/hud/namebar/power_bar', 298, 8, gradient((255, 230, 90, 255), (210, 150, 20, 255)))
    add('gui/hud/namebar/stamina_bar', 250, 12, gradient((90, 240, 130, 255), (20, 150, 60, 255)))
    for badge, colour in (('star', GOLD), ('wcup', (230, 180, 60, 255)), ('f_wd11', (80, 220, 230, 255)),
                          ('season_2010', (200, 120, 255, 255)), ('season_2011', (255, 140, 80, 255))):
        add('gui/hud/namebar/' + badge, 30, 30, star(colour))
    # The marks over players: the controlled player's arrows, one colour per user.
    add('gui/hud/Indicator/control_mark01', 32, 24, arrow(GOLD, edge=(60, 40, 0, 255)))
    add('gui/hud/Indicator/control_mark02', 32, 24, arrow((80, 200, 255, 255), edge=(0, 30, 60, 255)))
    add('gui/hud/Indicator/control_mark03', 32, 24, arrow((120, 255, 120, 255), edge=(0, 60, 0, 255)))
    add('gui/hud/Indicator/injury_mark', 24, 24, plus(RED))
    add('gui/hud/Indicator/yellow_card_mark', 16, 22, filled((250, 220, 30, 255), (120, 100, 0, 255)))
    add('gui/hud/Indicator/pressingL_mark', 24, 24, arrow((255, 120, 40, 255), down=False))
    add('gui/hud/Indicator/pressingR_mark', 24, 24, arrow((255, 120, 40, 255), down=False))
    add('gui/hud/Indicator/soccer_ball', 20, 20, disc(WHITE, ring=(30, 30, 30, 255)))
    add('gui/hud/Indicator/goalkeeper_glove', 24, 24, disc((60, 200, 60, 255), ring=WHITE))
    add('gui/hud/Indicator/whitecircle', 40, 40, disc(CLEAR, ring=WHITE, hole=0.8))
    add('gui/hud/Indicator/redcircle', 40, 40, disc(CLEAR, ring=RED, hole=0.8))
    add('gui/hud/Indicator/whitex', 30, 30, cross(WHITE))
    add('gui/hud/Indicator/redx', 30, 30, cross(RED))
    # The penalty board: the result box, a scored (O) and a missed (X) kick,
    # the footer in five pieces, the logo.
    add('gui/hud/PK/result_box', 210, 40, filled(BODY, EDGE))
    add('gui/hud/PK/ox_icon01', 32, 32, letter_o((60, 220, 90, 255)))
    add('gui/hud/PK/ox_icon02', 32, 32, cross(RED))
    footer = [('%04d' % i) for i in range(5)]
    add('gui/hud/PK/footer_long', 240, 60, filled(BODY, EDGE), footer)
    add('gui/hud/PK/footer', 240, 60, filled(BODY, EDGE), footer)
    add('gui/hud/PK/logo_gw106', 130, 44, gradient((70, 80, 130, 230), (30, 35, 70, 230), EDGE))
    for i in range(1, 7):
        add('gui/hud/KickTakerChooser/freekick_window_%d' % i, 173, 190, window_piece(i))
    add('gui/hud/KickTakerChooser/team_uparrow', 16, 12, arrow((128, 128, 128, 255), down=False))
    add('gui/hud/KickTakerChooser/team_uparrow02', 22, 18, arrow((255, 224, 64, 255), down=False))
    add('gui/hud/KickTakerChooser/team_downarrow', 16, 12, arrow((128, 128, 128, 255)))
    add('gui/hud/KickTakerChooser/team_downarrow02', 22, 18, arrow((255, 224, 64, 255)))
    add('gui/hud/KickTakerChooser/ability_icon', 14, 14, star((192, 192, 192, 255)))
    add('gui/hud/KickTakerChooser/ability_icon02', 14, 14, star((255, 160, 0, 255)))
    add('gui/hud/TacticalMenu/tactical_menu01', 56, 34, filled((30, 45, 80, 200), (90, 110, 150, 220)))
    add('gui/hud/TacticalMenu/tactical_menu02', 56, 34, filled((40, 130, 220, 230), (200, 230, 255, 255)))
    add('gui/hud/RefAdvantage/continued', 120, 40, filled((20, 110, 50, 220), EDGE))
    add('gui/hud/watermark/replay_gw', 160, 50, gradient((80, 90, 140, 200), (30, 35, 70, 200), EDGE))
    add('gui/hud/watermark/replay_c', 30, 30, disc((230, 30, 60, 255)))
    # The beginner help: its window (drawn at 0.22 alpha behind the keys),
    # the mouse buttons of its mouse mode (lit while pressed) and the two
    # help page titles.
    add('gui/hud/HelpOverlay/ui_beginner_help_window', 212, 200, filled((10, 20, 40, 255), EDGE), ['uibe'])
    for part in ('left', 'right', 'middle', 'wheel'):
        add('gui/hud/HelpOverlay/%s_mouse' % part, 20, 26, mouse(part, False))
    for part in ('left', 'right', 'middle'):
        add('gui/hud/HelpOverlay/%s_clicked_mouse' % part, 20, 26, mouse(part, True))
    add('gui/hud/HelpOverlay/wheel_move_mouse', 20, 26, mouse('wheel', True))
    add('gui/hud/HelpOverlay/help_title01', 400, 40, gradient((50, 90, 160, 230), (20, 40, 90, 230), EDGE))
    add('gui/hud/HelpOverlay/help_title02', 400, 40, gradient((50, 130, 90, 230), (20, 70, 40, 230), EDGE))
    # A skill move's cool-down bar (it shrinks from the right as the move
    # cools down), the distance box, the goalkeeper's watch and the
    # practice clock.
    add('gui/hud/Deke/skill_menu01', 270, 30, gradient((70, 150, 235, 220), (20, 60, 140, 220), EDGE))
    add('gui/hud/DistanceToNet/distance', 330, 90, filled(BODY, EDGE))
    add('gui/hud/Timer/watch', 90, 90, disc(BODY, ring=WHITE))
    add('gui/hud/Tutorial/clock_training', 72, 72, disc(BODY, ring=GOLD))
    # The online overlays: the box of the waits and notices with its row of
    # balls, the ping balls (good, slow, bad), the top notice's box and the
    # continental cup's logo.
    add('gui/hud/WaitResponse/common_msg', 806, 84, filled(BODY, EDGE))
    for i in range(1, 5):
        add('gui/hud/WaitResponse/network_ping_ball%02d' % i, 148, 20, balls(i))
    add('gui/hud/PingMeter/state_ball01', 20, 20, disc(GREEN, ring=WHITE))
    add('gui/hud/PingMeter/state_ball02', 20, 20, disc(GOLD, ring=WHITE))
    add('gui/hud/PingMeter/state_ball03', 20, 20, disc(RED, ring=WHITE))
    add('gui/hud/Announcement/ingame_textbox_top', 502, 24, filled(BODY, EDGE))
    add('gui/hud/AFClogo/emblem_02', 90, 60, gradient((200, 170, 60, 230), (120, 90, 20, 230), EDGE))
    # The sample clubs' crests by team id: 20 plays in red, 21 in blue.
    add('teams/emblems/t122__20', 140, 140, crest(RED), ['logo'])
    add('teams/emblems/t122__21', 140, 140, crest(BLUE), ['logo'])
    return out


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    folder, data2, fshwrite = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3]
    for name, w, h, draw, tags in pictures():
        picture = folder / (name.replace('/', '_') + '.bmp')
        picture.parent.mkdir(parents=True, exist_ok=True)
        bmp(picture, w, h, lambda x, y: draw(x, y, w, h))
        target = data2 / (name + '.fsh')
        target.parent.mkdir(parents=True, exist_ok=True)
        leaf = name.rsplit('/', 1)[-1]
        images = ['%s=%s' % (t, picture) for t in (tags or [leaf[:4]])]
        subprocess.run([fshwrite, str(target)] + images, check=True)


if __name__ == '__main__':
    main()

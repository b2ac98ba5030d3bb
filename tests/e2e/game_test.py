# SPDX-License-Identifier: GPL-3.0-or-later
"""The built game on a real X server, played the way a person plays it: started in a directory,
its windows found by their titles, buttons clicked, keys typed, windows closed, and the screen
compared with what the game's own rendering draws for the same level.

Configured through the environment (tests/e2e/CMakeLists.txt sets it):
  TALVO_BINARY       the game
  TALVO_LEVEL_FILE   the talvo.dat the build made
  TALVO_LEVELS_TOOL  talvo-levels, which renders a level as the flight screen starts it
  TALVO_UI_DIR       the form descriptions (briefingscreen.ui, flightscreen.ui)
"""

import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

# The helpers beside this script, without leaving compiled copies in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from pictures import read_png  # noqa: E402
from xsession import (SCREEN_HEIGHT, SCREEN_WIDTH, Game, XServer, copy_level_file,  # noqa: E402
                      holds, poll)

FLIGHT_TITLE = "Talvo - level 0"
MISSING_TITLE = "Talvo"  # a plain message box carries the application's title
CONFIRM_TITLE = "Confirm"

# The playfield's PaintBox in the flight screen's client area, and the band of it that is drawn.
PLAYFIELD_LEFT, PLAYFIELD_TOP = 176, 42
BAND_TOP, BAND_BOTTOM = 26, 494  # rows 26..493
PLAYFIELD_WIDTH = 598
TILE = 26
LEVEL_RECORD = 437
START_TILE = 21
# Bots show only within the far sensor ring of the vessel (100 pixels at sensor grade 0), as
# rings 20 pixels across; everything farther away is the level's background.
FAR_RING = 100
BOT_REACH = 15
VESSEL_DISC = 11  # pixels within this distance of the vessel's centre are the vessel's own

GREEN = (0, 128, 0)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def tcolor(value):
    """(red, green, blue) of a $00BBGGRR colour."""
    return (value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF)


def environment(name):
    value = os.environ.get(name)
    if not value:
        raise RuntimeError("%s is not set; run the tests through ctest" % name)
    return value


def designed(ui_file, name=None):
    """The designed caption of a form (name None), or the client rectangle (left, top, width,
    height) of one of its controls."""
    root = ElementTree.parse(ui_file).getroot()
    form = root.find("widget")
    if name is None:
        return form.find("property[@name='windowTitle']/string").text
    for widget in form.iter("widget"):
        if widget.get("name") == name:
            rect = widget.find("property[@name='geometry']/rect")
            return tuple(int(rect.find(k).text) for k in ("x", "y", "width", "height"))
    raise AssertionError("%s has no control %s" % (ui_file, name))


def centre(rect):
    left, top, width, height = rect
    return left + width // 2, top + height // 2


def start_point(level_file, level):
    """The vessel's start point in playfield pixels, read from the level file as the game reads
    it: the last start tile (code 21) in row-by-row order, one pixel up and left of its corner."""
    with open(level_file, "rb") as f:
        record = f.read()[LEVEL_RECORD * level:LEVEL_RECORD * (level + 1)]
    found = None
    for row in range(19):
        for column in range(23):
            if record[row + 19 * column] == START_TILE:
                found = (TILE * column - 1, TILE * row - 1)
    if found is None:
        raise AssertionError("level %d has no start tile" % level)
    return found


def playfield_of(shot):
    """The presented band of the playfield from a flight screen shot, as the rendering tool's
    picture of a level lays it out (band row 0 is playfield row 26)."""
    return shot.crop(PLAYFIELD_LEFT, PLAYFIELD_TOP + BAND_TOP, PLAYFIELD_WIDTH,
                     BAND_BOTTOM - BAND_TOP)


def differences_away_from(band, expected, point, radius):
    """Pixels that differ between two band pictures, outside the circle around a playfield
    point."""
    px, py = point[0], point[1] - BAND_TOP
    different = []
    for y in range(band.height):
        start = y * band.width * 4
        row = band.rgba[start:start + band.width * 4]
        want = expected.rgba[start:start + band.width * 4]
        if row == want:
            continue
        for x in range(band.width):
            if row[x * 4:x * 4 + 3] != want[x * 4:x * 4 + 3] and \
                    (x - px) ** 2 + (y - py) ** 2 > radius ** 2:
                different.append((x, y + BAND_TOP))
    return different


def vessel_template(picture, point):
    """The vessel's own pixels, offsets from its centre with their colours, from a level picture
    that shows it at point: the inner disc, which its mask lets through over any background."""
    template = []
    for dy in range(-13, 13):
        for dx in range(-13, 13):
            if (dx + 0.5) ** 2 + (dy + 0.5) ** 2 <= VESSEL_DISC ** 2:
                template.append((dx, dy, picture.rgb(point[0] + dx, point[1] - BAND_TOP + dy)))
    return template


def find_vessel(band, template, xs, ys):
    """The centre among the candidates where the band shows the vessel, or None."""
    for y in ys:
        for x in xs:
            if all(band.rgb(x + dx, y - BAND_TOP + dy) == colour for dx, dy, colour in template):
                return (x, y)
    return None


class GameTest(unittest.TestCase):
    def setUp(self):
        self.binary = environment("TALVO_BINARY")
        self.level_file = environment("TALVO_LEVEL_FILE")
        ui_dir = environment("TALVO_UI_DIR")
        self.briefing_form = os.path.join(ui_dir, "briefingscreen.ui")
        self.flight_form = os.path.join(ui_dir, "flightscreen.ui")
        self.briefing_title = designed(self.briefing_form)
        workdir = tempfile.TemporaryDirectory(prefix="talvo-e2e-")
        self.addCleanup(workdir.cleanup)
        self.workdir = workdir.name
        self.x = XServer().__enter__()
        self.addCleanup(self.x.__exit__, None, None, None)

    def start_game(self, with_levels=True, arguments=()):
        if with_levels:
            copy_level_file(self.level_file, self.workdir)
        game = Game(self.x, self.binary, self.workdir, arguments)
        self.addCleanup(game.__exit__, None, None, None)
        return game

    def assert_ended(self, game, timeout=15):
        status = game.wait_for_exit(timeout)
        self.assertEqual(status, 0, "the game ended with status %d; its output:\n%s"
                         % (status, game.output()))

    def assert_colour(self, shot, point, expected, what):
        self.assertEqual(shot.rgb(*point), expected, "%s at client %s" % (what, point))

    def assert_fixed_window(self, wid):
        """A window of the designed size that can be neither resized nor maximised."""
        hints = self.x.run("xprop", "-id", str(wid), "WM_NORMAL_HINTS")
        self.assertIn("minimum size: 792 by 573", hints)
        self.assertIn("maximum size: 792 by 573", hints)
        # The Motif hints' function and decoration bits, as window managers read them.
        motif = [int(v, 16) for v in self.x.property(wid, "_MOTIF_WM_HINTS").split(",")]
        functions, decorations = motif[1], motif[2]
        minimise, maximise, close = 0x08, 0x10, 0x20
        minimise_box, maximise_box = 0x20, 0x40
        self.assertEqual((functions & maximise, decorations & maximise_box), (0, 0))
        self.assertTrue(functions & minimise and decorations & minimise_box)
        self.assertTrue(functions & close)

    def click_control(self, wid, name):
        self.x.click(wid, *centre(designed(self.briefing_form, name)))

    def fly(self, game):
        """From the briefing screen to the flight screen with Continue."""
        briefing = self.x.wait_for_window(self.briefing_title)
        self.click_control(briefing, "continueButton")
        flight = self.x.wait_for_window(FLIGHT_TITLE)
        self.x.wait_until_gone(briefing)
        self.assertTrue(game.running())
        return flight

    def test_briefing_then_flight(self):
        game = self.start_game()
        briefing = self.x.wait_for_window(self.briefing_title)
        self.assertEqual(len(self.x.visible_windows()), 1, "only the briefing screen at start")
        left, top, width, height = self.x.geometry(briefing)
        self.assertEqual((width, height), (792, 573))
        self.assert_fixed_window(briefing)
        self.assertLessEqual(abs(2 * left + width - SCREEN_WIDTH), 1, "centred across")
        self.assertLessEqual(abs(2 * top + height - SCREEN_HEIGHT), 1, "centred down")

        shot = self.x.window_shot(briefing)
        self.assert_colour(shot, (380, 300), tcolor(16766442), "the form's light lavender")
        self.assert_colour(shot, (420, 404), tcolor(16756439), "the panel's light violet")
        square = designed(self.briefing_form, "sensorSquare1")
        self.assert_colour(shot, centre(square), WHITE, "a status square")
        self.assert_colour(shot, (square[0], square[1] + 8), BLACK, "its border")

        flight = self.fly(game)
        self.assertEqual(self.x.geometry(flight), (left, top, width, height), "centred as well")
        self.assert_fixed_window(flight)

        expected = read_png(self.render_level(0))
        start = start_point(self.level_file, 0)
        template = vessel_template(expected, start)

        # Once the first tick has hidden the bots far from the vessel, the playfield is the
        # level's picture everywhere beyond the vessel's far ring, and the vessel waits on its
        # pad (shown in its normal frame whenever no bot touches it).
        def settled():
            band = playfield_of(self.x.window_shot(flight))
            away = differences_away_from(band, expected, start, FAR_RING + BOT_REACH)
            on_pad = find_vessel(band, template, [start[0]], [start[1]])
            return (away, on_pad) if not away and on_pad else None
        try:
            poll("the playfield to show level 0 with the vessel on its pad", 8, settled)
        except AssertionError:
            band = playfield_of(self.x.window_shot(flight))
            away = differences_away_from(band, expected, start, FAR_RING + BOT_REACH)
            self.assertEqual(away[:5], [], "%d playfield pixels differ from the level's picture"
                             % len(away))
            self.assertEqual(find_vessel(band, template, [start[0]], [start[1]]), start,
                             "the vessel waits on its start pad")

        shot = self.x.window_shot(flight)
        self.assert_colour(shot, (10, 10), tcolor(14342874), "the form's light grey")
        self.assert_colour(shot, (PLAYFIELD_LEFT + 300, PLAYFIELD_TOP + 10), tcolor(14342874),
                           "the playfield's rows above the band")
        for gauge in ("fuelGauge", "shieldGauge"):
            # 150 of 600 at level 0: the bottom quarter green, above it the bar's background.
            g_left, g_top, _, g_height = designed(self.flight_form, gauge)
            self.assert_colour(shot, (g_left + 4, g_top + g_height - 4), GREEN, gauge + " filled")
            self.assertNotEqual(shot.rgb(g_left + 4, g_top + g_height - 30), GREEN,
                                gauge + " above its quarter")
        self.assert_colour(shot, centre(designed(self.flight_form, "turboIndicator")), tcolor(13816530),
                           "the turbo indicator, off at fuel grade 6")
        self.assert_colour(shot, centre(designed(self.flight_form, "sensorSquare1")), WHITE,
                           "a status square before any upgrade")

        # One push to the right: the vessel drifts right along its row, a pixel per tick.
        self.x.focus(flight)
        self.x.key("Right")
        xs = range(start[0] + 1, start[0] + 150)
        ys = range(start[1] - 1, start[1] + 2)

        def moved(beyond):
            def probe():
                at = find_vessel(playfield_of(self.x.window_shot(flight)), template, xs, ys)
                return at if at and at[0] > beyond else None
            return probe
        first = poll("the vessel to move right", 5, moved(start[0] + 2))
        second = poll("the vessel to move on", 5, moved(first[0] + 5))
        self.assertEqual(first[1], start[1], "a push to the right leaves the row alone")
        self.assertEqual(second[1], start[1])

        self.x.close_window(flight)
        self.assert_ended(game)

    def test_close_briefing(self):
        game = self.start_game()
        briefing = self.x.wait_for_window(self.briefing_title)
        self.assertIn("WM_DELETE_WINDOW", self.x.property(briefing, "WM_PROTOCOLS") or "")
        self.x.close_window(briefing)
        self.assert_ended(game)

    def test_escape_ends_flight(self):
        game = self.start_game()
        flight = self.fly(game)
        self.x.focus(flight)
        self.x.key("Escape")
        self.assert_ended(game)

    def test_missing_level_file(self):
        game = self.start_game(with_levels=False)
        briefing = self.x.wait_for_window(self.briefing_title)  # it starts normally
        self.click_control(briefing, "continueButton")
        box = self.x.wait_for_window(MISSING_TITLE)
        flight = self.x.wait_for_window(FLIGHT_TITLE)
        holds("the game waiting for the box to be confirmed", 0.5, game.running)
        shot = self.x.window_shot(flight)
        self.assert_colour(shot, (PLAYFIELD_LEFT + 5, PLAYFIELD_TOP + BAND_TOP + 5), WHITE,
                           "the playfield, white with no level loaded")
        self.x.focus(box)
        self.x.key("Return")
        self.assert_ended(game)

    def test_named_level_file_is_played_from_anywhere(self):
        # No talvo.dat where the game starts: only the file named on the command line has levels.
        named = os.path.join(self.workdir, "sets", "mine.dat")
        os.makedirs(os.path.dirname(named))
        shutil.copy(self.level_file, named)
        game = self.start_game(with_levels=False, arguments=["sets/mine.dat"])
        flight = self.fly(game)
        border = (PLAYFIELD_LEFT, PLAYFIELD_TOP + BAND_TOP + 200)
        poll("the level's border", 10,
             lambda: True if self.x.window_shot(flight).rgb(*border) == BLACK else None)
        self.assertEqual(self.x.windows_titled(MISSING_TITLE), [])

    def test_named_level_file_that_does_not_exist_is_missing(self):
        # The named file wins over the talvo.dat beside the game, and is reported missing.
        game = self.start_game(arguments=["no-such-levels.dat"])
        briefing = self.x.wait_for_window(self.briefing_title)
        self.click_control(briefing, "continueButton")
        box = self.x.wait_for_window(MISSING_TITLE)
        self.x.focus(box)
        self.x.key("Return")
        self.assert_ended(game)

    def test_record_then_watch(self):
        # A flight recorded as the player flies it, then watched: the watch ends by itself where
        # the flight quit, with the player's keys doing nothing meanwhile.
        game = self.start_game(arguments=["--record", "tapes"])
        flight = self.fly(game)
        self.x.focus(flight)
        self.x.key("Right")
        time.sleep(0.5)
        self.x.key("Left")
        time.sleep(1.5)
        self.x.key("Escape")
        self.assert_ended(game)

        tapes = os.path.join(self.workdir, "tapes")
        names = os.listdir(tapes)
        self.assertEqual(len(names), 1, names)
        self.assertRegex(names[0], r"^\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d-level0\.tape$")
        tape = os.path.join(tapes, names[0])
        with open(tape) as f:
            text = f.read()
        with open(self.level_file, "rb") as f:
            sha256 = hashlib.sha256(f.read()).hexdigest()
        self.assertIn("\nlevel-set-sha256 %s\nlevel 0\n" % sha256, text)
        self.assertEqual([line.split()[2] for line in text.splitlines() if line.startswith("press ")],
                         ["right", "left", "escape"])
        self.assertRegex(text, r"\nend quit \d+ [0-9a-f]{16}\n$")
        replay = subprocess.run([environment("TALVO_LEVELS_TOOL"), "replay", tape],
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(replay.returncode, 0, replay.stderr)

        watch = Game(self.x, self.binary, self.workdir, ["--watch", tape])
        self.addCleanup(watch.__exit__, None, None, None)
        watched = self.x.wait_for_window(FLIGHT_TITLE)
        self.x.focus(watched)
        self.x.key("Down", "Down", "Up")
        self.assertEqual(self.x.windows_titled(MISSING_TITLE), [], "no box for a flight that quit")
        self.assert_ended(watch)

    def test_a_file_that_is_no_tape_is_refused(self):
        tape = os.path.join(self.workdir, "bad.tape")
        with open(tape, "w") as f:
            f.write("talvo-tape 2\n")
        game = self.start_game(arguments=["--watch", "bad.tape"])
        box = self.x.wait_for_window(MISSING_TITLE)
        self.assertEqual(self.x.windows_titled(FLIGHT_TITLE), [], "nothing shown but the box")
        self.x.focus(box)
        self.x.key("Return")
        self.assertEqual(game.wait_for_exit(15), 1, game.output())

    def test_exit_confirmation(self):
        game = self.start_game()
        briefing = self.x.wait_for_window(self.briefing_title)
        # No, by its key and by Escape: the question goes away and the game goes on.
        for answer in ("n", "Escape"):
            self.click_control(briefing, "exitButton")
            box = self.x.wait_for_window(CONFIRM_TITLE)
            self.x.focus(box)
            self.x.key(answer)
            self.x.wait_until_gone(box)
            holds("the game going on after %s" % answer, 0.3, game.running)
            self.assertEqual(self.x.windows_titled(self.briefing_title), [briefing])
        # Yes, the default button.
        self.click_control(briefing, "exitButton")
        box = self.x.wait_for_window(CONFIRM_TITLE)
        self.x.focus(box)
        self.x.key("Return")
        self.assert_ended(game)

    def render_level(self, level):
        out = os.path.join(self.workdir, "level%d.png" % level)
        subprocess.run([environment("TALVO_LEVELS_TOOL"), "render", str(level), out, "--file",
                        self.level_file], check=True, capture_output=True, timeout=60)
        return out


if __name__ == "__main__":
    unittest.main()

# SPDX-License-Identifier: GPL-3.0-or-later
"""The built level editor on a real X server, driven the way a level author drives it: the map
found on the screen by the game's own picture of the level, tiles painted with the mouse, keys
typed, files saved and opened through the program's own dialogs, a test flight flown, a flight
the simulated players lost chosen on the heat map and watched, the whole set playtested and a
level chosen on its curve, the program killed and started again, and the game started on what it
saved.

Configured through the environment (tests/editor/CMakeLists.txt sets it):
  TALVO_EDITOR       the editor
  TALVO_BINARY       the game
  TALVO_LEVEL_FILE   the talvo.dat the build made (beside both programs)
  TALVO_LEVELS_TOOL  talvo-levels, which compiles and renders levels
  TALVO_UI_DIR       the game's form descriptions
"""

import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from game_test import FLIGHT_TITLE, centre, designed, playfield_of  # noqa: E402
from pictures import read_png  # noqa: E402
from xsession import XServer, holds, poll, stop  # noqa: E402

# Room for the editor's window with the map at its own size.
xsession.SCREEN_WIDTH, xsession.SCREEN_HEIGHT = 1280, 1024

EDITOR = " - Talvo Level Editor"
MESSAGE_TITLE = "Talvo"
CONFIRM_TITLE = "Confirm"
TILE = 26
COLUMNS = 23
ROWS = 19
RECORD = 437
WALL = 2  # the editor's first brush, "__"
GOAL = 23  # the goal pad's bottom-right tile, which places the pad
ROUTE = (255, 0, 255)
PROBLEM = (230, 0, 0)
SLOW = 60  # seconds: the check and route under the sanitizers, on a busy machine
CURVE_TITLE = "The Whole Set's Curve - Talvo Editor"
LEVELS = 10
# The chart of the set's curve: its plot, with a band a level side by side along it.
PLOT_WIDTH = 520
PLOT_HEIGHT = 320


def environment(name):
    value = os.environ.get(name)
    if not value:
        raise RuntimeError("%s is not set; run the tests through ctest" % name)
    return value


def index(column, row):
    return row + ROWS * column


def rgb_row(picture, y, left=0, width=None):
    width = picture.width - left if width is None else width
    start = (y * picture.width + left) * 4
    row = picture.rgba[start:start + width * 4]
    out = bytearray(width * 3)
    out[0::3], out[1::3], out[2::3] = row[0::4], row[1::4], row[2::4]
    return bytes(out)


def shaded_tiles(shot, plain):
    """(column, row) of each tile the heat map shades, found against the plain picture of the
    level: a shade tints the whole tile, where the route and the marks are thin lines that touch
    few of the 25 points looked at in each tile."""
    tiles = []
    for column in range(COLUMNS):
        for row in range(1, ROWS):
            points = [(column * TILE + 3 + 5 * i, (row - 1) * TILE + 3 + 5 * j)
                      for i in range(5) for j in range(5)]
            if sum(shot.rgb(x, y) != plain.rgb(x, y) for x, y in points) >= 20:
                tiles.append((column, row))
    return tiles


def chart_plot(shot):
    """(left, bottom) of the chart's plot in a shot of the curve's window, or None. The level axis
    is the one long dark grey line there. Antialiased, it covers two pixel rows, the plot's
    bottom row and the one above, and meets the rate axis, which covers the plot's left column
    and the one before it."""
    for y in range(shot.height):
        row = rgb_row(shot, y)
        start = 0
        for x in range(shot.width):
            red, green, blue = row[3 * x:3 * x + 3]
            if not red == green == blue < 160:
                start = x + 1
            elif x - start + 1 >= PLOT_WIDTH - 40:
                return start + 1, y + 1
    return None


def level_band(plot, level):
    """(left, top, right, bottom) of a level's band of the plot."""
    left, bottom = plot
    return (left + PLOT_WIDTH * level // LEVELS, bottom - PLOT_HEIGHT + 1,
            left + PLOT_WIDTH * (level + 1) // LEVELS - 1, bottom)


def curve_pixels(shot, plot, level, rate=1.0):
    """How many pixels of the players' colours the level's band holds from the win rate `rate`
    down: theirs are the only strong colours in the plot, whose grid, axes and greying are
    grey."""
    left, top, right, bottom = level_band(plot, level)
    top = max(top, bottom - int(PLOT_HEIGHT * rate))
    strong = 0
    for y in range(top, bottom):
        row = rgb_row(shot, y, left + 2, right - left - 3)
        for i in range(0, len(row), 3):
            if max(row[i:i + 3]) - min(row[i:i + 3]) > 80:
                strong += 1
    return strong


def colours_in(picture):
    found = set()
    for y in range(picture.height):
        row = rgb_row(picture, y)
        found.update(row[i:i + 3] for i in range(0, len(row), 3))
    return {tuple(c) for c in found}


class Editor:
    """The editor started with its own home, data and state directories; killed at the end."""

    def __init__(self, x, home, args, user=None):
        self.log = tempfile.TemporaryFile()
        env = dict(x.env, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_STATE_HOME=os.path.join(home, "state"),
                   XDG_CONFIG_HOME=os.path.join(home, "config"),
                   TALVO_EDITOR_RECOVERY_SECONDS="1")
        command = [environment("TALVO_EDITOR")] + list(args)
        if user is not None:
            command = ["setpriv", "--reuid", str(user), "--regid", str(user), "--clear-groups",
                       "--"] + command
        self.process = subprocess.Popen(command, env=env, stdout=self.log,
                                        stderr=subprocess.STDOUT, cwd=home)
        x.game = self

    def running(self):
        return self.process.poll() is None

    def output(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def close(self):
        if self.running():
            self.process.kill()
            self.process.wait()
        self.log.close()


class EditorTest(unittest.TestCase):
    def setUp(self):
        self.level_file = environment("TALVO_LEVEL_FILE")
        self.tool = environment("TALVO_LEVELS_TOOL")
        work = tempfile.TemporaryDirectory(prefix="talvo-editor-e2e-")
        self.addCleanup(work.cleanup)
        self.work = work.name
        self.home = os.path.join(self.work, "home")
        os.makedirs(self.home)
        self.x = XServer().__enter__()
        self.addCleanup(self.x.__exit__, None, None, None)
        with open(self.level_file, "rb") as f:
            self.shipped = f.read()

    def start(self, *args, user=None):
        editor = Editor(self.x, self.home, args, user)
        self.addCleanup(editor.close)
        return editor

    def copy_of_shipped(self, name="talvo.dat"):
        path = os.path.join(self.work, name)
        shutil.copy(self.level_file, path)
        return path

    def close_unmodified(self, editor, wid, path, inode):
        """The editor, its title without the mark of unsaved edits, closes without a question;
        the shipped set it opened at `path` is the same file (`inode`) with the same bytes."""
        self.x.wait_for_window(os.path.basename(path) + EDITOR)
        self.x.close_window(wid)
        self.assertEqual(editor.process.wait(timeout=SLOW), 0, editor.output())
        self.assertEqual(os.stat(path).st_ino, inode)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), self.shipped)

    def window(self, name, timeout=SLOW):
        wid = self.x.wait_for_window(name + EDITOR, timeout)
        self.x.focus(wid)
        return wid

    def render(self, level, level_file):
        out = os.path.join(self.work, "render-%d-%d.png" % (level, time.monotonic_ns()))
        subprocess.run([self.tool, "render", str(level), out, "--file", level_file], check=True,
                       capture_output=True, timeout=120)
        return read_png(out)

    def locate_map(self, picture, timeout=SLOW):
        """The screen position of the map's top-left pixel: where the picture's top border and
        tile row 1 (the top wall, which nothing the editor draws covers) stand on the screen."""
        probe = [rgb_row(picture, y) for y in range(TILE)]

        def find():
            shot = self.x.screenshot()
            for top in range(shot.height - TILE):
                row = rgb_row(shot, top)
                at = row.find(probe[0])
                while at >= 0:
                    left = at // 3
                    if at % 3 == 0 and all(
                            rgb_row(shot, top + y, left, picture.width) == probe[y]
                            for y in range(1, TILE)):
                        return (left, top)
                    at = row.find(probe[0], at + 1)
            return None
        return poll("the map on the screen", timeout, find)

    def map_shot(self, origin):
        return self.x.screenshot().crop(origin[0], origin[1], 598, 468)

    def tile_point(self, origin, column, row):
        return origin[0] + column * TILE + TILE // 2, origin[1] + (row - 1) * TILE + TILE // 2

    def click_tile(self, origin, column, row):
        x, y = self.tile_point(origin, column, row)
        self.x.run("xdotool", "mousemove", str(x), str(y), "click", "1")

    def drag_tiles(self, origin, tiles):
        points = [self.tile_point(origin, c, r) for c, r in tiles]
        args = ["xdotool", "mousemove", str(points[0][0]), str(points[0][1]), "mousedown", "1"]
        for x, y in points[1:]:
            args += ["sleep", "0.05", "mousemove", str(x), str(y)]
        args += ["sleep", "0.05", "mouseup", "1"]
        self.x.run(*args)

    def tile_of(self, picture, column, row, top=0):
        return picture.crop(column * TILE, (row - 1) * TILE + top, TILE, TILE)

    def answer(self, title, key):
        box = self.x.wait_for_window(title, SLOW)
        self.x.focus(box)
        self.x.key(key)
        self.x.wait_until_gone(box)

    def wait_for_save(self, path, before):
        # The save renames a new file over the old one: a new inode.
        poll("%s to be saved" % path, SLOW,
             lambda: True if os.path.exists(path) and os.stat(path).st_ino != before else None)

    def type_path(self, dialog_title, path):
        dialog = self.x.wait_for_window(dialog_title, SLOW)
        self.x.focus(dialog)
        time.sleep(0.3)
        self.x.run("xdotool", "type", "--delay", "5", path)
        self.x.key("Return")
        self.x.wait_until_gone(dialog)

    def test_a_wall_across_the_only_way_is_marked_and_undo_mends_it(self):
        # Level 0's only way to the goal passes under its dividing wall, rows 14 to 17.
        path = self.copy_of_shipped()
        self.start(path)
        wid = self.window("talvo.dat")
        picture = self.render(0, path)
        origin = self.locate_map(picture)
        poll("the route drawn", SLOW,
             lambda: True if ROUTE in colours_in(self.map_shot(origin)) else None)

        self.drag_tiles(origin, [(11, 14), (11, 15), (11, 16), (11, 17)])
        self.x.wait_for_window("talvo.dat*" + EDITOR)

        def marked():
            colours = colours_in(self.map_shot(origin))
            return True if PROBLEM in colours and ROUTE not in colours else None
        poll("the goal marked and the route gone", SLOW, marked)

        # Saving names the failing level and asks; No keeps the file as it was.
        before = os.stat(path).st_ino
        self.x.focus(wid)
        self.x.key("ctrl+s")
        self.answer(CONFIRM_TITLE, "n")
        self.assertEqual(os.stat(path).st_ino, before)

        self.x.focus(wid)
        self.x.key("ctrl+z")
        self.x.wait_for_window("talvo.dat" + EDITOR)

        def mended():
            colours = colours_in(self.map_shot(origin))
            return True if ROUTE in colours and PROBLEM not in colours else None
        poll("the route back and the mark gone", SLOW, mended)

        # Redo and save, answering Yes this time: the wall is in the file.
        self.x.key("ctrl+y")
        self.x.wait_for_window("talvo.dat*" + EDITOR)
        self.x.key("ctrl+s")
        self.answer(CONFIRM_TITLE, "Return")
        self.wait_for_save(path, before)
        with open(path, "rb") as f:
            saved = f.read()
        for row in range(14, 18):
            self.assertEqual(saved[index(11, row)], WALL, "row %d" % row)

    def test_the_shipped_set_saved_unchanged_is_byte_identical(self):
        path = self.copy_of_shipped()
        before = os.stat(path).st_ino
        self.start(path)
        self.window("talvo.dat")
        self.x.key("ctrl+s")
        self.wait_for_save(path, before)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), self.shipped)

    def test_an_edit_saved_and_reopened_is_there_and_the_game_plays_it(self):
        path = self.copy_of_shipped()
        editor = self.start(path)
        wid = self.window("talvo.dat")
        original = self.render(0, path)
        origin = self.locate_map(original)
        self.click_tile(origin, 21, 17)
        self.x.wait_for_window("talvo.dat*" + EDITOR)
        before = os.stat(path).st_ino
        self.x.key("ctrl+s")
        self.wait_for_save(path, before)
        self.x.wait_for_window("talvo.dat" + EDITOR)
        with open(path, "rb") as f:
            saved = f.read()
        expected = bytearray(self.shipped)
        expected[index(21, 17)] = WALL
        self.assertEqual(saved, bytes(expected))
        self.x.close_window(wid)
        self.assertEqual(editor.process.wait(timeout=SLOW), 0, editor.output())

        self.start(path)
        wid = self.window("talvo.dat")
        edited = self.render(0, path)
        self.assertNotEqual(self.tile_of(edited, 21, 17), self.tile_of(original, 21, 17))
        origin = self.locate_map(edited)
        self.assertEqual(self.tile_of(self.map_shot(origin), 21, 17), self.tile_of(edited, 21, 17))

        # Play in the Game: the game starts on the saved set and flies the edited level.
        self.x.key("ctrl+p")
        briefing_form = os.path.join(environment("TALVO_UI_DIR"), "briefingscreen.ui")
        briefing = self.x.wait_for_window(designed(briefing_form), SLOW)
        pid = int(self.x.run("xdotool", "getwindowpid", str(briefing)).strip())
        self.addCleanup(lambda: os.kill(pid, signal.SIGKILL) if os.path.exists(
            "/proc/%d" % pid) else None)
        self.x.click(briefing, *centre(designed(briefing_form, "continueButton")))
        flight = self.x.wait_for_window(FLIGHT_TITLE, SLOW)
        band = playfield_of(self.x.window_shot(flight))
        # Far from the vessel and the route, so no bot and no line shows there.
        self.assertEqual(self.tile_of(band, 21, 17), self.tile_of(edited, 21, 17))

    def test_export_then_import_gives_the_same_map(self):
        path = self.copy_of_shipped()
        self.start(path)
        wid = self.window("talvo.dat")
        exported = os.path.join(self.work, "exported level.txt")
        self.x.key("ctrl+e")
        self.type_path("Export Level 0", exported)
        poll("the exported level", SLOW, lambda: True if os.path.exists(exported) else None)
        self.x.focus(wid)
        self.x.key("ctrl+Next", "ctrl+Next", "ctrl+Next")
        self.x.key("ctrl+shift+e")
        self.type_path("Import Level 3", exported)
        self.x.wait_for_window("talvo.dat*" + EDITOR)
        before = os.stat(path).st_ino
        self.x.focus(wid)
        self.x.key("ctrl+s")
        self.wait_for_save(path, before)
        with open(path, "rb") as f:
            saved = f.read()
        self.assertEqual(saved[3 * RECORD:4 * RECORD], self.shipped[:RECORD])
        self.assertEqual(saved[:3 * RECORD], self.shipped[:3 * RECORD])
        self.assertEqual(saved[4 * RECORD:], self.shipped[4 * RECORD:])

    def one_push_level_set(self):
        """Ten copies of an open level whose goal pad lies right beside its start pad: one push
        to the right reaches it."""
        rows = ["#" * 46, "#^" + "^^" * 21 + "^#"]
        for row in range(2, 18):
            inner = [".."] * 21
            if row == 4:
                inner[2:6] = ["/S", "S\\", "/G", "G\\"]
            if row == 5:
                inner[2:6] = ["\\S", "S/", "\\G", "G/"]
            rows.append("#." + "".join(inner) + ".#")
        rows.append("#_" + "__" * 21 + "_#")
        source = os.path.join(self.work, "onepush.txt")
        with open(source, "w") as f:
            f.write("\n".join(rows) + "\n")
        out = os.path.join(self.work, "onepush.dat")
        subprocess.run([self.tool, "compile", out] + [source] * 10, check=True,
                       capture_output=True, timeout=60)
        return out

    def test_a_one_push_level_flown_with_fly_is_won_and_the_editor_is_as_it_was(self):
        path = self.one_push_level_set()
        editor = self.start(path)
        wid = self.window("onepush.dat")
        picture = self.render(0, path)
        origin = self.locate_map(picture)
        poll("the route drawn", SLOW,
             lambda: True if ROUTE in colours_in(self.map_shot(origin)) else None)
        before = self.map_shot(origin)
        # An edit before the flight, to be undone after it.
        self.click_tile(origin, 12, 12)
        self.x.wait_for_window("onepush.dat*" + EDITOR)
        self.x.key("F5")
        flight = self.x.wait_for_window(FLIGHT_TITLE, SLOW)
        self.x.focus(flight)
        self.x.key("Right")
        self.answer(MESSAGE_TITLE, "Return")
        poll("the outcome", SLOW, lambda: True if "Test flight of level 0: won." in
             editor.output() else None)
        self.x.wait_until_gone(flight)
        self.x.focus(wid)
        self.x.key("ctrl+z")
        self.x.wait_for_window("onepush.dat" + EDITOR)
        # The check and route come back a moment after the undo.
        poll("the map as it was before the edit", SLOW,
             lambda: True if self.map_shot(origin) == before else None)

    def test_a_flight_lost_on_the_heat_map_is_watched_paused_and_stopped(self):
        path = self.copy_of_shipped()
        before = os.stat(path).st_ino
        editor = self.start(path)
        wid = self.window("talvo.dat")
        self.x.key(*["ctrl+Next"] * 9)
        plain = self.render(9, path)
        origin = self.locate_map(plain)
        record = self.shipped[9 * RECORD:10 * RECORD]
        goal = divmod(record.index(GOAL), ROWS)
        self.x.key("alt+v", "h")  # View > Show Heat Map of Losses

        # The map shows the heat map once the playtest is over. A loss near the goal pad comes
        # late in its flight, which leaves time to pause it.
        def loss_near_goal():
            tiles = shaded_tiles(self.map_shot(origin), plain)
            return min(tiles, key=lambda t: (t[0] - goal[0]) ** 2 + (t[1] - goal[1]) ** 2,
                       default=None)
        tile = poll("the heat map", SLOW, loss_near_goal)
        self.click_tile(origin, *tile)
        self.x.key("alt+w")  # Watch, enabled only with a flight chosen
        prefix = "Talvo - level 9 - "
        flight, title = self.x.wait_for_title_starting(prefix, SLOW)
        who = title[len(prefix):].split(" - ")[0]
        self.assertRegex(who, r"^(novice|casual|expert|oracle), flight \d+$", title)

        # Space pauses: the title says so and the flight stands still; the full stop runs it on.
        self.x.focus(flight)
        self.x.key("space")
        paused = " - paused (Space goes on, . steps)"
        poll("the title to say paused", SLOW,
             lambda: True if self.x.title(flight).endswith(paused) else None)
        still = self.x.window_shot(flight)
        holds("the paused flight standing still", 1, lambda: self.x.window_shot(flight) == still)
        self.x.key(*["period"] * 5)
        poll("the flight to step on", SLOW,
             lambda: True if self.x.window_shot(flight) != still else None)
        self.assertTrue(self.x.title(flight).endswith(paused), self.x.title(flight))

        # Escape stops; the editor takes keys again: Watch plays the same flight once more.
        self.x.key("Escape")
        self.x.wait_until_gone(flight)
        self.x.focus(wid)
        self.x.key("alt+w")
        again, _ = self.x.wait_for_title_starting(prefix + who + " - ", SLOW)
        self.x.focus(again)
        self.x.key("Escape")
        self.x.wait_until_gone(again)

        # Nothing was painted by the click, and nothing was written.
        self.close_unmodified(editor, wid, path, before)

    def test_the_whole_set_is_playtested_and_a_click_on_its_curve_chooses_a_level(self):
        path = self.copy_of_shipped()
        before = os.stat(path).st_ino
        editor = self.start(path)
        wid = self.window("talvo.dat")
        # The proof's fewest flights a level, 10, that the set flies quickly under the
        # sanitizers: the spin box is seven Tab presses from where the window starts.
        self.x.key(*["Tab"] * 7)
        self.x.key("ctrl+a", "1", "0", "Return")
        self.x.key("ctrl+shift+p")  # Level > Playtest the Whole Set...
        curve = self.x.wait_for_window(CURVE_TITLE, SLOW)
        # Found while the chart is bare; the window keeps its size, and the chart its place.
        plot = poll("the chart's plot", SLOW, lambda: chart_plot(self.x.window_image(curve)))

        # The levels are flown in order and the run ends with the last one's figures, so a curve
        # across every band is the set measured.
        def measured():
            shot = self.x.window_image(curve)
            return shot if all(curve_pixels(shot, plot, level) >= 20
                               for level in reversed(range(LEVELS))) else None
        shot = poll("every level on the curve", 150, measured)
        # With the proof's 10 flights a level: so few leave wide intervals, and even ten wins of
        # ten reach down to 72 %, below the grid line at 80 %.
        self.assertGreaterEqual(curve_pixels(shot, plot, 0, 0.8), 20,
                                "level 0's intervals as wide as 10 flights leave them")

        left, top, right, bottom = level_band(plot, 7)
        self.x.click(curve, (left + right) // 2, (top + bottom) // 2)
        # Level 7's map on the screen, once the curve's window over it (no window manager places
        # it) is gone, and without the route, which crosses the top wall that finds the map.
        self.x.close_window(curve)
        self.x.wait_until_gone(curve)
        self.x.focus(wid)
        self.x.key("alt+v", "r")  # View > Show Route
        self.locate_map(self.render(7, path))

        # Nothing was painted or written.
        self.close_unmodified(editor, wid, path, before)

    def test_a_killed_editor_s_edits_are_offered_at_the_next_start(self):
        path = self.copy_of_shipped()
        editor = self.start(path)
        self.window("talvo.dat")
        original = self.render(0, path)
        origin = self.locate_map(original)
        self.click_tile(origin, 21, 17)
        self.x.wait_for_window("talvo.dat*" + EDITOR)
        state = os.path.join(self.home, "state", "talvo")
        recovery = poll("the recovery file", SLOW,
                        lambda: glob.glob(os.path.join(state, "editor-recovery-*.dat")) or None)
        editor.process.kill()
        editor.process.wait()
        self.x.game = None

        self.start(path)
        self.answer(CONFIRM_TITLE, "Return")
        self.window("talvo.dat*")
        edited = bytearray(self.shipped)
        edited[index(21, 17)] = WALL
        edited_file = os.path.join(self.work, "edited.dat")
        with open(edited_file, "wb") as f:
            f.write(edited)
        expected = self.render(0, edited_file)
        origin = self.locate_map(expected)
        self.assertEqual(self.tile_of(self.map_shot(origin), 21, 17), self.tile_of(expected, 21, 17))
        self.assertFalse(os.path.exists(recovery[0]), "the old recovery file is taken")
        with open(path, "rb") as f:
            self.assertEqual(f.read(), self.shipped, "nothing saved without asking")

    def test_each_unreadable_file_is_refused_with_its_path_and_reason(self):
        short = os.path.join(self.work, "short.dat")
        with open(short, "wb") as f:
            f.write(self.shipped[:100])
        three = os.path.join(self.work, "three.dat")
        with open(three, "wb") as f:
            f.write(self.shipped[:3 * RECORD])
        locked = os.path.join(self.work, "locked.dat")
        shutil.copy(self.level_file, locked)
        os.chmod(locked, 0)
        directory = os.path.join(self.work, "a directory.dat")
        os.mkdir(directory)
        # Root reads any file, so the locked one is opened by nobody; the rest by anyone.
        os.chmod(self.work, 0o755)
        os.chmod(self.home, 0o777)
        nobody = 65534
        cases = [
            (os.path.join(self.work, "missing.dat"), "no such file", None),
            (short, "100 bytes is not a whole number of 437-byte level records", None),
            (directory, "a directory, not a level file", None),
            (three, "holds 3 levels, a level set holds 10", None),
            (locked, "cannot read it: File access denied", nobody),
        ]
        for path, reason, user in cases:
            with self.subTest(path=path):
                editor = self.start(path, user=user)
                self.answer(MESSAGE_TITLE, "Return")
                # The installed set, as without a file: nothing of the refused one.
                wid = self.window("Copy of talvo.dat")
                self.assertIn("%s: %s" % (path, reason), editor.output())
                self.x.close_window(wid)
                self.assertEqual(editor.process.wait(timeout=SLOW), 0, editor.output())

    def test_a_file_of_zeros_opens_only_when_asked_and_the_editor_stays_up(self):
        zeros = os.path.join(self.work, "zeros.dat")
        with open(zeros, "wb") as f:
            f.write(bytes(10 * RECORD))
        # Answered no: the installed set, as for a file that cannot be read.
        editor = self.start(zeros)
        self.answer(CONFIRM_TITLE, "Escape")
        wid = self.window("Copy of talvo.dat")
        self.x.close_window(wid)
        self.assertEqual(editor.process.wait(timeout=SLOW), 0, editor.output())
        # Answered yes: the ten padless levels, which the proof refuses to fly and Fly too.
        editor = self.start(zeros)
        self.answer(CONFIRM_TITLE, "Return")
        self.window("zeros.dat")
        time.sleep(5)
        self.x.key("F5")
        self.answer(MESSAGE_TITLE, "Return")
        time.sleep(2)
        self.assertTrue(editor.running(), editor.output())


if __name__ == "__main__":
    unittest.main()

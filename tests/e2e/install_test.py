# SPDX-License-Identifier: GPL-3.0-or-later
"""The installed tree: `cmake --install` into a temporary prefix, then every file checked the way
a desktop reads it (desktop-file-validate, appstreamcli, the icon theme's sizes), and the game
started from its desktop entry on a real X server, as a menu would start it.

Configured through the environment (tests/e2e/CMakeLists.txt sets it): CMAKE_COMMAND,
TALVO_BUILD_DIR, TALVO_APP_ID, TALVO_BINDIR, TALVO_DATADIR, TALVO_LEVEL_DIR, TALVO_MANDIR,
TALVO_ICON, TALVO_SCREENSHOTS, TALVO_LEVEL_FILE and TALVO_UI_DIR.
"""

import configparser
import filecmp
import os
import shlex
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

# The helpers beside this script, without leaving compiled copies in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from game_test import (BAND_TOP, FLIGHT_TITLE, PLAYFIELD_LEFT, PLAYFIELD_TOP,  # noqa: E402
                       centre, designed, environment)
from pictures import read_png  # noqa: E402
from xsession import Game, XServer, poll  # noqa: E402

ICON_SIZES = (16, 32, 48, 64, 128, 256)
WINDOW_SIZE = (792, 573)


def same_pixel(a, b):
    # Fully transparent pixels are the same whatever colour they carry.
    return a == b or (a[3] == 0 and b[3] == 0)


class InstalledTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.app_id = environment("TALVO_APP_ID")
        prefix = tempfile.TemporaryDirectory(prefix="talvo-prefix-")
        cls.addClassCleanup(prefix.cleanup)
        cls.prefix = prefix.name
        result = subprocess.run([environment("CMAKE_COMMAND"), "--install",
                                 environment("TALVO_BUILD_DIR"), "--prefix", cls.prefix],
                                capture_output=True, text=True, timeout=120)
        if result.returncode != 0:
            raise AssertionError("cmake --install failed:\n" + result.stdout + result.stderr)
        cls.bindir = os.path.join(cls.prefix, environment("TALVO_BINDIR"))
        cls.datadir = os.path.join(cls.prefix, environment("TALVO_DATADIR"))
        cls.level_dir = os.path.join(cls.prefix, environment("TALVO_LEVEL_DIR"))
        cls.mandir = os.path.join(cls.prefix, environment("TALVO_MANDIR"))
        cls.desktop_file = os.path.join(cls.datadir, "applications", cls.app_id + ".desktop")
        cls.metainfo_file = os.path.join(cls.datadir, "metainfo", cls.app_id + ".metainfo.xml")
        cls.editor_app_id = environment("TALVO_EDITOR_APP_ID")
        cls.editor_desktop_file = os.path.join(cls.datadir, "applications",
                                               cls.editor_app_id + ".desktop")
        cls.editor_metainfo_file = os.path.join(cls.datadir, "metainfo",
                                                cls.editor_app_id + ".metainfo.xml")

    def icon_file(self, size):
        return os.path.join(self.datadir, "icons", "hicolor", "%dx%d" % (size, size), "apps",
                            self.app_id + ".png")

    def desktop_entry(self):
        return read_desktop_entry(self.desktop_file)

    def test_installs_exactly_the_game_and_what_a_desktop_needs(self):
        expected = {os.path.join(self.bindir, "talvo"),
                    os.path.join(self.bindir, "talvo-levels"),
                    os.path.join(self.level_dir, "talvo.dat"),
                    os.path.join(self.mandir, "man6", "talvo.6"),
                    os.path.join(self.mandir, "man6", "talvo-levels.6"),
                    self.desktop_file, self.metainfo_file,
                    os.path.join(self.bindir, "talvo-editor"),
                    os.path.join(self.mandir, "man6", "talvo-editor.6"),
                    self.editor_desktop_file, self.editor_metainfo_file}
        expected |= {self.icon_file(size) for size in ICON_SIZES}
        installed = {os.path.join(d, f) for d, _, files in os.walk(self.prefix) for f in files}
        self.assertEqual(installed, expected)
        for program in ("talvo", "talvo-levels", "talvo-editor"):
            self.assertTrue(os.access(os.path.join(self.bindir, program), os.X_OK), program)
        self.assertTrue(filecmp.cmp(os.path.join(self.level_dir, "talvo.dat"),
                                    environment("TALVO_LEVEL_FILE"), shallow=False))

    def test_desktop_entry_is_valid_and_starts_the_installed_game(self):
        result = subprocess.run(["desktop-file-validate", self.desktop_file],
                                capture_output=True, text=True, timeout=30)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        entry = self.desktop_entry()
        self.assertEqual(shlex.split(entry["Exec"]), [os.path.join(self.bindir, "talvo")])
        self.assertNotIn("Path", entry, "the game finds its installed levels itself")
        self.assertEqual(entry["Icon"], self.app_id)
        self.assertEqual(entry["Name"], "Talvo")
        self.assertIn("Game", entry["Categories"].split(";"))

    def test_metainfo_is_valid_and_names_the_entry_and_the_screenshots(self):
        result = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic",
                                 self.metainfo_file], capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        root = ElementTree.parse(self.metainfo_file).getroot()
        self.assertEqual(root.findtext("id"), self.app_id)
        self.assertEqual(root.findtext("launchable"), self.app_id + ".desktop")
        self.assertEqual(root.findtext("project_license"), "GPL-3.0-or-later")
        self.assertEqual(root.findtext("metadata_license"), "CC0-1.0")
        self.assertEqual([c.text for c in root.iter("control")], ["keyboard", "pointing"])
        self.assertIsNotNone(root.find("content_rating[@type='oars-1.1']"))
        images = [i.text for i in root.iter("image")]
        self.assertEqual(len(images), 2)
        for url in images:
            # Each one the metainfo shows is a screenshot kept in the repository.
            shot = read_png(os.path.join(environment("TALVO_SCREENSHOTS"), url.rsplit("/", 1)[1]))
            self.assertEqual((shot.width, shot.height), WINDOW_SIZE, url)

    def test_the_editor_s_desktop_entry_and_metainfo_are_valid(self):
        result = subprocess.run(["desktop-file-validate", self.editor_desktop_file],
                                capture_output=True, text=True, timeout=30)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        entry = read_desktop_entry(self.editor_desktop_file)
        self.assertEqual(entry["Name"], "Talvo Level Editor")
        self.assertEqual(shlex.split(entry["Exec"]), ["talvo-editor", "%f"])
        self.assertEqual(entry["Icon"], self.app_id)
        result = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic",
                                 self.editor_metainfo_file], capture_output=True, text=True,
                                timeout=60)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        root = ElementTree.parse(self.editor_metainfo_file).getroot()
        self.assertEqual(root.findtext("launchable"), self.editor_app_id + ".desktop")
        for url in [i.text for i in root.iter("image")]:
            self.assertTrue(os.path.isfile(os.path.join(environment("TALVO_SCREENSHOTS"),
                                                        url.rsplit("/", 1)[1])), url)

    def test_icons_are_the_game_icon_scaled_up_pixel_for_pixel(self):
        icon = read_png(environment("TALVO_ICON"))
        self.assertEqual((icon.width, icon.height), (16, 16))
        for size in ICON_SIZES:
            picture = read_png(self.icon_file(size))
            self.assertEqual((picture.width, picture.height), (size, size))
            factor = size // 16
            wrong = [(x, y) for y in range(size) for x in range(size)
                     if not same_pixel(picture.pixel(x, y), icon.pixel(x // factor, y // factor))]
            self.assertEqual(wrong[:5], [], "%dx%d icon differs from the game icon" % (size, size))

    def test_started_as_the_menu_starts_it_the_game_finds_its_levels(self):
        start_as_the_menu_does(self, self.desktop_entry())

    def test_a_level_file_in_the_working_directory_wins_over_the_installed_one(self):
        # A cut-short talvo.dat where the game starts: reading it fails with an error box, where
        # the installed levels would have flown.
        with tempfile.TemporaryDirectory(prefix="talvo-cwd-") as workdir:
            with open(os.path.join(workdir, "talvo.dat"), "wb") as short:
                short.write(b"\x0f" * 100)
            briefing_form = os.path.join(environment("TALVO_UI_DIR"), "briefingscreen.ui")
            with XServer() as x:
                with Game(x, os.path.join(self.bindir, "talvo"), workdir) as game:
                    briefing = x.wait_for_window(designed(briefing_form))
                    x.click(briefing, *centre(designed(briefing_form, "continueButton")))
                    box = x.wait_for_window("Talvo")
                    x.focus(box)
                    x.key("Return")
                    # An error, not the end: the game goes on, back on the briefing screen.
                    x.wait_until_gone(box)
                    self.assertTrue(game.running(), game.output())


def read_desktop_entry(path):
    parser = configparser.ConfigParser(interpolation=None, delimiters=("=",))
    parser.optionxform = str
    if not parser.read(path, encoding="utf-8"):
        raise AssertionError("cannot read the desktop entry " + path)
    return parser["Desktop Entry"]


def start_as_the_menu_does(test, entry):
    """Starts the game the desktop entry names, from a directory with no levels in it, on a private
    X server: the briefing screen comes up with its caption, and Continue flies level 0 from the
    installed level file."""
    briefing_form = os.path.join(environment("TALVO_UI_DIR"), "briefingscreen.ui")
    with XServer() as x, tempfile.TemporaryDirectory(prefix="talvo-anywhere-") as anywhere:
        game = Game(x, shlex.split(entry["Exec"])[0], anywhere)
        with game:
            briefing = x.wait_for_window(designed(briefing_form))
            # The class by which an X11 desktop matches the window to its entry.
            test.assertIn('"%s"' % entry["StartupWMClass"], x.property(briefing, "WM_CLASS"))
            x.click(briefing, *centre(designed(briefing_form, "continueButton")))
            flight = x.wait_for_window(FLIGHT_TITLE)
            # With the level loaded the playfield gets its black border, where a missing
            # level file would leave it white behind the missing-file box.
            border = (PLAYFIELD_LEFT, PLAYFIELD_TOP + BAND_TOP + 200)
            poll("the level's border", 10,
                 lambda: True if x.window_shot(flight).rgb(*border) == (0, 0, 0) else None)
            test.assertEqual(x.windows_titled("Talvo"), [])
            x.close_window(flight)
            status = game.wait_for_exit()
            test.assertEqual(status, 0, game.output())


if __name__ == "__main__":
    unittest.main()

# SPDX-License-Identifier: GPL-3.0-or-later
"""The Debian package on the machine it is meant for: `apt-get install` of the built .deb, the
installed game started the way its desktop entry says on a private X server, the installed level
tool run on the installed levels, then `apt-get purge`, after which no file of the package is
left. It installs into the system, so it needs root; anywhere else it is skipped and says why.

Configured through the environment (tests/e2e/CMakeLists.txt sets it): TALVO_DEB_DIR (where
`make deb` put the package), TALVO_APP_ID and TALVO_UI_DIR.
"""

import glob
import os
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from game_test import environment  # noqa: E402
from install_test import read_desktop_entry, start_as_the_menu_does  # noqa: E402

PACKAGE = "talvo"
GAME = "/usr/games/talvo"
LEVEL_TOOL = "/usr/games/talvo-levels"
LEVEL_DIR = "/usr/share/games/talvo"
SKIPPED = 77  # the test's SKIP_RETURN_CODE


def run(*args, timeout=300):
    result = subprocess.run(list(args), capture_output=True, text=True, timeout=timeout,
                            env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    if result.returncode != 0:
        raise AssertionError("%s failed (%d):\n%s%s" % (" ".join(args), result.returncode,
                                                       result.stdout, result.stderr))
    return result.stdout


def package_status():
    """dpkg's status of the package, or None when dpkg knows nothing of it."""
    result = subprocess.run(["dpkg-query", "-W", "-f=${Status}", PACKAGE], capture_output=True,
                            text=True, timeout=60)
    return result.stdout.strip() if result.returncode == 0 and result.stdout.strip() else None


def owned_by_another_package(path):
    result = subprocess.run(["dpkg-query", "-S", path], capture_output=True, text=True,
                            timeout=60)
    return result.returncode == 0


class InstalledPackage(unittest.TestCase):
    def setUp(self):
        debs = glob.glob(os.path.join(environment("TALVO_DEB_DIR"), PACKAGE + "_*.deb"))
        if len(debs) != 1:
            raise AssertionError("expected one %s_*.deb in %s (make deb builds it), found %s"
                                 % (PACKAGE, environment("TALVO_DEB_DIR"), debs))
        self.deb = debs[0]
        status = package_status()
        if status is not None and status != "unknown ok not-installed":
            raise AssertionError("%s is already on this machine (%s); this test installs and "
                                 "purges it itself, so it leaves it alone" % (PACKAGE, status))

    def test_install_start_as_the_menu_does_then_purge(self):
        try:
            run("apt-get", "install", "-y", "-q", "--no-install-recommends",
                os.path.abspath(self.deb))
            self.assertEqual(package_status(), "install ok installed")
            files = run("dpkg-query", "-L", PACKAGE).split("\n")
            files = [f for f in files if f and f != "/."]

            entry = read_desktop_entry("/usr/share/applications/%s.desktop"
                                       % environment("TALVO_APP_ID"))
            self.assertEqual(entry["Exec"], GAME)
            self.assertNotIn("Path", entry)
            for path in (GAME, LEVEL_TOOL, LEVEL_DIR + "/talvo.dat",
                         "/usr/share/man/man6/talvo.6.gz", "/usr/share/man/man6/talvo-levels.6.gz",
                         "/usr/share/doc/talvo/copyright", "/usr/games/talvo-editor",
                         "/usr/share/man/man6/talvo-editor.6.gz",
                         "/usr/share/applications/io.github.talvo.TalvoEditor.desktop",
                         "/usr/share/metainfo/io.github.talvo.TalvoEditor.metainfo.xml"):
                self.assertIn(path, files)
            start_as_the_menu_does(self, entry)
            check = run(LEVEL_TOOL, "check", "--file", LEVEL_DIR + "/talvo.dat", timeout=120)
            self.assertIn("all 10 levels pass", check)
        finally:
            if package_status() is not None:
                run("apt-get", "purge", "-y", "-q", PACKAGE)
        self.assertIsNone(package_status(), "dpkg still knows the package after the purge")
        left = [f for f in files if os.path.lexists(f)
                and not (os.path.isdir(f) and owned_by_another_package(f))]
        self.assertEqual(left, [], "left behind by apt-get purge")
        self.assertFalse(os.path.lexists(LEVEL_DIR))


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(SKIPPED)


if __name__ == "__main__":
    if os.geteuid() != 0:
        skip("installing the package needs root, and this runs as uid %d; make test on the CI "
             "machine runs as root" % os.geteuid())
    if not os.environ.get("TALVO_DEB_DIR"):
        skip("no package to install: configure with -DTALVO_DEB_DIR=DIR after make deb (make "
             "test does both)")
    unittest.main()

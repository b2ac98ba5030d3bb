# SPDX-License-Identifier: GPL-3.0-or-later
"""Takes the screenshots in assets/screenshots from the real program on Xvfb: the briefing screen
as the game starts, and the flight screen a moment into level 0.

  python3 tests/e2e/screenshots.py BUILD_DIR OUTDIR

BUILD_DIR is a build directory holding talvo and talvo.dat.
"""

import os
import sys
import tempfile
import time

# The helpers beside this script, without leaving compiled copies in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from game_test import FLIGHT_TITLE, centre, designed  # noqa: E402
from pictures import write_png  # noqa: E402
from xsession import Game, XServer, copy_level_file  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def main(build_dir, out_dir):
    briefing_form = os.path.join(ROOT, "ui", "briefingscreen.ui")
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as workdir, XServer() as x:
        copy_level_file(os.path.join(build_dir, "talvo.dat"), workdir)
        with Game(x, os.path.join(build_dir, "talvo"), workdir) as game:
            briefing = x.wait_for_window(designed(briefing_form))
            time.sleep(0.5)
            write_png(os.path.join(out_dir, "briefing.png"), x.window_shot(briefing))
            x.click(briefing, *centre(designed(briefing_form, "continueButton")))
            flight = x.wait_for_window(FLIGHT_TITLE)
            x.focus(flight)
            # Level 0's route begins with a push down: a second of it shows the vessel under way.
            x.key("Down")
            time.sleep(1.2)
            write_png(os.path.join(out_dir, "flight.png"), x.window_shot(flight))
            x.close_window(flight)
            game.wait_for_exit()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])

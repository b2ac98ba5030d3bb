# SPDX-License-Identifier: GPL-3.0-or-later
"""Takes the README's screenshot of the level editor from the real program on Xvfb: level 9 of
the build's level set with its route and the playtest of the four players run to its end.

usage: python3 tests/e2e/editor_screenshot.py BUILD_DIR OUT_DIR
"""

import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from pictures import write_png  # noqa: E402
from xsession import XServer, poll  # noqa: E402

xsession.SCREEN_WIDTH, xsession.SCREEN_HEIGHT = 1280, 1024


def main(build_dir, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as home, XServer() as x:
        env = dict(x.env, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_STATE_HOME=os.path.join(home, "state"))
        editor = subprocess.Popen([os.path.join(build_dir, "talvo-editor"),
                                   os.path.join(build_dir, "talvo.dat")], env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wid = x.wait_for_window("talvo.dat - Talvo Level Editor", 30)
            x.focus(wid)
            x.key(*["ctrl+Next"] * 9)
            # The figures fill in once the players' tables are built, then stop changing.
            time.sleep(3)
            empty = x.window_shot(wid)
            poll("the first figures", 300, lambda: True if x.window_shot(wid) != empty else None)
            last = [None]

            def settled():
                time.sleep(5)
                shot = x.window_shot(wid)
                done = shot == last[0]
                last[0] = shot
                return shot if done else None
            write_png(os.path.join(out_dir, "editor.png"), poll("the playtest", 300, settled))
        finally:
            editor.kill()
            editor.wait()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])

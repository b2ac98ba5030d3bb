# SPDX-License-Identifier: GPL-3.0-or-later
"""The game as a native Wayland client, under Weston's headless backend at scale 2: what it tells
the compositor, read from the protocol itself (WAYLAND_DEBUG=1 prints every request and event of
the client): its app id, the briefing screen's title, buffer scale 2, and buffers of twice its
window geometry, which is the 792 x 573 client area and the decorations Qt draws around it.

Configured through the environment (tests/e2e/CMakeLists.txt sets it): TALVO_BINARY,
TALVO_LEVEL_FILE, TALVO_APP_ID and TALVO_UI_DIR.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from game_test import designed, environment  # noqa: E402
from xsession import _die_with_parent, copy_level_file, poll, stop  # noqa: E402

SCALE = 2
CLIENT_AREA = (792, 573)
# The frame of Qt's own decorations on Wayland (the bradient plugin): a 30-pixel title bar and a
# 3-pixel border on the other sides, recorded from a run.
FRAME_LEFT, FRAME_TOP, FRAME_RIGHT, FRAME_BOTTOM = 3, 30, 3, 3
SOCKET = "talvo-wayland-test"


class Weston:
    """Weston with its headless backend on a private socket in a private runtime directory,
    stopped when the block ends."""

    def __init__(self, scale):
        self.scale = scale
        self.runtime_dir = None
        self.process = None
        self.log = None

    def __enter__(self):
        self.runtime_dir = tempfile.mkdtemp(prefix="talvo-wayland-")
        self.log = tempfile.TemporaryFile()
        try:
            self.process = subprocess.Popen(
                ["weston", "--backend=headless-backend.so", "--socket=" + SOCKET,
                 "--width=1024", "--height=768", "--scale=%d" % self.scale, "--no-config",
                 "--idle-time=0"],
                env=self.env(), stdout=self.log, stderr=subprocess.STDOUT,
                preexec_fn=_die_with_parent)
            poll("Weston to start its desktop shell", 20, self.ready)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def ready(self):
        if self.process.poll() is not None:
            raise AssertionError("weston ended with status %d:\n%s"
                                 % (self.process.returncode, self.output()))
        socket_there = os.path.exists(os.path.join(self.runtime_dir, SOCKET))
        return True if socket_there and "weston-desktop-shell" in self.output() else None

    def env(self):
        """A session with only this compositor: no X display to fall back on."""
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime_dir, WAYLAND_DISPLAY=SOCKET)
        env.pop("DISPLAY", None)
        return env

    def output(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def __exit__(self, *exc):
        stop(self.process, 10)
        if self.log:
            self.log.close()
        if self.runtime_dir:
            shutil.rmtree(self.runtime_dir, ignore_errors=True)


class WaylandClient(unittest.TestCase):
    def test_native_client_with_app_id_title_and_crisp_buffers_at_scale_2(self):
        workdir = tempfile.TemporaryDirectory(prefix="talvo-wayland-game-")
        self.addCleanup(workdir.cleanup)
        copy_level_file(environment("TALVO_LEVEL_FILE"), workdir.name)
        briefing_title = designed(os.path.join(environment("TALVO_UI_DIR"), "briefingscreen.ui"))

        with Weston(SCALE) as weston, tempfile.TemporaryFile() as log:
            env = dict(weston.env(), QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="1")
            game = subprocess.Popen([environment("TALVO_BINARY")], cwd=workdir.name, env=env,
                                    stdout=log, stderr=subprocess.STDOUT,
                                    preexec_fn=_die_with_parent)
            try:
                def protocol():
                    log.seek(0)
                    return log.read().decode(errors="replace")

                def first_frame():
                    if game.poll() is not None:
                        raise AssertionError("the game ended with status %d:\n%s"
                                             % (game.returncode, protocol()[-4000:]))
                    text = protocol()
                    # The first buffer attached after the window's geometry is known.
                    geometry = text.find("set_window_geometry(")
                    return text if geometry >= 0 and ".attach(wl_buffer" in text[geometry:] \
                        else None
                text = poll("the briefing screen's first frame on Weston", 30, first_frame)
            finally:
                stop(game, 10)

        requests = [line.split("-> ", 1)[1] for line in text.splitlines() if " -> " in line]

        def calls(name):
            """The arguments of every request of that name, in order."""
            pattern = re.compile(r"^\w+@\d+\.%s\((.*)\)$" % re.escape(name))
            return [m.group(1) for m in map(pattern.match, requests) if m]

        # A native client: it talks xdg-shell to the compositor (and there is no X server).
        self.assertEqual(calls("set_app_id"), ['"%s"' % environment("TALVO_APP_ID")])
        self.assertEqual(calls("set_title"), ['"%s"' % briefing_title])
        self.assertEqual(calls("set_buffer_scale"), [str(SCALE)])
        self.assertEqual(calls("set_min_size"), ["%d, %d" % CLIENT_AREA])
        self.assertEqual(calls("set_max_size"), ["%d, %d" % CLIENT_AREA])

        geometry = [tuple(int(v) for v in g.split(", ")) for g in calls("set_window_geometry")]
        self.assertGreaterEqual(len(geometry), 1)
        x, y, width, height = geometry[0]
        self.assertEqual((x, y), (0, 0))
        # The decorations go around the client area and leave it whole.
        self.assertEqual((width - FRAME_LEFT - FRAME_RIGHT, height - FRAME_TOP - FRAME_BOTTOM),
                         CLIENT_AREA)

        # wl_shm_pool.create_buffer(id, offset, width, height, stride, format): every buffer
        # is the window at twice its size, drawn at the screen's density.
        buffers = [[int(v) for v in b.split(", ")[2:5]] for b in calls("create_buffer")]
        self.assertGreaterEqual(len(buffers), 1)
        for buffer_width, buffer_height, stride in buffers:
            self.assertEqual((buffer_width, buffer_height), (SCALE * width, SCALE * height))
            self.assertEqual(stride, 4 * buffer_width)


if __name__ == "__main__":
    unittest.main()

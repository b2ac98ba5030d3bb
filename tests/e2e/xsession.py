# SPDX-License-Identifier: GPL-3.0-or-later
"""A private X server (Xvfb) and the game on it, driven the way a person drives it: windows found
by their titles, the mouse moved and clicked with xdotool, keys typed through XTEST, windows
closed the way a window manager closes them, and the screen read back as pixels."""

import ctypes
import ctypes.util
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

from pictures import read_xwd

SCREEN_WIDTH = 1024
SCREEN_HEIGHT = 768
POLL_SECONDS = 0.05

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # When the test is killed (a timeout), its X server and game must not outlive it.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def stop(process, timeout):
    """Asks a child to end, and kills it when it has not after timeout seconds."""
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def poll(what, timeout, probe):
    """Calls probe until it returns something other than None; fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result is not None:
            return result
        if time.monotonic() > deadline:
            raise AssertionError("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(POLL_SECONDS)


def holds(what, seconds, probe):
    """Checks probe at every poll for `seconds`, and fails the first time it is false: for what
    must stay so, such as the game running on while it waits for the player."""
    deadline = time.monotonic() + seconds
    while time.monotonic() <= deadline:
        if not probe():
            raise AssertionError("%s stopped holding" % what)
        time.sleep(POLL_SECONDS)


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


_CLIENT_MESSAGE = 33


class XServer:
    """Xvfb on a display number of its own choosing, stopped when the block ends."""

    def __init__(self):
        self.process = None
        self.display = None
        self.env = None
        self.game = None  # the game on this server, watched while the test waits for it
        self.runtime_dir = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 "%dx%dx24" % (SCREEN_WIDTH, SCREEN_HEIGHT), "-nolisten", "tcp",
                 # Otherwise the server resets whenever its last client leaves, and a game
                 # connecting just then (after an xdotool call) is turned away.
                 "-noreset"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                preexec_fn=_die_with_parent)
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + 20
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], max(0, deadline - time.monotonic()))
                chunk = os.read(read_end, 16) if ready else b""
                if not chunk:
                    raise AssertionError("Xvfb did not report its display number")
                number += chunk
        except BaseException:
            self.__exit__(None, None, None)
            raise
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.display = ":%d" % int(number)
        # A session of its own: this display, Qt on X11, and a private runtime directory.
        self.runtime_dir = tempfile.mkdtemp(prefix="talvo-xdg-")
        self.env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb",
                        XDG_RUNTIME_DIR=self.runtime_dir)
        self.env.pop("WAYLAND_DISPLAY", None)
        return self

    def __exit__(self, *exc):
        if self.runtime_dir:
            shutil.rmtree(self.runtime_dir, ignore_errors=True)
        stop(self.process, 5)

    def run(self, *args, check=True):
        result = subprocess.run(list(args), env=self.env, capture_output=True, text=True,
                                timeout=20)
        if check and result.returncode != 0:
            raise AssertionError("%s failed (%d): %s" % (" ".join(args), result.returncode,
                                                       result.stderr.strip()))
        return result.stdout

    def visible_windows(self):
        """{window id: title} of every mapped window that has a title."""
        found = self.run("xdotool", "search", "--onlyvisible", "--name", ".", check=False)
        windows = {}
        for wid in found.split():
            name = self.run("xdotool", "getwindowname", wid, check=False).rstrip("\n")
            if name:
                windows[int(wid)] = name
        return windows

    def windows_titled(self, title):
        return [wid for wid, name in self.visible_windows().items() if name == title]

    def wait_for_window(self, title, timeout=15):
        def find():
            found = self.windows_titled(title)
            return found[0] if len(found) == 1 else None
        return self._wait_for("a window titled %r" % title, timeout, find)

    def wait_for_title_starting(self, prefix, timeout=15):
        """(id, title) of the one visible window whose title starts with prefix: for a title
        that goes on to say what changes, such as the last key a watched flight landed."""
        def find():
            found = [(wid, name) for wid, name in self.visible_windows().items()
                     if name.startswith(prefix)]
            return found[0] if len(found) == 1 else None
        return self._wait_for("a window titled %r..." % prefix, timeout, find)

    def _wait_for(self, what, timeout, find):
        def probe():
            if self.process.poll() is not None:
                raise AssertionError("the X server %s ended with status %d while the test waited "
                                     "for %s" % (self.display, self.process.returncode, what))
            if self.game and not self.game.running():
                raise AssertionError("the game ended with status %d while the test waited for "
                                     "%s; its output:\n%s"
                                     % (self.game.process.returncode, what, self.game.output()))
            return find()
        try:
            return poll(what, timeout, probe)
        except AssertionError as error:
            raise AssertionError("%s; visible: %s" % (error, self.visible_windows())) from None

    def title(self, wid):
        return self.run("xdotool", "getwindowname", str(wid)).rstrip("\n")

    def wait_until_gone(self, wid, timeout=10):
        poll("window %d to disappear" % wid, timeout,
             lambda: True if wid not in self.visible_windows() else None)

    def geometry(self, wid):
        """(left, top, width, height) of the window's client area on the screen."""
        out = self.run("xdotool", "getwindowgeometry", str(wid))
        position = re.search(r"Position: (-?\d+),(-?\d+)", out)
        size = re.search(r"Geometry: (\d+)x(\d+)", out)
        if not position or not size:
            raise AssertionError("cannot read the geometry of %d: %s" % (wid, out))
        return tuple(int(v) for v in position.groups() + size.groups())

    def click(self, wid, x, y):
        """A left click at client position (x, y) of the window."""
        left, top, _, _ = self.geometry(wid)
        # Not --sync: it waits for the pointer to move, forever when it is there already. The
        # server takes the move and the click in order anyway.
        self.run("xdotool", "mousemove", str(left + x), str(top + y), "click", "1")

    def focus(self, wid):
        # No window manager hands out the focus here, so the test gives it, and waits for it.
        self.run("xdotool", "windowfocus", "--sync", str(wid))

    def key(self, *keys):
        """Types keys into the focused window, through XTEST like a real keyboard."""
        self.run("xdotool", "key", "--delay", "30", *keys)

    def property(self, wid, name):
        """The value xprop prints for the property, or None when the window has none."""
        out = self.run("xprop", "-id", str(wid), name, check=False).strip()
        match = re.match(re.escape(name) + r"\([^)]*\)\s*[=:]\s*(.*)", out, re.S)
        return match.group(1).strip() if match else None

    def screenshot(self):
        data = subprocess.run(["xwd", "-root", "-silent"], env=self.env, capture_output=True,
                              check=True, timeout=20).stdout
        return read_xwd(data)

    def window_shot(self, wid):
        """The window's client area as a Picture."""
        left, top, width, height = self.geometry(wid)
        return self.screenshot().crop(left, top, width, height)

    def window_image(self, wid):
        """The window's client area as a Picture, read from the window itself rather than the
        screen: on Xvfb a second window the editor maps over its first reads back black from the
        root window until it is moved, though its own contents are drawn."""
        data = subprocess.run(["xwd", "-id", str(wid), "-silent"], env=self.env,
                              capture_output=True, check=True, timeout=20).stdout
        return read_xwd(data)

    def close_window(self, wid):
        """Closes a window as a window manager does on a click on its close button: a
        WM_DELETE_WINDOW client message (ICCCM). Without a window manager neither wmctrl -c nor
        a key like Alt+F4 reaches the program, and xdotool windowkill or windowclose would cut
        the connection or destroy the window under it instead of asking."""
        xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XInternAtom.restype = ctypes.c_ulong
        xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                    ctypes.POINTER(_XEvent)]
        xlib.XFlush.argtypes = [ctypes.c_void_p]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = xlib.XOpenDisplay(self.display.encode())
        if not display:
            raise AssertionError("cannot open display %s" % self.display)
        try:
            event = _XEvent()
            event.xclient.type = _CLIENT_MESSAGE
            event.xclient.window = wid
            event.xclient.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", False)
            event.xclient.format = 32
            event.xclient.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", False)
            event.xclient.data[1] = 0  # CurrentTime
            if not xlib.XSendEvent(display, wid, False, 0, ctypes.byref(event)):
                raise AssertionError("cannot send WM_DELETE_WINDOW to %d" % wid)
            xlib.XFlush(display)
        finally:
            xlib.XCloseDisplay(display)


class Game:
    """The game started in a working directory of its own, killed when the block ends."""

    def __init__(self, xserver, binary, workdir, arguments=()):
        self.log = tempfile.TemporaryFile()
        xserver.game = self
        self.process = subprocess.Popen([os.path.abspath(binary), *arguments], cwd=workdir,
                                        env=xserver.env,
                                        stdout=self.log, stderr=subprocess.STDOUT,
                                        preexec_fn=_die_with_parent)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.close()

    def running(self):
        return self.process.poll() is None

    def output(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def wait_for_exit(self, timeout=15):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the game still runs after %d s; its output:\n%s"
                                 % (timeout, self.output())) from None


def copy_level_file(level_file, workdir):
    shutil.copy(level_file, os.path.join(workdir, "talvo.dat"))

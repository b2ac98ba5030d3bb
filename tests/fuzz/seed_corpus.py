#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the fuzzers' seed corpus from a build's level file and level tool.

usage: tests/fuzz/seed_corpus.py BUILD_DIR

The level reader and the level set start from the real level file cut at record boundaries; the
flights start from each level's shortest route (talvo-levels solve), flown to the goal, and from a
few flights that leave the route and push into a wall; the notation from the level sources and a
few faulty ones; the recovery file from the editor's recovery of the real levels; the tape reader
from the tape of level 0 shown in doc/tapes.md and a few changed and broken copies of it. The
corpus is kept in the repository; run this again only when the levels change.
"""
import pathlib
import re
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
LEVEL_SOURCES = HERE.parent.parent / "levels"
RECORD = 437
# The first line of the editor's recovery file (editor/recovery.cpp).
RECOVERY_HEADER = b"talvo-editor recovery 1\n"
KEY_INDEX = {37: 0, 38: 1, 39: 2, 40: 3}  # the fuzzer's key table: Left, Up, Right, Down
NO_KEY = 6
MAX_WAIT = 31


def script(presses, stop_at=None, then_push=None):
    """Key presses at their ticks as the fuzzer's steps: a key, then up to 31 ticks."""
    out = bytearray()
    tick = 0

    def wait_until(target):
        nonlocal tick
        while tick < target:
            step = min(MAX_WAIT, target - tick)
            out.append(NO_KEY | step << 3)
            tick += step

    for when, key in presses:
        if stop_at is not None and when >= stop_at:
            break
        wait_until(when)
        out.append(KEY_INDEX[key])
    if then_push is not None:
        wait_until(stop_at)
        for _ in range(8):  # push and keep pushing: refused pushes cost nothing
            out.append(KEY_INDEX[then_push] | 4 << 3)
    return bytes(out)


def route(tool, level_file, level):
    text = subprocess.run([tool, "solve", str(level), "--file", level_file], check=True,
                          capture_output=True, text=True).stdout
    return [(int(t), int(k)) for t, k in re.findall(r"KeyPress\{(\d+), (\d+)\}", text)]


def flight_seed(levels, level, body):
    seed = (level + 1).to_bytes(8, "big")
    upgrades = bytes(9)  # the preselected upgrade after every level won before this one
    return levels[level] + seed + bytes([level]) + upgrades + body


def write_all(directory, files):
    directory.mkdir(parents=True, exist_ok=True)
    for name, content in files.items():
        (directory / name).write_bytes(content)


def level_set_seeds(data):
    return {
        "empty": b"",
        "level0-short": data[:RECORD - 1],
        "level0": data[:RECORD],
        "level0-long": data[:RECORD + 1],
        "three-levels": data[:3 * RECORD],
        "all-levels-short": data[:-1],
        "all-levels": data,
        "all-levels-long": data + b"\x17",
        "eleven-levels": data + data[:RECORD],
    }


def notation_seeds():
    sources = {f"level{n}": (LEVEL_SOURCES / f"level{n}.txt").read_bytes() for n in range(10)}
    level0 = sources["level0"]
    lines = level0.split(b"\n")
    rows = [i for i, line in enumerate(lines)
            if line.strip() and not line.lstrip().startswith(b";")]
    first, last = rows[0], rows[-1]
    cut = lines[:last] + lines[last + 1:]
    extra = lines[:last + 1] + [lines[last]] + lines[last + 1:]
    bad_tile = list(lines)
    bad_tile[first + 5] = bad_tile[first + 5].replace(b"..", b"?!", 1)
    short_row = list(lines)
    short_row[first + 7] = short_row[first + 7].replace(b"..", b".", 1)
    # Every code in hex, two digits a tile, without a comment.
    hex_map = b"".join(
        b"".join(b"%02X" % ((r * 23 + c) % 256) for c in range(23)) + b"\n" for r in range(19))
    sources.update({
        "level0-crlf": level0.replace(b"\n", b"\r\n"),
        "level0-18-rows": b"\n".join(cut),
        "level0-20-rows": b"\n".join(extra),
        "level0-bad-tile": b"\n".join(bad_tile),
        "level0-short-row": b"\n".join(short_row),
        "every-code-in-hex": hex_map,
        "empty": b"",
    })
    return sources


def recovery_seeds(data):
    return {
        "saved-set": RECOVERY_HEADER + b"/home/player/levels/my set.dat\n" + data,
        "new-set": RECOVERY_HEADER + b"\n" + data,
        "source-with-line-breaks": RECOVERY_HEADER + b"/tmp/two\nlines.dat\n" + data,
        "cut-short": RECOVERY_HEADER + b"/tmp/talvo.dat\n" + data[:-1],
        "no-source-line": RECOVERY_HEADER + b"/tmp/talvo.dat",
        "level-file": data,
    }


def tape_seeds():
    """The example tape of doc/tapes.md, and copies with other endings, keys and faults."""
    page = (HERE.parent.parent / "doc" / "tapes.md").read_text()
    tape = re.search(r"```text\n(talvo-tape .*?)```", page, re.S).group(1)
    no_hash = re.sub(r"level-set-sha256 [0-9a-f]+\n", "", tape)
    presses = re.search(r"presses \d+\n(?:press .*\n)*", tape).group(0)
    quit = tape.replace(presses, "presses 2\npress 0 right\npress 40 escape\n").replace(
        "end won 877", "end quit 40")
    return {
        "level0": tape.encode(),
        "level0-no-hash": no_hash.encode(),
        "level0-quit": quit.encode(),
        "level0-no-presses": tape.replace(presses, "presses 0\n").encode(),
        "level0-cut-short": tape[:tape.index("presses")].encode(),
        "level0-crlf": tape.replace("\n", "\r\n").encode(),
        "version-2": tape.replace("talvo-tape 1", "talvo-tape 2").encode(),
        "empty": b"",
    }


def main():
    build = pathlib.Path(sys.argv[1])
    level_file = build / "talvo.dat"
    tool = build / "tools" / "levels" / "talvo-levels"
    data = level_file.read_bytes()
    levels = [data[i * RECORD:(i + 1) * RECORD] for i in range(10)]

    write_all(HERE / "corpus" / "levelset", level_set_seeds(data))
    write_all(HERE / "corpus" / "notation", notation_seeds())
    write_all(HERE / "corpus" / "recovery", recovery_seeds(data))
    write_all(HERE / "corpus" / "tape", tape_seeds())

    reader = HERE / "corpus" / "levelfile"
    reader.mkdir(parents=True, exist_ok=True)
    for name, content in {
        "empty": b"",
        "level0-short": data[:RECORD - 1],
        "level0": data[:RECORD],
        "level1-short": data[:2 * RECORD - 1],
        "all-levels-short": data[:-1],
        "all-levels": data,
        "all-levels-long": data + b"\x17",
    }.items():
        (reader / name).write_bytes(content)

    flights = HERE / "corpus" / "flight"
    flights.mkdir(parents=True, exist_ok=True)
    for level in range(10):
        presses = route(str(tool), str(level_file), level)
        (flights / f"level{level}-route").write_bytes(
            flight_seed(levels, level, script(presses)))
        if level in (0, 4, 9):
            halfway = presses[len(presses) // 2][0]
            (flights / f"level{level}-crash").write_bytes(
                flight_seed(levels, level, script(presses, halfway, 38)))


if __name__ == "__main__":
    main()

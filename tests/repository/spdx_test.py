#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every file git tracks or would add carries the licence's SPDX line near its top (after a shebang or an XML
declaration), except the kinds of file that cannot hold a comment or are data.

Usage: spdx_test.py SOURCE_DIR
"""

import fnmatch
import subprocess
import sys

SPDX_LINE = "SPDX-License-Identifier: GPL-3.0-or-later"
# The line's comment marker and the shebang or declaration before it fit in this many lines.
HEAD_LINES = 3

# Files without it: documentation (doc/ holds generated reports and pictures), pictures, fuzz
# inputs, the licence itself, and the Debian files whose formats have no comments.
EXEMPT = (
    "*.md",
    "doc/*",
    "*.png",
    "tests/fuzz/corpus/*",
    "LICENSE",
    "debian/changelog",
    "debian/copyright",
    "debian/source/format",
)


def exempt(path):
    return any(fnmatch.fnmatchcase(path, pattern) for pattern in EXEMPT)


def main(source_dir):
    try:
        listed = subprocess.run(["git", "-C", source_dir, "ls-files", "-z", "--cached", "--others",
                                 "--exclude-standard"], check=True,
                                capture_output=True, timeout=60).stdout
    except FileNotFoundError:
        print("spdx_test: git is not installed; scripts/setup.sh installs it", file=sys.stderr)
        return 1
    except subprocess.CalledProcessError as error:
        print("spdx_test: %s is not a git checkout: %s"
              % (source_dir, error.stderr.decode(errors="replace").strip()), file=sys.stderr)
        return 1
    paths = [p for p in listed.decode().split("\0") if p]
    if len(paths) < 100:
        print("spdx_test: git lists only %d files in %s" % (len(paths), source_dir),
              file=sys.stderr)
        return 1
    missing = []
    checked = 0
    for path in paths:
        if exempt(path):
            continue
        try:
            with open("%s/%s" % (source_dir, path), encoding="utf-8") as f:
                head = [f.readline() for _ in range(HEAD_LINES)]
        except FileNotFoundError:
            continue  # deleted in the working tree, not yet committed
        except UnicodeDecodeError:
            head = []
        checked += 1
        if not any(SPDX_LINE in line for line in head):
            missing.append(path)
    for path in missing:
        print("%s: no '%s' in its first %d lines" % (path, SPDX_LINE, HEAD_LINES))
    print("%d files checked, %d without the line" % (checked, len(missing)))
    return 1 if missing else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))

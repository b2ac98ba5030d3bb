#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Plants faults in a scratch copy of the repository, one at a time, and runs the unit tests of
the faulted module against each: a fault that no test notices is a rule the tests do not hold.

Usage: scripts/mutate.py [--jobs N] SCRATCH_DIR [LIST...]

SCRATCH_DIR receives the copy (SCRATCH_DIR/src, built in src/build/<preset>); a later run reuses
it and rebuilds only what changed. The lists default to every tests/mutation/*.faults.

A list holds one fault a line, `FILE: TEXT => REPLACEMENT`, with FILE relative to the repository
root. TEXT must occur exactly once in FILE; a run of spaces in it matches any run of white space,
line breaks included, so one line can name a statement that spans several. An empty REPLACEMENT
deletes TEXT. A fault no test can tell from the rule ends in ` -- equivalent: REASON`: it must
survive, and is reported with its reason. Blank lines and lines starting with # are comments.

Each fault is written into the copy, the programs of its module's suite are built with the
preset below (no Qt), that suite's `unit` lane runs, and the file is put back: a fault in model/
must be caught by tests/model/, as doc/architecture.md asks. The suites of the modules built on
it (the level analysis's) are left out: each fault would build and run them too, three times as
long a run. The run fails when a fault without the mark survives, when a marked one is caught
(the mark is stale), when a line's TEXT is not found once, or when a fault does not build.
"""

import argparse
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import time

PRESET = "qtfree"
# Seconds one test may run before it counts as failed: a fault may make a loop endless.
TEST_TIMEOUT = 60
# Failing tests named per fault; the rest are counted.
NAMES_SHOWN = 4


class Fault:
    def __init__(self, where, path, text, replacement, reason):
        self.where = where  # list:line, for messages about the line itself
        self.path = path
        self.text = text
        self.replacement = replacement
        self.reason = reason  # None unless marked equivalent
        self.pattern = re.compile(r"\s+".join(re.escape(word) for word in text.split()))


def parse_list(list_path):
    line_format = re.compile(r"(\S+): (.+?) =>(.*?)(?:\s+-- equivalent:(.*))?")
    faults = []
    with open(list_path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            where = "%s:%d" % (list_path, number)
            match = line_format.fullmatch(line)
            if not match:
                sys.exit("%s: not FILE: TEXT => REPLACEMENT" % where)
            path, text, replacement, reason = match.groups()
            if reason is not None and not reason.strip():
                sys.exit("%s: an equivalent fault needs its reason" % where)
            faults.append(Fault(where, path, text.strip(), replacement.strip(),
                                reason.strip() if reason is not None else None))
    return faults


def tracked_files(root, scratch):
    listed = subprocess.run(["git", "-C", root, "ls-files", "-z", "--cached", "--others",
                             "--exclude-standard"], check=True, capture_output=True).stdout
    inside = os.path.relpath(scratch, root)
    paths = []
    for path in listed.decode().split("\0"):
        if path and not (path == inside or path.startswith(inside + os.sep)):
            if os.path.isfile(os.path.join(root, path)):
                paths.append(path)
    return paths


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def sync_copy(root, src, paths):
    """Makes src hold the working tree's files; a file is written only when it differs, so the
    copy's build keeps what is still current (and a fault left by an interrupted run goes)."""
    wanted = set(paths)
    for path in paths:
        source = os.path.join(root, path)
        target = os.path.join(src, path)
        if not os.path.exists(target) or read_bytes(source) != read_bytes(target):
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(source, target)
            shutil.copymode(source, target)
    for directory, subdirs, files in os.walk(src):
        if directory == src and "build" in subdirs:
            subdirs.remove("build")
        for name in files:
            path = os.path.relpath(os.path.join(directory, name), src)
            if path not in wanted:
                os.remove(os.path.join(directory, name))


def run(command, cwd, log):
    with open(log, "w") as out:
        return subprocess.run(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT).returncode


def suite_of(fault):
    """The directory of the tests of the module the fault is planted in, in the build."""
    return os.path.join("tests", fault.path.split("/")[0])


def unit_lane(build, suite, jobs, log):
    """Runs the suite's unit lane; returns the names of the tests that failed."""
    tests = os.path.join(build, suite)
    failed_log = os.path.join(tests, "Testing", "Temporary", "LastTestsFailed.log")
    if os.path.exists(failed_log):
        os.remove(failed_log)
    status = run(["ctest", "--test-dir", tests, "--label-regex", "^unit$", "--parallel",
                  str(jobs), "--timeout", str(TEST_TIMEOUT), "--no-tests=error"], build, log)
    if not os.path.exists(failed_log):
        if status != 0:
            sys.exit("ctest failed without failing a test; see %s" % log)
        return []
    with open(failed_log) as f:
        # A parameterised test's name goes on with "  # GetParam() = ...".
        return [line.split(":", 1)[1].split("  #")[0].strip() for line in f if ":" in line]


def unit_programs(build, suite):
    """The programs the suite's unit lane runs, as build targets relative to the build
    directory."""
    shown = subprocess.run(["ctest", "--test-dir", os.path.join(build, suite), "--label-regex",
                            "^unit$", "--show-only=json-v1"], check=True,
                           capture_output=True).stdout
    programs = set()
    for test in json.loads(shown)["tests"]:
        program = os.path.relpath(test["command"][0], build)
        if program.startswith(".."):
            sys.exit("a unit test runs %s, which the build does not make" % test["command"][0])
        programs.add(program)
    return sorted(programs)


def caught_by(names):
    shown = ", ".join(names[:NAMES_SHOWN])
    more = len(names) - NAMES_SHOWN
    return shown + (" and %d more" % more if more > 0 else "")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("scratch")
    parser.add_argument("lists", nargs="*")
    args = parser.parse_args()

    started = time.monotonic()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    scratch = os.path.abspath(args.scratch)
    src = os.path.join(scratch, "src")
    build = os.path.join(src, "build", PRESET)
    lists = args.lists or sorted(glob.glob(os.path.join(root, "tests", "mutation", "*.faults")))
    faults = [fault for path in lists for fault in parse_list(path)]
    if not faults:
        sys.exit("no faults listed")

    os.makedirs(src, exist_ok=True)
    sync_copy(root, src, tracked_files(root, scratch))
    problems = []
    for fault in faults:
        path = os.path.join(src, fault.path)
        found = 0
        if os.path.isfile(path):
            with open(path) as f:
                found = len(fault.pattern.findall(f.read()))
        if found != 1:
            problems.append("%s: %s occurs %d times in %s" % (fault.where, fault.text, found,
                                                               fault.path))
    if problems:
        sys.exit("\n".join(problems))

    log = os.path.join(scratch, "last.log")
    if run(["cmake", "--preset", PRESET], src, log) != 0:
        sys.exit("the copy does not configure; see %s" % log)
    if run(["cmake", "--build", build, "--parallel", str(args.jobs)], src, log) != 0:
        sys.exit("the copy does not build; see %s" % log)
    programs = {}
    for suite in sorted({suite_of(fault) for fault in faults}):
        failing = unit_lane(build, suite, args.jobs, log)
        if failing:
            sys.exit("the copy fails its unit tests without a fault: %s" % ", ".join(failing))
        programs[suite] = unit_programs(build, suite)

    caught, equivalent, survivors = 0, [], []
    for number, fault in enumerate(faults, 1):
        path = os.path.join(src, fault.path)
        with open(path, newline="") as f:
            original = f.read()
        match = fault.pattern.search(original)
        line = original.count("\n", 0, match.start()) + 1
        print("[%d/%d] %s:%d: %s => %s" % (number, len(faults), fault.path, line, fault.text,
                                           fault.replacement), flush=True)
        with open(path, "w", newline="") as f:
            f.write(original[: match.start()] + fault.replacement + original[match.end():])
        fault_started = time.monotonic()
        try:
            suite = suite_of(fault)
            built = run(["cmake", "--build", build, "--parallel", str(args.jobs), "--target"]
                        + programs[suite], src, log) == 0
            failing = unit_lane(build, suite, args.jobs, log) if built else []
        finally:
            with open(path, "w", newline="") as f:
                f.write(original)
        took = "(%d s)" % (time.monotonic() - fault_started)
        if not built:
            with open(log) as f:
                errors = [l.rstrip() for l in f if "error" in l][:3]
            print("    DOES NOT BUILD %s: %s" % (took, "; ".join(errors)), flush=True)
            problems.append("%s: the fault does not build" % fault.where)
        elif failing and fault.reason is None:
            caught += 1
            print("    caught %s by %s" % (took, caught_by(failing)), flush=True)
        elif failing:
            print("    CAUGHT %s, though marked equivalent, by %s" % (took, caught_by(failing)),
                  flush=True)
            problems.append("%s: marked equivalent but caught: the mark is stale" % fault.where)
        elif fault.reason is not None:
            equivalent.append(fault)
            print("    survived %s, equivalent: %s" % (took, fault.reason), flush=True)
        else:
            survivors.append(fault)
            print("    SURVIVED %s: no test failed" % took, flush=True)

    minutes, seconds = divmod(int(time.monotonic() - started), 60)
    print("\n%d faults: %d caught, %d equivalent, %d survived (%d min %02d s)"
          % (len(faults), caught, len(equivalent), len(survivors), minutes, seconds))
    for fault in survivors:
        print("survivor %s: %s: %s => %s" % (fault.where, fault.path, fault.text,
                                             fault.replacement))
    for problem in problems:
        print(problem)
    return 1 if survivors or problems else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Times the analysis against the work it is measured by, in one run:

  - the analysis of a drive of about 100,000 entries with 1% of them
    changed, against the freeze of the same drive (both without
    checksums); goal 1.5 or less;
  - two text files of 20,000 lines with 2,000 scattered changes: the
    comparison against GNU diff on the same pair; goal 2 or less;
  - the writing of drive result files: the cost per new file with 10,000
    and with 100,000 new files; it must not grow.

Usage: bench/analyze_bench.py [--build DIR]
"""

import argparse
import os
import random
import shutil
import subprocess
import tempfile

from bench_machine import Tidewl, build_tree, make_machine, timed

NO_CHECKSUMS = "[Drives]\nDriveList=C\nCRCCheck=-\n[Analyse-Options]\nCRCUse=-\n"


def change_tree(tree, files, seed=2):
    """Changes 1% of the entries: modified, deleted and new files."""
    rng = random.Random(seed)
    picked = rng.sample(range(files), files // 100)
    for n, i in enumerate(picked):
        path = os.path.join(tree, "D%04d" % (i // 100), "F%05d.DAT" % i)
        if n % 3 == 0:
            with open(path, "ab") as out:
                out.write(b"changed")
        elif n % 3 == 1:
            os.remove(path)
        else:
            with open(path + ".NEW", "wb") as out:
                out.write(b"new")


def drive_ratio(build, base):
    files = 99000
    tree = os.path.join(base, "drive")
    build_tree(tree, files, 0)
    tidewl = Tidewl(build, make_machine(os.path.join(base, "drive-machine"), tree, NO_CHECKSUMS))
    t_freeze = min(timed(tidewl.command("freeze", tidewl.new_name()), runs=1) for _ in range(3))
    change_tree(tree, files)
    t_analyze = timed(tidewl.command("analyze", "B00001"), runs=3)
    print("drive of %d entries, 1%% changed: analyze %.3f s, freeze %.3f s, ratio %.2f (goal 1.5 or less)"
          % (files + 2 * (files // 100), t_analyze, t_freeze, t_analyze / t_freeze))


def text_ratio(build, base):
    """The comparison itself, in one process, against diff on the same pair
    (bench/text_compare_bench builds the files)."""
    program = os.path.abspath(os.path.join(build, "bench", "text_compare_bench"))
    out = subprocess.run([program], capture_output=True, text=True)
    print(out.stdout.strip().splitlines()[-1])


def result_files(build, base):
    costs = {}
    for count in (10000, 100000):
        tree = os.path.join(base, "new%d" % count)
        os.makedirs(tree)
        tidewl = Tidewl(build, make_machine(os.path.join(base, "new%d-machine" % count), tree, NO_CHECKSUMS))
        timed(tidewl.command("freeze", "EMPTY"), runs=1)
        build_tree(tree, count, 0)
        costs[count] = timed(tidewl.command("analyze", "EMPTY"), runs=1) / count
        print("%6d new files: %.2f us per recorded file" % (count, costs[count] * 1e6))
    print("cost per file at 100000 / at 10000: %.2f (1.00 means the writing is linear)" % (costs[100000] / costs[10000]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    args = parser.parse_args()
    base = tempfile.mkdtemp(prefix="tidewell-bench-", dir=os.environ.get("BENCH_DIR", "/var/tmp"))
    try:
        drive_ratio(args.build, base)
        text_ratio(args.build, base)
        result_files(args.build, base)
    finally:
        shutil.rmtree(base, ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Times the analysis against the work it is measured by, both in one run,
in turn, medians of several runs (whole processes):

  - a drive of about 100,000 entries with 1% of them changed, 0.5% new and
    0.5% deleted: `tidewl analyze` against the freeze of the same drive
    (both without checksums); goal 1.2 or less;
  - a text file of 200,000 lines with 20,000 scattered changes: `tidewl
    analyze` against GNU diff on the same pair; goal 2 or less;
  - the WIN.INI of 20,000 keys of bench/uninstall_bench.py (a third
    changed, a third deleted, a third as many added): `tidewl analyze`
    against GNU diff; goal 2 or less;
  - start-up: the analysis of a 10-line text file against diff; goal 25 ms
    or less;
  - the writing of drive result files: the cost per new file with 10,000
    and with 100,000 new files; it must not grow.

Usage: bench/analyze_bench.py [--build DIR] [--runs N] [--only NAME ...]
"""

import argparse
import os
import random
import shutil
import subprocess
import tempfile

from bench_machine import (Tidewl, alternated, build_tree, cpu_timed, ini_pair, make_machine, median, timed,
                           write_crlf)

NO_CHECKSUMS = "[Drives]\nDriveList=C\nCRCCheck=-\n[Analyse-Options]\nCRCUse=-\n"
QUIET = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}


def change_tree(tree, files, seed=2):
    """Changes 2% of the entries: half of them modified, a quarter deleted,
    and a quarter as many new files."""
    rng = random.Random(seed)
    picked = rng.sample(range(files), files // 50)
    for n, i in enumerate(picked):
        path = os.path.join(tree, "D%04d" % (i // 100), "F%05d.DAT" % i)
        if n % 4 < 2:
            with open(path, "ab") as out:
                out.write(b"changed")
        elif n % 4 == 2:
            os.remove(path)
        else:
            with open(path + ".NEW", "wb") as out:
                out.write(b"new")


def drive_ratio(build, base, runs):
    files = 99000
    tree = os.path.join(base, "drive")
    build_tree(tree, files, 0)
    tidewl = Tidewl(build, make_machine(os.path.join(base, "drive-machine"), tree, NO_CHECKSUMS))
    subprocess.run(tidewl.command("freeze", "BEFORE"), check=True, **QUIET)
    change_tree(tree, files)
    names = iter(range(1, 1000))
    times_a, times_f = [], []
    for _ in range(runs):
        times_a.append(timed(tidewl.command("analyze", "BEFORE"), runs=1))
        times_f.append(timed(tidewl.command("freeze", "B%05d" % next(names)), runs=1))
    analyze, freeze = sorted(times_a)[runs // 2], sorted(times_f)[runs // 2]
    print("drive of %d entries, 2%% changed: analyze %.3f s, freeze %.3f s, ratio %.2f"
          % (files + files // 100 * 2, analyze, freeze, analyze / freeze), flush=True)
    return "drive analysis / its freeze: ratio %.2f (goal 1.2 or less)" % (analyze / freeze)


def text_machine(base, name, old_lines, new_lines, options):
    """A machine whose monitored files were frozen as old_lines and now
    hold new_lines; returns the tidewl runner and the two host files."""
    drive = os.path.join(base, name)
    os.makedirs(os.path.join(drive, "WINDOWS"))
    tidewl = Tidewl(BUILD, make_machine(os.path.join(base, name + "-machine"), drive, options))
    live = os.path.join(drive, "WINDOWS", "WIN.INI") if "INI-Files" in options else os.path.join(drive, "BIG.TXT")
    write_crlf(live, old_lines)
    subprocess.run(tidewl.command("freeze", "BEFORE"), check=True, **QUIET)
    old = os.path.join(base, name + "-old")
    shutil.copyfile(live, old)
    write_crlf(live, new_lines)
    return tidewl, old, live


def diff_ratio(base, runs, name, old_lines, new_lines, options, what):
    tidewl, old, live = text_machine(base, name, old_lines, new_lines, options)
    ours, theirs = alternated(tidewl.command("analyze"), ["diff", old, live], runs=runs)
    print("%s: tidewl analyze %.3f s, diff %.3f s, ratio %.2f" % (what, ours, theirs, ours / theirs), flush=True)
    return ours, theirs


def text_lines(count, changes, seed=3):
    rng = random.Random(seed)
    lines = ["line %d: SET VALUE%d=%s" % (i, i % 97, "x" * (i % 40)) for i in range(count)]
    changed = list(lines)
    places = sorted((rng.randrange(count - 1) for _ in range(changes)), reverse=True)
    for n, place in enumerate(places):
        if n % 4 == 0:
            changed.insert(place, "inserted %d" % n)
        elif n % 4 == 1:
            del changed[place]
        else:
            changed[place] = "replaced %d" % n
    return lines, changed


def text_ratio(base, runs):
    old, new = text_lines(200000, 20000)
    ours, theirs = diff_ratio(base, runs, "text", old, new, "[Textfiles]\nFile1=C:\\BIG.TXT\n",
                              "text file of 200000 lines, 20000 changes")
    return "text comparison / diff: ratio %.2f (goal 2 or less)" % (ours / theirs)


def ini_ratio(base, runs):
    old, new = ini_pair(20000)
    ours, theirs = diff_ratio(base, runs, "ini", old, new, "[INI-Files]\nWinINI=C:\\WINDOWS\\WIN.INI\n",
                              "WIN.INI of 20000 keys, 20000 changes")
    return "INI comparison / diff: ratio %.2f (goal 2 or less)" % (ours / theirs)


def startup(base, runs):
    """Wall and processor time: on a loaded machine the wall time is
    mostly waiting for a processor."""
    old, new = text_lines(10, 1)
    tidewl, old_file, live = text_machine(base, "small", old, new, "[Textfiles]\nFile1=C:\\BIG.TXT\n")
    ours, theirs = [], []
    for _ in range(max(runs, 21)):
        ours.append(cpu_timed(tidewl.command("analyze")))
        theirs.append(cpu_timed(["diff", old_file, live]))
    wall, cpu = median([w for w, _ in ours]), median([c for _, c in ours])
    diff_wall, diff_cpu = median([w for w, _ in theirs]), median([c for _, c in theirs])
    print("text file of 10 lines: tidewl analyze %.1f ms (processor %.1f ms), diff %.1f ms (processor %.1f ms)"
          % (wall * 1e3, cpu * 1e3, diff_wall * 1e3, diff_cpu * 1e3), flush=True)
    return "start-up: analysis of a 10-line file %.1f ms, processor time %.1f ms (goal 25 ms or less)" % (
        wall * 1e3, cpu * 1e3)


def result_files(base, runs):
    costs = {}
    for count in (10000, 100000):
        tree = os.path.join(base, "new%d" % count)
        os.makedirs(tree)
        tidewl = Tidewl(BUILD, make_machine(os.path.join(base, "new%d-machine" % count), tree, NO_CHECKSUMS))
        timed(tidewl.command("freeze", "EMPTY"), runs=1)
        build_tree(tree, count, 0)
        costs[count] = timed(tidewl.command("analyze", "EMPTY"), runs=1) / count
        print("%6d new files: %.2f us per recorded file" % (count, costs[count] * 1e6), flush=True)
    return "cost per recorded file at 100000 / at 10000: %.2f (1.00 means the writing is linear)" % (
        costs[100000] / costs[10000])


BUILD = None


def main():
    global BUILD
    benches = {"drive": lambda base, runs: drive_ratio(BUILD, base, runs), "text": text_ratio, "ini": ini_ratio,
               "startup": startup, "results": result_files}
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--only", nargs="*", choices=sorted(benches), default=list(benches))
    args = parser.parse_args()
    BUILD = args.build
    base = tempfile.mkdtemp(prefix="tidewell-bench-", dir=os.environ.get("BENCH_DIR", "/var/tmp"))
    summary = []
    try:
        for name in args.only:
            summary.append(benches[name](base, args.runs))
    finally:
        shutil.rmtree(base, ignore_errors=True)
    for line in summary:
        print(line)


if __name__ == "__main__":
    main()

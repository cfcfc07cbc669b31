#!/usr/bin/env python3
"""Times the uninstall against the standard tools that undo the same
change, both measured in one run, in turn, medians of several runs:

  - INI restore: a WIN.INI of 200 sections with 2,000, 20,000 and 60,000
    keys, of which a third were changed, a third deleted, and a third as
    many added; `tidewl uninstall` against `cp` + `patch -R` (the copy of
    the installed file patched back); goal 3 or less, and the growth from
    20,000 to 60,000 keys 3.5 or less (linear work gives 3);
  - drive undo: 20,000 new files in 500 new folders, `tidewl uninstall`
    against `rm -rf` on a tmpfs; goal 1.5 or less.

With --strace it also counts the stat calls of the 20,000-key restore per
key (goal 1 or less).

Usage: bench/uninstall_bench.py [--build DIR] [--runs N] [--strace] [--keys K ...]
"""

import argparse
import os
import shutil
import subprocess
import tempfile

from bench_machine import (STAT_CALLS, Tidewl, alternated, ini_pair, make_machine, read_ini, system_calls, timed,
                           write_crlf)

INI_OPTIONS = "[INI-Files]\nWinINI=C:\\WINDOWS\\WIN.INI\n"
DRIVE_OPTIONS = "[Drives]\nDriveList=C\nCRCCheck=-\n[Analyse-Options]\nCRCUse=-\n"


def ini_restore(build, base, keys, runs, strace):
    drive = os.path.join(base, "ini%d" % keys)
    os.makedirs(os.path.join(drive, "WINDOWS"))
    live = os.path.join(drive, "WINDOWS", "WIN.INI")
    original = os.path.join(base, "original%d.ini" % keys)
    installed = os.path.join(base, "installed%d.ini" % keys)
    patch = os.path.join(base, "install%d.diff" % keys)
    old_lines, new_lines = ini_pair(keys)
    write_crlf(original, old_lines)
    write_crlf(installed, new_lines)
    subprocess.run("diff '%s' '%s' > '%s'" % (original, installed, patch), shell=True)
    shutil.copyfile(original, live)
    tidewl = Tidewl(build, make_machine(os.path.join(base, "ini%d-machine" % keys), drive, INI_OPTIONS))
    subprocess.run(tidewl.command("freeze", "BEFORE"), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.copyfile(installed, live)
    subprocess.run(tidewl.command("analyze"), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    uninstall = tidewl.command("uninstall")
    timed(uninstall, runs=1)
    restored = read_ini(live) == read_ini(original)
    put_back = lambda: shutil.copyfile(installed, live)
    peer = "cp '%s' '%s' && patch -s -R '%s' '%s'" % (installed, live, live, patch)
    ours, theirs = alternated(uninstall, peer, runs=runs, before_a=put_back)
    print("%6d keys: tidewl uninstall %.3f s, cp + patch -R %.3f s, ratio %.2f, restored %s"
          % (keys, ours, theirs, ours / theirs, "yes" if restored else "NO"), flush=True)
    stats = None
    if strace:
        put_back()
        stats = sum(system_calls(uninstall, STAT_CALLS).values())
        print("%6d keys: %d stat calls, %.2f per key" % (keys, stats, stats / keys), flush=True)
    return ours, theirs, stats


def build_new_files(root, folders=500, per_folder=40):
    for d in range(folders):
        directory = os.path.join(root, "D%04d" % d)
        os.makedirs(directory)
        for f in range(per_folder):
            with open(os.path.join(directory, "F%05d.DAT" % f), "wb") as out:
                out.write(b"x")


def drive_undo(build, base, runs):
    drive = os.path.join(base, "drive")
    os.makedirs(drive)
    tree = os.path.join(drive, "NEWAPP")
    tidewl = Tidewl(build, make_machine(os.path.join(base, "drive-machine"), drive, DRIVE_OPTIONS))
    subprocess.run(tidewl.command("freeze", "BEFORE"), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    build_new_files(tree)
    subprocess.run(tidewl.command("analyze"), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.rmtree(tree)

    def put_back():
        if os.path.exists(tree):
            shutil.rmtree(tree)
        build_new_files(tree)

    # The whole new tree of a drive that the freeze saw empty: past the
    # question a large erase asks.
    ours, theirs = alternated(tidewl.command("uninstall", "--force"), "rm -rf '%s'" % tree, runs=runs,
                              before_a=put_back, before_b=put_back)
    gone = not os.path.exists(tree)
    print("20000 new files in 500 folders: tidewl uninstall %.3f s, rm -rf %.3f s, ratio %.2f, all erased %s"
          % (ours, theirs, ours / theirs, "yes" if gone else "NO"), flush=True)
    return ours / theirs


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--strace", action="store_true")
    parser.add_argument("--keys", type=int, nargs="*", default=[2000, 20000, 60000])
    parser.add_argument("--skip-drive", action="store_true")
    args = parser.parse_args()
    base = tempfile.mkdtemp(prefix="tidewell-bench-", dir=os.environ.get("BENCH_DIR", "/var/tmp"))
    tmpfs = tempfile.mkdtemp(prefix="tidewell-bench-", dir=os.environ.get("TMPFS_DIR", "/dev/shm"))
    summary = []
    try:
        results = {}
        for keys in args.keys:
            results[keys] = ini_restore(args.build, base, keys, args.runs, args.strace and keys == 20000)
        if 20000 in results and 60000 in results:
            summary.append("INI restore growth 20000 -> 60000 keys: %.2f (goal 3.5 or less)"
                           % (results[60000][0] / results[20000][0]))
        if 20000 in results:
            ours, theirs, stats = results[20000]
            if stats is not None:
                summary.append("INI restore stat calls per key: %.2f (goal 1 or less)" % (stats / 20000))
            summary.append("INI restore of 20000 keys / cp + patch -R: ratio %.2f (goal 3 or less)" % (ours / theirs))
        if not args.skip_drive:
            summary.append("drive undo / rm -rf: ratio %.2f (goal 1.5 or less)" % drive_undo(args.build, tmpfs, args.runs))
    finally:
        shutil.rmtree(base, ignore_errors=True)
        shutil.rmtree(tmpfs, ignore_errors=True)
    for line in summary:
        print(line)


if __name__ == "__main__":
    main()

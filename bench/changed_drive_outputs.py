#!/usr/bin/env python3
"""Freezes one drive with two builds, changes it in every way a drive
comparison tells apart, analyzes it with both, and compares what both
wrote: the protocol, the drive result files and the report (without its
date line). Prints "the same: yes" or the files that differ.

The changes: files and folders deleted and added (at the start, in the
middle and at the end of their folders), a file grown, one touched, one
made read-only, a file that became a folder and a folder that became a
file, names changed only in case, a new folder Keep beside KEEP, three
names in one folder that differ only in case, and a file's name ending
in a blank.

Usage: bench/changed_drive_outputs.py --before BUILD --after BUILD [--files N]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from bench_machine import Tidewl, build_tree, make_machine  # noqa: E402
from before_after import without_run_time  # noqa: E402


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(text)


def change(tree, folders):
    """Changes the tree built by build_tree (folders D0000... of files
    F00000.DAT...)."""
    first = os.path.join(tree, "D0000")
    names = sorted(os.listdir(first))
    os.remove(os.path.join(first, names[0]))                # deleted at a folder's start
    os.remove(os.path.join(first, names[len(names) // 2]))  # in its middle
    os.remove(os.path.join(first, names[-1]))               # at its end
    write(os.path.join(first, "A0000.NEW"), "new at the start")
    write(os.path.join(first, "M%s" % names[1][1:]), "new in the middle")
    write(os.path.join(first, "ZZZZ.NEW"), "new at the end")
    middle = os.path.join(tree, "D%04d" % (folders // 2))
    shutil.rmtree(middle)                                   # a folder deleted
    write(os.path.join(tree, "D%04dX" % (folders // 2), "NEW.DAT"), "a new folder")
    grown = os.path.join(tree, "D0001", sorted(os.listdir(os.path.join(tree, "D0001")))[3])
    with open(grown, "ab") as out:
        out.write(b"more")
    touched = os.path.join(tree, "D0001", sorted(os.listdir(os.path.join(tree, "D0001")))[5])
    os.utime(touched, (1e9, 1e9))
    readonly = os.path.join(tree, "D0001", sorted(os.listdir(os.path.join(tree, "D0001")))[7])
    os.chmod(readonly, 0o444)
    # A file that became a folder, a folder that became a file.
    becomes = os.path.join(tree, "D0002", sorted(os.listdir(os.path.join(tree, "D0002")))[0])
    os.remove(becomes)
    write(os.path.join(becomes, "INSIDE.DAT"), "in a folder that was a file")
    shutil.rmtree(os.path.join(tree, "D0003"))
    write(os.path.join(tree, "D0003"), "a file where a folder was")
    # Names changed only in case, and folders and names differing only in case.
    case = os.path.join(tree, "D0004")
    renamed = sorted(os.listdir(case))[2]
    os.rename(os.path.join(case, renamed), os.path.join(case, renamed.lower()))
    os.rename(os.path.join(tree, "D0005"), os.path.join(tree, "d0005"))
    write(os.path.join(tree, "Keep", "K.TXT"), "k")
    write(os.path.join(tree, "D0006", "three.txt"), "1")
    write(os.path.join(tree, "D0006", "THREE.TXT"), "2")
    write(os.path.join(tree, "D0006", "Three.txt"), "3")
    write(os.path.join(tree, "D0007", "BLANK.TXT "), "a name ending in a blank")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--before", required=True)
    parser.add_argument("--after", required=True)
    parser.add_argument("--files", type=int, default=100000)
    parser.add_argument("--base", default=None, help="where the work goes (default: a temporary folder)")
    args = parser.parse_args()
    base = tempfile.mkdtemp(prefix="changed-drive-", dir=args.base)
    try:
        tree = os.path.join(base, "tree")
        build_tree(tree, args.files, 0, per_dir=100)
        # Names differing only in case that are there at the freeze.
        write(os.path.join(tree, "KEEP", "K.TXT"), "k")
        write(os.path.join(tree, "D0007", "Case.txt"), "c")
        write(os.path.join(tree, "D0007", "CASE.TXT"), "C")
        builds = {"before": args.before, "after": args.after}
        machines = {name: Tidewl(build, make_machine(os.path.join(base, name), tree,
                                                     "[Drives]\nDriveList=C\nCRCCheck=-\n"))
                    for name, build in builds.items()}
        for t in machines.values():
            subprocess.run(t.command("freeze", "BEFORE"), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        change(tree, args.files // 100)
        for t in machines.values():
            subprocess.run(t.command("analyze"), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        states = {name: os.path.join(base, name, "drive_d", "TIDEWL", "BEFORE.CMP") for name in builds}
        files = {name: sorted(f for f in os.listdir(state) if f.upper().startswith(("PROTO", "DRIV")))
                 for name, state in states.items()}
        differing = sorted(set(files["before"]) ^ set(files["after"]))
        for name in sorted(set(files["before"]) & set(files["after"])):
            if without_run_time(os.path.join(states["before"], name)) != without_run_time(
                    os.path.join(states["after"], name)):
                differing.append(name)
        report = os.path.join(states["after"], "PROTO1.TXT")
        with open(report, "rb") as text:
            lines = sum(1 for line in text if line.lstrip().startswith((b"+", b"-", b"#", b"?")))
        print("%d files compared (%s), %d changes reported; the same: %s"
              % (len(files["after"]), " ".join(files["after"]), lines,
                 "yes" if not differing else "NO: %s" % " ".join(differing)))
        return 0 if not differing else 1
    finally:
        shutil.rmtree(base, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

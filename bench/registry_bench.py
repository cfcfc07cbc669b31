#!/usr/bin/env python3
"""Times the registry of a Wine prefix against the standard tools, both
measured in one run, in turn, medians of several runs:

  - analysis: a fresh prefix's system.reg (the one the build's Wine test
    made, else a file of the same shape: 45,000 lines, 9,000 keys) with
    1,000 keys changed (a value changed in each) and 100 new keys;
    `tidewl analyze` (the whole run, the report and protocol included)
    against `diff -u` of the same two files; goal well under a second;
  - restore: the uninstall of those changes against `cp` + `patch -R`
    (the copy of the installed file patched back); goal about 1. The
    uninstall makes its file reach the disk before it takes the old one's
    place, which cp and patch do not: a second peer adds `sync FILE`.

Usage: bench/registry_bench.py [--build DIR] [--runs N]
"""

import argparse
import os
import re
import shutil
import subprocess
import tempfile

from bench_machine import Tidewl, alternated, make_machine

HERE = os.path.dirname(os.path.abspath(__file__))


def synthetic_registry(keys=9000):
    lines = ["WINE REGISTRY Version 2", ";; All keys relative to \\\\Machine", "", "#arch=win64", ""]
    for k in range(keys):
        lines.append("[Software\\\\Bench\\\\Group%03d\\\\Key%05d] 1799067428" % (k // 100, k))
        lines.append("#time=1dd9c4b19776be2")
        lines.append("\"Name\"=\"value %d\"" % k)
        lines.append("\"Number\"=dword:%08x" % k)
        lines.append("")
    return "\n".join(lines) + "\n"


def installed_from(frozen, changed=1000, added=100):
    """The file after an installation: the first value of `changed` keys
    (spread over the file) given other data, `added` new keys at the end."""
    keys = frozen.count("\n[")
    step = max(1, keys // changed)
    out, done, section, waiting = [], 0, -1, False
    for line in frozen.split("\n"):
        if line.startswith("["):
            section += 1
            waiting = section % step == 0 and done < changed
        elif waiting and (line.startswith("\"") or line.startswith("@=")) and not line.endswith("\\"):
            name = line[:line.index("=", 1 if line.startswith("@") else line.index("\"", 1)) + 1]
            line = name + "\"installed %d\"" % done
            done += 1
            waiting = False
        out.append(line)
    text = "\n".join(out)
    for a in range(added):
        text += "\n[Software\\\\NewApp\\\\Key%04d] 1800000000\n#time=1dd9c4b1b1aae3c\n\"Path\"=\"C:\\\\NewApp\\\\%d\"\n" % (a, a)
    return text, done


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    real = os.path.join(args.build, "wine-prefix", "system.reg")
    with tempfile.TemporaryDirectory(prefix="tidewell-registry-bench-") as base:
        if os.path.exists(real):
            with open(real, encoding="utf-8", errors="surrogateescape") as source:
                frozen = source.read()
            origin = "a fresh prefix's system.reg"
        else:
            frozen = synthetic_registry()
            origin = "a synthetic system.reg"
        installed, changed = installed_from(frozen)
        drive = os.path.join(base, "drive_c")
        os.makedirs(drive)
        machine = make_machine(base, drive, "[Drives]\nDriveList=\n")
        live = os.path.join(machine, "system.reg")
        frozen_file = os.path.join(base, "frozen.reg")
        installed_file = os.path.join(base, "installed.reg")
        patch = os.path.join(base, "install.diff")
        for path, text in ((frozen_file, frozen), (installed_file, installed), (live, frozen)):
            with open(path, "w", encoding="utf-8", errors="surrogateescape", newline="") as out:
                out.write(text)
        subprocess.run("diff '%s' '%s' > '%s'" % (frozen_file, installed_file, patch), shell=True)
        tidewl = Tidewl(args.build, machine)
        quiet = dict(check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(tidewl.command("freeze", "BEFORE"), **quiet)
        shutil.copyfile(installed_file, live)
        lines = frozen.count("\n")
        keys = frozen.count("\n[")
        print("%s: %d lines, %d keys; %d values changed, 100 keys new" % (origin, lines, keys, changed), flush=True)

        analyze = tidewl.command("analyze")
        peer_diff = "diff -u '%s' '%s' > /dev/null" % (frozen_file, installed_file)
        ours_a, theirs_a = alternated(analyze, peer_diff, runs=args.runs)
        print("analysis: tidewl analyze %.3f s, diff -u %.3f s, ratio %.2f" % (ours_a, theirs_a, ours_a / theirs_a),
              flush=True)

        uninstall = tidewl.command("uninstall")
        put_back = lambda: shutil.copyfile(installed_file, live)
        peer_patch = "cp '%s' '%s.peer' && patch -s -R '%s.peer' '%s'" % (installed_file, live, live, patch)
        put_back()
        subprocess.run(uninstall, **quiet)
        with open(live, encoding="utf-8", errors="surrogateescape", newline="") as restored:
            same_file = restored.read() == frozen
        ours_r, theirs_r = alternated(uninstall, peer_patch, runs=args.runs, before_a=put_back)
        print("restore: tidewl uninstall %.3f s, cp + patch -R %.3f s, ratio %.2f, file as frozen %s"
              % (ours_r, theirs_r, ours_r / theirs_r, "yes" if same_file else "NO"), flush=True)
        peer_synced = peer_patch + " && sync '%s.peer'" % live
        ours_s, theirs_s = alternated(uninstall, peer_synced, runs=args.runs, before_a=put_back)
        print("restore: tidewl uninstall %.3f s, cp + patch -R + sync %.3f s, ratio %.2f"
              % (ours_s, theirs_s, ours_s / theirs_s), flush=True)
        print("registry analysis %.3f s (goal well under 1 s); restore / cp + patch -R: ratio %.2f, "
              "with sync %.2f (goal about 1)" % (ours_a, ours_r / theirs_r, ours_s / theirs_s))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Times the freeze against the standard tools doing the same work.

Builds a tree of about 100,000 files (about 2 GB in all) as drive C: of a
throw-away machine, warms the cache, then times in one run:
  - `tidewl freeze` without checksums against `find DIR -printf '%s %T@\\n'`
    (the same walk),
  - `tidewl freeze` with checksums against `cksum` over every file (the same
    bytes read and summed),
and prints both ratios and the checksum throughput on cached data. With
--memory it also freezes a tree of 1,000,000 empty files and prints the
peak memory per entry.

Usage: bench/freeze_bench.py [--build DIR] [--files N] [--megabytes M] [--memory]
"""

import argparse
import os
import random
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time


def build_tree(root, files, megabytes, seed=1):
    rng = random.Random(seed)
    chunk = os.urandom(4 << 20)
    mean = megabytes * (1 << 20) // max(files, 1)
    per_dir = 100
    written = 0
    for i in range(files):
        directory = os.path.join(root, "D%04d" % (i // per_dir))
        if i % per_dir == 0:
            os.makedirs(directory, exist_ok=True)
        size = min(int(rng.expovariate(1.0 / mean)) if mean else 0, len(chunk))
        start = rng.randrange(0, len(chunk) - size + 1)
        with open(os.path.join(directory, "F%05d.DAT" % i), "wb") as out:
            out.write(chunk[start:start + size])
        written += size
    return written


def make_machine(base, tree, crc):
    machine = os.path.join(base, "machine")
    drive_d = os.path.join(base, "drive_d")
    os.makedirs(os.path.join(machine, "dosdevices"), exist_ok=True)
    os.makedirs(os.path.join(drive_d, "TIDEWL"), exist_ok=True)
    for letter, target in (("c:", tree), ("d:", drive_d)):
        link = os.path.join(machine, "dosdevices", letter)
        if not os.path.islink(link):
            os.symlink(target, link)
    with open(os.path.join(drive_d, "TIDEWL", "TIDEWL.INI"), "w", newline="\r\n") as out:
        out.write("[Uninstall-System]\nPath=D:\\TIDEWL\\\n[Drives]\nDriveList=C\nCRCCheck=%s\n" % ("+" if crc else "-"))
    return machine


def timed(command, runs=3, before=None):
    best = None
    for _ in range(runs):
        if before:
            before()
        start = time.perf_counter()
        subprocess.run(command, shell=isinstance(command, str), check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


class Freezer:
    def __init__(self, tidewl, machine):
        self.tidewl = tidewl
        self.machine = machine
        self.count = 0

    def command(self):
        self.count += 1
        return [self.tidewl, "--machine", self.machine, "--program-dir", "D:\\TIDEWL\\",
                "freeze", "B%05d" % self.count]


def peak_kib(command):
    """Peak resident memory of one child run, in KiB."""
    code = ("import resource, subprocess, sys\n"
            "subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)\n"
            "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    out = subprocess.run([sys.executable, "-c", code] + command, capture_output=True, text=True, check=True)
    return int(out.stdout.strip())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("--files", type=int, default=100000)
    parser.add_argument("--megabytes", type=int, default=2000)
    parser.add_argument("--memory", action="store_true")
    args = parser.parse_args()
    tidewl = os.path.abspath(os.path.join(args.build, "shell", "tidewl"))
    crc_bench = os.path.abspath(os.path.join(args.build, "bench", "crc_bench"))

    base = tempfile.mkdtemp(prefix="tidewell-bench-", dir=os.environ.get("BENCH_DIR", "/var/tmp"))
    try:
        tree = os.path.join(base, "tree")
        print("building %d files, about %d MB, in %s ..." % (args.files, args.megabytes, tree), flush=True)
        total = build_tree(tree, args.files, args.megabytes)
        subprocess.run("find '%s' -type f -print0 | xargs -0 cat > /dev/null" % tree, shell=True, check=True)

        walk_machine = make_machine(os.path.join(base, "walk"), tree, crc=False)
        crc_machine = make_machine(os.path.join(base, "crc"), tree, crc=True)
        walk = Freezer(tidewl, walk_machine)
        crc = Freezer(tidewl, crc_machine)

        t_find = timed("find '%s' -printf '%%s %%T@\\n'" % tree)
        t_walk = min(timed(walk.command(), runs=1) for _ in range(3))
        t_cksum = timed("find '%s' -type f -print0 | xargs -0 cksum" % tree)
        t_crc = min(timed(crc.command(), runs=1) for _ in range(3))

        print("files: %d, bytes: %d" % (args.files, total))
        print("walk:     tidewl freeze %.3f s, find %.3f s, ratio %.2f (goal 1.5 or less)" % (t_walk, t_find, t_walk / t_find))
        print("checksum: tidewl freeze %.3f s, cksum %.3f s, ratio %.2f (goal 1.5 or less)" % (t_crc, t_cksum, t_crc / t_cksum))

        out = subprocess.run([crc_bench, "--benchmark_filter=CrcUpdateFastest"], capture_output=True, text=True)
        match = re.search(r"bytes_per_second=([\d.]+)([KMGT])/s", out.stdout)
        if match:
            scale = {"K": 1e-6, "M": 1e-3, "G": 1.0, "T": 1e3}[match.group(2)]
            print("CRC throughput on cached data: %.2f GB/s (goal 2 or more)" % (float(match.group(1)) * scale * 1.073741824))

        if args.memory:
            shutil.rmtree(tree)
            entries = 1000000
            print("building %d empty files for the memory check ..." % entries, flush=True)
            build_tree(tree, entries, 0)
            records = entries + 2 * (entries // 100)  # files, directories and their return records
            memory_machine = make_machine(os.path.join(base, "memory"), tree, crc=False)
            baseline = peak_kib([tidewl, "--machine", memory_machine, "--program-dir", "D:\\TIDEWL\\", "list"])
            peak = peak_kib(Freezer(tidewl, memory_machine).command())
            print("memory: peak %d KiB, %d KiB without a freeze, %.1f bytes per entry (goal well under 150)"
                  % (peak, baseline, (peak - baseline) * 1024.0 / records))
    finally:
        shutil.rmtree(base, ignore_errors=True)


if __name__ == "__main__":
    main()

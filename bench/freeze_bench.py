#!/usr/bin/env python3
"""Times the freeze against the standard tools doing the same work.

Builds a tree of about 100,000 files (about 2 GB in all) as drive C: of a
throw-away machine, warms the cache, then times in one run, the two sides
in turn, medians of several runs:
  - `tidewl freeze` without checksums against
    `find DIR -printf '%p %s %T@\\n'` (the same walk, each entry's path,
    size and time written out); goal 1.3 or less,
  - `tidewl freeze` with checksums against `cksum` over every file (the same
    bytes read and summed); goal 1.0 or less,
and prints the checksum throughput on cached data and both ratios last. With
--memory it also freezes a tree of 1,000,000 empty files and prints the
peak memory per entry.

Usage: bench/freeze_bench.py [--build DIR] [--files N] [--megabytes M] [--memory]
"""

import argparse
import os
import re
import shutil
import subprocess
import tempfile

from bench_machine import Tidewl, alternated, build_tree, make_machine, peak_kib


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("--files", type=int, default=100000)
    parser.add_argument("--megabytes", type=int, default=2000)
    parser.add_argument("--memory", action="store_true")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    crc_bench = os.path.abspath(os.path.join(args.build, "bench", "crc_bench"))

    summary = []
    base = tempfile.mkdtemp(prefix="tidewell-bench-", dir=os.environ.get("BENCH_DIR", "/var/tmp"))
    try:
        tree = os.path.join(base, "tree")
        print("building %d files, about %d MB, in %s ..." % (args.files, args.megabytes, tree), flush=True)
        total = build_tree(tree, args.files, args.megabytes)
        subprocess.run("find '%s' -type f -print0 | xargs -0 cat > /dev/null" % tree, shell=True, check=True)

        walk = Tidewl(args.build, make_machine(os.path.join(base, "walk"), tree, "[Drives]\nDriveList=C\nCRCCheck=-\n"))
        crc = Tidewl(args.build, make_machine(os.path.join(base, "crc"), tree, "[Drives]\nDriveList=C\nCRCCheck=+\n"))

        print("files: %d, bytes: %d" % (args.files, total), flush=True)
        t_walk, t_find = alternated(lambda: walk.command("freeze", walk.new_name()),
                                    "find '%s' -printf '%%p %%s %%T@\\n' > /dev/null" % tree, runs=args.runs)
        print("walk:     tidewl freeze %.3f s, find %.3f s" % (t_walk, t_find), flush=True)
        t_crc, t_cksum = alternated(lambda: crc.command("freeze", crc.new_name()),
                                    "find '%s' -type f -print0 | xargs -0 cksum > /dev/null" % tree, runs=args.runs)
        print("checksum: tidewl freeze %.3f s, cksum %.3f s" % (t_crc, t_cksum), flush=True)

        out = subprocess.run([crc_bench, "--benchmark_filter=CrcUpdateFastest"], capture_output=True, text=True)
        match = re.search(r"bytes_per_second=([\d.]+)([KMGT])/s", out.stdout)
        if match:
            scale = {"K": 2 ** -20, "M": 2 ** -10, "G": 1.0, "T": 2 ** 10}[match.group(2)]
            print("CRC throughput on cached data: %.2f GB/s (goal 2 or more)" % (float(match.group(1)) * scale * 1.073741824))
        summary = ["walk: tidewl freeze / find -printf: ratio %.2f (goal 1.3 or less)" % (t_walk / t_find),
                   "checksum: tidewl freeze / cksum: ratio %.2f (goal 1.0 or less)" % (t_crc / t_cksum)]

        if args.memory:
            shutil.rmtree(tree)
            entries = 1000000
            print("building %d empty files for the memory check ..." % entries, flush=True)
            build_tree(tree, entries, 0)
            records = entries + 2 * (entries // 100)  # files, directories and their return records
            memory = Tidewl(args.build, make_machine(os.path.join(base, "memory"), tree, "[Drives]\nDriveList=C\nCRCCheck=-\n"))
            baseline = peak_kib(memory.command("list"))
            peak = peak_kib(memory.command("freeze", memory.new_name()))
            print("memory: peak %d KiB, %d KiB without a freeze, %.1f bytes per entry (goal well under 150)"
                  % (peak, baseline, (peak - baseline) * 1024.0 / records))
    finally:
        shutil.rmtree(base, ignore_errors=True)
    for line in summary:
        print(line)


if __name__ == "__main__":
    main()

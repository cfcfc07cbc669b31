#!/usr/bin/env python3
"""Times a freeze that keeps file contents against borg.

Builds one drive of mixed files (text, random binary, sparse binary and
copies of other files, as a Windows system keeps several copies of its
shared libraries) and, in one run on warm cache:
  - `borg create --compression zstd,3` of the drive into a fresh repository
    (`borg init --encryption=none`),
  - a freeze without contents (with checksums, the default),
  - the first freeze with contents kept, into an empty store,
  - a second freeze with contents of the unchanged drive,
and prints the times, the sizes and, last, the ratios with their goals.

Needs borg (Debian's borgbackup). Usage:
    bench/content_store_bench.py [--build DIR] [--megabytes M] [--files N]
"""

import argparse
import os
import random
import shutil
import subprocess
import tempfile
import time

from bench_machine import Tidewl, make_machine

WORDS = (b"the of and to in is that for it as was with be by on not he this are or his from at which but have an "
         b"they you were her she there been one all we their has would when if so no will more out up into do any "
         b"windows system setup driver library version file program install dialog").split()


def build_mixed_tree(root, files, megabytes, seed=18):
    rng = random.Random(seed)
    mean = megabytes * (1 << 20) // max(files, 1)
    noise = os.urandom(8 << 20)
    made = []
    written = 0
    for i in range(files):
        directory = os.path.join(root, "D%04d" % (i // 100))
        if i % 100 == 0:
            os.makedirs(directory, exist_ok=True)
        path = os.path.join(directory, "F%05d.DAT" % i)
        kind = rng.random()
        size = min(int(rng.expovariate(1.0 / mean)), len(noise))
        if kind < 0.15 and made:
            shutil.copyfile(rng.choice(made), path)  # a shared library copied once more
            written += os.path.getsize(path)
            continue
        if kind < 0.55:
            words = []
            length = 0
            while length < size:
                word = rng.choice(WORDS)
                words.append(word)
                length += len(word) + 1
            data = b" ".join(words)[:size]
        elif kind < 0.80:
            start = rng.randrange(0, len(noise) - size + 1)
            data = noise[start:start + size]
        else:
            start = rng.randrange(0, len(noise) - size // 4 + 1)
            data = noise[start:start + size // 4] + bytes(size - size // 4)
        with open(path, "wb") as out:
            out.write(data)
        made.append(path)
        written += len(data)
    return written


def disk_bytes(path):
    total = 0
    for folder, _, names in os.walk(path):
        for name in names:
            total += os.lstat(os.path.join(folder, name)).st_size
    return total


def timed(command, env=None):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("--megabytes", type=int, default=2000)
    parser.add_argument("--files", type=int, default=20000)
    args = parser.parse_args()
    if not shutil.which("borg"):
        raise SystemExit("borg is missing: apt-get install borgbackup")

    base = tempfile.mkdtemp(prefix="tidewell-store-bench-", dir=os.environ.get("BENCH_DIR", "/var/tmp"))
    try:
        tree = os.path.join(base, "drive_c")
        print("building %d mixed files, about %d MB, in %s ..." % (args.files, args.megabytes, tree), flush=True)
        total = build_mixed_tree(tree, args.files, args.megabytes)
        subprocess.run("find '%s' -type f -print0 | xargs -0 cat > /dev/null" % tree, shell=True, check=True)

        plain = Tidewl(args.build, make_machine(os.path.join(base, "plain"), tree,
                                                "[Drives]\nDriveList=C\nCRCCheck=+\n"))
        kept = Tidewl(args.build, make_machine(os.path.join(base, "kept"), tree,
                                               "[Drives]\nDriveList=C\nCRCCheck=+\nKeepContents=C\n"))
        store = os.path.join(base, "kept", "drive_d", "TIDEWL", "TWSTORE")

        repository = os.path.join(base, "borg")
        env = dict(os.environ, BORG_UNKNOWN_UNENCRYPTED_REPO_ACCESS_IS_OK="yes", BORG_RELOCATED_REPO_ACCESS_IS_OK="yes",
                   BORG_BASE_DIR=os.path.join(base, "borg-home"))
        subprocess.run(["borg", "init", "--encryption=none", repository], check=True, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        t_borg = timed(["borg", "create", "--compression", "zstd,3", repository + "::first", tree], env=env)
        borg_size = disk_bytes(repository)

        # The machine may be shared: each freeze is timed more than once
        # and the best time taken (the first freeze each time into an
        # empty store, on warm cache).
        warm = "find '%s' -type f -print0 | xargs -0 cat > /dev/null" % tree
        t_plain = t_first = t_second = None
        for _ in range(2):
            subprocess.run(warm, shell=True, check=True)
            t = timed(plain.command("freeze", plain.new_name()))
            t_plain = t if t_plain is None else min(t_plain, t)
            shutil.rmtree(os.path.join(base, "kept", "drive_d", "TIDEWL"), ignore_errors=True)
            make_machine(os.path.join(base, "kept"), tree, "[Drives]\nDriveList=C\nCRCCheck=+\nKeepContents=C\n")
            subprocess.run(warm, shell=True, check=True)
            t = timed(kept.command("freeze", kept.new_name()))
            t_first = t if t_first is None else min(t_first, t)
            store_size = disk_bytes(store)
            t = timed(kept.command("freeze", kept.new_name()))
            t_second = t if t_second is None else min(t_second, t)

        print("drive: %d files, %d bytes" % (args.files, total))
        print("borg create --compression zstd,3: %.2f s, repository %d bytes" % (t_borg, borg_size))
        print("freeze without contents: %.2f s" % t_plain)
        print("first freeze with contents: %.2f s, store %d bytes" % (t_first, store_size))
        print("second freeze with contents (drive unchanged): %.2f s" % t_second)
        print("ratio first freeze / borg time:        %.2f (goal 1.0 or less)" % (t_first / t_borg))
        print("ratio second freeze / plain freeze:    %.2f (goal 1.2 or less)" % (t_second / t_plain))
        print("ratio store size / borg repository:    %.2f (goal 1.0 or less)" % (store_size / borg_size))
    finally:
        shutil.rmtree(base, ignore_errors=True)


if __name__ == "__main__":
    main()

"""Throw-away machines, file trees and timing for the benchmark scripts."""

import os
import random
import subprocess
import sys
import time


def build_tree(root, files, megabytes, seed=1, per_dir=100):
    """Files of random size (megabytes in all) in folders of per_dir files."""
    rng = random.Random(seed)
    chunk = os.urandom(4 << 20) if megabytes else b""
    mean = megabytes * (1 << 20) // max(files, 1)
    written = 0
    for i in range(files):
        directory = os.path.join(root, "D%04d" % (i // per_dir))
        if i % per_dir == 0:
            os.makedirs(directory, exist_ok=True)
        size = min(int(rng.expovariate(1.0 / mean)), len(chunk)) if mean else 0
        start = rng.randrange(0, len(chunk) - size + 1) if size else 0
        with open(os.path.join(directory, "F%05d.DAT" % i), "wb") as out:
            out.write(chunk[start:start + size])
        written += size
    return written


def make_machine(base, drive_c, options):
    """A machine with drive_c as C: and the program directory D:\\TIDEWL\\
    holding TideWL.INI with the given text (lines joined with CR LF)."""
    machine = os.path.join(base, "machine")
    drive_d = os.path.join(base, "drive_d")
    os.makedirs(os.path.join(machine, "dosdevices"), exist_ok=True)
    os.makedirs(os.path.join(drive_d, "TIDEWL"), exist_ok=True)
    for letter, target in (("c:", drive_c), ("d:", drive_d)):
        link = os.path.join(machine, "dosdevices", letter)
        if not os.path.islink(link):
            os.symlink(target, link)
    with open(os.path.join(drive_d, "TIDEWL", "TIDEWL.INI"), "w", newline="\r\n") as out:
        out.write("[Uninstall-System]\nPath=D:\\TIDEWL\\\n" + options)
    return machine


class Tidewl:
    """Runs the main program's commands on one machine."""

    def __init__(self, build, machine):
        self.program = os.path.abspath(os.path.join(build, "shell", "tidewl"))
        self.machine = machine
        self.count = 0

    def command(self, *args):
        return [self.program, "--machine", self.machine, "--program-dir", "D:\\TIDEWL\\"] + list(args)

    def new_name(self):
        self.count += 1
        return "B%05d" % self.count


def timed(command, runs=3):
    """Best wall time of several runs, in seconds."""
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, shell=isinstance(command, str), check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def peak_kib(command):
    """Peak resident memory of one child run, in KiB."""
    code = ("import resource, subprocess, sys\n"
            "subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)\n"
            "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    out = subprocess.run([sys.executable, "-c", code] + command, capture_output=True, text=True, check=True)
    return int(out.stdout.strip())

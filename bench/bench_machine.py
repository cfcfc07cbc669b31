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


def cpu_timed(command):
    """Wall time and processor time (user and system) of one run, in seconds."""
    import resource
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    wall = timed(command, runs=1)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def peak_kib(command):
    """Peak resident memory of one child run, in KiB."""
    code = ("import resource, subprocess, sys\n"
            "subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)\n"
            "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    out = subprocess.run([sys.executable, "-c", code] + command, capture_output=True, text=True, check=True)
    return int(out.stdout.strip())


def median(values):
    ordered = sorted(values)
    return ordered[len(ordered) // 2]


def alternated(a, b, runs=5, before_a=None, before_b=None):
    """Runs the commands a and b in turn, runs times each, and returns the
    median wall time of each in seconds. A command may be a function that
    gives the command of each run. before_a and before_b are called
    (untimed) before each run."""
    times_a, times_b = [], []
    for _ in range(runs):
        for command, before, times in ((a, before_a, times_a), (b, before_b, times_b)):
            if before:
                before()
            times.append(timed(command() if callable(command) else command, runs=1))
    return median(times_a), median(times_b)


def system_calls(command, names):
    """How many calls of the named system calls a run makes (strace -c -f)."""
    import tempfile as _tempfile
    with _tempfile.NamedTemporaryFile(mode="r", suffix=".strace") as out:
        subprocess.run(["strace", "-f", "-c", "-o", out.name] + command,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        counts = {}
        for line in out.read().splitlines():
            fields = line.split()
            if len(fields) >= 5 and fields[-1] in names:
                counts[fields[-1]] = int(fields[3])
        return counts


STAT_CALLS = ("stat", "lstat", "fstat", "newfstatat", "fstatat64", "statx")


def write_crlf(path, lines):
    with open(path, "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("latin-1"))


def ini_pair(keys, sections=200, seed=7):
    """The lines of an INI file of `keys` keys in `sections` sections, and
    those of the same file after an installation that changed a third as
    many keys as there are, deleted a third and added a third."""
    rng = random.Random(seed)
    per = keys // sections
    old = {}
    for s in range(sections):
        old["Section%03d" % s] = [("Entry%06d" % (s * per + k), "C:\\WINDOWS\\SYSTEM\\VALUE%d.DLL,%d" % (k, s))
                                  for k in range(per)]
    picked = rng.sample(range(sections * per), 2 * (sections * per // 3))
    changed = set(picked[0::2])
    deleted = set(picked[1::2])
    new = {}
    added = 0
    for s in range(sections):
        items = []
        for key, value in old["Section%03d" % s]:
            number = int(key[5:])
            if number in deleted:
                continue
            items.append((key, value + ";NEW" if number in changed else value))
        new["Section%03d" % s] = items
    while added < keys // 3:
        items = new["Section%03d" % rng.randrange(sections)]
        items.insert(rng.randrange(len(items) + 1), ("Added%06d" % added, "C:\\NEWAPP\\ADDED%d.DLL" % added))
        added += 1

    def lines(ini):
        out = ["; WIN.INI"]
        for name, items in ini.items():
            out.append("[%s]" % name)
            out.extend("%s=%s" % item for item in items)
            out.append("")
        return out

    return lines(old), lines(new)


def read_ini(path):
    """Sections and keys of an INI file as {section: {KEY: value}}."""
    result, section = {}, None
    with open(path, "rb") as f:
        for raw in f.read().decode("latin-1").splitlines():
            line = raw.strip()
            if line.startswith("["):
                section = result.setdefault(line[1:line.index("]")].upper(), {})
            elif "=" in line and section is not None and not line.startswith(";"):
                key, value = line.split("=", 1)
                section.setdefault(key.strip().upper(), value.strip())
    return result

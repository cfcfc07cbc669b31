#!/usr/bin/env python3
"""Times two builds of Tidewell and the standard tool of each task in one
run, the three in turn, and checks that both builds leave the same bytes:

  - walk: a freeze without checksums of 100,000 files, 20 and 100 a
    folder, against `find -printf '%p %s %T@\\n'`; the tables compared;
  - second freeze of an unchanged drive keeping contents (20,000 files,
    2,000 MB) against a plain freeze with checksums; tables and content
    indexes compared;
  - INI comparison: the analysis of a WIN.INI of 20,000 and 60,000 keys
    against `diff`, for two mixes of changes (a tenth of the keys touched;
    two thirds changed and a third added); protocols compared;
  - INI restore: the uninstall of the same changes against `cp` +
    `patch -R`; restored files compared; peak memory beside the time;
  - registry restore: the uninstall of 1,000 changed values and 100 new
    keys of a fresh prefix's system.reg against `cp` + `patch -R` (and
    with `sync`, as the uninstall's file reaches the disk); restored files
    compared;
  - start-up: the analysis of a 10-line text file against `diff`;
  - erase: the uninstall of 20,000 new files in 500 folders on a tmpfs
    against `rm -rf`; the compare states compared (with --only
    erase-million: 1,000,000 files in 10,000 folders);
  - with --only million: the walk of 1,000,000 files against find and bfs,
    and the analysis of that drive against the build's own freeze, with
    its peak memory an entry.

Prints the load, then per task the median and range of each command and
the ratios (lower is better) last.

Usage: bench/before_after.py --before BUILD --after BUILD [--runs N] [--only TASK ...]
"""

import argparse
import filecmp
import os
import random
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from bench_machine import Tidewl, build_tree, make_machine, write_crlf  # noqa: E402

RESULTS = []


def timed_runs(commands, runs, prepare=None):
    """commands: name -> command or function giving it. Each run does all of
    them in turn, every other run in the other order; prepare(name) before
    each (untimed). Returns name ->
    (median, min, max, peak KiB)."""
    times = {name: [] for name in commands}
    peaks = {name: 0 for name in commands}
    for run in range(runs):
        # Every other run the other way round: the command after one that
        # freed much (20,000 files of a tmpfs, say) pays for some of that.
        order = list(commands.items())
        for name, command in (order if run % 2 == 0 else order[::-1]):
            if prepare:
                prepare(name)
            command = command() if callable(command) else command
            argv = command if isinstance(command, list) else ["/bin/sh", "-c", command]
            # GNU time's own peak, not that of this interpreter forked.
            with tempfile.NamedTemporaryFile(mode="r") as peak:
                start = time.perf_counter()
                subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name] + argv, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
                times[name].append(time.perf_counter() - start)
                text = peak.read().strip().splitlines()
                peaks[name] = max(peaks[name], int(text[-1]) if text and text[-1].isdigit() else 0)
    return {name: (statistics.median(t), min(t), max(t), peaks[name]) for name, t in times.items()}


def report(task, figures, peer):
    print("%s:" % task)
    for name, (median, low, high, peak) in figures.items():
        print("    %-8s median %8.1f ms [%.1f-%.1f], peak %d KiB" % (name, median * 1e3, low * 1e3, high * 1e3, peak))
    ratio = lambda name: figures[name][0] / figures[peer][0]
    line = "%s: before %.2f, after %.2f (of %s)" % (task, ratio("before"), ratio("after"), peer)
    RESULTS.append(line)
    sys.stdout.flush()


def without_run_time(path):
    """A file's bytes; of a report, without its line of the date and time
    of the run (the two builds run at other seconds)."""
    with open(path, "rb") as source:
        data = source.read()
    if os.path.basename(path).upper().endswith(".TXT"):
        data = b"".join(line for line in data.splitlines(keepends=True) if not line.lstrip().startswith(b"Date :"))
    return data


def same_tree(a, b, what):
    differing = []
    names = lambda top: {os.path.relpath(os.path.join(root, name), top)
                         for root, _, files in os.walk(top) for name in files}
    left, right = names(a), names(b)
    differing += sorted(left ^ right)
    for name in sorted(left & right):
        if without_run_time(os.path.join(a, name)) != without_run_time(os.path.join(b, name)):
            differing.append(name)
    print("    outputs of both builds the same (%s): %s" % (what, "yes" if not differing else "NO: %s" % differing[:5]))
    RESULTS.append("%s: outputs the same: %s" % (what, "yes" if not differing else "NO"))


def same_file(a, b, what):
    same = filecmp.cmp(a, b, shallow=False)
    print("    outputs of both builds the same (%s): %s" % (what, "yes" if same else "NO"))
    RESULTS.append("%s: outputs the same: %s" % (what, "yes" if same else "NO"))


def clear_states(machine_d):
    for name in os.listdir(machine_d):
        path = os.path.join(machine_d, name)
        if name.upper() in ("TIDEWL.INI", "ERROR.ENG", "TWSTORE", "FIRST.CMP"):
            continue
        shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)


def walk(builds, base, runs):
    for per in (20, 100):
        tree = os.path.join(base, "walk%d" % per)
        build_tree(tree, 100000, 0, per_dir=per)
        machines = {name: Tidewl(build, make_machine(os.path.join(base, "walk%d-%s" % (per, name)), tree,
                                                     "[Drives]\nDriveList=C\nCRCCheck=-\n"))
                    for name, build in builds.items()}
        program = {name: os.path.join(base, "walk%d-%s" % (per, name), "drive_d", "TIDEWL") for name in builds}
        commands = {name: t.command("freeze", "W") for name, t in machines.items()}
        commands["find"] = "find '%s' -printf '%%p %%s %%T@\\n' > /dev/null" % tree
        figures = timed_runs(commands, runs, prepare=lambda name: name in program and clear_states(program[name]))
        report("walk, 100000 files, %d a folder" % per, figures, "find")
        same_tree(os.path.join(program["before"], "W.CMP"), os.path.join(program["after"], "W.CMP"),
                  "walk %d a folder" % per)
        shutil.rmtree(tree)


def kept(builds, base, runs):
    from content_store_bench import build_mixed_tree
    tree = os.path.join(base, "kept-drive")
    build_mixed_tree(tree, 20000, 2000)
    plain = Tidewl(builds["after"], make_machine(os.path.join(base, "plain"), tree, "[Drives]\nDriveList=C\nCRCCheck=+\n"))
    machines, program = {}, {}
    for name, build in builds.items():
        folder = os.path.join(base, "kept-%s" % name)
        machines[name] = Tidewl(build, make_machine(folder, tree, "[Drives]\nDriveList=C\nCRCCheck=+\nKeepContents=C\n"))
        program[name] = os.path.join(folder, "drive_d", "TIDEWL")
        subprocess.run(machines[name].command("freeze", "FIRST"), check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    plain_d = os.path.join(base, "plain", "drive_d", "TIDEWL")
    commands = {name: t.command("freeze", "SECOND") for name, t in machines.items()}
    commands["plain"] = plain.command("freeze", "P")
    figures = timed_runs(commands, runs,
                         prepare=lambda name: clear_states(program[name] if name in program else plain_d))
    report("second freeze keeping contents, 20000 files, 2000 MB", figures, "plain")
    same_tree(os.path.join(program["before"], "SECOND.CMP"), os.path.join(program["after"], "SECOND.CMP"),
              "second freeze keeping contents")
    shutil.rmtree(tree)


def installation(keys, changed, added, seed, sections=200):
    """A WIN.INI of `keys` keys in `sections` sections, and the same after
    an installation that changed each key with the chance `changed` and
    added a key after it with the chance `added`."""
    rng = random.Random(seed)
    per = keys // sections
    old, new = ["; WIN.INI"], ["; WIN.INI"]
    count = 0
    for s in range(sections):
        old.append("[Section%03d]" % s)
        new.append("[Section%03d]" % s)
        for k in range(per):
            line = "Entry%06d=C:\\WINDOWS\\SYSTEM\\VALUE%d.DLL,%d" % (s * per + k, k, s)
            old.append(line)
            new.append(line + ";NEW" if rng.random() < changed else line)
            if rng.random() < added:
                new.append("Added%06d=C:\\NEWAPP\\ADDED%d.DLL" % (count, count))
                count += 1
    return old, new


MIXES = (("a tenth touched", "tenth", lambda keys: installation(keys, 0.05, 0.05, 9)),
         ("two thirds changed, a third added", "twothirds", lambda keys: installation(keys, 2 / 3, 1 / 3, 11)))


def ini(builds, base, runs):
    for keys in (20000, 60000):
        for mix, short, pair in MIXES:
            tag = "ini%d-%s" % (keys, short)
            old_lines, new_lines = pair(keys)
            original = os.path.join(base, tag + "-original.ini")
            installed = os.path.join(base, tag + "-installed.ini")
            patch = os.path.join(base, tag + ".diff")
            write_crlf(original, old_lines)
            write_crlf(installed, new_lines)
            subprocess.run("diff '%s' '%s' > '%s'" % (original, installed, patch), shell=True)
            machines, lives, program = {}, {}, {}
            for name, build in builds.items():
                drive = os.path.join(base, tag + "-" + name + "-c")
                os.makedirs(os.path.join(drive, "WINDOWS"))
                lives[name] = os.path.join(drive, "WINDOWS", "WIN.INI")
                shutil.copyfile(original, lives[name])
                folder = os.path.join(base, tag + "-" + name)
                machines[name] = Tidewl(build, make_machine(folder, drive, "[INI-Files]\nWinINI=C:\\WINDOWS\\WIN.INI\n"))
                program[name] = os.path.join(folder, "drive_d", "TIDEWL")
                subprocess.run(machines[name].command("freeze", "BEFORE"), check=True, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
                shutil.copyfile(installed, lives[name])
            # The analysis (its protocol written anew each time).
            def before_analysis(name):
                if name in program:
                    state = os.path.join(program[name], "BEFORE.CMP")
                    for file in os.listdir(state):
                        if file.upper().startswith("PROTO"):
                            os.remove(os.path.join(state, file))
            commands = {name: t.command("analyze") for name, t in machines.items()}
            commands["diff"] = "diff '%s' '%s' > /dev/null" % (original, installed)
            figures = timed_runs(commands, runs, prepare=before_analysis)
            report("INI comparison, %d keys, %s" % (keys, mix), figures, "diff")
            same_tree(os.path.join(program["before"], "BEFORE.CMP"), os.path.join(program["after"], "BEFORE.CMP"),
                      "INI comparison %d keys, %s" % (keys, mix))
            # The restore of what the analysis found.
            peer_file = os.path.join(base, tag + "-peer.ini")
            commands = {name: t.command("uninstall") for name, t in machines.items()}
            commands["patch"] = "cp '%s' '%s' && patch -s -R '%s' '%s'" % (installed, peer_file, peer_file, patch)
            figures = timed_runs(commands, runs,
                                 prepare=lambda name: name in lives and shutil.copyfile(installed, lives[name]))
            report("INI restore, %d keys, %s (file %d KiB)" % (keys, mix, os.path.getsize(original) // 1024),
                   figures, "patch")
            same_file(lives["before"], lives["after"], "INI restore %d keys, %s" % (keys, mix))


def registry(builds, base, runs):
    import registry_bench
    real = os.path.join(builds["after"], "wine-prefix", "system.reg")
    if os.path.exists(real):
        with open(real, encoding="utf-8", errors="surrogateescape") as source:
            frozen = source.read()
    else:
        frozen = registry_bench.synthetic_registry()
    installed, _ = registry_bench.installed_from(frozen)
    frozen_file = os.path.join(base, "frozen.reg")
    installed_file = os.path.join(base, "installed.reg")
    patch = os.path.join(base, "registry.diff")
    for path, text in ((frozen_file, frozen), (installed_file, installed)):
        with open(path, "w", encoding="utf-8", errors="surrogateescape", newline="") as out:
            out.write(text)
    subprocess.run("diff '%s' '%s' > '%s'" % (frozen_file, installed_file, patch), shell=True)
    machines, lives = {}, {}
    for name, build in builds.items():
        drive = os.path.join(base, "reg-%s-c" % name)
        os.makedirs(drive)
        machine = make_machine(os.path.join(base, "reg-%s" % name), drive, "[Drives]\nDriveList=\n")
        lives[name] = os.path.join(machine, "system.reg")
        shutil.copyfile(frozen_file, lives[name])
        machines[name] = Tidewl(build, machine)
        subprocess.run(machines[name].command("freeze", "BEFORE"), check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        shutil.copyfile(installed_file, lives[name])
        subprocess.run(machines[name].command("analyze"), check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    peer_file = os.path.join(base, "peer.reg")
    commands = {name: t.command("uninstall") for name, t in machines.items()}
    commands["patch"] = "cp '%s' '%s' && patch -s -R '%s' '%s'" % (installed_file, peer_file, peer_file, patch)
    commands["sync"] = commands["patch"] + " && sync '%s'" % peer_file
    figures = timed_runs(commands, runs, prepare=lambda name: name in lives and shutil.copyfile(installed_file, lives[name]))
    report("registry restore, 1000 values changed and 100 keys new", {k: v for k, v in figures.items() if k != "sync"},
           "patch")
    report("registry restore, as above, the peer with sync", {k: v for k, v in figures.items() if k != "patch"}, "sync")
    same_file(lives["before"], lives["after"], "registry restore")
    for name in builds:
        print("    %s: the restored file is the frozen one byte for byte: %s"
              % (name, "yes" if filecmp.cmp(lives[name], frozen_file, shallow=False) else "no"))


def startup(builds, base, runs):
    drive = os.path.join(base, "small-c")
    os.makedirs(drive)
    old_file = os.path.join(base, "small-old.txt")
    lines = ["line %d of a small text file" % i for i in range(10)]
    write_crlf(old_file, lines)
    live = os.path.join(drive, "BIG.TXT")
    machines, program = {}, {}
    for name, build in builds.items():
        folder = os.path.join(base, "small-%s" % name)
        shutil.copyfile(old_file, live)
        machines[name] = Tidewl(build, make_machine(folder, drive, "[Textfiles]\nFile1=C:\\BIG.TXT\n"))
        program[name] = os.path.join(folder, "drive_d", "TIDEWL")
        subprocess.run(machines[name].command("freeze", "BEFORE"), check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    write_crlf(live, lines[:5] + ["a changed line"] + lines[6:])
    commands = {name: t.command("analyze") for name, t in machines.items()}
    commands["diff"] = ["diff", old_file, live]
    figures = timed_runs(commands, max(runs, 21))
    report("start-up: analysis of a 10-line text file", figures, "diff")


def million(builds, base, runs):
    """The walk of 1,000,000 files, 100 a folder, against find and bfs; and
    the analysis of the unchanged drive against the build's own freeze,
    with its peak memory an entry."""
    tree = os.path.join(base, "tree")
    build_tree(tree, 1000000, 0, per_dir=100)
    machines, program = {}, {}
    for name, build in builds.items():
        folder = os.path.join(base, name)
        machines[name] = Tidewl(build, make_machine(folder, tree, "[Drives]\nDriveList=C\nCRCCheck=-\n"))
        program[name] = os.path.join(folder, "drive_d", "TIDEWL")
    commands = {name: t.command("freeze", "W") for name, t in machines.items()}
    commands["find"] = "find '%s' -printf '%%p %%s %%T@\\n' > /dev/null" % tree
    if shutil.which("bfs"):
        commands["bfs"] = "bfs '%s' -printf '%%p %%s %%T@\\n' > /dev/null" % tree
    figures = timed_runs(commands, runs, prepare=lambda name: name in program and clear_states(program[name]))
    report("walk, 1000000 files, 100 a folder", figures, "find")
    if "bfs" in figures:
        report("walk, 1000000 files, 100 a folder, against bfs", {k: v for k, v in figures.items() if k != "find"},
               "bfs")
    same_tree(os.path.join(program["before"], "W.CMP"), os.path.join(program["after"], "W.CMP"), "walk of 1M files")
    # The analysis of the unchanged drive, each build against its own freeze
    # (the compare state of the last freeze above).
    for name, t in machines.items():
        analysis = timed_runs({"analysis": t.command("analyze"), "freeze": lambda t=t: t.command("freeze", t.new_name())},
                              runs)
        median, low, high, peak = analysis["analysis"]
        print("    %s: analysis %.3f s [%.3f-%.3f], its freeze %.3f s, ratio %.2f, peak %d KiB (%.0f bytes an entry)"
              % (name, median, low, high, analysis["freeze"][0], median / analysis["freeze"][0], peak,
                 peak * 1024 / 1010000))
        RESULTS.append("analysis of 1M entries, %s: %.2f of its own freeze, %.0f bytes an entry"
                       % (name, median / analysis["freeze"][0], peak * 1024 / 1010000))
    shutil.rmtree(tree)


def erase_new_files(builds, base, runs, folders, per_folder):
    """The uninstall of new files (a drive the freeze saw empty, then a
    tree of `folders` folders of `per_folder` files each) on a tmpfs,
    against `rm -rf` of the same tree; the compare states compared."""
    from uninstall_bench import DRIVE_OPTIONS, build_new_files
    tmp = tempfile.mkdtemp(prefix="tidewell-erase-", dir=os.environ.get("TMPFS_DIR", "/dev/shm"))
    try:
        pristine = os.path.join(tmp, "pristine")
        build_new_files(pristine, folders, per_folder)
        trees, machines, program = {"rm -rf": os.path.join(tmp, "rm-tree")}, {}, {}
        for name, build in builds.items():
            drive = os.path.join(tmp, "drive-" + name)
            os.makedirs(drive)
            machines[name] = Tidewl(build, make_machine(os.path.join(tmp, name), drive, DRIVE_OPTIONS))
            program[name] = os.path.join(tmp, name, "drive_d", "TIDEWL")
            subprocess.run(machines[name].command("freeze", "BEFORE"), check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            trees[name] = os.path.join(drive, "NEWAPP")
            subprocess.run(["cp", "-a", pristine, trees[name]], check=True)
            subprocess.run(machines[name].command("analyze"), check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)

        def prepare(name):
            if os.path.exists(trees[name]):
                shutil.rmtree(trees[name])
            subprocess.run(["cp", "-a", pristine, trees[name]], check=True)

        commands = {name: t.command("uninstall", "--force") for name, t in machines.items()}
        commands["rm -rf"] = "rm -rf '%s'" % trees["rm -rf"]
        figures = timed_runs(commands, runs, prepare=prepare)
        files = folders * per_folder
        report("erase of %d new files in %d folders (tmpfs)" % (files, folders), figures, "rm -rf")
        for name in builds:
            print("    %s: every new file erased: %s" % (name, "no" if os.path.exists(trees[name]) else "yes"))
        same_tree(os.path.join(program["before"], "BEFORE.CMP"), os.path.join(program["after"], "BEFORE.CMP"),
                  "erase of %d files" % files)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def erase(builds, base, runs):
    erase_new_files(builds, base, runs, 500, 40)


def erase_million(builds, base, runs):
    erase_new_files(builds, base, runs, 10000, 100)


TASKS = {"walk": walk, "kept": kept, "ini": ini, "registry": registry, "startup": startup, "erase": erase,
         "million": million, "erase-million": erase_million}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--before", required=True)
    parser.add_argument("--after", required=True)
    parser.add_argument("--runs", type=int, default=7)
    # The million-file tasks take some minutes: only when asked for.
    parser.add_argument("--only", nargs="*", choices=sorted(TASKS),
                        default=[t for t in TASKS if t not in ("million", "erase-million")])
    args = parser.parse_args()
    builds = {"before": os.path.abspath(args.before), "after": os.path.abspath(args.after)}
    print("load: %.2f %.2f %.2f; %d alternated runs each" % (os.getloadavg() + (args.runs,)), flush=True)
    base = tempfile.mkdtemp(prefix="tidewell-before-after-", dir=os.environ.get("BENCH_DIR", "/var/tmp"))
    try:
        for task in args.only:
            folder = os.path.join(base, task)
            os.makedirs(folder)
            TASKS[task](builds, folder, args.runs)
    finally:
        shutil.rmtree(base, ignore_errors=True)
    print("load at the end: %.2f %.2f %.2f" % os.getloadavg())
    for line in RESULTS:
        print(line)


if __name__ == "__main__":
    main()

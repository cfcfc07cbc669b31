#!/usr/bin/env python3
"""Kills freeze, analyze, uninstall and install at random points and checks
what each kill left behind on a demo machine.

Each trial copies a prepared machine, starts one command on it, sends
SIGKILL or SIGTERM after a random delay and then checks:

- every file and folder of drive C: outside the compare states is as it was
  before the command or as the completed command leaves it (both states are
  known from running the same command to completion on a copy); an INI file
  may also stand between the two when each of its lines is whole, since the
  profile calls write one key at a time;
- after SIGTERM the run cleaned up: no compare state left by a cancelled
  freeze, no protocol left by a cancelled analysis, no file of its own left
  anywhere;
- the next command works or refuses with a message (a non-zero exit with a
  text on the error stream), within a time limit and without a crash; and
  what it leaves is again right: the uninstall after an interrupted freeze
  erases nothing, an uninstall that reports success after an interrupted
  analysis undid everything, a repeated uninstall or install finishes the
  job, and no file a killed run left behind outlives the next run.

Most install trials aim at a copy or an expansion under way (the signal
comes within a few hundredths of a second of the status line that starts
it), and some SIGTERMs are sent twice, which ends the run at once: no
temporary file of a write under way may be left then, and none that a
SIGKILL leaves may outlive the next run.

The machine is the demo machine widened so that each phase of each command
lasts long enough to be hit: a bulk folder on C: for the walks, a long
monitored text file, and a sample package with many more files, a large
plain and a large compressed one, a newer driver over a saved system file
and a set-up step that adds many INI keys and text lines, for the install's
copying and expanding and the uninstall's erasing and restoring.

Exit status: 0 when every trial passed, 1 when a trial failed, 2 when the
set-up failed.
"""

import argparse
import collections
import hashlib
import os
import random
import re
import shlex
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
from pathlib import Path

COMPARE_STATE = "BEFORE"
NEXT_COMMAND_TIMEOUT = 60  # seconds; the commands take well under one
SIGTERM_GRACE = 20  # seconds a run may take to cancel after SIGTERM
INI_SUFFIXES = (".INI", ".GRP")
CRASH_SIGNS = ("AddressSanitizer", "runtime error:", "terminate called", "Segmentation fault", "Traceback",
               "Assertion", "core dumped")
TEMP_NAME = re.compile(r"^\..+\.[A-Za-z0-9]{6}$")
# The moments of an install that a trial may aim at: its status line, then
# a short random wait. The large plain file is copied in blocks, the large
# compressed one copied and then expanded; each leaves a temporary file
# beside its target while it runs.
INSTALL_PHASES = {
    "copying the large file": re.compile(r"Status: (Kopiere |Copying ?)BIG\.DAT"),
    "expanding the large file": re.compile(r"Status: (Dekomprimiere |Decompressing ?)BIG\.BI_"),
    "copying the small files": re.compile(r"Status: (Kopiere |Copying ?)DATA\\P01"),
}
PHASE_WINDOW = 0.04  # seconds after the status line within which the signal comes
SECOND_SIGNAL_AFTER = 0.005  # seconds between the two signals of a double SIGTERM
DEFAULT_COMMANDS = ["freeze", "analyze", "uninstall", "install"]
DEFAULTS = {"bulk_files": 1500, "package_files": 300, "big_kb": 4096}


# ---------------------------------------------------------------- the machine

def dos_text(text):
    return text.replace("\n", "\r\n").encode("ascii")


def byte_sum(data):
    return sum(data) & 0xFFFF


def szdd_literals(data, replaced):
    """SZDD bytes holding `data` as literals only (valid for every reader)."""
    out = bytearray(b"SZDD\x88\xf0\x27\x33A")
    out += replaced.encode("ascii")
    out += len(data).to_bytes(4, "little")
    for start in range(0, len(data), 8):
        out.append(0xFF)
        out += data[start:start + 8]
    return bytes(out)


def pseudo_bytes(rng, size):
    return rng.randbytes(size)


def add_bulk_folder(drive_c, files, rng):
    """C:\\ARCHIVE: many files in nested folders, so that a walk takes a while."""
    per_folder = 50
    for index in range(files):
        folder = drive_c / "ARCHIVE" / ("D%03d" % (index // per_folder)) / ("S%d" % (index % 3))
        folder.mkdir(parents=True, exist_ok=True)
        (folder / ("F%05d.DAT" % index)).write_bytes(pseudo_bytes(rng, rng.randint(256, 12 * 1024)))


# The package's own set-up step, as installers of the time had: notes added
# to a long text file, a new WIN.INI section of many keys and many new keys
# in SYSTEM.INI's [386Enh], so that the uninstall's text and INI restores
# take long enough to be hit. It writes each file whole beside the old one
# and moves it over, so that a kill of the step (the script ends the run's
# process group) tears no file; its temporary files are its own, not the
# program's.
SETUP_STEP = r"""#!/bin/sh
c="$(dirname "$0")/../.."
{
  cat "$c/DOS/README.TXT"
  i=1
  while [ $i -le 40 ]; do printf 'NewApp note %d\r\n' $i; i=$((i+1)); done
} > "$c/DOS/README.NEW" && mv "$c/DOS/README.NEW" "$c/DOS/README.TXT"
{
  cat "$c/WINDOWS/WIN.INI"
  printf '\r\n[NewAppFonts]\r\n'
  i=1
  while [ $i -le 60 ]; do printf 'Font%d=NEWAPP%d.FON\r\n' $i $i; i=$((i+1)); done
} > "$c/WINDOWS/WIN.NEW" && mv "$c/WINDOWS/WIN.NEW" "$c/WINDOWS/WIN.INI"
awk '{ print } /^\[386Enh\]/ { for (i = 1; i <= 60; i++) printf "NewAppDevice%d=VNEWAPP%d.386\r\n", i, i }' \
  "$c/WINDOWS/SYSTEM.INI" > "$c/WINDOWS/SYSTEM.NEW" && mv "$c/WINDOWS/SYSTEM.NEW" "$c/WINDOWS/SYSTEM.INI"
"""
SETUP_STEP_TEMPORARIES = {"DOS/README.NEW", "WINDOWS/WIN.NEW", "WINDOWS/SYSTEM.NEW"}


def widen_package(package, files, big_kb, rng):
    """Adds COPY lines (with their checksums, so the script stays as it is)
    for many small files, one large file and one large compressed file, a
    newer display driver over the one in the system directory, and the
    package's set-up step."""
    driver = pseudo_bytes(rng, 3000)
    (package / "VGA.DRV").write_bytes(driver)
    lines = ["DIR={#}SYSTEM", "COPY=VGA.DRV[%04X]" % byte_sum(driver), "DIR=DATA", "DIR="]
    (package / "DATA").mkdir(exist_ok=True)
    for index in range(files):
        data = pseudo_bytes(rng, rng.randint(64, 4096))
        (package / "DATA" / ("P%04d.DAT" % index)).write_bytes(data)
        lines.append("COPY=DATA\\P%04d.DAT[%04X]" % (index, byte_sum(data)))
    if big_kb:
        big = pseudo_bytes(rng, big_kb * 1024)
        (package / "BIG.DAT").write_bytes(big)
        lines.append("COPY=BIG.DAT[%04X]" % byte_sum(big))
        packed = szdd_literals(big[::-1], "N")
        (package / "BIG.BI_").write_bytes(packed)
        lines.append("COPY=BIG.BI_[%04X]" % byte_sum(packed))
    lines.append("EXECWAIT=4,{o}SETUP.SH")
    script = (package / "Install.inf").read_bytes().decode("latin-1")
    at = script.index("EXECWAIT=")
    script = script[:at] + "\r\n".join(lines) + "\r\n" + script[at:]
    (package / "Install.inf").write_bytes(script.encode("latin-1"))
    step = package / "SETUP.SH"
    step.write_text(SETUP_STEP)
    step.chmod(0o755)


def lengthen_readme(drive_c):
    """C:\\DOS\\README.TXT as a long text file, which the text restore
    rebuilds whole."""
    readme = drive_c / "DOS" / "README.TXT"
    lines = b"".join(b"Line %d of the DOS notes.\r\n" % i for i in range(1, 20001))
    readme.write_bytes(readme.read_bytes() + lines)


def monitor_more(options):
    """Adds to the demo machine's options a further text file and INI file
    and a saved file, all of which the widened package changes."""
    text = options.read_bytes()
    for old, new in ((b"Config=C:\\CONFIG.SYS\r\n", b"File1=C:\\DOS\\README.TXT\r\n"),
                     (b"WinINI=C:\\WINDOWS\\WIN.INI\r\n", b"File1=C:\\WINDOWS\\PROGMAN.INI\r\n")):
        if old not in text:
            raise RuntimeError("the demo machine's options hold no %r" % old)
        text = text.replace(old, old + new, 1)
    options.write_bytes(text + b"[Copyfiles]\r\nFile1=C:\\WINDOWS\\SYSTEM\\VGA.DRV\r\n")


# ---------------------------------------------------------------- snapshots

def is_compare_state(parts):
    # The compare states live in the work path C:\TIDEWL\ as NAME.CMP.
    return len(parts) >= 2 and parts[0].upper() == "TIDEWL" and parts[1].upper().endswith(".CMP")


def file_state(path, mode):
    digest = hashlib.blake2b(digest_size=16)
    with open(path, "rb") as handle:
        for block in iter(lambda: handle.read(1 << 20), b""):
            digest.update(block)
    try:
        attributes = os.getxattr(path, "user.DOSATTRIB", follow_symlinks=False)
    except OSError:
        attributes = b""
    return ("file", digest.hexdigest(), mode & 0o7777, attributes)


def snapshot(drive):
    """Every entry of the drive outside the compare states: relative path
    (with "/") -> its state (type, content hash, permissions, DOS
    attributes)."""
    state = {}
    pending = [("", str(drive))]
    while pending:
        relative_folder, folder = pending.pop()
        with os.scandir(folder) as entries:
            for entry in entries:
                relative = relative_folder + entry.name
                mode = entry.stat(follow_symlinks=False).st_mode
                if stat.S_ISLNK(mode):
                    state[relative] = ("link", os.readlink(entry.path))
                elif stat.S_ISDIR(mode):
                    if is_compare_state(relative.split("/")):
                        continue
                    state[relative] = ("dir", mode & 0o7777)
                    pending.append((relative + "/", entry.path))
                elif stat.S_ISREG(mode):
                    state[relative] = file_state(entry.path, mode)
                else:
                    state[relative] = ("other", stat.S_IFMT(mode))
    return state


def ini_texts(drive, state):
    """The contents of the INI-form files of a snapshot, for the line check."""
    return {path: (drive / path).read_bytes() for path, entry in state.items()
            if entry[0] == "file" and path.upper().endswith(INI_SUFFIXES)}


def lines_whole_between(old, new, now):
    """Whether `now` holds only whole lines of `old` or `new` and every line
    the two have in common: an INI file that the profile calls have taken
    part of the way, key by key. A torn write leaves a cut line or loses
    lines that both states hold."""
    old_lines = collections.Counter(old.splitlines(keepends=True)) if old is not None else collections.Counter()
    new_lines = collections.Counter(new.splitlines(keepends=True)) if new is not None else collections.Counter()
    now_lines = collections.Counter(now.splitlines(keepends=True))
    for line, count in now_lines.items():
        if count > max(old_lines[line], new_lines[line]):
            return False
    for line, count in (old_lines & new_lines).items():
        if now_lines[line] < count:
            return False
    return True


class Reference:
    """One state of the machine: its folder, snapshot and INI texts."""

    def __init__(self, machine):
        self.machine = machine
        self.state = snapshot(machine / "drive_c")
        self.ini = ini_texts(machine / "drive_c", self.state)


def dos_name(path):
    return "C:\\" + path.replace("/", "\\")


class Check:
    """The failures found in one trial."""

    def __init__(self, strict_ini=False):
        self.failures = []  # (kind, detail)
        self.partial_ini = 0
        self.temporaries = 0  # temporary files the kill left (for SIGKILL: the next run's to remove)
        self.strict_ini = strict_ini

    def fail(self, kind, detail=""):
        self.failures.append((kind, detail))

    def compare(self, drive, now, old, new, moment, allow_between=True):
        """Every entry must be as in `old` or as in `new`. Returns the entries
        that neither holds (files the run left behind)."""
        leftovers = []
        for path in sorted(set(old.state) | set(new.state) | set(now)):
            was, will, is_ = old.state.get(path), new.state.get(path), now.get(path)
            if is_ == was or is_ == will:
                continue
            if was is None and will is None:
                if path not in SETUP_STEP_TEMPORARIES:
                    leftovers.append(path)
                continue
            if (allow_between and was != will and is_ is not None and is_[0] == "file"
                    and path.upper().endswith(INI_SUFFIXES)
                    and lines_whole_between(old.ini.get(path), new.ini.get(path), (drive / path).read_bytes())):
                self.partial_ini += 1
                if self.strict_ini:
                    self.fail("INI file between old and new (%s)" % moment, dos_name(path))
                continue
            if was == will:
                kind = "erased a file the run does not change" if is_ is None else "changed a file the run does not change"
            elif is_ is None:
                kind = "erased a file the run only changes"
            else:
                kind = "file neither old nor new"
            self.fail("%s (%s)" % (kind, moment), dos_name(path))
        return leftovers


# ---------------------------------------------------------------- running

class Programs:
    def __init__(self, tidewl, install, home):
        self.tidewl = str(tidewl)
        self.install = str(install)
        self.env = dict(os.environ)
        self.env.pop("WINEPREFIX", None)
        # No run may reach the user's own demo machine.
        self.env["HOME"] = str(home)
        self.env["XDG_DATA_HOME"] = str(home / "data")
        self.env["QT_QPA_PLATFORM"] = "offscreen"

    def argv(self, command, machine):
        if command == "install":
            package = machine / "drive_c" / "PACKAGES" / "NEWAPP"
            return [self.install, "--machine", str(machine), "--package", str(package), "--batch"]
        base = [self.tidewl, "--machine", str(machine)]
        if command == "freeze":
            return base + ["freeze", COMPARE_STATE, "--comment", "fault trial"]
        if command in ("analyze", "uninstall"):
            return base + [command, COMPARE_STATE]
        return base + [command]

    def run(self, command, machine, timeout=NEXT_COMMAND_TIMEOUT):
        """Runs a command to its end: (exit code or None on a hang, stderr)."""
        process = subprocess.Popen(self.argv(command, machine), env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True)
        try:
            _, err = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            stop_group(process)
            _, err = process.communicate()
            return None, err.decode("latin-1")
        stop_group(process)
        return process.returncode, err.decode("latin-1")


def wait_for_moment(process, log, pattern, delay, timeout):
    """Waits until `delay` seconds after the run's start, or after the
    first error-stream line that matches `pattern`. False when the run
    ended before (then there is nothing left to hit)."""
    if pattern is None:
        try:
            process.wait(timeout=delay)
            return False
        except subprocess.TimeoutExpired:
            return True
    pattern = INSTALL_PHASES[pattern]
    deadline = time.monotonic() + timeout
    with open(log.name if isinstance(log.name, str) else "/proc/self/fd/%d" % log.fileno(), "rb") as reader:
        seen = b""
        while time.monotonic() < deadline:
            seen += reader.read()
            if pattern.search(seen.decode("latin-1")):
                break
            if process.poll() is not None:
                return False
            time.sleep(0.001)
        else:
            return process.poll() is None
    try:
        process.wait(timeout=delay)
        return False
    except subprocess.TimeoutExpired:
        return True


def stop_group(process):
    """Ends what a run started and left running (a program the script ran)."""
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass


def copy_machine(source, target):
    subprocess.run(["cp", "-a", "--reflink=auto", str(source), str(target)], check=True)


def crashed(code, err):
    if code is not None and (code < 0 or code >= 128):
        return "exit %d" % code
    for sign in CRASH_SIGNS:
        if sign in err:
            return sign
    return None


def judge_next(check, label, code, err):
    """The next command works (0) or refuses with a message. True when it
    ended on its own, so that its results can be looked at."""
    if code is None:
        check.fail("next command hangs", "%s did not end within %d s" % (label, NEXT_COMMAND_TIMEOUT))
        return False
    sign = crashed(code, err)
    if sign:
        check.fail("next command crashes", "%s: %s" % (label, sign))
        return False
    if code != 0 and not err.strip():
        check.fail("next command fails without a message", "%s exit %d" % (label, code))
    return True


# ---------------------------------------------------------------- the trials

class Campaign:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.programs = Programs(args.tidewl, args.install, work / "home")
        self.bases = {}  # name -> Reference
        self.durations = {}

    def say(self, text):
        print(text, flush=True)

    def prepare(self):
        """Builds the machine and the states each command starts from and
        ends in, running every command twice to be sure its result does not
        depend on the moment it runs."""
        rng = random.Random("machine/%d" % self.args.bulk_files)
        home = self.work / "home"
        (home / "data").mkdir(parents=True)
        # The demo machine is made on first use where no machine is named.
        process = subprocess.run([self.programs.tidewl, "list"], env=self.programs.env, capture_output=True)
        demo = home / "data" / "tidewell" / "demo-machine"
        if process.returncode != 0 or not (demo / "drive_c").is_dir():
            raise RuntimeError("no demo machine: %s" % process.stderr.decode("latin-1"))
        fresh = self.work / "fresh"
        shutil.move(str(demo), str(fresh))
        add_bulk_folder(fresh / "drive_c", self.args.bulk_files, rng)
        widen_package(fresh / "drive_c" / "PACKAGES" / "NEWAPP", self.args.package_files, self.args.big_kb, rng)
        monitor_more(fresh / "drive_c" / "TIDEWL" / "TIDEWL.INI")
        lengthen_readme(fresh / "drive_c")
        self.bases["fresh"] = Reference(fresh)

        chain = [("freeze", "fresh", "frozen"), ("install", "frozen", "installed"),
                 ("analyze", "installed", "analyzed"), ("uninstall", "analyzed", "uninstalled")]
        for command, start, end in chain:
            results = []
            for attempt in range(2):
                machine = self.work / ("%s.%d" % (end, attempt))
                copy_machine(self.bases[start].machine, machine)
                began = time.monotonic()
                code, err = self.programs.run(command, machine)
                took = time.monotonic() - began
                if code != 0:
                    raise RuntimeError("%s on a copy of the %s machine: exit %s\n%s" % (command, start, code, err))
                self.durations[command] = min(self.durations.get(command, took), took)
                results.append(Reference(machine))
            differing = [p for p in set(results[0].state) | set(results[1].state)
                         if results[0].state.get(p) != results[1].state.get(p)]
            if differing:
                raise RuntimeError("%s leaves different results on two runs: %s"
                                   % (command, ", ".join(dos_name(p) for p in sorted(differing)[:10])))
            self.bases[end] = results[0]
            shutil.rmtree(results[1].machine)
        self.say("Machine: %d entries on C:; a completed run takes %s"
                 % (len(self.bases["fresh"].state),
                    ", ".join("%s %.2f s" % (c, self.durations[c]) for c, _, _ in chain)))
        self.report_round_trip()

    def report_round_trip(self):
        """What freeze, install, analyze and uninstall leave different from
        the machine before the install: a note, not a trial."""
        before, after = self.bases["frozen"].state, self.bases["uninstalled"].state
        left = sorted(p for p in set(before) | set(after) if before.get(p) != after.get(p))
        if left:
            self.say("Note: after a completed install and uninstall these differ from before the install: "
                     + ", ".join(dos_name(p) for p in left))

    # The state each command starts from, the state its completed run
    # leaves, and the next command(s) that a user would run.
    STAGES = {
        "freeze": ("fresh", "frozen"),
        "install": ("frozen", "installed"),
        "analyze": ("installed", "analyzed"),
        "uninstall": ("analyzed", "uninstalled"),
    }

    def trial(self, index):
        rng = random.Random("%d/%d" % (self.args.seed, index))
        command = rng.choice(self.args.commands)
        kill = rng.choice([signal.SIGKILL, signal.SIGTERM])
        # Half of the kills anywhere in the run, half late in it, where the
        # tables, protocols and restores are written.
        duration = self.durations[command]
        delay = rng.uniform(0.0, duration) if rng.random() < 0.5 else rng.uniform(0.6 * duration, 0.95 * duration)
        # An install is hit in the middle of a copy or an expansion in most
        # trials. A SIGTERM is followed by a second one in some trials (half
        # of an install's, a quarter of the others'): that one ends the run
        # at once, in the middle of its step.
        phase = None
        if command == "install" and rng.random() < 0.75:
            phase = rng.choice(sorted(INSTALL_PHASES))
            delay = rng.uniform(0.0, PHASE_WINDOW)
        twice = kill == signal.SIGTERM and rng.random() < (0.5 if command == "install" else 0.25)
        start, end = self.STAGES[command]
        old, new = self.bases[start], self.bases[end]
        machine = self.work / ("trial%d" % index)
        copy_machine(old.machine, machine)
        drive = machine / "drive_c"
        check = Check(self.args.strict_ini)

        # The error stream goes to a file: a full pipe must not hold the run.
        with tempfile.TemporaryFile(dir=self.work) as log:
            process = subprocess.Popen(self.programs.argv(command, machine), env=self.programs.env,
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log,
                                       start_new_session=True)
            finished = not wait_for_moment(process, log, phase, delay, NEXT_COMMAND_TIMEOUT)
            if not finished:
                os.kill(process.pid, kill)
                if twice:
                    time.sleep(SECOND_SIGNAL_AFTER)
                    try:
                        os.kill(process.pid, kill)
                    except ProcessLookupError:
                        pass
            try:
                process.wait(timeout=SIGTERM_GRACE)
            except subprocess.TimeoutExpired:
                check.fail("run does not end on SIGTERM", "still running %d s after the signal" % SIGTERM_GRACE)
                stop_group(process)
                process.wait()
            stop_group(process)
            log.seek(0)
            err = log.read().decode("latin-1")
        code = process.returncode
        sign = crashed(code, err) if code != -kill else None
        if sign:
            check.fail("killed run crashes", sign)

        now = snapshot(drive)
        leftovers = check.compare(drive, now, old, new, "after the kill")
        check.temporaries = sum(1 for path in leftovers if TEMP_NAME.match(path.rsplit("/", 1)[-1]))
        signalled = kill == signal.SIGTERM and not finished
        if signalled and not twice and code is not None and code > 0:
            # The run took the signal as a cancel and ended on its own.
            for path in leftovers:
                self.left_behind(check, path, "after SIGTERM")
            self.check_cancel_cleanup(command, drive, check)
        elif signalled and code != 0:
            # Ended at once: by the second signal, or by the first one when
            # it came outside the command's work (as it was ending). The step
            # under way may be half done (the next run finishes it), but no
            # temporary file of a write is left.
            for path in leftovers:
                if TEMP_NAME.match(path.rsplit("/", 1)[-1]):
                    self.left_behind(check, path, "after SIGTERM ended the run at once")

        getattr(self, "next_after_" + command)(machine, drive, old, new, check)
        shutil.rmtree(machine, ignore_errors=True)
        name = signal.Signals(kill).name + (" twice" if twice else "")
        moment = ("%.3f s after the status line %s" % (delay, phase)) if phase else ("after %.3f s" % delay)
        outcome = ("ended before the signal" + (" (%s)" % phase if phase else "")) if finished else "%s %s" % (name, moment)
        return command, kill, finished, outcome, check

    def check_cancel_cleanup(self, command, drive, check):
        state = drive / "TIDEWL" / (COMPARE_STATE + ".CMP")
        if command == "freeze" and state.exists():
            check.fail("compare state left after SIGTERM", dos_name("TIDEWL/%s.CMP" % COMPARE_STATE))
        if command == "analyze":
            for protocol in state.glob("PROTO*.INI"):
                check.fail("protocol left after SIGTERM", dos_name("TIDEWL/%s.CMP/%s" % (COMPARE_STATE, protocol.name)))

    @staticmethod
    def left_behind(check, path, moment):
        kind = "temporary file" if TEMP_NAME.match(path.rsplit("/", 1)[-1]) else "file"
        check.fail("%s left behind (%s)" % (kind, moment), dos_name(path))

    def next_after_freeze(self, machine, drive, old, new, check):
        # `list` shows the compare states; then the analysis of the
        # interrupted one either refuses or is right: nothing was installed,
        # so its uninstall must change nothing.
        code, err = self.programs.run("list", machine)
        judge_next(check, "list", code, err)
        code, err = self.programs.run("analyze", machine)
        if not judge_next(check, "analyze", code, err) or code != 0:
            for path in check.compare(drive, snapshot(drive), old, old, "after the next analyze"):
                self.left_behind(check, path, "after the next analyze")
            return
        code, err = self.programs.run("uninstall", machine)
        judge_next(check, "uninstall", code, err)
        now = snapshot(drive)
        for path in sorted(set(old.state) | set(now)):
            was, is_ = old.state.get(path), now.get(path)
            if is_ != was:
                what = "erased" if is_ is None else "created" if was is None else "changed"
                check.fail("uninstall after an interrupted freeze touched the machine",
                           "%s %s" % (what, dos_name(path)))

    def next_after_analyze(self, machine, drive, old, new, check):
        # The uninstall either refuses the interrupted analysis or, when it
        # reports success, undoes all of the installation.
        done = self.bases["uninstalled"]
        code, err = self.programs.run("uninstall", machine)
        if not judge_next(check, "uninstall", code, err):
            return
        now = snapshot(drive)
        if code == 0:
            for path in sorted(set(done.state) | set(now)):
                if now.get(path) != done.state.get(path):
                    kind = ("uninstall reported success but undid only part"
                            if now.get(path) == old.state.get(path) else "file neither old nor new (after the uninstall)")
                    check.fail(kind, dos_name(path))
        else:
            for path in check.compare(drive, now, old, done, "after the uninstall", allow_between=False):
                self.left_behind(check, path, "after the uninstall")
        # What the killed analysis staged in the compare state (its protocol
        # and result files under way) is gone after the next analysis.
        code, err = self.programs.run("analyze", machine)
        if judge_next(check, "analyze", code, err):
            state = drive / "TIDEWL" / (COMPARE_STATE + ".CMP")
            for path in sorted(state.iterdir()) if state.is_dir() else []:
                if TEMP_NAME.match(path.name) or path.name.endswith("$"):
                    self.left_behind(check, "TIDEWL/%s.CMP/%s" % (COMPARE_STATE, path.name), "after the next analyze")

    def next_after_uninstall(self, machine, drive, old, new, check):
        # A second uninstall finishes the job and removes what the killed
        # one left behind.
        code, err = self.programs.run("uninstall", machine)
        if not judge_next(check, "uninstall", code, err):
            return
        now = snapshot(drive)
        for path in check.compare(drive, now, old, new, "after the next uninstall"):
            self.left_behind(check, path, "after the next uninstall")
        if code == 0:
            for path in sorted(set(new.state) | set(now)):
                if (path in old.state or path in new.state) and now.get(path) != new.state.get(path):
                    check.fail("next uninstall reported success but did not finish", dos_name(path))

    def next_after_install(self, machine, drive, old, new, check):
        # Installing again works, touches only what the install touches,
        # puts every file of the package in place and leaves nothing of the
        # killed run behind.
        code, err = self.programs.run("install", machine)
        if not judge_next(check, "install", code, err):
            return
        now = snapshot(drive)
        for path in sorted(set(old.state) | set(new.state) | set(now)):
            was, will, is_ = old.state.get(path), new.state.get(path), now.get(path)
            if was is None and will is None:
                if path not in SETUP_STEP_TEMPORARIES:
                    self.left_behind(check, path, "after the next install")
            elif was == will and is_ != was:
                check.fail("changed a file the run does not change (after the next install)", dos_name(path))
            elif code == 0 and was is None and will is not None:
                # The group file is made through the profile calls: a second
                # run may add to it; every other new file is a copy.
                if is_ is None or (is_ != will and not path.upper().endswith(INI_SUFFIXES)):
                    check.fail("next install reported success without the package's file", dos_name(path))


# ---------------------------------------------------------------- main

def main():
    here = Path(__file__).resolve()
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", type=Path, default=here.parents[2] / "build",
                        help="the build folder (default: build/ of this repository)")
    parser.add_argument("--tidewl", type=Path, help="the tidewl program (default: BUILD/shell/tidewl)")
    parser.add_argument("--install", type=Path, help="the install program (default: BUILD/setup/install)")
    parser.add_argument("--trials", type=int, default=30)
    parser.add_argument("--seed", type=int, default=None, help="default: a random seed, printed")
    parser.add_argument("--trial", type=int, action="append", help="run only this trial of the seed (repeatable)")
    parser.add_argument("--commands", default=",".join(DEFAULT_COMMANDS))
    parser.add_argument("--bulk-files", type=int, default=DEFAULTS["bulk_files"],
                        help="files of the bulk folder C:\\ARCHIVE")
    parser.add_argument("--package-files", type=int, default=DEFAULTS["package_files"],
                        help="small files added to the sample package")
    parser.add_argument("--big-kb", type=int, default=DEFAULTS["big_kb"], help="size of the package's large files")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    parser.add_argument("--strict-ini", action="store_true",
                        help="count an INI file between old and new (each line whole) as a failure")
    args = parser.parse_args()
    args.tidewl = args.tidewl or args.build / "shell" / "tidewl"
    args.install = args.install or args.build / "setup" / "install"
    args.commands = [c for c in args.commands.split(",") if c]
    for command in args.commands:
        if command not in Campaign.STAGES:
            parser.error("unknown command %s" % command)
    if args.seed is None:
        args.seed = random.SystemRandom().randrange(1, 1 << 31)
    for program in (args.tidewl, args.install):
        if not os.access(program, os.X_OK):
            print("fault_injection: %s is not a program; build first" % program, file=sys.stderr)
            return 2

    work = Path(tempfile.mkdtemp(prefix="tidewell-fault-"))
    try:
        campaign = Campaign(args, work)
        try:
            campaign.prepare()
        except (RuntimeError, subprocess.CalledProcessError, OSError) as error:
            print("fault_injection: the set-up failed: %s" % error, file=sys.stderr)
            return 2
        return run_trials(campaign, args)
    finally:
        if args.keep:
            print("Work folder kept: %s" % work)
        else:
            shutil.rmtree(work, ignore_errors=True)


def reproducer(args, index):
    words = ["python3", str(Path(__file__).resolve())]
    if args.tidewl == args.build / "shell" / "tidewl" and args.install == args.build / "setup" / "install":
        words += ["--build", str(args.build)]
    else:
        words += ["--tidewl", str(args.tidewl), "--install", str(args.install)]
    words += ["--seed", str(args.seed), "--trial", str(index)]
    if args.commands != DEFAULT_COMMANDS:
        words += ["--commands", ",".join(args.commands)]
    for option in ("bulk_files", "package_files", "big_kb"):
        if getattr(args, option) != DEFAULTS[option]:
            words += ["--" + option.replace("_", "-"), str(getattr(args, option))]
    if args.strict_ini:
        words.append("--strict-ini")
    return " ".join(shlex.quote(word) for word in words)


def run_trials(campaign, args):
    indices = args.trial or list(range(1, args.trials + 1))
    faults = survived = ended_before = partial_ini = temporaries = 0
    by_signal = collections.Counter()
    kinds = collections.Counter()
    failed = []
    for index in indices:
        began = time.monotonic()
        command, kill, finished, outcome, check = campaign.trial(index)
        partial_ini += check.partial_ini
        temporaries += check.temporaries
        if finished:
            ended_before += 1
        else:
            faults += 1
            by_signal[signal.Signals(kill).name] += 1
        if check.failures:
            failed.append((index, command, outcome, check))
            for kind in sorted({kind for kind, _ in check.failures}):
                kinds[kind] += 1
        elif not finished:
            survived += 1
        status = "FAIL" if check.failures else "ok"
        print("trial %d: %s, %s: %s (%.1f s)" % (index, command, outcome, status, time.monotonic() - began),
              flush=True)
        details = collections.defaultdict(list)
        for kind, detail in check.failures:
            details[kind].append(detail)
        for kind, found in details.items():
            more = " and %d more" % (len(found) - 3) if len(found) > 3 else ""
            print("    %s: %s%s" % (kind, "; ".join(found[:3]), more))

    print()
    print("Fault injection, seed %d: %d trials (%s)" % (args.seed, len(indices), ", ".join(args.commands)))
    print("  faults injected: %d (%s); runs that ended before the signal: %d"
          % (faults, ", ".join("%s %d" % item for item in sorted(by_signal.items())), ended_before))
    print("  faults survived: %d of %d" % (survived, faults))
    print("  INI files found between old and new with every line whole: %d" % partial_ini)
    print("  temporary files that kills left (each must be gone after the next run): %d" % temporaries)
    print("  failed trials: %d" % len(failed))
    for kind, count in kinds.most_common():
        print("    %3d  %s" % (count, kind))
    if failed:
        print("  to reproduce a failed trial (the signal comes at the same moment; the run's timing may differ):")
        for index, command, outcome, check in failed:
            print("    # %s, %s: %s" % (command, outcome, check.failures[0][0]))
            print("    " + reproducer(args, index))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

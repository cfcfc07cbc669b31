#!/usr/bin/env python3
"""The `host` of a path in the JSON outputs names exactly the file: for
host names that are not valid UTF-8, each such byte is written as the
escape \\udcXX, so that os.fsencode(json.loads(...)) gives the bytes back.
For each odd name, a new file of that name is made after the freeze; the
analysis and the dry run must name it, and only it.

    json_host_paths_test.py TIDEWL
"""
import json, os, subprocess, sys, tempfile

NAMES = [
    b"caf\xe9.txt",            # a Windows-1252 byte
    b"lone\x80.txt",           # a lone continuation byte
    b"ff\xff.txt",             # 0xFF, never in UTF-8
    b"x\xe9.txt",              # its Windows-1252 reading is the next file's UTF-8 name
    b"ok\xc3\xa9.txt",         # valid UTF-8 stays as it is
]
# Names with no DOS form are left out of the walk: never named as another.
LEFT_OUT = [b"quote\".txt", b"tab\t.txt"]


def main():
    tidewl = sys.argv[1]
    home = tempfile.mkdtemp(prefix="json-host-")
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"))
    env.pop("WINEPREFIX", None)

    def run(*arguments):
        done = subprocess.run([tidewl, *arguments], env=env, capture_output=True)
        return done.returncode, done.stdout

    run("list")
    drive = os.path.join(env["XDG_DATA_HOME"], "tidewell", "demo-machine", "drive_c").encode()
    folder = os.path.join(drive, b"COL")
    os.makedirs(folder)
    # The user's own file, whose UTF-8 name is what a Windows-1252 reading
    # of the new x\xe9.txt would give.
    with open(os.path.join(folder, "x\u00e9.txt".encode()), "wb") as f:
        f.write(b"precious\n")
    code, _ = run("freeze", "BEFORE")
    assert code == 0, "the freeze failed"
    for name in NAMES + LEFT_OUT:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"new\n")
    code, out = run("analyze", "--json")
    assert code == 0, "the analysis failed: %d" % code
    analysis = json.loads(out)
    code, out = run("uninstall", "--dry-run", "--json")
    assert code == 0, "the dry run failed: %d" % code
    dry_run = json.loads(out)

    failures = 0
    wanted = {os.path.join(folder, name) for name in NAMES}

    def check(what, hosts):
        nonlocal failures
        named = {os.fsencode(host) for host in hosts if host is not None and b"/COL/" in os.fsencode(host)}
        named.discard(folder)
        if named != wanted:
            failures += 1
            print("FAIL: %s names %s, not %s" % (what, sorted(named - wanted), sorted(wanted - named)))
        for host in named:
            with open(host, "rb") as f:
                if f.read() != b"new\n":
                    failures += 1
                    print("FAIL: %s names %r, which is not a new file" % (what, host))

    check("analyze --json", [entry["path"]["host"] for entry in analysis["driveEntries"] if entry["change"] == "new"])
    rows = []

    def walk(value):
        if isinstance(value, dict):
            if "host" in value and "dos" in value:
                rows.append(value["host"])
            for item in value.values():
                walk(item)
        elif isinstance(value, list):
            for item in value:
                walk(item)

    walk(dry_run)
    check("uninstall --dry-run --json", rows)
    if failures:
        sys.exit(1)
    print("json host paths: %d odd names, each named exactly" % len(NAMES))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Damages the drive table of a compare state at random, one change a run
(the record count lowered or raised, a byte of a record changed, one bit
flipped anywhere, the file cut short), then analyzes and uninstalls past
the safety valve, and counts the frozen files the uninstall erased or
changed. There must be none.

    table_damage.py TIDEWL [--runs 1000] [--files 1000] [--seed N]
"""
import argparse, hashlib, os, random, shutil, struct, subprocess, sys, tempfile


def snapshot(root, skip):
    files = {}
    for folder, dirs, names in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel.split(os.sep)[0] == skip:
            dirs[:] = []
            continue
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                files[os.path.normpath(os.path.join(rel, name))] = hashlib.sha1(f.read()).hexdigest()
    return files


def damage(table, rng):
    header, record = struct.unpack_from("<HH", table, 8)
    (records,) = struct.unpack_from("<I", table, 4)
    kind = rng.choice(["lowered", "raised", "record byte", "bit", "cut"])
    if kind == "lowered":
        struct.pack_into("<I", table, 4, rng.randrange(0, records))
    elif kind == "raised":
        struct.pack_into("<I", table, 4, records + rng.randrange(1, 50))
    elif kind == "record byte":
        at = header + rng.randrange(records) * record + rng.randrange(1, record)
        old = table[at]
        table[at] = rng.choice([b for b in range(32, 127) if b != old])
    elif kind == "bit":
        at = rng.randrange(len(table))
        table[at] ^= 1 << rng.randrange(8)
    else:
        del table[rng.randrange(len(table)):]
    return kind


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tidewl")
    parser.add_argument("--runs", type=int, default=1000)
    parser.add_argument("--files", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=26)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    home = tempfile.mkdtemp(prefix="table-damage-")
    env = dict(os.environ, HOME=home)
    env.pop("WINEPREFIX", None)

    def tidewl(*arguments):
        return subprocess.run([args.tidewl, *arguments], env=env, capture_output=True, text=True).returncode

    try:
        tidewl("list")
        c = os.path.join(home, ".local/share/tidewell/demo-machine/drive_c")
        for i in range(args.files):
            folder = os.path.join(c, "USER", f"F{i % 25:02d}")
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, f"DOC{i:04d}.TXT"), "w") as f:
                f.write(f"the user's document {i}\n")
        if tidewl("freeze", "before") != 0:
            sys.exit("the freeze failed")
        frozen = snapshot(c, "TIDEWL")
        state = os.path.join(c, "TIDEWL/BEFORE.CMP")
        pristine = os.path.join(home, "pristine")
        shutil.copytree(c, pristine, symlinks=True)

        erased, exits, kinds = 0, {}, {}
        for run in range(args.runs):
            shutil.rmtree(c)
            shutil.copytree(pristine, c, symlinks=True)
            os.makedirs(os.path.join(c, "NEWAPP"))
            for name in ("APP.EXE", "APP.HLP"):
                with open(os.path.join(c, "NEWAPP", name), "w") as f:
                    f.write("installed\n")
            table_path = os.path.join(state, "C.DBF")
            table = bytearray(open(table_path, "rb").read())
            kind = damage(table, rng)
            open(table_path, "wb").write(table)
            code = tidewl("analyze")
            exits[code] = exits.get(code, 0) + 1
            kinds[kind] = kinds.get(kind, 0) + 1
            tidewl("uninstall", "--force")
            now = snapshot(c, "TIDEWL")
            lost = [path for path, digest in frozen.items() if now.get(path) != digest]
            if lost:
                erased += len(lost)
                print(f"run {run} ({kind}): {len(lost)} frozen files erased or changed: {lost[:5]}", flush=True)
        print(f"{args.runs} runs ({', '.join(f'{k}: {n}' for k, n in sorted(kinds.items()))}); "
              f"analysis exit codes {dict(sorted(exits.items()))}; {erased} frozen files erased")
        sys.exit(1 if erased else 0)
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()

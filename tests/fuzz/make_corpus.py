#!/usr/bin/env python3
"""Makes the seed corpus of the reader fuzz harness from files the programs
themselves write: on a throw-away demo machine it freezes (with saved
"other files"), installs the sample package, changes, adds and deletes INI
keys and files, analyzes, and collects the INI files, the drive table, the
protocol and drive result file, the compare state, the install script in
both forms and SZDD files (the package's own and, where Debian's mscompress
is installed, compressed ones with back references).

    make_corpus.py --build BUILD OUT
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path


def run(argv, env):
    result = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True)
    if result.returncode != 0:
        sys.exit("make_corpus: %s failed (%d): %s" % (" ".join(map(str, argv)), result.returncode,
                                                      result.stderr.decode("latin-1")))


def edit(path, old, new):
    data = path.read_bytes()
    if old not in data:
        sys.exit("make_corpus: %s holds no %r" % (path, old))
    path.write_bytes(data.replace(old, new, 1))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", type=Path, required=True)
    parser.add_argument("out", type=Path)
    args = parser.parse_args()
    tidewl = args.build / "shell" / "tidewl"
    install = args.build / "setup" / "install"
    make_install_dat = args.build / "setup" / "make-install-dat"

    work = Path(tempfile.mkdtemp(prefix="tidewell-corpus-"))
    try:
        env = dict(os.environ)
        env.pop("WINEPREFIX", None)
        env["HOME"] = str(work)
        env["XDG_DATA_HOME"] = str(work / "data")
        run([tidewl, "list"], env)
        machine = work / "data" / "tidewell" / "demo-machine"
        c = machine / "drive_c"
        options = c / "TIDEWL" / "TIDEWL.INI"
        options.write_bytes(options.read_bytes()
                            + b"[Copyfiles]\r\nFile1=C:\\WINDOWS\\CONTROL.INI\r\nFile2=C:\\DOS\\EDIT.COM\r\n")
        tm = [tidewl, "--machine", machine]
        run(tm + ["freeze", "before", "--comment", "seed corpus\nsecond line\twith a tab"], env)
        run([install, "--machine", machine, "--package", c / "PACKAGES" / "NEWAPP", "--batch"], env)
        edit(c / "WINDOWS" / "WIN.INI", b"Wallpaper=(None)", b"Wallpaper=ARCADE.BMP")
        edit(c / "WINDOWS" / "WIN.INI", b"Beep=yes\r\n", b"")
        edit(c / "WINDOWS" / "SYSTEM.INI", b"[drivers]\r\n", b"[drivers]\r\nwave=sndblst.drv\r\n")
        edit(c / "CONFIG.SYS", b"FILES=40", b"FILES=60")
        edit(c / "WINDOWS" / "CONTROL.INI", b"Windows Default", b"Ocean")
        (c / "DOS" / "EDIT.COM").unlink()
        (c / "DOS" / "MEM.EXE").unlink()
        run(tm + ["analyze", "before"], env)

        state = c / "TIDEWL" / "BEFORE.CMP"
        out = args.out
        if out.exists():
            shutil.rmtree(out)
        folders = {name: out / name for name in
                   ("profile", "dbf", "protocol", "drive-result", "install-inf", "install-dat", "szdd")}
        for folder in folders.values():
            folder.mkdir(parents=True)
        shutil.copytree(state, out / "state")

        def take(folder, source, name=None):
            shutil.copyfile(source, folders[folder] / (name or source.name))

        for path in sorted((c / "WINDOWS").glob("*.INI")) + [c / "WINDOWS" / "NEWAPP.GRP", options,
                                                            c / "NEWAPP" / "APP.INI"]:
            take("profile", path)
        for path in sorted(state.glob("*.INI")):
            take("profile", path, "STATE-" + path.name)
        # The same file with the other line ends a machine may hold.
        win_ini = (c / "WINDOWS" / "WIN.INI").read_bytes()
        (folders["profile"] / "WIN-LF.INI").write_bytes(win_ini.replace(b"\r\n", b"\n"))
        (folders["profile"] / "WIN-CR.INI").write_bytes(win_ini.replace(b"\r\n", b"\r"))
        take("dbf", state / "C.DBF")
        take("protocol", state / "PROTO1.INI")
        take("drive-result", state / "DRIV0001.INI")
        script = c / "PACKAGES" / "NEWAPP" / "Install.inf"
        take("install-inf", script)
        (folders["install-inf"] / "Install-LF.inf").write_bytes(script.read_bytes().replace(b"\r\n", b"\n"))
        run([make_install_dat, script, folders["install-dat"] / "Install.dat"], env)
        take("szdd", c / "PACKAGES" / "NEWAPP" / "README.TXT_")
        if shutil.which("mscompress"):
            for source in (c / "WINDOWS" / "WIN.INI", c / "NEWAPP" / "APP.EXE", c / "TIDEWL" / "ERROR.ENG"):
                copy = work / source.name
                shutil.copyfile(source, copy)
                subprocess.run(["mscompress", copy], check=True, capture_output=True)
                shutil.copyfile(work / (source.name + "_"), folders["szdd"] / (source.name + "_"))
        else:
            print("make_corpus: no mscompress; the SZDD seeds hold literals only", file=sys.stderr)
        count = sum(len(list(folder.iterdir())) for folder in folders.values())
        print("make_corpus: %d seeds in %s" % (count, out))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

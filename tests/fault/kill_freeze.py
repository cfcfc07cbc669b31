#!/usr/bin/env python3
"""Kills a freeze that keeps file contents at random points (kill -9) and
checks after each kill that the content store holds no damaged object;
then a freeze, an analysis and an uninstall still work and restore a
changed file byte for byte.

    kill_freeze.py TIDEWL [--trials 50] [--files 1500] [--seed N]
"""
import argparse, os, random, shutil, signal, subprocess, sys, tempfile, time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tidewl")
    parser.add_argument("--trials", type=int, default=50)
    parser.add_argument("--files", type=int, default=1500)
    parser.add_argument("--seed", type=int, default=18)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    home = tempfile.mkdtemp(prefix="kill-freeze-")
    env = dict(os.environ, HOME=home)
    env.pop("WINEPREFIX", None)

    def tidewl(*arguments, check=True):
        result = subprocess.run([args.tidewl, *arguments], env=env, capture_output=True, text=True)
        if check and result.returncode != 0:
            sys.exit(f"tidewl {' '.join(arguments)} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
        return result

    try:
        tidewl("list")
        c = os.path.join(home, ".local/share/tidewell/demo-machine/drive_c")
        ini = os.path.join(c, "TIDEWL/TIDEWL.INI")
        text = open(ini, "rb").read().replace(b"CRCCheck=+\r\n", b"CRCCheck=+\r\nKeepContents=C\r\n")
        open(ini, "wb").write(text)
        for i in range(args.files):
            folder = os.path.join(c, "DATA", f"D{i % 40:02d}")
            os.makedirs(folder, exist_ok=True)
            size = rng.choice([0, 10, 300, 4000, 70000, 300000])
            with open(os.path.join(folder, f"F{i:05d}.DAT"), "wb") as f:
                f.write(rng.randbytes(size // 2) + bytes(size - size // 2))

        start = time.monotonic()
        tidewl("freeze", "TIMED")
        whole = time.monotonic() - start
        shutil.rmtree(os.path.join(c, "TIDEWL/TIMED.CMP"))
        print(f"a whole freeze takes {whole:.2f} s; killing {args.trials} freezes within it", flush=True)

        # Trials go on until the freeze was killed `trials` times (one that
        # ended before its kill counts as a trial, not a kill).
        killed = 0
        trial = -1
        while killed < args.trials and trial < 4 * args.trials:
            trial += 1
            # Every freeze starts cold: objects of earlier trials would be
            # taken over without a write.
            shutil.rmtree(os.path.join(c, "TIDEWL/TWSTORE"), ignore_errors=True)
            process = subprocess.Popen([args.tidewl, "freeze", f"K{trial}"], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0.0, 0.9 * whole))
            if process.poll() is None:
                process.send_signal(signal.SIGKILL)
                killed += 1
            process.wait()
            check = tidewl("store", "--check", check=False)
            whole_store = "0 damaged." in check.stdout or "No contents are kept" in check.stdout
            if check.returncode != 0 or not whole_store:
                sys.exit(f"trial {trial}: the store holds a damaged object:\n{check.stdout}{check.stderr}")
        print(f"{killed} freezes killed in {trial + 1} trials; the store never held a damaged object", flush=True)

        tidewl("freeze", "AFTER")
        victim = os.path.join(c, "DATA", "D07", "F00007.DAT")
        before = open(victim, "rb").read()
        open(victim, "wb").write(b"overwritten by an installer")
        tidewl("analyze", "AFTER")
        tidewl("uninstall", "AFTER")
        if open(victim, "rb").read() != before:
            sys.exit("the uninstall after the kills did not restore the changed file")
        print("the next freeze, analysis and uninstall work; the changed file came back", flush=True)
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# Every program and every command that prints: when its standard output
# cannot be written (here /dev/full), it says so on the error stream and
# ends with 74, never with 0. The window program without a display says
# what to do and ends with 69, without a core dump.
# Usage: output_errors_test.sh TIDEWL SETUP_PROGRAM MAKE_INSTALL_DAT
set -uo pipefail
tidewl=$(realpath "$1") setup=$(realpath "$2") make_dat=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/home/data
mkdir -p "$HOME"
unset WINEPREFIX
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A compare state and a protocol, so that every command has something to print.
"$tidewl" freeze BEFORE >/dev/null 2>&1 || fail "the freeze failed"
"$tidewl" analyze >/dev/null 2>&1 || fail "the analysis failed"

check() {
    local program=$1
    shift
    "$program" "$@" >/dev/null 2>"$work/err" || fail "$(basename "$program") $* fails with its output at /dev/null"
    "$program" "$@" >/dev/full 2>"$work/err"
    local status=$?
    [[ $status == 74 ]] || fail "$(basename "$program") $* >/dev/full: exit $status, not 74"
    grep -q "could not be written to standard output" "$work/err" ||
        fail "$(basename "$program") $* >/dev/full says nothing about it: $(cat "$work/err")"
}

check "$tidewl" --help
check "$tidewl" --version
check "$tidewl" list
check "$tidewl" list --json
check "$tidewl" analyze --view
check "$tidewl" uninstall --dry-run
check "$tidewl" uninstall --dry-run --json
check "$tidewl" store
check "$tidewl" print options --lines
check "$tidewl" print report --lines
check "$setup" --help
check "$setup" --version
check "$make_dat" --help
check "$make_dat" --version

# The window with no display: the message and 69, no abort.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tidewl" >"$work/out" 2>&1
status=$?
[[ $status == 69 ]] || fail "tidewl without a display: exit $status, not 69"
grep -q "no display for the window" "$work/out" || fail "tidewl without a display says: $(cat "$work/out")"
grep -q "xvfb-run" "$work/out" || fail "tidewl without a display does not point to xvfb-run"

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "output errors: every program ends with 74 when its results cannot be written"

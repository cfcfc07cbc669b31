#!/usr/bin/env bash
# The live line of a freeze and an analysis: on a terminal (here one that
# `script` gives) it shows the entries and bytes met; with standard output
# or the error stream not a terminal, nothing of it is written.
# Usage: live_progress_test.sh TIDEWL
set -uo pipefail
tidewl=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/home/data
mkdir -p "$HOME"
unset WINEPREFIX
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
if ! command -v script >/dev/null; then
    echo "script (util-linux) is missing; not tested"
    exit 0
fi

for command in "freeze ON_TTY" "analyze"; do
    script -qec "'$tidewl' $command" "$work/tty" >/dev/null 2>&1 || fail "$command on a terminal failed"
    grep -aq $'\r\e\\[K[0-9]* entries, [0-9.]* [kMG]*B' "$work/tty" || fail "$command on a terminal shows no live line: $(cat -v "$work/tty")"
done
"$tidewl" freeze PIPED >"$work/out" 2>"$work/err" || fail "the freeze into files failed"
if grep -aq $'\r' "$work/out" "$work/err"; then
    fail "a freeze into files writes a live line: $(cat -v "$work/out" "$work/err")"
fi
# A terminal for the errors but not for the output: no live line either.
script -qec "'$tidewl' freeze HALF > '$work/half'" "$work/tty2" >/dev/null 2>&1 || fail "the freeze with its output in a file failed"
if grep -aq "entries, " "$work/tty2"; then
    fail "with standard output in a file, the freeze still writes a live line: $(cat -v "$work/tty2")"
fi
[[ $failures == 0 ]] && echo "The live line is there on a terminal and nowhere else."
exit $((failures > 0))

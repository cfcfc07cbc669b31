#!/usr/bin/env bash
# Runs the demo round trip (freeze, the sample package installed in batch
# form, analysis, dry run, uninstall, second analysis) on a fresh demo
# machine with a pinned clock, and copies every file the programs wrote and
# every JSON and text output into OUT, so that two builds can be compared
# byte for byte:
#
#     scripts/round_trip_outputs.sh BUILD OUT
#     diff -r OUT-of-one OUT-of-the-other
#
# The programs see a stopped clock (faketime), and the host times of the
# machine's files are set to fixed times before each step, so the tables
# and protocols do not depend on when the run happens.
set -euo pipefail
build=$(realpath "$1")
out=$(realpath -m "$2")
command -v faketime >/dev/null || { echo "round_trip_outputs.sh: needs faketime (apt-get install faketime)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out"

export HOME="$work/home" XDG_DATA_HOME="$work/home/data" QT_QPA_PLATFORM=offscreen
unset WINEPREFIX DISPLAY
export FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1
tidewl() { faketime -f '2027-01-01 10:00:00' "$build/shell/tidewl" --machine "$work/machine" "$@"; }
install() { faketime -f '2027-01-01 10:20:00' "$build/setup/tidewell-install" --machine "$work/machine" "$@"; }
# Every file and folder that changed since the last step gets the step's time.
settle() {
    find "$work/machine/drive_c" -newer "$work/stamp" -exec touch -h -d "$1" {} +
    touch -d "$1" "$work/stamp"
}
step() {
    local name=$1
    shift
    local status=0
    "$@" >"$out/$name.out" 2>"$out/$name.err" || status=$?
    echo "$status" >"$out/$name.status"
}

# The demo machine is made on first use, in the data folder.
mkdir -p "$HOME"
faketime -f '2027-01-01 09:00:00' "$build/shell/tidewl" list >/dev/null
mv "$XDG_DATA_HOME/tidewell/demo-machine" "$work/machine"
find "$work/machine/drive_c" -exec touch -h -d '2027-01-01 09:00:00' {} +
touch -d '2027-01-01 09:00:00' "$work/stamp"

step freeze tidewl freeze BEFORE --comment "round trip"
settle '2027-01-01 10:10:00'
step install install --package "$work/machine/drive_c/PACKAGES/NEWAPP" --batch
settle '2027-01-01 10:30:00'
step list-json tidewl list --json
step analyze tidewl analyze BEFORE
step analyze-json tidewl analyze BEFORE --json
step analyze-view tidewl analyze BEFORE --view
step dry-run-json tidewl uninstall BEFORE --dry-run --json
step dry-run tidewl uninstall BEFORE --dry-run
step uninstall tidewl uninstall BEFORE
settle '2027-01-01 10:50:00'
step analyze-again tidewl analyze BEFORE
step analyze-again-json tidewl analyze BEFORE --json
step store tidewl store
step print-lines tidewl print report BEFORE --lines

# The machine folder's host paths differ from run to run: name them alike.
sed -i "s|$work|WORK|g" "$out"/*.out "$out"/*.err
cp -r "$work/machine/drive_c/TIDEWL" "$out/TIDEWL"
(cd "$work/machine/drive_c" && find . -path ./TIDEWL -prune -o -printf '%M %s %TY-%Tm-%Td %TT %p\n' | sort) >"$out/drive_c.listing"

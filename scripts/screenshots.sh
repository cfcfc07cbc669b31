#!/usr/bin/env bash
# Takes the screenshots of the README under a virtual X display (Xvfb):
# the main window in Freeze, Analyze and Uninstall mode, the WorkDialog
# during a freeze, each option dialog and the printing dialogs, on a fresh
# demo machine in a temporary folder; then page 1 of a printed report (the
# sample package installed and analysed, printed into a PDF file and drawn
# by pdftoppm). The pictures go to docs/screenshots/ (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
folder="${1:-docs/screenshots}"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" build/tools/tidewl_screenshots "$folder"

# Page 1 of a printed report, on a demo machine of its own.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
machine="$home/.local/share/tidewell/demo-machine"
tidewl() { env -u WINEPREFIX HOME="$home" build/shell/tidewl "$@"; }
tidewl freeze before --comment "before NewApp" >/dev/null 2>&1
build/setup/install --machine "$machine" --package "$machine/drive_c/PACKAGES/NEWAPP" --batch 2>/dev/null
tidewl analyze >/dev/null 2>&1
tidewl print report --pdf "$home/report.pdf"
pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$home/report.pdf" "$folder/printed-report"
echo "saved $folder/printed-report.png"

#!/usr/bin/env bash
# Takes the screenshots of the README under a virtual X display (Xvfb):
# the main window in Freeze, Analyze and Uninstall mode, the WorkDialog
# during a freeze and each option dialog, on a fresh demo machine in a
# temporary folder. The pictures go to docs/screenshots/ (or the folder
# given).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
folder="${1:-docs/screenshots}"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" build/tools/tidewl_screenshots "$folder"

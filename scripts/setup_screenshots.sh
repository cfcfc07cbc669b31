#!/usr/bin/env bash
# Takes the README's pictures of the setup program under a virtual X
# display (Xvfb): the whole screen with a background picture recorded by
# Windows' GDI (tests/setup/metafiles/BANDS.WMF) and the dialog in each
# layout. The pictures go to docs/screenshots/ (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
folder="${1:-docs/screenshots}"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 800x600x24" build/tools/setup_screenshots "$folder" \
  tests/setup/metafiles/BANDS.WMF

#!/usr/bin/env bash
# Builds the screenshot program and saves a picture of each uninstall
# dialog, filled with the changes of a scripted installation on the demo
# machine, into docs/screenshots/. Runs under Xvfb when it is installed,
# else on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja
fi
cmake --build build --parallel 2 --target undo_screenshots
mkdir -p docs/screenshots
if command -v xvfb-run > /dev/null; then
  xvfb-run -a build/tests/undo_screenshots docs/screenshots
else
  QT_QPA_PLATFORM=offscreen build/tests/undo_screenshots docs/screenshots
fi

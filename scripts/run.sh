#!/usr/bin/env bash
# Sets up, builds and starts the main program. Without --machine it runs on
# the demo machine, which it creates on first use.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "tidewl needs a display to show its window; none was found (DISPLAY is not set)." >&2
  echo "Run it from a desktop session, or under Xvfb: xvfb-run -a bash scripts/run.sh" >&2
  exit 2
fi
exec build/shell/tidewl "$@"

#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. The window tests run on
# Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --parallel 2

#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. The window tests run on
# Qt's offscreen platform. Then the Debian package is made, checked and
# tried (scripts/package.sh), and the readers are fuzzed for a minute under
# the sanitizers (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
export QT_QPA_PLATFORM=offscreen
status=0
(cd build && ctest --output-on-failure --parallel 2) || status=$?
bash scripts/package.sh || status=$?
bash scripts/fuzz.sh 60 || status=$?
exit $status
